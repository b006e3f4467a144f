// The second pass's three rule passes over a result chain in GB codes (applyLineSymbolRules_CHN,
// applyLineCharRules_CHN, applyLineKanaRules_CHN): the base build's own test lines with the GB
// codes of the same characters, and the rules where this build differs from the base (voicing
// marks, the semi-voiced mark, the degree sign, the stroke's ｉ, ｔ + ｚ), each beside the same
// body in the base's codes. The same characters are found through the code-page converter.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "chn_line_passes.h"
#include "chn_same_char.h"
#include "chn_stage.h"
#include "engine_state.h"
#include "result_chain_cases.h"
#include "segmentation/line_code_set.h"
#include "test_lists.h"

namespace chn_chain_rules_test {

using linerules::Row;

using chntest::gbOfSameChar;
using chntest::gbOfSameChars;

// One horizontal field; its lines' result chains are written as rows, on lines of expected
// size 40 x 40 (as the base's test lines).
struct ChainField {
    enginetest::PoolScope pools;
    FLD *flds = nullptr;
    FLD *fld = nullptr;
    std::vector<uint8_t> ink;
    CharPage page{nullptr, 0, 0};

    ChainField() {
        fld = appendFld(&flds);
        fmodeInit(&fld->mode);
        fld->mode.letterDir = 0;
    }
    ~ChainField() { freeFldList(&flds); }

