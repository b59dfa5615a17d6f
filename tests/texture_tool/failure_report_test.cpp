// The failure report: its form, and the report written without memory.

#include "failure_report.h"
#include "refused_allocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

TEST(FailureReport, HasTheFixedFormWithCrLfLines) {
    tool_failure failure{failure_kind::file_create, "Unable to create file \"C:\\x\\fsx.CFG\""};
    // Only the first address_count entries of addresses are in use. The first one is printed
    // twice, in the heading line and again at the top of the list, each time as eight upper-case
    // hex digits after a dollar sign.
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
// Stands in for the output the report goes to. Bytes beyond the buffer are dropped, and the true
// it returns tells the writer that all went well.
bool take(std::string_view bytes) {
    written_size = std::min(bytes.size(), sizeof written);
    std::memcpy(written, bytes.data(), written_size);
    return true;
}

TEST(FailureReport, OutOfMemoryWhileItIsBuiltGivesAFixedReport) {
    tool_failure failure{failure_kind::file_create, "Unable to create file \"C:\\x\\fsx.CFG\""};
    failure.addresses = {0x00405475, 0x004055B9};
    failure.address_count = 2;

    // With memory at hand the writer must hand over the same text that format_failure_report
    // builds.
    write_failure_report(failure, take);
    EXPECT_EQ(std::string(written, written_size), format_failure_report(failure));

    // The refusal covers the one call alone: the expectations build strings, which may allocate,
    // so it has to be lifted before they run. The addresses survive in the fixed report, while the
    // kind and the message give way to the out-of-memory ones.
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
        // A space, colon or line break in a name would blur the " : " that parts it from the
        // message.
        EXPECT_EQ(name.find_first_of(" :\r\n"), std::string_view::npos) << name;
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        names.push_back(name);
    }
}

}  // namespace
