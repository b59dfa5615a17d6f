/*
 * Reads an executable's file and walks its 32-bit PE headers to the section table, collecting the
 * address ranges of sections flagged as code. Headers are copied out with memcpy, since their
 * offsets in the string promise no alignment.
 */
#include "program_image.h"

#include "long_wide_paths.h"
#include "scratch_folder.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

std::vector<std::pair<std::uint32_t, std::uint32_t>> code_sections(const std::string& program) {
    const std::string image = read_wide(utf8_path(program));
    // This also catches a file that could not be read: read_wide then gives "<no file>", 9 bytes
    // against the 64 of a DOS header.
    if (image.size() < sizeof(IMAGE_DOS_HEADER)) throw std::runtime_error("cannot read " + program);
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, image.data(), sizeof dos);
    IMAGE_NT_HEADERS32 nt;
    std::memcpy(&nt, image.data() + dos.e_lfanew, sizeof nt);
    // The table starts after the optional header, whose size the file itself states. With e_lfanew
    // at 128 and an optional header of 224 bytes it is 128 + 24 + 224 = 376.
    const std::size_t table = dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                              nt.FileHeader.SizeOfOptionalHeader;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    for (unsigned at = 0; at < nt.FileHeader.NumberOfSections; ++at) {
        IMAGE_SECTION_HEADER section;
        std::memcpy(&section, image.data() + table + at * sizeof section, sizeof section);
        if (section.Characteristics & IMAGE_SCN_CNT_CODE) {
            // The end is exclusive: a section at 0x1000 of size 0x5000 gives 0x1000 to 0x6000.
            ranges.emplace_back(section.VirtualAddress, section.VirtualAddress + section.Misc.VirtualSize);
        }
    }
    return ranges;
}

