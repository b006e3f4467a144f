// The skew angle of a card with the skew estimator scripted: the choice between the two
// angles, the limits, the estimator's statuses, the box-angle scan and the direction vote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bit_images.h"
#include "card_regions.h"
#include "card_turns.h"
#include "enomen.h"
#include "layout_double.h"
#include "page_composer.h"
#include "pool_stats.h"
#include "stage_double.h"
#include "test_lists.h"

#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

constexpr int16_t kDpi = 300;
constexpr double kPi = 3.14159265358979323846;

// A landscape card of character-sized blocks on rows running down to the right by skew
// degrees; count blocks at most (rows of 16).
vqtest::Pict skewedRows(double skew, int count = 64) {
    vqtest::PageComposer c(1000, 600, kDpi);
    const double t = std::tan(skew * kPi / 180);
    for (int i = 0; i < count; ++i) {
        const int row = i / 16, col = i % 16;
        const int x = 60 + col * 52;
        const int y = 80 + row * 110 + static_cast<int>(std::lround((x + 12) * t));
        c.block(x, y, 26, 26, vqtest::kTextLayer);
    }
    return c.render();
}

struct Skew {
    int status;
    double angle;
    uint8_t direction;
};

Skew deskew(vqtest::Pict &page) {
    Skew s{-9, 99.0, 9};
    s.status = CLAutoRotate(&s.angle, page.get(), &s.direction);
    return s;
}

class CardSkew : public ::testing::Test {
protected:
    void SetUp() override {
        layoutdouble::reset();
        stagedouble::reset();
    }
    enginetest::PoolScope pools;
};

TEST_F(CardSkew, TheChoiceBetweenTheTwoAngles) {
    struct Row {
        const char *name;
        double pageSkew;  // the rows' skew, which the box angle measures
        double estimate;  // the projection estimate
        double chosen;
    };
    const std::vector<Row> rows = {
        {"both above 0.2: the estimate is larger", 1.0, 2.0, 2.0},
        {"both above 0.2: the box angle is larger", 1.0, 0.5, 1.0},
        {"opposite signs, the estimate larger", 1.0, -2.0, -2.0},
        {"the estimate at 0.2", 1.0, 0.2, 1.0},
        {"the box angle at 0", 0.0, 1.5, 0.0},
        {"the box angle negative and larger", -1.5, -0.6, -1.5},
    };
    for (const Row &row : rows) {
        layoutdouble::reset();
        layoutdouble::state().skewAngle = row.estimate;
        vqtest::Pict page = skewedRows(row.pageSkew);
        const Skew s = deskew(page);
        EXPECT_NEAR(s.angle, row.chosen, 0.1) << row.name;
        const auto &d = layoutdouble::state();
        if (std::fabs(s.angle) >= 0.25) {
            EXPECT_EQ(s.status, 2) << row.name;
            EXPECT_EQ(d.rotations, std::vector<double>{s.angle}) << row.name;
        } else {
            EXPECT_EQ(s.status, 1) << row.name;
            EXPECT_TRUE(d.rotations.empty()) << row.name;
        }
    }
}

TEST_F(CardSkew, TheLimitsOfTheTurn) {
    struct Row {
        double estimate;
        int status;
    };
    // The box angle is about 1 degree, so a larger estimate wins.
    for (const Row &row : {Row{2.75, 2}, Row{2.76, 4}, Row{-2.75, 2}, Row{-2.76, 4}}) {
        layoutdouble::reset();
        layoutdouble::state().skewAngle = row.estimate;
        vqtest::Pict page = skewedRows(row.estimate > 0 ? 1.0 : -1.0);
        const Skew s = deskew(page);
        EXPECT_EQ(s.status, row.status) << row.estimate;
        EXPECT_EQ(s.angle, row.estimate);
        const auto &rotations = layoutdouble::state().rotations;
        if (row.status == 2)
            EXPECT_EQ(rotations, std::vector<double>{row.estimate});
        else
            EXPECT_TRUE(rotations.empty());
    }
    // A level page: the box angle 0 wins over a small estimate; nothing turns.
    layoutdouble::reset();
    layoutdouble::state().skewAngle = 0.1;
    vqtest::Pict level = skewedRows(0);
    const vqtest::Pict copy = skewedRows(0);
    const Skew s = deskew(level);
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.angle, 0.0);
    EXPECT_TRUE(layoutdouble::state().rotations.empty());
    EXPECT_TRUE(vqtest::sameBits(*level, *copy));
}

