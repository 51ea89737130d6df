// The browser names a physical key by its KeyboardEvent.code ("KeyA", "ArrowUp",
// "Numpad8"): the same key, whatever the layout types on it.  Each of these names stands
// for one USB HID usage on the keyboard page, the key identity the platform translates
// from.
#pragma once

#include <string_view>

namespace platform::web {

// The key's HID usage; 0 for a name the PC keyboard has no key for.
int usageOfKeyCode(std::string_view code);

}  // namespace platform::web
