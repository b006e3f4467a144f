// Line candidates: making, merging, joining, measuring, growing and erasing.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "bit_images.h"
#include "run_test_support.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "base/run_analysis_stage.h"
#endif

using enginetest::addCand;
using enginetest::Context;
using enginetest::countCands;
using enginetest::countLinks;
using vqtest::Pict;

namespace {

// Extracts the whole page into ctx (resolution dpi), refLength in pixels, row index built.
void extract(const Pict &page, Context &ctx, int16_t dpi, double refLength) {
    initRunCompStructClipped(page.get(), 0, 0, 0, 0, dpi, ctx.get());
    ASSERT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
    ASSERT_EQ(indexRunsByRow(ctx.get()), ENG_OK);
    ctx->refLength = refLength;
}

std::set<const RUN_NODE *> runsOf(const LINE_CAND *c) {
    std::set<const RUN_NODE *> s;
    for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) s.insert(l->run);
    return s;
}

// The run of the context at (x, y), or null.
RUN_NODE *runAt(const Context &ctx, int32_t x, int32_t y) {
    for (RUN_NODE *r = ctx.ctx.runs; r != nullptr; r = r->next) {
        if (r->y0 == y && r->x0 <= x && x <= r->x1) return r;
    }
    return nullptr;
}

// A candidate made by hand from the runs of the context for which take(run) holds, measured.
template <class Take>
LINE_CAND *candWhere(Context &ctx, Take take) {
    LINE_CAND *c = nullptr;
    for (RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) {
        if (!take(r)) continue;
        if (c == nullptr) {
            if (newLineCandFromFit(r->x0, r->y0, r->x1, r->y0, &ctx->lineCands) != ENG_OK)
                return nullptr;
            c = ctx->lineCands;
            c->x0 = r->x0;
            c->x1 = r->x1;
            c->y0 = c->y1 = r->y0;
        }
        if (addRunToLineCand(r, c) != ENG_OK) return nullptr;
    }
    measureLineCands(ctx.get());
    return c;
}

// The same for the runs lying in rows y0..y1 and meeting columns x0..x1.
LINE_CAND *candOfRuns(Context &ctx, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    return candWhere(ctx, [=](const RUN_NODE *r) {
        return r->y0 >= y0 && r->y0 <= y1 && r->x1 >= x0 && r->x0 <= x1;
    });
}

// A page of width x 140 with a broken line 2 pixels thick stepping one row down after every
// piece (rows 60 + k and 61 + k, pieces of 296 columns, gaps of 4), three strokes 3 pixels
// wide crossing it and a blob above it.
Pict brokenSteppedLine(int32_t width, int16_t dpi) {
    Pict p = vqtest::makeBits(width, 140, dpi);
    for (int32_t k = 0; k * 300 < width - 10; ++k) {
        vqtest::fillBits(*p, 5 + k * 300, 60 + k, std::min(5 + k * 300 + 295, width - 6), 61 + k);
    }
    for (int32_t x : {150, 455, 760}) {
        if (x + 2 < width) vqtest::fillBits(*p, x, 30, x + 2, 100);
    }
    vqtest::fillBits(*p, 40, 20, 60, 40);
    return p;
}

TEST(LineCands, PairLinkedTwiceCountsTwice) {
    // U spans the top row; two runs below it; E spans the bottom row.
    Pict page = vqtest::makeBits(120, 10, 300);
    vqtest::fillBits(*page, 0, 2, 99, 2);
    vqtest::fillBits(*page, 0, 3, 40, 3);
    vqtest::fillBits(*page, 45, 3, 99, 3);
    vqtest::fillBits(*page, 0, 4, 99, 4);
    Context ctx;
    extract(page, ctx, 300, 50);
    ASSERT_EQ(makeLineCandsFromRunPairs(ctx.get()), ENG_OK);
    ASSERT_EQ(countCands(ctx.ctx), 1);
    const LINE_CAND *c = ctx->lineCands;
    EXPECT_EQ(countLinks(c), 5) << "the run 45..99 of row 3 is linked twice";
    EXPECT_EQ(runsOf(c).size(), 4u);
    measureLineCands(ctx.get());
    EXPECT_FLOAT_EQ(c->thickness, (100 + 41 + 2 * 55 + 100) / 100.0f);
    EXPECT_EQ(ctx->lineCandCount, 1);
}

