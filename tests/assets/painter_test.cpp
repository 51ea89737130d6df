// The picture painter writes the same bytes every time, as it promises: run twice, into
// two folders of the test's own, it leaves the nine files identical.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "race_pictures.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of this test's own that the painter has painted into.
class PaintedFolder {
  public:
    explicit PaintedFolder(std::string_view name)
        : path_(fs::temp_directory_path() /
                ("balloons-painter-" + std::to_string(getpid()) + "-" + std::string(name))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
        const std::string command =
            std::string("'") + BALLOONS_PAINTER + "' '" + path_.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    ~PaintedFolder() { fs::remove_all(path_); }
    PaintedFolder(const PaintedFolder&) = delete;
    PaintedFolder& operator=(const PaintedFolder&) = delete;

    std::vector<char> bytesOf(std::string_view fileName) const {
        return ::bytesOf(path_ / fileName);
    }

  private:
    fs::path path_;
};

TEST(Painter, WritesTheSameBytesEveryTime) {
    const PaintedFolder first("first");
    const PaintedFolder second("second");
    for (const PictureFile& file : pictureFiles) {
        const std::vector<char> bytes = first.bytesOf(file.fileName);
        EXPECT_FALSE(bytes.empty()) << file.fileName;
        EXPECT_TRUE(bytes == second.bytesOf(file.fileName)) << file.fileName << " differs";
    }
}

}  // namespace
