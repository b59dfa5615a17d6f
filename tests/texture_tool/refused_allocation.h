// For tests: while refuse_allocation is set, every allocation of the test
// program fails (operator new throws std::bad_alloc).
#pragma once

extern bool refuse_allocation;
