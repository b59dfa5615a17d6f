// The program's own pieces: the environment look-up and the failure report.

#include "environment_lookup.h"
#include "failure_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// Every allocation of this test program fails while refuse_allocation is set.
namespace {
bool refuse_allocation = false;
}

void* operator new(std::size_t size) {
    if (!refuse_allocation) {
        if (void* block = std::malloc(size ? size : 1)) return block;
    }
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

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

// What the report writer was handed, kept without allocating.
char written[1024];
std::size_t written_size = 0;
bool take(std::string_view bytes) {
    written_size = std::min(bytes.size(), sizeof written);
    std::memcpy(written, bytes.data(), written_size);
    return true;
}

TEST(FailureReport, OutOfMemoryWhileItIsBuiltGivesAFixedReport) {
    tool_failure failure{failure_kind::file_create, "Unable to create file \"C:\\x\\fsx.CFG\""};
    failure.addresses = {0x00405475, 0x004055B9};
    failure.address_count = 2;

    write_failure_report(failure, take);
    EXPECT_EQ(std::string(written, written_size), format_failure_report(failure));

    refuse_allocation = true;
    write_failure_report(failure, take);
    refuse_allocation = false;
    EXPECT_EQ(std::string(written, written_size),
              "An unhandled exception occurred at $00405475 :\r\n"
              "OutOfMemory : Out of memory\r\n"
              "  $00405475\r\n"
              "  $004055B9\r\n"
              "\r\n");
}

TEST(FailureReport, EveryKindHasItsOwnName) {
    const failure_kind kinds[] = {failure_kind::file_open, failure_kind::file_create,
                                  failure_kind::stream_write, failure_kind::utf16_text,
                                  failure_kind::console_write,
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
