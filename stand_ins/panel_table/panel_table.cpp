/*
 * Handles a call to a trapped slot: the observer runs first, then the message is written and the
 * process aborts.
 */
#include "panel_table.h"

#include <cstdio>
#include <cstdlib>

namespace {
constinit slot_trap_observer_fn observer = nullptr;
}  // namespace

void set_slot_trap_observer(slot_trap_observer_fn new_observer) { observer = new_observer; }

void panel_slot_trap_sprung(int slot) {
    if (observer) observer(slot);
    // Slots count four bytes each, so slot 69 is byte offset 276.
    std::fprintf(stderr,
                 "stand-in panel: slot %d (byte offset %d) called, which this table does not serve\n",
                 slot, 4 * slot);
    std::fflush(stderr);
    std::abort();
}
