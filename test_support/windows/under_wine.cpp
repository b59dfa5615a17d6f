/*
 * Detects Wine by an export of its ntdll and judges checks by it, printing one line for each.
 */
#include "under_wine.h"

#include <cstdio>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Wine's ntdll exports its version; Windows' has no such function.
bool running_under_wine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

bool judge_check(bool held, const char* what, const char* wine_does) {
    // Without a mark, or on Windows, held alone decides; a marked row under Wine passes only when
    // its check fails.
    if (!wine_does || !running_under_wine()) {
        std::printf("%s%s\n", held ? "ok: " : "FAILED: ", what);
        return held;
    }
    if (held) {
        std::printf("FAILED: %s, under Wine too, though its row is marked todo_wine (Wine %s): drop the mark\n",
                    what, wine_does);
        return false;
    }
    std::printf("todo_wine: %s (Wine %s)\n", what, wine_does);
    return true;
}
