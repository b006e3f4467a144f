// The quarter-turn orientation of a card with the classifier scripted per box image: the
// samples, the decision table, the page turns, the recognition level and the random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bit_images.h"
#include "card_regions.h"
#include "card_turns.h"
#include "enomen.h"
#include "layout_double.h"
#include "page_composer.h"
#include "pool_stats.h"
#include "random_gfsr.h"
#include "stage_double.h"
#include "test_lists.h"

#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

constexpr int16_t R = 3000;             // a rejected reading
using Answer = std::array<int16_t, 4>;  // the best distance in orientation k = 0 .. 3

/*
 * Glyphs of the scripted classifier: square outlines, each of its own side, with a solid
 * corner mark at the top left; a box image turned k quarter turns clockwise shows the mark
 * in corner k (top left, top right, bottom right, bottom left). The classifier reads the side
 * and the corner and answers that glyph's distance for the orientation.
 */
struct GlyphCard {
    vqtest::Pict page;
    std::vector<int32_t> sides;
};

constexpr int16_t kScanDpi = 300;

GlyphCard composeGlyphs(size_t count, int32_t width = 640, int32_t height = 480) {
    vqtest::PageComposer c(width, height, kScanDpi);
    GlyphCard card;
    int32_t x = 16, y = 16;
    for (size_t i = 0; i < count; ++i) {
        const int32_t side = 20 + static_cast<int32_t>(i % 39);
        if (x + side + 16 > width) {
            x = 16;
            y += 76;
        }
        c.outline(x, y, side, side, 3, vqtest::kTextLayer);
        c.block(x, y, side / 3, side / 3, vqtest::kTextLayer);
        card.sides.push_back(side);
        x += side + 20;
    }
    card.page = c.render();
    return card;
}

// A copy of a 1-bit page.
vqtest::Pict copyOf(const CPict &page) {
    vqtest::Pict copy = vqtest::makeBits(page.width, page.height, page.res);
    EXPECT_EQ(copy->cje, page.cje);
    std::copy(page.data, page.data + static_cast<size_t>(page.cje) * page.height, copy->data);
    return copy;
}

// The corner holding the mark: 0 top left, 1 top right, 2 bottom right, 3 bottom left.
int32_t markCorner(const CPict &image) {
    const int32_t w = image.width, h = image.height, q = std::min(w, h) / 3;
    const int32_t corners[4][2] = {{0, 0}, {w - q, 0}, {w - q, h - q}, {0, h - q}};
    int32_t best = 0, most = -1;
    for (int32_t k = 0; k < 4; ++k) {
        int32_t ink = 0;
        for (int32_t y = corners[k][1]; y < corners[k][1] + q; ++y)
            for (int32_t x = corners[k][0]; x < corners[k][0] + q; ++x)
                ink += vqtest::bitAt(image, x, y) ? 1 : 0;
        if (ink > most) {
            most = ink;
            best = k;
        }
    }
    return best;
}

// Scripts the classifier: glyph i (in composing order) answers answers[i][k].
void scriptAnswers(const GlyphCard &card, const std::vector<Answer> &answers) {
    std::vector<Answer> bySide(64, Answer{R, R, R, R});
    for (size_t i = 0; i < answers.size(); ++i) bySide[card.sides[i]] = answers[i];
    layoutdouble::state().boxImage = [bySide](const CPict &image, RECG &recg) {
        EXPECT_EQ(image.width, image.height);
        EXPECT_EQ(recg.box[0], 0);
        EXPECT_EQ(recg.box[2], image.width - 1);
        recg.code[0] = 0x82A0;
        recg.dist[0] = bySide[image.width][markCorner(image)];
        recg.candCount = 1;
        return 1;
    };
}

class CardOrientation : public ::testing::Test {
protected:
    void SetUp() override {
        layoutdouble::reset();
        stagedouble::reset();
        layoutdouble::state().recgLevel = 3;
    }
    enginetest::PoolScope pools;
};

struct Turn {
    int status;
    int16_t angle;
};

