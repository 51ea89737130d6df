#include "scan_codes.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "input/key_translation.h"

namespace platform::win32 {
namespace {

using namespace keys::usage;

// Codes sent without the prefix: the main block, the function keys and the keypad, whose
// digits are the arrows and the navigation block while Num Lock is off.
constexpr std::pair<std::uint8_t, std::uint8_t> plainCodes[] = {
    {0x01, escape},       {0x0C, minus},          {0x0D, equals},         {0x0E, backspace},
    {0x0F, tab},          {0x1A, leftBracket},    {0x1B, rightBracket},   {0x1C, enter},
    {0x1D, leftCtrl},     {0x27, semicolon},      {0x28, apostrophe},     {0x29, grave},
    {0x2A, leftShift},    {0x2B, backslash},      {0x33, comma},          {0x34, period},
    {0x35, slash},        {0x36, rightShift},     {0x37, keypadMultiply}, {0x38, leftAlt},
    {0x39, space},        {0x3A, capsLock},       {0x45, pause},          {0x46, scrollLock},
    {0x47, keypad1 + 6},  {0x48, keypad8},        {0x49, keypad1 + 8},    {0x4A, keypadMinus},
    {0x4B, keypad1 + 3},  {0x4C, keypad5},        {0x4D, keypad1 + 5},    {0x4E, keypadPlus},
    {0x4F, keypad1},      {0x50, keypad2},        {0x51, keypad1 + 2},    {0x52, keypad0},
    {0x53, keypadPeriod}, {0x56, nonUsBackslash}, {0x57, f1 + 10},        {0x58, f12},
};

// Codes sent after 0xE0: the keys the PC/AT keyboard added beside the older ones.  Num
// Lock comes with the flag too, while Pause, which sends a longer sequence, comes without.
constexpr std::pair<std::uint8_t, std::uint8_t> extendedCodes[] = {
    {0x1C, keypadEnter}, {0x1D, rightCtrl}, {0x35, keypadDivide}, {0x37, printScreen},
    {0x38, rightAlt},    {0x45, numLock},   {0x47, home},         {0x48, up},
    {0x49, pageUp},      {0x4B, left},      {0x4D, right},        {0x4F, end},
    {0x50, down},        {0x51, pageDown},  {0x52, insert},       {0x53, deleteKey},
    {0x5B, leftGui},     {0x5C, rightGui},  {0x5D, application},
};

struct Tables {
    std::array<std::uint8_t, 128> plain{};
    std::array<std::uint8_t, 128> extended{};
};

constexpr Tables tables = [] {
    Tables t;
    // The rows of letters, as the PC numbers them.
    constexpr std::pair<std::uint8_t, std::string_view> letterRows[] = {
        {0x10, "qwertyuiop"}, {0x1E, "asdfghjkl"}, {0x2C, "zxcvbnm"}};
    for (const auto& [first, letters] : letterRows) {
        for (std::size_t i = 0; i < letters.size(); ++i)
            t.plain[first + i] = std::uint8_t(a + (letters[i] - 'a'));
    }
    for (int i = 0; i < 10; ++i)
        t.plain[std::size_t(0x02 + i)] = std::uint8_t(digit1 + i);
    for (int i = 0; i < 10; ++i)
        t.plain[std::size_t(0x3B + i)] = std::uint8_t(f1 + i);
    for (const auto& [code, key] : plainCodes)
        t.plain[code] = key;
    for (const auto& [code, key] : extendedCodes)
        t.extended[code] = key;
    return t;
}();

}  // namespace

int usageOfScanCode(int scanCode, bool extended) {
    if (scanCode <= 0 || scanCode >= 128) return 0;
    return (extended ? tables.extended : tables.plain)[std::size_t(scanCode)];
}

}  // namespace platform::win32
