// Calculator code for the three flag variables, exactly as executed.
#pragma once

namespace flag_expressions {
inline constexpr const char* read_loaded = "(L:PAYLOAD DATA LOADED,bool)";
inline constexpr const char* set_loaded = "1 (>L:PAYLOAD DATA LOADED,bool)";
inline constexpr const char* clear_loaded = "0 (>L:PAYLOAD DATA LOADED,bool)";
inline constexpr const char* read_payload_save = "(L:PAYLOAD SAVE,bool)";
inline constexpr const char* clear_payload_save = "0 (>L:PAYLOAD SAVE,bool)";
inline constexpr const char* read_fuel_save = "(L:FUEL SAVE,bool)";
inline constexpr const char* clear_fuel_save = "0 (>L:FUEL SAVE,bool)";
}  // namespace flag_expressions
