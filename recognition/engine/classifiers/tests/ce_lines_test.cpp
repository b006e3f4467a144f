// The line model of the company-name re-reading, one character read again, the logo marking and
// the split and merge trials, on hand-built lines and a scripted ce classifier.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ce/ce_lines.h"
#include "ce_reread_kit.h"
#include "enomen.h"
#include "engine_state.h"
#include "enomen_kinds.h"
#include "classifiers/classifiers_stage.h"
#include "test_lists.h"

namespace {

using cetest::CharRow;
using cetest::HandLine;
using cetest::Page;
using cetest::Reading;
using cetest::ScriptedCe;

// ---- Line model ----

class CeLineModel : public testing::Test {
protected:
    // Declared first, so it is destroyed last: the lists freed in TearDown go while the pools are
    // still in place.
    enginetest::PoolScope pools_;
    FLD *list_ = nullptr;
    eng::CeLine *lines_ = nullptr;
    eng::CeLineMarks *marks_ = nullptr;

    // The tests below also call TearDown and SetUp by hand to start again with empty lists inside
    // one test. SetUp makes new line and marks lists but does not touch list_, so it relies on
    // freeFldList having left list_ ready for the next addFld.
    void SetUp() override {
        ASSERT_EQ(eng::newCeLineList(&lines_), 1);
        ASSERT_EQ(eng::newCeLineMarksList(&marks_), 1);
    }
    void TearDown() override {
        freeFldList(&list_);
        eng::freeCeLineList(&lines_);
        eng::freeCeLineMarksList(&marks_);
    }
    // One text field with one line of result records of the boxes (left, top, right, bottom).
    LINE_FLD *lineOf(const std::vector<std::vector<int>> &boxes) {
        // Each call appends a further field to list_ instead of replacing the one before, so a
        // test that wants a fresh line has to run TearDown and SetUp first.
        FLD *f = enginetest::addFld(&list_, 0, 0, 500, 100);
        LINE_FLD *l = enginetest::addLine(&f->Lp, 0, 0, 500, 100);
        for (const auto &b : boxes) {
            RECG *r = enginetest::addRecg(&l->Rrp, b[0], b[1], b[2], b[3], 0x889F);
            r->candCount = 1;
            // The kind byte 'C' goes with the companyFlag of 1 expected below; the line built by
            // hand without a kind byte is expected to have 0.
            setKindByte(r, 'C');
        }
        return l;
    }
};

// The picture field does hold a character, yet the result is -104 as long as the text field has
// none: characters outside text fields do not count. Once the text line gets a record the same
// call succeeds, and the first built line is lines_->next, since lines_ itself is the head of the
// list.
TEST_F(CeLineModel, AFirstTextLineWithoutCharactersGivesNoLines) {
    FLD *picture = enginetest::addFld(&list_, 0, 0, 100, 100, 2, 101);
    LINE_FLD *pictureLine = enginetest::addLine(&picture->Lp, 0, 0, 100, 100);
    enginetest::addRecg(&pictureLine->Rrp, 0, 0, 10, 10, 0x889F)->candCount = 1;
    FLD *text = enginetest::addFld(&list_, 0, 0, 100, 100);
    LINE_FLD *empty = enginetest::addLine(&text->Lp, 0, 0, 100, 100);
    EXPECT_EQ(eng::buildCeLines(list_, marks_, lines_), -104);
    appendRecg(&empty->Rrp);
    empty->Rrp->Np->candCount = 1;
    // Gives the record a box whose right and bottom do not lie before its left and top; a reversed
    // box would end the build with -103, as a later test shows.
    empty->Rrp->Np->box[2] = 9;
    empty->Rrp->Np->box[3] = 9;
    EXPECT_EQ(eng::buildCeLines(list_, marks_, lines_), 1);
    EXPECT_EQ(lines_->next->count, 1);
    EXPECT_EQ(rerecogFieldsWithCe(nullptr, nullptr), -104);
}

// The link describes the step to the following character. With the first box ending at column 19,
// a next left of 20 touches (1), 19 shares one column (2) and 25 leaves a space (0). The last
// character has no follower and gets -1.
TEST_F(CeLineModel, NeighboursAreTouchingOverlappingOrApart) {
    struct Case {
        int nextLeft;
        int link;
    } cases[] = {{20, 1}, {19, 2}, {25, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nextLeft);
        // Without this the second case would add its field behind the first one, and lines_->next
        // would still be the line of the first case.
        TearDown();
        SetUp();
        lineOf({{10, 5, 19, 30}, {c.nextLeft, 8, 29, 32}});
        ASSERT_EQ(eng::buildCeLines(list_, marks_, lines_), 1);
        eng::CeLine *line = lines_->next;
        ASSERT_EQ(line->count, 2);
        EXPECT_EQ(line->companyFlag, 1);
        EXPECT_EQ(eng::ceCharAt(line, 0)->link, c.link);
        EXPECT_EQ(eng::ceCharAt(line, 1)->link, -1);
        EXPECT_EQ(marks_->next->count, 2);
    }
}

// The lines of all fields are chained in field order, so the second field's line is
// lines_->next->next. Its letterDir of 1 becomes writingType 2, and the character points to the
// very record of the field list, so the records must outlive the lines.
TEST_F(CeLineModel, LinesOfSeveralFieldsAndABadBox) {
    lineOf({{10, 5, 19, 30}, {30, 5, 39, 30}});
    FLD *second = enginetest::addFld(&list_, 0, 200, 500, 300);
    second->mode.letterDir = 1;
    LINE_FLD *l = enginetest::addLine(&second->Lp, 0, 200, 40, 300);
    RECG *r = enginetest::addRecg(&l->Rrp, 0, 200, 30, 230, 0x82A0);
    r->candCount = 1;
    ASSERT_EQ(eng::buildCeLines(list_, marks_, lines_), 1);
    ASSERT_EQ(lines_->next->next->count, 1);
    EXPECT_EQ(lines_->next->next->companyFlag, 0);
    EXPECT_EQ(eng::ceCharAt(lines_->next->next, 0)->writingType, 2);
    EXPECT_EQ(eng::ceCharAt(lines_->next->next, 0)->recg, r);

    TearDown();
    SetUp();
    // The right edge 9 lies before the left edge 10: such a box makes the whole build fail with
    // -103.
    lineOf({{10, 5, 9, 30}});
    EXPECT_EQ(eng::buildCeLines(list_, marks_, lines_), -103);
}

TEST_F(CeLineModel, EqualGapsRememberTheCharacterBeforeTheFirst) {
    // Gaps (left - previous right + 1) of 6, 11, 11, 6.
    lineOf(
        {{0, 0, 29, 29}, {34, 0, 63, 29}, {73, 0, 102, 29}, {112, 0, 141, 29}, {146, 0, 175, 35}});
    ASSERT_EQ(eng::buildCeLines(list_, marks_, lines_), 1);
    eng::CeLine *line = lines_->next;
    // No character has been read here, so the class is set by hand to 1, the value scriptClass
    // gives for the code 0x889F that lineOf writes.
    for (int i = 0; i < line->count; ++i) eng::ceCharAt(line, i)->scriptClass = 1;
    eng::computeCeLineStats(lines_);
    EXPECT_EQ(line->largestGap, 11);
    // The gap of 11 follows both character 1 and character 2; a later equal gap does not replace
    // the first. The same goes for the widest character, as all five are 30 wide and the first one
    // stays.
    EXPECT_EQ(line->beforeGap, eng::ceCharAt(line, 1));
    EXPECT_EQ(line->tallest, eng::ceCharAt(line, 4));
    EXPECT_EQ(line->widest, eng::ceCharAt(line, 0));
    EXPECT_EQ(line->leftmost, eng::ceCharAt(line, 0));
    EXPECT_DOUBLE_EQ(line->meanGap, 34.0 / 4);
    // Pitches run from centre to centre: 14.5, 48.5, 87.5, 126.5 and 160.5 give 34, 39, 39 and 34.
    // Their mean of 36.5 is cut to 36, as the pitch is a whole number, whereas the mean gap keeps
    // its fraction of 8.5.
    EXPECT_EQ(line->meanPitch, (34 + 39 + 39 + 34) / 4);
    EXPECT_DOUBLE_EQ(line->meanWidth, 30);
}

// With a slant in recgValueA the character is measured by its box in the sheared image, not by its
// box on the page. Here that box is 100 to 119 by 0 to 39, so its height is 40 and the mean is (40
// + 30) / 2 = 35. The second character, at 40, becomes the leftmost although the first starts at 0
// on the page.
TEST_F(CeLineModel, ShearedCharactersMeasureTheirShearBox) {
    LINE_FLD *l = lineOf({{0, 0, 29, 29}, {40, 0, 69, 29}});
    RECG *r = l->Rrp->Np;
    r->recgValueA = 10;
    r->recgValueB = 100;  // left, top, right, bottom in the sheared image
    r->recgValueC = 0;
    r->recgValueD = 119;
    r->recgValueE = 39;
    ASSERT_EQ(eng::buildCeLines(list_, marks_, lines_), 1);
    eng::CeLine *line = lines_->next;
    for (int i = 0; i < 2; ++i) eng::ceCharAt(line, i)->scriptClass = 1;
    eng::computeCeLineStats(lines_);
    EXPECT_EQ(line->tallestHeight, 40);
    EXPECT_EQ(line->leftmost, eng::ceCharAt(line, 1));
    EXPECT_DOUBLE_EQ(line->meanHeight, 35);
}

// Level 1 begins at a score of 387 and still holds at 400, while 411 already gives level 2. The
// score is cut to a whole number, not rounded, and very large distances end at 0 instead of going
// negative.
TEST(CeConfidence, ScoresGiveTheirLevels) {
    EXPECT_EQ(eng::ceConfidenceLevel(400), 1);
    EXPECT_EQ(eng::ceConfidenceLevel(477), 9);
    EXPECT_EQ(eng::ceConfidenceLevel(386), 0);
    EXPECT_EQ(eng::ceConfidenceLevel(387), 1);
    int32_t score = -1;
    // (0 - 1.228416) / 0.013901 + 500 = 411.63.
    EXPECT_EQ(eng::ceConfidence(0, 0, &score), 2);
    EXPECT_EQ(score, 411);
    EXPECT_EQ(eng::ceConfidence(5000, 5000, &score), 0);
    EXPECT_EQ(score, 0);
}

// The codes are Shift-JIS: 0x889F and 0xEAA4 are the first and last kanji of JIS X 0208, and
// 0x9873 lies in the unassigned space between its two kanji levels, so it has class 0. Full-width
// Latin letters give 2, katakana 3, hiragana 4 and the minus sign 0.
TEST(CeScriptClass, CodeRanges) {
    EXPECT_EQ(eng::scriptClass(0x889F), 1);
    EXPECT_EQ(eng::scriptClass(0x9873), 0);
    EXPECT_EQ(eng::scriptClass(0xEAA4), 1);
    EXPECT_EQ(eng::scriptClass(0x8260), 2);
    EXPECT_EQ(eng::scriptClass(0x8394), 3);
    EXPECT_EQ(eng::scriptClass(0x82A0), 4);
    EXPECT_EQ(eng::scriptClass(0x817C), 0);
}

TEST(CeKindFlags, FirstPairOfAKindCounts) {
    // ceKindFlags is a global table shared with the engine, so the test clears it before it starts
    // and again at the end; a flag left set would reach whatever runs later in the same process.
    for (eng::CeKindFlag &pair : eng::ceKindFlags) pair.flag = 0;
    EXPECT_EQ(eng::getCeKindFlag('C'), 0);
    EXPECT_EQ(eng::getCeKindFlag('#'), -1);
    eng::setCeKindFlag('M');
    EXPECT_EQ(eng::getCeKindFlag('M'), 1);
    int set = 0;
    // Counts the pairs of kind 'M' that are set. Setting must stop at the first match, or a kind
    // listed more than once would give more than 1.
    for (const eng::CeKindFlag &pair : eng::ceKindFlags) set += pair.kind == 'M' && pair.flag;
    EXPECT_EQ(set, 1);
    // A kind that is not in the table must be accepted without harm; reading it gave -1 above.
    eng::setCeKindFlag('#');
    for (eng::CeKindFlag &pair : eng::ceKindFlags) pair.flag = 0;
}

// ---- One character ----

// A 96 x 96 glyph with ink over the rectangles.
std::vector<uint8_t> glyphWith(const std::vector<std::vector<int>> &rects) {
    std::vector<uint8_t> g(eng::kCeGlyphBytes, 0);
    for (const auto &r : rects) {
        // A rectangle is left, top, right, bottom with both ends included, so {5, 3, 30, 20} inks
        // 26 columns and 18 rows.
        for (int y = r[1]; y <= r[3]; ++y) {
            for (int x = r[0]; x <= r[2]; ++x) g[y * 96 + x] = 1;
        }
    }
    return g;
}

// The middle character overlaps its neighbour by 5 columns. Its leftmost ink column, 5, holds two
// runs, rows 3 to 20 and rows 24 to 27, and the piece with the shorter run is taken out. The seed
// records where that piece began, at (5, 24), the unused second seed has x = -1, and the
// character's mark turns from -1 to 0.
TEST(CeIntrudingPieces, OnlyAnEdgeColumnOfSeveralRunsLosesAPiece) {
    HandLine hand({{0, 0, 29, 29, 100, 5, 1, 2}, {25, 0, 54, 29, 100, 5, 1, 2}, {50, 0, 79, 29}});
    eng::CeChar *middle = hand.at(1);
    // A body from column 5, and a small piece of the neighbour on the same left column.
    std::vector<uint8_t> g = glyphWith({{5, 3, 30, 20}, {5, 24, 7, 27}});
    eng::CeSeedPoint seeds[2];
    EXPECT_EQ(eng::removeIntrudingPieces(g.data(), middle, 1, hand.marks(), seeds, 5, 1.0, 0), 1);
    EXPECT_EQ(g, glyphWith({{5, 3, 30, 20}}));
    EXPECT_EQ(seeds[0].x, 5);
    EXPECT_EQ(seeds[0].y, 24);
    EXPECT_EQ(seeds[1].x, -1);
    EXPECT_EQ(hand.marks()->mark[1], 0);

    // A single run on the edge column: nothing goes.
    std::vector<uint8_t> single = glyphWith({{5, 3, 30, 20}, {9, 24, 12, 27}});
    const std::vector<uint8_t> before = single;
    eng::CeSeedPoint none[2];
    hand.marks()->mark[1] = -1;
    EXPECT_EQ(eng::removeIntrudingPieces(single.data(), middle, 1, hand.marks(), none, 5, 1.0, 5),
              0);
    EXPECT_EQ(single, before);
    EXPECT_EQ(hand.marks()->mark[1], -1);
    // An overlap of one pixel is no overlap.
    std::vector<uint8_t> g2 = glyphWith({{5, 3, 30, 20}, {5, 24, 7, 27}});
    EXPECT_EQ(eng::removeIntrudingPieces(g2.data(), middle, 1, nullptr, none, 1, 1.0, 0), 0);
}

TEST(CeIntrudingPieces, ARingFillsWithItsHole) {
    std::vector<uint8_t> g = glyphWith({{10, 10, 20, 20}});
    for (int y = 12; y <= 18; ++y) {
        for (int x = 12; x <= 18; ++x) g[y * 96 + x] = 0;
    }
    // The ink bounds have to be found first, because the tracing takes them as input. It starts
    // from the runs of the given edge column, here 10, so the ring yields its outer contour alone,
    // without one for the hole. The region filled from that contour is therefore the solid 11 x 11
    // square.
    eng::CeGlyphStats bounds{};
    eng::findGlyphInkBounds(g.data(), &bounds);
    auto contours = std::make_unique<eng::CeContours>();
    ASSERT_EQ(eng::traceEdgeColumnContours(g.data(), bounds, 10, contours.get()), 1);
    ASSERT_EQ(contours->count, 1);
    std::vector<uint8_t> mask(eng::kCeGlyphBytes);
    eng::fillContourRegion(*contours, 0, mask.data());
    EXPECT_EQ(mask, glyphWith({{10, 10, 20, 20}}));
}

// The block is one connected component of 360,000 pixels, and a single seed at its corner has to
// reach them all.
TEST(CeFloodFill, ABlockOf600By600IsErasedWithinItsBox) {
    Page page(620, 620);
    page.fill(10, 10, 609, 609);
    eng::CeSeedPoint seeds[2] = {{10, 10}, {}};
    const int32_t whole[4] = {0, 0, 619, 619};
    eng::eraseInkComponents(&page.pict, seeds, whole);
    EXPECT_EQ(page.inkCount(), 0);

    // A box over the upper half: its rows go, and the row below it, reached pixel by pixel.
    page.fill(10, 10, 609, 609);
    const int32_t upper[4] = {0, 0, 619, 300};
    eng::eraseInkComponents(&page.pict, seeds, upper);
    // Rows 10 to 300 lie inside the box and row 301 goes as well, so rows 302 to 609 remain: 308
    // rows of 600 pixels. The flood may thus touch ink one row beyond the box it is given.
    EXPECT_EQ(page.inkCount(), 600 * (609 - 301));
    EXPECT_EQ(page.at(300, 301), 0);
    EXPECT_EQ(page.at(300, 302), 1);
}

// Reads single characters through recogCeChar with a scripted classifier. Its queue hands out the
// readings in order, and it records the pass count and the glyph image of each call, so a test can
// check both what was asked and what was made of the answer.
class CeCharReread : public testing::Test {
protected:
    cetest::OwnedCeCodes codes_;
    ScriptedCe ce_;
    eng::CeWork work_{};
    std::vector<uint8_t> glyph_ = std::vector<uint8_t>(eng::kCeGlyphBytes);
    void SetUp() override { ASSERT_EQ(eng::allocCeWork(&work_), 1); }
    void TearDown() override { eng::freeCeWork(&work_); }
};

// A second reading needs both a distance of at least 200 and at least 3 holes: 199 with 3 holes
// and 500 with 2 are each accepted at once. The second call gets the same glyph with 2 passes, and
// its result replaces the first, here code 0x88A0 with 3 candidates.
TEST_F(CeCharReread, NoisyGlyphsAreReadAgainSmoother) {
    struct Case {
        int32_t dist;
        int16_t holes;
        size_t calls;
    } cases[] = {{200, 3, 2}, {199, 3, 1}, {500, 2, 1}};
    Page page(100, 40);
    page.fill(5, 5, 24, 24);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dist);
        HandLine hand({{5, 5, 24, 24}});
        ce_.passes.clear();
        ce_.queue = {Reading{1, 0x889F, c.dist, c.holes}, Reading{3, 0x88A0, 150, 0}};
        ASSERT_EQ(eng::recogCeChar(&page.pict, glyph_.data(), hand.line()->chars, 1,
                                   hand.at(0)->recg, 1, hand.marks(), &work_),
                  1);
        ASSERT_EQ(ce_.passes.size(), c.calls);
        if (c.calls == 2) {
            EXPECT_EQ(ce_.passes[1], 2);
            // Only passes is cleared between the cases, not glyphs, so indices 0 and 1 belong to
            // this case because it comes first in the table.
            EXPECT_EQ(ce_.glyphs[1], ce_.glyphs[0]);
            EXPECT_EQ(hand.at(0)->finalCode, 0x88A0);
            EXPECT_EQ(hand.at(0)->candidates, 3);
        } else {
            EXPECT_EQ(hand.at(0)->finalCode, 0x889F);
        }
        EXPECT_EQ(hand.at(0)->scriptClass, 1);
        ce_.queue.clear();
    }
}