Turn orient(vqtest::Pict &page) {
    int16_t angle = -5;
    const int status = CLAutoRotate90(page.get(), &angle);
    return {status, angle};
}

struct DecisionRow {
    const char *name;
    std::vector<Answer> samples;
    int status;
    int16_t angle;
};

TEST_F(CardOrientation, TheDecisionTableRowByRow) {
    const Answer A{1090, 100, R, R}, B{1100, 100, R, R}, C{1090, 5000, R, R};
    const std::vector<DecisionRow> rows = {
        {"t, G and V agree", {{600, R, R, R}, {600, R, R, R}, {600, R, R, R}}, 1, 0},
        {"t = G, V apart with more acceptances", {A, B, B, C}, 2, 270},
        {"t = G, V apart, another turn as often accepted as V",
         {{1090, 100, 700, R}, {1100, 100, 700, R}, {1100, 100, 700, R}, C},
         1,
         0},
        {"t = G, V apart, its votes outweigh the acceptances", {A, A, C}, 2, 270},
        {"t = G, V apart, no decision", {A, A, A, C, C}, 0, 0},
        {"G = V, t apart reads worse",
         {{R, 1000, R, R}, {R, 1000, R, R}, {R, 1000, R, R}, {R, 9001, 1050, R}},
         2,
         270},
        {"G = V, t apart reads better",
         {{R, 1000, R, R}, {R, 1000, R, R}, {R, 1000, R, R}, {R, 9001, 900, R}},
         0,
         0},
        {"t = V, G apart reads worse",
         {{R, 200, 1090, R}, {R, 200, 1090, R}, {R, 200, 1090, R}},
         2,
         270},
        {"t = V, G apart reads better",
         {{1090, R, R, R}, {1100, 500, 500, 600}, {1100, 520, 1090, 300}},
         0,
         0},
        {"all three apart",
         {{1090, 700, R, 700}, {1090, 700, 700, 300}, {300, 1090, 700, 700}},
         0,
         0},
        {"votes tied between 1 and 3",
         {{R, 300, R, R}, {R, 300, R, R}, {R, R, R, 300}, {R, R, R, 300}},
         2,
         270},
    };
    for (const DecisionRow &row : rows) {
        layoutdouble::reset();
        GlyphCard card = composeGlyphs(row.samples.size());
        scriptAnswers(card, row.samples);
        const Turn turn = orient(card.page);
        EXPECT_EQ(turn.status, row.status) << row.name;
        EXPECT_EQ(turn.angle, row.angle) << row.name;
        EXPECT_EQ(layoutdouble::state().recgLevel, 3) << row.name;
    }
}

TEST_F(CardOrientation, EveryAnswerTurnsThePageItsWay) {
    struct Row {
        int32_t k;
        int16_t angle;
        int (*turn)(const CPict *, CPict *);
    };
    const std::vector<Row> rows = {
        {1, 270, MRotation90}, {2, 180, MRotation180}, {3, 90, MRotation270}};
    for (const Row &row : rows) {
        GlyphCard card = composeGlyphs(4);
        Answer reads{R, R, R, R};
        reads[row.k] = 600;
        scriptAnswers(card, {reads, reads, reads, reads});
        vqtest::Pict expected;
        ASSERT_EQ(row.turn(card.page.get(), expected.get()), 1);
        const Turn turn = orient(card.page);
        EXPECT_EQ(turn.status, 2) << row.k;
        EXPECT_EQ(turn.angle, row.angle) << row.k;
        EXPECT_EQ(card.page->width, expected->width);
        EXPECT_EQ(card.page->height, expected->height);
        EXPECT_TRUE(vqtest::sameBits(*card.page, *expected)) << row.k;
    }
}

