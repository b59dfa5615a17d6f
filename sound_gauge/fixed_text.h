// Text into fixed buffers at run time, without the C run time (a gauge
// imports nothing but the Windows system libraries): appending text,
// decimals and hex, cut off where the buffer ends, always terminated.
#pragma once

#include <cstdint>

struct fixed_text {
    char* chars;
    int capacity;  // including the terminator
    int length;

    void add(const char* text) {
        for (; text && *text; ++text) add_char(*text);
    }
    void add(const char* text, int count) {
        for (int i = 0; i < count; ++i) add_char(text[i]);
    }
    void add_char(char c) {
        if (length + 1 < capacity) chars[length++] = c;
        chars[length] = '\0';
    }
    void add_decimal(std::int32_t value) {
        char digits[12];
        int count = 0;
        std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                            : static_cast<std::uint32_t>(value);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) add_char('-');
        while (count > 0) add_char(digits[--count]);
    }
    void add_hex(std::uint32_t value) {
        add("0x");
        for (int shift = 28; shift >= 0; shift -= 4)
            add_char("0123456789abcdef"[(value >> shift) & 0xF]);
    }
};

template <int size>
fixed_text start_text(char (&buffer)[size]) {
    buffer[0] = '\0';
    return fixed_text{buffer, size, 0};
}