TEST(LineCands, PairsBelowTheReferenceLengthMakeNothing) {
    Pict page = vqtest::makeBits(120, 10, 300);
    vqtest::fillBits(*page, 10, 2, 40, 3);
    Context ctx;
    extract(page, ctx, 300, 31);
    ASSERT_EQ(makeLineCandsFromRunPairs(ctx.get()), ENG_OK);
    EXPECT_EQ(ctx->lineCands, nullptr) << "span 30 < 31";
    ctx->refLength = 30;
    ASSERT_EQ(makeLineCandsFromRunPairs(ctx.get()), ENG_OK);
    EXPECT_EQ(countCands(ctx.ctx), 1);
}

TEST(LineCands, LongLoneRunsAndRowProfile) {
    Pict page = vqtest::makeBits(200, 40, 300);
    vqtest::fillBits(*page, 10, 5, 150, 5);   // lone, 141 long
    vqtest::fillBits(*page, 10, 10, 40, 10);  // lone, short
    for (int32_t x = 0; x < 200; x += 10) vqtest::fillBits(*page, x, 20, x + 7, 21);  // dashed
    Context ctx;
    extract(page, ctx, 300, 100);
    ASSERT_EQ(makeLineCandsFromLongRuns(ctx.get()), ENG_OK);
    ASSERT_EQ(countCands(ctx.ctx), 1);
    EXPECT_EQ(ctx->lineCands->x1, 150);
    EXPECT_EQ(ctx->lineCandCount, 0) << "the count is left to measureLineCands";
    ctx->frameKind = FRAME_NONE;
    ASSERT_EQ(makeLineCandsFromRowProfile(ctx.get(), 0, 0, 199, 39), ENG_OK);
    ASSERT_EQ(countCands(ctx.ctx), 2);
    // Rows 20 and 21 hold 160 of 200 pixels (> 150): one band with the dashes; row 5 holds 141
    // of runs in a line already, row 10 only 31.
    const LINE_CAND *band = ctx->lineCands;
    EXPECT_EQ(band->flag, 1);
    EXPECT_EQ(std::make_tuple(band->x0, band->x1, band->y0, band->y1),
              std::make_tuple(0, 197, 20, 21));
    EXPECT_EQ(countLinks(band), 40);
}

TEST(LineCands, MergeNeedsASharedRun) {
    Context ctx;
    RUN_NODE runs[3] = {};
    runs[0] = {0, 0, 50, 10, 10, nullptr, nullptr, nullptr};
    runs[1] = {0, 40, 90, 10, 10, nullptr, nullptr, nullptr};
    runs[2] = {0, 20, 30, 11, 11, nullptr, nullptr, nullptr};
    LINE_CAND *a = addCand(ctx.ctx, 0, 50, 10, 11);
    LINE_CAND *b = addCand(ctx.ctx, 40, 90, 10, 10);
    ASSERT_EQ(addRunToLineCand(&runs[0], a), ENG_OK);
    ASSERT_EQ(addRunToLineCand(&runs[1], b), ENG_OK);
    mergeOverlappingLineCands(ctx.get());
    EXPECT_EQ(countCands(ctx.ctx), 2) << "overlapping boxes without a common run";
    ASSERT_EQ(addRunToLineCand(&runs[2], a), ENG_OK);
    ASSERT_EQ(addRunToLineCand(&runs[2], b), ENG_OK);
    mergeOverlappingLineCands(ctx.get());
    ASSERT_EQ(countCands(ctx.ctx), 1);
    const LINE_CAND *m = ctx->lineCands;
    EXPECT_EQ(countLinks(m), 3) << "the later candidate's link to the shared run is dropped";
    EXPECT_EQ(std::make_tuple(m->x0, m->x1, m->y0, m->y1), std::make_tuple(0, 90, 10, 11));
    // The list held b first: a's remaining link (runs[0]) comes before b's links.
    EXPECT_EQ(m->runs->run, &runs[0]);
}

TEST(LineCands, VerticalJoining) {
    Context ctx;
    ctx->resolution = 300;  // c = 1.77, 3c = 5.3
    ctx->refLength = 40;
    addCand(ctx.ctx, 0, 100, 10, 11);
    addCand(ctx.ctx, 0, 100, 12, 13);  // one over the other over the whole length
    joinLineCandsVertically(ctx.get());
    EXPECT_EQ(countCands(ctx.ctx), 2);
    Context step;
    step->resolution = 300;
    step->refLength = 40;
    addCand(step.ctx, 0, 100, 10, 11);
    addCand(step.ctx, 105, 300, 12, 13);  // continues 5 columns on, one row lower: joins
    addCand(step.ctx, 306, 400, 14, 15);  // 6 columns on (over 3c): stays apart
    joinLineCandsVertically(step.get());
    ASSERT_EQ(countCands(step.ctx), 2);
    EXPECT_EQ(std::make_tuple(step->lineCands->x0, step->lineCands->x1), std::make_tuple(306, 400));
    const LINE_CAND *joined = step->lineCands->next;
    EXPECT_EQ(std::make_tuple(joined->x0, joined->x1, joined->y0, joined->y1),
              std::make_tuple(0, 300, 10, 13));
}

