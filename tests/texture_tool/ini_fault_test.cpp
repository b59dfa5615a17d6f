// Faults injected into the file layer at every step of a read, of a
// replacement and of a write in place: the file and the folder stay as they
// were (or the file is written in place where a replacement cannot be
// made), the failure is the documented one, and the model keeps the change
// for a later save.

#include "file_faults.h"
#include "forwarding_file_ops.h"
#include "ini_document.h"
#include "ini_outline.h"
#include "scratch_folder.h"
#include "tool_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

const std::string original = "; mine\n[GRAPHICS]\n  TEXTURE_MAX_LOAD = 1024\n[Other]\nk=v\n";
const std::string raised = "; mine\r\n[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n\r\n[Other]\r\nk=v\r\n";

class Faults : public testing::Test {
protected:
    scratch_folder folder;
    std::string path = folder.path_of("fsx.CFG");
    fault_plan plan;
    faulty_file_ops files{plan};

    // The original, read with no fault planned; the plan then starts afresh
    // for what follows.
    ini_document read_original() {
        write_bytes(path, original);
        plan = {};
        ini_document document = ini_open(path, files);
        plan = {};
        return document;
    }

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

    bool logged(const std::string& prefix) const {
        return std::any_of(plan.log.begin(), plan.log.end(),
                           [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
    }
};

struct fault_case {
    const char* what;
    file_step step;
    int call;
    bool refuse_temporary;  // so that the file is written in place
    std::uint32_t error;  // of the replacement, when it fails
    std::optional<failure_kind> kind;  // none: the write succeeds
    bool in_place;                     // the file was written over, not replaced
};

constexpr auto create = failure_kind::file_create;
constexpr auto stream = failure_kind::stream_write;
constexpr std::uint32_t any_answer = 0;

const fault_case fault_cases[] = {
    {"no temporary file: written in place", file_step::create_new, 1, false, any_answer, {}, true},
    {"the temporary file takes no bytes", file_step::write_at, 1, false, any_answer, stream, false},
    {"the temporary file does not reach the disk", file_step::flush, 1, false, any_answer, stream, false},
    {"the temporary file does not close", file_step::close_after_write, 2, false, any_answer, stream, false},
    {"the protection cannot be carried over: in place", file_step::adopt_protection, 1, false, any_answer, {},
     true},
    {"the file is held or read-only by now", file_step::open_exclusive, 1, false, any_answer, create, false},
    {"the file cannot be told apart any more", file_step::facts, 1, false, any_answer, create, false},
    {"ERROR_UNABLE_TO_REMOVE_REPLACED: in place", file_step::replace, 1, false,
     replace_error::unable_to_remove_replaced, {}, true},
    {"ERROR_UNABLE_TO_MOVE_REPLACEMENT: in place", file_step::replace, 1, false,
     replace_error::unable_to_move_replacement, {}, true},
    {"the replacement moves the file to the backup name and back: in place", file_step::replace, 1, false,
     replace_error::unable_to_move_replacement_2, {}, true},
    {"the replacement is refused with another error (ERROR_INVALID_PARAMETER): in place", file_step::replace, 1,
     false, 87, {}, true},
    {"in place: the file is held or read-only by now", file_step::open_exclusive, 1, true, any_answer, create,
     false},
    {"in place: the bytes are refused", file_step::write_at, 1, true, any_answer, stream, true},
    {"in place: the bytes after the first are refused", file_step::write_at, 2, true, any_answer, stream, true},
    {"in place: the size cannot be set", file_step::set_size, 1, true, any_answer, stream, true},
    {"in place: the bytes do not reach the disk", file_step::flush, 1, true, any_answer, stream, true},
};

TEST_F(Faults, EachStepOfTheReplacementLeavesTheOriginalOrWritesInPlace) {
    for (const fault_case& c : fault_cases) {
        SCOPED_TRACE(c.what);
        ini_document document = read_original();
        plan.fail_at = c.step;
        plan.failing_call = c.call;
        plan.refuse_temporary = c.refuse_temporary;
        plan.replace_error = c.error;

        const auto failure = raise_to_2048(document);
        EXPECT_EQ(logged("set_size"), c.in_place);
        if (!c.kind) {
            EXPECT_FALSE(failure) << failure->message;
            EXPECT_EQ(read_bytes(path), raised);
            EXPECT_EQ(folder.names(), std::vector<std::string>{"fsx.CFG"});
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, *c.kind);
        EXPECT_EQ(failure->message, c.kind == stream ? "Stream write error" : "Unable to create file \"" + path + "\"");
        EXPECT_EQ(failure->detail, failure_detail::none);
        expect_untouched(original);
        EXPECT_EQ(ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 0), 2048);

        plan = {};
        EXPECT_NO_THROW(ini_save(document));
        EXPECT_EQ(read_bytes(path), raised);
    }
}

// Written over in place, a file whose former bytes cannot be put back, or
// that does not close after the new ones, is reported as possibly written
// in part: nobody may tell the user it was left as it was.
TEST_F(Faults, AWriteInPlaceThatCannotBeUndoneIsReportedAsSuch) {
    struct row {
        const char* what;
        file_step step;
        int first;  // the first failing call of the step
        int calls;  // how many fail
    };
    const row rows[] = {
        {"the new bytes and then the old ones are refused", file_step::write_at, 1, 2},
        {"the size can be set neither to the new length nor back", file_step::set_size, 1, 2},
        {"neither the new bytes nor the old ones reach the disk", file_step::flush, 1, 2},
        // The first close is the one of the look at the file before it.
        {"the file does not close after the new bytes", file_step::close_after_write, 2, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        ini_document document = read_original();
        plan.fail_at = r.step;
        plan.failing_call = r.first;
        plan.failing_calls = r.calls;
        plan.refuse_temporary = true;

        const auto failure = raise_to_2048(document);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, failure_kind::stream_write);
        EXPECT_EQ(failure->message, "Stream write error");
        EXPECT_EQ(failure->detail, failure_detail::written_in_part);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"fsx.CFG"});

    }
}

