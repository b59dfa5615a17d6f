// The document against the real file system: what is refused, and that a
// refused write leaves the file and the folder as they were.

#include "ini_document.h"
#include "ini_outline.h"
#include "scratch_folder.h"
#include "tool_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Line ends are LF here, while a finished write gives CRLF and 2048, so comparing the bytes shows
// whether the file was rewritten at all.
const std::string below_floor = "[GRAPHICS]\nTEXTURE_MAX_LOAD=1024\n";

// Runs the write and returns the failure it raised.
tool_failure failed_write(ini_document& document) {
    // ini_write_int changes the model and writes the file in one call, so a refused file surfaces
    // here as the exception.
    try {
        ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
    } catch (const tool_failure& failure) {
        return failure;
    }
    // ADD_FAILURE records the failure without leaving the function, and gtest's fatal assertions
    // cannot be used in one that returns a value. The caller therefore gets an empty failure and
    // runs on.
    ADD_FAILURE() << "the write succeeded";
    return {};
}

class FileLayer : public testing::Test {
protected:
    // Must stay declared before path, whose initialiser calls it; members are initialised in
    // declaration order. gtest builds a new fixture for each test, so no files carry over between
    // tests.
    scratch_folder folder;
    std::string path = folder.path_of("fsx.CFG");
};

// Targets a write is refused at: the file, the folder and the model's
// change stay; the read-only file still reads and, made writable, saves.
enum class refused_at { directory, missing_folder, read_only };

struct refused_target {
    const char* what;
    refused_at target;
    // What a read with fallback 0 gives before the write: 0 where there is no file to read, 1024
    // where the read-only file was parsed.
    std::int32_t reads_before;
};

const refused_target refused_targets[] = {
    {"a directory at the path reads as no file", refused_at::directory, 0},
    {"a missing folder is never created", refused_at::missing_folder, 0},
    {"a read-only file is read", refused_at::read_only, 1024},
};

class RefusedTarget : public FileLayer, public testing::WithParamInterface<refused_target> {};

TEST_P(RefusedTarget, LeavesTheFolderAndKeepsTheChange) {
    const refused_at target = GetParam().target;
    // The FSX folder is not created in the scratch folder, so the path has no parent to write
    // into.
    const std::string at = target == refused_at::missing_folder ? folder.path_of("FSX") + "/fsx.CFG" : path;
    if (target == refused_at::directory) fs::create_directory(utf8_path(path));
    // The bytes have to go in before the file is made read-only.
    if (target == refused_at::read_only) {
        write_bytes(path, below_floor);
        make_read_only(path, true);
    }
    // Taken after the setup, so the directory or file put there counts as present, and a leftover
    // temporary file or a newly made FSX folder would show up as a difference.
    const std::vector<std::string> names_before = folder.names();
    ini_document document = ini_open(at);
    EXPECT_EQ(ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 0), GetParam().reads_before);

    const tool_failure failure = failed_write(document);
    EXPECT_EQ(failure.kind, failure_kind::file_create);
    EXPECT_EQ(failure.message, "Unable to create file \"" + at + "\"");
    EXPECT_EQ(folder.names(), names_before);
    if (target == refused_at::directory) {
        EXPECT_TRUE(fs::is_directory(utf8_path(path)));
    }
    if (target != refused_at::read_only) return;
    // The file still holds 1024 while the model already answers 2048: the failed write does not
    // roll the document back.
    EXPECT_EQ(read_bytes(path), below_floor);
    EXPECT_EQ(ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 0), 2048);

    make_read_only(path, false);
    // No second ini_write_int is needed, because the model still holds the 2048 from the refused
    // write.
    ini_save(document);
    EXPECT_EQ(read_bytes(path), "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n");
}

INSTANTIATE_TEST_SUITE_P(Targets, RefusedTarget, testing::ValuesIn(refused_targets));

// Names an earlier way of writing used, and every name this process would
// use: the first are passed over, and once the second are all taken the
// file is written in place.
TEST_F(FileLayer, TakenTemporaryNamesAreNotTouched) {
    // Ten names in all: fsx.CFG.tmp, then fsx.CFG.tmp1 to fsx.CFG.tmp9.
    std::vector<std::string> taken{"fsx.CFG.tmp"};
    for (int n = 1; n < 10; ++n) taken.push_back("fsx.CFG.tmp" + std::to_string(n));
    char process[16];
    // The process number goes into the name in hexadecimal without padding: 4660 gives 1234, so
    // the names run from fsx.CFG.1234.0.tmp to fsx.CFG.1234.f.tmp. This must match the pattern the
    // writer uses, or the second pass would leave it a free name.
    std::snprintf(process, sizeof process, "%x", static_cast<unsigned>(platform_file_ops().process_number()));
    std::vector<std::string> all_taken = taken;
    for (int n = 0; n < 16; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "fsx.CFG.%s.%x.tmp", process, n);
        all_taken.push_back(name);
    }
    // The passes share one folder, so the shorter list has to come first; the second list contains
    // it and adds the 16 process names, 26 in all.
    for (const auto* names : {&taken, &all_taken}) {
        SCOPED_TRACE(names->size());
        write_bytes(path, below_floor);
        for (const std::string& name : *names) write_bytes(folder.path_of(name), "someone's");
        ini_document document = ini_open(path);
        ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);

        EXPECT_EQ(read_bytes(path), "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n");
        // The folder must hold the taken names and the file itself, nothing else, so a temporary
        // file left behind fails here. The list is sorted to compare with names() element by
        // element.
        std::vector<std::string> expected = *names;
        expected.push_back("fsx.CFG");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder.names(), expected);
        for (const std::string& name : *names) EXPECT_EQ(read_bytes(folder.path_of(name)), "someone's");
    }
}

