/*
 * Recognises a read or a write of one variable in a piece of calculator code and splits it into
 * name, unit and value. The read form is tried first, then the text is cut at its first
 * parenthesis into a value and a target. The results are views into the caller's text, which must
 * outlive them.
 */
#include "calculator_code.h"

#include "value_text.h"

namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "(L:NAME,unit)" or "(>L:NAME,unit)"; the unit may be left out.
bool parse_variable(std::string_view text, std::string_view prefix, calculator_statement& out) {
    // The 2 stands for at least one character of name and the closing parenthesis.
    if (text.size() < prefix.size() + 2 || text.substr(0, prefix.size()) != prefix ||
        text.back() != ')')
        return false;
    const std::string_view inside = text.substr(prefix.size(), text.size() - prefix.size() - 1);
    const auto comma = inside.rfind(',');
    // Without a comma, rfind gives npos and substr takes the whole inside as the name.
    out.name = trim(inside.substr(0, comma));
    out.unit = comma == std::string_view::npos ? std::string_view{} : trim(inside.substr(comma + 1));
    return !out.name.empty() && out.name.find_first_of("()") == std::string_view::npos;
}

}  // namespace

calculator_statement parse_calculator_code(std::string_view code) {
    calculator_statement statement{calculator_form::unrecognised, {}, {}, 0.0};
    code = trim(code);
    if (parse_variable(code, "(L:", statement)) {
        statement.form = calculator_form::read;
        return statement;
    }
    const auto open = code.find('(');
    // Failures return a fresh statement, because a failed parse_variable may already have filled
    // in name and unit.
    if (open == std::string_view::npos || !parse_variable(code.substr(open), "(>L:", statement))
        return {calculator_form::unrecognised, {}, {}, 0.0};
    const auto value = parse_value(trim(code.substr(0, open)));
    if (!value) return {calculator_form::unrecognised, {}, {}, 0.0};
    statement.form = calculator_form::write;
    statement.value = *value;
    return statement;
}
