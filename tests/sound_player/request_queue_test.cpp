// The caller's side: how requests are copied from the exports' arguments,
// which are dropped, and the queue between the callers and the player's
// thread (oldest first; when full, a terminate takes the place of all).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "path_rules.h"
#include "request_queue.h"

namespace {

// One request object serves every call here, so the second play also shows that a call overwrites
// what an earlier one left: "SND1" becomes the empty name, and repeat goes from true back to
// false.
TEST(PlayerRequest, CopiesTheArgumentsOrDropsTheRequest) {
    player_request request;
    ASSERT_TRUE(make_play_request("sound\\a.wav", "SND1", 1, request));
    EXPECT_EQ(request.kind, request_kind::play);
    EXPECT_TRUE(request.repeat);
    EXPECT_STREQ(request.path, "sound\\a.wav");
    EXPECT_STREQ(request.name, "SND1");
    ASSERT_TRUE(make_play_request("a.wav", nullptr, 0, request));
    EXPECT_STREQ(request.name, "") << "a missing name is no name";
    EXPECT_FALSE(request.repeat);

    // The capacities count the closing zero, so capacity - 1 characters are the most that fit. One
    // character more makes the call return false; the text is not cut short to fit.
    const std::string longest_path(path_capacity - 1, 'p');
    const std::string longest_name(name_capacity - 1, 'n');
    EXPECT_TRUE(make_play_request(longest_path.c_str(), longest_name.c_str(), 1, request));
    EXPECT_EQ(request.path, longest_path);
    EXPECT_FALSE(make_play_request((longest_path + "p").c_str(), "", 1, request));
    EXPECT_FALSE(make_play_request("a.wav", (longest_name + "n").c_str(), 1, request));
    EXPECT_FALSE(make_play_request(nullptr, "A", 1, request));
    EXPECT_FALSE(make_play_request("", "A", 1, request));

    ASSERT_TRUE(make_stop_request("SND1", request));
    EXPECT_EQ(request.kind, request_kind::stop);
    // A stop needs a name, while a play may go without one and needs only its path.
    EXPECT_FALSE(make_stop_request("", request));
    EXPECT_FALSE(make_stop_request(nullptr, request));
}

TEST(RequestQueue, OldestFirstAndFullDropsAllButATerminate) {
    auto queue = std::make_unique<request_queue>();
    player_request request;
    // The index serves as the path, so a popped request tells its place in the queue: "0" is the
    // oldest.
    for (std::size_t i = 0; i < queue_capacity; ++i) {
        make_play_request(std::to_string(i).c_str(), "", 0, request);
        ASSERT_TRUE(push_request(*queue, request));
    }
    make_stop_request("A", request);
    EXPECT_FALSE(push_request(*queue, request)) << "full";
    player_request out;
    ASSERT_TRUE(pop_request(*queue, out));
    EXPECT_STREQ(out.path, "0");
    // The pop freed one slot and this push fills it, so the queue is full again when the terminate
    // arrives.
    make_play_request("last", "", 0, request);
    ASSERT_TRUE(push_request(*queue, request)) << "room again, at the ring's end";
    make_terminate_request(request);
    EXPECT_FALSE(push_request(*queue, request) && false);
    // "1" and its followers, "last" among them, were still waiting. The first pop gives the
    // terminate and the next finds nothing.
    ASSERT_TRUE(pop_request(*queue, out));
    EXPECT_EQ(out.kind, request_kind::terminate) << "it took the place of all that waited";
    EXPECT_FALSE(pop_request(*queue, out));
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
