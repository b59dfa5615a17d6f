// A panel system whose services only return, for the benchmarks: every
// variable reads one value, every calculator code succeeds and writes no
// result, the element routines do nothing. It lives in a translation unit
// of its own, so that no caller can have its calls inlined away.
#pragma once

#include "panel_api.h"

// Every variable reads this value: 0 for an idle update, a request code for
// one where every variable holds that code.
extern double quiet_panel_value;

extern PANELS quiet_panel;
