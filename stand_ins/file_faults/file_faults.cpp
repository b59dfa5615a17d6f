#include "file_faults.h"

#include <algorithm>

namespace {

fault_plan& plan_of(void* context) { return *static_cast<fault_plan*>(context); }

const file_ops& beneath(void* context) { return plan_of(context).beneath; }

void note(void* context, const char* what, const std::string& path = {}) {
    plan_of(context).log.push_back(path.empty() ? what : std::string(what) + " " + path);
}

// Counts an operation that can fail; true when it is the one to fail.
bool operation_fails(void* context) {
    fault_plan& plan = plan_of(context);
    return plan.operations++ == plan.fail_operation;
}

// Counts the call of step; true when it is the one to fail.
bool step_fails(void* context, file_step step) {
    fault_plan& plan = plan_of(context);
    const int call = ++plan.calls[static_cast<int>(step)];
    const auto covers = [&](const step_failure& f) {
        return f.step == step && call >= f.from && call < f.from + f.count;
    };
    return covers({plan.fail_at, plan.failing_call, plan.failing_calls}) ||
           std::any_of(plan.also_failing.begin(), plan.also_failing.end(), covers);
}

// Counts the operation and the call of its step; true when either fails.
bool fails(void* context, file_step step) {
    const bool by_operation = operation_fails(context);
    return step_fails(context, step) || by_operation;
}

file_id refused_open(void* context) { return plan_of(context).failing_opens_held ? file_held : no_file; }

path_kind probe(void* context, const std::string& path) {
    note(context, "probe", path);
    return beneath(context).probe(beneath(context).context, path);
}

file_id open_read(void* context, const std::string& path) {
    note(context, "open_read", path);
    if (fails(context, file_step::open_read)) return refused_open(context);
    return beneath(context).open_read(beneath(context).context, path);
}

file_id open_exclusive(void* context, const std::string& path) {
    note(context, "open_exclusive", path);
    if (fails(context, file_step::open_exclusive)) return refused_open(context);
    const file_id file = beneath(context).open_exclusive(beneath(context).context, path);
    fault_plan& plan = plan_of(context);
    plan.written_file = file;
    plan.bytes_written = 0;
    return file;
}

file_id open_guard(void* context, const std::string& path) {
    note(context, "open_guard", path);
    if (fails(context, file_step::open_guard)) return refused_open(context);
    return beneath(context).open_guard(beneath(context).context, path);
}

file_id create_new(void* context, const std::string& path) {
    note(context, "create_new", path);
    if (fails(context, file_step::create_new)) return no_file;
    if (plan_of(context).refuse_temporary && path.ends_with(".tmp")) return no_file;
    const file_id file = beneath(context).create_new(beneath(context).context, path);
    fault_plan& plan = plan_of(context);
    plan.written_file = file;
    plan.bytes_written = 0;
    return file;
}

std::int64_t read(void* context, file_id file, char* buffer, std::size_t size) {
    fault_plan& plan = plan_of(context);
    note(context, "read");
    if (operation_fails(context)) return -1;
    if (plan.fail_at == file_step::read && plan.bytes_read >= plan.read_fails_after) return -1;
    const std::int64_t got = beneath(context).read(beneath(context).context, file, buffer, size);
    if (got > 0) plan.bytes_read += static_cast<std::size_t>(got);
    return got;
}

bool facts(void* context, file_id file, file_facts& out) {
    note(context, "facts");
    fault_plan& plan = plan_of(context);
    if (fails(context, file_step::facts)) return false;
    if (!beneath(context).facts(beneath(context).context, file, out)) return false;
    const int call = plan.calls[static_cast<int>(file_step::facts)];
    if (plan.changed_from_facts_call > 0 && call >= plan.changed_from_facts_call) out.written += 1;
    return true;
}

std::string final_path(void* context, file_id file) {
    note(context, "final_path");
    return beneath(context).final_path(beneath(context).context, file);
}

std::size_t write_at(void* context, file_id file, std::uint64_t offset, const char* bytes, std::size_t size) {
    fault_plan& plan = plan_of(context);
    note(context, "write_at");
    const bool cut = operation_fails(context);
    if (step_fails(context, file_step::write_at)) return 0;
    std::size_t allowed = cut ? size / 2 : size;
    if (file == plan.written_file && plan.short_write_at != std::numeric_limits<std::size_t>::max()) {
        allowed = plan.short_write_at > plan.bytes_written
                      ? std::min(allowed, plan.short_write_at - plan.bytes_written)
                      : 0;
    }
    const std::size_t put =
        allowed ? beneath(context).write_at(beneath(context).context, file, offset, bytes, allowed) : 0;
    if (file == plan.written_file) plan.bytes_written += put;
    return put;
}

bool set_size(void* context, file_id file, std::uint64_t size) {
    note(context, "set_size");
    if (fails(context, file_step::set_size)) return false;
    return beneath(context).set_size(beneath(context).context, file, size);
}

bool flush(void* context, file_id file) {
    note(context, "flush");
    if (fails(context, file_step::flush)) return false;
    return beneath(context).flush(beneath(context).context, file);
}

// The file beneath is always closed; a failure is only reported.
bool close(void* context, file_id file) {
    fault_plan& plan = plan_of(context);
    note(context, "close");
    const bool closed = beneath(context).close(beneath(context).context, file);
    const bool by_operation = operation_fails(context);
    if (file == plan.written_file && step_fails(context, file_step::close_after_write)) return false;
    return closed && !by_operation;
}

bool adopt_protection(void* context, const std::string& temporary, const std::string& target) {
    note(context, "adopt_protection", temporary + " " + target);
    if (fails(context, file_step::adopt_protection)) return false;
    return beneath(context).adopt_protection(beneath(context).context, temporary, target);
}

// The partial results move the files as the system would have left them.
replace_result replace(void* context, const std::string& target, const std::string& replacement,
                       const std::string& backup) {
    note(context, "replace", target + " " + replacement + " " + backup);
    const file_ops& files = beneath(context);
    if (!fails(context, file_step::replace)) return files.replace(files.context, target, replacement, backup);
    const fault_plan& plan = plan_of(context);
    const replace_result answer =
        replace_result_of(plan.fail_at == file_step::replace ? plan.replace_error : 0);
    if (answer == replace_result::target_at_backup) files.move(files.context, target, backup);
    return answer;
}

bool move(void* context, const std::string& from, const std::string& to) {
    note(context, "move", from + " " + to);
    if (fails(context, file_step::move)) return false;
    return beneath(context).move(beneath(context).context, from, to);
}

bool remove(void* context, const std::string& path) {
    note(context, "remove", path);
    if (fails(context, file_step::remove)) return false;
    return beneath(context).remove(beneath(context).context, path);
}

std::uint32_t process_number(void* context) {
    return beneath(context).process_number(beneath(context).context);
}

void pause(void* context, unsigned milliseconds) {
    note(context, "pause", std::to_string(milliseconds));
    plan_of(context).paused += milliseconds;
}

}  // namespace

file_ops faulty_file_ops(fault_plan& plan) {
    return {
        .context = &plan,
        .probe = probe,
        .open_read = open_read,
        .open_exclusive = open_exclusive,
        .open_guard = open_guard,
        .create_new = create_new,
        .read = read,
        .facts = facts,
        .final_path = final_path,
        .write_at = write_at,
        .set_size = set_size,
        .flush = flush,
        .close = close,
        .adopt_protection = adopt_protection,
        .replace = replace,
        .move = move,
        .remove = remove,
        .process_number = process_number,
        .pause = pause,
    };
}
