/*
 * Reads PE images in two ways: through a module mapped into this process, and through the raw
 * bytes of a file on disk. The module functions turn the handle into a base address, look up a
 * data directory and add relative virtual addresses (RVAs) to that base, so the module must stay
 * loaded while they run and while pointers into it are used. The section-table functions all build
 * on image_sections, which copies headers out of the file bytes. Version data is fetched by path
 * through the system's version calls, and each read holds its own block.
 */
#include "pe_image.h"

#include "wide_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Clears the two lowest bits, so a handle 0x10000002 gives 0x10000000. Images are mapped on 64 KiB
// boundaries, so no bit of a real base is lost.
const unsigned char* image_base(HMODULE module) {
    // A module mapped as data comes back with its low bits set.
    return reinterpret_cast<const unsigned char*>(reinterpret_cast<std::uintptr_t>(module) &
                                                  ~std::uintptr_t{3});
}

// Relies on the module being a PE image of this program's own bitness, since IMAGE_NT_HEADERS is
// the 32-bit or 64-bit layout chosen at compile time.
const IMAGE_NT_HEADERS* nt_headers(HMODULE module) {
    const unsigned char* base = image_base(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
}

// `entry` is an IMAGE_DIRECTORY_ENTRY_ index. The reference points into the mapped headers and
// dies with the module.
const IMAGE_DATA_DIRECTORY& directory(HMODULE module, int entry) {
    return nt_headers(module)->OptionalHeader.DataDirectory[entry];
}

const IMAGE_SECTION_HEADER* section_of_rva(HMODULE module, std::uint32_t rva) {
    const IMAGE_NT_HEADERS* nt = nt_headers(module);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        // Either size may be the larger: zero-filled data takes more memory than file, and file
        // alignment pads short sections. With address 0x1000, virtual size 0x234 and raw size
        // 0x400, RVAs 0x1000 to 0x13FF match.
        const std::uint32_t size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
        if (rva >= section->VirtualAddress && rva < section->VirtualAddress + size) return section;
    }
    // An RVA in the headers or in a gap between sections belongs to none, so callers must test for
    // null.
    return nullptr;
}

std::string lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values, which a plain char above 0x7F can be; hence
    // the cast to unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string windows_path(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

