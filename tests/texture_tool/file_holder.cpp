// Opens every file that appears in a folder and holds it for a while, as a
// virus scanner, a backup or a sync program does with each new file.
//   file_holder <folder> <hold ms> full|none
// "full" opens with every kind of sharing, "none" with none. Prints "ready"
// once it watches, then one line "held <name>" for each file it held, and
// ends once it has held nothing and seen nothing new for a second.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct held_file {
    HANDLE handle;
    ULONGLONG until;
};

void say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// A new file can still be open without sharing in its maker's hands; a
// scanner tries again for a little while.
HANDLE open_soon(const std::wstring& path, DWORD sharing) {
    const ULONGLONG give_up = GetTickCount64() + 100;
    for (;;) {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetTickCount64() > give_up) return file;
        Sleep(1);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: file_holder <folder> <hold ms> full|none\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    const ULONGLONG hold = std::wcstoul(argv[2], nullptr, 10);
    const DWORD sharing =
        std::wcscmp(argv[3], L"full") == 0 ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0;

    const HANDLE watched = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (watched == INVALID_HANDLE_VALUE) return 1;
    OVERLAPPED pending{};
    pending.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    alignas(DWORD) char changes[16384];
    const auto watch = [&] {
        ResetEvent(pending.hEvent);
        return ReadDirectoryChangesW(watched, changes, sizeof changes, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME,
                                     nullptr, &pending, nullptr) != 0;
    };
    if (!watch()) return 1;
    say("ready\n");

    std::vector<held_file> holding;
    ULONGLONG quiet_since = GetTickCount64();
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        for (auto at = holding.begin(); at != holding.end();) {
            if (at->until > now) {
                ++at;
                continue;
            }
            CloseHandle(at->handle);
            at = holding.erase(at);
            quiet_since = now;
        }
        if (holding.empty() && now - quiet_since > 1000) break;
        if (WaitForSingleObject(pending.hEvent, 5) != WAIT_OBJECT_0) continue;
        DWORD got = 0;
        if (!GetOverlappedResult(watched, &pending, &got, FALSE)) return 1;
        for (DWORD offset = 0; got > 0;) {
            const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(changes + offset);
            if (change->Action == FILE_ACTION_ADDED || change->Action == FILE_ACTION_RENAMED_NEW_NAME) {
                const std::wstring name(change->FileName, change->FileNameLength / sizeof(wchar_t));
                const HANDLE file = open_soon(folder + L"\\" + name, sharing);
                if (file != INVALID_HANDLE_VALUE) {
                    holding.push_back({file, GetTickCount64() + hold});
                    std::string line = "held ";
                    for (wchar_t unit : name) line += unit < 0x80 ? static_cast<char>(unit) : '?';
                    say((line + "\n").c_str());
                }
            }
            if (change->NextEntryOffset == 0) break;
            offset += change->NextEntryOffset;
        }
        quiet_since = GetTickCount64();
        if (!watch()) return 1;
    }
    return 0;
}
