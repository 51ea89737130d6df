// Keys as every backend reports them, and what the game sees of them.  A physical key is
// named by its USB HID usage on the keyboard page: SDL's scan codes are these very numbers,
// and the browser's KeyboardEvent.code names map onto them one to one.  From there this
// module gives the PC's scan code (set 1) that keyHeld() asks about, and the text that a
// press types into the key buffer, the same on every backend.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace platform::keys {

// The usages of the keys the backends report.
namespace usage {
inline constexpr int a = 4;
inline constexpr int z = 29;
inline constexpr int digit1 = 30;
inline constexpr int digit0 = 39;
inline constexpr int enter = 40;
inline constexpr int escape = 41;
inline constexpr int backspace = 42;
inline constexpr int tab = 43;
inline constexpr int space = 44;
inline constexpr int minus = 45;
inline constexpr int equals = 46;
inline constexpr int leftBracket = 47;
inline constexpr int rightBracket = 48;
inline constexpr int backslash = 49;
inline constexpr int nonUsHash = 50;
inline constexpr int semicolon = 51;
inline constexpr int apostrophe = 52;
inline constexpr int grave = 53;
inline constexpr int comma = 54;
inline constexpr int period = 55;
inline constexpr int slash = 56;
inline constexpr int capsLock = 57;
inline constexpr int f1 = 58;
inline constexpr int f12 = 69;
inline constexpr int printScreen = 70;
inline constexpr int scrollLock = 71;
inline constexpr int pause = 72;
inline constexpr int insert = 73;
inline constexpr int home = 74;
inline constexpr int pageUp = 75;
inline constexpr int deleteKey = 76;
inline constexpr int end = 77;
inline constexpr int pageDown = 78;
inline constexpr int right = 79;
inline constexpr int left = 80;
inline constexpr int down = 81;
inline constexpr int up = 82;
inline constexpr int numLock = 83;
inline constexpr int keypadDivide = 84;
inline constexpr int keypadMultiply = 85;
inline constexpr int keypadMinus = 86;
inline constexpr int keypadPlus = 87;
inline constexpr int keypadEnter = 88;
inline constexpr int keypad1 = 89;
inline constexpr int keypad2 = 90;
inline constexpr int keypad5 = 93;
inline constexpr int keypad8 = 96;
inline constexpr int keypad0 = 98;
inline constexpr int keypadPeriod = 99;
inline constexpr int nonUsBackslash = 100;
inline constexpr int application = 101;
inline constexpr int keypadEquals = 103;
inline constexpr int leftCtrl = 224;
inline constexpr int leftShift = 225;
inline constexpr int leftAlt = 226;
inline constexpr int leftGui = 227;
inline constexpr int rightCtrl = 228;
inline constexpr int rightShift = 229;
inline constexpr int rightAlt = 230;
inline constexpr int rightGui = 231;
inline constexpr int count = 256;
}  // namespace usage

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
    bool numLock = false;
};

// One key as the buffer holds it: one character, or "\xff" and a scan-code letter.
struct KeyText {
    std::array<char, 2> text{};
    std::size_t length = 0;
    std::string_view view() const { return {text.data(), length}; }
};

// For keyText's layoutSymbol: the backend does not know the user's layout, so the key
// types what it types on a US keyboard.
inline constexpr int usLayout = -1;

// The PC's scan code of the key; 0 for keys the PC keyboard lacks.  The arrows and the
// navigation block share their codes with the keypad, as on the PC.
int pcScanCode(int usage);

// What a press of the key puts into the buffer: nothing for the modifiers alone and for
// keys the PC has no code for.  layoutSymbol is the character on the key cap in the user's
// layout, unshifted (a lowercase letter for a letter key), so that a typed letter is the
// one the player sees; a symbol outside printable ASCII types nothing.
std::optional<KeyText> keyText(int usage, Modifiers modifiers, int layoutSymbol = usLayout);

// Alt+Enter switches between the window and full screen; it types nothing.
bool togglesFullScreen(int usage, Modifiers modifiers);

}  // namespace platform::keys
