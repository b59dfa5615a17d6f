// cfgraise and cfgraise4k: one source, the floor given by the build. The
// arguments arrive in UTF-16, so that any file name reaches the tool.

#include "texture_floor.h"

#include <cstddef>

#ifndef TEXTURE_FLOOR
#error "TEXTURE_FLOOR names the build's floor"
#endif

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

int wmain(int count, wchar_t** arguments) {
    const auto* units = reinterpret_cast<const char16_t* const*>(arguments);
    const std::size_t given = count > 1 ? static_cast<std::size_t>(count - 1) : 0;
    return run_texture_floor(TEXTURE_FLOOR, {units + 1, given});
}
