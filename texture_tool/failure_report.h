// The report a failed run prints on standard output, every line ended by
// CR LF:
//   An unhandled exception occurred at $XXXXXXXX :
//   <kind> : <message>
//     $XXXXXXXX      (one line per address, the place of the failure first)
//   <empty line>
#pragma once

#include "tool_failure.h"

#include <string>

std::string format_failure_report(const tool_failure& failure);
