// Times a memcpy of the screen's bytes (4 bytes a pixel) between two arrays on
// 2 MiB pages, as the benchmarks' baseline does, and prints the median in microseconds:
// the yardstick that tools/measure_frame_cost.py reads the game's processor time against.
// A second line gives the same copy made after a pause as long as a frame's: a core that
// has slept meets the memory colder, as the game does every frame.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "os/large_pages.h"
#include "platform.h"

namespace {

constexpr std::size_t screenBytes = std::size_t{platform::screenWidth} * platform::screenHeight * 4;
constexpr std::int64_t framePauseNs = 15'000'000;

std::int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

using Bytes = std::vector<std::uint8_t, platform::LargePageAllocator<std::uint8_t>>;

// The median of the copies, in microseconds, each after the pause.
double medianCopyUs(Bytes& to, const Bytes& from, int copies, std::int64_t pauseNs) {
    std::vector<std::int64_t> ns(static_cast<std::size_t>(copies));
    for (std::int64_t& taken : ns) {
        if (pauseNs > 0) {
            const timespec pause{0, long(pauseNs)};
            nanosleep(&pause, nullptr);
        }
        const std::int64_t start = nowNs();
        std::memcpy(to.data(), from.data(), screenBytes);
        // Keeps the copy from being left out: its result counts as read.
        asm volatile("" : : "r"(to.data()) : "memory");
        taken = nowNs() - start;
    }
    std::ranges::nth_element(ns, ns.begin() + copies / 2);
    return double(ns[std::size_t(copies / 2)]) / 1e3;
}

}  // namespace

int main() {
    Bytes from(screenBytes, 0x5A);
    Bytes to(screenBytes, 0);
    std::printf("memcpy_us %.1f\n", medianCopyUs(to, from, 1000, 0));
    std::printf("memcpy_after_pause_us %.1f\n", medianCopyUs(to, from, 100, framePauseNs));
    return 0;
}
