// The local re-recognitions end to end through the real user-field layout: the field-list
// readings are scripted (rerecog_double.h) so that the judging and the transfers show; with the
// real classifiers on the build's data folder a turned vertical line is read for real. In the
// fault-injection build every allocation of each entry point is refused in turn.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bit_images.h"
#include "described_cards.h"
#include "engine_state.h"
#include "enomen.h"
#include "layout/rerecog_stage.h"
#include "fault_runs.h"
#include "page_composer.h"
#include "pool_stats.h"
#include "rerecog_double.h"
#include "test_lists.h"
#include "vktimgio_geometry.h"
#include "layout/layout_stage.h"

namespace {

namespace fs = std::filesystem;
using rerecogdouble::readLayoutBoxes;
using vqtest::DescribedCard;
using vqtest::PageBox;
using vqtest::PageComposer;

// Character codes the scripted readings hand out. They are compared as numbers and need not match
// the glyphs drawn on the page, since the script answers in place of a classifier.
constexpr uint16_t kA = 0x8260, kE = 0x8264, kF = 0x8268, kH = 0x8267;

// Gives left, top, right, bottom, the order in which the card text expects a box.
std::string boxText(const PageBox &b) {
    return std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.right) +
           " " + std::to_string(b.bottom);
}

// Takes a copy of all rows at cje bytes each, so that a later comparison finds any write into the
// page. The cast widens the product before it is formed.
std::vector<uint8_t> pixelsOf(const CPict &p) {
    return std::vector<uint8_t>(p.data, p.data + static_cast<size_t>(p.cje) * p.height);
}

// The first codes of a RECG list.
std::vector<uint16_t> codesOf(const RECG *head) {
    // A null list gives an empty vector, the same as a list with just its head.
    std::vector<uint16_t> out;
    if (head == nullptr) return out;
    for (const RECG *r = head->Np; r != head; r = r->Np) out.push_back(r->code[0]);
    return out;
}

// Every test starts with the scripts cleared and the layout parameters at their defaults. Both are
// global, so a script or a scaling left by an earlier test would otherwise change what the next
// one sees.
class RerecogTest : public testing::Test {
protected:
    void SetUp() override {
        rerecogdouble::reset();
        initLayoutParams();
        initVLayoutParams();
    }
    // Drops the scripts again so that none of them is still installed after the test that set it.
    void TearDown() override { rerecogdouble::reset(); }

    // A card of one horizontal field and one line holding a character per glyph box (first
    // candidate code, distance dist).
    static std::string cardOf(const std::vector<PageBox> &glyphs, uint16_t code, int dist,
                              const char *field = "dir=h") {
        // The line's box grows from the first glyph to the union of them all, so glyphs must not
        // be empty.
        PageBox line = glyphs.front();
        for (const PageBox &g : glyphs) {
            line.left = std::min(line.left, g.left);
            line.top = std::min(line.top, g.top);
            line.right = std::max(line.right, g.right);
            line.bottom = std::max(line.bottom, g.bottom);
        }
        // "0x" with four digits and the terminator takes seven bytes.
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X", code);
        std::string text = "card 400 200\nfield 0 0 399 199 " + std::string(field) + "\nline " +
                           boxText(line) + "\n";
        for (const PageBox &g : glyphs) {
            // Kind '7' is the mark the tests look for again on characters that took over from, or
            // were added beside, these.
            text += "char " + boxText(g) + " " + hex + ":" + std::to_string(dist) + " kind=7\n";
        }
        return text;
    }

    enginetest::PoolScope pools_;
};

// A row of stroke glyphs 24 x 36 pixels, 30 apart, at 250 dpi.
struct GlyphPage {
    // Glyphs start at 40, 70, 100 and so on. "AEF" therefore spans 40 to 123 across and, at the
    // default top, 60 to 95 down; the rectangles used in the tests leave a few pixels around this.
    explicit GlyphPage(const std::string &text, int32_t top = 60) : composer(400, 200, 250) {
        glyphs = composer.row(text, 40, top, 24, 36, 30, 4);
        page = composer.render();
    }
    PageComposer composer;
    std::vector<PageBox> glyphs;
    vqtest::Pict page;
};

