#pragma once

#include <cstddef>

// Counts the program's heap allocations, so that a benchmark can show that a transfer makes none.
std::size_t AllocationCount();
