// A file layer that forwards to another one (the real file system unless
// `beneath` is set) and fails on request: at a chosen step (its first call, or
// a later one, or several in a row), at the n-th operation of any kind, by
// writing short at a chosen byte offset of a file, or with a chosen result of
// the replacement. Its pauses take no time.
// It logs every operation, so a test can see what was tried.
#pragma once

#include "file_ops.h"
#include "forwarding_file_ops.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

enum class file_step {
    none,
    open_read,
    read,
    facts,
    open_exclusive,
    open_guard,
    create_new,
    write_at,
    set_size,
    flush,
    close_after_write,
    adopt_protection,
    replace,
    move,
    remove,
};

// Calls from..from+count-1 of a step fail (counting from 1).
struct step_failure {
    file_step step;
    int from = 1;
    int count = 1;
};

struct fault_plan {
    file_step fail_at = file_step::none;
    int failing_call = 1;   // which call of that step fails first, from 1
    int failing_calls = 1;  // how many calls of it fail from there on
    std::vector<step_failure> also_failing;  // further steps that fail
    // The operation that fails, counting from 0 every operation that can
    // fail (all but probe, final_path, process_number and pause); -1: none.
    // Reaching past it shows in `operations`. A write failed so puts half
    // its bytes, as a disk that fills up in the middle of it does; one
    // failed by fail_at puts none.
    long fail_operation = -1;
    long operations = 0;
    // A failing open of an existing file reports another program's hold
    // (file_held) rather than a refusal.
    bool failing_opens_held = false;
    // Every new file whose name ends in ".tmp" is refused, as by a folder
    // that takes no new file.
    bool refuse_temporary = false;
    // Writes stop after this many bytes of one file.
    std::size_t short_write_at = std::numeric_limits<std::size_t>::max();
    // Reads fail once this many bytes have been read (with fail_at == read).
    std::size_t read_fails_after = 0;
    // The Windows error a failing replace gives (the one beneath is not
    // called); the files are left as that error says.
    std::uint32_t replace_error = 0;
    // What a failure planted here gives as its cause (file_ops::last_refusal).
    failure_cause refusal = failure_cause::other;
    bool last_injected = false;  // the last call that could fail was made to
    // Pauses are logged and added up here, not waited.
    unsigned paused = 0;
    // Facts reported with a later write time than the file has, from the
    // chosen call of facts on: another writer got there in between.
    int changed_from_facts_call = 0;

    std::vector<std::string> log;  // "create_new <path>", "remove <path>", ...
    std::size_t bytes_written = 0;
    std::size_t bytes_read = 0;
    file_id written_file = no_file;
    int calls[20] = {};
    file_ops* beneath = &platform_file_ops();  // the layer forwarded to
};

// The layer bound to plan, which must outlive it.
class faulty_file_ops final : public forwarding_file_ops {
public:
    explicit faulty_file_ops(fault_plan& plan) : plan_(plan) {}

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
    void pause(unsigned milliseconds) override;
    failure_cause last_refusal() override;

private:
    file_ops& beneath() override { return *plan_.beneath; }
    void note(const char* what, const std::string& path = {});
    bool operation_fails();
    bool step_fails(file_step step);
    bool fails(file_step step);
    file_id refused_open() const;

    fault_plan& plan_;
};
