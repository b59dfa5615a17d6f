// Byte-text helpers of the INI document: no character-set conversion, and
// letter case means the ASCII letters only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Splits at CR, LF and CR LF. Text after the last break is a last line; a
// break at the very end adds no empty line; LF then CR is two breaks.
std::vector<std::string_view> split_lines(std::string_view bytes);

// Removes every byte up to 0x20 (blanks and control bytes) from both ends.
// Inline: the parse trims every line.
inline std::string_view trim_blanks(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && static_cast<unsigned char>(*begin) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(end[-1]) <= 0x20) --end;
    return {begin, static_cast<std::size_t>(end - begin)};
}

// One end only, for a part of a trimmed line that begins or ends with it.
inline std::string_view trim_blanks_end(std::string_view text) {
    std::size_t size = text.size();
    while (size > 0 && static_cast<unsigned char>(text[size - 1]) <= 0x20) --size;
    return text.substr(0, size);
}

inline std::string_view trim_blanks_front(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
    return text.substr(begin);
}

// Same length and equal bytes once "a" to "z" are folded to "A" to "Z".
bool same_text(std::string_view a, std::string_view b);

// Where the line breaks (CR, LF) and the "=" bytes are among up to 64
// bytes: bit i stands for byte i.
struct line_marks {
    std::uint64_t breaks = 0;
    std::uint64_t equals = 0;
};

inline line_marks marks_of_bytes(const char* bytes, std::size_t count) {
    line_marks marks;
    for (std::size_t at = 0; at < count; ++at) {
        const char byte = bytes[at];
        if (byte == '\r' || byte == '\n') marks.breaks |= std::uint64_t{1} << at;
        if (byte == '=') marks.equals |= std::uint64_t{1} << at;
    }
    return marks;
}

// Sixteen bytes at a time where the processor has SSE2.
inline line_marks marks_of_block(const char* bytes) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i equals = _mm_set1_epi8('=');
    line_marks marks;
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
        const auto breaks = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes16, cr), _mm_cmpeq_epi8(bytes16, lf))));
        const auto equal = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes16, equals)));
        marks.breaks |= std::uint64_t{breaks} << (16 * part);
        marks.equals |= std::uint64_t{equal} << (16 * part);
    }
    return marks;
#else
    return marks_of_bytes(bytes, 64);
#endif
}

// Calls line(text, equals) for each line of bytes, with the rules of
// split_lines, without building a list; equals points at the line's first
// "=", or is null when it has none. The bytes are marked 64 at a time, so a
// line costs a few bit operations whatever its length; the last block,
// shorter, byte by byte.
template <class Line>
void for_each_line_noting_equals(std::string_view bytes, Line&& line) {
    const char* const base = bytes.data();
    const std::size_t size = bytes.size();
    const auto marks_at = [base, size](std::size_t block) {
        return size - block >= 64 ? marks_of_block(base + block) : marks_of_bytes(base + block, size - block);
    };
    if (size == 0) return;
    std::size_t block = 0;  // the 64 bytes that marks stands for start here
    line_marks marks = marks_at(0);
    std::size_t at = 0;     // where the line starts; block <= at < block + 64
    for (;;) {
        std::size_t from = at;
        std::size_t equals = size;  // none yet
        std::size_t stop = size;
        for (;;) {
            const std::uint64_t ahead = ~std::uint64_t{0} << (from - block);
            const std::uint64_t breaks = marks.breaks & ahead;
            if (equals == size) {
                const std::uint64_t before_break = breaks ? (breaks & (~breaks + 1)) - 1 : ~std::uint64_t{0};
                const std::uint64_t equal = marks.equals & ahead & before_break;
                if (equal) equals = block + static_cast<std::size_t>(std::countr_zero(equal));
            }
            if (breaks) {
                stop = block + static_cast<std::size_t>(std::countr_zero(breaks));
                break;
            }
            block += 64;
            if (block >= size) break;
            marks = marks_at(block);
            from = block;
        }
        line(std::string_view(base + at, stop - at), equals < stop ? base + equals : nullptr);
        if (stop == size) return;
        at = stop + 1;
        if (base[stop] == '\r' && at < size && base[at] == '\n') ++at;
        if (at >= size) return;
        while (at - block >= 64) {
            block += 64;
            marks = marks_at(block);
        }
    }
}

// The same, for the lines alone.
template <class Line>
void for_each_line(std::string_view bytes, Line&& line) {
    for_each_line_noting_equals(bytes, [&line](std::string_view text, const char*) { line(text); });
}
