// Erasing ruled lines band by band: the crossing marks, the band checks, and the whole
// deletion on composed pages drawn once with and once without their lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bit_images.h"
#include "line_bands.h"
#include "line_restore_fixture.h"
#include "page_composer.h"
#include "run_test_support.h"
#include "test_lists.h"
#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#include "base/run_analysis_stage.h"
#endif

using enginetest::LineRow;
using linetest::LineRestoreTest;
using vqtest::PageBox;
using vqtest::Pict;

namespace {

// Copies of a page's bytes, to show that the input stays untouched.
std::vector<unsigned char> bytesOf(const CPict &p) {
    return {p.data, p.data + static_cast<size_t>(p.cje) * p.height};
}

// Runs the deletion into an empty out record.
struct Deleted {
    Pict out;
    int16_t status;
    int32_t rect[4];
    Deleted(const CPict &page, const RuledLinePair &lines, const LineDeleteParams *params,
            std::initializer_list<int32_t> r = {0, 0, 0, 0}) {
        std::copy(r.begin(), r.end(), rect);
        status = DeleteLineRestoreTouchedCharacter(&page, &lines, rect, out.get(), params);
    }
};

bool whiteIn(const CPict &p, const PageBox &b) {
    for (int32_t y = b.top; y <= b.bottom; ++y)
        for (int32_t x = b.left; x <= b.right; ++x)
            if (vqtest::bitAt(p, x, y)) return false;
    return true;
}

bool sameIn(const CPict &a, const CPict &b, const PageBox &box) {
    for (int32_t y = box.top; y <= box.bottom; ++y)
        for (int32_t x = box.left; x <= box.right; ++x)
            if (vqtest::bitAt(a, x, y) != vqtest::bitAt(b, x, y)) return false;
    return true;
}

// True when a line pixel lies within d pixels of (x, y).
bool nearLine(const CPict &lines, int32_t x, int32_t y, int32_t d) {
    for (int32_t v = std::max(0, y - d); v <= std::min(lines.height - 1, y + d); ++v)
        for (int32_t u = std::max(0, x - d); u <= x + d; ++u)
            if (vqtest::bitAt(lines, u, v)) return true;
    return false;
}

// The same pixels as the line-free page except next to the line (the candidate growth takes
// in the flat run a stroke ends with, up to two rows), and nothing added where only the line
// was.
bool sameOffLines(const CPict &a, const CPict &clean, const CPict &lines, const PageBox &box) {
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        for (int32_t x = box.left; x <= box.right; ++x) {
            const bool line = vqtest::bitAt(lines, x, y), ink = vqtest::bitAt(clean, x, y);
            if (line && !ink && vqtest::bitAt(a, x, y)) return false;
            if (!nearLine(lines, x, y, 2) && vqtest::bitAt(a, x, y) != ink) return false;
        }
    }
    return true;
}

bool inside(int32_t x, int32_t y, const std::vector<PageBox> &boxes) {
    for (const PageBox &b : boxes)
        if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return true;
    return false;
}

// ---- Crossing marks ----

struct Marks {
    LineBandSet set;
    ~Marks() { freeLineBandSet(&set); }
    std::vector<std::pair<int32_t, int16_t>> of(const LineBand *b) const {
        std::vector<std::pair<int32_t, int16_t>> out;
        for (const CrossingMark *m = b->crossings; m != nullptr; m = m->next)
            out.emplace_back(m->pos, m->kind);
        return out;
    }
};

using MarkList = std::vector<std::pair<int32_t, int16_t>>;

