// What one update does with the 201 variables: the calls that reach
// GaugeSound and the values the XML side reads afterwards.
#include <cmath>

#include "slot_table.h"
#include "sound_gauge_fixture.h"
#include "sound_request_rows.h"

namespace {

using lines = std::vector<std::string>;
using SoundPolling = SoundGaugeTest;

using sound_rows::request_row;

// NaN never equals itself, so a plain comparison would fail for the row in which XMLSND4 must stay
// NaN. Zeros of either sign count as equal, which lets XMLSND9, written as -0.0, match the 0 in
// its row.
bool same_value(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

class SoundPollingRequests : public SoundGaugeTest,
                             public ::testing::WithParamInterface<request_row> {};

TEST_P(SoundPollingRequests, AreHonouredOnceAndLeaveTheValuesTheXmlSideReads) {
    const request_row& c = GetParam();
    SCOPED_TRACE(c.what);
    initialize();
    for (const auto& [name, value] : c.before) variable_set_by_name(name, value);
    // Discards the lines traced during initialize, so only the update's calls are compared.
    sound_calls();
    update();
    EXPECT_EQ(sound_calls(), c.calls);
    for (const auto& [name, value] : c.after)
        EXPECT_PRED2(same_value, variable_value_by_name(name), value) << name;
    // Nothing is written between the two updates. An honoured request now reads 0 and must not
    // sound again, and a value that was no request must survive this pass as well.
    update();
    EXPECT_EQ(sound_calls(), lines{}) << "a request is honoured once";
    for (const auto& [name, value] : c.after)
        EXPECT_PRED2(same_value, variable_value_by_name(name), value) << name << ", second update";
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundPollingRequests, ::testing::ValuesIn(sound_rows::request_rows));

// Every slot in one update, each with its own request or none: the calls in
// slot order, stop all last, and each variable's value afterwards. A slot
// that is read, honoured or reset out of turn shows in its own row.
TEST_F(SoundPolling, EverySlotInOneUpdate) {
    initialize();
    // Slot 1 gets 2, slot 2 gets 3, slot 3 gets 0, slot 4 gets 7.5 and slot 5 gets 1, then the
    // pattern repeats. Neighbouring slots therefore always differ, and 7.5 stands for a value that
    // must be left alone.
    const double values[] = {1, 2, 3, 0, 7.5};  // by slot number modulo 5
    for (int slot = 1; slot <= sound_slot_count; ++slot)
        variable_set_by_name("XMLSND" + std::to_string(slot), values[slot % 5]);
    variable_set_by_name("XMLStopSND", 1);
    sound_calls();
    update();
    lines expected;
    // Builds the expected calls in ascending slot order. Slots with 0 or 7.5 add nothing, so the
    // 200 slots give 40 calls for each of the three codes, 120 in all before the stop all.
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

// A pending stop all does not replace the single stops: 200 calls by name come first, then one
// TerminateSounds, 201 in total.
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
    // The last index, 200, is XMLStopSND, so this loop checks its reset along with the slots.
    for (int i = 0; i < sound_variable_count; ++i)
        EXPECT_EQ(variable_value_by_name(sound_variable_name(i)), 0.0) << sound_variable_name(i);
}

TEST_F(SoundPolling, AValueWrittenByTheXmlSideIsSeenAtTheNextUpdate) {
    initialize();
    update();
    // Written after an update has already seen this slot at 0, so the test fails if values are
    // read only once and kept.
    variable_set_by_name("XMLSND42", 1);
    sound_calls();
    update();
    EXPECT_EQ(sound_calls(), lines{R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND42.wav", "", 0))"});
}

}  // namespace
