#include "tone_files.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace heard {

namespace {

constexpr double pi = 3.14159265358979323846;

void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

void put_sample(std::string& out, double v, const encoding& e) {
    if (e.tag == 3) {
        const float f = static_cast<float>(v);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put(out, bits, 4);
    } else if (e.bits == 8) {
        put(out, static_cast<std::uint32_t>(std::lround(v * 127) + 128), 1);
    } else {
        const double full = std::ldexp(1.0, static_cast<int>(e.bits) - 1) - 1;
        put(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * full))), int(e.bits / 8));
    }
}

}  // namespace

std::string tone_file(const encoding& e, double hz, double seconds, double lead_ms) {
    const auto silent = static_cast<std::uint32_t>(std::lround(lead_ms * e.rate / 1000));
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * e.rate));
    const unsigned block = e.channels * e.bits / 8;
    std::string data;
    data.reserve(std::size_t(silent + frames) * block);
    for (std::uint32_t n = 0; n < silent + frames; ++n) {
        std::string one;
        put_sample(one, n < silent ? 0.0 : 0.8 * std::sin(2 * pi * hz * (n - silent) / e.rate), e);
        for (unsigned c = 0; c < e.channels; ++c) data += one;
    }
    std::string fmt;
    put(fmt, e.extensible ? 0xFFFE : e.tag, 2);
    put(fmt, e.channels, 2);
    put(fmt, e.rate, 4);
    put(fmt, e.rate * block, 4);
    put(fmt, block, 2);
    put(fmt, e.bits, 2);
    if (e.extensible) {
        put(fmt, 22, 2);
        put(fmt, e.bits, 2);
        put(fmt, (1u << e.channels) - 1, 4);
        put(fmt, e.tag, 2);
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string body = "WAVEfmt ";
    put(body, static_cast<std::uint32_t>(fmt.size()), 4);
    body += fmt + "data";
    put(body, static_cast<std::uint32_t>(data.size()), 4);
    body += data;
    std::string riff = "RIFF";
    put(riff, static_cast<std::uint32_t>(body.size()), 4);
    return riff + body;
}

}  // namespace heard
