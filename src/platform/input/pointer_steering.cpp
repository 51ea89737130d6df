/*
 * Keeps the pressed pointers in an array in press order. After each change, steer() hands
 * held_controls one state taken from the last entry, or neither direction when the array is empty.
 * A press also types its arrow through the keyboard.
 */
#include "input/pointer_steering.h"

#include <array>
#include <optional>

#include "drawing/screen.h"
#include "input/held_controls.h"
#include "input/key_translation.h"
#include "input/keyboard.h"

namespace platform::pointer_steering {
namespace {

struct Pointer {
    int id = 0;
    bool climbs = false;
};

// The pointers down, in the order they were pressed: the last one steers.
std::array<Pointer, pointerCapacity> down{};
int downCount = 0;

constexpr int middleRow = screenHeight / 2;

// The middle row itself sinks.
bool climbsAt(int row) {
    return row < middleRow;
}

int indexOf(int pointer) {
    for (int i = 0; i < downCount; ++i)
        if (down[i].id == pointer) return i;
    return -1;
}

// Shifts the later entries down by one, because their order decides who steers next. The index
// must be a valid one.
void removeAt(int index) {
    for (int i = index; i + 1 < downCount; ++i)
        down[i] = down[i + 1];
    --downCount;
}

void steer() {
    held_controls::Steering steering;
    if (downCount > 0) {
        const bool climbs = down[downCount - 1].climbs;
        steering = {.up = climbs, .down = !climbs};
    }
    held_controls::hold(held_controls::pointerSource, steering);
}

}  // namespace

void press(int pointer, int row) {
    // A repeated press of the same id moves it to the end instead of taking a second slot, so a
    // full array then loses no other pointer.
    if (const int index = indexOf(pointer); index >= 0) removeAt(index);
    if (downCount == pointerCapacity) removeAt(0);
    down[downCount++] = {.id = pointer, .climbs = climbsAt(row)};
    steer();
    const int arrow = climbsAt(row) ? keys::usage::up : keys::usage::down;
    if (const std::optional<keys::KeyText> text = keys::keyText(arrow, {}))
        keyboard::typeKey(text->view());
}

void move(int pointer, int row) {
    const int index = indexOf(pointer);
    // A pointer that is not pressed, or was pushed out, steers nothing.
    if (index < 0) return;
    down[index].climbs = climbsAt(row);
    steer();
}

void lift(int pointer) {
    const int index = indexOf(pointer);
    if (index < 0) return;
    removeAt(index);
    steer();
}

void liftAll() {
    downCount = 0;
    steer();
}

}  // namespace platform::pointer_steering
