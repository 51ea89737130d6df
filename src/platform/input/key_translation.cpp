// The PC keyboard's view of a key, from its HID usage.
#include "input/key_translation.h"

#include <cstdint>
#include <utility>

#include "platform.h"

namespace platform::keys {
namespace {

// Usages beyond the letters, digits, function keys and keypad, with their PC scan codes.
using namespace usage;
// Several keys share a code, as enter and keypadEnter share 0x1C, so a scan code cannot be turned
// back into one usage.
constexpr std::pair<std::uint8_t, std::uint8_t> otherScanCodes[] = {
    {enter, 0x1C},
    {escape, 0x01},
    {backspace, 0x0E},
    {tab, 0x0F},
    {space, 0x39},
    {minus, 0x0C},
    {equals, 0x0D},
    {leftBracket, 0x1A},
    {rightBracket, 0x1B},
    {backslash, 0x2B},
    {nonUsHash, 0x2B},
    {semicolon, 0x27},
    {apostrophe, 0x28},
    {grave, 0x29},
    {comma, 0x33},
    {period, 0x34},
    {slash, 0x35},
    {capsLock, 0x3A},
    {scrollLock, 0x46},
    {insert, 0x52},
    {home, 0x47},
    {pageUp, 0x49},
    {deleteKey, 0x53},
    {end, 0x4F},
    {pageDown, 0x51},
    {right, 0x4D},
    {left, 0x4B},
    {down, scanCodeDown},
    {up, scanCodeUp},
    {numLock, 0x45},
    {keypadDivide, 0x35},
    {keypadMultiply, 0x37},
    {keypadMinus, 0x4A},
    {keypadPlus, 0x4E},
    {keypadEnter, 0x1C},
    {keypadPeriod, 0x53},
    {nonUsBackslash, 0x56},
    {leftCtrl, 0x1D},
    {leftShift, 0x2A},
    {leftAlt, 0x38},
    {rightCtrl, 0x1D},
    {rightShift, 0x36},
    {rightAlt, 0x38},
};

// Indexed by usage and built at compile time. A usage that no step below fills, such as
// printScreen or leftGui, keeps 0, which pcScanCode hands on as "no code".
constexpr std::array<std::uint8_t, usage::count> scanCodeTable = [] {
    std::array<std::uint8_t, usage::count> table{};
    constexpr std::array<std::uint8_t, 26> letters = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i)
        table[usage::a + i] = letters[i];
    // The usages put 0 after 9, as the codes do: digit1 gets 0x02 and digit0, at i = 9, gets 0x0B.
    for (int i = 0; i < 10; ++i)
        table[usage::digit1 + i] = std::uint8_t(0x02 + i);
    for (int i = 0; i < 10; ++i)
        table[usage::f1 + i] = std::uint8_t(0x3B + i);
    // F11 and F12 do not continue the run, which ends with F10 at 0x44.
    table[usage::f1 + 10] = 0x57;
    table[usage::f1 + 11] = 0x58;
    // In usage order: keypad 1 to 9, then 0. The period comes from otherScanCodes.
    constexpr std::array<std::uint8_t, 10> keypad = {0x4F, 0x50, 0x51, 0x4B, 0x4C,
                                                     0x4D, 0x47, 0x48, 0x49, 0x52};
    for (int i = 0; i < 10; ++i)
        table[usage::keypad1 + i] = keypad[i];
    for (const auto& [key, code] : otherScanCodes)
        table[key] = code;
    return table;
}();

// The unshifted character of each key on a US keyboard.
constexpr std::array<char, usage::count> usCharacters = [] {
    std::array<char, usage::count> table{};
    for (int i = 0; i < 26; ++i)
        table[usage::a + i] = char('a' + i);
    constexpr std::string_view digits = "1234567890";
    for (int i = 0; i < 10; ++i)
        table[usage::digit1 + i] = digits[i];
    // The six usages from space to backslash are consecutive. nonUsHash comes next and is left at
    // 0, which is why the punctuation is filled in two runs.
    constexpr std::string_view punctuation = " -=[]\\";
    for (int i = 0; i < 6; ++i)
        table[usage::space + i] = punctuation[i];
    constexpr std::string_view more = ";'`,./";
    for (int i = 0; i < 6; ++i)
        table[usage::semicolon + i] = more[i];
    return table;
}();

// Insert, home, page up, delete, end, page down and the arrows.
bool isNavigationKey(int key) {
    // Relies on these ten usages being consecutive, 73 to 82.
    return key >= usage::insert && key <= usage::up;
}

constexpr KeyText typed(char c) {
    return {{c, 0}, 1};
}
constexpr KeyText extended(int code) {
    return {{'\xff', char(code)}, 2};
}

// The two strings pair up by position, so they must stay equally long and in the same order. A
// character not in the first, such as a space, comes back unchanged.
char shiftedOnUsLayout(char c) {
    constexpr std::string_view plain = "1234567890-=[]\\;',./`";
    constexpr std::string_view shifted = "!@#$%^&*()_+{}|:\"<>?~";
    const std::size_t at = plain.find(c);
    return at == std::string_view::npos ? c : shifted[at];
}

// The function keys' codes, plain and with Shift, Ctrl and Alt, as the PC gives them:
// Alt+F4 is "\xffk", the same as a request to close the window.
int functionKeyCode(int index, Modifiers m) {
    // With several modifiers down, Alt wins over Ctrl and Ctrl over Shift. F11 and F12 have bases
    // of their own: Shift+F12 has index 11 and gives 0x87 + 1 = 0x88.
    if (index < 10) return (m.alt ? 0x68 : m.ctrl ? 0x5E : m.shift ? 0x54 : 0x3B) + index;
    return (m.alt ? 0x8B : m.ctrl ? 0x89 : m.shift ? 0x87 : 0x85) + (index - 10);
}

bool isValid(int key) {
    return key >= 0 && key < usage::count;
}

}  // namespace

