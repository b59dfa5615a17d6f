// Files named on the command line as rows (as Explorer names the files
// dropped on the program), for the native test of the program's logic and
// for the Wine test of cfgraise.exe: each file is raised in order after a
// file line of its own that shows the path as given; the file under APPDATA
// is left alone; the first failure (a file whose folder is missing, so it
// cannot be created) ends the run with its report, and later files are not
// touched. Each file is fsx.cfg in a folder of the test's own, named here.
// No row differs between Windows and Wine.
#pragma once

struct named_file {
    const char* folder;  // nullptr ends the row's files
    const char* before;  // TEXTURE_MAX_LOAD as found; nullptr: the folder is missing
    const char* after;   // nullptr: as before
};

struct arguments_row {
    const char* what;
    named_file files[4];
    bool fails;  // the run ends with the failure report at the file without a folder
};

inline constexpr arguments_row arguments_rows[] = {
    {"one file", {{"FSX-SE", "1024", "2048"}}, false},
    {"two files, in order", {{"FSX-SE", "1024", "2048"}, {"Sp\xC3\xA4ter Ordner", "$200", "2048"}}, false},
    {"a file at the floor is left alone", {{"FSX-SE", "4096", nullptr}, {"Other", "1", "2048"}}, false},
    {"the first failure ends the run",
     {{"FSX-SE", "1024", "2048"}, {"no folder", nullptr, nullptr}, {"Sp\xC3\xA4ter Ordner", "1024", nullptr}},
     true},
};
