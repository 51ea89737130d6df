// The page's controls beside the keyboard: pointers on the picture, its give-up button and
// the gamepads the browser knows, handed to the shared steering rules on the game's turn.
#pragma once

namespace platform::web {

// Starts and stops taking the page's pointers and gamepads.
void startControls();
void stopControls();
// Delivers what the pointers did since the last call and reads the gamepads now.
void pumpControls();
// Lets go of every pointer: the page lost the focus.
void liftPointers();

}  // namespace platform::web
