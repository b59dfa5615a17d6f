/*
 * Drives the player binding and the variable polling from the panel's service calls.
 */
#include "sound_gauge_callback.h"

#include "player_binding.h"
#include "sound_polling.h"
#include "sound_variables.h"

void FSAPI sound_gauge_callback(GAUGEHDR*, std::int32_t service_id, std::uint32_t) {
    switch (service_id) {
        case PANEL_SERVICE_PRE_INITIALIZE:
            load_sound_player();
            register_sound_variables();
            break;
        case PANEL_SERVICE_PRE_UPDATE:
            // Binding comes first: polling calls through the entry points it refreshes, and skips
            // requests whose entry point is null.
            bind_sound_player();
            poll_sound_variables();
            break;
        case PANEL_SERVICE_PRE_KILL:
            release_sound_player();
            break;
        default:
            break;
    }
}
