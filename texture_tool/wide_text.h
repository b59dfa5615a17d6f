// Windows names are UTF-16, and may hold surrogates that pair with nothing.
// The tool's texts hold them as WTF-8: UTF-8 that also encodes a lone
// surrogate, so that any name goes from the system into a text and back
// unchanged, and ASCII bytes stay what they are.
#pragma once

#include <string>
#include <string_view>

std::string text_from_utf16(std::u16string_view wide);

// A byte that begins no well-formed sequence becomes U+FFFD; the texts the
// tool makes from the system's own names hold none.
std::u16string utf16_from_text(std::string_view text);