// A path too long for a temporary name beside it (the limit of the plain
// Windows path) is written in place.
TEST_F(FileLayer, PathTooLongForATemporaryNameIsWrittenInPlace) {
    std::string deep = utf8_text(folder.root());
    // "/fsx.CFG" has 8 characters, which leaves 250 for the folder.
    const std::size_t wanted = 258 - std::string("/fsx.CFG").size();
    deep += '/';
    // With a root of 40 characters, deep is 41 long after the slash and gets 209 letters. The root
    // has to be shorter than 250 characters, as the unsigned subtraction would wrap otherwise.
    deep.append(wanted - deep.size(), 'd');
    make_folder(deep);
    const std::string long_path = deep + "/fsx.CFG";
    // Fatal, because at another length the test would no longer exercise the limit.
    ASSERT_EQ(long_path.size(), 258u);
    write_bytes(long_path, below_floor);
    ini_document document = ini_open(long_path);
    ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
    EXPECT_EQ(read_bytes(long_path), "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n");
    // One entry in the folder means that no temporary file stayed beside the long path.
    EXPECT_EQ(std::distance(fs::directory_iterator(utf8_path(deep)), fs::directory_iterator()), 1);
}

TEST_F(FileLayer, Utf16TextIsNeverWritten) {
    for (const std::string mark : {"\xFF\xFE", "\xFE\xFF"}) {
        std::string bytes = mark;
        for (char c : std::string("[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n")) {
            // The mark decides the byte order: after FF FE the character [ becomes 5B 00, after FE
            // FF it becomes 00 5B.
            bytes += mark[0] == '\xFF' ? std::string{c, '\0'} : std::string{'\0', c};
        }
        write_bytes(path, bytes);
        try {
            // The refusal comes at opening, before there is a document that could be written.
            ini_open(path);
            ADD_FAILURE() << "a UTF-16 file was opened";
        } catch (const tool_failure& failure) {
            EXPECT_EQ(failure.kind, failure_kind::utf16_text);
            EXPECT_NE(failure.message.find("UTF-16"), std::string::npos) << failure.message;
            EXPECT_NE(failure.message.find(path), std::string::npos) << failure.message;
        }
        EXPECT_EQ(read_bytes(path), bytes);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"fsx.CFG"});
    }
}

#ifndef _WIN32
// The bytes go to the file a link names; the links stay.
TEST_F(FileLayer, LinksAtThePathKeepTheirFile) {
    const std::string real = folder.path_of("real.CFG");
    const struct {
        const char* what;
        void (*make)(const std::string& real, const std::string& link);
    } links[] = {
        {"symbolic", [](const std::string& r, const std::string& l) { fs::create_symlink(utf8_path(r), utf8_path(l)); }},
        {"hard", [](const std::string& r, const std::string& l) { fs::create_hard_link(utf8_path(r), utf8_path(l)); }},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.what);
        // Clears the link of the previous pass, since creating a link fails where the name exists.
        // On the first pass there is nothing to remove, which fs::remove reports without throwing.
        fs::remove(utf8_path(path));
        write_bytes(real, below_floor);
        link.make(real, path);
        ini_document document = ini_open(path);
        ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
        // Renaming a new file over the path would leave real.CFG at 1024 for either kind of link;
        // only writing through to the linked file changes it.
        EXPECT_EQ(read_bytes(real), "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n");
        EXPECT_EQ(read_bytes(path), read_bytes(real));
        EXPECT_EQ(fs::is_symlink(utf8_path(path)), std::string(link.what) == "symbolic");
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"fsx.CFG", "real.CFG"}));
    }
}
#endif

#ifndef _WIN32
TEST_F(FileLayer, ReplacementKeepsThePermissions) {
    write_bytes(path, below_floor);
    // Mode 0640, which differs from the 0644 a new file commonly gets under umask 022, so
    // permissions not carried over would be noticed.
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(utf8_path(path), mode);
    ini_document document = ini_open(path);
    ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
    EXPECT_EQ(fs::status(utf8_path(path)).permissions(), mode);
}
#endif

TEST_F(FileLayer, LargeFileSurvivesARewriteWhole) {
    // CRLF from the start, so the rewrite has no line ends to change and everything but the number
    // must come back byte for byte.
    std::string before = "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n";
    for (int section = 0; section < 300; ++section) {
        before += "\r\n[S" + std::to_string(section) + "]\r\n";
        for (int entry = 0; entry < 40; ++entry) {
            before += "key" + std::to_string(entry) + "=value " + std::to_string(section * entry) + "\r\n";
        }
    }
    write_bytes(path, before);
    ini_document document = ini_open(path);
    ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);

    std::string after = before;
    // find stops at the first 1024, the one under GRAPHICS. Later values can be 1024 too, such as
    // key32 in S32 (32 * 32), and must stay.
    after.replace(after.find("1024"), 4, "2048");
    EXPECT_EQ(read_bytes(path), after);
}

TEST(ToolFailure, CarriesTheAddressesOfWhereItArose) {
    ini_document document = ini_open_bytes("", "");
    const tool_failure failure = failed_write(document);
    EXPECT_EQ(failure.message, "Unable to create file \"\"");
    // More than one address means callers were recorded as well, and they must survive the copy
    // that failed_write returns.
    EXPECT_GT(failure.address_count, 1u);
    EXPECT_NE(failure.addresses[0], 0u);
}

}  // namespace
