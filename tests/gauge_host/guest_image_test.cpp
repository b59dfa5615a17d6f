// The gauge modules in dist/ as the panel system and the simulator's
// process meet them, one row a module: the image entry point is the
// module's own entry routine (return TRUE, pop its three arguments, nothing
// else), no TLS directory, no section of a C run time's start-up or of
// dynamic initialisers, no debug sections (the debug information stays in
// the build folder, named by .gnu_debuglink), imports of exactly the calls
// the module makes, exactly the two records exported, as data, and those
// records word by word; the version resource.
//   guest_image_test DIST_FOLDER [gtest options]
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gauge_records_check.h"
#include "pe_image.h"

namespace {

std::string dist_folder;
constexpr std::uint16_t english_us = 1033;

struct guest_case {
    const char* file;
    std::vector<std::string> imports;
    expected_gauge gauge;
    std::vector<std::uint16_t> version;  // file and product version, numeric
    const char* description;
    const char* version_text;
};

const guest_case guests[] = {
    {"chimebox.gau",
     // The player by name; SimConnect in an activation context of its own.
     {"KERNEL32.dll!ActivateActCtx", "KERNEL32.dll!CreateActCtxA", "KERNEL32.dll!DeactivateActCtx",
      "KERNEL32.dll!FreeLibrary", "KERNEL32.dll!GetLastError", "KERNEL32.dll!GetModuleFileNameA",
      "KERNEL32.dll!GetModuleHandleA", "KERNEL32.dll!GetProcAddress", "KERNEL32.dll!LoadLibraryA",
      "KERNEL32.dll!ReleaseActCtx"},
     {.name = "KWTR_XMLSound", .bitmap_id = 4096, .image_flags = 0x83, .size_mm = 100,
      .header_routines = false, .mouse_rects = false},
     {1, 0, 0, 1}, "FS9/FSX Sound Gauge", "1.0.1"},
    {"payload.gau",
     {"KERNEL32.dll!GetStdHandle", "KERNEL32.dll!WriteFile",
      "SimConnect.dll!SimConnect_AddToDataDefinition", "SimConnect.dll!SimConnect_Close",
      "SimConnect.dll!SimConnect_Open", "SimConnect.dll!SimConnect_SetDataOnSimObject",
      "SimConnect.dll!SimConnect_Text"},
     {.name = "payload", .bitmap_id = 1280, .image_flags = 0x03, .size_mm = 100,
      .header_routines = true, .mouse_rects = true},
     {1, 1, 0, 1}, "FSX Gauge", "1.1.1"},
};

void PrintTo(const guest_case& guest, std::ostream* out) { *out << guest.file; }

class GuestImage : public ::testing::TestWithParam<guest_case> {
protected:
    void SetUp() override {
        path = dist_folder + "/" + GetParam().file;
        module = map_module_image(path);
        ASSERT_NE(module, nullptr) << "cannot map " << path;
    }
    void TearDown() override {
        if (module) FreeLibrary(module);
    }
    std::string path;
    HMODULE module = nullptr;
};

TEST_P(GuestImage, EntryPointIsTheModulesOwnEntryRoutine) {
    const unsigned char* entry = entry_point(module);
    ASSERT_TRUE(points_into_code(module, entry));
    // mov eax, 1; ret 12
    const unsigned char return_true[] = {0xB8, 0x01, 0x00, 0x00, 0x00, 0xC2, 0x0C, 0x00};
    EXPECT_EQ(std::memcmp(entry, return_true, sizeof return_true), 0)
        << "the entry point runs more than return TRUE";
}

TEST_P(GuestImage, NoTlsDirectoryAndNoRunTimeSections) {
    EXPECT_EQ(directory_size(module, IMAGE_DIRECTORY_ENTRY_TLS), 0u);
    const auto names = section_names(path);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(run_time_sections(names), std::vector<std::string>{});
    EXPECT_EQ(directory_size(module, IMAGE_DIRECTORY_ENTRY_DEBUG), 0u);
    EXPECT_NE(std::find(names.begin(), names.end(), ".gnu_debuglink"), names.end())
        << "the debug information is named for crash analysis";
}

TEST_P(GuestImage, ImportsExactlyTheCallsTheModuleMakes) {
    EXPECT_EQ(imported_functions(module), GetParam().imports);
}

TEST_P(GuestImage, ExportsExactlyTheTwoRecordsAsData) {
    const auto symbols = exported_symbols(module);
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].name, "ImportTable");
    EXPECT_EQ(symbols[1].name, "Linkage");
    for (const exported_symbol& symbol : symbols) EXPECT_FALSE(symbol.in_code) << symbol.name;
}

TEST_P(GuestImage, RecordBytesAsThePanelSystemReadsThem) {
    expect_gauge_records(module, GetParam().gauge);
}

TEST_P(GuestImage, VersionResource) {
    const auto version = read_version(path);
    ASSERT_TRUE(version);
    EXPECT_EQ(std::vector<std::uint16_t>(version->file_version, version->file_version + 4),
              GetParam().version);
    EXPECT_EQ(std::vector<std::uint16_t>(version->product_version, version->product_version + 4),
              GetParam().version);
    ASSERT_FALSE(version->translations.empty());
    EXPECT_EQ(version->translations[0].first, english_us);
    EXPECT_EQ(read_version_string(path, "FileDescription"), GetParam().description);
    EXPECT_EQ(read_version_string(path, "FileVersion"), GetParam().version_text);
    EXPECT_EQ(read_version_string(path, "ProductVersion"), GetParam().version_text);
}

INSTANTIATE_TEST_SUITE_P(Dist, GuestImage, ::testing::ValuesIn(guests),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: guest_image_test DIST_FOLDER\n");
        return 2;
    }
    dist_folder = argv[1];
    return RUN_ALL_TESTS();
}