TEST_F(CardOrientation, EachSampleIsReadFourTimesAtLevelTwo) {
    GlyphCard card = composeGlyphs(6);
    scriptAnswers(card, std::vector<Answer>(6, Answer{600, R, R, R}));
    const vqtest::Pict before = copyOf(*card.page);
    const Turn turn = orient(card.page);
    EXPECT_EQ(turn.status, 1);
    EXPECT_EQ(turn.angle, 0);
    const auto &d = layoutdouble::state();
    EXPECT_EQ(d.levelsAtRecognition, std::vector<int16_t>(24, 2));
    EXPECT_EQ(d.selectedSets, std::vector<int32_t>{20});
    EXPECT_EQ(d.recgLevel, 3);
    // Upright: the page is untouched.
    EXPECT_TRUE(vqtest::sameBits(*card.page, *before));
}

TEST_F(CardOrientation, ASymmetricReadingAddsNothing) {
    // Three samples read best turned twice; three symmetric ones read well as found and turned
    // twice, and would outvote them if they counted.
    const Answer good{R, R, 600, R}, symmetric{100, R, 100, R};
    GlyphCard card = composeGlyphs(6);
    scriptAnswers(card, {good, symmetric, good, symmetric, good, symmetric});
    OrientationTally tally{};
    int16_t angle = -1;
    EXPECT_EQ(detectCardOrientation(card.page.get(), &angle, &tally), 1);
    EXPECT_EQ(angle, 180);
    EXPECT_EQ(tally.samples, 3);
    EXPECT_EQ(tally.votes[0], 0);
    EXPECT_EQ(tally.accSum[2], 1800);
    EXPECT_EQ(tally.rejSum[0], 3 * R);
}

TEST_F(CardOrientation, TooFewBoxesOrSamplesDecideNothing) {
    {
        GlyphCard card = composeGlyphs(2);
        scriptAnswers(card, {{R, 600, R, R}, {R, 600, R, R}});
        const vqtest::Pict before = copyOf(*card.page);
        EXPECT_EQ(orient(card.page).status, 0);
        EXPECT_TRUE(layoutdouble::state().levelsAtRecognition.empty());
        EXPECT_TRUE(vqtest::sameBits(*card.page, *before));
    }
    {
        // Five boxes, two samples: the others read in no orientation.
        GlyphCard card = composeGlyphs(5);
        const vqtest::Pict before = copyOf(*card.page);
        scriptAnswers(card,
                      {{R, 600, R, R}, {R, R, R, R}, {R, 600, R, R}, {R, R, R, R}, {R, R, R, R}});
        const Turn turn = orient(card.page);
        EXPECT_EQ(turn.status, 0);
        EXPECT_EQ(turn.angle, 0);
        EXPECT_EQ(layoutdouble::state().levelsAtRecognition.size(), 20u);
        EXPECT_TRUE(vqtest::sameBits(*card.page, *before));
    }
    vqtest::Pict blank = vqtest::makeBits(200, 100, kScanDpi);
    EXPECT_EQ(orient(blank).status, 0);
    vqtest::Pict none;
    EXPECT_EQ(orient(none).status, 3);
}

TEST_F(CardOrientation, ClassifierFailuresAndTheLevel) {
    GlyphCard card = composeGlyphs(4);
    scriptAnswers(card, std::vector<Answer>(4, Answer{R, 600, R, R}));
    auto &d = layoutdouble::state();
    auto reads = d.boxImage;

    // Out of memory in the classifier.
    d.boxImage = [](const CPict &, RECG &) { return static_cast<int>(ENG_ERR_DIC_MEMORY); };
    Turn turn = orient(card.page);
    EXPECT_EQ(turn.status, -1);
    EXPECT_EQ(d.recgLevel, 3);

    // Another failure: no decision, angle 0.
    d.boxImage = [](const CPict &, RECG &) { return -7; };
    turn = orient(card.page);
    EXPECT_EQ(turn.status, 0);
    EXPECT_EQ(turn.angle, 0);
    EXPECT_EQ(d.recgLevel, 3);

    // The character-kind file cannot be read.
    d.boxImage = reads;
    d.selectResult = -121;
    turn = orient(card.page);
    EXPECT_EQ(turn.status, 0);
    EXPECT_EQ(turn.angle, 0);
    EXPECT_EQ(d.recgLevel, 3);

    d.selectResult = 1;
    d.zoomResult = 0;
    EXPECT_EQ(orient(card.page).status, 0);
    EXPECT_EQ(d.recgLevel, 3);
}

