/*
 * Turns a variable's index into its name: 199 gives "XMLSND200", 200 "XMLStopSND".
 */
#include "slot_table.h"

const char* sound_variable_name(int index) {
    return index < sound_slot_count ? slot_table[index].variable_name : stop_variable_name;
}
