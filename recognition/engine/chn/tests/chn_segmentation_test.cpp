// The Chinese build's cutting of lines into characters, with scripted box readers
// (chn_reader_script.h): the touching-digit passes over drawn boxes, the re-cut passes in GB
// codes and limits, the stage sequences (a call log through the step table), the final cuts'
// span, the tall-box threshold, and the lattice path's kind sets and spelling correction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chn_field_driver.h"
#include "chn_folder.h"
#include "chn_line_recognition.h"
#include "chn_reader_script.h"
#include "chn_rendered_line.h"
#include "chn_segmentation.h"
#include "chn_stage.h"
#include "engine_state.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "enomen_kinds.h"
#include "segmentation/build_forms.h"
#include "segmentation/lattice_stage.h"
#include "segmentation/segmentation_stage.h"
#include "test_lists.h"
#include "vktalloc9_faults.h"

// Counts the lattice path's spelling corrections (linked with --wrap=spellCorrectFld).
namespace {
int spellCalls = 0;
}
extern "C" int __real_spellCorrectFld(FLD *fld);
extern "C" int __wrap_spellCorrectFld(FLD *fld) {
    ++spellCalls;
    return __real_spellCorrectFld(fld);
}

namespace segtest {

using chntest::Box;
using chntest::Reading;

constexpr uint16_t kDigit3 = 0xA3B3;
constexpr uint16_t kDigit8 = 0xA3B8;
constexpr uint16_t kZero = 0xA3B0;
constexpr uint16_t kOne = 0xA3B1;
constexpr uint16_t kTwo = 0xA3B2;
constexpr uint16_t kFour = 0xA3B4;
constexpr uint16_t kMinus = 0xA3AD;
constexpr uint16_t kIdeoOne = 0xD2BB;  // 一
constexpr uint16_t kOpen = 0xA3A8;     // （
constexpr uint16_t kClose = 0xA3A9;    // ）
constexpr uint16_t kCompanyMark = 0xA95A;
constexpr uint16_t kHanzi = 0xB1B1;  // 北
constexpr int32_t kTop = 20;
constexpr int32_t kBottom = 59;

class ChnSegmentation : public testing::Test {
protected:
    void SetUp() override {
        chntest::resetScript();
        ASSERT_EQ(InitRecgLibrary_CHN(folder_.path().c_str()), ENG_OK);
        freeRecgList(&recognitionCache);
        chntest::script().otherwise = Reading{{kHanzi}, {2500}};
    }
    void TearDown() override {
        eng::resetChnLineSteps();
        freeRecgList(&recognitionCache);
        freeLineFldList(&lines_);
        TerminateRecgLibrary_CHN();
        chntest::resetScript();
    }
    LINE_FLD *newLine(int16_t w = 20, int16_t h = 40) {
        freeLineFldList(&lines_);
        LINE_FLD *line = enginetest::addLine(&lines_, 0, kTop, 799, kBottom);
        line->lineWord[LINE_CHAR_W] = w;
        line->lineWord[LINE_CHAR_H] = h;
        line->lineWord[LINE_GAP_W] = 5;
        line->lineWord[LINE_PITCH] = static_cast<int16_t>(w + 5);
        line->lineWord[LINE_RELIABLE_DIST] = 800;
        return line;
    }
    RECG *add(LINE_FLD *line, int32_t left, int32_t right, uint16_t code, int16_t dist = 500,
              int32_t top = kTop, int32_t bottom = kBottom) {
        RECG *r = enginetest::addRecg(&line->Rp, left, top, right, bottom);
        r->code[0] = code;
        r->dist[0] = dist;
        r->candCount = 1;
        r->PASS = SEG_PASS_UNDECIDED;
        return r;
    }
    static int count(const LINE_FLD *line) {
        int n = 0;
        for (const RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) ++n;
        return n;
    }
    static std::vector<Box> boxes(const LINE_FLD *line) {
        std::vector<Box> out;
        for (const RECG *r = line->Rp->Np; r != line->Rp; r = r->Np)
            out.push_back({r->box[0], r->box[1], r->box[2], r->box[3]});
        return out;
    }
    chntest::ChnFolder folder_{"segmentation_CHN"};
    chntest::TestPage page_{800, 100};
    LINE_FLD *lines_ = nullptr;
};

// ---- The two touching-digit passes ----

// What the wide box holds: two blocks joined by a one-column stub at `joint`, or a digit block
// then a flat dash from `joint` on.
enum class Ink { Joined, DigitThenDash };

struct TouchCase {
    const char *name;
    bool dashPass;
    int digits;  // normal digit boxes beside the wide one
    Ink ink;
    int32_t joint;
    uint16_t left, right;  // readings of the left and right pieces
    bool cut;
};

// A line of `digits` boxes 17 wide reading ３ and a wide box 32 wide reading ８ (1.6 times the
// mean of five); the wide box starts at x0.
constexpr int32_t kWide = 32;

class ChnTouchingDigits : public ChnSegmentation {
protected:
    LINE_FLD *touchLine(const TouchCase &c, int32_t &x0) {
        LINE_FLD *line = newLine();
        int32_t x = 10;
        for (int i = 0; i < c.digits; ++i) {
            page_.fill(x, kTop, x + 16, kBottom);
            add(line, x, x + 16, kDigit3);
            x += 27;
        }
        x0 = x;
        if (c.ink == Ink::Joined) {
            page_.fill(x0, kTop, x0 + c.joint - 1, kBottom);
            page_.fill(x0 + c.joint, 39, x0 + c.joint, 40);
            page_.fill(x0 + c.joint + 1, kTop, x0 + kWide - 1, kBottom);
        } else {
            page_.fill(x0, kTop, x0 + c.joint - 1, kBottom);
            page_.fill(x0 + c.joint, 38, x0 + kWide - 1, 40);
        }
        RECG *wide = add(line, x0, x0 + kWide - 1, kDigit8, 1500);
        // An alternative on the wide box, which a cut frees.
        RECG *alt = allocRecg();
        std::memset(alt, 0, sizeof *alt);
        std::memcpy(alt->box, wide->box, sizeof alt->box);
        alt->Np = wide->Np;
        alt->PASS = SEG_PASS_ALTERNATIVE;
        wide->Dp = alt;
        return line;
    }
};

TEST_F(ChnTouchingDigits, WideBoxesAreCutAtTheirValley) {
    const TouchCase cases[] = {
        {"pair ）０", false, 4, Ink::Joined, 13, kClose, kZero, true},
        {"pair ８０", false, 4, Ink::Joined, 13, kDigit8, kZero, true},
        {"pair ０） keeps a closing bracket off the right", false, 4, Ink::Joined, 13, kZero,
         kClose, false},
        {"pair （ never on the left", false, 4, Ink::Joined, 13, kOpen, kZero, false},
        {"pair valley at a quarter", false, 4, Ink::Joined, kWide / 4, kDigit8, kZero, false},
        {"pair, four digits other than one", false, 3, Ink::Joined, 13, kDigit8, kZero, false},
        {"dash ２－", true, 4, Ink::DigitThenDash, 18, kTwo, kMinus, true},
        {"dash ２ then 一", true, 4, Ink::DigitThenDash, 18, kTwo, kIdeoOne, true},
        {"dash piece not read as a dash", true, 4, Ink::DigitThenDash, 18, kTwo, kHanzi, false},
        {"dash, four digits other than one", true, 3, Ink::DigitThenDash, 18, kTwo, kMinus, false},
        {"dash pass on two joined digits: no dash shape", true, 4, Ink::Joined, 13, kDigit8, kZero,
         false},
    };
    for (const TouchCase &c : cases) {
        SCOPED_TRACE(c.name);
        page_ = chntest::TestPage{800, 100};
        chntest::resetScript();
        int32_t x0 = 0;
        LINE_FLD *line = touchLine(c, x0);
        const Box leftPiece = c.ink == Ink::Joined ? Box{x0, kTop, x0 + c.joint, kBottom}
                                                   : Box{x0, kTop, x0 + c.joint - 1, kBottom};
        const Box rightPiece = c.ink == Ink::Joined
                                   ? Box{x0 + c.joint + 1, kTop, x0 + kWide - 1, kBottom}
                                   : Box{x0 + c.joint, 38, x0 + kWide - 1, 40};
        chntest::script().byBox[leftPiece] = Reading{{c.left}, {400}};
        chntest::script().byBox[rightPiece] = Reading{{c.right}, {450}};
        const int before = count(line);
        const int status = c.dashPass ? splitWideDigitBoxWithDash_CHN(line, &page_.pict)
                                      : splitWideDigitBoxPair_CHN(line, &page_.pict);
        ASSERT_EQ(status, ENG_OK);
        ASSERT_EQ(count(line), before + (c.cut ? 1 : 0)) << chntest::describeLine(line);
        RECG *wide = line->Rp->Bp;
        if (!c.cut) {
            EXPECT_NE(line->Rp->Bp->Dp, nullptr);
            continue;
        }
        RECG *first = wide->Bp;
        EXPECT_EQ((Box{first->box[0], first->box[1], first->box[2], first->box[3]}), leftPiece);
        EXPECT_EQ((Box{wide->box[0], wide->box[1], wide->box[2], wide->box[3]}), rightPiece);
        for (RECG *r : {first, wide}) {
            EXPECT_EQ(r->PASS, SEG_PASS_RECUT_PIECE);
            EXPECT_EQ(kindByte(r), '7');
        }
        EXPECT_EQ(first->code[0], c.left);
        EXPECT_EQ(wide->code[0], c.right);
        EXPECT_EQ(first->Dp, nullptr) << "the old ring is freed";
    }
}

// A box examined is not read when its valley lies at the first column of the search, and a line
// of four digits other than one is not examined at all.
TEST_F(ChnTouchingDigits, BoxesLeftAloneAreNotRead) {
    for (const auto &[digits, joint] : {std::pair{4, kWide / 4}, std::pair{3, 13}}) {
        page_ = chntest::TestPage{800, 100};
        chntest::resetScript();
        int32_t x0 = 0;
        LINE_FLD *line = touchLine({"", false, digits, Ink::Joined, joint, 0, 0, false}, x0);
        ASSERT_EQ(splitWideDigitBoxPair_CHN(line, &page_.pict), ENG_OK);
        ASSERT_EQ(splitWideDigitBoxWithDash_CHN(line, &page_.pict), ENG_OK);
        EXPECT_TRUE(chntest::script().calls.empty()) << digits << " digits, joint " << joint;
    }
}

// With every allocation in turn refused, a pass gives -111 and keeps the boxes it cut before.
TEST_F(ChnTouchingDigits, RefusedMemoryKeepsTheCutsMadeBefore) {
    bool sawPartial = false;
    for (long failAt = 0;; ++failAt) {
        page_ = chntest::TestPage{800, 100};
        LINE_FLD *line = newLine();
        int32_t x = 10;
        for (int i = 0; i < 4; ++i, x += 27) {
            page_.fill(x, kTop, x + 16, kBottom);
            add(line, x, x + 16, kDigit3);
        }
        for (int i = 0; i < 2; ++i, x += 50) {
            page_.fill(x, kTop, x + 12, kBottom);
            page_.fill(x + 13, 39, x + 13, 40);
            page_.fill(x + 14, kTop, x + 35, kBottom);
            add(line, x, x + 35, kDigit8, 1500);
        }
        chntest::script().otherwise = Reading{{kDigit8}, {400}};
        vktalloc9FailAfter(failAt);
        const int status = splitWideDigitBoxPair_CHN(line, &page_.pict);
        const long refused = vktalloc9FailedCount();
        vktalloc9FailAfter(-1);
        if (refused == 0) {
            EXPECT_EQ(status, ENG_OK);
            EXPECT_EQ(count(line), 8);
            break;
        }
        EXPECT_EQ(status, ENG_ERR_MEMORY) << "refusal after " << failAt;
        EXPECT_TRUE(count(line) == 6 || count(line) == 7) << count(line);
        sawPartial = sawPartial || count(line) == 7;
        ASSERT_LT(failAt, 200);
    }
    EXPECT_TRUE(sawPartial) << "no run refused the second box after cutting the first";
}

TEST(ChnColumnInk, ExtentsAndRowsPerColumn) {
    chntest::TestPage page{40, 40};
    page.fill(2, 5, 2, 9);
    page.ink(3, 4);
    page.ink(3, 12);
    const int32_t rect[4] = {1, 2, 4, 20};
    int32_t extent[4], first[4], last[4];
    measureColumnInkExtents(&page.pict, rect, extent, first, last);
    EXPECT_EQ((std::vector<int32_t>(extent, extent + 4)), (std::vector<int32_t>{0, 5, 9, 0}));
    EXPECT_EQ((std::vector<int32_t>(first, first + 4)), (std::vector<int32_t>{-1, 3, 2, -1}));
    EXPECT_EQ((std::vector<int32_t>(last, last + 4)), (std::vector<int32_t>{-1, 7, 10, -1}));
}

// ---- The re-cut passes in GB codes and limits ----

// Four blocks 10 wide with gaps of 3 in a box [x0, x0 + 48]: the four-way cut's pieces.
Box blockBox(int32_t x0, int k) {
    return {x0 + 13 * k, kTop, x0 + 13 * k + 9, kBottom};
}

class ChnRecutPasses : public ChnSegmentation {
protected:
    LINE_FLD *fourBlocks(uint16_t code, int16_t dist) {
        LINE_FLD *line = newLine(40, 40);
        for (int k = 0; k < 4; ++k) {
            const Box b = blockBox(100, k);
            page_.fill(b[0], b[1], b[2], b[3]);
        }
        add(line, 100, 148, code, dist);
        chntest::script().otherwise = Reading{{kFour}, {500}};
        return line;
    }
};

// ㈱ is re-cut above 1200 (the base: above 1700).
TEST_F(ChnRecutPasses, CompanyMarkIsRecutAbove1200) {
    for (const auto &[dist, pieces] : {std::pair{int16_t{1300}, 4}, std::pair{int16_t{1100}, 1}}) {
        LINE_FLD *line = fourBlocks(kCompanyMark, dist);
        ASSERT_EQ(resplitWideSymbolsInFour(line, &page_.pict), ENG_OK);
        EXPECT_EQ(count(line), pieces) << dist;
    }
}

// One of the first three pieces fails; the fourth then refuses the cut when it leads with 一
// or －, even with a digit among its candidates, and keeps it reading ４.
TEST_F(ChnRecutPasses, FourthPieceLeadingWithADashRefusesTheCut) {
    for (const auto &[fourth, kept] :
         {std::pair{kIdeoOne, false}, std::pair{kMinus, false}, std::pair{kFour, true}}) {
        LINE_FLD *line = fourBlocks(kCompanyMark, 1300);
        chntest::script().byBox[blockBox(100, 1)] = Reading{{kHanzi}, {900}};
        chntest::script().byBox[blockBox(100, 3)] = Reading{{fourth, kOne}, {500, 600}};
        RECG *r = line->Rp->Np;
        EXPECT_EQ(trySplitRecgInFour(&r, &page_.pict), kept ? 1 : 0) << std::hex << fourth;
        EXPECT_EQ(count(line), kept ? 4 : 1);
    }
}

// A box that loses every candidate by its shape gets － (wide) or １ (narrow).
TEST_F(ChnRecutPasses, AspectLeavesAMinusOrAOne) {
    struct Row {
        Box box;
        std::vector<uint16_t> codes;
        std::vector<uint16_t> left;
    };
    const Row rows[] = {
        {{0, 0, 59, 19}, {kOne, 0xA3C9}, {kMinus}},
        {{0, 0, 59, 19}, {kOne, kDigit3}, {kDigit3}},
        {{0, 0, 7, 39}, {kIdeoOne, kMinus}, {kOne}},
        {{0, 0, 7, 39}, {kIdeoOne, kDigit8}, {kDigit8}},
        {{0, 0, 39, 39}, {kIdeoOne, kOne}, {kIdeoOne, kOne}},
    };
    for (const Row &row : rows) {
        RECG r{};
        std::memcpy(r.box, row.box.data(), sizeof r.box);
        for (size_t i = 0; i < row.codes.size(); ++i) {
            r.code[i] = row.codes[i];
            r.dist[i] = static_cast<int16_t>(500 + 100 * i);
        }
        r.candCount = static_cast<int16_t>(row.codes.size());
        dropCandsByAspect(&r);
        EXPECT_EQ(std::vector<uint16_t>(r.code, r.code + r.candCount), row.left);
    }
}

// A minus piece that reads ． or 。 and is flat enough stands as the minus.
TEST_F(ChnRecutPasses, FlatDotPassesAsTheMinus) {
    for (const auto &[reading, cut] :
         {std::pair{uint16_t{0xA3AE}, 1}, std::pair{uint16_t{0xA1A3}, 1}, std::pair{kHanzi, 0}}) {
        page_ = chntest::TestPage{800, 100};
        LINE_FLD *line = newLine(20, 40);
        page_.fill(100, kTop, 119, kBottom);
        page_.fill(120, 38, 135, 40);
        add(line, 100, 135, kDigit8, 1500);
        chntest::resetScript();
        chntest::script().byBox[{100, kTop, 119, kBottom}] = Reading{{kTwo}, {500}};
        chntest::script().byBox[{120, 38, 135, 40}] = Reading{{reading}, {600}};
        RECG *r = line->Rp->Np;
        EXPECT_EQ(splitDigitThenDash(&r, &page_.pict, 20), cut) << std::hex << reading;
        EXPECT_EQ(count(line), 1 + cut);
    }
}

// （Ｘ） is cut in two halves when a half reads ０, and left when neither does.
TEST_F(ChnRecutPasses, ParenXBecomesZerosWhenAHalfReadsZero) {
    for (const auto &[half, pieces] : {std::pair{kZero, 2}, std::pair{uint16_t{0xA3CF}, 3}}) {
        LINE_FLD *line = newLine(20, 40);
        page_.fill(100, kTop, 109, kBottom);
        page_.fill(112, kTop, 131, kBottom);
        page_.fill(134, kTop, 143, kBottom);
        add(line, 100, 109, kOpen);
        add(line, 112, 131, 0xA3F8);
        add(line, 134, 143, kClose);
        freeRecgList(&recognitionCache);
        chntest::script().otherwise = Reading{{half}, {400}};
        ASSERT_EQ(recutParenXAsZerosH(line, &page_.pict), ENG_OK);
        EXPECT_EQ(count(line), pieces) << std::hex << half;
    }
}

// ---- The horizontal and vertical sequences ----

std::vector<std::string> stageLog;

void logged(const std::string &s) {
    stageLog.push_back(s);
}

void logAll() {
    eng::ChnLineSteps &s = eng::chnLineSteps();
    s.readBoxes = [](LINE_FLD *, CPict *) { return logged("read"), 1; };
    s.joinUpperMarks = [](LINE_FLD *, CPict *) { return logged("upperMarks"), 1; };
    s.joinOverlappingBits = [](LINE_FLD *, CPict *) { return logged("overlapping"), 1; };
    s.estimateSize = [](LINE_FLD *l, const fmode *, const CPict *) {
        l->lineWord[LINE_RELIABLE_DIST] = 1234;
        return logged("estimate"), 0;
    };
    s.splitByKind = [](LINE_FLD *, CPict *) { return logged("byKind"), 1; };
    s.mergeSmallKana = [](LINE_FLD *l, CPict *) {
        return logged("smallKana@" + std::to_string(l->lineWord[LINE_RELIABLE_DIST])), 1;
    };
    s.resplitInFour = [](LINE_FLD *, CPict *) { return logged("four"), 1; };
    s.resplitInThree = [](LINE_FLD *, CPict *) { return logged("three"), 1; };
    s.resplitInHalves = [](LINE_FLD *, CPict *) { return logged("halves"), 1; };
    s.splitDigitWithDash = [](LINE_FLD *, CPict *) { return logged("digitDash"), 1; };
    s.splitDigitPair = [](LINE_FLD *, CPict *) { return logged("digitPair"), 1; };
    s.markIsolated = [](LINE_FLD *) { return logged("isolated"), 1; };
    s.mergePiecePairs = [](LINE_FLD *, CPict *) { return logged("piecePairs"), 1; };
    s.markNarrow = [](LINE_FLD *) { return logged("narrow"), 1; };
    s.splitWide = [](LINE_FLD *, int16_t m, int16_t limit, CPict *) {
        return logged("wide" + std::to_string(m) + "@" + std::to_string(limit)), 1;
    };
    s.refineByPitch = [](LINE_FLD *, int16_t side, int16_t limit, CPict *) {
        return logged("pitch" + std::to_string(side) + "@" + std::to_string(limit)), 1;
    };
    s.parenXAsZeros = [](LINE_FLD *, CPict *) { return logged("parenX"), 1; };
    s.chooseFinalCuts = [](LINE_FLD *, CPict *) { return logged("final"), 1; };
    s.readBoxesV = [](LINE_FLD *, CPict *) { return logged("readV"), 1; };
    s.estimateSizeV = [](LINE_FLD *, const fmode *, const CPict *) {
        return logged("estimateV"), 0;
    };
    s.mergeSmallKanaV = [](LINE_FLD *, CPict *) { return logged("smallKanaV"), 1; };
    s.splitDigitPairsV = [](LINE_FLD *, CPict *) { return logged("digitPairsV"), 1; };
    s.markIsolatedV = [](LINE_FLD *) { return logged("isolatedV"), 1; };
    s.mergePiecePairsV = [](LINE_FLD *, CPict *) { return logged("piecePairsV"), 1; };
    s.markShortV = [](LINE_FLD *) { return logged("shortV"), 1; };
    s.splitTallV = [](LINE_FLD *, int16_t m, int16_t d, int16_t limit, CPict *) {
        return logged("tall" + std::to_string(m) + std::to_string(d) + "@" + std::to_string(limit)),
               1;
    };
    s.chooseFinalCutsV = [](LINE_FLD *, CPict *) { return logged("finalV"), 1; };
}

TEST_F(ChnSegmentation, HorizontalStagesRunInTheirOrder) {
    const std::vector<std::string> common = {"read", "upperMarks", "overlapping", "estimate"};
    const std::vector<std::string> middle = {"smallKana@800", "four",      "three",   "halves",
                                             "digitDash",     "digitPair", "isolated"};
    const std::vector<std::string> tail = {"narrow",     "wide0@800",  "wide1@800",  "wide0@1200",
                                           "wide1@1200", "pitch0@800", "pitch1@800", "parenX",
                                           "digitDash",  "digitPair",  "final"};
    for (const int charKind : {0, 1, 33, 36, 37}) {
        const bool restricted = charKind == 1 || (charKind >= 33 && charKind <= 36);
        std::vector<std::string> want = common;
        if (restricted) want.push_back("byKind");
        want.insert(want.end(), middle.begin(), middle.end());
        if (!restricted) want.push_back("piecePairs");
        want.insert(want.end(), tail.begin(), tail.end());
        stageLog.clear();
        logAll();
        LINE_FLD *line = newLine();
        fmode mode{};
        fmodeInit(&mode);
        mode.charKind = static_cast<uint8_t>(charKind);
        EXPECT_EQ(recognizeHorizontalLine_CHN(line, &mode, &page_.pict), ENG_OK);
        EXPECT_EQ(stageLog, want) << "charKind " << charKind;
        // Base callers reach the same sequence.
        stageLog.clear();
        EXPECT_EQ(cutLineIntoChars(line, &mode, &page_.pict), ENG_OK);
        EXPECT_EQ(stageLog, want);
    }
}

// A stage's status of 0 or below ends the line; "(X)" ends it on anything but 1.
TEST_F(ChnSegmentation, AFailingStageEndsTheLine) {
    logAll();
    eng::chnLineSteps().resplitInThree = [](LINE_FLD *, CPict *) -> int {
        return logged("three"), ENG_ERR_MEMORY;
    };
    LINE_FLD *line = newLine();
    fmode mode{};
    fmodeInit(&mode);
    stageLog.clear();
    EXPECT_EQ(recognizeHorizontalLine_CHN(line, &mode, &page_.pict), ENG_ERR_MEMORY);
    EXPECT_EQ(stageLog.back(), "three");
    logAll();
    eng::chnLineSteps().parenXAsZeros = [](LINE_FLD *, CPict *) { return logged("parenX"), 2; };
    stageLog.clear();
    EXPECT_EQ(recognizeHorizontalLine_CHN(line, &mode, &page_.pict), 2);
    EXPECT_EQ(stageLog.back(), "parenX");
}

TEST_F(ChnSegmentation, VerticalTallPassesByClassifierMode) {
    const std::vector<std::string> head = {
        "readV",  "estimateV",  "smallKanaV", "digitPairsV", "isolatedV",   "piecePairsV",
        "shortV", "tall00@800", "tall01@800", "tall00@1200", "tall01@1200", "piecePairsV"};
    for (const int32_t classifierMode : {0, 100, 200, 300}) {
        std::vector<std::string> want = head;
        if (classifierMode == 0 || classifierMode == 300) {
            want.push_back("tall10@800");
            want.push_back("tall11@800");
        }
        want.push_back("finalV");
        eng::chnState().classifierMode = classifierMode;
        logAll();
        stageLog.clear();
        LINE_FLD *line = newLine();
        fmode mode{};
        fmodeInit(&mode);
        mode.letterDir = 1;
        EXPECT_EQ(recognizeVerticalLine_CHN(line, &mode, &page_.pict), ENG_OK);
        EXPECT_EQ(stageLog, want) << "mode " << classifierMode;
        stageLog.clear();
        EXPECT_EQ(cutVLineIntoChars(line, &mode, &page_.pict), ENG_OK);
        EXPECT_EQ(stageLog, want);
    }
}

// The final cuts' limit takes the larger estimate: with parameter 15 at 150, 30 high and 20
// wide give 45, so a group spanning 34 columns is a merge alternative and one of 46 is not.
TEST_F(ChnSegmentation, FinalCutsSpanFromTheLargerEstimate) {
    initHCharSegParams();
    resetHCharSegParams(1, 400);
    ASSERT_EQ(segParams[SEG_ALT_MERGE_WIDTH_PCT], 150);
    struct Row {
        int16_t w, h;
        int alternatives;
    };
    for (const Row &row : {Row{20, 30, 2}, Row{30, 20, 2}, Row{20, 20, 1}}) {
        LINE_FLD *line = newLine(row.w, row.h);
        for (int32_t x = 100; x < 148; x += 12) add(line, x, x + 9, kHanzi, 2000);
        freeRecgList(&recognitionCache);
        chntest::script().otherwise = Reading{{kHanzi}, {700}};
        ASSERT_EQ(chooseFinalLineCuts_CHN(line, &page_.pict), ENG_OK);
        int alternatives = 0;
        for (const RECG *a = line->Rp->Np->Dp; a != nullptr && a != line->Rp; a = a->Dp)
            ++alternatives;
        EXPECT_EQ(alternatives, row.alternatives) << row.w << " x " << row.h;
    }
}

// A join whose last box runs into the next box (touching characters whose strokes interlock)
// is read again over its columns up to the next box (its rows, down a column); the better
// reading keeps its box. A join that stops short of the next box is not read again.
TEST_F(ChnSegmentation, JoinRunningIntoTheNextBoxIsReadUpToIt) {
    initHCharSegParams();
    resetHCharSegParams(1, 400);
    initVCharSegParams();
    resetVCharSegParams(1, 400);
    constexpr uint16_t kOwn = 0xBEA9;  // 京
    struct Row {
        int32_t secondRight;  // the join's last box: 125 .. this; the next box starts at 140
        int16_t ownDist;      // the reading up to the next box
        bool vertical;
        Box joinAfter;      // the join's box after the stage
        uint16_t joinCode;  // its first code (0: not read by the stage)
        bool ownRead;
    };
    const Row rows[] = {
        {150, 300, false, {100, kTop, 139, kBottom}, kOwn, true},
        {150, 2600, false, {100, kTop, 150, kBottom}, kHanzi, true},
        {138, 300, false, {100, kTop, 138, kBottom}, 0, false},  // read later, by the line
        {150, 300, true, {kTop, 100, kBottom, 139}, kOwn, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.secondRight << " " << row.ownDist << (row.vertical ? " vertical" : ""));
        chntest::resetScript();
        chntest::script().otherwise = Reading{{kHanzi}, {2500}};
        // Joins up to 60 long: the width estimate times 1.5 across, the height times 1.25 down.
        LINE_FLD *line = newLine(40, row.vertical ? 48 : 40);
        chntest::TestPage page(800, 200);
        const int32_t spans[3][2] = {{100, 119}, {125, row.secondRight}, {140, 180}};
        for (const auto &span : spans) {
            if (row.vertical) {
                page.fill(kTop, span[0], kBottom, span[1]);
                add(line, kTop, kBottom, kHanzi, 2600, span[0], span[1]);
            } else {
                page.fill(span[0], kTop, span[1], kBottom);
                add(line, span[0], span[1], kHanzi, 2600);
            }
        }
        const Box own = row.vertical ? Box{kTop, 100, kBottom, 139} : Box{100, kTop, 139, kBottom};
        chntest::script().byBox[own] = Reading{{kOwn}, {row.ownDist}};
        freeRecgList(&recognitionCache);
        ASSERT_EQ(row.vertical ? chooseFinalColumnCuts_CHN(line, &page.pict)
                               : chooseFinalLineCuts_CHN(line, &page.pict),
                  ENG_OK);
        const RECG *join = line->Rp->Np->Dp;
        ASSERT_NE(join, nullptr);
        EXPECT_EQ((Box{join->box[0], join->box[1], join->box[2], join->box[3]}), row.joinAfter);
        EXPECT_EQ(join->code[0], row.joinCode);
        EXPECT_EQ(join->PASS, SEG_PASS_ALTERNATIVE);
        EXPECT_EQ(join->Np, line->Rp->Np->Np->Np);
        const std::vector<Box> calls = chntest::callsOf('C');
        EXPECT_EQ(std::count(calls.begin(), calls.end(), own), row.ownRead ? 1 : 0);
        freeRecgList(&recognitionCache);
    }
}

// Two characters that touch at one shared column (a one-column stub between two blocks), cut
// elsewhere by the earlier stages into two poorly read boxes, are cut anew where their pieces
// read best: at the shared column, which neither piece keeps; down a column the same with
// rows. Pieces that read no better leave the boxes alone, and a run whose boxes all read
// within the line's limit is not read at all.
TEST_F(ChnSegmentation, TouchingRunIsCutAnewWhereItsPiecesReadBest) {
    struct Row {
        bool vertical;
        int16_t boxDist;    // the reading of the two boxes the stages left
        int16_t pieceDist;  // the reading of the two characters' own pieces
        std::vector<Box> after;
        bool read;
    };
    const Box firstChar{100, kTop, 128, kBottom}, secondChar{130, kTop, 150, kBottom};
    auto across = [](const Box &b) { return Box{b[1], b[0], b[3], b[2]}; };
    const Row rows[] = {
        {false, 2000, 300, {firstChar, secondChar}, true},
        {true, 2000, 300, {across(firstChar), across(secondChar)}, true},
        {false, 2000, 2500, {{100, kTop, 135, kBottom}, {136, kTop, 150, kBottom}}, true},
        {false, 700, 300, {{100, kTop, 135, kBottom}, {136, kTop, 150, kBottom}}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message()
                     << (row.vertical ? "vertical " : "") << row.boxDist << " " << row.pieceDist);
        chntest::resetScript();
        chntest::script().otherwise = Reading{{kHanzi}, {2500}};
        chntest::TestPage page(400, 400);
        LINE_FLD *line = newLine(40, 40);
        auto fill = [&](const Box &b) {
            const Box f = row.vertical ? across(b) : b;
            page.fill(f[0], f[1], f[2], f[3]);
        };
        fill(firstChar);
        fill({129, 39, 129, 40});
        fill(secondChar);
        for (const auto &[from, to] : {std::pair{100, 135}, std::pair{136, 150}}) {
            if (row.vertical) {
                add(line, kTop, kBottom, kHanzi, row.boxDist, from, to);
            } else {
                add(line, from, to, kHanzi, row.boxDist);
            }
        }
        for (const Box &b : {firstChar, secondChar}) {
            chntest::script().byBox[row.vertical ? across(b) : b] =
                Reading{{kDigit8}, {row.pieceDist}};
        }
        freeRecgList(&segKeptRecgList);
        ASSERT_EQ(recutTouchingRuns_CHN(line, &page.pict, row.vertical ? 1 : 0), ENG_OK);
        EXPECT_EQ(boxes(line), row.after) << chntest::describeLine(line);
        const bool cut = row.after[0] == (row.vertical ? across(firstChar) : firstChar);
        for (const RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) {
            EXPECT_EQ(r->PASS, SEG_PASS_UNDECIDED);
            EXPECT_EQ(r->code[0], cut ? kDigit8 : kHanzi);
        }
        EXPECT_EQ(!chntest::script().calls.empty(), row.read);
        freeRecgList(&segKeptRecgList);
    }
}

// A column of five blocks touching end to end (one blank row between them) whose middle two
// the earlier stages cut six rows off, so that both read poorly while the others read well:
// over the whole run the boxes' own edges read within the line's limit on average, and down a
// column the two are cut anew in a window with the box before and after them, each block of the
// window a box of its own again, the first box left as it was. Across a line the same run is
// left alone.
TEST_F(ChnSegmentation, PoorBoxesOfALongColumnAreCutAnewInAWindow) {
    auto across = [](const Box &b) { return Box{b[1], b[0], b[3], b[2]}; };
    for (const bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "down a column" : "across a line");
        chntest::resetScript();
        chntest::script().otherwise = Reading{{kHanzi}, {2500}};
        chntest::TestPage page(400, 400);
        LINE_FLD *line = newLine(40, 40);
        std::vector<Box> blocks;
        for (int32_t i = 0; i < 5; ++i) {
            const Box b{100 + 40 * i, kTop, 100 + 40 * i + 38, kBottom};
            blocks.push_back(vertical ? across(b) : b);
            page.fill(blocks.back()[0], blocks.back()[1], blocks.back()[2], blocks.back()[3]);
            chntest::script().byBox[blocks.back()] = Reading{{kHanzi}, {300}};
        }
        const std::pair<int32_t, int32_t> left[] = {
            {100, 139}, {140, 179}, {180, 225}, {226, 259}, {260, 298}};
        for (size_t i = 0; i < 5; ++i) {
            const int16_t dist = i == 2 || i == 3 ? 1000 : 300;
            if (vertical) {
                add(line, kTop, kBottom, kHanzi, dist, left[i].first, left[i].second);
            } else {
                add(line, left[i].first, left[i].second, kHanzi, dist);
            }
        }
        // The poor boxes read the same through the cache (trimmed to their ink).
        for (const Box &b : {Box{180, kTop, 225, kBottom}, Box{226, kTop, 258, kBottom}}) {
            chntest::script().byBox[vertical ? across(b) : b] = Reading{{kHanzi}, {1000}};
        }
        const std::vector<Box> before = boxes(line);
        freeRecgList(&segKeptRecgList);
        ASSERT_EQ(recutTouchingRuns_CHN(line, &page.pict, vertical ? 1 : 0), ENG_OK);
        // Down a column the window is the second to the fifth box: the first keeps its own.
        std::vector<Box> expected = before;
        if (vertical) std::copy(blocks.begin() + 1, blocks.end(), expected.begin() + 1);
        EXPECT_EQ(boxes(line), expected) << chntest::describeLine(line);
        freeRecgList(&segKeptRecgList);
    }
}

