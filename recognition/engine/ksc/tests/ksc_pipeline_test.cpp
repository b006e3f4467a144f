// The Korean user-field layout: the whole-page field, a page without pixels, refused
// allocations, the order of the Korean chains' steps, mixed writing, and composed Korean cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "bit_images.h"
#include "chn_stage.h"
#include "common_boxes.h"
#include "enomen_ksc.h"
#include "fault_runs.h"
#include "ksc_layout_context.h"
#include "ksc_scripted_reading.h"
#include "page_composer.h"
#include "pipeline_ksc.h"
#include "region_test_support.h"
#include "base/boxes_stage.h"

// The rectangle pairs the per-field driver gave the region layout (runCardLayoutRegion wrapped).
namespace {
std::vector<std::vector<int32_t>> regionRects;
}  // namespace

extern "C" int __real_runCardLayoutRegion(const int32_t *, CellStruct *, CPict *, CPict *,
                                          RuledLinePair *, const fmode *, FLD *, RECG *, int16_t,
                                          LayoutContext *, CPict *);
extern "C" int __wrap_runCardLayoutRegion(const int32_t *rects, CellStruct *cells, CPict *pict,
                                          CPict *orgPict, RuledLinePair *lines, const fmode *mode,
                                          FLD *delfld, RECG *delp, int16_t runMode,
                                          LayoutContext *ctx, CPict *altPict) {
    regionRects.emplace_back(rects, rects + 8);
    return __real_runCardLayoutRegion(rects, cells, pict, orgPict, lines, mode, delfld, delp,
                                      runMode, ctx, altPict);
}

namespace {

using regiontest::PageInfo;
using vqtest::PageBox;
using vqtest::PageComposer;

constexpr const char *kFace = "Noto Sans CJK KR";

// CLGetLayoutfldFromUserfld_KSC over a page, with a blank text-only image of its geometry.
struct Stage {
    explicit Stage(PageInfo &page) : info(page) {
        InitCellStruct(&cells);
        text = vqtest::makeBits(page.page()->width, page.page()->height, page.page()->res);
    }
    ~Stage() { ClearCellStruct(&cells); }
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;

    int16_t run(RuledLinePair *lines = nullptr) {
        RuledLinePair none{};
        return CLGetLayoutfldFromUserfld_KSC(&cells, info.info(), text.get(),
                                             lines != nullptr ? lines : &none, nullptr);
    }
    FLD *addUserField(int32_t l, int32_t t, int32_t r, int32_t b, uint8_t letterDir) {
        FLD *f = appendFld(&cells.userFld);
        const int32_t box[4] = {l, t, r, b};
        std::copy(box, box + 4, f->Fbox);
        CLInitFMode(&f->mode);
        f->mode.letterDir = letterDir;
        return f;
    }

    PageInfo &info;
    CellStruct cells;
    vqtest::Pict text;
};

// Every lone character reads as a confident Korean syllable while a test runs.
struct ConfidentReadings {
    ConfidentReadings() {
        ksctest::script = {};
        ksctest::script.active = true;
        ksctest::script.distanceOf = [](int) -> int16_t { return 300; };
        eng::chnState().classifierMode = 300;
    }
    ~ConfidentReadings() {
        ksctest::script = {};
        eng::chnState().classifierMode = 0;
    }
};

// The steps a chain runs, recorded while it lives.
struct StepLog {
    StepLog() { eng::kscLayoutStepLog = &steps; }
    ~StepLog() { eng::kscLayoutStepLog = nullptr; }
    // The position of the n-th (from 0) occurrence of name, or -1.
    long at(const std::string &name, int n = 0) const {
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i] == name && n-- == 0) return static_cast<long>(i);
        }
        return -1;
    }
    std::vector<std::string> steps;
};

