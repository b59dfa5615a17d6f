// A program started by a test or by the kit's runner, with its standard
// streams as asked. Handles meant for it are inherited by it alone: the
// launcher's ends of its pipes are not. Every handle goes with the object.
#pragma once

#include <optional>
#include <string>

// Where its standard output goes.
enum class child_output : unsigned char {
    pipe,         // into a pipe that read_some() and read_all() read
    unread_pipe,  // into a pipe whose reading end is closed at once
    file,         // into child_start::log
};

struct child_start {
    std::wstring program;       // its full path
    std::wstring command_line;  // its own name first; quoted_command() makes one
    std::wstring folder;        // its current folder; empty: the launcher's
    const wchar_t* environment = nullptr;  // a UTF-16 block; null: the launcher's own
    bool suspended = false;                // until resume()
    std::optional<std::string> input;      // what its standard input holds; none: NUL
    child_output output = child_output::pipe;
    void* log = nullptr;                   // an inheritable handle, for child_output::file
    bool errors_with_output = false;       // its standard error where its output goes; else NUL
};

// The program's name in quotes, then the arguments after a blank.
std::wstring quoted_command(const std::wstring& program, const std::wstring& arguments);

class child_process {
public:
    explicit child_process(const child_start& start);
    ~child_process();
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    bool started() const { return process_ != nullptr; }
    unsigned long start_error() const { return start_error_; }  // when not started
    unsigned long id() const { return id_; }
    void* handle() const { return process_; }

    void resume();
    // Bytes of its output as they come, at most size of them; 0 at its end.
    unsigned long read_some(char* buffer, unsigned long size);
    std::string read_all();  // all of its output until its end
    // False when it still runs after the time allowed, in milliseconds.
    bool wait(unsigned long milliseconds = 0xFFFFFFFF);
    void terminate();
    unsigned long exit_status() const;

private:
    void* process_ = nullptr;
    void* thread_ = nullptr;
    void* output_ = nullptr;
    unsigned long id_ = 0;
    unsigned long start_error_ = 0;
};
