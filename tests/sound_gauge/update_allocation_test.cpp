// The update path allocates nothing: every name is a constant of the slot
// table and the work table lives on the stack. Counted with the global
// allocation functions replaced for this test program only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "fake_libraries.h"
#include "fake_sound_player.h"
#include "panel_services.h"
#include "panel_stand_in.h"
#include "player_binding.h"
#include "slot_table.h"
#include "sim_connect_loading_stand_in.h"
#include "sim_connect_stand_in.h"
#include "sound_gauge_callback.h"
#include "sound_polling.h"
#include "variable_store.h"

namespace {
constinit std::size_t allocations = 0;
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(SoundGaugeUpdate, AllocatesNothing) {
    panel_stand_in_reset();
    fake_libraries_reset();
    install_fake_sound_player();
    ImportTable.panels.table = const_cast<PANELS*>(&panel_stand_in());
    sound_gauge_callback(nullptr, PANEL_SERVICE_PRE_INITIALIZE, 0);
    for (const sound_slot& slot : slot_table) variable_set_by_name(slot.variable_name, 2);
    variable_set_by_name("XMLStopSND", 1);

    allocations = 0;
    sound_gauge_callback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);
    sound_gauge_callback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);
    const std::size_t counted = allocations;
    EXPECT_EQ(counted, 0u);
    EXPECT_EQ(variable_value_by_name("XMLSND200"), 0.0) << "the update did run";
    ImportTable.panels.table = nullptr;
}

// With a player that takes levels and a SimConnect link: every slot
// started at a level, then every level changed on the repeating sounds,
// the link's messages read at each update.
TEST(SoundGaugeUpdate, AllocatesNothingWithLevelsAndALink) {
    panel_stand_in_reset();
    fake_libraries_reset();
    install_fake_sound_player_extended();
    sim_connect_stand_in::reset();
    sim_connect_loading::set_installed(true);
    ImportTable.panels.table = const_cast<PANELS*>(&panel_stand_in());
    sound_gauge_callback(nullptr, PANEL_SERVICE_PRE_INITIALIZE, 0);
    sound_gauge_callback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);  // opens the link
    sound_gauge_callback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);  // reads its first messages
    for (const sound_slot& slot : slot_table) {
        variable_set_by_name(slot.variable_name, 2);
        variable_set_by_name(slot.level_name, -600);
    }

    allocations = 0;
    sound_gauge_callback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);
    const std::size_t at_starts = allocations;
    for (const sound_slot& slot : slot_table) variable_set_by_name(slot.level_name, -1200);
    allocations = 0;
    sound_gauge_callback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);
    const std::size_t at_changes = allocations;
    EXPECT_EQ(at_starts, 0u);
    EXPECT_EQ(at_changes, 0u);
    EXPECT_EQ(slot_sounds[199].level, -1200) << "the levels were followed";
    EXPECT_EQ(sim_connect_open_connections(), 1) << "the link is open";
    sound_gauge_callback(nullptr, PANEL_SERVICE_PRE_KILL, 0);
    ImportTable.panels.table = nullptr;
    sim_connect_loading::reset();
}

}  // namespace
