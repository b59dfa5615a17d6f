/*
 * Each overridden call is logged, then most are counted and checked against the plan before the
 * layer beneath is reached through the forwarding base class. Two counts run side by side: one
 * over all operations that can fail, and one per step, so a failure can be planted by either. The
 * plan holds all the state, including the outcome of the last check, which decides whose cause of
 * failure is reported. An injected failure usually leaves the layer beneath untouched; closing,
 * short writes and a replacement stopped midway are the exceptions.
 */
#include "file_faults.h"

#include <algorithm>

void faulty_file_ops::note(const char* what, const std::string& path) {
    plan_.log.push_back(path.empty() ? what : std::string(what) + " " + path);
}

// Counts an operation that can fail; true when it is the one to fail.
bool faulty_file_ops::operation_fails() {
    // The count is compared before it is raised, so the first operation is number 0 and the
    // default of -1 matches none.
    plan_.last_injected = plan_.operations++ == plan_.fail_operation;
    return plan_.last_injected;
}

// Counts the call of step; true when it is the one to fail.
bool faulty_file_ops::step_fails(file_step step) {
    // Calls are numbered from 1, so the count is raised first. With from 2 and count 3, calls 2, 3
    // and 4 fail.
    const int call = ++plan_.calls[static_cast<int>(step)];
    const auto covers = [&](const step_failure& f) {
        return f.step == step && call >= f.from && call < f.from + f.count;
    };
    return covers({plan_.fail_at, plan_.failing_call, plan_.failing_calls}) ||
           std::any_of(plan_.also_failing.begin(), plan_.also_failing.end(), covers);
}

// Counts the operation and the call of its step; true when either fails.
bool faulty_file_ops::fails(file_step step) {
    // Both checks run on every call, since skipping one would leave its count behind and shift
    // later planted failures. The combined result then overwrites what the operation check alone
    // stored.
    const bool by_operation = operation_fails();
    plan_.last_injected = step_fails(step) || by_operation;
    return plan_.last_injected;
}

failure_cause faulty_file_ops::last_refusal() {
    return plan_.last_injected ? plan_.refusal : forwarding_file_ops::last_refusal();
}

file_id faulty_file_ops::refused_open() const { return plan_.failing_opens_held ? file_held : no_file; }

path_kind faulty_file_ops::probe(const std::string& path) {
    note("probe", path);
    return forwarding_file_ops::probe(path);
}

file_id faulty_file_ops::open_read(const std::string& path) {
    note("open_read", path);
    if (fails(file_step::open_read)) return refused_open();
    return forwarding_file_ops::open_read(path);
}

file_id faulty_file_ops::open_exclusive(const std::string& path) {
    note("open_exclusive", path);
    if (fails(file_step::open_exclusive)) return refused_open();
    // The file opened or created last for writing becomes the one the byte limit applies to, and
    // its count starts afresh.
    plan_.written_file = forwarding_file_ops::open_exclusive(path);
    plan_.bytes_written = 0;
    return plan_.written_file;
}

file_id faulty_file_ops::open_guard(const std::string& path) {
    note("open_guard", path);
    if (fails(file_step::open_guard)) return refused_open();
    return forwarding_file_ops::open_guard(path);
}

file_id faulty_file_ops::create_new(const std::string& path) {
    note("create_new", path);
    if (fails(file_step::create_new)) return no_file;
    // Tested after the counting, so a refused temporary file still uses up a call and an
    // operation.
    if (plan_.refuse_temporary && path.ends_with(".tmp")) return plan_.last_injected = true, no_file;
    plan_.written_file = forwarding_file_ops::create_new(path);
    plan_.bytes_written = 0;
    return plan_.written_file;
}

std::int64_t faulty_file_ops::read(file_id file, char* buffer, std::size_t size) {
    note("read");
    if (operation_fails()) return -1;
    // Checked before reading, so the read that crosses the limit still succeeds. With a limit of
    // 100 and reads of 64 bytes, two succeed and the third fails, at 128.
    if (plan_.fail_at == file_step::read && plan_.bytes_read >= plan_.read_fails_after) return -1;
    const std::int64_t got = forwarding_file_ops::read(file, buffer, size);
    if (got > 0) plan_.bytes_read += static_cast<std::size_t>(got);
    return got;
}

