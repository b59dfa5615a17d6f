// A whole file read through the wide calls, so that any name the system has
// reaches it, in the "\\?\" form too. Others may read and write the file
// meanwhile.
#pragma once

#include <optional>
#include <string>

std::optional<std::string> read_wide_file(const std::wstring& path);
