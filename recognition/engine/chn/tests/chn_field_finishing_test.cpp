// The Chinese build's word spaces, paragraph ends and candidate promotions on hand-built lines
// (chn_line_fixture.h), and the base names reaching them.
#include <gtest/gtest.h>

#include <vector>

#include "chn_line_fixture.h"
#include "chn_line_recognition.h"
#include "correction_kit.h"
#include "enomen.h"
#include "segmentation/segmentation_stage.h"

namespace finishingtest {

constexpr uint16_t kSpace = 0xA1A1, kHanzi = 0xB9FA, kHanzi2 = 0xD6D0, kFive = 0xA3B5;
constexpr uint16_t kCapitalI = 0xA3C9, kOne = 0xA3B1, kPeriod = 0xA1A3, kLetterA = 0xA3C1;

// A result chain of 30-pixel letters in a line (0, 0)-(599, 39) expecting 40-pixel characters
// with a gap of 8: each character a code and the gap before it.
struct WordLine {
    enginetest::PoolScope pools;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = nullptr;
    explicit WordLine(const std::vector<std::pair<uint16_t, int32_t>> &chars) {
        line = enginetest::addLine(&lines, 0, 0, 599, 39);
        line->lineWord[LINE_CHAR_W] = 40;
        line->lineWord[LINE_GAP_W] = 8;
        int32_t right = 9;
        for (const auto &[code, gap] : chars) {
            const int32_t left = right + gap - 1;
            RECG *r = enginetest::addRecg(&line->Rrp, left, 5, left + 29, 34, code);
            r->candCount = 1;
            right = left + 29;
        }
    }
    // (code, left, right) of each record.
    std::vector<std::array<int32_t, 3>> chain() const {
        std::vector<std::array<int32_t, 3>> out;
        for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np)
            out.push_back({r->code[0], r->box[0], r->box[2]});
        return out;
    }
};

uint16_t letter(char c) {
    return static_cast<uint16_t>(kLetterA + (c - 'A'));
}

// Ａ Ｂ Ｃ Ｄ Ｅ Ｆ with gaps of 6 and one of 40 between Ｃ and Ｄ get one full-width space in
// that gap, the middle half of the line high; the first qualifying pair of a line and a letter
// before a hanzi never get one.
TEST(ChnWordSpaces, OneSpaceInTheWideGapBetweenWords) {
    const auto spaced = [](const std::vector<std::pair<uint16_t, int32_t>> &chars) {
        WordLine w(chars);
        EXPECT_EQ(insertWordSpaces_CHN(w.line, nullptr), 1);
        std::vector<std::array<int32_t, 4>> spaces;
        for (const RECG *r = w.line->Rrp->Np; r != w.line->Rrp; r = r->Np) {
            if (r->code[0] != kSpace) continue;
            EXPECT_EQ(r->candCount, 1);
            EXPECT_EQ(r->dist[0], 0);
            spaces.push_back({r->box[0], r->box[1], r->box[2], r->box[3]});
        }
        return spaces;
    };
    const auto A = letter('A'), B = letter('B'), C = letter('C'), D = letter('D'), E = letter('E'),
               F = letter('F'), Z = letter('Z');
    // Ｃ spans 77..106 and Ｄ starts at 145: the space spans 107..144 and the rows 0 + 40 / 4
    // to 39 - 40 / 4.
    EXPECT_EQ(spaced({{A, 1}, {B, 6}, {C, 6}, {D, 40}, {E, 6}, {F, 6}}),
              (std::vector<std::array<int32_t, 4>>{{107, 10, 144, 29}}));
    EXPECT_TRUE(spaced({{A, 1}, {B, 40}, {C, 6}, {D, 6}, {E, 6}, {F, 6}}).empty())
        << "the first qualifying pair";
    EXPECT_EQ(spaced({{Z, 1}, {A, 6}, {B, 40}, {C, 6}, {D, 6}, {E, 6}, {F, 6}}).size(), 1u);
    EXPECT_TRUE(spaced({{A, 1}, {B, 6}, {C, 6}, {kHanzi, 40}, {E, 6}, {F, 6}}).empty())
        << "a letter before a hanzi";
}

