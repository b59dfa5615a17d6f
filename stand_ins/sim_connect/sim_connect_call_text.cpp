/*
 * Formats a recorded SimConnect call as one line: describe_arguments picks the layout by call
 * kind, small helpers render handles, strings, bytes and floats, and describe_sim_connect_call
 * appends a nonzero result. Nothing is stored between calls. The pointers inside the call are read
 * here, so the text has to be made while they are still valid.
 */
#include "sim_connect_call_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Null is tested before the connection number because both null and unknown handles carry
// connection 0. The closed mark reflects the state when the call came, so the first close of
// connection 2 reads "handle 2" and a second one "handle 2 (closed)".
std::string describe_handle(const sim_connect_call& call) {
    if (call.handle == nullptr) return "handle null";
    if (call.connection == 0)
        return "handle " + hex(reinterpret_cast<std::uintptr_t>(call.handle)) + " (unknown)";
    std::string text = "handle " + std::to_string(call.connection);
    if (!call.connection_open) text += " (closed)";
    return text;
}

std::string describe_text(const char* text) {
    if (text == nullptr) return "null";
    return '"' + std::string(text) + '"';
}

// Keeps any byte sequence on one printable line: NUL becomes \0, a newline \x0a, and quotes and
// backslashes get a backslash so that the closing quote stays unambiguous.
std::string describe_bytes(const void* data, std::uint32_t size) {
    if (data == nullptr) return "null";
    std::string text = "\"";
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::uint32_t i = 0; i < size; ++i) {
        const unsigned char c = bytes[i];
        if (c == 0) {
            text += "\\0";
        } else if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        }
    }
    return text + '"';
}

// Bits must be an unsigned integer as wide as Float, since the copy takes sizeof bits from the
// value. to_chars without a precision gives the shortest digits that read back to the same value,
// so 10.0f becomes "10 [0x41200000]". The bits also separate values whose digits agree, such as
// NaNs with different payloads.
template <typename Float, typename Bits>
std::string describe_float(Float value) {
    char digits[40];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    return std::string(digits, end) + " [" + hex(bits) + "]";
}

std::string describe_data(const void* data, std::uint32_t size) {
    if (data == nullptr) return "null";
    // Only an 8-byte block is read as a double; any other size is dumped byte by byte, so a wrong
    // unit_size shows up in the line instead of being misread.
    if (size != sizeof(double)) return describe_bytes(data, size);
    double value;
    std::memcpy(&value, data, sizeof value);
    return describe_float<double, std::uint64_t>(value);
}

std::string arg(const char* name, std::uint64_t value) {
    return std::string(", ") + name + ' ' + std::to_string(value);
}

std::string arg_hex(const char* name, std::uint64_t value) {
    return std::string(", ") + name + ' ' + hex(value);
}

// No incoming handle is printed, as Open receives none; the number of the new connection follows
// instead. It stays 0 when the open fails, and the suffix is then left out.
std::string describe_open(const sim_connect_call& call) {
    std::string line = "SimConnect_Open(client " + describe_text(call.client_name) +
                       arg_hex("window", reinterpret_cast<std::uintptr_t>(call.window)) +
                       arg("user_event", call.user_event) +
                       arg_hex("event", reinterpret_cast<std::uintptr_t>(call.event_handle)) +
                       arg("config", call.config_index) + ")";
    if (call.handle_out_null) return line + " handle_out null";
    if (call.opened != 0) line += " opened handle " + std::to_string(call.opened);
    return line;
}

std::string describe_arguments(const sim_connect_call& call) {
    switch (call.kind) {
    case sim_connect_call_kind::open: return describe_open(call);
    case sim_connect_call_kind::add_to_data_definition:
        return "SimConnect_AddToDataDefinition(" + describe_handle(call) +
               arg("define", call.define_id) + ", datum " + describe_text(call.datum_name) +
               ", units " + describe_text(call.units_name) + arg("type", call.datum_type) +
               ", epsilon " + describe_float<float, std::uint32_t>(call.epsilon) +
               arg_hex("datum_id", call.datum_id) + ")";
    case sim_connect_call_kind::set_data:
        return "SimConnect_SetDataOnSimObject(" + describe_handle(call) +
               arg("define", call.define_id) + arg("object", call.object_id) +
               arg_hex("flags", call.flags) + arg("count", call.array_count) +
               arg("size", call.unit_size) + ", data " + describe_data(call.data, call.unit_size) +
               ")";
    case sim_connect_call_kind::text:
        return "SimConnect_Text(" + describe_handle(call) + arg_hex("type", call.text_type) +
               ", seconds " + describe_float<float, std::uint32_t>(call.seconds) +
               arg("event", call.event_id) + arg("size", call.data_size) + ", data " +
               describe_bytes(call.data, call.data_size) + ")";
    case sim_connect_call_kind::close: return "SimConnect_Close(" + describe_handle(call) + ")";
    case sim_connect_call_kind::subscribe:
        return "SimConnect_SubscribeToSystemEvent(" + describe_handle(call) + arg("event", call.event_id) +
               ", " + describe_text(call.system_event_name) + ")";
    case sim_connect_call_kind::next_dispatch: {
        std::string line = "SimConnect_GetNextDispatch(" + describe_handle(call) + ")";
        // A null message means that nothing was handed out, so the line ends after the handle.
        if (!call.message) return line;
        // The id decides before the cast: a quit message carries only the header, so event_id and
        // data mean nothing for it.
        if (call.message->id == SIMCONNECT_RECV_ID_QUIT) return line + " quit";
        const auto* event = reinterpret_cast<const SIMCONNECT_RECV_EVENT*>(call.message);
        return line + " event " + std::to_string(event->event_id) + " data " + std::to_string(event->data);
    }
    }
    return "SimConnect_?";
}

}  // namespace

std::string describe_sim_connect_call(const sim_connect_call& call) {
    std::string line = describe_arguments(call);
    // The cast to 32 unsigned bits comes before the widening in hex; without it a negative result
    // would be sign-extended, and 0x80004005 would print as 0xffffffff80004005.
    if (call.result != 0) line += " -> " + hex(static_cast<std::uint32_t>(call.result));
    return line;
}
