// The public BMP corpus, read from BMPSUITE_DIR where it is present: the good files load
// with exactly the expected pixels, the bad ones are refused or load without fault, and
// the questionable ones that our rules cover match their reference.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/bmp_decoder.h"

namespace {

namespace fs = std::filesystem;
constexpr std::uint32_t K = opaqueKeyColour;

fs::path suiteDir() {
    const char* dir = std::getenv("BMPSUITE_DIR");
    return dir ? fs::path(dir) : fs::path();
}

#define REQUIRE_SUITE()                                                                        \
    if (suiteDir().empty() || !fs::exists(suiteDir() / "index.tsv"))                           \
    GTEST_SKIP() << "skipped: no BMP corpus at '" << suiteDir().string()                       \
                 << "' (no index.tsv there); configure with -DBALLOONS_BMPSUITE_DIR=<folder> " \
                    "or set BMPSUITE_DIR to run the corpus tests"

std::vector<std::byte> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> out(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i)
        out[i] = static_cast<std::byte>(chars[i]);
    return out;
}

// One line of index.tsv.
struct Entry {
    std::string category, file, masks, note;
    int bitCount = 0;
    std::vector<std::string> expected;  // reference pictures, relative to the corpus
};

std::map<std::string, Entry> readIndex() {
    std::map<std::string, Entry> index;
    std::ifstream in(suiteDir() / "index.tsv");
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        std::vector<std::string> col;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, '\t');)
            col.push_back(c);
        if (col.size() < 15) continue;
        Entry e{col[0], col[1], col[11], col[14], std::atoi(col[5].c_str()), {}};
        std::stringstream refs(col[12]);
        for (std::string r; std::getline(refs, r, ';');)
            if (r != "-") e.expected.push_back(r);
        index[e.category + "/" + e.file] = e;
    }
    return index;
}

struct Pam {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};

Pam readPam(const fs::path& path) {
    const std::vector<std::byte> bytes = readFile(path);
    std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t end = text.find("ENDHDR\n");
    Pam pam;
    if (end == std::string::npos) return pam;
    std::stringstream header(text.substr(0, end));
    for (std::string key; header >> key;) {
        if (key == "WIDTH") header >> pam.width;
        if (key == "HEIGHT") header >> pam.height;
    }
    const std::size_t at = end + 7;
    const std::size_t n =
        static_cast<std::size_t>(pam.width) * static_cast<std::size_t>(pam.height);
    if (bytes.size() < at + 4 * n) return {};
    for (std::size_t i = 0; i < n; ++i) {
        auto c = [&](std::size_t k) {
            return std::to_integer<std::uint32_t>(bytes[at + 4 * i + k]);
        };
        pam.argb.push_back(c(3) << 24 | c(0) << 16 | c(1) << 8 | c(2));
    }
    return pam;
}

struct Decoded {
    platform::BmpResult result;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

Decoded decodeInto(const fs::path& file, int width, int height) {
    Decoded d{
        {}, width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), K)};
    d.result = platform::decodeBmp(readFile(file), platform::PictureView{width, height, d.pixels});
    return d;
}

// The widths of the red, green and blue channels, where the reference rounds them.
std::vector<int> channelBits(const Entry& e) {
    if (e.note.find("rounds v*255") == std::string::npos) return {};
    if (e.masks == "-") return {5, 5, 5};
    std::vector<int> bits;
    std::stringstream ss(e.masks);
    for (std::string m; std::getline(ss, m, ',') && bits.size() < 3;)
        bits.push_back(std::popcount(static_cast<std::uint32_t>(std::stoul(m, nullptr, 16))));
    return bits;
}

std::uint32_t repeatTopBits(std::uint32_t v, int n) {
    std::uint32_t out = 0;
    for (int at = 8 - n; at > -n; at -= n)
        out |= at >= 0 ? v << at : v >> -at;
    return out;
}

// Our value for a channel whose reference is v * 255 / (2^n - 1), rounded: narrow channels
// repeat their top bits (the n-bit value is recovered exactly from the rounded one); wide
// ones keep their top 8 bits, which lie within 1 of the reference.
bool channelMatches(std::uint32_t ours, std::uint32_t ref, int n) {
    if (n == 8 || n == 0) return ours == ref;
    if (n > 8) return ours + 1 >= ref && ours <= ref + 1;
    const auto max = static_cast<double>((1u << n) - 1);
    const auto v = static_cast<std::uint32_t>(std::lround(ref * max / 255.0));
    return ours == repeatTopBits(v, n);
}

