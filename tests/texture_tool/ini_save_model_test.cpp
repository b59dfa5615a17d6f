// After a save the model is what a fresh read of the file gives, also for
// writes whose texts a line cannot carry as they are (line breaks, blanks
// the parse trims, "=" in a name, a name that reads as a comment or a
// header).

#include "ini_document.h"
#include "ini_outline.h"
#include "memory_files.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string file = "\xEF\xBB\xBFstray\r\n;head\r\n[A]\r\nk = 1\r\n;note\r\n\r\n[ GRAPHICS ]\r\nx\r\n";

struct save_fixture {
    const char* what;
    std::string section, name, value;
};

const save_fixture fixtures[] = {
    {"a new value for an entry", "A", "k", "2048"},
    {"an empty value", "A", "k", ""},
    {"a new entry after the section's comment", "a", "j", "v = w"},
    {"a new section at the end", "GRAPHICS", "TEXTURE_MAX_LOAD", "2048"},
    {"a new section named with blanks and brackets", " [B] ", "k", "v"},
    {"a value holding a line break", "A", "k", "1\r\nj=2"},
    {"a value holding a lone CR", "A", "k", "1\rj"},
    {"a value with a blank before it", "A", "k", " 7"},
    {"a value with a control byte after it", "A", "k", "7\x1F"},
    {"a new name holding =", "A", "j=i", "v"},
    {"a new name with a blank after it", "A", "j ", "v"},
    {"a new name beginning with ;", "A", ";j", "v"},
    {"a pair that would read as a header", "A", "[j", "v]"},
    {"a new section named across a line break", "B\nC", "k", "v"},
};

TEST(SaveModel, AfterASaveTheModelIsWhatTheFileReadsAs) {
    const scratch_folder folder;
    const std::string path = folder.path_of("fsx.CFG");
    for (const save_fixture& f : fixtures) {
        SCOPED_TRACE(f.what);
        write_bytes(path, file);
        ini_document document = ini_open(path);

        ini_write_text(document, f.section, f.name, f.value);
        const std::string saved = read_bytes(path);
        EXPECT_EQ(ini_outline(document), ini_outline(ini_open(path)));

        // Saved again, the file takes the form a read gives it; from then
        // on a save changes nothing.
        ini_save(document);
        const std::string again = read_bytes(path);
        EXPECT_EQ(ini_outline(document), ini_outline(ini_open(path)));
        EXPECT_EQ(ini_render(document), again);
        ini_save(document);
        EXPECT_EQ(read_bytes(path), again);
    }
}

TEST(SaveModel, ValueWithABreakIsTwoEntriesAfterTheSave) {
    const scratch_folder folder;
    const std::string path = folder.path_of("fsx.CFG");
    ini_document document = ini_open(path);
    ini_write_text(document, "A", "k", "v\r\nj=w");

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

const std::string finding_path = "fsx.CFG";

// Inputs the INI fuzzer once failed on, with what must hold for them.
struct finding {
    const char* what;
    std::string bytes;
};

// A file without a byte-order mark whose first kept line, once its leading
// blanks are trimmed, begins with the bytes of a mark. A save writes that line
// first, so the saved file begins with the mark, and the next read takes it
// for one: the lines after it change meaning. A saved document must read
// back as the document that was saved, and the entry the tool wrote must
// read back as written.
TEST(SaveModel, LineBeginningWithTheMarkKeepsItsMeaningThroughASave) {
    const finding findings[] = {
        {"a blank, then the mark and a header",
         std::string(" \xEF\xBB\xBF[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n")},
        {"a blank line, then the mark and a header",
         std::string("\r\n\xEF\xBB\xBF[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n")},
        {"a control byte, then the mark and a comment",
         std::string("\x1A\xEF\xBB\xBF; note\r\nTEXTURE_MAX_LOAD=4096\r\n")},
        // The same for the bytes of a UTF-16 mark: a file saved to begin
        // with them would be refused at the next run.
        {"a blank, then the bytes of a UTF-16 mark", std::string(" \xFF\xFEx\r\n[GRAPHICS]\r\n")},
        {"a blank line, then the other order", std::string("\r\n\xFE\xFFx\r\n")},
    };
    for (const finding& f : findings) {
        SCOPED_TRACE(f.what);
        const ini_document opened = ini_open_bytes(f.bytes);
        EXPECT_EQ(ini_outline(ini_open_bytes(ini_render(opened))), ini_outline(opened));

        memory_files files;
        files.files[finding_path] = f.bytes;
        ini_document document = ini_open(finding_path, files);
        ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
        EXPECT_EQ(ini_read_int(ini_open(finding_path, files), "GRAPHICS", "TEXTURE_MAX_LOAD", 0), 2048);
    }
}

}  // namespace
