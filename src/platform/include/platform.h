// The game's only window on the machine: pictures, the screen and its four drawing
// operations, the keyboard, the clock and the random source.  The game includes this
// header and nothing else of the platform; it never sees the backend behind it.
//
// Every call is made from the game's one thread.  Calls that can fail return 0 for
// success, 1 for an illegal call (no display open, no such picture, no text), 2 when a
// file cannot be opened and 3 when a file cannot be read as a picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ---- What the game and the platform both know -----------------------------------------

namespace platform {
// The game's name: its --help and --version, the window's title, the line of a lost display.
inline constexpr std::string_view gameName = "balloons";
// The one size of the screen, in pixels.
inline constexpr int screenWidth = 800;
inline constexpr int screenHeight = 600;
// The pauses keep to this cadence, and the status line's time counts frames at this rate.
inline constexpr int framesPerSecond = 60;
// The most keys the buffer holds; a new key then pushes out the oldest.
inline constexpr int keyBufferCapacity = 15;
}  // namespace platform

// ---- Pictures -------------------------------------------------------------------------

// A picture held by the platform: a fixed width and height and rows of 0xAARRGGBB pixels.
// The handle is a plain value that many owners may share; the picture lives from
// createPicture until destroyPicture, and a handle that names no live picture is refused
// by every operation that takes one.
struct Picture {
    std::uint32_t handle = 0;
    friend bool operator==(Picture, Picture) = default;
};

// A picture pixel whose low 24 bits are the key colour (magenta) is never drawn, whatever
// its alpha byte.
inline constexpr std::uint32_t keyColour = 0xFF00FF;
inline constexpr std::uint32_t opaqueKeyColour = 0xFF000000 | keyColour;

// A new picture of exactly width x height pixels, every one opaqueKeyColour.
// A size that is not positive, or too large to hold, gives the null picture.
Picture createPicture(int width, int height);

// Fills an existing picture from a BMP file: 0 loaded, 2 the file cannot be opened,
// 3 it is not a BMP that can be read, or it is cut short.  Only the overlap of the file's
// image and the picture, counted from the top-left corner of both, is written.
int loadPicture(std::string_view fileName, Picture picture);

void destroyPicture(Picture picture);

// ---- The display --------------------------------------------------------------------

// Opens the window and its screen of width x height 32-bit pixels, opaque black.
// Only platform::screenWidth x platform::screenHeight is offered.  0 when open, 1 when no window could be opened.
int openDisplay(int width, int height);

// Locks nest.  While the screen is locked the window is not updated from it; the
// outermost unlock shows everything drawn since.
void lockScreen();
void unlockScreen();

// ---- Drawing (all clip to the screen; positions round to nearest, halves away from 0) ----

// Copies every pixel of the picture that is not the key colour.
int drawPicture(Picture picture, float x, float y);
// Moves each screen channel d towards the picture's s by floor((s - d) * (opacity + 1) / 256).
int blendPicture(Picture picture, float x, float y, int opacity);
// A line with both ends included; a colour with alpha A < 255 blends with weight A / 256.
void drawLine(float x1, float y1, float x2, float y2, std::uint32_t colour);
// Square cells of the code-page-437 font, side by side; only glyph pixels are drawn.  A view
// with no data at all (a default-constructed one) is no text and gives 1; "" draws nothing.
int drawText(float x, float y, std::string_view text, std::uint32_t colour);
inline constexpr int textCellSize = 8;

// ---- Keyboard -------------------------------------------------------------------------

// Whether the key with this PC scan code (set 1) is held now; every key reads as released
// while the window lacks the keyboard focus.
bool keyHeld(int scanCode);
// The arrows, and keypad 8 and 2.
inline constexpr int scanCodeUp = 0x48;
inline constexpr int scanCodeDown = 0x50;
// Takes the oldest key from the buffer of platform::keyBufferCapacity keys: "" when empty,
// one character for a key that types one (Escape is "\x1b"), "\xff" and a scan-code letter
// for any other key ("\xffH" is Up).  A request to close the window arrives as
// closeRequestKey.
std::string nextKey();
inline constexpr std::string_view closeRequestKey = "\xffk";
// Returns once a key has entered the buffer after the last nextKey(); leaves it there.
void waitForKey();

// ---- Clock and random -----------------------------------------------------------------

// Pauses at least this long, keeping the window alive; keys do not cut it short.  The
// pause also waits for the next tick of a steady platform::framesPerSecond cadence.
// Always 0.
int sleepMs(int milliseconds);

// Seeds the random source from the clock, in whole seconds.
void seedRandomFromClock();
// The next number r of the random source, 0 <= r < 1, at a resolution of 2^-53.
double nextRandom();