// ReplaceFile's partial results, and another program's hold on a file for
// a moment (shorter than the tries) or for longer: afterwards the user's
// file is at its name holding the old text or the whole new one, and the
// report names every other file that holds the old text.
struct hold_case {
    const char* what;
    std::uint32_t error;  // of the replacements that fail
    int failing_replacements;
    std::vector<step_failure> also;
    bool in_place;
    bool reported;  // FileCreateFailure naming the file of the old text
    std::optional<std::string> cfg;           // none: no file at the name
    std::vector<std::string> other_files;     // the texts of the files beside it
};

constexpr int every_try = 8;  // the first call and its seven retries
constexpr auto at_backup = replace_error::unable_to_move_replacement_2;

const hold_case hold_cases[] = {
    {"ERROR_SHARING_VIOLATION for a moment: replaced on a later try", replace_error::sharing_violation, 3, {},
     false, false, raised, {}},
    {"ERROR_LOCK_VIOLATION for a moment: replaced on a later try", replace_error::lock_violation, 3, {}, false,
     false, raised, {}},
    {"ERROR_ACCESS_DENIED for a moment: replaced on a later try", replace_error::access_denied, 3, {}, false,
     false, raised, {}},
    {"ERROR_SHARING_VIOLATION for every try: written in place", replace_error::sharing_violation, every_try, {},
     true, false, raised, {}},
    {"ERROR_UNABLE_TO_REMOVE_REPLACED: in place", replace_error::unable_to_remove_replaced, 1, {}, true, false,
     raised, {}},
    {"moved to the backup name, moved back on a later try: in place", at_backup, 1,
     {{file_step::move, 1, 3}}, true, false, raised, {}},
    {"moved to the backup name for good: the new text takes the name", at_backup, 1,
     {{file_step::move, 1, every_try}}, false, true, raised, {original}},
    {"and the temporary file cannot be moved: the new text is written there", at_backup, 1,
     {{file_step::move, 1, 2 * every_try}}, false, true, raised, {original}},
    {"and nothing can be made at the name: both texts are kept", at_backup, 1,
     {{file_step::move, 1, 2 * every_try}, {file_step::create_new, 2, 1}}, false, true, std::nullopt,
     {original, raised}},
    {"the backup is held for a moment after the replacement", 0, 0,
     {{file_step::remove, 1, 3}}, false, false, raised, {}},
    {"the backup is held for longer: the old text stays beside it", 0, 0,
     {{file_step::remove, 1, every_try}}, false, false, raised, {original}},
    {"the temporary file is held for a moment after an in-place write", replace_error::unable_to_move_replacement, 1,
     {{file_step::remove, 1, 3}}, true, false, raised, {}},
};

