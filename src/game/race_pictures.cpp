/*
 * Fills the shared picture set from the file table and empties it at the end. Loading must come
 * before placeRacers, which copies balloon pictures out of the set into the racers.
 */
#include "failure_report.h"
#include "race_state.h"

namespace {

Picture loadChecked(const PictureFile& file) {
    const Picture picture = createPicture(file.width, file.height);
    checkStep(loadPicture(file.fileName, picture), file.loadStep);
    return picture;
}

}  // namespace

void loadPictures() {
    pictures.backgroundPicture = loadChecked(backgroundFile);
    for (std::size_t i = 0; i < balloonFiles.size(); ++i)
        pictures.balloonPictures[i] = loadChecked(balloonFiles[i]);
    pictures.basketPicture = loadChecked(basketFile);
    pictures.trophyPicture = loadChecked(trophyFile);
}

void releasePictures() {
    destroyPicture(pictures.backgroundPicture);
    for (const Picture balloon : pictures.balloonPictures)
        destroyPicture(balloon);
    destroyPicture(pictures.basketPicture);
    destroyPicture(pictures.trophyPicture);
    // Back to default values, so that the set no longer names destroyed pictures.
    pictures = PictureSet{};
}