    LINE_FLD *line(const std::vector<Row> &rows, uint16_t blank, int top = 0, int bottom = 39) {
        LINE_FLD *l = appendLineFld(&fld->Lp);
        l->box[0] = 0;
        l->box[1] = top;
        l->box[2] = 2000;
        l->box[3] = bottom;
        l->lineWord[LINE_CHAR_W] = 40;
        l->lineWord[LINE_CHAR_H] = 40;
        l->lineWord[LINE_GAP_W] = 4;
        l->lineWord[LINE_PITCH] = 44;
        l->lineWord[LINE_RELIABLE_DIST] = 1100;
        for (const Row &row : rows) {
            RECG *r = appendRecg(&l->Rrp);
            r->box[0] = row.left;
            r->box[1] = row.top;
            r->box[2] = row.right;
            r->box[3] = row.bottom;
            for (int i = 0; i < 10; ++i) {
                const bool given = i < static_cast<int>(row.codes.size());
                r->code[i] = given ? row.codes[static_cast<size_t>(i)] : blank;
                r->dist[i] = static_cast<int16_t>(given ? 500 + 100 * i : 0x7FFF);
            }
            r->candCount = static_cast<int16_t>(row.codes.size());
            r->PASS = row.pass;
        }
        eng::resetLineRecgState();
        lineRecgState.letterDir = 0;
        setLineStatsFromLine(l);
        measureLineCharSizes(l->Rrp, l->Rrp->Np);
        return l;
    }
    // A 1-bit page of 64 x 64 pixels with the rectangles inked (black bits set).
    void inked(const std::vector<std::array<int, 4>> &rects) {
        ink.assign(8 * 64, 0);
        for (const auto &b : rects) {
            for (int y = b[1]; y <= b[3]; ++y) {
                for (int x = b[0]; x <= b[2]; ++x) ink[y * 8 + x / 8] |= 0x80 >> (x % 8);
            }
        }
        page = CharPage{ink.data(), 8, 64};
    }
    const CharPage *pageOrNull() const { return page.data != nullptr ? &page : nullptr; }
};

std::vector<uint16_t> firstCodes(const RECG *head) {
    std::vector<uint16_t> codes;
    for (const RECG *r = head->Np; r != head; r = r->Np) codes.push_back(r->code[0]);
    return codes;
}

// The three passes in line recognition's order: this build's names, or the same bodies in the
// base's codes.
void runGb(ChainField &f, LINE_FLD *l) {
    const CharPage *p = f.pageOrNull();
    ASSERT_EQ(applyLineSymbolRules_CHN(p, f.fld, l, l->Rrp, l->Rrp->Np), 1);
    ASSERT_EQ(applyLineCharRules_CHN(p, f.fld, l, l->Rrp, l->Rrp->Np), 1);
    ASSERT_EQ(applyLineKanaRules_CHN(p, f.fld, l, l->Rrp, l->Rrp->Np), 1);
}
void runBase(ChainField &f, LINE_FLD *l) {
    const eng::LineCodeSet &k = eng::kShiftJisLineCodes;
    const CharPage *p = f.pageOrNull();
    ASSERT_EQ(eng::repairResultMergesIn(k, p, f.fld, l, l->Rrp, l->Rrp->Np), 1);
    ASSERT_EQ(eng::fixLookalikesByContextIn(k, p, f.fld, l, l->Rrp, l->Rrp->Np), 1);
    ASSERT_EQ(eng::fixMarksAndSmallKanaIn(k, p, f.fld, l, l->Rrp, l->Rrp->Np), 1);
}

TEST(ChnChainRules, TheBaseLinesInGbCodesGiveTheBasesResults) {
    // Where this build's passes differ from the base's, what they leave instead.
    const std::map<std::string, std::vector<uint16_t>> differs = {
        // ゛ is not joined as a voicing mark: カ and the mark stay.
        {"a voicing mark after ka", {0xA5AB, 0xA961}},
    };
    size_t differing = 0;
    for (const linerules::ChainCase &c : linerules::resultChainCases()) {
        SCOPED_TRACE(c.name);
        std::vector<Row> rows = c.rows;
        for (Row &row : rows) {
            row.codes = gbOfSameChars(row.codes);
            for (uint16_t code : row.codes) ASSERT_NE(code, 0) << "a character GB lacks";
        }
        ChainField f;
        LINE_FLD *l = f.line(rows, 0xA1A1);
        runGb(f, l);
        const auto differ = differs.find(c.name);
        differing += differ != differs.end() ? 1 : 0;
        EXPECT_EQ(firstCodes(l->Rrp),
                  differ != differs.end() ? differ->second : gbOfSameChars(c.expected));
    }
    EXPECT_EQ(differing, differs.size());
}

TEST(ChnChainRules, OnlyQuotesJoinAsVoicingMarksAndTheSemiVoicedMarkNever) {
    // A kana and a mark after it, placed as the base's test line places them, in GB codes and
    // in the Shift_JIS codes of the same characters; what each leaves (one code: joined).
    struct Case {
        const char *name;
        uint16_t gbKana, gbMark;
        std::vector<uint16_t> gb;
        uint16_t baseKana, baseMark;
        std::vector<uint16_t> base;
    } cases[] = {
        {"“ after カ", 0xA5AB, 0xA1B0, {0xA5AC}, 0x834A, 0x8167, {0x834B}},
        {"” after カ", 0xA5AB, 0xA1B1, {0xA5AC}, 0x834A, 0x8168, {0x834B}},
        {"” after へ", 0xA4D8, 0xA1B1, {0xA5D9}, 0x82D6, 0x8168, {0x8378}},
        {"“ after ウ", 0xA5A6, 0xA1B0, {0xA5F4}, 0x8345, 0x8167, {0x8394}},
        {"゛ after カ", 0xA5AB, 0xA961, {0xA5AB, 0xA961}, 0x834A, 0x814A, {0x834B}},
        {"’ after カ", 0xA5AB, 0xA1AF, {0xA5AB, 0xA1AF}, 0x834A, 0x8166, {0x834A, 0x8166}},
        {"“ after ア, which takes no mark",
         0xA5A2,
         0xA1B0,
         {0xA5A2, 0xA1B0},
         0x8341,
         0x8167,
         {0x8341, 0x8167}},
        {"゜ after ホ", 0xA5DB, 0xA962, {0xA5DB, 0xA962}, 0x837A, 0x814B, {0x837C}},
        {"° after ホ", 0xA5DB, 0xA1E3, {0xA5DB, 0xA1E3}, 0x837A, 0x818B, {0x837C}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            ChainField f;
            LINE_FLD *l = f.line({{0, 4, 35, 39, {c.gbKana}}, {36, 0, 43, 9, {c.gbMark}}}, 0xA1A1);
            runGb(f, l);
            EXPECT_EQ(firstCodes(l->Rrp), c.gb);
        }
        ChainField f;
        LINE_FLD *l = f.line({{0, 4, 35, 39, {c.baseKana}}, {36, 0, 43, 9, {c.baseMark}}}, 0x8140);
        runBase(f, l);
        EXPECT_EQ(firstCodes(l->Rrp), c.base);
    }
}

TEST(ChnChainRules, NoRuleMakesTheDegreeSignTheSemiVoicedMarkOrACaret) {
    // Three records (before, the mark, after) in GB codes and in the Shift_JIS codes of the same
    // characters (a hanzi: 亜); the look-alike pass leaves the GB mark as it is.
    struct Case {
        const char *name;
        std::array<uint16_t, 3> gb, base;
        uint16_t baseMark;  // what the base body makes of the mark
    } cases[] = {
        {"゜ after a digit", {0xA3B3, 0xA962, 0xA3B4}, {0x8252, 0x814B, 0x8253}, 0x818B},
        {"° after a hanzi", {0xB0A1, 0xA1E3, 0xB0A1}, {0x88A0, 0x818B, 0x88A0}, 0x814B},
        {"＾ between letters", {0xA3C1, 0xA3DE, 0xA3C2}, {0x8260, 0x814F, 0x8261}, 0x814F},
        {"＾ between hanzi", {0xB0A1, 0xA3DE, 0xB0A1}, {0x88A0, 0x814F, 0x88A0}, 0x814F},
    };
    auto lineOf = [](ChainField &f, const std::array<uint16_t, 3> &codes, uint16_t blank) {
        return f.line(
            {{0, 0, 39, 39, {codes[0]}}, {42, 0, 49, 9, {codes[1]}}, {52, 0, 91, 39, {codes[2]}}},
            blank);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            ChainField f;
            LINE_FLD *l = lineOf(f, c.gb, 0xA1A1);
            ASSERT_EQ(applyLineCharRules_CHN(nullptr, f.fld, l, l->Rrp, l->Rrp->Np), 1);
            EXPECT_EQ(firstCodes(l->Rrp)[1], c.gb[1]);
        }
        ChainField f;
        LINE_FLD *l = lineOf(f, c.base, 0x8140);
        ASSERT_EQ(eng::fixLookalikesByContextIn(eng::kShiftJisLineCodes, nullptr, f.fld, l, l->Rrp,
                                                l->Rrp->Np),
                  1);
        EXPECT_EQ(firstCodes(l->Rrp)[1], c.baseMark);
    }
}

