// The binding to GaugeSound at initialise, update and kill, seen as the
// sequence of library calls the module makes.
#include "sound_gauge_fixture.h"

namespace {

using lines = std::vector<std::string>;

lines join(std::initializer_list<lines> parts) {
    lines all;
    for (const lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The binding sequences, by the handle the fake hands out (#1, #2, ...).
lines resolved_from(int handle) {
    const std::string h = "#" + std::to_string(handle);
    return {"kernel32: GetProcAddress(" + h + ", \"GaugePlaySound\") -> found",
            "kernel32: GetProcAddress(" + h + ", \"GaugeStopSound\") -> found",
            "kernel32: GetProcAddress(" + h + ", \"TerminateSounds\") -> found"};
}

// An update's or a kill's binding when the library is loaded.
lines found_by_name(int handle) {
    return join({{"kernel32: GetModuleHandleA(\"GaugeSound\") -> #" + std::to_string(handle)},
                 resolved_from(handle)});
}

// An update's binding when the library is gone: it is loaded again.
lines loaded_again(int handle) {
    return join({{R"(kernel32: GetModuleHandleA("GaugeSound") -> none)",
                  "kernel32: LoadLibraryA(\"GaugeSound\") -> #" + std::to_string(handle)},
                 resolved_from(handle)});
}

const lines resolve_from_1 = resolved_from(1);

using SoundPlayerBinding = SoundGaugeTest;

TEST_F(SoundPlayerBinding, InitialiseLoadsTheLibraryThenRegistersThe201Variables) {
    initialize();
    const lines all = take({"kernel32", "GaugeSound", "panel"});
    ASSERT_EQ(all.size(), 4u + 201u);
    EXPECT_EQ(lines(all.begin(), all.begin() + 4),
              join({{R"(kernel32: LoadLibraryA("GaugeSound") -> #1)"}, resolve_from_1}));
    for (int i = 0; i < 201; ++i)
        EXPECT_EQ(all[4 + i], std::string("panel: register_named_variable(\"") +
                                  sound_variable_name(i) + "\") -> " + std::to_string(i + 1));
    EXPECT_EQ(fake_library_references("GaugeSound"), 1);
}

TEST_F(SoundPlayerBinding, InitialiseWithAHandleHeldResolvesAgainButLoadsNothing) {
    initialize();
    library_calls();
    initialize();
    EXPECT_EQ(library_calls(), resolve_from_1);
    EXPECT_EQ(fake_library_references("GaugeSound"), 1);
}

TEST_F(SoundPlayerBinding, RegisteringAgainKeepsTheVariables) {
    initialize();
    variable_set_by_name("XMLSND4", 2.5);
    initialize();
    EXPECT_EQ(variable_value_by_name("XMLSND4"), 2.5);
    EXPECT_EQ(variable_find("XMLSND4"), 4);
}

TEST_F(SoundPlayerBinding, UpdateLooksTheLibraryUpByNameBeforeAnythingElse) {
    initialize();
    collected_lines().clear();
    update();
    const lines all = take({"kernel32", "panel"});
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(lines(all.begin(), all.begin() + 4),
              found_by_name(1));
    EXPECT_EQ(fake_library_references("GaugeSound"), 1) << "a look-up takes no reference";
}

TEST_F(SoundPlayerBinding, UpdateAfterTheLibraryWasUnloadedLoadsItAgainBeforePolling) {
    initialize();
    fake_library_force_unload("GaugeSound");
    variable_set_by_name("XMLSND2", 2);
    collected_lines().clear();
    update();
    const lines all = take({"kernel32", "GaugeSound"});
    EXPECT_EQ(all, join({loaded_again(2),
                         {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND2.wav", "SND2", 1))"}}));
}

TEST_F(SoundPlayerBinding, InitialiseAfterKillLoadsTheLibraryAgain) {
    initialize();
    kill();
    library_calls();
    initialize();
    const lines calls = library_calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), R"(kernel32: LoadLibraryA("GaugeSound") -> #2)");
    EXPECT_EQ(fake_library_references("GaugeSound"), 1);
}

TEST_F(SoundPlayerBinding, KillOfOneInstanceReleasesTheLibraryTheOtherBindsAgain) {
    initialize();  // first instance
    initialize();  // second instance: the handle is held, nothing loaded
    kill();        // first instance goes
    EXPECT_EQ(fake_library_references("GaugeSound"), 0);
    library_calls();
    variable_set_by_name("XMLSND1", 1);
    update();  // second instance
    EXPECT_EQ(library_calls(),
              join({loaded_again(2),
                    {R"(GaugeSound: GaugePlaySound("sound\Veldmark\SND1.wav", "", 0))"}}));
}

// Another add-on of the aircraft holds GaugeSound with a reference of its own.
void another_holder_loads_the_player() {
    platform_load_library(sound_player_library_name);
    collected_lines().clear();
}

TEST_F(SoundPlayerBinding, KillsFreeOnlyTheReferenceTheModuleTookItself) {
    another_holder_loads_the_player();
    initialize();  // first instance: no handle held, so it loads and takes a reference
    initialize();  // second instance: the handle is held, nothing loaded
    update();
    EXPECT_EQ(fake_library_references("GaugeSound"), 2);
    library_calls();
    kill();
    EXPECT_EQ(library_calls(), join({found_by_name(1),
                                     {"GaugeSound: TerminateSounds()", "kernel32: FreeLibrary(#1)"}}));
    EXPECT_EQ(fake_library_references("GaugeSound"), 1);
    update();  // the second instance finds the library by name and takes nothing
    library_calls();
    kill();
    EXPECT_EQ(library_calls(), join({found_by_name(1), {"GaugeSound: TerminateSounds()"}}))
        << "no FreeLibrary for a handle found by name";
    EXPECT_EQ(fake_library_references("GaugeSound"), 1) << "the other holder's reference stays";
    EXPECT_EQ(gauge_sound_binding.library, nullptr);
}

// A kill after different histories: the calls it makes and the references
// left. It always stops every sound and drops the binding; it frees only a
// reference the module took itself.
struct kill_case {
    const char* what;
    void (*arrange)();
    lines calls;
    int references_after;
};

const kill_case kill_cases[] = {
    {"the module loaded the library: stop all, then its one reference goes",
     [] {
         SoundGaugeTest::initialize();
         SoundGaugeTest::update();
         SoundGaugeTest::update();
     },
     join({found_by_name(1), {"GaugeSound: TerminateSounds()", "kernel32: FreeLibrary(#1)"}}),
     0},
    {"a library found by name at every update is never freed",
     [] {
         fake_library_uninstall("GaugeSound");
         SoundGaugeTest::initialize();  // nothing to load
         install_fake_sound_player();
         another_holder_loads_the_player();
         SoundGaugeTest::update();
         SoundGaugeTest::update();
     },
     join({found_by_name(1), {"GaugeSound: TerminateSounds()"}}),
     1},
};

class SoundPlayerKill : public SoundGaugeTest, public ::testing::WithParamInterface<kill_case> {};

TEST_P(SoundPlayerKill, StopsAllSoundsAndFreesOnlyItsOwnReference) {
    const kill_case& c = GetParam();
    SCOPED_TRACE(c.what);
    c.arrange();
    library_calls();
    kill();
    EXPECT_EQ(library_calls(), c.calls);
    EXPECT_EQ(fake_library_references("GaugeSound"), c.references_after);
    EXPECT_EQ(gauge_sound_binding.library, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundPlayerKill, ::testing::ValuesIn(kill_cases));

TEST_F(SoundPlayerBinding, AReferenceLostWithAnUnloadBehindTheModulesBackIsNotFreedTwice) {
    initialize();                               // the module's reference
    fake_library_force_unload("GaugeSound");   // gone, and with it that reference
    update();                                   // loads again: one reference of its own
    another_holder_loads_the_player();
    kill();
    EXPECT_EQ(fake_library_references("GaugeSound"), 1) << "one FreeLibrary, the other holder's stays";
    initialize();
    kill();
    EXPECT_EQ(fake_library_references("GaugeSound"), 1) << "the module's references balance";
}

TEST_F(SoundPlayerBinding, OtherServiceIdsMakeNoCallAtAll) {
    initialize();
    variable_set_by_name("XMLSND1", 1);
    collected_lines().clear();
    const std::uint64_t panel_calls = panel_call_count();
    for (std::int32_t id : {0, 1, 2, 3, 5, 7, 8, 10, 11, 13, 14, 15, 100, -1, -4, INT32_MIN, INT32_MAX}) {
        call(id);
        EXPECT_TRUE(collected_lines().empty()) << "service id " << id;
    }
    EXPECT_EQ(panel_call_count(), panel_calls);
    EXPECT_EQ(variable_value_by_name("XMLSND1"), 1.0);
}

}  // namespace
