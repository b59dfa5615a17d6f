/*
 * Loads the file into SimpleIni, raises the value if it is below the floor and saves, optionally
 * followed by a flush to disk.
 */
#include "rewrite_tools.h"

#include <SimpleIni.h>

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

void simpleini_rewrite(const std::string& path) {
    CSimpleIniA ini;
    if (ini.LoadFile(path.c_str()) < 0) throw std::runtime_error("SimpleIni cannot load " + path);
    if (ini.GetLongValue("GRAPHICS", "TEXTURE_MAX_LOAD", 0) < texture_floor_value)
        ini.SetLongValue("GRAPHICS", "TEXTURE_MAX_LOAD", texture_floor_value);
    // Saves even when the value was high enough, so each run includes a whole write.
    if (ini.SaveFile(path.c_str()) < 0) throw std::runtime_error("SimpleIni cannot save " + path);
}

void simpleini_rewrite_with_flush(const std::string& path) {
    simpleini_rewrite(path);
    // SimpleIni writes through a stdio stream and never flushes to disk.
    const int file = open(path.c_str(), O_RDWR);
    // fsync works on the file, not the descriptor, so it also covers what SimpleIni wrote through
    // its own stream.
    if (file < 0 || fsync(file) != 0) throw std::runtime_error("cannot flush " + path);
    close(file);
}
