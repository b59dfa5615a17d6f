// A fresh process for each test: a table of the stand-in panel's services
// that the gauge calls in ImportTable (every other slot traps),
// GaugeSound on the fake search path, no binding held, and every call of
// the module (panel, kernel32, GaugeSound) collected as trace lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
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

class SoundGaugeTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel_stand_in_reset();
        fake_libraries_reset();
        install_fake_sound_player();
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
    static std::vector<std::string> library_calls() { return take({"kernel32", "GaugeSound"}); }
};
