/*
 * Registers all 201 names in one loop; the last index, 200, yields the stop variable.
 */
#include "sound_variables.h"

#include "panel_services.h"
#include "slot_table.h"

void register_sound_variables() {
    const PANELS& panel = panel_services();
    for (int i = 0; i < sound_variable_count; ++i)
        panel.register_named_variable(sound_variable_name(i));
}