// Two blocks of Korean text, each of the given lines; the ink of every line by block.
std::vector<std::vector<PageBox>> composeCard(PageComposer &c, int k, bool vertical = false) {
    const std::vector<std::vector<std::string>> blocks = {{"주식회사 한빛전자"},
                                                          {"영업부 과장", "김민준"}};
    std::vector<std::vector<PageBox>> truth;
    if (vertical) {
        int32_t x = 1100 * k;
        for (const auto &block : blocks) {
            truth.emplace_back();
            for (const std::string &text : block) {
                const auto drawn = c.text(kFace, text, x, 60 * k, 44 * k, true);
                if (!drawn) return {};
                truth.back().push_back(drawn->box);
                x -= 70 * k;
            }
            x -= 200 * k;
        }
        return truth;
    }
    int32_t top = 60 * k;
    for (const auto &block : blocks) {
        truth.emplace_back();
        for (const std::string &text : block) {
            const auto drawn = c.text(kFace, text, 70 * k, top, 44 * k);
            if (!drawn) return {};
            truth.back().push_back(drawn->box);
            top = drawn->box.bottom + 6 * k;
        }
        top += 200 * k;
    }
    return truth;
}

// The boxes of a field list, in order.
std::vector<std::vector<int32_t>> boxesOf(const FLD *list) {
    std::vector<std::vector<int32_t>> out;
    if (list == nullptr) return out;
    for (const FLD *f = list->Np; f != list; f = f->Np) out.emplace_back(f->Fbox, f->Fbox + 4);
    return out;
}

// An empty user list is laid out as one whole-page field of the default mode record: the same
// fields as that field given, and no user field left.
TEST(KscPipeline, AnEmptyUserListIsLaidOutAsTheWholePage) {
    ConfidentReadings readings;
    PageComposer c(1300, 800, 300);
    const auto truth = composeCard(c, 1);
    if (truth.empty()) GTEST_SKIP() << kFace << " is not installed";
    PageInfo info(c.render());
    Stage empty(info);
    ASSERT_EQ(empty.run(), 1);
    EXPECT_EQ(countFld(empty.cells.userFld), 0);
    Stage given(info);
    FLD *whole = given.addUserField(0, 0, 1299, 799, 0);
    CLInitFMode(&whole->mode);
    ASSERT_EQ(given.run(), 1);
    EXPECT_EQ(countFld(given.cells.userFld), 0);
    ASSERT_GT(countFld(empty.cells.layoutFld), 0);
    EXPECT_EQ(boxesOf(empty.cells.layoutFld), boxesOf(given.cells.layoutFld));
}

// Horizontal writing, one user field a block: one field per block, its lines over the lines set, and
// the text-only image holding their ink.
TEST(KscPipeline, AKoreanCardGivesOneFieldPerBlock) {
    ConfidentReadings readings;
    for (const int16_t dpi : {300, 600}) {
        SCOPED_TRACE(dpi);
        const int k = dpi / 300;
        PageComposer c(1300 * k, 800 * k, dpi);
        const auto truth = composeCard(c, k);
        if (truth.empty()) GTEST_SKIP() << kFace << " is not installed";
        PageInfo info(c.render());
        Stage stage(info);
        // One user field a block, 30 pixels (at 300 dpi) round its lines.
        for (const auto &block : truth) {
            PageBox b = regiontest::unite(block);
            stage.addUserField(b.left - 30 * k, b.top - 30 * k, b.right + 30 * k,
                               b.bottom + 30 * k, 0);
        }
        ASSERT_EQ(stage.run(), 1);
        const auto fields = regiontest::textFields(stage.cells.layoutFld);
        ASSERT_EQ(fields.size(), truth.size());
        for (size_t b = 0; b < truth.size(); ++b) {
            ASSERT_EQ(fields[b].lines.size(), truth[b].size()) << "block " << b;
            for (size_t l = 0; l < truth[b].size(); ++l) {
                const PageBox &t = truth[b][l], &got = fields[b].lines[l];
                EXPECT_LE(std::abs(got.top - t.top), 3 * k) << b << "," << l;
                EXPECT_LE(std::abs(got.left - t.left), 3 * k) << b << "," << l;
                EXPECT_LE(std::abs(got.right - t.right), 3 * k) << b << "," << l;
            }
        }
        for (const auto &block : truth) {
            for (const PageBox &line : block) {
                long ink = 0, kept = 0;
                for (int32_t y = line.top; y <= line.bottom; ++y) {
                    for (int32_t x = line.left; x <= line.right; ++x) {
                        ink += vqtest::bitAt(*info.page(), x, y);
                        kept += vqtest::bitAt(*stage.text, x, y);
                    }
                }
                EXPECT_EQ(kept, ink);
            }
        }
    }
}

