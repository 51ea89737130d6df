#include "xinput_pads.h"

#include <windows.h>
// after windows.h, whose types it uses
#include <xinput.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "backend.h"
#include "input/gamepad_steering.h"

namespace platform::win32 {
namespace {

using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

HMODULE library = nullptr;
GetState getState = nullptr;

constexpr int padCount = std::min<int>(XUSER_MAX_COUNT, gamepad_steering::slotCount);
std::array<bool, padCount> connected{};
// Asking after a pad that is not there takes XInput a long time, so absent pads are
// looked for only now and then; present ones at most every few milliseconds.
constexpr std::int64_t presentPadIntervalNs = 4'000'000;
constexpr std::int64_t absentPadIntervalNs = 1'000'000'000;
std::int64_t lastPresentPollNs = 0;
std::int64_t lastAbsentPollNs = 0;

// XInput's stick reports up as positive; the steering takes down as positive.
int downwards(SHORT up) {
    return std::min(32767, -int(up));
}

void poll(int slot) {
    XINPUT_STATE state{};
    if (getState(DWORD(slot), &state) != ERROR_SUCCESS) {
        if (connected[std::size_t(slot)]) gamepad_steering::unplug(slot);
        connected[std::size_t(slot)] = false;
        return;
    }
    connected[std::size_t(slot)] = true;
    const WORD buttons = state.Gamepad.wButtons;
    gamepad_steering::update(slot, {.dpadUp = (buttons & XINPUT_GAMEPAD_DPAD_UP) != 0,
                                    .dpadDown = (buttons & XINPUT_GAMEPAD_DPAD_DOWN) != 0,
                                    .confirm = (buttons & XINPUT_GAMEPAD_A) != 0,
                                    .back = (buttons & XINPUT_GAMEPAD_BACK) != 0,
                                    .stickY = downwards(state.Gamepad.sThumbLY)});
}

}  // namespace

void openGamepads() {
    if (library != nullptr) return;
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll"}) {
        library = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (library != nullptr) break;
    }
    if (library == nullptr) return;
    // Through the type of no arguments that every function pointer may be cast to.
    getState = reinterpret_cast<GetState>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "XInputGetState")));
    if (getState == nullptr) closeGamepads();
}

void pollGamepads() {
    if (getState == nullptr) return;
    const std::int64_t now = backend::monotonicNs();
    const bool present = now - lastPresentPollNs >= presentPadIntervalNs;
    const bool absent = now - lastAbsentPollNs >= absentPadIntervalNs;
    if (present) lastPresentPollNs = now;
    if (absent) lastAbsentPollNs = now;
    for (int slot = 0; slot < padCount; ++slot) {
        if (connected[std::size_t(slot)] ? present : absent) poll(slot);
    }
}

void closeGamepads() {
    for (int slot = 0; slot < padCount; ++slot) {
        if (connected[std::size_t(slot)]) gamepad_steering::unplug(slot);
    }
    connected.fill(false);
    getState = nullptr;
    if (library != nullptr) FreeLibrary(library);
    library = nullptr;
}

}  // namespace platform::win32
