// The form a path goes to the wide calls in, by the documented limit: a
// plain path while its full form (the current folder put before a relative
// one) has fewer than 260 characters, else the "\\?\" form of the full path.

#include "long_path.h"

#include <gtest/gtest.h>

namespace {

std::u16string repeated(char16_t unit, std::size_t count) { return std::u16string(count, unit); }

const std::u16string folder_200 = u"C:\\" + repeated(u'c', 197);
const std::u16string relative_60 = repeated(u'r', 38) + u"\\Microsoft\\FSX\\fsx.CFG";
const std::u16string long_absolute = u"C:\\" + repeated(u'p', 280) + u"\\fsx.CFG";

struct form_case {
    const char* what;
    std::u16string name;
    std::u16string full;  // as GetFullPathNameW gives it; empty: it failed
    std::u16string form;
};

const form_case form_cases[] = {
    {"a short absolute path stays as it is", u"C:\\Users\\Pilot\\fsx.CFG", u"C:\\Users\\Pilot\\fsx.CFG",
     u"C:\\Users\\Pilot\\fsx.CFG"},
    {"a short relative path with a short full form stays relative", u"FSX\\fsx.CFG", u"C:\\Data\\FSX\\fsx.CFG",
     u"FSX\\fsx.CFG"},
    {"259 characters in full still fit", u"x", u"C:\\" + repeated(u'x', 256), u"x"},
    {"260 characters in full do not", u"x", u"C:\\" + repeated(u'x', 257), u"\\\\?\\C:\\" + repeated(u'x', 257)},
    {"a short relative path that is long in full", relative_60, folder_200 + u"\\" + relative_60,
     u"\\\\?\\" + folder_200 + u"\\" + relative_60},
    {"a long absolute path", long_absolute, long_absolute, u"\\\\?\\" + long_absolute},
    {"a long path on a share", u"\\\\host\\share\\" + repeated(u's', 260),
     u"\\\\host\\share\\" + repeated(u's', 260), u"\\\\?\\UNC\\host\\share\\" + repeated(u's', 260)},
    {"a path already in the long form", u"\\\\?\\C:\\" + repeated(u'q', 300), u"\\\\?\\C:\\" + repeated(u'q', 300),
     u"\\\\?\\C:\\" + repeated(u'q', 300)},
    {"a device path", u"\\\\.\\pipe\\x", u"\\\\.\\pipe\\x", u"\\\\.\\pipe\\x"},
    {"no full form to be had", relative_60, u"", relative_60},
};

TEST(LongPath, FormIsChosenOnTheFullPath) {
    for (const form_case& c : form_cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(system_path_form(c.name, c.full) == c.form);
    }
}

}  // namespace
