/*
 * Checks that slot n sits at index n - 1 of the table and that its variable name, wav path and
 * sound name all carry n in plain decimal digits without padding. Two entries are checked while
 * compiling, a few against texts written out in full, and then every slot against texts built from
 * its number. The last test pins the index order of the module's variables.
 */
#include <gtest/gtest.h>

#include <string>

#include "slot_table.h"

// Built by the compiler: a fault in the rule fails the build.
static_assert(std::string_view(slot_table[0].variable_name) == "XMLSND1");
static_assert(std::string_view(slot_table[199].wav_path) == "sound\\Veldmark\\SND200.wav");

namespace {

struct slot_case {
    int slot_number;
    const char* variable_name;
    const char* wav_path;
    const char* sound_name;
};

// Ends, a middle slot and every change in the number of digits.
constexpr slot_case slot_cases[] = {
    {1, "XMLSND1", "sound\\Veldmark\\SND1.wav", "SND1"},
    {9, "XMLSND9", "sound\\Veldmark\\SND9.wav", "SND9"},
    {10, "XMLSND10", "sound\\Veldmark\\SND10.wav", "SND10"},
    {99, "XMLSND99", "sound\\Veldmark\\SND99.wav", "SND99"},
    {100, "XMLSND100", "sound\\Veldmark\\SND100.wav", "SND100"},
    {107, "XMLSND107", "sound\\Veldmark\\SND107.wav", "SND107"},
    {200, "XMLSND200", "sound\\Veldmark\\SND200.wav", "SND200"},
};

TEST(SlotTable, NamedSlotsFollowTheRule) {
    for (const slot_case& expected : slot_cases) {
        const sound_slot& slot = slot_table[expected.slot_number - 1];
        SCOPED_TRACE(expected.slot_number);
        EXPECT_STREQ(slot.variable_name, expected.variable_name);
        EXPECT_STREQ(slot.wav_path, expected.wav_path);
        EXPECT_STREQ(slot.sound_name, expected.sound_name);
    }
}

TEST(SlotTable, EverySlotFollowsTheRuleWithoutException) {
    for (int n = 1; n <= sound_slot_count; ++n) {
        const std::string number = std::to_string(n);
        const sound_slot& slot = slot_table[n - 1];
        // ASSERT ends the test at the first slot that breaks the rule, so one fault is not
        // reported again for each later slot.
        ASSERT_STREQ(slot.variable_name, ("XMLSND" + number).c_str());
        ASSERT_STREQ(slot.wav_path, ("sound\\Veldmark\\SND" + number + ".wav").c_str());
        ASSERT_STREQ(slot.sound_name, ("SND" + number).c_str());
    }
}

TEST(SlotTable, ModuleVariablesAreTheSlotsThenTheStopVariable) {
    // Checked first and fatally, because index 200 below exists only if there are 201 variables.
    ASSERT_EQ(sound_variable_count, 201);
    EXPECT_STREQ(sound_variable_name(0), "XMLSND1");
    EXPECT_STREQ(sound_variable_name(199), "XMLSND200");
    EXPECT_STREQ(sound_variable_name(200), "XMLStopSND");
}

}  // namespace
