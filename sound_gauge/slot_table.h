// The 200 sound slots and the stop variable, fixed at build time. Every
// slot follows one rule from its number n: variable "XMLSND<n>", WAV file
// "sound\Veldmark\SND<n>.wav", sound name "SND<n>", level variable
// "XMLSNDVOL<n>".
#pragma once

#include <array>

#include "constant_text.h"

struct sound_slot {
    char variable_name[10];  // longest: "XMLSND200"
    char wav_path[26];       // longest: "sound\Veldmark\SND200.wav"
    char sound_name[7];      // longest: "SND200"
    char level_name[13];     // longest: "XMLSNDVOL200"
    char file_name[12];      // longest: "SND200.wav", the file within a folder of the maker's
};

inline constexpr int sound_slot_count = 200;
// The module's named variables: the slots in order, then the stop variable.
inline constexpr int sound_variable_count = sound_slot_count + 1;
inline constexpr char stop_variable_name[] = "XMLStopSND";

namespace slot_table_rule {

consteval sound_slot make_slot(unsigned n) {
    using constant_text::decimal;
    using constant_text::join;
    sound_slot slot{};
    join(slot.variable_name, {"XMLSND", decimal(n).view()});
    join(slot.wav_path, {"sound\\Veldmark\\SND", decimal(n).view(), ".wav"});
    join(slot.sound_name, {"SND", decimal(n).view()});
    join(slot.level_name, {"XMLSNDVOL", decimal(n).view()});
    join(slot.file_name, {"SND", decimal(n).view(), ".wav"});
    return slot;
}

consteval std::array<sound_slot, sound_slot_count> make_slot_table() {
    std::array<sound_slot, sound_slot_count> table{};
    for (unsigned i = 0; i < sound_slot_count; ++i) table[i] = make_slot(i + 1);
    return table;
}

}  // namespace slot_table_rule

// Index 0 is slot 1.
inline constexpr std::array<sound_slot, sound_slot_count> slot_table =
    slot_table_rule::make_slot_table();

// Name of the module's named variable at index 0..200 (200: the stop variable).
const char* sound_variable_name(int index);