TEST_F(CardSkew, TheEstimatorsStatuses) {
    struct Row {
        int estimator;
        int status;
    };
    for (const Row &row : {Row{0, 0}, Row{-1, -1}, Row{2, 0}, Row{-5, 0}}) {
        layoutdouble::reset();
        layoutdouble::state().skewStatus = row.estimator;
        layoutdouble::state().skewAngle = 1.7;
        vqtest::Pict page = skewedRows(1.0);
        const Skew s = deskew(page);
        EXPECT_EQ(s.status, row.status) << row.estimator;
        if (row.status == 0) {
            EXPECT_EQ(s.angle, 0.0) << row.estimator;
        }
        EXPECT_TRUE(layoutdouble::state().rotations.empty());
    }
}

TEST_F(CardSkew, NineBoxesAreTooFewAndABlankPageHasNoPixels) {
    layoutdouble::state().skewAngle = 1.0;
    vqtest::Pict nine = skewedRows(1.0, 9);
    Skew s = deskew(nine);
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.angle, 0.0);
    layoutdouble::reset();
    layoutdouble::state().skewAngle = 1.0;
    vqtest::Pict ten = skewedRows(1.0, 10);
    s = deskew(ten);
    EXPECT_EQ(s.status, 2);

    vqtest::Pict none;
    EXPECT_EQ(deskew(none).status, 3);
}

// Points of rows running down to the right by skew degrees (x, y), or of columns of vertical
// writing on a page turned the same way, given as (cy, -cx).
std::vector<int32_t> rowPoints(double skew, bool vertical) {
    const double t = std::tan(skew * kPi / 180);
    std::vector<int32_t> xy;
    for (int line = 0; line < 4; ++line) {
        for (int i = 0; i < 20; ++i) {
            const double along = 40.0 * i, across = 150.0 * line + 100;
            if (!vertical) {
                xy.push_back(static_cast<int32_t>(along));
                xy.push_back(static_cast<int32_t>(std::lround(across + along * t)));
            } else {
                // A column at x = across, running down; the turn moves it left as y grows.
                const auto cx = static_cast<int32_t>(std::lround(across - along * t));
                const auto cy = static_cast<int32_t>(along);
                xy.push_back(cy);
                xy.push_back(-cx);
            }
        }
    }
    return xy;
}

TEST_F(CardSkew, TheBoxAngleScanFollowsTheRows) {
    for (bool vertical : {false, true}) {
        for (double skew : {1.5, -1.5, 0.0, 2.5}) {
            const std::vector<int32_t> xy = rowPoints(skew, vertical);
            BoxAngleScan scan{};
            ASSERT_EQ(scanBoxAngle(xy.data(), static_cast<int32_t>(xy.size() / 2), &scan), 1);
            EXPECT_NEAR(scan.angle, skew, 0.1) << skew << (vertical ? " vertical" : "");
            EXPECT_GE(scan.peak, 15);
        }
    }
}

// Five points 60 apart along a row from (0, y0) running down to the right by skew degrees.
void addRow(std::vector<int32_t> &xy, double skew, int32_t y0) {
    const double t = std::tan(skew * kPi / 180);
    for (int i = 0; i < 5; ++i) {
        xy.push_back(60 * i);
        xy.push_back(static_cast<int32_t>(std::lround(y0 + 60 * i * t)));
    }
}

TEST_F(CardSkew, TheSpreadRuleAndTheRefinedAngle) {
    // Rows at 1 and 3 degrees: two peaks of five, two degrees apart, so the spread is too wide
    // for the last peak; the refined angle around the best peak (the one nearer 90 degrees)
    // gives the box angle, since it lies on the same side of 90.
    std::vector<int32_t> xy;
    addRow(xy, 1.0, 100);
    addRow(xy, 3.0, 400);
    BoxAngleScan scan{};
    ASSERT_EQ(scanBoxAngle(xy.data(), 10, &scan), 1);
    EXPECT_EQ(scan.peak, 5);
    EXPECT_EQ(scan.spreadTenths, 22);
    EXPECT_NEAR(scan.best, 91.0, 1e-9);
    EXPECT_NEAR(scan.last, 93.0, 1e-9);
    EXPECT_NEAR(scan.refined, 91.0135, 1e-4);
    EXPECT_DOUBLE_EQ(scan.angle, scan.refined - 90.0);

    // Rows at 0 and 3 degrees: the best peak lies at 90, so the refined angle has no side to
    // agree with and the box angle is 0.
    xy.clear();
    addRow(xy, 0.0, 100);
    addRow(xy, 3.0, 400);
    ASSERT_EQ(scanBoxAngle(xy.data(), 10, &scan), 1);
    EXPECT_EQ(scan.spreadTenths, 32);
    EXPECT_NEAR(scan.best, 90.0, 1e-9);
    EXPECT_GT(scan.refined, 90.0);
    EXPECT_EQ(scan.angle, 0.0);

    // One row: a narrow spread, and the last angle of the peak gives the box angle.
    xy.clear();
    addRow(xy, 2.0, 100);
    ASSERT_EQ(scanBoxAngle(xy.data(), 5, &scan), 1);
    EXPECT_LE(scan.spreadTenths, 18);
    EXPECT_DOUBLE_EQ(scan.angle, scan.last - 90.0);
}

