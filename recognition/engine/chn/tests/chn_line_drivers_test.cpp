// The Chinese build's line recognisers and their repair passes, with scripted readers
// (chn_reader_script.h) and hand-built lines (chn_line_fixture.h): the set-up's checks and kind
// sets, a failing reader, boxes the classifier cannot read, ∞ re-split, the full stop by size.
#include <gtest/gtest.h>

#include <functional>

#include "chn_folder.h"
#include "chn_line_fixture.h"
#include "chn_line_recognition.h"
#include "chn_reader_script.h"
#include "chn_rendered_line.h"
#include "chn_stage.h"
#include "engine_state.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"

namespace driverstest {

using chntest::Box;
using chntest::Reading;

constexpr uint16_t kHanzi = 0xB9FA, kMouth = 0xBFDA, kLetterA = 0xA3C1, kLetterB = 0xA3C2;
constexpr uint16_t kOne = 0xA3B1, kTwo = 0xA3B2, kFullStop = 0xA3AE, kInfinity = 0xA1DE;
constexpr uint16_t kKabushiki = 0xA95A;  // ㈱

// A started library on the inert GB set, a page and a field of lines of inked boxes.
class ChnLineDrivers : public testing::Test {
protected:
    void SetUp() override {
        chntest::resetScript();
        ASSERT_EQ(InitRecgLibrary_CHN(folder_.path().c_str()), ENG_OK);
        fld_ = enginetest::addFld(&flds_, 0, 0, 599, 199);
        fmodeInit(&fld_->mode);
        fld_->mode.letterDir = 0;
        fld_->rectW = fld_->rectH = 40;
        fld_->interW = 10;
        fld_->lineH = 40;
    }
    void TearDown() override {
        freeFldList(&flds_);
        TerminateRecgLibrary_CHN();
        chntest::resetScript();
    }
    // A line at top with inked 40 x 40 boxes at the lefts.
    LINE_FLD *addLine(int32_t top, std::initializer_list<int32_t> lefts) {
        LINE_FLD *line = enginetest::addLine(&fld_->Lp, 10, top, 589, top + 39);
        line->lineWord[LINE_CHAR_W] = line->lineWord[LINE_CHAR_H] = 40;
        line->lineWord[LINE_GAP_W] = 10;
        line->lineWord[LINE_PITCH] = 50;
        for (int32_t left : lefts) {
            page_.fill(left, top, left + 39, top + 39);
            RECG *r = enginetest::addRecg(&line->Rp, left, top, left + 39, top + 39);
            r->PASS = -1;
        }
        return line;
    }
    chntest::ChnFolder folder_{"drivers_CHN"};
    chntest::TestPage page_{600, 200};
    FLD *flds_ = nullptr;
    FLD *fld_ = nullptr;
};

// Both drivers refuse a page without pixels, a field without a line list and letterDir 2; an
// empty line list is done.
TEST_F(ChnLineDrivers, SetUpChecks) {
    const auto classifier = [](CPict *p, FLD *f) { return recognizeFieldLinesByClassifier(p, f); };
    const auto dictionary = [](CPict *p, FLD *f) { return recognizeFieldLines_CHN(p, f, 0); };
    for (const auto &run : {std::function<int(CPict *, FLD *)>(classifier),
                            std::function<int(CPict *, FLD *)>(dictionary)}) {
        CPict blank{};
        EXPECT_EQ(run(&blank, fld_), -3) << "a page without pixels";
        EXPECT_EQ(run(&page_.pict, fld_), -3) << "a field without a line list";
        addLine(10, {});
        fld_->mode.letterDir = 2;
        EXPECT_EQ(run(&page_.pict, fld_), -3) << "letterDir 2";
        fld_->mode.letterDir = 0;
        deleteLineFld(fld_->Lp->Np);
        EXPECT_EQ(run(&page_.pict, fld_), 1) << "an empty line list";
        freeLineFldList(&fld_->Lp);
    }
}

// The dictionary driver takes the kind-check set as the active set and selects the field's
// charKind set only when that is not 0.
TEST_F(ChnLineDrivers, DictionaryDriverSelectsCharKindByTheKindCheckSet) {
    addLine(10, {});
    deleteLineFld(fld_->Lp->Np);
    fld_->mode.charKind = 5;
    ASSERT_EQ(eng::selectCharKindSet_CHN(0), ENG_OK);
    fld_->mode.kindTag = 0;
    EXPECT_EQ(recognizeFieldLines_CHN(&page_.pict, fld_, 0), 1);
    EXPECT_EQ(lineRecgState.charKindSet, 0);
    EXPECT_EQ(eng::requestedCharKindSet(), 0) << "charKind is not selected";
    fld_->mode.kindTag = 7;
    recognizeFieldLines_CHN(&page_.pict, fld_, 0);
    EXPECT_EQ(eng::requestedCharKindSet(), 5);
    EXPECT_EQ(setLineRecgStateFromFld(fld_), 1);
    EXPECT_EQ(lineRecgState.charKindSet, 7);
}

// The per-line size check of the dictionary driver runs on ruby lines too; the base's skips
// them.
int sizeChecks = 0;
TEST_F(ChnLineDrivers, DictionaryDriverChecksRubyLinesToo) {
    LINE_FLD *ruby = addLine(10, {20});
    ruby->lineByteB = 2;
    addLine(60, {20});
    fld_->mode.modeFlagA = 1;
    fld_->mode.modeSpareA = 1;  // ruby lines keep the field's kind set
    chntest::script().otherwise = Reading{{kLetterA}};
    for (const bool chinese : {true, false}) {
        eng::FieldLinesForm form = chinese ? eng::dictionaryFieldLines() : eng::kBaseFieldLines;
        form.lineStats = [](const LINE_FLD *, int16_t *, int16_t *) { return ++sizeChecks, 1; };
        form.latinRuns = [](FLD *, LINE_FLD *, CPict *, int16_t) { return 1; };
        sizeChecks = 0;
        EXPECT_EQ(eng::recognizeFieldLinesAs(form, &page_.pict, fld_, 1), 1);
        EXPECT_EQ(sizeChecks, chinese ? 2 : 1) << (chinese ? "Chinese" : "base");
    }
}

// A box the classifier cannot read gets count 0 and seven blank slots at 0x7FFF (the inert
// set admits no class); recognition goes on.
TEST_F(ChnLineDrivers, ClassifierPathKeepsUnreadBoxesBlank) {
    LINE_FLD *line = addLine(10, {20, 70});
    chntest::script().byBox[{70, 10, 109, 49}] = Reading{{kHanzi}};
    ASSERT_EQ(recognizeFieldLinesByClassifier(&page_.pict, fld_), 1) << chntest::describeLine(line);
    const RECG *unread = line->Rp->Np;
    EXPECT_EQ(unread->candCount, 0);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(unread->code[i], 0xA1A1) << i;
        EXPECT_EQ(unread->dist[i], 0x7FFF) << i;
    }
    EXPECT_EQ(chntest::ChnLine::codes(line->Rrp).back(), kHanzi);
}

