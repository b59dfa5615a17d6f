/*
 * Keeps one SimConnect connection and turns its messages into the flags of `simulator`, which
 * other code reads. An update that finds `tried` clear loads the library, binds four entries,
 * opens the connection and subscribes; that update and later ones read waiting messages into the
 * flags. `link` holds the library, its entries and the handle, and a non-null handle is what
 * counts as open. A missing entry or a refused open frees the library again, while a quit message
 * or a kill also puts the flags back to their defaults.
 */
#include "simulator_link.h"

#include "fixed_text.h"
#include "player_binding.h"
#include "sim_connect_loading.h"

constinit simulator_state simulator{true, false, false, false};

namespace {

using open_fn = decltype(&SimConnect_Open);
using subscribe_fn = decltype(&SimConnect_SubscribeToSystemEvent);
using next_dispatch_fn = decltype(&SimConnect_GetNextDispatch);
using close_fn = decltype(&SimConnect_Close);

struct simulator_link {
    sim_connect_library library;
    sim_connect_handle handle;
    open_fn open;
    subscribe_fn subscribe;
    next_dispatch_fn next_dispatch;
    close_fn close;
    bool tried;  // since the last initialise
};

constinit simulator_link link{};

struct system_event {
    std::uint32_t id;
    const char* name;
};
constexpr system_event followed_events[] = {
    {sim_event_sound, "Sound"}, {sim_event_pause, "Pause"}, {sim_event_sim, "Sim"}, {sim_event_view, "View"}};

void reset_state() { simulator = simulator_state{true, false, false, false}; }

// The reason, then detail and the code in brackets where a code is given.
void note_no_link(const char* reason, const char* detail, bool hex, std::uint32_t code,
                  bool with_code = true) {
    char buffer[200];
    fixed_text line = start_text(buffer);
    line.add("chimebox: no SimConnect link, sounds do not follow the simulator: ");
    line.add(reason);
    if (!with_code) {
        line.add(detail);
    } else {
        line.add(" (");
        line.add(detail);
        if (hex) line.add_hex(code);
        else line.add_decimal(static_cast<std::int32_t>(code));
        line.add_char(')');
    }
    note_to_player(buffer);
}

// The entries point into the library's code, so they are cleared along with it. The handle is not
// touched here: close_link closes it first.
void free_library() {
    if (link.library) platform_free_sim_connect(link.library);
    link.library = nullptr;
    link.open = nullptr;
    link.subscribe = nullptr;
    link.next_dispatch = nullptr;
    link.close = nullptr;
}

template <typename function>
bool bind(function& slot, const char* name) {
    slot = reinterpret_cast<function>(platform_sim_connect_entry(link.library, name));
    return slot != nullptr;
}

void open_link() {
    // Set before anything can fail, so a failed attempt costs one load and one note, not one of
    // each at every update.
    link.tried = true;
    std::uint32_t error = 0;
    const char* step = "";
    link.library = platform_load_sim_connect(error, step);
    if (!link.library) {
        if (step[0] == 'a')
            note_no_link("its side-by-side assembly cannot be bound", "error ", false, error);
        else
            note_no_link("SimConnect.dll cannot be loaded", "error ", false, error);
        return;
    }
    const char* missing = nullptr;
    // The chain stops at the first entry not found, so the note names one even if several are
    // absent.
    if (!bind(link.open, "SimConnect_Open")) missing = "SimConnect_Open";
    else if (!bind(link.subscribe, "SimConnect_SubscribeToSystemEvent")) missing = "SimConnect_SubscribeToSystemEvent";
    else if (!bind(link.next_dispatch, "SimConnect_GetNextDispatch")) missing = "SimConnect_GetNextDispatch";
    else if (!bind(link.close, "SimConnect_Close")) missing = "SimConnect_Close";
    if (missing) {
        note_no_link("SimConnect.dll lacks ", missing, false, 0, false);
        free_library();
        return;
    }
    sim_connect_handle handle = nullptr;
    // A negative result means failure, as with any HRESULT. The handle reaches `link` only after
    // success, so a refused open never looks like an open link.
    const sim_connect_result opened = link.open(&handle, sim_connect_client_name, nullptr, 0, nullptr, 0);
    if (opened < 0) {
        note_no_link("the simulator refused it", "SimConnect_Open ", true, static_cast<std::uint32_t>(opened));
        free_library();
        return;
    }
    link.handle = handle;
    for (const system_event& event : followed_events) link.subscribe(link.handle, event.id, event.name);
    note_to_player("chimebox: SimConnect link open, following the sound switch, pause and views");
}

// The handle is closed first because SimConnect_Close lives in the library freed next. With no
// link open, this merely resets the flags. `tried` keeps its value.
void close_link() {
    if (link.handle && link.close) link.close(link.handle);
    link.handle = nullptr;
    free_library();
    reset_state();
}

void take_event(const SIMCONNECT_RECV_EVENT& event) {
    switch (event.event_id) {
    case sim_event_sound: simulator.sound_on = (event.data & 1) != 0; break;
    case sim_event_pause: simulator.paused = event.data != 0; break;
    case sim_event_sim: simulator.stopped = event.data == 0; break;
    case sim_event_view:
        // Data 2 gives 2 & 3 = 2, an inside view; data 4 gives 4 & 3 = 0, an outside one.
        simulator.outside_view = (event.data & (view_2d_cockpit | view_virtual_cockpit)) == 0;
        break;
    default: break;
    }
}

}  // namespace

void allow_simulator_link() { link.tried = false; }

bool simulator_link_open() { return link.handle != nullptr; }

void follow_simulator_link() {
    if (!link.handle && !link.tried) open_link();
    if (!link.handle) return;
    for (int i = 0; i < messages_per_update; ++i) {
        SIMCONNECT_RECV* message = nullptr;
        std::uint32_t size = 0;
        // A negative result or a null message ends the reading for this update only; the link
        // stays open and the next update asks again.
        if (link.next_dispatch(link.handle, &message, &size) < 0 || !message) return;
        if (message->id == SIMCONNECT_RECV_ID_QUIT) {
            note_to_player("chimebox: the simulator closed the SimConnect link; sounds no longer follow it");
            // This clears next_dispatch, so the loop must not go round again. `tried` is still
            // true, so the link is not reopened before the next initialise.
            close_link();
            return;
        }
        // The size is checked before the cast, so a message too short for the event's fields is
        // not read as one.
        if (message->id == SIMCONNECT_RECV_ID_EVENT && size >= sizeof(SIMCONNECT_RECV_EVENT))
            take_event(*reinterpret_cast<const SIMCONNECT_RECV_EVENT*>(message));
    }
}

void close_simulator_link() {
    close_link();
    // Keeps a later update from opening a link after the kill, even when no update had tried one
    // before it.
    link.tried = true;
}
