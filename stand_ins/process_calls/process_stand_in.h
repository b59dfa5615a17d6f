// The process services of process_calls.h for native tests: the program
// sees the environment block a test sets, and its output lands in a buffer
// of fixed size, so that writing it allocates nothing (as the console does
// not), or is refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct process_stand_in {
    std::string environment;  // entries "NAME=value", each ended by a NUL
    bool refuse_output = false;
    char output[8192];
    std::size_t output_size = 0;

    std::string notices;  // what went to standard error

    std::string_view written() const { return {output, output_size}; }
};

// The one the calls of process_calls.h use.
process_stand_in& the_process();