TEST_F(LineRestoreTest, CornersCrossingsAndJunctionsAreMarked) {
    // 300 dpi: 1 mm = 11.8 pixels, 4 mm = 47.2 pixels.
    const int32_t rect[4] = {0, 0, 999, 999};
    const struct {
        const char *name;
        LineRow h, v;
        MarkList hMarks, vMarks;
    } cases[] = {
        // An L corner whose ends lie 5 pixels apart: corner marks, no crossing.
        {"L corner", {100, 100, 400, 100}, {103, 102, 103, 400}, {{103, 2}}, {{100, 2}}},
        {"corner at the far ends", {100, 400, 400, 400}, {398, 100, 398, 396}, {{398, 1}}, {{400, 1}}},
        // A vertical line reaching 30 pixels (under 4 mm) below the horizontal one.
        {"short reach below", {100, 300, 500, 300}, {250, 100, 250, 330}, {{250, 1}}, {{300, 3}}},
        // ... and 30 pixels above it.
        {"short reach above", {100, 300, 500, 300}, {250, 270, 250, 500}, {{250, 2}}, {{300, 3}}},
        {"full crossing", {100, 300, 500, 300}, {250, 100, 250, 500}, {{250, 3}}, {{300, 3}}},
        // The horizontal line starts on the vertical one (a T lying on its side).
        {"starts on it", {250, 300, 500, 300}, {250, 100, 250, 500}, {{250, 3}}, {{300, 2}}},
        {"ends on it", {100, 300, 250, 300}, {250, 100, 250, 500}, {{250, 3}}, {{300, 1}}},
        {"apart", {100, 300, 200, 300}, {250, 100, 250, 500}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RuledLinePair pair = enginetest::makeLinePair({c.h}, {c.v});
        Marks m;
        ASSERT_EQ(selectRuledLinesInRect(&pair, rect, &m.set), ENG_OK);
        clipAndWidenLineBands(300, 24, 24, rect, &m.set);
        ASSERT_EQ(markLineCrossings(300, &m.set), ENG_OK);
        EXPECT_EQ(m.of(m.set.horizontal), c.hMarks);
        EXPECT_EQ(m.of(m.set.vertical), c.vMarks);
        EXPECT_EQ(m.set.crossTol, 6);  // 0.5 mm
        enginetest::freeLinePair(pair);
    }
}

TEST_F(LineRestoreTest, BandsAreClippedAlongTheLineAndWidenedAcrossIt) {
    RuledLinePair pair = enginetest::makeLinePair({{50, 100, 900, 102}, {10, 990, 20, 990}},
                                                  {{300, 40, 301, 700}});
    const int32_t rect[4] = {100, 80, 800, 600};
    Marks m;
    ASSERT_EQ(selectRuledLinesInRect(&pair, rect, &m.set), ENG_OK);
    clipAndWidenLineBands(300, 24, 24, rect, &m.set);  // 2.4 mm: 28 pixels
    ASSERT_NE(m.set.horizontal, nullptr);
    EXPECT_EQ(m.set.horizontal->next, nullptr) << "the line below the rectangle is not taken";
    const LineBand &h = *m.set.horizontal;
    EXPECT_EQ((std::vector<int32_t>{h.left, h.top, h.right, h.bottom}),
              (std::vector<int32_t>{100, 80, 800, 130}));
    const LineBand &v = *m.set.vertical;
    EXPECT_EQ((std::vector<int32_t>{v.left, v.top, v.right, v.bottom}),
              (std::vector<int32_t>{272, 80, 329, 600}));
    enginetest::freeLinePair(pair);
}

// ---- Finding the line again in a band ----

// A context over the page rectangle with the band parameters of a 4 mm band.
struct BandContext {
    enginetest::Context ctx;
    BandContext(const CPict &page, int32_t left, int32_t top, int32_t right, int32_t bottom,
                bool turned) {
        initRunCompStruct(&page, left, top, right, bottom, ctx.get());
        ctx->refLength2 = 40 * 0.1 * 0.0393701 * page.xres;
        ctx->refLength = 1.2 * ctx->refLength2;
        ctx->frameKind = FRAME_NONE;
        EXPECT_EQ(turned ? extractBlackRunsRotated(&page, ctx.get())
                         : extractBlackRuns(&page, ctx.get()),
                  ENG_OK);
        EXPECT_EQ(indexRunsByRow(ctx.get()), ENG_OK);
    }
    // Builds and checks until settled; the number of rounds.
    int settle(const LineBand &band, bool turned) {
        int rounds = 0, s = 0;
        while (s == 0) {
            EXPECT_EQ(buildBandLineCands(&band, ctx.get()), ENG_OK);
            s = turned ? checkVBandLineCands(ctx.get(), &band, 5)
                       : checkHBandLineCands(ctx.get(), &band, 5);
            ++rounds;
        }
        EXPECT_EQ(s, ENG_OK);
        return rounds;
    }
};

LineBand bandOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return {x0, y0, x1, y1, 0, 0, 0, 0, nullptr, nullptr};
}

TEST_F(LineRestoreTest, ABandWithoutItsLineHalvesTheLongRunLengthAndIsLeftAlone) {
    Pict page = vqtest::makeBits(400, 200, 300);  // the line was erased before
    for (bool turned : {false, true}) {
        BandContext b(*page, 0, 40, 399, 90, turned);
        const double start = b.ctx->refLength;
        const int rounds = b.settle(bandOf(0, 65, 399, 65), turned);
        EXPECT_LT(b.ctx->refLength, 1.0);
        EXPECT_GE(b.ctx->refLength, 0.5);
        EXPECT_EQ(rounds, static_cast<int>(std::floor(std::log2(start))) + 1);
        EXPECT_EQ(b.ctx->lineCands, nullptr);
    }
}

