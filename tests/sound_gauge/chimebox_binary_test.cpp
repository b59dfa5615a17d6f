// The real chimebox.gau as Windows sees it, beyond what guest_image_test
// checks of both modules: its imports, its bitmap, and records that module
// init and deinit leave as they were.
//   chimebox_binary_test PATH_TO_chimebox.gau [gtest options]
#include <gtest/gtest.h>

#include <cstring>

#include "gauge_records_check.h"
#include "panel_api.h"
#include "pe_image.h"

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
    return record_words(record, 0, bytes);
}

TEST_F(ChimeboxBinary, ImportsOnlyWindowsSystemLibraries) {
    const auto libraries = imported_libraries(module);
    EXPECT_FALSE(libraries.empty());
    for (const std::string& library : libraries) EXPECT_TRUE(is_windows_system_library(library)) << library;
}

// SimConnect's assembly is named in a manifest that only the module's own
// activation context reads: none under the ids the loader acts on (1 to
// 3), so the module loads where the assembly is missing.
TEST_F(ChimeboxBinary, SimConnectManifestIsOneTheLoaderLeavesAlone) {
    for (WORD id : {1, 2, 3}) EXPECT_FALSE(resource_bytes(module, RT_MANIFEST, id, english_us)) << "id " << id;
    const auto manifest = resource_bytes(module, RT_MANIFEST, 100, english_us);
    ASSERT_TRUE(manifest);
    const std::string text(manifest->begin(), manifest->end());
    EXPECT_NE(text.find(R"(name="Microsoft.FlightSimulator.SimConnect" version="10.0.61259.0" )"
                        R"(processorArchitecture="x86" publicKeyToken="67c7c14424d61b5b")"),
              std::string::npos)
        << text;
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
