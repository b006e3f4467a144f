// Form direction by recognition: the decision rule, the sample cut-outs and the character's
// rectangle through the turns, and the detection on composed pages with a stand-in reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bit_images.h"
#include "fault_runs.h"
#include "page_composer.h"
#include "skew_direction.h"
#include "skew_stand_ins.h"
#include "test_lists.h"
#include "base/bits_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using enginetest::PoolScope;
using vqtest::PageComposer;
using vqtest::Pict;

// Rows of stroke glyphs over a 1100 x 700 page at 300 dpi: plenty of character-shaped samples.
Pict glyphPage(int rows = 7, int perRow = 24) {
    PageComposer page(1100, 700, 300);
    const char *text = "HELT0234567896AEFHXT";
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < perRow; ++i) {
            page.glyph(text[(row * 3 + i) % 20], 60 + i * 40, 60 + row * 85, 26, 36, 4);
        }
    }
    return page.render();
}

// The inclusive bounding box of the black pixels over 8 x cje columns; left > right for none.
std::vector<int32_t> inkBox(const CPict &p) {
    std::vector<int32_t> box = {p.cje * 8, p.height, -1, -1};
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.cje * 8; ++x) {
            if (!vqtest::bitAt(p, x, y)) continue;
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
    }
    return box;
}

class FormDirectionTest : public testing::Test {
protected:
    void SetUp() override {
        skewtest::reader = {};
        skewtest::kindSet = {};
        skewtest::kindSet.active = true;  // the engine's sets are not loaded here
    }
    void TearDown() override {
        skewtest::reader = {};
        skewtest::kindSet = {};
    }
    PoolScope pools;
};

// The decision: the least poor sum must also be the greatest good sum, with no more poor than
// good matches; ties go to the earlier orientation.
TEST(FormDirectionDecision, Table) {
    const struct {
        eng::FormDirectionCounts counts;
        int result;
        int16_t direction;
    } rows[] = {
        // good sums, good counts, poor sums, poor counts
        {{{900, 100, 100, 100}, {9, 1, 1, 1}, {0, 500, 500, 500}, {0, 5, 5, 5}}, 1, 0},
        {{{100, 900, 100, 100}, {1, 9, 1, 1}, {500, 0, 500, 500}, {5, 0, 5, 5}}, 1, 270},
        {{{100, 100, 900, 100}, {1, 1, 9, 1}, {500, 500, 0, 500}, {5, 5, 0, 5}}, 1, 180},
        {{{100, 100, 100, 900}, {1, 1, 1, 9}, {500, 500, 500, 0}, {5, 5, 5, 0}}, 1, 90},
        // Equal poor sums at 1 and 3 take 1, which also has the most good evidence.
        {{{100, 900, 100, 800}, {1, 9, 1, 8}, {500, 200, 500, 200}, {5, 2, 5, 2}}, 1, 270},
        // Equal poor sums take 1, but the good sums point to 3: undecided.
        {{{100, 800, 100, 900}, {1, 8, 1, 9}, {500, 200, 500, 200}, {5, 2, 5, 2}}, 0, -7},
        // Equal good sums take the earlier orientation too.
        {{{900, 900, 0, 0}, {9, 9, 0, 0}, {0, 100, 500, 500}, {0, 1, 5, 5}}, 1, 0},
        // The least poor evidence and the most good, but more poor than good matches.
        {{{600, 0, 0, 0}, {2, 0, 0, 0}, {3000, 4000, 4000, 4000}, {3, 4, 4, 4}}, 0, -7},
        // As many poor as good matches still decides.
        {{{600, 0, 0, 0}, {3, 0, 0, 0}, {3000, 4000, 4000, 4000}, {3, 4, 4, 4}}, 1, 0},
        // Nothing read at all: everything ties at 0, orientation 0.
        {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 1, 0},
    };
    for (const auto &row : rows) {
        int16_t direction = -7;
        EXPECT_EQ(eng::decideFormDirection(row.counts, &direction), row.result) << &row - rows;
        EXPECT_EQ(direction, row.direction) << &row - rows;
    }
}

