// An independent statement of the configuration file's integer rules, kept
// deliberately naive (one pass, 64-bit accumulator, no shared code with the
// tool) so that a difference from the tool's conversion points at a fault.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace model {

std::optional<std::int32_t> int32_from_text(std::string_view text);

}  // namespace model
