// The company-name lines of a card read again: the engine started on the small data folder
// (its main classifier reads the replaced records), the ce classifier scripted.
#include <gtest/gtest.h>

#include <vector>

#include "ce/ce_lines.h"
#include "ce_reread_kit.h"
#include "dic_files.h"
#include "enomen.h"
#include "enomen_classify.h"
#include "enomen_kinds.h"
#include "pool_stats.h"
#include "classifiers/classifiers_stage.h"
#include "test_lists.h"

namespace {

using cetest::Page;
using cetest::Reading;

class CeRerecogFields : public testing::Test {
protected:
    void SetUp() override {
        folder_.fill(dicfiles::smallDictionary());
        ASSERT_EQ(InitRecgLibrary(folder_.path().c_str()), 1);
        // A reserve in the pool, so that the run takes its records without growing it.
        RECG *reserve = nullptr;
        for (int i = 0; i < 64; ++i) appendRecg(&reserve);
        freeRecgList(&reserve);
        freeAtStart_ = enginetest::freeNodes(eng::EnginePool::Recg);
        ASSERT_EQ(selectCharKindSet(0), 1);
    }
    void TearDown() override {
        freeFldList(&list_);
        EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), freeAtStart_);
        selectCharKindSet(0);
        TerminateRecgLibrary();
    }
    // One horizontal text line of records over the boxes (left, top, right, bottom), each with
    // a first code the ce classes know and the kind given; the page gets ink over each box.
    LINE_FLD *line(const std::vector<std::vector<int>> &boxes, char kind, Page &page) {
        FLD *f = enginetest::addFld(&list_, 0, 0, page.pict.width - 1, page.pict.height - 1);
        f->mode.letterDir = 0;
        LINE_FLD *l = enginetest::addLine(&f->Lp, 0, 0, page.pict.width - 1, page.pict.height - 1);
        for (const auto &b : boxes) {
            RECG *r = enginetest::addRecg(&l->Rrp, b[0], b[1], b[2], b[3], 0x8B5A);
            r->candCount = 1;
            r->dist[0] = 300;
            setKindByte(r, static_cast<uint8_t>(kind));
            page.fill(b[0], b[1], b[2], b[3]);
        }
        cetest::classOfCode(0x8B5A);
        return l;
    }
    static std::vector<RECG *> recgsOf(const LINE_FLD *l) {
        std::vector<RECG *> out;
        for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
            EXPECT_EQ(r->Np->Bp, r);
            out.push_back(r);
        }
        return out;
    }
    // A line of five characters 30 x 30 with gaps of 5 from left on.
    static std::vector<std::vector<int>> spaced(int left, int n) {
        std::vector<std::vector<int>> boxes;
        for (int i = 0; i < n; ++i) boxes.push_back({left + 35 * i, 10, left + 35 * i + 29, 39});
        return boxes;
    }

    dicfiles::DataFolder folder_;
    FLD *list_ = nullptr;
    int freeAtStart_ = 0;
    cetest::ScriptedCe ce_;
};

TEST_F(CeRerecogFields, ACardWithoutCompanyLinesKeepsItsRecords) {
    Page page(300, 50, 1);
    LINE_FLD *l = line(spaced(10, 5), '7', page);
    const std::vector<RECG *> before = recgsOf(l);
    ASSERT_EQ(rerecogFieldsWithCe(list_, &page.pict), 1);
    EXPECT_EQ(recgsOf(l), before);
    for (RECG *r : before) EXPECT_EQ(kindByte(r), '7');
    EXPECT_TRUE(ce_.passes.empty());
    EXPECT_EQ(getActiveCharKindSet(), 20);
    EXPECT_EQ(eng::getCeKindFlag('C'), 1);
}

TEST_F(CeRerecogFields, ALogoAtTheStartBecomesAPicture) {
    // A logo 40 x 40 reading badly, a gap of 30, then six characters reading well.
    Page page(400, 60, 1);
    std::vector<std::vector<int>> boxes = {{10, 5, 49, 44}};
    for (const auto &b : spaced(79, 6)) boxes.push_back(b);
    LINE_FLD *l = line(boxes, 'C', page);
    ce_.answer = [](const uint8_t *glyph) {
        eng::CeGlyphStats bounds{};
        eng::findGlyphInkBounds(glyph, &bounds);
        const bool logo = bounds.right - bounds.left + 1 == 40;
        return logo ? Reading{1, 0x819F, 1000} : Reading{1, 0x8B5A, 100};
    };
    ASSERT_EQ(rerecogFieldsWithCe(list_, &page.pict), 1);
    const std::vector<RECG *> after = recgsOf(l);
    ASSERT_EQ(after.size(), 7u);
    EXPECT_EQ(kindByte(after[0]), 'G');
    for (size_t i = 1; i < after.size(); ++i) EXPECT_EQ(kindByte(after[i]), 'C') << i;
    EXPECT_EQ(ce_.passes.size(), 7u);
}

