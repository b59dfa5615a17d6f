// The error every failure of the texture tool raises. It carries its kind,
// its message and the code addresses of the place it was raised from, for
// the failure report, and what it means for the file and the pilot.
#pragma once

#include "failure_cause.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class failure_kind : unsigned char {
    file_open,      // the file is there but cannot be read
    file_create,    // the file cannot be created or replaced
    stream_write,   // fewer bytes written than the text holds
    utf16_text,     // the file is UTF-16 text, which a rewrite would destroy
    console_write,  // standard output refused the line
    out_of_memory,
    runtime,        // any other error of the language run time
};

// The name the failure report gives the kind.
std::string_view failure_kind_name(failure_kind kind);

// What a failure means for the file, beyond its kind.
enum class failure_detail : unsigned char {
    none,
    // The file was written by another program since it was read: read
    // again, it may need nothing more.
    changed_meanwhile,
    // The file was replaced all the same; its former text is kept under
    // the name the message gives.
    former_text_elsewhere,
    // Written over in place, the file could not be given its former bytes
    // back: it may hold part of the new text.
    written_in_part,
};

struct tool_failure {
    failure_kind kind;
    std::string message;
    // addresses[0] is the place of the failure, then its callers.
    std::array<std::uintptr_t, 32> addresses{};
    std::size_t address_count = 0;
    failure_detail detail = failure_detail::none;
    failure_cause cause = failure_cause::other;
};

// Throws a tool_failure whose first address is the caller's return point.
[[noreturn]] void raise_failure(failure_kind kind, std::string message, failure_detail detail = failure_detail::none,
                                failure_cause cause = failure_cause::other);
