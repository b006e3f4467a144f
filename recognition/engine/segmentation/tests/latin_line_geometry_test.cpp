// The Latin line geometry: the fits, the widths and gap classes of drawn box rows, the lines of
// a word rendered from a font against the font's own metrics, and the queries of the record.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "code_vocabulary.h"
#include "enomen.h"
#include "latin_classifier.h"
#include "platform/fonts.h"
#include "classifiers/classifiers_stage.h"
#include "segmentation/segmentation_stage.h"
#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

// A line of boxes: a circular RECG list behind a head, with the line record around it.
class BoxLine {
public:
    struct Box {
        int32_t left, top, right, bottom;
        uint16_t code;
        int16_t dist = 0;
    };
    explicit BoxLine(const std::vector<Box> &boxes, int16_t expectedWidth = 40,
                     int16_t expectedHeight = 40)
        : recgs_(boxes.size() + 1) {
        head_ = &recgs_[0];
        head_->Np = head_->Bp = head_;
        line_.box[0] = line_.box[1] = 1 << 20;
        line_.box[2] = line_.box[3] = -(1 << 20);
        for (size_t i = 0; i < boxes.size(); ++i) {
            RECG *r = &recgs_[i + 1];
            const Box &b = boxes[i];
            r->box[0] = b.left, r->box[1] = b.top, r->box[2] = b.right, r->box[3] = b.bottom;
            r->code[0] = b.code;
            r->dist[0] = b.dist;
            r->candCount = 1;
            r->Bp = head_->Bp;
            r->Np = head_;
            head_->Bp->Np = r;
            head_->Bp = r;
            line_.box[0] = std::min(line_.box[0], b.left);
            line_.box[1] = std::min(line_.box[1], b.top);
            line_.box[2] = std::max(line_.box[2], b.right);
            line_.box[3] = std::max(line_.box[3], b.bottom);
        }
        line_.lineWord[0] = expectedWidth;
        line_.lineWord[1] = expectedHeight;
    }
    int measure() { return measureLatinLine(&line_, head_, head_->Np); }
    LINE_FLD *line() { return &line_; }

private:
    std::vector<RECG> recgs_;
    RECG *head_;
    LINE_FLD line_{};
};

