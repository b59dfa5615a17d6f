#include "tool_failure.h"

#include "code_addresses.h"

std::string_view failure_kind_name(failure_kind kind) {
    switch (kind) {
        case failure_kind::file_open: return "FileOpenFailure";
        case failure_kind::file_create: return "FileCreateFailure";
        case failure_kind::stream_write: return "StreamWriteFailure";
        case failure_kind::utf16_text: return "TextEncodingFailure";
        case failure_kind::console_write: return "ConsoleWriteFailure";
        case failure_kind::out_of_memory: return "OutOfMemory";
        case failure_kind::runtime: return "RuntimeFailure";
    }
    return "Failure";
}

// Not inlined, so that the frame skipped below is this one and the first
// address is the point in the caller where the failure arose.
[[gnu::noinline]] void raise_failure(failure_kind kind, std::string message, failure_detail detail,
                                     failure_cause cause) {
    tool_failure failure{kind, std::move(message)};
    failure.detail = detail;
    failure.cause = cause;
    failure.address_count =
        capture_code_addresses(failure.addresses.data(), failure.addresses.size());
    throw failure;
}
