// The floor of any rewrite as a whole process: read the file, write the same
// bytes back.

#include <cstdio>
#include <exception>

#include "rewrite_tools.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        floor_rewrite(argv[1]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
