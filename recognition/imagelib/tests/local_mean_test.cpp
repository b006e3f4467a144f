// Pixels darker than their surroundings: the shared rule, the dark-detail mask, and the
// loading path that binarises by the local mean difference.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bit_images.h"
#include "filter_test_images.h"
#include "local_contrast.h"
#include "synthetic_images.h"
#include "test_jpeg.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using filtertest::randomImage;
using vqtest::bitAt;
using vqtest::countBits;
using vqtest::makeGray;
using vqtest::makeImage;
using vqtest::Pict;

// The rule written out plainly: window means by brute force, then the eight samples.
Pict referenceMarks(const Pict &grey, int32_t r, int32_t a, int margin) {
    const int32_t w = grey->width, h = grey->height;
    uint64_t total = 0;
    for (int32_t i = 0; i < grey->cje * h; ++i) total += grey->data[i];
    const int outside = static_cast<int>(static_cast<double>(total) / (grey->cje * h) + 0.5);
    auto level = [&](int32_t x, int32_t y) {
        return x >= 0 && x < w && y >= 0 && y < h ? grey.row(y)[x] : outside;
    };
    auto mean = [&](int32_t x, int32_t y) {
        int64_t sum = 0;
        for (int32_t j = -r; j <= r; ++j) {
            for (int32_t i = -r; i <= r; ++i) sum += level(x + i, y + j);
        }
        return static_cast<float>(sum) / (static_cast<float>(2 * r + 1) * (2 * r + 1));
    };
    Pict bin = vqtest::makeBits(w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int v = grey.row(y)[x];
            auto c = [&](int32_t dx, int32_t dy) {
                const int32_t px = x + dx, py = y + dy;
                if (px < 0 || px >= w || py < 0 || py >= h) return 255 - v > margin;
                return mean(px, py) - static_cast<float>(v) > static_cast<float>(margin);
            };
            const bool axis = (c(r, 0) && c(-r, 0)) || (c(0, -r) && c(0, r));
            const bool diagonal = (c(-a, -a) && c(a, a)) || (c(a, -a) && c(-a, a));
            if (axis && diagonal) vqtest::setBitAt(*bin, x, y);
        }
    }
    return bin;
}

Pict marks(const Pict &grey, int32_t r, int32_t a, int margin) {
    Pict bin = vqtest::makeBits(grey->width, grey->height);
    EXPECT_EQ(vi::markDarkerThanSurroundings(grey.get(), bin.get(), r, a, margin), VI_OK);
    return bin;
}

TEST(LocalContrast, SamplesOnTheAxesAndTheDiagonals) {
    // A flat image: inside points differ by 0, points outside by 255 - 100. Radius 3, diagonal
    // 2, so the image's size decides which of the eight samples count as darker.
    Pict flat = makeGray(4, 10, [](int32_t, int32_t) { return 100; });
    // At (1, 1) of 4 x 10: (+-3, 0), (0, -3), (2, -2), (-2, +-2) lie outside; (0, 3) and
    // (2, 2) inside. Darker left and right, and along the diagonal (2, -2) / (-2, 2): black.
    EXPECT_TRUE(bitAt(*marks(flat, 3, 2, 35), 1, 1));
    // At the centre of 5 x 5 every axis sample lies outside and every diagonal one inside:
    // darker along both axes, along no diagonal: white.
    Pict square = makeGray(5, 5, [](int32_t, int32_t) { return 100; });
    EXPECT_FALSE(bitAt(*marks(square, 3, 2, 35), 2, 2));
    EXPECT_EQ(countBits(*marks(square, 3, 2, 35)), countBits(*referenceMarks(square, 3, 2, 35)));
    // Outside the image counts as 255 - v: a level of 220 is not darker by more than 35.
    Pict light = makeGray(4, 10, [](int32_t, int32_t) { return 220; });
    EXPECT_FALSE(bitAt(*marks(light, 3, 2, 35), 1, 1));
}

