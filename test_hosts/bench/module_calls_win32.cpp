/*
 * Runs calls into a gauge module under a known x87 state and reports the first rule that a call
 * broke. The typed call functions turn their arguments into 32-bit words and pass them through
 * guarded to the assembly routine, whose measurements check then judges. Loading and unloading go
 * through the system loader instead, so with_control_word wraps them and leaves ESP out. The
 * wanted control word and the failure handler are shared by these paths and should be set before
 * the first call.
 */
#include "module_calls.h"

#include <cstdio>
#include <initializer_list>

namespace {

// The assembly below writes these fields at byte offsets 0, 4 and 6, so their order and sizes must
// change together with it.
struct guard_outcome {
    std::int32_t esp_moved;  // after the call minus before: 0 for a routine that pops its arguments
    std::uint16_t control_word;
    std::uint16_t status_word;
};

// Both loaded before a call and compared with what the call leaves.
constinit std::uint16_t wanted_control_word = msvc_control_word;
constinit guard_failure_fn on_failure = nullptr;
constinit const char* what_is_called = "";

}  // namespace

// guarded_stdcall(routine, arguments, count, control word, outcome): pushes
// the arguments (last first), clears the x87 exception flags, loads the
// control word, calls the routine, and records how far ESP moved and the
// control and status words it left. The host's own control word and a clean
// status are restored before returning.
extern "C" void __cdecl guarded_stdcall(const void* routine, const std::uint32_t* arguments,
                                        std::uint32_t count, std::uint32_t control_word,
                                        guard_outcome* outcome);
// ESP is saved at -20(%ebp) before the arguments are pushed, so a routine that pops what it was
// given yields 0, while one that leaves three words behind yields -12. The status word is stored
// before fnclex wipes it. Restoring ESP from EBP at the end recovers the stack even after a wrong
// pop, provided the routine kept EBP. Its return value in EAX is overwritten.
asm(R"(
    .text
    .globl _guarded_stdcall
_guarded_stdcall:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    subl $8, %esp
    fnstcw -16(%ebp)
    movl %esp, -20(%ebp)
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:  fnclex
    fldcw 20(%ebp)
    call *8(%ebp)
    fnstsw %ax
    movl 24(%ebp), %edi
    movw %ax, 6(%edi)
    fnstcw 4(%edi)
    movl %esp, %eax
    subl -20(%ebp), %eax
    movl %eax, (%edi)
    fnclex
    fldcw -16(%ebp)
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

namespace {

// The tests form a chain, so one call reports one problem, with stack movement before the x87
// faults. One value left on an empty x87 stack moves its top from 0 to 7, which shows as 0x3800 in
// the status word.
void check(const guard_outcome& outcome) {
    char problem[160] = "";
    if (outcome.esp_moved != 0)
        std::snprintf(problem, sizeof problem, "ESP moved by %d bytes across the call",
                      static_cast<int>(outcome.esp_moved));
    else if (outcome.control_word != wanted_control_word)
        std::snprintf(problem, sizeof problem, "x87 control word 0x%04X after the call, 0x%04X before",
                      outcome.control_word, wanted_control_word);
    else if (outcome.status_word & x87_invalid_operation)
        std::snprintf(problem, sizeof problem, "x87 status word 0x%04X: invalid operation raised",
                      outcome.status_word);
    else if (outcome.status_word & x87_stack_top)
        std::snprintf(problem, sizeof problem, "x87 status word 0x%04X: values left on the x87 stack",
                      outcome.status_word);
    // With no handler set, a problem passes without notice.
    if (problem[0] && on_failure) on_failure(what_is_called, problem);
}

// The arguments are in declaration order; the assembly pushes them from the back, so the first
// ends up nearest the return address.
void guarded(const char* what, const void* routine, std::initializer_list<std::uint32_t> arguments) {
    what_is_called = what;
    guard_outcome outcome{};
    guarded_stdcall(routine, arguments.begin(), static_cast<std::uint32_t>(arguments.size()),
                    wanted_control_word, &outcome);
    check(outcome);
}

template <typename T>
std::uint32_t word(T value) {
    // Loses nothing where pointers are 32 bits wide, as the assembly above assumes.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value));
}

// Loading and unloading run the module's entry routine inside the loader.
template <typename Call>
void with_control_word(const char* what, Call call) {
    what_is_called = what;
    std::uint16_t host_word = 0, after = 0;
    // Saves the host's control word and clears old exception flags, so that a flag found
    // afterwards was raised during the call.
    asm volatile("fnstcw %0\n\tfnclex\n\tfldcw %1" : "=m"(host_word) : "m"(wanted_control_word));
    call();
    std::uint16_t status = 0;
    asm volatile("fnstsw %0\n\tfnstcw %1\n\tfnclex\n\tfldcw %2"
                 : "=m"(status), "=m"(after)
                 : "m"(host_word));
    // The host's control word is back in place before this runs. The leading 0 stands for ESP,
    // which is not measured on this path.
    check({0, after, status});
}

}  // namespace

void set_guard(std::uint16_t control_word, guard_failure_fn failure) {
    wanted_control_word = control_word;
    on_failure = failure;
}

HMODULE load_module(const char* path) {
    HMODULE module = nullptr;
    with_control_word("the entry routine at load", [&] { module = LoadLibraryA(path); });
    return module;
}

void unload_module(HMODULE module) {
    with_control_word("the entry routine at unload", [&] { FreeLibrary(module); });
}

void call_module_routine(module_routine_fn routine) {
    guarded("a module routine", reinterpret_cast<const void*>(routine), {});
}

void call_header_routine(header_routine_fn routine) {
    guarded("a header routine", reinterpret_cast<const void*>(routine), {});
}

void call_header_routine(header_install_fn routine, std::uintptr_t resource_handle) {
    guarded("the install routine", reinterpret_cast<const void*>(routine),
            {static_cast<std::uint32_t>(resource_handle)});
}

void call_header_routine(header_generate_fn routine, std::uint32_t phase) {
    guarded("the generate routine", reinterpret_cast<const void*>(routine), {phase});
}

void call_gauge_callback(GAUGEHDR* gauge, std::int32_t service_id, std::uint32_t extra_data) {
    guarded("the gauge callback", reinterpret_cast<const void*>(gauge->gauge_callback),
            {word(gauge), static_cast<std::uint32_t>(service_id), extra_data});
}