// A distance of 300 with 3 holes triggers the retry, which fails with -1, so the first reading
// stands. In the second half the classifier finds nothing: recogCeChar still returns 1, so a
// caller has to look at candidates or finalCode to learn whether the character was read. The codes
// are zeroed beforehand so that a value set by HandLine cannot pass for a reading.
TEST_F(CeCharReread, AFailedRetryKeepsTheFirstReadingAndNoReadingLeavesNone) {
    Page page(100, 40);
    page.fill(5, 5, 24, 24);
    HandLine hand({{5, 5, 24, 24}});
    hand.at(0)->finalCode = 0;
    ce_.queue = {Reading{1, 0x889F, 300, 3}, Reading{-1}};
    ASSERT_EQ(eng::recogCeChar(&page.pict, glyph_.data(), hand.line()->chars, 1, hand.at(0)->recg,
                               1, nullptr, &work_),
              1);
    EXPECT_EQ(hand.at(0)->finalCode, 0x889F);
    EXPECT_EQ(hand.at(0)->mqdfDist[0], 300);

    HandLine none({{5, 5, 24, 24}});
    none.at(0)->finalCode = 0;
    none.at(0)->scriptClass = 0;
    ce_.queue = {Reading{0}};
    ASSERT_EQ(eng::recogCeChar(&page.pict, glyph_.data(), none.line()->chars, 1, none.at(0)->recg,
                               1, nullptr, &work_),
              1);
    EXPECT_EQ(none.at(0)->finalCode, 0);
    EXPECT_EQ(none.at(0)->scriptClass, 0);
    EXPECT_EQ(none.at(0)->candidates, 0);
}

