// The ce classifier's glyph features and the placement of a character on the glyph image.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ce/ce_classifier.h"
#include "vktimgio.h"

namespace {

using eng::CeContours;
using eng::CeGlyphStats;
using eng::kCeGlyphSide;

struct CeGlyph {
    std::vector<uint8_t> px = std::vector<uint8_t>(eng::kCeGlyphBytes, 0);
    void fill(int top, int left, int bottom, int right, uint8_t v = 1) {
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) px[y * kCeGlyphSide + x] = v;
        }
    }
};

struct Extraction {
    CeGlyphStats stats{};
    uint8_t features[eng::kCeFeatures];
    std::unique_ptr<CeContours> contours = std::make_unique<CeContours>();
    int run(CeGlyph &g, int passes = 1) {
        return eng::extractCeFeatures(g.px.data(), passes, &stats, features, contours.get());
    }
};

TEST(CeFeatures, OnePixelBarIsThickenedToThreeColumns) {
    CeGlyph g;
    g.fill(20, 40, 60, 40);
    Extraction e;
    ASSERT_EQ(e.run(g), 1);
    EXPECT_EQ(e.stats.left, 39);
    EXPECT_EQ(e.stats.right, 41);
    EXPECT_EQ(e.stats.top, 20);
    EXPECT_EQ(e.stats.bottom, 60);
    EXPECT_EQ(e.stats.failed, 0);
    /* 41 rows of 3 columns: (3 / 2 + 16 x 41) / 3. */
    EXPECT_EQ(e.features[192], 127);
}

// A lone pixel in the corner can only grow right and down: 2 x 2 pixels, a contour of 4
// points, none long enough. Away from the edges it grows to 3 x 3 and its contour of 8 points
// is measured.
TEST(CeFeatures, FailingGlyphs) {
    CeGlyph empty, lone, border, inside;
    lone.px[1 * kCeGlyphSide + 1] = 1;
    border.fill(0, 0, 0, 95);  // only the border, which is cleared
    for (CeGlyph *g : {&empty, &lone, &border}) {
        Extraction e;
        EXPECT_EQ(e.run(*g), -1);
        EXPECT_EQ(e.stats.failed, 1);
    }
    inside.px[50 * kCeGlyphSide + 50] = 1;
    Extraction e;
    EXPECT_EQ(e.run(inside), 1);
    EXPECT_EQ(e.stats.right - e.stats.left, 2);
    EXPECT_EQ(e.stats.bottom - e.stats.top, 2);
    ASSERT_EQ(e.contours->count, 1);
    EXPECT_EQ(e.contours->contours[0].length, 8);
}

TEST(CeFeatures, RingAndSquareContours) {
    CeGlyph ring, square;
    ring.fill(20, 20, 60, 60);
    ring.fill(30, 30, 50, 50, 0);
    square.fill(20, 20, 60, 60);
    Extraction r, s;
    ASSERT_EQ(r.run(ring), 1);
    ASSERT_EQ(r.contours->count, 2);
    EXPECT_EQ(r.contours->contours[0].kind, 0);
    EXPECT_EQ(r.contours->contours[1].kind, 1);
    EXPECT_EQ(r.contours->contours[0].length, 160);
    ASSERT_EQ(s.run(square), 1);
    ASSERT_EQ(s.contours->count, 1);
    EXPECT_EQ(s.contours->contours[0].kind, 0);
    eng::ceContourSizes(*r.contours, &r.stats);
    EXPECT_EQ(r.stats.longOuter + r.stats.shortOuter, 1);
    EXPECT_EQ(r.stats.longHole + r.stats.shortHole, 1);
}

TEST(CeFeatures, CurvatureClasses) {
    struct Case {
        int out, in, mid, cls;
    };
    const Case cases[] = {
        {30, 30, 90, 3},  // no turn is straight whatever the middle chord
        {60, 0, 0, 5},    // 60: sharp counter-clockwise
        {61, 0, 0, 1},    // 61: sharp clockwise
        {20, 0, 10, 4},   // 20: mild counter-clockwise
        {100, 0, 0, 2},   // 100: mild clockwise
        {5, 0, 2, 3},     // a small turn along the middle chord is straight
        {5, 0, 30, 4},    // a small turn across it is not
        {0, 5, 60, 3},    // 115 with the middle chord's axis (mod 60) close
    };
    for (const Case &c : cases) {
        EXPECT_EQ(eng::ceCurvatureClass(c.out, c.in, c.mid), c.cls) << c.out << " " << c.in;
    }
}