// Gives null on failure; otherwise the caller owns the handle and releases it with FreeLibrary.
// The slashes are turned round first because LoadLibraryEx wants backslashes.
HMODULE map_module_image(const std::string& path) {
    return LoadLibraryExA(windows_path(path).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
}

std::vector<exported_symbol> exported_symbols(HMODULE module) {
    std::vector<exported_symbol> symbols;
    const IMAGE_DATA_DIRECTORY& dir = directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
    // A zero address marks an absent directory; going on would read the image's first bytes as an
    // export table.
    if (!dir.VirtualAddress) return symbols;
    const unsigned char* base = image_base(module);
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        // The name and ordinal tables run in parallel, and the ordinal entry is an index into the
        // function table without Base added. If ordinals[0] is 1, the first name belongs to
        // functions[1].
        const std::uint32_t rva = functions[ordinals[i]];
        const IMAGE_SECTION_HEADER* section = section_of_rva(module, rva);
        symbols.push_back({reinterpret_cast<const char*>(base + names[i]),
                           section && (section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0});
    }
    // Exports reached by ordinal only would have no name: count them too.
    for (DWORD i = exports->NumberOfNames; i < exports->NumberOfFunctions; ++i)
        if (functions[i]) symbols.push_back({"#" + std::to_string(i + exports->Base), true});
    return symbols;
}

// Lists the ordinary imports first, then the delay-loaded ones, each in table order and with
// repeats kept. Both tables have no count and end at an entry whose name RVA is zero.
std::vector<std::string> imported_libraries(HMODULE module) {
    std::vector<std::string> libraries;
    const unsigned char* base = image_base(module);
    const IMAGE_DATA_DIRECTORY& dir = directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (dir.VirtualAddress)
        for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
             entry->Name; ++entry)
            libraries.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
    const IMAGE_DATA_DIRECTORY& delayed = directory(module, IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
    if (delayed.VirtualAddress)
        for (auto* entry = reinterpret_cast<const IMAGE_DELAYLOAD_DESCRIPTOR*>(base + delayed.VirtualAddress);
             entry->DllNameRVA; ++entry)
            libraries.emplace_back(reinterpret_cast<const char*>(base + entry->DllNameRVA));
    return libraries;
}

// Walks the ordinary import directory; delay-loaded functions are not listed. Thunks are read as
// 32-bit entries, so the module must be a 32-bit image.
std::vector<std::string> imported_functions(HMODULE module) {
    std::vector<std::string> names;
    const unsigned char* base = image_base(module);
    const IMAGE_DATA_DIRECTORY& dir = directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (!dir.VirtualAddress) return names;
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         entry->Name; ++entry) {
        const std::string library = reinterpret_cast<const char*>(base + entry->Name);
        // The loader overwrites FirstThunk with addresses when it binds a module, while
        // OriginalFirstThunk keeps the names. Some images leave the latter zero, and then
        // FirstThunk is all there is.
        const DWORD lookup = entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
        for (auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + lookup);
             thunk->u1.AddressOfData; ++thunk) {
            // The top bit marks an import by ordinal, with the number in the low 16 bits:
            // 0x80000005 from A.dll becomes "A.dll!#5". Otherwise the value is the RVA of a hint
            // and a name.
            if (IMAGE_SNAP_BY_ORDINAL32(thunk->u1.Ordinal))
                names.push_back(library + "!#" + std::to_string(IMAGE_ORDINAL32(thunk->u1.Ordinal)));
            else
                names.push_back(library + "!" +
                                reinterpret_cast<const char*>(
                                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(
                                        base + thunk->u1.AddressOfData)->Name));
        }
    }
    // The order is by byte value, so capitals come before small letters; a list compared with this
    // one must be sorted likewise.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<image_section> image_sections(const std::wstring& path) {
    std::vector<image_section> sections;
    const std::optional<std::string> file = read_wide_file(path);
    if (!file) return sections;
    const std::string& bytes = *file;
    // Copies a structure out rather than pointing at it, since file offsets need not be aligned,
    // and refuses one that would run past the end of the file.
    const auto read = [&](std::size_t at, auto& out) {
        if (at + sizeof out > bytes.size()) return false;
        std::memcpy(&out, bytes.data() + at, sizeof out);
        return true;
    };
    IMAGE_DOS_HEADER dos;
    IMAGE_FILE_HEADER header;
    if (!read(0, dos) || !read(dos.e_lfanew + 4, header)) return sections;
    // The string table follows the symbol table, whose records are 18 bytes each. Offsets count
    // from the table's start, including its four-byte length, so "/4" names the first string.
    const std::size_t strings = header.PointerToSymbolTable + 18u * header.NumberOfSymbols;
    // Stepping over the optional header by its stated size lets the same code read 32-bit and
    // 64-bit files.
    std::size_t at = dos.e_lfanew + 4 + sizeof header + header.SizeOfOptionalHeader;
    for (unsigned i = 0; i < header.NumberOfSections; ++i, at += sizeof(IMAGE_SECTION_HEADER)) {
        IMAGE_SECTION_HEADER section;
        // A table cut short by the end of the file yields the entries read so far.
        if (!read(at, section)) break;
        // A name of exactly eight characters fills the field without a terminator, so the length
        // has to be bounded.
        std::string name(reinterpret_cast<const char*>(section.Name),
                         strnlen(reinterpret_cast<const char*>(section.Name), 8));
        if (name.starts_with("/") && header.PointerToSymbolTable) {
            const std::size_t offset = strings + std::strtoul(name.c_str() + 1, nullptr, 10);
            // c_str() puts a terminator after the last byte, so a string that reaches the end of
            // the file still ends.
            if (offset < bytes.size()) name = bytes.c_str() + offset;
        }
        sections.push_back({name, section.VirtualAddress, section.Misc.VirtualSize, section.Characteristics});
    }
    return sections;
}

