// Why a step on the file was refused, as far as the system tells, so that
// the window of the program's own can say what the pilot can do about it.
#pragma once

enum class failure_cause : unsigned char {
    other,
    read_only,      // the file's read-only attribute (or missing write permission)
    no_folder,      // the file's folder is not there: the simulator never ran
    held,           // another program has the file open
    disk_full,
    access_denied,  // the system refused this user
    leftovers,      // the file is missing and earlier runs left texts nobody can choose among
};
