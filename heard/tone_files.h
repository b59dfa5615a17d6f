// WAV files of one tone each, at 0.8 of full scale, in the encodings the
// heard scenarios name: the pitch tells which file was heard.
#pragma once

#include <string>

#include "heard_list.h"

namespace heard {

// The whole file: `lead_ms` of silence, then `seconds` of the tone.
std::string tone_file(const encoding& e, double hz, double seconds, double lead_ms = 0);

}  // namespace heard
