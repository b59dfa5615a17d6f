#include "module_frame.h"

// All setting up and releasing happens in the gauge callbacks.
void FSAPI module_init() {}
void FSAPI module_deinit() {}
