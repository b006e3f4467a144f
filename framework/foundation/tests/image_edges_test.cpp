// Card edge detection and deskew: the edge probe, its steps, the crossing point, the turn by the
// top line and adjustSlope.
#include <gtest/gtest.h>

#include <cmath>

#include "card_edges.h"
#include "image_test_support.h"
#include "vq/zq_image.h"

namespace {

using platform::raster::Point;
using vq::ZQImage;
using vq::card_edges::EdgeProbes;
using vqtest::cardOnBlack;
using vqtest::cutOut;
using vqtest::Image;
using vqtest::ImageHold;
using vqtest::paintedImage;
using vqtest::Pixel;
using vqtest::plainImage;

// Draws cards at known places and follows them through detectEdge, the turn by the top line and
// the crop. Each side has two probe points: left and right ones sit on two fixed rows and move in
// x, top and bottom ones sit on two fixed columns and move in y. adjustSlope joins the steps, and
// the three-degree test repeats its path by hand: probe, angle, rotate, probe again, crop.
// Comparing two ImageHold values asks for the same image object; comparing what they point to asks
// for equal pixels.
EdgeProbes probe(const ImageHold &image, bool &found) {
    EdgeProbes p;
    found = ZQImage::detectEdge(image, p.lp1, p.lp2, p.tp1, p.tp2, p.rp1, p.rp2, p.bp1, p.bp2);
    return p;
}

// The white (patterned) 600 x 360 card centred on a black 800 x 500 image: columns 100-699,
// rows 70-429.
ImageHold centredCard() {
    return cardOnBlack(800, 500, 100, 70, 600, 360);
}

TEST(ZQImageEdges, ProbesFindAnUprightCard) {
    bool found = false;
    const EdgeProbes p = probe(centredCard(), found);
    EXPECT_TRUE(found);
    // Rows 200 and 300 lie 50 either side of the middle row 250; columns 266 and 532 are trunc(800
    // / 3) and twice that.
    EXPECT_EQ(p.lp1, (Point{100, 200}));
    EXPECT_EQ(p.lp2, (Point{100, 300}));
    EXPECT_EQ(p.rp1, (Point{699, 200}));
    EXPECT_EQ(p.rp2, (Point{699, 300}));
    EXPECT_EQ(p.tp1, (Point{266, 70}));
    EXPECT_EQ(p.tp2, (Point{532, 70}));
    EXPECT_EQ(p.bp1, (Point{266, 429}));
    EXPECT_EQ(p.bp2, (Point{532, 429}));
}

TEST(ZQImageEdges, AnUprightCardIsCutOutWithItsInset) {
    const ImageHold image = centredCard();
    const ImageHold card = ZQImage::adjustSlope(image);
    ASSERT_TRUE(card);
    // 600 less 5 on the left and 11 on the right; the height is 360 less 5 at the top and 6 at the
    // bottom.
    ASSERT_EQ(card->width(), 584);
    ASSERT_EQ(card->height(), 349);
    EXPECT_EQ(*card, cutOut(*image, 105, 75, 584, 349));  // columns 105-688, rows 75-423
}

TEST(ZQImageEdges, AnAllWhiteImageIsCutWithTheInsetsOnly) {
    for (auto [width, height] : {std::pair{300, 200}, std::pair{401, 150}, std::pair{120, 101}}) {
        const ImageHold image = paintedImage(width, height, vqtest::cardPixel);
        bool found = false;
        const EdgeProbes p = probe(image, found);
        EXPECT_TRUE(found);
        EXPECT_EQ(p.lp1.x, 1);
        EXPECT_EQ(p.rp1.x, width - 2);
        EXPECT_EQ(p.tp1.y, 1);
        EXPECT_EQ(p.bp2.y, height - 2);
        const ImageHold card = ZQImage::adjustSlope(image);
        ASSERT_TRUE(card) << width << "x" << height;
        // The edges lie 1 pixel inside the border, so the insets leave columns 6 to width - 13 and
        // rows 6 to height - 8: 282 x 187 for 300 x 200.
        EXPECT_EQ(*card, cutOut(*image, 6, 6, width - 18, height - 13)) << width << "x" << height;
    }
}

TEST(ZQImageEdges, AnAllBlackImageComesBackWhole) {
    const ImageHold black = plainImage(400, 300, {0, 0, 0, 255});
    bool found = false;
    const EdgeProbes p = probe(black, found);
    EXPECT_TRUE(found);  // every probe ran to its limit, alike on both sides
    EXPECT_EQ(p.lp1.x, 199);
    EXPECT_EQ(p.rp1.x, 199);
    EXPECT_EQ(ZQImage::adjustSlope(black), black);
    // Dark grey up to 12 is background too.
    const ImageHold dim = plainImage(400, 300, {12, 13, 11, 255});
    EXPECT_EQ(ZQImage::adjustSlope(dim), dim);
}

TEST(ZQImageEdges, ACardSkewedByEightDegreesIsRefused) {
    // At 8 degrees an edge shifts by about 14 pixels over the 100 rows between the side probes; at
    // 3 degrees it is about 5, which is still accepted.
    const ImageHold skewed = ZQImage::rotateImage(centredCard(), 8);
    EXPECT_EQ(ZQImage::adjustSlope(skewed), nullptr);
    bool found = true;
    probe(skewed, found);
    EXPECT_FALSE(found);
}

TEST(ZQImageEdges, ACardSkewedByThreeDegreesIsTurnedByTheTruncatedAngle) {
    const ImageHold skewed = ZQImage::rotateImage(centredCard(), 3);  // clockwise
    bool found = false;
    const EdgeProbes p = probe(skewed, found);
    ASSERT_TRUE(found);
    // By hand: the top line through the probes across the image, and its angle.
    const double s = (p.tp2.y - p.tp1.y) / (p.tp2.x - p.tp1.x);
    const double beginY = std::trunc(p.tp1.y - s * p.tp1.x);
    // The second probe column is twice the first, so tp1.x stands in for the distance from there
    // to the last column: 266 for 799 - 532 = 267.
    const double endY = std::trunc(p.tp2.y + s * p.tp1.x);
    // Truncating goes towards zero, so 2.9 degrees would be turned back by 2 and a slope of less
    // than one degree may remain.
    const double angle = std::trunc(std::atan(-(endY - beginY) / 799) * 180 / 3.14159);
    EXPECT_LT(angle, 0);  // the top edge falls to the right: turned back anticlockwise
    EXPECT_GE(angle, -3);

    const ImageHold straightened = ZQImage::adjustSlope(skewed);
    ASSERT_TRUE(straightened);
    const ImageHold turned = ZQImage::rotateImage(skewed, int64_t(angle));
    bool foundAgain = false;
    const EdgeProbes q = probe(turned, foundAgain);
    ASSERT_TRUE(foundAgain);
    EXPECT_EQ(*straightened, *vq::card_edges::cropCard(turned, q));
    // About the card's size less the insets, and mostly card.
    EXPECT_NEAR(straightened->width(), 584, 12);
    EXPECT_NEAR(straightened->height(), 349, 24);
    const Pixel middle = straightened->pixel(straightened->width() / 2, straightened->height() / 2);
    EXPECT_GT(middle[0], 100);
}

TEST(ZQImageEdges, ImagesTooSmallForTheProbesAreRefused) {
    // Height 100 is refused, 101 accepted at the end of the test. With a width of 2 both probe
    // columns would be trunc(2 / 3) = 0, while 3 gives columns 1 and 2.
    for (auto [width, height] : {std::pair{800, 100}, std::pair{800, 60}, std::pair{800, 1},
                                 std::pair{2, 300}, std::pair{0, 0}}) {
        const ImageHold image = plainImage(width, height, {255, 255, 255, 255});
        bool found = true;
        const EdgeProbes p = probe(image, found);
        EXPECT_FALSE(found) << width << "x" << height;
        EXPECT_EQ(ZQImage::adjustSlope(image), nullptr) << width << "x" << height;
        // The probes keep their start values.
        EXPECT_EQ(p.tp2.x, 2 * std::trunc(width / 3.0));
    }
    EXPECT_EQ(ZQImage::adjustSlope(nullptr), nullptr);
    EXPECT_TRUE(ZQImage::adjustSlope(plainImage(3, 101, {255, 255, 255, 255})));
}

TEST(ZQImageEdges, ParallelProbeLinesLeaveTheTurnedImageUncropped) {
    // On a 301 x 301 image: a top edge of slope 1 and a right edge leaning the same way never
    // cross.
    const ImageHold rotated = plainImage(301, 301, {255, 255, 255, 255});
    EdgeProbes p;
    p.tp1 = {100, 50}, p.tp2 = {200, 150};   // top line y = x - 50
    p.rp1 = {250, 100}, p.rp2 = {350, 200};  // right line x = y + 150
    p.lp1 = {10, 100}, p.lp2 = {10, 200};
    p.bp1 = {100, 290}, p.bp2 = {200, 290};
    EXPECT_EQ(vq::card_edges::cropCard(rotated, p), rotated);
    EXPECT_EQ(vq::card_edges::cropCard(nullptr, p), nullptr);
    // A crop rectangle without area leaves it uncropped too.
    p = EdgeProbes{{200, 100}, {200, 200}, {100, 50},  {200, 50},
                   {205, 100}, {205, 200}, {100, 250}, {200, 250}};
    EXPECT_EQ(vq::card_edges::cropCard(rotated, p), rotated);
}

TEST(ZQImageEdges, CrossingPoints) {
    const Point crossing = ZQImage::calcCrossPoint({0, 0}, {10, 10}, {0, 10}, {10, 0});
    EXPECT_EQ(crossing, (Point{5, 5}));
    const Point corner = ZQImage::calcCrossPoint({0, 70}, {799, 70}, {100, 0}, {100, 499});
    EXPECT_EQ(corner, (Point{100, 70}));
    // Parallel lines are not reported separately: the coordinates come out infinite or NaN, and a
    // caller has to test for that before using them as pixels.
    const Point parallel = ZQImage::calcCrossPoint({0, 0}, {10, 10}, {0, 5}, {10, 15});
    EXPECT_FALSE(std::isfinite(parallel.x));
    EXPECT_FALSE(std::isfinite(parallel.y));
    const Point same = ZQImage::calcCrossPoint({0, 0}, {10, 10}, {0, 0}, {10, 10});
    EXPECT_FALSE(std::isfinite(same.x));
}

TEST(ZQImageEdges, TheParallelStepCopiesTheLargerOffset) {
    struct Case {
        const char *name;
        EdgeProbes in, out;
    };
    const Point o{0, 0};
    // The offset is the difference between a side's two points. The side with the smaller one
    // keeps one point and gets the other at that point minus the larger offset: left 105 and 100
    // differ by 5, so right 700 and 699 become 700 and 695. Which point moves follows the sign:
    // with 100 and 104 the first one moves, to 700 - 4 = 696. Offsets of equal size, even in
    // opposite directions, change nothing.
    const Case cases[] = {
        {"left leans more, first point right",
         {{105, 0}, {100, 0}, o, o, {700, 0}, {699, 0}, o, o},
         {{105, 0}, {100, 0}, o, o, {700, 0}, {695, 0}, o, o}},
        {"left leans more, first point left",
         {{100, 0}, {104, 0}, o, o, {700, 0}, {700, 0}, o, o},
         {{100, 0}, {104, 0}, o, o, {696, 0}, {700, 0}, o, o}},
        {"right leans more",
         {{100, 0}, {100, 0}, o, o, {703, 0}, {700, 0}, o, o},
         {{100, 0}, {97, 0}, o, o, {703, 0}, {700, 0}, o, o}},
        {"bottom leans more",
         {o, o, {0, 70}, {0, 70}, o, o, {0, 430}, {0, 433}},
         {o, o, {0, 67}, {0, 70}, o, o, {0, 430}, {0, 433}}},
        {"equal offsets",
         {{100, 0}, {102, 0}, o, o, {700, 0}, {698, 0}, o, o},
         {{100, 0}, {102, 0}, o, o, {700, 0}, {698, 0}, o, o}},
    };
    for (const Case &c : cases) {
        EdgeProbes p = c.in;
        ZQImage::parallelPoints(p.lp1, p.lp2, p.tp1, p.tp2, p.rp1, p.rp2, p.bp1, p.bp2);
        EXPECT_EQ(p.lp1, c.out.lp1) << c.name;
        EXPECT_EQ(p.lp2, c.out.lp2) << c.name;
        EXPECT_EQ(p.rp1, c.out.rp1) << c.name;
        EXPECT_EQ(p.rp2, c.out.rp2) << c.name;
        EXPECT_EQ(p.tp1, c.out.tp1) << c.name;
        EXPECT_EQ(p.tp2, c.out.tp2) << c.name;
        EXPECT_EQ(p.bp1, c.out.bp1) << c.name;
        EXPECT_EQ(p.bp2, c.out.bp2) << c.name;
    }
}

TEST(ZQImageEdges, EdgeLinesReachAcrossTheImage) {
    const ImageHold image = plainImage(800, 500, {0, 0, 0, 255});
    Point beginTP, endTP, beginBP, endBP, beginLP, endLP, beginRP, endRP;
    // A top edge falling 4 pixels over the probe columns 266..532, the other edges straight.
    ZQImage::calcBeginEndPoint(image, {100, 200}, {100, 300}, {266, 70}, {532, 74}, {699, 200},
                               {699, 300}, {266, 429}, {532, 429}, beginTP, endTP, beginBP, endBP,
                               beginLP, endLP, beginRP, endRP);
    // In exact numbers the line runs from 70 - 4 = 66 to 74 + 4 = 78. The expectation repeats the
    // arithmetic because a product just above 4 would truncate to 65.
    const double s = 4.0 / 266;
    EXPECT_EQ(beginTP, (Point{0, std::trunc(70 - s * 266)}));
    EXPECT_EQ(endTP, (Point{799, std::trunc(74 + s * 266)}));
    EXPECT_EQ(beginBP, (Point{0, 429}));
    EXPECT_EQ(endBP, (Point{799, 429}));
    EXPECT_EQ(beginLP, (Point{100, 0}));
    EXPECT_EQ(endLP, (Point{100, 499}));
    EXPECT_EQ(beginRP, (Point{699, 0}));
    EXPECT_EQ(endRP, (Point{699, 499}));
    // A leaning left edge: x moves 5 over the 100 rows between the probes.
    ZQImage::calcBeginEndPoint(image, {105, 200}, {100, 300}, {266, 70}, {532, 70}, {699, 200},
                               {699, 300}, {266, 429}, {532, 429}, beginTP, endTP, beginBP, endBP,
                               beginLP, endLP, beginRP, endRP);
    // 0.05 columns per row: 200 rows above the first probe gives 105 + 10 = 115, and about as many
    // below the second gives 100 - 10 = 90.
    EXPECT_EQ(beginLP, (Point{115, 0}));
    EXPECT_EQ(endLP, (Point{90, 499}));
}

TEST(ZQImageEdges, TheTopLineTurnsTheImage) {
    const ImageHold image = centredCard();
    // Level, vertical, and under one degree: no turn.
    EXPECT_EQ(ZQImage::rotateImage(image, {}, {0, 70}, {799, 70}), image);
    EXPECT_EQ(ZQImage::rotateImage(image, {}, {5, 0}, {5, 499}), image);
    // A fall of 13 over 799 columns is about 0.93 degrees, which truncates to 0.
    EXPECT_EQ(ZQImage::rotateImage(image, {}, {0, 70}, {799, 83}), image);
    EXPECT_EQ(ZQImage::rotateImage(image, {}, {0, 70}, {NAN, 83}), image);
    // Falling by 2.5 degrees to the right: turned 2 degrees anticlockwise.
    const double fall = 799 * std::tan(2.5 * 3.14159 / 180);
    const ImageHold turned = ZQImage::rotateImage(image, {}, {0, 70}, {799, 70 + fall});
    ASSERT_NE(turned, image);
    EXPECT_EQ(*turned, *ZQImage::rotateImage(image, -2));
}

}  // namespace
