// GaugeSound absent or lacking an export: no call goes to a missing handle
// or entry point, and a request whose call cannot be made waits in its
// variable until an update at which it can be made.
#include "sound_gauge_fixture.h"
#include "sound_request_rows.h"

namespace {

using lines = std::vector<std::string>;
using MissingSoundPlayer = SoundGaugeTest;

// Writes 1, 2 and 3 to the first three slots and 1 to XMLStopSND, so a single update owes an
// unnamed play, a named play, a stop by name and a stop all. Each of the three exports is thus
// needed by at least one request.
void request_one_of_each() {
    for (int i = 0; i < 4; ++i)
        variable_set_by_name(sound_rows::one_of_each_request[i], sound_rows::one_of_each_value[i]);
}

TEST_F(MissingSoundPlayer, AbsentLibraryIsNeverCalledAndRequestsWait) {
    fake_library_uninstall("GaugeSound");
    initialize();
    request_one_of_each();
    update();
    kill();
    EXPECT_EQ(sound_calls(), lines{});
    // A load is counted only when it yields a handle, so a search that finds no library still
    // leaves 0 here.
    EXPECT_EQ(take_tally(), (library_tally{0, 0, 0})) << "nothing freed, no export asked of no library";
    EXPECT_EQ(variable_value_by_name("XMLSND1"), 1.0);
    EXPECT_EQ(variable_value_by_name("XMLSND2"), 2.0);
    EXPECT_EQ(variable_value_by_name("XMLSND3"), 3.0);
    EXPECT_EQ(variable_value_by_name("XMLStopSND"), 1.0);
}

TEST_F(MissingSoundPlayer, WaitingRequestsAreHonouredOnceTheLibraryCanBeBound) {
    fake_library_uninstall("GaugeSound");
    initialize();
    request_one_of_each();
    update();
    // Empties the collected lines, so the check below sees only the update made after the library
    // appears.
    sound_calls();
    // No second initialize follows, so the next update has to bind the library itself before it
    // can serve the requests.
    install_fake_sound_player();
    update();
    EXPECT_EQ(sound_calls(), (lines{
                                 R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND1.wav", "", 0))",
                                 R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND2.wav", "SND2", 1))",
                                 R"(GaugeSound: GaugeStopSound("SND3"))",
                                 "GaugeSound: TerminateSounds()",
                             }));
    for (const char* name : {"XMLSND1", "XMLSND2", "XMLSND3", "XMLStopSND"})
        EXPECT_EQ(variable_value_by_name(name), 0.0) << name;
}

using sound_rows::missing_export_row;

// Turns a row's bit mask into the exports of the fake library: 6 has bits 1 and 2 set and gives
// stop and terminate without play.
std::vector<fake_export> exports_of(unsigned exports) {
    std::vector<fake_export> present;
    if (exports & sound_rows::has_play) present.push_back(fake_play_sound());
    if (exports & sound_rows::has_stop) present.push_back(fake_stop_sound());
    if (exports & sound_rows::has_terminate) present.push_back(fake_terminate_sounds());
    return present;
}

class MissingSoundPlayerExport : public SoundGaugeTest,
                                 public ::testing::WithParamInterface<missing_export_row> {};

TEST_P(MissingSoundPlayerExport, LeavesOnlyItsRequestsWaiting) {
    const missing_export_row& c = GetParam();
    SCOPED_TRACE(c.missing);
    fake_library_install("GaugeSound", exports_of(c.exports));
    initialize();
    request_one_of_each();
    sound_calls();
    update();
    EXPECT_EQ(sound_calls(), c.calls);
    // With GaugeStopSound missing the row expects 0, 0, 3, 0: only XMLSND3 keeps its request.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(variable_value_by_name(sound_rows::one_of_each_request[i]), c.values_after[i])
            << sound_rows::one_of_each_request[i];
    // Drops the load counted during initialize, so the tally below holds the kill's work alone.
    take_tally();
    kill();
    // Without TerminateSounds this list is empty, yet the reference must still be freed.
    EXPECT_EQ(sound_calls(), c.kill_calls);
    EXPECT_EQ(take_tally(), (library_tally{0, 1, 0})) << "the module's one reference goes";
    EXPECT_EQ(references(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingSoundPlayerExport, ::testing::ValuesIn(sound_rows::missing_export_rows));

}  // namespace