// Down a column, a bar nearly as wide as the column touching a narrower block below it (a dash
// on a digit) is cut off at the bar's edge and read as a piece of its own; a short bar narrower
// than half the column is a stroke of a character and never a piece, though a blank row parts it
// from the block.
TEST_F(ChnSegmentation, BarAcrossAColumnIsAPieceOfItsOwn) {
    struct Row {
        Box bar;
        int32_t blockTop;
        bool cut;
    };
    const Row rows[] = {
        {{22, 100, 57, 102}, 103, true},
        {{35, 100, 44, 102}, 104, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "bar " << row.bar[0] << ".." << row.bar[2]);
        chntest::resetScript();
        chntest::script().otherwise = Reading{{kHanzi}, {2500}};
        chntest::TestPage page(400, 400);
        LINE_FLD *line = newLine(40, 40);
        const Box above{kTop, 60, kBottom, 98}, block{34, row.blockTop, 46, 140};
        for (const Box &b : {above, row.bar, block}) page.fill(b[0], b[1], b[2], b[3]);
        chntest::script().byBox[above] = Reading{{kHanzi}, {300}};
        chntest::script().byBox[row.bar] = Reading{{kIdeoOne}, {100}};
        chntest::script().byBox[block] = Reading{{kDigit8}, {300}};
        add(line, kTop, kBottom, kHanzi, 300, 60, 99);
        add(line, 22, 57, kHanzi, 2000, 100, 140);
        const std::vector<Box> before = boxes(line);
        freeRecgList(&segKeptRecgList);
        ASSERT_EQ(recutTouchingRuns_CHN(line, &page.pict, 1), ENG_OK);
        if (row.cut) {
            EXPECT_EQ(boxes(line), (std::vector<Box>{above, row.bar, block}))
                << chntest::describeLine(line);
        } else {
            EXPECT_EQ(boxes(line), before) << chntest::describeLine(line);
        }
        freeRecgList(&segKeptRecgList);
    }
}

