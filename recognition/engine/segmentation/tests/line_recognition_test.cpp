// The line recognition driver: its input checks, the passes and which steps run in them, the
// kind sets of ruby lines, the wide-symbol splits, the mode-3 pass and the alternative links of
// the result chains on return.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_state.h"
#include "latin_suspect_lines.h"
#include "linerecg_double.h"
#include "segmentation/segmentation_stage.h"

namespace {

using linerecg::addAlternative;
using linerecg::addRead;
using linerecg::Call;
using linerecg::callNames;
using linerecg::codesOf;
using linerecg::state;

// Drives the line recognition entry points over small synthetic lines and checks the returned
// status, the resulting codes and the recorded order of steps. A scripted state supplies the
// readings, step statuses, admitted codes and lattice results, and it collects the calls made
// under each character set. Each case opens a Scope before it touches that state, then builds its
// lines, runs and compares. The driver cases go through Field, which owns the page and the field
// list. The lattice, suspect-line, wide-symbol and chain-copy cases call their routine directly on
// a line or list.
bool called(const std::string &name) {
    const auto names = callNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A field of lines over a blank page; each line's records are unread (code 0) boxes whose
// readings are scripted.
struct Field {
    linerecg::TestPage page;
    FLD *list = nullptr;
    FLD *fld = nullptr;
    explicit Field(uint8_t letterDir = 0) {
        fld = enginetest::addFld(&list, 0, 0, 399, 199);
        fld->mode.letterDir = letterDir;
        fld->rectW = fld->rectH = fld->lineH = 40;
        // Appending a line and deleting it leaves the line list with its head alone. The
        // difference matters, because a null Lp is refused with -3 while a list without lines is a
        // valid field that returns 1.
        deleteLineFld(appendLineFld(&fld->Lp));
    }
    ~Field() { freeFldList(&list); }
    // A line whose boxes read as given (first code, distance), 20 wide side by side.
    LINE_FLD *addLine(const std::vector<std::pair<uint16_t, int16_t>> &readings, int top = 0) {
        LINE_FLD *line = enginetest::addLine(&fld->Lp, 0, top, 399, top + 39);
        line->lineWord[LINE_CHAR_W] = 40;
        line->lineWord[LINE_CHAR_H] = 40;
        line->lineWord[LINE_GAP_W] = 10;
        line->lineWord[LINE_RELIABLE_DIST] = 1100;
        int left = 0;
        // Boxes start at 0, 22, 44 and so on: 20 pixels of box, then a gap of 2. The lattice boxes
        // of the mode-3 case start at the same 0 and 22.
        for (const auto &[code, dist] : readings) {
            RECG *r = addRead(&line->Rp, {left, top, left + 19, top + 39}, {{code}, {dist}},
                              SEG_PASS_ISOLATED);
            r->code[0] = 0;  // unread: the driver reads it
            left += 22;
        }
        // With no readings the loop never creates the working list, so an empty one is supplied to
        // keep Rp from being null.
        if (line->Rp == nullptr) line->Rp = linerecg::emptyRecgList();
        return line;
    }
    // The last argument has to agree with the field's direction: 2 for letterDir 1 and 1 for the
    // rest. Unsupported directions also go in with 1, so it is the field's mode that gets them
    // refused.
    int run() { return recognizeFieldLines(&page.pict, fld, fld->mode.letterDir == 1 ? 2 : 1); }
};

// Both lists are circular, so each walk starts after the head and stops on reaching it again. A
// line without a result chain is passed over and counts as having no links, so a caller that needs
// a result must check for one separately.
bool noResultLinks(const FLD *fld) {
    for (const LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        if (line->Rrp == nullptr) continue;
        for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
            if (r->Dp != nullptr) return false;
        }
    }
    return true;
}

TEST(LineRecognition, InputsAreChecked) {
    linerecg::Scope scope;
    for (uint8_t dir : {2, 3, 4}) {
        Field f(dir);
        f.addLine({{0x889F, 500}});
        EXPECT_EQ(f.run(), -3) << int(dir);
        // The refusal comes before any line is read, so no result chain has been made.
        EXPECT_EQ(f.fld->Lp->Np->Rrp, nullptr);
    }
    Field f;
    CPict empty;
    InitCPictInfo(&empty);
    EXPECT_EQ(recognizeFieldLines(&empty, f.fld, 1), -3);
    EXPECT_EQ(recognizeFieldLines(nullptr, f.fld, 1), -3);
    EXPECT_EQ(recognizeFieldLines(&f.page.pict, nullptr, 1), -3);
    // The list is set aside and put back, because the last run needs it and the field still owns
    // it when it is freed.
    LINE_FLD *lines = f.fld->Lp;
    f.fld->Lp = nullptr;
    EXPECT_EQ(f.run(), -3);
    f.fld->Lp = lines;
    // A field without lines is done.
    EXPECT_EQ(f.run(), 1);
}

// The second pass starts only after the first has finished every line. In the first pass a line's
// boxes are all read before its cuts are refined, so line a gives two readings and one refinement,
// and line b one of each. The mean distance is taken once, ahead of both passes.
TEST(LineRecognition, BothPassesRunInOrderOverEveryLine) {
    linerecg::Scope scope;
    Field f;
    f.fld->mode.modeFlagA = 0;  // no Latin-run step
    LINE_FLD *a = f.addLine({{0x889F, 500}, {0x88A0, 600}});
    LINE_FLD *b = f.addLine({{0x88A1, 500}}, 50);
    ASSERT_EQ(f.run(), 1);
    EXPECT_EQ(codesOf(a->Rrp), (std::vector<uint16_t>{0x889F, 0x88A0}));
    EXPECT_EQ(codesOf(b->Rrp), (std::vector<uint16_t>{0x88A1}));
    const std::vector<std::string> first = {"recognise", "recognise", "refineRecgCuts", "recognise",
                                            "refineRecgCuts"};
    const std::vector<std::string> second = {"repairResultMerges", "fixLookalikesByContext",
                                             "fixMarksAndSmallKana", "expandSequenceRecgs",
                                             "applyPairContext"};
    std::vector<std::string> expected = {"meanKanjiKanaDist"};
    expected.insert(expected.end(), first.begin(), first.end());
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(callNames(), expected);
    // Line a holds two kanji and line b one, so a count of 1 shows that the shared line state was
    // measured afresh for b and not added up.
    EXPECT_EQ(lineRecgState.japaneseCount, 1);  // the last line measured

    // noSeqExpand 1 leaves sequence codes as they are.
    state().calls.clear();
    // The old result chains are dropped so that the second run builds its own.
    freeRecgList(&a->Rrp);
    freeRecgList(&b->Rrp);
    f.fld->mode.modeSpareC = 1;
    ASSERT_EQ(f.run(), 1);
    EXPECT_FALSE(called("expandSequenceRecgs"));
}

// The Latin-run step needs a horizontal field, a set that admits letters and the check switched
// on. The lattice pass needs all three and mode 3 as well. Each refusing row changes one condition
// from the first row, so a failure points at the condition that was ignored.
TEST(LineRecognition, LatinStepsRunOnlyOnHorizontalFieldsThatMayHoldLatin) {
    struct Row {
        const char *name;
        uint8_t letterDir;
        bool alnum;  // the active set admits letters
        uint8_t latinRunCheck;
        int16_t modeWord;
        bool latinRun, latticePass;
    };
    const Row rows[] = {
        {"horizontal, mode 3", 0, true, 1, 3, true, true},
        {"horizontal, mode 2 (the default)", 0, true, 1, 2, true, false},
        {"vertical, mode 3", 1, true, 1, 3, false, false},
        {"no letters admitted", 0, false, 1, 3, false, false},
        {"the check switched off", 0, true, 0, 3, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        linerecg::Scope scope;
        if (!row.alnum) {
            // The refused range covers 0x8260 to 0x8262, the codes this line reads as, so the same
            // line serves every row.
            for (uint32_t c = 0x824F; c <= 0x829A; ++c) state().admitted[c] = 0;
        }
        state().lineRecgMode = row.modeWord;
        Field f(row.letterDir);
        f.fld->mode.modeFlagA = row.latinRunCheck;
        f.addLine({{0x8260, 500}, {0x8261, 500}, {0x8262, 500}});  // a Latin line
        ASSERT_EQ(f.run(), 1);
        EXPECT_EQ(called("lineDistStats"), row.latinRun);
        EXPECT_EQ(called("rerecognizeLatinLine"), row.latinRun);
        EXPECT_EQ(called("recogRectToRecgList"), row.latticePass);
        // The mean distance depends on the admitted letters alone: the vertical row and the row
        // with the check off still compute it.
        EXPECT_EQ(called("meanKanjiKanaDist"), row.alnum);
    }
}

TEST(LineRecognition, RubyLinesReadUnderTheRubySetInBothPasses) {
    for (uint8_t keep : {0, 1}) {
        SCOPED_TRACE(int(keep));
        linerecg::Scope scope;
        Field f;
        f.fld->mode.charKind = 5;
        f.fld->mode.modeValueA = 7;  // rubyKindSet
        f.fld->mode.modeSpareA = keep;
        f.addLine({{0x889F, 500}});
        LINE_FLD *ruby = f.addLine({{0x82A0, 500}}, 50);
        ruby->lineByteB = 2;
        ASSERT_EQ(f.run(), 1);
        const int32_t rubySet = keep == 1 ? 5 : 7;
        std::vector<int32_t> selections = {5};
        // The ruby set is selected for the ruby line and the field's set restored after it, once
        // in each pass: 5, then 7 and 5, then 7 and 5 again. When the ruby line keeps the field's
        // set, the single opening selection is enough.
        if (keep != 1) selections = {5, 7, 5, 7, 5};
        EXPECT_EQ(state().selections, selections);
        EXPECT_EQ(state().activeSet, 5);
        // Calls of the ruby line: its reading (first pass) and its rule passes (second).
        const auto &calls = state().calls;
        // The search wants the two calls next to each other, so a change of set between reading
        // the ruby line and refining it would fail here.
        const std::vector<Call> rubyCalls = {{"recognise", rubySet}, {"refineRecgCuts", rubySet}};
        EXPECT_TRUE(std::search(calls.begin(), calls.end(), rubyCalls.begin(), rubyCalls.end()) !=
                    calls.end());
        // The ruby line is the last of the field, so the final step of its second pass is the last
        // call of the whole run.
        const Call lastPair{"applyPairContext", rubySet};
        EXPECT_EQ(calls.back(), lastPair);
        // A ruby line gets no Latin-run step.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), Call{"rerecognizeLatinLine", 5}), 1);
    }
}

// The alternative links have to be cleared on every way out, including when a step fails in the
// middle of a pass. A result record that kept its link would point into pieces that the working
// list still owns.
TEST(LineRecognition, ResultChainsKeepNoAlternativeLinks) {
    for (const char *failing : {"", "applyPairContext", "rerecognizeLatinLine"}) {
        SCOPED_TRACE(failing);
        linerecg::Scope scope;
        state().status[failing] = -110;
        Field f;
        LINE_FLD *line = f.addLine({{0x889F, 500}});
        // A merged record owning a ring of two pieces: its copy shares the ring.
        RECG *owner = appendRecg(&line->Rp);
        RECG *p1 = allocRecg();
        RECG *p2 = allocRecg();
        owner->box[0] = 30;
        owner->box[2] = 69;
        owner->box[3] = 39;
        // A code other than 0 marks the record as already read, so its merged reading stands.
        owner->code[0] = 0x9100;
        owner->dist[0] = 400;
        owner->PASS = SEG_PASS_MERGED;
        // The pieces form a ring that leaves the owner through Dp and comes back to it through the
        // last piece's Np. A walk over the pieces therefore ends at the owner, not at null.
        owner->Dp = p1;
        p1->Bp = owner;
        p1->Np = p2;
        p2->Bp = p1;
        p2->Np = owner;
        p1->code[0] = p2->code[0] = 0x889F;
        const int status = f.run();
        EXPECT_EQ(status, failing[0] == '\0' ? 1 : -110);
        // Only the copies in the result chain lose the link; the record in the working list keeps
        // its pieces.
        EXPECT_EQ(owner->Dp, p1);
        // Counting both records first makes sure the link check below has a chain to walk, even
        // after a failed step.
        EXPECT_EQ(countRecg(line->Rrp), 2);
        EXPECT_TRUE(noResultLinks(f.fld));
    }
}

// The chain ends with two records. The first takes the lattice's 0x8281. The second would be
// 0x8190, which the set refuses, so it shows 0x8261, the code the line's own second box read. The
// third box has no lattice record, and its 0x8262 is gone.
TEST(LineRecognition, TheModeThreePassReadsSuspectLinesThroughTheLattice) {
    linerecg::Scope scope;
    state().lineRecgMode = 3;
    Field f;
    f.fld->mode.kindTag = 5;
    LINE_FLD *latin = f.addLine({{0x8260, 500}, {0x8261, 500}, {0x8262, 500}});
    LINE_FLD *kanji = f.addLine({{0x889F, 500}}, 50);
    // The lattice reads the Latin line as two records; the active set refuses the second's code.
    RECG *fresh = nullptr;
    addRead(&fresh, {0, 1, 19, 38}, {{0x8281}, {300}});
    addRead(&fresh, {22, 1, 41, 38}, {{0x8190}, {300}});
    state().lattice = fresh;
    state().admitted[0x8190] = 0;
    ASSERT_EQ(f.run(), 1);
    // A count of one for two lines shows that the kanji line was not taken for a suspect and never
    // reached the lattice.
    EXPECT_EQ(
        std::count(state().calls.begin(), state().calls.end(), Call{"recogRectToRecgList", 0}), 1);
    EXPECT_EQ(codesOf(latin->Rrp), (std::vector<uint16_t>{0x8281, 0x8261}));
    EXPECT_EQ(codesOf(kanji->Rrp), (std::vector<uint16_t>{0x889F}));
}

// A status of 0 from the lattice reading becomes the result of the run, distinct from 1 for
// success and from the negative codes, and the result links are still cleared.
TEST(LineRecognition, AFailingLatticeReadingEndsTheRun) {
    linerecg::Scope scope;
    state().lineRecgMode = 3;
    state().status["recogRectToRecgList"] = 0;
    Field g;
    g.addLine({{0x8260, 500}, {0x8261, 500}});
    EXPECT_EQ(g.run(), 0);
    EXPECT_TRUE(noResultLinks(g.fld));
}

TEST(LineRecognition, LatinSuspectLines) {
    const std::vector<linerules::SuspectLine> &rows = linerules::latinSuspectLines();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        linerecg::Scope scope;
        LINE_FLD *lines = nullptr;
        LINE_FLD *line = enginetest::addLine(&lines, 0, 0, 399, 39);
        // The check looks at the result chain, not the working list, so the boxes go into Rrp.
        // Starting from an empty list keeps the chain valid for a row without boxes.
        line->Rrp = linerecg::emptyRecgList();
        int left = 0;
        for (const auto &[code, dist, width] : row.boxes) {
            addRead(&line->Rrp, {left, 0, left + width - 1, 39}, {{code}, {dist}});
            left += width + 2;
        }
        EXPECT_EQ(isLineLatinSuspect(line), row.suspect);
    }
}

// The old chain survives both an empty lattice result, which still counts as success with 1, and a
// failed reading, which returns 0. Only a lattice with records in it replaces the chain.
TEST(LineRecognition, LatticeReadingsReplaceOnlyWhenTheyFindSomething) {
    linerecg::Scope scope;
    Field f;
    LINE_FLD *line = f.addLine({});
    addRead(&line->Rrp, {0, 0, 19, 39}, {{0x8260}, {500}});
    state().lattice = linerecg::emptyRecgList();
    EXPECT_EQ(rerecognizeLineByLattice(f.fld, line, &f.page.pict), 1);
    EXPECT_EQ(codesOf(line->Rrp), (std::vector<uint16_t>{0x8260}));
    addRead(&state().lattice, {0, 0, 19, 39}, {{0x8281}, {300}});
    EXPECT_EQ(rerecognizeLineByLattice(f.fld, line, &f.page.pict), 1);
    EXPECT_EQ(codesOf(line->Rrp), (std::vector<uint16_t>{0x8281}));
    state().status["recogRectToRecgList"] = 0;
    EXPECT_EQ(rerecognizeLineByLattice(f.fld, line, &f.page.pict), 0);
    EXPECT_EQ(codesOf(line->Rrp), (std::vector<uint16_t>{0x8281}));
}

// ---- Wide symbols ----

struct SplitRow {
    const char *name;
    uint16_t code;
    int16_t dist;
    bool split;
};

// The limits depend on the code. 0x8187 is cut from a distance of 240 up, so 239 stays whole,
// while 0x878A is cut only above 1700, so 1700 stays and 1701 is cut. An ordinary kanji is left
// alone even at 1900.
TEST(WideSymbols, WideReadingsAreCutInHalves) {
    const SplitRow rows[] = {
        {"0x8187 at 240", 0x8187, 240, true},       {"0x8187 at 1900", 0x8187, 1900, true},
        {"0x8187 at 239", 0x8187, 239, false},      {"0x878A at 1700", 0x878A, 1700, false},
        {"0x878A at 1701", 0x878A, 1701, true},     {"0x878C at 1701", 0x878C, 1701, true},
        {"an ordinary kanji", 0x889F, 1900, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        linerecg::Scope scope;
        linerecg::TestPage page;
        LINE_FLD *lines = nullptr;
        LINE_FLD *line = enginetest::addLine(&lines, 0, 0, 399, 39);
        RECG *q =
            addRead(&line->Rp, {0, 0, 79, 39}, {{row.code}, {row.dist}}, SEG_PASS_RECUT_PIECE);
        // This alternative spans the whole wide box, so it no longer fits once the box is halved.
        // A split has to clear it, and a box left whole has to keep it.
        addAlternative(q, q, {{0x9000}, {500}});
        // The 80-pixel box is cut at its middle, giving 0 to 39 and 40 to 79. The readings are
        // keyed by box, so a cut one pixel off would not find them.
        state().readings[{40, 0, 79, 39}] = {{0x88A0}, {600}};
        state().readings[{0, 0, 39, 39}] = {{0x889F}, {500}};
        ASSERT_EQ(splitWideSymbolBoxes(&eng::classifier.page, line, line->Rp, q), 1);
        if (row.split) {
            EXPECT_EQ(codesOf(line->Rp), (std::vector<uint16_t>{0x889F, 0x88A0}));
            EXPECT_EQ(q->box[2], 39);
            EXPECT_EQ(q->Np->box[0], 40);
            EXPECT_EQ(q->PASS, SEG_PASS_RECUT_PIECE);
            EXPECT_EQ(q->Dp, nullptr);
        } else {
            EXPECT_EQ(codesOf(line->Rp), (std::vector<uint16_t>{row.code}));
            EXPECT_EQ(q->box[2], 79);
            EXPECT_NE(q->Dp, nullptr);
        }
    }
}

// 0x8187 at 900 is far enough out to be tried, but its right half reads at 1701. The attempt must
// then leave no trace: code, box and PASS stay as they were, and the call still returns 1.
TEST(WideSymbols, ARightHalfThatReadsPoorlyLeavesTheBoxWhole) {
    linerecg::Scope scope;
    linerecg::TestPage page;
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = enginetest::addLine(&lines, 0, 0, 399, 39);
    RECG *q = addRead(&line->Rp, {0, 0, 79, 39}, {{0x8187}, {900}});
    state().readings[{40, 0, 79, 39}] = {{0x88A0}, {1701}};
    ASSERT_EQ(splitWideSymbolBoxes(&eng::classifier.page, line, line->Rp, q), 1);
    EXPECT_EQ(codesOf(line->Rp), (std::vector<uint16_t>{0x8187}));
    EXPECT_EQ(q->box[2], 79);
    EXPECT_EQ(q->PASS, SEG_PASS_UNDECIDED);
}

// A merged symbol is judged by its pieces, not by its own distance: at 100 it would stay whole
// under the halving rule. With the worse piece at 1700 the merge is undone, at 1701 it stands.
TEST(WideSymbols, MergedWideSymbolsAreUndoneWhenTheirPiecesReadWell) {
    for (int16_t pieceDist : {1700, 1701}) {
        SCOPED_TRACE(pieceDist);
        linerecg::Scope scope;
        linerecg::TestPage page;
        LINE_FLD *lines = nullptr;
        LINE_FLD *line = enginetest::addLine(&lines, 0, 0, 399, 39);
        addRead(&line->Rp, {0, 0, 39, 39}, {{0x88A0}, {500}});
        RECG *owner = addRead(&line->Rp, {42, 0, 121, 39}, {{0x8187}, {100}}, SEG_PASS_MERGED);
        addRead(&line->Rp, {124, 0, 163, 39}, {{0x88A1}, {500}});
        RECG *p1 = allocRecg();
        RECG *p2 = allocRecg();
        p1->box[0] = 42;
        p1->box[2] = 81;
        p2->box[0] = 82;
        p2->box[2] = 121;
        p1->code[0] = 0x889F;
        p2->code[0] = 0x88A2;
        p1->dist[0] = pieceDist;
        p2->dist[0] = 400;
        p1->PASS = p2->PASS = SEG_PASS_UNDECIDED;
        owner->Dp = p1;
        p1->Bp = owner;
        p1->Np = p2;
        p2->Bp = p1;
        p2->Np = owner;
        const int freeBefore = enginetest::freeNodes(eng::EnginePool::Recg);
        // The walk starts at the first record, one before the merged one, so it also has to carry
        // on correctly past a neighbour that needs nothing.
        ASSERT_EQ(splitWideSymbolBoxes(&eng::classifier.page, line, line->Rp, line->Rp->Np), 1);
        if (pieceDist <= 1700) {
            EXPECT_EQ(codesOf(line->Rp), (std::vector<uint16_t>{0x88A0, 0x889F, 0x88A2, 0x88A1}));
            // The owner's record is reused for the first piece, so its right edge shrinks from 121
            // to 81 and pointers to it stay valid.
            EXPECT_EQ(owner->box[2], 81);
            EXPECT_EQ(owner->Dp, nullptr);
            // Forward order alone would not show a broken back link. These checks follow Bp from
            // the box after the inserted piece, and from the head to the tail and one further.
            EXPECT_EQ(owner->Np->Np->Bp, owner->Np);
            EXPECT_EQ(line->Rp->Bp->code[0], 0x88A1);
            EXPECT_EQ(line->Rp->Bp->Bp->code[0], 0x88A2);
            // The ring's two records went back; one copy took the owner's place.
            EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), freeBefore + 1);
        } else {
            EXPECT_EQ(codesOf(line->Rp), (std::vector<uint16_t>{0x88A0, 0x8187, 0x88A1}));
            EXPECT_EQ(owner->Dp, p1);
            EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), freeBefore);
        }
        // The pieces were read before they were merged, so undoing the merge, or declining to,
        // asks for no new reading.
        EXPECT_EQ(state().recognised.size(), 0u);
    }
}