TEST_F(CeCharReread, OnlyInnerOverlappingCharactersLosePieces) {
    // Three overlapping characters, each with its neighbour's foot under its left edge.
    Page page(120, 40);
    for (int left : {5, 30, 55}) {
        page.fill(left + 2, 5, left + 22, 20);
        page.fill(left + 2, 24, left + 4, 27);
    }
    // Neighbouring boxes share three columns, for example 30 to 32, which gives link 2; the last
    // character has -1. The middle one overlaps on both sides, and it alone loses its foot and has
    // its mark set to 0. The first and the last keep theirs and their mark of -1.
    HandLine hand({{5, 5, 32, 27, 100, 5, 1, 2},
                   {30, 5, 57, 27, 100, 5, 1, 2},
                   {55, 5, 80, 27, 100, 5, 1, -1}});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Dropping the earlier images makes glyphs.at(0) the image of the character read in this
        // round.
        ce_.glyphs.clear();
        ASSERT_EQ(eng::recogCeChar(&page.pict, glyph_.data(), hand.line()->chars, 3,
                                   hand.at(i)->recg, 1, hand.marks(), &work_),
                  1);
        const std::vector<uint8_t> &seen = ce_.glyphs.at(0);
        // The foot lies at glyph column 3 (page column left + 2), rows 20 .. 23.
        EXPECT_EQ(seen[20 * 96 + 3], i == 1 ? 0 : 1);
        EXPECT_EQ(hand.marks()->mark[i], i == 1 ? 0 : -1);
    }
}