// A line read as hanzi, or as single-byte codes, counts its boxes full-size; digits do not.
TEST_F(ChnSegmentation, SizeEstimateCountsFullSizeCodes) {
    for (const auto &[code, fullSize] :
         {std::pair{kHanzi, 1}, std::pair{uint16_t{0x0041}, 1}, std::pair{kDigit3, 0}}) {
        LINE_FLD *line = newLine();
        for (int32_t x = 10; x < 10 + 8 * 45; x += 45) add(line, x, x + 37, code, 500);
        fmode mode{};
        fmodeInit(&mode);
        ASSERT_EQ(estimateLineCharSize(line, &mode, &page_.pict), ENG_OK);
        EXPECT_EQ(line->lineWord[LINE_SIZE_FLAG], fullSize) << std::hex << code;
        EXPECT_EQ(line->lineWord[LINE_RELIABLE_DIST], 800);
    }
}

// Two narrow pieces whose union reads ㈱ stay apart; read as a hanzi they join.
TEST_F(ChnSegmentation, NoUnionReadAsTheCompanyMark) {
    initHCharSegParams();
    resetHCharSegParams(1, 400);
    for (const auto &[code, records] : {std::pair{kCompanyMark, 2}, std::pair{kHanzi, 1}}) {
        LINE_FLD *line = newLine(40, 40);
        page_.fill(100, kTop, 117, kBottom);
        page_.fill(120, kTop, 139, kBottom);
        add(line, 100, 117, 0xA3AF, 2000);
        add(line, 120, 139, 0xA3AF, 2000);
        freeRecgList(&recognitionCache);
        chntest::script().byBox[{100, kTop, 139, kBottom}] = Reading{{code}, {300}};
        ASSERT_EQ(mergePiecePairs(line, &page_.pict), ENG_OK);
        EXPECT_EQ(count(line), records) << std::hex << code;
    }
}

