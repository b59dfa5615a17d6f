// Starts a console program the way a test needs it: with an environment of
// the test's own (Wine would otherwise set APPDATA itself), its standard
// output captured byte for byte through a pipe, and its exit status.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class child_process;

// Texts are UTF-8; the program gets them in UTF-16, as Windows keeps them.
struct launch_options {
    std::vector<std::string> environment;  // "NAME=value" entries, in this order
    std::string current_folder;            // empty: the launcher's own
    std::string arguments;                 // after the program's name
    bool broken_output = false;            // standard output nobody reads
    bool errors_with_output = false;       // standard error into the same pipe; else nowhere
    // Called with the process number while the program waits to start.
    std::function<void(unsigned long)> before_start;
};

struct tool_run {
    unsigned long exit_status = 0;
    std::string output;
    std::uintptr_t image_base = 0;  // where the program's image was loaded
    unsigned long process_id = 0;
};

tool_run run_tool(const std::string& program, const launch_options& options);

// A program that runs beside a test, its standard output read through a
// pipe while it runs.
class helper_program {
public:
    helper_program(const std::string& program, const std::string& arguments);
    ~helper_program();
    helper_program(const helper_program&) = delete;
    helper_program& operator=(const helper_program&) = delete;

    std::string read_line();  // up to and without the next line end; empty at the end
    std::string rest();       // all it prints until it ends, which is waited for

private:
    std::unique_ptr<child_process> child_;
    std::string buffered_;
};

// The folder of the running test program, where its helpers are built, as
// UTF-8.
std::string own_folder();

// Texts of the tests are UTF-8; the system's are UTF-16.
std::wstring utf16_of(const std::string& text);
std::string utf8_of(const std::wstring& units);
