// Where the fmt and data chunks of a RIFF WAVE file are: enough for the
// files the benchmarks write themselves, so that the bench does not follow
// the player's own reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct bench_wav {
    const std::uint8_t* format = nullptr;  // a WAVEFORMATEX and what follows it
    std::size_t format_bytes = 0;
    std::size_t data_offset = 0;
    std::size_t data_bytes = 0;
    std::uint32_t frames_per_second = 0;
    std::uint16_t block_bytes = 0;
};

// false when either chunk is missing or runs past the end.
bool find_wav_chunks(const std::string& file, bench_wav& wav);
