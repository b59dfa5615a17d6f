// The named panel variables of the stand-in panel system. Registered
// variables and variables reached by calculator code are one store.
#pragma once

#include <cstdint>
#include <string_view>

// Identifiers are handed out as first, first + step, ... in the order the
// names first appear.
void variables_reset(std::int32_t first_identifier = 1, std::int32_t step = 1);

// The same identifier for the same name, however often it is registered.
std::int32_t variable_register(std::string_view name);
// The identifier, or -1 for a name never registered nor written.
std::int32_t variable_find(std::string_view name);
// Null for an unknown identifier.
const char* variable_name(std::int32_t id);

// A never-written variable reads 0; an unknown identifier reads 0 and
// ignores writes.
double variable_value(std::int32_t id);
void variable_set(std::int32_t id, double value);

// By name, as the XML side and calculator code reach them; a write creates
// the variable.
double variable_value_by_name(std::string_view name);
void variable_set_by_name(std::string_view name, double value);
