// Where a program that writes a bench scenario puts it: into the file
// named (where no shell is there to redirect the output, as in the kit), or
// to standard output; in binary either way, so that lines end as written.
#pragma once

#include <fcntl.h>
#include <io.h>

#include <cstdio>

inline bool write_scenario_to(const char* path) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (path && !std::freopen(path, "wb", stdout)) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return false;
    }
    return true;
}