TEST_F(Faults, HoldsAndPartialReplacementsLeaveTheFileAtItsName) {
    for (const hold_case& c : hold_cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : folder.names()) std::filesystem::remove(utf8_path(folder.path_of(name)));
        ini_document document = read_original();
        if (c.failing_replacements > 0) {
            plan.fail_at = file_step::replace;
            plan.failing_calls = c.failing_replacements;
            plan.replace_error = c.error;
        }
        plan.also_failing = c.also;

        const auto failure = raise_to_2048(document);
        EXPECT_EQ(logged("set_size"), c.in_place);
        if (c.cfg) {
            EXPECT_EQ(read_bytes(path), *c.cfg);
        } else {
            EXPECT_FALSE(std::filesystem::exists(utf8_path(path)));
        }
        std::string old_file, new_file;
        std::vector<std::string> others;
        for (const std::string& name : folder.names()) {
            if (name == "fsx.CFG") continue;
            const std::string bytes = read_bytes(folder.path_of(name));
            (bytes == original ? old_file : new_file) = folder.path_of(name);
            others.push_back(bytes);
        }
        std::sort(others.begin(), others.end());
        std::vector<std::string> expected_others = c.other_files;
        std::sort(expected_others.begin(), expected_others.end());
        EXPECT_EQ(others, expected_others);
        // Another program's hold is waited out for about two seconds a step.
        EXPECT_LE(plan.paused, 2 * 2000u + 2000u);

        if (!c.reported) {
            EXPECT_FALSE(failure) << failure->message;
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, failure_kind::file_create);
        // Where neither text could be put at the name, the report says what
        // is there now and which text is which.
        std::string message = "Unable to create file \"" + path + "\"; its former text is kept in \"" + old_file + "\"";
        if (!new_file.empty()) {
            message = "Unable to create file \"" + path + "\"; it is missing; the text it held when this run read it is kept in \"" +
                      old_file + "\", the raised text in \"" + new_file + "\"";
        }
        EXPECT_EQ(failure->message, message);
        EXPECT_EQ(failure->detail, failure_detail::former_text_elsewhere);
    }
}

// Another program saves the file in the gap that a replacement of two
// renames leaves (as the simulator may while Wine's ReplaceFile works): the
// report names what each file holds as it stands, and calls neither of the
// run's own texts the file's.
TEST_F(Faults, ASaveInTheReplacementsGapIsNamedAsAnotherProgramsSave) {
    class save_in_the_gap final : public forwarding_file_ops {
    public:
        explicit save_in_the_gap(std::string rival) : rival_(std::move(rival)) {}
        replace_result replace(const std::string& target, const std::string&, const std::string& backup) override {
            std::filesystem::rename(utf8_path(target), utf8_path(backup));
            write_bytes(target, rival_);
            return replace_result::target_at_backup;
        }
        void pause(unsigned) override {}

    private:
        file_ops& beneath() override { return platform_file_ops(); }
        std::string rival_;
    };
    const std::string saved = "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n[Sim]\r\nSaved=now\r\n";
    save_in_the_gap gap(saved);
    write_bytes(path, original);
    ini_document document = ini_open(path, gap);
    const auto failure = raise_to_2048(document);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->detail, failure_detail::former_text_elsewhere);
    EXPECT_EQ(read_bytes(path), saved);
    std::string former, new_text;
    for (const std::string& name : folder.names()) {
        if (name == "fsx.CFG") continue;
        (read_bytes(folder.path_of(name)) == original ? former : new_text) = folder.path_of(name);
    }
    ASSERT_FALSE(former.empty());
    EXPECT_EQ(read_bytes(new_text), raised);
    EXPECT_EQ(failure->message, "Unable to create file \"" + path +
                                    "\"; another program wrote it meanwhile; the text it held when this run read it "
                                    "is kept in \"" + former + "\", the raised text in \"" + new_text + "\"");
}

// The cause the file layer gives for a refused step travels with the
// failure, for the line of what to do.
TEST_F(Faults, TheRefusalsCauseTravelsWithTheFailure) {
    struct row {
        file_step step;
        failure_cause cause;
        failure_kind kind;
    };
    const row rows[] = {
        {file_step::open_exclusive, failure_cause::read_only, failure_kind::file_create},
        {file_step::open_exclusive, failure_cause::held, failure_kind::file_create},
        {file_step::open_exclusive, failure_cause::access_denied, failure_kind::file_create},
        {file_step::write_at, failure_cause::disk_full, failure_kind::stream_write},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.cause));
        ini_document document = read_original();
        plan.fail_at = r.step;
        plan.failing_calls = 100;
        plan.refusal = r.cause;
        const auto failure = raise_to_2048(document);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, r.kind);
        EXPECT_EQ(failure->cause, r.cause);
    }
    // A missing folder, as the system reports it.
    ini_document document = ini_open(folder.path_of("none/fsx.CFG"), files);
    const auto failure = raise_to_2048(document);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->cause, failure_cause::no_folder);
}

