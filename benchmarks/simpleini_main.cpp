// SimpleIni's load, set, save as a whole process on a file given by name.

#include <cstdio>
#include <exception>

#include "rewrite_tools.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        simpleini_rewrite(argv[1]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
