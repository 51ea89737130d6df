// What the store keeps for each live picture, for the drawing operations.
#pragma once

#include <cstdint>
#include <vector>

#include "os/large_pages.h"
#include "platform.h"

namespace platform {

// Columns begin..end-1 of one row, none of them the key colour.
struct OpaqueRun {
    std::int32_t begin = 0;
    std::int32_t end = 0;
};

struct PictureData {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t, LargePageAllocator<std::uint32_t>> pixels;
    // The runs of row r are runs[rowRunStart[r]] up to runs[rowRunStart[r + 1]].
    std::vector<OpaqueRun> runs;
    std::vector<std::uint32_t> rowRunStart;
};

// The picture behind a handle, or nullptr when the handle names no live picture.  Valid
// until the next createPicture or destroyPicture.
const PictureData* livePicture(Picture picture);

}  // namespace platform
