// The corner search from the card's long straight edges and its export: card photos against
// their true corners, cards filling the frame, the choice of edges over made line lists,
// cancels and refused allocations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "camera_photos.h"
#include "corner_checks.h"
#include "capture_helpers.h"
#include "corner_share.h"
#include "corner_search.h"
#include "fault_runs.h"
#include "synthetic_images.h"
#include "warpcrop_smart.h"

namespace {

using vqtest::expectCornersNear;
using vqtest::Pict;

struct PhotoCase {
    int32_t width, height;
    double tiltX, tiltY, turn;
    vqtest::PhotoForm form;
    vqtest::Backdrop backdrop;
    double blurSigma, noise;
};

TEST(SmartCorners, CardPhotosWithinOnePercent) {
    using vqtest::Backdrop;
    using vqtest::PhotoForm;
    const PhotoCase cases[] = {
        {1280, 960, 0, 0, 0, PhotoForm::Colour, Backdrop::Dark, 0, 0},
        {1280, 960, 25, 0, 5, PhotoForm::Grey, Backdrop::Dark, 0, 0},
        {1280, 960, 0, 25, -10, PhotoForm::Colour, Backdrop::Light, 0, 0},
        {1280, 960, 15, -15, 10, PhotoForm::Colour, Backdrop::Textured, 1, 4},
        {2000, 1500, 20, 10, -5, PhotoForm::Grey, Backdrop::Light, 1, 4},
        {2000, 1500, -10, 20, 3, PhotoForm::Palette, Backdrop::Dark, 0, 0},
    };
    for (const PhotoCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tilt " << c.tiltX << ","
                                        << c.tiltY << " turn " << c.turn << " form " << int(c.form)
                                        << " backdrop " << int(c.backdrop));
        vqtest::CameraView view;
        view.width = c.width;
        view.height = c.height;
        view.tiltX = c.tiltX;
        view.tiltY = c.tiltY;
        view.turn = c.turn;
        view.form = c.form;
        view.backdrop = c.backdrop;
        view.blurSigma = c.blurSigma;
        view.noise = c.noise;
        view.face = vqtest::CardFace::Colour;
        const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
        int32_t x[4], y[4];
        cap::ChosenEdges edges;
        EXPECT_EQ(cap::searchSmartCorners(photo.image.get(), x, y, nullptr, &edges), 1);
        expectCornersNear(x, y, photo.X, photo.Y, 0.01 * std::max(c.width, c.height));
        // The chosen edges are in working pixels: a photo of 1280 is searched as it is, one of
        // 2000 at 1280.
        const double s =
            std::max(c.width, c.height) > 1280 ? 1280.0 / std::max(c.width, c.height) : 1.0;
        // Each chosen edge's seed lies on its true edge, scaled by s.
        const cap::EdgeLine *chosen[4] = {&edges.top, &edges.right, &edges.bottom, &edges.left};
        for (int k = 0; k < 4; ++k) {
            const double x0 = s * photo.X[k], y0 = s * photo.Y[k];
            const double x1 = s * photo.X[(k + 1) % 4], y1 = s * photo.Y[(k + 1) % 4];
            const double d = std::fabs((x1 - x0) * (chosen[k]->seed.y - y0) -
                                       (y1 - y0) * (chosen[k]->seed.x - x0)) /
                             std::hypot(x1 - x0, y1 - y0);
            EXPECT_LE(d, 0.01 * 1280) << "edge " << k;
        }
    }
}

// The first photos of the corner search's photo set (the slow test measures 200): cards
// printed to within 1 to 3 mm of their edges, on the striped and grained table and the dark
// one in turn, turned up to 30 degrees and tilted up to 20. Every photo's corners lie within
// 1.5 % of the card's diagonal.
TEST(SmartCorners, PhotoSetCornersWithinOneAndAHalfPercent) {
    const warpcroptest::CornerShare share =
        warpcroptest::measureCornerShare(vqtest::cornerSearchViews(8, 127), 0.015);
    for (const std::string &miss : share.misses) ADD_FAILURE() << miss;
    EXPECT_EQ(share.within, 8);
}

