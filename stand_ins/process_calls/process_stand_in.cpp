/*
 * Serves the program's environment and output calls from one shared in-memory object.
 */
#include "process_stand_in.h"

#include "process_calls.h"

#include <algorithm>
#include <cstring>

process_stand_in& the_process() {
    static process_stand_in process;
    return process;
}

std::string platform_environment_block() { return the_process().environment; }

bool platform_write_output(std::string_view bytes) {
    process_stand_in& process = the_process();
    if (process.refuse_output) return false;
    // Output beyond the buffer is cut and reported as a failure: with 8190 bytes held, a write of
    // 5 stores 2 and returns false.
    const std::size_t room = sizeof process.output - process.output_size;
    const std::size_t put = std::min(room, bytes.size());
    std::memcpy(process.output + process.output_size, bytes.data(), put);
    process.output_size += put;
    return put == bytes.size();
}

bool platform_write_notice(std::string_view bytes) {
    the_process().notices += bytes;
    return true;
}