TEST(KscPipeline, APageWithoutPixelsChangesNothing) {
    PageInfo info(vqtest::makeBits(400, 300, 300));
    Stage stage(info);
    stage.addUserField(10, 10, 100, 100, 0);
    FLD *kept = appendFld(&stage.cells.layoutFld);
    kept->Fbox[0] = 7;
    unsigned char *pixels = info.page()->data;
    info.page()->data = nullptr;
    EXPECT_EQ(stage.run(), 1);
    info.page()->data = pixels;
    EXPECT_EQ(countFld(stage.cells.userFld), 1);
    ASSERT_EQ(countFld(stage.cells.layoutFld), 1);
    EXPECT_EQ(stage.cells.layoutFld->Np->Fbox[0], 7);
}

// Every allocation refused in turn: a failing run returns -111 and keeps the user fields (the
// sanitizer build finds any list left behind).
// The stage run again and again with one allocation more allowed each time until none is
// refused: every refused run gives -111 with its one user field in place and no result. The
// last status; refused counts the refused runs.
int16_t runUntilLaidOut(Stage &stage, RuledLinePair *lines, long *refused) {
    return vqtest::runUntilNoRefusal(
        400, 37,
        [&]() {
            const int16_t status = stage.run(lines);
            if (status != 1) {
                EXPECT_EQ(countFld(stage.cells.userFld), 1);
                EXPECT_EQ(countFld(stage.cells.layoutFld), 0);
            }
            return status;
        },
        [&](int16_t status, long failAt) {
            ++*refused;
            EXPECT_EQ(status, -111) << "refused from " << failAt;
        });
}

TEST(KscPipeline, AFailingLayoutKeepsTheUserFields) {
    ConfidentReadings readings;
    PageComposer c(700, 400, 300);
    const auto drawn = c.text(kFace, "김민준 과장", 60, 80, 40);
    if (!drawn) GTEST_SKIP() << kFace << " is not installed";
    PageInfo info(c.render());
    // One stage for every run: a failing run must leave its user field for the next one.
    Stage stage(info);
    stage.addUserField(0, 0, 699, 399, 0);
    long refusedRuns = 0;
    const int16_t last = runUntilLaidOut(stage, nullptr, &refusedRuns);
    EXPECT_EQ(last, 1);
    EXPECT_GT(refusedRuns, 10);  // the run allocates: some runs met a refusal
    EXPECT_EQ(countFld(stage.cells.userFld), 0);
}

// The horizontal chain: tall lines joined before the blocks are grouped, and after the first
// small-gap join and block split the block merging sequence in its order.
TEST(KscPipeline, TheHorizontalChainRunsTheKoreanStepsInOrder) {
    ConfidentReadings readings;
    PageComposer c(1300, 800, 300);
    if (composeCard(c, 1).empty()) GTEST_SKIP() << kFace << " is not installed";
    PageInfo info(c.render());
    Stage stage(info);
    stage.addUserField(0, 0, 1299, 799, 0);
    StepLog log;
    ASSERT_EQ(stage.run(), 1);
    const auto &s = log.steps;
    EXPECT_LT(log.at("classifyBoxes_KSC"), log.at("groupCharsIntoLinesH_KSC"));
    EXPECT_EQ(log.at("joinCloseLinesH") + 1, log.at("groupLinesIntoBlocksH_KSC"));
    const long first = log.at("joinLinesAcrossSmallGapsH_KSC");
    ASSERT_GE(first, 0);
    const std::vector<std::string> sequence = {
        "joinLinesAcrossSmallGapsH_KSC", "splitBlocksH_KSC", "mergeAdjacentBlocksH",
        "deleteHalftoneCharBoxes_KSC", "mergeOverlappingBlocksH",
        "verifyIsolatedCharsByRecognition_KSC", "deleteThinPictureLinesH_KSC",
        "mergeLinesWithinColumnsH_KSC", "mergeSplitLinesH", "joinLinesAcrossSmallGapsH_KSC",
        "splitBlocksH_KSC", "forceConnectBlocksH", "decideBlockDirectionsH_KSC", "deleteNestedCharBoxesH",
        "relayoutBlocksH_KSC", "relayoutBlocksByBaselines_KSC", "splitBlocksH_KSC"};
    ASSERT_LE(first + sequence.size(), s.size());
    EXPECT_EQ(std::vector<std::string>(s.begin() + first, s.begin() + first + sequence.size()),
              sequence);
    for (const char *engineOnly : {"mergeMinorBlocksH", "classifyBoxes",
                                   "groupCharsIntoLinesSplitH", "groupLinesIntoBlocksH"}) {
        EXPECT_EQ(log.at(engineOnly), -1) << engineOnly;
    }
    EXPECT_EQ(log.at("relayoutFieldsMixedV_KSC"), -1);
}

