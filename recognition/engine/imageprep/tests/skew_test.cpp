// Skew estimation on composed pages and the rotation of 1-bit images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "fault_runs.h"
#include "page_composer.h"
#include "test_lists.h"
#include "vktimgio_geometry.h"
#include "layout/layout_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using enginetest::PoolScope;
using vqtest::PageComposer;
using vqtest::Pict;

class SkewTest : public testing::Test {
protected:
    void SetUp() override {
        initTransformSearchParams();
        initLayoutParams();
        initVLayoutParams();
    }
    void TearDown() override { SetUp(); }
    PoolScope pools;
};

// Rows of upright glyphs whose cells follow lines descending to the right by degrees (rising
// for a negative angle): the page a scan of a tilted card gives, character by character.
Pict tiltedTextPage(int16_t dpi, double degrees) {
    const double k = dpi / 300.0;
    PageComposer page(static_cast<int32_t>(1100 * k), static_cast<int32_t>(700 * k), dpi);
    const double slope = std::tan(degrees * std::numbers::pi / 180);
    const int32_t cellW = static_cast<int32_t>(26 * k), cellH = static_cast<int32_t>(36 * k);
    const int32_t pitch = static_cast<int32_t>(36 * k),
                  stroke = std::max(2, static_cast<int32_t>(4 * k));
    const char *text = "HELT0123456789AEFHXT";
    for (int row = 0; row < 7; ++row) {
        const double top = (60 + row * 85) * k;
        for (int i = 0; i < 24; ++i) {
            const int32_t left = static_cast<int32_t>((60 + i * 40) * k);
            const auto y = static_cast<int32_t>(std::lround(top + (left - 60 * k) * slope));
            page.glyph(text[(row * 3 + i) % 20], left, y, cellW, cellH, stroke);
        }
    }
    (void)pitch;
    return page.render();
}

// Columns of upright glyphs whose cells follow lines running down and to the left by degrees,
// as vertical writing on a card turned so that its level lines descend to the right.
Pict tiltedColumnPage(int16_t dpi, double degrees) {
    PageComposer page(700, 1100, dpi);
    const double slope = std::tan(degrees * std::numbers::pi / 180);
    const char *text = "HELT0123456789AEFHXT";
    for (int col = 0; col < 7; ++col) {
        const double left = 600 - col * 80;
        for (int i = 0; i < 24; ++i) {
            const int32_t top = 60 + i * 40;
            const auto x = static_cast<int32_t>(std::lround(left - (top - 60) * slope));
            page.glyph(text[(col * 3 + i) % 20], x, top, 26, 36, 4);
        }
    }
    return page.render();
}

// A framed table turned by degrees about its top-left corner: its rules descend to the right.
Pict tiltedTablePage(int16_t dpi, double degrees) {
    PageComposer page(1200, 800, dpi);
    const double a = degrees * std::numbers::pi / 180;
    const double x0 = 80, y0 = 60;
    const auto at = [&](double x, double y, double *px, double *py) {
        *px = x0 + x * std::cos(a) - y * std::sin(a);
        *py = y0 + x * std::sin(a) + y * std::cos(a);
    };
    const auto rule = [&](double xa, double ya, double xb, double yb) {
        double p, q, r, s;
        at(xa, ya, &p, &q);
        at(xb, yb, &r, &s);
        page.line(p, q, r, s, 3);
    };
    const double W = 1000, H = 640;
    for (int i = 0; i <= 8; ++i) rule(0, i * H / 8, W, i * H / 8);
    for (int i = 0; i <= 4; ++i) rule(i * W / 4, 0, i * W / 4, H);
    return page.render();
}

TEST_F(SkewTest, ComponentCentresMeasureTiltedRows) {
    for (int16_t dpi : {300, 600}) {
        for (double degrees : {1.5, -2.0}) {
            Pict page = tiltedTextPage(dpi, degrees);
            double angle = 99;
            ASSERT_EQ(estimateSkewAngle(page.get(), 1, &angle, 2, 0), 1) << dpi << " " << degrees;
            EXPECT_NEAR(angle, degrees, 0.1) << dpi;
            // The component method alone agrees; direction codes 2, 5 and -1 count as
            // horizontal writing.
            for (int16_t dir : {2, 5, -1}) {
                angle = 99;
                scaleTransformSearchParams(1, dpi);
                ASSERT_EQ(estimateSkewByComponentCentres(page.get(), 1, &angle, dir), 1);
                EXPECT_NEAR(angle, degrees, 0.1) << dpi << " dir " << dir;
            }
        }
    }
}

TEST_F(SkewTest, VerticalWritingMeasuresThroughTurnedCentres) {
    Pict page = tiltedColumnPage(300, 1.5);
    for (int16_t dir : {1, 3}) {
        double angle = 99;
        ASSERT_EQ(estimateSkewAngle(page.get(), 1, &angle, 2, dir), 1) << dir;
        EXPECT_NEAR(angle, 1.5, 0.1) << dir;
    }
}

