// The Korean build's line cutting and line recognition on hand-built lines with a scripted
// classifier (the image call answered by box, linked with --wrap=classifyCharImage): the
// stages the engine's horizontal cut reaches (a call log, linked with --wrap of the three base
// bodies), the run break of the merge alternatives, the piece-pair merge's codes, the chain
// reader, the best path weighed by distance alone and the join of a syllable's pieces after it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bit_images.h"
#include "chn_rendered_line.h"
#include "enomen_ksc.h"
#include "platform/text.h"
#include "chn_line_fixture.h"
#include "cjk_classifier.h"
#include "engine_state.h"
#include "enomen.h"
#include "ksc_segmentation.h"
#include "ksc_stage.h"
#include "test_lists.h"
#include "segmentation/line_code_set.h"
#include "segmentation/segmentation_stage.h"

namespace {

using Box = std::array<int32_t, 4>;

// A scripted answer of the image call: codes with distances (500, 600, ... unless given), or a
// status (a negative one is the classifier's failure).
struct Answer {
    std::vector<uint16_t> codes;
    std::vector<int32_t> dists = {};
    int status = 0;
};

struct Script {
    // Every box to the real classifier (a rendered line on the generated folder).
    bool realClassifier = false;
    std::map<Box, Answer> byBox;
    std::optional<Answer> otherwise;  // unscripted boxes (none: the classifier fails)
    std::vector<Box> calls;
    std::vector<std::string> stages;
};

Script script;

std::string describe(const RECG *head) {
    std::string out;
    char item[64];
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        std::snprintf(item, sizeof item, "[%d..%d %04X/%d PASS %d] ", r->box[0], r->box[2],
                      r->code[0], r->dist[0], r->PASS);
        out += item;
    }
    return out;
}

}  // namespace

// The classifier's image call (eng::classifyCharImage), answered by the box; an unscripted
// box fails, which gives the blank list.
extern "C" int __real__ZN3eng17classifyCharImageEPKhNS_10CharCornerES2_iPtPiPNS_15CjkFeatureStateE(
    const uint8_t *, eng::CharCorner, eng::CharCorner, int32_t, uint16_t *, int32_t *,
    eng::CjkFeatureState *);
extern "C" int __wrap__ZN3eng17classifyCharImageEPKhNS_10CharCornerES2_iPtPiPNS_15CjkFeatureStateE(
    const uint8_t *pixels, eng::CharCorner lt, eng::CharCorner rb, int32_t bytesPerLine,
    uint16_t *codes, int32_t *dists, eng::CjkFeatureState *work) {
    if (script.realClassifier) {
        return __real__ZN3eng17classifyCharImageEPKhNS_10CharCornerES2_iPtPiPNS_15CjkFeatureStateE(
            pixels, lt, rb, bytesPerLine, codes, dists, work);
    }
    const Box box{lt.x, lt.y, rb.x, rb.y};
    script.calls.push_back(box);
    const auto found = script.byBox.find(box);
    if (found == script.byBox.end() && !script.otherwise) return -201;
    const Answer &a = found != script.byBox.end() ? found->second : *script.otherwise;
    if (a.status < 0) return a.status;
    for (size_t i = 0; i < a.codes.size(); ++i) {
        codes[i] = a.codes[i];
        dists[i] = i < a.dists.size() ? a.dists[i] : static_cast<int32_t>(500 + 100 * i);
    }
    return static_cast<int>(a.codes.size());
}

// The three base bodies the Korean stages of the horizontal cut run, logged.
extern "C" int __real_mergePiecePairs(LINE_FLD *line, CPict *page);
extern "C" int __wrap_mergePiecePairs(LINE_FLD *line, CPict *page) {
    script.stages.push_back("pieces");
    return __real_mergePiecePairs(line, page);
}
extern "C" int __real_refineLineCutsByPitch(LINE_FLD *line, int16_t side, int16_t limit,
                                            CPict *page);
extern "C" int __wrap_refineLineCutsByPitch(LINE_FLD *line, int16_t side, int16_t limit,
                                            CPict *page) {
    script.stages.push_back("pitch " + std::to_string(side));
    return __real_refineLineCutsByPitch(line, side, limit, page);
}
extern "C" int __real_buildMergeAlternatives(LINE_FLD *line, CPict *page);
extern "C" int __wrap_buildMergeAlternatives(LINE_FLD *line, CPict *page) {
    script.stages.push_back("alternatives");
    return __real_buildMergeAlternatives(line, page);
}