// The vertical chain: the Korean column steps and no per-block split before the fields.
TEST(KscPipeline, TheVerticalChainGoesStraightToItsFields) {
    ConfidentReadings readings;
    PageComposer c(1300, 800, 300);
    if (composeCard(c, 1, true).empty()) GTEST_SKIP() << kFace << " is not installed";
    PageInfo info(c.render());
    Stage stage(info);
    stage.addUserField(0, 0, 1299, 799, 1);
    StepLog log;
    ASSERT_EQ(stage.run(), 1);
    const auto &s = log.steps;
    EXPECT_GE(log.at("classifyBoxesV_KSC"), 0);
    EXPECT_GE(log.at("groupCharsIntoLinesV_KSC"), 0);
    const long merge = log.at("mergeAdjacentBlocksV");
    ASSERT_GE(merge, 1);
    const std::vector<std::string> sequence = {
        "splitBlocksV_KSC", "mergeAdjacentBlocksV", "deleteHalftoneCharBoxes_KSC",
        "mergeOverlappingBlocksV", "verifyIsolatedCharsByRecognition_KSC",
        "deleteThinPictureLinesV_KSC", "splitBlocksV_KSC", "forceConnectBlocksV",
        "decideBlockDirectionsV_KSC",
        "relayoutBlocksV_KSC", "splitBlocksV_KSC"};
    ASSERT_LE(merge - 1 + sequence.size(), s.size());
    EXPECT_EQ(std::vector<std::string>(s.begin() + merge - 1, s.begin() + merge - 1 + sequence.size()),
              sequence);
    const long fields = log.at("makeFldsFromBlocksV_KSC");
    ASSERT_GE(fields, 1);
    for (long i = fields - 3; i < fields; ++i) {
        EXPECT_NE(s[i], "joinSameRowLinesV") << i;
    }
    EXPECT_EQ(log.at("joinSameRowLinesV"), -1);
    EXPECT_GT(countFld(stage.cells.layoutFld), 0);
}

// Mixed writing (letterDir 2): the produced fields are laid out again as mixed vertical writing.
TEST(KscPipeline, MixedWritingLaysTheFieldsOutAgain) {
    ConfidentReadings readings;
    PageComposer c(1300, 800, 300);
    if (composeCard(c, 1).empty()) GTEST_SKIP() << kFace << " is not installed";
    PageInfo info(c.render());
    Stage stage(info);
    stage.addUserField(0, 0, 1299, 799, 2);
    StepLog log;
    ASSERT_EQ(stage.run(), 1);
    const long made = log.at("makeFldsFromBlocksH_KSC");
    const long again = log.at("relayoutFieldsMixedV_KSC");
    ASSERT_GE(made, 0);
    EXPECT_GT(again, made);
    EXPECT_GT(countFld(stage.cells.layoutFld), 0);
}

// The per-field driver: a text field's labelling window is its box, a table field's is widened
// by 0.04 x dpi on every side; a deletion field is not laid out.
TEST(KscPipeline, OnlyATableFieldIsWidenedForLabelling) {
    ConfidentReadings readings;
    PageInfo info(vqtest::makeBits(1000, 600, 300));
    vqtest::fillBits(*info.page(), 300, 300, 340, 340);
    Stage stage(info);
    stage.addUserField(100, 100, 500, 400, 0)->mode.formStyle = 2;
    stage.addUserField(100, 100, 500, 400, 0)->mode.formStyle = 255;
    stage.addUserField(100, 100, 500, 400, 0)->mode.formStyle = 253;
    regionRects.clear();
    ASSERT_EQ(eng::layoutEachUserField_KSC(&stage.cells, info.info(), stage.text.get(), nullptr, 1,
                                           nullptr),
              1);
    const int32_t m = 300 * 4 / 100;  // 12 pixels at 300 dpi
    const std::vector<std::vector<int32_t>> expected = {
        {100, 100, 500, 400, 100, 100, 500, 400},
        {100 - m, 100 - m, 500 + m, 400 + m, 100, 100, 500, 400}};
    EXPECT_EQ(regionRects, expected);
    EXPECT_EQ(countFld(stage.cells.userFld), 0);
}

