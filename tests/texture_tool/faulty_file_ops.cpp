/*
 * Wraps the platform's file layer in a table of functions that log most operations in a
 * fault_plan, then either fail as the plan asks or pass the call on. The context handed to each
 * function is the plan, while forwarded calls get the real layer's own context. The plan is shared
 * state: besides the requests it holds the call counts, the log, the byte totals and the file last
 * opened for writing. They carry on from one operation to the next, so a test that wants fresh
 * counts must reset the plan.
 */
#include "faulty_file_ops.h"

#include <algorithm>

namespace {

const file_ops& real() { return platform_file_ops(); }

fault_plan& plan_of(void* context) { return *static_cast<fault_plan*>(context); }

// Wrappers log before they decide on a failure, so a refused operation shows in the log too.
void note(void* context, const char* what, const std::string& path = {}) {
    plan_of(context).log.push_back(path.empty() ? what : std::string(what) + " " + path);
}

// Counts the call of step; true when it is the one to fail.
bool fails(void* context, file_step step) {
    // Counting starts at 1 and is kept per step, so each wrapper may ask only once per operation.
    // With fail_at write_at and failing_call 2, the first write passes, the second fails and the
    // third passes again. The step in also_fail_at fails on its first call only.
    fault_plan& plan = plan_of(context);
    const int call = ++plan.calls[static_cast<int>(step)];
    return (plan.fail_at == step && call == plan.failing_call) || (plan.also_fail_at == step && call == 1);
}

path_kind probe(void* context, const std::string& path) {
    note(context, "probe", path);
    return real().probe(real().context, path);
}

file_id open_read(void* context, const std::string& path) {
    note(context, "open_read", path);
    if (fails(context, file_step::open_read)) return no_file;
    return real().open_read(real().context, path);
}

file_id open_exclusive(void* context, const std::string& path) {
    note(context, "open_exclusive", path);
    if (fails(context, file_step::open_exclusive)) return no_file;
    const file_id file = real().open_exclusive(real().context, path);
    fault_plan& plan = plan_of(context);
    // The short-write limit applies to the file opened last for writing, so its byte count starts
    // again from zero here.
    plan.written_file = file;
    plan.bytes_written = 0;
    return file;
}

file_id create_new(void* context, const std::string& path) {
    note(context, "create_new", path);
    if (fails(context, file_step::create_new)) return no_file;
    if (plan_of(context).refuse_temporary && path.ends_with(".tmp")) return no_file;
    const file_id file = real().create_new(real().context, path);
    fault_plan& plan = plan_of(context);
    plan.written_file = file;
    plan.bytes_written = 0;
    return file;
}

std::int64_t read(void* context, file_id file, char* buffer, std::size_t size) {
    fault_plan& plan = plan_of(context);
    note(context, "read");
    // Tested before the read, so a read that starts below the limit may run past it: with a limit
    // of 1000 and chunks of 600, two reads succeed and the third fails. The total runs over all
    // files read under the plan.
    if (plan.fail_at == file_step::read && plan.bytes_read >= plan.read_fails_after) return -1;
    const std::int64_t got = real().read(real().context, file, buffer, size);
    if (got > 0) plan.bytes_read += static_cast<std::size_t>(got);
    return got;
}

std::int64_t size(void* context, file_id file) {
    note(context, "size");
    const fault_plan& plan = plan_of(context);
    return plan.told_size ? *plan.told_size : real().size(real().context, file);
}

bool facts(void* context, file_id file, file_facts& out) {
    note(context, "facts");
    fault_plan& plan = plan_of(context);
    if (fails(context, file_step::facts)) return false;
    if (!real().facts(real().context, file, out)) return false;
    const int call = plan.calls[static_cast<int>(file_step::facts)];
    // fails has already counted this call. With changed_from_facts_call 2, the first look is
    // truthful, and from the second on the write time differs by one, as if another program had
    // written the file.
    if (plan.changed_from_facts_call > 0 && call >= plan.changed_from_facts_call) out.written += 1;
    return true;
}

std::string final_path(void* context, file_id file) {
    note(context, "final_path");
    return real().final_path(real().context, file);
}

std::size_t write_at(void* context, file_id file, std::uint64_t offset, const char* bytes, std::size_t size) {
    fault_plan& plan = plan_of(context);
    note(context, "write_at");
    if (fails(context, file_step::write_at)) return 0;
    std::size_t allowed = size;
    // The write that crosses the limit is cut, and later ones put nothing. With a limit of 100 and
    // 64 bytes written, a write of 50 puts 36 and returns 36; the next returns 0 without reaching
    // the real layer.
    if (file == plan.written_file && plan.short_write_at != std::numeric_limits<std::size_t>::max()) {
        allowed = plan.short_write_at > plan.bytes_written
                      ? std::min(size, plan.short_write_at - plan.bytes_written)
                      : 0;
    }
    const std::size_t put = allowed ? real().write_at(real().context, file, offset, bytes, allowed) : 0;
    if (file == plan.written_file) plan.bytes_written += put;
    return put;
}

bool set_size(void* context, file_id file, std::uint64_t size) {
    note(context, "set_size");
    if (fails(context, file_step::set_size)) return false;
    return real().set_size(real().context, file, size);
}

bool flush(void* context, file_id file) {
    note(context, "flush");
    if (fails(context, file_step::flush)) return false;
    return real().flush(real().context, file);
}

// The real file is always closed; a failure is only reported.
bool close(void* context, file_id file) {
    fault_plan& plan = plan_of(context);
    note(context, "close");
    const bool closed = real().close(real().context, file);
    // Closes of other files are not counted, because the comparison comes first and keeps fails
    // from being called.
    if (file == plan.written_file && fails(context, file_step::close_after_write)) return false;
    return closed;
}

bool adopt_protection(void* context, const std::string& temporary, const std::string& target) {
    note(context, "adopt_protection", temporary + " " + target);
    if (fails(context, file_step::adopt_protection)) return false;
    return real().adopt_protection(real().context, temporary, target);
}

// The partial results move the files as the system would have left them.
replace_result replace(void* context, const std::string& target, const std::string& replacement,
                       const std::string& backup) {
    note(context, "replace", target + " " + replacement + " " + backup);
    if (!fails(context, file_step::replace)) return real().replace(real().context, target, replacement, backup);
    const replace_result answer = plan_of(context).replace_answer;
    // Goes straight to the real layer, so this move is neither logged nor counted as a move step.
    // Other answers leave the files where they are.
    if (answer == replace_result::target_at_backup) real().move(real().context, target, backup);
    return answer;
}

bool move(void* context, const std::string& from, const std::string& to) {
    note(context, "move", from + " " + to);
    if (fails(context, file_step::move)) return false;
    return real().move(real().context, from, to);
}

bool remove(void* context, const std::string& path) {
    note(context, "remove", path);
    return real().remove(real().context, path);
}

std::uint32_t process_number(void*) { return real().process_number(real().context); }

}  // namespace

// The entries are matched by position, so their order must be that of the members of file_ops,
// with the plan as the context.
file_ops faulty_file_ops(fault_plan& plan) {
    return {&plan,   probe,      open_read, open_exclusive, create_new, read,  size,
            facts,   final_path, write_at,  set_size,       flush,      close, adopt_protection,
            replace, move,       remove,    process_number};
}
