// The payload gauge's callback: connects at initialise, answers the
// PAYLOAD SAVE and FUEL SAVE requests at every update, disconnects at kill.
#pragma once

#include <cstdint>

#include "panel_api.h"

void FSAPI payload_gauge_callback(GAUGEHDR* gauge, std::int32_t service_id,
                                  std::uint32_t extra_data);
