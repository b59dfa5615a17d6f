// Four runs started at the same moment on one fsx.CFG, as by a pilot who
// double-clicks more than once: every run completes with its file line and
// exit 0, the file ends raised, and nothing is left beside it. Each round
// waits for the four processes to end; tests/texture_tool/
// cfgraise_concurrent_stress.sh repeats it many times, under load.

#include "cfgraise_wine_support.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr int runs_at_once = 4;

struct concurrent_row {
    const char* what;
    const char* before;  // none: no file
    tool_build programs[runs_at_once];
    const char* after;
};

const concurrent_row concurrent_rows[] = {
    {"a low value", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n\r\n[DISPLAY]\r\nMode=1\r\n",
     {cfgraise, cfgraise, cfgraise, cfgraise}, "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n\r\n[DISPLAY]\r\nMode=1\r\n"},
    {"no file yet", nullptr, {cfgraise, cfgraise, cfgraise, cfgraise}, "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=2048\r\n"},
    {"both floors: the higher one stays", "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=1024\r\n",
     {cfgraise, cfgraise4k, cfgraise, cfgraise4k}, "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=4096\r\n"},
};

// Lets the runs go once all of them are started and waiting.
class starting_gate {
public:
    explicit starting_gate(int runs) : waiting_(runs) {}
    void arrive_and_wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (--waiting_ == 0) open_.notify_all();
        open_.wait(lock, [this] { return waiting_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable open_;
    int waiting_;
};

TEST_F(Cfgraise, RunsStartedAtOnceAllCompleteAndRaiseTheFile) {
    constexpr int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        for (const concurrent_row& row : concurrent_rows) {
            SCOPED_TRACE(std::string(row.what) + ", round " + std::to_string(round));
            start_from(row.before);
            starting_gate gate(runs_at_once);
            tool_run results[runs_at_once];
            std::vector<std::thread> runs;
            for (int at = 0; at < runs_at_once; ++at) {
                runs.emplace_back([&, at] {
                    launch_options options = started_with({"SystemRoot=C:\\windows", "APPDATA=" + appdata});
                    options.before_start = [&](unsigned long) { gate.arrive_and_wait(); };
                    results[at] = run(row.programs[at], options);
                });
            }
            for (std::thread& started : runs) started.join();

            for (const tool_run& result : results) {
                EXPECT_EQ(result.exit_status, 0u) << result.output;
                EXPECT_EQ(result.output, file_line());
            }
            EXPECT_EQ(read_bytes(cfg), row.after);
            EXPECT_EQ(folder_names(), std::vector<std::string>{"fsx.CFG"});
        }
    }
}

}  // namespace
