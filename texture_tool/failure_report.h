// The report a failed run prints on standard output, every line ended by
// CR LF:
//   An unhandled exception occurred at $XXXXXXXX :
//   <kind> : <message>
//     $XXXXXXXX      (one line per address, the place of the failure first)
//   <empty line>
#pragma once

#include "tool_failure.h"

#include <string>
#include <string_view>

std::string format_failure_report(const tool_failure& failure);

// Formats the report and hands it to write. When memory runs out while it
// is built, the report of an out-of-memory failure at the same addresses is
// written instead, built without allocating.
void write_failure_report(const tool_failure& failure, bool (*write)(std::string_view bytes));