// A made line from (x1, y1) to (x2, y2): its angle from the x axis (60 .. 120 for steep ones),
// seed at its first end unless given.
cap::EdgeLine madeLine(int x1, int y1, int x2, int y2, VIPoint seed = {-1, -1}) {
    cap::EdgeLine l;
    l.first = {x1, y1};
    l.second = {x2, y2};
    l.seed = seed.x < 0 ? l.first : seed;
    double a = std::atan2(double(y2 - y1), double(x2 - x1)) * 180.0 / M_PI;
    if (std::abs(y2 - y1) > std::abs(x2 - x1) && a < 0) a += 180.0;
    if (std::abs(y2 - y1) <= std::abs(x2 - x1) && a > 90) a -= 180.0;
    l.angle = a;
    l.length = std::hypot(double(x2 - x1), double(y2 - y1));
    return l;
}

struct MadeLists {
    std::vector<cap::EdgeLine> horizontal, vertical;
};

int fillMadeLists(void *context, VIPoint *, int, const CPict *, cap::EdgeLine *horizontal,
                  int *horizontalCount, cap::EdgeLine *vertical, int *verticalCount,
                  CancelCallback) {
    const MadeLists &made = *static_cast<const MadeLists *>(context);
    for (const cap::EdgeLine &l : made.horizontal) horizontal[(*horizontalCount)++] = l;
    for (const cap::EdgeLine &l : made.vertical) vertical[(*verticalCount)++] = l;
    return 1;
}

// No border lines, whatever the photo shows.
int noBorderLines(void *, const CPict *, int, cap::EdgeLine *, int *, cap::EdgeLine *, int *) {
    return 1;
}

// A 640 x 480 grey photo of a dark table (level 40) with a light card (level 230) covering
// the rectangle left..right x top..bottom, both ends inclusive; no card when left is -1.
Pict cardOnTable(int left, int top, int right, int bottom) {
    return vqtest::makeGray(640, 480, [=](int32_t x, int32_t y) -> uint8_t {
        return x >= left && x <= right && y >= top && y <= bottom ? 230 : 40;
    });
}