// A reader status other than 1 ends the field with it; no result record of any line keeps an
// alternative link, the lines done keep their result chains.
TEST_F(ChnLineDrivers, ClassifierPathStopsAtAFailingReaderAndClearsAlternativeLinks) {
    LINE_FLD *first = addLine(10, {20, 70, 120});
    LINE_FLD *second = addLine(60, {20, 70});
    RECG *a = first->Rp->Np;
    RECG *merged = allocRecg();
    *merged = RECG{};
    for (int i = 0; i < 4; ++i) merged->box[i] = i < 2 ? a->box[i] : a->Np->box[i];
    merged->PASS = -2;
    merged->Np = a->Np->Np;
    a->Dp = merged;
    chntest::script().otherwise = Reading{{kHanzi}};
    chntest::script().byBox[{70, 60, 109, 99}] = Reading{{}, {}, -110};
    EXPECT_EQ(recognizeFieldLinesByClassifier(&page_.pict, fld_), -110);
    ASSERT_NE(first->Rrp, nullptr);
    EXPECT_FALSE(chntest::ChnLine::codes(first->Rrp).empty());
    for (const LINE_FLD *line : {first, second}) {
        for (const RECG *r = line->Rrp != nullptr ? line->Rrp->Np : nullptr;
             r != nullptr && r != line->Rrp; r = r->Np) {
            EXPECT_EQ(r->Dp, nullptr) << chntest::describeLine(line);
        }
    }
}

