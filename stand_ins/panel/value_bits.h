// A panel value's bits, for comparing values exactly (NaNs and signed zeros
// included) and for making unusual values without floating-point arithmetic.
#pragma once

#include <bit>
#include <cstdint>

constexpr std::uint64_t bits_of(double value) { return std::bit_cast<std::uint64_t>(value); }
constexpr double from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }
