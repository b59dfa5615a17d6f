// The tool's integer conversion against the rules it follows, stated as
// properties rather than as a second conversion:
// - every 32-bit value written in any radix and form ($, x, X, 0x, 0X, %, &
//   or decimal), with blanks before it, a sign, leading zeros, digits in
//   either case, and in the configuration file bare or in quotes, reads
//   back as itself, also when a NUL and anything after it follow;
// - a text that breaks a rule fails: a byte after the digits, a digit
//   beyond the radix, a magnitude out of range, more than 255 bytes, no
//   digit at all;
// - on any bytes, a text that converts converts the same after a blank
//   before it, and fails with a byte that is no digit after it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "ini_document.h"
#include "parse_int32.h"
#include "printable.h"
#include "tally.h"

namespace {

enum { round_trips, ini_reads, broken_texts, arbitrary_converted, arbitrary_refused };
tally<5> counted{{"round_trips", "ini_reads", "broken_texts_refused", "arbitrary_converted",
                  "arbitrary_refused"}};

constexpr std::size_t longest_text = 255;

[[noreturn]] void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "property broken: %s\ntext \"%s\"\n", what, printable(text).c_str());
    std::abort();
}

struct form {
    const char* prefix;
    unsigned radix;
};
constexpr form forms[] = {{"", 10}, {"$", 16}, {"x", 16}, {"X", 16}, {"0x", 16},
                          {"0X", 16}, {"%", 2},  {"&", 8}};

// Values at the edges of the ranges, besides any value at all.
constexpr std::int32_t edges[] = {0, 1, -1, 2, -2, 7, 8, 9, 10, 15, 16, 255, 256, 2047, 2048, 4096,
                                  std::numeric_limits<std::int32_t>::max(),
                                  std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max() - 1,
                                  std::numeric_limits<std::int32_t>::min() + 1};

// The digits of magnitude in radix, each in either case.
std::string digits_of(std::uint64_t magnitude, unsigned radix, FuzzedDataProvider& in) {
    static constexpr char upper[] = "0123456789ABCDEF";
    static constexpr char lower[] = "0123456789abcdef";
    const std::uint64_t cases = in.ConsumeIntegral<std::uint64_t>();
    std::string digits;
    do {
        const unsigned digit = static_cast<unsigned>(magnitude % radix);
        digits.insert(digits.begin(), (cases >> (digits.size() % 64)) & 1 ? lower[digit] : upper[digit]);
        magnitude /= radix;
    } while (magnitude);
    return digits;
}

struct written {
    std::string text;
    std::size_t prefix_end = 0;  // where blanks, sign and prefix end
    std::size_t digits_at = 0;   // where the digits (after any leading zeros) begin
    unsigned radix = 10;
    bool negative = false;
};

// value in one of the forms, with the sign, blanks and zeros the input picks.
written write_value(std::int32_t value, FuzzedDataProvider& in) {
    const form& f = forms[in.ConsumeIntegralInRange<std::size_t>(0, std::size(forms) - 1)];
    const auto pattern = static_cast<std::uint32_t>(value);
    written out;
    out.radix = f.radix;
    // Decimal takes the sign of the value; the other radices take a pattern,
    // bare or after "+", or the negated pattern after "-".
    std::uint64_t magnitude;
    const int sign_choice = in.ConsumeIntegralInRange<int>(0, 2);
    if (f.radix == 10) {
        out.negative = value < 0 || (value == 0 && sign_choice == 2);
        magnitude = value < 0 ? std::uint64_t{0u - pattern} : pattern;
    } else {
        out.negative = sign_choice == 2;
        magnitude = out.negative ? std::uint32_t{0u - pattern} : pattern;
    }
    const std::size_t blanks = in.ConsumeIntegralInRange<std::size_t>(0, 3);
    for (std::size_t at = 0; at < blanks; ++at) out.text += in.ConsumeBool() ? ' ' : '\t';
    if (out.negative) out.text += '-';
    else if (sign_choice == 1) out.text += '+';
    out.text += f.prefix;
    out.prefix_end = out.text.size();
    std::string digits = digits_of(magnitude, f.radix, in);
    const std::size_t room = longest_text - std::min(longest_text, out.text.size() + digits.size());
    out.text.append(std::min(room, in.ConsumeIntegralInRange<std::size_t>(0, 300)), '0');
    out.digits_at = out.text.size();
    out.text += digits;
    return out;
}

void expect_reads_as(std::string_view text, std::int32_t value) {
    const auto got = parse_int32(text);
    if (!got || *got != value) fail("a written value does not read back as itself", text);
}

