/*
 * Turns the simulator's flags and the settings into two calls on the player, pause and overall
 * level, each made only when the wanted value differs from the one recorded in told_player.
 */
#include "sound_following.h"

#include "gauge_settings.h"
#include "player_binding.h"
#include "simulator_link.h"

constinit player_told told_player{false, 0};

namespace {

void tell_paused(bool paused) {
    if (paused == told_player.paused) return;
    const player_binding& player = player_extras();
    const auto call = paused ? player.pause_sounds : player.resume_sounds;
    // Without the export the record stays unchanged, so the next update tries again.
    if (!call) return;
    call();
    told_player.paused = paused;
}

void tell_caller_level(std::int32_t level) {
    if (level == told_player.caller_level) return;
    const auto call = player_extras().set_caller_level;
    if (!call) return;
    call(level);
    told_player.caller_level = level;
}

}  // namespace

void follow_simulator_state() {
    const bool held = simulator.paused || simulator.stopped;
    tell_paused(!simulator.sound_on || (chimebox_settings.pause_follow && held));
    const bool lowered = chimebox_settings.outside_set && simulator.outside_view;
    tell_caller_level(lowered ? chimebox_settings.outside_level : 0);
}

void forget_player_state() { told_player = player_told{false, 0}; }

// Forgetting comes last, because both calls compare against the record.
void settle_player_state() {
    tell_paused(false);
    tell_caller_level(0);
    forget_player_state();
}
