// The motion model: one step of the race per frame, and the wind that drives it.
#pragma once

// Counts the frame, places the background, steers, moves and bounces every racer, keeps
// them inside the playfield's height and counts the player's place.
void stepPhysics();

// |sin(x / 1000 + y / 100)| for course position x and balloon top row y; 0 to 1.
double windStrength(double x, double y);

struct Racer;
// Whether the two balloon boxes touch; edges that meet count.
bool racersTouch(const Racer& a, const Racer& b);
