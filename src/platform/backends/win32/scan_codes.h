// Windows names a key by the PC's scan code (set 1) in a key message's lParam, with a flag
// for the keys whose code the PC sends after the prefix 0xE0.  This gives the key's USB HID
// usage, which the platform's shared translation takes.
#pragma once

namespace platform::win32 {

// 0 for a code no key of ours sends.
int usageOfScanCode(int scanCode, bool extended);

// The code and flag from a key message's lParam (bits 16 to 23, and bit 24).
inline int scanCodeOf(long long lParam) {
    return int((lParam >> 16) & 0xFF);
}
inline bool extendedOf(long long lParam) {
    return ((lParam >> 24) & 1) != 0;
}

}  // namespace platform::win32
