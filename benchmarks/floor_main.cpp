// The floors of any rewrite as a whole process: read the file, write the same
// bytes back; with --durable, write them to a temporary file beside it, flush
// that to disk and rename it over the file.

#include <cstdio>
#include <cstring>
#include <exception>

#include "rewrite_tools.h"

int main(int argc, char** argv) {
    const bool durable = argc == 3 && std::strcmp(argv[1], "--durable") == 0;
    if (argc != 2 && !durable) {
        std::fprintf(stderr, "usage: %s [--durable] FILE\n", argv[0]);
        return 2;
    }
    try {
        if (durable) {
            floor_rewrite_durable(argv[2]);
        } else {
            floor_rewrite(argv[1]);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
