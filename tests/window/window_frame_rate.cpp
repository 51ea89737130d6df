// Measures the real window under a virtual X server: frames a second and the processor
// time of this program (percent of one core, from its own accounting) over ten seconds of
// a race-like frame loop, and the X server's share beside it.
//   window_frame_rate [seconds]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "backend.h"
#include "pictures/picture_store.h"
#include "platform.h"
#include "drawing/screen.h"
#include "virtual_display.h"

namespace {

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor time of another process of ours, from /proc, in seconds.
double processorSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    // Fields 14 and 15 are its user and system time in clock ticks; the name (field 2)
    // holds no spaces for Xvfb.
    for (int i = 1; i < 14 && stat >> field; ++i) {
    }
    long user = 0;
    long system = 0;
    stat >> user >> system;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

Picture filledPicture(int width, int height, std::uint32_t seed) {
    const Picture picture = createPicture(width, height);
    const platform::PictureView view = platform::pictureView(picture);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto r = std::uint32_t(x * 255 / width);
            const auto g = std::uint32_t(y * 255 / height);
            view.pixels[std::size_t(y) * width + x] = 0xFF000000u | r << 16 | g << 8 | seed;
        }
    }
    // A key-coloured corner, as balloon pictures have.
    for (int y = 0; y < height / 4; ++y) {
        for (int x = 0; x < width / 4; ++x)
            view.pixels[std::size_t(y) * width + x] = 0xFFFF00FFu;
    }
    platform::pictureChanged(picture);
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    VirtualDisplay xServer;
    if (!xServer.start("1280x1024x24")) {
        std::fprintf(stderr, "no Xvfb to measure on\n");
        return 77;
    }
    if (openDisplay(800, 600) != 0) return 1;
    const Picture background = filledPicture(1600, 600, 0x40);
    const Picture balloon = filledPicture(60, 80, 0xC0);

    const std::int64_t start = platform::backend::monotonicNs();
    const double startCpu = processorSeconds();
    const double startServerCpu = processorSecondsOf(xServer.pid());
    long frames = 0;
    std::int64_t drawingNs = 0;
    std::int64_t presentingNs = 0;
    while (platform::backend::monotonicNs() - start < std::int64_t(seconds * 1e9)) {
        const std::int64_t frameStart = platform::backend::monotonicNs();
        const float scroll = float(frames % 1600);
        lockScreen();
        blendPicture(background, -scroll, 0, 60);
        blendPicture(background, 1600 - scroll, 0, 60);
        for (int i = 0; i < 24; ++i) {
            drawPicture(balloon, float(100 + i * 27 % 640), float((i * 53 + frames) % 520));
        }
        for (int i = 0; i < 312; ++i) {
            const float y = float(i * 600 / 312);
            drawLine(0, y, 8, y, 0x55FFFFFFu);
        }
        drawText(8, 590, "Place: 12  Time: 0:00", 0xFFFFFFFFu);
        const std::int64_t drawn = platform::backend::monotonicNs();
        drawingNs += drawn - frameStart;
        unlockScreen();
        presentingNs += platform::backend::monotonicNs() - drawn;
        sleepMs(5);
        nextKey();
        ++frames;
    }
    const double wall = double(platform::backend::monotonicNs() - start) / 1e9;
    const double cpu = processorSeconds() - startCpu;
    const double serverCpu = processorSecondsOf(xServer.pid()) - startServerCpu;
    std::printf(
        "%ld frames in %.2f s: %.1f frames/s; this program %.1f%% of one core, "
        "the X server %.1f%%\n",
        frames, wall, double(frames) / wall, 100 * cpu / wall, 100 * serverCpu / wall);
    std::printf("a frame: %.2f ms drawing, %.2f ms presenting\n",
                double(drawingNs) / 1e6 / double(frames),
                double(presentingNs) / 1e6 / double(frames));
    // The window goes before its X server does.
    platform::closeScreen();
    platform::backend::closeWindow();
    return 0;
}
