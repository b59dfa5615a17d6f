// The stand-in panel system as modules rely on it: named variables,
// the two calculator-code forms, and the one store behind both.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "panel_stand_in.h"
#include "trace_channel.h"
#include "variable_store.h"

namespace {

class PanelStandIn : public ::testing::Test {
protected:
    void SetUp() override { panel_stand_in_reset(); }
    const PANELS& panel = panel_stand_in();
};

TEST_F(PanelStandIn, NamedVariables) {
    EXPECT_EQ(panel.check_named_variable("XMLSND1"), -1) << "never registered";
    const std::int32_t id = panel.register_named_variable("XMLSND1");
    EXPECT_EQ(panel.register_named_variable("XMLSND1"), id) << "same name, same identifier";
    EXPECT_NE(panel.register_named_variable("XMLSND2"), id);
    EXPECT_EQ(panel.check_named_variable("XMLSND1"), id);
    EXPECT_EQ(panel.get_named_variable_value(id), 0.0) << "never written";
    panel.set_named_variable_value(id, 2.5);
    EXPECT_EQ(panel.get_named_variable_value(id), 2.5);
    panel.register_named_variable("XMLSND1");
    EXPECT_EQ(panel.get_named_variable_value(id), 2.5) << "registering again keeps the value";
    EXPECT_EQ(panel.check_named_variable("xmlsnd1"), -1) << "names are exact";
    // -1 is what a failed lookup returns, so a module may pass it on unchecked; the read then
    // answers 0 and the write below is dropped.
    EXPECT_EQ(panel.get_named_variable_value(-1), 0.0);
    panel.set_named_variable_value(-1, 9.0);  // ignored, no crash
    // Three checks, four registrations, four reads and two writes come before this line. The
    // failed lookups and the calls with -1 count too, so a service call added above changes the
    // number.
    EXPECT_EQ(panel_call_count(), 13u) << "every service call counts";
}

struct read_case {
    const char* code;
    double stored;
    double fvalue;
    std::int32_t ivalue;
};

TEST_F(PanelStandIn, CalculatorCodeReads) {
    // The unit does not change the value: 1.7 read as bool stays 1.7. The integer result is cut
    // toward zero, not rounded, so 0.99 gives 0 and -1.7 gives -1, while 3e12, too large for 32
    // bits, gives the largest int32. Spaces after the comma and around the code are accepted.
    const read_case cases[] = {
        {"(L:PAYLOAD SAVE,bool)", 1.0, 1.0, 1},
        {"(L:PAYLOAD SAVE,bool)", 0.0, 0.0, 0},
        {"(L:PAYLOAD SAVE, bool)", 1.7, 1.7, 1},
        {"  (L:PAYLOAD SAVE,kilogram)  ", -1.7, -1.7, -1},
        {"(L:PAYLOAD SAVE,bool)", 0.99, 0.99, 0},
        {"(L:PAYLOAD SAVE,bool)", 3e12, 3e12, std::numeric_limits<std::int32_t>::max()},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.code);
        panel_stand_in_reset();
        variable_set_by_name("PAYLOAD SAVE", c.stored);
        // No row expects -99, so a result the call fails to write shows up as a mismatch.
        double f = -99;
        std::int32_t i = -99;
        const char* s = "untouched";
        EXPECT_NE(panel.execute_calculator_code(c.code, &f, &i, &s), 0);
        EXPECT_EQ(f, c.fvalue);
        EXPECT_EQ(i, c.ivalue);
        EXPECT_STREQ(s, "untouched");
        f = -99;
        EXPECT_NE(panel.execute_calculator_code(c.code, &f, nullptr, nullptr), 0);
        EXPECT_EQ(f, c.fvalue) << "float only";
        i = -99;
        EXPECT_NE(panel.execute_calculator_code(c.code, nullptr, &i, nullptr), 0);
        EXPECT_EQ(i, c.ivalue) << "integer only";
    }
}

