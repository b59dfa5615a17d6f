// full_life_host: loads a real gauge module the way the simulator does (the
// bench's module host, test_hosts/bench/module_host.h) and
// drives it through a whole life (load, module init, initialise, updates
// with requests and with NaNs, infinities and denormals in every variable,
// other service ids, kill, module deinit, unload; for the payload gauge also
// its header routines), with threads started and ended meanwhile, as a quiet
// guest must bear. The panel table serves, at their slots, only the services
// that module uses; any other slot traps and ends the run naming the slot.
// Every call into the module is guarded (module_calls.h): ESP, the x87
// control word and the x87 status word.
//   full_life_host MODULE.gau DLL_FOLDER [unmasked] [other-holder] [kill-reversed]
// DLL_FOLDER holds the libraries the module meets (GaugeSound.dll,
// SimConnect.dll). unmasked: the host runs with the x87 invalid-operation
// exception unmasked, so a signalling comparison faults. other-holder: the
// host itself holds GaugeSound throughout, as another add-on would; it must
// still be loaded after the module's last kill. Each instance works with its
// own copy of the whole gauge header, as the panel system does; the first
// instance is killed first and the second right after it, or with
// kill-reversed the second first, then an update of the first, then its kill.
// After the last kill the module must hold no reference to GaugeSound.
// Exit status 0 when the life passed, 1 when a check failed.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "data_definitions.h"
#include "module_calls.h"
#include "module_host.h"
#include "panel_stand_in.h"
#include "payload_world.h"
#include "pe_image.h"
#include "sound_world.h"
#include "value_bits.h"
#include "variable_store.h"

namespace {

const char* current_step = "loading";
int player_calls = 0;

[[noreturn]] void fail(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::printf("FAILED at \"%s\": ", current_step);
    std::vprintf(format, args);
    std::printf("\n");
    va_end(args);
    std::fflush(stdout);
    ExitProcess(1);
}

void report_slot_trap(int slot) {
    std::printf("FAILED at \"%s\": the module called slot %d (byte offset %d), which is not its own\n",
                current_step, slot, 4 * slot);
    std::fflush(stdout);
}

void report_guard_failure(const char* what, const char* problem) {
    fail("%s: %s", what, problem);
}

LONG WINAPI report_crash(EXCEPTION_POINTERS* info) {
    fail("exception 0x%08lX at %p", static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode),
         info->ExceptionRecord->ExceptionAddress);
}

struct options {
    std::string module_path;
    std::string dll_folder;
    bool unmasked = false;
    bool other_holder = false;
    bool kill_reversed = false;
};

// What an XML gauge might leave in a variable: quiet NaNs of both signs,
// infinities, denormals, the largest finite value. Given as bits, so that
// the host itself touches no floating-point state to make them.
constexpr std::uint64_t unusual_values[] = {
    0x7FF8000000000000, 0xFFF8000000000000, 0x7FF0000000000000, 0xFFF0000000000000,
    0x0000000000000001, 0x800FFFFFFFFFFFFF, 0x7FEFFFFFFFFFFFFF,
};

void expect_value(std::string_view name, double expected) {
    const double actual = variable_value_by_name(name);
    if (bits_of(actual) != bits_of(expected))
        fail("%.*s holds bits %016llx, expected %016llx", static_cast<int>(name.size()), name.data(),
             static_cast<unsigned long long>(bits_of(actual)),
             static_cast<unsigned long long>(bits_of(expected)));
}

void other_service_ids(GAUGEHDR* gauge) {
    current_step = "other service ids";
    for (std::int32_t id : {0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 13, 14, 15, 100, -1, -4})
        call_gauge_callback(gauge, id, 0xFFFFFFFFu);
}

void sound_life(const options& o, GAUGEHDR* a, GAUGEHDR* b) {
    current_step = "initialise, two instances";
    call_gauge_callback(a, 4, 0);
    call_gauge_callback(b, 4, 0);

    current_step = "update with a request of each code";
    variable_set_by_name("XMLSND1", 1);
    variable_set_by_name("XMLSND2", 2);
    variable_set_by_name("XMLSND200", 3);
    variable_set_by_name("XMLStopSND", 1);
    player_calls = 0;
    call_gauge_callback(a, 6, 0);
    for (const char* name : {"XMLSND1", "XMLSND2", "XMLSND200", "XMLStopSND"}) expect_value(name, 0);
    if (player_calls != 4) fail("%d calls reached GaugeSound, expected 4", player_calls);

    current_step = "updates with unusual values in every variable";
    for (std::uint64_t bits : unusual_values) {
        for (int i = 0; i < sound_world::variable_count; ++i)
            variable_set_by_name(sound_world::variable_name(i), from_bits(bits));
        call_gauge_callback(a, 6, 0);
        call_gauge_callback(b, 6, 0);
        for (int i = 0; i < sound_world::variable_count; ++i)
            expect_value(sound_world::variable_name(i), from_bits(bits));
    }
    other_service_ids(a);

    if (o.kill_reversed) {
        current_step = "kill of the second instance, update and kill of the first";
        call_gauge_callback(b, 12, 0);
        call_gauge_callback(a, 6, 0);
        call_gauge_callback(a, 12, 0);
    } else {
        current_step = "kill of the first instance, then of the second";
        call_gauge_callback(a, 12, 0);
        call_gauge_callback(b, 12, 0);
    }
}

