/*
 * Plays the platform beneath the sound player in memory: files, sample memory, codecs, requests
 * and the audio engine share one global world that tests arrange and inspect. A voice goes through
 * engine_open, engine_voice, engine_queue and engine_play, and must be destroyed before
 * engine_close. Nothing sounds; the calls leave their records in the world instead. Refusals that
 * the player has to cope with come back as a reason or a null handle, while a breach of the
 * calling rules prints a message and aborts the process.
 */
#include "sound_engine_stand_in.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

sound_world the_world;
// Kept outside the world, so a reset does not turn it back and no two files put during the process
// share a write time.
std::uint64_t next_write_time = 1;

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "the player broke the platform's contract: %s\n", what);
    std::abort();
}

// A voice's handle is its place in `voices`, plus one.
recorded_voice& voice_of(voice_handle handle) {
    // Handle 1 is voices[0], which leaves null free to mean a refusal. Null itself wraps to a huge
    // index, for which at() throws. The reference holds only until engine_voice adds another
    // voice.
    recorded_voice& voice = the_world.voices.at(reinterpret_cast<std::size_t>(handle) - 1);
    if (voice.destroyed) broken("a destroyed voice is used");
    return voice;
}

}  // namespace

std::string recorded_voice::samples() const {
    std::string out;
    for (const queued_piece& piece : pieces) out += piece.bytes;
    return out;
}

sound_world& world() { return the_world; }

// Handles, voice pointers and sample blocks must not be carried across a reset: the new world
// knows none of them.
void reset_sound_world() { the_world = sound_world{}; }

void put_file(const std::string& path, const std::string& bytes) {
    // In a new process, 10 bytes put twice under one path are stamped {10, 1} and then {10, 2}, so
    // a stream that knows the first stamp notices the change although the size is equal.
    the_world.files[path] = {bytes, {bytes.size(), next_write_time++}};
}

// The stand-in's files have no identity beyond their stamp: a new one
// is a new file.
void replace_file(const std::string& path, const std::string& bytes) { put_file(path, bytes); }

void delete_file(const std::string& path) { the_world.files.erase(path); }

std::size_t known_file_count() {
    std::size_t count = 0;
    for (const sound_world::known& file : the_world.known_files) count += !file.forgotten;
    return count;
}

// Counts requests that have not arrived yet as well as those queued and not taken.
std::size_t requests_waiting() { return the_world.waiting.size() + the_world.queue->count; }

void lose_engine() {
    the_world.engine_lost = true;
    // The event is told once, by the next engine_check; the flag above lasts until engine_close.
    the_world.event = engine_event::lost;
}

void request_arrives(const player_request& request, std::size_t after_reads) {
    the_world.waiting.push_back({after_reads, request});
}

std::vector<recorded_voice*> sounding_voices() {
    std::vector<recorded_voice*> out;
    // The pointers lead into the world's own vector, so they are good only until another voice is
    // made.
    for (recorded_voice& voice : the_world.voices)
        if (!voice.destroyed && !voice.faded) out.push_back(&voice);
    return out;
}

const char* stamp_sound_file(const char* path, file_stamp& stamp) {
    auto found = the_world.files.find(path);
    if (found == the_world.files.end()) return "file not found";
    stamp = found->second.stamp;
    return nullptr;
}

const char* read_sound_file(const char* path, std::uint64_t offset, std::uint8_t* into, std::size_t size) {
    auto found = the_world.files.find(path);
    if (found == the_world.files.end()) return "file not found";
    const std::string& bytes = found->second.bytes;
    // Subtracting after the first test avoids a sum that could wrap. With 100 bytes, offset 90 and
    // size 20, the 10 bytes left are fewer than 20 and the read is refused.
    if (offset > bytes.size() || bytes.size() - offset < size) return "file changed while read";
    ++the_world.file_reads;
    the_world.reads.emplace_back(offset, size);
    std::memcpy(into, bytes.data() + offset, size);
    // The read that loses the engine still delivers its bytes. The count is at least 1 here, so a
    // setting of 0 never matches.
    if (the_world.file_reads == the_world.lose_after_reads) lose_engine();
    return nullptr;
}

