// What one update does with the 201 variables: the calls that reach
// GaugeSound and the values the XML side reads afterwards.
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

// Every slot in one update, each with its own request or none: the calls in
// slot order, stop all last, and each variable's value afterwards. A slot
// that is read, honoured or reset out of turn shows in its own row.
TEST_F(SoundPolling, EverySlotInOneUpdate) {
    initialize();
    const double values[] = {1, 2, 3, 0, 7.5};  // by slot number modulo 5
    for (int slot = 1; slot <= sound_slot_count; ++slot)
        variable_set_by_name("XMLSND" + std::to_string(slot), values[slot % 5]);
    variable_set_by_name("XMLStopSND", 1);
    sound_calls();
    update();
    lines expected;
    for (int slot = 1; slot <= sound_slot_count; ++slot) {
        const std::string n = std::to_string(slot);
        const double value = values[slot % 5];
        if (value == 1)
            expected.push_back(R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND)" + n + R"(.wav", "", 0))");
        if (value == 2)
            expected.push_back(R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND)" + n + R"(.wav", "SND)" + n +
                               R"(", 1))");
        if (value == 3) expected.push_back(R"(GaugeSound: GaugeStopSound("SND)" + n + R"("))");
    }
    expected.push_back("GaugeSound: TerminateSounds()");
    EXPECT_EQ(sound_calls(), expected);
    for (int slot = 1; slot <= sound_slot_count; ++slot) {
        const double value = values[slot % 5];
        EXPECT_EQ(variable_value_by_name("XMLSND" + std::to_string(slot)), value == 7.5 ? 7.5 : 0.0) << slot;
    }
    EXPECT_EQ(variable_value_by_name("XMLStopSND"), 0.0);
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

TEST_F(SoundPolling, AValueWrittenByTheXmlSideIsSeenAtTheNextUpdate) {
    initialize();
    update();
    variable_set_by_name("XMLSND42", 1);
    sound_calls();
    update();
    EXPECT_EQ(sound_calls(), lines{R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND42.wav", "", 0))"});
}

}  // namespace
