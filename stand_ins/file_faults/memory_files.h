// A file system in memory behind the INI document's file operations. Faults
// are planted by wrapping it in the fault layer (file_faults.h).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "file_ops.h"

struct memory_files final : file_ops {
    std::map<std::string, std::string> files;
    std::set<std::string> directories;
    std::set<std::string> read_only;  // no exclusive open, no replacement
    std::map<std::string, unsigned long> versions;  // counts the writes of each file

    path_kind probe(const std::string& path) override;
    file_id open_read(const std::string& path) override;
    file_id open_exclusive(const std::string& path) override;
    file_id open_guard(const std::string& path) override;
    file_id create_new(const std::string& path) override;
    std::int64_t read(file_id file, char* buffer, std::size_t size) override;
    bool facts(file_id file, file_facts& out) override;
    std::string final_path(file_id file) override;
    std::size_t write_at(file_id file, std::uint64_t offset, const char* bytes, std::size_t size) override;
    bool set_size(file_id file, std::uint64_t size) override;
    bool flush(file_id file) override;
    bool close(file_id file) override;
    bool adopt_protection(const std::string& temporary, const std::string& target) override;
    replace_result replace(const std::string& target, const std::string& replacement,
                           const std::string& backup) override;
    bool move(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    // One process: every turn is granted at once, and counted.
    file_id take_turn(const std::string& path) override;
    void end_turn(file_id turn) override;
    std::uint32_t process_number() override;
    void pause(unsigned milliseconds) override;
    std::vector<std::string> files_named_after(const std::string& path) override;
    failure_cause last_refusal() override;
    failure_cause refusal = failure_cause::other;  // what every refusal gives as its cause

    struct open_file {
        std::string path;
        std::string snapshot;  // for reading
        std::size_t position = 0;
        bool writing = false;
    };
    std::map<file_id, open_file> open;
    file_id next_handle = 100;
    std::set<file_id> turns;  // taken and not yet ended
};
