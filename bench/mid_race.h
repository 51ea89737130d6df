// One frame of the race halfway through, set up once for every benchmark that needs it: the
// shipped pictures loaded, the display open and the race run headless for some hundreds of
// frames.  The peers draw the same pictures at the same places as drawScene does.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform.h"

namespace bench {

struct PictureCopy {
    Picture picture;
    int x = 0;
    int y = 0;
};

struct FrameWork {
    Picture background;
    int opacity = 0;
    // The two background copies; together they cover the screen once.
    std::array<int, 2> backgroundX{};
    // The balloons and baskets in drawing order, at the pixel drawScene puts them.
    std::vector<PictureCopy> pictures;
};

// In the middle of a race only a few balloons are near the player; a crowded frame has
// all twelve on the screen, so that it draws all 24 picture copies in full or nearly.
enum class Crowd { asRaced, allShown };

// Null when the shipped pictures cannot be loaded; the reason is in *whyNot.
const FrameWork* midRaceFrame(Crowd crowd, const char** whyNot);

// Begins the message of a case that is skipped because its set-up would not do the same
// work on these pictures; any other skipped case is a failure of the benchmark program.
inline constexpr std::string_view notTheSameWork = "not the same work: ";

// Our side of the peers' work: the two background blends and the picture copies, through
// the platform's drawing operations.
void drawFrameWork(const FrameWork& work, bool background, bool copies);

}  // namespace bench
