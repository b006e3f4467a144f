// The rule passes of line recognition on small lines written as tables: the small forms and the
// shape and position rules over a working list, the result-chain context rules over a result
// chain. Boxes are 40 x 40 characters on lines of expected size 40 x 40 unless a row says
// otherwise; no page is given where a rule needs no ink.
#include "line_rules.h"
#include "line_rules_fixture.h"
#include "segmentation/segmentation_stage.h"

namespace {

using linerules::ChainCase;
using linerules::Row;

constexpr uint16_t kKanji = 0x88A0;

class LineRules : public linerules::LineRulesTest {
protected:
    void SetUp() override { start(); }
};

// ---- Small forms and the shape rules over a working list ----

enum class Call { Refine, LetterCase, SmallKana };

struct RefineCase {
    const char *name;
    Call call;
    std::vector<Row> rows;
    int target;  // the row looked at
    uint16_t expected;
    uint16_t topMark = 0;
    int16_t firstDist = 500;
};

TEST_F(LineRules, SmallFormsAndShapeRules) {
    const RefineCase cases[] = {
        {"O half as tall as the capitals around it",
         Call::LetterCase,
         {{0, 0, 29, 39, {0x8260}}, {32, 20, 51, 39, {0x826E, 0x824F}}, {54, 0, 83, 39, {0x8261}}},
         1,
         0x828F},
        {"o as tall as the capitals around it",
         Call::LetterCase,
         {{0, 0, 29, 39, {0x8260}}, {32, 0, 61, 39, {0x828F, 0x826E}}, {64, 0, 93, 39, {0x8261}}},
         1,
         0x826E},
        {"nothing measured: the lower-case twin",
         Call::LetterCase,
         {{0, 0, 29, 39, {0x8262}}},
         0,
         0x8283,
         0,
         1000},
        {"tsu at 0.6 of the kana height, low",
         Call::SmallKana,
         {{0, 0, 39, 39, {0x834A}}, {42, 16, 65, 39, {0x8363}}, {68, 0, 107, 39, {0x834A}}},
         1,
         0x8362},
        {"tsu at 0.9 of the kana height",
         Call::SmallKana,
         {{0, 0, 39, 39, {0x834A}}, {42, 4, 77, 39, {0x8363}}, {80, 0, 119, 39, {0x834A}}},
         1,
         0x8363},
        {"small o on a box of full kana size",
         Call::SmallKana,
         {{0, 0, 39, 39, {0x82A0}}, {42, 0, 81, 39, {0x82A7, 0x82A8}}, {84, 0, 123, 39, {0x82A0}}},
         1,
         0x82A8},
        {"small o small and low among full kana",
         Call::SmallKana,
         {{0, 0, 39, 39, {0x82A0}}, {42, 16, 65, 39, {0x82A7, 0x82A8}}, {68, 0, 107, 39, {0x82A0}}},
         1,
         0x82A7},
        {"small i as wide as the kana, short and low",
         Call::SmallKana,
         {{0, 0, 39, 39, {0x82A0}}, {42, 8, 81, 39, {0x82A1, 0x82A2}}, {84, 0, 123, 39, {0x82A0}}},
         1,
         0x82A2},
        {"small katakana tsu two thirds of the kana size, level with its neighbours",
         Call::SmallKana,
         {{0, 0, 39, 39, {0x8341}}, {42, 7, 67, 32, {0x8362, 0x8363}}, {70, 0, 109, 39, {0x8341}}},
         1,
         0x8362},
        {"small tsu at 0.9 of the kana height",
         Call::SmallKana,
         {{0, 0, 39, 39, {0x82A0}}, {42, 4, 77, 39, {0x82C1, 0x82C2}}, {80, 0, 119, 39, {0x82A0}}},
         1,
         0x82C2},
        {"small katakana ya at full size",
         Call::SmallKana,
         {{0, 0, 39, 39, {0x834A}}, {42, 0, 81, 39, {0x8383, 0x8384}}, {84, 0, 123, 39, {0x834A}}},
         1,
         0x8384},
        {"a comma high above the band", Call::Refine, {{0, 0, 7, 7, {0x8141}}}, 0, 0x8166},
        {"a learned comma within 600 stays",
         Call::Refine,
         {{0, 0, 7, 7, {0x8141}}},
         0,
         0x8141,
         1,
         600},
        {"a learned comma at 670 is relabelled",
         Call::Refine,
         {{0, 0, 7, 7, {0x8141}}},
         0,
         0x8166,
         1,
         670},
        {"a long flat one below the band", Call::Refine, {{0, 34, 39, 37, {0x8250}}}, 0, 0x8151},
        {"a long flat one on the band", Call::Refine, {{0, 18, 39, 21, {0x8250}}}, 0, 0x817C},
        {"a bracket low in a Latin word",
         Call::Refine,
         {{0, 10, 19, 39, {0x8281}}, {22, 14, 31, 39, {0x8175}}, {34, 10, 53, 39, {0x8281}}},
         1,
         0x8292},
    };
    for (const RefineCase &c : cases) {
        SCOPED_TRACE(c.name);
        LINE_FLD *l = line(c.rows);
        RECG *target = at(l->Rp, c.target);
        target->recgWordB = c.topMark;
        target->dist[0] = c.firstDist;
        measure(l);
        switch (c.call) {
            case Call::Refine:
                EXPECT_EQ(refineRecgCuts(nullptr, l, l->Rp, l->Rp->Np), 1);
                break;
            case Call::LetterCase:
                EXPECT_EQ(eng::fixLetterCase(l, l->Rp, target), 1);
                break;
            case Call::SmallKana:
                eng::fixSmallKana(l, l->Rp, target);
                break;
        }
        EXPECT_EQ(target->code[0], c.expected);
        newField();
    }
}

TEST_F(LineRules, ALogoAtALinesEndLeavesTheLine) {
    // "Sogo" beside a logo disc of 141 x 142: letters 37 to 57 high. The disc leaves the line at
    // either end, not in the middle, not beside fewer than four boxes, nor when a box reaches
    // 1.8 times less than its size; the line's box shrinks to the letters.
    const Row disc{0, 0, 140, 141, {0x819C}};
    const std::vector<Row> sogo = {{205, 23, 242, 80, {0x8272}},
                                   {250, 41, 287, 80, {0x828F}},
                                   {293, 41, 330, 98, {0x8287}},
                                   {336, 41, 373, 80, {0x828F}}};
    auto shifted = [](Row r, int dx) {
        r.left += dx;
        r.right += dx;
        return r;
    };
    struct Case {
        const char *name;
        std::vector<Row> rows;
        int kept;
    };
    std::vector<Row> head{disc}, tail = sogo, middle{sogo[0], sogo[1]}, few{disc};
    head.insert(head.end(), sogo.begin(), sogo.end());
    tail.push_back(shifted(disc, 400));
    middle.push_back(shifted(disc, 380));
    for (const Row &r : {sogo[2], sogo[3]}) middle.push_back(shifted(r, 200));
    few.insert(few.end(), sogo.begin(), sogo.begin() + 3);
    std::vector<Row> nearSize = head;
    nearSize[1] = {150, 0, 242, 80, {0x8272}};  // 93 x 81: more than 1/1.8 of the disc's width
    const Case cases[] = {
        {"at the head", head, 4},
        {"at the tail", tail, 4},
        {"in the middle", middle, 5},
        {"beside three letters", few, 4},
        {"beside a wide letter", nearSize, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LINE_FLD *l = line(c.rows, false, 0, 141);
        EXPECT_EQ(dropOutsizeLineEnd(l), 1);
        EXPECT_EQ(static_cast<int>(firstCodes(l->Rp).size()), c.kept);
        if (c.kept == 4 && c.rows.size() == 5) {
            EXPECT_EQ(l->box[1], 23);
            EXPECT_EQ(l->box[3], 98);
            EXPECT_EQ(l->box[0], 205);
            EXPECT_EQ(l->box[2], 373);
        }
        newField();
    }
}

TEST_F(LineRules, SmallKanaOfAVerticalLineByTheLinesKanaHeight) {
    // A column of full-size kana (あ, 40 x 40) with one small form read in the middle: the
    // small form read on a box nearly as tall as the line's kana takes its full-size form;
    // a box reduced in height keeps it, however wide.
    struct Case {
        const char *name;
        Row middle;
        uint16_t expected;
    } cases[] = {
        {"small ya on a full-height box", {2, 44, 39, 82, {0x82E1, 0x82E2}}, 0x82E2},
        {"small u, narrow, on a full-height box", {8, 44, 31, 82, {0x82A3, 0x82A4}}, 0x82A4},
        {"small katakana a on a full-height box", {1, 44, 38, 81, {0x8340, 0x8341}}, 0x8341},
        {"small yu at two thirds of the height", {12, 50, 37, 76, {0x82E3, 0x82E4}}, 0x82E3},
        {"small ya full width, 0.8 of the height", {0, 46, 39, 77, {0x82E1, 0x82E2}}, 0x82E1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fld_->mode.letterDir = 1;
        LINE_FLD *l =
            line({{0, 0, 39, 39, {0x82A0}}, c.middle, {0, 88, 39, 127, {0x82A0}}}, false, 0, 127);
        measure(l);
        ASSERT_EQ(lineRecgState.letterDir, 1);
        RECG *target = at(l->Rp, 1);
        eng::fixSmallKana(l, l->Rp, target);
        EXPECT_EQ(target->code[0], c.expected);
        newField();
    }
}

TEST_F(LineRules, AKanaAboveItsNeighboursMiddleIsNotSmall) {
    // Three kanji on one height make a good fit; tsu one pixel above or below their centres.
    for (int shift : {-1, 1}) {
        SCOPED_TRACE(shift);
        LINE_FLD *l = line({{0, 0, 39, 39, {kKanji}},
                            {42, 0, 81, 39, {kKanji}},
                            {84, 8 + shift, 107, 31 + shift, {0x8363}},
                            {110, 0, 149, 39, {kKanji}}});
        measure(l);
        ASSERT_GT(lineRecgState.fitCount, 2);
        RECG *tsu = at(l->Rp, 2);
        EXPECT_EQ(eng::fixSmallKana(l, l->Rp, tsu), shift > 0 ? 1 : 0);
        EXPECT_EQ(tsu->code[0], shift > 0 ? 0x8362 : 0x8363);
        newField();
    }
}

TEST_F(LineRules, AnExcludedCodeIsNeverBroughtForward) {
    onlyCodes({0x8141, 0x8143, 0x8145, 0x8250, kKanji});
    LINE_FLD *l = line({{0, 0, 7, 7, {0x8141}}, {10, 34, 49, 37, {0x8250}}});
    measure(l);
    EXPECT_EQ(refineRecgCuts(nullptr, l, l->Rp, l->Rp->Np), 1);
    EXPECT_EQ(firstCodes(l->Rp), (std::vector<uint16_t>{0x8141, 0x8250}));
    // The raised-mark rule answers as not applied, so the later rules still run.
    const eng::RuleBox b = eng::makeRuleBox(nullptr, l, l->Rp, at(l->Rp, 0));
    EXPECT_EQ(eng::fixRaisedMarks(b), 0);
}

TEST_F(LineRules, AlternativesAreRefinedBeforeTheirBoxes) {
    // A comma high above the band on an alternative of the first box.
    LINE_FLD *l = line({{0, 0, 7, 7, {0x8143}}, {10, 0, 49, 39, {kKanji}}});
    measure(l);
    RECG *alt = allocRecg();
    *alt = *at(l->Rp, 0);
    alt->PASS = SEG_PASS_ALTERNATIVE;
    alt->Bp = nullptr;
    alt->Np = at(l->Rp, 1);
    alt->Dp = nullptr;
    at(l->Rp, 0)->Dp = alt;
    EXPECT_EQ(refineRecgCuts(nullptr, l, l->Rp, l->Rp->Np), 1);
    EXPECT_EQ(alt->code[0], 0x8166);
    EXPECT_EQ(at(l->Rp, 0)->code[0], 0x8166);
}

TEST_F(LineRules, ALongLineIsRefinedWithoutDeepRecursion) {
    std::vector<Row> rows;
    for (int i = 0; i < 2000; ++i) rows.push_back({i * 42, 0, i * 42 + 39, 39, {kKanji}});
    rows.push_back({2000 * 42, 0, 2000 * 42 + 7, 7, {0x8141}});
    LINE_FLD *l = line(rows);
    measure(l);
    EXPECT_EQ(refineRecgCuts(nullptr, l, l->Rp, l->Rp->Np), 1);
    EXPECT_EQ(l->Rp->Bp->code[0], 0x8166);
}

TEST_F(LineRules, ListedPunctuationAndQuotes) {
    LINE_FLD *l = line({{0, 0, 9, 9, {0x8250, 0x819B, 0x8141}},
                        {0, 0, 9, 9, {0x8250, 0x88EA}},
                        {0, 0, 9, 9, {0x8250, 0x8144, 0x8143, 0x8166}}});
    RECG *a = at(l->Rp, 0), *b = at(l->Rp, 1), *c = at(l->Rp, 2);
    EXPECT_EQ(promoteListedPunct(a), 1);
    EXPECT_EQ(a->code[0], 0x8142);
    EXPECT_EQ(promoteListedPunct(b), 0);
    EXPECT_EQ(dropCandsBeforeQuote(c), 1);
    EXPECT_EQ(c->candCount, 2);
    EXPECT_EQ(c->code[0], 0x8166);  // the comma counts as the quote and is rewritten
    EXPECT_EQ(c->dist[0], 700);
    EXPECT_EQ(c->code[1], 0x8166);
    EXPECT_EQ(c->code[2], 0x8140);
    EXPECT_EQ(dropCandsBeforeQuote(b), 0);
}

// ---- Result-chain context rules ----

// The three passes in line recognition's order over the field's one line.
void runPasses(FLD *fld, LINE_FLD *l) {
    ASSERT_EQ(repairResultMerges(nullptr, fld, l, l->Rrp, l->Rrp->Np), 1);
    ASSERT_EQ(fixLookalikesByContext(nullptr, fld, l, l->Rrp, l->Rrp->Np), 1);
    ASSERT_EQ(fixMarksAndSmallKana(nullptr, fld, l, l->Rrp, l->Rrp->Np), 1);
}

TEST_F(LineRules, ResultChainRules) {
    const std::vector<ChainCase> &cases = linerules::resultChainCases();
    for (const ChainCase &c : cases) {
        SCOPED_TRACE(c.name);
        LINE_FLD *l = line(c.rows, true);
        measure(l, true);
        runPasses(fld_, l);
        EXPECT_EQ(firstCodes(l->Rrp), c.expected);
        newField();
    }
}

TEST_F(LineRules, LearnedReadingsAndTheMarkSkip) {
    struct Case {
        int16_t dist;
        uint8_t skip;
        bool joined;
    };
    for (const Case &c :
         {Case{669, 0, true}, Case{669, 1, false}, Case{670, 0, true}, Case{670, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.dist) + " skip " + std::to_string(c.skip));
        fld_->mode.modeFlagC = c.skip;
        LINE_FLD *l = line({{0, 4, 35, 39, {0x834A}}, {36, 0, 43, 9, {0x814A}}}, true);
        RECG *mark = at(l->Rrp, 1);
        mark->recgWordB = 1;
        mark->dist[0] = c.dist;
        measure(l, true);
        runPasses(fld_, l);
        const std::vector<uint16_t> expected =
            c.joined ? std::vector<uint16_t>{0x834B} : std::vector<uint16_t>{0x834A, 0x814A};
        EXPECT_EQ(firstCodes(l->Rrp), expected);
        newField();
    }
    // The look-alike pass skips a learned reading within 669 whatever the mode says.
    for (uint8_t skip : {0, 1}) {
        fld_->mode.modeFlagC = skip;
        LINE_FLD *l = line({{0, 10, 29, 29, {0x8181}}}, true);
        at(l->Rrp, 0)->recgWordB = 1;
        at(l->Rrp, 0)->dist[0] = 669;
        measure(l, true);
        runPasses(fld_, l);
        EXPECT_EQ(at(l->Rrp, 0)->code[0], 0x8181);
        newField();
    }
}

TEST_F(LineRules, AOneBesideABarBetweenDigitsStaysADigit) {
    // A hyphen in a number read as the kanji numeral one: the one beside it is no dash, as it
    // is beside a numeral that stands among kanji or without a digit beyond it.
    constexpr uint16_t kOne = 0x8250, kBar = 0x88EA, kMinus = 0x817C;
    struct Case {
        const char *name;
        std::vector<Row> rows;
        std::vector<uint16_t> expected;
    };
    const Case cases[] = {
        {"7 1 - 6",
         {{0, 0, 29, 39, {0x8256}},
          {36, 0, 47, 39, {kOne}},
          {56, 18, 75, 21, {kBar}},
          {80, 0, 109, 39, {0x8255}}},
         {0x8256, kOne, kMinus, 0x8255}},
        {"8 - 1 - 8",
         {{0, 0, 29, 39, {0x8257}},
          {34, 18, 53, 21, {kBar}},
          {60, 0, 71, 39, {kOne}},
          {78, 18, 97, 21, {kBar}},
          {102, 0, 131, 39, {0x8257}}},
         {0x8257, kMinus, kOne, kMinus, 0x8257}},
        {"a one after two, the kanji numeral",
         {{0, 0, 39, 39, {0x93F1}}, {46, 0, 57, 39, {kOne}}},
         {0x93F1, kMinus}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LINE_FLD *l = line(c.rows, true);
        measure(l, true);
        runPasses(fld_, l);
        EXPECT_EQ(firstCodes(l->Rrp), c.expected);
        newField();
    }
}

TEST_F(LineRules, ClosingAnglesAreSoughtAcrossLines) {
    LINE_FLD *a = line({{0, 0, 39, 39, {kKanji}}, {42, 0, 81, 39, {0x8171}}}, true);
    LINE_FLD *b = line({{0, 0, 39, 39, {kKanji}}, {42, 0, 81, 39, {0x8184}}}, true, 60, 99);
    EXPECT_EQ(findClosingAngle(fld_, a, at(a->Rrp, 1)), 0x8184);
    at(b->Rrp, 0)->code[0] = 0x8183;
    EXPECT_EQ(findClosingAngle(fld_, a, at(a->Rrp, 1)), 0);
    EXPECT_EQ(findClosingAngle(fld_, b, at(b->Rrp, 1)), 0);
}

TEST_F(LineRules, TheFromRecordEntriesStartAtTheRecord) {
    LINE_FLD *l = line({{0, 10, 29, 29, {0x8181}}, {32, 10, 61, 29, {0x8181}}}, true);
    measure(l, true);
    EXPECT_EQ(rerecogLineFromRecg(nullptr, fld_, l, l->Rrp, at(l->Rrp, 1)), 1);
    EXPECT_EQ(firstCodes(l->Rrp), (std::vector<uint16_t>{0x8181, 0x93F1}));
    LINE_FLD *m = line({{0, 0, 39, 39, {kKanji}}, {42, 16, 65, 39, {0x82A1}}}, true, 60, 99);
    EXPECT_EQ(fixNarrowSymbolsFromRecg(nullptr, fld_, m, m->Rrp, at(m->Rrp, 1)), 1);
    EXPECT_EQ(at(m->Rrp, 1)->code[0], 0x82A2);
}

}  // namespace