void payload_life(GAUGEHDR* gauge, GAUGEHDR* second) {
    current_step = "header routines";
    call_header_routine(gauge->query_routine);
    call_header_routine(gauge->install_routine, 0x00C0FFEE);
    call_header_routine(gauge->initialize_routine);
    call_header_routine(gauge->update_routine);
    call_header_routine(gauge->generate_routine, 3);
    call_header_routine(gauge->draw_routine);

    current_step = "initialise, two instances";
    variable_set_by_name("PAYLOAD DATA LOADED", from_bits(unusual_values[0]));
    call_gauge_callback(gauge, 4, 0);
    expect_value("PAYLOAD DATA LOADED", 1);
    call_gauge_callback(second, 4, 0);

    current_step = "transfers of unusual values";
    for (std::uint64_t bits : unusual_values) {
        for (int n = 1; n <= 40; ++n)
            variable_set_by_name("PAYLOAD STATION WEIGHT" + std::to_string(n), from_bits(bits));
        for (std::string_view tank : fuel_tank_variables) variable_set_by_name(tank, from_bits(bits));
        variable_set_by_name("PAYLOAD SAVE", 1);
        variable_set_by_name("FUEL SAVE", 1);
        call_gauge_callback(gauge, 6, 0);
        expect_value("PAYLOAD SAVE", 0);
        expect_value("FUEL SAVE", 0);
    }
    other_service_ids(gauge);

    current_step = "kill, two instances";
    call_gauge_callback(gauge, 12, 0);
    call_gauge_callback(second, 12, 0);
    expect_value("PAYLOAD DATA LOADED", 0);
    call_header_routine(gauge->kill_routine);
}

DWORD WINAPI idle_thread(void*) { return 0; }

// The simulator starts and ends threads all the time; each one reaches
// every loaded library's entry routine.
void thread_comes_and_goes() {
    HANDLE thread = CreateThread(nullptr, 0, idle_thread, nullptr, 0, nullptr);
    if (!thread) fail("cannot start a thread");
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

}  // namespace

// The stand-in libraries report each call here (stand_ins/trace_channel/trace_channel.h).
extern "C" __declspec(dllexport) void __cdecl bench_trace(const char* line) {
    const std::string_view text(line ? line : "");
    if (text.starts_with("GaugeSound: Gauge") || text.starts_with("GaugeSound: Terminate"))
        ++player_calls;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: full_life_host MODULE.gau DLL_FOLDER [unmasked] [other-holder] "
                    "[kill-reversed]\n");
        return 2;
    }
    options o{argv[1], argv[2]};
    for (int i = 3; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "unmasked") o.unmasked = true;
        else if (option == "other-holder") o.other_holder = true;
        else if (option == "kill-reversed") o.kill_reversed = true;
        else fail("unknown option %s", argv[i]);
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(report_crash);
    set_slot_trap_observer(report_slot_trap);
    set_guard(o.unmasked ? msvc_control_word & ~x87_invalid_operation : msvc_control_word,
              report_guard_failure);
    SetDllDirectoryA(o.dll_folder.c_str());

    HMODULE other_holder = nullptr;
    if (o.other_holder && !(other_holder = LoadLibraryA("GaugeSound")))
        fail("cannot load GaugeSound from %s", o.dll_folder.c_str());

    if (const std::string error = module_load(windows_path(o.module_path)); !error.empty())
        fail("%s", error.c_str());
    LINKAGE* linkage = &module_linkage();
    GAUGEHDR* gauge = module_gauge();
    if (!gauge) fail("the module lacks its gauge");
    const bool sound = std::string_view(gauge->gauge_name) == "KWTR_XMLSound";

    // Only the module's own services: every slot of the other module traps too.
    const stand_in_services& all = panel_stand_in_services();
    static PANELS table;
    table = make_panel_table(sound ? sound_world::sound_gauge_services(all)
                                   : payload_world::payload_gauge_services(all));
    module_hand_panel_table(table);

    thread_comes_and_goes();
    current_step = "module init";
    call_module_routine(linkage->module_init);
    // Each instance has its own copy of the whole header.
    GAUGEHDR first = *gauge, second = *gauge;
    if (sound) sound_life(o, &first, &second);
    else payload_life(&first, &second);
    thread_comes_and_goes();
    current_step = "module deinit and unload";
    call_module_routine(linkage->module_deinit);
    module_unload();

    if (sound) {
        const bool player_loaded = GetModuleHandleA("GaugeSound") != nullptr;
        if (o.other_holder && !player_loaded)
            fail("GaugeSound was unloaded although another holder still held it");
        if (other_holder) FreeLibrary(other_holder);
        if (GetModuleHandleA("GaugeSound"))
            fail("GaugeSound is still loaded: the module left a reference of its own behind");
    }
    std::printf("full life of %s passed\n", o.module_path.c_str());
    return 0;
}
