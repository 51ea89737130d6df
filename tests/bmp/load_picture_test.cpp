// loadPicture over real files: the codes of the file layer, and the picture it fills.

#include <gtest/gtest.h>
#include <unistd.h>
#if defined(_WIN32)
#include <windows.h>
// after windows.h, whose types it uses
#include <psapi.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "headless.h"
#include "pictures/picture_data.h"
#include "pictures/picture_store.h"
#include "platform.h"
#include "drawing/screen.h"
#include "support/bmp_builder.h"

namespace {

constexpr std::uint32_t K = opaqueKeyColour;

class LoadPicture : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("balloons-bmp-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        for (Picture p : pictures_)
            destroyPicture(p);
        std::filesystem::remove_all(dir_);
    }
    std::string file(const std::string& name, const std::vector<std::byte>& bytes) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(test_bmp::writeFile(path, bytes));
        return path;
    }
    Picture picture(int width, int height) {
        pictures_.push_back(createPicture(width, height));
        return pictures_.back();
    }

    std::filesystem::path dir_;
    std::vector<Picture> pictures_;
};

std::vector<std::uint32_t> pixelsOf(Picture p) {
    const auto view = platform::pictureView(p);
    return {view.pixels.begin(), view.pixels.end()};
}

TEST_F(LoadPicture, NarrowerBalloonLeavesTheRightColumnsInTheKeyColour) {
    std::vector<std::uint32_t> argb(150 * 171);
    for (std::size_t i = 0; i < argb.size(); ++i)
        argb[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const Picture balloon = picture(160, 171);
    ASSERT_EQ(loadPicture(file("b0.bmp", test_bmp::rgb24(150, 171, argb).bytes()), balloon), 0);
    const auto px = pixelsOf(balloon);
    for (int y = 0; y < 171; ++y) {
        for (int x = 0; x < 160; ++x) {
            const std::uint32_t want = x < 150 ? 0xFF000000 | argb[y * 150 + x] : K;
            ASSERT_EQ(px[y * 160 + x], want) << "at " << x << "," << y;
        }
    }
}

// The loader tells the store which rows it found key-free; a key pixel in any other row
// must still split that row's runs.
TEST_F(LoadPicture, KeyPixelsOfALoadedPictureAreLeftOutOfItsRuns) {
    std::vector<std::uint32_t> argb(40 * 3, 0x336699);
    argb[40 + 5] = keyColour;
    argb[40 + 39] = keyColour;
    const Picture p = picture(40, 3);
    ASSERT_EQ(loadPicture(file("keyed.bmp", test_bmp::rgb24(40, 3, argb).bytes()), p), 0);
    const platform::PictureData* data = platform::livePicture(p);
    ASSERT_NE(data, nullptr);
    std::vector<std::vector<std::pair<int, int>>> runs(3);
    for (std::size_t row = 0; row < 3; ++row)
        for (std::uint32_t i = data->rowRunStart[row]; i < data->rowRunStart[row + 1]; ++i)
            runs[row].emplace_back(data->runs[i].begin, data->runs[i].end);
    using Runs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(runs[0], (Runs{{0, 40}}));
    EXPECT_EQ(runs[1], (Runs{{0, 5}, {6, 39}}));
    EXPECT_EQ(runs[2], (Runs{{0, 40}}));
}

TEST_F(LoadPicture, FileCodes) {
    const Picture p = picture(4, 4);
    EXPECT_EQ(loadPicture((dir_ / "missing.bmp").string(), p), 2);
    EXPECT_EQ(loadPicture(dir_.string(), p), 2);  // a directory is no file
    EXPECT_EQ(loadPicture(std::string_view("b0.bmp\0x", 8), p), 2);
    const std::string text = "not a picture\n";
    std::vector<std::byte> textBytes;
    for (char c : text)
        textBytes.push_back(static_cast<std::byte>(c));
    EXPECT_EQ(loadPicture(file("text.bmp", textBytes), p), 3);
    EXPECT_EQ(loadPicture(file("empty.bmp", {}), p), 3);
#if defined(_WIN32)
    const std::string pipe = "\\\\.\\pipe\\balloons-bmp-" + std::to_string(getpid());
    const HANDLE server =
        CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    EXPECT_EQ(loadPicture(pipe, p), 3);  // and does not wait for a writer
    CloseHandle(server);
#elif !defined(__EMSCRIPTEN__)  // a browser's files have no pipes
    const std::string pipe = (dir_ / "pipe.bmp").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(loadPicture(pipe, p), 3);  // and does not wait for a writer
#endif
    EXPECT_EQ(pixelsOf(p), std::vector<std::uint32_t>(16, K));
}

TEST_F(LoadPicture, HandleNamingNoLivePictureGives1) {
    const std::string path =
        file("ok.bmp", test_bmp::rgb24(1, 1, std::vector<std::uint32_t>{1}).bytes());
    const Picture gone = createPicture(2, 2);
    destroyPicture(gone);
    EXPECT_EQ(loadPicture(path, gone), 1);
    EXPECT_EQ(loadPicture(path, Picture{}), 1);
}

// The rows read before the end stay written, and the store hears of them, so that
// drawing the picture shows them.
TEST_F(LoadPicture, CutShortFileKeepsItsRowsAndReportsThem) {
    test_bmp::BmpFile f = test_bmp::rgb24(2, 3, std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6});
    const std::string path = file("cut.bmp", test_bmp::truncated(f.bytes(), f.pixelOffset() + 8));
    const Picture p = picture(2, 3);
    EXPECT_EQ(loadPicture(path, p), 3);
    EXPECT_EQ(pixelsOf(p), (std::vector<std::uint32_t>{K, K, K, K, 0xFF000005, 0xFF000006}));

    headless::reset();
    ASSERT_EQ(openDisplay(platform::screenWidth, platform::screenHeight), 0);
    EXPECT_EQ(drawPicture(p, 0, 0), 0);
    const auto screen = platform::screenPixels();
    EXPECT_EQ(screen[2 * platform::screenWidth], 0xFF000005u);
    EXPECT_EQ(screen[2 * platform::screenWidth + 1], 0xFF000006u);
    EXPECT_EQ(screen[0], 0xFF000000u);  // the key colour is never drawn
}

long long peakResidentKb() {
#if defined(_WIN32)
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

// A file of three 300 MB rows (sparse: only the headers are stored) loads into a small
// picture without the file coming into memory: only the rows' first pixels are read.
TEST_F(LoadPicture, MemoryStaysBoundedByThePictureNotTheFile) {
    constexpr std::uint32_t width = 100'000'000;
    test_bmp::BmpFile f = test_bmp::rgb24(1, 3, std::vector<std::uint32_t>{0, 0, 0});
    std::vector<std::byte> header = test_bmp::truncated(f.bytes(), f.pixelOffset());
    for (int i = 0; i < 4; ++i)
        header[18 + i] = static_cast<std::byte>(width >> (8 * i));
    const std::string path = file("wide.bmp", header);
    std::filesystem::resize_file(path, f.pixelOffset() + 3 * std::uintmax_t{width} * 3);

    const Picture p = picture(4, 3);
    const long long before = peakResidentKb();
    EXPECT_EQ(loadPicture(path, p), 0);
    EXPECT_LT(peakResidentKb() - before, 64 * 1024);
    EXPECT_EQ(pixelsOf(p), std::vector<std::uint32_t>(12, 0xFF000000));
}

}  // namespace