TEST(LineCands, SortAndCollinearMerge) {
    Context ctx;
    ctx->resolution = 300;  // d = 8.27
    LINE_CAND *c = addCand(ctx.ctx, 208, 300, 20, 21);
    LINE_CAND *b = addCand(ctx.ctx, 105, 200, 21, 22);
    LINE_CAND *a = addCand(ctx.ctx, 0, 100, 20, 21);
    LINE_CAND *far = addCand(ctx.ctx, 0, 100, 40, 41);
    ctx->lineCands = sortLineCandsByStart(ctx->lineCands);
    EXPECT_EQ(ctx->lineCands, far) << "equal starts keep their order";
    EXPECT_EQ(far->next, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, c);
    mergeCollinearLineCands(ctx.get());
    ASSERT_EQ(countCands(ctx.ctx), 2);
    EXPECT_EQ(std::make_tuple(a->x0, a->x1, a->endX, a->endY), std::make_tuple(0, 300, 300, 20));
}

TEST(LineCands, MeasureFitsEndRowsAndGaps) {
    Pict page = vqtest::makeBits(200, 60, 300);
    vqtest::fillBits(*page, 10, 20, 109, 21);   // left half on rows 20-21
    vqtest::fillBits(*page, 112, 22, 189, 23);  // right half on rows 22-23, apart from it
    vqtest::fillBits(*page, 10, 40, 189, 41);   // a line below
    Context ctx;
    extract(page, ctx, 300, 30);
    ASSERT_EQ(makeLineCandsFromRunPairs(ctx.get()), ENG_OK);
    measureLineCands(ctx.get());
    ASSERT_EQ(ctx->lineCandCount, 3);
    LINE_CAND *bottom = ctx->lineCands;  // newest first: the top pieces were made last
    while (bottom->y0 != 40) bottom = bottom->next;
    EXPECT_FLOAT_EQ(bottom->thickness, 2.0f);
    EXPECT_EQ(std::make_tuple(bottom->startX, bottom->startY, bottom->endX, bottom->endY),
              std::make_tuple(10, 40, 189, 40));
    EXPECT_EQ(bottom->gapAbove, 18) << "to the right piece, measured at the ends";
    for (const LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
        if (c != bottom) {
            EXPECT_EQ(c->gapAbove, 9999);
        }
    }
    Context empty;
    empty->lineCandCount = 5;
    measureLineCands(empty.get());
    EXPECT_EQ(empty->lineCandCount, 0);
}

TEST(LineCands, ShortEndRunsFallBackToRunsAtTheEnds) {
    // A thick middle run away from the ends (0.6 mm is 2.4 pixels at 100 dpi) and two short runs
    // at the ends, shorter than 1.5 x thickness.
    Context ctx;
    ctx->resolution = 100;
    RUN_NODE runs[3] = {};
    const int32_t spans[3][4] = {{5, 45, 30, 39}, {0, 1, 32, 32}, {49, 50, 35, 35}};
    LINE_CAND *c = addCand(ctx.ctx, 5, 45, 30, 39);
    for (int i = 0; i < 3; ++i) {
        runs[i].x0 = spans[i][0];
        runs[i].x1 = spans[i][1];
        runs[i].y0 = spans[i][2];
        runs[i].y1 = spans[i][3];
        ASSERT_EQ(addRunToLineCand(&runs[i], c), ENG_OK);
    }
    measureLineCands(ctx.get());
    EXPECT_FLOAT_EQ(c->thickness, 414.0f / 51);
    // half = 4; left row 32 and right row 35 from the runs within 2 pixels of the ends.
    EXPECT_EQ(c->startY, 28);
    EXPECT_EQ(c->endY, 31);
    EXPECT_FLOAT_EQ(c->slope, 3.0f / 51);
}

