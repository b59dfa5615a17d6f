// Everything the player asks of the machine, in one seam: the files, the
// memory for samples, the log, the clock, the codecs and the audio engine.
// On Windows these are Win32, ACM and
// XAudio2 calls, all made on the player's own thread; natively a stand-in
// serves them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player_request.h"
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
// Exactly `size` bytes from `offset`; a file that holds fewer is a failure.
const char* read_sound_file(const char* path, std::uint64_t offset, std::uint8_t* into, std::size_t size);

// The file a streamed voice started on, known by its identity, so that
// each piece is read from that file or not at all: a file renamed into its
// place, the same file written over, or a deleted one fails the read with
// the reason. No handle is kept between reads, so a maker can still save
// over it. Null and the reason when the file is no longer the one stamped.
using known_file = void*;
known_file know_sound_file(const char* path, const file_stamp& stamp, const char*& reason);
const char* read_known_file(known_file file, std::uint64_t offset, std::uint8_t* into, std::size_t size);
void forget_sound_file(known_file file);

void* take_sample_memory(std::size_t bytes);  // null when none is left
void give_back_sample_memory(void* block);

// The log a maker asked for (an empty GaugeSound.log beside the DLL):
// "full path: reason" for a request that is not heard, and
// "audio engine: what happened" for the engine's losses and recoveries.
void note_refused_file(const char* path, const char* reason);
void note_engine_event(const char* what);
// A caller's own line, as it stands.
void note_caller_line(const char* line);
// A request whose text cannot even be taken as a path: "what: reason",
// `what` as it stands.
void note_refused_request(const char* what, const char* reason);

std::uint32_t player_clock_ms();

// Decodes whole blocks of ADPCM, or bytes of u-law or a-law, to the 16-bit
// PCM of wav_layout::playable_format; `produced` is how many bytes it wrote,
// at most `capacity`. Pieces of any whole number of blocks decode alone.
// The reason when the system's codecs cannot.
const char* decode_to_pcm(const wav_layout& layout, const std::uint8_t* blocks, std::size_t block_bytes,
                          std::uint8_t* into, std::size_t capacity, std::size_t& produced);

// The audio engine on the default output device.
using voice_handle = void*;

// What engine_open gives when it cannot open one.
inline constexpr char no_output_device[] = "no output device";
inline constexpr char no_audio_engine[] = "no audio engine: XAudio2 is not installed";  // not on the system at all

// Opens the engine where it is not open; null, or why not: no_output_device
// or no_audio_engine.
const char* engine_open();
// What befell the open engine since the last look: it was lost (the device
// went, the audio service restarted), or the default device is another
// that it does not follow by itself. Either way its voices and it must be
// made again.
enum class engine_event : std::uint8_t { none, lost, device_changed };
engine_event engine_check();
// Every voice must be destroyed first; with no engine open it still gives
// back what engine_open made on the way (the device watch).
void engine_close();

// A voice for samples of the format, stopped, with nothing queued; null
// when the engine refuses the format.
voice_handle engine_voice(const std::uint8_t* format, std::size_t format_bytes);
// Queues samples that stay in place until the voice has played them or is
// destroyed; `repeat` plays them again and again, `last` ends the stream.
bool engine_queue(voice_handle voice, const std::uint8_t* samples, std::size_t bytes, bool repeat, bool last);
// `rises`: the voice takes the place of one that fades, and rises from
// silence over the same ramp in the same engine pass.
bool engine_play(voice_handle voice, bool rises);
// How many queued pieces the voice has not played to their end.
std::size_t engine_queued(voice_handle voice);
// How many samples the voice has played since it started: a count that
// stands still while pieces wait means that the engine no longer runs.
std::uint64_t engine_samples_played(voice_handle voice);
// Takes the voice to silence over about 5 ms inside the engine's own
// processing; engine_silent tells once it has got there.
void engine_fade_out(voice_handle voice);
// The voice's level in hundredths of a decibel (0 full, -10000 silent),
// reached over about 5 ms inside the engine's processing; set before the
// voice plays, its first sample has it.
void engine_set_level(voice_handle voice, int level);
// Stops a playing voice where it is, fading out over about 5 ms on samples
// it had already taken; engine_resume lets it go on from the next sample,
// rising over the same ramp. A voice that never played starts at resume.
void engine_pause(voice_handle voice);
bool engine_resume(voice_handle voice);
bool engine_silent(voice_handle voice);
void engine_destroy(voice_handle voice);
