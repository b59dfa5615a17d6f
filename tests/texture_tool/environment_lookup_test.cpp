// Finding a variable in the environment block.

#include "environment_lookup.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

TEST(EnvironmentLookup, FirstEntryWhoseNameMatchesIgnoringCase) {
    // The s suffix keeps the NULs inside each block, which a plain C string would be cut short at.
    // The second row holds two matching names and expects the earlier one, lower; the seventh
    // expects nothing from beyond the empty entry that ends a block.
    const struct {
        std::string block;
        std::string value;
    } cases[] = {
        {"APPDATA=D:\\Data\0"s, "D:\\Data"},
        {"PATH=x\0appdata=lower\0APPDATA=upper\0"s, "lower"},
        {"APPDATA=a=b\0"s, "a=b"},  // split at the first "="
        {"APPDATA=\0"s, ""},
        {"=C:=C:\\\0APPDATAX=no\0XAPPDATA=no\0"s, ""},
        {"APPDATA\0"s, ""},  // no "=": no value
        {"PATH=x\0\0APPDATA=after the end\0"s, ""},
        {""s, ""},
        {"APPDATA=no final NUL"s, "no final NUL"},
        {"AppData=C:\\\xC4rger\0"s, "C:\\\xC4rger"},
    };
    for (const auto& c : cases) EXPECT_EQ(find_environment_value(c.block, "APPDATA"), c.value);
}

}  // namespace
