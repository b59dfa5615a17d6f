// The tool's integer conversion against an independent statement of its
// rules, on arbitrary texts: both must agree on success and on the value.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "../models/int32_text_model.h"
#include "parse_int32.h"
#include "tally.h"

namespace {
enum { converted, refused };
tally<2> counted{{"texts_converted", "texts_refused"}};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto expected = model::int32_from_text(text);
    const auto actual = parse_int32(text);
    counted.add(actual ? converted : refused);
    if (expected != actual) {
        std::fprintf(stderr, "parse_int32 differs on %zu bytes: expected %s%ld, got %s%ld\n", size,
                     expected ? "" : "failure ", expected ? long(*expected) : 0L,
                     actual ? "" : "failure ", actual ? long(*actual) : 0L);
        std::abort();
    }
    return 0;
}
