// How many times operator new has been called in this program so far.  A program that
// calls it has the global allocation functions replaced by counting ones (the library
// test_support brings them in with it), so that a test or a benchmark can show that a
// piece of code allocates nothing.
#pragma once

#include <cstdint>

namespace support {

std::int64_t allocationCount();

}  // namespace support
