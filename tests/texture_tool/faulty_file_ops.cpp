#include "faulty_file_ops.h"

#include <algorithm>

namespace {

const file_ops& real() { return platform_file_ops(); }

fault_plan& plan_of(void* context) { return *static_cast<fault_plan*>(context); }

void note(void* context, const char* what, const std::string& path = {}) {
    plan_of(context).log.push_back(path.empty() ? what : std::string(what) + " " + path);
}

path_kind probe(void* context, const std::string& path) {
    note(context, "probe", path);
    return real().probe(real().context, path);
}

file_id open_read(void* context, const std::string& path) {
    note(context, "open_read", path);
    if (plan_of(context).fail_at == file_step::open_read) return no_file;
    return real().open_read(real().context, path);
}

file_id open_exclusive(void* context, const std::string& path) {
    note(context, "open_exclusive", path);
    if (plan_of(context).fail_at == file_step::open_exclusive) return no_file;
    return real().open_exclusive(real().context, path);
}

file_id create_new(void* context, const std::string& path) {
    note(context, "create_new", path);
    fault_plan& plan = plan_of(context);
    if (plan.fail_at == file_step::create_new) return no_file;
    const file_id file = real().create_new(real().context, path);
    plan.written_file = file;
    plan.bytes_written = 0;
    return file;
}

std::int64_t read(void* context, file_id file, char* buffer, std::size_t size) {
    fault_plan& plan = plan_of(context);
    note(context, "read");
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

std::size_t write(void* context, file_id file, const char* bytes, std::size_t size) {
    fault_plan& plan = plan_of(context);
    note(context, "write");
    if (plan.fail_at == file_step::write) return 0;
    std::size_t allowed = size;
    if (file == plan.written_file && plan.short_write_at != std::numeric_limits<std::size_t>::max()) {
        allowed = plan.short_write_at > plan.bytes_written
                      ? std::min(size, plan.short_write_at - plan.bytes_written)
                      : 0;
    }
    const std::size_t put = allowed ? real().write(real().context, file, bytes, allowed) : 0;
    if (file == plan.written_file) plan.bytes_written += put;
    return put;
}

bool flush(void* context, file_id file) {
    note(context, "flush");
    if (plan_of(context).fail_at == file_step::flush) return false;
    return real().flush(real().context, file);
}

// The real file is always closed; a failure is only reported.
bool close(void* context, file_id file) {
    fault_plan& plan = plan_of(context);
    note(context, "close");
    const bool closed = real().close(real().context, file);
    if (file == plan.written_file && plan.fail_at == file_step::close_after_write) return false;
    return closed;
}

bool replace(void* context, const std::string& from, const std::string& to) {
    note(context, "replace", from + " " + to);
    if (plan_of(context).fail_at == file_step::replace) return false;
    return real().replace(real().context, from, to);
}

bool remove(void* context, const std::string& path) {
    note(context, "remove", path);
    return real().remove(real().context, path);
}

}  // namespace

file_ops faulty_file_ops(fault_plan& plan) {
    return {&plan, probe, open_read, open_exclusive, create_new, read, size, write, flush, close, replace, remove};
}