// With a limit of 1800 the boundary lies at 3600: a reading at 3600 is taken, one at 3601 is not.
// The reading is not measured against the old character, whose 2000 is better than both.
TEST_F(RerecogTest, AroundRecgAcceptsUpToTwiceTheLimit) {
    for (const int dist : {3600, 3601}) {
        SCOPED_TRACE(dist);
        GlyphPage g("AEF");
        DescribedCard base(cardOf(g.glyphs, kA, 2000));
        ASSERT_TRUE(base.ok()) << base.error();
        const std::vector<uint8_t> before = pixelsOf(*g.page.get());
        rerecogdouble::state().fields = [dist](FLD *list, CPict *) {
            return readLayoutBoxes(list, {kH}, static_cast<int16_t>(dist));
        };
        // Clears the calls recorded in the previous round, so the count of one below belongs to
        // this run alone.
        rerecogdouble::state().fieldCalls.clear();
        // The second of the three characters, so that the place of the insertion can be seen on
        // both sides.
        RECG *middle = base.fields()->Np->Lp->Np->Rrp->Np->Np;
        const int status = rerecognizeAroundRecg(base.fields(), middle, g.page.get(), 33, 1800);
        const RECG *line = base.fields()->Np->Lp->Np->Rrp;
        if (dist == 3600) {
            EXPECT_EQ(status, 1);
            // The new character goes in directly after the one it was read for, and the old one
            // stays. A caller that walks the line during this call will meet the addition next.
            EXPECT_EQ(codesOf(line), (std::vector<uint16_t>{kA, kA, kH, kA}));
            EXPECT_EQ(kindByte(middle->Np), '7');
        } else {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(codesOf(line), (std::vector<uint16_t>{kA, kA, kA}));
        }
        ASSERT_EQ(rerecogdouble::state().fieldCalls.size(), 1u);
        // The reading saw a text-only image of the page's size, not the page; the page is
        // left as it was.
        EXPECT_NE(rerecogdouble::state().fieldCalls[0].image, g.page.get());
        EXPECT_EQ(rerecogdouble::state().fieldCalls[0].width, g.page->width);
        EXPECT_EQ(pixelsOf(*g.page.get()), before);
    }
}

// The glyph rows cover 40 to 75 and 110 to 145, while the card claims one character over both. The
// scripts offer a reading at 100, which would easily be accepted, so the refusal must come from
// the two lines that the layout finds.
TEST_F(RerecogTest, AnAreaOfTwoLinesIsRefused) {
    PageComposer c(400, 200, 250);
    c.glyph('E', 40, 40, 24, 36, 4);
    c.glyph('F', 40, 110, 24, 36, 4);
    vqtest::Pict page = c.render();
    rerecogdouble::state().fields = [](FLD *list, CPict *) {
        return readLayoutBoxes(list, {kH}, 100);
    };
    // The two entry points read through different paths; giving both the same script keeps either
    // from failing just for want of an answer.
    rerecogdouble::state().lattice = rerecogdouble::state().fields;
    const PageBox both = {40, 40, 63, 145};
    DescribedCard base(cardOf({both}, kA, 2000));
    ASSERT_TRUE(base.ok()) << base.error();
    const std::string before = vqtest::describeCard(base.fields());
    RECG *recg = base.fields()->Np->Lp->Np->Rrp->Np;
    EXPECT_EQ(rerecognizeAroundRecg(base.fields(), recg, page.get(), 33, 1800), 0);
    LINE_FLD *line = base.fields()->Np->Lp->Np;
    EXPECT_EQ(rerecognizeLineRegion(base.fields(), line, page.get()), 0);
    EXPECT_EQ(vqtest::describeCard(base.fields()), before);
}

