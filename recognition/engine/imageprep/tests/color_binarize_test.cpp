// The colour binarisation by two representative colours, the selector-driven binarisation,
// the edge direction, the automatic representative colours and the two-ink variant, and every
// extraction with its allocations refused in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <vector>

#include "color_cards.h"
#include "color_cluster.h"
#include "enomen.h"
#include "repre_list_scope.h"
#include "fault_runs.h"
#include "synthetic_images.h"
#include "imageprep/imageprep_stage.h"

namespace {

using vqtest::Pict;

using vqtest::ListScope;

// The leftmost pixel is a byte's highest bit: x = 10 is byte 1 with mask 0x20. A set bit is black.
// There is no bounds check, so x and y must lie inside the image.
bool bit(const CPict &bin, int32_t x, int32_t y) {
    return (bin.data[static_cast<size_t>(y) * bin.cje + (x >> 3)] & (0x80u >> (x & 7))) != 0;
}

// The page as rows of '#' (black) and '.', for comparisons that show where they differ.
std::vector<std::string> art(const CPict &bin, int32_t width) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < bin.height; ++y) {
        std::string row;
        // The width comes from the caller, so padding bits at the end of a row don't enter the
        // comparison.
        for (int32_t x = 0; x < width; ++x) row += bit(bin, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The pixels of the palette images hold positions in the list a test passes, so with {kPaper,
// kInk} index 0 is paper and index 1 is ink.
const PaletteEntry kPaper{255, 255, 255};
const PaletteEntry kBand{250, 240, 170};
const PaletteEntry kInk{20, 30, 110};
const PaletteEntry kRed{190, 20, 20};

// The colour code keeps its state in a shared context that outlives a call. It is reset before and
// after each test, so the outcome doesn't depend on the order in which tests run.
class ColorBinarizeTest : public testing::Test {
protected:
    void SetUp() override { resetColorClusterContext(); }
    void TearDown() override { resetColorClusterContext(); }
};

TEST_F(ColorBinarizeTest, RefusesOtherImagesAndBins) {
    Pict grey = vqtest::makeGray(8, 8, [](int32_t x, int32_t) { return x < 4 ? 0 : 255; });
    Pict rgb = vqtest::makeRgbImage(8, 8, {0, 0, 0, 0, 255, 255, 255}, {{0, 0, 3, 7, 0, 0, 0}});
    Pict palette = vqtest::makePaletteImage(8, 8, {kPaper, kInk}, 0, {{0, 0, 3, 7, 1}});
    // One bin has the wrong height and the other the wrong depth; either is enough for a refusal.
    Pict small = vqtest::makeImage(8, 4, 1);
    Pict deep = vqtest::makeImage(8, 8, 8);
    for (CPict *image : {grey.get(), rgb.get()}) {
        Pict bin;
        // Declared inside the loop because the call can rewrite the rectangle, as the next tests
        // show.
        int32_t rect[4] = {0, 0, 7, 7};
        EXPECT_EQ(ColorImageLocalBinarization(image, rect, bin.get()), -132);
        EXPECT_EQ(bin->data, nullptr);
    }
    for (CPict *bin : {small.get(), deep.get()}) {
        int32_t rect[4] = {0, 0, 7, 7};
        EXPECT_EQ(ColorImageLocalBinarization(palette.get(), rect, bin), -132);
    }
    // Right is -3, so no column of the rectangle meets the image and there is nothing to clip it
    // to.
    int32_t outside[4] = {-9, 0, -3, 7};
    Pict bin;
    EXPECT_EQ(ColorImageLocalBinarization(palette.get(), outside, bin.get()), -132);
}

TEST_F(ColorBinarizeTest, OneColourLeavesTheOutputAlone) {
    Pict image = vqtest::makePaletteImage(16, 10, {kPaper, kInk}, 0, {{8, 0, 15, 9, 1}});
    Pict bin = vqtest::makeImage(16, 10, 1);
    // A mixed bit pattern shows a stray write of black as well as of white.
    std::memset(bin->data, 0xA5, static_cast<size_t>(bin->cje) * bin->height);
    const std::vector<unsigned char> before(bin->data, bin->data + bin->cje * bin->height);
    int32_t rect[4] = {0, 0, 7, 9};
    // The rectangle covers columns 0 to 7, which are paper alone. With one colour there is no text
    // to separate: the result is 0, neither success nor one of the negative failures.
    EXPECT_EQ(ColorImageLocalBinarization(image.get(), rect, bin.get()), 0);
    EXPECT_EQ(std::vector<unsigned char>(bin->data, bin->data + bin->cje * bin->height), before);
}

TEST_F(ColorBinarizeTest, WholeImageMakesTheMorePopulousColourBackground) {
    // 300 pixels of ink against 100 of paper: without a ring the ink is background.
    Pict image = vqtest::makePaletteImage(20, 20, {kPaper, kInk}, 1, {{5, 5, 14, 14, 0}});
    Pict bin;
    // Four zeros ask for the whole image. The call writes the real corners back, which the checks
    // on rect[2] and rect[3] rely on.
    int32_t rect[4] = {0, 0, 0, 0};
    ASSERT_EQ(ColorImageLocalBinarization(image.get(), rect, bin.get()), 1);
    EXPECT_EQ(rect[2], 19);
    EXPECT_EQ(rect[3], 19);
    ASSERT_NE(bin->data, nullptr);
    EXPECT_EQ(bin->depth, 1);
    // The black pixels are the 10 x 10 block of paper, since the count alone decided what is
    // background.
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(bit(*bin, x, y), x >= 5 && x <= 14 && y >= 5 && y <= 14) << x << "," << y;
}

TEST_F(ColorBinarizeTest, SwappedCornersGiveTheSamePage) {
    Pict image = vqtest::makePaletteImage(24, 18, {kPaper, kInk}, 0,
                                          {{6, 6, 9, 11, 1}, {14, 5, 15, 12, 1}, {0, 0, 1, 1, 1}});
    Pict ordered;
    int32_t rect[4] = {2, 3, 23, 15};
    ASSERT_EQ(ColorImageLocalBinarization(image.get(), rect, ordered.get()), 1);
    Pict swapped;
    int32_t reversed[4] = {40, 15, 2, 3};  // right beyond the image, corners swapped
    ASSERT_EQ(ColorImageLocalBinarization(image.get(), reversed, swapped.get()), 1);
    // The rectangle comes back ordered and clipped: 40 becomes 23, the last column of an image 24
    // wide.
    EXPECT_EQ(std::vector<int32_t>(reversed, reversed + 4), (std::vector<int32_t>{2, 3, 23, 15}));
    EXPECT_EQ(art(*swapped, 24), art(*ordered, 24));
    EXPECT_TRUE(bit(*ordered, 7, 7));   // ink
    EXPECT_FALSE(bit(*ordered, 4, 4));  // paper
    EXPECT_FALSE(bit(*ordered, 0, 0));  // ink outside the rectangle
}

TEST_F(ColorBinarizeTest, TextOnATintedBandIsBlackWhateverItsShare) {
    // A band of 20 x 10 pixels inside paper; the rectangle lies inside the band, so its ring
    // is the band colour, and the text covers 30 % or 70 % of it.
    for (const int32_t textRows : {3, 7}) {
        SCOPED_TRACE(textRows);
        Pict image =
            vqtest::makePaletteImage(40, 30, {kPaper, kBand, kInk}, 0,
                                     {{5, 5, 34, 24, 1}, {10, 10, 29, 10 + textRows - 1, 2}});
        Pict bin = vqtest::makeImage(40, 30, 1);
        // Starts all black to show that an existing bin is written inside the rectangle only. In a
        // bin the call makes itself, as in the test above, the area outside is white.
        std::memset(bin->data, 0xFF, static_cast<size_t>(bin->cje) * bin->height);
        // With seven rows of text the ink has 140 of the 200 pixels and would become background by
        // count. The band reaches five pixels beyond the rectangle on each side, and that
        // surrounding colour decides instead.
        int32_t rect[4] = {10, 10, 29, 19};
        ASSERT_EQ(ColorImageLocalBinarization(image.get(), rect, bin.get()), 1);
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                const bool inside = x >= 10 && x <= 29 && y >= 10 && y <= 19;
                const bool text = inside && y < 10 + textRows;
                EXPECT_EQ(bit(*bin, x, y), text || !inside) << x << "," << y;
            }
        }
    }
}

TEST_F(ColorBinarizeTest, SelectorCodesPickTheTargetOrEveryOtherColour) {
    // Paper 600, ink 300, red 100 pixels: three list colours in that order.
    Pict image = vqtest::makePaletteImage(40, 25, {kPaper, kInk, kRed}, 0,
                                          {{0, 0, 19, 14, 1}, {20, 0, 29, 9, 2}});
    ListScope out;
    int32_t rect[4] = {0, 0, 39, 24};
    ASSERT_EQ(RepresentativeColorExtranction(image.get(), rect, 3, &out.list), 1);
    const auto nodes = out.nodes();
    ASSERT_EQ(nodes.size(), 3u);
    // The codes below refer to positions in this list, so the order is pinned first: paper, ink,
    // red, the same as in the palette.
    ASSERT_EQ(nodes[1].paletteIndex, 1);
    struct Case {
        // A small code is a position counted from 1: 2 means the ink. The code 300 picks the list
        // colour nearest to r, g, b. A negative sign turns the choice round, so the picked colour
        // is white and the other list colours black.
        int16_t code;
        int16_t r, g, b;
        // The sign is consumed by the call: -2 comes back as 2 and -300 as 300. A selector used a
        // second time would therefore no longer be inverted.
        int16_t codeAfter;
        std::vector<uint8_t> blackIndices;
    } cases[] = {
        {2, 0, 0, 0, 2, {1}},
        {-2, 0, 0, 0, 2, {0, 2}},
        {300, 200, 10, 30, 300, {2}},  // the list colour nearest to a red
        {-300, 250, 250, 240, 300, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Built afresh for each case because the call changes its code; the colour list is shared
        // by all four cases.
        eng::RepreBinSelector sel{c.code, c.r, c.g, c.b, 1};
        Pict bin;
        int32_t whole[4] = {0, 0, 39, 24};
        ASSERT_EQ(eng::binarizeByRepreColors(image.get(), whole, bin.get(), &sel, &out.list), 1);
        EXPECT_EQ(sel.code, c.codeAfter);
        int wrong = 0;
        for (int32_t y = 0; y < 25; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                const uint8_t index = image->data[y * image->cje + x];
                const bool want = std::find(c.blackIndices.begin(), c.blackIndices.end(), index) !=
                                  c.blackIndices.end();
                if (bit(*bin, x, y) != want) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ColorBinarizeTest, IndexBeyondThePaletteStaysWhite) {
    Pict image = vqtest::makePaletteImage(12, 12, {kPaper, kInk}, 0, {{0, 0, 5, 11, 1}});
    // The palette has two entries, so index 200 belongs to no list colour.
    image->data[3 * image->cje + 9] = 200;  // no palette entry
    ListScope out;
    int32_t rect[4] = {0, 0, 11, 11};
    ASSERT_EQ(RepresentativeColorExtranction(image.get(), rect, 2, &out.list), 1);
    // Picking one colour and picking the others are opposite pages, yet the stray pixel must be
    // white on both.
    for (const int16_t code : {1, -1}) {
        eng::RepreBinSelector sel{code, 0, 0, 0, 1};
        Pict bin;
        int32_t whole[4] = {0, 0, 11, 11};
        ASSERT_EQ(eng::binarizeByRepreColors(image.get(), whole, bin.get(), &sel, &out.list), 1);
        EXPECT_FALSE(bit(*bin, 9, 3)) << code;
        // Ink at one corner and paper at the other must differ, which rules out a page that is
        // simply blank.
        EXPECT_NE(bit(*bin, 0, 0), bit(*bin, 11, 11)) << code;
    }
}

TEST(NearestRepreColor, FirstOfTheNearestOrUntouched) {
    ListScope out;
    // A marker value: after the call on the empty list it must still be there. The status is 1 in
    // that case too, so a caller has to preset the position to notice that nothing was found.
    int16_t position = 9;
    const int16_t colour[3] = {100, 100, 100};
    EXPECT_EQ(eng::findNearestRepreColor(&out.list, colour, &position), 1);
    EXPECT_EQ(position, 9);
    // Distances from 100 are 100, 10, 10 and 10 in each channel, so three nodes tie and the second
    // node, position 1, must win.
    const int16_t levels[] = {0, 90, 110, 90};
    for (const int16_t level : levels) {
        repre_color *node = create_repre_list(&out.list);
        ASSERT_NE(node, nullptr);
        node->r = node->g = node->b = level;
    }
    EXPECT_EQ(eng::findNearestRepreColor(&out.list, colour, &position), 1);
    EXPECT_EQ(position, 1);  // 90 and 110 are as near: the first wins
}

TEST(EdgeDirection, LinesAcrossAndDown) {
    Pict across = vqtest::makeGray(40, 40, [](int32_t, int32_t y) { return y % 8 < 3 ? 0 : 255; });
    Pict down = vqtest::makeGray(40, 40, [](int32_t x, int32_t) { return x % 8 < 3 ? 0 : 255; });
    struct Case {
        const CPict *image;
        // The angle follows the change of brightness, not the lines: stripes running across change
        // along y and give 90, stripes running down change along x and give 0.
        double angle;
    } cases[] = {{across.get(), 90.0}, {down.get(), 0.0}};
    for (const Case &c : cases) {
        Pict edge;
        double angle = -1;
        ASSERT_EQ(eng::estimateEdgeDirection(c.image, edge.get(), &angle), 1);
        EXPECT_NEAR(angle, c.angle, 0.5);
        ASSERT_NE(edge->data, nullptr);
        EXPECT_EQ(edge->depth, 8);
    }
    // Two rows are too few for the edge window. The call reports success but makes no edge image
    // and leaves the angle as it was, so a caller must check data first.
    Pict twoRows = vqtest::makeGray(10, 2, [](int32_t x, int32_t) { return x * 20; });
    Pict edge;
    double angle = -1;
    EXPECT_EQ(eng::estimateEdgeDirection(twoRows.get(), edge.get(), &angle), 1);
    EXPECT_EQ(edge->data, nullptr);
    EXPECT_EQ(angle, -1);
}

TEST(EdgeDirection, StrongestMagnitudeIsHeldAt255) {
    // A black-to-white step: (4 + 3 + 2) x 2 x 4 ... the 5 x 5 sum reaches 12 x 255 across,
    // 191 after scaling; a diagonal corner goes beyond 255 and is held there.
    Pict corner = vqtest::makeGray(12, 12, [](int32_t x, int32_t y) { return x > y ? 255 : 0; });
    Pict edge;
    double angle = -1;
    ASSERT_EQ(eng::estimateEdgeDirection(corner.get(), edge.get(), &angle), 1);
    int largest = 0;
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x)
            largest = std::max<int>(largest, edge->data[y * edge->cje + x]);
    // Without the limit a larger sum would wrap in its byte, 260 turning into 4, and the strongest
    // edge would look weak.
    EXPECT_EQ(largest, 255);
    EXPECT_NEAR(angle, 45.0, 1.0);
}

// ---- Automatic representative colours ----

std::vector<PaletteEntry> greys(std::initializer_list<int16_t> levels) {
    // Black and white first, so that the Y range is 0..255 (bins 16 wide, I and Q 1 wide).
    std::vector<PaletteEntry> palette = {{0, 0, 0}, {255, 255, 255}};
    // The given levels follow black and white, so the first of them has palette index 2, the next
    // 3 and so on.
    for (const int16_t v : levels) palette.push_back({v, v, v});
    return palette;
}

TEST_F(ColorBinarizeTest, AutoUniformRectangleIsOneLoneColour) {
    Pict image = vqtest::makePaletteImage(30, 30, greys({128}), 2, {});
    ListScope out;
    int16_t count = -1;
    // The corners are swapped on purpose; the check on rect[0] shows that they come back in order.
    int32_t rect[4] = {29, 29, 0, 0};
    ASSERT_EQ(RepresentativeColorExtranctionAuto(image.get(), rect, &count, nullptr, &out.list), 1);
    EXPECT_EQ(rect[0], 0);
    EXPECT_EQ(count, 1);
    const auto nodes = out.nodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].kind, 0);
    EXPECT_EQ(nodes[0].weight, 900);
    // The radius is half the squared distance to the nearest other colour. A lone colour has none,
    // so the largest 32-bit value the search starts from remains.
    EXPECT_EQ(nodes[0].radius, 0.5 * 2147483647.0);
    EXPECT_EQ(nodes[0].paletteIndex, 2);
    EXPECT_EQ(nodes[0].r, 128);
}

TEST_F(ColorBinarizeTest, AutoWithoutStrictPeakTakesTheFirstLargestCell) {
    // Levels 128 and 144 fill neighbouring Y bins 8 and 9 with 450 pixels each.
    Pict image = vqtest::makePaletteImage(30, 30, greys({128, 144}), 2, {{0, 15, 29, 29, 3}});
    ListScope out;
    int16_t count = 0;
    int32_t rect[4] = {0, 0, 29, 29};
    ASSERT_EQ(RepresentativeColorExtranctionAuto(image.get(), rect, &count, nullptr, &out.list), 1);
    const auto nodes = out.nodes();
    // Two equal neighbours are no peak, because neither is greater than the other. The fallback
    // takes the first of the largest cells, bin 8, rather than returning an empty list.
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(nodes[0].y, 128);
    EXPECT_EQ(nodes[0].paletteIndex, 2);
    // Only the pixels of the chosen cell count, not the 450 of its equal neighbour.
    EXPECT_EQ(nodes[0].weight, 450);
}

TEST_F(ColorBinarizeTest, AutoMergesPeaksWithinTheRadius) {
    // Y bins 2 (500 pixels), 13 (300) and 7 (100): 11 bins apart both stay, the lighter peak
    // 5 bins from the dominant one goes.
    Pict image = vqtest::makePaletteImage(30, 30, greys({40, 216, 120}), 2,
                                          {{0, 0, 29, 9, 3}, {0, 10, 9, 19, 4}});
    ListScope out;
    int16_t count = 0;
    int32_t rect[4] = {0, 0, 29, 29};
    ASSERT_EQ(RepresentativeColorExtranctionAuto(image.get(), rect, &count, nullptr, &out.list), 1);
    const auto nodes = out.nodes();
    // The radius is 10.56 bins by default: 11 bins apart is just outside it, while 5 bins is
    // inside and costs the lighter peak its place.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(nodes[0].kind, 0);
    EXPECT_EQ(nodes[0].weight, 500);
    EXPECT_EQ(nodes[0].r, 40);
    EXPECT_EQ(nodes[1].kind, 1);
    EXPECT_EQ(nodes[1].weight, 300);
    EXPECT_EQ(nodes[1].r, 216);
    // The two peaks are 11 bins of 16 levels apart, which makes 176; the radius is half the square
    // of that.
    EXPECT_EQ(nodes[0].radius, 0.5 * 176 * 176);  // Y 32 and 208

    // Bins 2 and 8 (6 apart) merge with the default radius 10.56, not within 5.28.
    Pict close = vqtest::makePaletteImage(30, 30, greys({40, 136}), 2, {{0, 0, 29, 9, 3}});
    ListScope merged, kept;
    int32_t whole[4] = {0, 0, 29, 29};
    ASSERT_EQ(RepresentativeColorExtranctionAuto(close.get(), whole, &count, nullptr, &merged.list),
              1);
    EXPECT_EQ(count, 1);
    // The first value is a share of the 16 bins: 0.33 * 16 = 5.28, less than the 6 bins between
    // the two peaks, so both stay.
    const RepreAutoParams tight{0.33, 0.1, 5};
    ASSERT_EQ(RepresentativeColorExtranctionAuto(close.get(), whole, &count, &tight, &kept.list),
              1);
    EXPECT_EQ(count, 2);
}

TEST_F(ColorBinarizeTest, AutoOfAnRgbImageGivesBinCentres) {
    Pict image = vqtest::makeRgbImage(40, 40, {0, 0, 0, 0, 0, 0, 0},
                                      {{0, 0, 19, 39, 255, 0, 0}, {20, 0, 39, 14, 0, 200, 255}});
    ListScope out;
    int16_t count = 0;
    int32_t rect[4] = {0, 0, 39, 39};
    ASSERT_EQ(RepresentativeColorExtranctionAuto(image.get(), rect, &count, nullptr, &out.list), 1);
    const auto nodes = out.nodes();
    // Red has 800 pixels, the blue-green block 300 and the black left over 500, so three separate
    // peaks are expected.
    ASSERT_EQ(nodes.size(), 3u);
    // Read straight after the extraction, which leaves its ranges and bin widths here; another
    // extraction in between would replace them.
    const auto &c = eng::colorContext;
    for (const repre_color &n : nodes) {
        // The distance from the range's start, taken modulo the bin width, must be half a bin: 8
        // for a width of 16. For a width of 1 both sides are 0.
        EXPECT_EQ((n.y - c.yiqMin.y) % c.binWidth.y, c.binWidth.y / 2);
        EXPECT_EQ((n.i - c.yiqMin.i) % c.binWidth.i, c.binWidth.i / 2);
        EXPECT_EQ((n.q - c.yiqMin.q) % c.binWidth.q, c.binWidth.q / 2);
        int16_t r = 0, g = 0, b = 0;
        eng::yiqToRgb(n.y, n.i, n.q, &r, &g, &b);
        // A bin's centre need not be a real RGB colour, so the conversion can give negative
        // levels, which are stored as 0.
        EXPECT_EQ(n.r, std::max<int16_t>(r, 0));
        EXPECT_EQ(n.g, std::max<int16_t>(g, 0));
        EXPECT_EQ(n.b, std::max<int16_t>(b, 0));
        EXPECT_GE(std::min({n.r, n.g, n.b}), 0);
    }
    EXPECT_EQ(nodes[0].weight, 800);  // the red half
    EXPECT_GT(nodes[0].r, 200);
}

TEST_F(ColorBinarizeTest, EmptyHistogramGivesOneEmptyColour) {
    eng::BinMatrix *planes[16] = {};
    // Sixteen planes of 16 x 16 cells form the histogram cube. The test adds no counts, so it
    // relies on the cells starting at zero.
    for (auto &p : planes) ASSERT_NE(p = eng::allocBinMatrix(16, 16), nullptr);
    ListScope out;
    // Even an empty histogram is a success with one node, so a caller that reads the first colour
    // finds one.
    ASSERT_EQ(eng::findColorCubePeaks(planes, &out.list, 0.0), 1);
    const auto nodes = out.nodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].weight, 0);
    EXPECT_EQ(nodes[0].y + nodes[0].i + nodes[0].q, 0);
    // The sizes must be repeated when freeing, the same as in the allocation.
    for (auto *p : planes) eng::freeBinMatrix(p, 16, 16);
}

