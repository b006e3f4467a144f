// The drivers of the lattice path: fields and table groups read or passed over, the kind set
// of a field, the alternatives classified deepest first, lattice pieces on the best path, and
// page rectangles read into the caller's chain (over the field layout double).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine_state.h"
#include "field_layout_double.h"
#include "field_rows.h"
#include "lattice_double.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using lattice::Box;

// A text field of one line whose working list holds the boxes (inked on the page).
FLD *fieldOf(FLD **list, vqtest::Pict &page, const std::vector<Box> &boxes,
             uint8_t areaType = 100) {
    FLD *fld = fieldrows::addTextFld(list, 0, 0, page->width - 1, page->height - 1, areaType);
    LINE_FLD *line = appendLineFld(&fld->Lp);
    for (const Box &b : boxes) {
        lattice::ink(page, b[0], b[1], b[2], b[3]);
        RECG *r = appendRecg(&line->Rp);
        std::memcpy(r->box, b.data(), sizeof r->box);
    }
    updateLineFldBox(line);
    return fld;
}

// A field whose line already holds a result list.
void giveResult(FLD *fld) {
    RECG *r = appendRecg(&fld->Lp->Np->Rrp);
    r->code[0] = 0x8260;
    r->candCount = 1;
}

int resultCount(const FLD *fld) {
    return countRecg(fld->Lp->Np->Rrp);
}

const std::vector<Box> kWord = {{10, 10, 29, 49}, {40, 10, 59, 49}, {70, 10, 89, 49}};

TEST(LatticeDrivers, PictureFieldsPassedOverAndTextFieldsRead) {
    lattice::Scope scope;
    auto page = lattice::page(400, 60);
    FLD *list = nullptr;
    FLD *picture = fieldOf(&list, page, kWord, 101);
    FLD *text = fieldOf(&list, page, kWord, 100);
    EXPECT_EQ(recogFldListByLattice(list, page.get(), nullptr), 1);
    EXPECT_EQ(picture->Lp->Np->Rrp, nullptr);
    EXPECT_EQ(countRecg(picture->Lp->Np->Rp), 3);  // not even prepared
    EXPECT_EQ(picture->Lp->Np->Rp->Np->code[0], 0);
    EXPECT_EQ(resultCount(text), 3);
    freeFldList(&list);
}

TEST(LatticeDrivers, TableGroupStopsAtTheFirstSubFieldHoldingCharacters) {
    lattice::Scope scope;
    struct Case {
        const char *what;
        std::vector<bool> holds;     // per sub-field: already holds characters
        std::vector<int> expected;   // result records afterwards (-1: no result list)
    };
    for (const Case &c : {Case{"read, holding, not read", {false, true, false}, {3, 1, -1}},
                          Case{"holding first: nothing read", {true, false}, {1, -1}},
                          Case{"all read", {false, false}, {3, 3}}}) {
        SCOPED_TRACE(c.what);
        auto page = lattice::page(400, 60);
        FLD *list = nullptr;
        FLD *group = fieldrows::addTextFld(&list, 0, 0, 399, 59, 102);
        FLD *empty = appendFld(&group->subfld);  // a sub-field without lines is skipped
        empty->mode.areaType = 100;
        std::vector<FLD *> subs;
        for (bool holds : c.holds) {
            FLD *sub = fieldOf(&group->subfld, page, kWord);
            if (holds) giveResult(sub);
            subs.push_back(sub);
        }
        EXPECT_EQ(recogFldListByLattice(list, page.get(), nullptr), 1);
        for (size_t i = 0; i < subs.size(); ++i) {
            const RECG *rrp = subs[i]->Lp->Np->Rrp;
            EXPECT_EQ(rrp == nullptr ? -1 : countRecg(rrp), c.expected[i]) << i;
        }
        freeFldList(&list);
    }
}

TEST(LatticeDrivers, KindSetMadeActiveOnlyWhenTheFieldKeepsIt) {
    lattice::Scope scope;
    for (uint8_t keep : {0, 1}) {
        auto page = lattice::page(400, 60);
        FLD *list = nullptr;
        FLD *fld = fieldOf(&list, page, kWord);
        fld->mode.charKind = 9999;  // no such set: selecting it fails
        fld->mode.modeSpareA = keep;
        const int32_t active = getActiveCharKindSet();
        const int status = recogOneFldByLattice(fld, page.get(), nullptr);
        if (keep == 1) {
            EXPECT_EQ(status, ENG_ERR_KIND_NUMBER);
            EXPECT_EQ(fld->Lp->Np->Rrp, nullptr);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(resultCount(fld), 3);
        }
        EXPECT_EQ(getActiveCharKindSet(), active);
        freeFldList(&list);
    }
}

