// Faults injected into the file layer at every step of a read and of a
// replacement: the file and the folder stay as they were, the failure is
// the documented one, and the model keeps the change for a later save.

#include "faulty_file_ops.h"
#include "ini_document.h"
#include "scratch_folder.h"
#include "tool_failure.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string original = "; mine\n[GRAPHICS]\n  TEXTURE_MAX_LOAD = 1024\n[Other]\nk=v\n";
const std::string raised = "; mine\r\n[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n\r\n[Other]\r\nk=v\r\n";

class Faults : public testing::Test {
protected:
    scratch_folder folder;
    std::string path = folder.path_of("fsx.CFG");
    fault_plan plan;
    file_ops files = faulty_file_ops(plan);

    std::optional<tool_failure> raise_to_2048(ini_document& document) {
        try {
            ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
        } catch (const tool_failure& failure) {
            return failure;
        }
        return std::nullopt;
    }

    void expect_untouched(const std::string& bytes) {
        EXPECT_EQ(read_bytes(path), bytes);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"fsx.CFG"});
    }
};

TEST_F(Faults, EachStepOfTheReplacementLeavesTheOriginal) {
    const struct {
        file_step step;
        failure_kind kind;
    } steps[] = {
        {file_step::open_exclusive, failure_kind::file_create},
        {file_step::create_new, failure_kind::file_create},
        {file_step::write, failure_kind::stream_write},
        {file_step::flush, failure_kind::stream_write},
        {file_step::close_after_write, failure_kind::stream_write},
        {file_step::replace, failure_kind::file_create},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.step));
        write_bytes(path, original);
        plan = {};
        ini_document document = ini_open(path, files);
        plan.fail_at = s.step;

        const auto failure = raise_to_2048(document);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, s.kind);
        EXPECT_EQ(failure->message, s.kind == failure_kind::stream_write
                                        ? "Stream write error"
                                        : "Unable to create file \"" + path + "\"");
        expect_untouched(original);

        plan.fail_at = file_step::none;
        ini_save(document);
        EXPECT_EQ(read_bytes(path), raised);
    }
}

TEST_F(Faults, ShortWriteAtAnyOffsetLeavesTheOriginal) {
    // Past one write chunk, so that later chunks are cut too.
    std::string big = original;
    while (big.size() < 150000) big += "filler_entry_with_a_long_name=and a longer value to go with it\n";
    const scratch_folder elsewhere;
    ini_document measured = ini_open_bytes(big, elsewhere.path_of("fsx.CFG"));
    ini_write_int(measured, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
    const std::size_t size = ini_render(measured).size();

    for (std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                               std::size_t{65537}, size / 2, size - 1}) {
        SCOPED_TRACE(offset);
        write_bytes(path, big);
        plan = {};
        ini_document document = ini_open(path, files);
        plan.short_write_at = offset;

        const auto failure = raise_to_2048(document);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, failure_kind::stream_write);
        EXPECT_EQ(failure->message, "Stream write error");
        expect_untouched(big);
    }

    plan = {};
    write_bytes(path, big);
    ini_document document = ini_open(path, files);
    plan.short_write_at = size;  // everything fits
    EXPECT_FALSE(raise_to_2048(document));
    EXPECT_EQ(read_bytes(path).size(), size);
}

TEST_F(Faults, NewFileIsNotCreatedWhenTheWriteFails) {
    for (file_step step : {file_step::create_new, file_step::write, file_step::replace}) {
        plan = {};
        ini_document document = ini_open(path, files);
        plan.fail_at = step;
        EXPECT_TRUE(raise_to_2048(document));
        EXPECT_TRUE(folder.names().empty());
    }
}

TEST_F(Faults, FileThatCannotBeReadGivesNoDocument) {
    std::string long_file = original;
    while (long_file.size() < 5000) long_file += "pad=0123456789\n";
    const struct {
        file_step step;
        std::size_t after;
    } reads[] = {{file_step::open_read, 0}, {file_step::read, 0}, {file_step::read, 1024},
                 {file_step::read, 3072}};
    for (const auto& r : reads) {
        SCOPED_TRACE(r.after);
        write_bytes(path, long_file);
        plan = {};
        plan.fail_at = r.step;
        plan.read_fails_after = r.after;
        try {
            ini_open(path, files);
            ADD_FAILURE() << "the open succeeded";
        } catch (const tool_failure& failure) {
            EXPECT_EQ(failure.kind, failure_kind::file_open);
            EXPECT_EQ(failure.message, "Unable to open file \"" + path + "\"");
        }
        expect_untouched(long_file);
        // Every file opened was closed again.
        const auto count = [&](const char* what) { return std::count(plan.log.begin(), plan.log.end(), what); };
        EXPECT_EQ(count("close"), r.step == file_step::open_read ? 0 : 1);
    }
}

// The size the file layer tells only sizes the reader's store: a wrong one,
// even one no memory could hold, reads the same bytes.
TEST_F(Faults, AnyToldSizeReadsTheWholeFile) {
    std::string long_file = original;
    while (long_file.size() < 5000) long_file += "pad=0123456789\n";
    write_bytes(path, long_file);
    const std::string expected = ini_render(ini_open_bytes(long_file));
    for (std::int64_t told : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{3071},
                              std::int64_t{1} << 40, std::int64_t{1} << 62}) {
        SCOPED_TRACE(told);
        plan = {};
        plan.told_size = told;
        EXPECT_EQ(ini_render(ini_open(path, files)), expected);
    }
}

TEST_F(Faults, NewTextIsOnDiskBeforeItReplacesTheOriginal) {
    write_bytes(path, original);
    ini_document document = ini_open(path, files);
    plan.log.clear();
    ASSERT_FALSE(raise_to_2048(document));

    const auto at = [&](const std::string& entry) {
        return std::find(plan.log.begin(), plan.log.end(), entry) - plan.log.begin();
    };
    const auto replace = at("replace " + path + ".tmp " + path);
    ASSERT_LT(replace, static_cast<long>(plan.log.size()));
    EXPECT_LT(at("create_new " + path + ".tmp"), replace);
    EXPECT_LT(at("flush"), replace);
    EXPECT_EQ(std::count_if(plan.log.begin(), plan.log.end(),
                            [](const std::string& e) { return e.rfind("create_new", 0) == 0; }),
              1);
}

}  // namespace
