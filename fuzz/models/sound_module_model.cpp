/*
 * Plays the module's part on a modelled library and set of variables, producing the player calls
 * expected of it. xml_writes stores requests, update turns those the player can take into events
 * and clears them, and kill ends the player's life. player_held and own_reference link these
 * steps: the first says whether a later initialise must load, the second whether a kill must
 * release.
 */
#include "sound_module_model.h"

namespace model {

using sound_world::event;
using sound_world::op;

namespace {

constexpr int play_export = static_cast<int>(sound_world::export_index::play);
constexpr int stop_export = static_cast<int>(sound_world::export_index::stop);
constexpr int terminate_export = static_cast<int>(sound_world::export_index::terminate);

// The read-me's table, one row per code of a slot variable.
struct request_row {
    double code;
    request call;
    int export_needed;
};
constexpr request_row slot_codes[] = {
    {1.0, request::play, play_export},
    {2.0, request::play_named, play_export},
    {3.0, request::stop, stop_export},
};

event player_call(request call, int slot) {
    switch (call) {
    case request::play: return {op::play, slot, 0, 0};
    case request::play_named: return {op::play, slot, slot, 1};
    case request::stop: return {op::stop, slot};
    case request::none: break;
    }
    return {op::fault};
}

const request_row* row_of(double value) {
    // Exact comparison means 1.5 or NaN matches no row and so asks for nothing.
    for (const request_row& row : slot_codes)
        if (value == row.code) return &row;
    return nullptr;
}

}  // namespace

request slot_request(double value) {
    const request_row* row = row_of(value);
    return row ? row->call : request::none;
}

bool stop_all_requested(double value) { return value == 1.0; }

std::array<bool, sound_world::export_count> sound_module::player_found() const {
    if (library.loaded()) return library.image_exports;
    if (library.file_present) return library.file_exports;
    return {};
}

void sound_module::xml_writes(int index, double value) { variables[index] = value; }

void sound_module::look_up_player() {
    // Not loaded at all: whatever the module took went with the library.
    if (!library.loaded()) own_reference = library.load();
    player_held = library.loaded();
}

// Unlike look_up_player, this calls load even when the library is already in the process, so the
// module then takes a reference of its own.
void sound_module::initialise() {
    if (!player_held) {
        own_reference = library.load();
        player_held = own_reference;
    }
}

void sound_module::update() {
    // Read before look_up_player may load the library, so an update that does the loading goes by
    // the file's exports.
    const auto found = player_found();
    look_up_player();

    // Requests in slot order, a stop-all after them; one that went out
    // reads 0, anything else stays as it is.
    for (int slot = 1; slot <= sound_world::slot_count; ++slot) {
        const request_row* row = row_of(variables[slot - 1]);
        if (!row || !found[row->export_needed]) continue;
        events.push_back(player_call(row->call, slot));
        variables[slot - 1] = 0.0;
    }
    double& stop_all = variables[sound_world::stop_variable];
    if (stop_all_requested(stop_all) && found[terminate_export]) {
        events.push_back({op::terminate});
        stop_all = 0.0;
    }
}

void sound_module::kill() {
    const auto found = player_found();
    look_up_player();
    if (found[terminate_export]) events.push_back({op::terminate});
    // Released after the stop-all, which needs the player loaded. An update that merely finds the
    // player loaded leaves own_reference as it was.
    if (own_reference) library.release();
    own_reference = false;
    player_held = false;
}

}  // namespace model
