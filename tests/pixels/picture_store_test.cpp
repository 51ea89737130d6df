/*
 * Checks what the picture store promises its callers: the contents of a new picture, the null
 * picture for impossible sizes, and refusal of handles that no longer or never named a picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "pictures/picture_store.h"
#include "platform.h"
#include "screen_fixture.h"

namespace pixels_test {
namespace {

TEST(PictureStore, NewPictureHasItsSizeAndEveryPixelKeyColour) {
    const TestPicture picture(7, 3);
    const platform::PictureView view = picture.view();
    EXPECT_EQ(view.width, 7);
    EXPECT_EQ(view.height, 3);
    ASSERT_EQ(view.pixels.size(), 21u);
    EXPECT_TRUE(std::all_of(view.pixels.begin(), view.pixels.end(),
                            [](std::uint32_t p) { return p == opaqueKeyColour; }));
}

TEST(PictureStore, SizesThatCannotBeHeldGiveTheNullPicture) {
    struct Case {
        int width, height;
    };
    // 1 << 20 by 1 is refused for its width, as its area is modest. 40000 by 40000 fits an int as
    // a pixel count but not as a count of bytes, and the last product overflows an int.
    for (const Case c : {Case{0, 5}, Case{5, 0}, Case{-1, 5}, Case{5, -1}, Case{1 << 20, 1},
                         Case{40000, 40000}, Case{2147483647, 2147483647}}) {
        const Picture picture = createPicture(c.width, c.height);
        EXPECT_EQ(picture, Picture{}) << c.width << " x " << c.height;
        EXPECT_TRUE(platform::pictureView(picture).empty());
        destroyPicture(picture);  // harmless
    }
}

// A screen is open here because drawing without one also returns 1, which would hide whether the
// handle was the reason.
class StaleHandle : public ScreenTest {};

TEST_F(StaleHandle, DestroyedPictureIsRefusedEvenAfterItsSlotIsReused) {
    const Picture old = createPicture(4, 4);
    destroyPicture(old);
    const TestPicture reused(2, 2);
    EXPECT_NE(reused.handle(), old);
    EXPECT_TRUE(platform::pictureView(old).empty());
    EXPECT_EQ(drawPicture(old, 0, 0), 1);
    EXPECT_EQ(blendPicture(old, 0, 0, 60), 1);
    destroyPicture(old);  // a second destroy must not release the new picture
    // The width shows that the new picture survived the second destroy of the old handle.
    EXPECT_EQ(reused.view().width, 2);
    EXPECT_EQ(drawPicture(reused.handle(), 0, 0), 0);
}

TEST_F(StaleHandle, HandlesThatWereNeverGivenAreRefused) {
    for (const std::uint32_t handle : {0u, 1u, 0xFFFFFu, 0xFFFFFFFFu, 0x00700001u}) {
        EXPECT_EQ(drawPicture(Picture{handle}, 0, 0), 1) << handle;
        EXPECT_EQ(blendPicture(Picture{handle}, 0, 0, 255), 1) << handle;
    }
}

}  // namespace
}  // namespace pixels_test
