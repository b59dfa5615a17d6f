// Cost of one gauge update against stand-ins that only return (the quiet
// panel, GaugeSound and SimConnect of stand_ins/), next to a bare loop that
// makes the same stub calls, and heap allocations per update.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

#include "alloc_counter.h"
#include "panel_services.h"
#include "payload_world.h"
#include "payload_transfer.h"
#include "player_binding.h"
#include "quiet_panel.h"
#include "quiet_sound_player.h"
#include "sim_connect_loading_stand_in.h"
#include "sim_connect_quiet.h"
#include "sim_link.h"
#include "simulator_link.h"
#include "sound_following.h"
#include "sound_gauge_callback.h"
#include "sound_polling.h"
#include "slot_table.h"
#include "sound_world.h"

namespace {

constexpr int slots = sound_world::slot_count;
constexpr int variables = sound_world::variable_count;
constexpr int stations = payload_world::station_count;
constexpr int tanks = payload_world::tank_count;
constexpr int counted_runs = 1000;

// The texts the gauges pass, from their surroundings' one list, held as
// plain pointers so that the baselines pay nothing to reach them.
struct sound_texts {
    std::array<const char*, variables> variable;
    std::array<const char*, slots> wav_path;
    std::array<const char*, slots> sound_name;
};

// Fills the tables once, during static initialization, so the timed loops only index arrays.
sound_texts make_sound_texts() {
    sound_texts t{};
    for (int i = 0; i < variables; ++i) t.variable[i] = sound_world::variable_name(i).c_str();
    // Slots are numbered from 1 and the arrays from 0: slot 1 goes to index 0.
    for (int n = 1; n <= slots; ++n) {
        t.wav_path[n - 1] = sound_world::wav_path(n).c_str();
        t.sound_name[n - 1] = sound_world::sound_name(n).c_str();
    }
    return t;
}

const sound_texts sound = make_sound_texts();

// One id range covers both kinds: stations take 0 to stations - 1, and tanks follow from stations
// on.
std::array<const char*, stations + tanks> make_expressions() {
    std::array<const char*, stations + tanks> e{};
    for (int id = 0; id < stations + tanks; ++id) e[id] = payload_world::value_expression(id).c_str();
    return e;
}

const std::array<const char*, stations + tanks> expressions = make_expressions();

// Called through pointers, as the gauge calls the player it resolved.
gauge_play_sound_fn bare_play = quiet_play_sound;
gauge_stop_sound_fn bare_stop = quiet_stop_sound;
terminate_sounds_fn bare_terminate = quiet_terminate_sounds;

// Must run before any update or baseline call, since the baselines fetch their panel table through
// ImportTable. The value stands for what the variables read in this case.
void use_quiet_panel(double value) {
    ImportTable.panels.table = &quiet_panel;
    quiet_panel_value = value;
}

// What the callback does at an update: bind, read the link's messages
// (none waiting: one GetNextDispatch), follow the simulator, poll.
void sound_update_once() {
    bind_sound_player();
    follow_simulator_link();
    follow_simulator_state();
    poll_sound_variables();
}

// The link opened as at the first update of a panel, on the quiet SimConnect.
void open_quiet_link() {
    sim_connect_loading::set_installed(true);
    sound_gauge_callback(nullptr, PANEL_SERVICE_PRE_INITIALIZE, 0);
    sound_gauge_callback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);
}

void close_quiet_link() { sound_gauge_callback(nullptr, PANEL_SERVICE_PRE_KILL, 0); }

// Every slot's sound repeating at the level the panel gives (every
// variable reads the quiet panel's one value, 0), or told another level
// before each update, so that each follows its level with a call.
void every_slot_repeating(std::int32_t told_level) {
    for (slot_sound& sound : slot_sounds) sound = slot_sound{true, told_level};
}

const char* level_names[slots];

// A start's level look-up and read.
void bare_level_read(const PANELS& panel, int slot) {
    benchmark::DoNotOptimize(panel.get_named_variable_value(panel.check_named_variable(level_names[slot])));
}

// The first 402 of the 603: each variable looked up and read.
void look_up_and_read_all(const PANELS& panel, std::int32_t (&ids)[variables], double (&values)[variables]) {
    for (int i = 0; i < variables; ++i) {
        ids[i] = panel.check_named_variable(sound.variable[i]);
        values[i] = panel.get_named_variable_value(ids[i]);
    }
}

// The 603 panel calls, then the player calls the same codes ask for, each
// start after its level's look-up and read.
void sound_bare_calls(double code) {
    const PANELS& panel = *ImportTable.panels.table;
    std::int32_t ids[variables];
    double values[variables];
    look_up_and_read_all(panel, ids, values);
    if (code == 1.0) {
        for (int i = 0; i < slots; ++i) {
            bare_level_read(panel, i);
            bare_play(sound.wav_path[i], "", 0);
        }
        bare_terminate();
    } else if (code == 2.0) {
        for (int i = 0; i < slots; ++i) {
            bare_level_read(panel, i);
            bare_play(sound.wav_path[i], sound.sound_name[i], 1);
        }
    } else if (code == 3.0) {
        for (int i = 0; i < slots; ++i) bare_stop(sound.sound_name[i]);
    }
    for (int i = 0; i < variables; ++i) panel.set_named_variable_value(ids[i], values[i]);
}