TEST(LineCands, DeleteGivesTheRunsTheirState) {
    Context ctx;
    RUN_NODE runs[2] = {};
    LINE_CAND *b = addCand(ctx.ctx, 0, 10, 0, 0);
    LINE_CAND *a = addCand(ctx.ctx, 0, 10, 5, 5);
    ASSERT_EQ(addRunToLineCand(&runs[0], a), ENG_OK);
    ASSERT_EQ(addRunToLineCand(&runs[1], b), ENG_OK);
    EXPECT_EQ(runs[0].state, RUN_IN_LINE);
    deleteLineCand(ctx.get(), a, b, RUN_ASIDE);
    EXPECT_EQ(runs[1].state, RUN_ASIDE);
    deleteLineCand(ctx.get(), nullptr, a, RUN_FREE);
    EXPECT_EQ(runs[0].state, RUN_FREE);
    EXPECT_EQ(ctx->lineCands, nullptr);
    EXPECT_EQ(ctx->lineCandCount, 0);
}

// A broken, stepped 2-pixel line becomes one candidate covering all its runs; erasing it
// removes the line and leaves the characters crossing it, but for the row on either side that
// touches the line.
TEST(LineCands, BrokenSteppedLineBecomesOneCandidate) {
    for (int16_t dpi : {200, 300, 400}) {
        SCOPED_TRACE(dpi);
        const int32_t width = 905;
        Pict page = brokenSteppedLine(width, dpi);
        Pict original = vqtest::makeBits(width, 140, dpi);
        std::memcpy(original->data, page->data, static_cast<size_t>(page->cje) * page->height);
        Context ctx;
        extract(page, ctx, dpi, dpi * 3 * 0.0393701);  // 3 mm
        ASSERT_EQ(makeLineCandsFromRunPairs(ctx.get()), ENG_OK);
        mergeOverlappingLineCands(ctx.get());
        measureLineCands(ctx.get());
        ctx->lineCands = sortLineCandsByStart(ctx->lineCands);
        mergeCollinearLineCands(ctx.get());
        measureLineCands(ctx.get());
        ASSERT_EQ(ctx->lineCandCount, 1);
        const auto taken = runsOf(ctx->lineCands);
        for (const RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) {
            const int32_t piece = (r->x0 - 5) / 300;
            const bool onLine = r->y0 == 60 + piece || r->y0 == 61 + piece;
            if (onLine && r->x1 - r->x0 > 10) {
                EXPECT_TRUE(taken.count(r) != 0) << r->x0 << "," << r->y0;
            }
        }
        eraseLineCandRuns(page.get(), ctx.get());
        for (int32_t y = 0; y < 140; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const int32_t piece = (x - 5) / 300;
                const bool lineRow = x >= 5 && (y == 60 + piece || y == 61 + piece);
                const bool nextToLine = x >= 5 && (y == 59 + piece || y == 62 + piece);
                if (lineRow) {
                    ASSERT_FALSE(vqtest::bitAt(*page, x, y)) << x << "," << y;
                } else if (!nextToLine) {
                    ASSERT_EQ(vqtest::bitAt(*page, x, y), vqtest::bitAt(*original, x, y))
                        << x << "," << y;
                }
            }
        }
    }
}

TEST(LineGrowth, AcrossGapsStopsOnTheRowsNextToTopAndBottom) {
    // Two pieces of a 2-pixel line with a gap of 5 columns, at the rows given.
    auto grown = [](int32_t top, bool left) {
        Pict page = vqtest::makeBits(220, 40, 300);
        vqtest::fillBits(*page, 0, top, 49, top + 1);
        vqtest::fillBits(*page, 55, top, 199, top + 1);
        Context ctx;
        initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, ctx.get());
        EXPECT_EQ(extractBlackRuns(page.get(), ctx.get()), ENG_OK);
        EXPECT_EQ(indexRunsByRow(ctx.get()), ENG_OK);
        LINE_CAND *c =
            left ? candOfRuns(ctx, 55, 199, top, top + 1) : candOfRuns(ctx, 0, 49, top, top + 1);
        EXPECT_EQ(extendLineCandsAcrossGaps(ctx.get(), 1), ENG_OK);
        return countLinks(c);
    };
    EXPECT_EQ(grown(1, true), 2) << "startY 1: no growth leftwards";
    EXPECT_EQ(grown(2, true), 4);
    EXPECT_EQ(grown(38, false), 2) << "endY 38 = H - 2: no growth rightwards";
    EXPECT_EQ(grown(37, false), 4);
}

