// Who called an export: the module (DLL, gauge or program) that holds the
// code the call returns to, as Windows names it for that address; 0 for
// code in no module. The name is the module's handle, taken without a
// reference: a module unloaded and another loaded at its address is the
// same caller, which only matters to a caller that is gone.
#pragma once

#include "player_request.h"

caller_id caller_of(const void* return_address);
