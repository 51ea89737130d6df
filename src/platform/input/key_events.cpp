#include "input/key_events.h"

#include <array>
#include <optional>

#include "input/keyboard.h"
#include "platform.h"

namespace platform::key_events {
namespace {

bool validUsage(int usage) {
    return usage > 0 && usage < keys::usage::count;
}

// The keys pressed into the keyboard through here, so that a key-up or the loss of the
// focus lets go of exactly those, once each.
std::array<bool, keys::usage::count> pressed{};
// Keys that were down before the focus came back, pressed only after their release.
std::array<bool, keys::usage::count> heldFromBefore{};
bool focused = true;

void release(int usage) {
    if (!pressed[usage]) return;
    pressed[usage] = false;
    keyboard::releaseKey(keys::pcScanCode(usage));
}

}  // namespace

Response keyDown(int usage, keys::Modifiers modifiers, bool repeat, int layoutSymbol) {
    if (!validUsage(usage)) return Response::none;
    // A key reaches only a window that has the keyboard, whether or not the backend heard
    // of the focus coming back.
    if (!focused) focusGained();
    if (keys::togglesFullScreen(usage, modifiers))
        return repeat ? Response::none : Response::toggleFullScreen;
    if (!repeat && !pressed[usage] && !heldFromBefore[usage]) {
        if (const int scanCode = keys::pcScanCode(usage)) {
            pressed[usage] = true;
            keyboard::pressKey(scanCode);
        }
    }
    if (const std::optional<keys::KeyText> text = keys::keyText(usage, modifiers, layoutSymbol))
        keyboard::typeKey(text->view());
    return Response::none;
}

void keyUp(int usage) {
    if (!validUsage(usage)) return;
    heldFromBefore[usage] = false;
    release(usage);
}

void heldBeforeFocus(int usage) {
    if (validUsage(usage) && !pressed[usage]) heldFromBefore[usage] = true;
}

void focusLost() {
    for (int usage = 0; usage < keys::usage::count; ++usage)
        release(usage);
    focused = false;
    keyboard::loseFocus();
}

void focusGained() {
    focused = true;
    heldFromBefore.fill(false);
    keyboard::gainFocus();
}

void closeRequested() {
    keyboard::typeKey(closeRequestKey);
}

void reset() {
    pressed.fill(false);
    heldFromBefore.fill(false);
    focused = true;
    keyboard::resetKeyboard();
}

}  // namespace platform::key_events
