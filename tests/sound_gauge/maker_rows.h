// What makers set beyond the request codes, row by row, as a host sees it:
// the gauge's parameter, the slots' level variables, the simulator's state
// as the SimConnect link tells it, and the player the module finds. Each
// row is one life of one instance: initialise (with the parameter, if any),
// its steps, kill; the calls are every call that reaches GaugeSound in that
// life, in order. The same rows drive the native tests and the bench
// scenario written for the real module (maker_row_scenarios).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace maker_rows {

enum class player { older, extended };  // the three exports only, or the optional ones too
enum class link { none, refused, present };  // no SimConnect assembly, Open refused, a link

struct step {
    enum kind { set, event, quit, update } what;
    const char* name;
    double value;  // set: the value; event: the event's data
};
inline step set(const char* name, double value) { return {step::set, name, value}; }
inline step event(const char* name, std::uint32_t data) { return {step::event, name, static_cast<double>(data)}; }
inline step quit() { return {step::quit, nullptr, 0}; }
inline step update() { return {step::update, nullptr, 0}; }

struct state_before {
    const char* event;  // the simulator's state before the link opens
    std::uint32_t data;
};

struct maker_row {
    const char* what;
    const char* parameter;  // null: the gauge's line has none
    player with;
    link sim;
    std::vector<state_before> before;
    std::vector<step> steps;
    std::vector<std::string> calls;
};

inline constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
inline constexpr double infinity = std::numeric_limits<double>::infinity();

inline const std::string terminate = "GaugeSound: TerminateSounds()";
inline const std::string pause = "GaugeSound: GaugePauseSounds()";
inline const std::string resume = "GaugeSound: GaugeResumeSounds()";
inline std::string note(const std::string& text) { return "GaugeSound: GaugeSoundNote(\"chimebox: " + text + "\")"; }
inline const std::string no_link = "no SimConnect link, sounds do not follow the simulator: ";
inline const std::string no_assembly = note(no_link + "its side-by-side assembly cannot be bound (error 14001)");
inline const std::string link_open = note("SimConnect link open, following the sound switch, pause and views");
inline const std::string refused = note(no_link + "the simulator refused it (SimConnect_Open 0x80004005)");
inline const std::string link_closed = note("the simulator closed the SimConnect link; sounds no longer follow it");
inline std::string settings(const std::string& text) { return note("settings: " + text); }
inline std::string ignored(const std::string& setting, const std::string& reason) {
    return note("setting \"" + setting + "\" " + reason);
}
inline std::string play(const std::string& path, const std::string& name, int mode) {
    return "GaugeSound: GaugePlaySound(\"" + path + "\", \"" + name + "\", " + std::to_string(mode) + ")";
}
inline std::string play_at(const std::string& path, const std::string& name, int mode, int level) {
    return "GaugeSound: GaugePlaySoundAtLevel(\"" + path + "\", \"" + name + "\", " + std::to_string(mode) +
           ", " + std::to_string(level) + ")";
}
inline std::string sound_level(const std::string& name, int level) {
    return "GaugeSound: GaugeSetSoundLevel(\"" + name + "\", " + std::to_string(level) + ")";
}
inline std::string caller_level(int level) { return "GaugeSound: GaugeSetCallerLevel(" + std::to_string(level) + ")"; }

inline const std::string default_settings = "folder sound\\Veldmark, outside as inside, pause only with the sound switch";
inline const std::string unknown_reason = "ignored: unknown setting (known: folder, outside, pause)";
inline const std::string level_reason = "ignored: not a whole number of dB from -100 to 0, nor off";
inline const std::string folder_201(201, 'f');
inline const std::string setting_241 = "folder=" + std::string(234, 'g');
inline const std::string too_long_parameter = "folder=" + folder_201 + " " + setting_241;

