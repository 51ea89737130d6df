// The blitters a programmer would reach for, on exactly the work of one crowded mid-race
// frame: the two background copies blended at weight 61/256 and the 24 key-colour picture
// copies, at the places drawScene puts them.  Each peer draws into its own copy of the
// screen; once per run its output is compared with ours from the same starting screen.
//
// How each peer is told the weight:
// - SDL, plain (ARGB8888 surfaces, colour key, blend mode left as created): alpha
//   modulation 61, which it applies as about 61/255 with its own rounding.
// - SDL, fast (XRGB8888 picture onto an XRGB8888 view of the screen, RLE acceleration):
//   alpha modulation 61, which its run-length path applies as (s - d) * 61 >> 8, our rule
//   exactly.  The key is given as the pixel is stored, 0xFFFF00FF: SDL_MapRGB gives
//   0x00FF00FF for this format, which the run-length encoder would never find.
// - SDL, fastest: as fast, but the background without colour key or RLE, which takes
//   SDL's vectorised alpha blit, also exact with our rule.  It leaves no pixel out, so it
//   does the same work only for a background without key pixels, as the shipped one is.
// - pixman: OVER with a solid mask of alpha 61 (61/255); key pixels become premultiplied
//   zero, so OVER leaves the screen unchanged there.  Its opaque variant gives it the
//   background as x8r8g8b8, with the same proviso as SDL's fastest.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#ifdef BALLOONS_HAVE_PIXMAN
#include <pixman.h>
#endif

#include "mid_race.h"
#include "pictures/picture_store.h"
#include "platform.h"
#include "drawing/screen.h"

namespace bench {
namespace {

enum class Part { frame, background, pictures };

constexpr std::uint32_t rgbMask = 0x00FFFFFFu;
constexpr int peerAlpha = 61;

bool isKey(std::uint32_t pixel) {
    return (pixel & rgbMask) == keyColour;
}

std::size_t screenPixelCount() {
    return static_cast<std::size_t>(platform::screenWidth) * platform::screenHeight;
}

// How far a peer's screen is from ours, in red, green and blue.
struct Difference {
    int pixels = 0;
    int largestStep = 0;
};

Difference compareRgb(std::span<const std::uint32_t> ours, std::span<const std::uint32_t> peer) {
    Difference difference;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (((ours[i] ^ peer[i]) & rgbMask) == 0) continue;
        ++difference.pixels;
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((ours[i] >> shift) & 0xFF);
            const int b = static_cast<int>((peer[i] >> shift) & 0xFF);
            difference.largestStep = std::max(difference.largestStep, std::abs(a - b));
        }
    }
    return difference;
}

// A screen with every byte value in every channel, so that the comparison meets every
// pair of picture and screen bytes that the pictures hold.
std::vector<std::uint32_t> noiseScreen() {
    std::mt19937 generator(61);
    std::vector<std::uint32_t> screen(screenPixelCount());
    for (std::uint32_t& pixel : screen)
        pixel = static_cast<std::uint32_t>(generator()) | 0xFF000000u;
    return screen;
}

// Our output for the frame's work over the given screen; the platform's screen is put back.
std::vector<std::uint32_t> ourOutput(const FrameWork& work, std::span<const std::uint32_t> start) {
    const std::span<std::uint32_t> screen = platform::screenPixels();
    const std::vector<std::uint32_t> saved(screen.begin(), screen.end());
    std::copy(start.begin(), start.end(), screen.begin());
    lockScreen();
    drawFrameWork(work, true, true);
    unlockScreen();
    std::vector<std::uint32_t> output(screen.begin(), screen.end());
    std::copy(saved.begin(), saved.end(), screen.begin());
    return output;
}

std::vector<std::uint32_t> pixelsOf(Picture picture) {
    const platform::PictureView view = platform::pictureView(picture);
    return {view.pixels.begin(), view.pixels.end()};
}

// The distinct pictures of the work: the background first, then each balloon and the
// basket once.
std::vector<Picture> distinctPictures(const FrameWork& work) {
    std::vector<Picture> distinct{work.background};
    for (const PictureCopy& copy : work.pictures)
        if (std::find(distinct.begin(), distinct.end(), copy.picture) == distinct.end())
            distinct.push_back(copy.picture);
    return distinct;
}

std::size_t indexOf(const std::vector<Picture>& distinct, Picture picture) {
    return static_cast<std::size_t>(std::find(distinct.begin(), distinct.end(), picture) -
                                    distinct.begin());
}

// ---- SDL ---------------------------------------------------------------------------

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface surfaceOver(std::span<std::uint32_t> pixels, int width, int height, Uint32 format) {
    return Surface(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, format));
}

bool holdsKeyPixels(Picture picture) {
    const platform::PictureView view = platform::pictureView(picture);
    return std::any_of(view.pixels.begin(), view.pixels.end(), isKey);
}

enum class SdlSetUp { plain, fast, fastest };

