/*
 * Chooses between a name as given and its full path behind a long-path prefix.
 */
#include "long_path.h"

std::u16string system_path_form(std::u16string_view name, std::u16string_view full) {
    if (name.starts_with(u"\\\\?\\") || name.starts_with(u"\\\\.\\") || full.empty()) return std::u16string(name);
    if (full.size() < plain_path_limit) return std::u16string(name);
    // The prefix replaces both leading backslashes: \\server\share becomes \\?\UNC\server\share.
    if (full.starts_with(u"\\\\")) return u"\\\\?\\UNC\\" + std::u16string(full.substr(2));
    return u"\\\\?\\" + std::u16string(full);
}
