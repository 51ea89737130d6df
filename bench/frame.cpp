// The race's own costs: a whole drawScene in the middle of a race with the shipped
// pictures, its background blend and picture copies alone, one physics step, and loading
// the nine pictures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>
#include <vector>

#include "headless.h"
#include "mid_race.h"
#include "physics.h"
#include "pictures/picture_store.h"
#include "platform.h"
#include "race_state.h"
#include "scene.h"
#include "drawing/screen.h"
#include "stages.h"
#include "support/allocation_count.h"

#ifndef BALLOONS_PICTURE_DIR
#error "BALLOONS_PICTURE_DIR names the folder of the shipped pictures"
#endif

namespace bench {
namespace {

// Frames run before a state is taken, then the frames among which the one with the most
// balloons on the screen is taken, so that drawScene and the peers do the most work.
constexpr int warmUpFrames = 300;
constexpr int candidateFrames = 300;

// Enough numbers for the placing and every frame's draws (at most 22); the source falls
// back to its own generator after them, which only the physics benchmark reaches.
constexpr std::size_t scriptedDraws = 24 + 22 * (warmUpFrames + candidateFrames);

// drawScene's rounding of a position: narrowed to float, halves away from zero.
int pixelOf(double position) {
    return static_cast<int>(std::lround(static_cast<float>(position)));
}

std::vector<PictureCopy> picturesOfFrame() {
    std::vector<PictureCopy> copies;
    const double playerX = player().x;
    for (int i = 1; i <= race.racerCount; ++i) {
        const Racer& r = racer(i);
        const double left = balloonLeft(r.x, playerX);
        const double swing = swingLeft(r.x, left);
        copies.push_back({r.picture, pixelOf(left), pixelOf(r.y)});
        copies.push_back(
            {pictures.basketPicture, pixelOf(swing + basketColumn), pixelOf(r.y + basketTop)});
    }
    return copies;
}

int balloonsOnScreen() {
    int count = 0;
    const double playerX = player().x;
    for (int i = 1; i <= race.racerCount; ++i) {
        const int left = pixelOf(balloonLeft(racer(i).x, playerX));
        if (left > -balloonWidth && left < platform::screenWidth) ++count;
    }
    return count;
}

bool shippedPicturesPresent() {
    std::error_code error;
    for (const PictureFile& file : pictureFiles)
        if (!std::filesystem::is_regular_file(
                std::filesystem::path(BALLOONS_PICTURE_DIR) / file.fileName, error))
            return false;
    return true;
}

// loadPictures reads from the working directory, as the game does.
class InPictureFolder {
  public:
    InPictureFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(BALLOONS_PICTURE_DIR);
    }
    ~InPictureFolder() { std::filesystem::current_path(previous_); }
    InPictureFolder(const InPictureFolder&) = delete;
    InPictureFolder& operator=(const InPictureFolder&) = delete;

  private:
    std::filesystem::path previous_;
};

std::vector<double> scriptedNumbers() {
    std::mt19937_64 generator(20261218);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<double> numbers(scriptedDraws);
    for (double& number : numbers)
        number = uniform(generator);
    return numbers;
}

void runFrame() {
    stepPhysics();
    lockScreen();
    drawScene();
    unlockScreen();
}

FrameWork workOf(const RaceState& state) {
    race = state;
    FrameWork work;
    work.background = pictures.backgroundPicture;
    work.opacity = backgroundOpacity;
    work.backgroundX = {race.scrollX, race.scrollX + backgroundWidth};
    work.pictures = picturesOfFrame();
    return work;
}

// The computer's racers moved beside the player, spread evenly over the screen's columns,
// each keeping its height and picture.
RaceState crowded(RaceState state) {
    const double playerX = state.racers[playerRacer].x;
    const int others = state.racerCount - 1;
    for (int i = playerRacer + 1; i <= state.racerCount; ++i) {
        const double column = (platform::screenWidth - balloonWidth) * (i - 2) / std::max(1, others - 1);
        state.racers[static_cast<std::size_t>(i)].x = playerX + column - playerColumn;
    }
    return state;
}

struct MidRace {
    RaceState asRaced;
    RaceState allShown;
    FrameWork asRacedWork;
    FrameWork allShownWork;

