// The Chinese build's layout decisions on its static archive, with both box readers scripted
// (chn_reader_script.h) and the field recognition of the bracket re-reading replaced
// (--wrap=recogFldList): the wide boxes of the box classification, the script decision in GB
// codes, the split and sample readings' set-up, the stacked columns' order, a row of split
// characters grouped as one line, the number punctuation and the bracket delimiters, as tables.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "chn_folder.h"
#include "chn_layout.h"
#include "chn_reader_script.h"
#include "chn_rendered_line.h"
#include "chn_stage.h"
#include "common_boxes.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "test_lists.h"
#include "classifiers/classifiers_stage.h"
#include "layout/block_steps.h"
#include "layout/layout_decision_form.h"
#include "layout/layout_stage.h"
#include "layout/layout_steps.h"
#include "layout/rerecog_stage.h"
#include "layout/table_steps.h"
#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

// The field recognition of a re-laid bracketed stretch: each line of the list read as the
// scripted characters (none scripted: the real recognition).
struct FieldScript {
    int calls = 0;
    std::vector<std::pair<uint16_t, int16_t>> chars;
};
FieldScript &fieldScript() {
    static FieldScript s;
    return s;
}

}  // namespace

extern "C" int __real_recogFldList(FLD *list, CPict *page, CellStruct *cells, int listMode,
                                   void *alt);
extern "C" int __wrap_recogFldList(FLD *list, CPict *page, CellStruct *cells, int listMode,
                                   void *alt) {
    FieldScript &s = fieldScript();
    if (s.chars.empty()) return __real_recogFldList(list, page, cells, listMode, alt);
    ++s.calls;
    if (list == nullptr) return 1;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            freeRecgList(&l->Rrp);
            int x = l->box[0];
            for (const auto &[code, dist] : s.chars) {
                RECG *r = enginetest::addRecg(&l->Rrp, x, l->box[1], x + 20, l->box[3], code);
                r->candCount = 1;
                r->dist[0] = dist;
                x += 25;
            }
        }
    }
    return 1;
}