// Upright placement shifts rows sideways, so the height stays 40 while the width shrinks from the
// leaning 10 columns to at most 6. The slant is taken from recgValueA of the record, in degrees.
TEST_F(CeCharReread, AShearedCharacterIsPlacedUpright) {
    initLineTanTable();  // as the engine's start does
    // A bar leaning right by 10 degrees: row y (of 40) starts at 20 + (39 - y) tan 10.
    Page page(80, 60);
    const double t = std::tan(10 * 3.14159265358979 / 180);
    for (int y = 0; y < 40; ++y) {
        // The top row is moved by 39 x tan 10 = 6.88, cut to 6, and the bottom row by 0. With a
        // bar 4 wide the ink covers columns 20 to 29, the 10 columns that the plain placement must
        // still show.
        const int x = 20 + static_cast<int>((39 - y) * t);
        page.fill(x, 10 + y, x + 3, 10 + y);
    }
    HandLine hand({{18, 10, 30, 49}});
    hand.at(0)->recg->recgValueA = 10;
    int32_t h = 0, w = 0;
    double scale = 0;
    ASSERT_EQ(eng::placeShearedGlyphImage(&page.pict, glyph_.data(), hand.at(0), &h, &w, &scale),
              1);
    eng::CeGlyphStats bounds{};
    eng::findGlyphInkBounds(glyph_.data(), &bounds);
    EXPECT_EQ(bounds.bottom - bounds.top + 1, 40);
    EXPECT_LE(bounds.right - bounds.left + 1, 6);
    // The plain placement keeps the lean.
    ASSERT_EQ(eng::placeGlyphImage(&page.pict, 10, 49, 18, 30, glyph_.data(), &h, &w, &scale), 1);
    eng::findGlyphInkBounds(glyph_.data(), &bounds);
    EXPECT_GE(bounds.right - bounds.left + 1, 10);

    // recogCeChar reads it upright.
    ASSERT_EQ(eng::recogCeChar(&page.pict, glyph_.data(), hand.line()->chars, 1, hand.at(0)->recg,
                               1, nullptr, &work_),
              1);
    eng::CeGlyphStats seen{};
    eng::findGlyphInkBounds(ce_.glyphs.at(0).data(), &seen);
    EXPECT_LE(seen.right - seen.left + 1, 6);
}

