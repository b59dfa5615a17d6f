// Faults the INI fuzzer found, each as the input that showed it and what
// must hold for it.
#include <gtest/gtest.h>

#include <string>

#include "ini_document.h"
#include "ini_outline.h"
#include "stand_ins/memory_files.h"

namespace {

const std::string path = "fsx.CFG";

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
TEST(IniFindings, LineBeginningWithTheMarkKeepsItsMeaningThroughASave) {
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
        files.files[path] = f.bytes;
        const file_ops ops = files.ops();
        ini_document document = ini_open(path, ops);
        ini_write_int(document, "GRAPHICS", "TEXTURE_MAX_LOAD", 2048);
        EXPECT_EQ(ini_read_int(ini_open(path, ops), "GRAPHICS", "TEXTURE_MAX_LOAD", 0), 2048);
    }
}

}  // namespace
