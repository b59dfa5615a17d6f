// The sound gauge's surroundings as the tests see them: the events it causes
// in the player, the library loader with reference counts, and the names by
// which the module must address things.
// Shared by the native stand-ins, the reference model and the Wine harness.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "panel_table.h"

namespace sound_world {

constexpr int slot_count = 200;
constexpr int variable_count = slot_count + 1;  // the slots, then the stop variable
constexpr int stop_variable = slot_count;       // index of XMLStopSND

// The player as the read-me names it, looked up and loaded by this name.
constexpr char player_library_name[] = "GaugeSound";

enum class export_index : int { play = 0, stop = 1, terminate = 2 };
constexpr int export_count = 3;
const char* export_name(int index);

// The name of the module variable at index 0..200; the WAV path and sound
// name of slot 1..200.
const std::string& variable_name(int index);
const std::string& wav_path(int slot);
const std::string& sound_name(int slot);

// The panel services the sound gauge calls, taken from `all`; every other
// slot of a table made from them traps.
stand_in_services sound_gauge_services(const stand_in_services& all);
// Slot 1..200 named by a WAV path or sound name; 0 for the empty sound name;
// -1 for anything else.
int slot_from_wav_path(const char* path);
int slot_from_sound_name(const char* name);

// What the player sees.
enum class op : std::uint8_t {
    play,               // a: slot of the path, b: slot of the name, c: mode
    stop,               // a: slot of the name
    terminate,
    fault,              // something that must never happen; a: fault code
};

enum fault_code : std::int32_t {
    call_into_unloaded_player = 1,
};

struct event {
    op kind;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    bool operator==(const event&) const = default;
};

std::string describe(const event& e);

// The library loader for "GaugeSound": one image, reference counted. The
// file may be absent or lack exports; a loaded image keeps the exports it
// was loaded with.
struct loader {
    bool file_present = true;
    std::array<bool, export_count> file_exports{true, true, true};
    int references = 0;
    std::array<bool, export_count> image_exports{};

    bool loaded() const { return references > 0; }
    bool load();                        // true when the image is loaded afterwards
    bool release();                     // false when nothing was loaded
    void unload_everything() { references = 0; }
};

// A value for a variable, chosen by `selector` from the kinds that matter
// (the codes, their neighbours, zeros, NaNs, infinities, denormals) or,
// for the remaining selectors, made from `raw` bit for bit.
double pick_value(std::uint32_t selector, std::uint64_t raw);
constexpr std::uint32_t value_kinds = 24;

}  // namespace sound_world
