// Runs of equal value in a value image, their blobs, shapes and classes, and the card and band
// search that tells how a card lies.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "color_cluster.h"
#include "fault_runs.h"
#include "synthetic_images.h"
#include "value_blobs.h"
#include "imageprep/imageprep_stage.h"

namespace {

using namespace eng;
using vqtest::Pict;

// A value rectangle, inclusive.
struct Area {
    int32_t x0, y0, x1, y1;
    uint8_t value;
};

// A value image of the background value with the areas painted in order; the processing
// rectangle is the whole image.
Pict valueImage(int32_t width, int32_t height, uint8_t background, const std::vector<Area> &areas,
                int16_t dpi = 300) {
    Pict p = vqtest::makeImage(width, height, 8, dpi);
    for (int32_t y = 0; y < height; ++y) {
        unsigned char *row = p->data + static_cast<size_t>(y) * p->cje;
        std::memset(row, background, static_cast<size_t>(width));
        for (const Area &a : areas) {
            if (y >= a.y0 && y <= a.y1) {
                std::memset(row + a.x0, a.value, static_cast<size_t>(a.x1 - a.x0 + 1));
            }
        }
    }
    colorContext.xmin = 0;
    colorContext.ymin = 0;
    colorContext.xmax = static_cast<int16_t>(width - 1);
    colorContext.ymax = static_cast<int16_t>(height - 1);
    return p;
}

int buildAll(const CPict &p) { return buildValueRuns(&p, 0, 0, p.width - 1, p.height - 1); }

std::vector<VALUE_RUN *> runsOf(int32_t y) {
    std::vector<VALUE_RUN *> out;
    VALUE_RUN *head = valueRowTable()[y].runs;
    for (VALUE_RUN *r = head->next; r != head; r = r->next) out.push_back(r);
    return out;
}

std::vector<VALUE_RUN *> linked(const ValueRunLink *list) {
    std::vector<VALUE_RUN *> out;
    for (; list != nullptr; list = list->next) out.push_back(list->run);
    return out;
}

class ValueBlobs : public ::testing::Test {
protected:
    void TearDown() override { resetColorClusterContext(); }
};

TEST_F(ValueBlobs, AUniformRectangleIsOneRunPerRowAndOneFullBlob) {
    Pict p = valueImage(40, 12, 0, {{5, 2, 24, 9, 7}});
    ASSERT_EQ(buildValueRuns(p.get(), 5, 2, 24, 9), 1);
    ASSERT_EQ(valueRowCount(), 10);
    EXPECT_EQ(valueRowTable()[0].runs, nullptr);  // rows above the rectangle stay empty
    for (int32_t y = 2; y <= 9; ++y) {
        const auto runs = runsOf(y);
        ASSERT_EQ(runs.size(), 1u) << y;
        EXPECT_EQ(runs[0]->x0, 5);
        EXPECT_EQ(runs[0]->x1, 24);
        EXPECT_EQ(runs[0]->value, 7);
        EXPECT_EQ(linked(runs[0]->up).size(), y == 2 ? 0u : 1u);
    }
    BLOB_STATS stats;
    initBlobStats(&stats);
    EXPECT_EQ(floodValueBlob(runsOf(5)[0], &stats, 0), nullptr);
    computeBlobShape(&stats, 10);
    EXPECT_EQ(stats.runs, 8);
    EXPECT_EQ(stats.area, 160);
    EXPECT_FLOAT_EQ(stats.runsPerRow, 1.0f);
    EXPECT_FLOAT_EQ(stats.density, 1.0f);
    EXPECT_FLOAT_EQ(stats.aspect, 2.5f);
    EXPECT_EQ(stats.x0min, 5);
    EXPECT_EQ(stats.y1max, 9);
    for (int32_t y = 2; y <= 9; ++y) EXPECT_GE(runsOf(y)[0]->label, kFirstBlobLabel);
    EXPECT_EQ(freeValueRuns(5, 2, 24, 9), 1);
    EXPECT_EQ(valueRowTable(), nullptr);
}

TEST_F(ValueBlobs, LinksReachARunBeginningRightAfterButNotOneEndingRightBefore) {
    // Row 0: A [0,3] value 1, B [4,9] value 2. Row 1: C [0,3] value 2, D [4,9] value 1.
    Pict p = valueImage(10, 2, 0, {{0, 0, 3, 0, 1}, {4, 0, 9, 0, 2}, {0, 1, 3, 1, 2}, {4, 1, 9, 1, 1}});
    ASSERT_EQ(buildAll(*p), 1);
    const auto top = runsOf(0), bottom = runsOf(1);
    ASSERT_EQ(top.size(), 2u);
    ASSERT_EQ(bottom.size(), 2u);
    EXPECT_EQ(linked(bottom[0]->up), std::vector<VALUE_RUN *>{top[1]});  // B begins at j + 1
    EXPECT_EQ(linked(top[1]->down), std::vector<VALUE_RUN *>{bottom[0]});
    EXPECT_TRUE(linked(bottom[1]->up).empty());  // A ends at f - 1
    EXPECT_TRUE(linked(top[0]->down).empty());
}

TEST_F(ValueBlobs, BadImagesAndRectanglesAreRefused) {
    Pict grey = valueImage(10, 10, 0, {});
    Pict bits = vqtest::makeImage(16, 16, 1);
    EXPECT_EQ(buildValueRuns(nullptr, 0, 0, 1, 1), -132);
    EXPECT_EQ(buildValueRuns(bits.get(), 0, 0, 1, 1), -132);
    EXPECT_EQ(buildValueRuns(grey.get(), 0, 0, 10, 9), -132);
    EXPECT_EQ(buildValueRuns(grey.get(), 5, 0, 4, 9), -132);
    EXPECT_EQ(classifyValueBlobs(), -132);
}

TEST_F(ValueBlobs, BlobsAreClassedByAreaDensityAndTypicalRun) {
    // On a 255 background (one large dense blob, class 1): a 2 x 2 square (4), a thin frame of
    // 520 x 500 with area above 12000 and density below 0.09 (3), a plus of strokes 3 wide
    // (2: typical run 3), a filled 30 x 30 square (no class: typical run 30), and a filled
    // 40 x 10 bar (2: dense and wider than tall, the typical run is its height).
    std::vector<Area> areas = {{600, 10, 601, 11, 1}};
    areas.push_back({10, 10, 529, 509, 2});
    areas.push_back({16, 16, 523, 503, 255});
    areas.push_back({600, 100, 629, 102, 3});
    areas.push_back({613, 88, 615, 117, 3});
    areas.push_back({600, 200, 629, 229, 4});
    areas.push_back({600, 300, 639, 309, 5});
    Pict p = valueImage(700, 560, 255, areas);
    ASSERT_EQ(buildAll(*p), 1);
    ASSERT_EQ(classifyValueBlobs(), 1);
    const auto classAt = [&](int32_t x, int32_t y) {
        for (VALUE_RUN *r : runsOf(y)) {
            if (r->x0 <= x && x <= r->x1) return static_cast<int>(r->blobClass);
        }
        return -1;
    };
    EXPECT_EQ(classAt(600, 10), 4);
    EXPECT_EQ(classAt(10, 300), 3);
    EXPECT_EQ(classAt(620, 101), 2);
    EXPECT_EQ(classAt(614, 90), 2);
    EXPECT_EQ(classAt(610, 210), 0);
    EXPECT_EQ(classAt(620, 305), 2);
    EXPECT_EQ(classAt(650, 530), 1);
    // The class-2 blobs joined the group list of the row they were found from, with their
    // members.
    ASSERT_NE(valueRowTable()[88].groups, nullptr);
    int members = 0;
    for (BlobMember *m = valueRowTable()[88].groups->members; m != nullptr; m = m->next) ++members;
    EXPECT_EQ(members, 30);  // one run a row, the crossing rows one run of the bar's width
    ASSERT_NE(valueRowTable()[300].groups, nullptr);
    EXPECT_EQ(valueRowTable()[300].groups->typicalRun, 10);
}

// 300 dpi: 1 mm is 11 pixels, 5 mm 59, 7 mm 82, 16 mm 188, 48 mm 566, 55 mm 649, 80 mm 944.
struct CardCase {
    const char *name;
    int32_t width, height;  // the card blob's extents less one (x1max - x0min, y1max - y0min)
    int32_t bandTop;        // -1: no band; else its top, rows below the card's top
    int expected;
};

TEST_F(ValueBlobs, CardOrientationComesFromTheCardAndItsBand) {
    const std::vector<CardCase> cases = {
        {"band 16 mm below the densest upper row", 944, 566, 188, 0},
        {"band 2 mm lower still reads upright", 944, 566, 188 + 21, 0},
        {"band near the bottom", 944, 566, 566 - 70, 180},
        {"card 81 pixels too wide still found", 944 + 81, 566, 188, 0},
        {"card 82 pixels too wide is none", 944 + 82, 566, 188, -311},
        {"card turned by a right angle", 566, 944, -1, 90},
        {"card without a band", 944, 566, -1, -311},
    };
    for (const CardCase &c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t left = 60, top = 50;
        std::vector<Area> areas = {{left, top, left + c.width, top + c.height, 1}};
        if (c.bandTop >= 0) {
            const int32_t bx = left + (c.width - 648) / 2;
            areas.push_back({bx, top + c.bandTop, bx + 648, top + c.bandTop + 58, 2});
        }
        Pict p = valueImage(1200, 1100, 255, areas);
        ASSERT_EQ(buildAll(*p), 1);
        BLOB_STATS stats;
        initBlobStats(&stats);
        EXPECT_EQ(findCardOrientationByBlobs(p.get(), &stats), c.expected);
        EXPECT_EQ(stats.members, nullptr);
        resetColorClusterContext();
    }
}

TEST_F(ValueBlobs, ARowTableShorterThanThePageIsRefused) {
    Pict p = valueImage(1200, 1100, 255, {{60, 50, 1004, 616, 1}});
    ASSERT_EQ(buildValueRuns(p.get(), 0, 0, 1199, 1000), 1);
    BLOB_STATS stats;
    initBlobStats(&stats);
    EXPECT_EQ(findCardOrientationByBlobs(p.get(), &stats), -132);
}

TEST_F(ValueBlobs, TheBandIsTheFirstBlobOf55By5MillimetresAndShortRunsAreLeftOut) {
    // A 649 x 59 band of value 2 and, above it, a column of value 3 one pixel wide, whose runs
    // are under 1 mm and so never flooded.
    Pict p = valueImage(800, 300, 255, {{50, 20, 50, 120, 3}, {60, 150, 708, 208, 2}});
    ASSERT_EQ(buildAll(*p), 1);
    BLOB_STATS stats;
    initBlobStats(&stats);
    ASSERT_EQ(findBandBlob(300, &stats), 1);
    EXPECT_EQ(stats.value, 2);
    EXPECT_EQ(stats.x0min, 60);
    EXPECT_EQ(stats.y0min, 150);
    EXPECT_EQ(stats.runs, 59);
    int members = 0;
    for (BlobMember *m = stats.members; m != nullptr; m = m->next) ++members;
    EXPECT_EQ(members, 59);
    EXPECT_EQ(runsOf(50)[1]->label, kRunExcluded);
    freeBlobMembers(&stats);

    Pict none = valueImage(800, 300, 255, {{60, 150, 500, 208, 2}});
    ASSERT_EQ(buildAll(*none), 1);
    EXPECT_EQ(findBandBlob(300, &stats), -311);
}

TEST_F(ValueBlobs, AFloodStopsWhenAWaveWouldPassThreeThousandRuns) {
    // A comb: a bar along the top with 3001 teeth one pixel wide below it. The second wave
    // holds the teeth's first runs, one too many; those queued get their old label back.
    const int32_t teeth = 3001;
    Pict p = valueImage(2 * teeth, 4, 0, {{0, 0, 2 * teeth - 2, 0, 1}});
    for (int32_t y = 1; y < 4; ++y) {
        for (int32_t t = 0; t < teeth; ++t) p->data[static_cast<size_t>(y) * p->cje + 2 * t] = 1;
    }
    ASSERT_EQ(buildAll(*p), 1);
    BLOB_STATS stats;
    initBlobStats(&stats);
    VALUE_RUN *bar = runsOf(0)[0];
    VALUE_RUN *rest = floodValueBlob(bar, &stats, 0);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->y0, 1);
    EXPECT_EQ(stats.runs, 1);  // only the bar was measured
    for (VALUE_RUN *r : runsOf(1)) {
        if (r->value == 1) {
            EXPECT_EQ(r->label, kRunUnvisited);
        }
    }
}

