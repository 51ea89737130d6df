// The clock is the performance counter; the pauses wait on a waitable timer.
#include "win32_clock.h"

#include <windows.h>
// after windows.h, whose types it uses
#include <timeapi.h>

#include <cstdint>
#include <ctime>

#include "backend.h"

namespace platform::win32 {
namespace {

// Asked for by value, since older systems and Wine may not know the flag: they refuse the
// call, and the ordinary timer, at the 1 ms tick, takes its place.
constexpr DWORD highResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

HANDLE pauseTimer = nullptr;
bool fineTick = false;

HANDLE makePauseTimer() {
    if (HANDLE fine =
            CreateWaitableTimerExW(nullptr, nullptr, highResolutionTimer, TIMER_ALL_ACCESS))
        return fine;
    return CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

std::int64_t counterFrequency() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);  // never fails since Windows XP
    return frequency.QuadPart;
}

}  // namespace

void startFineTimer() {
    if (!fineTick) fineTick = timeBeginPeriod(1) == TIMERR_NOERROR;
    if (pauseTimer == nullptr) pauseTimer = makePauseTimer();
}

void stopFineTimer() {
    if (fineTick) timeEndPeriod(1);
    fineTick = false;
    if (pauseTimer != nullptr) CloseHandle(pauseTimer);
    pauseTimer = nullptr;
}

}  // namespace platform::win32

namespace platform::backend {

std::int64_t monotonicNs() {
    static const std::int64_t frequency = win32::counterFrequency();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    // In two parts, so that the product cannot overflow however long the machine has run.
    const std::int64_t seconds = now.QuadPart / frequency;
    const std::int64_t rest = now.QuadPart % frequency;
    return seconds * 1'000'000'000 + rest * 1'000'000'000 / frequency;
}

void sleepNs(std::int64_t nanoseconds) {
    if (nanoseconds <= 0) return;
    if (win32::pauseTimer == nullptr) win32::pauseTimer = win32::makePauseTimer();
    // Negative: a time from now, in units of 100 ns.
    LARGE_INTEGER due{};
    due.QuadPart = -((nanoseconds + 99) / 100);
    if (win32::pauseTimer != nullptr &&
        SetWaitableTimer(win32::pauseTimer, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(win32::pauseTimer, INFINITE);
        return;
    }
    Sleep(DWORD((nanoseconds + 999'999) / 1'000'000));
}

std::int64_t wallClockSeconds() {
    return std::int64_t(std::time(nullptr));
}

}  // namespace platform::backend
