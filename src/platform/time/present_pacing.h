// Keeping the race on the real clock when showing a frame takes longer than a frame has.
// The race counts frames, so a frame pause that ended a tick late would slow the race
// itself.  Instead, each frame's pause is due one 60th after the previous one's: after a
// frame that ran long, the next pauses end as soon as their own length allows until the
// schedule is met again, and the frames finished behind it are drawn but not shown.  The
// window then shows the latest frame less often, and the race keeps time.
//
// A game that fell further behind than catchUpLimitNs (a process stopped and continued, a
// display that needs longer than that for one frame) starts its schedule afresh instead of
// racing to catch up; so does every pause longer than a frame's (the victory's, a wait for
// a key).
#pragma once

#include <cstdint>

namespace platform::present_pacing {

inline constexpr std::int64_t catchUpLimitNs = 100'000'000;

// The schedule as plain state, on any clock: what the pauses and presents below keep.
class Schedule {
  public:
    // When a pause of at least pauseNs that starts at `start` ends.
    std::int64_t pauseEnd(std::int64_t start, std::int64_t pauseNs);
    // Whether a frame finished at `now` is shown: not while the game is catching up on its
    // schedule and this frame too was finished late.
    bool showsFrameAt(std::int64_t now) const;
    // Whether the last pause ended later than it was due.
    bool behind() const { return behind_; }

  private:
    // When the next frame's pause is due to end; negative before the first pause.
    std::int64_t nextDue() const;

    std::int64_t lastDue_ = -1;
    bool behind_ = false;
};

// Whether a frame kept back can be shown in a pause, at `now`, that ends at `end`, when
// showing the last frame took presentNs: then it holds up no frame.
constexpr bool keptFrameFits(std::int64_t now, std::int64_t end, std::int64_t presentNs) {
    return end - now >= presentNs;
}

// The game's own schedule, on the backend's clock:
// at the outermost unlock, presents the frame, or keeps it back while behind schedule;
void offerFrame();
// where a pause of at least pauseNs that starts at `start` ends.  A pause long enough to
// show the frame kept back shows it, so that the last frame drawn is always shown in the
// end (the victory screen among them).
std::int64_t startPause(std::int64_t start, std::int64_t pauseNs);

}  // namespace platform::present_pacing
