// Windows names files and titles windows in UTF-16; the platform's text is UTF-8.
#pragma once

#if defined(_WIN32)

#include <string>
#include <string_view>

namespace platform::os {

// Bytes that are not UTF-8 become U+FFFD, as the system converts them.
std::wstring wide(std::string_view utf8Text);

}  // namespace platform::os

#endif
