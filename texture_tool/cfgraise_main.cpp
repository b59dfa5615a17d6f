// cfgraise and cfgraise4k: one source, the floor given by the build.

#include "texture_floor.h"

#ifndef TEXTURE_FLOOR
#error "TEXTURE_FLOOR names the build's floor"
#endif

int main() { return run_texture_floor(TEXTURE_FLOOR); }
