#include "sdl_gamepads.h"

#include <array>
#include <memory>

#include "input/gamepad_steering.h"

namespace platform::sdl {
namespace {

struct ControllerCloser {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};

// A pad in its slot, known by SDL's instance id for as long as it is plugged in.
struct Pad {
    std::unique_ptr<SDL_GameController, ControllerCloser> controller;
    SDL_JoystickID instance = -1;
};

std::array<Pad, gamepad_steering::slotCount> pads;

int slotOf(SDL_JoystickID instance) {
    for (int slot = 0; slot < gamepad_steering::slotCount; ++slot)
        if (pads[slot].controller && pads[slot].instance == instance) return slot;
    return -1;
}

void plugIn(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (slotOf(instance) >= 0) return;
    for (Pad& pad : pads) {
        if (pad.controller) continue;
        pad.controller.reset(SDL_GameControllerOpen(deviceIndex));
        if (pad.controller) pad.instance = instance;
        return;
    }
    // Every slot is taken: this pad plays no part.
}

void unplug(int slot) {
    gamepad_steering::unplug(slot);
    pads[slot] = {};
}

// The whole state of the pad, read afresh on each of its events.
void readPad(int slot) {
    SDL_GameController* controller = pads[slot].controller.get();
    const auto held = [controller](SDL_GameControllerButton button) {
        return SDL_GameControllerGetButton(controller, button) != 0;
    };
    gamepad_steering::update(slot, {.dpadUp = held(SDL_CONTROLLER_BUTTON_DPAD_UP),
                                    .dpadDown = held(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                                    .confirm = held(SDL_CONTROLLER_BUTTON_A),
                                    .back = held(SDL_CONTROLLER_BUTTON_BACK),
                                    .stickY = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY)});
}

}  // namespace

GamepadSubsystem GamepadSubsystem::start() {
    // The pads' state is followed while the window is in the background too: the keyboard's
    // focus rule decides what counts, the same for keys and pads.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    GamepadSubsystem subsystem;
    subsystem.started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return subsystem;
}

void GamepadSubsystem::stop() {
    if (!std::exchange(started_, false)) return;
    for (int slot = 0; slot < gamepad_steering::slotCount; ++slot)
        if (pads[slot].controller) unplug(slot);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void handleGamepadEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            plugIn(event.cdevice.which);
            if (const int slot = slotOf(SDL_JoystickGetDeviceInstanceID(event.cdevice.which)); slot >= 0)
                readPad(slot);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (const int slot = slotOf(event.cdevice.which); slot >= 0) unplug(slot);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const int slot = slotOf(event.cbutton.which); slot >= 0) readPad(slot);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (const int slot = slotOf(event.caxis.which); slot >= 0) readPad(slot);
            break;
        default:
            break;
    }
}

}  // namespace platform::sdl