TEST(CeFeatures, ShapeMeasuresFillFeatures192To197) {
    CeGlyph g;
    g.fill(20, 30, 70, 49);  // 20 wide, 51 high
    g.fill(40, 35, 45, 44, 0);
    Extraction e;
    ASSERT_EQ(e.run(g), 1);
    EXPECT_EQ(e.features[192], (20 / 2 + 16 * 51) / 20);
    EXPECT_GT(e.features[193], 16);  // taller than wide
    int shares = 0;
    for (int i = 194; i <= 197; ++i) shares += e.features[i];
    EXPECT_NEAR(shares, 64, 2);
    EXPECT_GT(e.features[194], 32);  // a rectangle is mostly straight
    /* Block densities: two thirds of the frame pixels on ink, fewer over the hole. */
    EXPECT_EQ(e.features[8 * 1 + 1], 42);
    EXPECT_LT(e.features[8 * 3 + 3], 42);
    /* Contour points are marked 4 .. 7 on the image. */
    EXPECT_GE(g.px[20 * kCeGlyphSide + 40], 4);
}

TEST(CeFeatures, SlantOfAnUprightBarIsNearZero) {
    CeGlyph g;
    g.fill(10, 40, 80, 47);
    Extraction e;
    ASSERT_EQ(e.run(g), 1);
    double slant[2], density[2];
    eng::ceSlantMeasures(*e.contours, e.stats, slant, density);
    EXPECT_LT(slant[0], 1.0);
    EXPECT_GT(density[0], 0.5);
}

struct CePage {
    CPict pict;
    explicit CePage(int w, int h) {
        InitCPictInfo(&pict);
        pict.width = w;
        pict.height = h;
        pict.depth = 8;
        EXPECT_EQ(CreateNewImageToCPictInfo(&pict), 1);
        for (int y = 0; y < h; ++y) std::memset(pict.data + y * pict.cje, 0, pict.cje);
    }
    ~CePage() { ClearCPictInfo(&pict); }
    void fill(int top, int left, int bottom, int right) {
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) pict.data[y * pict.cje + x] = 1;
        }
    }
};

TEST(CePlacement, LargeCharacterIsShrunkSmallOneCopied) {
    CePage page(200, 200);
    page.fill(10, 10, 89, 39);      // 30 x 80
    page.fill(110, 110, 149, 139);  // 30 x 40
    std::vector<uint8_t> glyph(eng::kCeGlyphBytes, 9);
    int32_t h = 0, w = 0;
    double scale = 0;
    ASSERT_EQ(eng::placeGlyphImage(&page.pict, 10, 89, 10, 39, glyph.data(), &h, &w, &scale), 1);
    EXPECT_DOUBLE_EQ(scale, 0.8);
    EXPECT_EQ(h, 64);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(glyph[1 * kCeGlyphSide + 1], 1);
    EXPECT_EQ(glyph[64 * kCeGlyphSide + 24], 1);
    EXPECT_EQ(glyph[65 * kCeGlyphSide + 24], 0);
    EXPECT_EQ(glyph[0], 0);

    ASSERT_EQ(eng::placeGlyphImage(&page.pict, 110, 149, 110, 139, glyph.data(), &h, &w, &scale),
              1);
    EXPECT_DOUBLE_EQ(scale, 64.0 / 40);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(w, 30);
    int ink = 0;
    for (uint8_t v : glyph) ink += v;
    EXPECT_EQ(ink, 40 * 30);
    EXPECT_EQ(glyph[1 * kCeGlyphSide + 1], 1);
    EXPECT_EQ(glyph[40 * kCeGlyphSide + 30], 1);
    EXPECT_EQ(glyph[41 * kCeGlyphSide + 30], 0);
    EXPECT_EQ(glyph[40 * kCeGlyphSide + 31], 0);

    EXPECT_EQ(eng::placeGlyphImage(&page.pict, 10, 9, 10, 39, glyph.data(), &h, &w, &scale), -103);
}

TEST(CePlacement, TrimmingToInk) {
    CePage page(50, 50);
    page.fill(10, 12, 20, 30);
    page.pict.data[15 * page.pict.cje + 40] = 200;
    int32_t t = 0, b = 49, l = 0, r = 49;
    EXPECT_EQ(eng::trimBoxToInk(&page.pict, &t, &b, &l, &r), 1);
    EXPECT_EQ(t, 10);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(l, 12);
    EXPECT_EQ(r, 40);
    t = 0, b = 49, l = 0, r = 49;
    EXPECT_EQ(eng::trimBoxToStrongInk(&page.pict, &t, &b, &l, &r), 1);
    EXPECT_EQ(t, 15);
    EXPECT_EQ(b, 15);
    EXPECT_EQ(l, 40);
    EXPECT_EQ(r, 40);
    t = 30, b = 40, l = 0, r = 10;
    EXPECT_EQ(eng::trimBoxToInk(&page.pict, &t, &b, &l, &r), 0);
    EXPECT_EQ(t, 30);
    EXPECT_EQ(r, 10);
}

}  // namespace
