/*
 * Walks the chunks of a RIFF WAVE file and notes where the format and the samples lie. The format
 * pointer leads into the caller's string, which must outlive the result and stay unchanged.
 */
#include "bench_wav.h"

#include <cstring>

namespace {

std::uint32_t u32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool find_wav_chunks(const std::string& file, bench_wav& wav) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    const std::size_t size = file.size();
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
    wav = bench_wav{};
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::size_t length = u32(bytes + at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within size, so the subtraction cannot wrap.
        if (length > size - body) return false;
        if (std::memcmp(bytes + at, "fmt ", 4) == 0 && length >= 16) {
            wav.format = bytes + body;
            wav.format_bytes = length;
            wav.frames_per_second = u32(bytes + body + 4);
            wav.block_bytes = u16(bytes + body + 12);
        } else if (std::memcmp(bytes + at, "data", 4) == 0) {
            wav.data_offset = body;
            wav.data_bytes = length;
        }
        // Chunks are padded to even length: one of 5 bytes takes up 6.
        at = body + length + (length & 1);
    }
    // Offset 0 can mean "not found", because a data body starts at 20 or later.
    return wav.format && wav.data_offset && wav.block_bytes && wav.frames_per_second;
}
