// The PC keyboard's view of a key, from its HID usage.
#include "input/key_translation.h"

#include <cstdint>
#include <utility>

namespace platform::keys {
namespace {

// Usages beyond the letters, digits and function keys, with their PC scan codes.
constexpr std::pair<std::uint8_t, std::uint8_t> otherScanCodes[] = {
    {usage::enter, 0x1C},
    {usage::escape, 0x01},
    {usage::backspace, 0x0E},
    {usage::tab, 0x0F},
    {44, 0x39} /* space */,
    {45, 0x0C} /* - */,
    {46, 0x0D} /* = */,
    {47, 0x1A} /* [ */,
    {48, 0x1B} /* ] */,
    {49, 0x2B} /* \ */,
    {50, 0x2B} /* the non-US # */,
    {51, 0x27} /* ; */,
    {52, 0x28} /* ' */,
    {53, 0x29} /* ` */,
    {54, 0x33} /* , */,
    {55, 0x34} /* . */,
    {56, 0x35} /* / */,
    {57, 0x3A} /* caps lock */,
    {71, 0x46} /* scroll lock */,
    {73, 0x52} /* insert */,
    {74, 0x47} /* home */,
    {75, 0x49} /* page up */,
    {76, 0x53} /* delete */,
    {77, 0x4F} /* end */,
    {78, 0x51} /* page down */,
    {79, 0x4D} /* right */,
    {80, 0x4B} /* left */,
    {usage::down, 0x50},
    {usage::up, 0x48},
    {83, 0x45} /* num lock */,
    {84, 0x35} /* keypad / */,
    {85, 0x37} /* keypad * */,
    {86, 0x4A} /* keypad - */,
    {87, 0x4E} /* keypad + */,
    {usage::keypadEnter, 0x1C},
    {usage::keypadPeriod, 0x53},
    {100, 0x56} /* the non-US \ */,
    {224, 0x1D} /* left ctrl */,
    {225, 0x2A} /* left shift */,
    {226, 0x38} /* left alt */,
    {228, 0x1D} /* right ctrl */,
    {229, 0x36} /* right shift */,
    {230, 0x38} /* right alt */,
};

constexpr std::array<std::uint8_t, usage::count> scanCodeTable = [] {
    std::array<std::uint8_t, usage::count> table{};
    constexpr std::array<std::uint8_t, 26> letters = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i)
        table[usage::a + i] = letters[i];
    for (int i = 0; i < 10; ++i)
        table[usage::digit1 + i] = std::uint8_t(0x02 + i);
    for (int i = 0; i < 10; ++i)
        table[usage::f1 + i] = std::uint8_t(0x3B + i);
    table[usage::f1 + 10] = 0x57;
    table[usage::f1 + 11] = 0x58;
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
    constexpr std::string_view punctuation = " -=[]\\";
    for (int i = 0; i < 6; ++i)
        table[44 + i] = punctuation[i];
    constexpr std::string_view more = ";'`,./";
    for (int i = 0; i < 6; ++i)
        table[51 + i] = more[i];
    return table;
}();

bool isNavigationKey(int key) {
    return (key >= 73 && key <= 82);  // insert, home, page up, delete, end, page down, arrows
}

constexpr KeyText typed(char c) {
    return {{c, 0}, 1};
}
constexpr KeyText extended(int code) {
    return {{'\xff', char(code)}, 2};
}

char shiftedOnUsLayout(char c) {
    constexpr std::string_view plain = "1234567890-=[]\\;',./`";
    constexpr std::string_view shifted = "!@#$%^&*()_+{}|:\"<>?~";
    const std::size_t at = plain.find(c);
    return at == std::string_view::npos ? c : shifted[at];
}

// The function keys' codes, plain and with Shift, Ctrl and Alt, as the PC gives them:
// Alt+F4 is "\xffk", the same as a request to close the window.
int functionKeyCode(int index, Modifiers m) {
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

std::optional<KeyText> keyText(int key, Modifiers m, int layoutSymbol) {
    if (!isValid(key)) return std::nullopt;
    if (key >= usage::f1 && key <= usage::f12) return extended(functionKeyCode(key - usage::f1, m));
    if (key >= usage::keypad1 && key <= usage::keypadPeriod) {
        if (m.numLock) return typed("1234567890."[key - usage::keypad1]);
        if (key == usage::keypad1 + 4) return std::nullopt;  // keypad 5 has no second meaning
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
        case 84:
            return typed('/');
        case 85:
            return typed('*');
        case 86:
            return typed('-');
        case 87:
            return typed('+');
        default:
            break;
    }
    if (isNavigationKey(key)) return extended(pcScanCode(key));

    const int symbol = layoutSymbol == usLayout ? usCharacters[std::size_t(key)] : layoutSymbol;
    if (symbol >= 'a' && symbol <= 'z') {
        if (m.alt) return extended(pcScanCode(key));
        if (m.ctrl) return typed(char(symbol - 'a' + 1));
        const bool capital = m.shift != m.capsLock;
        return typed(char(capital ? symbol - 'a' + 'A' : symbol));
    }
    if (symbol >= ' ' && symbol <= '~' && !m.alt && !m.ctrl) {
        return typed(m.shift ? shiftedOnUsLayout(char(symbol)) : char(symbol));
    }
    return std::nullopt;
}

bool togglesFullScreen(int key, Modifiers m) {
    return m.alt && (key == usage::enter || key == usage::keypadEnter);
}

}  // namespace platform::keys