TEST_F(LineRestoreTest, ASpanningCandidateIsComparedInHorizontalBandsOnly) {
    // A line across the whole band, 30 rows (columns) away from the ruled line given.
    Pict h = vqtest::makeBits(400, 200, 300);
    vqtest::fillBits(*h, 0, 100, 399, 101);
    BandContext hb(*h, 0, 50, 399, 150, false);
    hb.settle(bandOf(0, 70, 399, 70), false);
    EXPECT_EQ(hb.ctx->lineCands, nullptr) << "compared with the ruled line at tolerance 10";
    BandContext hKept(*h, 0, 50, 399, 150, false);
    hKept.settle(bandOf(0, 99, 399, 99), false);
    EXPECT_EQ(enginetest::countCands(*hKept.ctx.get()), 1);

    Pict v = vqtest::makeBits(200, 400, 300);
    vqtest::fillBits(*v, 100, 0, 101, 399);
    BandContext vb(*v, 50, 0, 150, 399, true);
    vb.settle(bandOf(70, 0, 70, 399), true);
    EXPECT_EQ(enginetest::countCands(*vb.ctx.get()), 1) << "a spanning vertical line stays";
}

TEST_F(LineRestoreTest, AThickLineIsCheckedAtFourTimesItsThickness) {
    // Lines from column 50 to 350 of a band 0..399 wide: no candidate spans it, and each is
    // longer than twice the long-run length, so its tolerance is doubled: 2 x 4 x 4 = 32 for
    // the 4-row line, 2 x 10 = 20 for the 2-row one. The ruled line lies offset rows away from
    // the candidate's fitted line, at both ends.
    const struct {
        int32_t thickness;
        int32_t offset;
        bool kept;
    } cases[] = {{4, 15, true}, {4, 17, false}, {2, 9, true}, {2, 11, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.thickness << " rows, offset " << c.offset);
        Pict page = vqtest::makeBits(400, 200, 300);
        vqtest::fillBits(*page, 50, 100, 350, 99 + c.thickness);
        BandContext b(*page, 0, 50, 399, 150, false);
        // The thick check shifts the ruled line down by half the thickness, the thin one does
        // not: place the ruled line so that the residual is the offset either way.
        // The fitted row is the bottom row less half the thickness.
        const int32_t fitted = 100 + c.thickness - 1 - c.thickness / 2;
        const int32_t y = c.thickness > 2 ? fitted - c.offset - c.thickness / 2 : fitted - c.offset;
        b.settle(bandOf(50, y, 350, y), false);
        EXPECT_EQ(b.ctx->lineCands != nullptr, c.kept);
    }
}

// ---- The whole deletion ----

struct DeletionScene {
    vqtest::PageComposer pc;
    std::vector<PageBox> cut;     // glyphs a line crosses
    std::vector<PageBox> touch;   // glyphs touching a line from one side
    std::vector<PageBox> bands;   // the line bands (the line grown by the band's half width)
    RuledLinePair pair{nullptr, nullptr};
    std::vector<LineRow> hRows, vRows;

