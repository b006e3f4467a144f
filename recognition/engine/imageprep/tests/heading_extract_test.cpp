// The heading-character extraction on composed headings at 300 dpi: bold characters among thin
// text, white characters on a black band, the variants, the rectangle's handling, the character
// records, the node pools and refused memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bit_images.h"
#include "distortion.h"
#include "enomen.h"
#include "fault_runs.h"
#include "heading_chars.h"
#include "page_composer.h"
#include "base/run_analysis_stage.h"

namespace {

using vqtest::PageBox;
using vqtest::Pict;

// Coordinates here are inclusive, so the rectangle spans 549 - 50 + 1 = 500 columns and 199 - 40 +
// 1 = 160 rows.
constexpr int32_t kPageW = 600, kPageH = 300;
// The heading rectangle of every page.
constexpr int32_t kLeft = 50, kTop = 40, kRight = 549, kBottom = 199;

// Four bold characters (60 x 80, strokes of 9) in the heading rectangle; their ink boxes.
std::vector<PageBox> drawHeading(vqtest::PageComposer &composer, int32_t stroke = 9) {
    // Width 60 at a pitch of 75 leaves 15 white pixels between neighbours, so the characters stay
    // separate components even after the ink grows by 2 on each side.
    return composer.row("EFHT", 100, 80, 60, 80, 75, stroke);
}

// A page of the bold heading with thin text beside it in the rectangle and below it outside,
// and a small solid block outside (which would count as a heading character of the page).
struct HeadingPage {
    Pict page;
    Pict bold;  // the heading characters alone
    std::vector<PageBox> glyphs;
    explicit HeadingPage(bool block = true) {
        vqtest::PageComposer composer(kPageW, kPageH, 300);
        glyphs = drawHeading(composer);
        // Strokes of 3 inside the rectangle: this text has to vanish from the result.
        composer.row("LIFE", 420, 60, 14, 20, 18, 3);
        // Row 230 lies below kBottom = 199, so this text has to survive an extraction in the usual
        // rectangle.
        composer.row("HELLO", 60, 230, 14, 20, 18, 3);
        if (block) composer.block(20, 260, 30, 30);
        page = composer.render();
        // A second page of the same size, with the heading at the same place, gives the expected
        // pixels directly in page coordinates.
        vqtest::PageComposer alone(kPageW, kPageH, 300);
        drawHeading(alone);
        bold = alone.render();
    }
};

// The pixels of a page inside the rectangle (x0, y0, x1, y1) xor-ed (a black band under white
// characters).
void invertRect(CPict &p, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Both ends are inclusive, and the flip is its own inverse. Pixels outside the rectangle keep
    // their values, so a band has white paper around it.
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) vqtest::setBitAt(p, x, y, !vqtest::bitAt(p, x, y));
    }
}

// VIExtractHeadLineCharacterImage overwrites the page it is given, so tests run it on a copy and
// keep the source for comparison. EXPECT is used because ASSERT cannot return from a function with
// a result.
Pict copyOf(const CPict &p) {
    Pict out;
    EXPECT_EQ(VICopyCPictToCPict(&p, out.get()), VI_OK);
    return out;
}

// "" when page shows expected inside the rectangle and original outside it, else the first
// pixel that differs.
std::string checkPage(const CPict &page, const CPict &expected, const CPict &original,
                      const int32_t *rect) {
    for (int32_t y = 0; y < page.height; ++y) {
        for (int32_t x = 0; x < page.width; ++x) {
            // The corners must already be ordered: with left and right swapped no pixel counts as
            // inside, and the whole page would be compared with the original.
            const bool inside = x >= rect[0] && x <= rect[2] && y >= rect[1] && y <= rect[3];
            const CPict &want = inside ? expected : original;
            if (vqtest::bitAt(page, x, y) != vqtest::bitAt(want, x, y)) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y) +
                       (inside ? " inside" : " outside");
            }
        }
    }
    return "";
}

