// What a rewrite makes of a file: each fixture is the file as found, the
// write made (or none, for a plain save), and the file afterwards. The rules
// a run of the tool shows are the golden files (ini_golden_test.cpp); these
// are the cases no golden pair states.

#include "ini_document.h"
#include "ini_outline.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace std::string_literals;

namespace {

// The entry to write and its text. The texts are handed to ini_write_text as they stand, so a
// fixture can choose spellings that differ from those in its file.
struct write_request {
    std::string section, name, value;
};

// The fixtures that write share this one request, so they differ in the file found and not in the
// write.
const write_request raise_texture{"GRAPHICS", "TEXTURE_MAX_LOAD", "2048"};

struct rewrite_fixture {
    const char* what;
    std::string before;
    std::optional<write_request> write;  // none: ini_save of the model as read
    std::string after;
};

// The expected texts pin down where lines land. In the missing-entry row the first [GRAPHICS]
// lacks the name, so the new line goes there although the later [graphics] already holds one. In
// the row with a blank before the mark, the line starts with the mark's bytes and is no header, so
// the 1024 stays outside a section and a new [GRAPHICS] follows; the added CR LF keeps those bytes
// from offset 0. Literals holding a NUL need the s suffix, because conversion from a plain char
// pointer would stop at that byte.
const rewrite_fixture fixtures[] = {
    {"blank lines, indentation and spaces around = go; LF becomes CR LF",
     "[A]\n  x = 1\n\n\n[B]\n\ty\t=\t2", std::nullopt,
     "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
    {"head comments stay at the head, straight before the first header",
     "; head one\n\n   ;head two\nnote=1\n\n[GRAPHICS]\nTEXTURE_MAX_LOAD=1024\n", raise_texture,
     "; head one\r\n;head two\r\nnote=1\r\n[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n"},
    {"a file of comments only",
     ";only\n", std::nullopt,
     ";only\r\n"},
    {"a written value carries no quotes",
     "[GRAPHICS]\nTEXTURE_MAX_LOAD='1024'\n", raise_texture,
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n"},
    {"a missing entry goes to the end of the first section of the name",
     "[GRAPHICS]\nA=1\n[X]\n[graphics]\nTEXTURE_MAX_LOAD=1\n", raise_texture,
     "[GRAPHICS]\r\nA=1\r\nTEXTURE_MAX_LOAD=2048\r\n\r\n[X]\r\n\r\n[graphics]\r\nTEXTURE_MAX_LOAD=1\r\n"},
    {"an empty file gets exactly the two lines",
     "", raise_texture,
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n"},
    {"a byte-order mark before blanks and a head comment",
     "\xEF\xBB\xBF  ; c\n[A]\n", std::nullopt,
     "\xEF\xBB\xBF; c\r\n[A]\r\n"},
    {"a byte-order mark on an empty first line",
     "\xEF\xBB\xBF\r\n[A]\n", std::nullopt,
     "\xEF\xBB\xBF[A]\r\n"},
    {"the mark's bytes after a blank are no mark, and a save keeps them from leading",
     " \xEF\xBB\xBF[GRAPHICS]\nTEXTURE_MAX_LOAD=1024\n", raise_texture,
     "\r\n\xEF\xBB\xBF[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n"
     "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n"},
    {"an entry with an empty name keeps its =",
     "[A]\n = v\n=\n", std::nullopt,
     "[A]\r\n=v\r\n=\r\n"},
    {"a lone [ inside a section is no header",
     "[A]\n[\nk=v\n", std::nullopt,
     "[A]\r\n[\r\nk=v\r\n"},
    {"a header whose name begins with ; stays a header",
     "[A]\n[;x]\nk=v\n", std::nullopt,
     "[A]\r\n\r\n[;x]\r\nk=v\r\n"},
    {"a header with an empty name",
     "[]\nk=v\n", std::nullopt,
     "[]\r\nk=v\r\n"},
    {"bytes from 0x80 and NUL inside a value pass unchanged",
     "[A]\nk=\xE9\xFF\0x\n"s, std::nullopt,
     "[A]\r\nk=\xE9\xFF\0x\r\n"s},
    {"control bytes at the ends of a line are trimmed",
     "\x01[A]\x02\nk\x1F=\x1Fv\x7F\0\n"s, std::nullopt,
     "[A]\r\nk=v\x7F\r\n"},
};

class Rewrite : public testing::Test {
protected:
    scratch_folder folder;
    std::string path = folder.path_of("fsx.CFG");
};

TEST_F(Rewrite, FileAsWrittenForEachFixture) {
    for (const rewrite_fixture& f : fixtures) {
        SCOPED_TRACE(f.what);
        // The path is reused, and write_bytes truncates, so a fixture starts from its own bytes
        // and not from what the previous one left.
        write_bytes(path, f.before);
        ini_document document = ini_open(path);
        if (f.write) {
            // No ini_save follows, because the write is expected to reach the disk by itself: the
            // file is read back straight afterwards.
            ini_write_text(document, f.write->section, f.write->name, f.write->value);
        } else {
            ini_save(document);
        }
        EXPECT_EQ(read_bytes(path), f.after);

        // The model is what the file holds, so saving it again changes nothing.
        EXPECT_EQ(ini_render(document), f.after);
        ini_save(document);
        EXPECT_EQ(read_bytes(path), f.after);
        // The folder must hold nothing but the file itself, so a save may leave no helper file
        // beside it.
        EXPECT_EQ(folder.names(), std::vector<std::string>{"fsx.CFG"});
    }
}

TEST_F(Rewrite, NoFileGivesFallbacksAndTheWriteCreatesTwoLines) {
    ini_document document = ini_open(path);
    // Opening must not create the file; that is left to the first write.
    EXPECT_TRUE(folder.names().empty());
    EXPECT_EQ(ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 7), 7);
    EXPECT_EQ(ini_read_text(document, "GRAPHICS", "TEXTURE_MAX_LOAD", "none"), "none");

    ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
    EXPECT_EQ(read_bytes(path), "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n");
    // The fallback is 0 here and 7 above, so 2048 can come only from the entry just written.
    EXPECT_EQ(ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 0), 2048);
}

// Both ends of the range are included. INT32_MIN matters most: its magnitude, 2147483648, does not
// fit in 32 signed bits, so code that negated the value before forming the digits would overflow.
TEST_F(Rewrite, IntegersAreWrittenInPlainDecimal) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"}, {2048, "2048"}, {-5, "-5"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
    };
    ini_document document = ini_open(path);
    for (const auto& [value, text] : cases) {
        // The first pass creates the section and the entry and the later ones replace the value,
        // so the file stays at two lines whatever the previous number's length was.
        ini_write_int(document, "S", "k", value);
        EXPECT_EQ(read_bytes(path), "[S]\r\nk="s + text + "\r\n");
    }
}