namespace ksc_segmentation_test {

using chntest::ChnLine;

// A hand-built line whose reading cache (records of the line's pools) is emptied before the
// pools go.
struct Line : ChnLine {
    using ChnLine::ChnLine;
    ~Line() { freeRecgList(&segKeptRecgList); }
};

constexpr uint16_t kGa = 0xB0A1;    // 가
constexpr uint16_t kNa = 0xB3AA;    // 나
constexpr uint16_t kDa = 0xB4D9;    // 다
constexpr uint16_t kBlank = 0xA1A1;

// A line of ChnLine's shape on a blank 400 x 100 page, the classifier mode 300 set and the
// segmentation's parameters at their defaults.
class KscLineCut : public testing::Test {
protected:
    void SetUp() override {
        script = Script{};
        eng::chnState().classifierMode = 300;
        initHCharSegParams();
        initVCharSegParams();
        resetHCharSegParams(0, 0);
        resetVCharSegParams(0, 0);
        page_ = vqtest::makeBits(1200, 100, 300);
    }
    void TearDown() override {
        eng::chnState().classifierMode = 0;
        script = Script{};
    }
    CPict *page() { return page_.get(); }
    vqtest::Pict page_;
};

TEST_F(KscLineCut, TheHorizontalCutRunsTheKoreanStages) {
    // 25 syllables read at 1,200 (above the reliable distance), 40 wide and 5 apart: the
    // engine's cut with the Korean stages breaks their run at the 21st.
    Line l(0, 45 * 25 + 10);
    fmode mode{};
    fmodeInit(&mode);
    for (int i = 0; i < 25; ++i) {
        const Box b{45 * i, 5, 45 * i + 39, 44};
        l.add({b[0], b[1], b[2], b[3]}, {}, {});
        script.byBox[b] = {{kGa}, {1200}};
    }
    ASSERT_EQ(cutLineIntoChars(l.line, &mode, page()), 1) << describe(l.list);
    EXPECT_EQ(script.stages,
              (std::vector<std::string>{"pieces", "pitch 0", "pitch 1", "alternatives"}));
    std::vector<int> breaks;
    int i = 0;
    for (const RECG *r = l.list->Np; r != l.list; r = r->Np, ++i) {
        EXPECT_EQ(r->code[0], kGa) << i;
        if (r->PASS == SEG_PASS_ISOLATED) breaks.push_back(i);
    }
    EXPECT_EQ(i, 25) << describe(l.list);
    EXPECT_EQ(breaks, std::vector<int>{20}) << describe(l.list);
}

TEST_F(KscLineCut, RunsOfUndecidedRecordsBreakAtTheTwentyFirst) {
    // Records 40 wide, 5 apart: no join fits the limit, every record stays undecided but the
    // breaks (the engine breaks at the 41st).
    const struct {
        int count;
        std::vector<int> breaks;  // indices of the records at PASS 30
    } cases[] = {
        {20, {}},
        {21, {20}},
        {25, {20}},
        {45, {20, 41}},
    };
    for (const auto &c : cases) {
        Line l(0, 45 * c.count + 10);
        for (int i = 0; i < c.count; ++i) l.add({45 * i, 5, 45 * i + 39, 44}, {kGa}, {900});
        ASSERT_EQ(recogSegLatticeRuns_KSC(l.line, page()), 1) << c.count;
        std::vector<int> breaks;
        int i = 0;
        for (const RECG *r = l.list->Np; r != l.list; r = r->Np, ++i) {
            if (r->PASS == SEG_PASS_ISOLATED) breaks.push_back(i);
        }
        EXPECT_EQ(breaks, c.breaks) << c.count;
    }
}

TEST_F(KscLineCut, TheVerticalAlternativesBreakAtTheTwentyFirstToo) {
    Line l(1, 49, 45 * 25 + 10);
    for (int i = 0; i < 25; ++i) l.add({5, 45 * i, 44, 45 * i + 39}, {kGa}, {900});
    ASSERT_EQ(recogSegLatticeRunsV_KSC(l.line, page()), 1);
    int i = 0;
    for (const RECG *r = l.list->Np; r != l.list; r = r->Np, ++i) {
        EXPECT_EQ(r->PASS == SEG_PASS_ISOLATED, i == 20) << i;
    }
}

TEST_F(KscLineCut, TheCutSearchesRefuseStrokePiecesBetweenKsCharacters) {
    // A wide box (two inked blocks, 80 wide, read at 1,500) between two decided characters;
    // every piece a cut search tries reads as given at 300. From the left a piece read as the
    // colon 0x8146, 0x836A or 0x93F1 is refused between neighbours above 0x829E (both KS
    // syllables), and taken after 0x8250; from the right only the colon is refused. (A piece
    // this wide read as the colon does not fit its width either.)
    const struct {
        int16_t side;
        uint16_t before, piece;
        bool cut;
    } cases[] = {
        {0, kGa, 0x8146, false}, {0, kGa, 0x836A, false}, {0, kGa, 0x93F1, false},
        {0, 0x8250, 0x836A, true}, {0, 0x8250, 0x93F1, true}, {0, kGa, kDa, true},
        {1, kGa, 0x8146, false}, {1, kGa, 0x836A, true},  {1, kGa, 0x93F1, true},
    };
    for (const auto &c : cases) {
        vqtest::Pict inked = vqtest::makeBits(400, 100, 300);
        for (int y = 5; y <= 44; ++y) {
            for (int x = 0; x < 400; ++x) {
                const bool ink = (x >= 52 && x <= 86) || (x >= 94 && x <= 127);
                if (ink) inked->data[y * inked->cje + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        script.byBox.clear();
        script.otherwise = Answer{{c.piece}, {300}};
        Line l;
        l.add({0, 5, 39, 44}, {c.before}, {500}, SEG_PASS_ISOLATED);
        l.add({50, 5, 129, 44}, {kGa}, {1500});
        l.add({140, 5, 179, 44}, {kNa}, {500}, SEG_PASS_ISOLATED);
        l.line->lineWord[LINE_RELIABLE_DIST] = 1100;
        ASSERT_EQ(refineLineCutsByPitch_KSC(l.line, c.side, 1100, inked.get()), 1);
        const size_t count = ChnLine::codes(l.list).size();
        EXPECT_EQ(count > 3, c.cut) << "side " << c.side << std::hex << " before " << c.before
                                    << " piece " << c.piece << ": " << describe(l.list);
    }
}

TEST_F(KscLineCut, TheVerticalMergeResumesWhereTheLimitIsReached) {
    // Four short pieces (5 rows) whose joined height, 36, stays under the limit (46 for
    // characters 40 high), the widest gap (15) after the second: the scan resumes at the end
    // of the four, so no pair is read (the engine would resume at the third and join the
    // third and fourth, their union reading well), then a decided character.
    Line l(1, 49, 99);
    l.line->lineWord[LINE_RELIABLE_DIST] = 1100;
    for (const int top : {0, 6, 25, 31}) l.add({0, top, 39, top + 4}, {kGa}, {1500});
    l.add({0, 60, 39, 99}, {kNa}, {500}, SEG_PASS_ISOLATED);
    script.byBox[{0, 25, 39, 35}] = {{kDa}, {300}};
    script.byBox[{0, 0, 39, 10}] = {{kDa}, {300}};
    ASSERT_EQ(mergePiecesByRecogV_KSC(l.line, page()), 1);
    EXPECT_EQ(ChnLine::codes(l.list), (std::vector<uint16_t>{kGa, kGa, kGa, kGa, kNa}))
        << describe(l.list);
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(KscLineCut, PiecePairsTakeTheKoreanUnionsAndKeepTheEnginesCodes) {
    // Two pieces 10 wide, 2 apart: their union (0..21) is read as scripted.
    constexpr uint16_t kNo = 0x836D, kRe = 0x838C, kRu = 0x838B;
    const struct {
        const char *what;
        uint16_t a, b;
        int16_t da, db;
        Answer united;
        std::vector<uint16_t> expected;
    } cases[] = {
        // The NO + RE read as RU rule joins at 1,099 where the union's distance alone would not.
        {"NO RE as RU below 1,100", kNo, kRe, 1099, 1099, {{kRu}, {1050}}, {kRu}},
        {"NO at 1,100", kNo, kRe, 1100, 1099, {{kRu}, {1050}}, {kNo, kRe}},
        {"RE at 1,100", kNo, kRe, 1099, 1100, {{kRu}, {1050}}, {kNo, kRe}},
        {"RU at 1,100", kNo, kRe, 1099, 1099, {{kRu}, {1100}}, {kNo, kRe}},
        {"a syllable read well", kGa, kNa, 1500, 1500, {{kDa}, {300}}, {kDa}},
        {"a company mark 0x878A", kGa, kNa, 1500, 1500, {{0x878A}, {300}}, {kGa, kNa}},
        {"a company mark 0x878C", kGa, kNa, 1500, 1500, {{0x878C}, {300}}, {kGa, kNa}},
        {"the engine's space", kGa, kNa, 1500, 1500, {{0x8140}, {300}}, {kGa, kNa}},
    };
    for (const auto &c : cases) {
        script.byBox.clear();
        Line l;
        l.add({0, 5, 9, 44}, {c.a}, {c.da});
        l.add({12, 5, 21, 44}, {c.b}, {c.db});
        script.byBox[{0, 5, 21, 44}] = c.united;
        ASSERT_EQ(mergePiecesByRecog_KSC(l.line, page()), 1) << c.what;
        EXPECT_EQ(ChnLine::codes(l.list), c.expected) << c.what << ": " << describe(l.list);
    }
}

TEST_F(KscLineCut, TheChainReaderReadsOnlyRecordsWithoutACode) {
    eng::classifier.page = CharPage{page()->data, page()->cje, page()->height};
    Line l;
    RECG *a = l.add({0, 5, 39, 44}, {kGa}, {700});
    RECG *b = l.add({42, 5, 81, 44}, {}, {});
    RECG *alt = l.alternative(a, b, {}, {});
    script.byBox[{0, 5, 81, 44}] = {{kDa, kNa}, {400, 900}};
    ASSERT_EQ(recognizeRecgChainByClassifier_KSC(l.list, a), 1);
    EXPECT_EQ(script.calls, (std::vector<Box>{{0, 5, 81, 44}}));
    EXPECT_EQ(a->code[0], kGa);
    EXPECT_EQ(a->dist[0], 700);
    EXPECT_EQ(alt->code[0], kDa);
    EXPECT_EQ(alt->code[1], kNa);
    EXPECT_EQ(alt->candCount, 2);
    for (int i = 2; i < 7; ++i) {
        EXPECT_EQ(alt->code[i], kBlank) << i;
        EXPECT_EQ(alt->dist[i], 0x7FFF) << i;
    }
    // A classifier failure: the blank list (1), or -110 when the classifier has no memory.
    const struct {
        int status;
        int result;
    } failures[] = {{-201, 1}, {-501, -110}};
    for (const auto &f : failures) {
        std::memset(b->code, 0, sizeof b->code);
        b->Dp = nullptr;
        script.byBox[{42, 5, 81, 44}] = {{}, {}, f.status};
        EXPECT_EQ(recognizeRecgChainByClassifier_KSC(l.list, b), f.result) << f.status;
        if (f.result == 1) {
            EXPECT_EQ(b->code[0], kBlank);
            EXPECT_EQ(b->dist[0], 1800);
            EXPECT_EQ(b->candCount, 1);
        }
    }
}

TEST_F(KscLineCut, TheClassifierLinePathReadsAndTakesTheBestPath) {
    // Three boxes and a merge of the first two, read by the classifier (the first box keeps
    // the code it has): the merge at 540 costs 1,080 against 500 + 600.
    Line l;
    RECG *a = l.add({0, 5, 19, 44}, {kGa}, {500});
    RECG *b = l.add({22, 5, 41, 44}, {}, {});
    l.add({44, 5, 63, 44}, {}, {});
    l.alternative(a, b, {}, {});
    script.byBox[{22, 5, 41, 44}] = {{kNa}, {600}};
    script.byBox[{44, 5, 63, 44}] = {{kNa}, {700}};
    script.byBox[{0, 5, 41, 44}] = {{kDa}, {540}};
    FLD *flds = nullptr;
    FLD *fld = enginetest::addFld(&flds, 0, 0, 399, 49);
    fmodeInit(&fld->mode);
    fld->mode.letterDir = 0;
    fld->Lp = l.lines;
    ASSERT_EQ(recognizeFieldLinesByClassifier_KSC(page(), fld), 1) << describe(l.list);
    EXPECT_EQ(script.calls, (std::vector<Box>{{0, 5, 41, 44}, {22, 5, 41, 44}, {44, 5, 63, 44}}));
    EXPECT_EQ(ChnLine::codes(l.line->Rrp), (std::vector<uint16_t>{kDa, kNa}));
    // A classifier without memory ends the field with -110.
    script.byBox[{0, 5, 41, 44}] = {{}, {}, -501};
    ASSERT_NE(a->Dp, nullptr);
    std::memset(a->Dp->code, 0, sizeof a->Dp->code);
    EXPECT_EQ(recognizeFieldLinesByClassifier_KSC(page(), fld), -110);
    fld->Lp = nullptr;
}

// A field of one direction for the steps on a line's result chain (the pools of the caller's
// line hold it).
FLD *fieldOf(bool vertical) {
    FLD *flds = nullptr;
    FLD *fld = enginetest::addFld(&flds, 0, 0, 399, 49);
    fmodeInit(&fld->mode);
    fld->mode.letterDir = vertical ? 1 : 0;
    return fld;
}

TEST_F(KscLineCut, ASyllablesPiecesOnThePathAreJoinedWhenTheirUnionReadsBetter) {
    // A result chain of pieces (character size 40, reliable distance 800); the unions the
    // classifier is asked for are scripted. 터 + ｜ (the stroke of 테), 호 over ㅇ (the final
    // of 홍), ㅌ + ━ + 「 (특 in three pieces).
    constexpr uint16_t kTeo = 0xC5CD, kTe = 0xC5D7, kBar = 0xA3FC, kTieut = 0xA4BC;
    constexpr uint16_t kHeavyBar = 0xA6AC, kCorner = 0xA1B8, kTeu = 0xC6AE, kTeuk = 0xC6AF;
    constexpr uint16_t kHo = 0xC8A3, kIeung = 0xA4B7, kHong = 0xC8AB;
    // 화 as 호 + ㅏ, 학 as 힉 + the branch of ㅏ reaching into it, ㅗ (a vowel below) for ㅏ.
    constexpr uint16_t kA = 0xA4BF, kHwa = 0xC8AD, kHik = 0xC8F8, kHak = 0xC7D0, kO = 0xA4C7;
    struct Piece {
        Box box;
        uint16_t code;
        int16_t dist;
    };
    const struct {
        const char *what;
        bool vertical;
        std::vector<Piece> pieces;
        std::map<Box, Answer> unions;
        std::vector<uint16_t> want;
        std::vector<Box> wantBoxes;  // empty: the pieces' boxes
        std::vector<Box> asked;      // the unions read, in order
    } cases[] = {
        {"a syllable and its stroke", false,
         {{{0, 5, 22, 44}, kTeo, 500}, {{26, 5, 28, 44}, kBar, 67}},
         {{{0, 5, 28, 44}, {{kTe}, {307}}}},
         {kTe}, {{0, 5, 28, 44}}, {{0, 5, 28, 44}}},
        {"the union reads worse than the syllable", false,
         {{{0, 5, 22, 44}, kTeo, 500}, {{26, 5, 28, 44}, kBar, 67}},
         {{{0, 5, 28, 44}, {{kTe}, {520}}}},
         {kTeo, kBar}, {}, {{0, 5, 28, 44}}},
        {"the union reads as no syllable", false,
         {{{0, 5, 22, 44}, kTeo, 500}, {{26, 5, 28, 44}, kBar, 67}},
         {{{0, 5, 28, 44}, {{kHeavyBar}, {100}}}},
         {kTeo, kBar}, {}, {{0, 5, 28, 44}}},
        {"the union reads above the reliable distance", false,
         {{{0, 5, 22, 44}, kTeo, 900}, {{26, 5, 28, 44}, kBar, 67}},
         {{{0, 5, 28, 44}, {{kTe}, {800}}}},
         {kTeo, kBar}, {}, {{0, 5, 28, 44}}},
        {"wider than 1.25 characters", false,
         {{{0, 5, 39, 44}, kTeo, 500}, {{48, 5, 50, 44}, kBar, 67}},
         {{{0, 5, 50, 44}, {{kTe}, {307}}}},
         {kTeo, kBar}, {}, {}},
        {"two syllables", false,
         {{{0, 5, 22, 44}, kTeo, 500}, {{26, 5, 34, 44}, kHo, 900}},
         {{{0, 5, 34, 44}, {{kTe}, {307}}}},
         {kTeo, kHo}, {}, {}},
        {"a syllable over its final, set vertically", true,
         {{{5, 0, 44, 24}, kHo, 769}, {{10, 28, 38, 40}, kIeung, 2441}},
         {{{5, 0, 44, 40}, {{kHong}, {400}}}},
         {kHong}, {{5, 0, 44, 40}}, {{5, 0, 44, 40}}},
        {"stacked further than 1.25 characters", true,
         {{{5, 0, 44, 24}, kHo, 769}, {{10, 40, 38, 52}, kIeung, 2441}},
         {{{5, 0, 44, 52}, {{kHong}, {400}}}},
         {kHo, kIeung}, {}, {}},
        {"a vowel letter beside: the union reads worse than the syllable", false,
         {{{0, 5, 22, 44}, kHo, 1000}, {{23, 5, 29, 44}, kA, 300}},
         {{{0, 5, 29, 44}, {{kHwa}, {1150}}}},
         {kHo, kA}, {}, {{0, 5, 29, 44}}},
        {"a syllable and a vowel letter read better together", false,
         {{{0, 5, 22, 44}, kHo, 1300}, {{23, 5, 29, 44}, kA, 300}},
         {{{0, 5, 29, 44}, {{kHwa}, {1150}}}},
         {kHwa}, {{0, 5, 29, 44}}, {{0, 5, 29, 44}}},
        {"a vowel letter beside: the union at 1.5 times the reliable distance", false,
         {{{0, 5, 22, 44}, kHo, 1300}, {{23, 5, 29, 44}, kA, 300}},
         {{{0, 5, 29, 44}, {{kHwa}, {1200}}}},
         {kHo, kA}, {}, {{0, 5, 29, 44}}},
        {"a vowel branch reaching into the syllable's box", false,
         {{{0, 5, 24, 44}, kHik, 600}, {{22, 5, 29, 30}, kA, 900}},
         {{{0, 5, 29, 44}, {{kHak}, {1100}}}},
         {kHak}, {{0, 5, 29, 44}}, {{0, 5, 29, 44}}},
        {"a vowel branch reaching in: the union's closest syllable taken", false,
         {{{0, 5, 24, 44}, kHik, 600}, {{22, 5, 29, 30}, kA, 900}},
         {{{0, 5, 29, 44}, {{kHik, kA, kHak}, {1250, 1000, 1100}}}},
         {kHak}, {{0, 5, 29, 44}}, {{0, 5, 29, 44}}},
        {"a vowel letter that stands below, not beside", false,
         {{{0, 5, 22, 44}, kHo, 1300}, {{23, 5, 29, 44}, kO, 300}},
         {{{0, 5, 29, 44}, {{kHwa}, {1150}}}},
         {kHo, kO}, {}, {{0, 5, 29, 44}}},
        {"a vowel letter beside a syllable set vertically", true,
         {{{5, 0, 44, 22}, kHo, 1300}, {{5, 23, 44, 29}, kA, 300}},
         {{{5, 0, 44, 29}, {{kHwa}, {1150}}}},
         {kHo, kA}, {}, {{5, 0, 44, 29}}},
        {"three pieces", false,
         {{{0, 5, 12, 30}, kTieut, 900}, {{14, 20, 36, 23}, kHeavyBar, 200},
          {{15, 30, 36, 44}, kCorner, 300}},
         {{{0, 5, 36, 30}, {{kTeu}, {600}}}, {{0, 5, 36, 44}, {{kTeuk}, {450}}}},
         {kTeuk}, {{0, 5, 36, 44}}, {{0, 5, 36, 30}, {0, 5, 36, 44}}},
    };
    for (const auto &c : cases) {
        script = Script{};
        script.byBox = c.unions;
        Line l(c.vertical ? 1 : 0);
        for (const Piece &p : c.pieces) {
            RECG *r = enginetest::addRecg(&l.line->Rrp, p.box[0], p.box[1], p.box[2], p.box[3]);
            ChnLine::read(r, {p.code}, {p.dist});
            r->candCount = 1;
        }
        FLD *fld = fieldOf(c.vertical);
        ASSERT_EQ(joinSyllablePieces_KSC(page(), fld, l.line), 1) << c.what;
        EXPECT_EQ(ChnLine::codes(l.line->Rrp), c.want) << c.what;
        std::vector<Box> boxes;
        for (const RECG *r = l.line->Rrp->Np; r != l.line->Rrp; r = r->Np) {
            boxes.push_back({r->box[0], r->box[1], r->box[2], r->box[3]});
            EXPECT_EQ(r->Np->Bp, r) << c.what;
        }
        std::vector<Box> want = c.wantBoxes;
        if (want.empty()) {
            for (const Piece &p : c.pieces) want.push_back(p.box);
        }
        EXPECT_EQ(boxes, want) << c.what;
        EXPECT_EQ(script.calls, c.asked) << c.what;
    }
}

TEST_F(KscLineCut, ASyllablesUnionReadWithoutMemoryEndsTheJoin) {
    Line l;
    for (const Box b : {Box{0, 5, 22, 44}, Box{26, 5, 28, 44}}) {
        RECG *r = enginetest::addRecg(&l.line->Rrp, b[0], b[1], b[2], b[3]);
        ChnLine::read(r, {b[0] == 0 ? uint16_t{0xC5CD} : uint16_t{0xA3FC}}, {500});
        r->candCount = 1;
    }
    script.byBox[{0, 5, 28, 44}] = {{}, {}, -501};
    FLD *fld = fieldOf(false);
    EXPECT_EQ(joinSyllablePieces_KSC(page(), fld, l.line), -110);
    EXPECT_EQ(ChnLine::codes(l.line->Rrp), (std::vector<uint16_t>{0xC5CD, 0xA3FC}));
}

TEST_F(KscLineCut, TwinsOfAnotherScriptGiveTheirSlotsAway) {
    // One record of a line 40 high (top 5) read as listed; a flat stroke is read again (the
    // whole list scripted for its box).
    constexpr uint16_t kLatinO = 0xA3CF, kGreekO = 0xA5CF, kCyrillicO = 0xACB0, kZero = 0xA3B0;
    constexpr uint16_t kGreeko = 0xA5EF, kCyrillico = 0xACE0, kLatino = 0xA3EF;
    constexpr uint16_t kHeavy = 0xA6AC, kUnder = 0xA3DF, kEu = 0xA4D1, kBar = 0xA1AA;
    constexpr uint16_t kOne = 0xECE9, kOver = 0xA3FE, kLight = 0xA6A1, kMinus = 0xA3AD;
    const std::vector<uint16_t> stroke = {kHeavy, kUnder, kEu, kBar, kOne, kOver, kLight, kMinus};
    const std::vector<uint16_t> strokeSeven(stroke.begin(), stroke.begin() + 7);
    const struct {
        const char *what;
        bool vertical;
        Box box;
        std::vector<uint16_t> read;
        std::vector<uint16_t> whole;  // the re-read's list (none: not scripted)
        std::vector<uint16_t> want;
        size_t calls;
    } cases[] = {
        {"an O", false, {0, 5, 22, 44},
         {kGreekO, kCyrillicO, kLatinO, kZero, kGreeko, kCyrillico, kLatino}, {},
         {kGreekO, kLatinO, kZero, kGreeko, kLatino}, 0},
        {"a stroke in the middle", false, {0, 22, 29, 24}, strokeSeven, stroke,
         {kEu, kBar, kMinus, kHeavy, kUnder, kOver}, 1},
        {"a stroke at the bottom", false, {0, 40, 29, 42}, strokeSeven, stroke,
         {kHeavy, kUnder, kEu, kBar, kOver, kMinus}, 1},
        {"a stroke of a vertical line", true, {0, 22, 29, 24}, strokeSeven, stroke,
         {kHeavy, kUnder, kEu, kBar, kOver}, 0},
        {"a narrow piece read as a stroke", false, {0, 15, 9, 34}, strokeSeven, stroke,
         {kHeavy, kUnder, kEu, kBar, kOver}, 0},
    };
    for (const auto &c : cases) {
        script = Script{};
        if (!c.whole.empty()) script.byBox[c.box] = {c.whole};
        Line l(c.vertical ? 1 : 0);
        RECG *r = enginetest::addRecg(&l.line->Rrp, c.box[0], c.box[1], c.box[2], c.box[3]);
        for (size_t i = 0; i < c.read.size(); ++i) {
            r->code[i] = c.read[i];
            r->dist[i] = static_cast<int16_t>(500 + 100 * i);
        }
        r->candCount = static_cast<int16_t>(c.read.size());
        l.line->box[1] = 5;
        l.line->box[3] = 44;
        FLD *fld = fieldOf(c.vertical);
        ASSERT_EQ(foldTwinCandidates_KSC(page(), fld, l.line), 1) << c.what;
        std::vector<uint16_t> got(r->code, r->code + r->candCount);
        EXPECT_EQ(got, c.want) << c.what;
        for (int i = r->candCount; i < 7; ++i) EXPECT_EQ(r->code[i], kBlank) << c.what << " " << i;
        EXPECT_EQ(script.calls.size(), c.calls) << c.what;
    }
}

TEST_F(KscLineCut, AStrokeReadAgainWithoutMemoryEndsTheFold) {
    Line l;
    RECG *r = enginetest::addRecg(&l.line->Rrp, 0, 22, 29, 24);
    ChnLine::read(r, {0xA6AC}, {100});
    r->candCount = 1;
    script.byBox[{0, 22, 29, 24}] = {{}, {}, -501};
    FLD *fld = fieldOf(false);
    EXPECT_EQ(foldTwinCandidates_KSC(page(), fld, l.line), -110);
    EXPECT_EQ(r->code[0], 0xA6AC);
}

TEST(KscBestPath, EveryNodeWeighsItsDistanceAlone) {
    // Three boxes read at 500, 600, 700, a merge of the first two at m: the merge costs m for
    // each piece it spans, no factor.
    const struct {
        int16_t merged;
        std::vector<uint16_t> path;
    } cases[] = {
        {549, {kDa, kNa}},       // 1098 < 1100
        {551, {kGa, kNa, kNa}},  // 1102 > 1100
    };
    for (const auto &c : cases) {
        Line l;
        RECG *a = l.add({0, 5, 19, 44}, {kGa}, {500});
        RECG *b = l.add({22, 5, 41, 44}, {kNa}, {600});
        l.add({44, 5, 63, 44}, {kNa}, {700});
        l.alternative(a, b, {kDa}, {c.merged});
        ASSERT_EQ(buildBestPathChain(&l.mode, l.line, l.list, &l.line->Rrp), 1);
        EXPECT_EQ(ChnLine::codes(l.line->Rrp), c.path) << c.merged;
    }
}

TEST(KscBestPath, APoorMergeNeverFollowsAWellReadPiece) {
    // A piece at p, the next at 3,000, their merge at q: 2q is cheaper than p + 3,000 in every
    // case; a merge above 1,800 over a piece below 900 is never taken.
    const struct {
        int16_t p, q;
        std::vector<uint16_t> path;
    } cases[] = {
        {850, 1850, {kGa, kNa}},
        {899, 1801, {kGa, kNa}},
        {900, 1850, {kDa}},
        {850, 1800, {kDa}},
    };
    for (const auto &c : cases) {
        Line l;
        RECG *a = l.add({0, 5, 19, 44}, {kGa}, {c.p});
        RECG *b = l.add({22, 5, 41, 44}, {kNa}, {3000});
        l.alternative(a, b, {kDa}, {c.q});
        ASSERT_EQ(buildBestPathChain(&l.mode, l.line, l.list, &l.line->Rrp), 1);
        EXPECT_EQ(ChnLine::codes(l.line->Rrp), c.path) << c.p << " " << c.q;
    }
}

TEST(KscBestPath, OfAlternativesOfEqualCostTheFirstStays) {
    Line l;
    RECG *a = l.add({0, 5, 19, 44}, {kGa}, {500});
    RECG *b = l.add({22, 5, 41, 44}, {kNa}, {600});
    l.alternative(a, b, {kDa}, {400});
    l.alternative(a, b, {0xB6F3}, {400});
    ASSERT_EQ(buildBestPathChain(&l.mode, l.line, l.list, &l.line->Rrp), 1);
    EXPECT_EQ(ChnLine::codes(l.line->Rrp), (std::vector<uint16_t>{kDa}));
}

TEST(KscSymbols, TheKsSymbolClass) {
    const struct {
        uint16_t code;
        bool symbol;
    } cases[] = {
        {0xA1A1, true}, {0xA1FF, true}, {0xA3A1, true}, {0xA3B0, false}, {0xA3B9, false},
        {0xA3C1, false}, {0xA3DA, false}, {0xA3E1, false}, {0xA3FA, false}, {0xA3DB, true},
        {0xA3FB, true}, {0xA6D9, true}, {0xA6D8, false}, {0xA9A0, true}, {0xA9FF, true},
        {0xB0A1, false}, {0x8140, false}, {0xA2A1, false},
    };
    for (const auto &c : cases) EXPECT_EQ(eng::isKsSymbol(c.code), c.symbol) << std::hex << c.code;
}

// One horizontal field of one line whose result chain is three records 40 x 40 (or as given),
// the line expecting 40 x 40 characters.
struct RuleLine {
    enginetest::PoolScope pools;
    FLD *flds = nullptr;
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;

    RuleLine(std::initializer_list<uint16_t> codes, std::array<int, 4> middle) {
        fld = appendFld(&flds);
        fmodeInit(&fld->mode);
        line = appendLineFld(&fld->Lp);
        line->box[2] = 2000;
        line->box[3] = 39;
        line->lineWord[LINE_CHAR_W] = 40;
        line->lineWord[LINE_CHAR_H] = 40;
        line->lineWord[LINE_RELIABLE_DIST] = 1100;
        int i = 0;
        for (uint16_t c : codes) {
            RECG *r = appendRecg(&line->Rrp);
            const std::array<int, 4> b = i == 1 ? middle : std::array<int, 4>{44 * i, 0, 44 * i + 39, 39};
            std::copy(b.begin(), b.end(), r->box);
            r->code[0] = c;
            r->dist[0] = 500;
            r->candCount = 1;
            ++i;
        }
        eng::resetLineRecgState();
        lineRecgState.letterDir = 0;
        setLineStatsFromLine(line);
    }
    ~RuleLine() { freeFldList(&flds); }
    uint16_t middleCode() const { return line->Rrp->Np->Np->code[0]; }
};

TEST(KscLineRules, NeighboursAreClassedByKsRows) {
    // The rules' own codes and the codes they write are the engine's; the neighbours are KS.
    constexpr std::array<int, 4> kSquare{44, 0, 83, 39};
    const struct {
        const char *what;
        uint16_t prev, code, next;
        std::array<int, 4> box;
        bool postRules;
        uint16_t expected;
    } cases[] = {
        {"I between two full-width digits", 0xA3B1, 0x8268, 0xA3B2, kSquare, false, 0x8250},
        {"one between two capitals", 0xA3C1, 0x8250, 0xA3C2, kSquare, false, 0x8268},
        {"one between two small letters", 0xA3E1, 0x8250, 0xA3E2, kSquare, false, 0x828C},
        {"one beside the numeral 0xD2BB", 0xD2BB, 0x8250, 0xB0A1, kSquare, false, 0x817C},
        {"one beside the numeral 0xCAAE", 0xB0A1, 0x8250, 0xCAAE, kSquare, false, 0x817C},
        {"one between two syllables, square", 0xB0A1, 0x8250, 0xB3AA, kSquare, false, 0x817C},
        {"E between two syllables", 0xB0A1, 0x8347, 0xB3AA, kSquare, false, 0x8D48},
        {"a narrow 0x8291 stays", 0xB0A1, 0x8291, 0xB3AA, {44, 0, 52, 39}, false, 0x8291},
        {"0x82AD before 0x8183", 0xA3B1, 0x82AD, 0x8183, kSquare, true, 0x8183},
        {"0x82AD before 0x8171", 0xA3B1, 0x82AD, 0x8171, kSquare, true, 0x8183},
        {"0x82AD after 0x8183", 0x8183, 0x82AD, 0xA3B1, kSquare, true, 0x82AD},
    };
    for (const auto &c : cases) {
        RuleLine l({c.prev, c.code, c.next}, c.box);
        RECG *head = l.line->Rrp;
        const int status = c.postRules
                               ? applyLinePostRules_KSC(nullptr, l.fld, l.line, head, head->Np)
                               : applyRecognitionRules_KSC(nullptr, l.fld, l.line, head, head->Np);
        ASSERT_EQ(status, 1) << c.what;
        EXPECT_EQ(l.middleCode(), c.expected) << c.what << std::hex << " got " << l.middleCode();
    }
}

TEST(KscLineRules, TheLineSizeSamplesAreKoreanClassesReadBelow960) {
    // One box on a line expecting 40 x 40: a syllable or a hanja (ideographs), a full-width
    // digit (tall), a KS symbol; read at 959 it is a sample when of a sampled class, at 960
    // never.
    const struct {
        uint16_t code;
        std::array<int, 4> box;
        int16_t dist;
        int32_t points;
    } cases[] = {
        {0xB0A1, {44, 0, 83, 39}, 959, 1},  {0xB0A1, {44, 0, 83, 39}, 960, 0},
        {0xCAA1, {44, 0, 83, 39}, 959, 1},  {0xA3B1, {44, 0, 63, 39}, 959, 1},
        {0xA3B1, {44, 0, 63, 39}, 960, 0},  {0xA1A4, {44, 0, 83, 39}, 959, 0},
    };
    for (const auto &c : cases) {
        RuleLine l({c.code}, c.box);
        RECG *r = l.line->Rrp->Np;
        std::copy(c.box.begin(), c.box.end(), r->box);
        r->dist[0] = c.dist;
        r->PASS = SEG_PASS_ISOLATED;
        EXPECT_EQ(eng::countFitPointsIn(eng::kscLineCodes(), l.line->Rrp, r), c.points)
            << std::hex << c.code << std::dec << " at " << c.dist;
    }
}

TEST(KscLineRules, TheReCutComparisonTakesKsSymbolsOnly) {
    // A stretch of one record read as a KS symbol against a re-cut of one record: where both
    // first codes are KS symbols, the engine's body puts the current code among the re-cut's
    // candidates.
    const struct {
        uint16_t current, recut;
        bool taken;
    } cases[] = {
        {0xA1A4, 0xA3AE, true},   // · and ．
        {0xA1A4, 0xA9A1, true},   // row 9
        {0xA1A4, 0x8144, false},  // a Shift_JIS symbol
        {0xA1A4, 0xA3B1, false},  // a full-width digit
        {0xA1A4, 0xB0A1, false},  // a syllable
    };
    for (const auto &c : cases) {
        RuleLine l({0xB0A1, c.current, 0xB3AA}, {44, 0, 83, 39});
        RECG *old = l.line->Rrp->Np->Np;
        RECG *fresh = nullptr;
        RECG *r = appendRecg(&fresh);
        std::copy(old->box, old->box + 4, r->box);
        r->code[0] = c.recut;
        r->dist[0] = 500;
        r->candCount = 1;
        compareChainSegmentations_KSC(l.line, fresh, old, old);
        bool taken = false;
        for (int i = 0; i < r->candCount; ++i) taken = taken || r->code[i] == c.current;
        EXPECT_EQ(taken, c.taken) << std::hex << c.recut;
        freeRecgList(&fresh);
    }
}

// One field of one line over the given boxes (on its working list, or as its result chain).
struct SpaceField {
    enginetest::PoolScope pools;
    FLD *flds = nullptr;
    FLD *fld = nullptr;
    LINE_FLD *line = nullptr;

    SpaceField(const std::vector<std::array<int, 4>> &boxes, bool chain, int left = 0) {
        fld = appendFld(&flds);
        fmodeInit(&fld->mode);
        fld->mode.blancOut = 1;
        fld->mode.letterDir = 0;
        fld->Fbox[0] = left;
        fld->Fbox[2] = 1999;
        fld->Fbox[3] = 39;
        fld->rectW = 40;
        fld->rectH = 40;
        fld->interW = 4;
        line = appendLineFld(&fld->Lp);
        line->box[0] = left;
        line->box[2] = 1999;
        line->box[3] = 39;
        line->lineWord[LINE_CHAR_W] = 40;
        line->lineWord[LINE_CHAR_H] = 40;
        line->lineWord[LINE_GAP_W] = 4;
        line->lineWord[LINE_PITCH] = 44;
        for (const auto &b : boxes) {
            RECG *r = appendRecg(chain ? &line->Rrp : &line->Rp);
            std::copy(b.begin(), b.end(), r->box);
            r->code[0] = 0xA3C1;
            r->dist[0] = 500;
            r->candCount = 1;
        }
    }
    ~SpaceField() { freeFldList(&flds); }
};

TEST(KscFieldSpaces, EveryInsertedSpaceIsTheKsBlank) {
    // A gap of two characters, an indentation of two, and a Latin-mode line's word gap.
    const struct {
        const char *what;
        std::vector<std::array<int, 4>> boxes;
        int fieldLeft;
        bool latin;
    } cases[] = {
        {"a gap inside the line", {{100, 0, 139, 39}, {240, 0, 279, 39}}, 100, false},
        {"an indentation", {{100, 0, 139, 39}, {144, 0, 183, 39}}, 0, false},
        {"a Latin word gap",
         {{100, 0, 119, 39}, {122, 0, 141, 39}, {144, 0, 163, 39}, {200, 0, 219, 39},
          {222, 0, 241, 39}, {244, 0, 263, 39}},
         100,
         true},
    };
    for (const auto &c : cases) {
        SpaceField f(c.boxes, true, c.fieldLeft);
        f.fld->mode.charKind = c.latin ? 1 : 0;
        ASSERT_EQ(segmentFldChars_KSC(f.fld, nullptr, nullptr), 1) << c.what;
        int spaces = 0;
        for (const RECG *r = f.line->Rrp->Np; r != f.line->Rrp; r = r->Np) {
            if (r->code[0] == 0xA3C1) continue;
            ++spaces;
            EXPECT_EQ(r->code[0], kBlank) << c.what;
            EXPECT_EQ(r->dist[0], 0) << c.what;
            EXPECT_EQ(r->candCount, 1) << c.what;
            for (int i = 1; i < 10; ++i) EXPECT_EQ(r->code[i], kBlank) << c.what << " slot " << i;
        }
        EXPECT_GT(spaces, 0) << c.what;
    }
}

TEST(KscFieldSizes, TheSecondSelectionStopsAtOneAndAHalf) {
    // Boxes w x h in a field whose size words are 20 x 36 (or as the boxes): none passes the
    // first selection (0.7 to 1.3); the second admits 0.5 to 1.5 (the engine: up to 2).
    const struct {
        int w, h;
        int16_t pass;
    } cases[] = {
        {20, 36, -1},  // 1.8
        {20, 30, 1},   // 1.5
        {20, 31, -1},  // 1.55
        {40, 20, 1},   // 0.5
    };
    for (const auto &c : cases) {
        SpaceField f({{0, 0, c.w - 1, c.h - 1}, {c.w + 4, 0, 2 * c.w + 3, c.h - 1}}, false);
        f.fld->rectW = static_cast<int16_t>(c.w);
        f.fld->rectH = static_cast<int16_t>(c.h);
        ASSERT_EQ(estimateFldCharSize_KSC(f.fld), 1);
        for (const RECG *r = f.line->Rp->Np; r != f.line->Rp; r = r->Np) {
            EXPECT_EQ(r->PASS, c.pass) << c.w << " x " << c.h;
        }
        EXPECT_EQ(f.fld->rectW, c.w);
        EXPECT_EQ(f.fld->rectH, c.h);
    }
}

TEST(KscRubyLines, ARubyLineOfBlanksAloneIsPassedOverWithItsBaseLine) {
    // Lines of kind 2 (ruby) holding only inserted blanks (0xA1A1 at distance 0): the ruby
    // step takes the blanks out and leaves every line in place (the engine would put the
    // blanks into the base line).
    const struct {
        const char *what;
        std::vector<uint8_t> kinds;  // per line: 2 ruby, 0 text; rubies hold one blank
    } cases[] = {
        {"a ruby line, its base line, the last line", {2, 0, 0}},
        {"a ruby line and the last line", {2, 0}},
        {"two pairs", {2, 0, 2, 0}},
    };
    for (const auto &c : cases) {
        enginetest::PoolScope pools;
        FLD *flds = nullptr;
        FLD *fld = appendFld(&flds);
        fmodeInit(&fld->mode);
        fld->mode.letterDir = 0;
        fld->mode.rubyParenthesis = 1;
        std::vector<LINE_FLD *> lines;
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            LINE_FLD *line = appendLineFld(&fld->Lp);
            const int top = 50 * static_cast<int>(i);
            line->box[1] = top;
            line->box[2] = 199;
            line->box[3] = top + 39;
            line->lineByteB = c.kinds[i];
            RECG *r = appendRecg(&line->Rrp);
            const int32_t box[4] = {10, top, 49, top + 39};
            std::copy(box, box + 4, r->box);
            r->code[0] = c.kinds[i] == 2 ? kBlank : kGa;
            r->dist[0] = c.kinds[i] == 2 ? 0 : 500;
            r->candCount = 1;
            lines.push_back(line);
        }
        ASSERT_EQ(attachRubyLines_KSC(fld), 1) << c.what;
        std::vector<LINE_FLD *> after;
        for (LINE_FLD *l = fld->Lp->Np; l != fld->Lp; l = l->Np) after.push_back(l);
        EXPECT_EQ(after, lines) << c.what;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::vector<uint16_t> want =
                c.kinds[i] == 2 ? std::vector<uint16_t>{} : std::vector<uint16_t>{kGa};
            EXPECT_EQ(ChnLine::codes(lines[i]->Rrp), want) << c.what << " line " << i;
        }
        freeFldList(&flds);
    }
}

// The KS X 1001 codes (code page 949) of a text.
std::vector<uint16_t> ksCodes(const std::string &text) {
    const auto bytes = platform::text::encode(text, platform::text::CodePage::Uhc);
    std::vector<uint16_t> out;
    for (size_t i = 0; bytes && i + 1 < bytes->size(); i += 2) {
        out.push_back(static_cast<uint16_t>((*bytes)[i] << 8 | (*bytes)[i + 1]));
    }
    return out;
}
std::string utf8(const std::vector<uint16_t> &codes) {
    std::vector<uint8_t> bytes;
    for (uint16_t c : codes) {
        bytes.push_back(static_cast<uint8_t>(c >> 8));
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    }
    const auto text = platform::text::decode(bytes, platform::text::CodePage::Uhc);
    return text ? *text : std::string("?");
}

// Lines rendered in Noto Sans CJK KR at 42 pixels into a field of one line (its components as
// the line's boxes), cut and read by the Korean build on the generated folder "dicgen-ci_KRN",
// spaces inserted as the field asks.
class KscRenderedLines : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(DICGEN_CI_FOLDER_KRN)) {
            GTEST_SKIP() << "the build made no Korean folder";
        }
        ASSERT_EQ(InitRecgLibrary_KSC(DICGEN_CI_FOLDER_KRN), ENG_OK);
        script = Script{};
        script.realClassifier = true;
    }
    void TearDown() override {
        script = Script{};
        TerminateRecgLibrary_KSC();
    }
};

