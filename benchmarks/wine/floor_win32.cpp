// The floor of a durable rewrite as a Windows process, for the whole-process
// figures under Wine: read the file whole into a buffer of its length, write
// the same bytes to a temporary file beside it, flush that to disk and move
// it over the file. With --start-only it does nothing, for the cost of
// starting any Windows program.
//   floor_win32.exe [--start-only | FILE]

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

bool durable_rewrite(const std::wstring& path) {
    HANDLE in = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    std::string bytes;
    DWORD got = 0;
    bool read = GetFileSizeEx(in, &size) != 0;
    if (read) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        read = ReadFile(in, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size();
    }
    CloseHandle(in);
    if (!read) return false;

    const std::wstring temporary = path + L".floor.tmp";
    HANDLE out = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    const bool written = WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                         put == bytes.size() && FlushFileBuffers(out);
    CloseHandle(out);
    return written && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wcscmp(argv[1], L"--start-only") == 0) return 0;
    if (argc != 2) return 2;
    return durable_rewrite(argv[1]) ? 0 : 1;
}