// Bytes past the end of each block taken, set to a pattern that must be
// intact when it is given back: a write beyond the block shows then,
// before it can harm the heap. As long as the largest decoded block (a
// block of 64 KB of ADPCM decodes to just under 256 KB).
constexpr std::size_t guard_bytes = 256 * 1024;
constexpr std::uint8_t guard_pattern = 0xA5;

known_file know_sound_file(const char* path, const file_stamp& stamp, const char*& reason) {
    auto found = the_world.files.find(path);
    if (found == the_world.files.end()) {
        reason = "file not found";
        return nullptr;
    }
    // The file may have changed since the caller took its stamp. The reason is written only on a
    // refusal.
    if (!(found->second.stamp == stamp)) {
        reason = "file changed while read";
        return nullptr;
    }
    sound_world::known file;
    file.path = path;
    file.stamp = stamp;
    the_world.known_files.push_back(file);
    // Taken after the push, so the first file gets handle 1 and null stays free for a refusal.
    return reinterpret_cast<known_file>(the_world.known_files.size());
}

const char* read_known_file(known_file handle, std::uint64_t offset, std::uint8_t* into, std::size_t size) {
    const sound_world::known& file = the_world.known_files.at(reinterpret_cast<std::size_t>(handle) - 1);
    if (file.forgotten) broken("a file read after it was forgotten");
    // Looked up afresh at every read, so a deletion or a new stamp shows in the middle of a
    // stream, each with its own reason.
    auto found = the_world.files.find(file.path);
    if (found == the_world.files.end()) return "the file was deleted while it played";
    if (!(found->second.stamp == file.stamp)) return "the file was replaced or written over while it played";
    return read_sound_file(file.path.c_str(), offset, into, size);
}

void forget_sound_file(known_file handle) {
    sound_world::known& file = the_world.known_files.at(reinterpret_cast<std::size_t>(handle) - 1);
    if (file.forgotten) broken("a file forgotten twice");
    // Marked and not erased: handles are places in the list, and erasing would shift the later
    // ones.
    file.forgotten = true;
}

void* take_sample_memory(std::size_t bytes) {
    void* block = std::malloc(bytes + guard_bytes);
    // The guard begins at the first byte past the size asked for, so even an overrun by one byte
    // can show.
    std::memset(static_cast<std::uint8_t*>(block) + bytes, guard_pattern, guard_bytes);
    the_world.blocks[block] = bytes;
    the_world.memory_bytes += bytes;
    // The guard is not counted. Blocks of 100 and 50 bytes held together make a peak of 150, which
    // remains after both are given back.
    if (the_world.memory_bytes > the_world.peak_memory_bytes) the_world.peak_memory_bytes = the_world.memory_bytes;
    return block;
}

void give_back_sample_memory(void* block) {
    if (!block) return;
    auto found = the_world.blocks.find(block);
    if (found == the_world.blocks.end()) broken("memory given back that was not taken");
    const auto* begin = static_cast<const std::uint8_t*>(block);
    for (std::size_t i = 0; i < guard_bytes; ++i)
        if (begin[found->second + i] != guard_pattern) broken("samples written past the memory taken");
    // Pieces from `played` onward count as in use, even on a voice that is fading or silent.
    // Before the memory returns, the voice must be destroyed or the test must move `played` past
    // them.
    for (const recorded_voice& voice : the_world.voices) {
        if (voice.destroyed) continue;
        for (std::size_t i = voice.played; i < voice.pieces.size(); ++i)
            if (voice.pieces[i].at >= begin && voice.pieces[i].at < begin + found->second)
                broken("memory given back while a voice plays from it");
    }
    // The size is read through the iterator, so this has to come before the erase that ends it.
    the_world.memory_bytes -= found->second;
    the_world.blocks.erase(found);
    std::free(block);
}

