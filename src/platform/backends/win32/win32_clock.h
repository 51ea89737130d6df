// The pauses' timer: while the window is open the system's timer ticks every millisecond
// instead of every 15.6, and a pause waits on a high-resolution timer where the system has
// one, so that frames keep their 60 Hz without the game spinning.
#pragma once

namespace platform::win32 {

void startFineTimer();
void stopFineTimer();

}  // namespace platform::win32
