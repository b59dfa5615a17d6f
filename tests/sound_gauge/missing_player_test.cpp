// GaugeSound absent or lacking an export: no call goes to a missing handle
// or entry point, and a request whose call cannot be made waits in its
// variable until an update at which it can be made.
#include "sound_gauge_fixture.h"

namespace {

using lines = std::vector<std::string>;
using MissingSoundPlayer = SoundGaugeTest;

void request_one_of_each() {
    variable_set_by_name("XMLSND1", 1);
    variable_set_by_name("XMLSND2", 2);
    variable_set_by_name("XMLSND3", 3);
    variable_set_by_name("XMLStopSND", 1);
}

TEST_F(MissingSoundPlayer, AbsentLibraryIsNeverCalledAndRequestsWait) {
    fake_library_uninstall("GaugeSound");
    initialize();
    request_one_of_each();
    update();
    kill();
    EXPECT_EQ(sound_calls(), lines{});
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
    sound_calls();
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

struct missing_export_case {
    const char* missing;
    std::vector<fake_export> exports;
    lines calls;              // GaugeSound calls at the update
    double values_after[4];   // XMLSND1, XMLSND2, XMLSND3, XMLStopSND
    lines kill_calls;         // GaugeSound calls at kill
};

const missing_export_case missing_export_cases[] = {
    {"GaugePlaySound",
     {fake_stop_sound(), fake_terminate_sounds()},
     {R"(GaugeSound: GaugeStopSound("SND3"))", "GaugeSound: TerminateSounds()"},
     {1, 2, 0, 0},
     {"GaugeSound: TerminateSounds()"}},
    {"GaugeStopSound",
     {fake_play_sound(), fake_terminate_sounds()},
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND1.wav", "", 0))",
      R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND2.wav", "SND2", 1))",
      "GaugeSound: TerminateSounds()"},
     {0, 0, 3, 0},
     {"GaugeSound: TerminateSounds()"}},
    {"TerminateSounds",
     {fake_play_sound(), fake_stop_sound()},
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND1.wav", "", 0))",
      R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND2.wav", "SND2", 1))",
      R"(GaugeSound: GaugeStopSound("SND3"))"},
     {0, 0, 0, 1},
     {}},
};

class MissingSoundPlayerExport : public SoundGaugeTest,
                                 public ::testing::WithParamInterface<missing_export_case> {};

TEST_P(MissingSoundPlayerExport, LeavesOnlyItsRequestsWaiting) {
    const missing_export_case& c = GetParam();
    SCOPED_TRACE(c.missing);
    fake_library_install("GaugeSound", c.exports);
    initialize();
    request_one_of_each();
    sound_calls();
    update();
    EXPECT_EQ(sound_calls(), c.calls);
    const char* names[] = {"XMLSND1", "XMLSND2", "XMLSND3", "XMLStopSND"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(variable_value_by_name(names[i]), c.values_after[i]) << names[i];
    take_tally();
    kill();
    EXPECT_EQ(sound_calls(), c.kill_calls);
    EXPECT_EQ(take_tally(), (library_tally{0, 1, 0})) << "the module's one reference goes";
    EXPECT_EQ(references(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingSoundPlayerExport, ::testing::ValuesIn(missing_export_cases));

}  // namespace
