// Fingers, a pen or a mouse on the picture steer like the arrow keys: a press held on its
// upper half climbs, on its lower half sinks, for as long as it is held; sliding across
// the middle changes the way.  Of several pointers down at once the one pressed last
// steers, and when it lifts, the one pressed before it steers again.  Every press types
// the arrow of its half into the key buffer, as the key would, so that a tap ends the
// wait after a win.
#pragma once

namespace platform::pointer_steering {

// More pointers than this at once push out the one pressed first.
inline constexpr int pointerCapacity = 10;

// row is the screen row under the pointer (0 to 599); a row above the middle climbs.
void press(int pointer, int row);
void move(int pointer, int row);
void lift(int pointer);
// Every pointer lifts: the page lost the focus, or the pointers were taken from it.
void liftAll();

}  // namespace platform::pointer_steering