// The new line is linked right after the old one and nothing is removed, so after a 1 the field
// holds both readings and it is for the caller to choose between them.
TEST_F(RerecogTest, LineRegionInsertsTheNewLineAfterTheOld) {
    GlyphPage g("AEF");
    DescribedCard base(cardOf(g.glyphs, kA, 900));
    ASSERT_TRUE(base.ok()) << base.error();
    rerecogdouble::state().lattice = [](FLD *list, CPict *) {
        return readLayoutBoxes(list, {kA, kE, kF}, 120);
    };
    LINE_FLD *line = base.fields()->Np->Lp->Np;
    EXPECT_EQ(rerecognizeLineRegion(base.fields(), line, g.page.get()), 1);
    ASSERT_EQ(countLineFld(base.fields()->Np->Lp), 2);
    // The old line pointer stays valid through the insertion, and its Np is the new line.
    const RECG *fresh = line->Np->Rrp;
    EXPECT_EQ(codesOf(fresh), (std::vector<uint16_t>{kA, kE, kF}));
    for (const RECG *r = fresh->Np; r != fresh; r = r->Np) {
        EXPECT_EQ(kindByte(r), '7');
        EXPECT_EQ(r->recgWordA, 2);
    }
    EXPECT_EQ(codesOf(line->Rrp), (std::vector<uint16_t>{kA, kA, kA}));  // the old line stays
}

// Separates two outcomes that both leave the card unchanged: 1 when the layout gives a field
// without lines, 0 when it gives no field. A 1 therefore does not promise that a line follows the
// old one.
TEST_F(RerecogTest, LineRegionWithoutALineInsertsNothingAndGives1) {
    GlyphPage g("AEF");
    DescribedCard base(cardOf(g.glyphs, kA, 900));
    ASSERT_TRUE(base.ok()) << base.error();
    const std::string before = vqtest::describeCard(base.fields());
    LINE_FLD *line = base.fields()->Np->Lp->Np;
    // A layout of a field without lines: the line is given up (1), nothing inserted.
    rerecogdouble::state().layout = [](CellStruct *cells) {
        // The script stands in for the layout, which uses up the user fields, so it frees them
        // itself before it answers with a bare field.
        freeFldList(&cells->userFld);
        return appendFld(&cells->layoutFld) != nullptr ? 1 : -111;
    };
    EXPECT_EQ(rerecognizeLineRegion(base.fields(), line, g.page.get()), 1);
    EXPECT_EQ(vqtest::describeCard(base.fields()), before);
    // A layout that finds no field at all (an area without ink) takes nothing: 0.
    rerecogdouble::reset();
    // This box starts at 200, 150, right of and below all the glyphs, so the area cut out holds no
    // ink. The reset above has put the real layout back in place.
    DescribedCard blank(cardOf({{200, 150, 260, 190}}, kA, 900));
    ASSERT_TRUE(blank.ok());
    EXPECT_EQ(rerecognizeLineRegion(blank.fields(), blank.fields()->Np->Lp->Np, g.page.get()), 0);
}

// Here the reading is merged into the existing line instead of being inserted beside it: the field
// still has one line, and each character's first code changes because the new 100 beats the old
// 900.
TEST_F(RerecogTest, LineAddCandsTakesBetterCodesIntoTheLine) {
    GlyphPage g("AEF");
    DescribedCard base(cardOf(g.glyphs, kA, 900));
    ASSERT_TRUE(base.ok()) << base.error();
    rerecogdouble::state().lattice = [](FLD *list, CPict *) {
        return readLayoutBoxes(list, {kH, kE, kF}, 100);
    };
    LINE_FLD *line = base.fields()->Np->Lp->Np;
    EXPECT_EQ(rerecognizeLineAddCands(base.fields(), line, g.page.get()), 1);
    EXPECT_EQ(countLineFld(base.fields()->Np->Lp), 1);
    EXPECT_EQ(codesOf(line->Rrp), (std::vector<uint16_t>{kH, kE, kF}));
    EXPECT_EQ(line->Rrp->Np->dist[0], 100);
}