// Runs after the timed loop, so the counting does not weigh on the timings. Expects the case's
// panel value, and link if it uses one, to be still in place.
template <class Run>
void count_allocations(benchmark::State& state, Run&& run) {
    start_counting_allocations();
    for (int i = 0; i < counted_runs; ++i) run();
    const allocation_tally tally = stop_counting_allocations();
    // Dividing as double keeps rare allocations visible: 2000 calls over 1000 runs give 2, and a
    // single one gives 0.001.
    state.counters["allocs_per_call"] = static_cast<double>(tally.calls) / counted_runs;
}

void sound_update(benchmark::State& state, double code) {
    use_quiet_panel(code);
    open_quiet_link();
    for (auto _ : state) sound_update_once();
    count_allocations(state, sound_update_once);
    close_quiet_link();
}

// Every level variable written and read at every update (200 look-ups and
// reads more), unchanged, or changed before each update (200 player calls).
void sound_levels(benchmark::State& state, bool changing) {
    use_quiet_panel(0.0);
    open_quiet_link();
    const auto run = [changing] {
        every_slot_repeating(changing ? -600 : 0);
        sound_update_once();
    };
    for (auto _ : state) run();
    count_allocations(state, run);
    close_quiet_link();
}

// The bare calls of a level update: the 603, then a look-up and a read of
// each level variable (and, when changing, a level call for each name).
gauge_set_sound_level_fn bare_set_level = nullptr;

void sound_levels_bare(double, bool changing) {
    const PANELS& panel = *ImportTable.panels.table;
    std::int32_t ids[variables];
    double values[variables];
    look_up_and_read_all(panel, ids, values);
    for (int i = 0; i < slots; ++i) {
        const double level = panel.get_named_variable_value(panel.check_named_variable(level_names[i]));
        if (changing) bare_set_level(sound.sound_name[i], static_cast<int>(level));
    }
    for (int i = 0; i < variables; ++i) panel.set_named_variable_value(ids[i], values[i]);
}

void sound_levels_baseline(benchmark::State& state, bool changing) {
    use_quiet_panel(0.0);
    bare_set_level = reinterpret_cast<gauge_set_sound_level_fn>(
        platform_get_proc_address(platform_get_module_handle("GaugeSound"), "GaugeSetSoundLevel"));
    for (int i = 0; i < slots; ++i) level_names[i] = slot_table[i].level_name;
    for (auto _ : state) sound_levels_bare(0.0, changing);
    count_allocations(state, [changing] { sound_levels_bare(0.0, changing); });
}

void sound_baseline(benchmark::State& state, double code) {
    use_quiet_panel(code);
    for (int i = 0; i < slots; ++i) level_names[i] = slot_table[i].level_name;
    for (auto _ : state) sound_bare_calls(code);
    count_allocations(state, [code] { sound_bare_calls(code); });
}

// A read then a set per value, as a transfer makes them.
void transfer_bare_calls(int first, int count) {
    const PANELS& panel = *ImportTable.panels.table;
    double value = 0.0;
    for (int i = first; i < first + count; ++i) {
        // Cleared on each pass so that no value carries over from the previous expression.
        value = 0.0;
        panel.execute_calculator_code(expressions[i], &value, nullptr, nullptr);
        // The index into expressions also serves as the data definition id.
        SimConnect_SetDataOnSimObject(quiet_sim_link, static_cast<std::uint32_t>(i), 0, 0, 0,
                                      sizeof value, &value);
    }
}

// The transfer is a template argument, so each one becomes a benchmark function of its own.
template <void (*Transfer)()>
void transfer(benchmark::State& state) {
    use_quiet_panel(0.0);
    // The link is set by hand instead of being opened, which keeps connecting out of the
    // measurement. It is cleared at the end so that later cases do not inherit it.
    sim_link = quiet_sim_link;
    for (auto _ : state) Transfer();
    count_allocations(state, Transfer);
    sim_link = nullptr;
}

// Needs no sim_link, because the bare calls pass quiet_sim_link directly.
void transfer_baseline(benchmark::State& state, int first, int count) {
    use_quiet_panel(0.0);
    for (auto _ : state) transfer_bare_calls(first, count);
    count_allocations(state, [=] { transfer_bare_calls(first, count); });
}

}  // namespace

BENCHMARK_CAPTURE(sound_update, idle, 0.0);
BENCHMARK_CAPTURE(sound_baseline, idle, 0.0);
BENCHMARK_CAPTURE(sound_levels, levels_written, false)->Name("sound_update/levels_written");
BENCHMARK_CAPTURE(sound_levels_baseline, levels_written, false)->Name("sound_baseline/levels_written");
BENCHMARK_CAPTURE(sound_levels, levels_changing, true)->Name("sound_update/levels_changing");
BENCHMARK_CAPTURE(sound_levels_baseline, levels_changing, true)->Name("sound_baseline/levels_changing");
BENCHMARK_CAPTURE(sound_update, all_code_1, 1.0);
BENCHMARK_CAPTURE(sound_baseline, all_code_1, 1.0);
BENCHMARK_CAPTURE(sound_update, all_code_2, 2.0);
BENCHMARK_CAPTURE(sound_baseline, all_code_2, 2.0);
BENCHMARK_CAPTURE(sound_update, all_code_3, 3.0);
BENCHMARK_CAPTURE(sound_baseline, all_code_3, 3.0);
BENCHMARK(transfer<send_payload_stations>)->Name("payload_transfer/stations");
BENCHMARK_CAPTURE(transfer_baseline, stations, 0, stations)->Name("payload_baseline/stations");
BENCHMARK(transfer<send_fuel_tanks>)->Name("fuel_transfer/tanks");
BENCHMARK_CAPTURE(transfer_baseline, tanks, stations, tanks)->Name("fuel_baseline/tanks");

BENCHMARK_MAIN();
