// The headless twin: the backend for tests.  Its clock is virtual (pauses advance it and
// return at once), its keyboard and random numbers follow a script, and its "window" is a
// copy of the screen as last presented.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "backend.h"
#include "drawing/screen.h"
#include "headless.h"
#include "input/key_events.h"
#include "input/keyboard.h"
#include "platform.h"
#include "time/random.h"

namespace {

constexpr std::int64_t nsPerMs = 1'000'000;
constexpr std::int64_t epochSeconds = 1'800'000'000;
// Longer than any test waits on purpose; past it, a wait can only be a hang.
constexpr std::int64_t hopelessWaitNs = 3'600'000 * nsPerMs;

// What happens at a time on the virtual clock, fed to the keyboard as a real backend would.
struct Event {
    std::int64_t ns;
    void (*happen)(const Event&);
    std::string text;
    int scanCode = 0;
};

struct Machine {
    std::int64_t nowNs = 0;
    std::int64_t lastEventNs = 0;
    std::deque<Event> events;  // in time order, equal times in scripting order
    std::function<void()> pumpCallback;
    bool pumping = false;
    std::deque<double> randomScript;
    std::int64_t randomDraws = 0;
    bool refuse = false;
    bool windowOpen = false;
    int presents = 0;
    std::vector<std::uint32_t> shown;
};

Machine machine;

void schedule(std::int64_t ms, std::string_view text, int scanCode, void (*happen)(const Event&)) {
    const std::int64_t ns = std::max(ms * nsPerMs, machine.nowNs);
    const auto after = std::upper_bound(machine.events.begin(), machine.events.end(), ns,
                                        [](std::int64_t t, const Event& e) { return t < e.ns; });
    machine.events.insert(after, Event{ns, happen, std::string(text), scanCode});
}

void deliverDueEvents() {
    while (!machine.events.empty() && machine.events.front().ns <= machine.nowNs) {
        const Event event = std::move(machine.events.front());
        machine.events.pop_front();
        machine.lastEventNs = machine.nowNs;
        event.happen(event);
    }
}

// Stands in for the generator, so that every number drawn is counted and a script comes
// first.
std::optional<double> scriptedRandom() {
    ++machine.randomDraws;
    if (machine.randomScript.empty()) return std::nullopt;
    const double value = machine.randomScript.front();
    machine.randomScript.pop_front();
    return value;
}

[[maybe_unused]] const bool scriptedRandomInstalled =
    (platform::random::setStandIn(scriptedRandom), true);

[[noreturn]] void failHopelessWait() {
    std::fprintf(stderr,
                 "headless: the virtual clock ran an hour past the last scripted event with "
                 "none left to come; the program would wait forever (a waitForKey with no key "
                 "scripted?)\n");
    std::abort();
}

}  // namespace

namespace platform::backend {

bool openWindow(std::string_view) {
    if (machine.refuse) return false;
    machine.windowOpen = true;
    machine.shown.assign(std::size_t{screenWidth} * screenHeight, 0);
    return true;
}

void closeWindow() {
    machine.windowOpen = false;
}

void present() {
    if (screenIsLocked()) {
        std::fprintf(stderr, "headless: the screen was presented while locked\n");
        std::abort();
    }
    if (!machine.windowOpen) return;
    ++machine.presents;
    const RowRange rows = takeChangedRows();
    const std::span<const std::uint32_t> pixels = screenPixels();
    if (rows.empty() || pixels.empty()) return;
    const std::size_t first = std::size_t(rows.begin) * screenWidth;
    const std::size_t last = std::size_t(rows.end) * screenWidth;
    std::copy(pixels.begin() + first, pixels.begin() + last, machine.shown.begin() + first);
}

void pumpEvents() {
    // The callback may itself ask for keys, which pumps again: that inner pump only
    // delivers.
    if (machine.pumpCallback && !machine.pumping) {
        machine.pumping = true;
        machine.pumpCallback();
        machine.pumping = false;
    }
    deliverDueEvents();
}

std::int64_t monotonicNs() {
    return machine.nowNs;
}

void sleepNs(std::int64_t nanoseconds) {
    machine.nowNs += std::max<std::int64_t>(nanoseconds, 0);
    if (machine.events.empty() && machine.nowNs - machine.lastEventNs > hopelessWaitNs) {
        failHopelessWait();
    }
}

std::int64_t wallClockSeconds() {
    return epochSeconds + machine.nowNs / (1000 * nsPerMs);
}

}  // namespace platform::backend

namespace headless {

void reset() {
    platform::closeScreen();
    platform::key_events::reset();
    platform::random::seed(0);
    platform::random::setStandIn(scriptedRandom);
    machine = Machine{};
}

std::int64_t nowMs() {
    return machine.nowNs / nsPerMs;
}

void typeKeyAt(std::int64_t ms, std::string_view text) {
    schedule(ms, text, 0, [](const Event& e) { platform::keyboard::typeKey(e.text); });
}
void pressKeyAt(std::int64_t ms, int scanCode) {
    schedule(ms, {}, scanCode, [](const Event& e) { platform::keyboard::pressKey(e.scanCode); });
}
void releaseKeyAt(std::int64_t ms, int scanCode) {
    schedule(ms, {}, scanCode, [](const Event& e) { platform::keyboard::releaseKey(e.scanCode); });
}
void loseFocusAt(std::int64_t ms) {
    schedule(ms, {}, 0, [](const Event&) { platform::key_events::focusLost(); });
}
void gainFocusAt(std::int64_t ms) {
    schedule(ms, {}, 0, [](const Event&) { platform::key_events::focusGained(); });
}
void requestCloseAt(std::int64_t ms) {
    schedule(ms, {}, 0, [](const Event&) { platform::key_events::closeRequested(); });
}

void onPump(std::function<void()> callback) {
    machine.pumpCallback = std::move(callback);
}

void scriptRandom(std::span<const double> values) {
    machine.randomScript.insert(machine.randomScript.end(), values.begin(), values.end());
}

std::int64_t randomDraws() {
    return machine.randomDraws;
}

void refuseDisplay(bool refuse) {
    machine.refuse = refuse;
}

int presentCount() {
    return machine.presents;
}

std::span<const std::uint32_t> shownPixels() {
    return machine.shown;
}

}  // namespace headless
