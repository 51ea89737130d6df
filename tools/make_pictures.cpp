// Paints the game's nine pictures and writes them as 24-bit BMP files into the folder named
// by the only argument.  Everything comes from fixed formulas and a fixed integer hash, so
// every build writes the same bytes.
//
// The landscape repeats every 1600 columns because the game lays two copies side by side
// and scrolls them: every feature of it is a function of x with that period, or is placed
// with its distance to x wrapped.  The sprites have hard edges: a pixel is either the key
// colour or fully painted, since a pixel blended towards magenta would show as a pink fringe.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "race_pictures.h"
#include "scene_geometry.h"

namespace {

constexpr double pi = std::numbers::pi;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Rgb operator*(Rgb a, double k) {
    return {a.r * k, a.g * k, a.b * k};
}
Rgb mix(Rgb a, Rgb b, double t) {
    return a * (1 - t) + b * t;
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double smoothstep(double e0, double e1, double v) {
    const double t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Marks a pixel that stays transparent; painted pixels hold 24-bit colours only.
constexpr std::uint32_t transparent = 0x01000000u | keyColour;

struct Image {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    Image(int w, int h)
        : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), transparent) {}

    std::uint32_t& at(int x, int y) {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
    bool opaque(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] != transparent;
    }

    void set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        auto channel = [](double v) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
        };
        std::uint32_t packed = channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
        // A painted pixel must never read as the key colour.
        if (packed == keyColour) packed = 0xFF01FFu;
        at(x, y) = packed;
    }

    Rgb get(int x, int y) {
        const std::uint32_t p = at(x, y);
        return {double(p >> 16 & 0xFF), double(p >> 8 & 0xFF), double(p & 0xFF)};
    }
};