// The result image of an extraction, released at the end.
struct Result {
    Pict image;
    // The level goes in by value and on by address, because the engine takes a pointer. Level 0
    // lets the engine choose the variant, 1 to 6 ask for a single one. The page is const here; the
    // characters go to the separate image.
    int run(const CPict &page, int32_t *rect, uint16_t level, chr_info *info = nullptr) {
        return eng::extractHeadLineCharsInRect(&page, rect, info, image.get(), &level);
    }
};

TEST(HeadingExtractTest, BoldCharactersAmongThinTextAreKeptAlone) {
    HeadingPage h;
    Pict page = copyOf(*h.page);
    int32_t rect[4] = {kLeft, kTop, kRight, kBottom};
    EXPECT_EQ(VIExtractHeadLineCharacterImage(page.get(), rect), 1);
    // Two things are checked at once: inside the rectangle the thin text is gone, and outside it
    // the other text and the block are still there.
    EXPECT_EQ(checkPage(*page, *h.bold, *h.page, rect), "");
}

TEST(HeadingExtractTest, WhiteCharactersOnABlackBandComeOutBlackOnWhite) {
    HeadingPage h;
    vqtest::PageComposer composer(kPageW, kPageH, 300);
    drawHeading(composer);
    Pict band = composer.render();
    invertRect(*band, kLeft, kTop, kRight, kBottom);
    int32_t rect[4] = {kLeft, kTop, kRight, kBottom};
    // Variant 1 alone finds no heading in the band and variant 2 does. The exported call below
    // takes no level, so it must find the characters without being told the variant.
    for (const uint16_t level : {1, 2}) {
        Result r;
        EXPECT_EQ(r.run(*band, rect, level), level == 2 ? 1 : 0) << "variant " << level;
    }
    Pict page = copyOf(*band);
    EXPECT_EQ(VIExtractHeadLineCharacterImage(page.get(), rect), 1);
    // Inside the rectangle the polarity is turned as well, since the expected page has black
    // characters on white, while outside it the band page is unchanged.
    EXPECT_EQ(checkPage(*page, *h.bold, *band, rect), "");
}

TEST(HeadingExtractTest, ThinWhiteCharactersAreFoundThroughTheErodedVariant) {
    // Strokes of 4 are too thin until the band around them is eroded twice (variant 4).
    vqtest::PageComposer composer(kPageW, kPageH, 300);
    // A stroke of 4 has thickness 2, half its width, which the judgement rejects. Two erosions of
    // the band add 2 pixels on each side: the stroke becomes 4 + 4 = 8 with thickness 4, which
    // passes.
    drawHeading(composer, 4);
    Pict band = composer.render();
    invertRect(*band, kLeft, kTop, kRight, kBottom);
    int32_t rect[4] = {kLeft, kTop, kRight, kBottom};
    for (const uint16_t level : {1, 2, 3, 5, 6}) {
        Result r;
        EXPECT_EQ(r.run(*band, rect, level), 0) << "variant " << level;
        // When nothing is found the result image stays without pixels, so a caller has to look at
        // the status before reading it.
        EXPECT_EQ(r.image->data, nullptr);
    }
    Result alone, automatic;
    EXPECT_EQ(alone.run(*band, rect, 4), 1);
    // Level 0 must end at the same pixels as variant 4, the one variant that succeeds on this
    // band.
    EXPECT_EQ(automatic.run(*band, rect, 0), 1);
    ASSERT_NE(alone.image->data, nullptr);
    // The result has the size of the rectangle, 500 x 160, not that of the page; its pixel 0,0 is
    // the page's kLeft, kTop.
    EXPECT_EQ(alone.image->width, kRight - kLeft + 1);
    EXPECT_EQ(alone.image->height, kBottom - kTop + 1);
    EXPECT_TRUE(vqtest::sameBits(*alone.image, *automatic.image));
    // The characters come out 8 pixels thick, 64 x 84.
    const auto comps = vqtest::floodComponents(*alone.image, 0, 0, kRight - kLeft, kBottom - kTop);
    // The gap of 15 shrinks by 2 from either side to 11, so the thickened characters still do not
    // touch and are counted as four.
    ASSERT_EQ(comps.size(), 4u);
    for (const auto &c : comps) {
        // 60 + 2 * 2 = 64 wide, and below 80 + 2 * 2 = 84 high.
        EXPECT_EQ(c.right - c.left + 1, 64);
        EXPECT_EQ(c.bottom - c.top + 1, 84);
    }
}

