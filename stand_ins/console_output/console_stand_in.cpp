#include "console_stand_in.h"

namespace {
constinit console_observer observer = nullptr;
}  // namespace

void set_console_observer(console_observer new_observer) { observer = new_observer; }

void write_console_text(const char* text, std::size_t length) {
    if (observer) observer(std::string_view(text, length));
}