// Three groups of columns of blocks (vertical writing) or of rows (horizontal) on a landscape
// card, far apart, so that the layout makes a region of each.
vqtest::Pict writingCard(bool vertical) {
    vqtest::PageComposer c(1200, 700, kDpi);
    for (int g = 0; g < 3; ++g) {
        for (int line = 0; line < 3; ++line) {
            for (int i = 0; i < 9; ++i) {
                if (vertical)
                    c.block(60 + g * 420 + line * 45, 60 + i * 40, 28, 28, vqtest::kTextLayer);
                else
                    c.block(60 + i * 40, 60 + g * 220 + line * 45, 28, 28, vqtest::kTextLayer);
            }
        }
    }
    return c.render();
}

TEST_F(CardSkew, TheRegionsVoteOverThePageShape) {
    vqtest::Pict vertical = writingCard(true);
    uint8_t direction = 9;
    ASSERT_EQ(voteCardDirection(vertical.get(), &direction), 1);
    EXPECT_EQ(direction, 1);
    vqtest::Pict horizontal = writingCard(false);
    ASSERT_EQ(voteCardDirection(horizontal.get(), &direction), 1);
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(cardLayout.regions, nullptr);
    EXPECT_EQ(cardLayout.pageSet.boxes, nullptr);

    // CLAutoRotate hands the direction to the estimator and back to the caller; with no angle
    // in that direction the estimator measures across it, and the vote still goes back.
    layoutdouble::state().skewStatus = 0;
    const Skew s = deskew(vertical);
    EXPECT_EQ(s.direction, 1);
    EXPECT_EQ(layoutdouble::state().skewDirections, (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(s.status, 0);
}

TEST_F(CardSkew, NoAngleInTheVotedDirectionIsMeasuredAcrossIt) {
    struct Row {
        bool vertical;             // the writing the card's regions vote for
        std::vector<int> answers;  // the estimator's statuses in turn
        int status;                // 2: an angle measured (1 or 2)
        std::vector<int16_t> directions;
    };
    const std::vector<Row> rows = {
        {true, {0, 1}, 2, {1, 0}},   {false, {0, 1}, 2, {0, 1}},
        {true, {2, 1}, 2, {1, 0}},    // any other status: not found either
        {true, {1}, 2, {1}},          // found in the voted direction: measured once
        {true, {0, -1}, -1, {1, 0}},  // the second measure out of memory
        {true, {0, 0}, 0, {1, 0}},
    };
    for (const Row &row : rows) {
        layoutdouble::reset();
        layoutdouble::state().skewStatuses = row.answers;
        layoutdouble::state().skewAngle = 1.7;
        vqtest::Pict page = writingCard(row.vertical);
        const Skew s = deskew(page);
        const auto &d = layoutdouble::state();
        EXPECT_EQ(d.skewDirections, row.directions) << row.vertical << row.answers[0];
        if (row.status == 2) {  // an angle measured: turned, or too small to turn
            EXPECT_TRUE(s.status == 1 || s.status == 2) << row.vertical << " " << s.status;
        } else {
            EXPECT_EQ(s.status, row.status) << row.vertical << row.answers[0];
        }
        EXPECT_EQ(s.direction, row.vertical ? 1 : 0);
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(CardSkew, EveryRefusedAllocationGivesMinusOne) {
    vqtest::Pict page = skewedRows(1.0);
    const vqtest::Pict original = skewedRows(1.0);
    layoutdouble::state().skewAngle = 2.0;
    auto run = [&]() -> int16_t {
        double angle = 0;
        uint8_t direction = 0;
        return static_cast<int16_t>(CLAutoRotate(&angle, page.get(), &direction));
    };
    // A run through first grows the pools to what a run needs; every box comes back after.
    ASSERT_EQ(run(), 2);
    const int boxes = enginetest::freeNodes(eng::EnginePool::Box);
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(400, 1, run, [&](int16_t s, long n) {
        ++refusals;
        EXPECT_EQ(s, -1) << "refusal " << n;
        EXPECT_TRUE(vqtest::sameBits(*page, *original)) << "refusal " << n;
        EXPECT_EQ(cardLayout.regions, nullptr);
        EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Box), boxes) << "refusal " << n;
    });
    EXPECT_EQ(status, 2);
    EXPECT_GT(refusals, 0);
}
#endif

}  // namespace