    DeletionScene(int16_t dpi, int32_t t) : pc(dpi * 3, dpi * 3, dpi) {
        const int32_t s = std::max(3, pc.mm(0.35));  // stroke
        const int32_t gw = pc.mm(3), gh = pc.mm(4.5);
        const int32_t y = pc.mm(20);
        const int32_t x0 = pc.mm(10);
        // Glyphs crossed by the horizontal line (their middle on the line).
        int32_t x = x0;
        for (char c : std::string("T+7E4")) {
            if (c == '+') {
                const PageBox a = pc.line(x, y - gh / 3, x + gw, y - gh / 3, s, vqtest::kTextLayer);
                const PageBox b = pc.line(x + gw / 2, y - gh / 2, x + gw / 2, y + gh / 2, s,
                                          vqtest::kTextLayer);
                cut.push_back({std::min(a.left, b.left), std::min(a.top, b.top),
                               std::max(a.right, b.right), std::max(a.bottom, b.bottom)});
            } else {
                // E and 4 are crossed through their upper strokes, not along an arm.
                const int32_t top = c == 'E' || c == '4' ? y - gh / 4 : y - gh / 2;
                cut.push_back(pc.glyph(c, x, top, gw, gh, s));
            }
            x += gw + pc.mm(3);
        }
        // Glyphs standing on the line (touching it from above).
        for (char c : std::string("TL1")) {
            touch.push_back(pc.glyph(c, x, y - gh, gw, gh, s));
            x += gw + pc.mm(3);
        }
        const int32_t right = x + pc.mm(5);
        pc.hline(pc.mm(5), y, right - pc.mm(5), t);
        hRows.push_back({pc.mm(5), y, right - 1, y});
        // A vertical line crossing the arms of an E and an H and the bar of a T, touching a 2
        // from the left.
        const int32_t vx = pc.mm(70);
        const int32_t vy = pc.mm(30);
        cut.push_back(pc.glyph('E', vx - gw / 2, vy + pc.mm(2), gw, gh, s));
        cut.push_back(pc.glyph('H', vx - gw / 2, vy + pc.mm(9), gw, gh, s));
        cut.push_back(pc.glyph('T', vx - gw / 4, vy + pc.mm(16), gw, gh, s));
        touch.push_back(pc.glyph('2', vx - gw, vy + pc.mm(23), gw, gh, s));
        pc.vline(vx, vy, pc.mm(30), t);
        vRows.push_back({vx, vy, vx, vy + pc.mm(30) - 1});
        const int32_t half = static_cast<int32_t>(24 * 0.1 * 0.0393701 * dpi + 0.5);
        bands.push_back({pc.mm(5), y - half, right - 1, y + t - 1 + half});
        bands.push_back({vx - half, vy, vx + t - 1 + half, vy + pc.mm(30) - 1});
        pair = enginetest::makeLinePair({hRows[0]}, {vRows[0]});
    }
    ~DeletionScene() { enginetest::freeLinePair(pair); }
};

TEST_F(LineRestoreTest, ModesOnComposedPages) {
    for (int16_t dpi : {300, 400}) {
        for (int32_t t : {2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, lines " << t << " pixels");
            DeletionScene sc(dpi, t);
            Pict page = sc.pc.render();
            Pict clean = sc.pc.render(vqtest::kTextLayer);
            Pict lines = sc.pc.render(vqtest::kLineLayer);
            const auto before = bytesOf(*page);

            const LineDeleteParams erase{40, 40, 2};
            Deleted d2(*page, sc.pair, &erase);
            ASSERT_EQ(d2.status, ENG_OK);
            EXPECT_EQ(bytesOf(*page), before) << "the input page stays as it was";
            for (int32_t y = 0; y < page->height; ++y) {
                for (int32_t x = 0; x < page->width; ++x) {
                    if (vqtest::bitAt(*lines, x, y)) {
                        ASSERT_FALSE(vqtest::bitAt(*d2.out, x, y)) << x << "," << y;
                    }
                }
            }
            for (const PageBox &g : sc.cut)
                EXPECT_GT(vqtest::floodComponents(*d2.out, g.left, g.top, g.right, g.bottom).size(),
                          1u)
                    << "mode 2 cuts the glyphs";

            for (int16_t mode : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode);
                const LineDeleteParams p{40, 40, mode};
                Deleted d(*page, sc.pair, &p);
                ASSERT_EQ(d.status, ENG_OK);
                EXPECT_EQ(bytesOf(*page), before);
                for (int32_t y = 0; y < page->height; ++y) {
                    for (int32_t x = 0; x < page->width; ++x) {
                        if (vqtest::bitAt(*d.out, x, y) != vqtest::bitAt(*clean, x, y)) {
                            ASSERT_TRUE(inside(x, y, sc.bands)) << x << "," << y;
                        }
                    }
                }
                for (const PageBox &g : sc.cut)
                    EXPECT_EQ(
                        vqtest::floodComponents(*d.out, g.left, g.top, g.right, g.bottom).size(), 1u)
                        << "glyph at " << g.left << "," << g.top;
                if (mode == 0) {
                    // Outside the line the glyph is as drawn, and nothing grows into the line.
                    for (const PageBox &g : sc.touch) {
                        EXPECT_TRUE(sameOffLines(*d.out, *clean, *lines, g))
                            << "glyph at " << g.left << "," << g.top;
                    }
                }
            }
        }
    }
}