TEST(RepreListSort, HeaviestFirstLaterEqualsFirst) {
    ListScope out;
    // Two pairs of equal weights test the order of ties: 5 belongs to nodes 1 and 4, and 3 to
    // nodes 0 and 2. Within a pair the later node comes first, which gives 3, 4, 1, 2, 0.
    const double weights[] = {3, 5, 3, 9, 5};
    for (int n = 0; n < 5; ++n) {
        repre_color *node = create_repre_list(&out.list);
        ASSERT_NE(node, nullptr);
        node->weight = weights[n];
        // The y value serves as a label with the order of creation, so the new order can be read
        // off the nodes.
        node->y = static_cast<int16_t>(n);
    }
    // The list pointer is passed by value, so the sort has to keep the same head and relink the
    // nodes behind it.
    eng::sortRepreListByWeight(out.list);
    std::vector<int> order;
    for (const repre_color &n : out.nodes()) order.push_back(n.y);
    EXPECT_EQ(order, (std::vector<int>{3, 4, 1, 2, 0}));
    // The list is a ring, so the head's back link is the last node: the lightest, and the earlier
    // one of its pair.
    EXPECT_EQ(out.list->prev->y, 0);  // the back links follow
    EXPECT_EQ(out.list->next->prev, out.list);
}

TEST_F(ColorBinarizeTest, BackgroundAndTwoInks) {
    // Paper 600 pixels, dark blue 200, dark red 100.
    Pict image = vqtest::makePaletteImage(30, 30, {kPaper, kInk, {120, 10, 10}}, 0,
                                          {{0, 0, 19, 9, 1}, {20, 0, 29, 9, 2}});
    ListScope out;
    int16_t count = 0;
    int32_t rect[4] = {0, 0, 29, 29};
    ASSERT_EQ(eng::extractBackgroundAndTwoInks(image.get(), rect, &count, nullptr, &out.list), 1);
    EXPECT_EQ(count, 3);
    const auto nodes = out.nodes();
    ASSERT_EQ(nodes.size(), 3u);
    // Kind tells the role: 0 for the background, then 1 and 2 for the inks, the more populous ink
    // first.
    EXPECT_EQ(nodes[0].kind, 0);
    EXPECT_EQ(nodes[0].paletteIndex, 0);
    EXPECT_EQ(nodes[0].weight, 600);
    EXPECT_EQ(nodes[1].kind, 1);
    EXPECT_EQ(nodes[1].paletteIndex, 1);
    EXPECT_EQ(nodes[1].weight, 200);
    EXPECT_EQ(nodes[2].kind, 2);
    EXPECT_EQ(nodes[2].paletteIndex, 2);
    EXPECT_EQ(nodes[2].weight, 100);
}

