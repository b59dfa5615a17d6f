// The program's own pieces: the environment look-up and the failure report.

#include "environment_lookup.h"
#include "failure_report.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

TEST(Environment, FirstEntryWhoseNameMatchesIgnoringCase) {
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

TEST(FailureReport, HasTheFixedFormWithCrLfLines) {
    tool_failure failure{failure_kind::file_create, "Unable to create file \"C:\\x\\fsx.CFG\""};
    failure.addresses = {0x00405475, 0x004055B9, 0x0040EEEE};
    failure.address_count = 3;
    EXPECT_EQ(format_failure_report(failure),
              "An unhandled exception occurred at $00405475 :\r\n"
              "FileCreateFailure : Unable to create file \"C:\\x\\fsx.CFG\"\r\n"
              "  $00405475\r\n"
              "  $004055B9\r\n"
              "  $0040EEEE\r\n"
              "\r\n");
}

TEST(FailureReport, EveryKindHasItsOwnName) {
    const failure_kind kinds[] = {failure_kind::file_open, failure_kind::file_create,
                                  failure_kind::stream_write, failure_kind::console_write,
                                  failure_kind::out_of_memory, failure_kind::runtime};
    std::vector<std::string_view> names;
    for (failure_kind kind : kinds) {
        const std::string_view name = failure_kind_name(kind);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find_first_of(" :\r\n"), std::string_view::npos) << name;
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        names.push_back(name);
    }
}

}  // namespace
