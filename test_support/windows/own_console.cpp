/*
 * Runs a program in a pseudo console and keeps all it draws as text. The constructor makes a pipe
 * for each direction, the console between them and a starter process attached to it; a reader
 * thread then appends the output to one string under a lock, where screen and shows look it up. A
 * constructor step that fails returns early and leaves the process handle null, which started
 * reports. The destructor ends the process, closes the console and then joins the reader, in that
 * order.
 */
#include "own_console.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Pseudo consoles came with Windows 10 1809; they are looked up, so that the
// tests still start on a system without them.
using create_pseudo_console_fn = HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, void**);
using close_pseudo_console_fn = void(WINAPI*)(void*);
constexpr DWORD_PTR pseudo_console_attribute = 0x00020016;  // PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE

// Shared by the owner and the reader thread: lock guards text, grown is signalled after each
// append, and done is atomic because it is read without the lock.
struct own_console_state {
    HANDLE keyboard = nullptr;  // the console's input, written as typed bytes
    HANDLE screen = nullptr;    // the console's output, read as VT text
    void* console = nullptr;
    close_pseudo_console_fn close_console = nullptr;
    bool system_has_them = false;  // pseudo consoles, from Windows 10 1809 on
    PROCESS_INFORMATION process{};
    std::thread reader;
    std::atomic<bool> done{false};  // the reader stops once nothing is left to read
    mutable std::mutex lock;
    mutable std::condition_variable grown;
    std::string text;
};

namespace {

// Drops ESC [ ... final byte and ESC ] ... BEL, which draw the screen.
std::string without_controls(const std::string& vt) {
    // Callers pass the whole text each time, not the latest piece, so a sequence split between two
    // reads is whole once its rest has come. One still unfinished at the end is dropped.
    std::string out;
    for (std::size_t at = 0; at < vt.size(); ++at) {
        if (vt[at] != '\x1b') {
            out += vt[at];
            continue;
        }
        if (at + 1 < vt.size() && vt[at + 1] == '[') {
            // Steps past the bracket first, since '[' itself lies in the range of final bytes and
            // would end the scan at once. The scan stops on the final byte and the outer loop
            // steps over it: ESC [31mok leaves "ok".
            at += 2;
            while (at < vt.size() && (vt[at] < 0x40 || vt[at] > 0x7E)) ++at;
        } else if (at + 1 < vt.size() && vt[at + 1] == ']') {
            while (at < vt.size() && vt[at] != '\a') ++at;
        } else {
            // Any other escape is taken as two characters long.
            ++at;
        }
    }
    return out;
}

std::wstring utf16_of(const std::string& text) {
    // The first call only measures, the second converts. The length is passed, so no terminator is
    // counted, and empty text gives an empty string.
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    return wide;
}

// console_starter.exe is built and carried beside the programs that use it.
std::wstring starter_path() {
    wchar_t name[4 * MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, name, 4 * MAX_PATH);
    const std::wstring path(name, length);
    // The backslash is kept: C:\t\a.exe gives C:\t\console_starter.exe. Without one, npos + 1
    // wraps to 0 and the bare name is left.
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"console_starter.exe";
}

}  // namespace

