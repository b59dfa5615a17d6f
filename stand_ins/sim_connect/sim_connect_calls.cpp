#include "sim_connect_calls.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t e_pointer = static_cast<std::int32_t>(0x80004003u);
constexpr std::uintptr_t first_handle = 0x5C00;

// Connections are numbered from 1 in the order they are opened; the handle
// given out is first_handle + number. Entry n tells whether n is open.
std::vector<bool> connection_open(1, false);

std::uint32_t connections_opened() { return static_cast<std::uint32_t>(connection_open.size() - 1); }

bool is_open(std::uint32_t number) { return number != 0 && connection_open[number]; }

std::uint32_t connection_number(void* handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value <= first_handle || value > first_handle + connections_opened()) return 0;
    return static_cast<std::uint32_t>(value - first_handle);
}

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

std::string describe_handle(void* handle) {
    if (handle == nullptr) return "handle null";
    const std::uint32_t number = connection_number(handle);
    if (number == 0) return "handle " + hex(reinterpret_cast<std::uintptr_t>(handle)) + " (unknown)";
    std::string text = "handle " + std::to_string(number);
    if (!is_open(number)) text += " (closed)";
    return text;
}

std::string describe_text(const char* text) {
    if (text == nullptr) return "null";
    return '"' + std::string(text) + '"';
}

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

std::int32_t record_result(std::string line, std::int32_t result) {
    if (result != 0) line += " -> " + hex(static_cast<std::uint32_t>(result));
    sim_connect_record(line);
    return result;
}

}  // namespace

void sim_connect_forget_connections() {
    connection_open.assign(1, false);
}

extern "C" {

std::int32_t SIM_CONNECT_API SimConnect_Open(void** handle_out, const char* client_name,
                                             void* window, std::uint32_t user_event,
                                             void* event_handle, std::uint32_t config_index) {
    std::string line = "SimConnect_Open(client " + describe_text(client_name) +
                       arg_hex("window", reinterpret_cast<std::uintptr_t>(window)) +
                       arg("user_event", user_event) +
                       arg_hex("event", reinterpret_cast<std::uintptr_t>(event_handle)) +
                       arg("config", config_index) + ")";
    if (handle_out == nullptr) return record_result(line + " handle_out null", e_pointer);
    const std::int32_t result = sim_connect_open_result();
    if (result < 0) {
        *handle_out = sim_connect_junk_handle;
        return record_result(line, result);
    }
    connection_open.push_back(true);
    const std::uint32_t number = connections_opened();
    *handle_out = reinterpret_cast<void*>(first_handle + number);
    return record_result(line + " opened handle " + std::to_string(number), result);
}

std::int32_t SIM_CONNECT_API SimConnect_AddToDataDefinition(void* handle, std::uint32_t define_id,
                                                            const char* datum_name,
                                                            const char* units_name,
                                                            std::uint32_t datum_type,
                                                            float epsilon, std::uint32_t datum_id) {
    return record_result("SimConnect_AddToDataDefinition(" + describe_handle(handle) +
                             arg("define", define_id) + ", datum " + describe_text(datum_name) +
                             ", units " + describe_text(units_name) + arg("type", datum_type) +
                             ", epsilon " + describe_float<float, std::uint32_t>(epsilon) +
                             arg_hex("datum_id", datum_id) + ")",
                         0);
}

std::int32_t SIM_CONNECT_API SimConnect_SetDataOnSimObject(void* handle, std::uint32_t define_id,
                                                           std::uint32_t object_id,
                                                           std::uint32_t flags,
                                                           std::uint32_t array_count,
                                                           std::uint32_t unit_size, void* data) {
    return record_result("SimConnect_SetDataOnSimObject(" + describe_handle(handle) +
                             arg("define", define_id) + arg("object", object_id) +
                             arg_hex("flags", flags) + arg("count", array_count) +
                             arg("size", unit_size) + ", data " +
                             describe_data(data, unit_size) + ")",
                         0);
}

std::int32_t SIM_CONNECT_API SimConnect_Text(void* handle, std::uint32_t text_type, float seconds,
                                             std::uint32_t event_id, std::uint32_t data_size,
                                             void* data) {
    return record_result("SimConnect_Text(" + describe_handle(handle) + arg_hex("type", text_type) +
                             ", seconds " + describe_float<float, std::uint32_t>(seconds) +
                             arg("event", event_id) + arg("size", data_size) + ", data " +
                             describe_bytes(data, data_size) + ")",
                         0);
}

std::int32_t SIM_CONNECT_API SimConnect_Close(void* handle) {
    const std::string line = "SimConnect_Close(" + describe_handle(handle) + ")";
    if (const std::uint32_t number = connection_number(handle); is_open(number)) {
        connection_open[number] = false;
        return record_result(line, 0);
    }
    return record_result(line, static_cast<std::int32_t>(0x80004005u));
}

}  // extern "C"
