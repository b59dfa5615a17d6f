/*
 * Passes requests between threads without a lock: each letter goes from free to written to ready
 * and back to free. The compare-exchange lets just one poster claim a free letter, and taking
 * assumes a single taker, since it claims nothing before copying.
 */
#include "request_mailbox.h"

const char* const player_was_busy = "not heard: the player was busy";

namespace {
constexpr std::uint32_t letter_free = 0;
constexpr std::uint32_t letter_written = 1;
constexpr std::uint32_t letter_ready = 2;
}  // namespace

bool post_request(request_mailbox& mailbox, const player_request& request, const char* not_heard) {
    for (mailbox_letter& letter : mailbox.letters) {
        std::uint32_t expected = letter_free;
        if (!letter.state.compare_exchange_strong(expected, letter_written, std::memory_order_acquire)) continue;
        letter.request = request;
        letter.not_heard = not_heard;
        // Release order makes both fields visible to the taker whose acquire load sees
        // letter_ready.
        letter.state.store(letter_ready, std::memory_order_release);
        return true;
    }
    mailbox.lost.fetch_add(1, std::memory_order_relaxed);
    return false;
}

bool take_letter(request_mailbox& mailbox, player_request& request, const char*& not_heard) {
    for (mailbox_letter& letter : mailbox.letters) {
        if (letter.state.load(std::memory_order_acquire) != letter_ready) continue;
        request = letter.request;
        not_heard = letter.not_heard;
        // Freed only after both copies, as a poster may overwrite the letter at once.
        letter.state.store(letter_free, std::memory_order_release);
        return true;
    }
    return false;
}

std::uint32_t take_lost_posts(request_mailbox& mailbox) { return mailbox.lost.exchange(0, std::memory_order_relaxed); }