TEST_F(Faults, HoldIsWaitedOutForAboutTwoSeconds) {
    write_bytes(path, original);
    ini_document document = ini_open(path, files);
    plan = {};
    plan.fail_at = file_step::replace;
    plan.failing_calls = every_try;
    plan.replace_error = replace_error::sharing_violation;
    ASSERT_FALSE(raise_to_2048(document));
    EXPECT_GE(plan.paused, 1500u);
    EXPECT_LE(plan.paused, 2500u);
    EXPECT_EQ(std::count_if(plan.log.begin(), plan.log.end(),
                            [](const std::string& e) { return e.rfind("replace ", 0) == 0; }),
              every_try);
}

// From the last look at the file until the replacement returns, the file
// is open so that nobody can write it; before each try it is looked at anew.
TEST_F(Faults, FileIsGuardedFromItsLastLookToTheReplacement) {
    write_bytes(path, original);
    ini_document document = ini_open(path, files);
    plan = {};
    plan.fail_at = file_step::replace;
    plan.failing_calls = 2;
    plan.replace_error = replace_error::sharing_violation;
    ASSERT_FALSE(raise_to_2048(document));
    std::vector<std::string> around;
    for (const std::string& entry : plan.log) {
        if (entry.rfind("open_guard", 0) == 0 || entry.rfind("replace ", 0) == 0 || entry == "close" ||
            entry == "facts" || entry.rfind("pause", 0) == 0) {
            around.push_back(entry.substr(0, entry.find(' ')));
        }
    }
    const std::vector<std::string> guarded_try{"open_guard", "facts", "replace", "close"};
    std::vector<std::string> expected;
    for (int tried = 0; tried < 3; ++tried) {
        expected.insert(expected.end(), guarded_try.begin(), guarded_try.end());
        if (tried < 2) expected.push_back("pause");
    }
    const auto first_guard = std::find(around.begin(), around.end(), "open_guard");
    ASSERT_NE(first_guard, around.end());
    EXPECT_EQ(std::vector<std::string>(first_guard, first_guard + std::ptrdiff_t(expected.size())), expected);

    // A write by another program between the tries is not replaced.
    write_bytes(path, original);
    plan = {};
    document = ini_open(path, files);
    plan = {};
    plan.fail_at = file_step::replace;
    plan.replace_error = replace_error::sharing_violation;
    plan.changed_from_facts_call = 3;  // after the first try
    const auto failure = raise_to_2048(document);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, "Unable to create file \"" + path + "\"");
    expect_untouched(original);
}

TEST_F(Faults, ShortWriteAtAnyOffsetLeavesTheOriginal) {
    // Past one write chunk, so that later chunks are cut too.
    std::string big = original;
    while (big.size() < 150000) big += "filler_entry_with_a_long_name=and a longer value to go with it\n";
    ini_document measured = ini_open_bytes(big);
    const std::size_t size = ini_render(measured).size();

    // In place, only the part beyond the old end can lack room: the rest
    // goes over bytes the file has.
    const std::size_t tail = size - big.size();
    const std::vector<std::size_t> temporary_offsets{0, 1, 65536, size / 2, size - 2};
    const std::vector<std::size_t> in_place_offsets{0, 1, tail / 2, tail - 1};
    for (bool in_place : {false, true}) {
        for (std::size_t offset : in_place ? in_place_offsets : temporary_offsets) {
            SCOPED_TRACE((in_place ? "in place at " : "temporary at ") + std::to_string(offset));
            write_bytes(path, big);
            plan = {};
            ini_document document = ini_open(path, files);
            plan.short_write_at = offset;
            plan.refuse_temporary = in_place;

            const auto failure = raise_to_2048(document);
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->kind, failure_kind::stream_write);
            EXPECT_EQ(failure->message, "Stream write error");
            expect_untouched(big);
        }
    }

    plan = {};
    write_bytes(path, big);
    ini_document document = ini_open(path, files);
    EXPECT_FALSE(raise_to_2048(document));
    std::string after = ini_render(ini_open_bytes(big));
    after.replace(after.find("TEXTURE_MAX_LOAD=1024"), 21, "TEXTURE_MAX_LOAD=2048");
    EXPECT_EQ(read_bytes(path), after);
}