TEST_F(ColorBinarizeTest, TwoInksOfAnRgbImageHaveNoColoursToDrawFrom) {
    // A 24-bit histogram lists no distinct palette colours: no starts, no inks.
    Pict image = vqtest::makeRgbImage(30, 30, {0, 0, 0, 0, 255, 255, 255},
                                      {{0, 0, 9, 29, 20, 30, 110}, {10, 0, 14, 29, 120, 10, 10}});
    ListScope out;
    int16_t count = 0;
    int32_t rect[4] = {0, 0, 29, 29};
    EXPECT_EQ(eng::extractBackgroundAndTwoInks(image.get(), rect, &count, nullptr, &out.list),
              -901);
    // After the failure there must be no half-built list for the caller to find.
    EXPECT_EQ(out.list, nullptr);
}

TEST(KMeansColorCube, SettlesOrLosesACluster) {
    eng::BinMatrix *planes[16] = {};
    for (auto &p : planes) ASSERT_NE(p = eng::allocBinMatrix(16, 16), nullptr);
    // The plane is the y coordinate, the row i and the column q, matching the order in the centres
    // below. Two cells lie side by side and the third far away.
    planes[2]->rowPointers[3][4] = 50;
    planes[2]->rowPointers[3][5] = 30;
    planes[12]->rowPointers[1][1] = 20;
    // Two centres: the near pair and the far cell; weighted means, then one more pass to see
    // them settle.
    eng::ColorCenter two[2] = {{0, 2, 3, 4, 0}, {0, 12, 1, 1, 0}};
    int32_t cost = -1;
    EXPECT_EQ(eng::kmeansColorCube(2, planes, two, &cost), 1);
    EXPECT_EQ(two[0].population, 80);
    // The centre moves to the weighted mean of both cells: (200 + 150) / 80 = 4.375.
    EXPECT_DOUBLE_EQ(two[0].q, (4 * 50 + 5 * 30) / 80.0);
    EXPECT_EQ(two[1].population, 20);
    EXPECT_EQ(two[1].y, 12);
    // Summed over the passes: 1 for the cell beside the first start, then every cell lies
    // within distance 1 of its centre (0 truncated).
    EXPECT_EQ(cost, 1);
    // A third centre far from every cell gets none.
    eng::ColorCenter three[3] = {{0, 2, 3, 4, 0}, {0, 12, 1, 1, 0}, {0, 15, 15, 15, 0}};
    // A cluster without pixels has no mean to move to, so the call gives up with -901 instead of
    // keeping a dead centre.
    EXPECT_EQ(eng::kmeansColorCube(3, planes, three, &cost), -901);
    for (auto *p : planes) eng::freeBinMatrix(p, 16, 16);
}