// opaque: our pixels are opaque and the reference's transparent pixels are unwritten ones.
// fromReference: the file brings its own alpha.  opaqueOverTransparency: our pixels are
// opaque where the reference reads an alpha channel that we do not take.
enum class Alpha { opaque, fromReference, opaqueOverTransparency };

// Compares against the reference: a transparent reference pixel is one the file leaves
// unwritten, so it keeps the key colour.  Returns the number of pixels that differ.
int differences(const Decoded& d, const Pam& ref, const std::vector<int>& bits, Alpha alpha,
                std::string* first) {
    int count = 0;
    for (int y = 0; y < ref.height; ++y) {
        for (int x = 0; x < ref.width; ++x) {
            const std::uint32_t want = ref.argb[static_cast<std::size_t>(y * ref.width + x)];
            const std::uint32_t got = d.pixels[static_cast<std::size_t>(y * d.width + x)];
            bool same = true;
            if (want >> 24 == 0) {
                // The reference has no colour here to compare.
                same = alpha == Alpha::opaque          ? got == K
                       : alpha == Alpha::fromReference ? got >> 24 == 0
                                                       : got >> 24 == 0xFF;
            } else {
                const std::uint32_t wantAlpha = alpha == Alpha::fromReference ? want >> 24 : 0xFF;
                same = got >> 24 == wantAlpha;
                for (int c = 0; c < 3; ++c) {
                    const int shift = 16 - 8 * c;
                    same = same &&
                           channelMatches(got >> shift & 0xFF, want >> shift & 0xFF,
                                          bits.empty() ? 8 : bits[static_cast<std::size_t>(c)]);
                }
            }
            if (!same && count++ == 0 && first) {
                std::ostringstream s;
                s << "first at (" << x << "," << y << "): got " << std::hex << got << ", reference "
                  << want;
                *first = s.str();
            }
        }
    }
    return count;
}

void expectMatches(const Entry& e, std::size_t reference, Alpha alpha) {
    SCOPED_TRACE(e.category + "/" + e.file);
    ASSERT_LT(reference, e.expected.size());
    const Pam ref = readPam(suiteDir() / e.expected[reference]);
    ASSERT_GT(ref.width, 0);
    const Decoded d = decodeInto(suiteDir() / e.category / e.file, ref.width, ref.height);
    EXPECT_EQ(d.result.code, 0) << d.result.reason;
    std::string first;
    EXPECT_EQ(differences(d, ref, channelBits(e), alpha, &first), 0) << first;
}

TEST(BmpSuite, EveryGoodFileLoadsWithTheExpectedPixels) {
    REQUIRE_SUITE();
    int files = 0;
    for (const auto& [name, e] : readIndex()) {
        if (e.category != "g") continue;
        expectMatches(e, 0, Alpha::opaque);
        ++files;
    }
    EXPECT_EQ(files, 27);
}

// The questionable files whose reference our rules produce; the others are refused or
// differ on purpose (see the file list below).
TEST(BmpSuite, QuestionableFilesOurRulesCoverMatch) {
    REQUIRE_SUITE();
    const auto index = readIndex();
    struct Q {
        const char* file;
        std::size_t reference;
        Alpha alpha;
    };
    const Q matching[] = {
        {"pal1p1.bmp", 0, Alpha::opaque},
        {"pal2.bmp", 0, Alpha::opaque},
        {"pal2color.bmp", 0, Alpha::opaque},
        {"pal4rlecut.bmp", 0, Alpha::opaque},
        {"pal4rletrns.bmp", 0, Alpha::opaque},
        {"pal8offs.bmp", 0, Alpha::opaque},
        {"pal8os2-hs.bmp", 0, Alpha::opaque},
        {"pal8os2-sz.bmp", 0, Alpha::opaque},
        {"pal8os2sp.bmp", 0, Alpha::opaque},
        {"pal8os2v2-16.bmp", 0, Alpha::opaque},
        {"pal8os2v2-40sz.bmp", 0, Alpha::opaque},
        {"pal8os2v2-sz.bmp", 0, Alpha::opaque},
        {"pal8os2v2.bmp", 0, Alpha::opaque},
        {"pal8oversizepal.bmp", 0, Alpha::opaque},
        {"pal8rlecut.bmp", 0, Alpha::opaque},
        {"pal8rletrns.bmp", 0, Alpha::opaque},
        {"rgb16-231.bmp", 0, Alpha::opaque},
        {"rgb16-3103.bmp", 0, Alpha::opaque},
        {"rgb16faketrns.bmp", 0, Alpha::opaque},
        {"rgb24largepal.bmp", 0, Alpha::opaque},
        {"rgb24lprof.bmp", 0, Alpha::opaque},
        {"rgb24prof.bmp", 0, Alpha::opaque},
        {"rgb32-111110.bmp", 0, Alpha::opaque},
        {"rgb32-7187.bmp", 0, Alpha::opaque},
        {"rgb32-xbgr.bmp", 0, Alpha::opaque},
        {"rgb32fakealpha.bmp", 0, Alpha::opaque},
        {"rgb32h52.bmp", 0, Alpha::opaque},
        {"rgba32-1.bmp", 0, Alpha::fromReference},
        {"rgba32-1010102.bmp", 0, Alpha::fromReference},
        {"rgba32-2.bmp", 0, Alpha::fromReference},
        {"rgba32-61754.bmp", 0, Alpha::fromReference},
        {"rgba32-81284.bmp", 0, Alpha::fromReference},
    };
    for (const Q& q : matching) {
        const auto it = index.find(std::string("q/") + q.file);
        ASSERT_NE(it, index.end()) << q.file;
        expectMatches(it->second, q.reference, q.alpha);
    }
}

