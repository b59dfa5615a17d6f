// The module's one list of tank names against the read-mes that promise
// them: the same eleven names, in the same order, in the project read-me's
// table and in the read-me for users.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data_definitions.h"

namespace {

std::vector<std::string> module_tanks() {
    return {fuel_tank_variables.begin(), fuel_tank_variables.end()};
}

std::string file_text(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// docs/payload.md: the table row that names the tanks, each in backquotes.
std::vector<std::string> project_readme_tanks() {
    const std::string text = file_text(PROJECT_README);
    const auto row = text.find("| `FUEL TANK ");
    if (row == std::string::npos) return {};
    const std::string line = text.substr(row, text.find('\n', row) - row);
    std::vector<std::string> names;
    for (auto open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
        const auto close = line.find('`', open + 1);
        const std::string name = line.substr(open + 1, close - open - 1);
        if (name.starts_with("FUEL TANK ")) names.push_back(name);
        open = close;
    }
    return names;
}

// payload-readme.txt: the variables table, one tank a line.
std::vector<std::string> user_readme_tanks() {
    std::istringstream lines(file_text(PAYLOAD_README));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("  FUEL TANK ")) continue;
        const auto end = line.find("LEVEL");
        if (end != std::string::npos) names.push_back(line.substr(2, end + 5 - 2));
    }
    return names;
}

TEST(FuelTankNames, AreTheProjectReadMesInItsOrder) {
    EXPECT_EQ(project_readme_tanks(), module_tanks());
}

TEST(FuelTankNames, AreTheUserReadMesInItsOrder) {
    EXPECT_EQ(user_readme_tanks(), module_tanks());
}

}  // namespace
