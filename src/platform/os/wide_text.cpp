/*
 * Converts in two calls, the first measuring and the second writing.
 */
#include "os/wide_text.h"

#if defined(_WIN32)

#include <windows.h>

namespace platform::os {

std::wstring wide(std::string_view utf8Text) {
    // The conversion call treats a size of 0 as an error.
    if (utf8Text.empty()) return {};
    const int size = int(utf8Text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), size, nullptr, 0);
    std::wstring out(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), size, out.data(), length);
    return out;
}

}  // namespace platform::os

#endif
