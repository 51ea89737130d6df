/*
 * Scales changed screen rows into the window's pixels, or lends the screen's pages to the X server
 * when the sizes match. Both upload and render start at currentView, so whichever first meets a
 * new size redoes the scale and marks everything due. Uploads widen one pending row range until a
 * render shows and clears it.
 */
#include "surface_presenter.h"

#include <algorithm>
#include <utility>

#include "x11_window.h"

namespace platform::sdl {

std::optional<WindowPixels::View> SurfacePresenter::currentView() {
    std::optional<WindowPixels::View> view = pixels_->view();
    // SdlWindowSurface reports a surface as fresh only once, so the two flags carry that news to
    // later calls.
    if (view && view->fresh) {
        box_ = presenting::letterbox(view->width, view->height);
        scaler_.resize(box_.area.width, box_.area.height);
        screenDue_ = true;
        wholeDue_ = true;
    }
    return view;
}

bool SurfacePresenter::showsScreenItself(const WindowPixels::View& view,
                                         std::span<const std::uint32_t> pixels) {
    if (!showsScreenAsItIs(view)) return false;
    if (!std::exchange(sharingTried_, true)) {
        if (const std::optional<X11Window> x11 = x11WindowOf(window_))
            sharedScreen_ = SharedScreen::create(x11->display, x11->window, pixels);
    }
    return sharedScreen_ != nullptr;
}

void SurfacePresenter::upload(RowRange rows, std::span<const std::uint32_t> pixels) {
    const std::optional<WindowPixels::View> view = currentView();
    if (!view || pixels.empty()) return;
    // Set before the empty-rows return: an upload with no changed rows still lets render show the
    // whole frame.
    uploadedSinceRender_ = true;
    if (screenDue_) rows = {0, screenHeight};
    if (rows.empty()) return;
    if (!showsScreenItself(*view, pixels)) {
        // Four bytes per pixel: a box at x 100, y 50 with a pitch of 4000 starts 200400 bytes in.
        std::byte* origin = view->pixels + std::ptrdiff_t(box_.area.y) * view->pitch +
                            std::ptrdiff_t(box_.area.x) * 4;
        scaler_.scaleRows(pixels, rows, origin, view->pitch);
    }
    screenDue_ = false;
    // Rows 10 to 20, then 50 to 60, become 10 to 60.
    uploaded_ = uploaded_.empty() ? rows
                                  : RowRange{std::min(uploaded_.begin, rows.begin),
                                             std::max(uploaded_.end, rows.end)};
}

void SurfacePresenter::render() {
    const std::optional<WindowPixels::View> view = currentView();
    if (!view) return;
    const bool afterUpload = std::exchange(uploadedSinceRender_, false);
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) {
        wholeDue_ = true;
        return;
    }
    if (sharedScreen_ && showsScreenAsItIs(*view)) {
        if (!afterUpload) {
            wholeDue_ = true;  // the screen may be half drawn
            return;
        }
        sharedScreen_->show(wholeDue_ || uploaded_.empty() ? RowRange{0, screenHeight} : uploaded_);
    } else if (wholeDue_ || uploaded_.empty()) {
        pixels_->send(0, 0, view->width, view->height);
    } else {
        // areaRows counts from the top of the box, hence the added box_.area.y.
        const RowRange rows = scaler_.areaRows(uploaded_);
        pixels_->send(box_.area.x, box_.area.y + rows.begin, box_.area.width,
                      rows.end - rows.begin);
    }
    wholeDue_ = false;
    uploaded_ = {};
}

}  // namespace platform::sdl
