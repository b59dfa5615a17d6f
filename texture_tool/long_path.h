// The form in which a path goes to the wide calls. Windows holds a plain
// path to MAX_PATH (260) characters counted on its full form, the current
// folder put before a relative one; the "\\?\" form of the full path takes
// up to 32767 but skips the system's clean-up of the name (separators
// collapsed, "." and ".." resolved), so it is used only where needed.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::size_t plain_path_limit = 260;  // MAX_PATH, the final NUL included

// `full` is what GetFullPathNameW makes of `name`; empty when it failed.
std::u16string system_path_form(std::u16string_view name, std::u16string_view full);
