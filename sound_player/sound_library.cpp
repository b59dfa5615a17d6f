#include "sound_library.h"

#include <cstring>

namespace {

void give_back(sound_library& library, kept_sound& sound) {
    give_back_sample_memory(sound.samples);
    library.kept_bytes -= sound.sample_bytes;
    sound = kept_sound{};
}

// The sound that no voice plays and that started longest ago, or null.
kept_sound* least_recent_idle(sound_library& library) {
    kept_sound* oldest = nullptr;
    for (kept_sound& sound : library.sounds)
        if (sound.in_use && sound.voices == 0 && (!oldest || sound.last_start < oldest->last_start))
            oldest = &sound;
    return oldest;
}

// Gives back idle sounds, oldest first, until bytes more fit in the bound.
bool make_room(sound_library& library, std::size_t bytes) {
    if (bytes > kept_sample_bound) return false;
    while (library.kept_bytes + bytes > kept_sample_bound) {
        kept_sound* oldest = least_recent_idle(library);
        if (!oldest) return false;
        give_back(library, *oldest);
    }
    return true;
}

kept_sound* free_entry(sound_library& library) {
    for (kept_sound& sound : library.sounds)
        if (!sound.in_use) return &sound;
    kept_sound* oldest = least_recent_idle(library);
    if (oldest) give_back(library, *oldest);
    return oldest;
}

struct loaded {
    const char* refusal = nullptr;
    std::uint8_t format[format_capacity];
    std::size_t format_bytes = 0;
    std::uint8_t* samples = nullptr;
    std::size_t sample_bytes = 0;
};

// Reads and decodes a file; what it gives is in memory of its own.
loaded load(sound_library& library, const char* path, std::size_t size) {
    loaded result;
    if (!make_room(library, size)) {
        result.refusal = "too large for the memory kept for sounds";
        return result;
    }
    auto* bytes = static_cast<std::uint8_t*>(take_sample_memory(size ? size : 1));
    if (!bytes) {
        result.refusal = "out of memory";
        return result;
    }
    if ((result.refusal = read_sound_file(path, bytes, size))) {
        give_back_sample_memory(bytes);
        return result;
    }
    const wav_layout layout = read_wav_layout(bytes, size);
    if ((result.refusal = layout.refusal)) {
        give_back_sample_memory(bytes);
        return result;
    }
    if (layout.encoding == sample_encoding::pcm || layout.encoding == sample_encoding::ieee_float) {
        std::memcpy(result.format, layout.format, layout.format_bytes);
        result.format_bytes = layout.format_bytes;
        std::memmove(bytes, bytes + layout.data_offset, layout.data_bytes);
        result.samples = static_cast<std::uint8_t*>(shrink_sample_memory(bytes, layout.data_bytes));
        result.sample_bytes = layout.data_bytes;
        return result;
    }
    decoded_samples decoded;
    result.refusal = decode_to_pcm(layout, bytes + layout.data_offset, decoded);
    give_back_sample_memory(bytes);
    if (result.refusal) return result;
    if (!make_room(library, decoded.sample_bytes)) {
        give_back_sample_memory(decoded.samples);
        result.refusal = "too large for the memory kept for sounds";
        return result;
    }
    std::memcpy(result.format, decoded.format, decoded.format_bytes);
    result.format_bytes = decoded.format_bytes;
    result.samples = decoded.samples;
    result.sample_bytes = decoded.sample_bytes;
    return result;
}

}  // namespace

kept_sound* find_sound(sound_library& library, const char* path, const char*& reason) {
    file_stamp stamp;
    if ((reason = stamp_sound_file(path, stamp))) return nullptr;
    for (kept_sound& sound : library.sounds) {
        if (!sound.in_use || !sound.current || std::strcmp(sound.path, path) != 0) continue;
        if (sound.stamp == stamp) {
            sound.last_start = ++library.starts;
            return &sound;
        }
        sound.current = false;
        if (sound.voices == 0) give_back(library, sound);
        break;
    }
    if (stamp.size > largest_file) {
        reason = "file too large";
        return nullptr;
    }
    loaded sound = load(library, path, static_cast<std::size_t>(stamp.size));
    if ((reason = sound.refusal)) return nullptr;
    kept_sound* entry = free_entry(library);
    if (!entry) {
        give_back_sample_memory(sound.samples);
        reason = "too many sounds playing";
        return nullptr;
    }
    entry->in_use = true;
    entry->current = true;
    std::strcpy(entry->path, path);
    entry->stamp = stamp;
    std::memcpy(entry->format, sound.format, sound.format_bytes);
    entry->format_bytes = sound.format_bytes;
    entry->samples = sound.samples;
    entry->sample_bytes = sound.sample_bytes;
    entry->voices = 0;
    entry->last_start = ++library.starts;
    library.kept_bytes += sound.sample_bytes;
    return entry;
}

void add_voice(sound_library&, kept_sound& sound) { ++sound.voices; }

void drop_voice(sound_library& library, kept_sound& sound) {
    if (--sound.voices == 0 && !sound.current) give_back(library, sound);
}

void forget_idle_sounds(sound_library& library) {
    for (kept_sound& sound : library.sounds)
        if (sound.in_use && sound.voices == 0) give_back(library, sound);
}