// ---- Logos ----

// Marks the line after setting its statistics: o = largest gap / mean gap 10, u = tallest /
// mean height 30; the rows give v (pitch from the leftmost over the mean pitch 40).
std::vector<int32_t> logosOf(const std::vector<CharRow> &rows, double o, double u, int beforeGap,
                             int tallest, int widest) {
    // The statistics are written by hand instead of being computed from the rows, so each ratio
    // can be chosen freely: o = 3 gives a largest gap of 30 and u = 1.3 a tallest height of 39.
    // The pitch from the leftmost character still comes from the boxes.
    HandLine hand(rows);
    eng::CeLine *line = hand.line();
    line->meanGap = 10;
    line->largestGap = static_cast<int32_t>(o * 10);
    line->meanHeight = 30;
    line->tallestHeight = static_cast<int32_t>(u * 30);
    line->meanPitch = 40;
    line->meanWidth = 30;
    line->meanLogAspect = 0;
    line->leftmost = hand.at(0);
    line->beforeGap = beforeGap >= 0 ? hand.at(beforeGap) : nullptr;
    line->tallest = hand.at(tallest);
    line->widest = hand.at(widest);
    eng::markLogoHeads(line, hand.marks());
    return hand.logos();
}

// A row of characters 30 wide and high from left on, gap 10 (pitch 40).
std::vector<CharRow> textFrom(int left, std::vector<uint16_t> codes, int dist = 100) {
    // Successive left edges are 40 apart, which agrees with the mean pitch of 40 that the callers
    // set.
    std::vector<CharRow> rows;
    for (uint16_t code : codes) {
        rows.push_back({left, 0, left + 29, 29, dist, 6, 1, 0, code});
        left += 40;
    }
    return rows;
}

