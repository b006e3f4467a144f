// The re-reading of Latin runs inside Japanese lines: the field and line means of the kanji and
// kana distances, which runs are read again (over the field layout double, whose calls show a
// rectangle being read), and the comparison of the two readings.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine_state.h"
#include "field_layout_double.h"
#include "field_rows.h"
#include "lattice_double.h"
#include "latin_run_cases.h"
#include "segmentation/segmentation_stage.h"

namespace {

// Builds text fields and lines of result records and checks the re-reading from its inputs to its
// outcome: the distance statistics, the choice of runs, and the verdict between old and new
// records. JapaneseLine joins a field, a line and matching ink on a page; its reads() resets the
// layout double, runs rerecognizeLatinLine and returns how many rectangles the double was asked to
// read. The line recognition mode is shared state, so tests that change it save it first and
// restore it at the end.
constexpr uint16_t kKanji = 0x8ED0;  // 社
constexpr uint16_t kOne = 0x8250;
constexpr uint16_t kCapA = 0x8260;

TEST(LatinRuns, FieldAndLineMeans) {
    enginetest::PoolScope pools;
    FLD *list = nullptr;
    FLD *fld = fieldrows::addTextFld(&list, 0, 0, 999, 99);
    // Appends a line of boxes 31 wide, starting 40 apart. It captures fld by reference, so after
    // the field is replaced further down, the same lambda fills the new one.
    auto working = [&](std::vector<std::pair<uint16_t, int16_t>> reads) {
        LINE_FLD *line = appendLineFld(&fld->Lp);
        int32_t x = 0;
        for (auto [code, dist] : reads) {
            RECG *r = appendRecg(&line->Rp);
            r->box[0] = x, r->box[2] = x + 30, r->box[1] = 0, r->box[3] = 39;
            r->code[0] = code;
            r->dist[0] = dist;
            x += 40;
        }
        return line;
    };
    // Kana, kanji; a letter and a reading above 1950 are not counted.
    working({{0x82A0, 400}, {kKanji, 600}, {kCapA, 100}, {kKanji, 2000}});
    int16_t mean = -1, count = -1;
    EXPECT_EQ(meanKanjiKanaDist(fld, &mean, &count), 1);
    EXPECT_EQ(mean, 500);
    EXPECT_EQ(count, 2);

    // lineDistStats adds to the mean and count passed in: 500 over 2 boxes plus 800, 900 and 1000
    // gives 3700 / 5 = 740 over 5.
    LINE_FLD *more = working({{kKanji, 800}, {0x8341, 900}, {kKanji, 1000}});
    EXPECT_EQ(lineDistStats(more, &mean, &count), 1);
    EXPECT_EQ(mean, (400 + 600 + 800 + 900 + 1000) / 5);
    EXPECT_EQ(count, 5);
    // One or two boxes above 1500 on average count as none.
    LINE_FLD *poor = working({{kKanji, 1600}, {kKanji, 1700}});
    // The two readings average 1650, so the line contributes nothing and the count stays at 5.
    EXPECT_EQ(lineDistStats(poor, &mean, &count), 1);
    EXPECT_EQ(count, 5);
    freeFldList(&list);
    list = nullptr;
    fld = fieldrows::addTextFld(&list, 0, 0, 999, 99);
    working({{kKanji, 1600}});
    // The variables still hold values from the line above; unlike lineDistStats, the field
    // function starts afresh and writes 0 to both.
    EXPECT_EQ(meanKanjiKanaDist(fld, &mean, &count), 1);
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(count, 0);
    freeFldList(&list);
}

// A Japanese line of result records over inked boxes; the field mean 600.
struct JapaneseLine {
    vqtest::Pict page = lattice::page(600, 60);
    FLD *list = nullptr;
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;
    explicit JapaneseLine(std::initializer_list<fieldrows::Char> chars) {
        fld = fieldrows::addTextFld(&list, 0, 0, 599, 59);
        line = fieldrows::addReadLine(fld, 10, 49, chars);
        // The distance up to which this line's readings count as reliable; it takes part in the
        // thresholds that choose the runs.
        line->lineWord[LINE_RELIABLE_DIST] = 950;
        for (const fieldrows::Char &c : chars) lattice::ink(page, c.left, 10, c.right, 49);
    }
    ~JapaneseLine() { freeFldList(&list); }
    int reads() {
        // The double counts calls across lines, so it is cleared before the run and the returned
        // number belongs to this line alone.
        layoutdouble::reset();
        EXPECT_EQ(rerecognizeLatinLine(fld, line, page.get(), 600), 1);
        return layoutdouble::state().calls;
    }
};

// The pair 1235 and 1234 fixes the second threshold for a reliable distance of 950 and a field
// mean of 600: reaching it is enough for a kanji to be read again. A narrow box of 4 columns is
// left alone even at 1400. Letters 6 columns apart form one run, and the good ａ reading of 500 in
// the middle does not split it, while a distance of 161 columns makes two.
TEST(LatinRuns, WhichRunsAreReadAgain) {
    lattice::Scope scope;
    const int16_t mode = eng::classifier.lineRecgMode;
    eng::classifier.lineRecgMode = 2;
    struct Case {
        const char *what;
        std::vector<fieldrows::Char> chars;
        int reads;
    };
    const std::vector<Case> cases = {
        {"well-read kanji", {{10, 49, kKanji, 500}, {60, 99, kKanji, 900}, {110, 149, kKanji, 700}}, 0},
        {"a lone narrow one", {{10, 49, kKanji, 500}, {60, 63, kOne, 1400}, {110, 149, kKanji, 500}}, 0},
        {"a poorly read letter", {{10, 49, kKanji, 500}, {60, 89, kCapA, 1400}, {110, 149, kKanji, 500}}, 1},
        {"a letter read within T1", {{10, 49, kKanji, 500}, {60, 89, kCapA, 900}, {110, 149, kKanji, 500}}, 0},
        {"a kanji read at T2 or worse", {{10, 49, kKanji, 500}, {60, 99, kKanji, 1235}}, 1},
        {"a kanji read below T2", {{10, 49, kKanji, 500}, {60, 99, kKanji, 1234}}, 0},
        {"two runs far apart", {{10, 39, kCapA, 1400}, {200, 229, kCapA, 1400}}, 2},
        {"close letters make one run", {{10, 39, kCapA, 1400}, {45, 74, kCapA, 500}, {80, 109, kCapA, 1400}}, 1},
    };
    for (const Case &c : cases) {
        // The characters sit in a vector, which the constructor does not take, so the line starts
        // empty. The loop adds records and ink, and the line's left and right edges then have to
        // be set by hand.
        JapaneseLine l{};
        for (const fieldrows::Char &ch : c.chars) {
            fieldrows::addChar(l.line, ch);
            lattice::ink(l.page, ch.left, 10, ch.right, 49);
        }
        l.line->box[0] = c.chars.front().left;
        l.line->box[2] = c.chars.back().right;
        EXPECT_EQ(l.reads(), c.reads) << c.what;
    }
    eng::classifier.lineRecgMode = mode;
}

// The second kanji reads at 1900, poor enough for a second reading in mode 2. Mode 1 skips the
// line because none of its records is a letter or digit.
TEST(LatinRuns, ModeWordOneWithoutLettersOrDigitsReadsNothing) {
    lattice::Scope scope;
    const int16_t mode = eng::classifier.lineRecgMode;
    for (int16_t word : {1, 2}) {
        eng::classifier.lineRecgMode = word;
        JapaneseLine l{{10, 49, kKanji, 500}, {60, 99, kKanji, 1900}};
        EXPECT_EQ(l.reads(), word == 1 ? 0 : 1) << word;
    }
    eng::classifier.lineRecgMode = mode;
}

TEST(LatinRuns, ABetterReadingReplacesTheRun) {
    lattice::Scope scope;
    // The run's boxes read again by the double as Ａ at 500 against an old ｌ at 1600.
    JapaneseLine l{{10, 49, kKanji, 500}, {60, 89, 0x828C, 1600}, {110, 149, kKanji, 500}};
    // The call changes the line's result chain in place, so the codes are collected after it. The
    // new record must sit between the two untouched kanji.
    EXPECT_EQ(l.reads(), 1);
    std::vector<uint16_t> codes;
    for (const RECG *r = l.line->Rrp->Np; r != l.line->Rrp; r = r->Np) codes.push_back(r->code[0]);
    EXPECT_EQ(codes, (std::vector<uint16_t>{kKanji, kCapA, kKanji}));
}

// Old and new records as rows {left, top, right, bottom, code, distance}.
using latinruns::Row;

// Returns the first record, not the list head. The rows must not be empty: *list is still null
// until the first append.
RECG *listOf(RECG **list, const std::vector<Row> &rows) {
    for (const Row &row : rows) {
        RECG *r = appendRecg(list);
        r->box[0] = row.left, r->box[1] = row.top, r->box[2] = row.right, r->box[3] = row.bottom;
        r->code[0] = row.code;
        r->dist[0] = row.dist;
        r->candCount = 1;
    }
    return (*list)->Np;
}

TEST(LatinRuns, ReadingsComparedGroupByGroup) {
    lattice::Scope scope;
    const std::vector<latinruns::CompareCase> &cases = latinruns::compareCases();
    for (const latinruns::CompareCase &c : cases) {
        RECG *olds = nullptr, *news = nullptr;
        RECG *first = listOf(&olds, c.olds);
        listOf(&news, c.news);
        LINE_FLD line{};
        line.lineWord[LINE_CHAR_W] = line.lineWord[LINE_CHAR_H] = 40;
        // The new records are passed by their list head, the old ones as a first and last record,
        // since a run is part of a longer chain. An answer of 1 does not mean that each new code
        // won: with Ｃ at 1000 against Ａ at 1800 it is 1, but the new record now reads Ｃ.
        EXPECT_EQ(compareRunReadings(&line, news, first, olds->Bp), c.replaces) << c.what;
        EXPECT_EQ(news->Np->code[0], c.firstNewAfter) << c.what;
        freeRecgList(&olds);
        freeRecgList(&news);
    }
}

// Stacked means sharing columns but no rows, as with rows 0 to 9 over 12 to 20; nested means one
// box inside another. Boxes that overlap in both directions without containment give 0.
TEST(LatinRuns, StackedNestedAndSizeDeviation) {
    enginetest::PoolScope pools;
    struct Case {
        std::vector<Row> rows;
        int expected;
    };
    for (const Case &c : {Case{{{0, 0, 9, 9, 0, 0}, {20, 0, 29, 9, 0, 0}}, 0},
                          Case{{{0, 0, 9, 9, 0, 0}, {5, 12, 14, 20, 0, 0}}, 1},
                          Case{{{0, 0, 19, 19, 0, 0}, {30, 0, 39, 9, 0, 0}, {32, 2, 36, 6, 0, 0}}, 1},
                          Case{{{0, 0, 9, 9, 0, 0}, {5, 5, 14, 14, 0, 0}}, 0}}) {
        RECG *list = nullptr;
        RECG *first = listOf(&list, c.rows);
        EXPECT_EQ(hasStackedOrNestedBoxes(first, list->Bp), c.expected);
        freeRecgList(&list);
    }
    LINE_FLD line{};
    line.lineWord[LINE_CHAR_W] = 40;
    line.lineWord[LINE_CHAR_H] = 40;
    RECG r{};
    r.box[2] = 19;
    r.box[3] = 49;
    r.code[0] = 0x7777;  // no typical size: raw width and height
    int32_t w = -1, h = -1;
    // Deviations are percentages of the line's character size, without sign: 20 wide against 40
    // gives 50, 50 high against 40 gives 25.
    EXPECT_EQ(getRecgSizeDeviation(&line, &r, &w, &h), 1);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 25);
    // An unknown width of 0 cannot be divided by; the deviation is then reported as 0 and the call
    // still succeeds.
    line.lineWord[LINE_CHAR_W] = 0;
    EXPECT_EQ(getRecgSizeDeviation(&line, &r, &w, &h), 1);
    EXPECT_EQ(w, 0);
}

}  // namespace
