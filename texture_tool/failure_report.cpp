/*
 * Builds the failure report from one template, put_report, that serves two outputs: a std::string
 * normally, and a fixed stack buffer when allocating that string fails.
 */
#include "failure_report.h"

#include <array>
#include <new>

namespace {

// Appends "$" and eight upper-case hexadecimal digits.
template <class Out>
void put_address(Out& out, std::uintptr_t address) {
    static constexpr char digits[] = "0123456789ABCDEF";
    // Only the low 32 bits are printed: 0x140001234 becomes $40001234.
    const auto value = static_cast<std::uint32_t>(address);
    out += '$';
    for (int shift = 28; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
}

template <class Out>
void put_report(Out& out, const tool_failure& failure, std::string_view kind, std::string_view message) {
    out += "An unhandled exception occurred at ";
    // With no addresses captured, the heading shows $00000000.
    put_address(out, failure.address_count ? failure.addresses[0] : 0);
    out += " :\r\n";
    out += kind;
    out += " : ";
    out += message;
    out += "\r\n";
    for (std::size_t at = 0; at < failure.address_count; ++at) {
        out += "  ";
        put_address(out, failure.addresses[at]);
        out += "\r\n";
    }
    out += "\r\n";
}

// Room for the longest out-of-memory report, on the stack.
class fixed_text {
public:
    fixed_text& operator+=(char byte) {
        // Bytes beyond the capacity are dropped, never written past the end.
        if (size_ < sizeof bytes_) bytes_[size_++] = byte;
        return *this;
    }
    fixed_text& operator+=(std::string_view text) {
        for (char byte : text) *this += byte;
        return *this;
    }
    std::string_view view() const { return {bytes_, size_}; }

private:
    // An address line takes 13 bytes: two spaces, "$", eight digits, CR and LF. The 128 cover the
    // heading, kind, message and closing blank line.
    char bytes_[128 + 13 * std::tuple_size_v<decltype(tool_failure::addresses)>];
    std::size_t size_ = 0;
};

}  // namespace

std::string format_failure_report(const tool_failure& failure) {
    std::string out;
    put_report(out, failure, failure_kind_name(failure.kind), failure.message);
    return out;
}

void write_failure_report(const tool_failure& failure, bool (*write)(std::string_view bytes)) {
    try {
        write(format_failure_report(failure));
        return;
    } catch (const std::bad_alloc&) {
    }
    // This report names the memory failure in place of the original kind and message but keeps the
    // original addresses.
    fixed_text out;
    put_report(out, failure, failure_kind_name(failure_kind::out_of_memory), "Out of memory");
    write(out.view());
}
