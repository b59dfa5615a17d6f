// The stand-in services table: the panel system's layout, each service at
// its slot, plain data in the linkage words, and a trap everywhere else
// that ends the run naming the slot.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "panel_table.h"

namespace {

// Builds services tables from small stub functions, then checks them both as raw memory and by
// calling through them. slots_of copies a table into an array of slots and as_slot turns a stub
// into the same form, so a service can be compared at its exact index. One table is given twelve
// services and another only four, which shows that a service left out ends the run just as an
// unused slot does.
std::int32_t FSAPI check(const char*) { return 1; }
std::int32_t FSAPI register_variable(const char*) { return 2; }
double FSAPI get(std::int32_t) { return 3.0; }
void FSAPI set(std::int32_t, double) {}
std::int32_t FSAPI code(const char*, double*, std::int32_t*, const char**) { return 4; }
void FSAPI element(void*) {}
void FSAPI install(void*, void*) {}
void FSAPI generate(void*, std::uint32_t) {}

const PANELS full = make_panel_table({element, install, element, element, generate, element,
                                      element, check, register_variable, get, set, code});

// The copy is sizeof table bytes long, so panel_slot_count has to cover the whole of PANELS; a
// smaller count would overrun the array.
std::array<panel_slot, panel_slot_count> slots_of(const PANELS& table) {
    std::array<panel_slot, panel_slot_count> slots;
    std::memcpy(slots.data(), &table, sizeof table);
    return slots;
}

template <typename Fn>
panel_slot as_slot(Fn service) {
    panel_slot slot;
    static_assert(sizeof slot == sizeof service);
    std::memcpy(&slot, &service, sizeof slot);
    return slot;
}

TEST(PanelTable, ServicesSitAtTheirSlotsAndEveryOtherSlotHoldsItsOwnTrap) {
    const auto slots = slots_of(full);
    const std::pair<int, panel_slot> served[] = {
        {24, as_slot(&element)}, {25, as_slot(&install)},  {26, as_slot(&element)},
        {27, as_slot(&element)}, {28, as_slot(&generate)}, {29, as_slot(&element)},
        {31, as_slot(&element)}, {51, as_slot(&check)},    {52, as_slot(&register_variable)},
        {53, as_slot(&get)},     {55, as_slot(&set)},      {69, as_slot(&code)},
    };
    for (const auto& [slot, service] : served) EXPECT_EQ(slots[slot], service) << "slot " << slot;
    // Slots 0 to 5 are the six linkage words, which hold numbers and not functions, so the search
    // for traps starts at 6.
    for (int slot = 6; slot < panel_slot_count; ++slot) {
        bool is_served = false;
        for (const auto& entry : served) is_served |= entry.first == slot;
        if (!is_served) {
            EXPECT_EQ(slots[slot], panel_table_detail::traps[slot]) << "slot " << slot;
        }
    }
    // Each trap names its own slot, so two slots sharing one would report the wrong place, and the
    // comparison above could not tell them apart.
    for (int a = 0; a < panel_slot_count; ++a)
        for (int b = a + 1; b < panel_slot_count; ++b)
            ASSERT_NE(panel_table_detail::traps[a], panel_table_detail::traps[b]) << a << " " << b;
}

TEST(PanelTable, LinkageWordsArePlainData) {
    const panel_linkage_words& words = full.linkage;
    EXPECT_EQ(words.module_id, 0x0Fu);
    EXPECT_EQ(words.module_init, 0u);
    EXPECT_EQ(words.module_deinit, 0u);
    EXPECT_EQ(words.flags, 0u);
    EXPECT_EQ(words.priority, 0u);
    EXPECT_EQ(words.version, 0x900u);
}

using PanelTableDeathTest = ::testing::Test;

// A call through any slot but a served one ends the run and names the slot
// and its byte offset in the 32-bit table.
TEST_F(PanelTableDeathTest, TrapsEndTheRunNamingTheSlot) {
    // The services not named here must end up as traps; a null pointer would crash without telling
    // which one was called.
    const PANELS sound_only = make_panel_table({.check_named_variable = check,
                                                .register_named_variable = register_variable,
                                                .get_named_variable_value = get,
                                                .set_named_variable_value = set});
    // Each death check makes its call in a child process, so the test carries on afterwards. The
    // offset is the slot times 4, whatever the pointer size of this build: index 15 of
    // slots_70_to_85 is slot 85, and 85 * 4 = 340.
    EXPECT_DEATH(full.slots_6_to_23[0](), "slot 6 \\(byte offset 24\\)");
    EXPECT_DEATH(full.element_list_erase(), "slot 30 \\(byte offset 120\\)");
    EXPECT_DEATH(full.slot_54(), "slot 54 \\(byte offset 216\\)");
    EXPECT_DEATH(full.slots_70_to_85[15](), "slot 85 \\(byte offset 340\\)");
    EXPECT_DEATH(sound_only.execute_calculator_code("(L:X,bool)", nullptr, nullptr, nullptr),
                 "slot 69 \\(byte offset 276\\)");
    EXPECT_DEATH(sound_only.element_list_kill(nullptr), "slot 31 \\(byte offset 124\\)");
    EXPECT_EQ(sound_only.check_named_variable("X"), 1);
}

}  // namespace