void expect_refused(std::string_view text) {
    if (parse_int32(text)) fail("a text that breaks a rule converts", text);
    counted.add(broken_texts);
}

// The value as the configuration file holds it, bare or in quotes.
void expect_read_from_file(const written& w, std::int32_t value, bool quoted, std::int32_t fallback) {
    std::string text = w.text;
    if (!quoted) text.erase(0, text.find_first_not_of(" \t"));  // a bare value is trimmed anyway
    const std::string stored = quoted ? '"' + text + '"' : text;
    ini_document document;
    ini_parse_lines(document, "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=" + stored + "\r\n");
    if (ini_read_text(document, "GRAPHICS", "TEXTURE_MAX_LOAD", "") != text)
        fail("the stored value does not read back as its text", stored);
    if (ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", fallback) != value)
        fail("the stored value does not read back as its number", stored);
    counted.add(ini_reads);
}

void check_written_value(FuzzedDataProvider& in) {
    const std::int32_t value = in.ConsumeBool()
                                   ? edges[in.ConsumeIntegralInRange<std::size_t>(0, std::size(edges) - 1)]
                                   : in.ConsumeIntegral<std::int32_t>();
    const written w = write_value(value, in);
    expect_reads_as(w.text, value);
    counted.add(round_trips);
    expect_read_from_file(w, value, in.ConsumeBool(), value ^ 1);
    if (w.text.size() < longest_text) {
        // A NUL ends the digits: whatever follows it is not read.
        std::string ended = w.text + '\0' + in.ConsumeRandomLengthString(8);
        ended.resize(std::min(ended.size(), longest_text));
        expect_reads_as(ended, value);
    }

    // Each rule broken in turn.
    const std::string& text = w.text;
    if (text.size() < longest_text) {
        char stray = static_cast<char>(in.ConsumeIntegral<unsigned char>());
        const bool is_digit = (stray >= '0' && stray <= '9') || (stray >= 'A' && stray <= 'F') ||
                              (stray >= 'a' && stray <= 'f');
        if (stray == '\0' || is_digit) stray = ' ';
        expect_refused(text + stray);
    }
    if (w.radix != 16 && text.size() < longest_text) {
        static constexpr char beyond_10[] = "ABCDEFabcdef";
        const char beyond = w.radix == 10 ? beyond_10[in.ConsumeIntegralInRange<std::size_t>(0, 11)]
                            : w.radix == 8 ? "89"[in.ConsumeBool()]
                                           : static_cast<char>('2' + in.ConsumeIntegralInRange<int>(0, 7));
        std::string wrong = text;
        wrong.insert(in.ConsumeIntegralInRange<std::size_t>(w.digits_at, text.size()), 1, beyond);
        expect_refused(wrong);
    }
    {
        // A magnitude just or far past the radix's limit.
        const std::uint64_t limit = w.radix != 10 ? 0xFFFFFFFFu : w.negative ? 2147483648u : 2147483647u;
        const std::uint64_t over =
            limit + 1 + (in.ConsumeBool() ? in.ConsumeIntegralInRange<std::uint64_t>(0, 15)
                                          : in.ConsumeIntegralInRange<std::uint64_t>(0, ~std::uint64_t{0} - limit - 1));
        std::string big = text.substr(0, w.digits_at) + digits_of(over, w.radix, in);
        if (in.ConsumeBool()) big += std::string(in.ConsumeIntegralInRange<std::size_t>(1, 40), '0');
        if (big.size() <= longest_text) expect_refused(big);
    }
    {
        // One byte over the longest text, by leading zeros.
        std::string padded = text;
        padded.insert(w.digits_at, longest_text + 1 - std::min(longest_text, text.size()), '0');
        expect_refused(padded);
    }
    // No digit at all: nothing, blanks, a sign or a prefix alone.
    expect_refused(std::string_view(text).substr(0, w.prefix_end));
}

// Whatever the bytes, a conversion does not depend on a blank before the
// text, and a byte that is no digit after it makes the text fail.
void check_any_text(std::string_view text) {
    const auto value = parse_int32(text);
    counted.add(value ? arbitrary_converted : arbitrary_refused);
    if (!value || text.find('\0') != std::string_view::npos || text.size() >= longest_text) return;
    if (parse_int32(" " + std::string(text)) != value) fail("a blank before the text changes its value", text);
    if (parse_int32(std::string(text) + "G")) fail("a byte after the digits is accepted", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && data[0] % 2 == 0) {
        check_any_text(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
        return 0;
    }
    FuzzedDataProvider in(data + (size > 0), size - (size > 0));
    check_written_value(in);
    return 0;
}
