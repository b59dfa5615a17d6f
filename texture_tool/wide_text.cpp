/*
 * Converts between UTF-16 and the tool's byte texts one code point at a time, accepting malformed
 * input both ways. One direction joins surrogate pairs and encodes through put_code_point; the
 * other decodes with decode_at and splits through put_utf16. Both let lone surrogates through, and
 * names survive the round trip only while they agree on that.
 */
#include "wide_text.h"

namespace {

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Surrogates are not refused: 0xD800 takes the three-byte branch and gives ED A0 80.
void put_code_point(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void put_utf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        // For U+1F600 the remainder is 0xF600, which gives D83D and DE00.
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (code >> 10));
        out += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    }
}

// The code point of the sequence at text[at], and its length in bytes;
// length 0 for a byte that begins no well-formed sequence.
struct decoded {
    char32_t code;
    std::size_t length;
};

// Needs at < text.size(), since the lead byte is read unchecked.
decoded decode_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    // C0 and C1 could only begin overlong forms, and leads above F4 only values past 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return {0, 0};
    }
    // Must come before the loop, which reads the following bytes without a bounds check.
    if (text.size() - at < length) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Refuses overlong forms such as E0 80 80, which decodes to 0, and F4 90 80 80, which gives
    // 0x110000. ED A0 80 passes as a lone surrogate.
    if (code < least || code > 0x10FFFF) return {0, 0};
    return {code, length};
}

}  // namespace

std::string text_from_utf16(std::u16string_view wide) {
    std::string out;
    // Enough for ASCII; other units take up to three bytes and may make it grow.
    out.reserve(wide.size());
    for (std::size_t at = 0; at < wide.size(); ++at) {
        char32_t code = wide[at];
        if (is_high_surrogate(code) && at + 1 < wide.size() && is_low_surrogate(wide[at + 1])) {
            // The increment consumes the low surrogate, so the loop does not encode it again.
            code = 0x10000 + ((code - 0xD800) << 10) + (char32_t(wide[++at]) - 0xDC00);
        }
        put_code_point(out, code);
    }
    return out;
}

std::u16string utf16_from_text(std::string_view text) {
    std::u16string out;
    // Never too small: a sequence yields no more units than it has bytes.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const decoded next = decode_at(text, at);
        if (next.length == 0) {
            out += u'\xFFFD';
            // Skips one byte, so E2 82 41 gives two U+FFFD and then keeps the "A".
            ++at;
            continue;
        }
        put_utf16(out, next.code);
        at += next.length;
    }
    return out;
}
