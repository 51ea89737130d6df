// Starts the game on the X display of $DISPLAY and watches its window from outside, as
// another client of the X server: when the first frame of the race is shown, how many
// frames are shown, and the processor time and peak memory of the game's process.  Nothing
// is added to the game: the frames are counted from the X server's damage reports on its
// window.
//   watch_game <seconds> <game executable> [process id of the X server]
// The game runs in its own folder (where its pictures are); after a settling second the
// figures are taken over <seconds>, then the game is ended.  Prints one "name value" line
// per figure; exits 1 with a line on standard error when the game shows no window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr double settlingSeconds = 1.0;
constexpr double windowDeadlineSeconds = 10.0;
// Damage reports less than this apart belong to one frame: a frame is at least a 5 ms
// pause apart from the next, and one present may reach the server as several pieces.
constexpr double sameFrameSeconds = 0.002;

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// User and system time of a process from its own accounting, in seconds.
double processorSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the name, which may hold spaces, begin with field 3.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    long user = 0;
    long system = 0;
    fields >> user >> system;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

long peakResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    }
    return 0;
}

pid_t startGame(const std::filesystem::path& game) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::filesystem::current_path(game.parent_path());
        execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

std::optional<pid_t> windowProcess(Display* x, Window window) {
    const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<pid_t> pid;
    if (format == 32 && count == 1) pid = pid_t(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
    return pid;
}

// Whether a row across the middle of the window holds anything but black: the race's first
// frame does, the opened window before it does not.
bool showsAFrame(Display* x, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x, window, &attributes)) return false;
    struct Deleter {
        void operator()(XImage* image) const { XDestroyImage(image); }
    };
    const std::unique_ptr<XImage, Deleter> row(XGetImage(
        x, window, 0, attributes.height / 2, unsigned(attributes.width), 1, AllPlanes, ZPixmap));
    if (!row) return false;
    for (int column = 0; column < attributes.width; ++column) {
        if ((XGetPixel(row.get(), column, 0) & 0xFFFFFF) != 0) return true;
    }
    return false;
}

// Waits up to the time for the next event; false when none came.
bool nextEvent(Display* x, double until, XEvent& event) {
    while (XPending(x) == 0) {
        const double left = until - now();
        if (left <= 0) return false;
        pollfd readable{ConnectionNumber(x), POLLIN, 0};
        poll(&readable, 1, int(left * 1000) + 1);
    }
    XNextEvent(x, &event);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <seconds> <game executable> [X server pid]\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const std::filesystem::path game = std::filesystem::absolute(argv[2]);
    const pid_t server = argc > 3 ? pid_t(std::atol(argv[3])) : 0;

    Display* x = XOpenDisplay(nullptr);
    int damageEvents = 0;
    int damageErrors = 0;
    if (x == nullptr || !XDamageQueryExtension(x, &damageEvents, &damageErrors)) {
        std::fprintf(stderr, "no X display with the damage extension\n");
        return 1;
    }
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    XSync(x, False);

    const double started = now();
    const pid_t pid = startGame(game);
    Window window = 0;
    double firstFrame = 0;
    XEvent event;
    // Its window, then its first frame of the race.
    while (firstFrame == 0 && nextEvent(x, started + windowDeadlineSeconds, event)) {
        if (window == 0 && event.type == MapNotify && windowProcess(x, event.xmap.window) == pid) {
            window = event.xmap.window;
            XDamageCreate(x, window, XDamageReportRawRectangles);
        } else if (window != 0 && event.type == damageEvents + XDamageNotify &&
                   showsAFrame(x, window)) {
            firstFrame = now();
        }
    }
    if (firstFrame == 0) {
        std::fprintf(stderr, "the game showed no frame within %.0f s\n", windowDeadlineSeconds);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 1;
    }

    // Frames: bursts of damage reports.
    long frames = 0;
    double lastReport = 0;
    double measureFrom = firstFrame + settlingSeconds;
    while (nextEvent(x, measureFrom, event)) {
    }
    const double cpuFrom = processorSeconds(pid);
    const double serverFrom = server > 0 ? processorSeconds(server) : 0;
    const double measureTo = measureFrom + seconds;
    while (nextEvent(x, measureTo, event)) {
        if (event.type != damageEvents + XDamageNotify) continue;
        const double at = now();
        if (at - lastReport >= sameFrameSeconds) ++frames;
        lastReport = at;
    }
    const double cpu = processorSeconds(pid) - cpuFrom;
    const double serverCpu = server > 0 ? processorSeconds(server) - serverFrom : 0;
    const double elapsed = now() - measureFrom;
    const long peak = peakResidentKiB(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(x);

    std::printf("startup_ms %.1f\n", (firstFrame - started) * 1e3);
    std::printf("seconds %.3f\n", elapsed);
    std::printf("frames %ld\n", frames);
    std::printf("cpu_seconds %.3f\n", cpu);
    if (server > 0) std::printf("server_cpu_seconds %.3f\n", serverCpu);
    std::printf("peak_rss_kib %ld\n", peak);
    return 0;
}