bool writeBmp(const std::string& path, const Image& image) {
    const int rowBytes = (image.width * 3 + 3) / 4 * 4;
    const std::uint32_t dataBytes = std::uint32_t(rowBytes) * std::uint32_t(image.height);
    std::vector<unsigned char> file(54 + dataBytes, 0);
    auto put16 = [&](std::size_t at, std::uint32_t v) {
        file[at] = static_cast<unsigned char>(v);
        file[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, 54 + dataBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(image.width));
    put32(22, std::uint32_t(image.height));  // positive: stored bottom-up
    put16(26, 1);
    put16(28, 24);
    put32(34, dataBytes);
    put32(38, 2835);  // 72 dots per inch
    put32(42, 2835);
    for (int y = 0; y < image.height; ++y) {
        std::size_t at = 54 + std::size_t(image.height - 1 - y) * std::size_t(rowBytes);
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t p =
                image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
            if (p == transparent) p = keyColour;
            file[at++] = static_cast<unsigned char>(p);
            file[at++] = static_cast<unsigned char>(p >> 8);
            file[at++] = static_cast<unsigned char>(p >> 16);
        }
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return bool(out);
}

// ---- Deterministic noise ------------------------------------------------------------

std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

double hash01(int a, int b, int seed) {
    const std::uint32_t h = hash(std::uint32_t(a) * 0x9E3779B1u ^
                                 hash(std::uint32_t(b) * 0x85EBCA77u ^ std::uint32_t(seed)));
    return double(h >> 8) / double(1u << 24);
}

constexpr int landscapeWidth = backgroundWidth;
constexpr int landscapeHeight = backgroundHeight;

int wrapIndex(int i, int n) {
    return ((i % n) + n) % n;
}

// Value noise on a lattice of cell x cell pixels that repeats every `period` cells in x.
double noise2(double x, double y, double cell, int period, int seed) {
    const double fx = x / cell, fy = y / cell;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const double tx = smoothstep(0, 1, fx - ix), ty = smoothstep(0, 1, fy - iy);
    const int x0 = wrapIndex(ix, period), x1 = wrapIndex(ix + 1, period);
    const double a = hash01(x0, iy, seed), b = hash01(x1, iy, seed);
    const double c = hash01(x0, iy + 1, seed), d = hash01(x1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Fractal noise in 0..1, periodic at the landscape's width when that width / cell is a
// whole number.
double fbm(double x, double y, double cell, int octaves, int seed) {
    double sum = 0, weight = 0.5, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += noise2(x, y, cell, int(std::lround(landscapeWidth / cell)), seed + o * 101) * weight;
        total += weight;
        weight *= 0.5;
        cell /= 2;
    }
    return sum / total;
}

// ---- The landscape ------------------------------------------------------------------

// Signed distance from a to b along the repeating landscape, in -800..800.
double wrappedDelta(double a, double b) {
    double d = std::fmod(a - b, double(landscapeWidth));
    if (d < -landscapeWidth / 2) d += landscapeWidth;
    if (d >= landscapeWidth / 2) d -= landscapeWidth;
    return d;
}

double turn(int x) {
    return 2 * pi * (x + 0.5) / landscapeWidth;
}

const Rgb skyTop{46, 104, 186};
// Deep enough at the horizon that the white gauge lines still stand out against it.
const Rgb skyHorizon{174, 206, 236};

Rgb skyAt(int x, int y) {
    const double v = clamp01(y / 400.0);
    Rgb c = mix(skyTop, skyHorizon, std::pow(v, 1.25));
    // A soft glow round the sun, far from the left edge where the game writes its text.
    const double sd = std::hypot(wrappedDelta(x, 1150), y - 120.0);
    c = mix(c, Rgb{255, 246, 214}, 0.45 * std::exp(-sd / 70.0));
    if (sd < 24) c = mix(c, Rgb{255, 252, 236}, smoothstep(24, 21, sd));
    return c;
}

// A heap of round billows on a flat base.
struct Cloud {
    double x, base, halfWidth, height;
    int billows;
    int seed;
};

constexpr std::array<Cloud, 7> clouds{{
    {300, 190, 105, 30, 6, 1},
    {560, 92, 62, 18, 4, 2},
    {790, 250, 125, 34, 7, 3},
    {1010, 136, 78, 22, 5, 4},
    {1345, 220, 115, 30, 6, 5},
    {1440, 82, 56, 16, 4, 6},
    {610, 318, 84, 16, 5, 7},
}};

// How much cloud covers the pixel (0..1) and how lit it is there (0 shadowed .. 1 lit).
void cloudAt(int x, int y, double& cover, double& light) {
    cover = 0;
    light = 1;
    for (const Cloud& c : clouds) {
        const double dx = wrappedDelta(x + 0.5, c.x);
        const double py = y + 0.5;
        if (std::abs(dx) > c.halfWidth * 1.3 || py > c.base + 2 ||
            py < c.base - 1.3 * c.halfWidth) {
            continue;
        }
        // A long flat body along the base, heaped with billows.
        double field = 1 - std::hypot(dx / c.halfWidth, (py - c.base) / (0.28 * c.halfWidth));
        double height = (c.base - py) / (0.28 * c.halfWidth) - 0.6;
        for (int k = 0; k < c.billows; ++k) {
            const double along = -1 + 2.0 * k / (c.billows - 1);
            const double bx = c.halfWidth * along * 0.8 + 8 * (hash01(k, 0, c.seed) - 0.5);
            const double r = c.halfWidth * (0.2 + 0.24 * (1 - along * along)) *
                             (0.8 + 0.4 * hash01(k, 1, c.seed));
            const double by = c.base - r * 0.55;
            const double f = 1 - std::hypot(dx - bx, py - by) / r;
            if (f > field) {
                field = f;
                height = (by - py) / r;
            }
        }
        if (field < -0.2) continue;
        const double n = fbm(x, y, 12.5, 3, c.seed * 7) - 0.5;
        const double a =
            smoothstep(0.0, 0.16, field + 0.14 * n) * smoothstep(c.base + 1.5, c.base - 2, py);
        if (a > cover) {
            cover = a;
            const double underside = smoothstep(c.base - 0.25 * c.halfWidth, c.base, py);
            light = clamp01(0.75 + 0.35 * height - 0.55 * underside + 0.6 * n);
        }
    }
}

double farHill(int x) {
    const double t = turn(x);
    return 360 + 14 * std::sin(2 * t + 0.7) + 9 * std::sin(5 * t + 2.1) + 5 * std::sin(9 * t + 4) +
           2.5 * std::sin(23 * t + 1);
}

double nearHill(int x) {
    const double t = turn(x);
    return 402 + 16 * std::sin(3 * t + 1.9) + 10 * std::sin(7 * t + 0.3) + 4 * std::sin(13 * t + 5);
}

double fieldsTop(int x) {
    return 432 + 4 * std::sin(2 * turn(x) + 0.4);
}

double riverCentre(int x) {
    const double t = turn(x);
    return 505 + 20 * std::sin(2 * t + 0.4) + 8 * std::sin(5 * t + 1.3);
}

double meadowTop(int x) {
    const double t = turn(x);
    return 566 + 3 * std::sin(4 * t) + 2 * std::sin(11 * t + 2) + 1.5 * std::sin(37 * t);
}

const std::array<Rgb, 6> fieldColours{{
    {118, 168, 68},
    {86, 136, 58},
    {214, 190, 96},
    {228, 208, 70},
    {150, 114, 74},
    {146, 186, 88},
}};

Rgb fieldAt(int x, int y) {
    // Bands of fields, narrower towards the horizon, each cut into plots by sheared
    // boundaries; hedgerows along every edge.
    constexpr std::array<double, 6> bandEdges{432, 448, 468, 492, 522, 566};
    int band = 0;
    while (band < 4 && y >= bandEdges[std::size_t(band) + 1])
        ++band;
    const double top = bandEdges[std::size_t(band)];
    const double shear = (hash01(band, 9, 31) - 0.5) * 1.2;
    const double u = std::fmod(x + 61 + band * 137 + shear * (y - top) + landscapeWidth * 4.0,
                               double(landscapeWidth));
    const int plots = 6 + band * 2;
    const double plotWidth = double(landscapeWidth) / plots;
    const int plot = int(u / plotWidth);
    const double inPlot = u - plot * plotWidth;
    const Rgb base =
        fieldColours[std::size_t(hash(std::uint32_t(band * 64 + plot) * 2654435761u) % 6u)];
    const double n = fbm(x, y, 50, 3, 400 + band);
    Rgb c = base * (0.88 + 0.24 * n);
    if (base.r > 140 && base.g < 130) {  // ploughed: furrows along the plot
        c = c * (0.9 + 0.1 * std::sin((inPlot + (y - top) * 2.0) * 1.3));
    }
    const double depth = (y - 432.0) / 134.0;  // far fields fade into the haze
    c = mix(c, skyHorizon, 0.28 * (1 - depth));
    const double hedgeWidth = 1.0 + 1.5 * depth;
    const bool hedge = inPlot < hedgeWidth || y - top < hedgeWidth * 0.8;
    if (hedge) c = Rgb{58, 92, 46} * (0.8 + 0.4 * n);
    return c;
}

enum class TreeKind { round, poplar, fir };

struct Tree {
    double x, y, size;
    TreeKind kind;
};

std::vector<Tree> makeTrees() {
    std::vector<Tree> trees;
    for (int k = 0; k < 70; ++k) {
        const double x = 60 + hash01(k, 0, 77) * 1480;
        const double y = 446 + std::pow(hash01(k, 1, 77), 0.8) * 112;
        const double pick = hash01(k, 2, 77);
        const TreeKind kind = pick < 0.6    ? TreeKind::round
                              : pick < 0.82 ? TreeKind::poplar
                                            : TreeKind::fir;
        trees.push_back({x, y, 3 + (y - 440) * 0.07, kind});
    }
    std::sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.y < b.y; });
    return trees;
}