// The edges chosen over made lists: M 640, J 32 (4J 128 on sums of end points), J2 64,
// pairing needs 80, a partner 128. The photo shows a card exactly where the chosen edges lie,
// so that they pass the edge check (or no card when none is chosen), and no border lines are
// added: the choice among the made lines is what is tested.
TEST(SmartCorners, ChoiceOfEdgesOverMadeLists) {
    struct Case {
        const char *name;
        MadeLists lists;
        int result;
        int top, bottom, left, right;  // the chosen edges' mean end position; -1 no card
        VIPoint topSeed;               // {-1, -1}: not checked
    };
    const cap::EdgeLine top = madeLine(100, 100, 500, 100), bottom = madeLine(100, 380, 500, 380);
    const cap::EdgeLine across = madeLine(50, 240, 600, 240);  // the longest, meets nothing
    auto verticalPair = [](int from, int to) {
        return std::vector<cap::EdgeLine>{madeLine(100, from, 100, to),
                                          madeLine(500, from, 500, to)};
    };
    const std::vector<cap::EdgeLine> farVerticals = {madeLine(50, 20, 50, 460),
                                                     madeLine(590, 20, 590, 460)};
    auto plus = [](std::vector<cap::EdgeLine> a, const std::vector<cap::EdgeLine> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Case> cases = {
        // Ends 31 apart meet; 32 apart do not, and the longest lines take over.
        {"ends within J",
         {{top, bottom, across}, verticalPair(131, 349)},
         1,
         100,
         380,
         100,
         500,
         {-1, -1}},
        {"ends J apart",
         {{top, bottom, across}, verticalPair(132, 348)},
         1,
         100,
         240,
         100,
         500,
         {-1, -1}},
        // Two tops meeting at distance 0: the first entry wins.
        {"ties to the first entry",
         {{madeLine(100, 100, 500, 100, {300, 100}), madeLine(100, 100, 500, 100, {200, 100}),
           bottom},
          verticalPair(100, 380)},
         1,
         100,
         380,
         100,
         500,
         {300, 100}},
        // The smallest distance gives Ha: a near top 20 below meets at 20, the top at 0.
        {"smallest distance first",
         {{madeLine(100, 120, 500, 120, {150, 120}), top, bottom}, verticalPair(100, 380)},
         1,
         100,
         380,
         100,
         500,
         {100, 100}},
        // A second edge 64 rows away (sums 128 = 4J) is too close; 65 rows away it pairs.
        {"Hb at 4J",
         {{top, madeLine(100, 164, 500, 164), madeLine(50, 400, 600, 400)},
          plus(verticalPair(100, 190), farVerticals)},
         1,
         100,
         400,
         50,
         590,
         {-1, -1}},
        {"Hb beyond 4J",
         {{top, madeLine(100, 165, 500, 165), madeLine(50, 400, 600, 400)},
          plus(verticalPair(100, 190), farVerticals)},
         1,
         100,
         165,
         100,
         500,
         {-1, -1}},
        // A double edge: the frame line 20 rows inside the top (sums 40 < J2) is no partner; the
        // card's far edge is.
        {"double edge",
         {{top, madeLine(100, 120, 500, 120), madeLine(100, 380, 500, 380)},
          verticalPair(160, 320)},
         1,
         100,
         380,
         100,
         500,
         {-1, -1}},
        // A longer line far from the longest makes the old longest its partner.
        {"longer line takes over",
         {{top, madeLine(110, 110, 490, 110), madeLine(40, 380, 600, 380)}, verticalPair(160, 320)},
         1,
         100,
         380,
         100,
         500,
         {-1, -1}},
        // The partner must be at least M / 5 = 128 long.
        {"partner 127 long",
         {{top, madeLine(200, 380, 327, 380)}, verticalPair(160, 320)},
         0,
         -1,
         -1,
         -1,
         -1,
         {-1, -1}},
        {"partner 128 long",
         {{top, madeLine(200, 380, 328, 380)}, verticalPair(160, 320)},
         1,
         100,
         380,
         100,
         500,
         {-1, -1}},
        {"one horizontal line", {{top}, verticalPair(160, 320)}, 0, -1, -1, -1, -1, {-1, -1}},
        {"one vertical line",
         {{top, bottom}, {madeLine(100, 160, 100, 320)}},
         0,
         -1,
         -1,
         -1,
         -1,
         {-1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const cap::LineSearch search{fillMadeLists, const_cast<MadeLists *>(&c.lists),
                                     noBorderLines};
        int32_t x[4], y[4];
        cap::ChosenEdges edges{};
        Pict photo = cardOnTable(c.left, c.top, c.right, c.bottom);
        ASSERT_EQ(cap::searchSmartCorners(photo.get(), x, y, nullptr, &edges, &search), c.result);
        if (c.result == 0) {
            const int32_t X[4] = {0, 639, 639, 0}, Y[4] = {0, 0, 479, 479};
            for (int k = 0; k < 4; ++k) EXPECT_TRUE(x[k] == X[k] && y[k] == Y[k]) << k;
            continue;
        }
        EXPECT_EQ((edges.top.first.y + edges.top.second.y) / 2, c.top);
        EXPECT_EQ((edges.bottom.first.y + edges.bottom.second.y) / 2, c.bottom);
        EXPECT_EQ((edges.left.first.x + edges.left.second.x) / 2, c.left);
        EXPECT_EQ((edges.right.first.x + edges.right.second.x) / 2, c.right);
        EXPECT_NEAR(x[0], c.left, 1);
        EXPECT_NEAR(y[0], c.top, 1);
        EXPECT_NEAR(x[2], c.right, 1);
        EXPECT_NEAR(y[2], c.bottom, 1);
        if (c.topSeed.x >= 0) {
            EXPECT_EQ(edges.top.seed.x, c.topSeed.x);
            EXPECT_EQ(edges.top.seed.y, c.topSeed.y);
        }
    }
}

// Chosen edges that are not the card's (no border lines added): the lines paired are the
// strokes of a frame printed inside the card, and the longest lines two rules across a card
// that fills less of the photo. Neither is a step between card and table, so the card is taken
// as the region it covers: its corners to the pixel, and edges running from corner to corner.
TEST(SmartCorners, EdgesThatAreNoStepsGiveWayToTheCardsRegion) {
    const cap::EdgeLine top = madeLine(100, 100, 500, 100), bottom = madeLine(100, 380, 500, 380);
    const std::vector<MadeLists> lists = {
        {{top, bottom}, {madeLine(100, 100, 100, 380), madeLine(500, 100, 500, 380)}},
        {{madeLine(40, 150, 600, 150), madeLine(40, 330, 600, 330)},
         {madeLine(200, 20, 200, 460), madeLine(440, 20, 440, 460)}},
    };
    // The card's rectangle, with a dark frame 1 pixel wide where the first lists' lines lie.
    Pict photo = vqtest::makeGray(640, 480, [](int32_t x, int32_t y) -> uint8_t {
        if (x < 80 || x > 520 || y < 60 || y > 420) return 40;
        const bool frame = (x >= 100 && x <= 500 && (y == 100 || y == 380)) ||
                           (y >= 100 && y <= 380 && (x == 100 || x == 500));
        return frame ? 30 : 230;
    });
    for (const MadeLists &made : lists) {
        const cap::LineSearch search{fillMadeLists, const_cast<MadeLists *>(&made), noBorderLines};
        int32_t x[4], y[4];
        cap::ChosenEdges edges{};
        ASSERT_EQ(cap::searchSmartCorners(photo.get(), x, y, nullptr, &edges, &search), 1);
        const int32_t X[4] = {80, 520, 520, 80}, Y[4] = {60, 60, 420, 420};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(x[k], X[k]) << k;
            EXPECT_EQ(y[k], Y[k]) << k;
        }
        EXPECT_EQ(edges.top.first.x, 80);
        EXPECT_EQ(edges.top.second.x, 520);
        EXPECT_EQ(edges.left.second.y, 420);
        EXPECT_NEAR(edges.left.angle, 90.0, 1e-9);
        EXPECT_EQ(edges.right.seed.x, 520);
        EXPECT_EQ(edges.right.seed.y, 240);
    }
}

// Edges that cross inside the card: the corners fail the final check and come back with 0.
TEST(SmartCorners, CornersFailingTheCheckComeBackWithNoCard) {
    MadeLists lists{{madeLine(100, 100, 500, 246), madeLine(100, 300, 500, 154)},
                    {madeLine(100, 60, 100, 400), madeLine(500, 60, 500, 400)}};
    Pict blank = vqtest::makeGray(640, 480, [](int32_t, int32_t) -> uint8_t { return 200; });
    const cap::LineSearch search{fillMadeLists, &lists};
    int32_t x[4], y[4];
    EXPECT_EQ(cap::searchSmartCorners(blank.get(), x, y, nullptr, nullptr, &search), 0);
    EXPECT_EQ(x[1], 500);
    EXPECT_NEAR(y[1], 246, 1);
    EXPECT_EQ(x[2], 500);
    EXPECT_NEAR(y[2], 154, 1);
}

// A card filling the frame: 1.3 times the photo's width, seen straight on, its top left corner
// at 6 % of the width and 8 % of the height, its right and bottom edges off the photo.
vqtest::CameraCardPhoto cardFillingTheFrame(vqtest::CardFace face, vqtest::Backdrop backdrop,
                                            vqtest::PhotoForm form, double blurSigma = 0,
                                            double noise = 0) {
    vqtest::CameraView view;
    view.cardShare = 1.3;
    const double width = view.cardShare * view.width, height = width * 55 / 91;
    view.shiftX = 0.06 * view.width + width / 2 - view.width / 2;
    view.shiftY = 0.08 * view.height + height / 2 - view.height / 2;
    view.face = face;
    view.backdrop = backdrop;
    view.form = form;
    view.blurSigma = blurSigma;
    view.noise = noise;
    return vqtest::makeCardPhoto(view);
}

// The border lines of a photo of at most 1280 pixels whose colours are too pale for the colour
// gradient: found on the gradient image of its grey version, as the search finds them.
struct BorderLines {
    std::vector<cap::EdgeLine> horizontal, vertical;
};
BorderLines borderLinesOf(const Pict &photo) {
    Pict grey, edge;
    EXPECT_EQ(cap::makeGreyImage(photo.get(), grey.get()), VI_OK);
    int strength = 0;
    EXPECT_EQ(engine_common::makeSobelEdgeImage(grey.get(), edge.get(), &strength), 1);
    BorderLines lines;
    lines.horizontal.resize(cap::kEdgeLineSlots);
    lines.vertical.resize(cap::kEdgeLineSlots);
    int h = 0, v = 0;
    cap::findBorderLines(edge.get(), strength, lines.horizontal.data(), &h, lines.vertical.data(),
                         &v);
    lines.horizontal.resize(h);
    lines.vertical.resize(v);
    return lines;
}

// Only the top and left edges are in the photo: the line search finds them, they meet at one
// corner only, so the pairing fails, and the border lines supply the bottom and right edges.
// Those are the first strong gradients met looking in from the photo's bottom and right sides:
// on a printed face, the print nearest those sides (the lowest glyph row's foot, the end of a
// glyph row). They have paper on both sides between their strokes, so they are no card edges:
// the crop along them would cut the card's print off. The card reaches the photo's border, so
// it is no region apart from the backdrop either. No card, and the corners are the photo's.
TEST(SmartCorners, CardFillingTheFrameIsNotCutAlongItsPrint) {
    using vqtest::Backdrop;
    using vqtest::PhotoForm;
    const struct {
        Backdrop backdrop;
        PhotoForm form;
        double blurSigma, noise;
    } cases[] = {{Backdrop::Light, PhotoForm::Colour, 0, 0},
                 {Backdrop::Dark, PhotoForm::Grey, 0, 0},
                 {Backdrop::Light, PhotoForm::Palette, 0, 0},
                 {Backdrop::Dark, PhotoForm::Colour, 1, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "backdrop " << int(c.backdrop) << " form " << int(c.form));
        const vqtest::CameraCardPhoto photo =
            cardFillingTheFrame(vqtest::CardFace::Text, c.backdrop, c.form, c.blurSigma, c.noise);
        int32_t x[4], y[4];
        EXPECT_EQ(cap::searchSmartCorners(photo.image.get(), x, y, nullptr, nullptr), 0);
        const int32_t X[4] = {0, 1279, 1279, 0}, Y[4] = {0, 0, 959, 959};
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(x[k] == X[k] && y[k] == Y[k]) << k;

        // The border lines of the bottom and right sides lie on the print: the last glyph row's
        // foot and a row's end, as the border-line search finds them.
        const BorderLines border = borderLinesOf(photo.image);
        const double scale = (photo.X[1] - photo.X[0]) / (photo.faceWidth - 1);
        auto photoX = [&](double s) { return photo.X[0] + s * scale; };
        auto photoY = [&](double t) { return photo.Y[0] + t * scale; };
        bool onTheLastRow = false, onARowEnd = false;
        for (const cap::EdgeLine &l : border.horizontal)
            onTheLastRow =
                onTheLastRow || std::fabs(l.seed.y - photoY(photo.rows.back().bottom)) <= 3.0;
        for (const cap::EdgeLine &l : border.vertical)
            for (const vqtest::PageBox &row : photo.rows)
                onARowEnd = onARowEnd ||
                            (std::fabs(l.seed.x - photoX(row.right)) <= 3.0 &&
                             l.seed.y >= photoY(row.top) - 3 && l.seed.y <= photoY(row.bottom) + 3);
        EXPECT_TRUE(onTheLastRow);
        EXPECT_TRUE(onARowEnd);
    }
}

// With nothing printed, the bottom and right sides show no gradient beyond the visible edges.
// On the dark backdrop the scans from those sides meet nothing; on the light one, whose grain
// passes the low threshold of a weak card edge, they meet the grain at the first pixel of a
// scan, 1 % in, where the visible edges and the backdrop reach those sides. A line there lies
// inside the tracing margin (1280 / 80 pixels), so it is traced to no length and can be no
// partner (at least 1280 / 5 long): the photo's own border never stands in for a missing edge.
// No card, and the corners are the photo's.
TEST(SmartCorners, BlankCardFillingTheFrameIsNoCard) {
    for (const vqtest::Backdrop backdrop : {vqtest::Backdrop::Dark, vqtest::Backdrop::Light}) {
        SCOPED_TRACE(testing::Message() << "backdrop " << int(backdrop));
        const vqtest::CameraCardPhoto photo =
            cardFillingTheFrame(vqtest::CardFace::Blank, backdrop, vqtest::PhotoForm::Colour);
        int32_t x[4], y[4];
        EXPECT_EQ(searchTransformCoordinatesSmart(photo.image.get(), x, y, nullptr, 0.0), 0);
        const int32_t X[4] = {0, 1279, 1279, 0}, Y[4] = {0, 0, 959, 959};
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(x[k] == X[k] && y[k] == Y[k]) << k;

        // The lines of the bottom and right sides (the others lie on the visible edges).
        const BorderLines border = borderLinesOf(photo.image);
        int missingSides = 0;
        for (const cap::EdgeLine &l : border.horizontal) {
            if (l.seed.y < 480) continue;
            ++missingSides;
            EXPECT_LT(959 - l.seed.y, 1280 / 80);
            EXPECT_EQ(l.length, 0.0);
        }
        for (const cap::EdgeLine &l : border.vertical) {
            if (l.seed.x < 640) continue;
            ++missingSides;
            EXPECT_LT(1279 - l.seed.x, 1280 / 80);
            EXPECT_EQ(l.length, 0.0);
        }
        if (backdrop == vqtest::Backdrop::Dark)
            EXPECT_EQ(missingSides, 0);
        else
            EXPECT_GE(missingSides, 1);
    }
}

TEST(SmartCorners, BlankPhotoAndUnsupportedDepths) {
    for (const int32_t side : {640, 2000}) {
        Pict blank =
            vqtest::makeGray(side, side * 3 / 4, [](int32_t, int32_t) -> uint8_t { return 180; });
        int32_t x[4] = {7, 7, 7, 7}, y[4] = {7, 7, 7, 7};
        EXPECT_EQ(searchTransformCoordinatesSmart(blank.get(), x, y, nullptr, 0.0), 0);
        const int32_t X[4] = {0, side - 1, side - 1, 0};
        const int32_t Y[4] = {0, 0, side * 3 / 4 - 1, side * 3 / 4 - 1};
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(x[k] == X[k] && y[k] == Y[k]) << side << " " << k;
    }
    for (const int16_t depth : {1, 4}) {
        Pict image = vqtest::makeImage(64, 48, depth);
        int32_t x[4], y[4];
        EXPECT_EQ(searchTransformCoordinatesSmart(image.get(), x, y, nullptr, 0.0), -132);
        EXPECT_EQ(searchTransformCoordinatesSmart(image.get(), x, y, nullptr, 1.0), -132);
    }
}

// Any mode but 0.0, not-a-number included, runs the edge-Hough search.
TEST(SmartCorners, NonZeroModesRunTheEdgeHoughSearch) {
    vqtest::CameraView view;
    view.width = 640;
    view.height = 480;
    view.tiltX = 15;
    const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
    int32_t hx[4], hy[4];
    ASSERT_EQ(cap::searchCornersByEdgeHough(photo.image.get(), hx, hy), 1);
    for (const double mode : {1.0, -2.5, std::numeric_limits<double>::quiet_NaN()}) {
        int32_t x[4], y[4];
        EXPECT_EQ(searchTransformCoordinatesSmart(photo.image.get(), x, y, nullptr, mode), 1);
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(x[k] == hx[k] && y[k] == hy[k]) << mode;
    }
}

struct CancelAt {
    static int calls, cancelAt;
    static int callback(int phase, int, int, int, unsigned char *) {
        EXPECT_EQ(phase, 1);
        return ++calls == cancelAt ? 1 : 0;
    }
};
int CancelAt::calls = 0, CancelAt::cancelAt = 0;

// A cancel at each callback point in turn: -141, the corners untouched.
TEST(SmartCorners, CancelAtEveryCallbackPoint) {
    vqtest::CameraView view;
    view.width = 480;
    view.height = 360;
    const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
    CancelAt::calls = 0;
    CancelAt::cancelAt = -1;
    int32_t x[4], y[4];
    ASSERT_EQ(searchTransformCoordinatesSmart(photo.image.get(), x, y, CancelAt::callback, 0.0), 1);
    const int points = CancelAt::calls;
    EXPECT_GT(points, 8);
    for (int at = 1; at <= points; ++at) {
        CancelAt::calls = 0;
        CancelAt::cancelAt = at;
        int32_t cx[4] = {-9, -9, -9, -9}, cy[4] = {-9, -9, -9, -9};
        EXPECT_EQ(
            searchTransformCoordinatesSmart(photo.image.get(), cx, cy, CancelAt::callback, 0.0),
            -141)
            << at;
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(cx[k] == -9 && cy[k] == -9) << at;
    }
}

#ifdef VQ_FAULT_INJECTION
TEST(SmartCorners, RefusedAllocations) {
    vqtest::CameraView view;
    view.width = 200;
    view.height = 150;
    view.face = vqtest::CardFace::Colour;
    const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
    int32_t x[4], y[4];
    const int status = vqtest::runUntilNoRefusal(
        60, 11,
        [&] {
            return int16_t(searchTransformCoordinatesSmart(photo.image.get(), x, y, nullptr, 0.0));
        },
        [](int16_t s, long n) { EXPECT_EQ(s, VI_ERR_MEMORY) << "refusal after " << n; });
    EXPECT_GE(status, 0);
}
#endif

}  // namespace
