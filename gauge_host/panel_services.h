// The one way module logic reaches the panel system: through the PANELS
// pointer that the panel system wrote into the exported ImportTable.
// Native tests point it at a stand-in table.
#pragma once

#include "panel_api.h"

extern "C" IMPORT_TABLE ImportTable;

inline const PANELS& panel_services() { return *ImportTable.panels.table; }
