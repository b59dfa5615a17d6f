// The gauge's settings, from the text the panel system hands the gauge
// (the panel.cfg line after the size). The form, as the read-me gives it:
// settings separated by blanks, tabs or commas; each NAME=VALUE with no
// blank around "="; names in any letter case; a value in double quotes may
// hold blanks and commas. Known settings:
//   folder=<folder>     the slots' files are <folder>\SND<n>.wav
//   outside=<dB>|off    chimebox's sounds that much lower (a whole number
//                       from -100 to 0) or silent in outside views
//   pause=follow        sounds pause while the simulator is paused or stopped
// A setting that cannot be used is ignored alone, with a note saying why;
// given twice, the later one counts.
#pragma once

#include <cstdint>

// A folder's length: with "\SND200.wav" behind it, a path stays well
// inside Windows' 260 characters.
inline constexpr int folder_capacity = 200;
inline constexpr int setting_capacity = 240;    // one NAME=VALUE
inline constexpr int parameter_capacity = 1024;  // the text read at all
inline constexpr int note_capacity = 300;
inline constexpr int notes_kept = 8;

struct gauge_settings {
    char folder[folder_capacity + 1];  // empty: the default, sound\Veldmark
    bool outside_set;
    std::int32_t outside_level;  // hundredths of a dB: -10000 for off
    bool pause_follow;
};

struct settings_notes {
    char lines[notes_kept][note_capacity];
    int count;  // may exceed notes_kept: the rest are lost
};

// Reads the parameter into fresh settings (null: no parameter, defaults).
void read_gauge_parameter(const char* parameter, gauge_settings& settings, settings_notes& notes);

// The module's settings, shared by every instance: defaults at load and
// after a kill; an initialise whose gauge has a parameter replaces them.
extern gauge_settings chimebox_settings;
extern settings_notes chimebox_setting_notes;
void reset_chimebox_settings();
// At initialise: a gauge with a parameter (not only blanks) sets them.
void take_gauge_parameter(const char* parameter);
