// Writes a bench scenario for chimebox.gau: a long random run (1,000
// updates by default) with random codes and non-codes in the 201 variables,
// up to three gauge instances initialised and killed in any interleaving,
// the player library taken away behind the module's back, and the library
// on the search path changed between the complete one, ones lacking an
// export, and none at all. Every call the player must receive, in order,
// and the variables after each update come from the model of the module.
//   random_sound_scenario SEED [UPDATES] > run.scenario
#include <fcntl.h>
#include <io.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "sound_module_model.h"

namespace {

using sound_world::event;
using sound_world::op;

struct player_variant {
    const char* folder;  // below %BENCH%
    unsigned exports;    // bit 0 play, bit 1 stop, bit 2 terminate
};

constexpr player_variant variants[] = {
    {"gauge_sound/complete", 7},     {"gauge_sound/complete", 7}, {"gauge_sound/complete", 7},
    {"gauge_sound/no_play", 6},      {"gauge_sound/no_stop", 5},  {"gauge_sound/no_terminate", 3},
    {"gauge_sound", 0},  // a folder with no GaugeSound in it
};

std::string value_text(double v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    std::string text = std::signbit(v) ? "-" : "";
    if (std::isinf(v)) return text + "inf";
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, std::fabs(v), std::chars_format::hex).ptr;
    return text + "0x" + std::string(digits, end);
}

struct generator {
    model::sound_module module;
    std::set<int> written;
    std::mt19937_64 random;

    explicit generator(std::uint64_t seed) : random(seed) {}

    unsigned below(unsigned n) { return static_cast<unsigned>(random() % n); }

    void line(const std::string& text) { std::fputs((text + "\n").c_str(), stdout); }

    // The player's own report lines for what the model did since the last
    // call, between the loader's lines when the call loaded or unloaded it.
    void expect_player_lines(bool loaded_first, bool unloaded_last) {
        if (loaded_first) line("expect GaugeSound: loaded");
        for (const event& e : module.events) {
            switch (e.kind) {
            case op::play: {
                const std::string n = std::to_string(e.a);
                line("expect GaugeSound: GaugePlaySound(\"sound\\Veldmark\\SND" + n + ".wav\", \"" +
                     (e.b ? "SND" + n : std::string()) + "\", " + std::to_string(e.c) + ")");
                break;
            }
            case op::stop: line("expect GaugeSound: GaugeStopSound(\"SND" + std::to_string(e.a) + "\")"); break;
            case op::terminate: line("expect GaugeSound: TerminateSounds()"); break;
            default: break;
            }
        }
        module.events.clear();
        if (unloaded_last) line("expect GaugeSound: unloaded");
        line("expect_none GaugeSound");
        line("forget");
    }

    // An initialise or update: the library is loaded by it or was before.
    void expect_after_binding(bool was_loaded) {
        expect_player_lines(!was_loaded && module.library.loaded(), false);
    }

    void expect_variables(bool all) {
        for (int i = 0; i < sound_world::variable_count; ++i)
            if (all || written.count(i))
                line("expect_var " + sound_world::variable_name(i) + " " + value_text(module.variables[i]));
        written.clear();
    }

    void write_variable() {
        const int index = static_cast<int>(below(sound_world::variable_count));
        const double value = sound_world::pick_value(static_cast<std::uint32_t>(random()), random());
        module.xml_writes(index, value);
        written.insert(index);
        line("set " + sound_world::variable_name(index) + " " + value_text(value));
    }

    void use_variant(const player_variant& v) {
        module.library.file_present = v.exports != 0;
        for (int i = 0; i < sound_world::export_count; ++i) module.library.file_exports[i] = v.exports >> i & 1;
        line(std::string("dll_dir %BENCH%/") + v.folder);
    }

    void force_unload() {
        const int dropped = module.library.references;
        module.library.unload_everything();
        line("force_unload GaugeSound");
        line("expect bench: GaugeSound forced out, " + std::to_string(dropped) +
             (dropped == 1 ? " reference dropped" : " references dropped"));
        if (dropped > 0) line("expect GaugeSound: unloaded");
    }
};

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) {
        std::fputs("usage: random_sound_scenario SEED [UPDATES [OUT_FILE]]\n", stderr);
        return 2;
    }
    // Into a file, where no shell is there to redirect the output.
    if (argc > 3 && !std::freopen(argv[3], "wb", stdout)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 2;
    }
    const std::uint64_t seed = std::strtoull(argv[1], nullptr, 10);
    const int updates = argc > 2 ? std::atoi(argv[2]) : 1000;
    generator g(seed);

    g.line("# Generated by random_sound_scenario " + std::to_string(seed) + " " + std::to_string(updates));
    g.use_variant(variants[0]);
    g.line("load %MODULE%");
    g.line("expect bench: loaded chimebox.gau");
    g.line("print panel off");

    bool alive[3] = {false, false, false};
    auto initialise = [&](int k) {
        const bool was_loaded = g.module.library.loaded();
        g.module.initialise();
        g.line("initialize");
        alive[k] = true;
        g.expect_after_binding(was_loaded);
    };
    // A kill looks the player up as an update does, so it may load the
    // library only to stop all sounds and free it again.
    auto kill = [&](int k) {
        const bool was_loaded = g.module.library.loaded();
        const bool loads = !was_loaded && g.module.library.file_present;
        g.module.kill();
        g.line("kill");
        alive[k] = false;
        g.expect_player_lines(loads, (was_loaded || loads) && !g.module.library.loaded());
    };
    initialise(0);

    for (int done = 0; done < updates;) {
        const unsigned pick = g.below(100);
        const int k = static_cast<int>(g.below(3));
        if (pick < 60) {
            for (unsigned w = g.below(6); w > 0; --w) g.write_variable();
            if (!alive[0] && !alive[1] && !alive[2]) {
                initialise(k);
                continue;
            }
            const bool was_loaded = g.module.library.loaded();
            g.module.update();
            g.line("update");
            g.expect_after_binding(was_loaded);
            g.expect_variables(++done % 100 == 0);
        } else if (pick < 75) {
            if (g.below(2)) continue;
            alive[k] ? kill(k) : initialise(k);
        } else if (pick < 80) {
            g.force_unload();
        } else if (pick < 85) {
            g.use_variant(variants[g.below(std::size(variants))]);
        } else if (pick < 88) {
            std::int32_t service = static_cast<std::int32_t>(g.random());
            if (service == 4 || service == 6 || service == 12) service = 5;
            g.line("service " + std::to_string(service));
            g.line("expect_none GaugeSound");
        } else {
            g.write_variable();
        }
    }

    // The run ends with every instance killed: the library is unloaded and no
    // reference is left behind.
    g.use_variant(variants[0]);
    for (int k = 0; k < 3; ++k)
        if (alive[k]) kill(k);
    g.line("force_unload GaugeSound");
    g.line("expect bench: GaugeSound forced out, 0 references dropped");
    g.line("unload");
    g.line("expect bench: unloaded chimebox.gau");
    g.line("expect_none");
    return 0;
}