// The base name in this build inserts the same spaces; a refused record gives -111 and keeps
// the spaces inserted before it.
TEST(ChnWordSpaces, BaseNameAndRefusedRecord) {
    const std::vector<std::pair<uint16_t, int32_t>> chars = {
        {letter('A'), 1}, {letter('B'), 6}, {letter('C'), 6},  {letter('D'), 40},
        {letter('E'), 6}, {letter('F'), 6}, {letter('G'), 40}, {letter('H'), 6}};
    const auto spacedBy = [&](int (*insert)(LINE_FLD *, CPict *)) {
        WordLine w(chars);
        EXPECT_EQ(insert(w.line, nullptr), 1);
        return w.chain();
    };
    const auto chinese = spacedBy(insertWordSpaces_CHN);
    EXPECT_EQ(spacedBy(insertWordSpaces), chinese);
    EXPECT_EQ(chinese.size(), chars.size() + 2);

    WordLine refused(chars);
    RECG *spare = allocRecg();
    {
        correctiontest::PoolExhaustion exhausted;
        freeRecg(spare);  // one record left for the first space
        EXPECT_EQ(insertWordSpaces_CHN(refused.line, nullptr), -111);
    }
    const auto kept = refused.chain();
    ASSERT_EQ(kept.size(), chars.size() + 1);
    EXPECT_EQ(kept[3][0], kSpace);
}

// Paragraph ends: 。 ends one even at the field's right edge; a ruby line does not unless it
// is the field's last; other lines by their distance to the edge; a field whose character
// width plus spacing is 0 decides by the line's width estimate alone.
TEST(ChnParagraphEnds, LineEndsByCodeKindAndDistance) {
    const struct {
        uint16_t last;
        int32_t lastRight;
        uint8_t kind;
        int16_t rectW;
        uint8_t expected;
    } cases[] = {
        {kPeriod, 599, 1, 40, 1},  // 。 at the edge
        {0xA1B9, 599, 1, 40, 1},   // 」 at the edge
        {kHanzi, 599, 1, 40, 0},   // at the edge
        {kHanzi, 400, 1, 40, 1},   // four characters short of it
        {kHanzi, 520, 1, 40, 0},   // within about a character step
        {kPeriod, 400, 2, 40, 0},  // a ruby line
        {kHanzi, 560, 1, 0, 1},    // no step: 40 >= the width estimate
        {kHanzi, 570, 1, 0, 0},    // no step: 30 < 40
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.last << std::dec << " " << c.lastRight
                                        << " " << int(c.kind) << " " << c.rectW);
        enginetest::PoolScope pools;
        FLD *flds = nullptr;
        FLD *fld = enginetest::addFld(&flds, 0, 0, 599, 99);
        fmodeInit(&fld->mode);
        fld->mode.letterDir = 0;
        fld->rectW = c.rectW;
        fld->interW = c.rectW == 0 ? 0 : 10;
        LINE_FLD *line = enginetest::addLine(&fld->Lp, 0, 0, c.lastRight, 39);
        line->lineWord[LINE_CHAR_W] = 40;
        line->lineByteB = c.kind;
        enginetest::addRecg(&line->Rp, 0, 0, 39, 39, kHanzi);
        enginetest::addRecg(&line->Rrp, c.lastRight - 39, 0, c.lastRight, 39, c.last)->candCount =
            1;
        LINE_FLD *last = enginetest::addLine(&fld->Lp, 0, 50, 100, 89);
        last->lineByteB = 2;
        enginetest::addRecg(&last->Rrp, 0, 50, 39, 89, kHanzi)->candCount = 1;
        EXPECT_EQ(markParagraphEnds_CHN(fld), 1);
        EXPECT_EQ(line->lineByteA, c.expected);
        EXPECT_EQ(last->lineByteA, 1) << "the field's last line, a ruby line";
        EXPECT_EQ(line->Rp, nullptr) << "working lists emptied";
        freeFldList(&flds);
    }
}

