// The module's one SimConnect connection, shared by every gauge instance.
#pragma once

#include "sim_connect_api.h"

// Null while no connection is open.
extern sim_connect_handle sim_link;

// Opens the connection, adds the 51 data definitions and shows the
// "SimConnect link active." line; on failure reports it on standard output
// and leaves `sim_link` null.
void open_sim_link();

// Closes the connection if one is open.
void close_sim_link();