namespace chnlayout {

using enginetest::boxesOf;
using enginetest::BoxRow;

constexpr uint16_t kHanzi = 0xB9FA;

// A started library, a 600 x 400 page at 250 dpi with characters of 40 pixels and a layout
// context over it (the layout parameters of 250 dpi: aspect limit 3000).
class ChnLayoutDecisions : public testing::Test {
protected:
    void SetUp() override {
        chntest::resetScript();
        fieldScript() = FieldScript{};
        for (const char *set : {"charkind.20", "charkind.7"})
            chntest::writeBytes(std::filesystem::path(folder_.path()) / set, "0-9\n");
        ASSERT_EQ(InitRecgLibrary_CHN(folder_.path().c_str()), ENG_OK);
        page_.pict.res = page_.pict.xres = page_.pict.yres = 250;
        initLayoutContext(&ctx_);
        ctx_.pict = &page_.pict;
        CLInitFMode(&ctx_.fmode);
        ctx_.fmodeIn = ctx_.fmode;
        const int32_t window[4] = {0, 0, 599, 399};
        std::copy(window, window + 4, ctx_.labelRect);
        std::copy(window, window + 4, ctx_.regionRect);
        ctx_.charW = ctx_.charH = 40;
        initLayoutParams();
        scaleLayoutParams(0, 250);
    }
    void TearDown() override {
        freeLayoutContext(&ctx_);
        TerminateRecgLibrary_CHN();
        chntest::resetScript();
        fieldScript() = FieldScript{};
    }
    // Six hollow squares of the character size, drawn and listed as components.
    void squares() {
        for (int i = 0; i < 6; ++i) {
            const int l = 40 + i * 80, t = 100;
            page_.hollowSquare(l, t);
            enginetest::addBox(&ctx_.compList, {l, t, l + 39, t + 39, -1, 0, 300});
        }
    }
    chntest::ChnFolder folder_{"layout_CHN"};
    chntest::TestPage page_{600, 400};
    LayoutContext ctx_{};
};

// Aspect limit 3000 and characters of 40: a box 100 x 3 fails only by being too wide and
// stays in classifier modes 100 and 200; 130 x 3 is wider than three characters and is
// dropped in every mode; a box 3 x 100 (too tall) is dropped in every mode.
TEST_F(ChnLayoutDecisions, WideBoxesByClassifierMode) {
    struct Row {
        int32_t mode;
        BoxRow box;
        bool stays;
    };
    const std::vector<Row> rows = {
        {100, {10, 10, 109, 12}, true},  {200, {10, 10, 109, 12}, true},
        {0, {10, 10, 109, 12}, false},   {300, {10, 10, 109, 12}, false},
        {100, {10, 10, 139, 12}, false}, {0, {10, 10, 139, 12}, false},
        {100, {10, 10, 12, 109}, false},
    };
    for (const Row &row : rows) {
        ASSERT_EQ(eng::setClassifierMode(row.mode), 1);
        freeBoxList(&ctx_.compList);
        enginetest::addBoxes(&ctx_.compList, {row.box, {300, 200, 339, 239, -1, 0, 500}});
        ASSERT_EQ(classifyBoxes(&ctx_), 1);
        const std::vector<BoxRow> kept = boxesOf(ctx_.compList);
        const bool stays = std::find(kept.begin(), kept.end(), row.box) != kept.end();
        EXPECT_EQ(stays, row.stays) << "mode " << row.mode << ", " << row.box;
        EXPECT_EQ(kept.size(), row.stays ? 2u : 1u) << row.mode;
    }
}

// The script decision reads each sample by the Chinese reading and classes its GB code: the
// full-width zero and the letters O and o count as Latin; 0xA2AF and 0xA2DD are not counted.
TEST_F(ChnLayoutDecisions, LatinRegionsInGbCodes) {
    squares();
    struct Row {
        const char *name;
        chntest::Reading reading;
        int latin;
    };
    const std::vector<Row> rows = {
        {"zero", {{0xA3B0}}, 1},
        {"capital O", {{0xA3CF}}, 1},
        {"small o", {{0xA3EF}}, 1},
        {"a letter second under 800", {{kHanzi, 0xA3C1}, {600, 790}}, 1},
        {"a letter second at 800", {{kHanzi, 0xA3C1}, {600, 800}}, 0},
        {"0xA2AF, not counted", {{0xA2AF}}, 0},
        {"0xA2DD, not counted", {{0xA2DD}}, 0},
        {"hanzi", {{kHanzi}}, 0},
        {"a distance over 1300", {{0xA3B0}, {1310}}, 0},
    };
    for (const int32_t mode : {100, 0}) {
        ASSERT_EQ(eng::setClassifierMode(mode), 1);
        for (const Row &row : rows) {
            chntest::resetScript();
            chntest::script().otherwise = row.reading;
            EXPECT_EQ(isLatinTextRegion(&ctx_), row.latin) << row.name << ", mode " << mode;
            EXPECT_EQ(eng::detectLatinScriptAs(eng::layoutDecisionForm(), &ctx_), row.latin)
                << row.name << ", mode " << mode;
            EXPECT_EQ(chntest::callsOf(mode == 0 ? 'D' : 'C').size(), 12u) << row.name;
            EXPECT_TRUE(chntest::callsOf(mode == 0 ? 'C' : 'D').empty()) << row.name;
        }
        EXPECT_EQ(eng::requestedCharKindSet(), 0) << mode;
    }
}

// The small-character split: kind set 20 on the dictionary path, subset 0 with the classifier,
// zoom mode 2 in both; the members reading better than their union split, a failing reading
// ends the test with its status.
TEST_F(ChnLayoutDecisions, SplitReadingSetUpAndStatus) {
    // Two rows of two small characters.
    COMP_BOX *lines = nullptr;
    const std::vector<enginetest::TreeRow> rows = {
        enginetest::groupOf({{{100, 100, 119, 119}, {}}, {{124, 100, 143, 119}, {}}}),
        enginetest::groupOf({{{100, 124, 119, 143}, {}}, {{124, 124, 143, 143}, {}}}),
    };
    ASSERT_TRUE(enginetest::addTrees(&lines, rows));
    for (const auto &r : rows) {
        for (const auto &m : r.members)
            page_.fill(m.box.left, m.box.top, m.box.right, m.box.bottom);
    }
    const chntest::Box whole = {100, 100, 143, 143};
    for (const int32_t mode : {0, 100}) {
        ASSERT_EQ(eng::setClassifierMode(mode), 1);
        eng::setClassifierSubset(3);
        setCharZoomMode(0);
        chntest::resetScript();
        chntest::script().otherwise = chntest::Reading{{kHanzi}, {600}};
        chntest::script().byBox[whole] = chntest::Reading{{kHanzi}, {900}};
        EXPECT_EQ(isSplitRecognitionBetter_CHN(lines, &page_.pict), 1) << mode;
        EXPECT_EQ(getCharZoomMode(), 2) << mode;
        if (mode == 0) {
            EXPECT_EQ(eng::requestedCharKindSet(), 20);
        } else {
            EXPECT_EQ(eng::chnState().classifierSubset, 0);
        }
        chntest::script().byBox[whole] = chntest::Reading{{kHanzi}, {500}};
        EXPECT_EQ(isSplitRecognitionBetter_CHN(lines, &page_.pict), 0) << mode;
        chntest::script().byBox[whole] = chntest::Reading{{kHanzi}, {900}, -110};
        EXPECT_EQ(isSplitRecognitionBetter_CHN(lines, &page_.pict), -110) << mode;
    }
    freeBoxList(&lines);
}

// The sample check reads the members with the whole classifier in a classifier mode (subset 0,
// not the field's kind set) and under the field's kind set on the dictionary path; the base's
// limits decide.
TEST_F(ChnLayoutDecisions, SampleCheckReading) {
    std::vector<enginetest::TreeRow> members;
    for (int i = 0; i < 40; ++i) members.push_back({{20 + 12 * i, 50, 29 + 12 * i, 59}, {}});
    ASSERT_TRUE(enginetest::addTrees(&ctx_.compList, {enginetest::groupOf(members)}));
    ctx_.charW = ctx_.charH = 10;
    ctx_.fmode.charKind = 7;
    const int32_t rect[4] = {0, 0, 599, 399};
    for (const int32_t mode : {100, 0}) {
        ASSERT_EQ(eng::setClassifierMode(mode), 1);
        for (const auto &[dist, cls] : {std::pair{1500, 101}, std::pair{1000, 100}}) {
            eng::setClassifierSubset(3);
            chntest::resetScript();
            chntest::script().otherwise = chntest::Reading{{kHanzi}, {static_cast<int16_t>(dist)}};
            int16_t answer = 0;
            EXPECT_EQ(confirmTextBlockBySampleRecognition(&answer, &ctx_, &page_.pict, rect), 1);
            EXPECT_EQ(answer, cls) << mode << " " << dist;
            EXPECT_EQ(chntest::callsOf(mode == 0 ? 'D' : 'C').size(), 31u) << mode;
            if (mode == 0) {
                EXPECT_EQ(eng::requestedCharKindSet(), 7);
            } else {
                EXPECT_EQ(eng::chnState().classifierSubset, 0);
            }
        }
    }
}

// A lone square box is read like the samples (subset 0 with the classifier, the field's kind
// set on the dictionary path) and its line deleted when it reads over 1700.
TEST_F(ChnLayoutDecisions, LoneBoxesReadByMode) {
    ctx_.fmode.charKind = 7;
    for (const int32_t mode : {100, 0}) {
        ASSERT_EQ(eng::setClassifierMode(mode), 1);
        for (const auto &[dist, kept] : {std::pair{1800, false}, std::pair{1600, true}}) {
            freeBoxList(&ctx_.compList);
            ASSERT_TRUE(enginetest::addTrees(
                &ctx_.compList,
                {enginetest::groupOf({enginetest::groupOf({{{50, 50, 89, 89}, {}}}),
                                      enginetest::groupOf({{{50, 150, 69, 239}, {}}})})}));
            eng::setClassifierSubset(3);
            chntest::resetScript();
            chntest::script().otherwise = chntest::Reading{{kHanzi}, {static_cast<int16_t>(dist)}};
            EXPECT_EQ(verifyIsolatedCharsByRecognition(&ctx_), 1);
            EXPECT_EQ(countBoxList(ctx_.compList->next->memberList), kept ? 2 : 1)
                << mode << " " << dist;
            EXPECT_EQ(chntest::callsOf(mode == 0 ? 'D' : 'C').size(), 1u) << mode;
            if (mode == 0) {
                EXPECT_EQ(eng::requestedCharKindSet(), 7);
            } else {
                EXPECT_EQ(eng::chnState().classifierSubset, 0);
            }
        }
    }
}

// A vertical group whose columns arrive unsorted is merged in top order (the upper column's
// members first) and left sorted by right edge descending.
TEST_F(ChnLayoutDecisions, StackedColumnsMergeInTopOrder) {
    const enginetest::TreeRow lower = enginetest::groupOf({{{300, 160, 339, 199}, {}}});
    const enginetest::TreeRow left = enginetest::groupOf({{{200, 100, 239, 139}, {}}});
    const enginetest::TreeRow upper = enginetest::groupOf({{{302, 100, 341, 139}, {}}});
    COMP_BOX *blocks = nullptr;
    ASSERT_TRUE(enginetest::addTrees(&blocks, {enginetest::groupOf({lower, left, upper})}));
    COMP_BOX *block = blocks->next;
    EXPECT_EQ(mergeStackedMembersV(block), 1);
    EXPECT_EQ(enginetest::dumpBoxTree(block->memberList),
              "300 100 341 199 kind -1 group 0 dir 0 mark 0 members 2\n"
              "  302 100 341 139 kind -1 group 0 dir 0 mark 0 members 0\n"
              "  300 160 339 199 kind -1 group 0 dir 0 mark 0 members 0\n"
              "200 100 239 139 kind -1 group 0 dir 0 mark 0 members 1\n"
              "  200 100 239 139 kind -1 group 0 dir 0 mark 0 members 0\n");
    // The build's base name merges the same way; an empty group is left at once.
    COMP_BOX *empty = nullptr;
    ASSERT_TRUE(enginetest::addTrees(&empty, {{{0, 0, 9, 9}, {}}}));
    EXPECT_EQ(mergeStackedMembersV(empty->next), 1);
    freeBoxList(&empty);
    freeBoxList(&blocks);
}

// Two characters each set as an upper and a lower part with a white row through both, as
// components: the upper parts (a wide piece, three strokes), then the lower ones (a dot, a
// hook, a dot; a wide base).
const std::vector<BoxRow> kSplitRowPieces = {
    {154, 64, 195, 98},   {216, 67, 220, 93},   {229, 64, 233, 95},   {237, 64, 269, 95},
    {145, 105, 155, 121}, {161, 100, 193, 124}, {192, 104, 204, 120}, {211, 100, 270, 123}};

// The split line grouping of this build gives the split row as one line of both halves; in
// Latin mode the halves stay two lines.
TEST_F(ChnLayoutDecisions, RowOfSplitCharactersGroupsAsOneLine) {
    for (const bool latin : {false, true}) {
        SCOPED_TRACE(latin ? "Latin mode" : "hanzi");
        freeBoxList(&ctx_.compList);
        for (const BoxRow &p : kSplitRowPieces) enginetest::addBox(&ctx_.compList, p);
        ctx_.fmode.charKind = latin ? 1 : 0;
        ctx_.charW = ctx_.charH = 24;  // as measured from the halves
        ASSERT_EQ(groupCharsIntoLinesSplitH(&ctx_, 24 * 20), 1);
        std::vector<std::pair<BoxRow, int>> lines;
        for (const COMP_BOX *l = ctx_.compList->next; l != ctx_.compList; l = l->next) {
            lines.push_back({{l->box[0], l->box[1], l->box[2], l->box[3], l->kind, l->group},
                             countBoxList(l->memberList)});
        }
        ASSERT_EQ(lines.size(), latin ? 2u : 1u);
        if (latin) {
            EXPECT_EQ(lines[0].first,
                      (BoxRow{154, 64, 269, 98, lines[0].first.kind, lines[0].first.group}));
            EXPECT_EQ(lines[1].second, 4);
        } else {
            EXPECT_EQ(lines[0].first,
                      (BoxRow{145, 64, 270, 124, lines[0].first.kind, lines[0].first.group}));
            EXPECT_EQ(lines[0].second, 8);
        }
    }
}

#ifdef VQ_FAULT_INJECTION
// A sort that runs out of memory ends the merge with -111.
TEST_F(ChnLayoutDecisions, StackedColumnsSortOutOfMemory) {
    COMP_BOX *blocks = nullptr;
    ASSERT_TRUE(enginetest::addTrees(
        &blocks, {enginetest::groupOf({enginetest::groupOf({{{300, 160, 339, 199}, {}}}),
                                       enginetest::groupOf({{{200, 100, 239, 139}, {}}}),
                                       enginetest::groupOf({{{302, 100, 341, 139}, {}}})})}));
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        40, 1, [&] { return static_cast<int16_t>(mergeStackedMembersV(blocks->next)); },
        [&](int16_t s, long n) {
            ++refusals;
            EXPECT_EQ(s, ENG_ERR_MEMORY) << "refusal " << n;
        });
    EXPECT_EQ(status, 1);
    EXPECT_GT(refusals, 0);
    EXPECT_EQ(countBoxList(blocks->next->memberList), 2);
    freeBoxList(&blocks);
}
// The grouping of the split row gives -111 at every refused allocation and one line of all
// eight pieces once nothing is refused.
TEST_F(ChnLayoutDecisions, RowOfSplitCharactersOutOfMemory) {
    // Warm the pool so that the pieces set out in each run take nodes already there.
    COMP_BOX *warm = nullptr;
    for (int i = 0; i < 64; ++i) appendBoxNode(&warm);
    freeBoxList(&warm);
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        400, 1,
        [&] {
            freeBoxList(&ctx_.compList);
            for (const BoxRow &p : kSplitRowPieces) enginetest::addBox(&ctx_.compList, p);
            ctx_.charW = ctx_.charH = 24;
            return static_cast<int16_t>(groupCharsIntoLinesSplitH(&ctx_, 24 * 20));
        },
        [&](int16_t s, long n) {
            ++refusals;
            EXPECT_EQ(s, ENG_ERR_MEMORY) << "refusal " << n;
        });
    EXPECT_EQ(status, 1);
    EXPECT_GT(refusals, 0);
    ASSERT_EQ(countBoxList(ctx_.compList), 1);
    EXPECT_EQ(countBoxList(ctx_.compList->next->memberList), 8);
}
#endif

