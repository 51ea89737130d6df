#include "physics.h"

#include <cmath>
#include <cstdint>

#include "race_state.h"

namespace {

constexpr double damping = 0.95;
constexpr double steeringStep = 0.5;
constexpr double newTargetChance = 0.01;
constexpr double windGain = 0.1;
constexpr double windCourseScale = 1000.0;
constexpr double windHeightScale = 100.0;
constexpr double collisionImpulse = 5.0;
// At most half of a racer, balloon to basket, leaves the screen above or below it.
constexpr int heightOutside = racerHeight / 2;
static_assert(racerHeight % 2 == 0, "the limits are whole rows");
constexpr double topLimit = -heightOutside;
constexpr double bottomLimit = platform::screenHeight - heightOutside;
constexpr double bottomMargin = heightOutside;
constexpr double playfieldHeight = platform::screenHeight;
constexpr double scrollFactor = 0.3;
constexpr std::int64_t backgroundPeriod = backgroundWidth;

// Nearest integer, halves to even (the default rounding mode), then raised by whole
// periods until it is no longer below -1600; a position behind the start is never lowered.
std::int32_t scrollFor(double playerX) {
    auto s = static_cast<std::int64_t>(
        std::nearbyint(-playerX * scrollFactor - static_cast<double>(backgroundPeriod)));
    if (s < -backgroundPeriod) {
        const std::int64_t periods =
            (-backgroundPeriod - s + backgroundPeriod - 1) / backgroundPeriod;
        s += periods * backgroundPeriod;
    }
    return static_cast<std::int32_t>(s);
}

double sign(double v) {
    return static_cast<double>((v > 0.0) - (v < 0.0));
}

void steerPlayer() {
    const int up = keyHeld(scanCodeUp) ? 1 : 0;
    const int down = keyHeld(scanCodeDown) ? 1 : 0;
    Racer& p = player();
    p.vy = damping * p.vy + steeringStep * (down - up);
}

void steerComputerRacers() {
    const int count = race.racerCount;
    for (int i = 2; i <= count; ++i) {
        Racer& r = racer(i);
        if (nextRandom() < newTargetChance) {
            r.targetY = randomPick(targetRange);
        }
        r.vy = damping * r.vy;
        r.vy += r.y < r.targetY ? steeringStep : -steeringStep;
    }
}

void moveRacers() {
    const int count = race.racerCount;
    for (int i = 1; i <= count; ++i) {
        Racer& r = racer(i);
        r.vx = damping * r.vx + windGain * windStrength(r.x, r.y);
        r.x += r.vx;
        r.y += r.vy;
        // Earlier racers stand where they ended this frame; this one is moved but not yet
        // held inside the playfield.
        for (int j = 1; j < i; ++j) {
            Racer& other = racer(j);
            if (racersTouch(r, other)) {
                r.vx += collisionImpulse * sign(r.x - other.x);
                other.vx += collisionImpulse * sign(other.x - r.x);
            }
        }
        if (r.y < topLimit) r.y = topLimit;
        if (r.y + bottomMargin > playfieldHeight) r.y = bottomLimit;
        if (r.x > player().x) ++race.place;
    }
}

}  // namespace

bool racersTouch(const Racer& a, const Racer& b) {
    return a.x + balloonWidth >= b.x && a.x <= b.x + balloonWidth && a.y + balloonHeight >= b.y &&
           a.y <= b.y + balloonHeight;
}

double windStrength(double x, double y) {
    return std::fabs(std::sin(x / windCourseScale + y / windHeightScale));
}

void stepPhysics() {
    ++race.frameCount;
    race.scrollX = scrollFor(player().x);
    steerPlayer();
    steerComputerRacers();
    race.place = 1;
    moveRacers();
}
