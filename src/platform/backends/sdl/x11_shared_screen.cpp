#include "x11_shared_screen.h"

#include "x11_shared_memory.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::sdl {
namespace {

constexpr std::size_t rowBytes = screenWidth * sizeof(std::uint32_t);

// Whether the window's pixels, as the X server takes them from an image, are the screen's:
// a true-colour visual (or the direct-colour one the toolkit gives an identity colour map),
// 32 bits, blue in the lowest byte, and a top byte that shows nothing.
bool takesScreenPixels(const XWindowAttributes& window, const XImage& image) {
    const Visual& v = *window.visual;
    return window.depth == 24 && (v.c_class == TrueColor || v.c_class == DirectColor) &&
           v.red_mask == 0xFF0000 && v.green_mask == 0xFF00 && v.blue_mask == 0xFF &&
           image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
           image.bytes_per_line == int(rowBytes);
}

}  // namespace

std::unique_ptr<SharedScreen> SharedScreen::create(Display* display, Window window,
                                                   std::span<const std::uint32_t> screen) {
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    XWindowAttributes attributes{};
    if (display == nullptr || screen.size() != std::size_t{screenWidth} * screenHeight ||
        reinterpret_cast<std::uintptr_t>(screen.data()) % page != 0 ||
        !x11::mayShareMemory(display) || !XGetWindowAttributes(display, window, &attributes)) {
        return nullptr;
    }
    std::unique_ptr<SharedScreen> shared(new SharedScreen(display, window, screen));
    SharedScreen& s = *shared;
    s.sharedBytes_ = screen.size_bytes() / page * page;
    s.sharedRows_ = int(s.sharedBytes_ / rowBytes);
    const std::size_t lastBytes = (screenHeight - s.sharedRows_) * rowBytes;

    // Both segments are made and attached where the system likes first; the screen's pages
    // are swapped only once the X server has taken them.
    for (auto [segment, bytes] : {std::pair{&s.screenPages_, s.sharedBytes_},
                                  std::pair{&s.lastRows_, (lastBytes + page - 1) / page * page}}) {
        segment->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment->info.shmid < 0) return nullptr;
        void* at = shmat(segment->info.shmid, nullptr, 0);
        // Freed by the system once neither side has it attached any more.
        shmctl(segment->info.shmid, IPC_RMID, nullptr);
        if (at == reinterpret_cast<void*>(-1)) return nullptr;
        segment->info.shmaddr = static_cast<char*>(at);
        segment->info.readOnly = True;
    }
    s.screenPages_.image = XShmCreateImage(
        display, attributes.visual, unsigned(attributes.depth), ZPixmap,
        s.screenPages_.info.shmaddr, &s.screenPages_.info, screenWidth, unsigned(s.sharedRows_));
    s.lastRows_.image = XShmCreateImage(display, attributes.visual, unsigned(attributes.depth),
                                        ZPixmap, s.lastRows_.info.shmaddr, &s.lastRows_.info,
                                        screenWidth, unsigned(screenHeight - s.sharedRows_));
    if (s.screenPages_.image == nullptr || s.lastRows_.image == nullptr ||
        !takesScreenPixels(attributes, *s.screenPages_.image)) {
        return nullptr;
    }
    for (Segment* segment : {&s.screenPages_, &s.lastRows_}) {
        if (!x11::attachProvenSegment(display, window, *segment->image, segment->info))
            return nullptr;
    }
    s.gc_ = XCreateGC(display, window, 0, nullptr);

    char* const elsewhere = s.screenPages_.info.shmaddr;
    std::memcpy(elsewhere, screen.data(), s.sharedBytes_);
    // The same pixels at the same address: only the pages under them change.
    char* const pixels = reinterpret_cast<char*>(const_cast<std::uint32_t*>(screen.data()));
    if (shmat(s.screenPages_.info.shmid, pixels, SHM_REMAP) != pixels) {
        return nullptr;  // the screen's own pages are still in place
    }
    shmdt(elsewhere);
    s.screenPages_.info.shmaddr = pixels;
    s.screenPages_.image->data = s.screenPages_.info.shmaddr;
    return shared;
}

SharedScreen::~SharedScreen() {
    char* const screen = reinterpret_cast<char*>(const_cast<std::uint32_t*>(screen_.data()));
    if (screenPages_.info.shmaddr == screen) {
        // Private pages with the same contents take the shared ones' place in one step.
        void* fresh =
            mmap(nullptr, sharedBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fresh != MAP_FAILED) {
            std::memcpy(fresh, screen, sharedBytes_);
            mremap(fresh, sharedBytes_, sharedBytes_, MREMAP_MAYMOVE | MREMAP_FIXED, screen);
        }
    } else if (screenPages_.info.shmaddr != nullptr) {
        shmdt(screenPages_.info.shmaddr);
    }
    if (lastRows_.info.shmaddr != nullptr) shmdt(lastRows_.info.shmaddr);
    if (gc_ != nullptr) XFreeGC(display_, gc_);
    // Only the images' descriptions are freed: their pixels are the segments'.
    for (XImage* image : {screenPages_.image, lastRows_.image}) {
        if (image != nullptr) XDestroyImage(image);
    }
}

void SharedScreen::show(RowRange rows) {
    rows.begin = std::clamp(rows.begin, 0, screenHeight);
    rows.end = std::clamp(rows.end, rows.begin, screenHeight);
    GC gc = gc_;
    if (rows.begin < sharedRows_) {
        const int end = std::min(rows.end, sharedRows_);
        XShmPutImage(display_, window_, gc, screenPages_.image, 0, rows.begin, 0, rows.begin,
                     screenWidth, unsigned(end - rows.begin), False);
    }
    if (rows.end > sharedRows_) {
        const int begin = std::max(rows.begin, sharedRows_);
        std::memcpy(lastRows_.info.shmaddr + std::size_t(begin - sharedRows_) * rowBytes,
                    screen_.data() + std::size_t(begin) * screenWidth,
                    std::size_t(rows.end - begin) * rowBytes);
        XShmPutImage(display_, window_, gc, lastRows_.image, 0, begin - sharedRows_, 0, begin,
                     screenWidth, unsigned(rows.end - begin), False);
    }
    // The server reads the screen's pages when it gets to the request: the next frame
    // must not be drawn into them before it has.
    XSync(display_, False);
}

}  // namespace platform::sdl