// The lines' codes as read: a field of one line rendered, cut, read and given its spaces.
std::vector<uint16_t> readRendered(const std::string &text, bool vertical, bool *made) {
    const auto field = chntest::RenderedField::make("Noto Sans CJK KR", text, 42, vertical);
    *made = field != nullptr;
    if (!field) return {};
    field->fld->mode.blancOut = 1;
    if (field->cut() != 1) return {0};
    if (recognizeFieldLinesByClassifier_KSC(&field->page.pict, field->fld) != 1) return {1};
    if (segmentFldChars_KSC(field->fld, &field->page.pict, nullptr) != 1) return {2};
    return field->resultCodes();
}

TEST_F(KscRenderedLines, SyllablesInSeveralPiecesComeOutWholeAndWordGapsBlank) {
    // 홍 한 빛 울 별 fall into several components each; every word gap holds 0xA1A1 and no
    // 0x8140.
    const struct {
        std::string text;
        std::string whole;
    } cases[] = {
        {"홍길동", "홍길동"},
        {"주식회사　한빛테크", "한빛"},
        {"서울특별시　강남구　테헤란로", "서울특별시"},
    };
    for (const auto &c : cases) {
        bool made = false;
        const std::vector<uint16_t> got = readRendered(c.text, false, &made);
        if (!made) GTEST_SKIP() << "Noto Sans CJK KR is not installed (fonts-noto-cjk)";
        const std::string as = utf8(got);
        const std::vector<uint16_t> whole = ksCodes(c.whole);
        EXPECT_NE(std::search(got.begin(), got.end(), whole.begin(), whole.end()), got.end())
            << c.text << " read as " << as;
        const std::vector<uint16_t> want = ksCodes(c.text);
        EXPECT_EQ(std::count(got.begin(), got.end(), kBlank),
                  std::count(want.begin(), want.end(), kBlank))
            << c.text << " read as " << as;
        EXPECT_EQ(std::count(got.begin(), got.end(), uint16_t{0x8140}), 0) << as;
    }
}

