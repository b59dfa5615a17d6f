/*
 * Walks the block entry by entry without copying, so the value found is a view into the caller's
 * block and must not outlive it.
 */
#include "environment_lookup.h"

#include "ini_text.h"

std::string_view find_environment_value(std::string_view block, std::string_view name) {
    while (!block.empty()) {
        const std::size_t end = block.find('\0');
        const std::string_view entry = block.substr(0, end);
        if (entry.empty()) break;
        const std::size_t equals = entry.find('=');
        // An entry without "=" is passed over.
        if (equals != std::string_view::npos && same_text(entry.substr(0, equals), name)) {
            return entry.substr(equals + 1);
        }
        if (end == std::string_view::npos) break;
        block.remove_prefix(end + 1);
    }
    return {};
}