// The Korean merge of overlapping boxes against the engine's, on a box set sorted by top: the
// boxes (x0, y0, x1, y1) after each.
struct MergeCase {
    const char *what;
    std::vector<std::vector<int32_t>> boxes;
    std::vector<std::vector<int32_t>> korean, engine;
};

std::vector<std::vector<int32_t>> mergedBy(int32_t (*merge)(BoxSet *),
                                           const std::vector<std::vector<int32_t>> &boxes) {
    BoxSet set{};
    for (const auto &b : boxes) {
        COMP_BOX *node = appendBoxNode(&set.boxes);
        if (node == nullptr) return {};
        std::copy(b.begin(), b.end(), node->box);
    }
    merge(&set);
    std::vector<std::vector<int32_t>> out;
    for (const COMP_BOX *b = set.boxes->next; b != set.boxes; b = b->next) {
        out.emplace_back(b->box, b->box + 4);
    }
    EXPECT_EQ(set.count, static_cast<int32_t>(out.size()));
    freeBoxList(&set.boxes);
    return out;
}

TEST(KscPipeline, OverlappingBoxesMergeOnePixelFurtherRightAndDown) {
    const std::vector<MergeCase> cases = {
        {"a box starting one column right of the grown box's right edge",
         {{10, 10, 30, 30}, {31, 12, 40, 28}},
         {{10, 10, 40, 30}},
         {{10, 10, 30, 30}, {31, 12, 40, 28}}},
        {"a box starting one row below the grown box's bottom edge",
         {{10, 10, 30, 30}, {12, 31, 28, 40}},
         {{10, 10, 30, 40}},
         {{10, 10, 30, 30}, {12, 31, 28, 40}}},
        {"a union of 199 pixels merges",
         {{10, 10, 100, 30}, {100, 12, 209, 28}},
         {{10, 10, 209, 30}},
         {{10, 10, 100, 30}, {100, 12, 209, 28}}},
        {"a union of 200 pixels or more stays apart",
         {{10, 10, 100, 30}, {101, 12, 210, 28}},
         {{10, 10, 100, 30}, {101, 12, 210, 28}},
         {{10, 10, 100, 30}, {101, 12, 210, 28}}},
        {"the grown box reaching the box before it absorbs that box too",
         {{40, 10, 50, 20}, {20, 15, 34, 25}, {34, 18, 45, 40}},
         {{20, 10, 50, 40}},
         {{34, 10, 50, 40}, {20, 15, 34, 25}}},
        // A syllable's pieces (a consonant over a vowel stroke starting one column further
        // right): the merged box keeps the consonant's left column and top row of ink.
        {"the merged box holds every pixel of both boxes",
         {{100, 50, 120, 70}, {101, 70, 140, 90}},
         {{100, 50, 140, 90}},
         {{100, 50, 120, 70}, {101, 70, 140, 90}}},
    };
    for (const MergeCase &c : cases) {
        EXPECT_EQ(mergedBy(eng::mergeOverlappingBoxesOfSet_KSC, c.boxes), c.korean) << c.what;
        EXPECT_EQ(mergedBy(mergeOverlappingBoxesOfSet, c.boxes), c.engine) << c.what;
    }
}

