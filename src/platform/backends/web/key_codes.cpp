/*
 * Turns the browser's name for a physical key into its HID usage. Names that follow a numbering
 * (letters, digits, keypad digits, F1 to F12) are worked out by arithmetic on the first usage of
 * their run, with numberAfter reading the number; the others are looked up in namedKeys. Nothing
 * is stored between calls, so the result depends on the name alone.
 */
#include "key_codes.h"

#include <utility>

#include "input/key_translation.h"

namespace platform::web {
namespace {

using namespace platform::keys;

// The keys whose names follow no numbering.
constexpr std::pair<std::string_view, int> namedKeys[] = {
    {"Enter", usage::enter},
    {"Escape", usage::escape},
    {"Backspace", usage::backspace},
    {"Tab", usage::tab},
    {"Space", usage::space},
    {"Minus", usage::minus},
    {"Equal", usage::equals},
    {"BracketLeft", usage::leftBracket},
    {"BracketRight", usage::rightBracket},
    {"Backslash", usage::backslash},
    {"Semicolon", usage::semicolon},
    {"Quote", usage::apostrophe},
    {"Backquote", usage::grave},
    {"Comma", usage::comma},
    {"Period", usage::period},
    {"Slash", usage::slash},
    {"CapsLock", usage::capsLock},
    {"PrintScreen", usage::printScreen},
    {"ScrollLock", usage::scrollLock},
    {"Pause", usage::pause},
    {"Insert", usage::insert},
    {"Home", usage::home},
    {"PageUp", usage::pageUp},
    {"Delete", usage::deleteKey},
    {"End", usage::end},
    {"PageDown", usage::pageDown},
    {"ArrowRight", usage::right},
    {"ArrowLeft", usage::left},
    {"ArrowDown", usage::down},
    {"ArrowUp", usage::up},
    {"NumLock", usage::numLock},
    {"NumpadDivide", usage::keypadDivide},
    {"NumpadMultiply", usage::keypadMultiply},
    {"NumpadSubtract", usage::keypadMinus},
    {"NumpadAdd", usage::keypadPlus},
    {"NumpadEnter", usage::keypadEnter},
    {"NumpadDecimal", usage::keypadPeriod},
    {"IntlBackslash", usage::nonUsBackslash},
    {"ContextMenu", usage::application},
    {"NumpadEqual", usage::keypadEquals},
    {"ControlLeft", usage::leftCtrl},
    {"ShiftLeft", usage::leftShift},
    {"AltLeft", usage::leftAlt},
    {"MetaLeft", usage::leftGui},
    {"ControlRight", usage::rightCtrl},
    {"ShiftRight", usage::rightShift},
    {"AltRight", usage::rightAlt},
    {"MetaRight", usage::rightGui},
};

// The number after the prefix, when the name is the prefix and a number in first..last
// written as the names write it: one or two digits, no leading zero.
int numberAfter(std::string_view code, std::string_view prefix, int first, int last) {
    if (!code.starts_with(prefix)) return -1;
    const std::string_view digits = code.substr(prefix.size());
    // The length limit keeps the sum below at 99 or less. A lone 0 passes, since Digit0 and
    // Numpad0 need it, while F05 is refused; failure is therefore -1, not 0.
    if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return -1;
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
    }
    // F12 gives 12 here, but F13 gives -1 because its caller stops at 12.
    return number >= first && number <= last ? number : -1;
}

}  // namespace

int usageOfKeyCode(std::string_view code) {
    // The length is tested first, so that code[3] exists when it is read. KeyC gives usage::a + 2.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return usage::a + (code[3] - 'A');
    // The digits come 1 to 9 and then 0, on the keyboard and in the usages alike.
    if (const int digit = numberAfter(code, "Digit", 0, 9); digit >= 0)
        return digit == 0 ? usage::digit0 : usage::digit1 + digit - 1;
    // The keypad's 0 also follows its 9: Numpad8 gives keypad1 + 7. NumpadAdd fails in numberAfter
    // and goes on to the table.
    if (const int keypad = numberAfter(code, "Numpad", 0, 9); keypad >= 0)
        return keypad == 0 ? usage::keypad0 : usage::keypad1 + keypad - 1;
    if (const int function = numberAfter(code, "F", 1, 12); function >= 0)
        return usage::f1 + function - 1;
    // Whole names are compared, so Enter and NumpadEnter stay separate keys.
    for (const auto& [name, key] : namedKeys) {
        if (name == code) return key;
    }
    // The empty code of a focus event also ends here, as deliver asks for the usage before it
    // looks at the event's kind.
    return 0;
}

}  // namespace platform::web
