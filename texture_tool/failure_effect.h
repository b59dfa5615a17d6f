// What a failure left of the file, told where the failures are made: the
// file layer marks those that may leave the user's file other than it was
// (file_replace.h), and its other refusals leave it as it was.
#pragma once

#include "tool_failure.h"

enum class failure_effect : unsigned char {
    untouched,    // the file is as it was
    unknown,      // the failure came while the file was being written
    moved_aside,  // the report names the file that keeps its former text
};

// What a failure of this kind and detail, raised while the file was being
// written or not, left of the file.
failure_effect effect_of_failure(failure_kind kind, failure_detail detail, bool writing);