TEST_F(SkewTest, ContoursFirstMeasureATable) {
    for (int16_t dpi : {300, 600}) {
        Pict page = tiltedTablePage(dpi, 1.0);
        double angle = 99;
        scaleTransformSearchParams(1, dpi);
        ASSERT_EQ(estimateSkewByContours(page.get(), 1, &angle), 1) << dpi;
        EXPECT_NEAR(angle, 1.0, 0.1) << dpi;
        angle = 99;
        ASSERT_EQ(estimateSkewAngle(page.get(), 1, &angle, -1, 0), 1) << dpi;
        EXPECT_NEAR(angle, 1.0, 0.1) << dpi;
    }
}

// A card of Japanese text at 300 dpi, 1024 x 640: three rows of tiles 213 pixels high. The
// name lies clear of the tiles' borders, but the two long lines run across them (rows 213 and
// 426), their middles a few pixels from them, as a card's lines fall where they will. Each
// character is measured by the tile that holds its centre, so the card's turn is found
// whichever way it is turned: from the name alone (four characters) it could not be.
TEST_F(SkewTest, LinesAcrossTileBordersAreMeasured) {
    PageComposer c(1024, 640, 300);
    const char *lines[] = {"山田 太郎", "あおば産業株式会社 営業本部 第一課",
                           "東京都中央区日本橋三丁目四番五号"};
    const int32_t tops[] = {30, 190, 405};
    for (int i = 0; i < 3; ++i) {
        if (!c.text(vqtest::TextFont::Japanese, lines[i], 80, tops[i], i == 0 ? 56 : 44))
            GTEST_SKIP() << "no Japanese font";
    }
    Pict upright = c.render();
    for (double turn : {0.5, -0.5, 1.0, -1.0, 1.5, -1.5, 2.0, -2.0, 2.5, -2.5}) {
        Pict page;
        ASSERT_EQ(VIExtendRotation(upright.get(), page.get(), VI_CANVAS_KEEP, turn), VI_OK);
        double angle = 99;
        // A counter-clockwise turn leaves the lines rising to the right: a skew of -turn.
        EXPECT_EQ(estimateSkewAngle(page.get(), 1, &angle, 2, 0), 1) << turn;
        EXPECT_NEAR(angle, -turn, 0.2 + 1e-9) << turn;
    }
}

TEST_F(SkewTest, BlankPageHasNoAngle) {
    Pict page = vqtest::makeBits(1000, 600, 300);
    for (int16_t method : {2, -1}) {
        double angle = 5;
        EXPECT_EQ(estimateSkewAngle(page.get(), 1, &angle, method, 0), 0);
        EXPECT_EQ(angle, 0);
    }
}

// Ten long rules in the lower half of a page: a page 21 mm high has one horizontal strip over
// them, a page 19 mm high none inside it.
TEST_F(SkewTest, ShortPageHasNoHorizontalStrip) {
    const int16_t dpi = 300;
    const auto rules = [&](double mm) {
        PageComposer page(1200, static_cast<int32_t>(mm * dpi * 4 / 100), dpi);
        for (int i = 0; i < 8; ++i) page.hline(60, 135 + i * 12, 1080, 3, 0.5);
        return page.render();
    };
    Pict tall = rules(21);
    Pict low = rules(19);
    scaleTransformSearchParams(1, dpi);
    double angle = 99;
    EXPECT_EQ(estimateSkewByContours(tall.get(), 1, &angle), 1);
    EXPECT_NEAR(angle, 0.5, 0.1);
    angle = 99;
    EXPECT_EQ(estimateSkewByContours(low.get(), 1, &angle), 0);
    EXPECT_EQ(angle, 99);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(SkewTest, RefusedMemoryGivesMinusOneWithNothingLeaked) {
    Pict text = tiltedTextPage(300, 1.5);
    Pict table = tiltedTablePage(300, 1.0);
    for (auto [page, method] :
         {std::pair{text.get(), int16_t{2}}, std::pair{table.get(), int16_t{-1}}}) {
        const auto status = vqtest::runUntilNoRefusal(
            200, 37,
            [&] {
                double angle = 0;
                return static_cast<int16_t>(estimateSkewAngle(page, 1, &angle, method, 0));
            },
            [](int16_t s, long n) { EXPECT_EQ(s, -1) << "refused from " << n; });
        EXPECT_EQ(status, 1);
        for (auto pool :
             {eng::EnginePool::Box, eng::EnginePool::Contour, eng::EnginePool::ContourPoint}) {
            const auto stats = eng::enginePoolStats(pool);
            EXPECT_EQ(stats.freeNodes, stats.blocks * stats.perBlock);
        }
    }
}
#endif

// ---- Rotation ----

// The mean row of the black pixels of each column that holds any.
std::map<int32_t, double> columnMeans(const CPict &p) {
    std::map<int32_t, double> means;
    std::map<int32_t, int> counts;
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.cje * 8; ++x) {
            if (vqtest::bitAt(p, x, y)) {
                means[x] += y;
                ++counts[x];
            }
        }
    }
    for (auto &[x, sum] : means) sum /= counts[x];
    return means;
}

