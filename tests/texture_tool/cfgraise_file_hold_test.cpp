// Another program that has fsx.CFG open for a moment (a scanner, a backup
// or sync program reading it) is waited out at every open of the file, as
// at the replacement; a hold that outlasts about two seconds ends in the
// documented failure with the file as it was. A replacement refused with
// an error that leaves both files at their names is written in place.

#include "file_faults.h"
#include "ini_document.h"
#include "scratch_folder.h"
#include "tool_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

const std::string original = "[GRAPHICS]\nTEXTURE_MAX_LOAD = 1024\n";
const std::string raised = "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n";

constexpr int longer_than_the_tries = 8;  // the first open and its seven retries

struct open_hold_case {
    const char* what;
    file_step step;
    int from;   // the call of the step the hold starts at
    int calls;  // how many calls of it are refused
    bool in_place;
    std::optional<failure_kind> kind;  // none: the file is raised
};

const open_hold_case open_hold_cases[] = {
    {"the read is refused for a moment", file_step::open_read, 1, 3, false, {}},
    {"the read is refused for longer", file_step::open_read, 1, longer_than_the_tries, false,
     failure_kind::file_open},
    {"the look before the replacement is refused for a moment", file_step::open_exclusive, 1, 3, false, {}},
    {"the look before the replacement is refused for longer", file_step::open_exclusive, 1, longer_than_the_tries,
     false, failure_kind::file_create},
    {"the guard of the replacement is refused for a moment", file_step::open_guard, 1, 3, false, {}},
    {"the write in place is refused for a moment", file_step::open_exclusive, 2, 3, true, {}},
    {"the write in place is refused for longer", file_step::open_exclusive, 2, longer_than_the_tries, true,
     failure_kind::file_create},
};

class FileHolds : public testing::Test {
protected:
    scratch_folder folder;
    std::string path = folder.path_of("fsx.CFG");
    fault_plan plan;
    faulty_file_ops files{plan};

    // Opens the document and raises its value, with the plan in force
    // from the open on; the failure, if any.
    std::optional<tool_failure> open_and_raise() {
        try {
            ini_document document = ini_open(path, files);
            if (ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 0) < 2048) {
                ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
            }
        } catch (const tool_failure& failure) {
            return failure;
        }
        return std::nullopt;
    }
};

TEST_F(FileHolds, OpensOfTheFileWaitAHoldOut) {
    for (const open_hold_case& c : open_hold_cases) {
        SCOPED_TRACE(c.what);
        write_bytes(path, original);
        plan = {};
        plan.also_failing = {{c.step, c.from, c.calls}};
        plan.failing_opens_held = true;
        plan.refuse_temporary = c.in_place;

        const std::optional<tool_failure> failure = open_and_raise();
        EXPECT_GT(plan.paused, 0u);
        EXPECT_LE(plan.paused, 2000u);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"fsx.CFG"});
        if (!c.kind) {
            EXPECT_FALSE(failure) << failure->message;
            EXPECT_EQ(read_bytes(path), raised);
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, *c.kind);
        const char* verb = *c.kind == failure_kind::file_open ? "open" : "create";
        EXPECT_EQ(failure->message, std::string("Unable to ") + verb + " file \"" + path + "\"");
        EXPECT_GE(plan.paused, 1500u);
        EXPECT_EQ(read_bytes(path), original);
    }
}

// A refusal that is no hold (no access, a read-only file) is not waited on.
TEST_F(FileHolds, RefusalThatIsNoHoldFailsAtOnce) {
    for (file_step step : {file_step::open_read, file_step::open_exclusive}) {
        write_bytes(path, original);
        plan = {};
        plan.also_failing = {{step, 1, longer_than_the_tries}};
        EXPECT_TRUE(open_and_raise());
        EXPECT_EQ(plan.paused, 0u);
        EXPECT_EQ(read_bytes(path), original);
    }
}

// Errors of ReplaceFile other than its three partial results and the holds
// leave both files at their names: the file is written in place.
TEST_F(FileHolds, ReplacementRefusedWithAnotherErrorIsWrittenInPlace) {
    const struct {
        const char* what;
        std::uint32_t error;
    } errors[] = {
        {"ERROR_INVALID_FUNCTION", 1},
        {"ERROR_NOT_SUPPORTED", 50},
        {"ERROR_UNEXP_NET_ERR", 59},
        {"ERROR_INVALID_PARAMETER", 87},
        {"ERROR_FILE_INVALID", 1006},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.what);
        write_bytes(path, original);
        plan = {};
        plan.fail_at = file_step::replace;
        plan.replace_error = e.error;
        const std::optional<tool_failure> failure = open_and_raise();
        EXPECT_FALSE(failure) << failure->message;
        EXPECT_EQ(read_bytes(path), raised);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"fsx.CFG"});
        EXPECT_EQ(std::count(plan.log.begin(), plan.log.end(), "set_size"), 1);
    }
}

}  // namespace