TEST(ChnChainRules, TheStrokeAnalysisNeverYieldsSmallI) {
    // A stroke with a dot above it at the top of the line: rows 0-5 inked, 6-9 empty, 10-39
    // inked, over eight columns.
    for (bool gb : {true, false}) {
        SCOPED_TRACE(gb ? "GB" : "base body");
        ChainField f;
        f.inked({{10, 0, 17, 5}, {10, 10, 17, 39}});
        const uint16_t ell = gb ? 0xA3EC : 0x828C;
        LINE_FLD *l = f.line({{10, 0, 17, 39, {ell}}}, gb ? 0xA1A1 : 0x8140);
        if (gb) {
            ASSERT_EQ(applyLineKanaRules_CHN(&f.page, f.fld, l, l->Rrp, l->Rrp->Np), 1);
            EXPECT_EQ(firstCodes(l->Rrp), std::vector<uint16_t>{0xA3EC});
        } else {
            ASSERT_EQ(eng::fixMarksAndSmallKanaIn(eng::kShiftJisLineCodes, &f.page, f.fld, l,
                                                  l->Rrp, l->Rrp->Np),
                      1);
            EXPECT_EQ(firstCodes(l->Rrp), std::vector<uint16_t>{0x8289});
        }
    }
    // The rest of the analysis stays: a thin stroke of one ink group is ／.
    ChainField f;
    f.inked({{20, 0, 20, 39}});
    LINE_FLD *l = f.line({{18, 0, 37, 39, {0xA3A1}}}, 0xA1A1);
    ASSERT_EQ(applyLineKanaRules_CHN(&f.page, f.fld, l, l->Rrp, l->Rrp->Np), 1);
    EXPECT_EQ(firstCodes(l->Rrp), std::vector<uint16_t>{0xA3AF});
}

TEST(ChnChainRules, TouchingTAndZStayApartAndAreNotReadAgain) {
    for (bool gb : {true, false}) {
        SCOPED_TRACE(gb ? "GB" : "base body");
        ChainField f;
        f.inked({{0, 10, 19, 39}, {20, 10, 39, 39}});
        const uint16_t t = gb ? 0xA3F4 : 0x8294, z = gb ? 0xA3FA : 0x829A;
        LINE_FLD *l = f.line({{0, 10, 19, 39, {t}}, {20, 10, 39, 39, {z}}}, gb ? 0xA1A1 : 0x8140);
        if (gb) {
            ASSERT_EQ(applyLineSymbolRules_CHN(&f.page, f.fld, l, l->Rrp, l->Rrp->Np), 1);
            EXPECT_EQ(firstCodes(l->Rrp), (std::vector<uint16_t>{t, z}));
        } else {
            // The base body joins them and reads the union again (here by the dictionary path,
            // which has no templates) before it makes the record セ.
            ASSERT_EQ(eng::allocMatchContext(), 1);
            EXPECT_EQ(eng::repairResultMergesIn(eng::kShiftJisLineCodes, &f.page, f.fld, l, l->Rrp,
                                                l->Rrp->Np),
                      1);
            eng::freeMatchContext();
            EXPECT_EQ(firstCodes(l->Rrp), std::vector<uint16_t>{0x835A});
        }
    }
}

