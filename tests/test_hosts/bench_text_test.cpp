// The bench's text: values, scenario lines and trace expectations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scenario_text.h"
#include "trace_log.h"
#include "value_text.h"

namespace {

// Checks the bench's text helpers: numbers to text and back, scenario lines split into words with
// definitions filled in, and expectations run against a trace log. The expectation functions
// return an empty string on success and a message otherwise. They also change the log, because a
// matched line is used up, so the order of the calls matters.
TEST(BenchValues, FormatIsShortestExactText) {
    // nextafter(1.0, 0.0) is the largest double below 1 and needs all sixteen nines; fifteen
    // digits would round it to 1.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},   {2.0, "2"},     {1.5, "1.5"},  {-1.0, "-1"},
        {25.5, "25.5"}, {std::nextafter(1.0, 0.0), "0.9999999999999999"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [value, text] : cases) EXPECT_STREQ(format_value(value).text, text);
}

TEST(BenchValues, ParseAcceptsWholeNumbersOnly) {
    EXPECT_EQ(parse_value("2"), 2.0);
    EXPECT_EQ(parse_value("-1.5"), -1.5);
    EXPECT_EQ(parse_value("+3"), 3.0);
    EXPECT_EQ(parse_value("1e3"), 1000.0);
    EXPECT_EQ(parse_value("0x1.fffffffffffffp-1"), std::nextafter(1.0, 0.0));
    EXPECT_EQ(parse_value("-inf"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(*parse_value("nan")));
    for (const char* bad : {"", "x", "2x", "1 2", "--1", "+-1", "0x"}) EXPECT_FALSE(parse_value(bad)) << bad;
}

TEST(ScenarioText, LinesWordsAndDefinitions) {
    const auto lines = parse_scenario("# comment\n\n  set XMLSND7 2  \r\nupdate\n\texpect a: b c\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[0].command, "set");
    EXPECT_EQ(lines[0].argument, "XMLSND7 2");
    EXPECT_EQ(lines[1].argument, "");
    EXPECT_EQ(lines[2].command, "expect");
    EXPECT_EQ(lines[2].argument, "a: b c");

    const auto [name, value] = split_last_word("PAYLOAD STATION WEIGHT1  25.5");
    EXPECT_EQ(name, "PAYLOAD STATION WEIGHT1");
    EXPECT_EQ(value, "25.5");

    const text_definitions definitions{{"BENCH", "C:\\bench"}, {"MODULE", "m.gau"}};
    EXPECT_EQ(expand_definitions("%BENCH%/x/%MODULE%", definitions), "C:\\bench/x/m.gau");
    // A percent sign that opens no known name stays as text, and the search must go on from the
    // very next one. Taking the signs strictly in pairs would match the one after 100 with the one
    // before UNKNOWN, and so on, leaving MODULE unexpanded.
    EXPECT_EQ(expand_definitions("100% %UNKNOWN% %MODULE%", definitions), "100% %UNKNOWN% m.gau");
}

trace_log sample_log() {
    trace_log log;
    for (const char* line : {"bench: loaded m.gau", "panel: check_named_variable(\"A\") -> 1",
                             "GaugeSound: loaded", "panel: get_named_variable_value(1) -> 0",
                             "GaugeSound: TerminateSounds()"})
        trace_append(log, line);
    return log;
}

TEST(TraceExpectations, PerSourceAndInOrder) {
    trace_log log = sample_log();
    EXPECT_EQ(expect_line(log, "GaugeSound: loaded"), "");
    EXPECT_EQ(expect_line(log, "GaugeSound: TerminateSounds()"), "");
    EXPECT_NE(expect_line(log, "GaugeSound: TerminateSounds()"), "") << "each line matches once";
    EXPECT_EQ(expect_no_line(log, "GaugeSound"), "");
    EXPECT_NE(expect_no_line(log, "panel"), "");
    EXPECT_EQ(expect_next_line(log, "bench: loaded m.gau"), "");
    EXPECT_EQ(expect_next_line(log, "panel: check_named_variable(\"A\") -> 1"), "")
        << "the matched GaugeSound line is passed over";
    // Counting uses lines up too: one get_named line was still unmatched, and none is left for the
    // check below, where an empty source means every source.
    EXPECT_EQ(expect_line_count(log, "panel", "get_named", 1), "");
    EXPECT_EQ(expect_no_line(log, ""), "");
}

TEST(TraceExpectations, MismatchesSayWhatWasFound) {
    trace_log log = sample_log();
    // Lines of one source must be taken in order; "loaded" is still waiting, so asking for the
    // later line fails and reports the earlier one.
    const std::string wrong = expect_line(log, "GaugeSound: TerminateSounds()");
    EXPECT_NE(wrong.find("found: GaugeSound: loaded"), std::string::npos) << wrong;
    EXPECT_NE(expect_line(log, "no source here"), "");
    const std::string count = expect_line_count(log, "panel", "", 3);
    EXPECT_NE(count.find("found: 2"), std::string::npos) << count;
    trace_forget(log, "");
    EXPECT_EQ(expect_no_line(log, ""), "");
}

}  // namespace
