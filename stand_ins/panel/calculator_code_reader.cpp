/*
 * Runs calculator code in one pass over its words, with a stack of doubles and a count of the
 * taken branches still open. The view of the code is itself the reading position: next_word and
 * skip_branch both shorten it. Writes are queued and reach the variables only after the last word
 * is accepted, so a refusal can return from any point.
 */
#include "calculator_code_reader.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "value_text.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The next word: a parenthesised variable reference (which may hold
// blanks) or a run of non-blanks. Empty at the end of the code.
std::string_view next_word(std::string_view& code) {
    std::size_t start = 0;
    while (start < code.size() && is_blank(code[start])) ++start;
    std::size_t end = start;
    if (end < code.size() && code[end] == '(') {
        const auto close = code.find(')', end);
        // An unclosed parenthesis takes the rest of the code as one word, which variable_name
        // rejects for want of the ')'.
        end = close == std::string_view::npos ? code.size() : close + 1;
    } else {
        while (end < code.size() && !is_blank(code[end])) ++end;
    }
    const std::string_view word = code.substr(start, end - start);
    code.remove_prefix(end);
    return word;
}

// "(L:NAME,unit)" or "(>L:NAME,unit)": the name, or nothing.
std::optional<std::string_view> variable_name(std::string_view word, std::string_view prefix) {
    // The 2 stands for the closing parenthesis and at least one character before it, so "(L:)" is
    // turned down here.
    if (word.size() < prefix.size() + 2 || !word.starts_with(prefix) || word.back() != ')')
        return std::nullopt;
    const std::string_view inside = word.substr(prefix.size(), word.size() - prefix.size() - 1);
    // Without a comma rfind gives npos and substr keeps everything, so "(L:SPEED)" and
    // "(L:SPEED,knots)" both name SPEED.
    const std::string_view name = trim(inside.substr(0, inside.rfind(',')));
    if (name.empty() || name.find_first_of("()") != std::string_view::npos) return std::nullopt;
    return name;
}

// Writes wait here until the whole code has run, so refused code writes
// nothing; reads see them.
struct pending_writes {
    std::vector<std::pair<std::string, double>> writes;

    double read(std::string_view name, const calculator_variables& variables) const {
        // Searched from the back so that the latest write wins: after "1 (>L:X) 2 (>L:X)" a read
        // of X gives 2.
        for (auto it = writes.rbegin(); it != writes.rend(); ++it)
            if (it->first == name) return it->second;
        return variables.read(name);
    }
};

// Skips the words of a branch not taken, up to its closing brace.
bool skip_branch(std::string_view& code) {
    // Starts at 1 for the if{ already consumed. With "1 if{ 2 } } 3" left, depth goes 2, 1, 0 and
    // only the 3 remains. Skipped words are not checked otherwise, and false means the code ended
    // first.
    int depth = 1;
    for (std::string_view word = next_word(code); !word.empty(); word = next_word(code)) {
        if (word == "if{") ++depth;
        if (word == "}" && --depth == 0) return true;
    }
    return false;
}

}  // namespace

calculator_result run_calculator_code(std::string_view code, const calculator_variables& variables) {
    constexpr calculator_result refused{false, false, 0.0};
    std::vector<double> stack;
    pending_writes pending;
    int open_branches = 0;
    bool any_word = false;
    for (std::string_view word = next_word(code); !word.empty(); word = next_word(code)) {
        any_word = true;
        if (const auto name = variable_name(word, "(L:")) {
            // Reads reach the variables at once, even if a later word gets the code refused.
            stack.push_back(pending.read(*name, variables));
        } else if (const auto target = variable_name(word, "(>L:")) {
            if (stack.empty()) return refused;
            pending.writes.emplace_back(std::string(*target), stack.back());
            stack.pop_back();
        } else if (word == "if{") {
            if (stack.empty()) return refused;
            const bool taken = stack.back() != 0.0;
            stack.pop_back();
            if (taken)
                ++open_branches;
            else if (!skip_branch(code))
                return refused;
        } else if (word == "}") {
            // Only taken branches get here, because skip_branch consumes the brace of a skipped
            // one.
            if (open_branches == 0) return refused;
            --open_branches;
        } else if (const auto number = parse_value(word)) {
            stack.push_back(*number);
        } else {
            return refused;
        }
    }
    if (!any_word || open_branches != 0) return refused;
    // Written in the order of the code, so a variable written twice ends with its last value.
    for (const auto& [name, value] : pending.writes) variables.write(name, value);
    if (stack.empty()) return {true, false, 0.0};
    return {true, true, stack.back()};
}
