// Refused output as rows, for the native test of the program's logic and for
// the Wine test of the real programs: when the file line cannot be written
// (the console or the pipe is gone), the run fails before it touches the
// file, so a file below the floor stays as it was and a missing one is not
// created. No row differs between Windows and Wine.
#pragma once

struct refused_output_row {
    const char* what;
    const char* before;  // nullptr: no file, and none afterwards
};

inline constexpr refused_output_row refused_output_rows[] = {
    {"a value below the floor stays", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n"},
    {"a missing file is not created", nullptr},
};
