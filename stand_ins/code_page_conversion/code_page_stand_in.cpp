/*
 * Converts UTF-16 units into bytes of code page 1252 or UTF-8 without calling the system. A call
 * first checks its arguments, then converts the whole text into a temporary string, and only then
 * looks at the size of the caller's buffer, so one path serves both measuring and writing. Every
 * refusal returns 0 and leaves its reason in a variable shared by all callers.
 */
#include "code_page_stand_in.h"

#include <string>

namespace {

constexpr unsigned long err_invalid_chars = 0x80;  // WC_ERR_INVALID_CHARS

// Set back to none at the start of each call, so a reason must be read before the next conversion.
conversion_refusal last = conversion_refusal::none;

int refuse(conversion_refusal why) {
    last = why;
    return 0;
}

// What 1252 holds beyond Latin-1's printable range, in part.
struct mapped {
    char16_t unit;
    unsigned char byte;
};
constexpr mapped windows_1252_extra[] = {{u'\u20AC', 0x80}, {u'\u0160', 0x8A}, {u'\u0152', 0x8C},
                                         {u'\u2013', 0x96}, {u'\u2014', 0x97}, {u'\u0161', 0x9A}};
// Best-fit letters the system would choose without WC_NO_BEST_FIT_CHARS.
constexpr mapped best_fit[] = {{u'\u0141', 'L'}, {u'\u0142', 'l'}, {u'\u0131', 'i'}};

void put_utf8(std::string& out, char32_t code) {
    // Each byte after the first carries six bits: 0x20AC becomes E2 82 AC.
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// A lone surrogate becomes U+FFFD, as without WC_ERR_INVALID_CHARS.
std::string as_utf8(const char16_t* units, int count) {
    std::string out;
    for (int at = 0; at < count; ++at) {
        char32_t code = units[at];
        if (code >= 0xD800 && code <= 0xDBFF && at + 1 < count && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF) {
            // The low half is consumed here as well, by ++at. Units D83D DE00 give 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (char32_t(units[++at]) - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        put_utf8(out, code);
    }
    return out;
}

std::string as_1252(const char16_t* units, int count, unsigned long flags, const char* default_char, bool& used) {
    std::string out;
    for (int at = 0; at < count; ++at) {
        const char16_t unit = units[at];
        // In these ranges the unit and its 1252 byte are the same number.
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            out += char(unit);
            continue;
        }
        bool found = false;
        for (const mapped& m : windows_1252_extra) {
            if (m.unit == unit) out += char(m.byte), found = true;
        }
        // U+0141 becomes L here without counting as a use of the default; with the flag set it
        // falls through to the default character.
        if (!found && !(flags & code_page::no_best_fit_chars)) {
            for (const mapped& m : best_fit) {
                if (m.unit == unit) out += char(m.byte), found = true;
            }
        }
        // Units are judged singly, so a surrogate pair yields two default characters.
        if (!found) {
            out += default_char ? *default_char : '?';
            used = true;
        }
    }
    return out;
}

}  // namespace

conversion_refusal last_conversion_refusal() { return last; }

int stand_in_wide_char_to_multi_byte(unsigned page, unsigned long flags, const char16_t* units, int count,
                                     char* bytes, int size, const char* default_char, int* used_default) {
    last = conversion_refusal::none;
    if (!units || count <= 0 || size < 0) return refuse(conversion_refusal::invalid_parameter);
    std::string out;
    bool used = false;
    if (page == code_page::utf8) {
        if (flags != 0 && flags != err_invalid_chars) return refuse(conversion_refusal::invalid_flags);
        if (default_char || used_default) return refuse(conversion_refusal::invalid_parameter);
        out = as_utf8(units, count);
    } else if (page == 1252) {
        out = as_1252(units, count, flags, default_char, used);
    } else {
        return refuse(conversion_refusal::invalid_parameter);
    }
    // Stored before the size checks, so a measuring call reports it too.
    if (used_default) *used_default = used;
    // Size 0 asks for the length only and leaves bytes untouched. No terminator is added to the
    // count.
    if (size == 0) return int(out.size());
    // Nothing is written in part: the 3 bytes of U+20AC are refused whole by a buffer of 2.
    if (std::size_t(size) < out.size()) return refuse(conversion_refusal::insufficient_buffer);
    out.copy(bytes, out.size());
    return int(out.size());
}