// A logo at an end of a line is taken out of it: one line of member boxes (x0, y0, x1, y1) in,
// the members left and the line's box out.
TEST(KscPipeline, LogoBoxAtALineEndLeavesTheLine) {
    using Boxes = std::vector<std::vector<int32_t>>;
    // Three characters 30 high at a pitch of 34, from x = 100.
    const Boxes text = {{100, 10, 129, 39}, {134, 10, 163, 39}, {168, 10, 197, 39}};
    const auto with = [&](std::vector<int32_t> first, std::vector<int32_t> last) {
        Boxes b;
        if (!first.empty()) b.push_back(first);
        b.insert(b.end(), text.begin(), text.end());
        if (!last.empty()) b.push_back(last);
        return b;
    };
    const struct Case {
        const char *what;
        Boxes members, left;
        std::vector<int32_t> line;
    } cases[] = {
        {"a square 40 high 12 before the text", with({48, 5, 87, 44}, {}), text,
         {100, 10, 197, 39}},
        {"a square 40 high 12 behind the text", with({}, {210, 5, 249, 44}), text,
         {100, 10, 197, 39}},
        {"a square at each end", with({48, 5, 87, 44}, {210, 5, 249, 44}), text,
         {100, 10, 197, 39}},
        {"a square 38 high (under 1.3 times the text) stays", with({49, 6, 86, 43}, {}),
         with({49, 6, 86, 43}, {}), {49, 6, 197, 43}},
        {"a square 9 before the text (under a quarter of its height) stays",
         with({51, 5, 90, 44}, {}), with({51, 5, 90, 44}, {}), {51, 5, 197, 44}},
        {"a tall narrow mark (a bracket) stays", with({70, 5, 89, 44}, {}),
         with({70, 5, 89, 44}, {}), {70, 5, 197, 44}},
        {"a wide bar stays", with({20, 5, 87, 44}, {}), with({20, 5, 87, 44}, {}),
         {20, 5, 197, 44}},
        {"a character and a square: too few to judge", Boxes{{48, 5, 87, 44}, text[0]},
         Boxes{{48, 5, 87, 44}, text[0]}, {48, 5, 129, 44}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        COMP_BOX *lines = nullptr;
        COMP_BOX *line = appendBoxNode(&lines);
        ASSERT_NE(line, nullptr);
        int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const auto &b : c.members) {
            COMP_BOX *m = appendBoxNode(&line->memberList);
            ASSERT_NE(m, nullptr);
            std::copy(b.begin(), b.end(), m->box);
            for (int i = 0; i < 4; ++i) {
                box[i] = i < 2 ? std::min(box[i], b[i]) : std::max(box[i], b[i]);
            }
        }
        std::copy(box, box + 4, line->box);
        EXPECT_EQ(eng::dropLogoBoxesAtLineEndsH_KSC(lines),
                  static_cast<int>(c.members.size() - c.left.size()));
        Boxes left;
        for (const COMP_BOX *m = line->memberList->next; m != line->memberList; m = m->next) {
            left.emplace_back(m->box, m->box + 4);
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(std::vector<int32_t>(line->box, line->box + 4), c.line);
        freeBoxList(&lines);
    }
    EXPECT_EQ(eng::dropLogoBoxesAtLineEndsH_KSC(nullptr), 0);
}

}  // namespace

