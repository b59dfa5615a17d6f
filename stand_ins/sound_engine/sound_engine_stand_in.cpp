#include "sound_engine_stand_in.h"

#include <cstdlib>
#include <cstring>

namespace {

sound_world the_world;
std::uint64_t next_write_time = 1;

}  // namespace

sound_world& world() { return the_world; }

void reset_sound_world() { the_world = sound_world{}; }

void put_file(const std::string& path, const std::string& bytes) {
    the_world.files[path] = {bytes, {bytes.size(), next_write_time++}};
}

std::vector<const recorded_voice*> sounding_voices() {
    std::vector<const recorded_voice*> out;
    for (const recorded_voice& voice : the_world.voices)
        if (!voice.destroyed && !voice.faded) out.push_back(&voice);
    return out;
}

const char* stamp_sound_file(const char* path, file_stamp& stamp) {
    auto found = the_world.files.find(path);
    if (found == the_world.files.end()) return "file not found";
    stamp = found->second.stamp;
    return nullptr;
}

const char* read_sound_file(const char* path, std::uint8_t* into, std::size_t size) {
    auto found = the_world.files.find(path);
    if (found == the_world.files.end()) return "file not found";
    if (found->second.bytes.size() != size) return "file changed while read";
    ++the_world.file_reads;
    std::memcpy(into, found->second.bytes.data(), size);
    return nullptr;
}

void* take_sample_memory(std::size_t bytes) {
    ++the_world.memory_blocks;
    return std::malloc(bytes);
}

void* shrink_sample_memory(void* block, std::size_t bytes) {
    void* smaller = std::realloc(block, bytes ? bytes : 1);
    return smaller ? smaller : block;
}

void give_back_sample_memory(void* block) {
    if (!block) return;
    --the_world.memory_blocks;
    std::free(block);
}

void note_refused_file(const char* path, const char* reason) {
    the_world.refusals.push_back(std::string(path) + ": " + reason);
}

std::uint32_t player_clock_ms() { return the_world.now_ms; }

// Silence of the decoded length: each block's samples per block, from the
// format's own field (after cbSize).
const char* decode_to_pcm(const wav_layout& layout, const std::uint8_t*, decoded_samples& out) {
    if (!the_world.codecs) return "no codec decodes its ADPCM";
    std::size_t per_block = layout.format[18] | layout.format[19] << 8;
    std::size_t frames = layout.data_bytes / layout.block_bytes * per_block;
    out.sample_bytes = frames * layout.channels * 2;
    out.samples = static_cast<std::uint8_t*>(take_sample_memory(out.sample_bytes));
    std::memset(out.samples, 0, out.sample_bytes);
    std::uint8_t pcm[18] = {1, 0};
    pcm[2] = static_cast<std::uint8_t>(layout.channels);
    std::memcpy(out.format, pcm, sizeof pcm);
    out.format_bytes = sizeof pcm;
    return nullptr;
}

bool engine_open() {
    if (the_world.engine_is_open) return true;
    if (!the_world.device) return false;
    ++the_world.engine_opens;
    the_world.engine_is_open = true;
    the_world.device_changed = false;
    return true;
}

bool engine_is_stale() {
    return the_world.engine_is_open && (!the_world.device || the_world.device_changed);
}

void engine_close() {
    if (!the_world.engine_is_open) return;
    for (const recorded_voice& voice : the_world.voices)
        if (!voice.destroyed) std::abort();  // the engine's voices go first
    ++the_world.engine_closes;
    the_world.engine_is_open = false;
}

// A voice's handle is its place in `voices`, plus one.
voice_handle engine_start(const std::uint8_t* format, std::size_t, const std::uint8_t* samples,
                          std::size_t sample_bytes, bool repeat) {
    if (!the_world.engine_is_open) std::abort();
    recorded_voice voice;
    voice.samples.assign(reinterpret_cast<const char*>(samples), sample_bytes);
    voice.format_tag = static_cast<std::uint16_t>(format[0] | format[1] << 8);
    voice.repeat = repeat;
    the_world.voices.push_back(voice);
    return reinterpret_cast<voice_handle>(the_world.voices.size());
}

namespace {
recorded_voice& voice_of(voice_handle handle) {
    return the_world.voices.at(reinterpret_cast<std::size_t>(handle) - 1);
}
}  // namespace

void engine_fade_out(voice_handle voice) { voice_of(voice).faded = true; }
bool engine_finished(voice_handle voice) { return voice_of(voice).finished; }
void engine_destroy(voice_handle voice) {
    recorded_voice& entry = voice_of(voice);
    if (entry.destroyed) std::abort();
    entry.destroyed = true;
}
