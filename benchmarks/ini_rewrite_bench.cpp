// One rewrite of a generated configuration file per iteration, for our INI
// document component and the tools a user would pick instead, side by side
// on the same files. Each iteration starts from the original bytes (put back
// outside the timed part). Heap use of one rewrite is counted after the
// timed loop.
//
// Usage: ini_benchmarks [benchmark flags] DATA_DIR LABEL=FILE...
// Each file is copied to a working file in DATA_DIR that the tools rewrite.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "rewrite_tools.h"

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

struct sized_file {
    std::string original;  // the bytes every iteration starts from
    std::string work;      // the file the tool rewrites
};

void run_rewrite(benchmark::State& state, const sized_file& file,
                 const std::function<void(const std::string&)>& rewrite) {
    for (auto _ : state) {
        state.PauseTiming();
        write_all(file.work, file.original);
        state.ResumeTiming();
        rewrite(file.work);
    }
    const auto size = static_cast<double>(file.original.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.original.size()));
    state.counters["file_bytes"] = size;

    write_all(file.work, file.original);
    start_counting_allocations();
    rewrite(file.work);
    const allocation_tally tally = stop_counting_allocations();
    state.counters["allocs"] = static_cast<double>(tally.calls);
    state.counters["peak_heap_bytes"] = static_cast<double>(tally.peak_bytes);
    state.counters["peak_heap_per_file_byte"] = static_cast<double>(tally.peak_bytes) / size;
}

struct tool {
    const char* name;
    std::function<void(const std::string&)> rewrite;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s [benchmark flags] DATA_DIR LABEL=FILE...\n", argv[0]);
        return 2;
    }
    const std::string data_dir = argv[1];

    const std::vector<tool> tools = {
        {"ours", ours_rewrite},
        {"ours_without_flush", ours_rewrite_without_flush},
        {"floor", floor_rewrite},
        {"floor_in_place", floor_rewrite_in_place},
        {"floor_durable", floor_rewrite_durable},
        {"simpleini", simpleini_rewrite},
        {"simpleini_with_flush", simpleini_rewrite_with_flush},
        {"inih_parse_only", [](const std::string& path) { benchmark::DoNotOptimize(inih_parse(path)); }},
    };

    std::vector<sized_file> files;
    std::vector<std::string> labels;
    files.reserve(static_cast<std::size_t>(argc));
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto equals = arg.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "expected LABEL=FILE, got %s\n", argv[i]);
            return 2;
        }
        labels.push_back(arg.substr(0, equals));
        files.push_back({read_all(arg.substr(equals + 1)), data_dir + "/work_" + labels.back() + ".cfg"});
    }

    for (std::size_t f = 0; f < files.size(); ++f) {
        for (const tool& t : tools) {
            const sized_file* file = &files[f];
            const auto* rewrite = &t.rewrite;
            benchmark::RegisterBenchmark(
                (std::string("rewrite/") + t.name + "/" + labels[f]).c_str(),
                [file, rewrite](benchmark::State& state) { run_rewrite(state, *file, *rewrite); })
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