// Where a point (relative to the foot of the trunk, in tree sizes) lies in the crown: below
// 1 inside; and where the crown's middle is, for the shading.
double crownDistance(const Tree& t, double px, double py, double& middle) {
    switch (t.kind) {
        case TreeKind::poplar:
            middle = -2.0;
            return std::hypot(px / 0.5, (py - middle) / 1.5);
        case TreeKind::fir: {
            middle = -1.6;
            const double height = (py + 0.4) / -2.8;  // 0 at the bottom of the crown, 1 at the tip
            if (height < 0 || height > 1) return 2;
            return std::abs(px) / (0.8 * (1 - height) + 0.05);
        }
        case TreeKind::round:
            break;
    }
    middle = -1.6;
    return std::hypot(px / 1.05, py - middle);
}

void paintTree(Image& img, const Tree& t) {
    const int r = int(std::ceil(t.size * 1.3)) + 2;
    for (int y = int(t.y - t.size * 3.6) - 1; y <= int(t.y) + 1; ++y) {
        for (int dx = -r; dx <= r; ++dx) {
            const int x = wrapIndex(int(std::floor(t.x)) + dx, landscapeWidth);
            const double px = dx + 0.5 - (t.x - std::floor(t.x));
            const double py = y + 0.5 - t.y;
            // Trunk, then the crown above it.
            if (std::abs(px) < std::max(0.6, t.size * 0.16) && py > -t.size * 0.9 && py < 0) {
                img.set(x, y, Rgb{84, 60, 40});
                continue;
            }
            double middle = 0;
            const double d = crownDistance(t, px / t.size, py / t.size, middle);
            const double wobble = 0.12 * (fbm(x, y, 6.25, 2, 501) - 0.5);
            if (d + wobble < 1) {
                const double lit =
                    clamp01(0.6 - 0.45 * (px / t.size) - 0.45 * (py / t.size - middle));
                const Rgb dark = t.kind == TreeKind::fir ? Rgb{24, 58, 40} : Rgb{34, 70, 34};
                const Rgb light = t.kind == TreeKind::fir ? Rgb{70, 118, 72} : Rgb{104, 152, 64};
                Rgb c = mix(dark, light, lit);
                c = c * (0.9 + 0.2 * fbm(x, y, 3.125, 2, 502));
                img.set(x, y, c);
            }
        }
    }
}