// The vertical piece merge has no look-alike exceptions in this build: an upper stroke and a
// lower piece whose union, taller than 0.8 of the column width, reads 二 (or the base's own 二,
// ニ, Ｔ and 丁 codes, which the base keeps apart there) join by distance, size and gap alone,
// as a union read as a hanzi does. A union reading no better than the pieces, or pieces whose
// tops lie more than 0.7 of the union's height apart with the lower one overlapping it from
// the top, stay apart whatever the code.
TEST_F(ChnSegmentation, VerticalPieceMergeHasNoLookalikeExceptions) {
    initVCharSegParams();
    resetVCharSegParams(0, 400);
    struct Row {
        uint16_t unionCode;
        int16_t unionDist;
        int32_t lowerTop, lowerBottom;
        bool joined;
    };
    const Row rows[] = {
        {0xB6FE, 600, 22, 36, true},   {0x93F1, 600, 22, 36, true},  {0x836A, 600, 22, 36, true},
        {0x8273, 600, 22, 36, true},   {0x929A, 600, 22, 36, true},  {kHanzi, 600, 22, 36, true},
        {0xB6FE, 1600, 22, 36, false}, {kHanzi, 600, 30, 38, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.unionCode << std::dec << " "
                                        << row.unionDist << " " << row.lowerTop);
        freeLineFldList(&lines_);
        freeRecgList(&recognitionCache);
        chntest::TestPage page{40, 160};
        LINE_FLD *line = enginetest::addLine(&lines_, 0, 0, 39, 159);
        line->lineWord[LINE_CHAR_W] = line->lineWord[LINE_CHAR_H] = 40;
        line->lineWord[LINE_GAP_W] = 5;
        line->lineWord[LINE_PITCH] = 45;
        line->lineWord[LINE_RELIABLE_DIST] = 800;
        const int32_t lowerBottom = row.lowerBottom;
        page.fill(0, 0, 39, 8);
        page.fill(0, row.lowerTop, 39, lowerBottom);
        page.fill(0, 100, 39, 139);
        add(line, 0, 39, kIdeoOne, 1500, 0, 8);
        add(line, 0, 39, kIdeoOne, 1500, row.lowerTop, lowerBottom);
        add(line, 0, 39, kHanzi, 500, 100, 139)->PASS = 30;
        chntest::script().byBox[{0, 0, 39, lowerBottom}] =
            Reading{{row.unionCode}, {row.unionDist}};
        ASSERT_EQ(mergePiecePairsV(line, &page.pict), ENG_OK);
        std::vector<int> passes;
        for (const RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) passes.push_back(r->PASS);
        EXPECT_EQ(passes, row.joined ? (std::vector<int>{60, 30}) : (std::vector<int>{-1, -1, 30}))
            << chntest::describeLine(line);
        freeRecgList(&segKeptRecgList);
    }
}

