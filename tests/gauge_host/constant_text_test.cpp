// The compile-time text builder of the modules' tables, at its edges.
#include <gtest/gtest.h>

#include <cstring>

#include "constant_text.h"

namespace {

using constant_text::decimal;
using constant_text::join;

static_assert(decimal(0).view() == "0");
static_assert(decimal(7).view() == "7");
static_assert(decimal(10).view() == "10");
// The largest 32-bit value, and with ten digits the longest text one can need.
static_assert(decimal(4294967295u).view() == "4294967295");

struct joined {
    char text[8];
};

// consteval makes join run in the compiler, where a write past the eight characters would stop the
// build.
consteval joined join_into_8(std::initializer_list<std::string_view> parts) {
    joined out{};
    join(out.text, parts);
    return out;
}

// Exactly full: seven characters and the terminator.
constexpr joined full = join_into_8({"AB", "", "CDEFG"});
static_assert(std::string_view(full.text) == "ABCDEFG");

TEST(ConstantText, JoinTerminatesAndLeavesTheRestZero) {
    constexpr joined short_text = join_into_8({"SND", decimal(5).view()});
    EXPECT_STREQ(short_text.text, "SND5");
    // Starts at the terminator itself: "SND5" leaves indices 4 to 7 to be checked.
    for (std::size_t i = std::strlen(short_text.text); i < sizeof short_text.text; ++i)
        EXPECT_EQ(short_text.text[i], '\0') << i;
}

}  // namespace
