// A run of the console program natively, through the stand-in of the
// process services, on the fsx.CFG that APPDATA names in a scratch folder.
#pragma once

#include "process_stand_in.h"
#include "scratch_folder.h"
#include "texture_floor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

inline std::string graphics(const std::string& value) {
    return "[GRAPHICS]\r\nTEXTURE_MAX_LOAD=" + value + "\r\n";
}

class tool_run : public testing::Test {
protected:
    scratch_folder folder;
    // The program's path is APPDATA and the tail with backslashes, which
    // here is one file name inside the folder.
    std::string appdata = folder.path_of("data");
    std::string cfg = appdata + "\\Microsoft\\FSX\\fsx.CFG";

    void SetUp() override {
        process_stand_in& process = the_process();
        process.environment = std::string("PATH=/bin\0APPDATA=", 18) + appdata + '\0';
        process.refuse_output = false;
        process.output_size = 0;
    }

    int run(std::int32_t floor) {
        CFG = {};
        the_process().output_size = 0;
        return run_texture_floor(floor);
    }

    std::string output() const { return std::string(the_process().written()); }
    std::string file_line() const { return "File: " + cfg + "\r\n"; }
};
