// The Korean box clean-up and direction decisions: the Latin-text test and the form direction
// read through a scripted classifier (recognizeBoxByClassifier_KSC is wrapped), the crossing
// deletion, the settling of ruled lines, the restore's relabelling and the trial layouts.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

#include "chn_stage.h"
#include "enomen.h"
#include "ksc_layout.h"
#include "ksc_layout_context.h"
#include "ksc_scripted_reading.h"
#include "page_composer.h"
#include "synthetic_images.h"
#include "bit_images.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "base/engine_state.h"
#include "layout/layout_steps.h"

// ---- The scripted classifier (ksc_scripted_reading.h) ----

namespace {
using ksctest::Reading;
using ksctest::Script;
using ksctest::script;
}  // namespace

// This pair follows the linker's --wrap convention: calls to recognizeBoxByClassifier_KSC from
// other objects arrive at the __wrap_ function, and the __real_ name reaches the original
// definition.
extern "C" int __real_recognizeBoxByClassifier_KSC(CPict *page, RECG *recg);
extern "C" int __wrap_recognizeBoxByClassifier_KSC(CPict *page, RECG *recg) {
    if (!script.active) return __real_recognizeBoxByClassifier_KSC(page, recg);
    // The index is taken before the status check, so a scripted failure still counts as a call. It
    // starts at 0 once script.calls has been reset.
    const int call = script.calls++;
    // A status other than 1 goes back with recg untouched, which leaves the caller's earlier
    // contents in it.
    if (script.status != 1) return script.status;
    // A distance function takes precedence over queued readings: it gives one fixed code and
    // varies only the distance by call index.
    if (script.distanceOf != nullptr) {
        recg->candCount = 1;
        recg->code[0] = 0xB0A1;
        recg->dist[0] = script.distanceOf(call);
        recg->candFlag[0] = 0;
        return 1;
    }
    // An exhausted queue is a successful reading without candidates, not an error. A caller that
    // reads more boxes than scripted therefore carries on, and only the call count shows it.
    if (script.readings.empty()) {
        recg->candCount = 0;
        return 1;
    }
    const Reading r = script.readings.front();
    script.readings.pop_front();
    // A zero second code means a single candidate. Its code and distance are stored below in
    // either case, so candCount alone tells whether entry 1 is valid.
    recg->candCount = r.second != 0 ? 2 : 1;
    recg->code[0] = r.code;
    recg->dist[0] = r.dist;
    recg->candFlag[0] = r.flag;
    recg->code[1] = r.second;
    recg->dist[1] = r.secondDist;
    return 1;
}

// The labellings of one page, counted (labelComponentBoxes is wrapped).
namespace {
// Null switches the counting off. A test sets this to its page and resets pageLabellings just
// before the call it measures.
const CPict *countedPage = nullptr;
int pageLabellings = 0;
}  // namespace

extern "C" int __real_labelComponentBoxes(COMP_BOX **list, CPict *image, const int32_t *rect,
                                          int16_t scale, int32_t minSize, int32_t maxCount,
                                          int32_t keep);
// A test's look at every labelling (its page, window and arguments), when set.
namespace ksctest {
void (*labellingSeen)(const CPict *image, const int32_t *rect, int32_t minSize, int32_t maxCount,
                      int32_t keep) = nullptr;
}  // namespace ksctest

extern "C" int __wrap_labelComponentBoxes(COMP_BOX **list, CPict *image, const int32_t *rect,
                                          int16_t scale, int32_t minSize, int32_t maxCount,
                                          int32_t keep) {
    // The null test matters because countedPage is null between measurements: a labelling without
    // an image would otherwise match it and be counted.
    if (image != nullptr && image == countedPage) ++pageLabellings;
    // The hook runs ahead of the real labelling, so it sees the arguments but not the resulting
    // boxes.
    if (ksctest::labellingSeen != nullptr) {
        ksctest::labellingSeen(image, rect, minSize, maxCount, keep);
    }
    return __real_labelComponentBoxes(list, image, rect, scale, minSize, maxCount, keep);
}

