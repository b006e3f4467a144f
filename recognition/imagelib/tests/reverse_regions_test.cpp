/*
 * Checks how white letters on black regions of a 1-bit page are turned to black on white, from the
 * run helpers up to the whole page. The first tests build and sort run chains by hand, the next
 * ones collect the ink of an image into components and measure a character size from them. The
 * last group draws pages with a black band and compares the result of CLAutoReverseBW bit by bit
 * with an expected page drawn alongside. The chain and component lists are rings with a head node,
 * so loops start at list->next and end on returning to list; the tests that build one free it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "bit_images.h"
#include "lit_pages.h"
#include "reverse_regions.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#include "fault_runs.h"

namespace {

using vqtest::makeBits;
using vqtest::PageBox;
using vqtest::Pict;

// Black letters above, a band below: black, with white letters in it.
struct BandPage {
    Pict src;
    Pict expected;  // every region dark on light
};

// Draws the source and its expected result with the same glyph calls, so the two can be compared
// exactly. wideBand changes only the expected page; whether the band is really reversed depends on
// the size in band.
BandPage makeBandPage(const PageBox &band, bool wideBand) {
    BandPage page{makeBits(1200, 700, 300), makeBits(1200, 700, 300)};
    const PageBox text{60, 40, 1140, 200};
    const PageBox inside{band.left + 20, band.top + 20, band.right - 20, band.bottom - 20};
    vqtest::drawGlyphs(*page.src, text, 24, 32, 4, true);
    // The band has to be filled before its white letters are drawn, or it would cover them. The
    // inset of 20 pixels leaves a closed black frame around the letters.
    vqtest::fillBits(*page.src, band.left, band.top, band.right, band.bottom);
    vqtest::drawGlyphs(*page.src, inside, 24, 32, 4, false);
    vqtest::drawGlyphs(*page.expected, text, 24, 32, 4, true);
    if (wideBand) {
        vqtest::drawGlyphs(*page.expected, inside, 24, 32, 4, true);
    } else {  // a small band stays as it is
        vqtest::fillBits(*page.expected, band.left, band.top, band.right, band.bottom);
        vqtest::drawGlyphs(*page.expected, inside, 24, 32, 4, false);
    }
    return page;
}

TEST(RunChains, HelpersOnOneChain) {
    vi::RUN_CHAIN *list = nullptr;
    vi::RUN_CHAIN *a = vi::appendRunChain(&list);
    ASSERT_NE(a, nullptr);
    // An empty chain starts with inverted bounds, so the first run added sets them without a
    // special case. labelNext pointing back to the chain itself is a ring of one.
    EXPECT_EQ(a->xMin, INT32_MAX);
    EXPECT_EQ(a->lastRow, -1);
    EXPECT_EQ(a->labelNext, a);
    ASSERT_EQ(vi::addPointToBounds(a, 10, 20, 5), 1);
    ASSERT_EQ(vi::addPointToBounds(a, 8, 12, 6), 1);
    EXPECT_EQ(a->xMin, 8);
    EXPECT_EQ(a->xMax, 20);
    EXPECT_EQ(a->firstRow, 5);
    EXPECT_EQ(a->lastRow, 6);
    // The last run is 8..12.
    EXPECT_EQ(vi::checkRunOverlap(a, 12, 30), 1);
    EXPECT_EQ(vi::checkRunOverlap(a, 0, 8), 1);
    EXPECT_EQ(vi::checkRunOverlap(a, 13, 30), 0);
    EXPECT_EQ(vi::checkRunOverlap(a, 0, 7), 0);

    vi::RUN_CHAIN *b = vi::appendRunChain(&list);
    // Chains touch when the last run of one and the first of the other lie in neighbouring rows
    // and share a column. Here that is column 12 in rows 6 and 7, and the order of the arguments
    // does not matter.
    ASSERT_EQ(vi::addPointToBounds(b, 12, 14, 7), 1);
    EXPECT_EQ(vi::checkComponentsTouch(a, b), 1);
    EXPECT_EQ(vi::checkComponentsTouch(b, a), 1);
    vi::RUN_CHAIN *c = vi::appendRunChain(&list);
    ASSERT_EQ(vi::addPointToBounds(c, 13, 14, 7), 1);  // no shared column
    EXPECT_EQ(vi::checkComponentsTouch(a, c), 0);
    vi::RUN_CHAIN *d = vi::appendRunChain(&list);
    ASSERT_EQ(vi::addPointToBounds(d, 8, 12, 8), 1);  // a row apart
    EXPECT_EQ(vi::checkComponentsTouch(a, d), 0);
    vi::freeRunChainList(&list);
    EXPECT_EQ(list, nullptr);
}

TEST(RunChains, FillBitRun) {
    Pict bits = makeBits(40, 3);
    // The second argument is subtracted from both columns, so 5..7 becomes 3..5. The leftmost
    // pixel is the highest bit, which gives 00011100, or 0x1C.
    vi::fillBitRun(bits.get(), 2, 1, 5, 7);  // columns 3..5, inside one byte
    EXPECT_EQ(bits.row(1)[0], 0x1C);
    // Columns 6..17 take the last two bits of byte 0, all of byte 1 and the first two bits of byte
    // 2: 12 pixels.
    vi::fillBitRun(bits.get(), 0, 2, 6, 17);  // across three bytes
    EXPECT_EQ(bits.row(2)[0], 0x03);
    EXPECT_EQ(bits.row(2)[1], 0xFF);
    EXPECT_EQ(bits.row(2)[2], 0xC0);
    vi::fillBitRun(bits.get(), 0, 0, 9, 8);  // ends before it starts
    EXPECT_EQ(vqtest::countBits(*bits), 3 + 12);
}

TEST(RunChains, QuicksortKeepsItsStackOnSortedAndEqualKeys) {
    for (int pattern = 0; pattern < 3; ++pattern) {
        vi::RUN_CHAIN *list = nullptr;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            vi::RUN_CHAIN *c = vi::appendRunChain(&list);
            ASSERT_NE(c, nullptr);
            // The patterns are descending rows, all rows equal, and scattered rows with many
            // duplicates. The first two are the classic bad cases for a quicksort, where a poor
            // split makes the pending ranges pile up.
            c->firstRow = pattern == 0 ? n - i : (pattern == 1 ? 7 : (i * 7919) % 101);
            // The second sort key: among chains with the same first row, the smaller xMin has to
            // come first.
            c->xMin = i % 3;
        }
        ASSERT_EQ(vi::sortRunChainsByTop(list), 1);
        int count = 0;
        for (vi::RUN_CHAIN *c = list->next; c != list; c = c->next, ++count) {
            if (c->next != list) {
                EXPECT_TRUE(c->firstRow < c->next->firstRow ||
                            (c->firstRow == c->next->firstRow && c->xMin <= c->next->xMin));
            }
            // Also checked for the last chain, whose next is the head, so the ring must be closed
            // backwards too. The count afterwards shows that no chain was lost.
            EXPECT_EQ(c->next->prev, c);
        }
        EXPECT_EQ(count, n);
        vi::freeRunChainList(&list);
    }
}

TEST(InkComponents, FourConnectedComponentsOfNoise) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        Pict bits = vqtest::makeNoise(150, 90, seed, 0.45);
        vi::INK_COMP *list = nullptr;
        ASSERT_EQ(vi::buildRunComponents(bits.get(), &list, 1), 1);
        std::vector<vqtest::RefComponent> got;
        for (vi::INK_COMP *c = list->next; c != list; c = c->next) {
            EXPECT_EQ(c->flag, 1);
            got.push_back({c->x0, c->y0, c->x1, c->y1, static_cast<int32_t>(c->pixels)});
            // Each chain holds one run a row.
            for (vi::RUN_CHAIN *ch = c->chains->next; ch != c->chains; ch = ch->next) {
                int rows = 0;
                for (vi::POINT_NODE *r = ch->runs->next; r != ch->runs; r = r->next) ++rows;
                // Equal counts mean that a chain has neither gaps nor two runs in one row; where
                // ink branches, a component needs several chains.
                EXPECT_EQ(rows, ch->lastRow - ch->firstRow + 1);
            }
        }
        // Sorted so that the order in which components were found does not matter when compared
        // with the flood fill.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, vqtest::floodComponents(*bits, 0, 0, 149, 89, true)) << seed;
        vi::freeComponentList(&list);
    }
    // Nothing black: the list stays as it was.
    Pict white = makeBits(50, 50);
    vi::INK_COMP *list = nullptr;
    ASSERT_EQ(vi::buildRunComponents(white.get(), &list, 0), 1);
    EXPECT_EQ(list, nullptr);
}

TEST(InkComponents, CharacterSize) {
    Pict bits = makeBits(600, 200, 300);
    vqtest::fillBits(*bits, 0, 0, 0, 0);  // a dot does not count
    for (int i = 0; i < 8; ++i) {
        // The mean width is (7 x 20 + 40) / 8 = 22.5 and the deviation about 6.6, so 40 falls
        // outside and 20 inside. The outlier is left out of the width but still counted among the
        // 8.
        const int32_t w = i == 7 ? 40 : 20;  // one wide outlier
        vqtest::fillBits(*bits, 10 + 60 * i, 50, 10 + 60 * i + w - 1, 50 + 29);
    }
    vi::INK_COMP *list = nullptr;
    ASSERT_EQ(vi::buildRunComponents(bits.get(), &list, 1), 1);
    int32_t w = 0, h = 0, n = 0;
    ASSERT_EQ(vi::estimateComponentCharSize(list, &w, &h, &n), 1);
    EXPECT_EQ(w, 20);  // the outlier lies beyond one deviation
    EXPECT_EQ(h, 30);
    EXPECT_EQ(n, 8);
    vi::freeComponentList(&list);
    EXPECT_EQ(vi::estimateComponentCharSize(nullptr, &w, &h, &n), 0);
}

TEST(AutoReverse, PlainTextStaysAsItIs) {
    Pict src = makeBits(1200, 700, 300);
    // Black letters on white need no reversal, yet the result is a full copy with VI_OK and the
    // source's resolution, not VI_NOTHING.
    vqtest::drawGlyphs(*src, {60, 40, 1140, 660}, 24, 32, 4, true);
    Pict dst;
    ASSERT_EQ(CLAutoReverseBW(src.get(), dst.get()), VI_OK);
    EXPECT_TRUE(vqtest::sameBits(*src, *dst));
    EXPECT_EQ(dst->xres, 300);
}

TEST(AutoReverse, WideBandComesOutBlackOnWhite) {
    const BandPage page = makeBandPage({60, 300, 1140, 520}, true);
    Pict dst;
    ASSERT_EQ(CLAutoReverseBW(page.src.get(), dst.get()), VI_OK);
    EXPECT_TRUE(vqtest::sameBits(*page.expected, *dst));
}

TEST(AutoReverse, WideBandAboveALargeSolidBlock) {
    // The block below the band comes first among the large regions; the band is still found
    // to hold the letters.
    BandPage page = makeBandPage({60, 300, 1140, 520}, true);
    // Added to both pages, since a block without letters in it has to stay black.
    vqtest::fillBits(*page.src, 650, 560, 1140, 690);
    vqtest::fillBits(*page.expected, 650, 560, 1140, 690);
    Pict dst;
    ASSERT_EQ(CLAutoReverseBW(page.src.get(), dst.get()), VI_OK);
    EXPECT_TRUE(vqtest::sameBits(*page.expected, *dst));
}

TEST(AutoReverse, SmallBandStays) {
    // 200 x 100 pixels at 300 dpi: under 10 character sizes both ways.
    const BandPage page = makeBandPage({300, 300, 499, 399}, false);
    Pict dst;
    ASSERT_EQ(CLAutoReverseBW(page.src.get(), dst.get()), VI_OK);
    EXPECT_TRUE(vqtest::sameBits(*page.expected, *dst));
}

TEST(AutoReverse, NothingToDo) {
    Pict dst;
    // The 77 is a marker: with VI_NOTHING the result image must not be touched, so a caller has to
    // go on using the source.
    dst->width = 77;
    Pict white = makeBits(300, 200, 300);
    EXPECT_EQ(CLAutoReverseBW(white.get(), dst.get()), VI_NOTHING);
    EXPECT_EQ(dst->width, 77);
    Pict block = makeBits(300, 200, 300);  // no white area but the background
    vqtest::fillBits(*block, 50, 50, 80, 90);
    EXPECT_EQ(CLAutoReverseBW(block.get(), dst.get()), VI_NOTHING);
    EXPECT_EQ(dst->width, 77);
    Pict grey = vqtest::makeImage(30, 30, 8);
    EXPECT_EQ(CLAutoReverseBW(grey.get(), dst.get()), VI_ERR_PARAM);
}

#ifdef VQ_FAULT_INJECTION
TEST(AutoReverseFaults, EveryAllocationFailureIsReported) {
    const BandPage page = makeBandPage({60, 300, 1140, 520}, true);
    bool sawNothing = false, sawMemory = false;
    const int16_t status = vqtest::runUntilNoRefusal(
        50, 997,
        [&] {
            // A new result for each attempt, so nothing left over from a refused run can affect
            // the next one.
            Pict dst;
            return CLAutoReverseBW(page.src.get(), dst.get());
        },
        [&](int16_t refused, long failAt) {
            // A refused allocation may surface as either code, depending on where it strikes. The
            // two flags make sure that both paths were really taken before the run that finally
            // succeeds.
            EXPECT_TRUE(refused == VI_ERR_MEMORY || refused == VI_NOTHING) << failAt;
            sawNothing |= refused == VI_NOTHING;
            sawMemory |= refused == VI_ERR_MEMORY;
        });
    EXPECT_EQ(status, VI_OK);
    EXPECT_TRUE(sawNothing);
    EXPECT_TRUE(sawMemory);
}
#endif

}  // namespace
