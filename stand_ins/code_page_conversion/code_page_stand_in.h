// WideCharToMultiByte as documented, for the two ANSI code pages a pilot's
// Windows most often has: 1252 (Western European) and 65001 (UTF-8, the
// "Use Unicode UTF-8" option). Under 65001 the flags must be 0 or
// WC_ERR_INVALID_CHARS, and the default character and its flag must be
// absent; otherwise the call fails (ERROR_INVALID_FLAGS,
// ERROR_INVALID_PARAMETER). Under 1252 a character the code page lacks
// becomes the default character, or, without WC_NO_BEST_FIT_CHARS, its
// best-fit letter where it has one. Any other code page fails. The
// reason of the last failure is kept.
#pragma once

#include "code_page_text.h"

enum class conversion_refusal { none, invalid_flags, invalid_parameter, insufficient_buffer };

int stand_in_wide_char_to_multi_byte(unsigned code_page, unsigned long flags, const char16_t* units, int count,
                                     char* bytes, int size, const char* default_char, int* used_default);

conversion_refusal last_conversion_refusal();