// A house standing on row `base`: whitewashed walls with small windows under a red roof,
// or a church tower with a slate spire; far ones fade into the haze.
void paintHouse(Image& img, int left, int width, int height, int base, bool church, double haze) {
    const int right = left + width;
    const int wallTop = base - height;
    const Rgb wall = church ? Rgb{214, 206, 188} : Rgb{232, 222, 198};
    for (int x = left; x <= right; ++x) {
        for (int y = wallTop; y <= base; ++y) {
            const bool window = !church && (x - left) % 4 == 2 && (y - wallTop) % 4 == 2;
            Rgb c = x == right ? wall * 0.78 : wall;
            if (window) c = Rgb{70, 70, 80};
            img.set(wrapIndex(x, landscapeWidth), y, mix(c, skyHorizon, haze));
        }
    }
    const double mid = (left + right) / 2.0;
    const int roofHeight = church ? 14 : int(width * 0.45) + 2;
    for (int y = wallTop - roofHeight; y < wallTop; ++y) {
        const double rise = double(y - (wallTop - roofHeight) + 1) / roofHeight;
        const double half = church ? 3.5 * rise : (width / 2.0 + 1) * rise;
        for (int x = left - 1; x <= right + 1; ++x) {
            const double dx = x - mid;
            if (std::abs(dx) <= half) {
                const Rgb roof = church ? Rgb{90, 96, 112} : Rgb{178, 74, 52};
                img.set(wrapIndex(x, landscapeWidth), y,
                        mix(dx > 0 ? roof * 0.75 : roof, skyHorizon, haze));
            }
        }
    }
}

void paintVillages(Image& img) {
    // A village on the ridge of the nearer hills, round its church.
    struct House {
        int x, width, height;
        bool church;
    };
    constexpr std::array<House, 8> village{{
        {868, 8, 6, false},
        {880, 12, 8, false},
        {896, 9, 7, false},
        {911, 14, 9, false},
        {930, 8, 26, true},
        {946, 13, 8, false},
        {963, 10, 7, false},
        {978, 12, 8, false},
    }};
    for (const House& h : village) {
        double ground = 0;
        for (int x = h.x; x <= h.x + h.width; ++x)
            ground = std::max(ground, nearHill(x));
        paintHouse(img, h.x, h.width, h.height, int(ground) + 3, h.church, 0.12);
    }
    // Farms out in the fields, larger the nearer they stand.
    struct Farm {
        int x, base;
    };
    constexpr std::array<Farm, 5> farms{
        {{250, 470}, {575, 549}, {1130, 462}, {1270, 556}, {1480, 488}}};
    for (const Farm& f : farms) {
        const double scale = 0.6 + (f.base - 440) * 0.012;
        const int width = int(14 * scale), height = int(8 * scale);
        paintHouse(img, f.x, width, height, f.base, false, 0.2 * (1 - scale / 2));
        paintHouse(img, f.x + width + 2, int(width * 0.7), int(height * 0.8), f.base, false,
                   0.2 * (1 - scale / 2));
    }
}