// A 20 x 35 character cut out into a 40 x 40 square, then turned three times clockwise: after
// each turn the RECG rectangle is exactly the turned character's ink.
TEST_F(FormDirectionTest, CharacterRectangleFollowsTheTurns) {
    Pict page = vqtest::makeBits(200, 120, 300);
    const int32_t box[4] = {37, 21, 56, 55};  // 20 x 35, starting inside a byte
    // An asymmetric figure touching all four sides of the box: a full left stem, a top bar, a
    // short foot at the bottom right and a dot inside.
    vqtest::fillBits(*page, 37, 21, 40, 55);
    vqtest::fillBits(*page, 37, 21, 56, 24);
    vqtest::fillBits(*page, 50, 52, 56, 55);
    vqtest::fillBits(*page, 45, 35, 47, 37);
    vqtest::fillBits(*page, 60, 21, 80, 70);  // a neighbour inside the square, not the box
    Pict cut;
    ASSERT_EQ(eng::cutSampleSquare(page.get(), box, cut.get()), 1);
    EXPECT_EQ(cut->cje, 5);
    EXPECT_EQ(cut->height, 40);
    const int64_t ink = [&] {
        int64_t n = 0;
        for (int32_t y = 0; y < 35; ++y)
            for (int32_t x = 0; x < 20; ++x) n += vqtest::bitAt(*cut, x, y);
        return n;
    }();
    // Only the character: clear the neighbour's columns so the ink box is the character's.
    for (int32_t y = 0; y < cut->height; ++y)
        for (int32_t x = 20; x < cut->cje * 8; ++x) vqtest::setBitAt(*cut, x, y, false);
    EXPECT_EQ(inkBox(*cut), (std::vector<int32_t>{0, 0, 19, 34}));
    for (int turn = 1; turn <= 3; ++turn) {
        Pict turned;
        ASSERT_EQ(makeRotatedBinImageRight90(cut.get(), turned.get()), 1);
        cut = std::move(turned);
        int32_t rect[4];
        eng::turnedSampleRect(turn, 20, 35, cut->cje * 8, cut->height, rect);
        EXPECT_EQ(inkBox(*cut), std::vector<int32_t>(rect, rect + 4)) << turn;
        EXPECT_EQ(vqtest::countBits(*cut), ink) << turn;
    }
}

// The cut-out copies the page bit-aligned from the box's left column; at the page's right and
// bottom edges it is clipped, the bits past the clipped width clear.
TEST_F(FormDirectionTest, CutOutIsBitAlignedAndClipped) {
    Pict page = vqtest::makeNoise(61, 50, 7, 0.5, true, 300);  // cje 8 (64 columns), padding set
    for (const auto &box : std::vector<std::vector<int32_t>>{
             {3, 2, 14, 17}, {8, 0, 23, 15}, {50, 40, 62, 49}, {45, 10, 63, 20}}) {
        Pict cut;
        ASSERT_EQ(eng::cutSampleSquare(page.get(), box.data(), cut.get()), 1);
        const int32_t side = (std::max(box[2] - box[0], box[3] - box[1]) + 1 + 7) / 8 * 8;
        const int32_t right = std::min(box[0] + side - 1, 63);
        const int32_t bottom = std::min(box[1] + side - 1, 49);
        EXPECT_EQ(cut->cje, (right - box[0] + 8) / 8) << box[0];
        EXPECT_EQ(cut->height, bottom - box[1] + 1) << box[0];
        for (int32_t y = 0; y < cut->height; ++y) {
            for (int32_t x = 0; x < cut->cje * 8; ++x) {
                const bool expected =
                    box[0] + x <= right && vqtest::bitAt(*page, box[0] + x, box[1] + y);
                ASSERT_EQ(vqtest::bitAt(*cut, x, y), expected) << box[0] << " " << x << " " << y;
            }
        }
    }
}

// A page with fewer than 8 character-shaped components anywhere is undecided, before any
// recognition; an image without pixels gives 3.
TEST_F(FormDirectionTest, TooFewCharactersIsUndecided) {
    skewtest::reader.active = true;
    PageComposer composer(1100, 700, 300);
    for (int i = 0; i < 7; ++i) composer.glyph("HELTAEF"[i], 100 + i * 40, 200, 26, 36, 4);
    composer.glyph('1', 500, 300, 26, 36, 4);  // too narrow
    composer.block(600, 300, 200, 8);          // too flat
    composer.block(700, 500, 5, 5);            // too small
    Pict page = composer.render();
    int16_t direction = -7;
    EXPECT_EQ(eng::detectFormDirection(page.get(), &direction), 0);
    EXPECT_EQ(direction, 0);
    EXPECT_EQ(AutoCorrectFormDirection(page.get()), 0);
    EXPECT_EQ(skewtest::reader.calls, 0);
    // One more character reaches the whole-page least of 8 samples.
    composer.glyph('X', 380, 200, 26, 36, 4);
    Pict enough = composer.render();
    EXPECT_EQ(eng::detectFormDirection(enough.get(), &direction), 1);
    EXPECT_EQ(skewtest::reader.calls, 8 * 4);

    Pict empty;
    EXPECT_EQ(AutoCorrectFormDirection(empty.get()), 3);
    EXPECT_EQ(eng::formDirectionCore(empty.get(), 1, &direction), 3);
}