TEST(BmpSuite, QuestionableFilesWeRefuseGiveThree) {
    REQUIRE_SUITE();
    for (const char* file :
         {"pal1huffmsb.bmp", "rgb24jpeg.bmp", "rgb24png.bmp", "rgb24rle24.bmp", "rgba64.bmp"}) {
        SCOPED_TRACE(file);
        const Decoded d = decodeInto(suiteDir() / "q" / file, 127, 64);
        EXPECT_EQ(d.result.code, 3);
        EXPECT_EQ(d.pixels, std::vector<std::uint32_t>(127 * 64, K));
    }
}

// A 32-bit file with a 40-byte header has no alpha, whatever its unused byte holds; the
// alpha masks of 16-bit files, of 56-byte headers and of the alpha bit-field variant after
// a 40-byte header are not taken either: those pixels load opaque with the reference's colour.
TEST(BmpSuite, AlphaOnlyFromThirtyTwoBitFilesWithLongHeaders) {
    REQUIRE_SUITE();
    const auto index = readIndex();
    for (const char* file : {"rgb32fakealpha.bmp", "rgba16-4444.bmp", "rgba16-5551.bmp",
                             "rgba16-1924.bmp", "rgba32h56.bmp", "rgba32abf.bmp"})
        expectMatches(index.at(std::string("q/") + file), 0, Alpha::opaqueOverTransparency);
}

// Into pictures of the files' size, larger and much smaller, under the sanitizers of the
// debug build.
TEST(BmpSuite, EveryBadOrQuestionableFileGivesThreeOrLoads) {
    REQUIRE_SUITE();
    int files = 0;
    for (const char* category : {"b", "q"}) {
        for (const auto& entry : fs::directory_iterator(suiteDir() / category)) {
            SCOPED_TRACE(entry.path().string());
            for (auto [w, h] : {std::pair{127, 64}, {200, 100}, {3, 2}}) {
                const Decoded d = decodeInto(entry.path(), w, h);
                EXPECT_TRUE(d.result.code == 0 || d.result.code == 3);
                EXPECT_EQ(d.result.code == 0, d.result.reason.empty());
            }
            ++files;
        }
    }
    EXPECT_EQ(files, 20 + 43);
}

TEST(BmpSuite, ShortFileKeepsItsThirteenBottomRows) {
    REQUIRE_SUITE();
    const Decoded full = decodeInto(suiteDir() / "g" / "pal1.bmp", 127, 64);
    ASSERT_EQ(full.result.code, 0);
    const Decoded cut = decodeInto(suiteDir() / "b" / "shortfile.bmp", 127, 64);
    EXPECT_EQ(cut.result.code, 3);
    EXPECT_EQ(cut.result.reason, platform::bmp_reason::cutShort);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 127; ++x) {
            const auto i = static_cast<std::size_t>(y * 127 + x);
            ASSERT_EQ(cut.pixels[i], y >= 64 - 13 ? full.pixels[i] : K) << x << "," << y;
        }
    }
}

}  // namespace
