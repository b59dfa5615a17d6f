/*
 * Passes each write to the observer, then to the trace, escaping the text only when a trace is
 * wanted.
 */
#include "console_stand_in.h"

#include "console_text.h"
#include "trace_channel.h"

namespace {
constinit console_observer observer = nullptr;
}  // namespace

void set_console_observer(console_observer new_observer) { observer = new_observer; }

void write_console_text(const char* text, std::size_t length) {
    const std::string_view written(text, length);
    // The view borrows the caller's bytes, so an observer that keeps the text must copy it.
    if (observer) observer(written);
    if (trace_wanted()) emit_trace("stdout: \"%s\"", escape_console_text(written).c_str());
}