// The wide-symbol pass examines ∞ alone: ㈱ read poorly stays, ∞ read at 239 stays whole, at
// 240 it is cut in halves when its right half reads well.
TEST_F(ChnLineDrivers, WideSymbolPassSplitsInfinityOnly) {
    const struct {
        uint16_t code;
        int16_t dist;
        std::vector<uint16_t> after;
    } cases[] = {
        {kKabushiki, 1800, {kKabushiki}},
        {kInfinity, 239, {kInfinity}},
        {kInfinity, 240, {kOne, kTwo}},
    };
    chntest::script().byBox[{10, 10, 39, 49}] = Reading{{kOne}};
    chntest::script().byBox[{40, 10, 69, 49}] = Reading{{kTwo}};
    page_.fill(10, 10, 69, 49);
    const CharPage page{page_.pict.data, page_.pict.cje, page_.pict.height};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dist);
        RECG *list = nullptr;
        LINE_FLD *lines = nullptr;
        LINE_FLD *line = enginetest::addLine(&lines, 0, 0, 599, 59);
        RECG *r = enginetest::addRecg(&list, 10, 10, 69, 49, c.code);
        r->dist[0] = c.dist;
        r->candCount = 1;
        line->Rp = list;
        EXPECT_EQ(resplitWideSymbolRecgs_CHN(&page, line, list, list->Np), 1);
        EXPECT_EQ(chntest::ChnLine::codes(list), c.after);
        freeLineFldList(&lines);
    }
}

// The full stop by size, on a line expecting 40 x 40 characters: a small full-size reading
// below the line's middle after a letter or digit becomes ．; PASS 5 pieces by their own rule.
TEST(ChnFullStop, SmallLowReadingsAfterLettersBecomeFullStops) {
    const struct {
        uint16_t prev;
        int16_t pass;
        uint16_t next; /* 0: the end of the chain */
        float meanW, meanH;
        int32_t top;
        bool loaded, promoted;
    } cases[] = {
        {kLetterA, -1, kHanzi, 40, 40, 36, true, true},
        {kHanzi, -1, kHanzi, 40, 40, 36, true, false},     // after a hanzi
        {kOne, -1, kHanzi, 40, 40, 36, true, true},        // after a digit
        {kLetterA, -1, kHanzi, 40, 40, 12, true, false},   // above the middle
        {kLetterA, -1, kHanzi, 40, 40, 36, false, false},  // another set loaded
        {kLetterA, 5, kLetterB, 40, 40, 36, true, true},
        {kLetterA, 5, 0, 40, 40, 36, true, true},
        {kLetterA, 5, kHanzi, 40, 40, 36, true, false},  // a piece before a hanzi
        {kLetterA, 5, 0, 10, 40, 36, true, false},       // 10 < 1.3 w
        {kLetterA, -1, 0, 10, 40, 36, true, true},       // (10 + 40) / 2 >= 1.3 w
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.prev << " " << c.pass << " " << c.next << " "
                                        << c.meanW << " " << c.top << " " << c.loaded);
        chntest::ChnLine l;
        chntest::GbSetLoaded set(c.loaded);
        l.add({100, 10, 139, 49}, {c.prev});
        RECG *r = l.add({145, c.top, 152, c.top + 7}, {kMouth}, {900}, c.pass);
        if (c.next != 0) l.add({160, 10, 199, 49}, {c.next});
        lineRecgState.meanW = c.meanW;
        lineRecgState.meanH = c.meanH;
        EXPECT_EQ(promoteFullStopBySize(l.line, r), 0);
        EXPECT_EQ(r->code[0], c.promoted ? kFullStop : kMouth);
    }
}

// The refinement runs the full stop and the letter case only on readings above 669.
TEST(ChnFullStop, RefinementSkipsConfidentReadings) {
    for (const int16_t dist : {669, 670}) {
        chntest::ChnLine l;
        chntest::GbSetLoaded set;
        l.add({100, 10, 139, 49}, {kLetterA});
        RECG *r = l.add({145, 36, 152, 43}, {kMouth}, {dist});
        lineRecgState.meanW = lineRecgState.meanH = 40;
        refineRecgCuts_CHN(nullptr, l.line, l.list, l.list->Np);
        EXPECT_EQ(r->code[0], dist > 669 ? kFullStop : kMouth) << dist;
    }
}

}  // namespace driverstest
