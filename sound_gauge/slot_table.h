// The 200 sound slots and the stop variable, fixed at build time. Every
// slot follows one rule from its number n: variable "XMLSND<n>", WAV file
// "sound\Veldmark\SND<n>.wav", sound name "SND<n>".
#pragma once

#include <array>
#include <cstdint>

struct sound_slot {
    std::int32_t slot_number;
    char variable_name[10];  // longest: "XMLSND200"
    char wav_path[26];       // longest: "sound\Veldmark\SND200.wav"
    char sound_name[7];      // longest: "SND200"
};

inline constexpr int sound_slot_count = 200;
// The module's named variables: the slots in order, then the stop variable.
inline constexpr int sound_variable_count = sound_slot_count + 1;
inline constexpr char stop_variable_name[] = "XMLStopSND";

namespace slot_table_rule {

// Appends text, then n in decimal without leading zeros; returns the end.
constexpr char* append(char* out, const char* text) {
    while (*text) *out++ = *text++;
    return out;
}

constexpr char* append_number(char* out, int n) {
    char digits[4]{};
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0) *out++ = digits[--count];
    return out;
}

constexpr sound_slot make_slot(int n) {
    sound_slot slot{};
    slot.slot_number = n;
    append_number(append(slot.variable_name, "XMLSND"), n);
    append(append_number(append(slot.wav_path, "sound\\Veldmark\\SND"), n), ".wav");
    append_number(append(slot.sound_name, "SND"), n);
    return slot;
}

constexpr std::array<sound_slot, sound_slot_count> make_slot_table() {
    std::array<sound_slot, sound_slot_count> table{};
    for (int i = 0; i < sound_slot_count; ++i) table[i] = make_slot(i + 1);
    return table;
}

}  // namespace slot_table_rule

// Index 0 is slot 1.
inline constexpr std::array<sound_slot, sound_slot_count> slot_table =
    slot_table_rule::make_slot_table();

// Name of the module's named variable at index 0..200 (200: the stop variable).
const char* sound_variable_name(int index);