// The reading gives a full-width space, 0x8140, for the second of four glyphs. Flag 1 keeps it and
// flag 0 drops it; 0x8143 and 0x8144 stay in both cases.
TEST_F(RerecogTest, LineKeepsOrDropsFullWidthSpacesByTheBlankFlag) {
    GlyphPage g("AEFH");
    rerecogdouble::state().lattice = [](FLD *list, CPict *) {
        return readLayoutBoxes(list, {kA, 0x8140, 0x8143, 0x8144}, 100);
    };
    const int32_t rect[4] = {36, 56, 170, 100};
    for (const int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        RECG *target = nullptr;
        // Without an image the result is 0. The same target is then used for the real call, so the
        // refused one must not leave it in a state that call cannot take.
        ASSERT_EQ(rerecognizeLine(nullptr, rect, &target, 0, flag), 0);
        ImageInfo info;
        std::memset(static_cast<void *>(&info), 0, sizeof info);
        info.pict[0] = *g.page.get();
        EXPECT_EQ(rerecognizeLine(&info, rect, &target, 0, flag), 1);
        std::vector<uint16_t> expected = {kA, 0x8143, 0x8144};
        // Second place, where the script gave the space.
        if (flag == 1) expected.insert(expected.begin() + 1, 0x8140);
        EXPECT_EQ(codesOf(target), expected);
        std::vector<int16_t> passes;
        for (const RECG *r = target->Np; r != target; r = r->Np) {
            passes.push_back(r->PASS);
            EXPECT_EQ(r->recgWordA, 2);
        }
        // The last character carries pass 5 and the first -1. Pass 5 is also the value that saves
        // a character lying inside another from the deletion in acceptBetterRecgs.
        EXPECT_EQ(passes.back(), 5);
        EXPECT_EQ(passes.front(), -1);
        // The list made for target belongs to the caller and has to be freed in each round, or its
        // nodes are lost when target goes out of scope.
        freeRecgList(&target);
    }
}

// Nineteen characters cause no reading of the line, twenty cause exactly one. The page is blank
// and the script changes nothing, so the number of calls is all that is judged. The characters
// alternate between kinds '7' and '8', and both count towards the twenty.
TEST_F(RerecogTest, LongVerticalLinesOfUnassignedCharactersAreTurnedFrom20) {
    vqtest::Pict page = vqtest::makeBits(400, 900, 250);
    for (const int count : {19, 20}) {
        SCOPED_TRACE(count);
        std::string text = "card 400 900\nfield 100 0 140 899 dir=v\nline 100 0 140 " +
                           std::to_string(count * 40) + "\n";
        for (int i = 0; i < count; ++i) {
            text += "char 100 " + std::to_string(i * 40) + " 140 " + std::to_string(i * 40 + 35) +
                    " 0x8260:900 kind=" + (i % 2 ? "8" : "7") + "\n";
        }
        DescribedCard card(text);
        ASSERT_TRUE(card.ok()) << card.error();
        CellStruct cells;
        InitCellStruct(&cells);
        // The struct just borrows the card's fields. ClearCellStruct must not be run on it, since
        // the card frees them itself.
        cells.layoutFld = card.fields();
        ImageInfo info;
        std::memset(static_cast<void *>(&info), 0, sizeof info);
        info.pict[0] = *page.get();
        rerecogdouble::reset();
        // Has to follow the reset, which would remove it.
        rerecogdouble::state().fields = [](FLD *, CPict *) { return 1; };
        EXPECT_EQ(rerecognizeWithCharKinds(&cells, &info), 1);
        EXPECT_EQ(rerecogdouble::state().fieldCalls.size(), count == 20 ? 1u : 0u);
    }
}

