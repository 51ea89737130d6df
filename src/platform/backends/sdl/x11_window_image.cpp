/*
 * Keeps one image as large as the window and sends rectangles of it to the same place in the
 * window. The caller takes the pixels from view(), draws, then calls send(). view() replaces the
 * image when the window's size has changed, which makes pointers from earlier views invalid.
 * shared_ records which kind of memory holds the pixels, and so decides how send() puts them and
 * how releaseImage() frees them.
 */
#include "x11_window_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <utility>

#include "x11_shared_memory.h"

namespace platform::sdl {
namespace {

// Looks only at what the window itself tells; pixel size, byte order and row length are known once
// an image exists, and isScreenLayout() tests them then.
bool takesScreenPixels(const Visual& v, int depth) {
    return depth == 24 && (v.c_class == TrueColor || v.c_class == DirectColor) &&
           v.red_mask == 0xFF0000 && v.green_mask == 0xFF00 && v.blue_mask == 0xFF;
}

// Rows must follow each other without padding: an image 801 pixels wide needs exactly 3204 bytes a
// row.
bool isScreenLayout(const XImage& image) {
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
           image.bytes_per_line == image.width * 4;
}

}  // namespace

std::unique_ptr<X11WindowImage> X11WindowImage::create(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (display == nullptr || !XGetWindowAttributes(display, window, &attributes) ||
        !takesScreenPixels(*attributes.visual, attributes.depth)) {
        return nullptr;
    }
    std::unique_ptr<X11WindowImage> image(new X11WindowImage(display, window, attributes));
    // An object is handed out only with its first image made; a later failure in view() can still
    // leave image_ null.
    if (!image->makeImage(attributes.width, attributes.height)) return nullptr;
    return image;
}

X11WindowImage::X11WindowImage(Display* display, Window window, const XWindowAttributes& attributes)
    : display_(display),
      window_(window),
      visual_(attributes.visual),
      depth_(attributes.depth),
      gc_(XCreateGC(display, window, 0, nullptr)),
      mayShare_(x11::mayShareMemory(display)) {}

// The display connection must still be open here, since both the detach and the freeing of the
// context use it.
X11WindowImage::~X11WindowImage() {
    releaseImage();
    XFreeGC(display_, gc_);
}

void X11WindowImage::releaseImage() {
    if (image_ == nullptr) return;
    if (shared_) {
        // Every put was waited for, so the server reads the segment no more.
        XShmDetach(display_, &segment_);
        // XDestroyImage does not free the pixels of an image from XShmCreateImage, so the mapping
        // is dropped separately.
        shmdt(segment_.shmaddr);
        XDestroyImage(image_);
    } else {
        image_->data = nullptr;  // the vector's, not Xlib's to free
        XDestroyImage(image_);
    }
    image_ = nullptr;
    shared_ = false;
    segment_ = {};
}

bool X11WindowImage::makeImage(int width, int height) {
    releaseImage();
    // Set before either path, so the next view() tells the caller that whatever was drawn earlier
    // is gone.
    fresh_ = true;
    if (mayShare_) {
        // Made without pixels at first, because the segment's size comes from the image's own
        // bytes_per_line.
        image_ = XShmCreateImage(display_, visual_, unsigned(depth_), ZPixmap, nullptr, &segment_,
                                 unsigned(width), unsigned(height));
        if (image_ != nullptr && isScreenLayout(*image_)) {
            segment_.shmid =
                shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line) * std::size_t(height),
                       IPC_CREAT | 0600);
            void* at = segment_.shmid < 0 ? reinterpret_cast<void*>(-1)
                                          : shmat(segment_.shmid, nullptr, 0);
            // Freed by the system once neither side has it attached any more.
            if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
            if (at != reinterpret_cast<void*>(-1)) {
                segment_.shmaddr = static_cast<char*>(at);
                segment_.readOnly = True;
                image_->data = segment_.shmaddr;
                if (x11::attachProvenSegment(display_, window_, *image_, segment_)) {
                    // Clears the test pattern that the proof left in the first row; the rest of a
                    // new segment is zero already.
                    std::memset(image_->data, 0, std::size_t(image_->bytes_per_line) * height);
                    shared_ = true;
                    return true;
                }
                // The server holds no attachment after a failed proof, so only this process's
                // mapping is left to drop.
                shmdt(at);
            }
        }
        // Shared memory failed here; it is not tried again for this window.
        mayShare_ = false;
        if (image_ != nullptr) XDestroyImage(image_);
        image_ = nullptr;
        segment_ = {};
    }
    // Sized before the image is made, because assign() may move the vector's memory and the image
    // keeps a plain pointer to it.
    ownPixels_.assign(std::size_t(width) * std::size_t(height), 0);
    image_ = XCreateImage(display_, visual_, unsigned(depth_), ZPixmap, 0,
                          reinterpret_cast<char*>(ownPixels_.data()), unsigned(width),
                          unsigned(height), 32, width * 4);
    if (image_ != nullptr && !isScreenLayout(*image_)) {
        // XDestroyImage would otherwise free the vector's memory.
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
    }
    return image_ != nullptr;
}

std::optional<WindowPixels::View> X11WindowImage::view() {
    // Only the window's size is wanted of the answer.
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display_, window_, &root, &x, &y, &width, &height, &border, &depth))
        return std::nullopt;
    // A null image_, left by an earlier failure, leads to another try even at an unchanged size.
    if (image_ == nullptr || int(width) != image_->width || int(height) != image_->height) {
        if (!makeImage(int(width), int(height))) return std::nullopt;
    }
    // The exchange reports a new image once: true in the first view after makeImage(), then false
    // until the next.
    return View{reinterpret_cast<std::byte*>(image_->data), image_->bytes_per_line, image_->width,
                image_->height, std::exchange(fresh_, false)};
}

void X11WindowImage::send(int x, int y, int width, int height) {
    // Empty rectangles are dropped, but nothing is clipped: the rectangle must lie inside the
    // image, or the server refuses a shared put.
    if (image_ == nullptr || width <= 0 || height <= 0) return;
    if (shared_) {
        XShmPutImage(display_, window_, gc_, image_, x, y, x, y, unsigned(width), unsigned(height),
                     False);
    } else {
        XPutImage(display_, window_, gc_, image_, x, y, x, y, unsigned(width), unsigned(height));
    }
    // The next frame is written into the same pixels: the server must have taken these.
    XSync(display_, False);
}

}  // namespace platform::sdl