// A rendered line cut and read: the result chain's boxes, each record's first three codes.
struct ReadLine {
    bool made = false;
    std::vector<std::array<int32_t, 4>> boxes, glyphs;
    std::vector<std::array<uint16_t, 3>> codes;
};

ReadLine readRenderedBoxes(const std::string &text) {
    ReadLine out;
    const auto field = chntest::RenderedField::make("Noto Sans CJK KR", text, 42);
    if (!field) return out;
    out.made = true;
    out.glyphs = field->glyphs;
    if (field->cut() != 1 ||
        recognizeFieldLinesByClassifier_KSC(&field->page.pict, field->fld) != 1) {
        return out;
    }
    const RECG *head = field->line()->Rrp;
    for (const RECG *r = head != nullptr ? head->Np : nullptr; r != nullptr && r != head;
         r = r->Np) {
        out.boxes.push_back({r->box[0], r->box[1], r->box[2], r->box[3]});
        out.codes.push_back({r->code[0], r->code[1], r->code[2]});
    }
    return out;
}

constexpr const char *kTelephone = "ＴＥＬ　０２－５５５－１２３４";

TEST_F(KscRenderedLines, ATelephoneLineIsCutAsRendered) {
    const ReadLine l = readRenderedBoxes(kTelephone);
    if (!l.made) GTEST_SKIP() << "Noto Sans CJK KR is not installed (fonts-noto-cjk)";
    EXPECT_EQ(l.boxes, l.glyphs);
}

