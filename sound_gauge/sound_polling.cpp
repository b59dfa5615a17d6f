#include "sound_polling.h"

#include "panel_services.h"
#include "player_binding.h"
#include "slot_table.h"

namespace {

// Makes the call a slot's code asks for. False when the code is none of the
// three, or when the player lacks the export: the request then waits in its
// variable for an update at which the call can be made. Codes are known by
// equality alone, a quiet comparison: a NaN in a variable raises no
// floating-point exception in the simulator's process, where an ordered
// comparison (<, >=) would.
bool honour_slot_request(const sound_slot& slot, double value) {
    if (value == sound_code_play) {
        if (!gauge_sound_binding.play_sound) return false;
        gauge_sound_binding.play_sound(slot.wav_path, "", 0);
        return true;
    }
    if (value == sound_code_play_named) {
        if (!gauge_sound_binding.play_sound) return false;
        gauge_sound_binding.play_sound(slot.wav_path, slot.sound_name, 1);
        return true;
    }
    if (value == sound_code_stop) {
        if (!gauge_sound_binding.stop_sound) return false;
        gauge_sound_binding.stop_sound(slot.sound_name);
        return true;
    }
    return false;
}

}  // namespace

void poll_sound_variables() {
    const PANELS& panel = panel_services();
    poll_entry entries[sound_variable_count];

    const auto read = [&panel](poll_entry& entry, const char* name) {
        entry.identifier = panel.check_named_variable(name);
        entry.value = panel.get_named_variable_value(entry.identifier);
    };
    for (int i = 0; i < sound_slot_count; ++i) read(entries[i], slot_table[i].variable_name);
    read(entries[sound_slot_count], stop_variable_name);

    for (int i = 0; i < sound_slot_count; ++i)
        if (honour_slot_request(slot_table[i], entries[i].value)) entries[i].value = 0.0;

    poll_entry& stop_all = entries[sound_slot_count];
    if (stop_all.value == sound_code_stop_all && gauge_sound_binding.terminate_sounds) {
        gauge_sound_binding.terminate_sounds();
        stop_all.value = 0.0;
    }

    for (const poll_entry& entry : entries)
        panel.set_named_variable_value(entry.identifier, entry.value);
}
