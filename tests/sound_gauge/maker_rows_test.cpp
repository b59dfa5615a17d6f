// The rows of maker_rows.h against the module's logic: the stand-in panel,
// the fake player (older or extended) and the stand-in SimConnect, reached
// through the stand-in of the module's run-time way to it.
#include <gtest/gtest.h>

#include "maker_rows.h"
#include "sim_connect_loading_stand_in.h"
#include "sim_connect_stand_in.h"
#include "sound_gauge_fixture.h"

namespace {

using namespace maker_rows;


class MakerRows : public SoundGaugeTest, public ::testing::WithParamInterface<maker_row> {};

TEST_P(MakerRows, PlayerCallsOfOneLife) {
    const maker_row& row = GetParam();
    sim_connect_stand_in::reset();
    sim_connect_loading::reset();
    if (row.with == player::extended) install_fake_sound_player_extended();
    if (row.sim == link::none) sim_connect_loading::set_installed(false, "assembly", 14001);
    else sim_connect_loading::set_installed(true);
    if (row.sim == link::refused) sim_connect_stand_in::set_open_result(static_cast<std::int32_t>(0x80004005u));
    // The simulator's state before the link: as the events left it.
    for (const state_before& s : row.before) sim_connect_system_event(s.event, s.data);

    GAUGEHDR instance{};
    instance.parameters = row.parameter;
    sound_gauge_callback(&instance, PANEL_SERVICE_PRE_INITIALIZE, 0);
    for (const step& s : row.steps) {
        switch (s.what) {
        case step::set: variable_set_by_name(s.name, s.value); break;
        case step::event: sim_connect_system_event(s.name, static_cast<std::uint32_t>(s.value)); break;
        case step::quit: sim_connect_quit(); break;
        case step::update: sound_gauge_callback(&instance, PANEL_SERVICE_PRE_UPDATE, 0); break;
        }
    }
    sound_gauge_callback(&instance, PANEL_SERVICE_PRE_KILL, 0);

    EXPECT_EQ(sound_calls(), row.calls);
    // The kill leaves no link and no library of SimConnect held.
    EXPECT_EQ(sim_connect_open_connections(), 0);
    EXPECT_EQ(sim_connect_loading::held(), 0);
    sim_connect_loading::reset();
    sim_connect_stand_in::reset();
}

std::string row_name(const ::testing::TestParamInfo<maker_row>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.what; *c && name.size() < 40; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, MakerRows, ::testing::ValuesIn(rows), row_name);

// Every later initialise of the same panel reads its own gauge's parameter;
// one without a parameter keeps the settings, and a kill puts the defaults
// back for the next aircraft.
TEST_F(SoundGaugeTest, SettingsLastUntilTheKill) {
    sim_connect_loading::reset();
    GAUGEHDR with{}, without{};
    with.parameters = "folder=sound\\MyPlane";
    sound_gauge_callback(&with, PANEL_SERVICE_PRE_INITIALIZE, 0);
    sound_gauge_callback(&without, PANEL_SERVICE_PRE_INITIALIZE, 0);
    variable_set_by_name("XMLSND1", 1);
    update();
    kill();
    initialize();
    variable_set_by_name("XMLSND1", 1);
    update();
    kill();
    EXPECT_EQ(sound_calls(), (std::vector<std::string>{
                                 play("sound\\MyPlane\\SND1.wav", "", 0), terminate,
                                 play("sound\\Veldmark\\SND1.wav", "", 0), terminate}));
}

// A SimConnect.dll without the calls of following the simulator (an older
// client library): no link, the library given back at once, and the
// reason noted; the sounds play as without a link.
TEST_F(SoundGaugeTest, SimConnectWithoutGetNextDispatchGivesNoLink) {
    sim_connect_stand_in::reset();
    sim_connect_loading::reset();
    install_fake_sound_player_extended();
    sim_connect_loading::set_installed(true);
    sim_connect_loading::set_lacking("SimConnect_GetNextDispatch");
    initialize();
    variable_set_by_name("XMLSND1", 1);
    update();
    EXPECT_EQ(sim_connect_loading::held(), 0);
    kill();
    EXPECT_EQ(sound_calls(), (std::vector<std::string>{
                                 note(no_link + "SimConnect.dll lacks SimConnect_GetNextDispatch"),
                                 play("sound\\Veldmark\\SND1.wav", "", 0), terminate}));
    sim_connect_loading::reset();
}

}  // namespace
