#include "sound_polling.h"

#include "gauge_settings.h"
#include "panel_services.h"
#include "player_binding.h"
#include "slot_table.h"
#include "sound_levels.h"

constinit slot_sound slot_sounds[sound_slot_count]{};

namespace {

// The slot's level as the XML side wrote it. A level variable that no one
// has written is not registered: the look-up finds none, and nothing is read.
std::int32_t read_level(const PANELS& panel, const sound_slot& slot) {
    const std::int32_t id = panel.check_named_variable(slot.level_name);
    if (id == -1) return level_full;
    return level_from_value(panel.get_named_variable_value(id));
}

// The slot's file: in the maker's folder, or the fixed path.
struct slot_path {
    char text[folder_capacity + sizeof(sound_slot::file_name) + 1];
};

const char* path_of(const sound_slot& slot, slot_path& path) {
    if (chimebox_settings.folder[0] == '\0') return slot.wav_path;
    int at = 0;
    for (const char* c = chimebox_settings.folder; *c; ++c) path.text[at++] = *c;
    path.text[at++] = '\\';
    for (const char* c = slot.file_name; *c; ++c) path.text[at++] = *c;
    path.text[at] = '\0';
    return path.text;
}

// A start at the slot's level: the plain call at full level, as a player
// without levels gets it too. The player has GaugePlaySound.
void play(const sound_slot& slot, const char* name, int mode, std::int32_t level) {
    slot_path path;
    const char* file = path_of(slot, path);
    const auto play_at_level = level == level_full ? nullptr : player_extras().play_sound_at_level;
    if (play_at_level)
        play_at_level(file, name, mode, level);
    else
        gauge_sound_binding.play_sound(file, name, mode);
}

// Makes the call a slot's code asks for. False when the code is none of the
// three, or when the player lacks the export: the request then waits in its
// variable for an update at which the call can be made. Codes are known by
// equality alone, a quiet comparison: a NaN in a variable raises no
// floating-point exception in the simulator's process, where an ordered
// comparison (<, >=) would.
bool honour_slot_request(const PANELS& panel, const sound_slot& slot, slot_sound& sound, double value) {
    if (value == sound_code_play) {
        if (!gauge_sound_binding.play_sound) return false;
        play(slot, "", 0, read_level(panel, slot));
        return true;
    }
    if (value == sound_code_play_named) {
        if (!gauge_sound_binding.play_sound) return false;
        const std::int32_t level = read_level(panel, slot);
        play(slot, slot.sound_name, 1, level);
        sound.repeating = true;
        sound.level = level;
        return true;
    }
    if (value == sound_code_stop) {
        if (!gauge_sound_binding.stop_sound) return false;
        gauge_sound_binding.stop_sound(slot.sound_name);
        sound.repeating = false;
        return true;
    }
    return false;
}

// A sound repeating under the slot's name follows its level variable.
void follow_level(const PANELS& panel, const sound_slot& slot, slot_sound& sound) {
    const std::int32_t level = read_level(panel, slot);
    if (level == sound.level) return;
    const auto set_level = player_extras().set_sound_level;
    if (!set_level) return;
    set_level(slot.sound_name, level);
    sound.level = level;
}

// True when a request is honoured; without one, a sound repeating under
// the slot's name follows its level.
bool act_on_slot(const PANELS& panel, const sound_slot& slot, slot_sound& sound, double value) {
    if (honour_slot_request(panel, slot, sound, value)) return true;
    if (sound.repeating) follow_level(panel, slot, sound);
    return false;
}

}  // namespace

void forget_slot_sounds() {
    for (slot_sound& sound : slot_sounds) sound = slot_sound{false, level_full};
}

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
        if (act_on_slot(panel, slot_table[i], slot_sounds[i], entries[i].value)) entries[i].value = 0.0;

    poll_entry& stop_all = entries[sound_slot_count];
    if (stop_all.value == sound_code_stop_all && gauge_sound_binding.terminate_sounds) {
        gauge_sound_binding.terminate_sounds();
        stop_all.value = 0.0;
        forget_slot_sounds();
    }

    for (const poll_entry& entry : entries)
        panel.set_named_variable_value(entry.identifier, entry.value);
}
