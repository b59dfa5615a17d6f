// dist/GaugeSound.dll as the simulator's process meets it: exactly the three
// exports, in code; imports of stock Windows libraries only, the audio
// engine not among them (it is loaded at run time); no TLS directory and no
// section of a run time's start-up or of dynamic initialisers; the entry
// point is DllMain, which only turns thread notifications off; the version.
//   player_image_test DIST_FOLDER [gtest options]
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "pe_image.h"

namespace {

std::string dll_path;

class PlayerImage : public ::testing::Test {
protected:
    void SetUp() override {
        module = map_module_image(dll_path);
        ASSERT_NE(module, nullptr) << "cannot map " << dll_path;
    }
    void TearDown() override {
        if (module) FreeLibrary(module);
    }
    HMODULE module = nullptr;
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The three every player has, and the six of the newer players; by name
// alone, undecorated.
TEST_F(PlayerImage, ExportsExactlyTheThreeCallsAndTheSixNewerOnes) {
    const auto symbols = exported_symbols(module);
    std::vector<std::string> names;
    for (const exported_symbol& symbol : symbols) {
        names.push_back(symbol.name);
        EXPECT_TRUE(symbol.in_code) << symbol.name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GaugePauseSounds", "GaugePlaySound", "GaugePlaySoundAtLevel",
                                               "GaugeResumeSounds", "GaugeSetCallerLevel", "GaugeSetSoundLevel",
                                               "GaugeSoundNote", "GaugeStopSound", "TerminateSounds"}));
}

TEST_F(PlayerImage, ImportsOnlyStockWindowsLibraries) {
    const auto libraries = imported_libraries(module);
    ASSERT_FALSE(libraries.empty());
    for (const std::string& library : libraries) {
        EXPECT_TRUE(is_windows_system_library(library)) << library;
        EXPECT_EQ(lower(library).find("xaudio"), std::string::npos) << library << ": loaded at run time";
        for (const char* run_time : {"libstdc++", "libgcc", "winpthread", "mingw"})
            EXPECT_EQ(lower(library).find(run_time), std::string::npos) << library;
    }
    const auto functions = imported_functions(module);
    for (const char* wanted : {"KERNEL32.dll!GetModuleHandleExW", "KERNEL32.dll!LoadLibraryW",
                               "KERNEL32.dll!DisableThreadLibraryCalls"})
        EXPECT_NE(std::find(functions.begin(), functions.end(), wanted), functions.end()) << wanted;
}

TEST_F(PlayerImage, NoTlsDirectoryAndNoRunTimeSections) {
    EXPECT_EQ(directory_size(module, IMAGE_DIRECTORY_ENTRY_TLS), 0u);
    const auto names = section_names(dll_path);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(run_time_sections(names), std::vector<std::string>{});
    EXPECT_EQ(directory_size(module, IMAGE_DIRECTORY_ENTRY_DEBUG), 0u);
}

TEST_F(PlayerImage, EntryPointIsDllMain) {
    // Not a run time's start-up, which would run constructors and register
    // TLS callbacks: the entry point lies in code and is not exported.
    const unsigned char* entry = entry_point(module);
    ASSERT_TRUE(points_into_code(module, entry));
    for (const char* name : {"GaugePlaySound", "GaugeStopSound", "TerminateSounds", "GaugePlaySoundAtLevel",
                             "GaugePauseSounds", "GaugeSoundNote"})
        EXPECT_NE(reinterpret_cast<const void*>(GetProcAddress(module, name)), entry) << name;
}

TEST_F(PlayerImage, VersionResource) {
    const auto version = read_version(dll_path);
    ASSERT_TRUE(version);
    EXPECT_EQ(read_version_string(dll_path, "OriginalFilename"), "GaugeSound.dll");
    EXPECT_EQ(read_version_string(dll_path, "FileVersion"), "1.0.0");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: player_image_test DIST_FOLDER\n");
        return 2;
    }
    dll_path = std::string(argv[1]) + "/GaugeSound.dll";
    return RUN_ALL_TESTS();
}