// The code classes the stages read in this build.
TEST_F(ChnSegmentation, StagesReadGbClasses) {
    const eng::SegForm &f = eng::segForm();
    const eng::RecutForm &r = eng::recutForm();
    struct Row {
        const char *what;
        bool (*test)(uint16_t);
        uint16_t code;
        bool in;
    };
    const Row rows[] = {
        {"■ thin", f.isThinChar, 0xA1F6, true},
        {"－ thin", f.isThinChar, kMinus, true},
        {"北 not thin", f.isThinChar, kHanzi, false},
        {"： small", f.isSmallPunct, 0xA3BA, true},
        {"北 full size", f.isFullSize, kHanzi, true},
        {"A full size", f.isFullSize, 0x41, true},
        {"０ not full size", f.isFullSize, kZero, false},
        {"㈱ never joined", r.neverJoined, kCompanyMark, true},
        {"space never joined", r.neverJoined, 0xA1A1, true},
        {"Ｏ in a digit run", r.isRunDigit, 0xA3CF, true},
        {"ｏ in a digit run", r.isRunDigit, 0xA3EF, true},
        {"１ not in a digit run", r.isRunDigit, kOne, false},
    };
    for (const Row &row : rows) EXPECT_EQ(row.test(row.code), row.in) << row.what;
    EXPECT_EQ(r.colon, 0xA3BA);
    EXPECT_EQ(r.twoStrokeKanji, 0xB6F2);
}