double spread(const std::map<int32_t, double> &means) {
    double lo = 1e9, hi = -1e9;
    for (const auto &[x, m] : means) {
        lo = std::min(lo, m);
        hi = std::max(hi, m);
    }
    return hi - lo;
}

TEST_F(SkewTest, ShearStraightensASmallAngle) {
    PageComposer composer(1200, 200, 300);
    composer.hline(100, 60, 1000, 3, 1.99);
    Pict page = composer.render();
    const int32_t cje = page->cje, height = page->height;
    ASSERT_GT(spread(columnMeans(*page)), 30);
    ASSERT_EQ(rotateBinImage(page.get(), 1, 1.99), 1);
    EXPECT_EQ(page->cje, cje);
    EXPECT_EQ(page->height, height);
    const auto means = columnMeans(*page);
    EXPECT_GE(means.size(), 990u);
    EXPECT_LE(spread(means), 2);

    // A line rising to the right is straightened by its negative angle.
    PageComposer rising(1200, 200, 300);
    rising.hline(100, 140, 1000, 3, -1.5);
    Pict up = rising.render();
    ASSERT_EQ(rotateBinImage(up.get(), 0, -1.5), 1);
    EXPECT_LE(spread(columnMeans(*up)), 2);
}

TEST_F(SkewTest, FullRotationSizesAndStraightens) {
    PageComposer composer(800, 400, 300);
    composer.hline(100, 100, 600, 3, 5);
    Pict page = composer.render();
    const int32_t cje = page->cje, height = page->height;
    const int64_t ink = vqtest::countBits(*page);
    ASSERT_EQ(rotateBinImage(page.get(), 1, 5), 1);
    EXPECT_GT(page->cje, cje);
    EXPECT_GT(page->height, height);
    EXPECT_EQ(page->width, page->cje * 8);
    EXPECT_EQ(page->cje % 4, 0);
    EXPECT_LE(spread(columnMeans(*page)), 2);
    EXPECT_NEAR(static_cast<double>(vqtest::countBits(*page)), static_cast<double>(ink),
                ink * 0.03);

    Pict kept = composer.render();
    ASSERT_EQ(rotateBinImage(kept.get(), 0, 2.0), 1);
    EXPECT_EQ(kept->cje, cje);
    EXPECT_EQ(kept->height, height);
    Pict grown = composer.render();
    ASSERT_EQ(rotateBinImage(grown.get(), 1, 2.0), 1);
    EXPECT_GT(grown->height, height);
}

// Mode 1 skips bytes far outside the turned page: no ink is lost by it at any angle.
TEST_F(SkewTest, FullRotationSkipsNoInk) {
    Pict page = vqtest::makeBits(320, 200, 300);
    vqtest::fillBits(*page, 0, 0, 319, 199);
    for (double degrees : {3.0, 17.0, 45.0, 90.0, -8.0, -60.0, 180.0}) {
        CPict turned{};
        ASSERT_EQ(rotateBinImageFull(&turned, page.get(), 1, degrees), 1);
        const double area = 320.0 * 200;
        int64_t black = 0;
        for (int32_t i = 0; i < turned.cje * turned.height; ++i) {
            black += __builtin_popcount(turned.data[i]);
        }
        EXPECT_NEAR(static_cast<double>(black), area, area * 0.02) << degrees;
        ClearCPictInfo(&turned);
    }
}

TEST_F(SkewTest, ZeroAndRefusalsChangeNothing) {
    Pict page = vqtest::makeNoise(300, 120, 5, 0.3);
    Pict copy = vqtest::makeNoise(300, 120, 5, 0.3);
    ASSERT_EQ(rotateBinImage(page.get(), 1, 0), 1);
    EXPECT_TRUE(vqtest::sameBits(*page, *copy));
#ifdef VQ_FAULT_INJECTION
    for (double degrees : {2.0, -5.0}) {
        for (long failAt : {0L, 1L}) {
            vktalloc9FailAfter(failAt);
            const int status = rotateBinImage(page.get(), 1, degrees);
            vktalloc9FailAfter(-1);
            EXPECT_EQ(status, -111);
            EXPECT_TRUE(vqtest::sameBits(*page, *copy));
        }
    }
#endif
}

}  // namespace
