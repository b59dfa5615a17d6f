/*
 * Holds the names, the loader and the test values that surround the sound gauge. Slots run from 1
 * to 200 while the tables behind them start at 0. Names are built from slots and parsed back by
 * one strict reader, so only the exact spelling maps to a slot. The loader keeps one image with a
 * count of references, apart from the file it came from.
 */
#include "sound_world.h"

#include <cstdio>
#include <cmath>
#include <cstring>
#include <limits>

namespace sound_world {
namespace {

// The order must follow export_index, whose values index this table.
constexpr const char* export_names[export_count] = {"GaugePlaySound", "GaugeStopSound",
                                                     "TerminateSounds"};

// "<prefix><n><suffix>" with n from 1 to 200 in decimal, no leading zero.
int number_between(const char* text, const char* prefix, const char* suffix) {
    const std::size_t p = std::strlen(prefix), s = std::strlen(suffix), t = std::strlen(text);
    // Requiring more than both lengths leaves at least one digit and keeps prefix and suffix from
    // overlapping.
    if (t <= p + s || std::strncmp(text, prefix, p) != 0 ||
        std::strcmp(text + t - s, suffix) != 0)
        return -1;
    const char* digits = text + p;
    const std::size_t count = t - p - s;
    // Three digits at most keep the sum below 1000. "SND200" gives 200, while "SND007" and
    // "SND201" give -1.
    if (count > 3 || digits[0] == '0') return -1;
    int n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return -1;
        n = n * 10 + (digits[i] - '0');
    }
    return n >= 1 && n <= slot_count ? n : -1;
}

}  // namespace

const char* export_name(int index) { return export_names[index]; }

const std::string& variable_name(int index) {
    // Built at the first call and kept, so the returned references stay good. Index 0 holds
    // XMLSND1 and index 199 holds XMLSND200.
    static const std::array<std::string, variable_count> names = [] {
        std::array<std::string, variable_count> all;
        for (int i = 0; i < slot_count; ++i) all[i] = "XMLSND" + std::to_string(i + 1);
        all[stop_variable] = "XMLStopSND";
        return all;
    }();
    return names[index];
}

const std::string& wav_path(int slot) {
    static const std::array<std::string, slot_count> paths = [] {
        std::array<std::string, slot_count> all;
        for (int i = 0; i < slot_count; ++i) all[i] = "sound\\Veldmark\\SND" + std::to_string(i + 1) + ".wav";
        return all;
    }();
    return paths[slot - 1];
}

const std::string& sound_name(int slot) {
    static const std::array<std::string, slot_count> names = [] {
        std::array<std::string, slot_count> all;
        for (int i = 0; i < slot_count; ++i) all[i] = "SND" + std::to_string(i + 1);
        return all;
    }();
    return names[slot - 1];
}

stand_in_services sound_gauge_services(const stand_in_services& all) {
    return {.check_named_variable = all.check_named_variable,
            .register_named_variable = all.register_named_variable,
            .get_named_variable_value = all.get_named_variable_value,
            .set_named_variable_value = all.set_named_variable_value};
}

int slot_from_wav_path(const char* path) { return number_between(path, "sound\\Veldmark\\SND", ".wav"); }

int slot_from_sound_name(const char* name) {
    // An empty name is a case of its own, told apart from the -1 of a malformed one.
    if (name[0] == '\0') return 0;
    return number_between(name, "SND", "");
}

std::string describe(const event& e) {
    char text[160];
    switch (e.kind) {
    case op::play: std::snprintf(text, sizeof text, "GaugePlaySound(path slot %d, name slot %d, %d)", e.a, e.b, e.c); break;
    case op::stop: std::snprintf(text, sizeof text, "GaugeStopSound(name slot %d)", e.a); break;
    case op::terminate: std::snprintf(text, sizeof text, "TerminateSounds()"); break;
    case op::fault: std::snprintf(text, sizeof text, "FAULT %d", e.a); break;
    }
    return text;
}

bool loader::load() {
    // An image already loaded only gains a reference, whatever has become of the file since;
    // file_exports counts again once all references are gone.
    if (references > 0) {
        ++references;
        return true;
    }
    if (!file_present) return false;
    references = 1;
    image_exports = file_exports;
    return true;
}

bool loader::release() {
    if (references == 0) return false;
    // The image goes when this reaches 0; image_exports keeps its old values, so ask loaded()
    // first.
    --references;
    return true;
}

double pick_value(std::uint32_t selector, std::uint64_t raw) {
    using limits = std::numeric_limits<double>;
    double from_raw;
    std::memcpy(&from_raw, &raw, sizeof from_raw);
    // Remainders 0 to 20 pick listed values, the codes 1, 2 and 3 having two each; 21 to 23 fall
    // through to the raw bits. Selector 27 leaves 3 and gives 2.0.
    switch (selector % value_kinds) {
    case 0: case 1: return 1.0;
    case 2: case 3: return 2.0;
    case 4: case 5: return 3.0;
    case 6: return 0.0;
    case 7: return -0.0;
    case 8: return std::nextafter(1.0, 0.0);
    // The nearest doubles beside a code show whether a comparison is exact.
    case 9: return std::nextafter(1.0, 2.0);
    case 10: return std::nextafter(2.0, 0.0);
    case 11: return std::nextafter(3.0, 4.0);
    case 12: return limits::quiet_NaN();
    case 13: return -limits::quiet_NaN();
    case 14: return limits::infinity();
    case 15: return -limits::infinity();
    case 16: return limits::denorm_min();
    case 17: return -1.0;
    case 18: return 4.0;
    case 19: return 1.5;
    case 20: return 1.0 + static_cast<double>(raw % 5);  // codes and 4, 5
    default: return from_raw;
    }
}

}  // namespace sound_world
