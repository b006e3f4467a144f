// The Korean build's line re-recognitions: the Korean user-field layout of the tiny cards (the
// entry wrapped: it records the classifier subset it finds and answers a scripted layout), the
// classifier subsets around the kind passes, the merges on KS X 1001 codes, the space test of
// the re-read results and the splice of rerecognizeLineWithCodes_KSC.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chn_stage.h"
#include "correction_kit.h"
#include "enomen_ksc.h"
#include "ksc_stage.h"
#include "rerecog_ksc.h"
#include "layout/rerecog_stage.h"

namespace ksc_rerecog_test {

// The subsets the wrapped layout found, one per call, and the layout it answers with.
std::vector<int32_t> layoutSubsets;
std::function<int16_t(CellStruct *)> scriptedLayout;

}  // namespace ksc_rerecog_test

extern "C" int16_t __wrap_CLGetLayoutfldFromUserfld_KSC(CellStruct *cells, ImageInfo *, CPict *,
                                                        RuledLinePair *, FLD *) {
    using namespace ksc_rerecog_test;
    layoutSubsets.push_back(eng::chnState().classifierSubset);
    return scriptedLayout ? scriptedLayout(cells) : int16_t{1};
}

namespace ksc_rerecog_test {
namespace {

using correctiontest::card;
using correctiontest::text;

// A blank 1-bit page of 300 x 100 at 300 dpi and an ImageInfo over it.
struct BlankPage {
    BlankPage() : bits(40 * 100, 0) {
        InitCPictInfo(&pict);
        pict.data = bits.data();
        pict.width = 300;
        pict.cje = 40;
        pict.height = 100;
        pict.depth = 1;
        pict.xres = pict.yres = pict.res = 300;
        std::memset(static_cast<void *>(&info), 0, sizeof info);
        for (CPict &p : info.pict) InitCPictInfo(&p);
        info.pict[0] = pict;
    }
    std::vector<uint8_t> bits;
    CPict pict;
    ImageInfo info;
};

class KscRerecog : public correctiontest::CorrectionTest {
protected:
    KscRerecog() {
        layoutSubsets.clear();
        scriptedLayout = nullptr;
        eng::selectClassifierSubset_KSC(0);
    }
    ~KscRerecog() override {
        scriptedLayout = nullptr;
        eng::selectClassifierSubset_KSC(0);
    }
};

// A kind pass selects the subset of its kind before the Korean layout of its lines and subset
// 0 after, whatever the layout gave; a vertical line of kind 'X' is turned and laid out before
// its subset is selected, and subset 0 follows its reading too.
TEST_F(KscRerecog, KindPassesLeaveSubsetZero) {
    const struct {
        const char *name;
        const char *dir;
        const char *kind;
        int16_t layoutStatus;
        int32_t subsetAtLayout;
        int expectedResult;
    } cases[] = {
        {"kind X read", "h", "X", 1, 1, 1},
        {"kind X, layout fails", "h", "X", 0, 1, 1},
        {"kind X, layout out of memory", "h", "X", -111, 1, -111},
        {"kind Z read", "h", "Z", 1, 2, 1},
        {"kind Z, layout fails", "h", "Z", 0, 2, 1},
        {"kind Z, layout out of memory", "h", "Z", -111, 2, -111},
        {"vertical kind X turned", "v", "X", 1, 0, 1},
        {"vertical kind X turned, layout fails", "v", "X", 0, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        layoutSubsets.clear();
        scriptedLayout = [&c](CellStruct *) { return c.layoutStatus; };
        auto base = card(std::string("card 300 100\nfield 0 0 299 99 dir=") + c.dir +
                         "\nline 10 10 289 40\nchar 10 10 29 39 ａ:900 kind=" + c.kind + "\n");
        BlankPage page;
        CellStruct cells;
        InitCellStruct(&cells);
        cells.layoutFld = base->fields();
        const int result = rerecognizeWithCharKinds(&cells, &page.info);
        cells.layoutFld = nullptr;
        EXPECT_EQ(result, c.expectedResult);
        ASSERT_EQ(layoutSubsets.size(), 1U);
        EXPECT_EQ(layoutSubsets[0], c.subsetAtLayout);
        EXPECT_EQ(eng::chnState().classifierSubset, 0);
    }
}

// One old character of a given kind at distance 900 and its re-read at 100 over the same box:
// the number kinds keep ０ to ９ and Ａ Ｇ Ｈ Ｉ ａ ｇ ｈ, and nothing else; no old ｌ read as
// １ and no colon of a label is kept for itself.
TEST_F(KscRerecog, NumberKindsKeepTheKoreanDigits) {
    const struct {
        const char *old;
        const char *kind;
        const char *fresh;
        const char *expected;
    } cases[] = {
        {"０", "O", "ｏ", "０"}, {"９", "U", "ｇ", "９"}, {"Ａ", "V", "４", "Ａ"},
        {"Ｇ", "W", "６", "Ｇ"}, {"Ｈ", "o", "４", "Ｈ"}, {"Ｉ", "u", "１", "Ｉ"},
        {"ａ", "v", "４", "ａ"}, {"ｇ", "O", "９", "ｇ"}, {"ｈ", "O", "４", "ｈ"},
        {"Ｂ", "O", "８", "８"}, {"ｌ", "O", "１", "１"}, {"ｉ", "O", "１", "１"},
        {"５", "7", "Ｓ", "Ｓ"}, {"ｌ", "7", "１", "１"}, {"：", "5", "ｉ", "ｉ"},
        {"：", "Z", "ｉ", "ｉ"}, {"가", "O", "기", "기"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.old) + " kind " + c.kind + " read as " + c.fresh);
        const std::string head = "card 300 100\nfield 0 0 299 99 dir=h\nline 0 0 299 30\n";
        auto base = card(head + "char 0 0 19 29 " + c.old + ":900 kind=" + c.kind + "\n");
        auto fresh = card(head + "char 0 0 19 29 " + c.fresh + ":100 kind=7\n");
        acceptBetterRecgs(base->fields(), fresh->fields());
        EXPECT_EQ(text(base->fields()), c.expected);
    }
}

// The space test of the re-read results: a re-read blank narrower than a tenth of its line's
// height leaves the result before the splice, the KS blank, the full-width space and ※ 0x81A6
// alike; a wide one and a narrow character stay.
TEST_F(KscRerecog, NarrowSpacesLeaveTheResult) {
    const struct {
        const char *code;
        int right;
        bool stays;
    } cases[] = {
        {"0xA1A1", 2, false}, {"0x8140", 2, false}, {"0x81A6", 2, false},
        {"0x81A6", 3, true},  {"0xA1A1", 3, true},  {"0xB3AA", 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " right " + std::to_string(c.right));
        // The line is 40 high: a tenth is 4, so a blank 3 wide (right 2) leaves, 4 wide stays.
        auto base = card(
            "card 300 100\nfield 0 0 299 99 dir=h\nline 100 0 299 39\n"
            "char 100 0 119 39 다:100\n");
        auto fresh = card(std::string("card 300 100\nfield 0 0 299 99 dir=h\nline 0 0 299 39\n") +
                          "char 0 0 " + std::to_string(c.right) + " 39 " + c.code +
                          ":0\nchar 10 0 29 39 가:100\n");
        spliceRerecognizedRecgs(base->fields(), fresh->fields());
        const RECG *head = fresh->fields()->Np->Lp->Np->Rrp;
        EXPECT_EQ(countRecg(head), c.stays ? 2 : 1);
        EXPECT_EQ(head->Np->code[0], c.stays ? std::stoi(c.code, nullptr, 16) : 0xB0A1);
        EXPECT_EQ(text(base->fields()), "다");
    }
}

// rerecognizeLineWithCodes_KSC lays the line out with the Korean entry and splices the ※ run of
// its result into the card while the tiny card also holds restored pieces (its fifth list);
// the result line follows the line read again.
TEST_F(KscRerecog, LineWithCodesSplicesWithRestoredPieces) {
    auto base = card(
        "card 300 100\nfield 0 0 299 99 dir=h\nline 10 10 289 40\n"
        "char 10 10 29 39 가:900 kind=7\nchar 30 10 49 39 나:100 kind=7\n");
    FLD *list = base->fields();
    LINE_FLD *line = list->Np->Lp->Np;
    bool restoredHeld = false;
    scriptedLayout = [&restoredHeld](CellStruct *cells) -> int16_t {
        // The result: one field with one line whose characters are already read (a ※ run over
        // the card's first character), and one restored piece.
        auto result = card(
            "card 300 100\nfield 8 6 291 44 dir=h\nline 8 6 291 44\n"
            "char 10 10 29 39 0xA1D8:50\nchar 30 10 49 39 다:60\n");
        FLD *fields = *result->fieldList();
        *result->fieldList() = nullptr;
        cells->layoutFld = fields;
        fmode mode;
        CLInitFMode(&mode);
        if (setOneField(&cells->restoreFld, 0, 0, 5, 5, &mode, nullptr) != 1) return -111;
        restoredHeld = cells->restoreFld != nullptr && cells->restoreFld->Np != cells->restoreFld;
        return 1;
    };
    BlankPage page;
    const uint16_t words[] = {0xB0A1, 0};
    EXPECT_EQ(eng::rerecognizeLineWithCodes_KSC(list, line, &page.pict, words, 1, nullptr, 0, 'E'),
              1);
    EXPECT_TRUE(restoredHeld);
    EXPECT_EQ(layoutSubsets.size(), 1U);
    // The card's line took the ※ run in place of 가; the result line, holding 가 and 다, follows.
    ASSERT_EQ(countLineFld(list->Np->Lp), 2);
    EXPECT_EQ(text(list), correctiontest::utf8(0xA1D8) + "나|가다");
}

}  // namespace
}  // namespace ksc_rerecog_test