TEST(HeadingExtractTest, TheWholePageWhenTheRectangleIsAllZero) {
    // Without the block, because with the whole page as rectangle it would lie inside and be kept,
    // and the result would no longer equal the bold page.
    HeadingPage h(false);
    Pict page = copyOf(*h.page);
    int32_t rect[4] = {0, 0, 0, 0};
    EXPECT_EQ(VIExtractHeadLineCharacterImage(page.get(), rect), 1);
    // The zero rectangle is replaced in the caller's array by the page's inclusive corners, 599
    // and 299 rather than 600 and 300.
    const int32_t whole[4] = {0, 0, kPageW - 1, kPageH - 1};
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), std::vector<int32_t>(whole, whole + 4));
    EXPECT_EQ(checkPage(*page, *h.bold, *h.page, whole), "");
}

TEST(HeadingExtractTest, SwappedCornersComeBackOrdered) {
    HeadingPage h;
    Pict page = copyOf(*h.page);
    // Both axes are swapped. The call orders the corners in the caller's array, so the rectangle
    // is an output as well as an input.
    int32_t rect[4] = {kRight, kBottom, kLeft, kTop};
    EXPECT_EQ(VIExtractHeadLineCharacterImage(page.get(), rect), 1);
    const int32_t ordered[4] = {kLeft, kTop, kRight, kBottom};
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), std::vector<int32_t>(ordered, ordered + 4));
    EXPECT_EQ(checkPage(*page, *h.bold, *h.page, ordered), "");
}

TEST(HeadingExtractTest, NothingFoundLeavesTheImage) {
    HeadingPage h;
    Pict page = copyOf(*h.page);
    // The block begins at column 20, so just its columns 40 to 49 fall inside.
    int32_t rect[4] = {40, 220, 300, 299};  // the thin text and the small block only
    EXPECT_EQ(VIExtractHeadLineCharacterImage(page.get(), rect), 0);
    // A status of 0 must not blank the rectangle: the thin text inside it is still there
    // afterwards.
    EXPECT_TRUE(vqtest::sameBits(*page, *h.page));
}

TEST(HeadingExtractTest, RefusedLevelsAndImages) {
    HeadingPage h;
    int32_t rect[4] = {kLeft, kTop, kRight, kBottom};
    Result r;
    // 6 is the highest variant, so 7 is refused, and so is a null level pointer below. Neither is
    // treated as the automatic level 0.
    EXPECT_EQ(r.run(*h.page, rect, 7), -132);
    EXPECT_EQ(eng::extractHeadLineCharsInRect(h.page.get(), rect, nullptr, r.image.get(), nullptr),
              -132);
    // Deeper images are refused before any pixel is written; the comparison covers whole rows of
    // cje bytes.
    for (const int16_t depth : {4, 8}) {
        Pict other = vqtest::makeImage(kPageW, kPageH, depth);
        Pict before = copyOf(*other);
        EXPECT_EQ(VIExtractHeadLineCharacterImage(other.get(), rect), -132) << depth;
        EXPECT_EQ(
            std::memcmp(other->data, before->data, static_cast<size_t>(other->cje) * other->height),
            0);
    }
    Pict empty;
    EXPECT_EQ(VIExtractHeadLineCharacterImage(empty.get(), rect), -132);
    EXPECT_EQ(VIExtractHeadLineCharacterImage(nullptr, rect), -132);
}

