// Gamepads on the desktop, through SDL's game controller API, which gives every known pad
// the same layout of buttons and sticks.  What the pads mean for the race is decided by
// the shared rules (input/gamepad_steering.h), as on every backend.
#pragma once

#include <SDL.h>

#include <utility>

namespace platform::sdl {

// SDL's game controllers, started for as long as the window is open; pads plugged in
// before it are announced by SDL as plugged in at its start.  Ending it lets go of
// whatever the pads held.
class GamepadSubsystem {
  public:
    GamepadSubsystem() = default;
    static GamepadSubsystem start();
    GamepadSubsystem(const GamepadSubsystem&) = delete;
    GamepadSubsystem& operator=(const GamepadSubsystem&) = delete;
    GamepadSubsystem(GamepadSubsystem&& other) noexcept
        : started_(std::exchange(other.started_, false)) {}
    GamepadSubsystem& operator=(GamepadSubsystem&& other) noexcept {
        if (this != &other) {
            stop();
            started_ = std::exchange(other.started_, false);
        }
        return *this;
    }
    ~GamepadSubsystem() { stop(); }

  private:
    void stop();
    bool started_ = false;
};

// Takes a pad's plugging, unplugging, buttons and sticks; any other event is left alone.
void handleGamepadEvent(const SDL_Event& event);

}  // namespace platform::sdl
