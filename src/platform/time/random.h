// The random source's parts that tests and the headless twin reach: the generator's
// seeding, the mapping of its 64-bit words onto [0, 1), and a stand-in source for scripted
// races.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::random {

// Restarts the one generator from this seed; the same seed gives the same numbers.
void seed(std::uint64_t value);

// Asked once for every number nextRandom() returns: a number that replaces the
// generator's, or none.  Only the headless twin sets one, for its scripted races; nullptr
// takes it away.
using StandIn = std::optional<double> (*)();
void setStandIn(StandIn standIn);

// The top 53 bits of the word as a double in [0, 1): exact, so the all-ones word gives
// 1 - 2^-53 and never rounds up to 1.
constexpr double unitInterval(std::uint64_t word) {
    return static_cast<double>(word >> 11) * 0x1.0p-53;
}

}  // namespace platform::random