// 、。，． are class 2, a digit among the candidates class 1; a separator followed by three
// digits becomes ，, one followed by fewer digits that end the run ．.
TEST_F(ChnLayoutDecisions, NumberPunctuationInGbCodes) {
    const std::vector<std::pair<std::vector<uint16_t>, int>> classes = {
        {{0xA1A2}, 2},         {{0xA1A3}, 2}, {{0xA3AC}, 2}, {{0xA3AE}, 2},
        {{kHanzi, 0xA3B5}, 1}, {{0xA3B0}, 1}, {{0x8143}, 0}, {{kHanzi}, 0}};
    for (const auto &[codes, cls] : classes) {
        RECG r{};
        for (size_t i = 0; i < codes.size(); ++i) r.code[i] = codes[i];
        r.candCount = static_cast<int16_t>(codes.size());
        EXPECT_EQ(classifyRecgPunctDigit(&r), cls) << std::hex << codes[0];
    }
    struct Run {
        std::vector<uint16_t> codes;
        uint16_t separator;  // the first separator's first code afterwards
    };
    const std::vector<Run> runs = {
        {{0xA3B1, 0xA3B2, 0xA1A3, 0xA3B3, 0xA3B4, 0xA3B5}, 0xA3AC},                  // 12。345
        {{0xA3B1, 0xA3B2, 0xA1A2, 0xA3B5}, 0xA3AE},                                  // 12、5
        {{0xA3B1, 0xA1A2, 0xA3B2, 0xA3B3, 0xA1A2, 0xA3B4, 0xA3B5, 0xA3B6}, 0xA1A2},  // 1、23、456
    };
    for (const Run &run : runs) {
        RECG *chain = nullptr;
        int x = 0;
        for (const uint16_t code : run.codes) {
            RECG *r = enginetest::addRecg(&chain, x, 0, x + 9, 9, code);
            r->candCount = 1;
            x += 10;
        }
        EXPECT_EQ(fixNumberSeparators(chain->Np, chain->Bp), 1);
        RECG *separator = chain->Np;
        while (classifyRecgPunctDigit(separator) != 2) separator = separator->Np;
        EXPECT_EQ(separator->code[0], run.separator) << run.codes.size();
        freeRecgList(&chain);
    }
}

