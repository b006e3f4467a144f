// The grey page turned smoothly before it is binarised: straight strokes stay straight, the
// turn goes the library's way, other depths are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "page_turn.h"
#include "vktalloc9.h"

namespace {

struct Page {
    CPict pict;
    Page(int32_t w, int32_t h, int16_t depth) {
        InitCPictInfo(&pict);
        pict.width = w;
        pict.height = h;
        pict.depth = depth;
        pict.xres = pict.yres = pict.res = 600;
        EXPECT_EQ(CreateNewImageToCPictInfo(&pict), VI_OK);
    }
    ~Page() { ClearCPictInfo(&pict); }
    unsigned char *row(int32_t y) { return pict.data + static_cast<size_t>(y) * pict.cje; }
};

// A white page with a dark bar of length x thickness pixels centred at (bx, by), tilted
// counter-clockwise on screen by tilt degrees, anti-aliased by 4 x 4 subsamples.
void drawBar(Page &page, double bx, double by, double length, double thickness, double tilt) {
    const double a = tilt * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    for (int32_t y = 0; y < page.pict.height; ++y) {
        for (int32_t x = 0; x < page.pict.width; ++x) {
            int inside = 0;
            for (int k = 0; k < 16; ++k) {
                const double px = x - 0.375 + 0.25 * (k % 4) - bx;
                const double py = y - 0.375 + 0.25 * (k / 4) - by;
                // Back into the bar's own axes (the bar turned counter-clockwise on screen).
                const double u = c * px - s * py, v = s * px + c * py;
                inside += std::fabs(u) <= length / 2 && std::fabs(v) <= thickness / 2;
            }
            page.row(y)[x] = static_cast<unsigned char>(250 - 230 * inside / 16);
        }
    }
}

// The rows the bar's ink (below 128) spans in each of the given columns.
std::set<std::pair<int32_t, int32_t>> inkSpans(Page &page, int32_t from, int32_t to) {
    std::set<std::pair<int32_t, int32_t>> spans;
    for (int32_t x = from; x <= to; ++x) {
        int32_t top = -1, bottom = -1;
        for (int32_t y = 0; y < page.pict.height; ++y) {
            if (page.row(y)[x] >= 128) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        spans.insert({top, bottom});
    }
    return spans;
}

TEST(PageTurn, AHyphenTiltedByTheSkewComesBackStraight) {
    int32_t stepped = 0;  // hyphens the library's shear turn leaves with a step
    for (const double tilt : {1.5, -2.4, 3.0, 5.0, -6.0}) {
        Page smooth(400, 200, 8), sheared(400, 200, 8);
        // A 600-dpi hyphen: 48 x 6 pixels, its edges on pixel boundaries when upright.
        drawBar(smooth, 199.5, 99.5, 48, 6, tilt);
        drawBar(sheared, 199.5, 99.5, 48, 6, tilt);
        ASSERT_EQ(ocrfront::turnPageSmoothly(&smooth.pict, -tilt), VI_OK);
        const auto spans = inkSpans(smooth, 180, 219);
        EXPECT_EQ(spans.size(), 1u) << "tilt " << tilt;
        if (!spans.empty()) {
            EXPECT_EQ(spans.begin()->second - spans.begin()->first, 5) << tilt;
        }
        ASSERT_EQ(VISimpleRotation(&sheared.pict, -tilt), VI_OK);
        stepped += inkSpans(sheared, 180, 219).size() > 1;
    }
    EXPECT_GT(stepped, 0);
}

TEST(PageTurn, TurnsTheWayTheLibraryTurns) {
    for (const double angle : {2.0, -4.0, 5.5}) {
        Page smooth(600, 400, 8), library(600, 400, 8);
        for (Page *p : {&smooth, &library}) drawBar(*p, 480, 90, 20, 20, 0);
        ASSERT_EQ(ocrfront::turnPageSmoothly(&smooth.pict, angle), VI_OK);
        ASSERT_EQ(VISimpleRotation(&library.pict, angle), VI_OK);
        auto centroid = [](Page &p) {
            double sx = 0, sy = 0, n = 0;
            for (int32_t y = 0; y < p.pict.height; ++y) {
                for (int32_t x = 0; x < p.pict.width; ++x) {
                    if (p.row(y)[x] >= 128) continue;
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
            return std::make_pair(sx / n, sy / n);
        };
        const auto a = centroid(smooth), b = centroid(library);
        EXPECT_NEAR(a.first, b.first, 1.5) << angle;
        EXPECT_NEAR(a.second, b.second, 1.5) << angle;
        // What the turn uncovers is the page's white, not black.
        EXPECT_EQ(smooth.row(0)[0], 250);
    }
}

TEST(PageTurn, ColourTurnsPerChannelAndOtherPagesAreRefused) {
    Page colour(64, 48, 24);
    for (int32_t y = 0; y < 48; ++y) {
        for (int32_t x = 0; x < 64 * 3; ++x) colour.row(y)[x] = x % 3 == 0 ? 200 : 40;
    }
    ASSERT_EQ(ocrfront::turnPageSmoothly(&colour.pict, 3.0), VI_OK);
    EXPECT_EQ(colour.row(24)[32 * 3], 200);
    EXPECT_EQ(colour.row(24)[32 * 3 + 1], 40);
    EXPECT_EQ(colour.row(0)[0 + 1], 255);  // the uncovered corner is white

    Page bits(64, 48, 1), grey(64, 48, 8);
    EXPECT_EQ(ocrfront::turnPageSmoothly(&bits.pict, 3.0), VI_ERR_PARAM);
    EXPECT_EQ(ocrfront::turnPageSmoothly(&grey.pict, std::nan("")), VI_ERR_PARAM);
    EXPECT_EQ(ocrfront::turnPageSmoothly(nullptr, 3.0), VI_ERR_PARAM);
    grey.row(10)[10] = 7;
    ASSERT_EQ(ocrfront::turnPageSmoothly(&grey.pict, 0.1), VI_OK);  // within 0.101: unchanged
    EXPECT_EQ(grey.row(10)[10], 7);
}

TEST(PageTurn, AGreyPageLoadedWithTheGreyRampTurnsSmoothly) {
    // A grey PNG loads as 8 bits with the 256-entry grey ramp as its palette: its indices are
    // its grey levels and it turns as a page without palette does. Another palette is refused.
    struct Case {
        const char *name;
        int shift;  // palette entry i holds grey i + shift
        int16_t status;
    };
    for (const Case &c : {Case{"grey ramp", 0, VI_OK}, Case{"shifted greys", 1, VI_ERR_PARAM}}) {
        SCOPED_TRACE(c.name);
        Page ramp(400, 200, 8), plain(400, 200, 8);
        drawBar(ramp, 199.5, 99.5, 48, 6, 4.0);
        drawBar(plain, 199.5, 99.5, 48, 6, 4.0);
        ramp.pict.palnum = 256;
        ramp.pict.palette = static_cast<PaletteEntry *>(ICALLOC(256, sizeof(PaletteEntry)));
        ASSERT_NE(ramp.pict.palette, nullptr);
        for (int i = 0; i < 256; ++i) {
            const auto grey = static_cast<int16_t>(std::min(255, i + c.shift));
            ramp.pict.palette[i] = PaletteEntry{grey, grey, grey};
        }
        EXPECT_EQ(ocrfront::turnsSmoothly(&ramp.pict), c.status == VI_OK);
        ASSERT_EQ(ocrfront::turnPageSmoothly(&ramp.pict, -4.0), c.status);
        if (c.status != VI_OK) continue;
        ASSERT_EQ(ocrfront::turnPageSmoothly(&plain.pict, -4.0), VI_OK);
        for (int32_t y = 0; y < 200; ++y) {
            ASSERT_EQ(std::memcmp(ramp.row(y), plain.row(y), 400), 0) << "row " << y;
        }
        EXPECT_EQ(inkSpans(ramp, 180, 219).size(), 1u);  // the hyphen lies level again
    }
}

// Every pixel, inside the page and along its border, is the bilinear formula written out once
// per pixel with the border test on each neighbour (the plain loop), byte for byte: grey and
// colour pages of odd and even sizes, small and large turns either way.
TEST(PageTurn, EveryPixelIsThePlainBilinearFormula) {
    auto plainTurn = [](const Page &page, double angle, unsigned background) {
        const CPict &p = page.pict;
        const int32_t channels = p.depth == 8 ? 1 : 3, w = p.width, h = p.height;
        std::vector<unsigned char> out(static_cast<size_t>(p.cje) * h);
        const double a = angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
        for (int32_t y = 0; y < h; ++y) {
            const double dy = y - cy;
            double sx = cx - c * cx - s * dy;
            double sy = cy + s * -cx + c * dy;
            for (int32_t x = 0; x < w; ++x, sx += c, sy += s) {
                const auto x0 = static_cast<int32_t>(std::floor(sx));
                const auto y0 = static_cast<int32_t>(std::floor(sy));
                for (int32_t k = 0; k < channels; ++k) {
                    unsigned char &q = out[static_cast<size_t>(y) * p.cje + x * channels + k];
                    if (x0 < -1 || y0 < -1 || x0 >= w || y0 >= h) {
                        q = static_cast<unsigned char>(background);
                        continue;
                    }
                    auto at = [&](int32_t px, int32_t py) -> double {
                        if (px < 0 || py < 0 || px >= w || py >= h) return background;
                        return p.data[static_cast<size_t>(py) * p.cje + px * channels + k];
                    };
                    const double fx = sx - x0, fy = sy - y0;
                    const double v = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
                                     fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
                    q = static_cast<unsigned char>(std::clamp(v + 0.5, 0.0, 255.0));
                }
            }
        }
        return out;
    };
    struct Case {
        int32_t w, h;
        int16_t depth;
        double angle;
    };
    for (const Case &c : {Case{101, 67, 8, 3.7}, Case{100, 64, 8, -6.5}, Case{57, 90, 8, 0.2},
                          Case{33, 21, 24, 4.4}, Case{40, 30, 24, -1.3}, Case{9, 7, 8, 45.0}}) {
        Page page(c.w, c.h, c.depth);
        uint32_t state = 12345u + static_cast<uint32_t>(c.w);
        for (int32_t y = 0; y < c.h; ++y) {
            for (int32_t x = 0; x < c.w * (c.depth / 8); ++x) {
                state = state * 1664525u + 1013904223u;
                page.row(y)[x] = static_cast<unsigned char>(state >> 24);
            }
        }
        unsigned background = 255;
        if (c.depth == 8) {  // the largest grey of the border, as the turn takes it
            background = 0;
            for (int32_t y = 0; y < c.h; ++y) {
                for (int32_t x = 0; x < c.w; ++x) {
                    if (y == 0 || y == c.h - 1 || x == 0 || x == c.w - 1)
                        background = std::max<unsigned>(background, page.row(y)[x]);
                }
            }
        }
        const std::vector<unsigned char> expected = plainTurn(page, c.angle, background);
        ASSERT_EQ(ocrfront::turnPageSmoothly(&page.pict, c.angle), VI_OK);
        const size_t rowBytes = static_cast<size_t>(c.w) * (c.depth / 8);
        for (int32_t y = 0; y < c.h; ++y) {
            ASSERT_EQ(std::memcmp(page.row(y), expected.data() + y * page.pict.cje, rowBytes), 0)
                << c.w << "x" << c.h << " depth " << c.depth << " angle " << c.angle << " row "
                << y;
        }
    }
}

}  // namespace
