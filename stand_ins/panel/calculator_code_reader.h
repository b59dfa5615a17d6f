// The calculator code the bench understands, run on a stack of values the
// way the panel system runs the XML gauges' reverse-Polish code. Words,
// separated by blanks:
//   NUMBER           pushes the number
//   (L:NAME,unit)    pushes the variable's value
//   (>L:NAME,unit)   pops the top value into the variable
//   if{ ... }        pops the top value; the words up to the matching }
//                    run only when it is not 0 (nesting allowed)
// The unit may be left out; it is kept but changes nothing. Any other word,
// an unmatched brace, or a write or if{ with nothing on the stack makes the
// whole code unknown: it is refused and writes nothing.
#pragma once

#include <string_view>

// The variables, reached by name.
struct calculator_variables {
    double (*read)(std::string_view name);
    void (*write)(std::string_view name, double value);
};

struct calculator_result {
    bool understood;
    bool has_value;  // something was left on the stack
    double value;    // the top of it
};

calculator_result run_calculator_code(std::string_view code, const calculator_variables& variables);
