// The binding to GaugeSound at initialise, update and kill, as the process
// sees it: the references the module takes and gives back, the handles it
// hands to kernel32, and the player's calls that reach GaugeSound.
#include "sound_gauge_fixture.h"
#include "sound_request_rows.h"

namespace {

using lines = std::vector<std::string>;
using SoundPlayerBinding = SoundGaugeTest;

// Another add-on of the aircraft holds GaugeSound with a reference of its own.
void another_holder_loads_the_player() { fake_library_take_reference("GaugeSound"); }

const std::string play_slot_1 = R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND1.wav", "", 0))";

TEST_F(SoundPlayerBinding, InitialiseLoadsTheLibraryOnceAndRegistersEveryVariable) {
    initialize();
    EXPECT_EQ(take_tally(), (library_tally{1, 0, 0}));
    EXPECT_EQ(references(), 1);
    for (int i = 0; i < sound_variable_count; ++i)
        EXPECT_GE(variable_find(sound_variable_name(i)), 0) << sound_variable_name(i);
    initialize();  // a handle is held: nothing more is loaded
    EXPECT_EQ(take_tally(), (library_tally{0, 0, 0}));
    EXPECT_EQ(references(), 1);
}

TEST_F(SoundPlayerBinding, RegisteringAgainKeepsTheVariables) {
    initialize();
    variable_set_by_name("XMLSND4", 2.5);
    initialize();
    EXPECT_EQ(variable_value_by_name("XMLSND4"), 2.5);
    EXPECT_EQ(variable_find("XMLSND4"), 4);
}

using sound_rows::history;
using sound_rows::library_row;

void arrange(const library_row& row) {
    for (history step : row.arrange) {
        switch (step) {
        case history::initialize: SoundGaugeTest::initialize(); break;
        case history::update: SoundGaugeTest::update(); break;
        case history::force_unload: fake_library_force_unload("GaugeSound"); break;
        case history::other_holder_loads: another_holder_loads_the_player(); break;
        case history::player_removed: fake_library_uninstall("GaugeSound"); break;
        case history::player_restored: install_fake_sound_player(); break;
        }
    }
}

class SoundPlayerUpdate : public SoundPlayerBinding, public ::testing::WithParamInterface<library_row> {};

TEST_P(SoundPlayerUpdate, PlaysThroughTheLibraryLoadedNow) {
    const library_row& c = GetParam();
    SCOPED_TRACE(c.what);
    arrange(c);
    variable_set_by_name("XMLSND1", 1);
    take_tally();
    sound_calls();
    update();
    EXPECT_EQ(sound_calls(), lines{play_slot_1});
    EXPECT_EQ(take_tally(), (library_tally{c.loads, c.frees, 0}));
    EXPECT_EQ(references(), c.references_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundPlayerUpdate, ::testing::ValuesIn(sound_rows::update_rows));

TEST_F(SoundPlayerBinding, InitialiseAfterKillLoadsTheLibraryAgain) {
    initialize();
    kill();
    EXPECT_EQ(references(), 0);
    take_tally();
    initialize();
    EXPECT_EQ(take_tally(), (library_tally{1, 0, 0}));
    EXPECT_EQ(references(), 1);
}

TEST_F(SoundPlayerBinding, KillOfOneInstanceReleasesTheLibraryTheOtherBindsAgain) {
    initialize();  // first instance
    initialize();  // second instance: the handle is held, nothing loaded
    kill();        // first instance goes
    EXPECT_EQ(references(), 0);
    take_tally();
    variable_set_by_name("XMLSND1", 1);
    sound_calls();
    update();  // second instance
    EXPECT_EQ(sound_calls(), lines{play_slot_1});
    EXPECT_EQ(take_tally(), (library_tally{1, 0, 0}));
}

TEST_F(SoundPlayerBinding, KillsFreeOnlyTheReferenceTheModuleTookItself) {
    another_holder_loads_the_player();
    initialize();  // first instance: no handle held, so it loads and takes a reference
    initialize();  // second instance: the handle is held, nothing loaded
    update();
    EXPECT_EQ(references(), 2);
    take_tally();
    sound_calls();
    kill();
    EXPECT_EQ(sound_calls(), lines{"GaugeSound: TerminateSounds()"});
    EXPECT_EQ(take_tally(), (library_tally{0, 1, 0}));
    EXPECT_EQ(references(), 1);
    update();  // the second instance finds the library by name and takes nothing
    kill();
    EXPECT_EQ(sound_calls(), lines{"GaugeSound: TerminateSounds()"});
    EXPECT_EQ(take_tally(), (library_tally{0, 0, 0})) << "no FreeLibrary for a handle found by name";
    EXPECT_EQ(references(), 1) << "the other holder's reference stays";
}

class SoundPlayerKill : public SoundPlayerBinding, public ::testing::WithParamInterface<library_row> {};

TEST_P(SoundPlayerKill, StopsAllSoundsAndFreesOnlyItsOwnReference) {
    const library_row& c = GetParam();
    SCOPED_TRACE(c.what);
    arrange(c);
    take_tally();
    sound_calls();
    kill();
    EXPECT_EQ(sound_calls(), lines{"GaugeSound: TerminateSounds()"});
    EXPECT_EQ(take_tally(), (library_tally{c.loads, c.frees, 0}));
    EXPECT_EQ(references(), c.references_after);
    initialize();
    kill();
    EXPECT_EQ(references(), c.references_after) << "a later life takes and gives back one reference";
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundPlayerKill, ::testing::ValuesIn(sound_rows::kill_rows));

TEST_F(SoundPlayerBinding, AReferenceLostWithAnUnloadBehindTheModulesBackIsNotFreedTwice) {
    initialize();                               // the module's reference
    fake_library_force_unload("GaugeSound");   // gone, and with it that reference
    update();                                   // loads again: one reference of its own
    another_holder_loads_the_player();
    kill();
    EXPECT_EQ(references(), 1) << "one FreeLibrary, the other holder's stays";
    initialize();
    kill();
    EXPECT_EQ(references(), 1) << "the module's references balance";
    EXPECT_EQ(take_tally().unmapped_calls, 0);
}

TEST_F(SoundPlayerBinding, OtherServiceIdsMakeNoCallAtAll) {
    initialize();
    variable_set_by_name("XMLSND1", 1);
    collected_lines().clear();
    const std::uint64_t panel_calls = panel_call_count();
    for (std::int32_t id : {0, 1, 2, 3, 5, 7, 8, 10, 11, 13, 14, 15, 100, -1, -4, INT32_MIN, INT32_MAX}) {
        call(id);
        EXPECT_TRUE(collected_lines().empty()) << "service id " << id;
    }
    EXPECT_EQ(panel_call_count(), panel_calls);
    EXPECT_EQ(variable_value_by_name("XMLSND1"), 1.0);
}

}  // namespace
