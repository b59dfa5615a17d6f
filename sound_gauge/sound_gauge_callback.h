// The gauge callback of "KWTR_XMLSound".
#pragma once

#include <cstdint>

#include "panel_api.h"

// 4: load the player and register the variables; 6: bind and poll;
// 12: release the player; any other id: nothing. Uses neither the header
// nor the extra data.
void FSAPI sound_gauge_callback(GAUGEHDR* gauge, std::int32_t service_id,
                                std::uint32_t extra_data);
