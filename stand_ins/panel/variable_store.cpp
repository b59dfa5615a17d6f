/*
 * Keeps the variables in a list in order of first appearance, with a map from name to identifier
 * beside it. An identifier is computed from the list position, so entries are never removed singly
 * and a reset empties both containers together. Access by name first finds or creates the
 * identifier, then goes the same way as access by identifier.
 */
#include "variable_store.h"

#include <map>
#include <string>
#include <vector>

namespace {

struct named_variable {
    std::string name;
    double value;
};

constinit std::int32_t first_id = 1;
constinit std::int32_t id_step = 1;

// Entry n of the list has the identifier first_id + n * id_step.
std::vector<named_variable>& variables() {
    static std::vector<named_variable> list;
    return list;
}

// The transparent comparison lets a string_view be looked up without building a string.
std::map<std::string, std::int32_t, std::less<>>& identifiers() {
    static std::map<std::string, std::int32_t, std::less<>> by_name;
    return by_name;
}

// With first_id 4096 and id_step 37, identifier 4170 has offset 74 and so index 2, while 4097
// falls between two identifiers and gives null. The pointer holds only until the next
// registration, which may move the list.
named_variable* find_by_id(std::int32_t id) {
    auto& list = variables();
    // Widened first so that the subtraction cannot overflow.
    const std::int64_t offset = static_cast<std::int64_t>(id) - first_id;
    if (offset < 0 || offset % id_step != 0) return nullptr;
    const auto index = static_cast<std::size_t>(offset / id_step);
    return index < list.size() ? &list[index] : nullptr;
}

}  // namespace

// The step must be positive, because find_by_id divides by it and rejects negative offsets.
void variables_reset(std::int32_t first_identifier, std::int32_t step) {
    variables().clear();
    identifiers().clear();
    first_id = first_identifier;
    id_step = step;
}

std::int32_t variable_register(std::string_view name) {
    if (std::int32_t id = variable_find(name); id != -1) return id;
    // Computed before the push, while the size is still the new entry's index.
    const auto id = first_id + static_cast<std::int32_t>(variables().size()) * id_step;
    variables().push_back({std::string(name), 0.0});
    identifiers().emplace(std::string(name), id);
    return id;
}

std::int32_t variable_find(std::string_view name) {
    const auto& by_name = identifiers();
    const auto found = by_name.find(name);
    return found == by_name.end() ? -1 : found->second;
}

// The text belongs to the store: a later registration or reset can invalidate the pointer.
const char* variable_name(std::int32_t id) {
    const named_variable* variable = find_by_id(id);
    return variable ? variable->name.c_str() : nullptr;
}

double variable_value(std::int32_t id) {
    const named_variable* variable = find_by_id(id);
    return variable ? variable->value : 0.0;
}

void variable_set(std::int32_t id, double value) {
    if (named_variable* variable = find_by_id(id)) variable->value = value;
}

// An unknown name is looked up as -1 and reads 0 without being created.
double variable_value_by_name(std::string_view name) {
    return variable_value(variable_find(name));
}

void variable_set_by_name(std::string_view name, double value) {
    variable_set(variable_register(name), value);
}