#ifdef VQ_FAULT_INJECTION
// Runs step with the allocations after the first n refused, for n = 0, 1, ..., each time on
// runs built afresh, until a run meets no refusal; every refused run must give -111.
int refusedInTurn(const CPict &p, const std::function<int()> &step) {
    for (long n = 0;; ++n) {
        resetColorClusterContext();
        EXPECT_EQ(buildAll(p), 1);
        colorContext.xmin = 0, colorContext.ymin = 0;
        colorContext.xmax = static_cast<int16_t>(p.width - 1);
        colorContext.ymax = static_cast<int16_t>(p.height - 1);
        vktalloc9FailAfter(n);
        const int status = step();
        const long refused = vktalloc9FailedCount();
        vktalloc9FailAfter(-1);
        if (refused == 0) return status;
        EXPECT_EQ(status, -111) << "refused from " << n;
    }
}

TEST_F(ValueBlobs, RefusedMemoryGivesTheFailureAndLeaksNothing) {
    // At 100 dpi: a card of 80 x 48 mm (314 x 188), its band of 55 x 5 mm (216 x 19) 16 mm
    // (62 pixels) below its top, and a small square.
    Pict p = valueImage(420, 300, 255,
                        {{20, 20, 334, 208, 1}, {69, 82, 285, 101, 2}, {380, 250, 383, 253, 3}},
                        100);
    const auto build = vqtest::runUntilNoRefusal(
        40, 7, [&] { return static_cast<int16_t>(buildAll(*p)); },
        [](int16_t s, long n) {
            EXPECT_EQ(s, -111) << "refused from " << n;
            EXPECT_EQ(valueRowTable(), nullptr);
        });
    EXPECT_EQ(build, 1);
    EXPECT_EQ(refusedInTurn(*p, [] { return classifyValueBlobs(); }), 1);
    BLOB_STATS stats;
    initBlobStats(&stats);
    EXPECT_EQ(refusedInTurn(*p,
                            [&] {
                                const int status = findCardOrientationByBlobs(p.get(), &stats);
                                EXPECT_EQ(stats.members, nullptr);
                                return status;
                            }),
              0);
}
#endif

}  // namespace
