// Line remains: bins along lines, dash patterns, cell borders, dotted lines by Hough.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "bit_images.h"
#include "run_test_support.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "base/run_analysis_stage.h"
#endif

using enginetest::addComp;
using enginetest::addFitCand;
using enginetest::Context;
using enginetest::countComps;
using vqtest::Pict;

namespace {

using enginetest::kDpi;

// The comparison adds 0 or 1, so an empty list counts 0. Marking only changes a component's kind,
// so the tests can count marks before anything is removed.
int marked(const RunCompStruct &ctx) {
    int n = 0;
    for (const RUN_COMP *c = ctx.comps; c != nullptr; c = c->next) n += c->kind == RUN_COMP_REMAINS;
    return n;
}

// A list of cells over the given components (released at the end of the scope).
struct Cells {
    // Cells only point at components; the components stay with their Context, which has to outlive
    // this object.
    RUN_CELL *head = nullptr;
    explicit Cells(std::initializer_list<RUN_COMP *> comps) {
        // `at` is the link to fill next, first the head and then the last cell's next, so the
        // cells keep the order of the arguments. The zeroed allocation leaves the final next null
        // and thereby ends the list.
        RUN_CELL **at = &head;
        for (RUN_COMP *c : comps) {
            *at = static_cast<RUN_CELL *>(engineCalloc(1, sizeof(RUN_CELL)));
            (*at)->item = c;
            at = &(*at)->next;
        }
    }
    ~Cells() {
        while (head != nullptr) {
            // The link is read before the cell is freed, since it lies in the memory being
            // released.
            RUN_CELL *next = head->next;
            engineFree(head);
            head = next;
        }
    }
};

// Components of a page (whole image) with their runs, dpi and the pipeline's sizes.
void compsOfPage(const Pict &page, Context &ctx, int16_t dpi) {
    initRunCompStructClipped(page.get(), 0, 0, 0, 0, dpi, ctx.get());
    // A failed ASSERT returns only from this helper, and the macro needs a function returning
    // void, which is why the result comes back through ctx. The steps build on each other: runs
    // first, then components from pairs, then components from the runs still free.
    ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    ASSERT_EQ(buildRunCompsFromPairs(ctx.get()), ENG_OK);
    ASSERT_EQ(buildRunCompsFromFreeRuns(ctx.get()), ENG_OK);
    ctx->smallSizeMm = 1;
    ctx->dotLengthMm = 2;
    ctx->longRunMm = 1;
}

// Bins are 10 pixels wide: a centre at x 55 falls into bin 5, and a line from 0 to 200 gets 200 /
// 10 + 1 = 21 bins, the last one for endX itself.
TEST(LineBins, ComponentsRegisterAboveTheirLine) {
    Context ctx;
    LINE_CAND *line = addFitCand(ctx.ctx, 0, 100, 200, 100);
    // With the line at row 100 this gap admits centre rows from 70 downwards to the line.
    line->gapAbove = 30;
    RUN_COMP *in = addComp(ctx.ctx, 50, 80, 60, 90);    // centre (55, 85): bin 5
    RUN_COMP *low = addComp(ctx.ctx, 52, 95, 56, 100);  // centre (54, 97): bin 5
    addComp(ctx.ctx, 50, 55, 60, 65);                   // centre row 60 < 70: not registered
    addComp(ctx.ctx, 198, 80, 210, 90);                 // centre 204 beyond endX
    ASSERT_EQ(binRunCompsAlongLineCands(ctx.get()), ENG_OK);
    ASSERT_NE(line->bins, nullptr);
    EXPECT_EQ(line->bins->count, 21);
    const LINE_BIN &b = line->bins->entry[5];
    EXPECT_EQ(b.count, 2);
    // Sizes count both edge pixels: 50..60 is 11 wide and 52..56 is 5, while the rows 80..90 and
    // 95..100 give 11 and 6.
    EXPECT_EQ(b.sumWidth, 11 + 5);
    EXPECT_EQ(b.sumHeight, 11 + 6);
    EXPECT_DOUBLE_EQ(b.sumCentreX, 55 + 54);
    EXPECT_EQ(b.members->item, in) << "newest first";
    EXPECT_EQ(b.members->next->item, low);
    // The sum over all bins shows that the two rejected components did not land in some other bin
    // either.
    int total = 0;
    for (int i = 0; i < line->bins->count; ++i) total += line->bins->entry[i].count;
    EXPECT_EQ(total, 2);
}

// Three neighbouring pairs: the first is alike in size and position, the second fails on height,
// the third on the distance of the centres. Members move into the bin with the higher index, so
// bin 3 ends empty and bin 4 holds both.
TEST(LineBins, SimilarNeighboursMerge) {
    Context ctx;
    LINE_CAND *line = addFitCand(ctx.ctx, 0, 100, 200, 100);
    line->gapAbove = 50;
    addComp(ctx.ctx, 36, 80, 42, 95);    // centre 39, bin 3
    addComp(ctx.ctx, 38, 80, 44, 96);    // centre 41, bin 4
    addComp(ctx.ctx, 86, 80, 92, 95);    // centre 89, bin 8
    addComp(ctx.ctx, 90, 60, 91, 95);    // centre 90, bin 9: widths 7 and 2 alike, centres 1 apart
    addComp(ctx.ctx, 120, 80, 140, 95);  // centre 130, bin 13: 21 wide
    addComp(ctx.ctx, 141, 80, 142, 95);  // centre 141, bin 14: centres 11 apart
    ASSERT_EQ(binRunCompsAlongLineCands(ctx.get()), ENG_OK);
    mergeSimilarLineCandBins(ctx.get());
    const LINE_BIN *b = line->bins->entry;
    EXPECT_EQ(b[3].count, 0);
    EXPECT_EQ(b[3].members, nullptr);
    EXPECT_EQ(b[4].count, 2);
    // Two components 7 pixels wide (36..42 and 38..44) give 14; the sums move along with the
    // members.
    EXPECT_EQ(b[4].sumWidth, 14);
    EXPECT_EQ(b[8].count, 1) << "heights 16 and 36 differ by more than 7";
    EXPECT_EQ(b[13].count, 1);
    EXPECT_EQ(b[14].count, 1);
}

TEST(LineBins, RegularDashGroups) {
    Context ctx;
    // Stacks components of one width at x 10, one for each pair of first and last row, and returns
    // them from top to bottom in the order given.
    auto dashes = [&](std::initializer_list<std::pair<int32_t, int32_t>> rows, int32_t width) {
        std::vector<RUN_COMP *> v;
        for (auto [y0, y1] : rows) v.push_back(addComp(ctx.ctx, 10, y0, 10 + width - 1, y1));
        return v;
    };
    // Four dashes of 5 rows with gaps of 3 cover rows 10..38, which is 29 rows. That passes 0.6 x
    // 40 = 24 but not 0.6 x 49 = 29.4.
    auto regular = dashes({{10, 14}, {18, 22}, {26, 30}, {34, 38}}, 3);
    Cells r{regular[0], regular[1], regular[2], regular[3]};
    EXPECT_EQ(isRegularDashGroup(r.head, 40, 10), 1);
    EXPECT_EQ(isRegularDashGroup(r.head, 49, 10), 0) << "29 rows < 0.6 x 49";
    EXPECT_EQ(isRegularDashGroup(r.head, 40, 2.9), 0) << "3 wide > 2.9";
    // Rows 10..42 are 33, long enough for the limit of 24, so the gaps decide: their mean is 4.33
    // and the gap of 11 lies 6.67 from it.
    auto gappy = dashes({{10, 14}, {16, 20}, {32, 36}, {38, 42}}, 3);
    Cells g{gappy[0], gappy[1], gappy[2], gappy[3]};
    EXPECT_EQ(isRegularDashGroup(g.head, 40, 10), 0) << "gaps 1, 11, 1 deviate by 6.7";
    // Both gaps are 2 and the 28 rows are long enough, so only the dash lengths can fail: their
    // mean is 8 and the dash of 20 lies 12 from it.
    auto uneven = dashes({{10, 11}, {14, 33}, {36, 37}}, 3);
    Cells u{uneven[0], uneven[1], uneven[2]};
    EXPECT_EQ(isRegularDashGroup(u.head, 40, 10), 0) << "stretches 2, 20, 2 deviate by 12";
    // An empty group is simply not regular; callers need no null test of their own.
    EXPECT_EQ(isRegularDashGroup(nullptr, 40, 10), 0);
}

TEST(LineBins, SmallCompsOnDashedLines) {
    // Four dashes stacked in bin 2 of a line, and three in bin 5.
    Context ctx;
    ctx->resolution = kDpi;
    LINE_CAND *line = addFitCand(ctx.ctx, 0, 100, 200, 100);
    line->gapAbove = 40;
    // Centre x 25 puts these in bin 2. They have 5 rows and gaps of 3 and cover 29 rows (62..90),
    // the same pattern as the regular group in the test above, here against a gap of 40.
    for (int32_t y : {62, 70, 78, 86}) addComp(ctx.ctx, 24, y, 26, y + 4);
    for (int32_t y : {62, 70, 78}) addComp(ctx.ctx, 54, y, 56, y + 4);
    ASSERT_EQ(binRunCompsAlongLineCands(ctx.get()), ENG_OK);
    markSmallCompsOnLineCands(ctx.get());
    EXPECT_EQ(marked(ctx.ctx), 4) << "a bin of 3 is never a dash pattern";
    // Marked members leave their bin, so a later step working on the bins does not meet them
    // again.
    EXPECT_EQ(line->bins->entry[2].count, 0);
    EXPECT_EQ(line->bins->entry[5].count, 3);

    // The same column of four dashes on a line that ends at 19. Binning still succeeds; it is the
    // two marking steps that pass over such a short line.
    Context short_;
    short_->resolution = kDpi;
    LINE_CAND *s = addFitCand(short_.ctx, 0, 100, 19, 100);
    s->gapAbove = 40;
    for (int32_t y : {62, 70, 78, 86}) addComp(short_.ctx, 14, y, 16, y + 4);
    ASSERT_EQ(binRunCompsAlongLineCands(short_.get()), ENG_OK);
    markSmallCompsOnLineCands(short_.get());
    markFlatCompsOnLineCands(short_.get());
    EXPECT_EQ(marked(short_.ctx), 0) << "endX 19 is skipped";
}

TEST(LineBins, RunAlignment) {
    RUN_NODE runs[3] = {};
    RUN_COMP comp{};
    comp.x0 = 10;
    comp.x1 = 14;
    comp.y0 = 0;
    comp.y1 = 3;
    RUN_LINK links[3] = {};
    // Order is x0, x1, y0, y1. The runs are equally long but step one pixel to the right each
    // time, so the lengths agree while both sides slant.
    const int32_t spans[3][4] = {{10, 12, 0, 1}, {11, 13, 2, 2}, {12, 14, 3, 3}};
    for (int i = 0; i < 3; ++i) {
        runs[i].x0 = spans[i][0];
        runs[i].x1 = spans[i][1];
        runs[i].y0 = spans[i][2];
        runs[i].y1 = spans[i][3];
        links[i].run = &runs[i];
        links[i].next = i + 1 < 3 ? &links[i + 1] : nullptr;
    }
    comp.runs = links;
    double mean = 0, spread = 0;
    // A run weighs as many rows as it covers, so the first one (rows 0..1) counts twice.
    EXPECT_EQ(compRunAlignment(&comp, 1, &mean, &spread), ENG_OK);
    // Weights 2, 1, 1: lengths all 3; comp.x1 - x0 + 1 = 5, 4, 3 (mean 4.25); x1 - comp.x0 + 1 =
    // 3, 4, 5 (mean 3.75). Deviations (2 x 0.75 + 0.25 + 1.25) / 3 = 1 for both.
    EXPECT_DOUBLE_EQ(mean, 3);
    EXPECT_DOUBLE_EQ(spread, 1);
    // The outputs still hold 3 and 1 from the call before, so the zeros prove that they are
    // written in this case too.
    EXPECT_EQ(compRunAlignment(&comp, 0, &mean, &spread), ENG_OK);
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(spread, 0);
    // Without runs the mean is NaN while the spread is 0. Ordinary comparisons with NaN are false,
    // so a caller has to test the mean with isnan.
    comp.runs = nullptr;
    compRunAlignment(&comp, 1, &mean, &spread);
    EXPECT_TRUE(std::isnan(mean));
    EXPECT_EQ(spread, 0);
}

TEST(LineBins, FlatCompsOnLines) {
    // Small upright strokes (2 x 12) with straight sides stand in bin 3 of a line with a large
    // gap above; one of them does not touch the line (kind 0) and stays.
    Pict page = vqtest::makeBits(220, 140, kDpi);
    vqtest::fillBits(*page, 0, 100, 199, 101);
    // The strokes end at row 99, directly on top of the line's first row 100. Their centres fall
    // into bin 3, as does that of the distant stroke.
    for (int32_t x : {31, 34, 37}) vqtest::fillBits(*page, x, 88, x + 1, 99);
    vqtest::fillBits(*page, 32, 60, 33, 71);  // far above the line
    Context ctx;
    compsOfPage(page, ctx, kDpi);
    RUN_COMP *line = nullptr;
    // Only the long line is wider than 100 pixels, so finding such a component shows that the page
    // was read as intended.
    for (RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        if (c->x1 - c->x0 > 100) line = c;
    }
    ASSERT_NE(line, nullptr);
    // Take the line's runs into a candidate and rebuild the components without it.
    freeRunCompList(ctx.get());
    // The first build has used the runs up. Setting them free again lets the line candidate take
    // its own and the second build use the others.
    for (RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) r->state = RUN_FREE;
    ASSERT_EQ(newLineCandFromFit(0, 100, 199, 100, &ctx->lineCands), ENG_OK);
    for (RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) {
        // The strokes stop at row 99, so a run starting at row 100 or below belongs to the line.
        if (r->y0 >= 100) {
            ASSERT_EQ(addRunToLineCand(r, ctx->lineCands), ENG_OK);
        }
    }
    measureLineCands(ctx.get());
    // Set after measureLineCands, so that this value is the one binning sees. It reaches up to row
    // 40 and thus includes the stroke at rows 60..71.
    ctx->lineCands->gapAbove = 60;
    ASSERT_EQ(buildRunCompsFromPairs(ctx.get()), ENG_OK);
    // Has to come before markFlatCompsOnLineCands, because the kind set here tells the three
    // standing strokes from the distant one.
    markRunCompsTouchingLines(ctx.get());
    ASSERT_EQ(binRunCompsAlongLineCands(ctx.get()), ENG_OK);
    EXPECT_EQ(ctx->lineCands->bins->entry[3].count, 4);
    markFlatCompsOnLineCands(ctx.get());
    EXPECT_EQ(marked(ctx.ctx), 3);
    // The stroke that does not touch the line is the one left in the bin.
    EXPECT_EQ(ctx->lineCands->bins->entry[3].count, 1);
}

TEST(LineBins, DominantSizes) {
    Context ctx;
    // The limits follow from the resolution, so the sizes below hold for 300 dpi only.
    ctx->resolution = 300;  // join within 12, taller than 10, wider than 7
    LINE_CAND *line = addFitCand(ctx.ctx, 0, 100, 300, 100);
    line->gapAbove = 80;
    // Sizes are taken here as x1 - x0 and y1 - y0, without the extra pixel: x..x+9 counts as 9 and
    // rows 60..79 as 19.
    for (int32_t x : {15, 45, 75, 105, 135}) addComp(ctx.ctx, x, 60, x + 9, 79);  // 9 x 19
    addComp(ctx.ctx, 165, 70, 168, 73);                                           // 3 x 3
    addComp(ctx.ctx, 299, 60, 301, 99);  // centred on endX, in the last bin: not counted
    ASSERT_EQ(binRunCompsAlongLineCands(ctx.get()), ENG_OK);
    measureDominantCompSizes(ctx.get());
    // These three fields serve as the output here: dominant width, dominant height and the number
    // of components that agree with them.
    EXPECT_EQ(line->cornerCount, 9);
    EXPECT_EQ(line->crossCount, 19);
    EXPECT_EQ(line->longCrossCount, 5);
}

TEST(LineRemains, CellBoundaryMarks) {
    // Four cells across 0..399: borders at 100, 200, 300 (pitch 100).
    auto mark = [](uint16_t flags, int32_t position) {
        Context ctx;
        ctx->resolution = kDpi;
        ctx->frameKind = FRAME_CELLS;
        ctx->frameFlags = flags;
        ctx->cellCount = 4;
        ctx->frameX1 = 399;
        ctx->frameY1 = 399;
        ctx->smallSizeMm = 1;  // 10 pixels
        // Bit 3 turns the layout: the position then runs down the rows instead of across the
        // columns.
        if ((flags & 8) != 0) {
            addComp(ctx.ctx, 50, position - 1, 60, position + 1);
        } else {
            addComp(ctx.ctx, position - 1, 50, position + 1, 60);
        }
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(markCompsOnCellBoundaries(ctx.get()), ENG_OK);
        return ctx->comps->kind == RUN_COMP_REMAINS;
    };
    // The nearest border is 200 and the pitch 100, so 207 is 0.07 away and inside the limit of
    // 0.08.
    EXPECT_TRUE(mark(4, 207));
    EXPECT_FALSE(mark(4, 209)) << "0.09 of a pitch";
    // 20 is 16 + 4. With bit 4 set the limit is wider away from the frame's ends: 0.11 passes and
    // 0.13 does not.
    EXPECT_TRUE(mark(20, 211)) << "0.11 away from the frame's ends";
    EXPECT_FALSE(mark(20, 213));
    // The distance is again 0.11, but 2 mm are 20 pixels here, so position 11 is close to the
    // frame's start and the narrow limit applies.
    EXPECT_FALSE(mark(20, 11)) << "within 2 mm of the start: 0.08";
    EXPECT_TRUE(mark(12, 107)) << "bit 3: cells downwards";
    // Position 100 lies exactly on a border, so the flags alone keep it unmarked.
    EXPECT_FALSE(mark(8, 100)) << "flags 8 alone are not tested";
    EXPECT_TRUE(mark(4096 | 0x30, 211));
}

TEST(LineRemains, HoughAndSpreads) {
    Context ctx;
    // No page is loaded here, so the extent is set by hand.
    ctx->x1 = 399;
    ctx->y1 = 299;
    std::vector<RUN_COMP *> dots;
    for (int32_t x = 20; x < 200; x += 20) dots.push_back(addComp(ctx.ctx, x, 49, x + 1, 50));
    Cells cells{dots[0], dots[1], dots[2], dots[3], dots[4], dots[5], dots[6], dots[7], dots[8]};
    int32_t votes = 0, rho = 0, angle = 0;
    double slope = 0, intercept = 0;
    ASSERT_EQ(houghLineFromComps(ctx.get(), cells.head, &votes, &rho, &angle, &slope, &intercept),
              ENG_OK);
    EXPECT_EQ(votes, 9);
    // An angle near 90 means a line nearer to horizontal than to vertical, as the slope and
    // intercept form needs.
    EXPECT_LT(std::abs(angle - 90), 45);
    for (const RUN_COMP *d : dots) {
        // Whole-number division: a dot at 20..21 has its centre at 2 / 2 + 20 = 21. The tolerance
        // of 4 pixels leaves room for the coarse steps of the vote.
        const double cx = (d->x1 - d->x0 + 1) / 2 + d->x0, cy = (d->y1 - d->y0 + 1) / 2 + d->y0;
        EXPECT_LT(std::fabs(cy - (cx * slope + intercept)), 4.0);
    }
    double mean = 0, spread = 0;
    compSizeSpread(cells.head, &mean, &spread);
    EXPECT_DOUBLE_EQ(mean, 4);
    EXPECT_DOUBLE_EQ(spread, 0);
    compSizeSpread(nullptr, &mean, &spread);
    EXPECT_TRUE(std::isnan(mean) && std::isnan(spread));
    const double values[4] = {1, 2, 3, 6};
    meanAbsDeviation(values, 4, &mean, &spread);
    EXPECT_DOUBLE_EQ(mean, 3);
    // The mean is 12 / 4 = 3 and the deviations 2, 1, 0 and 3 add up to 6, divided by all 4
    // values.
    EXPECT_DOUBLE_EQ(spread, 1.5);
    meanAbsDeviation(values, 0, &mean, &spread);
    EXPECT_TRUE(std::isnan(mean));
}

// A row of 2 x 2 dots is a dotted line at 300 dpi; at 400 dpi the dots fall under the 0.2 mm
// floor and nothing is marked.
TEST(DottedLines, RowOfSmallDots) {
    for (int16_t dpi : {300, 400}) {
        SCOPED_TRACE(dpi);
        Pict page = vqtest::makeBits(260, 80, dpi);
        // Twenty dots, at x 10 to 200. 0.2 mm is about 2.4 pixels at 300 dpi and 3.1 at 400, and
        // the 2-pixel dots pass only at the first.
        for (int32_t x = 10; x < 210; x += 10) vqtest::fillBits(*page, x, 40, x + 1, 41);
        vqtest::fillBits(*page, 30, 5, 45, 20);  // a blob, too large to take part
        Context ctx;
        compsOfPage(page, ctx, dpi);
        // Sorting comes before marking; argument 1 goes with the horizontal search and 0 with the
        // vertical one.
        sortRunCompsByCentre(ctx.get(), 1);
        markHDottedLineComps(ctx.get());
        EXPECT_EQ(marked(ctx.ctx), dpi == 300 ? 20 : 0);
        removeSmallRunComps(ctx.get(), 0);
        // Marked components are removed: at 300 dpi only the blob remains, at 400 dpi the 20 dots
        // and the blob.
        EXPECT_EQ(countComps(ctx.ctx), dpi == 300 ? 1 : 21);
    }
}

TEST(DottedLines, ColumnOfSmallDots) {
    Pict page = vqtest::makeBits(80, 260, 300);
    // Steps of 12 from 10 up to 202 give the 17 dots expected below.
    for (int32_t y = 10; y < 210; y += 12) vqtest::fillBits(*page, 40, y, 41, y + 1);
    Context ctx;
    compsOfPage(page, ctx, 300);
    sortRunCompsByCentre(ctx.get(), 0);
    markVDottedLineComps(ctx.get());
    EXPECT_EQ(marked(ctx.ctx), 17);
}

// Three dots of which only two are collinear: the Hough peak holds 2 votes, so the chain is not
// marked.
TEST(DottedLines, ThreeDotsOffLineAreNotMarked) {
    Pict page = vqtest::makeBits(100, 60, 300);
    vqtest::fillBits(*page, 10, 20, 11, 21);
    vqtest::fillBits(*page, 22, 20, 23, 21);
    // Eight rows lower than the other two, at the same horizontal step of 12, so only the height
    // breaks the row.
    vqtest::fillBits(*page, 34, 28, 35, 29);
    Context ctx;
    compsOfPage(page, ctx, 300);
    sortRunCompsByCentre(ctx.get(), 1);
    RUN_COMP *a = ctx->comps, *b = a->next, *c = b->next;
    Cells chain{a, b, c};
    int32_t votes = 0, rho = 0, angle = 0;
    double slope = 0, intercept = 0;
    ASSERT_EQ(houghLineFromComps(ctx.get(), chain.head, &votes, &rho, &angle, &slope, &intercept),
              ENG_OK);
    // Two points always share a line, so 2 votes say nothing about a row of dots.
    EXPECT_EQ(votes, 2);
    markHDottedLineComps(ctx.get());
    EXPECT_EQ(marked(ctx.ctx), 0);
}

#ifdef VQ_FAULT_INJECTION
TEST(LineBins, OutOfMemory) {
    Context ctx;
    LINE_CAND *line = addFitCand(ctx.ctx, 0, 100, 200, 100);
    line->gapAbove = 30;
    addComp(ctx.ctx, 50, 80, 60, 90);
    // The argument is the number of allocations that still succeed: 0 fails the first, 1 fails the
    // second, and -1 turns the failures off.
    vktalloc9FailAfter(0);
    EXPECT_EQ(binRunCompsAlongLineCands(ctx.get()), ENG_ERR_MEMORY);
    vktalloc9FailAfter(1);
    EXPECT_EQ(binRunCompsAlongLineCands(ctx.get()), ENG_ERR_MEMORY) << "the member cell";
    vktalloc9FailAfter(-1);
    int32_t votes = -1, rho = 0, angle = 0;
    double slope = 0, intercept = 0;
    // Built while allocation works, since the constructor writes into each new cell at once.
    Cells cells{ctx->comps};
    vktalloc9FailAfter(0);
    EXPECT_EQ(houghLineFromComps(ctx.get(), cells.head, &votes, &rho, &angle, &slope, &intercept),
              ENG_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    // The start value -1 separates outputs left untouched from a count of 0.
    EXPECT_EQ(votes, -1) << "nothing set";
}
#endif

}  // namespace
