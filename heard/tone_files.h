// WAV files of one tone each, at 0.8 of full scale (or a level of their
// own), in the encodings the heard scenarios name: the pitch tells which
// file was heard; a pitch of 0 is silence.
#pragma once

#include <cstdint>
#include <string>

#include "heard_list.h"

namespace heard {

// The whole file: `lead_ms` of silence, then `seconds` of the tone at `level`.
std::string tone_file(const encoding& e, double hz, double seconds, double lead_ms = 0, double level = 0.8);
// `first` for the first half of `frames`, `second` for the rest.
std::string two_tone_file(const encoding& e, double first, double second, std::uint32_t frames);
// The whole IMA ADPCM blocks of `seconds` of the tone, repeated to `megabytes`.
std::string large_file(const encoding& e, double hz, double seconds, unsigned megabytes);

}  // namespace heard
