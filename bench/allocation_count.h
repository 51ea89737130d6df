// How many times operator new has been called in this program so far: the benchmark
// program replaces it, so that a case can show what it allocates per iteration.
#pragma once

#include <cstdint>

namespace bench {

std::int64_t allocationCount();

}  // namespace bench
