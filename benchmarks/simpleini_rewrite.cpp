#include "rewrite_tools.h"

#include <SimpleIni.h>

#include <stdexcept>

void simpleini_rewrite(const std::string& path) {
    CSimpleIniA ini;
    if (ini.LoadFile(path.c_str()) < 0) throw std::runtime_error("SimpleIni cannot load " + path);
    if (ini.GetLongValue("GRAPHICS", "TEXTURE_MAX_LOAD", 0) < texture_floor_value)
        ini.SetLongValue("GRAPHICS", "TEXTURE_MAX_LOAD", texture_floor_value);
    if (ini.SaveFile(path.c_str()) < 0) throw std::runtime_error("SimpleIni cannot save " + path);
}