    const RaceState& state(Crowd crowd) const {
        return crowd == Crowd::asRaced ? asRaced : allShown;
    }
    const FrameWork& work(Crowd crowd) const {
        return crowd == Crowd::asRaced ? asRacedWork : allShownWork;
    }
};

MidRace setUpMidRace() {
    headless::reset();
    openDisplay(platform::screenWidth, platform::screenHeight);
    {
        InPictureFolder folder;
        loadPictures();
    }
    static const std::vector<double> numbers = scriptedNumbers();
    headless::scriptRandom(numbers);
    placeRacers();
    for (int frame = 0; frame < warmUpFrames; ++frame)
        runFrame();
    RaceState best = race;
    int mostOnScreen = balloonsOnScreen();
    for (int frame = 0; frame < candidateFrames; ++frame) {
        runFrame();
        if (const int onScreen = balloonsOnScreen(); onScreen > mostOnScreen) {
            mostOnScreen = onScreen;
            best = race;
        }
    }
    race = best;
    runFrame();  // the chosen state, one frame on, drawn over the screen of a race
    MidRace midRace;
    midRace.asRaced = race;
    midRace.allShown = crowded(race);
    midRace.allShownWork = workOf(midRace.allShown);
    midRace.asRacedWork = workOf(midRace.asRaced);
    return midRace;
}

const MidRace* midRace(const char** whyNot) {
    static const bool present = shippedPicturesPresent();
    if (!present) {
        *whyNot = "the shipped pictures are not in " BALLOONS_PICTURE_DIR;
        return nullptr;
    }
    // Another benchmark may have reset the headless machine since, which ends the race.
    static std::optional<MidRace> state;
    if (!state || !platform::screenIsOpen() ||
        platform::pictureView(state->asRacedWork.background).empty())
        state = setUpMidRace();
    return &*state;
}

// Skips the benchmark when there is no race to measure; otherwise the race global holds
// the frame asked for.
const MidRace* raceFor(benchmark::State& state, Crowd crowd) {
    const char* whyNot = nullptr;
    const MidRace* r = midRace(&whyNot);
    if (r == nullptr) {
        state.SkipWithError(whyNot);
        return nullptr;
    }
    race = r->state(crowd);
    return r;
}

void setFrameCounters(benchmark::State& state, const FrameWork& work) {
    int onScreen = 0;
    for (std::size_t i = 0; i < work.pictures.size(); i += 2)
        if (work.pictures[i].x > -balloonWidth && work.pictures[i].x < platform::screenWidth) ++onScreen;
    state.counters["balloons_shown"] = onScreen;
}

void BM_DrawScene(benchmark::State& state, Crowd crowd) {
    const MidRace* r = raceFor(state, crowd);
    if (r == nullptr) return;
    lockScreen();
    for (auto _ : state) {
        drawScene();
        benchmark::ClobberMemory();
    }
    unlockScreen();
    setFrameCounters(state, r->work(crowd));
}
BENCHMARK_CAPTURE(BM_DrawScene, race, Crowd::asRaced);
BENCHMARK_CAPTURE(BM_DrawScene, crowded, Crowd::allShown);

// In the game the frame does not find the background and the screen in the cache: between
// two frames the window's presenting and the rest of the machine pass through it.  Each
// frame here is drawn after writing a buffer twice the largest last-level cache we have
// measured on (32 MiB).
void BM_DrawSceneColdCache(benchmark::State& state) {
    if (raceFor(state, Crowd::asRaced) == nullptr) return;
    constexpr std::size_t evictionBytes = std::size_t{64} << 20;
    constexpr std::size_t cacheLine = 64;
    static std::vector<unsigned char> eviction(evictionBytes);
    unsigned char round = 0;
    lockScreen();
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (std::size_t i = 0; i < eviction.size(); i += cacheLine)
            eviction[i] = round;
        benchmark::ClobberMemory();
        state.ResumeTiming();
        drawScene();
        benchmark::ClobberMemory();
    }
    unlockScreen();
}
BENCHMARK(BM_DrawSceneColdCache);

void BM_BackgroundBlend(benchmark::State& state) {
    const MidRace* r = raceFor(state, Crowd::asRaced);
    if (r == nullptr) return;
    lockScreen();
    for (auto _ : state) {
        drawFrameWork(r->asRacedWork, true, false);
        benchmark::ClobberMemory();
    }
    unlockScreen();
}
BENCHMARK(BM_BackgroundBlend);

void BM_PictureCopies(benchmark::State& state, Crowd crowd) {
    const MidRace* r = raceFor(state, crowd);
    if (r == nullptr) return;
    lockScreen();
    for (auto _ : state) {
        drawFrameWork(r->work(crowd), false, true);
        benchmark::ClobberMemory();
    }
    unlockScreen();
    setFrameCounters(state, r->work(crowd));
}
BENCHMARK_CAPTURE(BM_PictureCopies, race, Crowd::asRaced);
BENCHMARK_CAPTURE(BM_PictureCopies, crowded, Crowd::allShown);

// The game's whole frame cycle on the headless machine, whose pause returns at once: what
// the race costs besides waiting, and what it allocates per frame (nothing, it should be).
void BM_RaceFrame(benchmark::State& state) {
    if (raceFor(state, Crowd::asRaced) == nullptr) return;
    const std::int64_t allocationsBefore = support::allocationCount();
    for (auto _ : state) {
        runFrame();
        benchmark::DoNotOptimize(sleepMs(framePauseMs));
        benchmark::DoNotOptimize(nextKey());
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(support::allocationCount() - allocationsBefore),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaceFrame);

// The race goes on from the mid-race state for as long as the benchmark runs.
void BM_StepPhysics(benchmark::State& state) {
    if (raceFor(state, Crowd::asRaced) == nullptr) return;
    for (auto _ : state) {
        stepPhysics();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StepPhysics);

void BM_LoadPictures(benchmark::State& state) {
    if (raceFor(state, Crowd::asRaced) == nullptr) return;
    const PictureSet racing = pictures;
    InPictureFolder folder;
    std::int64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = support::allocationCount();
        loadPictures();
        allocations += support::allocationCount() - before;
        state.PauseTiming();
        releasePictures();
        state.ResumeTiming();
    }
    pictures = racing;
    state.counters["allocations_per_load"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadPictures)->Unit(benchmark::kMillisecond);

}  // namespace

const FrameWork* midRaceFrame(Crowd crowd, const char** whyNot) {
    const MidRace* r = midRace(whyNot);
    return r ? &r->work(crowd) : nullptr;
}

void drawFrameWork(const FrameWork& work, bool background, bool copies) {
    if (background) {
        for (const int x : work.backgroundX)
            benchmark::DoNotOptimize(
                blendPicture(work.background, static_cast<float>(x), 0.0f, work.opacity));
    }
    if (copies) {
        for (const PictureCopy& copy : work.pictures)
            benchmark::DoNotOptimize(
                drawPicture(copy.picture, static_cast<float>(copy.x), static_cast<float>(copy.y)));
    }
}

}  // namespace bench
