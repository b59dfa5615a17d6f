// What chimebox.gau does with the XML side's requests, row by row, as a
// host sees it: the values written before an update, the calls that reach
// GaugeSound at that update, and the values read after it. Each row starts
// from a clean state: one instance initialised, every variable 0. The same
// rows drive the native tests and the bench scenario written for the real
// module (sound_row_scenarios).
#pragma once

#include <limits>
#include <string>
#include <vector>

namespace sound_rows {

struct variable_value {
    const char* name;
    double value;
};

struct request_row {
    const char* what;
    std::vector<variable_value> before;
    std::vector<std::string> calls;    // as GaugeSound reports them, in order
    std::vector<variable_value> after;  // every other variable reads 0
};

inline constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
inline constexpr double infinity = std::numeric_limits<double>::infinity();
inline constexpr double just_below_1 = 0x1.fffffffffffffp-1;
inline constexpr double just_above_1 = 0x1.0000000000001p+0;
inline constexpr double just_above_2 = 0x1.0000000000001p+1;

inline const request_row request_rows[] = {
    {"code 1 plays unnamed",
     {{"XMLSND5", 1}},
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND5.wav", "", 0))"},
     {{"XMLSND5", 0}}},
    {"code 2 plays under the slot's name",
     {{"XMLSND5", 2}},
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND5.wav", "SND5", 1))"},
     {{"XMLSND5", 0}}},
    {"code 3 stops by name, also when nothing plays",
     {{"XMLSND5", 3}},
     {R"(GaugeSound: GaugeStopSound("SND5"))"},
     {{"XMLSND5", 0}}},
    {"the last slot",
     {{"XMLSND200", 2}},
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND200.wav", "SND200", 1))"},
     {{"XMLSND200", 0}}},
    {"values that are no request stay",
     {{"XMLSND1", 1.5}, {"XMLSND2", 4}, {"XMLSND3", -1}, {"XMLSND4", nan_value},
      {"XMLSND5", just_below_1}, {"XMLSND6", just_above_1}, {"XMLSND7", 0},
      {"XMLSND8", infinity}, {"XMLSND9", -0.0}, {"XMLSND10", just_above_2}},
     {},
     {{"XMLSND1", 1.5}, {"XMLSND2", 4}, {"XMLSND3", -1}, {"XMLSND4", nan_value},
      {"XMLSND5", just_below_1}, {"XMLSND6", just_above_1}, {"XMLSND7", 0},
      {"XMLSND8", infinity}, {"XMLSND9", 0}, {"XMLSND10", just_above_2}}},
    {"stop all", {{"XMLStopSND", 1}}, {"GaugeSound: TerminateSounds()"}, {{"XMLStopSND", 0}}},
    {"the stop variable knows only 1",
     {{"XMLStopSND", 2}, {"XMLSND1", 0}},
     {},
     {{"XMLStopSND", 2}}},
    {"the stop variable at 3 stays", {{"XMLStopSND", 3}}, {}, {{"XMLStopSND", 3}}},
    {"slots in ascending order whatever the writing order",
     {{"XMLSND3", 2}, {"XMLSND1", 1}},
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND1.wav", "", 0))",
      R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND3.wav", "SND3", 1))"},
     {{"XMLSND1", 0}, {"XMLSND3", 0}}},
    {"stop all comes after the slots of the same update",
     {{"XMLStopSND", 1}, {"XMLSND9", 1}},
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND9.wav", "", 0))",
      "GaugeSound: TerminateSounds()"},
     {{"XMLSND9", 0}, {"XMLStopSND", 0}}},
};

// GaugeSound lacking one export: no call goes to the missing entry point,
// and the requests whose call cannot be made wait in their variables. Each
// row: one instance initialised with that library, the four requests below,
// one update, then a kill that gives back the module's one reference.
inline constexpr const char* one_of_each_request[] = {"XMLSND1", "XMLSND2", "XMLSND3", "XMLStopSND"};
inline constexpr double one_of_each_value[] = {1, 2, 3, 1};

// Which exports a player has: bit 0 GaugePlaySound, bit 1 GaugeStopSound,
// bit 2 TerminateSounds.
inline constexpr unsigned has_play = 1, has_stop = 2, has_terminate = 4;

struct missing_export_row {
    const char* missing;
    const char* bench_folder;  // the bench's stand-in lacking it, below %BENCH%
    unsigned exports;
    std::vector<std::string> calls;  // at the update
    double values_after[4];          // of one_of_each_request
    std::vector<std::string> kill_calls;
};

inline const missing_export_row missing_export_rows[] = {
    {"GaugePlaySound", "gauge_sound/no_play", has_stop | has_terminate,
     {R"(GaugeSound: GaugeStopSound("SND3"))", "GaugeSound: TerminateSounds()"},
     {1, 2, 0, 0},
     {"GaugeSound: TerminateSounds()"}},
    {"GaugeStopSound", "gauge_sound/no_stop", has_play | has_terminate,
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND1.wav", "", 0))",
      R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND2.wav", "SND2", 1))",
      "GaugeSound: TerminateSounds()"},
     {0, 0, 3, 0},
     {"GaugeSound: TerminateSounds()"}},
    {"TerminateSounds", "gauge_sound/no_terminate", has_play | has_stop,
     {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND1.wav", "", 0))",
      R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND2.wav", "SND2", 1))",
      R"(GaugeSound: GaugeStopSound("SND3"))"},
     {0, 0, 0, 1},
     {}},
};

// The binding at an update and at kill after a history of the library. A
// row: the history, then the call judged (an update with XMLSND1 at 1,
// which must reach the library loaded now, or a kill, which must stop all
// sounds), what the module did to GaugeSound's references at that call,
// and the references of all holders after it. It never frees a reference
// it did not take.
enum class history {
    initialize,
    update,
    force_unload,        // the library taken away behind the module's back
    other_holder_loads,  // another add-on takes a reference of its own
    player_removed,      // no GaugeSound to be found
    player_restored,
};

struct library_row {
    const char* what;
    std::vector<history> arrange;
    int loads;              // the module's LoadLibraryA that give a handle, at the call
    int frees;              // its FreeLibrary calls
    bool enters_process;    // the call maps the library, which was not loaded
    int references_after;   // 0: the library has left the process
};

inline const library_row update_rows[] = {
    {"still loaded: a look-up takes no reference", {history::initialize}, 0, 0, false, 1},
    {"unloaded: loaded again before the request", {history::initialize, history::force_unload}, 1, 0, true, 1},
    {"unloaded and loaded again by another holder: found by name, nothing taken",
     {history::initialize, history::force_unload, history::other_holder_loads}, 0, 0, false, 1},
};

inline const library_row kill_rows[] = {
    {"the module loaded the library: stop all, then its one reference goes",
     {history::initialize, history::update, history::update}, 0, 1, false, 0},
    {"the library was unloaded: it is loaded only to stop all, and given back",
     {history::initialize, history::force_unload}, 1, 1, true, 0},
    {"a library found by name at every update is never freed",
     {history::player_removed, history::initialize, history::player_restored, history::other_holder_loads,
      history::update, history::update},
     0, 0, false, 1},
};

}  // namespace sound_rows
