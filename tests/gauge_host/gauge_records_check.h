// The checks of a module's exported records as the panel system reads them,
// for every gauge module: ImportTable waiting for the panel table, Linkage
// with its one gauge header, the 252-byte header and its one static-image
// element, word by word. Windows only; link gauge_records_check.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian 32-bit word at a byte offset of a record, and the pointer
// such a word holds.
std::uint32_t word_at(const void* record, std::size_t offset);
const void* pointer_at(const void* record, std::size_t offset);
// The record's bytes [from, to) as words.
std::vector<std::uint32_t> record_words(const void* record, std::size_t from, std::size_t to);

struct expected_gauge {
    const char* name;
    std::uint32_t bitmap_id;
    std::uint32_t image_flags;
    std::uint32_t size_mm;
    bool header_routines;  // query ... kill lie in code; otherwise all null
    bool mouse_rects;      // the mouse rectangles lie in the image; otherwise null
};

// Checks both records of `module` word by word (gtest expectations) and
// gives the gauge header, or null when the records cannot be followed.
const void* expect_gauge_records(HMODULE module, const expected_gauge& gauge);
