// Bytes as a failure message can show them: printable ASCII as it is, every
// other byte (and the backslash) as \xNN.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string printable(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            out += esc;
        }
    }
    return out;
}
