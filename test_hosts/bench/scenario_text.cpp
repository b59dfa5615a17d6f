/*
 * Cuts scenario text into numbered commands and fills in %NAME% marks. parse_scenario takes one
 * line at a time, trims it and splits off its first word. Trimming and splitting return views into
 * the caller's text, which must outlive them; parsed lines and expanded text are copies.
 */
#include "scenario_text.h"

std::string_view trim_text(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::pair<std::string_view, std::string_view> split_first_word(std::string_view text) {
    text = trim_text(text);
    const auto blank = text.find_first_of(" \t");
    if (blank == std::string_view::npos) return {text, {}};
    return {text.substr(0, blank), trim_text(text.substr(blank))};
}

std::pair<std::string_view, std::string_view> split_last_word(std::string_view text) {
    text = trim_text(text);
    const auto blank = text.find_last_of(" \t");
    // A lone word counts as the last word, with nothing before it.
    if (blank == std::string_view::npos) return {{}, text};
    return {trim_text(text.substr(0, blank)), text.substr(blank + 1)};
}

std::vector<scenario_line> parse_scenario(std::string_view text) {
    std::vector<scenario_line> lines;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so numbers match the text's lines
        // from 1.
        ++number;
        const std::string_view line = trim_text(raw);
        if (line.empty() || line.front() == '#') continue;
        const auto [command, argument] = split_first_word(line);
        lines.push_back({number, std::string(command), std::string(argument)});
    }
    return lines;
}

std::string expand_definitions(std::string_view text, const text_definitions& definitions) {
    std::string out;
    while (!text.empty()) {
        const auto open = text.find('%');
        const auto close = open == std::string_view::npos ? open : text.find('%', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const std::string* value = nullptr;
        // The loop runs to the end, so the later of two equal names wins.
        for (const auto& [key, replacement] : definitions)
            if (key == name) value = &replacement;
        out.append(text.substr(0, open));
        if (value) {
            out += *value;
            text.remove_prefix(close + 1);
        } else {
            // Passes over the opening '%' only, as the closing one may open a name: in "5% of %X%"
            // the unknown " of " yields "5%", then X is looked up.
            out += '%';
            text.remove_prefix(open + 1);
        }
    }
    out.append(text);
    return out;
}