std::vector<CharRow> join(std::vector<CharRow> a, const std::vector<CharRow> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<uint16_t> kCompany = {0x8A94, 0x8EAE, 0x89EF, 0x8ED0};  // 株式会社
const std::vector<uint16_t> kName = {0x8B5A, 0x8CA4, 0x8B5A};

TEST(CeLogoMarks, TheLeftmostCharacterAlone) {
    // The leftmost is the tallest and widest, level 0, D 300, followed by the largest gap;
    // centres -5.5 and 54.5 give v = 1.5.
    const CharRow logo{-30, -5, 19, 34, 300, 0, 0, 0, 0x819F};
    std::vector<CharRow> rows = join({logo}, textFrom(40, kName));
    EXPECT_EQ(logosOf(rows, 3, 1.3, 0, 0, 0), std::vector<int32_t>{0});
    // Not distant enough in pitch, or reading well enough: left alone.
    std::vector<CharRow> near = rows;
    // The box now runs from -10 to 39 with its centre at 14.5, so the pitch to 54.5 is 40 and v
    // falls from 1.5 to 1.0; the distance drops from 300 to 250 at the same time.
    near[0].left = -10;
    near[0].right = 39;
    near[0].dist = 250;
    EXPECT_EQ(logosOf(near, 3, 1.3, 0, 0, 0), std::vector<int32_t>{});

    // A leftmost that is also the last but one is left alone.
    std::vector<CharRow> two = {rows[1], rows[0], rows[2]};
    two[0].left = 1000;
    two[0].right = 1029;
    HandLine hand(two);
    hand.line()->leftmost = hand.at(1);
    hand.line()->beforeGap = hand.at(1);
    hand.line()->tallest = hand.line()->widest = hand.at(1);
    hand.line()->meanGap = 10;
    hand.line()->largestGap = 30;
    hand.line()->meanPitch = 40;
    hand.line()->meanHeight = 30;
    hand.line()->tallestHeight = 40;
    eng::markLogoHeads(hand.line(), hand.marks());
    EXPECT_EQ(hand.logos(), std::vector<int32_t>{});
}

// Marks a line whose leftmost group of touching characters ends at q, the character before the
// largest gap (o = 1.1, so that only the group is judged).
std::vector<int32_t> groupMarks(const std::vector<CharRow> &rows, int q) {
    HandLine hand(rows);
    eng::CeLine *line = hand.line();
    line->meanGap = 10;
    line->largestGap = 11;
    line->meanHeight = 30;
    line->tallestHeight = 40;
    line->meanPitch = 40;
    line->meanWidth = 30;
    line->leftmost = hand.at(0);
    line->beforeGap = hand.at(q);
    line->tallest = line->widest = hand.at(q);
    eng::markLogoHeads(line, hand.marks());
    return hand.logos();
}

// A group of n touching characters (links 1, the last 0) reading badly (D 1200), its last
// member taller than the line so that it stays in the group, then the text.
std::vector<int32_t> groupLogos(int n, const std::vector<uint16_t> &text) {
    std::vector<CharRow> rows;
    for (int i = 0; i < n; ++i) {
        // Member i covers columns 30i to 30i + 29, so neighbours touch without overlapping. The
        // last one has its bottom at 39 and is 40 high against a mean of 30.
        rows.push_back(
            {i * 30, 0, i * 30 + 29, i + 1 == n ? 39 : 29, 1200, 0, 0, i + 1 == n ? 0 : 1, 0x819F});
    }
    return groupMarks(join(rows, textFrom(n * 30 + 10, text)), n - 1);
}

TEST(CeLogoMarks, TheCompanyWordLimitsAGroup) {
    std::vector<uint16_t> wordAndName = kCompany;
    wordAndName.insert(wordAndName.end(), kName.begin(), kName.end());
    EXPECT_EQ(groupLogos(3, wordAndName), (std::vector<int32_t>{0, 1, 2}));
    // The group's third character begins the word: its first two are marked.
    std::vector<CharRow> rows = join(textFrom(0, {0x819F, 0x819F}), textFrom(80, wordAndName));
    // textFrom leaves space between characters, so the second and third are moved to 30 to 59 and
    // 60 to 89 to touch. The third is 0x8A94, the first code of the company word; it is made 40
    // high and keeps its good distance of 100.
    rows[1].left = 30;
    rows[1].right = 59;
    rows[2].left = 60;
    rows[2].right = 89;
    rows[2].bottom = 39;
    for (int i = 0; i < 3; ++i) rows[i].link = i < 2 ? 1 : 0;
    for (int i = 0; i < 2; ++i) rows[i].dist = 1200;
    EXPECT_EQ(groupMarks(rows, 2), (std::vector<int32_t>{0, 1}));
    // The word at the leftmost character: nothing.
    std::vector<CharRow> word = textFrom(0, wordAndName);
    // The same touching group, but now built from the word itself and reading badly throughout.
    // The bad distance of 1200 must not be enough to mark characters of the company word.
    for (int i = 0; i < 3; ++i) {
        word[i].left = 30 * i;
        word[i].right = 30 * i + 29;
        word[i].link = i < 2 ? 1 : 0;
        word[i].dist = 1200;
    }
    word[2].bottom = 39;
    EXPECT_EQ(groupMarks(word, 2), std::vector<int32_t>{});
    // Six touching characters without the word, three more after them: not marked.
    EXPECT_EQ(groupLogos(6, kName), std::vector<int32_t>{});
    // Five, with the line ending within three characters after the run: marked whole.
    EXPECT_EQ(groupLogos(5, {0x8B5A, 0x8CA4}), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

// ---- Trials ----

class CeTrials : public testing::Test {
protected:
    // The work buffers and the trial list are made anew for each test and freed after its body,
    // when the HandLine objects of that body are already gone.
    cetest::OwnedCeCodes codes_;
    ScriptedCe ce_;
    eng::CeWork work_{};
    eng::CeChar *trials_ = nullptr;
    std::vector<uint8_t> glyph_ = std::vector<uint8_t>(eng::kCeGlyphBytes);
    void SetUp() override {
        ASSERT_EQ(eng::allocCeWork(&work_), 1);
        ASSERT_EQ(eng::newCeCharList(&trials_), 1);
    }
    void TearDown() override {
        eng::freeCeWork(&work_);
        eng::freeCeCharList(&trials_);
    }
    // A page with ink over every row's box.
    static void inkRows(Page &page, const std::vector<CharRow> &rows) {
        for (const CharRow &r : rows) page.fill(r.left, r.top, r.right, r.bottom);
    }
    static void lineStats(HandLine &hand) {
        hand.line()->meanWidth = 30;
        hand.line()->meanHeight = 30;
        hand.line()->meanLogAspect = 0;
    }
};

// A character 60 wide and 30 high is twice the mean width. At a distance of 400 it is split and
// both halves are read; at 350 the classifier is not even called. One accepted split adds 2 to
// changes.
TEST_F(CeTrials, ADoubleWidthKanjiIsSplitWhenItReadsBadly) {
    for (int32_t dist : {400, 350}) {
        SCOPED_TRACE(dist);
        std::vector<CharRow> rows = textFrom(0, kName);
        rows.push_back({120, 0, 179, 29, dist, 2, 1, 0, 0x889F});
        Page page(200, 40);
        inkRows(page, rows);
        HandLine hand(rows);
        lineStats(hand);
        ce_.queue = {Reading{1, 0x89EF, 120}, Reading{1, 0x8ED0, 130}};
        ASSERT_EQ(eng::trySplitWideCeChars(&page.pict, glyph_.data(), hand.marks(), hand.line(),
                                           trials_, &work_),
                  1);
        eng::CeLineMarks *m = hand.marks();
        if (dist == 400) {
            EXPECT_EQ(m->state[3], 2);
            EXPECT_EQ(m->mark[3], 2);
            EXPECT_EQ(m->changes, 2);
            ASSERT_NE(m->firstNew[3], nullptr);
            ASSERT_NE(m->secondNew[3], nullptr);
            EXPECT_EQ(m->firstNew[3]->finalCode, 0x89EF);
            // The box 120 to 179 is cut into 120 to 148 and 149 to 179, halves of 29 and 31
            // columns. They touch, hence the link of 1 on the first half.
            EXPECT_EQ(m->firstNew[3]->right, 148);
            EXPECT_EQ(m->firstNew[3]->link, 1);
            EXPECT_EQ(m->secondNew[3]->finalCode, 0x8ED0);
            EXPECT_EQ(m->secondNew[3]->left, 149);
        } else {
            EXPECT_EQ(m->state[3], 0);
            EXPECT_EQ(m->changes, 0);
            EXPECT_TRUE(ce_.passes.empty());
        }
        ce_.queue.clear();
        ce_.passes.clear();
    }
}

TEST_F(CeTrials, AHalfWithoutInkEndsTheSplits) {
    std::vector<CharRow> rows = textFrom(0, kName);
    rows.push_back({120, 0, 179, 29, 400, 2, 1, 0, 0x889F});
    Page page(200, 40);
    inkRows(page, rows);
    // Clears the right half after inkRows has filled the box, so the second half has nothing to
    // read. The trial returns less than 1, and the marks must show no trace of the half that did
    // have ink.
    page.fill(149, 0, 179, 29, 0);
    HandLine hand(rows);
    lineStats(hand);
    EXPECT_LT(eng::trySplitWideCeChars(&page.pict, glyph_.data(), hand.marks(), hand.line(),
                                       trials_, &work_),
              1);
    EXPECT_EQ(hand.marks()->state[3], 0);
    EXPECT_EQ(hand.marks()->firstNew[3], nullptr);
}

// Three half-width kanji touching each other (15 x 30), reading badly, after two normal ones.
std::vector<CharRow> halves() {
    std::vector<CharRow> rows = textFrom(0, {0x8B5A, 0x8CA4});
    for (int i = 0; i < 3; ++i) {
        // The three lie at 80 to 94, 95 to 109 and 110 to 124, so joining two neighbours gives a
        // 30 x 30 box, exactly the mean width and height set by lineStats.
        rows.push_back({80 + 15 * i, 0, 94 + 15 * i, 29, 500, 2, 1, i < 2 ? 1 : 0, 0x889F});
    }
    rows.push_back({135, 0, 164, 29, 100, 6, 1, 0, 0x8B5A});
    return rows;
}

// Characters 2 and 3 and characters 3 and 4 can both be joined, but character 3 can belong to one
// merge only. The first queued reading is for the pair 2 and 3, the second for 3 and 4. The
// smaller distance wins, and on a tie (250 and 250) the earlier merge stays.
TEST_F(CeTrials, OfTwoOverlappingMergesTheSmallerDistanceStays) {
    struct Case {
        int32_t first, second;
        int kept;  // position of the merge that stays
    } cases[] = {{300, 200, 3}, {200, 300, 2}, {250, 250, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        const std::vector<CharRow> rows = halves();
        Page page(200, 40);
        inkRows(page, rows);
        HandLine hand(rows);
        lineStats(hand);
        ce_.queue = {Reading{1, 0x89EF, c.first}, Reading{1, 0x8ED0, c.second}};
        ASSERT_EQ(eng::tryMergeCePairs(&page.pict, glyph_.data(), hand.marks(), hand.line(),
                                       trials_, &work_),
                  1);
        eng::CeLineMarks *m = hand.marks();
        const int other = c.kept == 2 ? 3 : 2;
        EXPECT_EQ(m->state[c.kept], 2);
        // The second character of the kept pair gets state 3, as it is absorbed by the one before
        // it.
        EXPECT_EQ(m->state[c.kept + 1], 3);
        EXPECT_EQ(m->mark[c.kept], 4);
        ASSERT_NE(m->firstNew[c.kept], nullptr);
        // A merge makes one new character and both pointers refer to it, unlike a split, so code
        // that goes through both must not treat them as two objects.
        EXPECT_EQ(m->firstNew[c.kept], m->secondNew[c.kept]);
        EXPECT_EQ(m->firstNew[c.kept]->finalCode, c.kept == 2 ? 0x89EF : 0x8ED0);
        EXPECT_EQ(m->firstNew[c.kept]->left, 80 + 15 * (c.kept - 2));
        if (other == 2) {
            // The later merge won, so the earlier one must be undone completely: state, mark and
            // pointer go back to their initial values, otherwise character 3 would be used twice.
            EXPECT_EQ(m->state[2], 0);
            EXPECT_EQ(m->mark[2], -1);
            EXPECT_EQ(m->firstNew[2], nullptr);
        } else {
            EXPECT_EQ(m->firstNew[3], nullptr);
        }
        ce_.queue.clear();
    }
}

TEST_F(CeTrials, NoMergeInVerticalWritingNorOfLatinLetters) {
    std::vector<CharRow> rows = halves();
    Page page(200, 40);
    inkRows(page, rows);
    {
        HandLine hand(rows);
        lineStats(hand);
        for (int i = 0; i < 6; ++i) {
            // writingType 2 is what a field with letterDir 1 gets. Such a line is passed over
            // before any reading, which is why passes stays empty.
            hand.at(i)->writingType = 2;
            hand.at(i)->link = -1;
        }
        // Every glyph now reads at distance 100, far better than the 500 of the halves. The answer
        // stays in force for the Latin line below, so a poor reading cannot be the reason why
        // nothing is joined there.
        ce_.answer = [](const uint8_t *) { return Reading{1, 0x89EF, 100}; };
        ASSERT_EQ(eng::tryMergeCePairs(&page.pict, glyph_.data(), hand.marks(), hand.line(),
                                       trials_, &work_),
                  1);
        EXPECT_TRUE(ce_.passes.empty());
        EXPECT_EQ(hand.marks()->changes, 0);
    }
    // Full-width Latin letters all along: read well as a pair, never joined.
    for (CharRow &r : rows) r.cls = 2;
    HandLine latin(rows);
    lineStats(latin);
    ASSERT_EQ(eng::tryMergeCePairs(&page.pict, glyph_.data(), latin.marks(), latin.line(), trials_,
                                   &work_),
              1);
    EXPECT_FALSE(ce_.passes.empty());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(latin.marks()->state[i], 0) << i;
}

}  // namespace