class SdlFrame {
  public:
    SdlFrame(const FrameWork& work, SdlSetUp setUp) : screenPixels_(screenPixelCount()) {
        const bool fast = setUp != SdlSetUp::plain;
        const Uint32 format = fast ? SDL_PIXELFORMAT_XRGB8888 : SDL_PIXELFORMAT_ARGB8888;
        screen_ = surfaceOver(screenPixels_, platform::screenWidth, platform::screenHeight, format);
        const std::vector<Picture> distinct = distinctPictures(work);
        pixels_.reserve(distinct.size());
        for (const Picture picture : distinct) {
            const platform::PictureView view = platform::pictureView(picture);
            pixels_.push_back(pixelsOf(picture));
            Surface surface = surfaceOver(pixels_.back(), view.width, view.height, format);
            if (!surface) continue;
            if (setUp == SdlSetUp::fastest && picture == work.background) {
                SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
            } else {
                const Uint32 key =
                    fast ? opaqueKeyColour : SDL_MapRGB(surface->format, 0xFF, 0x00, 0xFF);
                SDL_SetColorKey(surface.get(), SDL_TRUE, key);
                if (fast) SDL_SetSurfaceRLE(surface.get(), 1);
            }
            sources_.push_back(std::move(surface));
        }
        ok_ = screen_ && sources_.size() == distinct.size();
        if (!ok_) return;
        SDL_SetSurfaceAlphaMod(sources_[0].get(), peerAlpha);
        for (const int x : work.backgroundX)
            background_.push_back({sources_[0].get(), rectAt(x, 0, *sources_[0])});
        for (const PictureCopy& copy : work.pictures) {
            SDL_Surface* source = sources_[indexOf(distinct, copy.picture)].get();
            pictures_.push_back({source, rectAt(copy.x, copy.y, *source)});
        }
        // The first blit encodes the runs; that belongs to loading, not to the frame.
        draw(Part::frame);
    }

    bool ok() const { return ok_; }
    std::span<std::uint32_t> screen() { return screenPixels_; }

    void draw(Part part) {
        if (part != Part::pictures) blitAll(background_);
        if (part != Part::background) blitAll(pictures_);
    }

  private:
    struct Blit {
        SDL_Surface* source;
        SDL_Rect to;
    };

    static SDL_Rect rectAt(int x, int y, const SDL_Surface& source) {
        return SDL_Rect{x, y, source.w, source.h};
    }

    void blitAll(const std::vector<Blit>& blits) {
        for (const Blit& blit : blits) {
            SDL_Rect to = blit.to;  // SDL clips the rectangle it is given
            SDL_BlitSurface(blit.source, nullptr, screen_.get(), &to);
        }
    }

    std::vector<std::uint32_t> screenPixels_;
    Surface screen_;
    std::vector<std::vector<std::uint32_t>> pixels_;
    std::vector<Surface> sources_;
    std::vector<Blit> background_;
    std::vector<Blit> pictures_;
    bool ok_ = false;
};

// ---- pixman --------------------------------------------------------------------------

#ifdef BALLOONS_HAVE_PIXMAN
struct ImageUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using Image = std::unique_ptr<pixman_image_t, ImageUnref>;

Image imageOver(std::span<std::uint32_t> pixels, int width, int height, pixman_format_code_t f) {
    return Image(pixman_image_create_bits(f, width, height, pixels.data(), width * 4));
}

enum class PixmanSetUp { keyed, opaqueBackground };

class PixmanFrame {
  public:
    PixmanFrame(const FrameWork& work, PixmanSetUp setUp) : screenPixels_(screenPixelCount()) {
        screen_ = imageOver(screenPixels_, platform::screenWidth, platform::screenHeight,
                            PIXMAN_x8r8g8b8);
        const pixman_color_t maskColour{0, 0, 0, static_cast<std::uint16_t>(peerAlpha * 257)};
        mask_ = Image(pixman_image_create_solid_fill(&maskColour));
        const std::vector<Picture> distinct = distinctPictures(work);
        pixels_.reserve(distinct.size());
        for (const Picture picture : distinct) {
            const platform::PictureView view = platform::pictureView(picture);
            std::vector<std::uint32_t> premultiplied = pixelsOf(picture);
            for (std::uint32_t& pixel : premultiplied)
                pixel = isKey(pixel) ? 0u : (pixel | 0xFF000000u);
            pixels_.push_back(std::move(premultiplied));
            const bool opaque =
                setUp == PixmanSetUp::opaqueBackground && picture == work.background;
            sources_.push_back(imageOver(pixels_.back(), view.width, view.height,
                                         opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8));
        }
        ok_ = screen_ && mask_ &&
              std::all_of(sources_.begin(), sources_.end(), [](const Image& i) { return !!i; });
        if (!ok_) return;
        for (const int x : work.backgroundX)
            background_.push_back({sources_[0].get(), x, 0});
        for (const PictureCopy& copy : work.pictures)
            pictures_.push_back({sources_[indexOf(distinct, copy.picture)].get(), copy.x, copy.y});
    }

