#include "sim_connect_stand_in.h"

namespace {
std::vector<std::string> recorded;
std::int32_t open_result = 0;
void (*line_observer)(const std::string& line) = nullptr;
}  // namespace

void sim_connect_record(std::string_view line) {
    recorded.emplace_back(line);
    if (line_observer != nullptr) line_observer(recorded.back());
}

std::int32_t sim_connect_open_result() { return open_result; }

namespace sim_connect_stand_in {

void reset() {
    recorded.clear();
    open_result = 0;
    sim_connect_forget_connections();
}

void set_open_result(std::int32_t result) { open_result = result; }

const std::vector<std::string>& calls() { return recorded; }

void set_observer(void (*observer)(const std::string& line)) { line_observer = observer; }

}  // namespace sim_connect_stand_in
