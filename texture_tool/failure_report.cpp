#include "failure_report.h"

namespace {

void put_address(std::string& out, std::uintptr_t address) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const auto value = static_cast<std::uint32_t>(address);
    out += '$';
    for (int shift = 28; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
}

}  // namespace

std::string format_failure_report(const tool_failure& failure) {
    std::string out = "An unhandled exception occurred at ";
    put_address(out, failure.address_count ? failure.addresses[0] : 0);
    out += " :\r\n";
    out += failure_kind_name(failure.kind);
    out += " : ";
    out += failure.message;
    out += "\r\n";
    for (std::size_t at = 0; at < failure.address_count; ++at) {
        out += "  ";
        put_address(out, failure.addresses[at]);
        out += "\r\n";
    }
    out += "\r\n";
    return out;
}
