// Standard output as trace text: one line however many lines were written,
// every byte readable and the text quoted without ambiguity ("\n", "\"",
// "\\", "\x07").
#pragma once

#include <string>
#include <string_view>

std::string escape_console_text(std::string_view written);