// In classifier mode 100 the tall-box threshold grows with the line's aspect; 300 keeps it.
TEST_F(ChnSegmentation, TallBoxAspectFactor) {
    struct Row {
        std::vector<std::pair<int32_t, int32_t>> sizes;  // width, height of boxes reading well
        bool poorBox;  // a box reading worse than the mean after them
        double factor;
    };
    const Row rows[] = {
        {{{40, 52}, {40, 52}}, true, 1.3 * 1.1},
        {{{40, 48}, {40, 48}}, true, 1.2},
        {{{40, 52}, {30, 52}}, true, 1.3 * 1.1},  // the narrow one is not kept
        {{{40, 52}}, false, 1.0},
    };
    for (const Row &row : rows) {
        LINE_FLD *line = newLine(40, 40);
        int32_t y = 0;
        for (const auto &[w, h] : row.sizes) {
            add(line, 0, w - 1, kHanzi, 300, y, y + h - 1);
            y += h + 4;
        }
        if (row.poorBox) add(line, 0, 39, kHanzi, 2500, y, y + 39);
        EXPECT_DOUBLE_EQ(tallBoxAspectFactor_CHN(line), row.factor) << row.sizes.size();
    }
}

// A box a little taller than the base's threshold is cut in mode 300 and left in mode 100,
// where the line's aspect raises the threshold.
TEST_F(ChnSegmentation, TallBoxThresholdScaledInClassifierModes) {
    resetVCharSegParams(1, 400);
    for (const auto &[classifierMode, cut] : {std::pair{300, true}, std::pair{100, false}}) {
        eng::chnState().classifierMode = classifierMode;
        page_ = chntest::TestPage{200, 400};
        freeLineFldList(&lines_);
        LINE_FLD *line = enginetest::addLine(&lines_, 10, 0, 49, 399);
        line->lineWord[LINE_CHAR_W] = 40;
        line->lineWord[LINE_CHAR_H] = 40;
        line->lineWord[LINE_RELIABLE_DIST] = 800;
        for (int32_t y = 0; y < 3 * 60; y += 60) {
            page_.fill(10, y, 49, y + 55);
            add(line, 10, 49, kHanzi, 300, y, y + 55);
        }
        // Two characters stacked with a gap, read poorly as one: 60 high, over the base's
        // threshold of 40 and under 40 times the line's factor 1.54.
        page_.fill(10, 200, 49, 227);
        page_.fill(10, 232, 49, 259);
        add(line, 10, 49, kHanzi, 2500, 200, 259);
        freeRecgList(&recognitionCache);
        chntest::script().otherwise = Reading{{kHanzi}, {300}};
        ASSERT_EQ(splitTallBoxesByCutsV_CHN(line, 0, 0, 800, &page_.pict), ENG_OK);
        EXPECT_EQ(count(line), cut ? 5 : 4) << "mode " << classifierMode << "\n"
                                            << chntest::describeLine(line);
    }
}