// A vertical line ending in 。 ends a paragraph at the field's bottom edge too.
TEST(ChnParagraphEnds, VerticalLineEndingInAPeriod) {
    enginetest::PoolScope pools;
    FLD *flds = nullptr;
    FLD *fld = enginetest::addFld(&flds, 0, 0, 99, 599);
    fmodeInit(&fld->mode);
    fld->mode.letterDir = 1;
    fld->rectH = 40;
    fld->interW = 10;
    for (const uint16_t code : {kPeriod, kHanzi}) {
        LINE_FLD *line = enginetest::addLine(&fld->Lp, 0, 0, 39, 599);
        line->lineWord[LINE_CHAR_H] = 40;
        enginetest::addRecg(&line->Rrp, 0, 560, 39, 599, code)->candCount = 1;
    }
    enginetest::addLine(&fld->Lp, 50, 0, 89, 599);
    EXPECT_EQ(markParagraphEnds_CHN(fld), 1);
    EXPECT_EQ(fld->Lp->Np->lineByteA, 1);
    EXPECT_EQ(fld->Lp->Np->Np->lineByteA, 0);
    freeFldList(&flds);
}

// (Ｉ, ...) has a digit candidate and is promoted to １; (hanzi, hanzi, ５) exchanges the first
// and third; a digit in fourth place is not seen. The base names in this build do the same.
TEST(ChnDigitPromotion, DigitsAndTheirLookAlikes) {
    const struct {
        std::vector<uint16_t> codes;
        int has;
        std::vector<uint16_t> after; /* empty: unchanged, result 0 */
    } cases[] = {
        {{kCapitalI, kHanzi}, 1, {kOne}},
        {{kHanzi, kHanzi2, kFive}, 1, {kFive, kHanzi2, kHanzi}},
        {{kHanzi, kHanzi2, kHanzi, kFive}, 0, {}},
        {{}, 0, {}},
    };
    for (const auto &c : cases) {
        for (const bool base : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.codes.size() << (base ? " base" : ""));
            RECG r{};
            r.candCount = static_cast<int16_t>(c.codes.size());
            for (size_t i = 0; i < c.codes.size(); ++i) {
                r.code[i] = c.codes[i];
                r.dist[i] = static_cast<int16_t>(100 * (i + 1));
                r.candFlag[i] = static_cast<uint8_t>(i + 1);
            }
            const RECG before = r;
            EXPECT_EQ(base ? isDigitLikeRecg(&r) : hasDigitCandidate_CHN(&r), c.has);
            EXPECT_EQ(base ? preferDigitCand(&r) : promoteDigitCandidate_CHN(&r),
                      c.after.empty() ? 0 : 1);
            if (c.after.empty()) {
                EXPECT_EQ(std::vector<uint16_t>(r.code, r.code + 10),
                          std::vector<uint16_t>(before.code, before.code + 10));
            }
            for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(r.code[i], c.after[i]) << i;
            if (c.after.size() == 3) {
                EXPECT_EQ(r.dist[0], 300);
                EXPECT_EQ(r.candFlag[0], 3) << "flags go with their codes";
            }
        }
    }
}

// The first Latin letter or digit goes first, the candidates before it move down with their
// distances and the flags stay; a single non-Latin candidate gives 0.
TEST(ChnDigitPromotion, AlnumCandidateToTheTop) {
    RECG r{};
    r.candCount = 3;
    const uint16_t codes[] = {kHanzi, kHanzi2, kLetterA};
    for (int i = 0; i < 3; ++i) {
        r.code[i] = codes[i];
        r.dist[i] = static_cast<int16_t>(100 * (i + 1));
        r.candFlag[i] = static_cast<uint8_t>(i + 1);
    }
    EXPECT_EQ(promoteAlnumCandidate(&r), 1);
    EXPECT_EQ((std::vector<uint16_t>{r.code[0], r.code[1], r.code[2]}),
              (std::vector<uint16_t>{kLetterA, kHanzi, kHanzi2}));
    EXPECT_EQ((std::vector<int16_t>{r.dist[0], r.dist[1], r.dist[2]}),
              (std::vector<int16_t>{300, 100, 200}));
    EXPECT_EQ((std::vector<uint8_t>{r.candFlag[0], r.candFlag[1], r.candFlag[2]}),
              (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(promoteAlnumCandidate(&r), 1) << "a letter first";
    RECG single{};
    single.candCount = 1;
    single.code[0] = kHanzi;
    EXPECT_EQ(promoteAlnumCandidate(&single), 0);
    RECG none = single;
    none.candCount = 2;
    none.code[1] = kHanzi2;
    EXPECT_EQ(promoteAlnumCandidate(&none), 0);
}

}  // namespace finishingtest
