// The real executable, started in folders that lack a picture, hold a damaged one, or
// have no display to open: each ends with its report and status.  One virtual X server of
// its own serves the whole program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "race_pictures.h"
#include "support/bmp_builder.h"
#include "window/virtual_display.h"

namespace {

namespace fs = std::filesystem;

std::string report(int code, const char* message, int step) {
    return "\nAborting due to runtime error " + std::to_string(code) + " (" + message +
           ") at line " + std::to_string(step) + " of balloons()\n\n";
}

// A status from 0 to 255 is the program's own exit status, and one above 1000 is a death by
// signal. -1 means there was no pipe or the wait was given up.
struct Outcome {
    int status = -1;
    std::string standardError;
};

// Runs the game in the folder and gives its exit status and what it wrote to standard
// error; a game still running after the deadline is killed and reported as status -1.
Outcome runGame(const fs::path& folder, bool withDisplay) {
    int errorPipe[2];
    if (pipe(errorPipe) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(errorPipe[0]);
        // Standard error stays open across exec, so the parent sees end of file once the game has
        // ended.
        dup2(errorPipe[1], STDERR_FILENO);
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDIN_FILENO);
        if (!withDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        // _exit skips the exit handlers and stdio buffers copied from the test program. 126 and
        // 127 differ from the expected statuses 1, 2 and 3, so a failed start cannot pass for a
        // report.
        if (chdir(folder.c_str()) != 0) _exit(126);
        execl(BALLOONS_EXECUTABLE, "balloons", static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent holds a write end, read cannot report end of file, and each run would last
    // until the deadline.
    close(errorPipe[1]);
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pollfd readable{errorPipe[0], POLLIN, 0};
    for (;;) {
        // Worked out anew each round, so the twenty seconds cover the whole run and not each read.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The test for no time left comes first because poll takes a negative timeout as a wait
        // without limit.
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) != 1) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            close(errorPipe[0]);
            return {-1, outcome.standardError};
        }
        char buffer[256];
        const ssize_t got = read(errorPipe[0], buffer, sizeof buffer);
        if (got <= 0) break;
        outcome.standardError.append(buffer, static_cast<std::size_t>(got));
    }
    close(errorPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Signal 11 gives 1011, which no exit status can equal.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return outcome;
}

class FailureReportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The result is kept for SetUp, where a failed assertion stops each test before its body.
        displayStarted = display.start("1024x768x24");
        char pattern[] = "/tmp/balloons-failures-XXXXXX";
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
        root = mkdtemp(pattern);
        const fs::path pictures = root / "pictures";
        fs::create_directories(pictures);
        for (const PictureFile& file : pictureFiles) {
            const std::vector<std::uint32_t> pixels(
                static_cast<std::size_t>(file.width) * static_cast<std::size_t>(file.height),
                0xFF336699);
            test_bmp::writeFile(pictures / file.fileName,
                                test_bmp::rgb24(file.width, file.height, pixels).bytes());
        }
    }
    static void TearDownTestSuite() {
        fs::remove_all(root);
        display.stop();
    }

    void SetUp() override {
        ASSERT_TRUE(displayStarted) << "no virtual X server (Xvfb) could be started";
    }

    // A fresh folder holding the pictures before the given one; -1 for all nine.
    static fs::path folderWithPicturesBefore(int missing) {
        const fs::path folder = root / ("case" + std::to_string(++folders));
        fs::create_directories(folder);
        // The count is also the index of the first absent picture: 3 links pictures 0, 1 and 2.
        const int count = missing < 0 ? static_cast<int>(std::size(pictureFiles)) : missing;
        for (int i = 0; i < count; ++i) {
            fs::create_symlink(root / "pictures" / pictureFiles[i].fileName,
                               folder / pictureFiles[i].fileName);
        }
        return folder;
    }

    // Static because googletest makes a new fixture object for each test, while the server and the
    // picture folder serve them all.
    static inline VirtualDisplay display;
    static inline bool displayStarted = false;
    static inline fs::path root;
    static inline int folders = 0;
};

TEST_F(FailureReportTest, EachMissingPictureStopsAtItsStepWithFileNotFound) {
    for (int missing = 0; missing < static_cast<int>(std::size(pictureFiles)); ++missing) {
        const PictureFile& file = pictureFiles[missing];
        const Outcome outcome = runGame(folderWithPicturesBefore(missing), true);
        EXPECT_EQ(outcome.status, 2) << file.fileName << " missing";
        EXPECT_EQ(outcome.standardError, report(2, "file not found", file.loadStep))
            << file.fileName << " missing";
    }
}

TEST_F(FailureReportTest, PictureThatIsNoReadableBmpStopsWithFileIoError) {
    struct Case {
        int damaged;
        std::vector<std::byte> content;
    };
    const std::string text = "not a picture\n";
    std::vector<std::byte> notABmp(text.size());
    std::transform(text.begin(), text.end(), notABmp.begin(),
                   [](char c) { return static_cast<std::byte>(c); });
    const std::vector<std::uint32_t> pixels(balloonWidth * balloonHeight, 0xFF112233);
    const auto whole = test_bmp::rgb24(balloonWidth, balloonHeight, pixels);
    // The first case has no bitmap header at all; the second has a whole header but ends 1000
    // bytes into its pixels.
    const Case table[] = {
        {0, notABmp},
        {4, test_bmp::truncated(whole.bytes(), whole.pixelOffset() + 1000)},
    };
    for (const Case& c : table) {
        const fs::path folder = folderWithPicturesBefore(-1);
        const PictureFile& file = pictureFiles[c.damaged];
        const fs::path damaged = folder / file.fileName;
        // This removes the link, not the shared picture. Writing without it would follow the link
        // and damage that picture for later cases.
        fs::remove(damaged);
        test_bmp::writeFile(damaged, c.content);
        const Outcome outcome = runGame(folder, true);
        EXPECT_EQ(outcome.status, 3) << file.fileName;
        EXPECT_EQ(outcome.standardError, report(3, "file I/O error", file.loadStep))
            << file.fileName;
    }
}

TEST_F(FailureReportTest, NoDisplayStopsAtTheFirstStepWithIllegalFunctionCall) {
    // With all the pictures in place, the display is the one thing lacking.
    const Outcome outcome = runGame(folderWithPicturesBefore(-1), false);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.standardError, report(1, "illegal function call", 23));
}

}  // namespace