    bool ok() const { return ok_; }
    std::span<std::uint32_t> screen() { return screenPixels_; }

    void draw(Part part) {
        if (part != Part::pictures) compositeAll(background_, mask_.get());
        if (part != Part::background) compositeAll(pictures_, nullptr);
    }

  private:
    struct Composite {
        pixman_image_t* source;
        int x;
        int y;
    };

    void compositeAll(const std::vector<Composite>& composites, pixman_image_t* mask) {
        for (const Composite& c : composites) {
            const int width = pixman_image_get_width(c.source);
            const int height = pixman_image_get_height(c.source);
            pixman_image_composite32(PIXMAN_OP_OVER, c.source, mask, screen_.get(), 0, 0, 0, 0, c.x,
                                     c.y, width, height);
        }
    }

    std::vector<std::uint32_t> screenPixels_;
    Image screen_;
    Image mask_;
    std::vector<std::vector<std::uint32_t>> pixels_;
    std::vector<Image> sources_;
    std::vector<Composite> background_;
    std::vector<Composite> pictures_;
    bool ok_ = false;
};
#endif

// ---- The benchmarks --------------------------------------------------------------------

template <class Peer>
void comparePeerWithOurs(benchmark::State& state, const FrameWork& work, Peer& peer) {
    const std::vector<std::uint32_t> start = noiseScreen();
    const std::vector<std::uint32_t> ours = ourOutput(work, start);
    std::copy(start.begin(), start.end(), peer.screen().begin());
    peer.draw(Part::frame);
    const Difference difference = compareRgb(ours, peer.screen());
    state.counters["rgb_mismatches"] = difference.pixels;
    state.counters["largest_step"] = difference.largestStep;
}

// Set-ups that blend every background pixel do our work only where none is a key pixel.
template <class Peer, class SetUp>
void runPeer(benchmark::State& state, Part part, SetUp setUp, bool blendsKeyPixels = false) {
    const char* whyNot = nullptr;
    const FrameWork* work = midRaceFrame(Crowd::allShown, &whyNot);
    if (work == nullptr) {
        state.SkipWithError(whyNot);
        return;
    }
    if (blendsKeyPixels && holdsKeyPixels(work->background)) {
        static const std::string why =
            std::string(notTheSameWork) + "the background holds key pixels, which it would draw";
        state.SkipWithError(why.c_str());
        return;
    }
    Peer peer(*work, setUp);
    if (!peer.ok()) {
        state.SkipWithError("the peer could not set up its pictures");
        return;
    }
    // The peer's screen starts as ours does in the race, not as the noise of the check.
    const std::span<const std::uint32_t> racing = platform::screenPixels();
    std::copy(racing.begin(), racing.end(), peer.screen().begin());
    for (auto _ : state) {
        peer.draw(part);
        benchmark::ClobberMemory();
    }
    if (part == Part::frame) comparePeerWithOurs(state, *work, peer);
}

void BM_SdlPlain(benchmark::State& state, Part part) {
    runPeer<SdlFrame>(state, part, SdlSetUp::plain);
}
void BM_SdlFast(benchmark::State& state, Part part) {
    runPeer<SdlFrame>(state, part, SdlSetUp::fast);
}
void BM_SdlFastest(benchmark::State& state, Part part) {
    runPeer<SdlFrame>(state, part, SdlSetUp::fastest, true);
}
BENCHMARK_CAPTURE(BM_SdlPlain, frame, Part::frame)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SdlPlain, background, Part::background)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SdlPlain, pictures, Part::pictures);
BENCHMARK_CAPTURE(BM_SdlFast, frame, Part::frame);
BENCHMARK_CAPTURE(BM_SdlFast, background, Part::background);
BENCHMARK_CAPTURE(BM_SdlFast, pictures, Part::pictures);
BENCHMARK_CAPTURE(BM_SdlFastest, frame, Part::frame);
BENCHMARK_CAPTURE(BM_SdlFastest, background, Part::background);

#ifdef BALLOONS_HAVE_PIXMAN
void BM_Pixman(benchmark::State& state, Part part) {
    runPeer<PixmanFrame>(state, part, PixmanSetUp::keyed);
}
void BM_PixmanOpaque(benchmark::State& state, Part part) {
    runPeer<PixmanFrame>(state, part, PixmanSetUp::opaqueBackground, true);
}
BENCHMARK_CAPTURE(BM_Pixman, frame, Part::frame);
BENCHMARK_CAPTURE(BM_Pixman, background, Part::background);
BENCHMARK_CAPTURE(BM_Pixman, pictures, Part::pictures);
BENCHMARK_CAPTURE(BM_PixmanOpaque, frame, Part::frame);
BENCHMARK_CAPTURE(BM_PixmanOpaque, background, Part::background);
#endif

}  // namespace
}  // namespace bench
