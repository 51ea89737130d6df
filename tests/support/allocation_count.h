// How many times operator new has been called in this program so far.  A program that
// links allocation_count.cpp has the global allocation functions replaced by counting
// ones, so that a test or a benchmark can show that a piece of code allocates nothing.
#pragma once

#include <cstdint>

namespace support {

std::int64_t allocationCount();

}  // namespace support