// Full-width codes of ASCII letters and digits.
uint16_t fullWidth(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(0x8281 + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(0x8260 + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<uint16_t>(0x824F + (c - '0'));
    return 0;
}

class LatinGeometry : public testing::Test {
protected:
    void SetUp() override {
        freeEngClassifier();
        ASSERT_EQ(eng::allocEngClassifierWork(), 1);  // the shape table
        latinLineGeometry = LatinLineGeometry{};
    }
    void TearDown() override { freeEngClassifier(); }
};

TEST(LatinLineFits, WeightedLineAndOffset) {
    const LatinLinePoint onLine[] = {
        {0, 3, 1, nullptr}, {10, 23, 2, nullptr}, {4, 11, 0.5f, nullptr}};
    float slope = -1, offset = -1;
    EXPECT_EQ(fitWeightedLine(onLine, 3, &slope, &offset), 1);
    EXPECT_NEAR(slope, 2.0f, 1e-6);
    EXPECT_NEAR(offset, 3.0f, 1e-5);
    EXPECT_EQ(fitLineOffset(onLine, 3, &offset, 0, 2.0f), 1);
    EXPECT_NEAR(offset, 3.0f, 1e-5);
    // Over the points of weight exactly 1 alone: (3 - 0.5 x 0) / 1.
    EXPECT_EQ(fitLineOffset(onLine, 3, &offset, 1, 0.5f), 1);
    EXPECT_NEAR(offset, 3.0f, 1e-6);

    const LatinLinePoint column[] = {{5, 1, 1, nullptr}, {5, 9, 1, nullptr}};
    EXPECT_EQ(fitWeightedLine(column, 2, &slope, &offset), 0);
    EXPECT_EQ(slope, 0.0f);
    EXPECT_EQ(fitWeightedLine(onLine, 0, &slope, &offset), 0);
    EXPECT_EQ(slope, 0.0f);
    EXPECT_EQ(offset, 0.0f);
    const LatinLinePoint weightless[] = {{1, 1, 0, nullptr}, {2, 2, 0, nullptr}};
    EXPECT_EQ(fitLineOffset(weightless, 2, &offset, 0, 0), 0);
    EXPECT_EQ(offset, 0.0f);
    EXPECT_EQ(fitLineOffset(onLine, 3, &offset, 1, 0), 1);  // the one point of weight 1
}

TEST_F(LatinGeometry, WidthsByCode) {
    RECG r{};
    r.code[0] = 0x8260;
    EXPECT_EQ(scaleRecgWidthByCode(&r, 30), 30);  // typical width 100 until a dictionary sets it
    uint8_t &ratio = eng::codeWidthTable()[0x8260];
    const uint8_t kept = ratio;
    ratio = 50;
    EXPECT_EQ(scaleRecgWidthByCode(&r, 30), 60);
    ratio = 0;
    EXPECT_EQ(scaleRecgWidthByCode(&r, 30), 0);
    r.candFlag[0] = 1;  // two characters in one box
    EXPECT_EQ(scaleRecgWidthByCode(&r, 30), 30);
    ratio = kept;
}

TEST_F(LatinGeometry, LineOfCapitalsLeavesTheXHeightUnknown) {
    std::vector<BoxLine::Box> boxes;
    const std::string text = "HAMBURG";
    for (size_t i = 0; i < text.size(); ++i) {
        const int32_t left = 10 + 30 * static_cast<int32_t>(i);
        boxes.push_back({left, 10, left + 24, 40, fullWidth(text[i])});
    }
    BoxLine line(boxes);
    ASSERT_EQ(line.measure(), 1);
    const LatinLineGeometry &g = latinLineGeometry;
    EXPECT_EQ(g.xHeightLine, LATIN_LINE_UNKNOWN);
    EXPECT_EQ(g.descenderLine, LATIN_LINE_UNKNOWN);
    EXPECT_NEAR(g.capLine, 10.0f, 1e-4);
    EXPECT_NEAR(g.baseLine, 40.0f, 1e-4);
    EXPECT_EQ(g.slope, 0.0f);
    // The wide capitals (all but I and J, and the round ones) give the wide width; no small
    // letter, so the lowercase width is half of it.
    EXPECT_EQ(g.wideWidth, 24);
    EXPECT_EQ(g.lowercaseWidth, 12);
    EXPECT_EQ(g.typicalWidth, 24);
}

TEST_F(LatinGeometry, GapClasses) {
    struct Case {
        const char *name;
        std::vector<int32_t> gaps;  // before each box after the first
        int32_t small, large;
    };
    const Case cases[] = {
        {"all 10 apart", {10, 10, 10, 10, 10, 10}, 10, 200},
        {"letters and words", {4, 4, 5, 30, 4, 4, 31, 5, 4}, 4, 30},
        {"overlaps passed", {-3, 12, 12, -1, 12}, 12, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BoxLine::Box> boxes;
        int32_t left = 5;
        boxes.push_back({left, 10, left + 20, 40, fullWidth('n')});
        for (int32_t gap : c.gaps) {
            left += 20 + gap;
            boxes.push_back({left, 10, left + 20, 40, fullWidth('n')});
        }
        BoxLine line(boxes);
        ASSERT_EQ(line.measure(), 1);
        EXPECT_EQ(latinLineGeometry.smallGap, c.small);
        EXPECT_EQ(latinLineGeometry.largeGap, c.large);
    }
}

TEST_F(LatinGeometry, SingleWideBoxSetsTheWidthsOnly) {
    latinLineGeometry.smallGap = 7;
    latinLineGeometry.capLine = 3;
    BoxLine wide({{10, 10, 60, 30, fullWidth('m')}});  // 50 wide, 20 high
    ASSERT_EQ(wide.measure(), 1);
    EXPECT_EQ(latinLineGeometry.typicalWidth, 20);
    EXPECT_EQ(latinLineGeometry.lowercaseWidth, 10);
    EXPECT_EQ(latinLineGeometry.wideWidth, 30);
    EXPECT_EQ(latinLineGeometry.smallGap, 7);
    EXPECT_EQ(latinLineGeometry.capLine, 3.0f);

    latinLineGeometry = LatinLineGeometry{};
    BoxLine narrow({{10, 10, 30, 30, fullWidth('m')}});
    ASSERT_EQ(narrow.measure(), 1);
    EXPECT_EQ(latinLineGeometry.typicalWidth, 0);
}

TEST_F(LatinGeometry, CapPointsAboveTheLineKeepWeightThree) {
    // Eight capitals with tops at 10 and one tall outlier at 4: the first round's cap line is
    // their mean; in the second the outlier weighs 3, the others by their distance from it.
    std::vector<BoxLine::Box> boxes;
    for (int i = 0; i < 9; ++i) {
        const int32_t left = 10 + 30 * i;
        boxes.push_back({left, i == 4 ? 4 : 10, left + 20, 50, fullWidth('H')});
    }
    BoxLine line(boxes, 40, 40);
    ASSERT_EQ(line.measure(), 1);
    const double first = (8 * 10 + 4) / 9.0;
    const double w = std::exp(-std::pow((10 - first) / 5.0, 2));
    EXPECT_NEAR(latinLineGeometry.capLine, (8 * w * 10 + 3 * 4) / (8 * w + 3), 1e-3);
    EXPECT_LT(latinLineGeometry.capLine, first);

    // An outlier below the line weighs by its distance, so the line stays near 10.
    boxes[4].top = 16;
    BoxLine low(boxes, 40, 40);
    ASSERT_EQ(low.measure(), 1);
    EXPECT_GT(latinLineGeometry.capLine, 10.0f);
    EXPECT_LT(latinLineGeometry.capLine, (8 * 10 + 16) / 9.0f);
}

TEST_F(LatinGeometry, TypographyInDejaVuSansAt40Pixels) {
    const auto face = platform::fonts::Face::fromFamily("DejaVu Sans");
    if (!face) GTEST_SKIP() << "DejaVu Sans is not installed";
    const std::string text = "Typography";
    const auto bitmap = face->render(text, 40);
    ASSERT_TRUE(bitmap);
    std::vector<BoxLine::Box> boxes;
    for (size_t i = 0; i < bitmap->glyphs.size(); ++i) {
        const auto &g = bitmap->glyphs[i];
        ASSERT_FALSE(g.empty());
        boxes.push_back({g.left, g.top, g.right, g.bottom, fullWidth(text[i])});
    }
    BoxLine line(boxes, 30, 40);
    ASSERT_EQ(line.measure(), 1);

    // The font's own lines: T stands on the baseline; the cap height of H, the x-height of x
    // and the descender of p, from their rendered coverage.
    const int32_t baseline = bitmap->glyphs[0].bottom + 1;
    const auto capital = face->renderCoverage(U'H', 40);
    const auto small = face->renderCoverage(U'x', 40);
    const auto descender = face->renderCoverage(U'p', 40);
    ASSERT_TRUE(capital && small && descender);
    const LatinLineGeometry &g = latinLineGeometry;
    EXPECT_NEAR(g.slope, 0.0f, 0.01f);
    // Each line at the word's centre column.
    const float x =
        static_cast<float>(bitmap->glyphs.front().left + bitmap->glyphs.back().right) / 2;
    auto at = [&](float offset) { return offset + g.slope * x; };
    EXPECT_NEAR(at(g.capLine), baseline - capital->top, 2.0f);
    EXPECT_NEAR(at(g.xHeightLine), baseline - small->top, 2.0f);
    EXPECT_NEAR(at(g.baseLine), baseline - 1, 2.0f);
    EXPECT_NEAR(at(g.descenderLine), baseline - descender->top + descender->height - 1, 2.0f);
}

TEST_F(LatinGeometry, VerticalZones) {
    // x-height line at 20, base line at 40 (or unknown: the descender line at 50 serves).
    struct Case {
        const char *name;
        float base;
        int32_t top, bottom;
        int zone;
        int16_t small;
        int32_t lowerY;
    };
    const Case cases[] = {
        {"body", 40, 20, 40, 3, 0, 40},
        {"raised mark", 40, 8, 14, 0, 1, 40},
        {"low mark", 40, 36, 41, 2, 1, 40},
        {"small middle", 40, 27, 31, 1, 1, 40},
        {"no base line: descender", LATIN_LINE_UNKNOWN, 20, 48, 3, 0, 50},
        {"no base line: low mark", LATIN_LINE_UNKNOWN, 44, 50, 2, 1, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        latinLineGeometry = LatinLineGeometry{};
        latinLineGeometry.capLine = 10;
        latinLineGeometry.xHeightLine = 20;
        latinLineGeometry.baseLine = c.base;
        latinLineGeometry.descenderLine = 50;
        RECG r{};
        r.box[0] = 100, r.box[1] = c.top, r.box[2] = 110, r.box[3] = c.bottom;
        LINE_FLD line{};
        line.lineWord[1] = 40;
        int16_t small = -1;
        int32_t upper = -1, lower = -1;
        EXPECT_EQ(boxVerticalZone(&r, &line, &small, &upper, &lower), c.zone);
        EXPECT_EQ(small, c.small);
        EXPECT_EQ(upper, 20);
        EXPECT_EQ(lower, c.lowerY);
    }
}

TEST_F(LatinGeometry, TopInUpperHalf) {
    latinLineGeometry.capLine = 10;
    latinLineGeometry.xHeightLine = 20;
    latinLineGeometry.slope = 0;
    LINE_FLD line{};
    line.lineWord[1] = 36;
    RECG r{};
    r.box[0] = 0, r.box[2] = 10;
    // A line not known counts as 36 / 6 = 6 from the top.
    const struct {
        int32_t top;
        float cap, xHeight;
        int want;
    } cases[] = {
        {14, 10, 20, 1},                  // 4 - 6
        {15, 10, 20, 0},                  // 5 - 5
        {16, 10, 20, 0},                  // 6 - 4
        {13, LATIN_LINE_UNKNOWN, 20, 1},  // 6 - 7
        {15, LATIN_LINE_UNKNOWN, 20, 0},  // 6 - 5
        {15, 10, LATIN_LINE_UNKNOWN, 1},  // 5 - 6
        {16, 10, LATIN_LINE_UNKNOWN, 0},  // 6 - 6
    };
    for (const auto &c : cases) {
        latinLineGeometry.capLine = c.cap;
        latinLineGeometry.xHeightLine = c.xHeight;
        r.box[1] = c.top;
        EXPECT_EQ(isRecgTopInUpperHalf(&line, &r), c.want) << c.top;
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(LatinGeometry, RefusedPointArraysKeepTheWidthsAndStarts) {
    std::vector<BoxLine::Box> boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back({10 + 30 * i, 10, 30 + 30 * i, 40, fullWidth('n')});
    BoxLine line(boxes);
    const int16_t status = vqtest::runUntilNoRefusal(
        10, 1, [&] { return static_cast<int16_t>(line.measure()); },
        [](int16_t s, long) {
            EXPECT_EQ(s, -111);
            EXPECT_EQ(latinLineGeometry.capLine, 10.0f);  // the line's top
            EXPECT_EQ(latinLineGeometry.descenderLine, 40.0f);
            EXPECT_EQ(latinLineGeometry.typicalWidth, 20);
        });
    EXPECT_EQ(status, 1);
}
#endif

}  // namespace