TEST(HeadingExtractTest, CharacterRecordsLieOnTheGlyphsInPageCoordinates) {
    HeadingPage h;
    int32_t rect[4] = {kLeft, kTop, kRight, kBottom};
    Result r;
    chr_info info{};
    ASSERT_EQ(r.run(*h.page, rect, 0, &info), 1);
    std::vector<PageBox> boxes;
    int runs = 0;
    ASSERT_NE(info.chars, nullptr);
    // The characters form a ring: info.chars is a head without a character of its own, so the walk
    // starts at its next and ends on coming back to it. The runs of a character are linked the
    // same way.
    for (chr_entry *e = info.chars->next; e != info.chars; e = e->next) {
        boxes.push_back({e->left, e->top, e->right, e->bottom});
        for (chr_run *run = e->runs->next; run != e->runs; run = run->next) {
            ++runs;
            // Run ends are inclusive page coordinates, not offsets from the rectangle. Each pixel
            // of a run must be black in the bold page, which also rules out runs from the thin
            // text.
            for (uint32_t x = run->left; x <= run->right; ++x) {
                ASSERT_TRUE(vqtest::bitAt(*h.bold, static_cast<int32_t>(x),
                                          static_cast<int32_t>(run->top)));
            }
        }
    }
    // The order of the ring is not part of the check; sorting by left edge matches the boxes to
    // the glyphs, which were drawn from left to right.
    std::sort(boxes.begin(), boxes.end(),
              [](const PageBox &a, const PageBox &b) { return a.left < b.left; });
    ASSERT_EQ(boxes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(boxes[i].left, h.glyphs[i].left);
        EXPECT_EQ(boxes[i].top, h.glyphs[i].top);
        EXPECT_EQ(boxes[i].right, h.glyphs[i].right);
        EXPECT_EQ(boxes[i].bottom, h.glyphs[i].bottom);
    }
    // The bound is strict because H has two separate runs in the rows away from its crossbar,
    // which takes the total above 4 * 80 = 320.
    EXPECT_GT(runs, 4 * 80);  // a run a row of each character at least
    // The record's own box is the union of the characters: left and top of the first glyph, right
    // and bottom of the last.
    EXPECT_EQ(info.left, static_cast<uint32_t>(h.glyphs[0].left));
    EXPECT_EQ(info.top, static_cast<uint32_t>(h.glyphs[0].top));
    EXPECT_EQ(info.right, static_cast<uint32_t>(h.glyphs[3].right));
    EXPECT_EQ(info.bottom, static_cast<uint32_t>(h.glyphs[3].bottom));
    // The result image holds the same characters in the rectangle's coordinates.
    for (int32_t y = kTop; y <= kBottom; ++y) {
        for (int32_t x = kLeft; x <= kRight; ++x) {
            ASSERT_EQ(vqtest::bitAt(*r.image, x - kLeft, y - kTop), vqtest::bitAt(*h.bold, x, y))
                << x << "," << y;
        }
    }
    // The caller owns the character records and has to release them.
    free_chr_info(&info);
}

TEST(HeadingExtractTest, FullRowsPasteAsTheExportDoes) {
    HeadingPage h;
    Pict ours = copyOf(*h.page);
    Pict theirs = copyOf(*h.page);
    // Each call gets its own rectangle, since the extraction may write to it.
    int32_t a[4] = {kLeft, kTop, kRight, kBottom};
    int32_t b[4] = {kLeft, kTop, kRight, kBottom};
    EXPECT_EQ(eng::extractHeadLineCharsFullRows(ours.get(), a), 1);
    EXPECT_EQ(VIExtractHeadLineCharacterImage(theirs.get(), b), 1);
    EXPECT_TRUE(vqtest::sameBits(*ours, *theirs));
}

