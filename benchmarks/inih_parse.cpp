/*
 * Parses the file with inih and keeps the last GRAPHICS / TEXTURE_MAX_LOAD value, or 0 if there is
 * none.
 */
#include "rewrite_tools.h"

#include <ini.h>
#include <strings.h>

#include <cstdlib>
#include <stdexcept>

namespace {

int pick_texture_load(void* user, const char* section, const char* name, const char* value) {
    if (strcasecmp(section, "GRAPHICS") == 0 && strcasecmp(name, "TEXTURE_MAX_LOAD") == 0)
        *static_cast<int*>(user) = std::atoi(value);
    // Nonzero tells inih that the line was handled.
    return 1;
}

}  // namespace

int inih_parse(const std::string& path) {
    int value = 0;
    // A positive result is the line of a syntax error and is accepted.
    if (ini_parse(path.c_str(), pick_texture_load, &value) < 0)
        throw std::runtime_error("inih cannot read " + path);
    return value;
}