own_console::own_console(const std::string& program, const std::string& arguments,
                         const std::vector<std::string>& environment, bool input_from_nul, short columns)
    : state_(std::make_unique<own_console_state>()) {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto create = reinterpret_cast<create_pseudo_console_fn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "CreatePseudoConsole")));
    state_->close_console = reinterpret_cast<close_pseudo_console_fn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "ClosePseudoConsole")));
    // Returning before the flag is set lets a caller tell a system without pseudo consoles from a
    // start that failed.
    if (!create || !state_->close_console) return;
    state_->system_has_them = true;

    HANDLE keyboard_end = nullptr, screen_end = nullptr;
    if (!CreatePipe(&keyboard_end, &state_->keyboard, nullptr, 0)) return;
    if (!CreatePipe(&state_->screen, &screen_end, nullptr, 0)) return;
    const HRESULT made = create(COORD{columns, 40}, keyboard_end, screen_end, 0, &state_->console);
    // The console holds its own handles to these ends. Were screen_end left open here, the pipe
    // would never count as closed and the reader's peek would not fail.
    CloseHandle(keyboard_end);
    CloseHandle(screen_end);
    if (FAILED(made)) return;

    SIZE_T size = 0;
    // This call is expected to fail; it only reports the size the list needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> list_bytes(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
    // The attribute's value is the console handle itself, not a pointer to it.
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size) ||
        !UpdateProcThreadAttribute(list, 0, pseudo_console_attribute, state_->console, sizeof state_->console,
                                   nullptr, nullptr)) {
        return;
    }
    STARTUPINFOEXW start{};
    start.StartupInfo.cb = sizeof start;
    start.lpAttributeList = list;
    // Each entry ends in a zero and one more ends the block: A=1 and B=2 become A=1\0B=2\0\0. The
    // process gets these entries alone and inherits none.
    std::wstring block;
    for (const std::string& entry : environment) (block += utf16_of(entry)) += L'\0';
    block += L'\0';
    const std::wstring starter = starter_path();
    // The program's path is quoted here, but the arguments go in as given, so the caller quotes
    // those that need it.
    std::wstring command = L"\"" + starter + L"\" " + (input_from_nul ? L"/nul-input " : L"") + L"\"" +
                           utf16_of(program) + L"\" " + utf16_of(arguments);
    // CreateProcessW may write into the command line, so it gets the string's own buffer.
    const BOOL created = CreateProcessW(starter.c_str(), command.data(), nullptr, nullptr, FALSE,
                                        EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT, block.data(),
                                        nullptr, &start.StartupInfo, &state_->process);
    DeleteProcThreadAttributeList(list);
    if (!created) {
        // A null process handle is what started and the destructor test.
        state_->process = {};
        return;
    }
    // The plain pointer stays valid because the destructor joins the thread before the state is
    // freed.
    own_console_state* state = state_.get();
    // The reader only reads what the pipe holds: Wine's pseudo console does
    // not always close the pipe when it is closed, and a read blocked on it
    // would never return.
    state_->reader = std::thread([state] {
        char buffer[512];
        for (;;) {
            DWORD held = 0, got = 0;
            if (!PeekNamedPipe(state->screen, nullptr, 0, nullptr, &held, nullptr)) return;  // closed
            if (held == 0) {
                // Looked at only when the pipe is empty, so output still waiting is read first.
                if (state->done) return;
                Sleep(5);
                continue;
            }
            if (!ReadFile(state->screen, buffer, held < sizeof buffer ? held : sizeof buffer, &got, nullptr) || !got)
                return;
            std::lock_guard<std::mutex> hold(state->lock);
            state->text.append(buffer, got);
            state->grown.notify_all();
        }
    });
}

own_console::~own_console() {
    if (state_->process.hProcess) {
        // A wait of 0 only asks whether the process has ended. If not, it is sent a q and has 30
        // seconds before it is terminated.
        if (!ended(0)) press_key('q');
        if (!ended(30000)) TerminateProcess(state_->process.hProcess, 1);
        // TerminateProcess returns before the process is gone, so this waits for the real end.
        WaitForSingleObject(state_->process.hProcess, INFINITE);
        CloseHandle(state_->process.hProcess);
        CloseHandle(state_->process.hThread);
    }
    // The console's last frame is read before the reader stops.
    if (state_->console) state_->close_console(state_->console);
    state_->done = true;
    // There is no thread to join when the constructor returned early. The screen pipe is closed
    // only after the join, since the reader uses it.
    if (state_->reader.joinable()) state_->reader.join();
    if (state_->keyboard) CloseHandle(state_->keyboard);
    if (state_->screen) CloseHandle(state_->screen);
}

bool own_console::system_has_pseudo_consoles() const { return state_->system_has_them; }

bool own_console::started() const { return state_->process.hProcess != nullptr; }

std::string own_console::screen() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    return without_controls(state_->text);
}

// The condition is tested before the first wait, so text already there returns at once. The search
// covers all output since the start, including what has been drawn over since.
bool own_console::shows(const std::string& text, unsigned long milliseconds) const {
    std::unique_lock<std::mutex> hold(state_->lock);
    return state_->grown.wait_for(hold, std::chrono::milliseconds(milliseconds), [&] {
        return without_controls(state_->text).find(text) != std::string::npos;
    });
}

void own_console::press_key(char key) {
    DWORD put = 0;
    WriteFile(state_->keyboard, &key, 1, &put, nullptr);
}

bool own_console::ended(unsigned long milliseconds) {
    return WaitForSingleObject(state_->process.hProcess, milliseconds) == WAIT_OBJECT_0;
}

// While the process runs this gives STILL_ACTIVE (259), so ask only after ended has returned true.
unsigned long own_console::exit_status() const {
    DWORD status = 0;
    GetExitCodeProcess(state_->process.hProcess, &status);
    return status;
}
