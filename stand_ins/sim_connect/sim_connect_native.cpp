#include "sim_connect_call_text.h"
#include "sim_connect_stand_in.h"

namespace {
std::vector<std::string> recorded;
std::int32_t open_result = 0;
void (*line_observer)(const std::string& line) = nullptr;
}  // namespace

void sim_connect_observe(const sim_connect_call& call) {
    recorded.push_back(describe_sim_connect_call(call));
    if (line_observer != nullptr) line_observer(recorded.back());
}

sim_connect_result sim_connect_open_result() { return open_result; }

sim_connect_handle sim_connect_failed_open_handle() { return sim_connect_junk_handle; }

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