bool faulty_file_ops::facts(file_id file, file_facts& out) {
    note("facts");
    if (fails(file_step::facts)) return false;
    if (!forwarding_file_ops::facts(file, out)) return false;
    // The count already includes this call, so a setting of 1 alters the facts from the first call
    // on, and 0 alters none.
    const int call = plan_.calls[static_cast<int>(file_step::facts)];
    if (plan_.changed_from_facts_call > 0 && call >= plan_.changed_from_facts_call) out.written += 1;
    return true;
}

std::string faulty_file_ops::final_path(file_id file) {
    note("final_path");
    return forwarding_file_ops::final_path(file);
}

std::size_t faulty_file_ops::write_at(file_id file, std::uint64_t offset, const char* bytes, std::size_t size) {
    note("write_at");
    const bool cut = operation_fails();
    if (step_fails(file_step::write_at)) return plan_.last_injected = true, 0;
    std::size_t allowed = cut ? size / 2 : size;
    if (file == plan_.written_file && plan_.short_write_at != std::numeric_limits<std::size_t>::max()) {
        // Only what remains below the limit is let through: with a limit of 150 and 100 bytes
        // written, a write of 100 puts 50, and the next puts none.
        allowed = plan_.short_write_at > plan_.bytes_written
                      ? std::min(allowed, plan_.short_write_at - plan_.bytes_written)
                      : 0;
        plan_.last_injected = plan_.last_injected || allowed < size;
    }
    const std::size_t put = allowed ? forwarding_file_ops::write_at(file, offset, bytes, allowed) : 0;
    if (file == plan_.written_file) plan_.bytes_written += put;
    return put;
}

bool faulty_file_ops::set_size(file_id file, std::uint64_t size) {
    note("set_size");
    return !fails(file_step::set_size) && forwarding_file_ops::set_size(file, size);
}

bool faulty_file_ops::flush(file_id file) {
    note("flush");
    return !fails(file_step::flush) && forwarding_file_ops::flush(file);
}

// The file beneath is always closed; a failure is only reported.
bool faulty_file_ops::close(file_id file) {
    note("close");
    // Closing comes before the checks so that a planted failure leaves no file open beneath. Only
    // closing the written file counts as a call of the step.
    const bool closed = forwarding_file_ops::close(file);
    const bool by_operation = operation_fails();
    if (file == plan_.written_file && step_fails(file_step::close_after_write)) return false;
    return closed && !by_operation;
}

bool faulty_file_ops::adopt_protection(const std::string& temporary, const std::string& target) {
    note("adopt_protection", temporary + " " + target);
    return !fails(file_step::adopt_protection) && forwarding_file_ops::adopt_protection(temporary, target);
}

// The partial results move the files as the system would have left them.
replace_result faulty_file_ops::replace(const std::string& target, const std::string& replacement,
                                        const std::string& backup) {
    note("replace", target + " " + replacement + " " + backup);
    if (!fails(file_step::replace)) return forwarding_file_ops::replace(target, replacement, backup);
    const replace_result answer = replace_result_of(plan_.fail_at == file_step::replace ? plan_.replace_error : 0);
    // The base class's move is called directly, so this move is neither logged, counted nor made
    // to fail.
    if (answer == replace_result::target_at_backup) forwarding_file_ops::move(target, backup);
    return answer;
}

bool faulty_file_ops::move(const std::string& from, const std::string& to) {
    note("move", from + " " + to);
    return !fails(file_step::move) && forwarding_file_ops::move(from, to);
}

bool faulty_file_ops::remove(const std::string& path) {
    note("remove", path);
    return !fails(file_step::remove) && forwarding_file_ops::remove(path);
}

void faulty_file_ops::pause(unsigned milliseconds) {
    note("pause", std::to_string(milliseconds));
    plan_.paused += milliseconds;
}
