// Building the model from lines, in one walk. Entries go straight into the
// document's one entry store and sections into its section store; both are
// sized from the text's length, grow by half where that falls short, and
// are cut to size at the end (with room for the one entry and the one
// section a write may add), so a parse allocates a few blocks however many
// sections the file has.

#include "ini_document.h"

#include <cstring>

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Gives each section its run of the entry store, in order: a section's
// span size is its count of entries (one more for `grown`), and its
// pointer is set from the running position.
void lay_out_entries(ini_document& document, const ini_section* grown) {
    ini_entry* at = document.entries.data();
    for (ini_section& section : document.sections) {
        const std::size_t count = section.entries.size() + (&section == grown ? 1 : 0);
        section.entries = std::span<ini_entry>(at, count);
        at += count;
    }
}

// Takes the lines in order; lines must point into storage the document owns.
class model_builder {
public:
    model_builder(ini_document& document, std::size_t text_size)
        : document_(document), small_text_((static_cast<std::uint64_t>(text_size) >> 32) == 0) {}

    // equals: the line's first "=", or null. Inline: it runs for every line.
    [[gnu::always_inline]] void line(std::string_view line, const char* equals) {
        if (first_line_) {
            first_line_ = false;
            if (line.substr(0, byte_order_mark.size()) == byte_order_mark) {
                document_.byte_order_mark = true;
                line.remove_prefix(byte_order_mark.size());
            }
        }
        line = trim_blanks(line);
        if (line.empty()) return;

        const char first = line.front();
        if (first == ';') {
            if (in_section_) {
                add_entry(line, line.substr(line.size()), ini_entry_form::comment);
            } else {
                open_section(line, ini_section_form::comment);
            }
        } else if (first == '[' && line.size() >= 2 && line.back() == ']') {
            open_section(line.substr(1, line.size() - 2), ini_section_form::header);
        } else if (!in_section_) {
            document_.head.push_back(line);
        } else if (equals) {
            // Trimming never takes the "=", so it is still within the line;
            // the line is trimmed already before the name and after the value.
            const char* const end = line.data() + line.size();
            add_entry(trim_blanks_end({line.data(), static_cast<std::size_t>(equals - line.data())}),
                      trim_blanks_front({equals + 1, static_cast<std::size_t>(end - equals - 1)}),
                      ini_entry_form::pair);
        } else {
            add_entry(line.substr(0, 0), line, ini_entry_form::bare);
        }
    }

    void finish() {
        close_section();
        document_.entries.fit(1);
        document_.sections.fit(1);
        document_.head.shrink_to_fit();
        lay_out_entries(document_, nullptr);
    }

private:
    // Within a text under 4 GiB no line can pass the entry's limit.
    [[gnu::always_inline]] void add_entry(std::string_view name, std::string_view value, ini_entry_form form) {
        if (small_text_) {
            document_.entries.push_back({name.data(), static_cast<std::uint32_t>(name.size()),
                                         static_cast<std::uint32_t>(value.data() - name.data()),
                                         static_cast<std::uint32_t>(value.size()), form});
        } else {
            document_.entries.push_back(ini_entry_of(name, value, form));
        }
    }

    void open_section(std::string_view name, ini_section_form form) {
        close_section();
        document_.sections.push_back({name, {}, form});
        first_entry_ = document_.entries.size();
        in_section_ = true;
    }

    // Until finish, a span only counts the section's entries: the store may
    // still move.
    void close_section() {
        if (!in_section_) return;
        document_.sections.back().entries = std::span<ini_entry>(
            document_.entries.data() + first_entry_, document_.entries.size() - first_entry_);
    }

    ini_document& document_;
    std::size_t first_entry_ = 0;
    bool small_text_;
    bool first_line_ = true;
    bool in_section_ = false;
};

void clear_model(ini_document& document) {
    document.text.clear();
    document.head = {};
    document.sections.clear();
    document.entries.clear();
    document.byte_order_mark = false;
    document.round_trips = false;
    document.written.clear();
}

}  // namespace

void ini_parse_bytes(ini_document& document, ini_store<char> bytes) {
    clear_model(document);
    document.text = std::move(bytes);
    const std::string_view text = ini_view(document.text);
    // Sized for the lines of a configuration file, about 24 bytes an entry
    // and 128 a section: mostly no store grows, and a file of longer lines
    // only asks for more at first.
    document.entries.reserve(text.size() / 24 + 1);
    document.sections.reserve(text.size() / 128 + 1);
    model_builder builder(document, text.size());
    for_each_line_noting_equals(text, [&builder](std::string_view line, const char* equals) {
        builder.line(line, equals);
    });
    builder.finish();
    // Every element of a parsed model is its own trimmed line's meaning,
    // which ini_render writes back as a line of the same meaning.
    document.round_trips = true;
}

void ini_parse_lines(ini_document& document, const std::vector<std::string_view>& lines) {
    std::size_t total = 0;
    for (std::string_view line : lines) total += line.size();
    ini_store<char> text;
    text.reserve(total);
    for (std::string_view line : lines) {
        if (line.empty()) continue;
        std::memcpy(text.room(line.size()), line.data(), line.size());
        text.grow(line.size());
    }

    clear_model(document);
    document.text = std::move(text);
    const std::string_view joined = ini_view(document.text);
    model_builder builder(document, joined.size());
    std::size_t at = 0;
    for (std::string_view given : lines) {
        const std::string_view line = joined.substr(at, given.size());
        builder.line(line, line.empty() ? nullptr
                                        : static_cast<const char*>(std::memchr(line.data(), '=', line.size())));
        at += given.size();
    }
    builder.finish();
}

ini_document ini_open_bytes(std::string_view bytes, std::string path) {
    ini_document document;
    document.path = std::move(path);
    ini_parse_bytes(document, ini_store_of(bytes));
    return document;
}

ini_section& ini_append_section(ini_document& document, std::string_view name) {
    ini_section& section = document.sections.push_back({name, {}, ini_section_form::header});
    lay_out_entries(document, nullptr);
    return section;
}

ini_entry& ini_append_entry(ini_document& document, ini_section& section, const ini_entry& entry) {
    std::size_t at = 0;
    for (const ini_section& each : document.sections) {
        at += each.entries.size();
        if (&each == &section) break;
    }
    ini_entry& added = document.entries.insert(at, entry);
    lay_out_entries(document, &section);
    return added;
}
