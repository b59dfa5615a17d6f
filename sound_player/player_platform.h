// Everything the player asks of the machine, in one seam: the files, the
// memory for samples, the refusal log, the clock, the codecs and the audio
// engine. On Windows these are Win32, ACM and XAudio2 calls, all made on
// the player's own thread; natively a stand-in serves them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wav_reader.h"

// Size and last write time of a file, as the file system reports them.
struct file_stamp {
    std::uint64_t size = 0;
    std::uint64_t write_time = 0;
    bool operator==(const file_stamp&) const = default;
};

// path: as the caller gave it (ANSI text); the platform resolves it.
// Each gives the reason when it fails.
const char* stamp_sound_file(const char* path, file_stamp& stamp);
const char* read_sound_file(const char* path, std::uint8_t* into, std::size_t size);

void* take_sample_memory(std::size_t bytes);  // null when none is left
void* shrink_sample_memory(void* block, std::size_t bytes);
void give_back_sample_memory(void* block);

// Appends "path: reason" to the refusal log, where a maker asked for one.
void note_refused_file(const char* path, const char* reason);

std::uint32_t player_clock_ms();

// Decodes ADPCM samples to 16-bit PCM in memory from take_sample_memory;
// the reason when the codecs cannot.
struct decoded_samples {
    std::uint8_t format[format_capacity];  // a PCM WAVEFORMATEX
    std::size_t format_bytes = 0;
    std::uint8_t* samples = nullptr;
    std::size_t sample_bytes = 0;
};
const char* decode_to_pcm(const wav_layout& layout, const std::uint8_t* data, decoded_samples& out);

// The audio engine on the default output device.
using voice_handle = void*;
// Opens the engine where it is not open; false when there is no output
// device or no engine. An engine that no longer serves the default device
// (lost, or another one became the default) reports itself stale, and is
// closed and opened again.
bool engine_open();
bool engine_is_stale();
void engine_close();  // every voice must be destroyed first
// Starts a voice over samples that stay in place until it is destroyed;
// null when the engine refuses the format.
voice_handle engine_start(const std::uint8_t* format, std::size_t format_bytes,
                          const std::uint8_t* samples, std::size_t sample_bytes, bool repeat);
void engine_fade_out(voice_handle voice);  // to silence within a few milliseconds
bool engine_finished(voice_handle voice);  // a sound played once has ended
void engine_destroy(voice_handle voice);
