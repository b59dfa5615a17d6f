// What one update does with the 201 variables: the calls to GaugeSound,
// the values the XML side reads afterwards, and the 603 panel calls.
#include <cmath>
#include <limits>

#include "slot_table.h"
#include "sound_gauge_fixture.h"

namespace {

using lines = std::vector<std::string>;
using SoundPolling = SoundGaugeTest;

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
const double just_below_1 = std::nextafter(1.0, 0.0);
const double just_above_1 = std::nextafter(1.0, 2.0);

struct variable_value_pair {
    const char* name;
    double value;
};

struct polling_case {
    const char* what;
    std::vector<variable_value_pair> before;
    lines calls;
    std::vector<variable_value_pair> after;
};

bool same_value(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

const polling_case request_cases[] = {
    {"code 1 plays unnamed",
     {{"XMLSND5", 1}},
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND5.wav", "", 0))"},
     {{"XMLSND5", 0}}},
    {"code 2 plays under the slot's name",
     {{"XMLSND5", 2}},
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND5.wav", "SND5", 1))"},
     {{"XMLSND5", 0}}},
    {"code 3 stops by name, also when nothing plays",
     {{"XMLSND5", 3}},
     {R"(GaugeSound: GaugeStopSound("SND5"))"},
     {{"XMLSND5", 0}}},
    {"the last slot",
     {{"XMLSND200", 2}},
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND200.wav", "SND200", 1))"},
     {{"XMLSND200", 0}}},
    {"values that are no request stay",
     {{"XMLSND1", 1.5}, {"XMLSND2", 4}, {"XMLSND3", -1}, {"XMLSND4", nan_value},
      {"XMLSND5", just_below_1}, {"XMLSND6", just_above_1}, {"XMLSND7", 0},
      {"XMLSND8", std::numeric_limits<double>::infinity()}, {"XMLSND9", -0.0},
      {"XMLSND10", 2.0000000000000004}},
     {},
     {{"XMLSND1", 1.5}, {"XMLSND2", 4}, {"XMLSND3", -1}, {"XMLSND4", nan_value},
      {"XMLSND5", just_below_1}, {"XMLSND6", just_above_1}, {"XMLSND7", 0},
      {"XMLSND8", std::numeric_limits<double>::infinity()}, {"XMLSND9", 0},
      {"XMLSND10", 2.0000000000000004}}},
    {"stop all", {{"XMLStopSND", 1}}, {"GaugeSound: TerminateSounds()"}, {{"XMLStopSND", 0}}},
    {"the stop variable knows only 1",
     {{"XMLStopSND", 2}, {"XMLSND1", 0}},
     {},
     {{"XMLStopSND", 2}}},
    {"the stop variable at 3 stays", {{"XMLStopSND", 3}}, {}, {{"XMLStopSND", 3}}},
    {"slots in ascending order whatever the writing order",
     {{"XMLSND3", 2}, {"XMLSND1", 1}},
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND1.wav", "", 0))",
      R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND3.wav", "SND3", 1))"},
     {{"XMLSND1", 0}, {"XMLSND3", 0}}},
    {"stop all comes after the slots of the same update",
     {{"XMLStopSND", 1}, {"XMLSND9", 1}},
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND9.wav", "", 0))",
      "GaugeSound: TerminateSounds()"},
     {{"XMLSND9", 0}, {"XMLStopSND", 0}}},
};

class SoundPollingRequests : public SoundGaugeTest,
                             public ::testing::WithParamInterface<polling_case> {};

TEST_P(SoundPollingRequests, AreHonouredOnceAndLeaveTheValuesTheXmlSideReads) {
    const polling_case& c = GetParam();
    SCOPED_TRACE(c.what);
    initialize();
    for (const auto& [name, value] : c.before) variable_set_by_name(name, value);
    sound_calls();
    update();
    EXPECT_EQ(sound_calls(), c.calls);
    for (const auto& [name, value] : c.after)
        EXPECT_PRED2(same_value, variable_value_by_name(name), value) << name;
    update();
    EXPECT_EQ(sound_calls(), lines{}) << "a request is honoured once";
    for (const auto& [name, value] : c.after)
        EXPECT_PRED2(same_value, variable_value_by_name(name), value) << name << ", second update";
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundPollingRequests, ::testing::ValuesIn(request_cases));

TEST_F(SoundPolling, EveryUpdateMakes603PanelCallsInFourPhases) {
    initialize();
    variable_set_by_name("XMLSND2", 7.5);
    variable_set_by_name("XMLSND3", 1);
    take({"panel"});
    update();
    const lines panel = take({"panel"});
    ASSERT_EQ(panel.size(), 603u);
    // Look-up and read, variable by variable; identifiers are 1..201 in
    // registration order.
    for (int i = 0; i < 201; ++i) {
        const std::string id = std::to_string(i + 1);
        const std::string value = i == 1 ? "7.5" : i == 2 ? "1" : "0";
        EXPECT_EQ(panel[2 * i], std::string("panel: check_named_variable(\"") +
                                    sound_variable_name(i) + "\") -> " + id);
        EXPECT_EQ(panel[2 * i + 1], "panel: get_named_variable_value(" + id + ") -> " + value);
    }
    // Then every variable written back, in the same order.
    for (int i = 0; i < 201; ++i) {
        const std::string value = i == 1 ? "7.5" : "0";
        EXPECT_EQ(panel[402 + i],
                  "panel: set_named_variable_value(" + std::to_string(i + 1) + ", " + value + ")");
    }
}

TEST_F(SoundPolling, TheSoundCallsComeBetweenTheReadsAndTheWrites) {
    initialize();
    variable_set_by_name("XMLSND200", 3);
    variable_set_by_name("XMLStopSND", 1);
    take({"panel"});
    update();
    const lines all = take({"panel", "GaugeSound"});
    ASSERT_EQ(all.size(), 605u);
    EXPECT_EQ(all[401], "panel: get_named_variable_value(201) -> 1");
    EXPECT_EQ(all[402], R"(GaugeSound: GaugeStopSound("SND200"))");
    EXPECT_EQ(all[403], "GaugeSound: TerminateSounds()");
    EXPECT_EQ(all[404], "panel: set_named_variable_value(1, 0)");
}

TEST_F(SoundPolling, AllSlotsStoppingAndStopAllInOneUpdate) {
    initialize();
    for (const sound_slot& slot : slot_table) variable_set_by_name(slot.variable_name, 3);
    variable_set_by_name("XMLStopSND", 1);
    sound_calls();
    update();
    lines expected;
    for (const sound_slot& slot : slot_table)
        expected.push_back(std::string("GaugeSound: GaugeStopSound(\"") + slot.sound_name + "\")");
    expected.push_back("GaugeSound: TerminateSounds()");
    EXPECT_EQ(sound_calls(), expected);
    for (int i = 0; i < sound_variable_count; ++i)
        EXPECT_EQ(variable_value_by_name(sound_variable_name(i)), 0.0) << sound_variable_name(i);
}

TEST_F(SoundPolling, NoRequestStillReadsAndWritesEverything) {
    initialize();
    const std::uint64_t before = panel_call_count();
    sound_calls();
    update();
    EXPECT_EQ(panel_call_count() - before, 603u);
    EXPECT_EQ(sound_calls(), lines{});
}

TEST_F(SoundPolling, AValueWrittenByTheXmlSideIsSeenAtTheNextUpdate) {
    initialize();
    update();
    variable_set_by_name("XMLSND42", 1);
    sound_calls();
    update();
    EXPECT_EQ(sound_calls(), lines{R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND42.wav", "", 0))"});
}

}  // namespace