TEST(ChnChainRules, ClosingAnglesAreFoundByCharacter) {
    struct Case {
        const char *name;
        uint16_t closing;
        uint16_t first;  // what ＜ becomes
    } cases[] = {
        // The opening form of ＞ is ＜ (0xA3BC), not the code below it (＝ 0xA3BD).
        {"＞ ahead", 0xA3BE, 0xA3BC},
        {"〉 ahead", 0xA1B5, 0xA1B4},
        {"none ahead: く after a hanzi", 0xB0A1, 0xA4AF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChainField f;
        LINE_FLD *l = f.line({{0, 0, 39, 39, {0xB0A1}},
                              {42, 0, 61, 39, {0xA3BC}},
                              {64, 0, 103, 39, {0xB0A1}},
                              {106, 0, 125, 39, {c.closing}}},
                             0xA1A1);
        EXPECT_EQ(findClosingAngle(f.fld, l, l->Rrp->Np->Np),
                  c.closing == 0xB0A1 ? 0 : static_cast<int>(c.closing));
        ASSERT_EQ(applyLineKanaRules_CHN(nullptr, f.fld, l, l->Rrp, l->Rrp->Np), 1);
        EXPECT_EQ(firstCodes(l->Rrp)[1], c.first);
    }
}

TEST(ChnChainRules, TheBaseNamesOfThisBuildReadGbCodes) {
    // What line recognition's second pass and post-correction call in this build.
    ChainField f;
    LINE_FLD *l = f.line({{0, 18, 3, 21, {0xA1A4}},
                          {8, 18, 11, 21, {0xA1A4}},
                          {16, 18, 19, 21, {0xA1A4}},
                          {24, 10, 53, 29, {0xA3BD}},
                          {56, 4, 91, 39, {0xA5AB}},
                          {92, 0, 99, 9, {0xA1B0}}},
                         0xA1A1);
    ASSERT_EQ(repairResultMerges(nullptr, f.fld, l, l->Rrp, l->Rrp->Np), 1);
    ASSERT_EQ(fixLookalikesByContext(nullptr, f.fld, l, l->Rrp, l->Rrp->Np), 1);
    ASSERT_EQ(fixMarksAndSmallKana(nullptr, f.fld, l, l->Rrp, l->Rrp->Np), 1);
    EXPECT_EQ(firstCodes(l->Rrp), (std::vector<uint16_t>{0xA1AD, 0xB6FE, 0xA5AC}));  // …二ガ
}

TEST(ChnChainRules, EveryNamedCharacterHasItsGbCodeBothWays) {
    // Every Shift_JIS code the set maps is the GB code of the same character; every GB code it
    // reads back maps to it again.
    int mapped = 0;
    for (uint32_t lead = 0x81; lead <= 0xEF; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (uint32_t trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const auto code = static_cast<uint16_t>(lead << 8 | trail);
            const uint16_t gb = eng::gbOfShiftJis(code);
            if (gb == eng::kNoLineCode) continue;
            const uint16_t same = gbOfSameChar(code);
            if (same == 0) continue;  // a cell of rows 3 to 7 that the base leaves empty
            EXPECT_EQ(gb, same) << std::hex << code;
            EXPECT_EQ(eng::shiftJisOfGb(gb), code) << std::hex << code;
            ++mapped;
        }
    }
    EXPECT_GT(mapped, 390);  // digits, letters, kana, Greek, Cyrillic and the named list
    EXPECT_EQ(eng::shiftJisOfGb(0), 0);
    EXPECT_EQ(eng::shiftJisOfGb(0xB0A1), eng::kNoLineCode);  // a hanzi no pass names
    EXPECT_EQ(eng::shiftJisOfGb(0xA3A3), eng::kNoLineCode);  // ＃: row 3, no pass names it
}

}  // namespace chn_chain_rules_test