inline const std::vector<maker_row> rows = {
    // The parameter.
    {"no parameter: the fixed folder", nullptr, player::extended, link::none, {},
     {set("XMLSND5", 2), update()},
     {no_assembly, play("sound\\Veldmark\\SND5.wav", "SND5", 1), terminate}},
    {"a parameter of blanks only counts as none", "  \t ", player::extended, link::none, {},
     {set("XMLSND5", 1), update()},
     {no_assembly, play("sound\\Veldmark\\SND5.wav", "", 0), terminate}},
    {"folder, relative to the simulator's folder", "folder=sound\\MyPlane", player::extended, link::none, {},
     {set("XMLSND5", 2), set("XMLSND200", 1), update()},
     {settings("folder sound\\MyPlane, outside as inside, pause only with the sound switch"), no_assembly,
      play("sound\\MyPlane\\SND5.wav", "SND5", 1), play("sound\\MyPlane\\SND200.wav", "", 0), terminate}},
    {"folder, absolute and quoted with a blank, its last backslash dropped",
     "folder=\"C:\\Aircraft Sounds\\Cub\\\"", player::extended, link::none, {},
     {set("XMLSND7", 2), update()},
     {settings("folder C:\\Aircraft Sounds\\Cub, outside as inside, pause only with the sound switch"), no_assembly,
      play("C:\\Aircraft Sounds\\Cub\\SND7.wav", "SND7", 1), terminate}},
    {"all three, names in any case, commas and tabs between",
     "FOLDER=sound\\A,Outside=OFF\tPAUSE=Follow", player::extended, link::none, {},
     {set("XMLSND1", 1), update()},
     {settings("folder sound\\A, outside off, pause follow"), no_assembly, play("sound\\A\\SND1.wav", "", 0), terminate}},
    {"outside alone", "outside=-20", player::extended, link::none, {}, {update()},
     {settings("folder sound\\Veldmark, outside -20 dB, pause only with the sound switch"), no_assembly, terminate}},
    {"pause alone", "pause=follow", player::extended, link::none, {}, {update()},
     {settings("folder sound\\Veldmark, outside as inside, pause follow"), no_assembly, terminate}},
    {"an unknown setting is ignored alone", "volume=5 folder=sound\\B", player::extended, link::none, {},
     {set("XMLSND2", 1), update()},
     {settings("folder sound\\B, outside as inside, pause only with the sound switch"),
      ignored("volume=5", unknown_reason), no_assembly, play("sound\\B\\SND2.wav", "", 0), terminate}},
    {"too long: a folder of 201 characters, a setting of 241", too_long_parameter.c_str(),
     player::extended, link::none, {}, {set("XMLSND1", 1), update()},
     {settings(default_settings),
      ignored("folder=" + folder_201.substr(0, 53) + "...", "ignored: the folder name is too long"),
      ignored(setting_241.substr(0, 60) + "...", "ignored: too long"), no_assembly,
      play("sound\\Veldmark\\SND1.wav", "", 0), terminate}},
    {"empty values and words without a value", "folder= outside=\"\" pause= loud =5", player::extended, link::none,
     {}, {update()},
     {settings(default_settings), ignored("folder=", "ignored: no value"), ignored("outside=\"\"", "ignored: no value"),
      ignored("pause=", "ignored: no value"), ignored("loud", "ignored: not NAME=VALUE"),
      ignored("=5", "ignored: not NAME=VALUE"), no_assembly, terminate}},
    {"a setting given twice: the later one counts", "folder=sound\\A folder=sound\\B outside=-6 outside=off",
     player::extended, link::none, {}, {set("XMLSND3", 2), update()},
     {settings("folder sound\\B, outside off, pause only with the sound switch"),
      ignored("folder=sound\\B", "replaces the same setting given before it"),
      ignored("outside=off", "replaces the same setting given before it"), no_assembly,
      play("sound\\B\\SND3.wav", "SND3", 1), terminate}},
    {"not folder names", "folder=a|b folder=C:\\x:y folder=\\\\ folder=\"open", player::extended, link::none, {},
     {set("XMLSND4", 1), update()},
     {settings(default_settings), ignored("folder=a|b", "ignored: not a folder name"),
      ignored("folder=C:\\x:y", "ignored: not a folder name"), ignored("folder=\\\\", "ignored: no folder name"),
      ignored("folder=\"open", "ignored: a quote is not closed"), no_assembly,
      play("sound\\Veldmark\\SND4.wav", "", 0), terminate}},
    {"outside levels it cannot use, and pause values", "outside=5 outside=-101 outside=-2.5 outside=loud pause=yes",
     player::extended, link::none, {}, {update()},
     {settings(default_settings), ignored("outside=5", level_reason), ignored("outside=-101", level_reason),
      ignored("outside=-2.5", level_reason), ignored("outside=loud", level_reason),
      ignored("pause=yes", "ignored: the only value is follow"), no_assembly, terminate}},
    {"an older player: the folder counts, nothing is noted", "folder=sound\\C bogus", player::older, link::none, {},
     {set("XMLSND9", 2), update()},
     {play("sound\\C\\SND9.wav", "SND9", 1), terminate}},

    // Levels.
    {"level 0, and a level above it: the plain call", nullptr, player::extended, link::none, {},
     {set("XMLSND5", 2), set("XMLSNDVOL5", 0), set("XMLSND6", 1), set("XMLSNDVOL6", 500), update()},
     {no_assembly, play("sound\\Veldmark\\SND5.wav", "SND5", 1), play("sound\\Veldmark\\SND6.wav", "", 0), terminate}},
    {"levels -600 and -10000, below, a fraction", nullptr, player::extended, link::none, {},
     {set("XMLSND1", 1), set("XMLSNDVOL1", -600), set("XMLSND2", 2), set("XMLSNDVOL2", -10000),
      set("XMLSND3", 1), set("XMLSNDVOL3", -25000), set("XMLSND4", 1), set("XMLSNDVOL4", -600.6), update()},
     {no_assembly, play_at("sound\\Veldmark\\SND1.wav", "", 0, -600), play_at("sound\\Veldmark\\SND2.wav", "SND2", 1, -10000),
      play_at("sound\\Veldmark\\SND3.wav", "", 0, -10000), play_at("sound\\Veldmark\\SND4.wav", "", 0, -601), terminate}},
    {"NaN and the infinities count as 0", nullptr, player::extended, link::none, {},
     {set("XMLSND1", 1), set("XMLSNDVOL1", nan_value), set("XMLSND2", 1), set("XMLSNDVOL2", -infinity),
      set("XMLSND3", 1), set("XMLSNDVOL3", infinity), update()},
     {no_assembly, play("sound\\Veldmark\\SND1.wav", "", 0), play("sound\\Veldmark\\SND2.wav", "", 0),
      play("sound\\Veldmark\\SND3.wav", "", 0), terminate}},
    {"a repeating sound follows its level within one update, once per change", nullptr, player::extended,
     link::none, {},
     {set("XMLSNDVOL8", -600), set("XMLSND8", 2), update(), set("XMLSNDVOL8", -1200), update(), update(),
      set("XMLSNDVOL8", 0), update(), set("XMLSND8", 3), update(), set("XMLSNDVOL8", -300), update()},
     {no_assembly, play_at("sound\\Veldmark\\SND8.wav", "SND8", 1, -600), sound_level("SND8", -1200),
      sound_level("SND8", 0), "GaugeSound: GaugeStopSound(\"SND8\")", terminate}},
    {"a once-sound's slot: a later level waits for its next sound", nullptr, player::extended, link::none, {},
     {set("XMLSND9", 1), update(), set("XMLSNDVOL9", -600), update(), set("XMLSND9", 1), update()},
     {no_assembly, play("sound\\Veldmark\\SND9.wav", "", 0), play_at("sound\\Veldmark\\SND9.wav", "", 0, -600), terminate}},
    {"after a stop-all no slot follows its level", nullptr, player::extended, link::none, {},
     {set("XMLSND8", 2), update(), set("XMLStopSND", 1), update(), set("XMLSNDVOL8", -600), update()},
     {no_assembly, play("sound\\Veldmark\\SND8.wav", "SND8", 1), terminate, terminate}},
    {"an older player: levels are ignored", nullptr, player::older, link::none, {},
     {set("XMLSND8", 2), set("XMLSNDVOL8", -600), update(), set("XMLSNDVOL8", -1200), update()},
     {play("sound\\Veldmark\\SND8.wav", "SND8", 1), terminate}},

    // The simulator's state.
    {"sound off before the first play: it starts paused, and goes on with sound on", nullptr, player::extended,
     link::present, {{"Sound", 0}},
     {set("XMLSND1", 1), update(), update(), event("Sound", 1), update()},
     {link_open, pause, play("sound\\Veldmark\\SND1.wav", "", 0), resume, terminate}},
    {"sound off and on again before one update: nothing to do", nullptr, player::extended, link::present, {},
     {update(), event("Sound", 0), event("Sound", 1), update()},
     {link_open, terminate}},
    {"without pause=follow the simulator's pause changes nothing", nullptr, player::extended, link::present, {},
     {update(), event("Pause", 1), event("Sim", 0), update(), event("View", 0), update()},
     {link_open, terminate}},
    {"pause=follow: loading, then paused, then running again", "pause=follow", player::extended, link::present,
     {{"Sim", 0}},
     {update(), event("Pause", 1), update(), event("Sim", 1), update(), event("Pause", 0), update()},
     {settings("folder sound\\Veldmark, outside as inside, pause follow"), link_open, pause, resume, terminate}},
    {"a view change during a pause", "outside=-20 pause=follow", player::extended, link::present, {},
     {update(), event("Pause", 1), update(), event("View", 0), update(), event("Pause", 0), update(),
      event("View", 2), update()},
     {settings("folder sound\\Veldmark, outside -20 dB, pause follow"), link_open, pause, caller_level(-2000),
      resume, caller_level(0), terminate}},
    {"outside=off, the map view is outside too, killed outside", "outside=off", player::extended, link::present,
     {{"View", 0}},
     {update(), event("View", 4), update()},
     {settings("folder sound\\Veldmark, outside off, pause only with the sound switch"), link_open,
      caller_level(-10000), terminate, caller_level(0)}},
    {"killed while sound is off: every sound stops, the player is left going on", nullptr, player::extended,
     link::present, {},
     {set("XMLSND2", 2), update(), event("Sound", 0), update()},
     {link_open, play("sound\\Veldmark\\SND2.wav", "SND2", 1), pause, terminate, resume}},
    {"the link refused: plays as without one", "pause=follow", player::extended, link::refused, {},
     {set("XMLSND1", 1), update()},
     {settings("folder sound\\Veldmark, outside as inside, pause follow"), refused,
      play("sound\\Veldmark\\SND1.wav", "", 0), terminate}},
    {"the link lost: paused sounds go on", nullptr, player::extended, link::present, {},
     {update(), event("Sound", 0), update(), quit(), update(), set("XMLSND1", 1), update()},
     {link_open, pause, link_closed, resume, play("sound\\Veldmark\\SND1.wav", "", 0), terminate}},
    {"an older player with sound off: plays as it always did", nullptr, player::older, link::present,
     {{"Sound", 0}},
     {set("XMLSND1", 1), update()},
     {play("sound\\Veldmark\\SND1.wav", "", 0), terminate}},
};

}  // namespace maker_rows