Image paintBackground() {
    Image img(landscapeWidth, landscapeHeight);
    for (int x = 0; x < landscapeWidth; ++x) {
        const double far = farHill(x), near = nearHill(x), fields = fieldsTop(x);
        const double river = riverCentre(x), meadow = meadowTop(x);
        const double riverHalf = 6 + 2 * std::sin(3 * turn(x) + 1);
        for (int y = 0; y < landscapeHeight; ++y) {
            Rgb c;
            if (y < far) {
                c = skyAt(x, y);
                double cover, light;
                cloudAt(x, y, cover, light);
                if (cover > 0) {
                    const Rgb cloud = mix(Rgb{178, 194, 218}, Rgb{255, 255, 255}, light);
                    c = mix(c, cloud, cover);
                }
            } else if (y < near) {
                const double n = fbm(x, y, 50, 3, 200);
                c = mix(Rgb{128, 158, 184}, Rgb{150, 176, 200}, n);
                c = mix(c, Rgb{108, 140, 168}, clamp01((y - far) / 60.0) * 0.5);
            } else if (y < fields) {
                // Sunlit slopes, lighter near the ridge, with woods of small round crowns.
                const double n = fbm(x, y, 25, 3, 300);
                const double ridge = clamp01((y - near) / 30.0);
                c = mix(Rgb{126, 170, 96}, Rgb{92, 138, 80}, ridge) * (0.92 + 0.16 * n);
                const double woods = fbm(x, y * 1.6, 50, 3, 301);
                if (woods > 0.56) {
                    const double crowns = noise2(x, y, 3.125, 512, 302);
                    c = mix(Rgb{54, 92, 58}, Rgb{84, 124, 70}, crowns) * (woods > 0.58 ? 1.0 : 0.9);
                }
                c = mix(c, skyHorizon, 0.22);
            } else if (y < meadow) {
                c = fieldAt(x, y);
                const double d = std::abs(y + 0.5 - river);
                const double half = riverHalf * (0.6 + 0.4 * (river - 430) / 100);
                if (d < half) {
                    const double ripple = fbm(x, y * 12.0, 50, 2, 600);
                    c = mix(Rgb{96, 146, 196}, Rgb{170, 204, 232}, ripple);
                } else if (d < half + 1.5) {
                    c = Rgb{92, 110, 64};
                }
            } else {
                const double front = clamp01((y - meadow) / 34.0);
                const double blades = fbm(x, y * 0.25, 3.125, 2, 700);
                c = mix(Rgb{104, 164, 62}, Rgb{82, 142, 48}, front);
                c = c * (0.82 + 0.34 * blades);
                const double h = hash01(x, y, 701);
                if (h > 0.996) c = h > 0.998 ? Rgb{250, 246, 220} : Rgb{240, 206, 60};
            }
            img.set(x, y, c);
        }
    }
    paintVillages(img);
    for (const Tree& t : makeTrees())
        paintTree(img, t);
    return img;
}

// ---- Balloons -----------------------------------------------------------------------

constexpr double balloonCentre = ropeColumn;  // the throat is centred where the rope hangs
constexpr double equator = 78.0;
constexpr double radius = 78.0;
constexpr double throatTop = 152.0;
constexpr double throatHalf = 9.5;

// Half the envelope's width at a row (y measured at the pixel's middle); 0 outside.
double envelopeHalfWidth(double y) {
    if (y < equator) {
        const double d = radius * radius - (y - equator) * (y - equator);
        return d > 0 ? std::sqrt(d) : 0;
    }
    if (y < throatTop) {
        const double s = (y - equator) / (throatTop - equator);
        return throatHalf + (radius - throatHalf) * std::pow(std::cos(s * pi / 2), 1.15);
    }
    if (y < balloonHeight) return throatHalf - (y - throatTop) * 0.12;
    return 0;
}

// How far (in pixels) a point lies inside a five-pointed star centred on the origin with one
// point upwards; negative outside.
double starInside(double dx, double dy, double inner, double outer) {
    const double r = std::hypot(dx, dy);
    const double a = std::atan2(dx, -dy);
    const double sector = std::fmod(a + 2 * pi + pi / 5, 2 * pi / 5) - pi / 5;
    const double tipX = outer, innerX = inner * std::cos(pi / 5), innerY = inner * std::sin(pi / 5);
    const double lx = r * std::cos(sector), ly = r * std::abs(std::sin(sector));
    return ((innerX - tipX) * ly + innerY * (tipX - lx)) / std::hypot(innerX - tipX, innerY);
}

// The colour of the fabric at a point of the envelope.
using Pattern = Rgb (*)(double gore, double v, double px, double py);

// gore: position around the envelope in gores (0..8 across the front); v: 0 at the crown,
// 1 at the throat; px, py: pixel position in the picture.
Rgb stripesRedWhite(double gore, double v, double px, double py) {
    const Rgb red{204, 28, 36}, white{246, 244, 240}, gold{250, 200, 40};
    Rgb c = int(std::floor(gore)) % 2 == 0 ? red : white;
    if (v < 0.06) c = red;
    // The star on the front: only the player's balloon has one.
    const double dx = px - balloonCentre, dy = py - 74;
    const double inside = starInside(dx, dy, 15, 36);
    if (inside >= 0) return inside < 2.2 ? Rgb{150, 90, 14} : gold;
    return c;
}

