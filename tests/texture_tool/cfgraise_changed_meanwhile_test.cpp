// Another program writes fsx.CFG between a run's read and its write (a
// second run of the tool started at the same moment, or the simulator): the
// run reads the file again and decides again, a few times at most, within
// its turn on the file.

#include "file_ops.h"
#include "forwarding_file_ops.h"
#include "memory_files.h"
#include "texture_floor.h"
#include "tool_failure.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string path = "C:\\Data\\Microsoft\\FSX\\fsx.CFG";

std::string graphics(const std::string& value) { return "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=" + value + "\r\n"; }

// Files in memory with another writer: just before each write of the file
// (its first open for writing, or the creation where none was read), the
// next of its texts is put at the path, as another program's write would.
class files_with_rival final : public forwarding_file_ops {
public:
    memory_files memory;
    std::deque<std::string> rival_texts;
    int turns_taken = 0;
    bool read_outside_turn = false;

    file_id take_turn(const std::string& at) override {
        ++turns_taken;
        return memory.take_turn(at);
    }
    file_id open_read(const std::string& at) override {
        if (memory.turns.empty()) read_outside_turn = true;
        return memory.open_read(at);
    }
    file_id open_exclusive(const std::string& at) override {
        if (at == path) rival_writes();
        return memory.open_exclusive(at);
    }
    file_id create_new(const std::string& at) override {
        if (at == path) rival_writes();
        return memory.create_new(at);
    }

private:
    void rival_writes() {
        if (rival_texts.empty()) return;
        memory.files[path] = rival_texts.front();
        ++memory.versions[path];
        rival_texts.pop_front();
    }
    file_ops& beneath() override { return memory; }
};

struct meanwhile_case {
    const char* what;
    std::optional<std::string> before;     // none: no file when the run reads
    std::vector<std::string> rival_texts;  // one per write the run tries
    std::string after;
    bool fails;            // 217: the last decision's "Unable to create file"
    bool written_by_run;   // the run's own write reached the file
};

const meanwhile_case meanwhile_cases[] = {
    {"another run raised it: nothing more to do", graphics("1024"), {graphics("2048")}, graphics("2048"), false,
     false},
    {"another run raised it above the floor", graphics("1024"), {graphics("4096")}, graphics("4096"), false, false},
    {"another run made it where none was read", std::nullopt, {graphics("2048")}, graphics("2048"), false, false},
    {"another program wrote a value still low: decided again, raised", graphics("1024"),
     {"[GRAPHICS]\r\nTEXTURE_MAX_LOAD=512\r\n\r\n[Other]\r\nk=v\r\n"},
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n\r\n[Other]\r\nk=v\r\n", false, true},
    {"low once, then raised by another run", graphics("1024"), {graphics("100"), graphics("2048")},
     graphics("2048"), false, false},
    {"low at every decision: the failure, the file as the other program left it", graphics("1024"),
     {graphics("100"), graphics("200"), graphics("300")}, graphics("300"), true, false},
};

TEST(ChangedMeanwhile, FileIsReadAndDecidedAgain) {
    for (const meanwhile_case& c : meanwhile_cases) {
        SCOPED_TRACE(c.what);
        files_with_rival files;
        if (c.before) files.memory.files[path] = *c.before;
        files.rival_texts.assign(c.rival_texts.begin(), c.rival_texts.end());
        const unsigned long rival_writes = c.rival_texts.size();
        MIN = 2048;

        std::optional<tool_failure> failure;
        try {
            raise_file(path, files);
        } catch (const tool_failure& raised) {
            failure = raised;
        }

        EXPECT_TRUE(files.rival_texts.empty()) << "each decision met one write of the other program";
        EXPECT_EQ(failure.has_value(), c.fails);
        if (failure) {
            EXPECT_EQ(failure->kind, failure_kind::file_create);
            EXPECT_EQ(failure->message, "Unable to create file \"" + path + "\"");
        }
        EXPECT_EQ(files.memory.files[path], c.after);
        EXPECT_EQ(files.memory.versions[path] > rival_writes, c.written_by_run) << "written again";
        EXPECT_EQ(files.memory.files.size(), 1u) << "nothing left beside the file";
        EXPECT_EQ(files.turns_taken, 1);
        EXPECT_TRUE(files.memory.turns.empty()) << "the turn is given back";
        EXPECT_FALSE(files.read_outside_turn);
    }
}

// A change that is no write of another program (a read-only file, a file
// gone from its name) is no reason to decide again.
TEST(ChangedMeanwhile, OtherRefusalsEndTheRunAtOnce) {
    files_with_rival files;
    files.memory.files[path] = graphics("1024");
    files.memory.read_only.insert(path);
    MIN = 2048;
    EXPECT_THROW(raise_file(path, files), tool_failure);
    EXPECT_EQ(files.memory.files[path], graphics("1024"));
    EXPECT_TRUE(files.memory.turns.empty());

    // Written once, then gone when read again: nothing is made at the name.
    class files_gone_after_change final : public forwarding_file_ops {
    public:
        memory_files memory;
        int reads = 0;
        file_id open_read(const std::string& at) override {
            if (++reads == 2) memory.files.erase(at);
            return memory.open_read(at);
        }
        file_id open_exclusive(const std::string& at) override {
            if (reads == 1) ++memory.versions[at];
            return memory.open_exclusive(at);
        }

    private:
        file_ops& beneath() override { return memory; }
    } gone;
    gone.memory.files[path] = graphics("1024");
    try {
        raise_file(path, gone);
        ADD_FAILURE() << "no failure";
    } catch (const tool_failure& failure) {
        EXPECT_EQ(failure.detail, failure_detail::changed_meanwhile);
        EXPECT_EQ(failure.message, "Unable to create file \"" + path + "\"");
    }
    EXPECT_TRUE(gone.memory.files.empty());
}

}  // namespace
