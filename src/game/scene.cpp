/*
 * Draws a frame from the race state, back to front, so that later items cover earlier ones:
 * background, wind gauge, racers, status line. The player's course position is read once and
 * passed on, so the gauge and all racers share one viewpoint. A picture or text call that fails
 * ends the program through checkStep.
 */
#include "scene.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "failure_report.h"
#include "physics.h"
#include "race_state.h"

namespace {

constexpr int gaugeRowStep = 2;
constexpr double gaugeScale = 32.0;
// The line on row r shows the wind of a balloon whose middle row is r.
constexpr double gaugeOffset = 85.0;

float at(double v) {
    return static_cast<float>(v);
}

// The second copy starts where the first ends: with scrollX at -400 the first covers columns -400
// to 1199 and the second goes on from 1200.
void drawBackground() {
    const auto left = static_cast<float>(race.scrollX);
    checkStep(blendPicture(pictures.backgroundPicture, left, 0.0f, backgroundOpacity),
              step::blendFirstBackground);
    checkStep(blendPicture(pictures.backgroundPicture, left + static_cast<float>(backgroundWidth),
                           0.0f, backgroundOpacity),
              step::blendSecondBackground);
}

void drawWindGauge(double playerX) {
    for (int row = 0; row < backgroundHeight; row += gaugeRowStep) {
        // The wind is at most 1, so a line spans at most 32 pixels. Row 100 asks for the wind at
        // balloon top row 15.
        const double length = gaugeScale * windStrength(playerX, row - gaugeOffset);
        const auto y = static_cast<float>(row);
        drawLine(0.0f, y, at(length), y, gaugeColour);
    }
}

// The rope's lower end and the basket both follow swing, while its upper end stays with the
// balloon, so the rope slants whenever swing differs from left.
void drawRacer(const Racer& r, double playerX) {
    const double left = balloonLeft(r.x, playerX);
    const double swing = swingLeft(r.x, left);
    checkStep(drawPicture(r.picture, at(left), at(r.y)), step::drawBalloon);
    drawLine(at(left + ropeColumn), at(r.y + balloonHeight), at(swing + ropeColumn),
             at(r.y + basketTop), ropeColour);
    checkStep(drawPicture(pictures.basketPicture, at(swing + basketColumn), at(r.y + basketTop)),
              step::drawBasket);
}

// Appends to a fixed buffer so that no frame allocates.
struct StatusLine {
    std::array<char, 48> text{};
    std::size_t length = 0;

    // Does not check the room left, so all parts together must fit in 48 characters. The fixed
    // words and the 12 take 19, and two ints at most 11 each, which makes 41.
    void append(std::string_view part) {
        std::memcpy(text.data() + length, part.data(), part.size());
        length += part.size();
    }
    void append(int number) {
        const auto result = std::to_chars(text.data() + length, text.data() + text.size(), number);
        length = static_cast<std::size_t>(result.ptr - text.data());
    }
    std::string_view view() const { return {text.data(), length}; }
};

void drawStatusLine() {
    StatusLine status;
    status.append("Place: ");
    status.append(race.place);
    // The field shown is the one that started, whatever the number of racers now.
    status.append(" / ");
    status.append(startingRacerCount);
    status.append(" Time: ");
    status.append(displayedSeconds(race.frameCount));
    checkStep(drawText(statusX, statusY, status.view(), statusColour), step::drawStatus);
}

}  // namespace

// Rounds to the nearest second, halves to the even one. At 60 frames a second, 90 frames give 1
// with rest 30 and become 2, while 150 give 2 with rest 30 and stay 2.
int displayedSeconds(int frameCount) {
    using platform::framesPerSecond;
    int seconds = frameCount / framesPerSecond;
    const int rest = frameCount % framesPerSecond;
    const int half = framesPerSecond / 2;
    if (rest > half || (rest == half && seconds % 2 != 0)) ++seconds;
    return seconds;
}

void drawScene() {
    const double playerX = player().x;
    drawBackground();
    drawWindGauge(playerX);
    const int count = race.racerCount;
    // The player is racer 1 and drawn first, so other racers cover it where they overlap.
    for (int i = 1; i <= count; ++i)
        drawRacer(racer(i), playerX);
    drawStatusLine();
}

// Clears nothing first: the trophy and text go over the last frame of the race.
void drawVictory() {
    checkStep(drawPicture(pictures.trophyPicture, trophyX, trophyY), step::drawTrophy);
    checkStep(drawText(victoryTextX, victoryTextY, victoryText, victoryTextColour),
              step::drawVictoryText);
}