TEST_F(Faults, NewFileIsNotLeftWhenTheWriteFails) {
    for (file_step step : {file_step::create_new, file_step::write_at, file_step::flush,
                           file_step::close_after_write}) {
        SCOPED_TRACE(static_cast<int>(step));
        plan = {};
        ini_document document = ini_open(path, files);
        plan.fail_at = step;
        EXPECT_TRUE(raise_to_2048(document));
        EXPECT_TRUE(folder.names().empty());
    }
}

TEST_F(Faults, FileChangedSinceItWasReadIsNotReplaced) {
    for (bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "in place" : "through a temporary file");
        ini_document document = read_original();
        plan.changed_from_facts_call = 1;
        plan.refuse_temporary = in_place;
        const auto failure = raise_to_2048(document);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, failure_kind::file_create);
        EXPECT_FALSE(logged("replace"));
        EXPECT_FALSE(logged("set_size"));
        expect_untouched(original);
    }

    // A file that appears after a read found none is not written over.
    std::filesystem::remove(utf8_path(path));
    plan = {};
    ini_document document = ini_open(path, files);
    write_bytes(path, "the other writer's");
    const auto failure = raise_to_2048(document);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, failure_kind::file_create);
    expect_untouched("the other writer's");
}

// The file layer as it is, but for the length it tells: none, as for a file
// that grew after its length was looked at, which the read then takes in
// further chunks.
class files_told_empty final : public forwarding_file_ops {
    bool facts(file_id file, file_facts& out) override {
        if (!beneath().facts(file, out)) return false;
        out.size = 0;
        return true;
    }
    file_ops& beneath() override { return platform_file_ops(); }
};

TEST_F(Faults, FileThatCannotBeReadGivesNoDocument) {
    std::string long_file = original;
    while (long_file.size() < 5000) long_file += "pad=0123456789\n";
    files_told_empty grown;
    const struct {
        file_step step;
        std::size_t after;
        bool grew;  // since its length was looked at
    } reads[] = {{file_step::open_read, 0, false}, {file_step::facts, 0, false}, {file_step::read, 0, false},
                 {file_step::read, 0, true}, {file_step::read, 1024, true}, {file_step::read, 3072, true}};
    for (const auto& r : reads) {
        SCOPED_TRACE(r.after);
        SCOPED_TRACE(r.grew ? "grown" : "as long as told");
        write_bytes(path, long_file);
        plan = {};
        plan.fail_at = r.step;
        plan.read_fails_after = r.after;
        if (r.grew) plan.beneath = &grown;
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

TEST_F(Faults, FileThatGrewAfterItsLengthWasToldIsReadWhole) {
    std::string long_file = original;
    while (long_file.size() < 5000) long_file += "pad=0123456789\n";
    long_file += "[Last]\nk=7\n";
    write_bytes(path, long_file);
    files_told_empty grown;
    plan.beneath = &grown;
    const ini_document document = ini_open(path, files);
    EXPECT_EQ(document.text, long_file);
    EXPECT_EQ(ini_read_int(document, "Last", "k", 0), 7);
}

TEST_F(Faults, NewTextIsOnDiskBeforeItReplacesTheOriginal) {
    write_bytes(path, original);
    ini_document document = ini_open(path, files);
    plan.log.clear();
    ASSERT_FALSE(raise_to_2048(document));

    const auto at = [&](const std::string& prefix) {
        return std::find_if(plan.log.begin(), plan.log.end(),
                            [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }) -
               plan.log.begin();
    };
    const auto replace = at("replace " + path + " " + path + ".");
    ASSERT_LT(replace, static_cast<long>(plan.log.size()));
    EXPECT_LT(at("create_new " + path + "."), replace);
    EXPECT_LT(at("flush"), replace);
    EXPECT_LT(at("adopt_protection"), replace);
    EXPECT_LT(at("open_exclusive " + path), replace);
    EXPECT_EQ(std::count_if(plan.log.begin(), plan.log.end(),
                            [](const std::string& e) { return e.rfind("create_new", 0) == 0; }),
              1);
}

}  // namespace