// Between ↑ and ↓ a stretch reading above 1300 on average is laid out and read again; an
// opening delimiter read at 801, or as the blank, is none.
TEST_F(ChnLayoutDecisions, BracketDelimiters) {
    struct Row {
        const char *name;
        uint16_t open;
        int16_t openDist;
        bool reread;
    };
    const std::vector<Row> rows = {
        {"up arrow at 800", 0xA1FC, 800, true},
        {"up arrow at 801", 0xA1FC, 801, false},
        {"the blank", 0xA1A1, 100, false},
        {"a Shift_JIS parenthesis", 0x8169, 100, false},
    };
    // Two characters between the brackets: hollow squares where their records stand.
    for (const int l : {140, 220}) page_.hollowSquare(l, 50, 31);
    for (const Row &row : rows) {
        FLD *fields = nullptr;
        FLD *field = enginetest::addFld(&fields, 50, 40, 400, 90);
        CLInitFMode(&field->mode);
        field->mode.areaType = 100;
        LINE_FLD *line = enginetest::addLine(&field->Lp, 60, 50, 330, 80);
        const std::vector<std::pair<uint16_t, int16_t>> chars = {
            {row.open, row.openDist}, {kHanzi, 1400}, {kHanzi, 1400}, {0xA1FD, 500}};
        int x = 60;
        for (const auto &[code, dist] : chars) {
            RECG *r = enginetest::addRecg(&line->Rrp, x, 50, x + 30, 80, code);
            r->candCount = 1;
            r->dist[0] = dist;
            x += 80;
        }
        fieldScript() = FieldScript{0, {{0xB0A1, 500}}};
        EXPECT_EQ(rerecognizeBracketedText(field, &page_.pict, nullptr), 1) << row.name;
        EXPECT_EQ(fieldScript().calls, row.reread ? 1 : 0) << row.name;
        std::vector<uint16_t> codes;
        for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) codes.push_back(r->code[0]);
        const std::vector<uint16_t> expected =
            row.reread ? std::vector<uint16_t>{row.open, 0xB0A1, 0xA1FD}
                       : std::vector<uint16_t>{row.open, kHanzi, kHanzi, 0xA1FD};
        EXPECT_EQ(codes, expected) << row.name;
        freeFldList(&fields);
    }
}

}  // namespace chnlayout
