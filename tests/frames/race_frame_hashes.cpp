// Races the game on the headless twin with the shipped pictures (read from the working
// directory), scripted random numbers and a scripted player, and prints a hash of the red,
// green and blue bytes of the screen every few frames.  Built natively and for WebAssembly,
// the two must print the same lines: the same race draws the same screens everywhere.
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "drawing/screen.h"
#include "headless.h"
#include "race_state.h"
#include "stages.h"

namespace {

constexpr int hashEvery = 20;
constexpr int lastFrame = 600;

// Enough for the placing and every frame's draws; written out here, not taken from a
// library's distribution, whose numbers may differ from one standard library to another.
std::vector<double> scriptedNumbers() {
    std::uint64_t state = 20261218;
    std::vector<double> numbers(24 + 22 * lastFrame);
    for (double& number : numbers) {
        // splitmix64, top 53 bits
        state += 0x9E3779B97F4A7C15u;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        z ^= z >> 31;
        number = static_cast<double>(z >> 11) * 0x1.0p-53;
    }
    return numbers;
}

// Frames from which the player holds a key, until the next entry; 0 holds none.
struct Steering {
    int fromFrame;
    int key;
};
constexpr std::array<Steering, 7> steering{{
    {40, scanCodeUp},
    {110, 0},
    {150, scanCodeDown},
    {260, scanCodeUp},
    {300, 0},
    {420, scanCodeDown},
    {470, 0},
}};

// FNV-1a over the red, green and blue bytes of every pixel, row by row.
std::uint64_t screenHash(std::span<const std::uint32_t> pixels) {
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const std::uint32_t pixel : pixels) {
        for (const int shift : {16, 8, 0}) {
            hash ^= (pixel >> shift) & 0xFFu;
            hash *= 0x100000001B3u;
        }
    }
    return hash;
}

int heldKey = 0;
int lastHashedFrame = 0;

// Called at every pause and key query of the race; the screen then holds the frame just
// drawn.
void watchAndSteer() {
    const int frame = race.frameCount;
    if (frame > lastHashedFrame && frame % hashEvery == 0) {
        lastHashedFrame = frame;
        std::printf("frame %d place %d screen %016llx\n", frame, race.place,
                    static_cast<unsigned long long>(screenHash(platform::screenPixels())));
    }
    int wanted = heldKey;
    for (const Steering& step : steering)
        if (frame >= step.fromFrame) wanted = step.key;
    if (wanted != heldKey) {
        if (heldKey != 0) headless::releaseKeyAt(headless::nowMs(), heldKey);
        if (wanted != 0) headless::pressKeyAt(headless::nowMs(), wanted);
        heldKey = wanted;
    }
    if (frame == lastFrame) headless::typeKeyAt(headless::nowMs(), "\x1b");
}

}  // namespace

int main() {
    headless::reset();
    const std::vector<double> numbers = scriptedNumbers();
    headless::scriptRandom(numbers);
    headless::onPump(watchAndSteer);
    startUp();
    runRace();
    std::printf("ended after frame %d in place %d\n", race.frameCount, race.place);
    shutDown();
}