TEST_F(Rewrite, SuccessiveWritesKeepEveryLine) {
    write_bytes(path, "; cfg\n[A]\nx=1\n;note\n[GRAPHICS]\nTEXTURE_MAX_LOAD=16\n");
    ini_document document = ini_open(path);
    // The new entry belongs at the end of [A], and ;note counts as a line of that section, so y
    // lands after the comment and before the blank line.
    ini_write_text(document, "A", "y", "2");
    ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 4096);
    ini_write_text(document, "NEW", "z", "3");
    // Section and name match without regard to case, and the file's own spelling survives: x=1
    // becomes x=10 in its place, not X=10 and not a second entry.
    ini_write_text(document, "a", "X", "10");
    EXPECT_EQ(read_bytes(path),
              "; cfg\r\n[A]\r\nx=10\r\n;note\r\ny=2\r\n\r\n[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n"
              "\r\n[NEW]\r\nz=3\r\n");
}

TEST_F(Rewrite, OpensFromMemoryAsFromAFile) {
    // Packs the awkward parts into one text: a mark, a line before the first header, a quoted
    // value with spaces around its =, and a repeated section.
    const std::string bytes = "\xEF\xBB\xBFstray\n;c\n[A]\nk = 'v'\n[A]\nk=w\n";
    write_bytes(path, bytes);
    const ini_document from_file = ini_open(path);
    const ini_document from_memory = ini_open_bytes(bytes, path);
    EXPECT_EQ(ini_render(from_memory), ini_render(from_file));
    // The first of the two [A] sections answers, and without its quotes: v, not w.
    EXPECT_EQ(ini_read_text(from_memory, "a", "K", ""), "v");
    EXPECT_EQ(from_memory.path, path);
}

// Goes through move construction and then move assignment. A model that kept views or pointers
// into its own members would fail here, above all with a text this short, which a std::string may
// store inside the object itself.
TEST_F(Rewrite, ModelSurvivesAMoveOfTheDocument) {
    ini_document document = ini_open_bytes("[A]\nk=v\n");
    ini_document moved = std::move(document);
    ini_document target;
    target = std::move(moved);
    EXPECT_EQ(ini_read_text(target, "A", "k", ""), "v");
    EXPECT_EQ(ini_render(target), "[A]\r\nk=v\r\n");
}

}  // namespace
