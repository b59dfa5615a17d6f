#include "panel_services.h"

// Entry 0 stays null until the panel system fills it; entry 1 ends the table.
extern "C" {
constinit IMPORT_TABLE ImportTable = {
    {IMPORT_ID_PANELS, nullptr},
    {0, nullptr},
};
}
