// The browser's names of the physical keys, to HID usages: each name its own key, and
// nothing for names of keys the PC keyboard lacks or for names that only look like one.
#include "backends/web/key_codes.h"

#include <gtest/gtest.h>

#include <string_view>

#include "input/key_translation.h"

namespace {

using platform::web::usageOfKeyCode;

TEST(WebKeyCodes, EveryNamedKeyIsItsUsage) {
    struct Case {
        std::string_view code;
        int usage;
    };
    // clang-format off
    const Case cases[] = {
        {"KeyA", 4}, {"KeyQ", 20}, {"KeyZ", 29},                        // letters by position
        {"Digit1", 30}, {"Digit9", 38}, {"Digit0", 39},                 // 1 to 9, then 0
        {"Enter", 40}, {"Escape", 41}, {"Space", 44}, {"Slash", 56},
        {"F1", 58}, {"F10", 67}, {"F12", 69},
        {"ArrowRight", 79}, {"ArrowLeft", 80}, {"ArrowDown", 81}, {"ArrowUp", 82},
        {"Numpad1", 89}, {"Numpad2", 90}, {"Numpad8", 96}, {"Numpad0", 98},
        {"NumpadDecimal", 99}, {"NumpadEnter", 88}, {"IntlBackslash", 100},
        {"ShiftLeft", 225}, {"AltRight", 230}, {"MetaRight", 231},
        // No key of the PC's, or no name of a key.
        {"", 0}, {"F13", 0}, {"F0", 0}, {"F01", 0}, {"F+1", 0}, {"Digit10", 0}, {"Digit-0", 0},
        {"Numpad", 0}, {"Key", 0}, {"Keya", 0}, {"KeyAB", 0}, {"arrowup", 0}, {"Lang1", 0},
        {"Unidentified", 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(usageOfKeyCode(c.code), c.usage) << c.code;
}

// The road from the page's key to the game: held keys by scan code, typed keys by text.
TEST(WebKeyCodes, KeypadSteersLikeTheArrows) {
    using platform::keys::pcScanCode;
    EXPECT_EQ(pcScanCode(usageOfKeyCode("ArrowUp")), 0x48);
    EXPECT_EQ(pcScanCode(usageOfKeyCode("Numpad8")), 0x48);
    EXPECT_EQ(pcScanCode(usageOfKeyCode("ArrowDown")), 0x50);
    EXPECT_EQ(pcScanCode(usageOfKeyCode("Numpad2")), 0x50);
    const auto escape = platform::keys::keyText(usageOfKeyCode("Escape"), {});
    ASSERT_TRUE(escape);
    EXPECT_EQ(escape->view(), "\x1b");
}

}  // namespace