TEST(LatticeDrivers, FailingPreparationIsReturnedAndFieldsAfterItNotRead) {
    lattice::Scope scope;
    auto page = lattice::page(400, 60);
    FLD *list = nullptr;
    fieldOf(&list, page, kWord);
    FLD *second = fieldOf(&list, page, kWord);
    lattice::state().status = -110;
    EXPECT_EQ(recogFldListByLattice(list, page.get(), nullptr), -110);
    EXPECT_EQ(second->Lp->Np->Rrp, nullptr);
    freeFldList(&list);
}

TEST(LatticeDrivers, AlternativesClassifiedDeepestFirstAndReadRecordsLeft) {
    lattice::Scope scope;
    auto page = lattice::page(200, 60);
    lattice::Line l;
    RECG *r = l.add({10, 10, 29, 49}, {0}, {0x7FFF});
    RECG chain[3]{};
    const Box boxes[3] = {{10, 10, 19, 49}, {20, 10, 29, 49}, {30, 10, 39, 49}};
    for (int i = 0; i < 3; ++i) std::memcpy(chain[i].box, boxes[i].data(), sizeof chain[i].box);
    r->Dp = &chain[0];
    chain[0].Dp = &chain[1];
    chain[1].Dp = &chain[2];
    chain[2].Dp = l.head();     // the chain ends at the head
    chain[1].code[0] = 0x8261;  // already read
    EXPECT_EQ(recogAltChainEng(page.get(), l.head(), r, &l.line), 1);
    const std::vector<Box> expected = {boxes[2], boxes[0], {10, 10, 29, 49}};
    EXPECT_EQ(lattice::state().calls, expected);
    EXPECT_EQ(chain[1].code[0], 0x8261);
    r->Dp = nullptr;
}

TEST(LatticeDrivers, LatticePiecesOnTheBestPathComeOutUndecided) {
    lattice::Scope scope;
    auto page = lattice::page(200, 60);
    for (int16_t pass : {SEG_PASS_LATTICE_PIECE, SEG_PASS_ISOLATED}) {
        FLD *list = nullptr;
        FLD *fld = fieldrows::addTextFld(&list, 0, 0, 199, 59);
        LINE_FLD *line = appendLineFld(&fld->Lp);
        RECG *r = appendRecg(&line->Rp);
        const int32_t box[4] = {10, 10, 29, 49};
        std::memcpy(r->box, box, sizeof box);
        r->code[0] = 0x8260;
        r->dist[0] = 400;
        r->candCount = 1;
        r->PASS = pass;
        updateLineFldBox(line);
        line->lineWord[LINE_CHAR_W] = line->lineWord[LINE_CHAR_H] = 40;
        EXPECT_EQ(finishLineByLattice(page.get(), fld, line), 1);
        ASSERT_EQ(countRecg(line->Rrp), 1);
        EXPECT_EQ(line->Rrp->Np->PASS, pass == SEG_PASS_LATTICE_PIECE ? -1 : pass);
        freeFldList(&list);
    }
}

TEST(LatticeDrivers, RectangleReadIntoTheCallersChain) {
    lattice::Scope scope;
    layoutdouble::reset();
    auto page = lattice::page(400, 60);
    for (const Box &b : kWord) lattice::ink(page, b[0], b[1], b[2], b[3]);
    fmode mode;
    fmodeInit(&mode);
    RECG *chain = nullptr;
    RECG *mine = appendRecg(&chain);
    mine->code[0] = 0x8250;

    // A rectangle without ink: 1, the chain as it was; and a null chain stays null.
    EXPECT_EQ(recogRectToRecgList(page.get(), 200, 0, 399, 59, &mode, &chain), 1);
    EXPECT_EQ(countRecg(chain), 1);
    EXPECT_EQ(chain->Np, mine);
    RECG *none = nullptr;
    EXPECT_EQ(recogRectToRecgList(page.get(), 200, 0, 399, 59, &mode, &none), 1);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(layoutdouble::state().lastMode.modeSpareA, 1);  // the field keeps its kind set
    EXPECT_EQ(mode.modeSpareA, 0);                             // the caller's mode is copied

    // The word: its three characters after the caller's record, in order.
    EXPECT_EQ(recogRectToRecgList(page.get(), 0, 0, 199, 59, &mode, &chain), 1);
    EXPECT_EQ(chain->Np, mine);
    std::vector<int> lefts = enginetest::lefts(chain);
    lefts.erase(lefts.begin());
    EXPECT_EQ(lefts, (std::vector<int>{10, 40, 70}));
    freeRecgList(&chain);

    // Layout failures: 0, or -111 as such; the chain untouched.
    for (int failure : {0, -3, static_cast<int>(ENG_ERR_MEMORY)}) {
        layoutdouble::state().result = failure;
        RECG *out = nullptr;
        EXPECT_EQ(recogRectToRecgList(page.get(), 0, 0, 199, 59, &mode, &out),
                  failure == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : 0);
        EXPECT_EQ(out, nullptr);
    }
    layoutdouble::reset();
}

}  // namespace
