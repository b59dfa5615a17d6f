// payload.gau as Windows maps it, beyond what guest_image_test checks of
// both modules: its imports, resources and manifest, and its mouse
// rectangles. The module is mapped without running its entry routine or binding
// SimConnect, so that relocations are applied and pointers can be followed.
#include <gtest/gtest.h>

#include <cstdio>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gauge_records_check.h"
#include "pe_image.h"

namespace {

// Set by main from the command line before the tests run, because SetUpTestSuite reads it to map
// the module.
std::string module_path;

class PayloadImage : public testing::Test {
protected:
    // The module is mapped once and the tests share that mapping through the static handle, so a
    // test must treat its memory as read-only.
    static void SetUpTestSuite() { module = map_module_image(module_path); }
    // A fatal failure here makes GoogleTest skip the test body, which is why the bodies use the
    // handle without checking it.
    void SetUp() override { ASSERT_NE(module, nullptr) << "cannot map " << module_path; }
    static HMODULE module;

    template <typename T>
    static const T* record(const char* export_name) {
        // GetProcAddress reads the export table of the mapping, so for exported data the result
        // points at the record itself, not at a copy.
        return reinterpret_cast<const T*>(GetProcAddress(module, export_name));
    }
};
HMODULE PayloadImage::module = nullptr;

TEST_F(PayloadImage, ImportsWindowsLibrariesAndTheFiveSimConnectCalls) {
    bool sim_connect = false;
    for (const std::string& library : imported_libraries(module)) {
        // SimConnect.dll is not a Windows system library, so it is taken out before that check.
        // The flag makes its absence a failure too.
        if (library == "SimConnect.dll") {
            sim_connect = true;
            continue;
        }
        EXPECT_TRUE(is_windows_system_library(library)) << library;
    }
    EXPECT_TRUE(sim_connect);
    std::vector<std::string> sim_connect_calls;
    // The prefix "SimConnect.dll!" is 15 characters long, so "SimConnect.dll!SimConnect_Open"
    // leaves "SimConnect_Open". The comparison below covers order and number, so one more imported
    // call fails the test.
    for (const std::string& function : imported_functions(module))
        if (function.starts_with("SimConnect.dll!")) sim_connect_calls.push_back(function.substr(15));
    EXPECT_EQ(sim_connect_calls,
              (std::vector<std::string>{"SimConnect_AddToDataDefinition", "SimConnect_Close",
                                        "SimConnect_Open", "SimConnect_SetDataOnSimObject",
                                        "SimConnect_Text"}));
}

TEST_F(PayloadImage, Bitmap1280Is20By20OfOneGreen) {
    const auto bitmap = read_bitmap(module, 1280, 1033);
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(bitmap->width, 20);
    // A bitmap header gives a negative height when its rows run top-down, so either row order is
    // accepted.
    EXPECT_EQ(std::abs(bitmap->height), 20);
    EXPECT_EQ(bitmap->bits_per_pixel, 24);
    EXPECT_EQ(bitmap->compression, static_cast<std::uint32_t>(BI_RGB));
    // Fatal, because the loop below reads pixels from 20 full rows.
    ASSERT_GE(bitmap->rows.size(), bitmap->row_bytes * 20);
    int others = 0;
    // Mismatches are counted so that a wrong bitmap gives one failure instead of up to 400. Red is
    // the high byte of the expected colour: 0x12 is 18, 0x69 is 105 and 0x10 is 16.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) others += bitmap_pixel(*bitmap, x, y) != 0x126910;
    EXPECT_EQ(others, 0) << "pixels not red 18, green 105, blue 16";
}

TEST_F(PayloadImage, ManifestBindsTheSimConnectAssemblyAndNothingElse) {
    // For a DLL, Windows takes the manifest with id 2; id 1 is the one for a program.
    const auto bytes = resource_bytes(module, MAKEINTRESOURCEA(24), 2, 1033);
    ASSERT_TRUE(bytes.has_value()) << "no manifest of type 24, id 2, language 1033";
    const std::string manifest(bytes->begin(), bytes->end());
    const auto count = [&](const std::string& text) {
        std::size_t found = 0;
        for (auto at = manifest.find(text); at != std::string::npos; at = manifest.find(text, at + 1))
            ++found;
        return found;
    };
    // The tag is searched without its closing bracket because attributes follow it. A single match
    // means the manifest holds the dependency's identity and none for the module itself.
    EXPECT_EQ(count("<dependency>"), 1u);
    EXPECT_EQ(count("<dependentAssembly>"), 1u);
    EXPECT_EQ(count("<assemblyIdentity"), 1u);
    // Attributes are matched as literal text, so their order is free, but other quotes or added
    // spaces would fail.
    for (const char* attribute :
         {"type=\"win32\"", "name=\"Microsoft.FlightSimulator.SimConnect\"",
          "version=\"10.0.61259.0\"", "processorArchitecture=\"x86\"",
          "publicKeyToken=\"67c7c14424d61b5b\""}) {
        EXPECT_EQ(count(attribute), 1u) << attribute;
    }
}

// Every resource as "type/id/language".
std::string resource_id(LPCSTR text) {
    // Windows passes a numeric resource id inside the pointer value itself, so it must be told
    // apart before the pointer is read as a string: id 1280 becomes "1280".
    return IS_INTRESOURCE(text) ? std::to_string(reinterpret_cast<std::uintptr_t>(text))
                                : std::string(text);
}

// Innermost of three nested enumerations. The list travels through them as a LONG_PTR holding the
// vector's address, and returning TRUE keeps the enumeration going.
BOOL CALLBACK add_language(HMODULE, LPCSTR type, LPCSTR name, WORD language, LONG_PTR list) {
    reinterpret_cast<std::vector<std::string>*>(list)->push_back(
        resource_id(type) + "/" + resource_id(name) + "/" + std::to_string(language));
    return TRUE;
}

// Returns the result of the inner enumeration, so a failure there also stops the outer one.
BOOL CALLBACK add_name(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR list) {
    return EnumResourceLanguagesA(module, type, name, add_language, list);
}

BOOL CALLBACK add_type(HMODULE module, LPSTR type, LONG_PTR list) {
    return EnumResourceNamesA(module, type, add_name, list);
}

std::vector<std::string> resource_list(HMODULE module) {
    std::vector<std::string> found;
    EnumResourceTypesA(module, add_type, reinterpret_cast<LONG_PTR>(&found));
    // The sort is by text, not by number, and the expected list must follow it: "16/1/1033" comes
    // before "2/1280/1033", which comes before "24/2/1033" because '/' sorts below '4'.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(PayloadImage, ResourcesAreTheBitmapTheVersionAndTheManifestInUsEnglish) {
    // RT_BITMAP 2, RT_VERSION 16, RT_MANIFEST 24.
    EXPECT_EQ(resource_list(module),
              (std::vector<std::string>{"16/1/1033", "2/1280/1033", "24/2/1033"}));
}

TEST_F(PayloadImage, FiveMouseRectanglesWithTheToolTipInEntryTwo) {
    // Two pointers are followed: the one at byte 24 of Linkage gives the gauge header, and the one
    // at byte 80 of that header gives the first rectangle.
    const void* header = pointer_at(record<unsigned char>("Linkage"), 24);
    const auto* rects = static_cast<const unsigned char*>(pointer_at(header, 80));
    // The nine words stand in the order of the record, since word w is compared with the one at
    // offset 4 * w.
    struct expected_rect {
        std::uint32_t type, x, y, width, height, cursor, help_id, flags, event_id;
        bool tool_tip;
    };
    const expected_rect expected[] = {
        {1, 0, 0, 0, 0, 0xFFFFFFFF, 0, 0, 0, false},
        {4, 0, 0, 0, 0, 0xFFFFFFFF, 0, 0, 0, true},
        {2, 0, 0, 25, 25, 5, 0, 0x20000000, 0, false},
        {3, 0, 0, 0, 0, 0xFFFFFFFF, 0, 0, 0, false},
        {0, 0, 0, 0, 0, 0xFFFFFFFF, 0, 0, 0, false},
    };
    for (int i = 0; i < 5; ++i) {
        // An entry takes 44 bytes: nine words at offsets 0 to 32, a pointer at 36 and a last word
        // at 40. Entry 3 therefore starts at byte 88.
        const unsigned char* rect = rects + 44 * i;
        const expected_rect& e = expected[i];
        const std::uint32_t words[] = {e.type, e.x, e.y, e.width, e.height,
                                       e.cursor, e.help_id, e.flags, e.event_id};
        for (int w = 0; w < 9; ++w)
            EXPECT_EQ(word_at(rect, 4 * w), words[w]) << "entry " << i + 1 << ", offset " << 4 * w;
        if (e.tool_tip) {
            EXPECT_STREQ(static_cast<const char*>(pointer_at(rect, 36)), "payload module running");
        } else {
            EXPECT_EQ(word_at(rect, 36), 0u) << "entry " << i + 1 << " function";
        }
        EXPECT_EQ(word_at(rect, 40), 0u) << "entry " << i + 1 << " extra data";
    }
}

}  // namespace

// InitGoogleTest removes its own options from argv first, so the module path is argv[1] whatever
// options were given. Exit code 2 tells a usage error from failed tests, for which RUN_ALL_TESTS
// returns 1.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: payload_module_image_test PATH_TO_payload.gau\n");
        return 2;
    }
    module_path = argv[1];
    return RUN_ALL_TESTS();
}
