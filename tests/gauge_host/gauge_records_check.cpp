/*
 * Follows a gauge module's records from its two exports through the gauge header to the element
 * list, comparing words with fixed values and with the caller's expected_gauge. The expectations
 * do not stop the test, so one run can report many mismatches; explicit returns stand before reads
 * through pointers that lead outside the image. Pointers are stored as 32-bit absolute addresses,
 * so the module must be mapped as an image in a 32-bit process.
 */
#include "gauge_records_check.h"

#include <gtest/gtest.h>

#include <cstring>

#include "pe_image.h"

// Copying the bytes means the offset need not be aligned.
std::uint32_t word_at(const void* record, std::size_t offset) {
    std::uint32_t value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

const void* pointer_at(const void* record, std::size_t offset) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(word_at(record, offset)));
}

// `to` is exclusive and the span should be a multiple of 4: 12 to 24 gives the words at 12, 16 and
// 20.
std::vector<std::uint32_t> record_words(const void* record, std::size_t from, std::size_t to) {
    std::vector<std::uint32_t> words;
    for (std::size_t offset = from; offset < to; offset += 4) words.push_back(word_at(record, offset));
    return words;
}

namespace {

// Takes the same bounds as record_words so that the lengths agree, as vectors of different length
// never compare equal: 48 to 80 gives eight zeros.
std::vector<std::uint32_t> zeros(std::size_t from, std::size_t to) {
    return std::vector<std::uint32_t>((to - from) / 4, 0u);
}

// GetProcAddress finds exported data as well as functions; the cast only drops its function type.
const void* data_export(HMODULE module, const char* name) {
    return reinterpret_cast<const void*>(GetProcAddress(module, name));
}

}  // namespace

const void* expect_gauge_records(HMODULE module, const expected_gauge& gauge) {
    const void* import_table = data_export(module, "ImportTable");
    const void* linkage = data_export(module, "Linkage");
    EXPECT_TRUE(import_table && linkage) << "the two records are exported";
    // EXPECT_TRUE records a failure and carries on, so null records have to be turned away here.
    if (!import_table || !linkage) return nullptr;

    EXPECT_EQ(record_words(import_table, 0, 16), (std::vector<std::uint32_t>{0x0F, 0, 0, 0}))
        << "ImportTable waits for the panel table";

    EXPECT_EQ(word_at(linkage, 0), 0x13u);
    EXPECT_TRUE(points_into_code(module, pointer_at(linkage, 4))) << "module init";
    EXPECT_TRUE(points_into_code(module, pointer_at(linkage, 8))) << "module deinit";
    EXPECT_EQ(record_words(linkage, 12, 24), (std::vector<std::uint32_t>{0, 0, 0x900}));
    EXPECT_EQ(word_at(linkage, 28), 0u) << "the gauge table ends after one header";
    const void* header = pointer_at(linkage, 24);
    EXPECT_TRUE(points_into_image(module, header)) << "gauge header";
    // Offset 251 is the record's last byte; together with the first byte being inside, this shows
    // that the whole record is.
    EXPECT_TRUE(points_into_image(module, static_cast<const unsigned char*>(header) + 251))
        << "the whole 252-byte record lies in the image";
    if (!points_into_image(module, header)) return nullptr;

    EXPECT_EQ(word_at(header, 0), 800u) << "header version";
    EXPECT_STREQ(static_cast<const char*>(pointer_at(header, 4)), gauge.name);
    // Offsets 12 to 36 hold seven routine pointers, which must be all in code or all null.
    for (std::size_t routine = 12; routine <= 36; routine += 4) {
        if (gauge.header_routines)
            EXPECT_TRUE(points_into_code(module, pointer_at(header, routine))) << "routine at " << routine;
        else
            EXPECT_EQ(word_at(header, routine), 0u) << "routine at " << routine;
    }
    EXPECT_EQ(word_at(header, 40), 0u) << "reserved";
    EXPECT_EQ(word_at(header, 44), gauge.size_mm) << "default size";
    EXPECT_EQ(record_words(header, 48, 80), zeros(48, 80)) << "header, size to mouse rectangles";
    if (gauge.mouse_rects)
        EXPECT_TRUE(points_into_image(module, pointer_at(header, 80))) << "mouse rectangles";
    else
        EXPECT_EQ(word_at(header, 80), 0u) << "mouse rectangles";
    EXPECT_TRUE(points_into_code(module, pointer_at(header, 84))) << "gauge callback";
    EXPECT_EQ(record_words(header, 88, 252), zeros(88, 252))
        << "header: every field after the callback, to the record's end";

    const void* element_list = pointer_at(header, 8);
    EXPECT_TRUE(points_into_image(module, element_list)) << "element list";
    // From here on the header itself has been found, so it is returned even when the element
    // cannot be followed.
    if (!points_into_image(module, element_list)) return header;
    const void* element = pointer_at(element_list, 0);
    EXPECT_EQ(pointer_at(element_list, 4), nullptr) << "one element, then null";
    EXPECT_TRUE(points_into_image(module, element)) << "element";
    if (!points_into_image(module, element)) return header;
    // Index n stands for byte offset 4n, so 24 words cover the 96 bytes read below.
    std::vector<std::uint32_t> expected(24, 0u);  // a static image, at no position, unlinked
    expected[1] = gauge.bitmap_id;
    // The word at offset 32 points back to the header, so its value depends on where the module
    // was loaded.
    expected[8] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(header));
    expected[12] = gauge.image_flags;
    EXPECT_EQ(record_words(element, 0, 96), expected) << "element";
    return header;
}
