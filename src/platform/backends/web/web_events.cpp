// Keys and focus from the page.  A key is known by its KeyboardEvent.code, the physical
// key, so that keypad 8 steers like Up whatever the layout; from its HID usage the shared
// translation gives the scan code it holds and the text it types, as on the desktop.
#include <emscripten.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "backend.h"
#include "input/key_events.h"
#include "key_codes.h"
#include "web_controls.h"
#include "web_events.h"

namespace {

using namespace platform;

enum class EventKind : int { none = 0, keyDown = 1, keyUp = 2, focusLost = 3, focusGained = 4 };

enum ModifierBit : int { shiftBit = 1, ctrlBit = 2, altBit = 4, capsLockBit = 8, numLockBit = 16 };

// One event as the page hands it over: takePageEvent writes it field by field.
struct PageEvent {
    EventKind kind = EventKind::none;
    int modifiers = 0;
    int repeat = 0;
    // The letter on the key cap in the user's layout, or keys::usLayout.
    int layoutLetter = keys::usLayout;
    std::array<char, 32> code{};
};
static_assert(offsetof(PageEvent, code) == 16);

// clang-format off
// The page's handlers only queue events, as plain objects with EventKind's numbers; the
// game takes them on its own turn.  The keys that would scroll the page, move its focus
// or press its buttons are kept from it while the race runs.
EM_JS(void, startQueueingPageEvents, (), {
    const queue = [];
    const pageKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'PageUp',
                              'PageDown', 'Home', 'End', 'Space', 'Tab', 'Enter', 'Escape']);
    const isKeypadCharacter = (code) =>
        (code.startsWith('Numpad') && code.length == 7) || code == 'NumpadDecimal';
    const modifiersOf = (e) => {
        // The browser has already read a keypad key as a digit or as a movement.
        const numLock = isKeypadCharacter(e.code) ? e.key.length == 1 : e.getModifierState('NumLock');
        return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
               (e.getModifierState('CapsLock') ? 8 : 0) | (numLock ? 16 : 0);
    };
    const letterOf = (e) => {
        const letter = e.key.toLowerCase();
        const isLetter = letter.length == 1 && letter >= 'a' && letter <= 'z';
        return e.code.startsWith('Key') && isLetter ? letter.charCodeAt(0) : -1;
    };
    const push = (event) => {
        if (queue.length < 1024) queue.push(event);
    };
    const focus = (kind) => ({kind, code: "", modifiers: 0, repeat: false, letter: -1});
    const key = (kind) => (e) => {
        const ownsKey = pageKeys.has(e.code) || e.code.startsWith('Numpad');
        if (ownsKey && !e.ctrlKey && !e.metaKey) e.preventDefault();
        push({kind, code: e.code, modifiers: modifiersOf(e), repeat: e.repeat, letter: letterOf(e)});
    };
    const listeners = [
        {target: window, type: 'keydown', handler: key(1)},
        {target: window, type: 'keyup', handler: key(2)},
        {target: window, type: 'blur', handler: () => push(focus(3))},
        {target: window, type: 'focus', handler: () => push(focus(4))},
        {target: document, type: 'visibilitychange', handler: () => push(focus(document.hidden ? 3 : 4))},
    ];
    for (const listener of listeners)
        listener.target.addEventListener(listener.type, listener.handler, true);
    Module.pageEvents = {queue, listeners};
});

EM_JS(void, stopQueueingPageEvents, (), {
    if (!Module.pageEvents) return;
    for (const listener of Module.pageEvents.listeners)
        listener.target.removeEventListener(listener.type, listener.handler, true);
    Module.pageEvents = null;
});

// Moves the oldest queued event into *out; false when there is none.
EM_JS(int, takePageEvent, (PageEvent * out), {
    const event = Module.pageEvents && Module.pageEvents.queue.shift();
    if (!event) return 0;
    const at = out >> 2;
    HEAP32[at] = event.kind;
    HEAP32[at + 1] = event.modifiers;
    HEAP32[at + 2] = event.repeat ? 1 : 0;
    HEAP32[at + 3] = event.letter;
    stringToUTF8(event.code, out + 16, 32);
    return 1;
});

EM_JS(int, pageHasFocus, (), { return document.hasFocus() && !document.hidden; });

EM_JS(void, toggleFullScreen, (), {
    if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(() => {});
    }
});

// clang-format on

keys::Modifiers modifiersOf(int bits) {
    return {.shift = (bits & shiftBit) != 0,
            .ctrl = (bits & ctrlBit) != 0,
            .alt = (bits & altBit) != 0,
            .capsLock = (bits & capsLockBit) != 0,
            .numLock = (bits & numLockBit) != 0};
}

// Pointers held on the page are let go with the keys.
void loseFocus() {
    key_events::focusLost();
    web::liftPointers();
}

void deliver(const PageEvent& event) {
    const std::string_view code(event.code.data());
    const int usage = web::usageOfKeyCode(code);
    switch (event.kind) {
        case EventKind::keyDown:
            if (key_events::keyDown(usage, modifiersOf(event.modifiers), event.repeat != 0,
                                    event.layoutLetter) == key_events::Response::toggleFullScreen)
                toggleFullScreen();
            break;
        case EventKind::keyUp:
            key_events::keyUp(usage);
            break;
        case EventKind::focusLost:
            loseFocus();
            break;
        case EventKind::focusGained:
            if (pageHasFocus()) key_events::focusGained();
            break;
        case EventKind::none:
            break;
    }
}

bool listening = false;

}  // namespace

namespace platform::web {

void listenToPage() {
    if (listening) return;
    startQueueingPageEvents();
    web::startControls();
    listening = true;
    if (!pageHasFocus()) loseFocus();
}

void stopListening() {
    if (!listening) return;
    stopQueueingPageEvents();
    web::stopControls();
    listening = false;
}

}  // namespace platform::web

namespace platform::backend {

void pumpEvents() {
    PageEvent event;
    while (listening && takePageEvent(&event))
        deliver(event);
    web::pumpControls();
}

}  // namespace platform::backend
