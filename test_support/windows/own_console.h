// A program run alone in a console of its own, as Explorer starts it: a
// pseudo console whose screen is read as text and whose keyboard is typed
// on, the program handed to it by console_starter.exe
// (test_hosts/console_window), which must be beside the running program.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct own_console_state;

class own_console {
public:
    // columns: the screen's width; 120, as a console on Windows 10 opens,
    // unless given (80 on Windows 7).
    own_console(const std::string& program, const std::string& arguments, const std::vector<std::string>& environment,
                bool input_from_nul = false, short columns = 120);
    ~own_console();
    own_console(const own_console&) = delete;
    own_console& operator=(const own_console&) = delete;

    bool system_has_pseudo_consoles() const;
    // False where the system has none, or the console or the program could
    // not be made (console_starter.exe missing, say).
    bool started() const;
    // The screen's text so far, without the terminal's control sequences.
    std::string screen() const;
    // True once the screen shows the text; false when it has not after the
    // time allowed, which only a program that hangs outlasts.
    bool shows(const std::string& text, unsigned long milliseconds) const;
    void press_key(char key);
    // False when the program still runs after the time allowed.
    bool ended(unsigned long milliseconds);
    unsigned long exit_status() const;

private:
    std::unique_ptr<own_console_state> state_;
};
