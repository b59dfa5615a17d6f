// The scenario language's lines and words, apart from what they do.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One command: its first word and the rest of the line, both trimmed.
// Blank lines and lines starting with '#' are no commands.
struct scenario_line {
    int number;
    std::string command;
    std::string argument;
};

std::vector<scenario_line> parse_scenario(std::string_view text);

std::string_view trim_text(std::string_view text);

// "PAYLOAD STATION WEIGHT1 25.5" -> "PAYLOAD STATION WEIGHT1", "25.5":
// names may hold blanks, the last word never does.
std::pair<std::string_view, std::string_view> split_last_word(std::string_view text);
std::pair<std::string_view, std::string_view> split_first_word(std::string_view text);

// Replaces every %NAME% that the definitions name; anything else stays.
using text_definitions = std::vector<std::pair<std::string, std::string>>;
std::string expand_definitions(std::string_view text, const text_definitions& definitions);
