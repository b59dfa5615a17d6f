// The real chimebox.gau as Windows sees it: exports, imports, resources,
// and the bytes of its records once loaded.
//   chimebox_binary_test PATH_TO_chimebox.gau [gtest options]
#include <gtest/gtest.h>

#include <cstring>

#include "module_image.h"
#include "panel_api.h"

namespace {

std::string module_path;
constexpr WORD english_us = 1033;

class ChimeboxBinary : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryA(windows_path(module_path).c_str());
        ASSERT_NE(module, nullptr) << "cannot load " << module_path;
    }
    void TearDown() override {
        if (module) FreeLibrary(module);
    }
    template <typename T>
    T* data_export(const char* name) {
        return reinterpret_cast<T*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    HMODULE module = nullptr;
};

// The record as 32-bit words, read from the loaded module's memory.
std::vector<std::uint32_t> words(const void* record, std::size_t bytes) {
    std::vector<std::uint32_t> out(bytes / 4);
    std::memcpy(out.data(), record, bytes);
    return out;
}

template <typename T>
T* at(std::uint32_t word) { return reinterpret_cast<T*>(static_cast<std::uintptr_t>(word)); }

TEST_F(ChimeboxBinary, ExportsExactlyTheTwoRecordsAsData) {
    const auto symbols = exported_symbols(module);
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].name, "ImportTable");
    EXPECT_EQ(symbols[1].name, "Linkage");
    for (const exported_symbol& symbol : symbols) EXPECT_FALSE(symbol.in_code) << symbol.name;
}

TEST_F(ChimeboxBinary, ImportsOnlyWindowsSystemLibraries) {
    const auto libraries = imported_libraries(module);
    EXPECT_FALSE(libraries.empty());
    for (const std::string& library : libraries) EXPECT_TRUE(is_windows_system_library(library)) << library;
}

TEST_F(ChimeboxBinary, BitmapIsWhite100By100WithATwoColourPalette) {
    const auto bitmap = read_bitmap(module, 4096, english_us);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 100);
    EXPECT_EQ(bitmap->height, 100);
    EXPECT_EQ(bitmap->bits_per_pixel, 8);
    EXPECT_EQ(bitmap->compression, 0u);
    ASSERT_EQ(bitmap->palette, (std::vector<std::uint32_t>{0xFFFFFF, 0x000000}));
    ASSERT_GE(bitmap->rows.size(), bitmap->row_bytes * 100);
    int other_pixels = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) other_pixels += bitmap_pixel(*bitmap, x, y) != 0;
    EXPECT_EQ(other_pixels, 0);
    EXPECT_FALSE(read_bitmap(module, 1280, english_us)) << "no other gauge's bitmap";
}

TEST_F(ChimeboxBinary, VersionResource) {
    const auto version = read_version(module_path);
    ASSERT_TRUE(version);
    EXPECT_EQ(std::vector<std::uint16_t>(version->file_version, version->file_version + 4),
              (std::vector<std::uint16_t>{1, 0, 0, 1}));
    EXPECT_EQ(std::vector<std::uint16_t>(version->product_version, version->product_version + 4),
              (std::vector<std::uint16_t>{1, 0, 0, 1}));
    ASSERT_FALSE(version->translations.empty());
    EXPECT_EQ(version->translations[0].first, english_us);
    EXPECT_EQ(read_version_string(module_path, "FileDescription"), "FS9/FSX Sound Gauge");
    EXPECT_EQ(read_version_string(module_path, "FileVersion"), "1.0.1");
    EXPECT_EQ(read_version_string(module_path, "ProductVersion"), "1.0.1");
}

TEST_F(ChimeboxBinary, RecordBytesAsLoaded) {
    const auto* import_table = data_export<const void>("ImportTable");
    const auto* linkage = data_export<const void>("Linkage");
    ASSERT_TRUE(import_table && linkage);

    EXPECT_EQ(words(import_table, 16), (std::vector<std::uint32_t>{0x0F, 0, 0, 0}));

    const auto link = words(linkage, 32);
    EXPECT_EQ(link[0], 0x13u);
    EXPECT_TRUE(points_into_code(module, at<void>(link[1]))) << "module init";
    EXPECT_TRUE(points_into_code(module, at<void>(link[2]))) << "module deinit";
    EXPECT_EQ(std::vector<std::uint32_t>(link.begin() + 3, link.begin() + 6),
              (std::vector<std::uint32_t>{0, 0, 0x900}));
    ASSERT_TRUE(points_into_image(module, at<void>(link[6]))) << "gauge header";
    ASSERT_TRUE(points_into_image(module, at<unsigned char>(link[6]) + 251))
        << "the whole 252-byte record lies in the image";
    EXPECT_EQ(link[7], 0u) << "the gauge table ends after one header";

    const auto header = words(at<void>(link[6]), sizeof(GAUGEHDR));
    ASSERT_EQ(header.size(), 63u) << "the whole 252-byte record";
    EXPECT_EQ(header[0], 800u);
    EXPECT_STREQ(at<const char>(header[1]), "KWTR_XMLSound");
    for (int i = 3; i <= 10; ++i) EXPECT_EQ(header[i], 0u) << "header word " << i;
    EXPECT_EQ(header[11], 100u) << "default size";
    for (int i = 12; i <= 20; ++i) EXPECT_EQ(header[i], 0u) << "header word " << i;
    EXPECT_TRUE(points_into_code(module, at<void>(header[21]))) << "gauge callback";
    for (int i = 22; i < 63; ++i) EXPECT_EQ(header[i], 0u) << "header word " << i;

    const auto list = words(at<void>(header[2]), 8);
    ASSERT_TRUE(points_into_image(module, at<void>(list[0])));
    EXPECT_EQ(list[1], 0u) << "one element, then null";

    const auto element = words(at<void>(list[0]), 96);
    std::vector<std::uint32_t> expected(24, 0);
    expected[1] = 4096;
    expected[8] = link[6];
    expected[12] = 0x83;
    EXPECT_EQ(element, expected);
}

TEST_F(ChimeboxBinary, ModuleInitAndDeinitChangeNothing) {
    const auto* linkage = data_export<LINKAGE>("Linkage");
    ASSERT_TRUE(linkage);
    const auto* import_table = data_export<const void>("ImportTable");
    const GAUGEHDR* header = linkage->gauge_table[0];
    const auto before = words(header, sizeof(GAUGEHDR));
    const auto element_before = words(header->elements_list[0], 96);
    // With no panel table written, any service call would fault here.
    linkage->module_init();
    linkage->module_deinit();
    EXPECT_EQ(words(header, sizeof(GAUGEHDR)), before);
    EXPECT_EQ(words(header->elements_list[0], 96), element_before);
    EXPECT_EQ(words(import_table, 16), (std::vector<std::uint32_t>{0x0F, 0, 0, 0}));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: chimebox_binary_test PATH_TO_chimebox.gau\n");
        return 2;
    }
    module_path = argv[1];
    return RUN_ALL_TESTS();
}