void note_refused_file(const char* path, const char* reason) {
    the_world.refusals.push_back(std::string(path) + ": " + reason);
}

void note_engine_event(const char* what) { the_world.engine_notes.push_back(what); }

void note_refused_request(const char* what, const char* reason) {
    the_world.refusals.push_back(std::string(what) + ": " + reason);
}

std::uint32_t player_clock_ms() { return the_world.now_ms; }

// Tells which samples went where: each decoded ADPCM block is its first
// byte again and again, for its samples per block (after cbSize) and
// channels; each G.711 byte becomes a 16-bit sample of that byte twice.
const char* decode_to_pcm(const wav_layout& layout, const std::uint8_t* blocks, std::size_t block_bytes,
                          std::uint8_t* into, std::size_t capacity, std::size_t& produced) {
    // Cleared before any return, so a refusal leaves a count of 0.
    produced = 0;
    if (!the_world.codecs) return "no codec decodes its samples";
    if (block_bytes == 0 || block_bytes % layout.block_bytes != 0) broken("no whole blocks to decode");
    const bool adpcm = layout.encoding == sample_encoding::ms_adpcm || layout.encoding == sample_encoding::ima_adpcm;
    if (!adpcm) {
        // Running out of room is no error: the loop stops and `produced` tells how far it came.
        // Bytes 7 8 become 7 7 8 8, or just 7 7 with a capacity of 3.
        for (std::size_t i = 0; i < block_bytes && produced + 2 <= capacity; ++i, produced += 2)
            into[produced] = into[produced + 1] = blocks[i];
        return nullptr;
    }
    // Low byte first: 0xF4 and 0x01 make 500 samples, and with two channels of 16 bits a block
    // decodes to 500 * 2 * 2 = 2000 bytes.
    const std::size_t per_block = static_cast<std::size_t>(layout.format[18] | layout.format[19] << 8);
    const std::size_t out_block = per_block * layout.channels * 2;
    // A decoded block that does not fit whole is left out, never cut.
    for (std::size_t at = 0; at < block_bytes && produced + out_block <= capacity; at += layout.block_bytes) {
        std::memset(into + produced, blocks[at], out_block);
        produced += out_block;
    }
    return nullptr;
}

// Arrival depends on the count of file reads, not on the clock, and is judged from the front: a
// request due after 5 reads holds back one behind it that is due after 2.
bool take_urgent_request(player_request& request) {
    // Those that have arrived join the queue, in order.
    while (!the_world.waiting.empty() && the_world.waiting.front().after_reads <= the_world.file_reads) {
        player_request evicted;
        push_request(*the_world.queue, the_world.waiting.front().request, evicted);
        the_world.waiting.pop_front();
    }
    return take_urgent(*the_world.queue, request);
}

const char* engine_open() {
    // Opening an open engine succeeds without being counted, so engine_opens tells the real
    // openings.
    if (the_world.engine_is_open) return nullptr;
    if (!the_world.engine_installed) return no_audio_engine;
    if (!the_world.device) return no_output_device;
    ++the_world.engine_opens;
    the_world.engine_is_open = true;
    return nullptr;
}

engine_event engine_check() {
    const engine_event event = the_world.event;
    // Reading clears the event, so a loss is reported once.
    the_world.event = engine_event::none;
    return event;
}

void engine_close() {
    if (!the_world.engine_is_open) return;  // nothing open: nothing to close
    for (const recorded_voice& voice : the_world.voices)
        if (!voice.destroyed) broken("the engine closed before its voices");
    ++the_world.engine_closes;
    the_world.engine_is_open = false;
    // Closing is what ends a loss: voices can be had again after the next engine_open.
    the_world.engine_lost = false;
}

