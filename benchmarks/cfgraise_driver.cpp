// The tool's core as a whole process on a file given by name: open it, raise
// GRAPHICS / TEXTURE_MAX_LOAD to the floor, save. Exit 217 on a failure.

#include <cstdio>

#include "rewrite_tools.h"
#include "tool_failure.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        ours_rewrite(argv[1]);
    } catch (const tool_failure& failure) {
        std::printf("%s\n", failure.message.c_str());
        return 217;
    }
    return 0;
}
