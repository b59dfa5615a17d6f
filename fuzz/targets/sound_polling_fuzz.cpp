// The sound gauge against its model: random variable values (codes, near
// codes, NaNs, infinities, denormals, arbitrary bits) and random sequences
// of initialise, update and kill for one to three gauge instances, while the
// player library appears, disappears, loses exports, is unloaded behind the
// module's back, or is held by another add-on that takes and drops
// references of its own. Every event and every variable must match the
// model; a kill never drops a reference the module did not take.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>

#include "sound_module_model.h"
#include "sound_event_recorder.h"
#include "sound_checks.h"
#include "sound_gauge_callback.h"
#include "tally.h"
#include "value_bits.h"

namespace {

enum { initialises, updates, kills, player_calls, updates_without_full_player, forced_unloads,
       kills_beside_another_holder };
tally<7> counted{{"initialises", "updates", "kills", "player_calls", "updates_without_full_player",
                  "forced_unloads", "kills_beside_another_holder"}};

using sound_checks::expect;
using sound_checks::expect_same_events;
using sound_checks::step_kind;

struct run {
    model::sound_module expected;
    std::array<GAUGEHDR, 3> headers{};
    std::array<bool, 3> alive{};
    int other_holds = 0;  // references another add-on holds
    // An unload behind the module's back took a reference the module still
    // counts as its own. If another holder then loads the library, the
    // module's kill frees that holder's reference: nothing the module can
    // see (the same name, the same handle) tells the two apart.
    bool own_reference_taken_away = false;

    void call(int instance, std::int32_t service, std::uint32_t extra) {
        sound_gauge_callback(&headers[instance], service, extra);
    }

    void compare(const char* step, step_kind kind) {
        auto& actual = sound_recorder::recorded();
        sound_checks::judge_library_calls(actual.library_calls, kind);
        actual.library_calls.clear();
        for (const auto& e : expected.events)
            if (e.kind == sound_world::op::play || e.kind == sound_world::op::stop ||
                e.kind == sound_world::op::terminate)
                counted.add(player_calls);
        expect_same_events(expected.events, actual.events, step);
        expected.events.clear();
        actual.events.clear();
        for (int i = 0; i < sound_world::variable_count; ++i)
            expect(bits_of(expected.variables[i]) == bits_of(sound_recorder::variable(i)),
                   "a variable holds what the model says");
        expect(expected.library.references == sound_recorder::player_references(),
               "library references as the model says");
    }

    void write_variable(int index, double value) {
        expected.xml_writes(index, value);
        sound_recorder::xml_writes(index, value);
    }

    void set_file(bool present, unsigned export_mask) {
        expected.library.file_present = present;
        for (int i = 0; i < sound_world::export_count; ++i)
            expected.library.file_exports[i] = export_mask >> i & 1;
        sound_recorder::put_player_file(present, export_mask);
    }

    void unload_behind_back() {
        expected.library.unload_everything();
        sound_recorder::unload_player_behind_back();
        other_holds = 0;
        if (expected.own_reference) own_reference_taken_away = true;
    }

    void another_holder(bool takes) {
        if (takes && expected.library.load()) {
            expect(sound_recorder::another_holder_loads_player(),
                   "another holder loads the player when the model does");
            ++other_holds;
        } else if (!takes && other_holds > 0) {
            expected.library.release();
            sound_recorder::another_holder_frees_player();
            --other_holds;
        }
    }

    void step(int instance, std::uint32_t extra, bool update_rather_than_kill) {
        if (!alive[instance]) {
            expected.initialise();
            counted.add(initialises);
            call(instance, PANEL_SERVICE_PRE_INITIALIZE, extra);
            alive[instance] = true;
            compare("initialise", step_kind::initialise);
        } else if (update_rather_than_kill) {
            const auto found = expected.player_found();
            if (!(found[0] && found[1] && found[2])) counted.add(updates_without_full_player);
            expected.update();
            counted.add(updates);
            call(instance, PANEL_SERVICE_PRE_UPDATE, extra);
            compare("update", step_kind::update);
        } else {
            expected.kill();
            counted.add(kills);
            if (other_holds > 0) counted.add(kills_beside_another_holder);
            call(instance, PANEL_SERVICE_PRE_KILL, extra);
            alive[instance] = false;
            compare("kill", step_kind::kill);
            if (own_reference_taken_away) {
                other_holds = expected.library.references;  // the books start afresh
                own_reference_taken_away = false;
            }
            expect(expected.library.references == other_holds,
                   "after a kill only the other holder's references are left");
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    sound_recorder::reset();
    run r;

    const bool all_there = in.ConsumeIntegralInRange<int>(0, 3) != 0;
    r.set_file(all_there || in.ConsumeBool(), all_there ? 7u : in.ConsumeIntegralInRange<unsigned>(0, 7));

    int steps = 0;
    while (in.remaining_bytes() > 0 && steps++ < 400) {
        switch (in.ConsumeIntegralInRange<int>(0, 16)) {
        case 0: case 1: case 2: case 3: case 4: {
            const int index = in.ConsumeIntegralInRange<int>(0, sound_world::variable_count - 1);
            const auto kind = in.ConsumeIntegral<std::uint32_t>();
            r.write_variable(index, sound_world::pick_value(kind, in.ConsumeIntegral<std::uint64_t>()));
            break;
        }
        case 5: {  // every variable at once, one value for all
            const double value = sound_world::pick_value(in.ConsumeIntegral<std::uint32_t>(), 0);
            for (int i = 0; i < sound_world::variable_count; ++i) r.write_variable(i, value);
            break;
        }
        case 6: case 7: case 8: case 9: case 10: case 11: {
            const int instance = in.ConsumeIntegralInRange<int>(0, 2);
            const auto extra = in.ConsumeIntegral<std::uint32_t>();
            r.step(instance, extra, in.ConsumeIntegralInRange<int>(0, 3) != 0);
            break;
        }
        case 12: {  // a service the module does not act on
            std::int32_t service = in.ConsumeIntegral<std::int32_t>();
            if (service == PANEL_SERVICE_PRE_INITIALIZE || service == PANEL_SERVICE_PRE_UPDATE ||
                service == PANEL_SERVICE_PRE_KILL)
                service += 1000;
            r.call(in.ConsumeIntegralInRange<int>(0, 2), service, in.ConsumeIntegral<std::uint32_t>());
            r.compare("other service", step_kind::other);
            break;
        }
        case 13:
            r.unload_behind_back();
            counted.add(forced_unloads);
            break;
        case 14: r.set_file(in.ConsumeBool(), in.ConsumeIntegralInRange<unsigned>(0, 7)); break;
        case 15: r.set_file(true, 7); break;
        case 16: r.another_holder(in.ConsumeBool()); break;
        }
    }

    for (int instance = 0; instance < 3; ++instance)
        if (r.alive[instance]) r.step(instance, 0, false);
    expect(sound_recorder::player_references() == r.other_holds,
           "after the last kill only the other holder's references are left");
    return 0;
}
