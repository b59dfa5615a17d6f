/*
 * Reduces each trace line to a shape without its varying details, then walks the shapes once and
 * folds neighbouring repeats into a count. Shapes that do not repeat pass through in their place,
 * so the order of the trace is kept.
 */
#include "log_summary.h"

#include <string_view>

namespace {

std::string shape(const std::string& line) {
    const std::string_view text = line;
    if (text.starts_with("panel: execute_calculator_code(\"(L:PAYLOAD STATION WEIGHT"))
        return "station read";
    if (text.starts_with("panel: execute_calculator_code(\"(L:FUEL TANK ")) return "tank read";
    for (std::string_view call : {"SimConnect: SimConnect_AddToDataDefinition(",
                                  "SimConnect: SimConnect_SetDataOnSimObject("}) {
        if (text.starts_with(call)) {
            // Only the first argument is kept: "...(handle 1, 5, 0)" becomes "...(handle 1)", so
            // calls on different handles stay apart.
            const auto comma = text.find(',');
            return std::string(text.substr(0, comma)) + ")";
        }
    }
    return line;
}

}  // namespace

std::vector<std::string> summary(const std::vector<std::string>& log) {
    std::vector<std::string> shapes;
    for (const std::string& line : log) shapes.push_back(shape(line));

    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < shapes.size()) {
        // A repeated pair first (read, set, read, set ...), then a repeated line.
        std::size_t pairs = 0;
        // The two shapes must differ, or four equal lines would come out as a pair x2 instead of a
        // line x4.
        while (i + 2 * pairs + 1 < shapes.size() && shapes[i] != shapes[i + 1] &&
               shapes[i + 2 * pairs] == shapes[i] && shapes[i + 2 * pairs + 1] == shapes[i + 1]) {
            ++pairs;
        }
        // A single pair is no repeat and goes on as separate lines. A B A B A gives "(A; B) x2"
        // and then "A".
        if (pairs > 1) {
            out.push_back("(" + shapes[i] + "; " + shapes[i + 1] + ") x" + std::to_string(pairs));
            i += 2 * pairs;
            continue;
        }
        std::size_t same = 1;
        while (i + same < shapes.size() && shapes[i + same] == shapes[i]) ++same;
        out.push_back(same > 1 ? shapes[i] + " x" + std::to_string(same) : shapes[i]);
        i += same;
    }
    return out;
}
