#include "player_rules.h"

#include <cstring>

#include "request_queue.h"

namespace {

const char* const format_refused = "the audio engine refuses its format";
// Heard with a gap: the player's thread was kept from reading for longer
// than the pieces queued ahead last.
const char* const stream_ran_dry = "heard with a gap: the stream ran dry";
const char* const runtime_missing =
    "XAudio2 is not installed; nothing is heard until it is (on Windows 7: the DirectX End-User Runtime)";
const char* const device_changing = "the default device changed as it started";

bool is_streamed(const sounding_voice& entry) { return entry.sound->streamed; }

void release_engine_voice(sounding_voice& entry) {
    if (entry.voice) engine_destroy(entry.voice);
    entry.voice = nullptr;
    entry.fading = false;
    entry.moving = false;
    entry.held = false;
}

caller_setting* setting_of(player_state& player, caller_id caller) {
    for (std::size_t i = 0; i < player.caller_count; ++i)
        if (player.callers[i].caller == caller) return &player.callers[i];
    return nullptr;
}

// The caller's setting, made where it has none; null when there is no room.
caller_setting* make_setting(player_state& player, caller_id caller) {
    if (caller_setting* setting = setting_of(player, caller)) return setting;
    if (player.caller_count == caller_capacity) return nullptr;
    caller_setting& made = player.callers[player.caller_count++];
    made = caller_setting{};
    made.caller = caller;
    return &made;
}

// A setting back at the defaults is the same as none.
void forget_default(player_state& player, caller_setting& setting) {
    if (setting.level != full_level || setting.paused) return;
    setting = player.callers[--player.caller_count];
    player.callers[player.caller_count] = caller_setting{};
}

bool caller_paused(player_state& player, caller_id caller) {
    const caller_setting* setting = setting_of(player, caller);
    return setting && setting->paused;
}

// Its own level and its caller's, held to the ends.
int heard_level(player_state& player, const sounding_voice& entry) {
    const caller_setting* setting = setting_of(player, entry.caller);
    return held_level(entry.level + (setting ? setting->level : full_level));
}

void destroy_voice(player_state& player, std::size_t index) {
    sounding_voice& entry = player.voices[index];
    release_engine_voice(entry);
    close_stream(entry.stream, player.library);  // its pieces are the voice's until it is destroyed
    drop_voice(player.library, *entry.sound);
    player.voices[index] = player.voices[--player.voice_count];
    player.voices[player.voice_count] = sounding_voice{};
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

// Makes the entry's engine voice and queues its samples from their start,
// not yet playing; the reason when the engine does not.
const char* make_voice(player_state& player, sounding_voice& entry) {
    const wav_layout& layout = entry.sound->layout;
    entry.voice = engine_voice(layout.playable_format, layout.playable_format_bytes);
    if (!entry.voice) return format_refused;
    const char* reason = nullptr;
    if (is_streamed(entry)) {
        if (!entry.stream.memory) reason = open_stream(entry.stream, player.library, *entry.sound, entry.repeat);
        else rewind_stream(entry.stream);
        bool ran_dry = false;  // a voice made anew has nothing queued yet
        if (!reason) reason = feed_stream(entry.stream, *entry.sound, entry.voice, ran_dry);
    } else if (!engine_queue(entry.voice, entry.sound->samples, entry.sound->sample_bytes, entry.repeat, true)) {
        reason = "the audio engine takes none of it";
    }
    if (reason) release_engine_voice(entry);
    return reason;
}

// At its level from its first sample; where its caller is paused it waits,
// made and not started.
const char* play_voice(player_state& player, sounding_voice& entry, bool rises) {
    engine_set_level(entry.voice, heard_level(player, entry));
    if (caller_paused(player, entry.caller)) {
        entry.held = true;
        return nullptr;
    }
    if (engine_play(entry.voice, rises)) {
        entry.moved_at = player_clock_ms();
        entry.samples_played = 0;
        return nullptr;
    }
    release_engine_voice(entry);
    return "the audio engine does not play it";
}

const char* start_voice(player_state& player, sounding_voice& entry) {
    const char* reason = make_voice(player, entry);
    return reason ? reason : play_voice(player, entry, false);
}

// Starts the loops that wait for an engine; those the engine refuses go,
// logged. How many started.
std::size_t start_waiting_loops(player_state& player) {
    std::size_t started = 0;
    for (std::size_t i = 0; i < player.voice_count;) {
        sounding_voice& entry = player.voices[i];
        if (entry.voice) {
            ++i;
        } else if (const char* reason = start_voice(player, entry)) {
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

// The engine, opened where it is not; null, or why not. A missing engine
// is told once; loops that waited for it start.
const char* open_engine(player_state& player) {
    if (player.engine_ready) return nullptr;
    const char* reason = engine_open();
    if (reason == no_audio_engine && !player.told_no_engine) note_engine_event(runtime_missing);
    player.told_no_engine = player.told_no_engine || reason == no_audio_engine;
    player.engine_ready = reason == nullptr;
    return reason;
}

// The engine for a play: opened where it is not, and the loops that waited
// for it start; null, or why there is none.
const char* ready_engine(player_state& player) {
    if (player.moving) return device_changing;
    if (player.engine_ready) return nullptr;
    if (const char* reason = open_engine(player)) return reason;
    if (waiting_loops(player) > 0) {
        const std::size_t started = start_waiting_loops(player);
        note_engine("a device is back", "made again", started, " loop started again", " loops started again");
    }
    return nullptr;
}

// The engine was lost or its device is no longer the default: voices and
// engine are made again, the loops from their start; once-sounds and fades
// in flight go.
void recover(player_state& player, const char* what) {
    for (std::size_t i = player.voice_count; i-- > 0;) {
        sounding_voice& entry = player.voices[i];
        if (entry.repeat && (!entry.fading || entry.moving)) release_engine_voice(entry);
        else destroy_voice(player, i);
    }
    player.moving = false;
    if (player.engine_ready) engine_close();
    player.engine_ready = false;
    if (const char* reason = open_engine(player)) {
        note_engine(what, reason, player.voice_count, " loop waits for one", " loops wait for one");
        return;
    }
    const std::size_t started = start_waiting_loops(player);
    note_engine(what, "made again", started, " loop started again", " loops started again");
}

void fade(player_state& player, std::size_t index) {
    sounding_voice& entry = player.voices[index];
    if (!entry.voice) {
        destroy_voice(player, index);  // a loop that waits: nothing to hear
        return;
    }
    entry.moving = false;  // stopped: it does not start again on the new device
    if (entry.fading) return;
    engine_fade_out(entry.voice);
    entry.fading = true;
    entry.fade_start = player_clock_ms();
}

// The old engine still plays: every voice fades out on it, the loops to
// start again once the engine is made on the new default device.
void begin_move(player_state& player) {
    for (std::size_t i = player.voice_count; i-- > 0;) {
        sounding_voice& entry = player.voices[i];
        if (!entry.voice || entry.fading) continue;
        const bool loop = entry.repeat;
        fade(player, i);
        entry.moving = loop;
    }
    player.moving = true;
    player.move_start = player_clock_ms();
}

void check_engine(player_state& player) {
    const engine_event event = engine_check();
    if (event == engine_event::none) return;
    // Without an engine only a device that appears matters, and only to loops that wait.
    if (!player.engine_ready && (event != engine_event::device_changed || waiting_loops(player) == 0)) return;
    if (event == engine_event::device_changed && player.engine_ready) {
        if (!player.moving) begin_move(player);
        return;
    }
    recover(player, event == engine_event::lost ? "lost" : "default device changed");
}

// Whether a sound of the name may still be heard (playing, or fading from
// a stop just before); it fades now.
bool fade_named(player_state& player, const char* name) {
    bool sounded = false;
    for (std::size_t i = player.voice_count; i-- > 0;) {
        const sounding_voice& entry = player.voices[i];
        if (entry.name[0] == '\0' || std::strcmp(entry.name, name) != 0) continue;
        sounded = sounded || entry.voice != nullptr;
        fade(player, i);
    }
    return sounded;
}

void fade_all(player_state& player) {
    for (std::size_t i = player.voice_count; i-- > 0;) fade(player, i);
}

void stream_on(sounding_voice& entry) {
    bool ran_dry = false;
    if (const char* reason = feed_stream(entry.stream, *entry.sound, entry.voice, ran_dry)) {
        note_refused_file(entry.sound->path, reason);
        // What is queued is of the file it started on; the rest is not heard.
        if (!entry.fading) {
            engine_fade_out(entry.voice);
            entry.fading = true;
            entry.fade_start = player_clock_ms();
        }
    } else if (ran_dry) {
        note_refused_file(entry.sound->path, stream_ran_dry);
    }
}

// Samples that stand still while pieces wait: the engine's thread has
// ended without a word (Wine's, on a lost device). Looked at every
// progress_look_ms; a look after a longer gap (the machine slept) only
// takes the counts afresh.
bool engine_stalled(player_state& player, std::uint32_t now) {
    if (now - player.progress_look < progress_look_ms) return false;
    const bool fresh = now - player.progress_look > stalled_ms;
    player.progress_look = now;
    bool stalled = false;
    for (std::size_t i = 0; i < player.voice_count; ++i) {
        sounding_voice& entry = player.voices[i];
        if (!entry.voice || entry.fading || entry.held || engine_queued(entry.voice) == 0) continue;
        const std::uint64_t played = engine_samples_played(entry.voice);
        if (fresh || played != entry.samples_played) {
            entry.samples_played = played;
            entry.moved_at = now;
        } else if (now - entry.moved_at >= stalled_ms) {
            stalled = true;
        }
    }
    return stalled;
}

void log_refusal(const player_request& request) {
    if (request.kind == request_kind::play) note_refused_file(request.path, request.refusal);
    else note_refused_request(request.name, request.refusal);
}

// Between the chunks of a load, and once more before the voice starts: the
// stops and terminates that need not wait behind a play are applied at
// once, and the streams are fed; a terminate, or a stop of the name that
// loads, ends the play, whose sound would be stopped as soon as it started.
struct loading {
    player_state* player;
    const char* name;
};

bool between_chunks(void* context) {
    const loading& load = *static_cast<const loading*>(context);
    player_request urgent;
    bool goes_on = true;
    while (goes_on && take_urgent_request(urgent)) {
        if (urgent.refusal) {
            log_refusal(urgent);
        } else if (urgent.kind == request_kind::terminate) {
            fade_all(*load.player);
            goes_on = false;
        } else if (urgent.kind == request_kind::stop) {
            fade_named(*load.player, urgent.name);
            goes_on = load.name[0] == '\0' || std::strcmp(urgent.name, load.name) != 0;
        }
    }
    feed_streams(*load.player);
    return goes_on;
}

// Looks at the file before the engine, so that a file that cannot play is
// logged as such; a loop waits for an engine, a once-sound goes.
void play_without_engine(player_state& player, const player_request& request, const char* engine_reason,
                         kept_sound* sound) {
    if (!request.repeat || !sound) {
        const char* reason = sound ? nullptr : look_at_sound(player.library, request.path);
        note_refused_file(request.path, reason ? reason : engine_reason);
        return;
    }
    if (request.name[0] != '\0') fade_named(player, request.name);
    sounding_voice& entry = player.voices[player.voice_count++];
    entry = sounding_voice{};
    entry.sound = sound;
    entry.repeat = true;
    entry.caller = request.caller;
    entry.level = request.level;
    std::strcpy(entry.name, request.name);
    add_voice(player.library, *sound);
    // Not heard yet: told, unless the engine is only being made again.
    if (!player.moving)
        note_refused_file(request.path, engine_reason == no_audio_engine ? "no audio engine: the loop waits for one"
                                                                         : "no output device: the loop waits for one");
}

void play(player_state& player, const player_request& request) {
    check_engine(player);
    if (player.voice_count == voice_capacity) {
        note_refused_file(request.path, "too many sounds playing");
        return;
    }
    const char* engine_reason = ready_engine(player);
    if (engine_reason && !request.repeat) {
        play_without_engine(player, request, engine_reason, nullptr);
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
    if (engine_reason) {
        play_without_engine(player, request, engine_reason, sound);
        return;
    }
    sounding_voice entry;
    entry.sound = sound;
    entry.repeat = request.repeat;
    entry.caller = request.caller;
    entry.level = request.level;
    std::strcpy(entry.name, request.name);
    reason = make_voice(player, entry);
    if (reason == format_refused) {
        // A lost engine refuses every voice: that is its loss, not the format's.
        if (engine_check() != engine_event::none) {
            recover(player, "lost");
            reason = player.engine_ready ? make_voice(player, entry) : no_output_device;
        }
    }
    // The old sound of the name fades as the new one rises, in the same pass.
    const bool replaces = !reason && request.name[0] != '\0' && fade_named(player, request.name);
    if (!reason) reason = play_voice(player, entry, replaces);
    if (reason) {
        close_stream(entry.stream, player.library);
        note_refused_file(request.path, reason);
        return;
    }
    player.voices[player.voice_count++] = entry;
    add_voice(player.library, *sound);
}

// The level of the sound under the name, whichever caller started it.
void set_named_level(player_state& player, const player_request& request) {
    for (std::size_t i = 0; i < player.voice_count; ++i) {
        sounding_voice& entry = player.voices[i];
        if (entry.fading || entry.name[0] == '\0' || std::strcmp(entry.name, request.name) != 0) continue;
        entry.level = request.level;
        if (entry.voice) engine_set_level(entry.voice, heard_level(player, entry));
    }
}

const char* const too_many_callers = "not done: 64 other callers have a level or pause of their own";

void set_caller_level(player_state& player, const player_request& request) {
    caller_setting* setting = make_setting(player, request.caller);
    if (!setting) {
        if (request.level != full_level) note_refused_request("a caller's level", too_many_callers);
        return;
    }
    setting->level = request.level;
    forget_default(player, *setting);
    for (std::size_t i = 0; i < player.voice_count; ++i) {
        sounding_voice& entry = player.voices[i];
        if (entry.caller == request.caller && entry.voice && !entry.fading)
            engine_set_level(entry.voice, heard_level(player, entry));
    }
}

void pause_caller(player_state& player, caller_id caller) {
    caller_setting* setting = make_setting(player, caller);
    if (!setting) {
        note_refused_request("a caller's pause", too_many_callers);
        return;
    }
    if (setting->paused) return;
    setting->paused = true;
    for (std::size_t i = 0; i < player.voice_count; ++i) {
        sounding_voice& entry = player.voices[i];
        if (entry.caller != caller || !entry.voice || entry.fading || entry.held) continue;
        engine_pause(entry.voice);
        entry.held = true;
    }
}

void resume_caller(player_state& player, caller_id caller) {
    caller_setting* setting = setting_of(player, caller);
    if (!setting || !setting->paused) return;
    setting->paused = false;
    forget_default(player, *setting);
    const std::uint32_t now = player_clock_ms();
    for (std::size_t i = player.voice_count; i-- > 0;) {
        sounding_voice& entry = player.voices[i];
        if (entry.caller != caller || !entry.held) continue;
        entry.held = false;
        if (entry.fading) continue;
        if (!engine_resume(entry.voice)) {
            note_refused_file(entry.sound->path, "the audio engine does not play it");
            destroy_voice(player, i);
            continue;
        }
        // Its samples stood still while it was paused: counted afresh.
        entry.samples_played = engine_samples_played(entry.voice);
        entry.moved_at = now;
    }
}

}  // namespace

void apply_request(player_state& player, const player_request& request) {
    if (request.refusal) {
        log_refusal(request);
        return;
    }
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
    case request_kind::level:
        set_named_level(player, request);
        break;
    case request_kind::caller_level:
        set_caller_level(player, request);
        break;
    case request_kind::pause:
        pause_caller(player, request.caller);
        break;
    case request_kind::resume:
        resume_caller(player, request.caller);
        break;
    case request_kind::note:
        note_caller_line(request.path);
        break;
    }
}

void feed_streams(player_state& player) {
    for (std::size_t i = 0; i < player.voice_count; ++i) {
        sounding_voice& entry = player.voices[i];
        if (entry.voice && !entry.fading && is_streamed(entry) && !entry.stream.ended) stream_on(entry);
    }
}

bool advance_voices(player_state& player) {
    check_engine(player);
    const std::uint32_t now = player_clock_ms();
    if (player.engine_ready && !player.moving && engine_stalled(player, now)) {
        recover(player, "stalled, its samples stood still");
    }
    bool fades_left = false;
    for (std::size_t i = player.voice_count; i-- > 0;) {
        sounding_voice& entry = player.voices[i];
        if (!entry.voice) continue;
        if (entry.fading) {
            if (!engine_silent(entry.voice) && now - entry.fade_start < fade_wait_ms) fades_left = true;
            else if (entry.moving) release_engine_voice(entry);  // it waits for the engine on the new device
            else destroy_voice(player, i);
            continue;
        }
        if (entry.held) continue;  // stands where it is: nothing ends, nothing is taken
        if (is_streamed(entry) && !entry.stream.ended) stream_on(entry);
        if (entry.fading) continue;
        const bool ends = is_streamed(entry) ? entry.stream.ended : !entry.repeat;
        if (ends && engine_queued(entry.voice) == 0) destroy_voice(player, i);
    }
    // Every voice on the old device silent, or waited for long enough.
    if (player.moving && (!fades_left || now - player.move_start >= fade_wait_ms))
        recover(player, "default device changed");
    return player.voice_count > 0;
}

bool voices_to_watch(const player_state& player) {
    if (player.moving) return true;
    for (std::size_t i = 0; i < player.voice_count; ++i) {
        const sounding_voice& entry = player.voices[i];
        if (entry.voice && (entry.fading || (!entry.held && (!entry.repeat || is_streamed(entry))))) return true;
    }
    return false;
}

std::uint32_t player_wait_ms(bool sounding, bool watch, std::uint32_t quiet_for) {
    if (sounding) return watch ? tick_ms : progress_look_ms;
    return quiet_for < quiet_ms ? quiet_ms - quiet_for : 0;
}

void close_player(player_state& player) {
    while (player.voice_count > 0) destroy_voice(player, player.voice_count - 1);
    player.moving = false;
    // Also where no engine opened: what the platform made while trying
    // (its device watch) belongs to the thread that ends here.
    engine_close();
    player.engine_ready = false;
    forget_idle_sounds(player.library);
}
