// Counts the allocations of the test program, so that a test can show that a piece of
// code allocates nothing.
#pragma once

#include <cstddef>

namespace test_alloc {
std::size_t count();
}