// ---- A colour card ----

TEST_F(ColorBinarizeTest, InkOnTheBandOfACard) {
    vqtest::InkCard card = vqtest::makeInkCard(1075, 650, 300, {}, 2, 11);
    // The binarisation accepts palette images and refuses 24-bit ones, so the card is converted
    // first.
    Pict palette = vqtest::toPaletteImage(*card.image);
    ASSERT_NE(palette->data, nullptr);
    Pict bin;
    const vqtest::PageBox &b = card.bandBox;
    int32_t rect[4] = {b.left, b.top, b.right, b.bottom};
    ASSERT_EQ(ColorImageLocalBinarization(palette.get(), rect, bin.get()), 1);
    int64_t ink = 0, inkBlack = 0, band = 0, bandBlack = 0;
    for (int32_t y = b.top; y <= b.bottom; ++y) {
        for (int32_t x = b.left; x <= b.right; ++x) {
            // The card comes with its own bit image of where the ink is, and the result is
            // measured against that, pixel by pixel.
            if (bit(*card.ink, x, y)) {
                ++ink;
                inkBlack += bit(*bin, x, y);
            } else {
                ++band;
                bandBlack += bit(*bin, x, y);
            }
        }
    }
    // Makes sure there is enough ink for the shares below to mean something.
    ASSERT_GT(ink, 1000);
    // Whole-number forms of the limits: at least 95 % of the ink must be black, and less than 0.5
    // % of the band.
    EXPECT_GE(inkBlack * 100, ink * 95);
    EXPECT_LT(bandBlack * 1000, band * 5);
}