TEST(LocalContrast, MatchesTheRuleWrittenOut) {
    const struct {
        int32_t width, height, r, a, margin;
    } cases[] = {{23, 17, 0, 0, 10}, {23, 17, 1, 1, 10}, {31, 19, 2, 1, 35},
                 {29, 33, 5, 4, 35}, {9, 7, 6, 4, 10},   {40, 12, 3, 2, 0}};
    for (const auto &c : cases) {
        for (uint64_t seed = 1; seed <= 2; ++seed) {
            Pict grey = randomImage(c.width, c.height, 8, seed);
            EXPECT_TRUE(vqtest::sameBits(*marks(grey, c.r, c.a, c.margin),
                                         *referenceMarks(grey, c.r, c.a, c.margin)))
                << c.width << "x" << c.height << " r " << c.r << " seed " << seed;
        }
    }
}

TEST(DarkDetailMask, ThinDarkLineOnLightGround) {
    // 250 dpi: radius 18, diagonal 13. A line two pixels wide of level 60 on 230.
    Pict page = makeGray(
        200, 150, [](int32_t x, int32_t) { return x == 100 || x == 101 ? 60 : 230; }, 250);
    page->format = VI_FORMAT_JPEG;
    Pict mask;
    ASSERT_EQ(vi::makeDarkDetailMask(page.get(), mask.get()), VI_OK);
    EXPECT_EQ(mask->depth, 1);
    EXPECT_EQ(mask->cje, CalculateCje(200, 1));
    EXPECT_EQ(mask->format, VI_FORMAT_JPEG);
    EXPECT_EQ(mask->res, 250);
    EXPECT_EQ(countBits(*mask), 2 * 150);
    for (int32_t y = 0; y < 150; ++y) {
        EXPECT_TRUE(bitAt(*mask, 100, y));
        EXPECT_TRUE(bitAt(*mask, 101, y));
    }
    Pict bin;
    Pict palette = makeImage(8, 8, 8);
    vqtest::setPalette(*palette, {{0, 0, 0}});
    EXPECT_EQ(vi::makeDarkDetailMask(palette.get(), bin.get()), VI_ERR_PARAM);
    Pict colour = makeImage(8, 8, 24);
    EXPECT_EQ(vi::makeDarkDetailMask(colour.get(), bin.get()), VI_ERR_PARAM);
    EXPECT_EQ(vi::makeDarkDetailMask(page.get(), nullptr), VI_ERR_PARAM);
    EXPECT_EQ(bin->data, nullptr);
}

Pict binarized(const Pict &grey) {
    Pict bin;
    EXPECT_EQ(vi::binarizeByLocalMeanDifference(grey.get(), bin.get()), VI_OK);
    return bin;
}

// Black pixels where mask is (or is not) ink.
struct Hits {
    int64_t inkBlack = 0, ink = 0, groundBlack = 0, ground = 0;
};

Hits hits(const Pict &bin, const Pict &inkMask) {
    Hits h;
    for (int32_t y = 0; y < bin->height; ++y) {
        for (int32_t x = 0; x < bin->width; ++x) {
            const bool ink = inkMask.row(y)[x] == 0;
            const bool black = bitAt(*bin, x, y);
            (ink ? h.ink : h.ground) += 1;
            (ink ? h.inkBlack : h.groundBlack) += black;
        }
    }
    return h;
}

