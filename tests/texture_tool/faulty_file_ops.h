// A file layer that forwards to the real one and fails on request: at a
// chosen step, or by writing short at a chosen byte offset of a file. It
// logs every operation, so a test can see what was tried.
#pragma once

#include "file_ops.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

enum class file_step {
    none,
    open_read,
    read,
    open_exclusive,
    create_new,
    write,
    flush,
    close_after_write,
    replace,
};

struct fault_plan {
    file_step fail_at = file_step::none;
    // Writes stop after this many bytes of one file.
    std::size_t short_write_at = std::numeric_limits<std::size_t>::max();
    // Reads fail once this many bytes have been read (with fail_at == read).
    std::size_t read_fails_after = 0;
    // What size() tells instead of the truth, when set.
    std::optional<std::int64_t> told_size;

    std::vector<std::string> log;  // "create_new <path>", "remove <path>", ...
    std::size_t bytes_written = 0;
    std::size_t bytes_read = 0;
    file_id written_file = no_file;
};

// Operations bound to plan, which must outlive them.
file_ops faulty_file_ops(fault_plan& plan);