voice_handle engine_voice(const std::uint8_t* format, std::size_t format_bytes) {
    if (!the_world.engine_is_open) broken("a voice asked of no engine");
    // A refused voice leaves no entry, so the list holds only voices that were handed out.
    if (the_world.engine_lost || the_world.refuses_formats) return nullptr;
    recorded_voice voice;
    voice.format.assign(reinterpret_cast<const char*>(format), format_bytes);
    // The tag is the first two bytes, low byte first, so the format must have at least two.
    voice.format_tag = static_cast<std::uint16_t>(format[0] | format[1] << 8);
    the_world.voices.push_back(voice);
    return reinterpret_cast<voice_handle>(the_world.voices.size());
}

bool engine_queue(voice_handle voice, const std::uint8_t* samples, std::size_t bytes, bool repeat, bool last) {
    recorded_voice& entry = voice_of(voice);
    if (bytes == 0) broken("an empty piece queued");
    if (!entry.pieces.empty() && entry.pieces.back().last) broken("a piece queued after the last");
    // The copy keeps what was queued; the address lets give_back_sample_memory find pieces still
    // in use.
    entry.pieces.push_back({std::string(reinterpret_cast<const char*>(samples), bytes), samples, repeat, last});
    return true;
}

bool engine_play(voice_handle voice, bool rises) {
    recorded_voice& entry = voice_of(voice);
    if (entry.playing) broken("a voice started twice");
    entry.playing = true;
    entry.rose = rises;
    // Starts and fades share this counter. A first voice started and then faded gets 1 and 2, and
    // 0 means it never happened.
    entry.started_order = ++the_world.calls;
    return true;
}

// Asking is what moves the position: three looks at a playing voice give 480, 960 and 1440.
std::uint64_t engine_samples_played(voice_handle voice) {
    recorded_voice& entry = voice_of(voice);
    // A paused voice stands where it is, as a stalled engine's do.
    if (!the_world.engine_stalls && entry.playing && !entry.paused) entry.samples_played += 480;
    return entry.samples_played;
}

std::size_t engine_queued(voice_handle voice) {
    const recorded_voice& entry = voice_of(voice);
    // The test sets `played` and must keep it within the number of pieces, or the unsigned
    // difference wraps.
    return entry.pieces.size() - entry.played;
}

void engine_fade_out(voice_handle voice) {
    recorded_voice& entry = voice_of(voice);
    entry.faded = true;
    entry.faded_at_reads = the_world.file_reads;
    entry.faded_order = ++the_world.calls;
    // Without this setting the voice stays unsilenced until the test sets `silent`, which lets a
    // test hold a fade open.
    if (the_world.fades_end_silent) entry.silent = true;
}

bool engine_silent(voice_handle voice) { return voice_of(voice).silent; }

// The entry stays, so other handles keep their places and tests can still read the record.
// Destroying twice aborts in voice_of.
void engine_destroy(voice_handle voice) { voice_of(voice).destroyed = true; }

void engine_set_level(voice_handle voice, int level) {
    recorded_voice& entry = voice_of(voice);
    if (entry.destroyed) broken("a level set on a destroyed voice");
    entry.levels.push_back(level);
    entry.level = level;
}

void engine_pause(voice_handle voice) {
    recorded_voice& entry = voice_of(voice);
    if (!entry.playing) broken("a voice paused that never played");
    if (entry.paused) broken("a voice paused twice");
    entry.paused = true;
    ++entry.pauses;
}

bool engine_resume(voice_handle voice) {
    recorded_voice& entry = voice_of(voice);
    // A voice that was never started is started here, and so takes its place in the order of
    // calls.
    if (!entry.playing) return engine_play(voice, false);
    if (!entry.paused) broken("a voice resumed that was not paused");
    entry.paused = false;
    return true;
}

void note_caller_line(const char* line) { the_world.caller_lines.push_back(line); }
