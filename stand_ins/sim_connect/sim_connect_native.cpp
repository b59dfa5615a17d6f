#include "sim_connect_stand_in.h"

namespace {
std::vector<std::string> recorded;
std::int32_t open_result = 0;
}  // namespace

void sim_connect_record(std::string_view line) { recorded.emplace_back(line); }

std::int32_t sim_connect_open_result() { return open_result; }

namespace sim_connect_stand_in {

void reset() {
    recorded.clear();
    open_result = 0;
    sim_connect_forget_connections();
}

void set_open_result(std::int32_t result) { open_result = result; }

const std::vector<std::string>& calls() { return recorded; }

}  // namespace sim_connect_stand_in