TEST_F(LineRestoreTest, ModeOneLetsStrokesEndingOnAThickLineMeet) {
    // A V with a bar across its top, inside the band, its tip hidden in a 7-pixel line with
    // nothing below it: the two strokes end on the line apart, converging.
    vqtest::PageComposer pc(600, 300, 300);
    const int32_t y = 150, t = 7;
    pc.line(100, y - 22, 150, y - 22, 5, vqtest::kTextLayer);
    pc.line(100, y - 22, 117, y, 5, vqtest::kTextLayer);
    pc.line(150, y - 22, 133, y, 5, vqtest::kTextLayer);
    pc.hline(40, y, 500, t);
    RuledLinePair pair = enginetest::makeLinePair({{40, y, 539, y}});
    Pict page = pc.render();
    Pict clean = pc.render(vqtest::kTextLayer);
    const LineDeleteParams m0{40, 40, 0}, m1{40, 40, 1};
    Deleted d0(*page, pair, &m0), d1(*page, pair, &m1);
    ASSERT_EQ(d0.status, ENG_OK);
    ASSERT_EQ(d1.status, ENG_OK);
    const PageBox lineRows{0, y, 599, y + t - 1};
    EXPECT_TRUE(whiteIn(*d0.out, lineRows)) << "mode 0 adds nothing under stroke ends";
    EXPECT_FALSE(whiteIn(*d1.out, lineRows)) << "mode 1 lets the ends meet inside the line";
    enginetest::freeLinePair(pair);
}

TEST_F(LineRestoreTest, ACrowdedBandIsErasedWithoutRebuilding) {
    // A solid block 52 pixels wide (over the 47-pixel reference length, under the 56-pixel
    // long-run length) crossing the band on both edges, and a T cut by the same line.
    vqtest::PageComposer pc(600, 300, 300);
    const int32_t y = 150;
    pc.block(300, 80, 52, 140, vqtest::kTextLayer);
    PageBox t = pc.glyph('T', 100, y - 25, 40, 50, 4);
    pc.hline(40, y, 500, 3);
    RuledLinePair pair = enginetest::makeLinePair({{40, y, 539, y}});
    Pict page = pc.render();
    const LineDeleteParams m0{40, 40, 0}, m2{40, 40, 2};
    Deleted d0(*page, pair, &m0), d2(*page, pair, &m2);
    ASSERT_EQ(d0.status, ENG_OK);
    EXPECT_TRUE(vqtest::sameBits(*d0.out, *d2.out)) << "nothing rebuilt in a crowded band";
    // The same T without the block is rebuilt.
    vqtest::PageComposer alone(600, 300, 300);
    alone.glyph('T', 100, y - 25, 40, 50, 4);
    alone.hline(40, y, 500, 3);
    Pict page2 = alone.render();
    Deleted e0(*page2, pair, &m0), e2(*page2, pair, &m2);
    EXPECT_FALSE(vqtest::sameBits(*e0.out, *e2.out));
    EXPECT_EQ(vqtest::floodComponents(*e0.out, t.left, t.top, t.right, t.bottom).size(), 1u);
    enginetest::freeLinePair(pair);
}

TEST_F(LineRestoreTest, AShortBarWithStrokesOnBothSidesIsNotErased) {
    // A # whose left bar is given as a short vertical line: both arms cross it, so there are
    // two sizeable strokes on each side of it. A bar alone is erased.
    const LineDeleteParams p{20, 20, 2};
    for (bool arms : {true, false}) {
        SCOPED_TRACE(arms ? "#" : "bar");
        vqtest::PageComposer pc(400, 300, 300);
        pc.vline(150, 100, 80, 4, 0, vqtest::kTextLayer);
        if (arms) {
            pc.vline(190, 100, 80, 4, 0, vqtest::kTextLayer);
            pc.hline(120, 125, 100, 4, 0, vqtest::kTextLayer);
            pc.hline(120, 155, 100, 4, 0, vqtest::kTextLayer);
        }
        RuledLinePair pair = enginetest::makeLinePair({}, {{151, 100, 151, 179}});
        Pict page = pc.render();
        Deleted d(*page, pair, &p);
        ASSERT_EQ(d.status, ENG_OK);
        EXPECT_EQ(vqtest::sameBits(*d.out, *page), arms);
        enginetest::freeLinePair(pair);
    }
}