// Hashes of the 1-bit box images the classifier saw as found (k = 0), in order.
std::vector<uint64_t> samplesSeen(vqtest::Pict &page) {
    std::vector<uint64_t> seen;
    layoutdouble::state().boxImage = [&seen](const CPict &image, RECG &recg) {
        if (markCorner(image) == 0) {
            uint64_t h = 1469598103934665603ull;
            for (int32_t i = 0; i < image.cje * image.height; ++i)
                h = (h ^ image.data[i]) * 1099511628211ull;
            seen.push_back(h ^ (uint64_t(image.width) << 48));
        }
        recg.dist[0] = markCorner(image) == 1 ? 600 : R;
        return 1;
    };
    int16_t angle = 0;
    EXPECT_EQ(CLAutoRotate90(page.get(), &angle), 2);
    EXPECT_EQ(angle, 270);
    return seen;
}

TEST_F(CardOrientation, BeyondThreeHundredCandidatesTwoCallsTakeTheSameSamples) {
    // 360 glyphs of 39 sizes, every one a candidate.
    GlyphCard card = composeGlyphs(360, 1400, 1000);
    vqtest::Pict again = copyOf(*card.page);
    const std::vector<uint64_t> once = samplesSeen(card.page);
    const std::vector<uint64_t> twice = samplesSeen(again);
    EXPECT_EQ(once.size(), 40u);
    EXPECT_EQ(once, twice);
}

TEST(OrientationRandomSource, TheFirstDrawsFollowTheRecurrences) {
    // Values computed once, apart from this code, from the seeding and refill recurrences:
    // some draws, and an FNV-1a hash over the little-endian bytes of the first 1,100.
    RandomState state;
    seedRandomState(&state);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 1100; ++i) draws.push_back(drawRandom(&state));
    EXPECT_EQ(draws[0], 0x94569f5du);
    EXPECT_EQ(draws[1], 0x3cac9df2u);
    EXPECT_EQ(draws[5], 0xdb1c5357u);
    EXPECT_EQ(draws[520], 0xba771e25u);
    EXPECT_EQ(draws[521], 0x8a294e61u);
    EXPECT_EQ(draws[1099], 0x09a2d07bu);
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint32_t v : draws) {
        for (int b = 0; b < 4; ++b) h = (h ^ ((v >> (8 * b)) & 0xFF)) * 0x100000001b3ull;
    }
    EXPECT_EQ(h, 0xd1b4257acba81865ull);

    // Seeding again starts over.
    seedRandomState(&state);
    EXPECT_EQ(drawRandom(&state), 0x94569f5du);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(CardOrientation, EveryRefusedAllocationGivesMinusOneAndKeepsThePage) {
    GlyphCard card = composeGlyphs(6);
    scriptAnswers(card, std::vector<Answer>(6, Answer{R, R, 600, R}));
    const vqtest::Pict original = copyOf(*card.page);
    auto run = [&]() -> int16_t {
        int16_t angle = 0;
        return static_cast<int16_t>(CLAutoRotate90(card.page.get(), &angle));
    };
    // A run through on a copy first grows the pools to what a run needs; every box comes
    // back after.
    vqtest::Pict trial = copyOf(*card.page);
    int16_t turned = 0;
    ASSERT_EQ(CLAutoRotate90(trial.get(), &turned), 2);
    const int boxes = enginetest::freeNodes(eng::EnginePool::Box);
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(400, 1, run, [&](int16_t s, long n) {
        ++refusals;
        EXPECT_EQ(s, -1) << "refusal " << n;
        EXPECT_TRUE(vqtest::sameBits(*card.page, *original)) << "refusal " << n;
        EXPECT_EQ(layoutdouble::state().recgLevel, 3) << "refusal " << n;
        EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Box), boxes) << "refusal " << n;
    });
    EXPECT_EQ(status, 2);
    EXPECT_GT(refusals, 0);
}
#endif

}  // namespace
