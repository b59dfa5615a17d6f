#include "player_rules.h"

#include <cstring>

namespace {

void destroy_voice(player_state& player, std::size_t index) {
    sounding_voice& entry = player.voices[index];
    engine_destroy(entry.voice);
    drop_voice(player.library, *entry.sound);
    player.voices[index] = player.voices[--player.voice_count];
    player.voices[player.voice_count] = sounding_voice{};
}

void destroy_all(player_state& player) {
    while (player.voice_count > 0) destroy_voice(player, player.voice_count - 1);
}

void fade(sounding_voice& entry) {
    if (entry.fading) return;
    engine_fade_out(entry.voice);
    entry.fading = true;
    entry.fade_start = player_clock_ms();
}

void fade_named(player_state& player, const char* name) {
    for (std::size_t i = 0; i < player.voice_count; ++i) {
        sounding_voice& entry = player.voices[i];
        if (entry.name[0] != '\0' && std::strcmp(entry.name, name) == 0) fade(entry);
    }
}

void play(player_state& player, const player_request& request) {
    // Voices of an engine that lost its device go with it.
    if (engine_is_stale()) {
        destroy_all(player);
        engine_close();
    }
    if (!engine_open() || player.voice_count == voice_capacity) return;
    const char* reason = nullptr;
    kept_sound* sound = find_sound(player.library, request.path, reason);
    if (!sound) {
        note_refused_file(request.path, reason);
        return;
    }
    voice_handle voice = engine_start(sound->format, sound->format_bytes, sound->samples,
                                      sound->sample_bytes, request.repeat);
    if (!voice) {
        note_refused_file(request.path, "the audio engine refuses its format");
        return;
    }
    if (request.name[0] != '\0') fade_named(player, request.name);
    sounding_voice& entry = player.voices[player.voice_count++];
    entry.voice = voice;
    entry.sound = sound;
    std::strcpy(entry.name, request.name);
    entry.fading = false;
    entry.repeat = request.repeat;
    add_voice(player.library, *sound);
}

}  // namespace

void apply_request(player_state& player, const player_request& request) {
    switch (request.kind) {
    case request_kind::play:
        play(player, request);
        break;
    case request_kind::stop:
        fade_named(player, request.name);
        break;
    case request_kind::terminate:
        for (std::size_t i = 0; i < player.voice_count; ++i) fade(player.voices[i]);
        break;
    }
}

bool advance_voices(player_state& player) {
    const std::uint32_t now = player_clock_ms();
    if (player.voice_count > 0 && now - player.device_checked >= device_check_ms) {
        player.device_checked = now;
        if (engine_is_stale()) {
            destroy_all(player);
            engine_close();
        }
    }
    for (std::size_t i = player.voice_count; i-- > 0;) {
        const sounding_voice& entry = player.voices[i];
        bool faded = entry.fading && now - entry.fade_start >= fade_ms;
        if (faded || engine_finished(entry.voice)) destroy_voice(player, i);
    }
    return player.voice_count > 0;
}

bool voices_to_watch(const player_state& player) {
    for (std::size_t i = 0; i < player.voice_count; ++i)
        if (player.voices[i].fading || !player.voices[i].repeat) return true;
    return false;
}

void close_player(player_state& player) {
    destroy_all(player);
    engine_close();
}
