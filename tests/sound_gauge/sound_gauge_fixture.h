// A fresh process for each test: a table of the stand-in panel's services
// that the gauge calls in ImportTable (every other slot traps),
// GaugeSound on the fake search path, no binding held, every call of the
// module (panel, kernel32, GaugeSound) collected as trace lines, and what
// it did to GaugeSound's references tallied.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fake_libraries.h"
#include "fake_sound_player.h"
#include "panel_services.h"
#include "panel_stand_in.h"
#include "player_binding.h"
#include "slot_table.h"
#include "sound_world.h"
#include "sound_gauge_callback.h"
#include "trace_channel.h"
#include "variable_store.h"

inline std::vector<std::string>& collected_lines() {
    static std::vector<std::string> lines;
    return lines;
}

inline void collect_line(const char* line) { collected_lines().emplace_back(line); }

// What the module did to GaugeSound's references since the last take.
struct library_tally {
    int loads;           // successful LoadLibraryA
    int frees;           // FreeLibrary
    int unmapped_calls;  // GetProcAddress or FreeLibrary with a handle of no loaded library
};

inline bool operator==(const library_tally& a, const library_tally& b) {
    return a.loads == b.loads && a.frees == b.frees && a.unmapped_calls == b.unmapped_calls;
}
inline std::ostream& operator<<(std::ostream& out, const library_tally& t) {
    return out << "{loads " << t.loads << ", frees " << t.frees << ", unmapped " << t.unmapped_calls << "}";
}

inline library_tally& current_tally() {
    static library_tally tally;
    return tally;
}

inline void count_library_call(const library_call& call) {
    library_tally& tally = current_tally();
    switch (call.kind) {
    case library_call_kind::load_library:
        if (call.handle) ++tally.loads;
        break;
    case library_call_kind::free_library:
        ++tally.frees;
        if (!call.handle_mapped) ++tally.unmapped_calls;
        break;
    case library_call_kind::get_proc_address:
        if (!call.handle_mapped) ++tally.unmapped_calls;
        break;
    case library_call_kind::get_module_handle:
        break;
    }
}

class SoundGaugeTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel_stand_in_reset();
        fake_libraries_reset();
        install_fake_sound_player();
        current_tally() = {};
        set_library_call_observer(count_library_call);
        gauge_sound_binding = player_binding{};
        ImportTable.panels.table = &table();
        collected_lines().clear();
        set_trace_sink(collect_line);
    }

    void TearDown() override {
        set_trace_sink(nullptr);
        ImportTable.panels.table = nullptr;
    }

    // The stand-in panel's services that the gauge calls; the rest trap.
    static PANELS& table() {
        static PANELS only_the_gauges = make_panel_table(sound_world::sound_gauge_services(panel_stand_in_services()));
        return only_the_gauges;
    }

public:
    // The gauge's services, also for the arrange steps of case tables.
    static void call(std::int32_t service_id) { sound_gauge_callback(nullptr, service_id, 0); }
    static void initialize() { call(PANEL_SERVICE_PRE_INITIALIZE); }
    static void update() { call(PANEL_SERVICE_PRE_UPDATE); }
    static void kill() { call(PANEL_SERVICE_PRE_KILL); }

    // The lines collected since the last take, of the sources given
    // (e.g. "kernel32", "GaugeSound"), in order.
    static std::vector<std::string> take(std::initializer_list<std::string_view> sources) {
        std::vector<std::string> kept;
        for (const std::string& line : collected_lines())
            for (std::string_view source : sources)
                if (line.starts_with(std::string(source) + ": ")) kept.push_back(line);
        collected_lines().clear();
        return kept;
    }

    static std::vector<std::string> sound_calls() { return take({"GaugeSound"}); }
    static library_tally take_tally() { return std::exchange(current_tally(), {}); }
    static int references() { return fake_library_references("GaugeSound"); }
    static std::vector<std::string> library_calls() { return take({"kernel32", "GaugeSound"}); }
};
