// Placeholder until the SDL backend lands: no window, a clock that never moves.
#include <optional>

#include "backend.h"

namespace platform::backend {
bool openWindow(std::string_view) {
    return true;
}
void closeWindow() {}
void present() {}
void pumpEvents() {}
std::int64_t monotonicNs() {
    return 0;
}
void sleepNs(std::int64_t) {}
std::int64_t wallClockSeconds() {
    return 0;
}
}  // namespace platform::backend
namespace platform::backend {
std::optional<double> nextScriptedRandom() {
    return std::nullopt;
}
}  // namespace platform::backend