// Follows boxes from the turned cut-out back to the page. The script plays the reader and writes
// boxes in the coordinates of the turned image; the routine must join the dashes, map all boxes
// back and put the result into the original vertical line.
TEST_F(RerecogTest, TurnedLineBoxesMapBackAndTouchingDashesJoin) {
    PageComposer c(400, 400, 250);
    const std::vector<PageBox> glyphs = c.column("EFH", 200, 60, 24, 36, 44, 4);
    vqtest::Pict page = c.render();
    DescribedCard base(cardOf(glyphs, kA, 900, "dir=v"));
    ASSERT_TRUE(base.ok()) << base.error();
    CellStruct cells;
    InitCellStruct(&cells);
    cells.layoutFld = base.fields();
    // The reading writes its own characters into the first line: two touching －, then Ａ.
    rerecogdouble::state().fields = [](FLD *list, CPict *) -> int {
        // A list without lines is answered with 1 and left alone, so the script never follows a
        // null line list.
        if (list == nullptr || list->Np->Lp == nullptr) return 1;
        LINE_FLD *l = list->Np->Lp->Np;
        freeRecgList(&l->Rrp);
        // The first dash ends at 19 and the second begins at 20, so they touch; the third box
        // starts ten pixels further on and must stay separate.
        const int boxes[3][4] = {{10, 5, 19, 14}, {20, 6, 29, 15}, {40, 2, 49, 20}};
        const uint16_t codes[3] = {0x817C, 0x817C, kA};
        for (int i = 0; i < 3; ++i) {
            RECG *r = enginetest::addRecg(&l->Rrp, boxes[i][0], boxes[i][1], boxes[i][2],
                                          boxes[i][3], codes[i]);
            if (r == nullptr) return ENG_ERR_MEMORY;
            r->dist[0] = 100;
            r->candCount = 1;
            // The incoming kinds differ on purpose of the check below: 'Y' and '7' must both have
            // become 'X' on the page.
            setKindByte(r, i == 2 ? '7' : 'Y');
        }
        return 1;
    };
    // Answers the reading of the joined dash with three candidates at 50, 60 and 70. Finding three
    // candidates and 70 on the result shows that the joined box was read anew and did not keep the
    // single candidate of its pieces.
    rerecogdouble::state().latin = [](CPict *, RECG *r) {
        const uint16_t codes[3] = {0x817C, 0x815B, 0x88EA};
        for (int i = 0; i < 3; ++i) {
            r->code[i] = codes[i];
            r->dist[i] = static_cast<int16_t>(50 + 10 * i);
        }
        r->candCount = 3;
        return 1;
    };
    LINE_FLD *line = base.fields()->Np->Lp->Np;
    const int32_t rect[4] = {196, 56, 228, 200};
    ASSERT_EQ(rerecognizeRotatedLine(&cells, page.get(), rect, line, 33), 1);
    ASSERT_EQ(rerecogdouble::state().fieldCalls.size(), 1u);
    const int32_t H = rerecogdouble::state().fieldCalls[0].height;
    EXPECT_EQ(H, 228 - 196 + 1);  // the turned cut-out is as high as the rectangle was wide
    // Undoes the quarter turn: the cut-out's x runs down the page and its y runs from right to
    // left. With H = 33 the joined box 10, 5, 29, 15 becomes 214, 66, 224, 85. Top and bottom
    // change places as right and left, which keeps left below right.
    const auto mapped = [&](int l, int t, int r, int b) {
        return std::vector<int>{196 + H - b, 56 + l, 196 + H - t, 56 + r};
    };
    ASSERT_EQ(countRecg(line->Rrp), 2);  // the two dashes joined, the new line taken
    const RECG *dash = line->Rrp->Np;
    // The joined box is the union of the two pieces: 10 and 5 from the first, 29 and 15 from the
    // second.
    EXPECT_EQ(std::vector<int>(dash->box, dash->box + 4), mapped(10, 5, 29, 15));
    EXPECT_EQ(dash->candCount, 3);
    EXPECT_EQ(dash->code[1], 0x815B);
    EXPECT_EQ(dash->dist[2], 70);
    EXPECT_EQ(kindByte(dash), 'X');
    const RECG *a = dash->Np;
    EXPECT_EQ(std::vector<int>(a->box, a->box + 4), mapped(40, 2, 49, 20));
    EXPECT_EQ(kindByte(a), 'X');
    // Takes the borrowed fields out of the struct again; base remains their one owner.
    cells.layoutFld = nullptr;
}