int pcScanCode(int key) {
    return isValid(key) ? scanCodeTable[std::size_t(key)] : 0;
}

// The order of the tests matters: function keys, keypad, editing keys and navigation keys are
// settled first, so layoutSymbol affects only the keys that remain.
std::optional<KeyText> keyText(int key, Modifiers m, int layoutSymbol) {
    if (!isValid(key)) return std::nullopt;
    if (key >= usage::f1 && key <= usage::f12) return extended(functionKeyCode(key - usage::f1, m));
    if (key >= usage::keypad1 && key <= usage::keypadPeriod) {
        // The string follows the usages from keypad1 to keypadPeriod: keypad0 is index 9 and the
        // period index 10.
        if (m.numLock) return typed("1234567890."[key - usage::keypad1]);
        if (key == usage::keypad5) return std::nullopt;  // it has no second meaning
        // Without Num Lock the keypad types what the navigation key with the same code types:
        // keypad 8 gives 0x48, just as Up does.
        return extended(pcScanCode(key));
    }
    switch (key) {
        case usage::escape:
            return typed('\x1b');
        case usage::enter:
        case usage::keypadEnter:
            return typed('\r');
        case usage::backspace:
            return typed('\b');
        case usage::tab:
            return m.shift ? extended(0x0F) : typed('\t');
        case usage::keypadDivide:
            return typed('/');
        case usage::keypadMultiply:
            return typed('*');
        case usage::keypadMinus:
            return typed('-');
        case usage::keypadPlus:
            return typed('+');
        default:
            break;
    }
    if (isNavigationKey(key)) return extended(pcScanCode(key));

    // A key without a US character gives 0 here, fails both range tests below and types nothing;
    // the modifier keys end this way.
    const int symbol = layoutSymbol == usLayout ? usCharacters[std::size_t(key)] : layoutSymbol;
    if (symbol >= 'a' && symbol <= 'z') {
        // Tested before Ctrl, so Alt wins when both are down. The code comes from the physical
        // key, not from the letter the layout puts on it.
        if (m.alt) return extended(pcScanCode(key));
        // Ctrl+A gives 1 and Ctrl+Z gives 26.
        if (m.ctrl) return typed(char(symbol - 'a' + 1));
        // Shift and Caps Lock cancel each other: with both on, the letter is small.
        const bool capital = m.shift != m.capsLock;
        return typed(char(capital ? symbol - 'a' + 'A' : symbol));
    }
    // Caps Lock has no effect here. Shift follows the US pairs even when the symbol came from
    // another layout.
    if (symbol >= ' ' && symbol <= '~' && !m.alt && !m.ctrl) {
        return typed(m.shift ? shiftedOnUsLayout(char(symbol)) : char(symbol));
    }
    return std::nullopt;
}

// keyText ignores Alt for both enter keys and would return '\r', so keyDown asks this first and
// returns before any text is typed.
bool togglesFullScreen(int key, Modifiers m) {
    return m.alt && (key == usage::enter || key == usage::keypadEnter);
}

}  // namespace platform::keys
