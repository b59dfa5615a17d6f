// The bytes a save writes. One walk over the model serves to measure, to
// fill a result allocated once, and to fill the pieces a save writes.

#include "ini_document.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

constexpr std::string_view line_end = "\r\n";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

template <class Put>
void emit(const ini_document& document, Put&& put) {
    if (document.byte_order_mark) {
        put(byte_order_mark);
    } else if (!document.head.empty() && document.head.front().starts_with(byte_order_mark)) {
        // A kept line that begins with the mark's bytes (it stood after
        // blanks or a blank line) must not come first, or the next read
        // would take them for a mark. An empty line is dropped on reading.
        put(line_end);
    }
    for (std::string_view line : document.head) {
        put(line);
        put(line_end);
    }
    const std::size_t count = document.sections.size();
    for (std::size_t at = 0; at < count; ++at) {
        const ini_section& section = document.sections[at];
        if (section.form == ini_section_form::comment) {
            put(section.name);
        } else {
            put("[");
            put(section.name);
            put("]");
        }
        put(line_end);
        for (const ini_entry& entry : section.entries) {
            switch (entry.form) {
                case ini_entry_form::comment: put(entry.name()); break;
                case ini_entry_form::bare: put(entry.value()); break;
                case ini_entry_form::pair:
                    put(entry.name());
                    put("=");
                    put(entry.value());
                    break;
            }
            put(line_end);
        }
        // Head comments lead straight into the first header.
        if (at + 1 < count && section.form != ini_section_form::comment) put(line_end);
    }
}

// Fills a buffer of chunk_size bytes and hands it on each time it is full.
// Most of what a save writes stands in the bytes last parsed just as it is
// written (a line flush left with the same line end), so pieces that follow
// one another there are gathered into one run and copied at once: a piece
// that starts where the run ends, or a short fixed piece ("=", CR LF, a
// bracket) equal to the bytes that follow the run.
class chunk_filler {
public:
    chunk_filler(std::string_view source, std::size_t chunk_size,
                 const std::function<bool(std::string_view)>& write)
        : source_begin_(source.data()),
          source_end_(source.data() + source.size()),
          buffer_(new char[chunk_size]),
          size_(chunk_size),
          write_(write) {}

    // The common cases inline: the walk makes a few calls for every line.
    [[gnu::always_inline]] void operator()(std::string_view part) {
        const char* const from = part.data();
        const std::size_t count = part.size();
        if (run_end_ && count <= static_cast<std::size_t>(source_end_ - run_end_)) {
            if (from == run_end_ ||
                (count <= 2 && count > 0 && run_end_[0] == from[0] && (count == 1 || run_end_[1] == from[1]))) {
                run_end_ += count;
                return;
            }
        }
        if (count > 0) start_run(from, count);
    }

    bool finish() {
        copy_run();
        if (used_ > 0) hand_on();
        return !refused_;
    }

private:
    // Ends the run, and starts one at the part when it lies in the bytes
    // last parsed; else copies it.
    void start_run(const char* from, std::size_t count) {
        copy_run();
        if (in_source(from, count)) {
            run_begin_ = from;
            run_end_ = from + count;
        } else {
            copy(from, count);
        }
    }

    bool in_source(const char* from, std::size_t count) const {
        const std::less_equal<const char*> not_after;
        return not_after(source_begin_, from) && not_after(from + count, source_end_);
    }

    void copy_run() {
        if (!run_end_) return;
        copy(run_begin_, static_cast<std::size_t>(run_end_ - run_begin_));
        run_begin_ = run_end_ = nullptr;
    }

    void copy(const char* from, std::size_t count) {
        if (count < size_ - used_) {
            std::memcpy(buffer_.get() + used_, from, count);
            used_ += count;
            return;
        }
        while (count > 0) {
            const std::size_t piece = std::min(size_ - used_, count);
            std::memcpy(buffer_.get() + used_, from, piece);
            used_ += piece;
            from += piece;
            count -= piece;
            if (used_ == size_) hand_on();
        }
    }

    void hand_on() {
        // After a refusal nothing more goes out; the walk just runs on.
        if (!refused_ && !write_(std::string_view(buffer_.get(), used_))) refused_ = true;
        used_ = 0;
    }

    const char* source_begin_;
    const char* source_end_;
    const char* run_begin_ = nullptr;
    const char* run_end_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_;
    std::size_t used_ = 0;
    bool refused_ = false;
    const std::function<bool(std::string_view)>& write_;
};

}  // namespace

namespace {

std::size_t rendered_size(const ini_document& document) {
    std::size_t size = 0;
    emit(document, [&size](std::string_view part) { size += part.size(); });
    return size;
}

void render_into(const ini_document& document, char* at) {
    emit(document, [&at](std::string_view part) {
        if (part.empty()) return;  // a view of nothing may hold no pointer
        std::memcpy(at, part.data(), part.size());
        at += part.size();
    });
}

}  // namespace

std::string ini_render(const ini_document& document) {
    std::string bytes(rendered_size(document), '\0');
    render_into(document, bytes.data());
    return bytes;
}

ini_store<char> ini_render_store(const ini_document& document) {
    const std::size_t size = rendered_size(document);
    ini_store<char> bytes;
    if (size > 0) {
        render_into(document, bytes.room(size));
        bytes.grow(size);
    }
    return bytes;
}

bool ini_render_in_chunks(const ini_document& document, std::size_t chunk_size,
                          const std::function<bool(std::string_view)>& write) {
    chunk_filler filler(ini_view(document.text), chunk_size, write);
    emit(document, filler);
    return filler.finish();
}