// ---- With the real classifiers ----

const fs::path kFolder = DICGEN_CI_FOLDER;

// Starts the recognition library once for the whole suite, as the classifiers need their data
// folder, and leaves the tests skipped where it cannot be started.
class RenderedRerecogTest : public RerecogTest {
protected:
    static void SetUpTestSuite() {
        // The file test comes first, so the library is not started on a folder without its data.
        // started_ becomes true only when the start itself gave 1.
        started_ = fs::exists(kFolder / "quorv10blue.lin") &&
                   InitRecgLibrary(kFolder.string().c_str()) == 1;
    }
    static void TearDownTestSuite() {
        // Terminates the library only after a successful start.
        if (started_) TerminateRecgLibrary();
        started_ = false;
    }
    void SetUp() override {
        // The skip leaves SetUp at once, before the base class's part, and the test body does not
        // run.
        if (!started_) GTEST_SKIP() << "no data folder (IPAGothic is not installed)";
        RerecogTest::SetUp();
    }
    static bool started_;
};
bool RenderedRerecogTest::started_ = false;

TEST_F(RenderedRerecogTest, AVerticalLineOfIpaGothicIsReadTurned) {
    // Latin letters of IPA Gothic set sideways down the page (turned a quarter clockwise), as
    // Latin words are set in vertical writing: the turned cut-out reads upright.
    PageComposer c(520, 120, 300);
    const auto drawn = c.text(vqtest::TextFont::Japanese, "HAKATA", 40, 30, 60);
    // A missing font fails here instead of skipping: the data folder itself depends on it, so a
    // test that got this far should have it.
    ASSERT_TRUE(drawn.has_value());
    vqtest::Pict page = c.render();
    // Turns the page in place, so from here on the boxes noted while drawing no longer fit the
    // image and must go through turned.
    ASSERT_EQ(Make90DegreeRotatedImage(page.get()), 1);
    // The height before the turn, 120, taken from the composer because the page itself has been
    // turned.
    const int32_t h = c.height();
    // (x, y) of the line went to (h - 1 - y, x).
    const auto turned = [h](const PageBox &b) {
        // The old bottom gives the new left and the old top the new right, as y is reversed. A
        // corner at 40, 30 goes to 89, 40.
        return PageBox{h - 1 - b.bottom, b.left, h - 1 - b.top, b.right};
    };
    std::vector<PageBox> chars;
    for (const PageBox &b : drawn->characters) chars.push_back(turned(b));
    DescribedCard base(cardOf(chars, kA, 3000, "dir=v"));
    ASSERT_TRUE(base.ok()) << base.error();
    CellStruct cells;
    InitCellStruct(&cells);
    cells.layoutFld = base.fields();
    LINE_FLD *line = base.fields()->Np->Lp->Np;
    const PageBox all = turned(drawn->box);
    // Leaves a small margin around the text, two pixels across and four along the line, so that
    // the cut-out does not clip the outer strokes.
    const int32_t rect[4] = {all.left - 2, all.top - 4, all.right + 2, all.bottom + 4};
    EXPECT_EQ(rerecognizeRotatedLine(&cells, page.get(), rect, line, 0), 1);
    // Ｈ Ａ Ｋ Ａ Ｔ Ａ
    EXPECT_EQ(codesOf(line->Rrp),
              (std::vector<uint16_t>{0x8267, 0x8260, 0x826A, 0x8260, 0x8273, 0x8260}));
    // Guards the loop below, which uses the position in the list as an index into the six drawn
    // boxes.
    ASSERT_EQ(countRecg(line->Rrp), 6);
    size_t i = 0;
    for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np, ++i) {
        const PageBox truth = chars[i];
        // The boxes have been found in the turned cut-out and mapped back, so a few pixels of
        // difference from the drawn ones are allowed on each edge.
        EXPECT_LE(std::abs(r->box[0] - truth.left), 3) << i;
        EXPECT_LE(std::abs(r->box[1] - truth.top), 3) << i;
        EXPECT_LE(std::abs(r->box[2] - truth.right), 3) << i;
        EXPECT_LE(std::abs(r->box[3] - truth.bottom), 3) << i;
    }
    cells.layoutFld = nullptr;
}

