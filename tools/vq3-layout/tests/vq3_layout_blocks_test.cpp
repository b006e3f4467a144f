// vq3-layout blocks on composed cards: one text line of the card is one LINE_FLD holding
// exactly its components (the dots of i and the accents included), in process and through
// the tool, whose printed dump equals the in-process one.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bit_images.h"
#include "block_run.h"
#include "page_composer.h"
#include "tool_runs.h"

namespace {

using vqtest::PageBox;
using vqtest::PageComposer;

using Rect = std::tuple<int32_t, int32_t, int32_t, int32_t>;

// A rendered page with its ground truth: each put call of the builders below adds one rectangle to
// lines, so lines.size() is the number of lines the layout has to find.
struct Card {
    vqtest::Pict page;
    std::vector<PageBox> lines;  // the ink of each drawn line
};

// The smallest box around the given ones. It starts inside out (INT32_MAX at left and top,
// INT32_MIN at right and bottom), so the first box replaces every side; an empty list would return
// that inverted box.
PageBox unite(const std::vector<PageBox> &boxes) {
    PageBox u{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const PageBox &b : boxes) {
        u = {std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
             std::max(u.bottom, b.bottom)};
    }
    return u;
}

// A horizontal card at 250 dpi: Latin words with dotted i's and accented small letters, one word a
// line (the blocks here do not yet merge words along a row).
Card horizontalCard() {
    PageComposer c(896, 541, 250);
    // With s = 30 a glyph is 18 wide at a pitch of 24, which leaves 6 blank columns between
    // neighbours; the stroke is 3, and max keeps it at 2 or more on smaller sizes.
    const int32_t s = c.mm(3), w = s * 6 / 10, pitch = s * 8 / 10, stroke = std::max(2, s / 10);
    Card card;
    // Draws one word and records its ink. accents is read at the same index as text, so it must be
    // at least as long; an apostrophe makes that character small and puts a mark over it.
    auto put = [&](int32_t x, int32_t y, const std::string &text, const std::string &accents) {
        std::vector<PageBox> ink;
        for (size_t i = 0; i < text.size(); ++i) {
            const int32_t at = x + static_cast<int32_t>(i) * pitch;
            if (accents[i] != '\'') {
                ink.push_back(c.glyph(text[i], at, y, w, s, stroke));
                continue;
            }
            // A small letter at x-height with its accent above it, below the capitals' top.
            ink.push_back(c.glyph(text[i], at, y + s * 4 / 10, w, s * 6 / 10, stroke));
            // With s = 30 the mark fills rows y+3 to y+7 and the small glyph starts at y+12. The 4
            // blank rows between keep the mark a component of its own, which the layout has to
            // attach to the line.
            ink.push_back(c.block(at + w / 3, y + s / 10, w / 3, s / 6, vqtest::kTextLayer));
        }
        card.lines.push_back(unite(ink));
    };
    put(c.mm(6), c.mm(6), "HALT12iIi", "  '      ");
    put(c.mm(6), c.mm(16), "FIXiT345", "    '    ");
    put(c.mm(6), c.mm(26), "LIFE6789Ai", "   '  '    ");
    put(c.mm(6), c.mm(36), "TAXI0i", "'     ");
    // Drawn on the same row as the word before it but starting 44 mm further right; the test
    // expects two lines here, not one joined across the gap.
    put(c.mm(50), c.mm(36), "E7i", " '  ");
    card.page = c.render(vqtest::kTextLayer);
    return card;
}

// A vertical card: columns of two-part characters from the right, one column with a small
// mark above its first character.
Card verticalCard() {
    PageComposer c(541, 896, 250);
    // With s = 30 the pitch is 34, so 4 blank rows separate one character from the next.
    const int32_t s = c.mm(3), pitch = s * 115 / 100, stroke = std::max(2, s / 10);
    Card card;
    auto put = [&](int32_t x, int32_t y, int count, bool mark) {
        std::vector<PageBox> ink;
        // The mark ends above the first character: with s = 30 it covers rows y-15 to y-9, leaving
        // 8 blank rows that the layout must bridge to keep it in the column.
        if (mark) ink.push_back(c.block(x + s / 3, y - s / 2, s / 3, s / 4, vqtest::kTextLayer));
        for (int i = 0; i < count; ++i) {
            const int32_t at = y + i * pitch;
            ink.push_back(c.block(x, at, s, s / 5, vqtest::kTextLayer));
            // The lower part starts 12 rows down when s = 30, while the bar above is 6 high. The
            // gap inside a character (6 rows) is thus wider than the one between characters (4),
            // so gap size alone cannot tell where a character ends.
            ink.push_back(c.outline(x, at + s * 2 / 5, s, s * 3 / 5, stroke, vqtest::kTextLayer));
        }
        card.lines.push_back(unite(ink));
    };
    put(c.width() - c.mm(6) - s, c.mm(8), 10, false);
    put(c.width() - c.mm(13) - s, c.mm(8), 12, true);
    put(c.width() - c.mm(20) - s, c.mm(8), 8, false);
    card.page = c.render(vqtest::kTextLayer);
    return card;
}

// The truth is taken from the pixels inside the box rather than from the drawing calls, so a glyph
// of several parts counts once per part. A set makes the order in which components are found
// irrelevant.
std::set<Rect> componentsIn(const Card &card, const PageBox &box) {
    std::set<Rect> out;
    for (const auto &c : vqtest::floodComponents(*card.page, box.left, box.top, box.right, box.bottom)) {
        out.insert({c.left, c.top, c.right, c.bottom});
    }
    return out;
}

// What is kept of a layout after its nodes are gone: plain copies of the boxes, and the text dump.
struct Seen {
    std::vector<std::set<Rect>> lines;  // the RECG boxes of every LINE_FLD of every field
    std::string dump;
};

// Runs the blocks in this process. The node pools are set up before the cells and freed after
// them, and everything returned is copied out in between. A failed status is only recorded, so the
// cleanup still runs.
Seen layOut(const Card &card, BlockRunMode mode) {
    Seen seen;
    initNodePools();
    CellStruct cells;
    InitCellStruct(&cells);
    const BlockRun run = runBlocks(const_cast<CPict *>(card.page.get()), mode, &cells);
    EXPECT_EQ(run.status, 1) << run.step;
    // Walks the field tree. Each list is a ring whose head is only an anchor: the walk starts at
    // head->Np and stops on returning to head. The lambda receives itself as self because it
    // cannot name itself in order to descend into subfld.
    auto collect = [&](const FLD *head, auto &&self) -> void {
        if (head == nullptr) return;
        for (const FLD *f = head->Np; f != head; f = f->Np) {
            if (const LINE_FLD *lh = f->Lp) {
                for (const LINE_FLD *l = lh->Np; l != lh; l = l->Np) {
                    std::set<Rect> boxes;
                    if (const RECG *rh = l->Rp) {
                        for (const RECG *r = rh->Np; r != rh; r = r->Np) {
                            boxes.insert({r->box[0], r->box[1], r->box[2], r->box[3]});
                        }
                    }
                    // A line without components is still added, as an empty set, so that it upsets
                    // the line count instead of going unnoticed.
                    seen.lines.push_back(boxes);
                }
            }
            self(f->subfld, self);
        }
    };
    collect(cells.layoutFld, collect);
    // The dump has to be made before ClearCellStruct, while the fields it describes still exist.
    seen.dump = cellStructText(cells);
    ClearCellStruct(&cells);
    freeAllNodePools();
    return seen;
}

// Two checks work together: equal counts rule out extra lines, and each truth line must have a
// line with exactly its set of boxes. A line that lost an accent or took in a neighbour's part
// matches nothing.
void expectOneLineFldPerTruthLine(const Card &card, const Seen &seen, const char *what) {
    EXPECT_EQ(seen.lines.size(), card.lines.size()) << what << "\n" << seen.dump;
    for (const PageBox &truth : card.lines) {
        const std::set<Rect> want = componentsIn(card, truth);
        const auto match = std::find(seen.lines.begin(), seen.lines.end(), want);
        EXPECT_NE(match, seen.lines.end())
            << what << ": no line holding exactly the " << want.size() << " components of "
            << truth.left << " " << truth.top << " " << truth.right << " " << truth.bottom << "\n"
            << seen.dump;
    }
}

TEST(BlocksOnComposedCards, EachTruthLineIsOneLineFldOfExactlyItsComponents) {
    const Card h = horizontalCard();
    expectOneLineFldPerTruthLine(h, layOut(h, {}), "horizontal");
    const Card v = verticalCard();
    // The first flag of the mode selects vertical text, the second table mode; the horizontal card
    // is laid out once more with the latter and must give the same lines.
    expectOneLineFldPerTruthLine(v, layOut(v, {true, false}), "vertical");
    expectOneLineFldPerTruthLine(h, layOut(h, {false, true}), "table mode");
}

class BlocksTool : public vqtest::FreshHomeTest {
protected:
    // Saves the page as a BMP in the test's home and returns its path. filename borrows the buffer
    // of the local string, so it is reset before the function returns.
    std::string write(vqtest::Pict &page, const char *name) {
        std::string path = home + "/" + name;
        page->filename = path.data();
        page->format = VI_FORMAT_BMP;
        EXPECT_EQ(SaveImageFileProc(page.get()), VI_OK);
        page->filename = nullptr;
        return path;
    }
};

TEST_F(BlocksTool, TheToolPrintsTheInProcessDump) {
    Card h = horizontalCard();
    const std::string path = write(h.page, "card.bmp");
    const vqtest::ToolRun run =
        vqtest::runTool(VQ3_LAYOUT_PROGRAM, {"blocks", path, "--overlay", home + "/fields.png"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, layOut(h, {}).dump);
    // Equality alone would also hold for two empty dumps; this makes sure that a layout was
    // printed.
    EXPECT_NE(run.output.find("==== layoutFld: "), std::string::npos);

    Card v = verticalCard();
    const vqtest::ToolRun vertical =
        vqtest::runTool(VQ3_LAYOUT_PROGRAM, {"blocks", write(v.page, "columns.bmp"), "--vertical"});
    ASSERT_EQ(vertical.status, 0) << vertical.output;
    EXPECT_EQ(vertical.output, layOut(v, {true, false}).dump);
}

TEST_F(BlocksTool, UsageAndMissingFiles) {
    EXPECT_EQ(vqtest::runTool(VQ3_LAYOUT_PROGRAM, {"blocks"}).status, 2);
    // The file is missing here too, yet the status is 2 and not 1: the unknown option is rejected
    // before the missing file counts.
    EXPECT_EQ(vqtest::runTool(VQ3_LAYOUT_PROGRAM, {"blocks", home + "/absent.bmp", "--sideways"}).status, 2);
    EXPECT_EQ(vqtest::runTool(VQ3_LAYOUT_PROGRAM, {"blocks", home + "/absent.bmp"}).status, 1);
}

}  // namespace