std::vector<std::string> section_names(const std::string& path) {
    // The narrow name converted as the ANSI file calls would convert it.
    const std::string narrow = windows_path(path);
    // One byte gives at most one wide character, so the narrow length is room enough; the call's
    // result then trims the string to what was written.
    std::wstring wide(narrow.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(
        CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(), static_cast<int>(wide.size()))));
    std::vector<std::string> names;
    for (const image_section& section : image_sections(wide)) names.push_back(section.name);
    return names;
}

// Each pair is half open: address 0x1000 with size 0x234 gives 0x1000 and 0x1234. Sections are
// chosen by their code flag, whereas points_into_code goes by the execute flag.
std::vector<std::pair<std::uint32_t, std::uint32_t>> code_sections(const std::wstring& path) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    for (const image_section& section : image_sections(path))
        if (section.characteristics & IMAGE_SCN_CNT_CODE)
            ranges.emplace_back(section.virtual_address, section.virtual_address + section.virtual_size);
    return ranges;
}

// The listed names must match exactly, while ".debug" is a prefix that also catches ".debug_info"
// and ".debug_line". Results keep the order of the input.
std::vector<std::string> run_time_sections(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const std::string& name : names) {
        for (std::string_view forbidden : {".tls", ".CRT", ".ctors", ".dtors", ".init_array", ".eh_frame"})
            if (name == forbidden) found.push_back(name);
        if (name.starts_with(".debug")) found.push_back(name);
    }
    return found;
}

const unsigned char* entry_point(HMODULE module) {
    const std::uint32_t rva = nt_headers(module)->OptionalHeader.AddressOfEntryPoint;
    return rva ? image_base(module) + rva : nullptr;
}

std::uint32_t directory_size(HMODULE module, int entry) {
    const IMAGE_DATA_DIRECTORY& dir = directory(module, entry);
    // The address decides whether the directory exists; a size left beside a zero address is
    // ignored.
    return dir.VirtualAddress ? dir.Size : 0;
}

bool is_windows_system_library(std::string_view name) {
    static const char* const system_libraries[] = {
        "kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "advapi32.dll",
        "ntdll.dll",    "shell32.dll", "ole32.dll", "ws2_32.dll", "version.dll", "msacm32.dll",
    };
    // Import tables spell names in varying case, so "KERNEL32.dll" has to match "kernel32.dll".
    // The extension is part of the comparison.
    const std::string lowered = lower(name);
    if (lowered.starts_with("api-ms-win-")) return true;
    return std::any_of(std::begin(system_libraries), std::end(system_libraries),
                       [&](const char* known) { return lowered == known; });
}

bool points_into_image(HMODULE module, const void* address) {
    const unsigned char* base = image_base(module);
    const auto* p = static_cast<const unsigned char*>(address);
    // The range takes in the headers as well as the sections and excludes the first byte past the
    // image. Null lies below the base and gives false.
    return p >= base && p < base + nt_headers(module)->OptionalHeader.SizeOfImage;
}

bool points_into_code(HMODULE module, const void* address) {
    // Must come first: inside the image the difference below is not negative and fits in 32 bits.
    if (!points_into_image(module, address)) return false;
    const auto rva = static_cast<std::uint32_t>(static_cast<const unsigned char*>(address) - image_base(module));
    const IMAGE_SECTION_HEADER* section = section_of_rva(module, rva);
    return section && (section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0;
}

std::optional<std::vector<unsigned char>> resource_bytes(HMODULE module, LPCSTR type, WORD id,
                                                         WORD language) {
    HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), language);
    if (!found) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = static_cast<const unsigned char*>(LockResource(loaded));
    if (!data) return std::nullopt;
    // The resource memory belongs to the module and needs no release; copying it lets the result
    // outlive FreeLibrary.
    return std::vector<unsigned char>(data, data + SizeofResource(module, found));
}

