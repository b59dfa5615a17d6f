// Levels as the XML side writes them into XMLSNDVOL<n>: hundredths of a
// decibel, 0 full level, -10000 silent.
#pragma once

#include <cstdint>

inline constexpr std::int32_t level_full = 0;
inline constexpr std::int32_t level_silent = -10000;

// Held at the ends; NaN and the infinities count as 0; a fraction goes to
// the nearest whole hundredth. Only quiet comparisons touch a value that
// may be NaN, so nothing raises a floating-point exception in the host.
inline std::int32_t level_from_value(double value) {
    if (value != value) return level_full;
    if (value == __builtin_inf() || value == -__builtin_inf()) return level_full;
    if (value >= 0.0) return level_full;
    if (value <= -10000.0) return level_silent;
    return static_cast<std::int32_t>(value - 0.5);
}
