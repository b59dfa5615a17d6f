#include "player_rules.h"

#include <cstring>

namespace {

const char* const format_refused = "the audio engine refuses its format";
// Heard with a gap: the player's thread was kept from reading for longer
// than the pieces queued ahead last.
const char* const stream_ran_dry = "heard with a gap: the stream ran dry";

bool is_streamed(const sounding_voice& entry) { return entry.sound->streamed; }

void release_engine_voice(sounding_voice& entry) {
    if (entry.voice) engine_destroy(entry.voice);
    entry.voice = nullptr;
}

void destroy_voice(player_state& player, std::size_t index) {
    sounding_voice& entry = player.voices[index];
    release_engine_voice(entry);
    close_stream(entry.stream);  // its pieces are the voice's until it is destroyed
    drop_voice(player.library, *entry.sound);
    player.voices[index] = player.voices[--player.voice_count];
    player.voices[player.voice_count] = sounding_voice{};
}

void destroy_all(player_state& player) {
    while (player.voice_count > 0) destroy_voice(player, player.voice_count - 1);
}

// A log line of the engine's, "<what>; <how>[, <n> loop(s) <tail>]".
void note_engine(const char* what, const char* how, std::size_t loops, const char* one, const char* many) {
    char line[160];
    std::size_t used = 0;
    auto add = [&](const char* text) {
        while (*text && used + 1 < sizeof line) line[used++] = *text++;
    };
    add(what);
    add("; ");
    add(how);
    if (loops > 0) {
        char digits[24];
        std::size_t n = 0;
        for (std::size_t v = loops; v > 0 || n == 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
        add(", ");
        while (n > 0 && used + 1 < sizeof line) line[used++] = digits[--n];
        add(loops == 1 ? one : many);
    }
    line[used] = '\0';
    note_engine_event(line);
}

// Makes the entry's engine voice, queues its samples from their start and
// plays it; the reason when the engine does not.
const char* start_voice(sounding_voice& entry) {
    const wav_layout& layout = entry.sound->layout;
    entry.voice = engine_voice(layout.playable_format, layout.playable_format_bytes);
    if (!entry.voice) return format_refused;
    const char* reason = nullptr;
    if (is_streamed(entry)) {
        if (!entry.stream.memory) reason = open_stream(entry.stream, *entry.sound, entry.repeat);
        else rewind_stream(entry.stream);
        bool ran_dry = false;  // a voice made anew has nothing queued yet
        if (!reason) reason = feed_stream(entry.stream, *entry.sound, entry.voice, ran_dry);
    } else if (!engine_queue(entry.voice, entry.sound->samples, entry.sound->sample_bytes, entry.repeat, true)) {
        reason = "the audio engine takes none of it";
    }
    if (!reason && !engine_play(entry.voice)) reason = "the audio engine does not play it";
    if (reason) release_engine_voice(entry);
    return reason;
}

// Starts the loops that wait for an engine; those the engine refuses go,
// logged. How many started.
std::size_t start_waiting_loops(player_state& player) {
    std::size_t started = 0;
    for (std::size_t i = 0; i < player.voice_count;) {
        sounding_voice& entry = player.voices[i];
        if (entry.voice) {
            ++i;
        } else if (const char* reason = start_voice(entry)) {
            note_refused_file(entry.sound->path, reason);
            destroy_voice(player, i);  // the last entry takes its place
        } else {
            ++started;
            ++i;
        }
    }
    return started;
}

std::size_t waiting_loops(const player_state& player) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < player.voice_count; ++i) count += player.voices[i].voice == nullptr;
    return count;
}

// The engine was lost or its device is no longer the default: voices and
// engine are made again, the loops from their start; once-sounds and fades
// in flight go.
void recover(player_state& player, const char* what) {
    for (std::size_t i = player.voice_count; i-- > 0;) {
        sounding_voice& entry = player.voices[i];
        if (entry.repeat && !entry.fading) release_engine_voice(entry);
        else destroy_voice(player, i);
    }
    if (player.engine_ready) engine_close();
    player.engine_ready = false;
    if (!engine_open()) {
        note_engine(what, "no output device", player.voice_count, " loop waits for one", " loops wait for one");
        return;
    }
    player.engine_ready = true;
    const std::size_t started = start_waiting_loops(player);
    note_engine(what, "made again", started, " loop started again", " loops started again");
}

void check_engine(player_state& player) {
    const engine_event event = engine_check();
    if (event == engine_event::none) return;
    const char* what = event == engine_event::lost ? "lost" : "default device changed";
    // Without an engine only a device that appears matters, and only to loops that wait.
    if (!player.engine_ready && (event != engine_event::device_changed || waiting_loops(player) == 0)) return;
    recover(player, what);
}

// The engine, opened where it is not; loops that waited for it start.
bool ready_engine(player_state& player) {
    if (player.engine_ready) return true;
    if (!engine_open()) return false;
    player.engine_ready = true;
    if (waiting_loops(player) > 0) {
        const std::size_t started = start_waiting_loops(player);
        note_engine("a device is back", "made again", started, " loop started again", " loops started again");
    }
    return true;
}

void fade(player_state& player, std::size_t index) {
    sounding_voice& entry = player.voices[index];
    if (!entry.voice) {
        destroy_voice(player, index);  // a loop that waits: nothing to hear
        return;
    }
    if (entry.fading) return;
    engine_fade_out(entry.voice);
    entry.fading = true;
    entry.fade_start = player_clock_ms();
}

void fade_named(player_state& player, const char* name) {
    for (std::size_t i = player.voice_count; i-- > 0;) {
        const sounding_voice& entry = player.voices[i];
        if (entry.name[0] != '\0' && std::strcmp(entry.name, name) == 0) fade(player, i);
    }
}

void fade_all(player_state& player) {
    for (std::size_t i = player.voice_count; i-- > 0;) fade(player, i);
}

// Between the chunks of a load, and once more before the voice starts: the
// stops and terminates first in the queue are applied at once; a
// terminate, or a stop of the name that loads, ends the play, whose sound
// would be stopped as soon as it started.
struct loading {
    player_state* player;
    const char* name;
};

bool between_chunks(void* context) {
    const loading& load = *static_cast<const loading*>(context);
    player_request urgent;
    while (take_urgent_request(urgent)) {
        if (urgent.kind == request_kind::terminate) {
            fade_all(*load.player);
            return false;
        }
        if (urgent.kind != request_kind::stop) continue;  // never given: plays wait their turn
        fade_named(*load.player, urgent.name);
        if (load.name[0] != '\0' && std::strcmp(urgent.name, load.name) == 0) return false;
    }
    return true;
}

void play(player_state& player, const player_request& request) {
    check_engine(player);
    if (player.voice_count == voice_capacity) {
        note_refused_file(request.path, "too many sounds playing");
        return;
    }
    if (!ready_engine(player)) {
        note_refused_file(request.path, "no output device");
        return;
    }
    loading load{&player, request.name};
    const char* reason = nullptr;
    kept_sound* sound = find_sound(player.library, request.path, reason, {between_chunks, &load});
    if (!sound) {
        if (reason != load_cancelled) note_refused_file(request.path, reason);
        return;
    }
    // A last look before it sounds: the calls of one gauge update come
    // together, and a stop of all (or of this name) right behind the play
    // means that it is not heard at all.
    if (!between_chunks(&load)) return;
    sounding_voice entry;
    entry.sound = sound;
    entry.repeat = request.repeat;
    std::strcpy(entry.name, request.name);
    reason = start_voice(entry);
    if (reason == format_refused) {
        // A lost engine refuses every voice: that is its loss, not the format's.
        if (engine_check() != engine_event::none) {
            recover(player, "lost");
            reason = player.engine_ready ? start_voice(entry) : "no output device";
        }
    }
    if (reason) {
        close_stream(entry.stream);
        note_refused_file(request.path, reason);
        return;
    }
    if (request.name[0] != '\0') fade_named(player, request.name);
    player.voices[player.voice_count++] = entry;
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
        fade_all(player);
        break;
    }
}

bool advance_voices(player_state& player) {
    check_engine(player);
    const std::uint32_t now = player_clock_ms();
    for (std::size_t i = player.voice_count; i-- > 0;) {
        sounding_voice& entry = player.voices[i];
        if (!entry.voice) continue;
        if (entry.fading) {
            if (engine_silent(entry.voice) || now - entry.fade_start >= fade_wait_ms) destroy_voice(player, i);
            continue;
        }
        if (is_streamed(entry) && !entry.stream.ended) {
            bool ran_dry = false;
            if (const char* reason = feed_stream(entry.stream, *entry.sound, entry.voice, ran_dry))
                note_refused_file(entry.sound->path, reason);
            else if (ran_dry)
                note_refused_file(entry.sound->path, stream_ran_dry);
        }
        const bool ends = is_streamed(entry) ? entry.stream.ended : !entry.repeat;
        if (ends && engine_queued(entry.voice) == 0) destroy_voice(player, i);
    }
    return player.voice_count > 0;
}

bool voices_to_watch(const player_state& player) {
    for (std::size_t i = 0; i < player.voice_count; ++i) {
        const sounding_voice& entry = player.voices[i];
        if (entry.voice && (entry.fading || !entry.repeat || is_streamed(entry))) return true;
    }
    return false;
}

void close_player(player_state& player) {
    destroy_all(player);
    // Also where no engine opened: what the platform made while trying
    // (its device watch) belongs to the thread that ends here.
    engine_close();
    player.engine_ready = false;
    forget_idle_sounds(player.library);
}
