/*
 * Cuts a parameter text into words at separators outside quotes, checks each word as a setting and
 * stores the accepted ones, while refusals and repeats become lines in the notes. Both outputs are
 * emptied first, so nothing from an earlier reading survives. Each word passes through
 * reading_state, which splits it at "=", strips the quotes and then checks the value by name. The
 * module-wide pair is filled and reset through the same helpers.
 */
#include "gauge_settings.h"

#include "fixed_text.h"

constinit gauge_settings chimebox_settings{};
constinit settings_notes chimebox_setting_notes{};

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letter case ignored, ASCII only.
bool same_name(const char* text, int length, const char* name) {
    // Only `text` is lowered, so `name` must be given in lower case.
    int i = 0;
    for (; i < length && name[i]; ++i)
        if (lower(text[i]) != name[i]) return false;
    // Both must end together: "out" does not match "outside", nor "folders" "folder".
    return i == length && name[i] == '\0';
}

struct word {
    const char* text;  // the setting as written
    int length;
};

void clear(gauge_settings& settings) {
    settings.folder[0] = '\0';
    settings.outside_set = false;
    settings.outside_level = 0;
    settings.pause_follow = false;
}

// The count rises even when no line is left: the ninth note gets index 8, writes nothing and
// leaves count at 9. A null setting text marks a note about the parameter as a whole.
void note(settings_notes& notes, word setting, const char* reason) {
    const int index = notes.count++;
    if (index >= notes_kept) return;
    fixed_text line = start_text(notes.lines[index]);
    if (!setting.text) {
        line.add("chimebox: ");
        line.add(reason);
        return;
    }
    line.add("chimebox: setting \"");
    if (setting.length > 60) {
        line.add(setting.text, 60);
        line.add("...");
    } else {
        line.add(setting.text, setting.length);
    }
    line.add("\" ");
    line.add(reason);
}

// A folder name Windows can take: no control characters, none of < > " | ? *,
// a colon only after a drive letter. Trailing separators are dropped.
const char* folder_problem(const char* value, int& length) {
    while (length > 0 && (value[length - 1] == '\\' || value[length - 1] == '/')) --length;
    // `length` is the caller's own variable, so the trimming reaches it: "C:\Sounds\" goes from 10
    // to 9, and a lone "\" ends up here as empty.
    if (length == 0) return "ignored: no folder name";
    if (length > folder_capacity) return "ignored: the folder name is too long";
    for (int i = 0; i < length; ++i) {
        // Where char is signed, bytes above 0x7F would be negative and fail the control character
        // test, refusing accented letters.
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*')
            return "ignored: not a folder name";
        if (c == ':' && i != 1) return "ignored: not a folder name";
    }
    return nullptr;
}

// A whole number of decibels from -100 to 0, or "off".
bool read_outside_level(const char* value, int length, std::int32_t& level) {
    if (same_name(value, length, "off")) {
        level = -10000;
        return true;
    }
    int i = 0;
    const bool negative = length > 0 && value[0] == '-';
    if (negative) ++i;
    // At least one digit and at most three, which also keeps db from overflowing.
    if (i == length || length - i > 3) return false;
    std::int32_t db = 0;
    for (; i < length; ++i) {
        if (value[i] < '0' || value[i] > '9') return false;
        db = db * 10 + (value[i] - '0');
    }
    // Zero passes with or without a minus, other numbers only with one: "-6" gives db 6 and level
    // -600, "6" is refused.
    if (db > 100 || (db != 0 && !negative)) return false;
    level = -db * 100;
    return true;
}

struct reading_state {
    gauge_settings& settings;
    settings_notes& notes;
    bool have_folder = false, have_outside = false, have_pause = false;

    // Called only after a value has passed its checks, so a refused repeat leaves the earlier
    // setting in force.
    void given(bool& have, word setting) {
        if (have) note(notes, setting, "replaces the same setting given before it");
        have = true;
    }

    void take(word setting, const char* value, int value_length, int name_length) {
        const char* name = setting.text;
        if (value_length == 0) return note(notes, setting, "ignored: no value");
        if (same_name(name, name_length, "folder")) {
            int length = value_length;
            if (const char* problem = folder_problem(value, length)) return note(notes, setting, problem);
            given(have_folder, setting);
            // folder_problem has limited length to folder_capacity, so the terminator still fits
            // in the array's extra place.
            for (int i = 0; i < length; ++i) settings.folder[i] = value[i];
            settings.folder[length] = '\0';
        } else if (same_name(name, name_length, "outside")) {
            std::int32_t level = 0;
            if (!read_outside_level(value, value_length, level))
                return note(notes, setting, "ignored: not a whole number of dB from -100 to 0, nor off");
            given(have_outside, setting);
            // Tells outside=0 apart from no outside setting, as both have level 0.
            settings.outside_set = true;
            settings.outside_level = level;
        } else if (same_name(name, name_length, "pause")) {
            if (!same_name(value, value_length, "follow"))
                return note(notes, setting, "ignored: the only value is follow");
            given(have_pause, setting);
            settings.pause_follow = true;
        } else {
            note(notes, setting, "ignored: unknown setting (known: folder, outside, pause)");
        }
    }

    // One setting as written, quotes and all.
    void read(word setting) {
        if (setting.length > setting_capacity) return note(notes, setting, "ignored: too long");
        int equals = 0;
        while (equals < setting.length && setting.text[equals] != '=') ++equals;
        // The split is at the first "="; later ones belong to the value.
        if (equals == setting.length || equals == 0)
            return note(notes, setting, "ignored: not NAME=VALUE");
        const char* value = setting.text + equals + 1;
        int value_length = setting.length - equals - 1;
        if (value_length > 0 && value[0] == '"') {
            // A lone quote is both first and last character, hence the length test. For folder="My
            // Sounds" the value shrinks from 11 characters to 9.
            if (value_length < 2 || value[value_length - 1] != '"')
                return note(notes, setting, "ignored: a quote is not closed");
            ++value;
            value_length -= 2;
        }
        take(setting, value, value_length, equals);
    }
};

}  // namespace

void read_gauge_parameter(const char* parameter, gauge_settings& settings, settings_notes& notes) {
    clear(settings);
    notes.count = 0;
    if (!parameter) return;
    reading_state state{settings, notes};
    int at = 0;
    // The limit is tested before the character is read, here and in the inner loop.
    while (at < parameter_capacity && parameter[at]) {
        if (is_separator(parameter[at])) {
            ++at;
            continue;
        }
        // A word runs to the next separator outside quotes.
        const int start = at;
        bool quoted = false;
        while (at < parameter_capacity && parameter[at] && (quoted || !is_separator(parameter[at]))) {
            if (parameter[at] == '"') quoted = !quoted;
            ++at;
        }
        state.read({parameter + start, at - start});
    }
    // Exactly 1024 characters give no note, because the terminator then stands at this position.
    if (at == parameter_capacity && parameter[at])
        note(notes, {nullptr, 0}, "the parameter goes on past 1024 characters: the rest is ignored");
}

void reset_chimebox_settings() {
    clear(chimebox_settings);
    chimebox_setting_notes.count = 0;
}

// Returns before anything is cleared when the text is null or only separators, so such a gauge
// keeps the settings another instance made.
void take_gauge_parameter(const char* parameter) {
    if (!parameter) return;
    const char* first = parameter;
    while (*first && is_separator(*first)) ++first;
    if (!*first) return;
    read_gauge_parameter(parameter, chimebox_settings, chimebox_setting_notes);
}
