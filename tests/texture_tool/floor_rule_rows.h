// The floor rule as rows, for the native test of the program's logic and
// for the Wine test of the real cfgraise.exe (2048) and cfgraise4k.exe
// (4096): the entry GRAPHICS / TEXTURE_MAX_LOAD is raised to the floor when
// it reads lower (a missing or unreadable value reads 0), and otherwise the
// file is not written at all. What a rewrite does to the rest of the file
// (a note after the value, empty values, letter case, where a missing
// entry or section goes, a missing file) the golden pairs state. The files are as a user may have written them,
// so that any rewrite shows. No row differs between Windows and Wine.
#pragma once

struct floor_rule_row {
    const char* what;
    const char* before;      // nullptr: no file
    const char* after_2048;  // nullptr: the file is not written
    const char* after_4096;
};

inline constexpr floor_rule_row floor_rule_rows[] = {
    {"1024 is raised",
     "[GRAPHICS]\n TEXTURE_MAX_LOAD = 1024\n",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n"},
    {"one below the smaller floor",
     "[GRAPHICS]\n TEXTURE_MAX_LOAD = 2047\n",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n"},
    {"2048 meets the smaller floor",
     "[GRAPHICS]\n TEXTURE_MAX_LOAD = 2048\n",
     nullptr,
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n"},
    {"one above the smaller floor",
     "[GRAPHICS]\n TEXTURE_MAX_LOAD = 2049\n",
     nullptr,
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n"},
    {"4096 meets both",
     "[GRAPHICS]\n TEXTURE_MAX_LOAD = 4096\n",
     nullptr, nullptr},
    {"8192 exceeds both",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=8192\r\n",
     nullptr, nullptr},
    {"the largest value",
     "[GRAPHICS]\n TEXTURE_MAX_LOAD = 2147483647\n",
     nullptr, nullptr},
    {"-1 is compared signed",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=-1\r\n",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n"},
    {"the smallest value",
     "[GRAPHICS]\n TEXTURE_MAX_LOAD = -2147483648\n",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n"},
    {"hexadecimal $1000 is 4096",
     "[GRAPHICS]\n TEXTURE_MAX_LOAD = $1000\n",
     nullptr, nullptr},
    {"quoted 4096",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=\"4096\"\r\n",
     nullptr, nullptr},
    {"words read as no number",
     "[GRAPHICS]\n TEXTURE_MAX_LOAD = not a number\n",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n"},
    {"an empty file gets the two lines",
     "",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n",
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n"},
};
