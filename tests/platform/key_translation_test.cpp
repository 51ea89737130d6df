// Every backend names keys by HID usage and leaves the rest to the shared translation: the
// PC scan codes that keyHeld() asks about, and the texts the key buffer holds.
#include "input/key_translation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::keys::keyText;
using platform::keys::Modifiers;
using platform::keys::pcScanCode;
using platform::keys::usLayout;

constexpr Modifiers none{};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers capsLock{.capsLock = true};
constexpr Modifiers numLock{.numLock = true};

std::string textOf(int usage, Modifiers modifiers, int layoutSymbol = usLayout) {
    const auto text = keyText(usage, modifiers, layoutSymbol);
    return text ? std::string(text->view()) : std::string("<none>");
}

TEST(KeyTranslation, ScanCodesFollowThePcKeyboard) {
    struct Case {
        int usage;
        int scanCode;
    };
    const Case cases[] = {
        {4, 0x1E},   {20, 0x10},  {29, 0x2C},               // a, q, z: the letters by position
        {30, 0x02},  {39, 0x0B},                            // 1, 0
        {41, 0x01},  {40, 0x1C},  {44, 0x39},               // escape, enter, space
        {82, 0x48},  {81, 0x50},  {80, 0x4B},  {79, 0x4D},  // the arrows...
        {96, 0x48},  {90, 0x50},  {92, 0x4B},  {94, 0x4D},  // ...share their codes with the keypad
        {58, 0x3B},  {67, 0x44},  {68, 0x57},  {69, 0x58},  // F1, F10, F11, F12
        {225, 0x2A}, {229, 0x36}, {224, 0x1D}, {228, 0x1D}, {226, 0x38},
        {230, 0x38}, {88, 0x1C},                                       // keypad enter
        {70, 0},     {227, 0},    {0, 0},      {-1, 0},     {256, 0},  // none on the PC, or no key
    };
    for (const Case& c : cases)
        EXPECT_EQ(pcScanCode(c.usage), c.scanCode) << "usage " << c.usage;
}

TEST(KeyTranslation, TextsAreWhatThePcTypes) {
    struct Case {
        int usage;
        Modifiers modifiers;
        int layoutSymbol;
        std::string expected;
    };
    const Case cases[] = {
        {41, none, usLayout, "\x1b"},
        {40, none, usLayout, "\r"},
        {88, none, usLayout, "\r"},
        {42, none, usLayout, "\b"},
        {43, none, usLayout, "\t"},
        {43, shift, usLayout, "\xff\x0f"},
        {4, none, usLayout, "a"},
        {4, shift, usLayout, "A"},
        {4, capsLock, usLayout, "A"},
        {4, {.shift = true, .capsLock = true}, usLayout, "a"},
        {4, ctrl, usLayout, "\x01"},
        {4, alt, usLayout, "\xff\x1e"},
        {30, shift, usLayout, "!"},
        {56, shift, usLayout, "?"},
        {44, none, usLayout, " "},
        {82, none, usLayout, "\xffH"},
        {81, numLock, usLayout, "\xffP"},  // the arrow keys ignore Num Lock
        {76, none, usLayout, "\xffS"},
        {96, none, usLayout, "\xffH"},
        {96, numLock, usLayout, "8"},
        {93, none, usLayout, "<none>"},  // keypad 5 without Num Lock
        {99, numLock, usLayout, "."},
        {84, none, usLayout, "/"},
        {58, none, usLayout, "\xff;"},
        {67, none, usLayout,
         "\xff"
         "D"},
        {69, none, usLayout, "\xff\x86"},
        {61, alt, usLayout, "\xffk"},  // Alt+F4, the same as a close request
        {61, shift, usLayout, "\xffW"},
        {225, shift, usLayout, "<none>"},
        {228, ctrl, usLayout, "<none>"},
        {226, alt, usLayout, "<none>"},
        // The layout's key cap decides the character; Alt still names the physical key.
        {20, none, 'a', "a"},
        {20, alt, 'a', "\xff\x10"},
        {51, none, 0xF6, "<none>"},  // a letter outside ASCII types nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(c.usage, c.modifiers, c.layoutSymbol), c.expected) << "usage " << c.usage;
}

TEST(KeyTranslation, AltEnterTogglesFullScreenAndNothingElseDoes) {
    using platform::keys::togglesFullScreen;
    EXPECT_TRUE(togglesFullScreen(40, alt));
    EXPECT_TRUE(togglesFullScreen(88, alt));
    EXPECT_FALSE(togglesFullScreen(40, none));
    EXPECT_FALSE(togglesFullScreen(40, ctrl));
    EXPECT_FALSE(togglesFullScreen(44, alt));
}

}  // namespace
