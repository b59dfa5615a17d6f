// The two calculator-code forms the modules use: "(L:NAME,unit)" reads a
// variable, "VALUE (>L:NAME,unit)" writes one. The unit is kept but changes
// nothing: values are stored as given.
#pragma once

#include <string_view>

enum class calculator_form { unrecognised, read, write };

struct calculator_statement {
    calculator_form form;
    std::string_view name;
    std::string_view unit;
    double value;  // the written value
};

calculator_statement parse_calculator_code(std::string_view code);