Rgb stripesBlueYellow(double gore, double v, double, double) {
    const Rgb blue{28, 78, 186}, yellow{250, 204, 44};
    Rgb c = int(std::floor(gore)) % 2 == 0 ? yellow : blue;
    if (v < 0.12 || v > 0.9) c = blue;
    return c;
}

Rgb bandGreenOrange(double gore, double v, double, double) {
    const Rgb green{36, 146, 78}, lightGreen{96, 190, 96}, orange{240, 128, 28};
    Rgb c = int(std::floor(gore)) % 2 == 0 ? green : lightGreen;
    const double f = gore - std::floor(gore);
    const double zig = 0.06 * std::abs(f - 0.5);
    if (v > 0.36 + zig && v < 0.52 - zig) c = orange;
    if (v > 0.55 - zig && v < 0.58 - zig) c = orange;
    return c;
}

Rgb hue(double h) {
    const double r = clamp01(std::abs(h * 6 - 3) - 1);
    const double g = clamp01(2 - std::abs(h * 6 - 2));
    const double b = clamp01(2 - std::abs(h * 6 - 4));
    return Rgb{r, g, b} * 230 + Rgb{12, 12, 12};
}

Rgb rainbow(double gore, double v, double, double) {
    const int g = int(std::floor(gore));
    Rgb c = hue(std::fmod(g / 8.0 + 0.02, 1.0));
    if (v < 0.07) c = Rgb{40, 40, 60};
    return c;
}

Rgb chevronsPurple(double gore, double v, double, double) {
    const Rgb purple{104, 48, 150}, lavender{226, 214, 246};
    const double f = gore - std::floor(gore);
    const double w = v * 9 + std::abs(f - 0.5) * 0.9;
    return int(std::floor(w)) % 2 == 0 ? purple : lavender;
}

Rgb diamondsTeal(double gore, double v, double, double) {
    const Rgb teal{0, 138, 150}, cream{244, 232, 200}, dark{26, 44, 64};
    const double a = gore + v * 10, b = gore - v * 10;
    Rgb c = (int(std::floor(a)) + int(std::floor(b))) % 2 == 0 ? teal : cream;
    if (v > 0.82) c = dark;
    return c;
}

Image paintBalloon(Pattern pattern) {
    Image img(balloonWidth, balloonHeight);
    const double lx = -0.55, ly = -0.55, lz = 0.63;  // light from the upper left, in front
    for (int y = 0; y < balloonHeight; ++y) {
        const double py = y + 0.5;
        const double half = envelopeHalfWidth(py);
        if (half <= 0) continue;
        const double slope = (envelopeHalfWidth(py + 0.5) - envelopeHalfWidth(py - 0.5));
        for (int x = 0; x < balloonWidth; ++x) {
            const double px = x + 0.5;
            const double sx = (px - balloonCentre) / half;
            if (std::abs(sx) >= 1) continue;
            const double sz = std::sqrt(1 - sx * sx);
            const double nl = std::sqrt(1 + slope * slope);
            const double nx = sx / nl, ny = -slope / nl, nz = sz / nl;
            const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
            Rgb c;
            if (py >= throatTop) {
                // The skirt: a dark band of heavier cloth round the mouth.
                c = Rgb{70, 52, 44} * (0.6 + 0.6 * diffuse);
            } else {
                const double phi = std::asin(sx);
                const double gore = (phi + pi / 2) / (pi / 8);
                const double v = py / throatTop;
                const Rgb fabric = pattern(gore, v, px, py);
                const double inGore = gore - std::floor(gore);
                const double bulge = 0.9 + 0.1 * std::sin(pi * inGore);
                c = fabric * ((0.3 + 0.8 * diffuse) * bulge);
                const double hx = lx, hy = ly, hz = lz + 1;
                const double hn = std::sqrt(hx * hx + hy * hy + hz * hz);
                const double highlight =
                    std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hn), 40);
                c = mix(c, Rgb{255, 255, 255}, 0.45 * highlight);
                // Seams between gores and round the crown.
                const double seamWidth = 0.06 / std::max(0.15, sz);
                if (inGore < seamWidth || std::abs(py - 10) < 0.6) c = c * 0.72;
            }
            img.set(x, y, c);
        }
    }
    // A dark edge inside the outline keeps the shape clear on any background.
    Image out = img;
    for (int y = 0; y < balloonHeight; ++y) {
        for (int x = 0; x < balloonWidth; ++x) {
            if (!img.opaque(x, y)) continue;
            if (!img.opaque(x - 1, y) || !img.opaque(x + 1, y) || !img.opaque(x, y - 1) ||
                (!img.opaque(x, y + 1) && y + 1 < balloonHeight)) {
                out.set(x, y, img.get(x, y) * 0.55);
            }
        }
    }
    return out;
}

