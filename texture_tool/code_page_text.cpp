#include "code_page_text.h"

#include <climits>

namespace {

struct conversion_arguments {
    unsigned long flags;
    const char* default_char;
};

// For these code pages the flags must be 0; for UTF-8, UTF-7 (and, as it
// holds every character, GB18030) the default character must be absent too,
// or the conversion fails.
conversion_arguments arguments_for(unsigned page) {
    if (page == code_page::utf8 || page == code_page::utf7 || page == code_page::gb18030) return {0, nullptr};
    const bool flags_refused =
        page == 42 || page == 52936 || (page >= 50220 && page <= 50229) || (page >= 57002 && page <= 57011);
    return {flags_refused ? 0 : code_page::no_best_fit_chars, "?"};
}

}  // namespace

std::optional<std::string> in_code_page(std::u16string_view units, unsigned page, multi_byte_conversion convert) {
    if (units.empty()) return std::string();
    if (units.size() > INT_MAX) return std::nullopt;
    const conversion_arguments with = arguments_for(page);
    const int count = static_cast<int>(units.size());
    const int needed = convert(page, with.flags, units.data(), count, nullptr, 0, with.default_char, nullptr);
    if (needed <= 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    const int put = convert(page, with.flags, units.data(), count, bytes.data(), needed, with.default_char, nullptr);
    if (put <= 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(put));
    return bytes;
}
