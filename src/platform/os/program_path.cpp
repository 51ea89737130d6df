#include "os/program_path.h"

#if defined(__linux__)
#include <unistd.h>

#include <array>
#include <cerrno>
#endif

namespace platform::os {

std::string programPath() {
#if defined(__linux__)
    std::array<char, 4096> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length > 0) return std::string(buffer.data(), std::size_t(length));
    if (program_invocation_name != nullptr) return program_invocation_name;
#endif
    return "balloons";
}

}  // namespace platform::os