TEST(LineGrowth, AttachAtTheEnds) {
    // A line on rows 20-21 from 50 to 149; a flat run above its left end starting further left;
    // a short run continuing the right end one row down.
    Pict page = vqtest::makeBits(220, 40, 300);
    vqtest::fillBits(*page, 50, 20, 149, 21);
    vqtest::fillBits(*page, 44, 19, 60, 19);
    vqtest::fillBits(*page, 151, 22, 160, 22);
    Context ctx;
    extract(page, ctx, 300, 30);
    LINE_CAND *c = candOfRuns(ctx, 50, 149, 20, 21);
    ASSERT_EQ(attachRunsToLineCandEnds(ctx.get()), 1);
    EXPECT_EQ(countLinks(c), 4);
    EXPECT_EQ(c->x0, 44);
    EXPECT_EQ(c->x1, 160);
    EXPECT_EQ(attachRunsToLineCandEnds(ctx.get()), 0) << "nothing more qualifies";
}

// The row search at the left end runs only while the call has added nothing: an addition at the
// first candidate keeps the second from taking the run left of it.
TEST(LineGrowth, RowSearchOnlyBeforeAnyAddition) {
    auto attach = [](bool flatAboveFirst) {
        Pict page = vqtest::makeBits(220, 40, 300);
        vqtest::fillBits(*page, 50, 10, 149, 10);
        if (flatAboveFirst) vqtest::fillBits(*page, 40, 9, 60, 9);
        vqtest::fillBits(*page, 50, 30, 149, 30);
        vqtest::fillBits(*page, 40, 30, 47, 30);  // ends 3 left of the second line
        Context ctx;
        extract(page, ctx, 300, 30);
        LINE_CAND *second = candOfRuns(ctx, 50, 149, 30, 30);
        LINE_CAND *first = candOfRuns(ctx, 50, 149, 10, 10);
        EXPECT_EQ(ctx->lineCands, first);
        EXPECT_EQ(attachRunsToLineCandEnds(ctx.get()), 1);
        EXPECT_EQ(countLinks(first), flatAboveFirst ? 2 : 1);
        return countLinks(second);
    };
    EXPECT_EQ(attach(false), 2) << "the run left of the line is taken by the row search";
    EXPECT_EQ(attach(true), 1);
}

TEST(LineGrowth, ThickeningTakesThreeRowRunsAt200Dpi) {
    auto thicken = [](int16_t dpi) {
        Context ctx;
        ctx->resolution = dpi;
        RUN_NODE s{}, r{};
        RUN_LINK up{&r, nullptr}, down{&s, nullptr};
        s.x0 = 0;
        s.x1 = 99;
        s.y0 = s.y1 = 10;
        r.x0 = 10;
        r.x1 = 30;
        r.y0 = 7;
        r.y1 = 9;  // three rows
        s.above = &up;
        r.below = &down;
        LINE_CAND *c = addCand(ctx.ctx, 0, 99, 10, 10, 1.0f);
        EXPECT_EQ(addRunToLineCand(&s, c), ENG_OK);
        EXPECT_EQ(thickenThinLineCands(ctx.get()), ENG_OK);
        return countLinks(c);
    };
    EXPECT_EQ(thicken(200), 2);
    EXPECT_EQ(thicken(300), 1);
}

TEST(LineGrowth, AlongRowsLongRunsAndIsolatedRuns) {
    Pict page = vqtest::makeBits(300, 40, 300);
    vqtest::fillBits(*page, 10, 20, 99, 20);
    vqtest::fillBits(*page, 105, 20, 150, 20);  // gap 6 < 1 mm (11.8)
    vqtest::fillBits(*page, 170, 20, 180, 20);  // gap 20
    vqtest::fillBits(*page, 10, 21, 99, 21);
    vqtest::fillBits(*page, 5, 22, 40, 22);  // long, starting 5 left of the candidate
    Context ctx;
    extract(page, ctx, 300, 30);
    ctx->longRunMm = 1;  // c = 1.05 mm = 12.4
    LINE_CAND *c = candOfRuns(ctx, 10, 99, 20, 21);
    ASSERT_EQ(extendLineCandsAlongRows(ctx.get(), 1), ENG_OK);
    EXPECT_EQ(countLinks(c), 3);
    ASSERT_EQ(addLongRunsNearLineCands(ctx.get()), ENG_OK);
    EXPECT_EQ(countLinks(c), 3) << "x0 5 lies 5 from the candidate's 10";
    c->x0 = 9;
    ASSERT_EQ(addLongRunsNearLineCands(ctx.get()), ENG_OK);
    EXPECT_EQ(countLinks(c), 4);
    c->endX = 200;
    ASSERT_EQ(addIsolatedRunsInLineSpan(ctx.get()), ENG_OK);
    EXPECT_EQ(countLinks(c), 5) << "the lone run 170..180 lies within endX";
}