// ---- The lattice path ----

TEST_F(ChnSegmentation, LatticeKeepsARequested33Or34) {
    struct Row {
        int32_t requested;
        int16_t charKind;
        int32_t selected;
    };
    for (const Row &row : {Row{34, 1, 34}, Row{33, 0, 33}, Row{35, 0, 0}, Row{36, 1, 1}}) {
        // The request is recorded before the set is looked up (this folder has no set files).
        eng::selectCharKindSet_CHN(row.requested);
        eng::latticeForm().selectFieldKindSet(row.charKind);
        EXPECT_EQ(eng::requestedCharKindSet(), row.selected) << row.requested;
    }
}

TEST_F(ChnSegmentation, LatticeSpellsEveryField) {
    FLD *list = nullptr;
    for (int i = 0; i < 2; ++i) {
        FLD *f = enginetest::addFld(&list, 0, 40 * i, 99, 40 * i + 30);
        fmodeInit(&f->mode);
        f->mode.areaType = 100;
    }
    japaneseAddressFlag = 0;
    spellCalls = 0;
    EXPECT_EQ(recogFldListByLattice_CHN(list, &page_.pict, nullptr), ENG_OK);
    EXPECT_EQ(spellCalls, 2);
    spellCalls = 0;
    EXPECT_EQ(recogFldListByLattice(list, &page_.pict, nullptr), ENG_OK);
    EXPECT_EQ(spellCalls, 2) << "base callers reach the Chinese form";
    freeFldList(&list);
}

}  // namespace segtest