// ---- Allocations refused ----

#ifdef VQ_FAULT_INJECTION
TEST_F(ColorBinarizeTest, EveryRefusedAllocationGivesOutOfMemory) {
    Pict image =
        vqtest::makePaletteImage(40, 30, {kPaper, kBand, kInk, {120, 10, 10}}, 0,
                                 {{5, 5, 34, 24, 1}, {10, 10, 29, 12, 2}, {10, 15, 20, 17, 3}});
    auto refusedGiveMemoryError = [](int16_t s, long n) { EXPECT_EQ(s, -111) << n; };
    // Pairs a name for the trace with a call. The lambdas build their own list, count and
    // rectangle, so a refused run leaves nothing behind for the next.
    struct Run {
        const char *name;
        std::function<int16_t()> call;
    } runs[] = {
        {"k-means",
         [&] {
             ListScope out;
             int32_t rect[4] = {0, 0, 39, 29};
             return static_cast<int16_t>(
                 RepresentativeColorExtranction(image.get(), rect, 3, &out.list));
         }},
        {"automatic",
         [&] {
             ListScope out;
             int16_t count = 0;
             int32_t rect[4] = {0, 0, 39, 29};
             return static_cast<int16_t>(
                 RepresentativeColorExtranctionAuto(image.get(), rect, &count, nullptr, &out.list));
         }},
        {"two inks",
         [&] {
             ListScope out;
             int16_t count = 0;
             int32_t rect[4] = {0, 0, 39, 29};
             return static_cast<int16_t>(
                 eng::extractBackgroundAndTwoInks(image.get(), rect, &count, nullptr, &out.list));
         }},
        {"binarisation",
         [&] {
             Pict bin;
             // Lies inside the band, which reaches from column 5 to 34 and row 5 to 24, so there
             // is band colour around the rectangle here as well.
             int32_t rect[4] = {8, 8, 31, 21};
             return static_cast<int16_t>(ColorImageLocalBinarization(image.get(), rect, bin.get()));
         }},
    };
    for (const Run &run : runs) {
        SCOPED_TRACE(run.name);
        // While memory is refused the status must be -111, and the last run must succeed with 1. A
        // step that swallowed a refusal and reported another status would fail in the check above.
        EXPECT_EQ(vqtest::runUntilNoRefusal(200, 1, run.call, refusedGiveMemoryError), 1);
    }
}
#endif

}  // namespace
