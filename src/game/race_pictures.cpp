#include <array>

#include "failure_report.h"
#include "race_state.h"

namespace {

Picture loadChecked(const char* fileName, int width, int height, int stepNumber) {
    const Picture picture = createPicture(width, height);
    checkStep(loadPicture(fileName, picture), stepNumber);
    return picture;
}

}  // namespace

void loadPictures() {
    pictures.backgroundPicture =
        loadChecked("background.bmp", backgroundWidth, backgroundHeight, step::loadBackground);
    for (int i = 0; i < balloonPictureCount; ++i) {
        std::array<char, 7> fileName{'b', static_cast<char>('0' + i), '.', 'b', 'm', 'p', '\0'};
        pictures.balloonPictures[static_cast<std::size_t>(i)] =
            loadChecked(fileName.data(), balloonWidth, balloonHeight, step::loadBalloon);
    }
    pictures.basketPicture = loadChecked("basket.bmp", basketWidth, basketHeight, step::loadBasket);
    pictures.trophyPicture = loadChecked("trophy.bmp", trophyWidth, trophyHeight, step::loadTrophy);
}

void releasePictures() {
    destroyPicture(pictures.backgroundPicture);
    for (const Picture balloon : pictures.balloonPictures)
        destroyPicture(balloon);
    destroyPicture(pictures.basketPicture);
    destroyPicture(pictures.trophyPicture);
    pictures = PictureSet{};
}
