/*
 * Asks the system for the program's path and falls back to a name when that fails.
 */
#include "os/program_path.h"

#if defined(__linux__)
#include <unistd.h>

#include <array>
#include <cerrno>
#elif defined(_WIN32)
#include <windows.h>

#include <array>

#include "os/wide_text.h"
#endif

namespace platform::os {

std::string programPath() {
#if defined(__linux__)
    std::array<char, 4096> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink writes no terminating zero, so the length bounds the string.
    if (length > 0) return std::string(buffer.data(), std::size_t(length));
    if (program_invocation_name != nullptr) return program_invocation_name;
#elif defined(_WIN32)
    // The longest path the system's own calls take.
    std::array<wchar_t, 32768> buffer{};
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    // A path that does not fit is cut and returns the full buffer size, so it is rejected here.
    if (length > 0 && length < buffer.size()) return utf8(std::wstring_view(buffer.data(), length));
#endif
    return "balloons";
}

}  // namespace platform::os