TEST_F(RenderedRerecogTest, AHorizontalLineOfDejaVuIsReadAgainAsLatinText) {
    // The old line holds one doubtful character per glyph; the line's region is laid out again
    // and read on the lattice path, and the new line is inserted after it.
    PageComposer c(520, 120, 300);
    const auto drawn = c.text(vqtest::TextFont::Latin, "Sales", 40, 30, 48);
    // This font is independent of the data folder, so its absence skips the test instead of
    // failing it.
    if (!drawn.has_value()) GTEST_SKIP() << "DejaVu Sans is not installed";
    vqtest::Pict page = c.render();
    DescribedCard base(cardOf(drawn->characters, kA, 3000));
    ASSERT_TRUE(base.ok()) << base.error();
    LINE_FLD *line = base.fields()->Np->Lp->Np;
    ASSERT_EQ(rerecognizeLineRegion(base.fields(), line, page.get()), 1);
    ASSERT_EQ(countLineFld(base.fields()->Np->Lp), 2);
    const RECG *fresh = line->Np->Rrp;
    // Ｓ ａ ｌ ｅ ｓ
    EXPECT_EQ(codesOf(fresh), (std::vector<uint16_t>{0x8272, 0x8281, 0x828C, 0x8285, 0x8293}));
    size_t i = 0;
    // Stops at the shorter of the two lists; a wrong number of characters has already been
    // reported by the comparison of codes.
    for (const RECG *r = fresh->Np; r != fresh && i < drawn->characters.size(); r = r->Np, ++i) {
        const PageBox &truth = drawn->characters[i];
        EXPECT_LE(std::abs(r->box[0] - truth.left), 2) << i;
        EXPECT_LE(std::abs(r->box[2] - truth.right), 2) << i;
    }
}

// ---- Refused allocations ----

#ifdef VQ_FAULT_INJECTION
struct EntryPoint {
    const char *name;
    std::function<int(FLD *base, CPict *page)> run;
    // True where a result other than 1 must leave the card exactly as it was. Two entry points are
    // exempt, and after a failure there the card may be partly changed.
    bool baseKeptOnFailure;
};

// Needs a field that holds a line; the card built for each run has both.
LINE_FLD *firstLine(FLD *base) {
    return base->Np->Lp->Np;
}

