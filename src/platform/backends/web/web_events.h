// The page's events, as the game's keyboard sees them.  The page's handlers only queue
// what happened: the game's code may be suspended in a pause when they run, and must not
// be entered then.  pumpEvents drains the queue on the game's own turn.
#pragma once

namespace platform::web {

// Starts and stops queueing the page's keys and focus changes.
void listenToPage();
void stopListening();

}  // namespace platform::web