TEST_F(CeRerecogFields, AMarkedGlyphBetweenCompanyCharactersStaysACharacter) {
    // Two characters, a gap of 60, a wide character reading very badly, five more: the wide one
    // is marked after the largest gap. Between company characters it stays one; with a
    // neighbour of another kind it becomes a picture.
    for (char neighbour : {'C', '7'}) {
        SCOPED_TRACE(neighbour);
        freeFldList(&list_);
        Page page(500, 60, 1);
        std::vector<std::vector<int>> boxes = {
            {10, 10, 39, 39}, {45, 10, 74, 39}, {134, 10, 173, 39}};
        for (const auto &b : spaced(179, 5)) boxes.push_back(b);
        LINE_FLD *l = line(boxes, 'C', page);
        setKindByte(recgsOf(l)[3], static_cast<uint8_t>(neighbour));
        ce_.answer = [](const uint8_t *glyph) {
            eng::CeGlyphStats bounds{};
            eng::findGlyphInkBounds(glyph, &bounds);
            const bool wide = bounds.right - bounds.left + 1 == 40;
            return wide ? Reading{1, 0x8B5A, 1200} : Reading{1, 0x8B5A, 100};
        };
        ASSERT_EQ(rerecogFieldsWithCe(list_, &page.pict), 1);
        const std::vector<RECG *> after = recgsOf(l);
        ASSERT_EQ(after.size(), 8u);
        EXPECT_EQ(kindByte(after[2]), neighbour == 'C' ? 'C' : 'G');
        EXPECT_EQ(kindByte(after[1]), 'C');
    }
}

TEST_F(CeRerecogFields, AMergeReplacesTwoRecordsByOne) {
    // Five characters, two touching halves (15 x 30), two more.
    Page page(400, 50, 1);
    std::vector<std::vector<int>> boxes = spaced(10, 5);
    boxes.push_back({185, 10, 199, 39});
    boxes.push_back({200, 10, 214, 39});
    for (const auto &b : spaced(220, 2)) boxes.push_back(b);
    LINE_FLD *l = line(boxes, 'C', page);
    const std::vector<RECG *> before = recgsOf(l);
    // The halves read badly; their union reads as 社.
    for (int i = 0; i < 9; ++i) {
        ce_.queue.push_back(i == 5 || i == 6 ? Reading{1, 0x889F, 500} : Reading{1, 0x8B5A, 100});
    }
    ce_.queue.push_back(Reading{1, 0x8ED0, 200});
    ASSERT_EQ(rerecogFieldsWithCe(list_, &page.pict), 1);
    const std::vector<RECG *> after = recgsOf(l);
    ASSERT_EQ(after.size(), 8u);
    RECG *n = after[5];
    EXPECT_NE(n, before[5]);
    EXPECT_EQ(n->code[0], 0x8ED0);
    EXPECT_EQ(n->outCode, 0x8ED0);
    EXPECT_EQ(n->score, n->dist[0]);
    EXPECT_EQ(kindByte(n), 'C');
    EXPECT_EQ(n->box[0], 185);
    EXPECT_EQ(n->box[2], 214);
    EXPECT_EQ(n->Bp, before[4]);
    EXPECT_EQ(before[4]->Np, n);
    EXPECT_EQ(n->Np, before[7]);
    EXPECT_EQ(before[7]->Bp, n);
}

TEST_F(CeRerecogFields, ASplitWhoseRightHalfHoldsNoInkLeavesTheRecord) {
    Page page(400, 50, 1);
    std::vector<std::vector<int>> boxes = spaced(10, 5);
    boxes.push_back({185, 10, 244, 39});
    LINE_FLD *l = line(boxes, 'C', page);
    page.fill(214, 10, 244, 39, 0);
    RECG *wide = l->Rrp->Bp;
    const RECG copy = *wide;
    ce_.answer = [](const uint8_t *) { return Reading{1, 0x8B5A, 100}; };
    ce_.queue = {Reading{}, Reading{}, Reading{}, Reading{}, Reading{}, Reading{1, 0x889F, 400}};
    ASSERT_EQ(rerecogFieldsWithCe(list_, &page.pict), 1);
    const std::vector<RECG *> after = recgsOf(l);
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[5], wide);
    EXPECT_EQ(std::memcmp(wide, &copy, sizeof copy), 0);
}

TEST_F(CeRerecogFields, ASplitReplacesTheRecordByItsHalves) {
    Page page(400, 50, 1);
    std::vector<std::vector<int>> boxes = spaced(10, 5);
    boxes.push_back({185, 10, 244, 39});
    LINE_FLD *l = line(boxes, 'C', page);
    page.fill(214, 10, 215, 39, 0);
    RECG *wide = l->Rrp->Bp;
    wide->recgValueA = 3;
    ce_.queue = {Reading{},
                 Reading{},
                 Reading{},
                 Reading{},
                 Reading{},
                 Reading{1, 0x889F, 400},
                 Reading{1, 0x89EF, 120},
                 Reading{1, 0x8ED0, 130}};
    ASSERT_EQ(rerecogFieldsWithCe(list_, &page.pict), 1);
    const std::vector<RECG *> after = recgsOf(l);
    ASSERT_EQ(after.size(), 7u);
    EXPECT_EQ(after[5]->code[0], 0x89EF);
    EXPECT_EQ(after[6]->code[0], 0x8ED0);
    EXPECT_EQ(after[5]->box[0], 185);
    EXPECT_EQ(after[5]->box[2], 213);
    EXPECT_EQ(after[6]->box[0], 216);
    EXPECT_EQ(after[6]->recgValueA, 3);
    EXPECT_EQ(after[6]->recgValueB, 216);
    EXPECT_EQ(kindByte(after[6]), 'C');
}

}  // namespace
