// The platform's pictures behind their handles.
#pragma once

#include <cstdint>
#include <span>

#include "platform.h"

namespace platform {

// A live picture's pixels, row after row (stride = width).  Width and height are 0 and
// the span empty for a handle that names no live picture.
struct PictureView {
    int width = 0;
    int height = 0;
    std::span<std::uint32_t> pixels;
    bool empty() const { return pixels.empty(); }
};

PictureView pictureView(Picture picture);

// Tells the store that the pixels were written through a view (by the loader, or by a
// test), so that whatever it keeps to draw the picture fast is brought up to date.
void pictureChanged(Picture picture);

// Rows begin..end-1 of a picture; empty when begin >= end.
struct KeyFreeRows {
    int begin = 0;
    int end = 0;
};

// The same, from a writer that knows the given rows to hold no key pixel, so that the store
// takes them as they are instead of looking at them again.
void pictureChanged(Picture picture, KeyFreeRows keyFreeRows);

}  // namespace platform
