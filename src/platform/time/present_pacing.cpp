/*
 * Decides when each pause ends and whether a finished frame is shown. offerFrame() presents the
 * frame or marks it kept; the following startPause() moves the shared schedule on, then shows a
 * kept frame if the time left covers what the last present took. Each present clears the mark and
 * renews that measure.
 */
#include "time/present_pacing.h"

#include <algorithm>

#include "backend.h"
#include "drawing/screen.h"
#include "time/frame_clock.h"

namespace platform::present_pacing {
namespace {

constexpr std::int64_t framePeriodNs = frame_clock::nsPerSecond / frame_clock::ticksPerSecond;

Schedule gameSchedule;
bool frameKept = false;
std::int64_t presentNs = 0;  // what showing the last frame took

// Shows the frame and notes what that took.
void presentTimed() {
    const std::int64_t start = backend::monotonicNs();
    backend::present();
    presentNs = backend::monotonicNs() - start;
    frameKept = false;
}

}  // namespace

std::int64_t Schedule::nextDue() const {
    // lastDue_ is itself a tick, so without the + 1 the search would return it again.
    return lastDue_ < 0 ? -1 : frame_clock::nextTickAtOrAfter(lastDue_ + 1);
}

std::int64_t Schedule::pauseEnd(std::int64_t start, std::int64_t pauseNs) {
    pauseNs = std::max<std::int64_t>(pauseNs, 0);
    const std::int64_t onTick = frame_clock::nextTickAtOrAfter(start + pauseNs);
    const std::int64_t due = nextDue();
    // At 60 ticks a second, with 16.7 ms due, a 5 ms pause begun at 30 ends at 35 instead of the
    // tick at 50.
    behind_ = due >= 0 && pauseNs < framePeriodNs && due < onTick && onTick - due <= catchUpLimitNs;
    if (!behind_) {
        lastDue_ = onTick;
        return onTick;
    }
    // The pause is its own length only, and the schedule moves on by one frame.
    lastDue_ = due;
    return start + pauseNs;
}

bool Schedule::showsFrameAt(std::int64_t now) const {
    const std::int64_t due = nextDue();
    return !behind_ || now <= due || now - due > catchUpLimitNs;
}

void offerFrame() {
    frameKept = !gameSchedule.showsFrameAt(backend::monotonicNs());
    if (!frameKept) presentTimed();
}

std::int64_t startPause(std::int64_t start, std::int64_t pauseNs) {
    const std::int64_t end = gameSchedule.pauseEnd(start, pauseNs);
    if (frameKept && screenIsOpen() && !screenIsLocked() &&
        keptFrameFits(backend::monotonicNs(), end, presentNs)) {
        presentTimed();
    }
    return end;
}

}  // namespace platform::present_pacing
