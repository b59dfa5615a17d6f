// A SimConnect call as one text line with all of its arguments, floats given
// exactly (shortest decimal and the IEEE bits), the handle by the connection
// it names ("handle 2", "handle 2 (closed)", "handle 0x1234 (unknown)"), and
// a result other than S_OK after "->". Both packagings trace these lines.
#pragma once

#include <string>

#include "sim_connect_calls.h"

std::string describe_sim_connect_call(const sim_connect_call& call);
