// The caller's side: how requests are copied from the exports' arguments,
// which are dropped or logged, and the queue between the callers and the
// player's thread (oldest first, room for stops and pauses, the stops
// taken ahead).
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "path_rules.h"
#include "request_mailbox.h"
#include "request_queue.h"

namespace {

TEST(PlayerRequest, CopiesTheArgumentsOrDropsTheRequest) {
    player_request request;
    ASSERT_TRUE(make_play_request("sound\\a.wav", "SND1", 1, request));
    EXPECT_EQ(request.kind, request_kind::play);
    EXPECT_TRUE(request.repeat);
    EXPECT_STREQ(request.path, "sound\\a.wav");
    EXPECT_STREQ(request.name, "SND1");
    EXPECT_EQ(request.refusal, nullptr);
    ASSERT_TRUE(make_play_request("a.wav", nullptr, 0, request));
    EXPECT_STREQ(request.name, "") << "a missing name is no name";
    EXPECT_FALSE(request.repeat);
    EXPECT_FALSE(make_play_request(nullptr, "A", 1, request));
    EXPECT_FALSE(make_play_request("", "A", 1, request));
    ASSERT_TRUE(make_stop_request("SND1", request));
    EXPECT_EQ(request.kind, request_kind::stop);
    EXPECT_FALSE(make_stop_request("", request));
    EXPECT_FALSE(make_stop_request(nullptr, request));
}

TEST(PlayerRequest, TextsThatDoNotFitMakeARequestThatIsLoggedNotDone) {
    const std::string longest_path(path_capacity - 1, 'p');
    const std::string longest_name(name_capacity - 1, 'n');
    struct {
        std::string path, name;
        bool stop;
        const char* refusal;
    } cases[] = {
        {longest_path, longest_name, false, nullptr},
        {longest_path + "p", "", false, path_too_long},
        {std::string(1110, 'p'), "A", false, path_too_long},
        {"a.wav", longest_name + "n", false, name_too_long},
        {"", longest_name, true, nullptr},
        {"", longest_name + "n", true, name_too_long},
    };
    for (const auto& c : cases) {
        player_request request;
        ASSERT_TRUE(c.stop ? make_stop_request(c.name.c_str(), request)
                           : make_play_request(c.path.c_str(), c.name.c_str(), 1, request));
        EXPECT_EQ(request.refusal, c.refusal) << c.path.size() << " " << c.name.size();
        EXPECT_EQ(std::string(request.path), c.path.substr(0, path_capacity - 1)) << "cut to what fits, for the log";
        EXPECT_EQ(std::string(request.name), c.name.substr(0, name_capacity - 1));
    }
}

player_request play_of(const char* path, const char* name = "") {
    player_request request;
    make_play_request(path, name, 1, request);
    return request;
}
player_request stop_of(const char* name) {
    player_request request;
    make_stop_request(name, request);
    return request;
}
player_request terminate_of() {
    player_request request;
    make_terminate_request(request);
    return request;
}
// "p:path/name", "s:name", "t", oldest first, taking every request out.
std::string drain(request_queue& queue) {
    std::string out;
    player_request request;
    while (pop_request(queue, request)) {
        if (!out.empty()) out += ' ';
        if (request.kind == request_kind::play) out += std::string("p:") + request.path + "/" + request.name;
        else if (request.kind == request_kind::stop) out += std::string("s:") + request.name;
        else if (request.kind == request_kind::level) out += std::string("l:") + request.name;
        else if (request.kind == request_kind::caller_level) out += "c";
        else if (request.kind == request_kind::pause) out += "P";
        else if (request.kind == request_kind::resume) out += "R";
        else if (request.kind == request_kind::note) out += "n";
        else out += "t";
    }
    return out;
}

TEST(RequestQueue, OldestFirstAndATerminateTakesThePlaceOfAll) {
    auto queue = std::make_unique<request_queue>();
    player_request evicted;
    EXPECT_TRUE(push_request(*queue, play_of("a"), evicted).queued);
    EXPECT_TRUE(push_request(*queue, stop_of("A"), evicted).queued);
    EXPECT_TRUE(push_request(*queue, play_of("b"), evicted).queued);
    EXPECT_EQ(drain(*queue), "p:a/ s:A p:b/");
    push_request(*queue, play_of("a"), evicted);
    push_request(*queue, terminate_of(), evicted);
    push_request(*queue, play_of("c"), evicted);
    EXPECT_EQ(drain(*queue), "t p:c/");
}

TEST(RequestQueue, AFullQueueOfPlaysStillTakesItsStops) {
    auto queue = std::make_unique<request_queue>();
    player_request evicted;
    std::size_t plays = 0;
    while (push_request(*queue, play_of(std::to_string(plays).c_str(), "P"), evicted).queued) ++plays;
    EXPECT_EQ(plays, queue_capacity - stop_room) << "plays leave room for stops";
    EXPECT_FALSE(push_request(*queue, play_of("late"), evicted).queued);
    // More stops than their room: those of one name fold into the one that
    // waits; one of a new name takes the place of the newest play.
    for (std::size_t i = 0; i < stop_room; ++i) {
        const push_outcome outcome = push_request(*queue, stop_of(("S" + std::to_string(i)).c_str()), evicted);
        ASSERT_TRUE(outcome.queued);
        EXPECT_FALSE(outcome.evicted);
    }
    EXPECT_EQ(queue->count, queue_capacity);
    push_outcome outcome = push_request(*queue, stop_of("S3"), evicted);
    EXPECT_TRUE(outcome.queued && !outcome.evicted) << "folded: S3 waits already";
    outcome = push_request(*queue, stop_of("P"), evicted);
    ASSERT_TRUE(outcome.queued);
    ASSERT_TRUE(outcome.evicted);
    EXPECT_STREQ(evicted.path, std::to_string(plays - 1).c_str()) << "the newest play gave its place, to be logged";
    outcome = push_request(*queue, stop_of("P"), evicted);
    EXPECT_TRUE(outcome.queued && !outcome.evicted) << "no play of P after the stop of P: folded";
    EXPECT_TRUE(push_request(*queue, terminate_of(), evicted).queued);
    EXPECT_EQ(drain(*queue), "t");
}

TEST(RequestQueue, StopsNoEarlierPlayOfTheirNameHoldsUpAreTakenAtOnce) {
    struct {
        std::vector<player_request> queued;
        std::string taken, left;
    } cases[] = {
        {{play_of("a", "A"), play_of("b", "B"), stop_of("X")}, "s:X", "p:a/A p:b/B"},
        {{play_of("a", "A"), stop_of("A"), stop_of("B")}, "s:B", "p:a/A s:A"},
        {{play_of("a"), stop_of("A"), play_of("c", "A"), stop_of("A")}, "s:A", "p:a/ p:c/A s:A"},
        {{play_of("a", "A"), play_of("b"), terminate_of()}, "t", ""},  // a terminate clears the queue first
        {{terminate_of(), play_of("a", "A"), stop_of("A")}, "t", "p:a/A s:A"},
        {{play_of("a", "A"), play_of("b", "B")}, "", "p:a/A p:b/B"},
    };
    for (const auto& c : cases) {
        auto queue = std::make_unique<request_queue>();
        player_request evicted, request;
        for (const player_request& r : c.queued) push_request(*queue, r, evicted);
        std::string taken;
        while (take_urgent(*queue, request)) {
            if (!taken.empty()) taken += ' ';
            taken += request.kind == request_kind::terminate ? std::string("t") : "s:" + std::string(request.name);
        }
        EXPECT_EQ(taken, c.taken) << c.left;
        EXPECT_EQ(drain(*queue), c.left) << "the rest, in their order";
    }
}

TEST(PlayerRequest, LevelsAreHeldToTheEndsAndCallersKept) {
    const struct {
        int given, kept;
    } rows[] = {{0, 0}, {-600, -600}, {-10000, -10000}, {1, 0}, {INT_MAX, 0}, {-10001, -10000}, {INT_MIN, -10000}};
    for (const auto& row : rows) {
        player_request request;
        ASSERT_TRUE(make_play_at_level_request("a.wav", "A", 1, row.given, 7, request));
        EXPECT_EQ(request.level, row.kept) << row.given;
        EXPECT_EQ(request.caller, 7u);
        ASSERT_TRUE(make_level_request("A", row.given, request));
        EXPECT_EQ(request.kind, request_kind::level);
        EXPECT_EQ(request.level, row.kept) << row.given;
        make_caller_level_request(9, row.given, request);
        EXPECT_EQ(request.level, row.kept) << row.given;
        EXPECT_EQ(request.caller, 9u);
    }
    player_request request;
    EXPECT_FALSE(make_level_request("", -600, request)) << "an empty name: nothing to do";
    EXPECT_FALSE(make_level_request(nullptr, -600, request));
    ASSERT_TRUE(make_level_request(std::string(name_capacity, 'n').c_str(), -600, request));
    EXPECT_EQ(request.refusal, name_too_long);
    make_play_request("a.wav", "A", 1, request);
    EXPECT_EQ(request.level, 0) << "the old play: full level";
    make_pause_request(3, true, request);
    EXPECT_EQ(request.kind, request_kind::pause);
    make_pause_request(3, false, request);
    EXPECT_EQ(request.kind, request_kind::resume);
    EXPECT_EQ(request.caller, 3u);
    ASSERT_TRUE(make_note_request(std::string(500, 'x').c_str(), request));
    EXPECT_EQ(std::string(request.path), std::string(note_capacity - 1, 'x')) << "cut, not refused";
    EXPECT_EQ(request.refusal, nullptr);
    EXPECT_FALSE(make_note_request(nullptr, request));
}

player_request pause_of(bool pause) {
    player_request request;
    make_pause_request(1, pause, request);
    return request;
}
player_request level_of(const char* name) {
    player_request request;
    make_level_request(name, -600, request);
    return request;
}
player_request note_of() {
    player_request request;
    make_note_request("line", request);
    return request;
}
player_request caller_level_of() {
    player_request request;
    make_caller_level_request(1, -600, request);
    return request;
}

TEST(RequestQueue, ATerminateKeepsWhatItDoesNotUndoAndPausesAreNeverTakenAhead) {
    auto queue = std::make_unique<request_queue>();
    player_request evicted, request;
    for (const player_request& r : {play_of("a", "A"), pause_of(true), level_of("A"), caller_level_of(), note_of(),
                                    stop_of("A"), pause_of(false), terminate_of(), play_of("b")})
        push_request(*queue, r, evicted);
    EXPECT_EQ(drain(*queue), "P c n R t p:b/") << "a caller's level and pauses and a line outlast a stop of all";
    // A stop goes ahead of a pause (the two give the same); a pause never
    // goes ahead of a play, whose sound it must find.
    for (const player_request& r : {play_of("a", "A"), pause_of(true), stop_of("B"), pause_of(false)})
        push_request(*queue, r, evicted);
    ASSERT_TRUE(take_urgent(*queue, request));
    EXPECT_EQ(request.kind, request_kind::stop);
    EXPECT_FALSE(take_urgent(*queue, request));
    EXPECT_EQ(drain(*queue), "p:a/A P R");
}

TEST(RequestQueue, LevelsAndLinesTakeThePlaysRoomPausesTheStops) {
    auto queue = std::make_unique<request_queue>();
    player_request evicted;
    while (push_request(*queue, play_of("a", "P"), evicted).queued) {}
    EXPECT_FALSE(push_request(*queue, level_of("P"), evicted).queued);
    EXPECT_FALSE(push_request(*queue, note_of(), evicted).queued);
    EXPECT_TRUE(push_request(*queue, pause_of(true), evicted).queued);
    EXPECT_TRUE(push_request(*queue, caller_level_of(), evicted).queued);
    while (queue->count < queue_capacity) push_request(*queue, stop_of(std::to_string(queue->count).c_str()), evicted);
    const push_outcome outcome = push_request(*queue, pause_of(false), evicted);
    EXPECT_TRUE(outcome.queued && outcome.evicted) << "a going on takes the newest play's place, as a stop does";
    EXPECT_EQ(evicted.kind, request_kind::play);
}

TEST(RequestMailbox, StopsWithoutTheLockAreKeptAndPlaysNotQueuedAreLoggedByFile) {
    auto mailbox = std::make_unique<request_mailbox>();
    for (std::size_t i = 0; i + 1 < mailbox_capacity; ++i)
        ASSERT_TRUE(post_request(*mailbox, stop_of(("S" + std::to_string(i)).c_str()), nullptr));
    ASSERT_TRUE(post_request(*mailbox, play_of("sound\\a.wav", "A"), player_was_busy));
    EXPECT_FALSE(post_request(*mailbox, stop_of("late"), nullptr)) << "every letter taken";
    player_request request;
    const char* not_heard = nullptr;
    std::size_t stops = 0, plays = 0;
    while (take_letter(*mailbox, request, not_heard)) {
        if (request.kind == request_kind::stop) {
            EXPECT_EQ(not_heard, nullptr) << "a stop is done";
            ++stops;
        } else {
            EXPECT_STREQ(request.path, "sound\\a.wav");
            EXPECT_EQ(not_heard, player_was_busy);
            ++plays;
        }
    }
    EXPECT_EQ(stops, mailbox_capacity - 1);
    EXPECT_EQ(plays, 1u);
    EXPECT_EQ(take_lost_posts(*mailbox), 1u) << "counted, to be logged";
    EXPECT_EQ(take_lost_posts(*mailbox), 0u);
    EXPECT_TRUE(post_request(*mailbox, stop_of("again"), nullptr)) << "the letters are free again";
}

TEST(PathRules, OnlyADriveRootOrAShareIsTakenAsGiven) {
    // A drive counts only with a letter, a colon and a slash of either kind. "C:a.wav" depends on
    // the drive's current directory and "\\sound\\a.wav" on the current drive, so neither is fully
    // qualified.
    struct { const char* path; bool as_given; } cases[] = {
        {"C:\\FSX\\sound\\a.wav", true}, {"c:/fsx/a.wav", true}, {"\\\\server\\share\\a.wav", true},
        {"//server/share/a.wav", true},  {"sound\\Veldmark\\SND1.wav", false}, {"C:a.wav", false},
        {"\\sound\\a.wav", false},        {"..\\a.wav", false}, {"a.wav", false}, {"1:\\a.wav", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_fully_qualified(c.path), c.as_given) << c.path;
}

}  // namespace
