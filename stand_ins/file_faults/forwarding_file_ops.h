// A file layer over another, for the layers the tests, the fuzz target and
// the benchmarks put between the document and the platform's files.
#pragma once

#include "file_ops.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A layer over another that passes every operation on to it unchanged; a
// layer that changes some of them overrides just those.
class forwarding_file_ops : public file_ops {
public:
    path_kind probe(const std::string& path) override { return beneath().probe(path); }
    file_id open_read(const std::string& path) override { return beneath().open_read(path); }
    file_id open_exclusive(const std::string& path) override { return beneath().open_exclusive(path); }
    file_id open_guard(const std::string& path) override { return beneath().open_guard(path); }
    file_id create_new(const std::string& path) override { return beneath().create_new(path); }
    std::int64_t read(file_id file, char* buffer, std::size_t size) override {
        return beneath().read(file, buffer, size);
    }
    bool facts(file_id file, file_facts& out) override { return beneath().facts(file, out); }
    std::string final_path(file_id file) override { return beneath().final_path(file); }
    std::size_t write_at(file_id file, std::uint64_t offset, const char* bytes, std::size_t size) override {
        return beneath().write_at(file, offset, bytes, size);
    }
    bool set_size(file_id file, std::uint64_t size) override { return beneath().set_size(file, size); }
    bool flush(file_id file) override { return beneath().flush(file); }
    bool close(file_id file) override { return beneath().close(file); }
    bool adopt_protection(const std::string& temporary, const std::string& target) override {
        return beneath().adopt_protection(temporary, target);
    }
    replace_result replace(const std::string& target, const std::string& replacement,
                           const std::string& backup) override {
        return beneath().replace(target, replacement, backup);
    }
    bool move(const std::string& from, const std::string& to) override { return beneath().move(from, to); }
    bool remove(const std::string& path) override { return beneath().remove(path); }
    file_id take_turn(const std::string& path) override { return beneath().take_turn(path); }
    void end_turn(file_id turn) override { beneath().end_turn(turn); }
    std::uint32_t process_number() override { return beneath().process_number(); }
    void pause(unsigned milliseconds) override { beneath().pause(milliseconds); }
    std::vector<std::string> files_named_after(const std::string& path) override {
        return beneath().files_named_after(path);
    }
    failure_cause last_refusal() override { return beneath().last_refusal(); }

protected:
    // The layer passed on to, asked at every operation.
    virtual file_ops& beneath() = 0;
    ~forwarding_file_ops() = default;
};