// ---- Basket -------------------------------------------------------------------------

Image paintBasket() {
    Image img(basketWidth, basketHeight);
    for (int y = 0; y < basketHeight; ++y) {
        for (int x = 0; x < basketWidth; ++x) {
            const double px = x + 0.5;
            Rgb c;
            if (y < 4) {
                // The padded rim, rounded at its ends.
                const int inset = (y == 0 || y == 3) ? 1 : 0;
                if (x < inset || x > basketWidth - 1 - inset) continue;
                const double shade = std::array{1.05, 1.15, 0.9, 0.65}[std::size_t(y)];
                c = Rgb{124, 78, 40} * shade;
            } else {
                const double taper = 2 + (y - 4) * 0.12;
                if (px < taper || px > basketWidth - taper) continue;
                // Over and under: where a willow strand passes in front it is lit across
                // its width; where it passes behind, the upright stake shows.
                const int row = (y - 4) / 3, column = x / 4;
                const double across = ((y - 4) % 3 + 0.5) / 3.0;
                const double along = (x % 4 + 0.5) / 4.0;
                const bool strandInFront = (row + column) % 2 == 0;
                const double weave = strandInFront ? 0.72 + 0.4 * std::sin(pi * across)
                                                   : 0.6 + 0.3 * std::sin(pi * along);
                const double side = (px - basketWidth / 2) / (basketWidth / 2 - taper);
                const double round = 1.0 - 0.35 * side * side - 0.15 * side;
                c = (strandInFront ? Rgb{212, 164, 90} : Rgb{186, 136, 72}) * (weave * round);
                if (y >= basketHeight - 2) c = Rgb{110, 72, 38} * round;  // the base
            }
            img.set(x, y, c);
        }
    }
    return img;
}

// ---- Trophy -------------------------------------------------------------------------

constexpr double trophyCentre = trophyWidth / 2.0;

// Polished gold: bright and dark reflections that depend on the surface's sideways slope.
Rgb gold(double nx, double down) {
    const Rgb deep{112, 70, 8}, mid{214, 160, 38}, bright{255, 240, 170};
    Rgb c = mix(mid, deep, std::pow(std::abs(nx), 3.0));
    c = mix(c, bright, 0.85 * std::exp(-std::pow((nx + 0.45) / 0.13, 2)));
    c = mix(c, bright, 0.35 * std::exp(-std::pow((nx - 0.55) / 0.08, 2)));
    c = mix(c, deep, 0.35 * std::exp(-std::pow((nx - 0.12) / 0.1, 2)));
    return c * (1 - 0.25 * down);
}

double trophyHalfWidth(double y) {
    if (y < 16) return 0;
    if (y < 24) return 102;  // lip
    if (y < 172) {
        const double s = (y - 24) / 148;
        return 16 + 82 * std::pow(1 - std::pow(s, 2.2), 0.6);
    }
    if (y < 184) return 15;
    if (y < 200) return 15 + 10 * std::sin(pi * (y - 184) / 16);  // knot on the stem
    if (y < 212) return 13;
    if (y < 236) return 13 + 50 * std::pow((y - 212) / 24, 2.0);  // flared foot
    if (y < 244) return 66;
    if (y < 294) return 80;  // plinth
    if (y < 306) return 90;
    return 0;
}