// Thin components in the gaps of lines: a flat one goes to the horizontal candidate beside it
// (it is narrow too, but the page's candidates come first); a 2 x 2 bit in the gap of a vertical
// line, flat but beside no horizontal candidate, goes to the twin's line as turned runs.
TEST(LineGrowth, ThinComponentsJoinNearbyLines) {
    Pict page = vqtest::makeBits(200, 100, 300);
    vqtest::fillBits(*page, 50, 50, 100, 51);  // horizontal line, broken at 101..104
    vqtest::fillBits(*page, 105, 50, 149, 51);
    vqtest::fillBits(*page, 102, 51, 103, 51);  // flat bit in the gap
    vqtest::fillBits(*page, 20, 10, 21, 49);    // vertical line, broken at rows 50..53
    vqtest::fillBits(*page, 20, 54, 21, 89);
    vqtest::fillBits(*page, 20, 51, 21, 52);  // narrow bit in the gap
    Context ctx, twin;
    extract(page, ctx, 300, 30);
    initRunCompStructClipped(page.get(), 0, 0, 0, 0, 300, twin.get());
    ASSERT_EQ(extractBlackRunsRotated(page.get(), twin.get()), ENG_OK);
    LINE_CAND *h = candWhere(ctx, [](const RUN_NODE *r) {
        return (r->y0 == 50 || r->y0 == 51) && r->x0 >= 50 && r->x1 - r->x0 > 10;
    });
    // Twin rows 20 and 21 are the page columns; turned x = 99 - page row.
    LINE_CAND *v = candWhere(
        twin, [](const RUN_NODE *r) { return (r->y0 == 20 || r->y0 == 21) && r->x1 - r->x0 > 10; });
    ASSERT_NE(h, nullptr);
    ASSERT_NE(v, nullptr);
    const int hBefore = countLinks(h), vBefore = countLinks(v);
    EXPECT_EQ(hBefore, 4);
    EXPECT_EQ(vBefore, 4);
    RUN_NODE *flat = runAt(ctx, 102, 51);
    ASSERT_EQ(newRunCompFromRun(flat, &ctx->comps), ENG_OK);
    ASSERT_EQ(newRunCompFromRun(runAt(ctx, 20, 51), &ctx->comps), ENG_OK);
    ASSERT_EQ(addRunToRunComp(runAt(ctx, 20, 52), ctx->comps), ENG_OK);
    ASSERT_EQ(absorbThinCompsIntoLineCands(ctx.get(), twin.get()), ENG_OK);
    EXPECT_EQ(ctx->comps, nullptr);
    EXPECT_EQ(countLinks(h), hBefore + 1);
    EXPECT_EQ(flat->state, RUN_IN_LINE);
    EXPECT_EQ(countLinks(v), vBefore + 2);
    int extra = 0;
    for (const RUN_NODE *r = ctx->extraRuns; r != nullptr; r = r->next) {
        ++extra;
        EXPECT_EQ(std::make_tuple(r->y0, r->y1), std::make_tuple(20, 21));
        EXPECT_TRUE(r->x0 == 47 || r->x0 == 48);
        EXPECT_EQ(r->x0, r->x1);
    }
    EXPECT_EQ(extra, 2);
}

#ifdef VQ_FAULT_INJECTION
TEST(LineCands, MemoryFailuresReleaseThePairCandidates) {
    Pict page = brokenSteppedLine(905, 300);
    for (long n = 0;; ++n) {
        Context ctx;
        extract(page, ctx, 300, 35);
        int status = 0;
        if (!enginetest::failingAfter(n, [&] { status = makeLineCandsFromRunPairs(ctx.get()); })) {
            EXPECT_EQ(status, ENG_OK);
            break;
        }
        EXPECT_EQ(status, ENG_ERR_MEMORY);
        EXPECT_EQ(ctx->lineCands, nullptr);
        for (const RUN_NODE *r = ctx->runs; r != nullptr; r = r->next)
            ASSERT_EQ(r->state, RUN_FREE);
    }
}
#endif

}  // namespace
