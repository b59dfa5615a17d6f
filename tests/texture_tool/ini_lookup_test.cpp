/*
 * Checks how a parsed document answers questions, with no file involved: each test parses a short
 * text through ini_open_bytes and then asks for sections, texts or numbers. Lookup picks the
 * section and entry by name; the value found then loses its quotes, and for ini_read_int is
 * converted. The fallbacks are chosen to differ from the stored values, so an answer shows whether
 * the entry was found and usable.
 */
#include "ini_document.h"
#include "ini_outline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Lookup, FirstMatchWinsWithAsciiCaseFolding) {
    const ini_document document = ini_open_bytes(
        "[Graphics]\nTexture_Max_Load=1\ntexture_max_load=2\n[GRAPHICS]\nTEXTURE_MAX_LOAD=3\n"
        "[\xE9T\xE9]\nk=4\n");
    EXPECT_EQ(ini_read_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 0), 1);
    EXPECT_EQ(ini_read_text(document, "graphics", "TEXTURE_max_LOAD", ""), "1");
    // Compares addresses: both GRAPHICS sections match, and the first must be returned.
    EXPECT_EQ(ini_find_section(document, "gRaPhIcS"), &document.sections[0]);
    EXPECT_EQ(ini_read_int(document, "\xE9T\xE9", "k", 0), 4);
    EXPECT_EQ(ini_read_int(document, "\xC9T\xC9", "k", 0), 0);  // Latin-1 letters are not folded
    EXPECT_EQ(ini_read_int(document, "\xE9t\xE9", "K", 0), 4);
}

TEST(Lookup, CommentsAndEmptyNamesAreNeverFound) {
    const ini_document document = ini_open_bytes(
        ";head\nk=1\n[]\nk=2\n[;x]\nk=3\n[A]\n;c=4\n=5\nbare\n");
    // The comment line is asked for both whole and cut at its equals sign, since either could pass
    // for a name.
    const struct {
        const char* section;
        const char* name;
    } never[] = {
        {";head", "k"}, {"", "k"}, {";x", "k"}, {"A", ";c=4"}, {"A", ";c"}, {"A", ""},
    };
    for (const auto& c : never) {
        EXPECT_EQ(ini_read_text(document, c.section, c.name, "fallback"), "fallback")
            << "[" << c.section << "] " << c.name;
    }
    EXPECT_EQ(ini_find_section(document, ""), nullptr);
    EXPECT_EQ(ini_find_section(document, ";head"), nullptr);
    EXPECT_EQ(ini_find_section(document, ";x"), nullptr);
}

TEST(Lookup, BlanksInsideTheBracketsArePartOfTheName) {
    const ini_document document = ini_open_bytes("[ GRAPHICS ]\nTEXTURE_MAX_LOAD=4096\n");
    EXPECT_EQ(ini_find_section(document, "GRAPHICS"), nullptr);
    EXPECT_EQ(ini_read_int(document, " graphics ", "TEXTURE_MAX_LOAD", 0), 4096);
}

struct read_case {
    std::string value_line;  // as it stands after "k=" in the file
    std::string text;        // ini_read_text
    std::int32_t number;     // ini_read_int with fallback -99
};

// One pair of matching quotes is stripped, so a lone or mismatched quote stays. An entry with an
// empty value gives empty text, not the text fallback, yet has no number. The last row is 257
// characters with its quotes and 255 without, and still reads as 1; the 256 ones come back whole
// as text but not as a number.
const read_case reads[] = {
    {"1024", "1024", 1024},
    {"'1024'", "1024", 1024},
    {"\"1024\"", "1024", 1024},
    {"' 1024'", " 1024", 1024},
    {"'", "'", -99},
    {"\"", "\"", -99},
    {"''", "", -99},
    {"'1024\"", "'1024\"", -99},
    {"'a'b'", "a'b", -99},
    {"\"'7'\"", "'7'", -99},
    {"", "", -99},
    {"1024 ; note", "1024 ; note", -99},
    {"$1000", "$1000", 4096},
    {"-1", "-1", -1},
    {std::string(256, '1'), std::string(256, '1'), -99},
    {std::string(1, '\'').append(254, '0').append("1'"), std::string(254, '0') + "1", 1},
};

TEST(Read, QuotesAreStrippedAndUnconvertibleNumbersGiveTheFallback) {
    for (const read_case& c : reads) {
        const ini_document document = ini_open_bytes("[S]\nk=" + c.value_line + "\n");
        EXPECT_EQ(ini_read_text(document, "S", "k", "fallback"), c.text) << c.value_line;
        EXPECT_EQ(ini_read_int(document, "S", "k", -99), c.number) << c.value_line;
    }
}

TEST(Read, MissingSectionOrEntryGivesTheFallback) {
    const ini_document document = ini_open_bytes("[S]\nk=1\n");
    EXPECT_EQ(ini_read_int(document, "T", "k", 5), 5);
    EXPECT_EQ(ini_read_int(document, "S", "j", 6), 6);
    EXPECT_EQ(ini_read_text(document, "S", "j", "none"), "none");
}

}  // namespace