TEST(LocalMeanBinarization, UnevenlyLitText) {
    // Text 70 levels darker than a ground that runs from 110 on the left to 250 on the right:
    // no single threshold separates it, the local rule does.
    Pict ink = vqtest::makeTextBlobs(600, 300, 200, 255, 0, 5);
    Pict page = makeGray(
        600, 300,
        [&](int32_t x, int32_t y) {
            const int ground = 110 + x * 140 / 599;
            return ink.row(y)[x] == 0 ? ground - 70 : ground;
        },
        200);
    Pict before;
    ASSERT_EQ(VICopyCPictToCPict(page.get(), before.get()), VI_OK);
    Pict bin = binarized(page);
    EXPECT_EQ(std::memcmp(page->data, before->data, page->cje * page->height), 0);  // only read
    const Hits h = hits(bin, ink);
    EXPECT_GT(h.inkBlack, h.ink * 3 / 4);
    EXPECT_LT(h.groundBlack, h.ground / 100);
    // The whole-image threshold either loses the text on the light side or blackens the dark
    // ground: it gets far more pixels wrong.
    Pict global;
    ASSERT_EQ(VIMakeBinDataForWhole(page.get(), global.get(), 0, 0), VI_OK);
    const Hits g = hits(global, ink);
    EXPECT_GT((g.ink - g.inkBlack) + g.groundBlack, 4 * ((h.ink - h.inkBlack) + h.groundBlack));
}

TEST(LocalMeanBinarization, LowContrastIsStretchedFirst) {
    // Lines of 120 on 140: 20 levels apart, under the margin of 35 until the grey is stretched
    // (120 becomes 0, 140 becomes 255).
    Pict ink = makeGray(
        300, 200, [](int32_t, int32_t y) { return y % 40 < 3 ? 0 : 255; }, 200);
    Pict page = makeGray(
        300, 200, [&](int32_t x, int32_t y) { return ink.row(y)[x] == 0 ? 120 : 140; }, 200);
    const Hits h = hits(binarized(page), ink);
    EXPECT_GT(h.inkBlack, h.ink * 9 / 10);
    EXPECT_EQ(h.groundBlack, 0);
}

TEST(LocalMeanBinarization, EvenPagesComeOutWhite) {
    // An evenly dark page, and an even page smaller than the window (nearly all bytes on one
    // level leave nothing to stretch: the grey itself is used).
    const struct {
        int32_t width, height;
        int level;
        int16_t dpi;
    } cases[] = {{300, 200, 60, 200}, {20, 20, 250, 300}, {40, 30, 230, 600}};
    for (const auto &c : cases) {
        Pict page = makeGray(
            c.width, c.height, [&](int32_t, int32_t) { return c.level; }, c.dpi);
        EXPECT_EQ(countBits(*binarized(page)), 0) << c.width << "x" << c.height;
    }
}

