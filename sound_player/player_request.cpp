/*
 * Turns the arguments of a call into a player_request that holds its own copies of the texts, for
 * apply_request to carry out. Where a maker returns false, it does so before it writes any field.
 * Fields a maker does not set keep what they held, so a reused request can carry old values there.
 * A path or name too long still gives true, with a refusal that apply_request logs instead of
 * acting.
 */
#include "player_request.h"

const char* const path_too_long = "not heard: the path is longer than 1,023 bytes";
const char* const name_too_long = "not heard: the name is longer than 127 bytes";

namespace {

// Copies what fits; false when the text was cut.
bool copy_text(const char* text, char* into, std::size_t capacity) {
    std::size_t length = 0;
    while (text[length] != '\0') {
        // Tested only with a byte still to copy, so a text that fits exactly is not cut: with
        // capacity 128, 127 bytes pass and a 128th returns false.
        if (length + 1 == capacity) {
            into[length] = '\0';
            return false;
        }
        into[length] = text[length];
        ++length;
    }
    into[length] = '\0';
    return true;
}

}  // namespace

// Leaves `caller` as it was: 0 in a fresh request.
bool make_play_request(const char* path, const char* name, int mode, player_request& request) {
    if (path == nullptr || path[0] == '\0') return false;
    request.kind = request_kind::play;
    request.repeat = mode == 1;
    request.level = full_level;
    request.refusal = nullptr;
    if (!copy_text(path, request.path, path_capacity)) request.refusal = path_too_long;
    // The name is copied even after the path was refused, but the path's reason stands.
    if (!copy_text(name ? name : "", request.name, name_capacity) && !request.refusal) request.refusal = name_too_long;
    return true;
}

bool make_stop_request(const char* name, player_request& request) {
    if (name == nullptr || name[0] == '\0') return false;
    request.kind = request_kind::stop;
    request.path[0] = '\0';
    request.refusal = copy_text(name, request.name, name_capacity) ? nullptr : name_too_long;
    return true;
}

void make_terminate_request(player_request& request) {
    request.kind = request_kind::terminate;
    request.path[0] = '\0';
    request.name[0] = '\0';
    request.refusal = nullptr;
}

// 500 gives 0, -12000 gives -10000, -600 stays.
int held_level(int level) { return level > full_level ? full_level : level < silent_level ? silent_level : level; }

bool make_play_at_level_request(const char* path, const char* name, int mode, int level, caller_id caller,
                                player_request& request) {
    if (!make_play_request(path, name, mode, request)) return false;
    // Must follow make_play_request, which sets full_level.
    request.level = held_level(level);
    request.caller = caller;
    return true;
}

bool make_level_request(const char* name, int level, player_request& request) {
    if (name == nullptr || name[0] == '\0') return false;
    request.kind = request_kind::level;
    request.path[0] = '\0';
    request.level = held_level(level);
    request.refusal = copy_text(name, request.name, name_capacity) ? nullptr : name_too_long;
    return true;
}

void make_caller_level_request(caller_id caller, int level, player_request& request) {
    request.kind = request_kind::caller_level;
    request.path[0] = '\0';
    request.name[0] = '\0';
    request.level = held_level(level);
    request.caller = caller;
    request.refusal = nullptr;
}

void make_pause_request(caller_id caller, bool pause, player_request& request) {
    request.kind = pause ? request_kind::pause : request_kind::resume;
    request.path[0] = '\0';
    request.name[0] = '\0';
    request.caller = caller;
    request.refusal = nullptr;
}

bool make_note_request(const char* line, player_request& request) {
    if (line == nullptr) return false;
    request.kind = request_kind::note;
    request.name[0] = '\0';
    // Bounded by note_capacity, not by the larger `path`; a cut is no refusal here.
    copy_text(line, request.path, note_capacity);  // the rest is cut off
    request.refusal = nullptr;
    return true;
}
