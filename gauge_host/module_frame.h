// What every gauge module shares: empty module routines and the Linkage
// record for a module with one gauge. Each module defines its own records
// with these, as constant-initialised static data.
#pragma once

#include "panel_api.h"

void FSAPI module_init();
void FSAPI module_deinit();

constexpr LINKAGE make_linkage(GAUGEHDR* gauge) {
    return LINKAGE{MODULE_ID_GAUGE, &module_init, &module_deinit, 0, 0,
                   MODULE_VERSION_GAUGE, {gauge, nullptr}};
}
