/*
 * Drives the module from three panel services: initialise loads the player, registers the
 * variables and takes the settings; each update binds the player, follows the simulator and polls
 * the requests; kill releases and resets. What is remembered about the player is dropped when its
 * library changes, so a new one is not taken to have been told already.
 */
#include "sound_gauge_callback.h"

#include "fixed_text.h"
#include "gauge_settings.h"
#include "player_binding.h"
#include "simulator_link.h"
#include "sound_following.h"
#include "sound_polling.h"
#include "sound_variables.h"

namespace {

// What the maker's parameter came to, and each setting it could not use.
void note_settings() {
    const gauge_settings& s = chimebox_settings;
    char buffer[note_capacity];
    fixed_text line = start_text(buffer);
    line.add("chimebox: settings: folder ");
    line.add(s.folder[0] ? s.folder : "sound\\Veldmark");
    line.add(", outside ");
    if (!s.outside_set) line.add("as inside");
    else if (s.outside_level == -10000) line.add("off");
    else {
        // Whole-number division drops the fraction: -1250 is noted as -12 dB.
        line.add_decimal(s.outside_level / 100);
        line.add(" dB");
    }
    line.add(s.pause_follow ? ", pause follow" : ", pause only with the sound switch");
    note_to_player(buffer);
    // The count can exceed the lines kept, so it is clamped before indexing; the excess gets one
    // closing note.
    const int kept = chimebox_setting_notes.count < notes_kept ? chimebox_setting_notes.count : notes_kept;
    for (int i = 0; i < kept; ++i) note_to_player(chimebox_setting_notes.lines[i]);
    if (chimebox_setting_notes.count > notes_kept) note_to_player("chimebox: more settings ignored");
}

// A parameter of only spaces, tabs, commas and line ends counts as none, and the settings stay as
// they are.
bool has_parameter(const GAUGEHDR* gauge) {
    if (!gauge || !gauge->parameters) return false;
    for (const char* c = gauge->parameters; *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != ',' && *c != '\r' && *c != '\n') return true;
    return false;
}

void forget_player() {
    forget_player_state();
    forget_slot_sounds();
}

}  // namespace

void FSAPI sound_gauge_callback(GAUGEHDR* gauge, std::int32_t service_id, std::uint32_t) {
    switch (service_id) {
        case PANEL_SERVICE_PRE_INITIALIZE:
            load_sound_player();
            if (player_library_changed()) forget_player();
            register_sound_variables();
            if (has_parameter(gauge)) {
                take_gauge_parameter(gauge->parameters);
                note_settings();
            }
            allow_simulator_link();
            break;
        case PANEL_SERVICE_PRE_UPDATE:
            bind_sound_player();
            if (player_library_changed()) forget_player();
            follow_simulator_link();
            follow_simulator_state();
            poll_sound_variables();
            break;
        case PANEL_SERVICE_PRE_KILL:
            // settle_player_state needs the record to know whether a resume or a level of 0 is
            // due, so forget_player must come after.
            release_sound_player(settle_player_state);
            forget_player();
            close_simulator_link();
            reset_chimebox_settings();
            break;
        default:
            break;
    }
}