TEST(HeadingExtractTest, NodePoolsHandOutClearedNodesAndReleaseTheirBlocks) {
    eng::initLinkAndCompPools();
    RUN_CELL *cell = eng::allocLinkCell();
    RUN_COMP *node = eng::allocCompNode();
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(cell->item, nullptr);
    EXPECT_EQ(node->x1, 0);
    // The nodes are made dirty before they go back, so that the checks after the second allocation
    // prove they are cleared.
    cell->item = cell;
    node->x1 = 77;
    eng::freeLinkCell(cell);
    eng::freeCompNode(node);
    // Freeing null is allowed and must not disturb the free list, which still hands back the same
    // two nodes next.
    eng::freeLinkCell(nullptr);
    eng::freeCompNode(nullptr);
    RUN_CELL *again = eng::allocLinkCell();
    RUN_COMP *nodeAgain = eng::allocCompNode();
    EXPECT_EQ(again, cell);
    EXPECT_EQ(again->item, nullptr);
    EXPECT_EQ(nodeAgain, node);
    EXPECT_EQ(nodeAgain->x1, 0);
    const eng::PoolStats links = eng::prepState.headLineLinks.stats();
    EXPECT_EQ(links.capacity, 20);
    EXPECT_EQ(links.perBlock, 500);
    // One block of 500 has been taken and one cell is out, which leaves 499.
    EXPECT_EQ(links.freeNodes, 499);
    const eng::PoolStats comps = eng::prepState.headLineComps.stats();
    EXPECT_EQ(comps.capacity, 10);
    EXPECT_EQ(comps.perBlock, 300);
    // The cell and node handed out last are still in use here; their blocks go with the pools, so
    // neither pointer may be used afterwards.
    eng::freeLinkPool();
    eng::freeCompPool();
    EXPECT_FALSE(eng::prepState.headLineLinks.hasTable());
    EXPECT_FALSE(eng::prepState.headLineComps.hasTable());
}

#ifdef VQ_FAULT_INJECTION
TEST(HeadingExtractTest, RefusedMemoryGivesMinus111AndLeavesThePage) {
    HeadingPage h;
    vqtest::PageComposer composer(kPageW, kPageH, 300);
    // The thin strokes carry the run as far as variant 4, so refusals are also met in the erosion
    // path, not just where the plain page succeeds.
    drawHeading(composer, 4);
    Pict band = composer.render();
    invertRect(*band, kLeft, kTop, kRight, kBottom);
    for (const CPict *source : {h.page.get(), band.get()}) {
        Pict page = copyOf(*source);
        int32_t rect[4];
        const int16_t status = vqtest::runUntilNoRefusal(
            30, 7,
            [&]() -> int16_t {
                // Page and rectangle are set anew for each run, because a run that succeeds or
                // orders the corners would otherwise change the input of the next.
                std::memcpy(page->data, source->data,
                            static_cast<size_t>(source->cje) * source->height);
                rect[0] = kLeft, rect[1] = kTop, rect[2] = kRight, rect[3] = kBottom;
                return static_cast<int16_t>(VIExtractHeadLineCharacterImage(page.get(), rect));
            },
            [&](int16_t s, long n) {
                EXPECT_EQ(s, -111) << "refused from " << n;
                // A failed run must leave the page whole, with no half-pasted rectangle.
                EXPECT_TRUE(vqtest::sameBits(*page, *source)) << "refused from " << n;
            });
        EXPECT_EQ(status, 1);
    }
    chr_info info{};
    Pict result;
    const int16_t withInfo = vqtest::runUntilNoRefusal(
        30, 7,
        [&]() -> int16_t {
            // What an earlier run left is released first; otherwise it would leak, and the null
            // check on the result could see old pixels.
            ClearCPictInfo(result.get());
            free_chr_info(&info);
            int32_t rect[4] = {kLeft, kTop, kRight, kBottom};
            const uint16_t level = 0;
            return static_cast<int16_t>(
                eng::extractHeadLineCharsInRect(h.page.get(), rect, &info, result.get(), &level));
        },
        [&](int16_t s, long n) {
            EXPECT_EQ(s, -111) << "refused from " << n;
            EXPECT_EQ(result->data, nullptr) << "refused from " << n;
        });
    EXPECT_EQ(withInfo, 1);
    free_chr_info(&info);
}
#endif

}  // namespace