// Runs each entry point on a fresh card, first undisturbed and then with allocations refused, and
// checks three things at the end: an allowed result, pools with as many free nodes as before, and
// an untouched page.
TEST_F(RerecogTest, RefusedAllocationsGiveMemoryFailuresAndGiveEveryNodeBack) {
    GlyphPage g("AEF");
    const std::string text = cardOf(g.glyphs, kA, 900);
    rerecogdouble::state().fields = [](FLD *list, CPict *) {
        return readLayoutBoxes(list, {kH}, 100);
    };
    rerecogdouble::state().lattice = [](FLD *list, CPict *) {
        return readLayoutBoxes(list, {kH, kE, kF}, 100);
    };
    const std::vector<EntryPoint> entries = {
        {"rerecognizeAroundRecg",
         [](FLD *b, CPict *p) {
             return rerecognizeAroundRecg(b, firstLine(b)->Rrp->Np, p, 33, 1800);
         },
         true},
        {"rerecognizeLineRegion",
         [](FLD *b, CPict *p) { return rerecognizeLineRegion(b, firstLine(b), p); }, true},
        {"rerecognizeLineAddCands",
         [](FLD *b, CPict *p) { return rerecognizeLineAddCands(b, firstLine(b), p); }, true},
        {"rerecognizeLineWithCodes",
         [](FLD *b, CPict *p) {
             // Static, so the array does not depend on the lambda's frame.
             static const uint16_t word[3] = {kH, kE, kF};
             return rerecognizeLineWithCodes(b, firstLine(b), p, word, 3, nullptr, 0, 'D');
         },
         true},
        {"rerecognizeWithCharKinds",
         [](FLD *b, CPict *p) {
             setKindByte(firstLine(b)->Rrp->Np, 'X');
             CellStruct cells;
             InitCellStruct(&cells);
             cells.layoutFld = b;
             ImageInfo info;
             std::memset(static_cast<void *>(&info), 0, sizeof info);
             info.pict[0] = *p;
             return rerecognizeWithCharKinds(&cells, &info);
         },
         false},
        {"rerecognizeRotatedLine",
         [](FLD *b, CPict *p) {
             CellStruct cells;
             InitCellStruct(&cells);
             cells.layoutFld = b;
             // The glyphs span 40 to 123 and 60 to 95; the rectangle takes them in with a margin.
             const int32_t rect[4] = {36, 56, 140, 100};
             return rerecognizeRotatedLine(&cells, p, rect, firstLine(b), 33);
         },
         false},
    };
    const std::vector<uint8_t> pixels = pixelsOf(*g.page.get());
    const eng::EnginePool pools[] = {eng::EnginePool::Fld, eng::EnginePool::LineFld,
                                     eng::EnginePool::Recg};
    for (const EntryPoint &entry : entries) {
        SCOPED_TRACE(entry.name);
        int refusals = 0;
        // Building the card is part of the run, so its own allocations are refused too; a card
        // that could not be built counts as a memory failure. The card is freed before returning,
        // which makes the free counts comparable from run to run.
        auto call = [&]() -> int16_t {
            std::string error;
            FLD *base = vqtest::buildDescribedCard(text, &error);
            if (base == nullptr) return ENG_ERR_MEMORY;
            const std::string before = vqtest::describeCard(base);
            const int status = entry.run(base, g.page.get());
            // The description is compared before the card is freed, and only for entry points that
            // promise to keep it.
            if (status != 1 && entry.baseKeptOnFailure) {
                EXPECT_EQ(vqtest::describeCard(base), before);
            }
            freeFldList(&base);
            return static_cast<int16_t>(status);
        };
        EXPECT_EQ(call(), 1);  // also grows the pools to what a run needs
        std::vector<int> before;
        for (eng::EnginePool p : pools) before.push_back(enginetest::freeNodes(p));
        // A refused run need not end in a memory error: 0 and 1 are accepted as well, so the
        // result alone proves little and the counts below carry the check.
        const int16_t status = vqtest::runUntilNoRefusal(300, 7, call, [&](int16_t s, long n) {
            ++refusals;
            EXPECT_TRUE(s == -111 || s == 0 || s == 1) << "refusal " << n << " gave " << s;
        });
        EXPECT_EQ(status, 1);
        // Shows that allocations were really refused; otherwise the comparisons below would hold
        // without having tested a failure.
        EXPECT_GT(refusals, 0);
        std::vector<int> after;
        for (eng::EnginePool p : pools) after.push_back(enginetest::freeNodes(p));
        // A node not given back on some failure path would leave fewer free than before.
        EXPECT_EQ(after, before);
        EXPECT_EQ(pixelsOf(*g.page.get()), pixels);
    }
}
#endif

}  // namespace
