// The turn that runs of the tool take on one file, through the platform's
// file layer: a second taker waits until the first gives it back, one whose
// holder ended without giving it back gets it at once, and the turn belongs
// to the file however its path is spelled. Natively the layer keeps
// no turns (the tool runs there in tests alone), and these checks skip.

#include "file_ops.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#ifdef _WIN32
#include "wide_text.h"

#include <windows.h>
#endif

namespace {

class FileTurn : public testing::Test {
protected:
    scratch_folder folder;
    std::string path = folder.path_of("fsx.CFG");
    file_ops& files = platform_file_ops();

    void SetUp() override {
        const file_id probe = files.take_turn(path);
        if (probe == no_file) GTEST_SKIP() << "this file layer keeps no turns";
        files.end_turn(probe);
    }

    // The path with its ASCII letters in upper case.
    std::string shouted() const {
        std::string text = path;
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
        return text;
    }
};

// Every spelling of the file that a command prompt, Explorer or a batch
// file may hand the program: the same file, and so the same turn.
std::vector<std::string> spellings_of(const std::string& path, const std::string& shouted) {
    std::vector<std::string> spellings{path, shouted};
#ifdef _WIN32
    const std::size_t separator = path.find_last_of("\\/");
    const std::string folder = path.substr(0, separator), name = path.substr(separator + 1);
    spellings.push_back(folder + "\\.\\" + name);
    spellings.push_back(folder + "\\sub\\..\\" + name);
    spellings.push_back("\\\\?\\" + path);
    spellings.push_back(".\\" + name);  // from the file's own folder
    wchar_t short_form[MAX_PATH];
    const std::u16string units = utf16_from_text(path);
    const std::wstring wide(units.begin(), units.end());
    const DWORD length = GetShortPathNameW(wide.c_str(), short_form, MAX_PATH);
    if (length > 0 && length < MAX_PATH && std::wstring(short_form, length) != wide) {
        spellings.push_back(text_from_utf16(std::u16string(short_form, short_form + length)));
    }
#endif
    return spellings;
}

TEST_F(FileTurn, SecondTakerWaitsUntilTheFirstGivesItBack) {
#ifdef _WIN32
    write_bytes(path, "[GRAPHICS]\r\n");
    std::filesystem::create_directory(utf8_path(folder.path_of("sub")));
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(folder.root());
#endif
    for (const std::string& second_path : spellings_of(path, shouted())) {
        SCOPED_TRACE(second_path);
        const file_id first = files.take_turn(path);
        ASSERT_NE(first, no_file);
        std::atomic<bool> given_back{false};
        std::atomic<bool> got_while_held{false};
        std::atomic<bool> got{false};
        std::thread second([&] {
            const file_id turn = files.take_turn(second_path);
            got_while_held = !given_back;
            got = turn != no_file;
            files.end_turn(turn);
        });
        // A moment for a wrong grant to show; a busy machine only makes it
        // shorter in effect, never fails a right one.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        given_back = true;
        files.end_turn(first);
        second.join();
        EXPECT_TRUE(got);
        EXPECT_FALSE(got_while_held);
    }
#ifdef _WIN32
    std::filesystem::current_path(was);
#endif
}

TEST_F(FileTurn, TurnOfAnEndedHolderOrOfAnotherFileIsHadAtOnce) {
    // A holder that ends without giving the turn back, as a run that is
    // killed does; the next taker would otherwise wait out the whole bound.
    std::thread holder([&] { files.take_turn(path); });
    holder.join();
    const file_id after_holder = files.take_turn(path);
    EXPECT_NE(after_holder, no_file);

    // Held here; another file's turn is not this one.
    std::atomic<file_id> other{no_file};
    std::thread taker([&] {
        other = files.take_turn(folder.path_of("other.CFG"));
        files.end_turn(other);
    });
    taker.join();
    EXPECT_NE(other.load(), no_file);
    files.end_turn(after_holder);
}

}  // namespace
