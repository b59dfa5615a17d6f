// Must not compile: "SND200" and its terminator need seven characters.
#include "constant_text.h"

struct field {
    char text[6];
};

consteval field sound_name_of_slot_200() {
    field out{};
    constant_text::join(out.text, {"SND", constant_text::decimal(200).view()});
    return out;
}

constexpr field too_long = sound_name_of_slot_200();
