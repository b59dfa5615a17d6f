// The texture floor program: makes sure fsx.CFG sets TEXTURE_MAX_LOAD in
// GRAPHICS to at least a floor, printing the file's path first.
#pragma once

#include "closing_window.h"
#include "fixed_texts.h"
#include "ini_document.h"

#include <cstdint>
#include <span>
#include <string>

inline constexpr int exit_completed = 0;
inline constexpr int exit_failed = 217;

// The program's state, which lives until the process ends.
extern std::int32_t MIN;   // the floor
extern ini_document CFG;   // the configuration file
extern std::int32_t WERT;  // the value read from it

// How often a run reads and decides on one file: a file that another
// program writes between the read and the write is read again, so that a
// second run started at the same moment ends with the first one's result.
// Three decisions cover another run of this program (the second read finds
// the file raised) and one further writer besides; a file that changes
// under every one of them is left to that program.
inline constexpr int decisions_per_file = 3;

// Where a run has got to with a file, for the line a window of the
// program's own shows after it.
struct file_progress {
    std::string name = std::string(file_name_of(config_path_tail));  // the file's own name
    bool writing = false;  // a failure now comes while the file is written
    file_result result;    // what the last decision found and did
};

// Raises the file at path to MIN: CFG and WERT are the file and the value
// as last read. Raises the failure of the last decision. With progress,
// keeps it up to date.
void raise_file(const std::string& path, file_ops& files = platform_file_ops(),
                file_progress* progress = nullptr);

// The whole run; returns the exit status. Any failure is reported on
// standard output. Without arguments the file is the one under APPDATA;
// each argument (NUL-ended UTF-16, as Windows hands them over, e.g. the
// files dropped on the program in Explorer) names a file to raise instead,
// in order, each with its own file line; the first failure ends the run.
// In a console window of the program's own, each file's lines end with a
// line of what happened, and the window waits for a key (closing_window.h).
int run_texture_floor(std::int32_t floor, std::span<const char16_t* const> arguments = {});