// On the generated folder the classifier ranks ０ after Ο, О and Ｏ, and － eighth after ━, ＿,
// ㅡ, ―, 一, ￣ and ─: the candidate fold after the best path brings both into the first three.
TEST_F(KscRenderedLines, ATelephoneLinesCodesAreAmongTheFirstThree) {
    const ReadLine l = readRenderedBoxes(kTelephone);
    if (!l.made) GTEST_SKIP() << "Noto Sans CJK KR is not installed (fonts-noto-cjk)";
    std::vector<uint16_t> want = ksCodes(kTelephone);
    want.erase(std::remove(want.begin(), want.end(), kBlank), want.end());
    ASSERT_EQ(l.codes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const auto &c = l.codes[i];
        EXPECT_NE(std::find(c.begin(), c.end(), want[i]), c.end())
            << "character " << i << " " << utf8({want[i]}) << ", read " << utf8({c[0], c[1], c[2]});
    }
}

// 테 falls into 터 (500) and a stroke read as ｜ (67), whose union reads 테 at 307: weighed
// by distance alone the two pieces (567) beat the union (614) on the best path. Set
// vertically, 홍 is cut as 호 over ㅇ and 특 as ㅌ, ━ and 「, with no union among the
// alternatives. The syllable join after the best path puts them together again.
TEST_F(KscRenderedLines, LinesComeOutWithExactlyTheirCodes) {
    for (const bool vertical : {false, true}) {
        for (const std::string text : {"홍길동", "주식회사　한빛테크", "서울특별시　강남구　테헤란로"}) {
            bool made = false;
            const std::vector<uint16_t> got = readRendered(text, vertical, &made);
            if (!made) GTEST_SKIP() << "Noto Sans CJK KR is not installed (fonts-noto-cjk)";
            EXPECT_EQ(got, ksCodes(text)) << text << " read as " << utf8(got);
        }
    }
}

}  // namespace ksc_segmentation_test
