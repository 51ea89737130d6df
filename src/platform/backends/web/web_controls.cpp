// Pointers come queued from the page (page_controls.js turns a press into the screen row
// under it); gamepads are read where they stand, as the browser's Gamepad API has them in
// its standard layout.  What either means for the race is decided by the shared rules in
// input/, as on every backend.
#include <emscripten.h>

#include <array>

#include "input/gamepad_steering.h"
#include "input/key_events.h"
#include "input/pointer_steering.h"
#include "web_controls.h"

namespace {

using namespace platform;

enum class ControlKind : int { none = 0, press = 1, move = 2, lift = 3, giveUp = 4 };

struct ControlEvent {
    ControlKind kind = ControlKind::none;
    int pointer = 0;
    int row = 0;
};

// One pad as readGamepads writes it: whether a pad is in the slot, then its state.
struct PadFields {
    int connected = 0;
    int dpadUp = 0;
    int dpadDown = 0;
    int confirm = 0;
    int back = 0;
    int stickY = 0;
};

// clang-format off
EM_JS(void, setControlsListening, (int listening), {
    if (!window.pageControls) return;
    window.pageControls.listening = !!listening;
    window.pageControls.queue.length = 0;
});

EM_JS(int, takeControlEvent, (ControlEvent * out), {
    const event = window.pageControls && window.pageControls.queue.shift();
    if (!event) return 0;
    const at = out >> 2;
    HEAP32[at] = event.kind;
    HEAP32[at + 1] = event.pointer;
    HEAP32[at + 2] = event.row;
    return 1;
});

// The standard layout's buttons: 0 the lowest face button, 8 Back (Select, View), 12 and
// 13 the d-pad's up and down; axis 1 the left stick's vertical, down positive.
EM_JS(void, readGamepads, (PadFields * out, int slots), {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    const pressed = (pad, i) => (pad.buttons[i] && pad.buttons[i].pressed) ? 1 : 0;
    for (let slot = 0; slot < slots; ++slot) {
        const pad = pads[slot];
        const at = (out >> 2) + 6 * slot;
        if (!pad || !pad.connected) {
            HEAP32[at] = 0;
            continue;
        }
        const stick = Math.max(-1, Math.min(1, pad.axes[1] || 0));
        HEAP32[at] = 1;
        HEAP32[at + 1] = pressed(pad, 12);
        HEAP32[at + 2] = pressed(pad, 13);
        HEAP32[at + 3] = pressed(pad, 0);
        HEAP32[at + 4] = pressed(pad, 8);
        HEAP32[at + 5] = Math.round(stick * 32767);
    }
});
// clang-format on

std::array<PadFields, gamepad_steering::slotCount> pads{};
std::array<bool, gamepad_steering::slotCount> connected{};
bool listening = false;

void deliver(const ControlEvent& event) {
    switch (event.kind) {
        case ControlKind::press:
            pointer_steering::press(event.pointer, event.row);
            break;
        case ControlKind::move:
            pointer_steering::move(event.pointer, event.row);
            break;
        case ControlKind::lift:
            pointer_steering::lift(event.pointer);
            break;
        case ControlKind::giveUp:  // a press of Escape
            key_events::keyDown(keys::usage::escape, {}, false);
            key_events::keyUp(keys::usage::escape);
            break;
        case ControlKind::none:
            break;
    }
}

void readPads() {
    readGamepads(pads.data(), int(pads.size()));
    for (int slot = 0; slot < gamepad_steering::slotCount; ++slot) {
        const PadFields& pad = pads[slot];
        if (!pad.connected) {
            if (connected[slot]) gamepad_steering::unplug(slot);
            connected[slot] = false;
            continue;
        }
        connected[slot] = true;
        gamepad_steering::update(slot, {.dpadUp = pad.dpadUp != 0,
                                        .dpadDown = pad.dpadDown != 0,
                                        .confirm = pad.confirm != 0,
                                        .back = pad.back != 0,
                                        .stickY = pad.stickY});
    }
}

}  // namespace

namespace platform::web {

void startControls() {
    listening = true;
    setControlsListening(1);
}

void stopControls() {
    if (!listening) return;
    listening = false;
    setControlsListening(0);
    liftPointers();
    for (int slot = 0; slot < gamepad_steering::slotCount; ++slot) {
        if (connected[slot]) gamepad_steering::unplug(slot);
        connected[slot] = false;
    }
}

void pumpControls() {
    if (!listening) return;
    ControlEvent event;
    while (takeControlEvent(&event))
        deliver(event);
    readPads();
}

void liftPointers() {
    pointer_steering::liftAll();
}

}  // namespace platform::web
