// loadPicture: the file layer over the BMP decoder.  The file's bytes are mapped, not read,
// where the system allows it: the decoder touches only the rows that overlap the picture,
// and the pages of the rest are never brought in.
#include <string>

#include "os/file_bytes.h"
#include "pictures/bmp_decoder.h"
#include "pictures/picture_store.h"
#include "platform.h"

int loadPicture(std::string_view fileName, Picture picture) {
    const platform::PictureView view = platform::pictureView(picture);
    if (view.empty()) return 1;
    if (fileName.find('\0') != std::string_view::npos) return 2;  // names no file

    // A named pipe, an empty file or one that cannot be read has no bytes, and so is no
    // readable picture.
    const platform::os::FileBytes file{std::string(fileName)};
    if (!file.opened()) return 2;
    const platform::BmpResult result = platform::decodeBmp(file.bytes(), view);
    platform::pictureChanged(picture, result.keyFreeRows);
    return result.code;
}
