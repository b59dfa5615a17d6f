#include "stdout_capture.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

int capture_fd = -1;   // the temporary file, deleted when the bench ends
int saved_fd = -1;     // the real standard output while a capture is open
HANDLE saved_handle = nullptr;
long taken = 0;        // bytes of the capture already handed out

void open_capture_file() {
    // Wide calls, so that a temporary folder the ANSI code page cannot
    // name (C:\Users\Jörg\... where it is not 1252) works too.
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH || !GetTempFileNameW(folder, L"gbo", 0, path)) return;
    HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    capture_fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
}

}  // namespace

void stdout_capture_begin() {
    if (capture_fd < 0) open_capture_file();
    if (capture_fd < 0) return;
    std::fflush(stdout);
    _lseek(capture_fd, 0, SEEK_SET);
    _chsize(capture_fd, 0);
    taken = 0;
    saved_fd = _dup(1);
    saved_handle = GetStdHandle(STD_OUTPUT_HANDLE);
    _dup2(capture_fd, 1);
    // Code that writes to the Windows handle rather than through the C run time.
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(1)));
}

std::string stdout_capture_take() {
    if (saved_fd < 0) return {};
    std::fflush(stdout);
    std::string text;
    const long end = _lseek(capture_fd, 0, SEEK_END);
    if (end > taken) {
        text.resize(static_cast<std::size_t>(end - taken));
        _lseek(capture_fd, taken, SEEK_SET);
        const int got = _read(capture_fd, text.data(), static_cast<unsigned>(text.size()));
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        taken += got > 0 ? got : 0;
    }
    _lseek(capture_fd, 0, SEEK_END);  // the module writes on at the end
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

void stdout_capture_end() {
    if (saved_fd < 0) return;
    std::fflush(stdout);
    _dup2(saved_fd, 1);
    _close(saved_fd);
    saved_fd = -1;
    SetStdHandle(STD_OUTPUT_HANDLE, saved_handle);
}
