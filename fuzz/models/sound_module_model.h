// What the read-mes promise of chimebox, as a judge of what the module did.
//
// The XML side's table: at an update, a slot variable at exactly 1 starts
// its WAV file without a name, at exactly 2 under the name SND<n>, at
// exactly 3 stops the sound of that name; XMLStopSND at exactly 1 stops
// every sound. Requests go out in slot order, a stop-all after them; a
// request that went out reads 0 afterwards, any other value stays as it is.
// Without the player, or without the export a request needs, the request
// keeps its code until an update at which the player can take it: the
// module looks for the player by name at every update.
//
// The player's references: a kill stops all sounds and gives back the one
// reference the module took by loading the player, never one of another
// holder. Whether each library call is a sound one is judged by the fuzz
// target (sound_checks.h), not predicted here.
//
// The model says only what the XML side and the player can see: the
// player's calls in order and each variable's value after a step. How the
// module talks to the panel system on the way (which services, how often,
// in which order) is its own business.
#pragma once

#include <array>
#include <vector>

#include "sound_world.h"

namespace model {

enum class request : std::uint8_t { none, play, play_named, stop };

// The call a slot variable's value asks for; codes are known by equality.
request slot_request(double value);
bool stop_all_requested(double value);

struct sound_module {
    // The player's library in the process and on the search path.
    sound_world::loader library;
    // The panel variables as the XML side must find them.
    std::array<double, sound_world::variable_count> variables{};
    // The player calls the module must have made, in order.
    std::vector<sound_world::event> events;

    // A module-wide life of the player: from the initialise or update that
    // finds it to the next kill, shared by every instance. An initialise
    // loads the player only when the life holds none.
    bool player_held = false;
    bool own_reference = false;  // taken by loading, given back at a kill

    void xml_writes(int index, double value);
    void initialise();
    void update();
    void kill();

    // The exports the module finds by name now: the loaded library's,
    // else the search path's.
    std::array<bool, sound_world::export_count> player_found() const;

private:
    void look_up_player();  // by name, loading it when it is not loaded
};

}  // namespace model