// A picture user field over ruled cells, with the page's ruled lines: laid out as a table field
// whose cells sit on their grid positions and hold their words when the rules form a grid of
// cells holding text; kept a picture for a single framed cell, a grid with no text and when no
// ruled line is known.
TEST(KscPipeline, APictureFieldCrossedByARuledGridIsLaidOutAsATable) {
    ConfidentReadings readings;
    struct Case {
        const char *what;
        int rows, cols;
        bool words, rules;
        size_t cells;  // table cells expected; 0: the field stays a picture
    };
    const Case cases[] = {
        {"2 x 2 grid with words", 2, 2, true, true, 4},
        {"1 x 3 grid with words", 1, 3, true, true, 3},
        {"one framed cell with a word", 1, 1, true, true, 0},
        {"2 x 2 grid without words", 2, 2, false, true, 0},
        {"2 x 2 grid, no ruled lines known", 2, 2, true, false, 0},
    };
    const char *words[] = {"부서", "직위", "영업", "과장"};
    for (const Case &t : cases) {
        SCOPED_TRACE(t.what);
        PageComposer c(1300, 800, 300);
        const vqtest::DrawnTable drawn =
            c.table(200, 150, std::vector<int32_t>(t.cols, 240), std::vector<int32_t>(t.rows, 110),
                    3);
        std::vector<PageBox> ink;
        for (int r = 0; r < t.rows && t.words; ++r) {
            for (int k = 0; k < t.cols; ++k) {
                const PageBox &cell = drawn.cells[r][k];
                const auto text =
                    c.text(kFace, words[(r * t.cols + k) % 4], cell.left + 40, cell.top + 30, 44);
                if (!text) GTEST_SKIP() << kFace << " is not installed";
                ink.push_back(text->box);
            }
        }
        PageInfo info(c.render());
        ASSERT_EQ(make_shrink_image_all(info.info()), 1);
        RuledLinePair *lines = nullptr;  // none known
        if (t.rules) {
            ASSERT_EQ(ExtractLines_KSC(info.info(), &lines), 1);
        }
        Stage stage(info);
        FLD *user = stage.addUserField(drawn.box.left - 2, drawn.box.top - 2, drawn.box.right + 2,
                                       drawn.box.bottom + 2, 0);
        user->mode.formStyle = 254;
        ASSERT_EQ(stage.run(lines), 1);
        ASSERT_EQ(countFld(stage.cells.layoutFld), 1);
        const FLD *f = stage.cells.layoutFld->Np;
        if (t.cells == 0) {
            EXPECT_EQ(f->mode.areaType, 101);
            EXPECT_EQ(boxesOf(stage.cells.layoutFld),
                      (std::vector<std::vector<int32_t>>{{user->Fbox, user->Fbox + 4}}));
            continue;
        }
        ASSERT_EQ(f->mode.areaType, 102);
        ASSERT_EQ(static_cast<size_t>(countFld(f->subfld)), t.cells);
        size_t i = 0;
        for (const FLD *cell = f->subfld->Np; cell != f->subfld; cell = cell->Np, ++i) {
            const int r = static_cast<int>(i) / t.cols, k = static_cast<int>(i) % t.cols;
            EXPECT_EQ(cell->mode.areaType, 103) << i;
            EXPECT_EQ(cell->row, r + 1) << i;
            EXPECT_EQ(cell->col, k + 1) << i;
            ASSERT_EQ(countLineFld(cell->Lp), 1) << i;
            const int32_t *b = cell->Lp->Np->box;
            const PageBox &word = ink[i];
            EXPECT_TRUE(b[0] <= word.left && b[1] <= word.top && word.right <= b[2] &&
                        word.bottom <= b[3])
                << i << ": the cell's line holds its word";
        }
        // The words reach the text-only image, the rules do not.
        long kept = 0, inked = 0;
        for (const PageBox &w : ink) {
            for (int32_t y = w.top; y <= w.bottom; ++y) {
                for (int32_t x = w.left; x <= w.right; ++x) {
                    inked += vqtest::bitAt(*info.page(), x, y);
                    kept += vqtest::bitAt(*stage.text, x, y);
                }
            }
        }
        EXPECT_EQ(kept, inked);
        long ruleInk = 0;
        for (int32_t x = drawn.box.left; x <= drawn.box.right; ++x)
            ruleInk += vqtest::bitAt(*stage.text, x, drawn.box.top + 1);
        EXPECT_EQ(ruleInk, 0);
    }
}

// Refused allocations in the table layout of a ruled picture field: -111 with the user field in
// place and no result left, and a run without refusal gives the table.
TEST(KscPipeline, ARefusedTableLayoutKeepsThePictureUserField) {
    ConfidentReadings readings;
    PageComposer c(900, 500, 300);
    const vqtest::DrawnTable drawn = c.table(100, 100, {240, 240}, {110, 110}, 3);
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 2; ++k) {
            const PageBox &cell = drawn.cells[r][k];
            if (!c.text(kFace, "과장", cell.left + 40, cell.top + 30, 44))
                GTEST_SKIP() << kFace << " is not installed";
        }
    }
    PageInfo info(c.render());
    ASSERT_EQ(make_shrink_image_all(info.info()), 1);
    RuledLinePair *lines = nullptr;
    ASSERT_EQ(ExtractLines_KSC(info.info(), &lines), 1);
    Stage stage(info);
    stage.addUserField(drawn.box.left - 2, drawn.box.top - 2, drawn.box.right + 2,
                       drawn.box.bottom + 2, 0)
        ->mode.formStyle = 254;
    long refusedRuns = 0;
    const int16_t last = runUntilLaidOut(stage, lines, &refusedRuns);
    EXPECT_EQ(last, 1);
    EXPECT_GT(refusedRuns, 10);
    ASSERT_EQ(countFld(stage.cells.layoutFld), 1);
    EXPECT_EQ(stage.cells.layoutFld->Np->mode.areaType, 102);
    EXPECT_EQ(countFld(stage.cells.layoutFld->Np->subfld), 4);
}