TEST_F(LineRestoreTest, NoLineInTheRectangleGivesAnUnchangedCopy) {
    vqtest::PageComposer pc(300, 200, 300);
    pc.glyph('E', 40, 40, 40, 60, 4);
    pc.hline(10, 150, 280, 3);
    Pict page = pc.render();
    RuledLinePair pair = enginetest::makeLinePair({{10, 150, 289, 150}});
    // Handed over whole to an empty out.
    Deleted whole(*page, pair, nullptr, {0, 0, 299, 100});
    ASSERT_EQ(whole.status, ENG_OK);
    EXPECT_TRUE(vqtest::sameBits(*whole.out, *page));
    EXPECT_EQ(whole.out->width, page->width);
    EXPECT_EQ(whole.out->xres, 300);
    // Pasted into the rectangle of an out that has pixels; the rest of out stays.
    Pict out = vqtest::makeBits(300, 200, 300);
    vqtest::fillBits(*out, 0, 0, 8 * out->cje - 1, 199);
    int32_t rect[4] = {200, 100, 20, 30};
    ASSERT_EQ(DeleteLineRestoreTouchedCharacter(page.get(), &pair, rect, out.get(), nullptr), 1);
    EXPECT_EQ((std::vector<int32_t>(rect, rect + 4)), (std::vector<int32_t>{20, 30, 200, 100}));
    EXPECT_TRUE(sameIn(*out, *page, {20, 30, 200, 100}));
    EXPECT_TRUE(vqtest::bitAt(*out, 10, 10) && vqtest::bitAt(*out, 250, 150));
    enginetest::freeLinePair(pair);
}

TEST_F(LineRestoreTest, NullParametersEraseOnlyOverTheWholePage) {
    vqtest::PageComposer pc(300, 200, 300);
    PageBox t = pc.glyph('T', 100, 60, 40, 60, 4);
    pc.hline(10, 90, 280, 3);
    Pict page = pc.render();
    RuledLinePair pair = enginetest::makeLinePair({{10, 90, 289, 90}});
    Deleted d(*page, pair, nullptr);
    ASSERT_EQ(d.status, ENG_OK);
    EXPECT_EQ((std::vector<int32_t>(d.rect, d.rect + 4)),
              (std::vector<int32_t>{0, 0, 299, 199}));
    EXPECT_TRUE(whiteIn(*d.out, {0, 90, 299, 92}));
    EXPECT_EQ(vqtest::floodComponents(*d.out, t.left, t.top, t.right, t.bottom).size(), 2u)
        << "the stem stays cut";
    enginetest::freeLinePair(pair);
}

TEST_F(LineRestoreTest, BadArgumentsAreRefused) {
    Pict page = vqtest::makeBits(100, 80, 300);
    RuledLinePair pair{nullptr, nullptr};
    int32_t rect[4] = {0, 0, 0, 0};
    Pict out;
    EXPECT_EQ(DeleteLineRestoreTouchedCharacter(nullptr, &pair, rect, out.get(), nullptr), -132);
    EXPECT_EQ(DeleteLineRestoreTouchedCharacter(page.get(), &pair, rect, nullptr, nullptr), -132);
    Pict noPixels;
    noPixels->height = 80;
    EXPECT_EQ(DeleteLineRestoreTouchedCharacter(noPixels.get(), &pair, rect, out.get(), nullptr),
              -132);
    Pict taller = vqtest::makeBits(100, 81, 300), wider = vqtest::makeBits(200, 80, 300);
    EXPECT_EQ(DeleteLineRestoreTouchedCharacter(page.get(), &pair, rect, taller.get(), nullptr),
              -132);
    EXPECT_EQ(DeleteLineRestoreTouchedCharacter(page.get(), &pair, rect, wider.get(), nullptr),
              -132);
    EXPECT_EQ(out->data, nullptr);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(LineRestoreTest, EveryRefusedAllocationGivesOutOfMemoryAndLeavesOutAlone) {
    DeletionScene sc(300, 3);
    Pict page = sc.pc.render();
    const LineDeleteParams p{40, 40, 1};
    const int16_t status = vqtest::runUntilNoRefusal(
        400, 7,
        [&] {
            Pict out;
            int32_t rect[4] = {0, 0, 0, 0};
            const int16_t s =
                DeleteLineRestoreTouchedCharacter(page.get(), &sc.pair, rect, out.get(), &p);
            if (s != ENG_OK) {
                EXPECT_EQ(out->data, nullptr);
            }
            return s;
        },
        [&](int16_t s, long n) {
            EXPECT_EQ(s, ENG_ERR_MEMORY) << "refusal after " << n;
            expectContextsEmpty();
        });
    EXPECT_EQ(status, ENG_OK);
}
#endif

}  // namespace
