// The Chinese best-path step and its shape factor over hand-built cut graphs with scripted
// distances, and the character-pair context on GB codes (its decisions on a pair table are
// the shared body's: segmentation's PairContext tests).
#include <gtest/gtest.h>

#include "chn_line_fixture.h"
#include "chn_line_passes.h"

namespace chn_path_test {

using chntest::ChnLine;
using chntest::GbSetLoaded;

constexpr uint16_t kHan = 0xB0A1;     // 啊
constexpr uint16_t kHan2 = 0xB0A2;    // 阿
constexpr uint16_t kDot = 0xD8BC;     // 丶, a radical
constexpr uint16_t kDigit1 = 0xA3B1;  // １
constexpr uint16_t kDigit2 = 0xA3B2;  // ２
constexpr uint16_t kMinus = 0xA3AD;   // －
constexpr uint16_t kMiddle = 0xA1A4;  // ・
constexpr uint16_t kComma = 0xA3AC;   // ，

TEST(ChnBestPath, WithoutTheGbSetEveryFactorIsOne) {
    // Three boxes read at 500, 600, 700; a merge of the first two at m. The merge costs m for
    // each piece it covers.
    const struct {
        int16_t merged;
        std::vector<uint16_t> path;
    } cases[] = {
        {540, {kHan2, kHan + 2}},           // 1080 < 1100
        {560, {kHan, kHan + 1, kHan + 2}},  // 1120 > 1100
    };
    for (const auto &c : cases) {
        GbSetLoaded none(false);
        ChnLine l;
        RECG *a = l.add({0, 5, 19, 44}, {kHan}, {500});
        RECG *b = l.add({22, 5, 41, 44}, {kHan + 1}, {600});
        l.add({44, 5, 63, 44}, {kHan + 2}, {700});
        l.alternative(a, b, {kHan2}, {c.merged});
        ASSERT_EQ(buildBestPathChain(&l.mode, l.line, l.list, &l.line->Rrp), 1);
        EXPECT_EQ(ChnLine::codes(l.line->Rrp), c.path) << c.merged;
    }
}

TEST(ChnBestPath, TheShapeFactorDecidesWhileTheGbSetIsLoaded) {
    // 丶 read from one piece costs twice its distance: the merge over both pieces wins.
    for (bool loaded : {false, true}) {
        GbSetLoaded set(loaded);
        ChnLine l;
        RECG *a = l.add({0, 5, 19, 44}, {kDot}, {500});
        RECG *b = l.add({24, 5, 43, 44}, {kHan}, {500});
        l.alternative(a, b, {kHan2}, {540});
        ASSERT_EQ(buildBestPathChain(&l.mode, l.line, l.list, &l.line->Rrp), 1);
        const std::vector<uint16_t> path =
            loaded ? std::vector<uint16_t>{kHan2} : std::vector<uint16_t>{kDot, kHan};
        EXPECT_EQ(ChnLine::codes(l.line->Rrp), path) << loaded;
    }
}

TEST(ChnBestPath, ThreePiecesWhoseFirstTwoAreSeparateDigitsStayApart) {
    for (bool loaded : {false, true}) {
        GbSetLoaded set(loaded);
        ChnLine l;
        RECG *a = l.add({0, 5, 15, 44}, {kDigit1}, {600});
        l.add({20, 5, 35, 44}, {kDigit2}, {600});
        RECG *c = l.add({38, 5, 60, 44}, {kHan}, {600});
        l.alternative(a, c, {kHan2}, {500});
        ASSERT_EQ(buildBestPathChain(&l.mode, l.line, l.list, &l.line->Rrp), 1);
        const std::vector<uint16_t> path =
            loaded ? std::vector<uint16_t>{kDigit1, kDigit2, kHan} : std::vector<uint16_t>{kHan2};
        EXPECT_EQ(ChnLine::codes(l.line->Rrp), path) << loaded;
    }
}

// The factor of one node in a line of three boxes: left (0..19), middle, right (44..63).
struct FactorCase {
    const char *name;
    std::array<int, 4> middle;
    uint16_t code;
    float factor;
};

TEST(ChnShapeFactor, SingleBoxes) {
    GbSetLoaded set;
    const FactorCase cases[] = {
        {"a hanzi standing apart", {22, 5, 41, 44}, kHan, 1.0f},
        {"丶 from one piece", {22, 5, 41, 44}, kDot, 2.0f},
        {"a low symbol touching its right neighbour only", {24, 30, 43, 37}, kComma, 10.0f},
        {"a low symbol touching its left neighbour only", {20, 30, 30, 37}, kComma, 10.0f},
        {"a tall symbol touching its right neighbour", {24, 5, 43, 44}, kComma, 1.2f},
        {"a low symbol touching both: ten times for each", {20, 30, 43, 37}, kComma, 100.0f},
        {"a low symbol standing apart", {24, 30, 40, 37}, kComma, 1.0f},
        {"a low digit touching", {24, 30, 43, 37}, kDigit1, 1.0f},
    };
    for (const auto &c : cases) {
        ChnLine l;
        l.add({0, 5, 19, 44}, {kHan});
        RECG *m = l.add(c.middle, {c.code});
        l.add({44, 5, 63, 44}, {kHan});
        EXPECT_FLOAT_EQ(charShapeFactor_CHN(l.line, m, m), c.factor) << c.name;
    }
}

TEST(ChnShapeFactor, NarrowReadingWithDigitAlternatives) {
    GbSetLoaded set;
    ChnLine l;
    RECG *a = l.add({0, 5, 9, 44}, {kHan});
    RECG *b = l.add({14, 5, 23, 44}, {kDigit1});
    l.alternative(a, b, {kDigit1});
    EXPECT_FLOAT_EQ(charShapeFactor_CHN(l.line, a, a), 1.0f);  // one digit alternative
    l.alternative(a, b, {kDigit2});
    // Taller than wide, its first alternative a digit whose own next alternative is a digit.
    EXPECT_FLOAT_EQ(charShapeFactor_CHN(l.line, a, a), 10.0f);
}

TEST(ChnShapeFactor, LettersBesideALooseDotAreHalved) {
    GbSetLoaded set;
    ChnLine l;
    RECG *i = l.add({0, 5, 9, 44}, {0xA3C9});       // Ｉ
    RECG *dot = l.add({14, 38, 19, 44}, {0xA3AE});  // ． standing apart
    l.alternative(i, dot, {0xA3E9});                // ｉ ends where the dot ends
    EXPECT_FLOAT_EQ(charShapeFactor_CHN(l.line, i, i), 0.5f);
    dot->box[0] = 10;  // touching: no halving
    EXPECT_FLOAT_EQ(charShapeFactor_CHN(l.line, i, i), 1.0f);
}

// The factor of a merged alternative of the two boxes a and b (and c when given).
struct MergeCase {
    const char *name;
    uint16_t first, second;
    int secondLeft;  // 20 touches the first piece, which ends at 19
    uint16_t merged;
    float factor;
};

TEST(ChnShapeFactor, MergedAlternatives) {
    GbSetLoaded set;
    const MergeCase cases[] = {
        {"Ｕ over Ｌ and ｔ", 0xA3CC, 0xA3F4, 22, 0xA3D5, 100.0f},
        {"Ｕ over other letters", 0xA3CC, 0xA3E9, 22, 0xA3D5, 1.0f},
        {"a unit sign over pieces", kHan, kHan2, 22, 0xA94C, 100.0f},
        {"a digit over a digit and a minus", kDigit1, kMinus, 22, kDigit2, 100.0f},
        {"a digit over a digit and a loose middle dot", kDigit1, kMiddle, 22, kDigit2, 100.0f},
        {"a digit over a digit and a touching middle dot", kDigit1, kMiddle, 20, kDigit2, 1.0f},
        // Row 3 counts as symbols here, digits included: pieces of two symbols double.
        {"a hanzi over a digit and a minus", kDigit1, kMinus, 22, kHan, 200.0f},
        {"a unit sign over two letters", 0xA3ED, 0xA3ED, 22, 0xA94C, 200.0f},
        {"a hanzi over two hanzi", kHan, kHan2, 22, kHan, 1.0f},
        {"丶 over two pieces", kHan, kHan2, 22, kDot, 1.0f},
        {"a narrow hanzi over two pieces", kHan, kHan2, 22, kHan, 1.0f},
    };
    for (const auto &c : cases) {
        ChnLine l;
        RECG *a = l.add({0, 5, 19, 44}, {c.first});
        RECG *b = l.add({c.secondLeft, 5, c.secondLeft + 19, 44}, {c.second});
        l.add({70, 5, 89, 44}, {kHan});
        RECG *m = l.alternative(a, b, {c.merged});
        EXPECT_FLOAT_EQ(charShapeFactor_CHN(l.line, m, a), c.factor) << c.name;
    }
}

TEST(ChnShapeFactor, NarrowNonSymbolMergeAndSymbolPieces) {
    GbSetLoaded set;
    ChnLine l;
    // Two thin symbol pieces merged into a narrow, tall hanzi: 10, doubled for symbol pieces
    // of which the merge is the first alternative.
    RECG *a = l.add({0, 5, 5, 44}, {0xA1AE});
    RECG *b = l.add({8, 5, 13, 44}, {0xA1AF});
    l.add({60, 5, 79, 44}, {kHan});
    RECG *m = l.alternative(a, b, {kHan});
    EXPECT_FLOAT_EQ(charShapeFactor_CHN(l.line, m, a), 20.0f);
}

TEST(ChnShapeFactor, WideMergesOfDigitLikePiecesStandingApart) {
    GbSetLoaded set;
    ChnLine l;
    // Ｏ and ｌ apart, the merge wider than twice the expected width: two characters.
    RECG *a = l.add({0, 5, 39, 44}, {0xA3CF});
    RECG *b = l.add({45, 5, 84, 44}, {0xA3EC});
    l.add({90, 5, 109, 44}, {kHan});
    RECG *m = l.alternative(a, b, {kHan});
    EXPECT_FLOAT_EQ(charShapeFactor_CHN(l.line, m, a), 100.0f);
    b->code[0] = kHan2;
    EXPECT_FLOAT_EQ(charShapeFactor_CHN(l.line, m, a), 1.0f);
}

TEST(ChnShapeFactor, VerticalLinesGetTheRadicalFactorOnly) {
    GbSetLoaded set;
    for (int16_t dir : {0, 1}) {
        ChnLine l(dir);
        l.add({0, 5, 19, 44}, {kHan});
        RECG *low = l.add({20, 30, 30, 37}, {kComma});
        RECG *dot = l.add({40, 5, 59, 44}, {kDot});
        l.add({62, 5, 81, 44}, {kHan});
        EXPECT_FLOAT_EQ(charShapeFactor_CHN(l.line, dot, dot), 2.0f) << dir;
        // The low comma touching its left neighbour: ten times on a horizontal line only.
        EXPECT_FLOAT_EQ(charShapeFactor_CHN(l.line, low, low), dir == 1 ? 1.0f : 10.0f) << dir;
    }
}

// A field's line whose result chain reads the codes, one box of 40 per code.
LINE_FLD *resultLine(FLD *fld, int top, std::initializer_list<uint16_t> codes) {
    LINE_FLD *l = enginetest::addLine(&fld->Lp, 0, top, 399, top + 39);
    int x = 0;
    for (uint16_t c : codes) {
        RECG *r = enginetest::addRecg(&l->Rrp, x, top, x + 39, top + 39, c);
        r->candCount = 1;
        x += 40;
    }
    return l;
}

TEST(ChnPairContext, KatakanaRunsAreCountedOnGbCodes) {
    enginetest::PoolScope pools;
    FLD *flds = nullptr;
    FLD *fld = enginetest::addFld(&flds, 0, 0, 399, 199);
    // 啊ア | イ ハ － | ー 啊: the run around ハ crosses into both neighbouring lines.
    LINE_FLD *a = resultLine(fld, 0, {kHan, 0xA5A2});
    LINE_FLD *b = resultLine(fld, 40, {0xA5A4, 0xA5CF, kMinus});
    LINE_FLD *c = resultLine(fld, 80, {0xA960, kHan});
    RECG *centre = b->Rrp->Np->Np;
    EXPECT_EQ(countKatakanaRun_CHN(b->Rrp, centre, c, a), 5);
    EXPECT_EQ(countKatakanaRun_CHN(b->Rrp, centre, nullptr, nullptr), 3);
    centre->code[0] = 0xA5F6;  // ヶ ends the katakana rows of the run
    EXPECT_EQ(countKatakanaRun_CHN(b->Rrp, centre, c, a), 5);
    centre->code[0] = 0x836E;  // Shift_JIS ハ is no GB katakana: the run before it only
    EXPECT_EQ(countKatakanaRun_CHN(b->Rrp, centre, c, a), 2);
    freeFldList(&flds);
}

TEST(ChnPairContext, WithoutAPairTableNothingChanges) {
    enginetest::PoolScope pools;
    FLD *flds = nullptr;
    FLD *fld = enginetest::addFld(&flds, 0, 0, 399, 199);
    LINE_FLD *l = resultLine(fld, 0, {0xA5A2, 0xA5CF, 0xA5A6});
    RECG *centre = l->Rrp->Np->Np;
    centre->code[1] = 0xA5D0;  // ハ or バ
    centre->candCount = 2;
    ASSERT_EQ(applyPairContext_CHN(nullptr, fld, l, l->Rrp, l->Rrp->Np), 1);
    EXPECT_EQ(centre->code[0], 0xA5CF);
    EXPECT_EQ(centre->code[1], 0xA5D0);
    freeFldList(&flds);
}

}  // namespace chn_path_test