// The orientation the stand-in reader favours decides the direction; with the turn flag the
// image is replaced by its upright turn.
TEST_F(FormDirectionTest, FavouredOrientationGivesTheDirection) {
    const Pict original = glyphPage();
    const struct {
        int favoured;
        int16_t direction;
        int core;
    } rows[] = {{0, 0, 1}, {1, 270, 2}, {2, 180, 2}, {3, 90, 2}};
    for (const auto &row : rows) {
        skewtest::reader = {};
        skewtest::reader.active = true;
        skewtest::reader.favoured = row.favoured;
        Pict page;
        ASSERT_EQ(cloneCPict(original.get(), page.get()), 1);
        int16_t direction = -7;
        EXPECT_EQ(eng::formDirectionCore(page.get(), 0, &direction), row.core);
        EXPECT_EQ(direction, row.direction);
        EXPECT_TRUE(vqtest::sameBits(*page, *original.get()));
        EXPECT_EQ(AutoCorrectFormDirection(page.get()), 1);
        EXPECT_EQ(getLineRecgMode(), 1);
        EXPECT_EQ(getCharZoomMode(), 2);
        // Samples are read four times each, at most some 70 tiles' worth.
        EXPECT_EQ(skewtest::reader.calls % 4, 0);
        EXPECT_GE(skewtest::reader.calls, 4 * 15);
        // A turned cut-out's character lies within its width, where the readers look.
        EXPECT_EQ(skewtest::reader.beyondWidth, 0);

        EXPECT_EQ(eng::formDirectionCore(page.get(), 1, &direction), row.core);
        Pict expected;
        const int turned =
            row.direction == 180   ? makeRotatedBinImage180(original.get(), expected.get())
            : row.direction == 270 ? makeRotatedBinImageRight90(original.get(), expected.get())
            : row.direction == 90  ? makeRotatedBinImageLeft90(original.get(), expected.get())
                                   : cloneCPict(original.get(), expected.get());
        ASSERT_EQ(turned, 1);
        EXPECT_TRUE(vqtest::sameBits(*page, *expected)) << row.direction;
    }
    // Poor readings everywhere: more poor than good matches, undecided.
    skewtest::reader = {};
    skewtest::reader.active = true;
    skewtest::reader.good = 1500;
    Pict page;
    ASSERT_EQ(cloneCPict(original.get(), page.get()), 1);
    EXPECT_EQ(AutoCorrectFormDirection(page.get()), 0);
}

// A failing character-kind setter is handed back by the detection and becomes -1 above it, as
// does a failing recognition.
TEST_F(FormDirectionTest, SetterAndClassifierFailuresGiveMinusOne) {
    const Pict page = glyphPage();
    skewtest::reader.active = true;
    for (int status : {-300, -110}) {
        skewtest::kindSet = {true, status};
        int16_t direction = -7;
        EXPECT_EQ(eng::detectFormDirection(const_cast<CPict *>(page.get()), &direction), status);
        EXPECT_EQ(AutoCorrectFormDirection(const_cast<CPict *>(page.get())), -1) << status;
        EXPECT_EQ(eng::formDirectionCore(const_cast<CPict *>(page.get()), 0, &direction), -1);
        EXPECT_EQ(direction, 0);
    }
    EXPECT_EQ(skewtest::reader.calls, 0);
    skewtest::kindSet = {true, 1};
    skewtest::reader.failAt = 6;
    EXPECT_EQ(AutoCorrectFormDirection(const_cast<CPict *>(page.get())), -1);
}

#ifdef VQ_FAULT_INJECTION
// Every allocation refused in turn gives -1, the pools whole afterwards.
TEST_F(FormDirectionTest, RefusedMemoryGivesMinusOne) {
    Pict page = glyphPage(3, 12);
    skewtest::reader.active = true;
    skewtest::reader.favoured = 2;
    const int16_t status = vqtest::runUntilNoRefusal(
        400, 17, [&] { return static_cast<int16_t>(AutoCorrectFormDirection(page.get())); },
        [](int16_t s, long n) { EXPECT_EQ(s, -1) << "refused from " << n; });
    EXPECT_EQ(status, 1);
    const auto stats = eng::enginePoolStats(eng::EnginePool::Box);
    EXPECT_EQ(stats.freeNodes, stats.blocks * stats.perBlock);
}
#endif

}  // namespace