Image paintTrophy() {
    Image img(trophyWidth, trophyHeight);
    for (int y = 0; y < trophyHeight; ++y) {
        const double py = y + 0.5;
        const double half = trophyHalfWidth(py);
        for (int x = 0; x < trophyWidth; ++x) {
            const double px = x + 0.5;
            const double dx = px - trophyCentre;
            Rgb c;
            bool painted = false;
            // The opening of the cup, seen from a little above.
            const double rimY = (py - 18) / 9.0;
            const double rimOuter = std::hypot(dx / 102, rimY);
            if (rimOuter < 1 && py < 24) {
                const double rimInner = std::hypot(dx / 92, (py - 18.5) / 6.0);
                // Inside the cup the far wall is lit and the near wall shadowed.
                const double depth = clamp01((py - 12.5) / 12.0);
                c = rimInner < 1 ? gold(-dx / 92 * 0.7, 0.2 + 0.8 * depth) * (1.0 - 0.35 * depth)
                                 : gold(dx / 102, 0) * 1.1;
                painted = true;
            } else if (std::abs(dx) < half) {
                const double nx = dx / half;
                if (py < 244) {
                    const double down = py < 172 ? (py - 24) / 148 : 0.2;
                    c = gold(nx, down);
                    if (py < 27 || (py > 168 && py < 172) || (py > 232 && py < 236)) c = c * 1.12;
                } else if (py < 294) {
                    // A dark wooden plinth with a small gold plate.
                    const double grain = fbm(px * 0.3, py * 4, 12.5, 2, 900);
                    c = Rgb{84, 40, 24} * (0.8 + 0.35 * grain) * (1 - 0.4 * nx * nx);
                    if (std::abs(dx) < 34 && py > 258 && py < 280) c = gold(nx * 0.4, 0.1);
                    if (std::abs(dx) < 32 && py > 260 && py < 278) {
                        c = Rgb{238, 214, 140};
                        // Two engraved lines, as of a name and a year.
                        const bool line = (py > 264 && py < 266 && std::abs(dx) < 24) ||
                                          (py > 271 && py < 273 && std::abs(dx) < 14);
                        if (line) c = Rgb{150, 112, 40};
                    }
                } else {
                    c = Rgb{56, 28, 18} * (1 - 0.4 * nx * nx);
                }
                painted = true;
            } else {
                // Handles: loops of gold on either side of the bowl.
                const double hx = std::abs(dx) - 96, hy = py - 80;
                const double outer = std::hypot(hx / 26, hy / 46),
                             inner = std::hypot(hx / 14, hy / 34);
                if (outer < 1 && inner > 1 && hx > -30) {
                    const double t = (outer - 0.5) / 0.5;
                    c = gold(std::clamp((t - 0.6) * 1.5 * (dx < 0 ? 1 : -1), -1.0, 1.0), 0.1);
                    painted = true;
                }
            }
            if (painted) img.set(x, y, c);
        }
    }
    // The plaque that the victory text is written on: plain and light under the text, in a
    // bevelled frame.
    const PixelBox plaque = plaqueOnTrophy;
    for (int y = plaque.top; y <= plaque.bottom; ++y) {
        for (int x = plaque.left; x <= plaque.right; ++x) {
            const int edge =
                std::min({y - plaque.top, plaque.bottom - y, x - plaque.left, plaque.right - x});
            Rgb c{250, 243, 222};
            if (edge == 0) c = Rgb{110, 70, 10};
            if (edge == 1)
                c = (y - plaque.top == 1 || x - plaque.left == 1) ? Rgb{255, 236, 150}
                                                                  : Rgb{176, 124, 30};
            if (edge == 2) c = Rgb{206, 190, 150};
            img.set(x, y, c);
        }
    }
    // A star embossed on the bowl beneath the plaque.
    for (int y = 112; y < 160; ++y) {
        for (int x = 98; x < 148; ++x) {
            const double dx = x + 0.5 - trophyCentre, dy = y + 0.5 - 135;
            const double inside = starInside(dx, dy, 9, 21);
            if (inside < 0) continue;
            const double nx = dx / trophyHalfWidth(y + 0.5);
            Rgb c = gold(nx - 0.25, 0.3) * 1.12;
            if (inside < 1.5) c = (dx + dy < 0) ? Rgb{255, 240, 170} : Rgb{130, 86, 14};
            img.set(x, y, c);
        }
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures <output folder>\n");
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/";
    auto pathOf = [&](const PictureFile& file) { return folder + std::string(file.fileName); };
    bool ok = writeBmp(pathOf(backgroundFile), paintBackground());
    constexpr std::array<Pattern, balloonPictureCount> patterns{
        stripesRedWhite, stripesBlueYellow, bandGreenOrange, rainbow, chevronsPurple, diamondsTeal};
    for (std::size_t i = 0; i < patterns.size(); ++i)
        ok = writeBmp(pathOf(balloonFiles[i]), paintBalloon(patterns[i])) && ok;
    ok = writeBmp(pathOf(basketFile), paintBasket()) && ok;
    ok = writeBmp(pathOf(trophyFile), paintTrophy()) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_pictures: could not write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
