// The cut-cost factor: its general form from the line's sizes, and the rules keyed by codes for
// merged alternatives and single boxes, horizontal and vertical.
#include <gtest/gtest.h>

#include "engine_state.h"
#include "linerecg_double.h"
#include "segmentation/segmentation_stage.h"

namespace {

using linerecg::addAlternative;
using linerecg::addRead;

// A line expecting 40 x 40 characters with a gap of 10 and a reliable distance of 1100, its
// state loaded; base values unless japaneseCount is set.
struct CostLine {
    RECG *list = nullptr;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = nullptr;
    fmode mode{};
    explicit CostLine(int16_t dir = 0) {
        fmodeInit(&mode);
        mode.letterDir = static_cast<uint8_t>(dir);
        line = enginetest::addLine(&lines, 0, 0, 399, 199);
        line->lineWord[LINE_CHAR_W] = 40;
        line->lineWord[LINE_CHAR_H] = 40;
        line->lineWord[LINE_GAP_W] = 10;
        line->lineWord[LINE_RELIABLE_DIST] = 1100;
        lineRecgState.letterDir = dir;
        setLineStatsFromLine(line);
    }
    RECG *add(linerecg::Box box, uint16_t code, int16_t dist = 500) {
        RECG *r = addRead(&list, box, {{code}, {dist}});
        line->Rp = list;
        return r;
    }
    float factor(const RECG *cand, const RECG *ref) {
        return cutCostFactor(&mode, line, cand, ref);
    }
    float factor(const RECG *single) { return factor(single, single); }
};

TEST(CutCost, LatinPiecesMergeTouchingOrAreWeighedByTheGenericRules) {
    linerecg::Scope scope;
    CostLine l;
    // r and n touch: 0x8292 and 0x828E make 0x828D at 0.5.
    RECG *r = l.add({0, 10, 19, 49}, 0x8292);
    RECG *n = l.add({20, 10, 39, 49}, 0x828E);
    RECG *m = addAlternative(r, n, {{0x828D}, {500}});
    EXPECT_FLOAT_EQ(l.factor(m, r), 0.5f);

    // With two white columns between them: both alphanumeric and reliable, g (1.2) doubles,
    // and a Latin code adds the share of empty columns.
    n->box[0] = 22;
    n->box[2] = 41;
    m->box[2] = 41;
    EXPECT_FLOAT_EQ(l.factor(m, r), 2.4f);  // no page record: no ink term
    linerecg::TestPage page;
    page.ink({0, 10, 19, 49});
    page.ink({22, 10, 41, 49});
    EXPECT_FLOAT_EQ(l.factor(m, r), 2.4f + 2.4f * (2.0f / 42));
    // A piece read poorly: no doubling.
    r->dist[0] = 1400;
    EXPECT_FLOAT_EQ(l.factor(m, r), 1.2f + 1.2f * (2.0f / 42));
}

TEST(CutCost, DigitsBesideDashesDoNotMergeIntoDigits) {
    struct Row {
        const char *name;
        int secondLeft;  // 20 touches the first piece
        uint16_t second, merged;
        float factor;
    };
    const Row rows[] = {
        {"digit and minus apart, as a digit", 25, 0x817C, 0x8254, 100.0f},
        {"digit and minus touching, as a digit", 20, 0x817C, 0x8254, 100.0f},
        {"digit and dot touching, as a digit", 20, 0x8145, 0x8254, 1.0f},
        {"digit and minus apart, as a symbol", 25, 0x817C, 0x8146, 2.0f},
        {"digit and dot apart, as a symbol", 25, 0x8145, 0x8146, 3.0f},
        {"digit and minus touching, as a symbol", 20, 0x817C, 0x8146, 1.0f},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        linerecg::Scope scope;
        CostLine l;
        RECG *r = l.add({0, 10, 19, 49}, 0x8254);
        RECG *n = l.add({row.secondLeft, 28, row.secondLeft + 14, 31}, row.second);
        RECG *m = addAlternative(r, n, {{row.merged}, {500}});
        EXPECT_FLOAT_EQ(l.factor(m, r), row.factor);
    }
}

TEST(CutCost, InkGapsWeighMergedPercentSigns) {
    linerecg::Scope scope;
    linerecg::TestPage page;
    CostLine l;
    RECG *r = l.add({0, 10, 19, 49}, 0x8145);
    RECG *n = l.add({24, 10, 39, 49}, 0x8145);
    RECG *m = addAlternative(r, n, {{0x8197}, {500}});
    // Over empty columns only: the base 1.0 plus ten times it.
    EXPECT_FLOAT_EQ(l.factor(m, r), 11.0f);
    // The pieces inked: the four columns between them are empty.
    page.ink({0, 10, 19, 49});
    page.ink({24, 10, 39, 49});
    EXPECT_FLOAT_EQ(l.factor(m, r), 1.0f + 10.0f * (4.0f / 40));
    page.ink({20, 30, 23, 30});
    EXPECT_FLOAT_EQ(l.factor(m, r), 1.0f);
}

TEST(CutCost, MergedCodesOnHorizontalLines) {
    struct Row {
        const char *name;
        uint16_t first, second, merged;
        int secondLeft;
        float factor;
    };
    const Row rows[] = {
        {"wide symbols never merge", 0x889F, 0x889F, 0x8187, 20, 100.0f},
        {"( and ) make O", 0x8169, 0x816A, 0x826E, 20, 0.5f},
        {"other pieces never make O", 0x8169, 0x8145, 0x826E, 20, 100.0f},
        {"two quotes make a double quote", 0x8165, 0x8165, 0x8167, 20, 0.5f},
        {"kanji pieces touching 0x93FA", 0x93FA, 0x889F, 0x9363, 20, 0.5f},
        {"kanji pieces apart", 0x93FA, 0x889F, 0x9363, 24, 1.0f},
        {"i and 1 apart as d", 0x8289, 0x8250, 0x8284, 23, 100.0f},
        {"an ordinary kanji merge", 0x889F, 0x889F, 0x88A0, 20, 1.0f},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        linerecg::Scope scope;
        CostLine l;
        RECG *r = l.add({0, 10, 19, 49}, row.first);
        RECG *n = l.add({row.secondLeft, 10, row.secondLeft + 14, 49}, row.second);
        RECG *m = addAlternative(r, n, {{row.merged}, {500}});
        EXPECT_FLOAT_EQ(l.factor(m, r), row.factor);
    }
}

TEST(CutCost, StrokePiecesOfALowercaseLetterMerge) {
    // A line 60 pixels high: lowercase bodies 27 high, digits, capitals and ascenders 50. Two
    // pieces, three white columns apart. Where they stay in the lowercase body (h: its stem may
    // rise) they are a letter whose thin join was lost (n as I1, u as ll, h as l1, m as n1) and
    // merge as any letter does (g, 1.2); where a piece is full height they are two characters
    // (11, ll, in) and keep apart, or weigh as any two reliable pieces do (2 g).
    struct Row {
        const char *name;
        uint16_t first, second, merged;
        int firstTop, secondTop;
        int16_t mergedDist;
        float factor;
    };
    const Row rows[] = {
        {"I1 in the body as n", 0x8268, 0x8250, 0x828E, 33, 33, 500, 1.2f},
        {"I1 as n, the I full height", 0x8268, 0x8250, 0x828E, 10, 33, 500, 100.0f},
        {"11 full height as n", 0x8250, 0x8250, 0x828E, 10, 10, 500, 100.0f},
        {"11 in the body as n (digits below kanji)", 0x8250, 0x8250, 0x828E, 33, 33, 500, 100.0f},
        {"1l in the body as u", 0x8250, 0x828C, 0x8295, 33, 33, 500, 1.2f},
        {"I1 as n, read poorly", 0x8268, 0x8250, 0x828E, 33, 33, 1400, 100.0f},
        {"ll in the body as u", 0x828C, 0x828C, 0x8295, 33, 33, 500, 1.2f},
        {"ll full height as u", 0x828C, 0x828C, 0x8295, 10, 10, 500, 100.0f},
        {"l and a body stroke as h", 0x828C, 0x8250, 0x8288, 10, 33, 500, 1.2f},
        {"l and a full stroke as h", 0x828C, 0x8250, 0x8288, 10, 10, 500, 2.4f},
        {"n and a body stroke as m", 0x828E, 0x8250, 0x828D, 33, 33, 500, 1.2f},
        {"a dotted i and n as m", 0x8289, 0x828E, 0x828D, 10, 33, 500, 2.4f},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        linerecg::Scope scope;
        CostLine l;
        l.line->box[3] = 59;
        RECG *r = l.add({0, static_cast<int16_t>(row.firstTop), 7, 59}, row.first);
        RECG *n = l.add({11, static_cast<int16_t>(row.secondTop), 22, 59}, row.second);
        RECG *m = addAlternative(r, n, {{row.merged}, {row.mergedDist}});
        EXPECT_FLOAT_EQ(l.factor(m, r), row.factor);
    }
}

TEST(CutCost, SingleBoxesBesideTheirNeighbours) {
    linerecg::Scope scope;
    CostLine l;
    RECG *shi = l.add({0, 10, 39, 49}, 0x82B5);
    RECG *comma = l.add({41, 40, 49, 49}, 0x8141);
    RECG *paren = l.add({60, 10, 69, 49}, 0x8169);
    RECG *next = l.add({70, 10, 109, 49}, 0x82B1);
    EXPECT_FLOAT_EQ(l.factor(comma), 1.3f * 1.2f);
    EXPECT_FLOAT_EQ(l.factor(shi), 1.3f * 1.2f);
    EXPECT_FLOAT_EQ(l.factor(next), 1.2f);
    // ( with an alternative reading に: favoured when it reads well.
    RECG *ni = addAlternative(paren, next, {{0x82C9}, {600}});
    EXPECT_FLOAT_EQ(l.factor(paren), 0.5f);
    paren->dist[0] = 960;
    EXPECT_FLOAT_EQ(l.factor(paren), 1.2f);
    // ( with an alternative reading a and a touching box after it: forbidden.
    ni->code[0] = 0x8281;
    EXPECT_FLOAT_EQ(l.factor(paren), 100.0f);
    // An opening quote close after a box: forbidden.
    RECG *quote = l.add({112, 10, 119, 20}, 0x8165);
    EXPECT_FLOAT_EQ(l.factor(quote), 100.0f);
    quote->box[0] = 160;
    quote->box[2] = 167;
    EXPECT_FLOAT_EQ(l.factor(quote), 1.2f);
}

TEST(CutCost, LoneBarsOnVerticalLines) {
    // gapW 10 gives T = 5; the bar spans rows 100 .. 104.
    struct Row {
        const char *name;
        int above, below;  // gaps to a kanji above and below; -1 none
        float factor;
    };
    const Row rows[] = {
        {"alone", -1, -1, 0.5f},
        {"far from both", 21, 21, 0.5f},
        {"closer than T above", 3, -1, 100.0f},
        {"closer than T below", 30, 4, 100.0f},
        {"between T and 4T", 10, 30, 1.6f},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        linerecg::Scope scope;
        CostLine l(1);
        if (row.above >= 0) l.add({0, 100 - row.above - 40, 39, 100 - row.above}, 0x889F);
        RECG *bar = l.add({5, 100, 34, 104}, 0x815B);
        if (row.below >= 0) l.add({0, 104 + row.below, 39, 144 + row.below}, 0x889F);
        EXPECT_FLOAT_EQ(l.factor(bar), row.factor);
    }
}

TEST(CutCost, ThreeFlatBarsMergeIntoThree) {
    struct Row {
        const char *name;
        int step;        // rows from one bar's top to the next
        bool barBefore;  // a narrower flat bar above the first piece
        float factor;
    };
    const Row rows[] = {
        {"second narrower than the stack is high", 12, false, 1.0f / 16},
        {"a low stack", 6, false, 1.0f / 8},
        {"a narrower bar above", 12, true, 1.0f},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        linerecg::Scope scope;
        CostLine l(1);
        if (row.barBefore) l.add({10, 0, 19, 1}, 0x815B);
        RECG *a = l.add({5, 10, 34, 13}, 0x815B);  // widths 30, 20, 40
        l.add({10, 10 + row.step, 29, 13 + row.step}, 0x815B);
        RECG *c = l.add({0, 10 + 2 * row.step, 39, 13 + 2 * row.step}, 0x815B);
        RECG *m = addAlternative(a, c, {{0x8E4F}, {500}});
        EXPECT_FLOAT_EQ(l.factor(m, a), row.factor);
    }
}

TEST(CutCost, GeneralFormFromTheLinesSizes) {
    struct Row {
        const char *name;
        int16_t dir;
        int16_t charKind;
        linerecg::Box box;
        uint16_t code;
        int16_t dist;
        float factor;
    };
    const Row rows[] = {
        {"a kanji of the expected size", 0, 0, {0, 0, 39, 39}, 0x889F, 500, 1.2f},
        // t = 2 x |40 - 50| = 20, r = 1.5: f = 1.5, g = 1.8.
        {"a kana 10 too wide", 0, 0, {0, 0, 49, 39}, 0x82A0, 500, 1.8f},
        // A wide kanji: t = (60 - 40) x 0.7 / 40 x 40 + 0.3 x 40 = 26, r = 1.65.
        {"a wide kanji", 0, 0, {0, 0, 59, 39}, 0x889F, 500, 1.2f * 1.65f},
        {"far too wide", 0, 0, {0, 0, 99, 39}, 0x82A0, 500, 2.4f},
        {"read poorly", 0, 0, {0, 0, 39, 39}, 0x889F, 1801, 1.2f * 1.2f},
        {"set 3 and badly sized", 0, 3, {0, 0, 79, 39}, 0x82A0, 500, 1.8f},
        {"an unreadable box", 0, 0, {0, 0, 39, 39}, 0x8140, 1500, 400.0f},
        // Vertical: x = (50 - 40) x 2 = 20, f = 1.5, g = 1.4 f.
        {"a tall kanji, vertical", 1, 0, {0, 0, 39, 49}, 0x889F, 500, 1.4f * 1.5f},
        {"a tall digit, vertical", 1, 0, {0, 0, 39, 49}, 0x8250, 500, 1.5f},
        // x = 0.75 x 40 - 20 = 10, f = 1.25.
        {"a short kana, vertical", 1, 0, {0, 0, 39, 19}, 0x82A0, 500, 1.4f * 1.25f},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        linerecg::Scope scope;
        CostLine l(row.dir);
        l.mode.charKind = row.charKind;
        lineRecgState.japaneseCount = 1;
        RECG *r = l.add(row.box, row.code, row.dist);
        EXPECT_FLOAT_EQ(l.factor(r), row.factor);
    }
}

TEST(CutCost, BaseValuesWhereTheLineIsAlphanumeric) {
    linerecg::Scope scope;
    CostLine l;
    RECG *wide = l.add({0, 0, 99, 39}, 0x8260);
    lineRecgState.japaneseCount = 1;
    lineRecgState.alnumCount = 4;
    EXPECT_FLOAT_EQ(l.factor(wide), 1.2f);
    lineRecgState.alnumCount = 3;
    EXPECT_FLOAT_EQ(l.factor(wide), 2.4f);
}

}  // namespace