// A bitmap resource has no file header: it starts with the info header, followed by the palette
// and then the pixel rows.
std::optional<bitmap_resource> read_bitmap(HMODULE module, WORD id, WORD language) {
    const auto bytes = resource_bytes(module, MAKEINTRESOURCEA(2) /* RT_BITMAP */, id, language);
    if (!bytes || bytes->size() < sizeof(BITMAPINFOHEADER)) return std::nullopt;
    BITMAPINFOHEADER info;
    std::copy_n(bytes->data(), sizeof info, reinterpret_cast<unsigned char*>(&info));
    bitmap_resource bitmap{info.biWidth, info.biHeight, info.biBitCount, info.biCompression, {}, {}, 0};
    // The header's own size is used because later header versions are longer than
    // BITMAPINFOHEADER, and the palette starts after the whole of it.
    std::size_t offset = info.biSize;
    // Up to 8 bits a zero count means a full palette, so 8 bits give 256 entries; at greater
    // depths zero means no palette.
    const std::uint32_t colours =
        info.biBitCount <= 8 ? (info.biClrUsed ? info.biClrUsed : 1u << info.biBitCount) : info.biClrUsed;
    // Entries are stored blue, green, red, reserved: bytes 10 20 30 00 in hex become 0x302010.
    for (std::uint32_t i = 0; i < colours && offset + 4 <= bytes->size(); ++i, offset += 4)
        bitmap.palette.push_back((*bytes)[offset] | ((*bytes)[offset + 1] << 8) |
                                 ((*bytes)[offset + 2] << 16));
    // Rows are padded to four bytes. Five pixels of 24 bits are 120 bits, (120 + 31) / 32 is 4, so
    // a row takes 16 bytes, 15 of them pixels.
    bitmap.row_bytes = ((static_cast<std::size_t>(info.biWidth) * info.biBitCount + 31) / 32) * 4;
    bitmap.rows.assign(bytes->begin() + static_cast<std::ptrdiff_t>(std::min(offset, bytes->size())),
                       bytes->end());
    return bitmap;
}

// The caller keeps x and y inside the bitmap and passes uncompressed 8-bit or 24-bit data; any
// depth other than 8 is read as three bytes a pixel.
std::uint32_t bitmap_pixel(const bitmap_resource& bitmap, int x, int y) {
    const int height = bitmap.height < 0 ? -bitmap.height : bitmap.height;
    // In a bottom-up bitmap of height 10, y 0 is stored row 9; a negative height means the rows
    // are already top-down.
    const int row = bitmap.height < 0 ? y : height - 1 - y;
    const unsigned char* p = bitmap.rows.data() + static_cast<std::size_t>(row) * bitmap.row_bytes;
    if (bitmap.bits_per_pixel == 8) return p[x];
    p += static_cast<std::size_t>(x) * 3;
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

namespace {

std::optional<std::vector<char>> version_block(const std::string& path) {
    const std::string file = windows_path(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &ignored);
    if (!size) return std::nullopt;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(file.c_str(), 0, size, block.data())) return std::nullopt;
    return block;
}

}  // namespace

// `fixed` and `pairs` point into the block, so it has to live until their values are copied. A
// missing translation table is no failure: the list just stays empty.
std::optional<version_resource> read_version(const std::string& path) {
    auto block = version_block(path);
    if (!block) return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block->data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed)
        return std::nullopt;
    // Each 32-bit half holds two numbers, the high word first: 0x00010001 and 0x00000001 read as
    // 1, 1, 0, 1.
    version_resource version{
        {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
         HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)},
        {HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
         HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS)},
        {}};
    WORD* pairs = nullptr;
    // The length is in bytes: 4 bytes are two words and make one pair, and an odd word at the end
    // is left out.
    if (VerQueryValueA(block->data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&pairs),
                       &length))
        for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) version.translations.emplace_back(pairs[i], pairs[i + 1]);
    return version;
}

std::optional<std::string> read_version_string(const std::string& path, std::string_view name) {
    auto block = version_block(path);
    const auto version = read_version(path);
    if (!block || !version || version->translations.empty()) return std::nullopt;
    char query[128];
    // The key is language and code page as eight hex digits, so 1033 and 1200 give "040904b0". The
    // precision bounds the name, as a string_view need not be terminated.
    std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%.*s",
                  version->translations[0].first, version->translations[0].second,
                  static_cast<int>(name.size()), name.data());
    char* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block->data(), query, reinterpret_cast<void**>(&text), &length) || !text)
        return std::nullopt;
    return std::string(text);
}
