// After a save the model is what a fresh read of the file gives. A save
// keeps the model as it stands when the written lines are known to read
// back unchanged, and parses what it wrote otherwise; each fixture names
// which of the two it expects, and either way the model must match a
// fresh read.

#include "ini_document.h"
#include "ini_outline.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string file = "\xEF\xBB\xBFstray\r\n;head\r\n[A]\r\nk = 1\r\n;note\r\n\r\n[ GRAPHICS ]\r\nx\r\n";

struct save_fixture {
    const char* what;
    std::string section, name, value;
    bool kept;  // the model is kept as it stands, not parsed again
};

const save_fixture fixtures[] = {
    {"a new value for an entry", "A", "k", "2048", true},
    {"an empty value", "A", "k", "", true},
    {"a new entry after the section's comment", "a", "j", "v = w", true},
    {"a new section at the end", "GRAPHICS", "TEXTURE_MAX_LOAD", "2048", true},
    {"a new section named with blanks and brackets", " [B] ", "k", "v", true},
    {"a value holding a line break", "A", "k", "1\r\nj=2", false},
    {"a value holding a lone CR", "A", "k", "1\rj", false},
    {"a value with a blank before it", "A", "k", " 7", false},
    {"a value with a control byte after it", "A", "k", "7\x1F", false},
    {"a new name holding =", "A", "j=i", "v", false},
    {"a new name with a blank after it", "A", "j ", "v", false},
    {"a new name beginning with ;", "A", ";j", "v", false},
    {"a pair that would read as a header", "A", "[j", "v]", false},
    {"a new section named across a line break", "B\nC", "k", "v", false},
};

TEST(SaveModel, AfterASaveTheModelIsWhatTheFileReadsAs) {
    const scratch_folder folder;
    const std::string path = folder.path_of("fsx.CFG");
    for (const save_fixture& f : fixtures) {
        SCOPED_TRACE(f.what);
        write_bytes(path, file);
        ini_document document = ini_open(path);
        const char* const parsed = document.text.data();

        ini_write_text(document, f.section, f.name, f.value);
        const std::string saved = read_bytes(path);
        EXPECT_EQ(ini_outline(document), ini_outline(ini_open(path)));
        EXPECT_EQ(document.text.data() == parsed, f.kept);

        // A kept model renders the bytes saved, and saves them again; one
        // parsed again may render them in the form a read gives them.
        ini_save(document);
        EXPECT_EQ(ini_outline(document), ini_outline(ini_open(path)));
        if (f.kept) {
            EXPECT_EQ(ini_render(document), saved);
            EXPECT_EQ(read_bytes(path), saved);
        }
    }
}

TEST(SaveModel, LinesGivenWithBreaksAreParsedAgainOnSave) {
    const scratch_folder folder;
    const std::string path = folder.path_of("fsx.CFG");
    ini_document document = ini_open(path);
    ini_parse_lines(document, {"[A]", "k=v\r\nj=w"});
    ASSERT_EQ(document.sections[0].entries.size(), 1u);

    ini_save(document);
    EXPECT_EQ(read_bytes(path), "[A]\r\nk=v\r\nj=w\r\n");
    EXPECT_EQ(ini_outline(document), ini_outline(ini_open(path)));
    EXPECT_EQ(document.sections[0].entries.size(), 2u);
}

TEST(SaveModel, ModelKeptThroughASaveStillTakesWrites) {
    const scratch_folder folder;
    const std::string path = folder.path_of("fsx.CFG");
    write_bytes(path, "[A]\nk=1\n[B]\nm=2\n");
    ini_document document = ini_open(path);
    ini_write_text(document, "A", "j", "3");
    ini_write_text(document, "B", "m", "4");
    ini_write_text(document, "A", "j", "5");
    ini_write_text(document, "C", "n", "6");
    EXPECT_EQ(read_bytes(path), "[A]\r\nk=1\r\nj=5\r\n\r\n[B]\r\nm=4\r\n\r\n[C]\r\nn=6\r\n");
    EXPECT_EQ(ini_outline(document), ini_outline(ini_open(path)));
}

}  // namespace
