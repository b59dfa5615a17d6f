/*
 * Pairs the player functions linked into this process with the export names they are looked up by,
 * and installs them as one library on the fake search path. Install before the code under test
 * loads the library, since a copy already loaded keeps the exports it had.
 */
#include "fake_sound_player.h"

#include "gauge_sound_calls.h"
#include "player_binding.h"

fake_export fake_play_sound() {
    return {fake_play_sound_export, reinterpret_cast<entry_point>(&GaugePlaySound)};
}
fake_export fake_stop_sound() {
    return {fake_stop_sound_export, reinterpret_cast<entry_point>(&GaugeStopSound)};
}
fake_export fake_terminate_sounds() {
    return {fake_terminate_sounds_export, reinterpret_cast<entry_point>(&TerminateSounds)};
}

void install_fake_sound_player() {
    fake_library_install(sound_player_library_name,
                         {fake_play_sound(), fake_stop_sound(), fake_terminate_sounds()});
}

void install_fake_sound_player_extended() {
    // The exports differ in signature but the table holds one pointer type, so whoever looks one
    // up must cast it back to its own signature before calling.
    const auto as_entry = [](auto function) { return reinterpret_cast<entry_point>(function); };
    fake_library_install(sound_player_library_name,
                         {fake_play_sound(), fake_stop_sound(), fake_terminate_sounds(),
                          {"GaugePlaySoundAtLevel", as_entry(&GaugePlaySoundAtLevel)},
                          {"GaugeSetSoundLevel", as_entry(&GaugeSetSoundLevel)},
                          {"GaugeSetCallerLevel", as_entry(&GaugeSetCallerLevel)},
                          {"GaugePauseSounds", as_entry(&GaugePauseSounds)},
                          {"GaugeResumeSounds", as_entry(&GaugeResumeSounds)},
                          {"GaugeSoundNote", as_entry(&GaugeSoundNote)}});
}
