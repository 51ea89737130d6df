// One xoshiro256** generator for the whole program, its state spread from a 64-bit seed
// by splitmix64 so that neighbouring seeds (consecutive seconds) give unrelated races.
#include "time/random.h"

#include <array>

#include "backend.h"
#include "platform.h"

namespace platform::random {
namespace {

constexpr std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

constexpr std::array<std::uint64_t, 4> stateFromSeed(std::uint64_t value) {
    std::array<std::uint64_t, 4> words{};
    for (std::uint64_t& word : words)
        word = splitmix64(value);
    return words;
}

// A program that draws before seeding still gets a proper sequence, the same every run.
std::array<std::uint64_t, 4> state = stateFromSeed(0);
StandIn standIn = nullptr;

constexpr std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

std::uint64_t nextWord() {
    const std::uint64_t result = rotl(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 45);
    return result;
}

}  // namespace

void seed(std::uint64_t value) {
    state = stateFromSeed(value);
}

void setStandIn(StandIn replacement) {
    standIn = replacement;
}

}  // namespace platform::random

void seedRandomFromClock() {
    platform::random::seed(static_cast<std::uint64_t>(platform::backend::wallClockSeconds()));
}

double nextRandom() {
    using namespace platform::random;
    if (standIn != nullptr) {
        if (const std::optional<double> scripted = standIn()) return *scripted;
    }
    return unitInterval(nextWord());
}