namespace {

using enginetest::addBox;
using enginetest::BoxRow;
using enginetest::LineRow;
using ksctest::Context;

class ScriptedReading : public testing::Test {
protected:
    void SetUp() override {
        // The script is shared by the whole process, so it is replaced completely: readings,
        // status or a distance function left by an earlier test would change the answers here.
        script = Script{};
        script.active = true;
        eng::chnState().classifierMode = 300;
    }
    void TearDown() override {
        script = Script{};
        // The mode is engine state that outlives the fixture, so it is put back to 0 for the tests
        // that do not use the script.
        eng::chnState().classifierMode = 0;
    }
};

// These are two-byte KS X 1001 codes in EUC form. In row 0xA3 the second byte is the ASCII value
// plus 0x80, so A (0x41) gives 0xA3C1 and 1 (0x31) gives 0xA3B1.
constexpr uint16_t kA = 0xA3C1, kZ = 0xA3DA, kSmallA = 0xA3E1, kOne = 0xA3B1;
constexpr uint16_t kHangul = 0xB0A1, kHanja = 0xCAA1;

// A context of n square boxes of 20 x 20 (then m narrow ones of 17 x 20) at 250 dpi.
void fillBoxes(Context &c, CPict *page, int n, int m = 0) {
    c->pict = page;
    c->charW = c->charH = 20;
    c->regionRect[2] = c->regionRect[3] = 3999;
    for (int i = 0; i < n + m; ++i) {
        // Fifty boxes make a row at a pitch of 30, so box 50 starts again at left 0, top 30. Many
        // boxes lie outside the small test page, which the scripted classifier does not mind as it
        // never looks at pixels.
        const int left = (i % 50) * 30, top = (i / 50) * 30;
        // Box edges are inclusive: left + 19 is a width of 20 and left + 16 a width of 17. The
        // narrow boxes come after the n square ones.
        ASSERT_NE(addBox(&c->compList, {left, top, left + (i < n ? 19 : 16), top + 19}), nullptr);
    }
}

// The cases fix two conditions: at least five counted readings, and a large enough share of
// letters and digits. 4 of 5 (0.8) passes while 7 of 10 (0.7) does not; an ignored reading leaves
// both the count and the share.
TEST_F(ScriptedReading, LettersAndDigitsDecideByShareAndCount) {
    vqtest::Pict page = vqtest::makeBits(64, 64, 250);
    const Reading hangul{kHangul}, letter{kA}, digit{kOne};
    const struct {
        const char *name;
        std::vector<Reading> readings;
        int expected;
    } cases[] = {
        {"four letters: too few", {letter, letter, {kSmallA}, {kZ}}, 0},
        {"five, four of them letters or digits", {letter, letter, digit, letter, hangul}, 1},
        {"ten, seven of them letters or digits",
         {letter, letter, digit, letter, hangul, letter, {kHanja}, digit, hangul, letter},
         0},
        // Capital O and zero count neither way: as others 4 of 7, as letters 6 of 7.
        {"O and zero not counted", {letter, letter, letter, letter, hangul, {0x826E}, {0x824F}}, 1},
        // As a letter the fifth would make 5 of 5.
        {"zero alone not counted", {letter, letter, letter, letter, {0x824F}}, 0},
        {"a reading above 1300 ignored", {letter, letter, letter, letter, {kA, 1301}}, 0},
        {"a reading at 1300 counted", {letter, letter, letter, letter, {kA, 1300}}, 1},
        {"a first candidate flagged 1 ignored", {letter, letter, letter, letter, {kA, 500, 1}}, 0},
        {"a letter as second candidate under 800",
         {letter, letter, letter, letter, {kHangul, 500, 0, kA, 799}},
         1},
        {"a letter as second candidate at 800 is not",
         {letter, letter, letter, {kHangul, 500, 0, kA, 800}, {kHangul}},
         0},
        {"symbols not counted", {letter, letter, letter, letter, {0xA1A2}, {0xA3AE}, hangul}, 1},
    };
    for (const auto &t : cases) {
        // A new context per case keeps the previous case's boxes out of the list.
        Context c;
        fillBoxes(c, page.get(), static_cast<int>(t.readings.size()));
        script.readings.assign(t.readings.begin(), t.readings.end());
        script.calls = 0;
        EXPECT_EQ(eng::isRegionMostlyAlphanumeric_KSC(c.get()), t.expected) << t.name;
        // One call per box also shows that no second pass took place; such a pass would read the
        // boxes again.
        EXPECT_EQ(script.calls, static_cast<int>(t.readings.size())) << t.name;
    }
}

TEST_F(ScriptedReading, AFewReadingsAmongManyBoxesAreDecidedByTheSecondPassAlone) {
    vqtest::Pict page = vqtest::makeBits(64, 64, 250);
    Context c;
    // 20 square boxes fit the first pass; the 181 narrow ones (17 wide) only the second.
    fillBoxes(c, page.get(), 20, 181);
    // Readings are served strictly in call order, so these first 20 must match the square boxes of
    // the first pass.
    for (int i = 0; i < 20; ++i) script.readings.push_back({kHangul});
    // Second pass: 170 letters of 201 (0.85). With the first pass kept: 170 of 221 (0.77).
    for (int i = 0; i < 201; ++i) script.readings.push_back({i < 170 ? kA : kHangul});
    EXPECT_EQ(eng::isRegionMostlyAlphanumeric_KSC(c.get()), 1);
    // 20 calls of the first pass plus 201 of the second: the square boxes are read again, and
    // their earlier readings are not reused.
    EXPECT_EQ(script.calls, 221);
}

// The engine's Latin-script test, which the layout steps compiled for this build call, is the
// Korean one (the base's reads Shift_JIS codes and would count none of these letters).
TEST_F(ScriptedReading, TheLayoutsLatinTestIsTheKoreanOne) {
    vqtest::Pict page = vqtest::makeBits(64, 64, 250);
    Context c;
    fillBoxes(c, page.get(), 5);
    for (int i = 0; i < 5; ++i) script.readings.push_back({kA});
    EXPECT_EQ(detectLatinScript(c.get()), 1);
    // Five scripted calls show that the layout's test went through the wrapped Korean classifier.
    EXPECT_EQ(script.calls, 5);
}

TEST_F(ScriptedReading, AFailingRecognitionGivesZero) {
    vqtest::Pict page = vqtest::makeBits(64, 64, 250);
    Context c;
    fillBoxes(c, page.get(), 6);
    // Six letters out of six would give 1, so the 0 below can come only from the failing status.
    for (int i = 0; i < 6; ++i) script.readings.push_back({kA});
    script.status = -110;
    EXPECT_EQ(eng::isRegionMostlyAlphanumeric_KSC(c.get()), 0);
    // The first failure ends the reading, and its code is not passed on: the caller sees a plain
    // 0.
    EXPECT_EQ(script.calls, 1);
}

// The upright reading of every sample at 1000, the turned ones at 1500: read under the Korean
// limit of 1,100, the card is upright.
int16_t uprightAt1000(int call) {
    // A sample takes four consecutive calls, upright first, so calls 0, 4, 8 and so on get the
    // good distance.
    return call % 4 == 0 ? 1000 : 1500;
}

TEST_F(ScriptedReading, AFormSampleReadAt1000CountsAsRead) {
    vqtest::PageComposer composer(800, 500, 300);
    for (int r = 0; r < 6; ++r) composer.row("8E4L7H2T", 60, 60 + r * 60, 28, 36, 40, 5);
    vqtest::Pict page = composer.render();
    // The limit is a global that the whole test depends on: the distance 1000 counts as read only
    // while the limit is not below it.
    ASSERT_EQ(acceptDistanceLimit, 1100);
    script.distanceOf = uprightAt1000;
    // Starting from -1 distinguishes a written 0, the upright direction, from an untouched output.
    int16_t direction = -1;
    EXPECT_EQ(eng::detectFormDirectionByRecog_KSC(page.get(), &direction), 1);
    EXPECT_EQ(direction, 0);
    // Needed beside the next check, since zero calls would also be divisible by 4.
    EXPECT_GT(script.calls, 0);
    EXPECT_EQ(script.calls % 4, 0);
    // The same readings under a limit of 900 count as poor everywhere: undecided.
    acceptDistanceLimit = 900;
    // Resetting the index puts the first call back on an upright reading, whatever count the first
    // run ended with.
    script.calls = 0;
    direction = -1;
    EXPECT_EQ(eng::detectFormDirectionByRecog_KSC(page.get(), &direction), 0);
    // The limit is put back for later tests. The checks above are EXPECTs, so a failure there
    // still reaches this line.
    acceptDistanceLimit = 1100;
}

// ---- Ruled-line crossings ----

TEST(KscCrossings, EveryBoxAtACrossingGoesEvenBeyondTheLineEnd) {
    vqtest::Pict page = vqtest::makeBits(300, 300, 250);  // margin 0.008 x 250 = 2
    // Both variants get the same boxes. The one at 53 starts one pixel past the lines' edge at 52,
    // within the margin of 2, and goes in both. The one at 45 covers the crossing but runs to x
    // 105, past the line end at 100 plus the margin, and only the Korean variant deletes it.
    for (const bool korean : {true, false}) {
        Context c;
        c->pict = page.get();
        ASSERT_NE(addBox(&c->hRuleList, {10, 50, 100, 52}), nullptr);
        ASSERT_NE(addBox(&c->vRuleList, {50, 10, 52, 100}), nullptr);
        ASSERT_TRUE(enginetest::addBoxes(&c->compList, {
                                                           {45, 45, 105, 56},  // beyond x 100
                                                           {53, 53, 60, 60},   // inside both
                                                           {70, 70, 80, 80},   // far
                                                       }));
        if (korean) {
            EXPECT_EQ(eng::deleteBoxesAtLineCrossings_KSC(c.get()), 1);
        } else {
            EXPECT_EQ(eng::deleteBoxesAtLineCrossingsAs(c.get(), true), 1);
        }
        std::vector<BoxRow> left = enginetest::boxesOf(c->compList);
        std::vector<int> lefts;
        // The left edges differ between the three boxes, so they are enough to name the survivors.
        for (const BoxRow &b : left) lefts.push_back(b.left);
        const std::vector<int> expected = korean ? std::vector<int>{70} : std::vector<int>{45, 70};
        EXPECT_EQ(lefts, expected) << (korean ? "Korean" : "engine");
    }
}

// ---- Real lines and strokes ----

struct SettleCase {
    const char *name;
    LineRow line;
    std::vector<BoxRow> boxes;
    // The line's expected state afterwards: 1 for a real ruled line, 0 for a character stroke.
    int16_t state;
    // Left edges of the boxes expected to remain, in list order.
    std::vector<int> leftsAfter;
};

TEST(KscRuledLines, ShortLinesCrossingOneOrSeveralCharacters) {
    // 250 dpi: the long-line threshold 400 pixels, pieces thinner than 5 across a line.
    vqtest::Pict page = vqtest::makeBits(800, 400, 250);
    // In the second case the boxes span 20 + 41 + 20 = 81 of the line's 300 pixels, in the third
    // 40 + 40 = 80 of 100. The last line is 421 pixels long, over the threshold. The pieces that
    // go are 3 pixels high, under the limit of 5.
    const std::vector<SettleCase> cases = {
        {"one wide character: a stroke, its ends stay",
         {100, 100, 160, 100},
         {{90, 80, 170, 120}},
         0,
         {90}},
        {"several characters, low coverage: real, the thin piece goes",
         {100, 100, 399, 100},
         {{120, 90, 139, 109}, {200, 99, 240, 101}, {300, 90, 319, 109}},
         1,
         {120, 300}},
        {"several characters, high coverage: a stroke",
         {100, 100, 199, 100},
         {{100, 90, 139, 109}, {150, 90, 189, 109}},
         0,
         {100, 150}},
        {"a long line keeps its state, its pieces go",
         {100, 100, 520, 100},
         {{90, 80, 170, 120}, {200, 99, 240, 101}},
         1,
         {90}},
    };
    for (const SettleCase &t : cases) {
        Context c;
        c->pict = page.get();
        c->charW = c->charH = 20;
        c->labelRect[2] = 799;
        c->labelRect[3] = 399;
        for (const BoxRow &b : t.boxes) ASSERT_NE(addBox(&c->compList, b), nullptr);
        RuledLinePair pair = enginetest::makeLinePair({t.line});
        EXPECT_EQ(eng::resolveRuledLinesAndChars_KSC(&pair, c.get(), nullptr), 1) << t.name;
        const std::vector<LineRow> lines = enginetest::linesOf(pair.horizontal);
        // A line judged to be a stroke stays in the list; only its state tells it from a real one.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].state, t.state) << t.name;
        EXPECT_EQ(lines[0].x0, t.line.x0) << t.name << ": the start stays";
        std::vector<int> lefts;
        for (const BoxRow &b : enginetest::boxesOf(c->compList)) lefts.push_back(b.left);
        EXPECT_EQ(lefts, t.leftsAfter) << t.name;
        enginetest::freeLinePair(pair);
    }
}

// ---- The restore's relabelling ----

TEST(KscRestore, TheRelabellingErasesTheSpecksItDrops) {
    for (const bool korean : {true, false}) {
        // The restore copies the area's strokes from the page into the text image.
        vqtest::Pict page = vqtest::makeBits(200, 100, 250);
        vqtest::Pict text = vqtest::makeBits(200, 100, 250);
        vqtest::fillBits(*page, 40, 40, 40, 40);  // a one-pixel speck
        vqtest::fillBits(*page, 60, 30, 75, 60);  // a character
        Context c;
        c->pict = page.get();
        // The text image starts blank, so a speck found in it later was put there by the restore.
        c->orgPict = text.get();
        RuledLinePair lines{};
        c->ruledLines = &lines;
        eng::initLayoutParams_KSC();
        scaleLayoutParams(0, 250);
        CellStruct cells;
        InitCellStruct(&cells);
        const int32_t rect[4] = {30, 30, 90, 60};
        const int status = korean ? eng::restoreTouchedCharsInRect_KSC(rect, c.get(), &cells)
                                  : eng::restoreUnderlinedAreaAs(rect, c.get(), &cells, 1);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(countFld(cells.restoreFld), 1);
        // Pixels are packed eight to a byte with the leftmost in the high bit: x 40 is byte 5,
        // mask 0x80.
        const bool speck = (text.row(40)[40 / 8] & (0x80 >> (40 % 8))) != 0;
        EXPECT_EQ(speck, !korean) << (korean ? "Korean: erased" : "engine: kept");
        // The speck gets no box in either variant, so the two differ only in the pixels left in
        // the text image.
        EXPECT_EQ(enginetest::boxesOf(c->compList).size(), 1u);
        ClearCellStruct(&cells);
    }
}

// ---- Writing direction ----

TEST(KscWritingDirection, RowsGiveZeroColumnsAndEmptyRectanglesOne) {
    vqtest::PageComposer composer(700, 700, 300);
    for (int r = 0; r < 4; ++r) composer.row("8E4L7H2T8E4L", 40, 40 + r * 60, 28, 36, 40, 5);
    // The columns start at x 420, y 300, right of and below the ends of the first and third
    // rectangles, so each rectangle sees rows, columns or nothing.
    for (int k = 0; k < 4; ++k) composer.column("8E4L7H2T8E", 420 + k * 60, 300, 28, 36, 40, 5);
    vqtest::Pict page = composer.render();
    const struct {
        const char *name;
        std::array<int32_t, 4> rect;
        int16_t flag;
    } cases[] = {
        {"horizontal rows", {20, 20, 560, 290}, 0},
        {"vertical columns", {400, 290, 680, 699}, 1},
        {"no component: undecided", {20, 400, 300, 690}, 1},
    };
    for (const auto &t : cases) {
        // An undecided area still returns 1 and writes its flag; the -1 would show a call that
        // left it unset.
        int16_t flag = -1;
        EXPECT_EQ(eng::estimateWritingDirection_KSC(page.get(), t.rect.data(), &flag), 1);
        EXPECT_EQ(flag, t.flag) << t.name;
    }
}

TEST(KscWritingDirection, OverEightThousandComponentsAreLabelledTwice) {
    // 8 x 8 dots every 11 pixels (a size the labelling's overfull classes leave alone): 8,100
    // components of 90 x 90; then 7,921 of 89 x 89.
    for (const int side : {90, 89}) {
        vqtest::Pict page = vqtest::makeBits(side * 11, side * 11, 250);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Dots 8 pixels wide at a pitch of 11 leave 3 blank pixels between neighbours, so
                // they stay separate components.
                vqtest::fillBits(*page, x * 11, y * 11, x * 11 + 7, y * 11 + 7);
            }
        }
        const int32_t rect[4] = {0, 0, side * 11 - 1, side * 11 - 1};
        countedPage = page.get();
        pageLabellings = 0;
        int16_t flag = -1;
        EXPECT_EQ(eng::estimateWritingDirection_KSC(page.get(), rect, &flag), 1);
        // The pointer is cleared before the page goes out of scope, so a later image at the same
        // address cannot be counted by mistake.
        countedPage = nullptr;
        EXPECT_EQ(pageLabellings, side == 90 ? 2 : 1) << side * side << " components";
    }
}

// ---- Trial layouts ----

TEST(KscTrialLayouts, ARegionWithoutTextLinesStillGetsADirection) {
    vqtest::Pict page = vqtest::makeBits(400, 300, 250);
    ImageInfo info;
    InitImageInfo(&info, 250);
    // This copies only the picture's header; the pixels still belong to page, which must outlive
    // info's use of them.
    info.pict[0] = *page.get();
    ASSERT_EQ(make_shrink_image_all(&info), 1);
    Context c;
    c->pict = &info.pict[0];
    CLInitFMode(&c->fmode);
    c->fmode.letterDir = 4;
    c->charW = c->charH = 20;
    const int32_t rect[4] = {10, 10, 390, 290};
    EXPECT_EQ(eng::decideDirectionByTrialLayout_KSC(rect, c.get()), 1);
    // Without text lines both trials score 0, and the comparison allows a margin of 6, so the tie
    // settles on 2. The starting value 4 shows that the result was really written.
    EXPECT_EQ(c->fmode.letterDir, 2) << "both trials without lines: 0 >= -6";
    // The borrowed header is emptied first, so that clearing info cannot reach pixels that page
    // owns.
    info.pict[0] = CPict{};
    ClearImageInfo(&info);
}

}  // namespace
