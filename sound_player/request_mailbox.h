// Room for what a caller could not put in the queue, taken without the
// lock: a stop or terminate whose caller could not have the lock in time
// (it is still done), and a play that was not queued (it is logged with
// its file and reason). Any thread posts; the player's thread takes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "player_request.h"

constexpr std::size_t mailbox_capacity = 16;

struct mailbox_letter {
    std::atomic<std::uint32_t> state{0};  // free, being written, ready
    player_request request;
    const char* not_heard = nullptr;  // a play's reason; null for a request to do
};

struct request_mailbox {
    mailbox_letter letters[mailbox_capacity];
    std::atomic<std::uint32_t> lost{0};  // posted with every letter taken
};

extern const char* const player_was_busy;

// A stop or terminate to be done, or a play not heard for `not_heard`.
// False when every letter is taken (the post is counted as lost).
bool post_request(request_mailbox& mailbox, const player_request& request, const char* not_heard);
// The player's thread: one letter, in no particular order; false when none.
bool take_letter(request_mailbox& mailbox, player_request& request, const char*& not_heard);
// How many posts found no letter since the last look.
std::uint32_t take_lost_posts(request_mailbox& mailbox);
