// The module's 201 named variables as the panel system knows them.
#pragma once

// At initialise: register every slot variable in slot order, then the stop
// variable. Identifiers are not kept; each update looks them up again.
void register_sound_variables();