TEST(LocalMeanBinarization, TargetFieldsAndRefusals) {
    Pict page = makeGray(
        50, 40, [](int32_t x, int32_t y) { return (x / 5 + y / 5) % 2 ? 40 : 200; }, 150);
    char name[] = "card.jpg";
    page->filename = name;
    page->format = VI_FORMAT_JPEG;
    page->quality = 88;
    page->yres = 160;
    Pict bin = binarized(page);
    EXPECT_EQ(bin->depth, 1);
    EXPECT_EQ(bin->width, 50);
    EXPECT_EQ(bin->height, 40);
    EXPECT_EQ(bin->cje, CalculateCje(50, 1));
    EXPECT_EQ(bin->filename, name);
    EXPECT_EQ(bin->xres, 150);
    EXPECT_EQ(bin->yres, 160);
    EXPECT_EQ(bin->format, VI_FORMAT_JPEG);
    EXPECT_EQ(bin->quality, 88);
    EXPECT_EQ(bin->palette, nullptr);
    bin->filename = nullptr;
    page->filename = nullptr;

    Pict dst;
    Pict palette = makeImage(8, 8, 8);
    vqtest::setPalette(*palette, {{0, 0, 0}});
    Pict colour = makeImage(8, 8, 24);
    Pict negative = makeGray(8, 8, [](int32_t, int32_t) { return 9; });
    negative->xres = -200;
    Pict empty;
    EXPECT_EQ(vi::binarizeByLocalMeanDifference(palette.get(), dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(vi::binarizeByLocalMeanDifference(colour.get(), dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(vi::binarizeByLocalMeanDifference(negative.get(), dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(vi::binarizeByLocalMeanDifference(empty.get(), dst.get()), VI_ERR_PARAM);
    EXPECT_EQ(vi::binarizeByLocalMeanDifference(page.get(), nullptr), VI_ERR_PARAM);
    EXPECT_EQ(dst->data, nullptr);
}

#ifdef VQ_FAULT_INJECTION
TEST(LocalMeanBinarization, EveryAllocationFailureIsReported) {
    Pict page = vqtest::makeTextBlobs(120, 90, 150, 230, 40, 7);
    Pict expected = binarized(page);
    for (long allowed = 0;; ++allowed) {
        ASSERT_LT(allowed, 100);
        CPict bin;
        InitCPictInfo(&bin);
        vktalloc9FailAfter(allowed);
        const int16_t status = vi::binarizeByLocalMeanDifference(page.get(), &bin);
        const long refused = vktalloc9FailedCount();
        vktalloc9FailAfter(-1);
        ClearCPictInfo(&bin);
        if (refused == 0) {
            EXPECT_EQ(status, VI_OK);
            break;
        }
        EXPECT_EQ(status, VI_ERR_MEMORY) << "allocation " << allowed;
    }
}
#endif

// A grey text page written as a JPEG file at 200 dpi; returns its path.
std::string textJpeg(const std::string &name, bool colour) {
    Pict grey = vqtest::makeTextBlobs(240, 160, 200, 235, 50, 9);
    const std::string path = vqtest::scratchPath(name);
    vqtest::JpegOptions options;
    options.xDensity = options.yDensity = 200;
    if (!colour) {
        EXPECT_TRUE(vqtest::writeJpeg(path, *grey, options));
        return path;
    }
    Pict rgb;
    EXPECT_EQ(Convert8BitImageTo24BitImage(grey.get(), rgb.get()), VI_OK);
    EXPECT_TRUE(vqtest::writeJpeg(path, *rgb, options));
    return path;
}

// A record loaded from a file by the local-binarisation path; it owns the name it loads.
struct Loaded {
    Loaded(const std::string &file, int16_t mode) : path(file) {
        pict->filename = path.data();
        status = vi::loadImageWithLocalBinarization(pict.get(), mode, 0);
    }
    ~Loaded() { pict->filename = nullptr; }
    Loaded(const Loaded &) = delete;
    Loaded &operator=(const Loaded &) = delete;

    std::string path;
    Pict pict;
    int16_t status = 0;
};

TEST(LocalMeanLoad, ModesAndResults) {
    const std::string grey = textJpeg("grey.jpg", false);
    const std::string colour = textJpeg("colour.jpg", true);
    for (const std::string &path : {grey, colour}) {
        Loaded bw(path, 2);
        ASSERT_EQ(bw.status, VI_OK) << path;
        EXPECT_EQ(bw.pict->depth, 1);
        EXPECT_EQ(bw.pict->cje, CalculateCje(240, 1));
        EXPECT_EQ(bw.pict->xres, 200);
        EXPECT_GT(countBits(*bw.pict), 500);
        // The same as binarising the grey load.
        Loaded g(path, 1);
        ASSERT_EQ(g.status, VI_OK);
        EXPECT_EQ(g.pict->depth, 8);
        EXPECT_TRUE(vqtest::sameBits(*bw.pict, *binarized(g.pict)));
    }
    Loaded stored(colour, 0);
    ASSERT_EQ(stored.status, VI_OK);
    EXPECT_EQ(stored.pict->depth, 24);

    Loaded missing(vqtest::scratchPath("absent.jpg"), 2);
    EXPECT_EQ(missing.status, VI_ERR_OPEN);
    EXPECT_EQ(missing.pict->data, nullptr);
    EXPECT_EQ(missing.pict->filename, missing.path.data());
    EXPECT_EQ(vi::loadImageWithLocalBinarization(nullptr, 2, 0), VI_ERR_PARAM);
}

}  // namespace