TEST(WideSymbols, CopiesOfAChainPrefix) {
    linerecg::Scope scope;
    RECG *list = nullptr;
    RECG *a = addRead(&list, {0, 0, 9, 9}, {{0x889F}, {1}});
    RECG *b = addRead(&list, {10, 0, 19, 9}, {{0x88A0}, {2}});
    addRead(&list, {20, 0, 29, 9}, {{0x88A1}, {3}});
    addAlternative(a, b, {{0x9000}, {4}});
    RECG *copies = copyRecgChainPrefix(a, 2);
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->code[0], 0x889F);
    EXPECT_EQ(copies->Dp, nullptr);
    EXPECT_EQ(copies->Np->code[0], 0x88A0);
    // The copies are not a closed list. The first copy's Bp gives the last copy, and the last
    // copy's Np leads to the record after the copied stretch, so the run can be spliced in its
    // place.
    EXPECT_EQ(copies->Bp, copies->Np);
    EXPECT_EQ(copies->Np->Np, b->Np);
    EXPECT_EQ(copyRecgChainPrefix(a, 0), nullptr);
    // The copies are freed one at a time because following Np past the second would run into the
    // original list. The second goes first, while the first can still be read to reach it.
    freeRecg(copies->Np);
    freeRecg(copies);
}

}  // namespace