TEST_F(PanelStandIn, CalculatorCodeWritesIntoTheSameStore) {
    const std::int32_t id = panel.register_named_variable("FUEL SAVE");
    EXPECT_NE(panel.execute_calculator_code("1 (>L:FUEL SAVE,bool)", nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(panel.get_named_variable_value(id), 1.0);
    // This name is not registered first: the write itself creates the variable.
    EXPECT_NE(panel.execute_calculator_code("25.5 (>L:PAYLOAD STATION WEIGHT3,kilogram)", nullptr,
                                            nullptr, nullptr),
              0);
    EXPECT_EQ(variable_value_by_name("PAYLOAD STATION WEIGHT3"), 25.5);
    EXPECT_NE(panel.check_named_variable("PAYLOAD STATION WEIGHT3"), -1)
        << "a written variable is known by name";
    double f = -1;
    EXPECT_NE(panel.execute_calculator_code("(L:NEVER WRITTEN,bool)", &f, nullptr, nullptr), 0);
    EXPECT_EQ(f, 0.0);
    EXPECT_EQ(panel.check_named_variable("NEVER WRITTEN"), -1) << "reading creates nothing";
}

// Code as XML gauges write it: several words, a condition, a written
// value read back. LOADED and OTHER are set first; A and B are what the
// code may write (nan: must stay unwritten).
struct program_case {
    const char* code;
    double loaded, other;
    double a, b;
    // False when the writes use up all values; the call then leaves fvalue alone and value is
    // ignored.
    bool has_value;
    double value;
};

TEST_F(PanelStandIn, CalculatorCodeRunsSequencesAndBranches) {
    // nan equals nothing, itself included, so the loop has to test for it with isnan before
    // comparing.
    const double unwritten = std::nan("");
    // A write consumes its value, so the first row leaves no result. A negative condition such as
    // -2 counts as true. With LOADED 1 and OTHER 0 only the inner block is skipped and B still
    // becomes 3; with LOADED 0 and OTHER 1 the skip must run past the inner closing brace, or B
    // would be written. When two values are left, the last one, 5, is the result.
    const program_case cases[] = {
        {"85 (>L:A,kilogram) 1 (>L:B,bool)", 0, 0, 85, 1, false, 0},
        {"(L:LOADED,bool) if{ 80.5 (>L:A,kilogram) 1 (>L:B,bool) }", 1, 0, 80.5, 1, false, 0},
        {"(L:LOADED,bool) if{ 80.5 (>L:A,kilogram) 1 (>L:B,bool) }", 0, 0, unwritten, unwritten,
         false, 0},
        {"(L:LOADED,bool) if{ 80.5 (>L:A,kilogram) }", -2, 0, 80.5, unwritten, false, 0},
        {"(L:LOADED,bool) if{ (L:OTHER,bool) if{ 2 (>L:A,number) } 3 (>L:B,number) }", 1, 0,
         unwritten, 3, false, 0},
        {"(L:LOADED,bool) if{ (L:OTHER,bool) if{ 2 (>L:A,number) } 3 (>L:B,number) }", 0, 1,
         unwritten, unwritten, false, 0},
        {"\n  7 (>L:A,number)\n\t(L:A,number)  ", 0, 0, 7, unwritten, true, 7},
        {"(L:LOADED,bool) (L:OTHER,bool)", 4, 5, unwritten, unwritten, true, 5},
    };
    for (const program_case& c : cases) {
        SCOPED_TRACE(c.code);
        // Rows share A and B, so without this reset the 80.5 written by the second row would break
        // the third, which expects A to be missing.
        panel_stand_in_reset();
        variable_set_by_name("LOADED", c.loaded);
        variable_set_by_name("OTHER", c.other);
        double f = -99;
        EXPECT_NE(panel.execute_calculator_code(c.code, &f, nullptr, nullptr), 0);
        EXPECT_EQ(f, c.has_value ? c.value : -99.0);
        for (const auto& [name, expected] : {std::pair{"A", c.a}, std::pair{"B", c.b}}) {
            if (std::isnan(expected))
                EXPECT_EQ(variable_find(name), -1) << name;
            else
                EXPECT_EQ(variable_value_by_name(name), expected) << name;
        }
    }
}

TEST_F(PanelStandIn, UnknownCalculatorCodeFailsAndWritesNothing) {
    // Failure covers the whole code, not just the bad word. In "1 (>L:FLAG,bool) +" the write
    // stands before the unknown word and still must not happen, so effects cannot be applied while
    // the code is being read. An unclosed block fails even when its condition is 0 and it would be
    // skipped.
    for (const char* code : {"", "1 + 2", "(A:PLANE ALTITUDE,feet)", "x (>L:FLAG,bool)", "(L:,bool)",
                             "(>L:FLAG,bool)", "(L:FLAG,bool", "1 (>L:FLAG,bool) +",
                             "1 if{ 2 (>L:FLAG,bool)", "0 if{ 2 (>L:FLAG,bool)",
                             "1 (>L:FLAG,bool) }", "if{ 1 (>L:FLAG,bool) }"}) {
        double f = -7;
        std::int32_t i = -7;
        EXPECT_EQ(panel.execute_calculator_code(code, &f, &i, nullptr), 0) << code;
        EXPECT_EQ(f, -7) << code;
        EXPECT_EQ(i, -7) << code;
    }
    // No row may write FLAG and the loop never resets the store, so one lookup here covers them
    // all.
    EXPECT_EQ(variable_find("FLAG"), -1);
}

std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}

void keep_line(const char* line) { traced().emplace_back(line); }

TEST_F(PanelStandIn, WithheldVariableLeavesTheResultPointersUntilReset) {
    variable_set_by_name("SILENT", 4);
    variable_set_by_name("OTHER", 6);
    // A withheld read still reports success with 1, so a caller can only notice it by the result
    // pointers keeping their old values.
    panel_stand_in_withhold_reads_of("SILENT");
    double f = -1;
    std::int32_t i = -1;
    EXPECT_EQ(panel.execute_calculator_code("(L:SILENT,bool)", &f, &i, nullptr), 1);
    EXPECT_EQ(f, -1);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(panel.execute_calculator_code("(L:OTHER,bool) (L:SILENT,bool)", &f, nullptr, nullptr),
              1)
        << "any read of it withholds the result";
    EXPECT_EQ(f, -1);
    EXPECT_EQ(panel.execute_calculator_code("5 (>L:SILENT,bool)", nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(variable_value_by_name("SILENT"), 5) << "writes still reach it";
    EXPECT_EQ(panel.execute_calculator_code("(L:OTHER,bool)", &f, nullptr, nullptr), 1);
    EXPECT_EQ(f, 6) << "other variables answer";

    // Reset empties the store as well, so SILENT is set again; f going from 6 to 4 then shows that
    // the read was answered.
    panel_stand_in_reset();
    variable_set_by_name("SILENT", 4);
    EXPECT_EQ(panel.execute_calculator_code("(L:SILENT,bool)", &f, nullptr, nullptr), 1);
    EXPECT_EQ(f, 4) << "reset ends the withholding";

    // OTHER was not set after the reset and would read as 0 if answered, so f keeping its 4 shows
    // the withholding.
    panel_stand_in_withhold_every_read(true);
    EXPECT_EQ(panel.execute_calculator_code("(L:OTHER,bool)", &f, nullptr, nullptr), 1);
    EXPECT_EQ(f, 4) << "every variable withheld at once";
    panel_stand_in_withhold_every_read(false);
    EXPECT_EQ(panel.execute_calculator_code("(L:SILENT,bool)", &f, nullptr, nullptr), 1);
    EXPECT_EQ(f, 4);
}

std::vector<panel_call>& observed() {
    static std::vector<panel_call> calls;
    return calls;
}

void keep_call(const panel_call& call) { observed().push_back(call); }

TEST_F(PanelStandIn, ObserverSeesEachCallWithItsResult) {
    observed().clear();
    // Has to come after the fixture's reset, which drops the observer, and before the first call,
    // since the checks below go by position.
    set_panel_call_observer(keep_call);
    const std::int32_t id = panel.register_named_variable("XMLSND1");
    EXPECT_EQ(panel.check_named_variable("XMLSND1"), id);
    panel.set_named_variable_value(id, 2.5);
    EXPECT_EQ(panel.get_named_variable_value(id), 2.5);
    std::int32_t i = 0;
    panel.execute_calculator_code("(L:XMLSND1,number)", nullptr, &i, nullptr);

    const auto& calls = observed();
    // ASSERT, because with fewer calls the indexing below would run past the end.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, panel_call_kind::register_named_variable);
    EXPECT_STREQ(calls[0].name, "XMLSND1");
    EXPECT_EQ(calls[0].id, id);
    EXPECT_EQ(calls[1].kind, panel_call_kind::check_named_variable);
    EXPECT_EQ(calls[1].id, id);
    EXPECT_EQ(calls[2].kind, panel_call_kind::set_named_variable_value);
    EXPECT_EQ(calls[2].value, 2.5);
    EXPECT_EQ(calls[3].kind, panel_call_kind::get_named_variable_value);
    EXPECT_EQ(calls[3].value, 2.5) << "the value returned";
    EXPECT_EQ(calls[4].kind, panel_call_kind::execute_calculator_code);
    EXPECT_STREQ(calls[4].code, "(L:XMLSND1,number)");
    EXPECT_FALSE(calls[4].fvalue_given);
    EXPECT_TRUE(calls[4].ivalue_given);
    EXPECT_FALSE(calls[4].svalue_given);

    panel_stand_in_reset();
    panel.register_named_variable("XMLSND1");
    EXPECT_EQ(observed().size(), 5u) << "reset drops the observer";
}

TEST_F(PanelStandIn, ScatteredIdentifiersNameTheirVariables) {
    // Replaces the numbering from SetUp. Identifiers now start at 0x1000 and step by 37, so A gets
    // 4096 and B 4133, and a module that mistakes an identifier for a small index reads 0 instead
    // of working by chance.
    panel_stand_in_reset(panel_identifiers::scattered);
    const std::int32_t first = panel.register_named_variable("A");
    const std::int32_t second = panel.register_named_variable("B");
    EXPECT_EQ(first, 0x1000);
    EXPECT_EQ(second, 0x1000 + 37);
    panel.set_named_variable_value(second, 7);
    EXPECT_EQ(variable_value_by_name("B"), 7);
    // Counting from 0, B is at position 1; 4097 on the next line falls between the two
    // identifiers. Neither names a variable.
    EXPECT_EQ(panel.get_named_variable_value(1), 0.0) << "a position is no identifier";
    EXPECT_EQ(panel.get_named_variable_value(first + 1), 0.0);
    EXPECT_EQ(variable_name(second), std::string("B"));
}

struct buffer_trace_case {
    const char* name;
    bool buffers_shown;
    bool withheld;
    const char* expected;
};

TEST_F(PanelStandIn, CalculatorCodeTraceLine) {
    const buffer_trace_case cases[] = {
        {"plain", false, false,
         "panel: execute_calculator_code(\"(L:A,bool)\", fvalue, ivalue, null) -> 1, fvalue 2.5, "
         "ivalue 2"},
        {"buffers shown", true, false,
         "panel: execute_calculator_code(\"(L:A,bool)\", fvalue holding 0.5, ivalue holding -3, "
         "null) -> 1, fvalue 2.5, ivalue 2"},
        {"withheld", false, true,
         "panel: execute_calculator_code(\"(L:A,bool)\", fvalue, ivalue, null) -> 1"},
        {"withheld, buffers shown", true, true,
         "panel: execute_calculator_code(\"(L:A,bool)\", fvalue holding 0.5, ivalue holding -3, "
         "null) -> 1"},
    };
    // Set once before the loop because reset leaves the sink in place, unlike the observer; for
    // the same reason it is removed by hand at the end.
    set_trace_sink(keep_line);
    for (const buffer_trace_case& c : cases) {
        panel_stand_in_reset();
        traced().clear();
        variable_set_by_name("A", 2.5);
        // Both switches must follow the reset, which turns them off.
        panel_stand_in_trace_result_buffers(c.buffers_shown);
        if (c.withheld) panel_stand_in_withhold_reads_of("A");
        double f = 0.5;
        std::int32_t i = -3;
        panel.execute_calculator_code("(L:A,bool)", &f, &i, nullptr);
        EXPECT_EQ(traced(), std::vector<std::string>{c.expected}) << c.name;
    }
    panel_stand_in_reset();
    traced().clear();
    // The reset also emptied the store, so A reads as 0, and the 0.5 held here must not appear in
    // the line.
    double f = 0.5;
    panel.execute_calculator_code("(L:A,bool)", &f, nullptr, nullptr);
    EXPECT_EQ(traced(), std::vector<std::string>{"panel: execute_calculator_code(\"(L:A,bool)\", "
                                                 "fvalue, null, null) -> 1, fvalue 0"})
        << "reset hides the buffers again";
    set_trace_sink(nullptr);
}

}  // namespace