// A logo hollowed to its outline: corners or arcs in the text line, the lower ones in a short
// line of their own. Taken out with the short line when the pieces frame an empty square that
// would pass as a logo box; kept when the pieces fill the square's middle (two stacked words), when
// the square is not 1.3 times the text's height, or when it stands closer than a quarter of its
// height to the text.
TEST(KscPipeline, ALogoInPiecesAtALineEndLeavesTheLine) {
    using Boxes = std::vector<std::vector<int32_t>>;
    // Three characters 30 high at a pitch of 34, from x = 100.
    const Boxes text = {{100, 10, 129, 39}, {134, 10, 163, 39}, {168, 10, 197, 39}};
    // The four 12-pixel corners of a square from (x, y), side s.
    const auto corners = [](int32_t x, int32_t y, int32_t s) {
        return std::pair<Boxes, Boxes>{{{x, y, x + 11, y + 11}, {x + s - 12, y, x + s - 1, y + 11}},
                                       {{x, y + s - 12, x + 11, y + s - 1},
                                        {x + s - 12, y + s - 12, x + s - 1, y + s - 1}}};
    };
    const struct Case {
        const char *what;
        std::pair<Boxes, Boxes> pieces;  // in the text line; the short line
        bool dropped;
    } cases[] = {
        {"corners of a square 48 high, 12 before the text", corners(40, 2, 48), true},
        {"corners of a square 48 high, 12 behind the text", corners(210, 2, 48), true},
        {"arcs of a circle 48 high, the bottom arc a short line beneath",
         {{{40, 10, 45, 20}, {40, 30, 45, 40}, {50, 2, 60, 6}, {68, 2, 78, 6}, {82, 10, 87, 20},
           {82, 30, 87, 40}},
          {{50, 45, 78, 49}}},
         true},
        {"the two upper corners alone, the lower ones cut off", {corners(40, 2, 48).first, {}},
         true},
        {"upper corners reaching the text's middle row", {{{40, 14, 51, 25}, {76, 14, 87, 25}}, {}},
         false},
        {"upper marks filling the middle of their span", {{{40, 2, 51, 13}, {58, 2, 69, 13},
                                                          {76, 2, 87, 13}}, {}},
         false},
        {"two stacked words filling the square", {{{40, 2, 87, 24}}, {{40, 27, 87, 49}}}, false},
        {"corners of a square 36 high (under 1.3 times the text)", corners(52, 8, 36), false},
        {"corners 8 before the text (under a quarter of the side)", corners(44, 2, 48), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        COMP_BOX *lines = nullptr;
        const auto addLine = [&](const Boxes &members) {
            COMP_BOX *line = appendBoxNode(&lines);
            int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
            for (const auto &b : members) {
                COMP_BOX *m = appendBoxNode(&line->memberList);
                std::copy(b.begin(), b.end(), m->box);
                for (int i = 0; i < 4; ++i)
                    box[i] = i < 2 ? std::min(box[i], b[i]) : std::max(box[i], b[i]);
            }
            std::copy(box, box + 4, line->box);
            return line;
        };
        Boxes first = c.pieces.first;
        first.insert(first.end(), text.begin(), text.end());
        COMP_BOX *line = addLine(first);
        const bool shortLine = !c.pieces.second.empty();
        if (shortLine) addLine(c.pieces.second);
        const int pieces = static_cast<int>(c.pieces.first.size() + c.pieces.second.size());
        EXPECT_EQ(eng::dropSplitLogosAtLineEndsH_KSC(lines), c.dropped ? pieces : 0);
        EXPECT_EQ(countBoxList(lines), shortLine && !c.dropped ? 2 : 1);
        Boxes left;
        for (const COMP_BOX *m = line->memberList->next; m != line->memberList; m = m->next)
            left.emplace_back(m->box, m->box + 4);
        std::sort(left.begin(), left.end());
        Boxes expected = c.dropped ? text : first;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected);
        if (c.dropped) {
            EXPECT_EQ(std::vector<int32_t>(line->box, line->box + 4),
                      (std::vector<int32_t>{100, 10, 197, 39}));
        }
        freeBoxList(&lines);
    }
    EXPECT_EQ(eng::dropSplitLogosAtLineEndsH_KSC(nullptr), 0);
}
