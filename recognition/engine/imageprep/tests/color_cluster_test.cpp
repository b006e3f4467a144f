// The colour context: rectangle set-up, palette YIQ tables, the YIQ histogram of each depth,
// the conversions and the representative-colour lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "color_cluster.h"
#include "enomen.h"
#include "repre_list_scope.h"
#include "synthetic_images.h"
#include "imageprep/imageprep_stage.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using eng::colorContext;
using vqtest::Pict;

// A fresh context and the 16 planes of one histogram, released at the end.
class ColorContextTest : public testing::Test {
protected:
    // The colour context is global, so it is reset here before a test reads it and again in
    // TearDown. The planes have 16 rows (I) by 16 columns (Q), one plane for each Y bin.
    void SetUp() override {
        resetColorClusterContext();
        for (auto &p : planes) {
            p = eng::allocBinMatrix(16, 16);
            ASSERT_NE(p, nullptr);
        }
    }
    // Also runs when an assertion in SetUp stopped the allocation half way; the planes not reached
    // are then still null. The reset matters because the histogram leaves colorContext.cube
    // pointing at this fixture's planes, which would otherwise outlive them.
    void TearDown() override {
        for (auto *p : planes) eng::freeBinMatrix(p, 16, 16);
        resetColorClusterContext();
    }

    // Set-up, palette tables and histogram over rect, as an extraction runs them.
    void analyse(const CPict *image, const int32_t rect[4]) {
        // The order is fixed: set-up fills in the bounds and palette count, the palette step
        // derives ranges, bin widths and bins, and the histogram uses those bins. A failed ASSERT
        // here leaves only analyse, not the calling test, so the test's later expectations still
        // run.
        ASSERT_EQ(eng::setupColorClusterContext(image, rect, colorContext), 1);
        eng::computePaletteYiqBins(image, colorContext);
        // The histogram gets the bounds kept in the context, not the caller's rectangle, because
        // set-up has by then ordered and clipped them and turned four zeros into the whole image.
        const int32_t ordered[4] = {colorContext.xmin, colorContext.ymin, colorContext.xmax,
                                    colorContext.ymax};
        ASSERT_EQ(eng::buildColorCubeHistogram(image, ordered, planes,
                                               colorContext.channelHistograms, 0, colorContext),
                  1);
    }
    int32_t cell(int y, int i, int q) const { return planes[y]->rowPointers[i][q]; }
    // Sums the 4096 inner cells only. A pixel counted in a border cell, such as row -1 or column
    // 16, would be missing from the sum, so comparing it with the pixel count also shows that the
    // bins stayed in range.
    int64_t total() const {
        int64_t sum = 0;
        for (int y = 0; y < 16; ++y)
            for (int i = 0; i < 16; ++i)
                for (int q = 0; q < 16; ++q) sum += cell(y, i, q);
        return sum;
    }

    // Null from the start, so that TearDown passes no wild pointer to freeBinMatrix if SetUp ends
    // early.
    eng::BinMatrix *planes[16] = {};
};

const std::vector<PaletteEntry> kBlackWhite = {{0, 0, 0}, {255, 255, 255}};

// Rectangles are given as x, y, x, y with both corners included, so the full 40 x 30 image runs
// from 0 to 39 and from 0 to 29. One with no pixel inside the image gets -132 rather than an empty
// range.
TEST_F(ColorContextTest, RectangleIsOrderedClippedOrRefused) {
    Pict image = vqtest::makePaletteImage(40, 30, kBlackWhite, 0, {});
    const struct {
        int32_t rect[4];
        int status;
        int16_t xmin, xmax, ymin, ymax;
    } cases[] = {
        {{0, 0, 0, 0}, 1, 0, 39, 0, 29},       // all zero: the whole image
        {{30, 20, 5, 2}, 1, 5, 30, 2, 20},     // corners swapped
        {{-5, -3, 100, 50}, 1, 0, 39, 0, 29},  // clipped to the image
        {{-10, 0, -1, 10}, -132, 0, 0, 0, 0},  // wholly left
        {{0, -10, 10, -2}, -132, 0, 0, 0, 0},  // wholly above
        {{41, 0, 45, 10}, -132, 0, 0, 0, 0},   // wholly right
        {{0, 31, 10, 90}, -132, 0, 0, 0, 0},   // wholly below
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rect[0] << "," << c.rect[1] << "," << c.rect[2] << "," << c.rect[3]);
        // Without this reset, bounds left by the previous case could satisfy the checks of the
        // next one.
        resetColorClusterContext();
        ASSERT_EQ(eng::setupColorClusterContext(image.get(), c.rect, colorContext), c.status);
        // For a refused rectangle only the status counts; the zeros in its table row are fillers
        // and are not compared.
        if (c.status != 1) continue;
        EXPECT_EQ(colorContext.xmin, c.xmin);
        EXPECT_EQ(colorContext.xmax, c.xmax);
        EXPECT_EQ(colorContext.ymin, c.ymin);
        EXPECT_EQ(colorContext.ymax, c.ymax);
        EXPECT_EQ(colorContext.paletteCount, 2);
    }
    const int32_t whole[4] = {0, 0, 0, 0};
    EXPECT_EQ(eng::setupColorClusterContext(nullptr, whole, colorContext), -132);
    EXPECT_EQ(eng::setupColorClusterContext(image.get(), nullptr, colorContext), -132);
    Pict empty;
    EXPECT_EQ(eng::setupColorClusterContext(empty.get(), whole, colorContext), -132);
}

TEST_F(ColorContextTest, YiqConversions) {
    const struct {
        int16_t r, g, b, y, i, q;
    } cases[] = {
        {255, 0, 0, 76, 152, 54},   {0, 255, 0, 150, -69, -132}, {0, 0, 255, 29, -81, 80},
        {255, 255, 255, 255, 0, 0}, {0, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        const eng::YiqTriple yiq = eng::rgbToYiq(c.r, c.g, c.b);
        EXPECT_EQ(yiq.y, c.y) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(yiq.i, c.i) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(yiq.q, c.q) << c.r << "," << c.g << "," << c.b;
    }
    // Back from YIQ the colour comes within rounding of where it was.
    int16_t r = 0, g = 0, b = 0;
    eng::yiqToRgb(76, 152, 54, &r, &g, &b);
    EXPECT_NEAR(r, 255, 1);
    EXPECT_NEAR(g, 0, 1);
    EXPECT_NEAR(b, 0, 1);
    eng::yiqToRgb(128, 0, 0, &r, &g, &b);
    EXPECT_EQ(r, 128);
    EXPECT_EQ(g, 128);
    EXPECT_EQ(b, 128);
}

TEST_F(ColorContextTest, BlackAndWhitePaletteBins) {
    // The last argument lists painted rectangles as x0, y0, x1, y1, index, corners included:
    // columns 0 to 3 over 8 rows make 32 white pixels and leave 32 black.
    Pict image = vqtest::makePaletteImage(8, 8, kBlackWhite, 0, {{0, 0, 3, 7, 1}});
    const int32_t whole[4] = {0, 0, 0, 0};
    analyse(image.get(), whole);
    EXPECT_EQ(colorContext.yiqMin.y, 0);
    EXPECT_EQ(colorContext.yiqMax.y, 255);
    EXPECT_EQ(colorContext.binWidth.y, 16);
    EXPECT_EQ(colorContext.binWidth.i, 1);
    EXPECT_EQ(colorContext.binWidth.q, 1);
    EXPECT_EQ(colorContext.paletteBins[0].y, 0);
    EXPECT_EQ(colorContext.paletteBins[1].y, 15);
    EXPECT_EQ(colorContext.paletteBins[1].i, 0);
    EXPECT_EQ(colorContext.paletteBins[1].q, 0);
    EXPECT_EQ(cell(0, 0, 0), 32);
    EXPECT_EQ(cell(15, 0, 0), 32);
    EXPECT_EQ(total(), 64);
    // Channel histograms are indexed by channel (red, green, blue) and then by the full 0 to 255
    // value, not by bin.
    EXPECT_EQ(colorContext.channelHistograms[0][0], 32);
    EXPECT_EQ(colorContext.channelHistograms[2][255], 32);
    EXPECT_EQ(colorContext.axis, 16);
    EXPECT_EQ(colorContext.cube, planes);
    // The nearest entry by YIQ; with a single entry the answer is always 0.
    EXPECT_EQ(eng::nearestPaletteIndexYiq(200, 0, 0, colorContext), 1);
    EXPECT_EQ(eng::nearestPaletteIndexYiq(100, 0, 0, colorContext), 0);
    // Just past the middle: 128 is 128 away from black but 127 from white, so white wins.
    EXPECT_EQ(eng::nearestPaletteIndexYiq(128, 0, 0, colorContext), 1);
    // Cuts the palette down by hand. White would be nearer to 250, so the answer 0 shows that only
    // entries below paletteCount are considered.
    colorContext.paletteCount = 1;
    EXPECT_EQ(eng::nearestPaletteIndexYiq(250, 0, 0, colorContext), 0);
}

// Red equals the index and green is 255 minus it, so no two entries share a value in those
// channels and their histograms count each entry separately. Of the 300 pixels, 100 use entry 17,
// 50 use entry 3 and the other 150 use the background entry 200.
TEST_F(ColorContextTest, DistinctColoursOfAPaletteImageInIndexOrder) {
    std::vector<PaletteEntry> palette(256);
    for (int k = 0; k < 256; ++k)
        palette[k] = {static_cast<int16_t>(k), static_cast<int16_t>(255 - k),
                      static_cast<int16_t>(k / 2)};
    Pict image =
        vqtest::makePaletteImage(30, 10, palette, 200, {{0, 0, 9, 9, 17}, {20, 0, 29, 4, 3}});
    const int32_t whole[4] = {0, 0, 0, 0};
    analyse(image.get(), whole);
    // Only entries that occur in the rectangle are listed, by rising index: neither the order of
    // painting (17 before 3) nor the pixel counts decide.
    ASSERT_EQ(colorContext.distinctCount, 3);
    EXPECT_EQ(eng::distinctColors[0], 3);
    EXPECT_EQ(eng::distinctColors[1], 17);
    EXPECT_EQ(eng::distinctColors[2], 200);
    EXPECT_EQ(total(), 300);
    const eng::YiqTriple &bins = colorContext.paletteBins[17];
    // The 256 entries are squeezed into 16 bins per axis, so neighbours may share a cell. The
    // expected count is therefore gathered from the bins themselves instead of being taken as 100.
    int32_t sharing = 0;  // the pixels of the used entries that fall into entry 17's bin
    for (const auto &[index, count] : {std::pair{3, 50}, {17, 100}, {200, 150}}) {
        const eng::YiqTriple &b = colorContext.paletteBins[index];
        if (b.y == bins.y && b.i == bins.i && b.q == bins.q) sharing += count;
    }
    EXPECT_EQ(cell(bins.y, bins.i, bins.q), sharing);
    EXPECT_EQ(colorContext.channelHistograms[0][17], 100);
    EXPECT_EQ(colorContext.channelHistograms[1][255 - 3], 50);

    // A rectangle counts only its own pixels.
    const int32_t left[4] = {0, 0, 9, 9};
    // Runs on the planes already filled with 300 pixels. A total of 100 shows that building the
    // histogram starts from zero and does not add to earlier counts.
    analyse(image.get(), left);
    EXPECT_EQ(colorContext.distinctCount, 1);
    EXPECT_EQ(eng::distinctColors[0], 17);
    EXPECT_EQ(total(), 100);
}

TEST_F(ColorContextTest, OutOfRangePaletteEntryKeepsOutOfTheRange) {
    // The third entry would widen the range to negative Y; it takes no part and its bins stay
    // inside the cube, so its pixels can still be counted safely.
    Pict image = vqtest::makePaletteImage(4, 4, {{0, 0, 0}, {255, 255, 255}, {-400, 300, 0}}, 2,
                                          {{0, 0, 1, 3, 0}});
    const int32_t whole[4] = {0, 0, 0, 0};
    analyse(image.get(), whole);
    EXPECT_EQ(colorContext.yiqMin.y, 0);
    EXPECT_EQ(colorContext.yiqMax.y, 255);
    // These bins are used directly as plane, row and column numbers, so each must lie in 0 to 15
    // even for an entry that was left out when the range was found.
    const eng::YiqTriple &bins = colorContext.paletteBins[2];
    for (int16_t v : {bins.y, bins.i, bins.q}) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 15);
    }
    // Half of the 16 pixels use the third entry; they are counted in the cube along with the 8
    // black ones.
    EXPECT_EQ(total(), 16);
}

TEST_F(ColorContextTest, GreyAndNibbleImages) {
    // Each column holds one grey, 5, 21, 37 and so on up to 245, over two rows. The bin is the
    // value divided by 16 on all three axes, so 21 falls into cell (1, 1, 1) and only the diagonal
    // fills, with 2 pixels per cell.
    Pict grey = vqtest::makeGray(16, 2, [](int32_t x, int32_t) { return x * 16 + 5; });
    const int32_t whole[4] = {0, 0, 0, 0};
    analyse(grey.get(), whole);
    for (int v = 0; v < 16; ++v) EXPECT_EQ(cell(v, v, v), 2) << v;
    EXPECT_EQ(total(), 32);
    EXPECT_EQ(colorContext.channelHistograms[0][21], 2);
    EXPECT_EQ(colorContext.channelHistograms[1][21], 2);
    EXPECT_EQ(colorContext.channelHistograms[2][21], 2);
    // The list of distinct colours is filled for palette images; after a grey image its count is
    // 0.
    EXPECT_EQ(colorContext.distinctCount, 0);

    // Four bits: high nibble first; the channel histograms stay empty.
    Pict nibbles = vqtest::makeImage(4, 1, 4);
    vqtest::setPalette(*nibbles, kBlackWhite);
    nibbles.row(0)[0] = 0x01;  // pixels 0 (black), 1 (white)
    nibbles.row(0)[1] = 0x11;  // pixels 2, 3 white
    analyse(nibbles.get(), whole);
    EXPECT_EQ(cell(0, 0, 0), 1);
    EXPECT_EQ(cell(15, 0, 0), 3);
    // Three white pixels would show up here if this depth filled the channel histograms.
    EXPECT_EQ(colorContext.channelHistograms[0][255], 0);
}

TEST_F(ColorContextTest, RgbCellsOfFewPixelsAreLeftOut) {
    // Five pixels in each of four different 8 x 8 x 8 cells: nothing in the cube.
    Pict sparse = vqtest::makeRgbImage(
        20, 1, {0, 0, 0, 0, 0, 0, 0},
        {{5, 0, 9, 0, 80, 0, 0}, {10, 0, 14, 0, 0, 160, 0}, {15, 0, 19, 0, 200, 200, 200}});
    const int32_t whole[4] = {0, 0, 0, 0};
    analyse(sparse.get(), whole);
    EXPECT_EQ(total(), 0);
    // The channel histograms are not subject to the cell limit: all 20 pixels are counted there.
    // Green is 0 in the five black and the five red pixels, which gives 10.
    EXPECT_EQ(colorContext.channelHistograms[0][200], 5);
    EXPECT_EQ(colorContext.channelHistograms[1][0], 10);

    // Two cells (of 6 and 10 pixels) whose corners fall into one YIQ bin add up there; the
    // magenta paper widens the Q range and floors Y and I widths at 10 and 8.
    Pict joined = vqtest::makeRgbImage(26, 1, {0, 0, 0, 0, 248, 0, 248},
                                       {{0, 0, 5, 0, 16, 16, 16}, {6, 0, 15, 0, 17, 25, 16}});
    analyse(joined.get(), whole);
    // The range comes from the cell corners, not the pixels: (17, 25, 16) lies in the cell with
    // corner (16, 24, 16). The grey corner has Y 16 and the magenta one Y 102.
    EXPECT_EQ(colorContext.yiqMin.y, 16);
    EXPECT_EQ(colorContext.yiqMax.y, 102);
    EXPECT_EQ(colorContext.binWidth.y, 10);
    EXPECT_EQ(colorContext.binWidth.i, 8);
    EXPECT_EQ(colorContext.binWidth.q, 9);  // (130 - -3) / 16 + 1, no floor
    // The grey corner gives Y 16, I 0, Q 0 and its neighbour about 21, -1, -3. Less the minima 16,
    // -1 and -3 and divided by 10, 8 and 9, both land in bin 0 on each axis, so 6 + 10 = 16.
    EXPECT_EQ(cell(0, 0, 0), 16);
    // Magenta has Y 102, I 68 and Q 130, which works out as cell (8, 8, 14).
    EXPECT_EQ(cell((102 - 16) / 10, (68 + 1) / 8, (130 + 3) / 9), 10);
    EXPECT_EQ(total(), 26);
    EXPECT_EQ(colorContext.distinctCount, 0);
}

// A matrix has one extra zero row and column on each side, reachable through index -1 and index
// rows or columns, so code that looks at neighbouring cells needs no edge checks. The inner cells
// are filled with 1 to 15, none of them 0, so a border that overlapped them would be noticed.
TEST_F(ColorContextTest, BinMatrixBorderReadsZero) {
    eng::BinMatrix *m = eng::allocBinMatrix(3, 5);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rows, 3);
    EXPECT_EQ(m->columns, 5);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c) m->rowPointers[r][c] = 1 + r * 5 + c;
    for (int r = -1; r <= 3; ++r) {
        EXPECT_EQ(m->rowPointers[r][-1], 0) << r;
        EXPECT_EQ(m->rowPointers[r][5], 0) << r;
    }
    for (int c = -1; c <= 5; ++c) {
        EXPECT_EQ(m->rowPointers[-1][c], 0) << c;
        EXPECT_EQ(m->rowPointers[3][c], 0) << c;
    }
    EXPECT_EQ(m->rowPointers[2][4], 15);
    eng::freeBinMatrix(m, 3, 5);
    eng::freeBinMatrix(nullptr, 3, 5);
}

TEST(RepreList, AppendsAtTheTailAndFreesToNull) {
    repre_info *list = nullptr;
    free_repre_info(&list);  // a null list: nothing
    free_repre_info(nullptr);
    EXPECT_EQ(list, nullptr);
    repre_color *first = create_repre_list(&list);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(list, nullptr);
    // The list pointer refers to a sentinel made along with the first node, not to a colour. Walks
    // start at list->next and end on coming back to list.
    EXPECT_NE(first, list);
    first->kind = 0;
    repre_color *second = create_repre_list(&list);
    ASSERT_NE(second, nullptr);
    second->kind = 1;
    // The six links check the ring in both directions: sentinel, first, second and back to the
    // sentinel. The tail is list->prev.
    EXPECT_EQ(list->next, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, list);
    EXPECT_EQ(list->prev, second);
    EXPECT_EQ(second->prev, first);
    EXPECT_EQ(first->prev, list);
    free_repre_list(&list);
    EXPECT_EQ(list, nullptr);
}

#ifdef VQ_FAULT_INJECTION
TEST(RepreList, RefusedNodeLeavesTheListAsItWas) {
    repre_info *list = nullptr;
    vktalloc9FailAfter(0);
    EXPECT_EQ(create_repre_list(&list), nullptr);
    // Failing is switched off straight after the call, since the allocation further down has to
    // succeed.
    vktalloc9FailAfter(-1);
    EXPECT_EQ(list, nullptr);  // the sentinel made for it went back

    ASSERT_NE(create_repre_list(&list), nullptr);
    vktalloc9FailAfter(0);
    EXPECT_EQ(create_repre_list(&list), nullptr);
    vktalloc9FailAfter(-1);
    // With one node, next and prev of the sentinel meet at that node; a second node left linked in
    // would make them differ.
    EXPECT_EQ(list->next, list->prev);
    EXPECT_EQ(list->next->next, list);
    free_repre_info(&list);
    EXPECT_EQ(list, nullptr);
}
#endif

}  // namespace

namespace {

std::vector<PaletteEntry> fourColours() {
    return {{250, 250, 250}, {20, 20, 120}, {230, 220, 120}, {200, 30, 30}};
}

using vqtest::ListScope;

TEST(ColorClustering, RefusesBadKAndFewColours) {
    // The palette has four colours but every pixel uses entry 0. For k = 2 the answer is therefore
    // 0, no result, which is kept apart from the -132 for bad arguments: it is the colours in use
    // that count.
    Pict image = vqtest::makePaletteImage(20, 20, fourColours(), 0, {});
    int32_t rect[4] = {0, 0, 19, 19};
    ListScope out;
    EXPECT_EQ(RepresentativeColorExtranction(image.get(), rect, 1, &out.list), -132);
    EXPECT_EQ(RepresentativeColorExtranction(image.get(), rect, 5, &out.list), -132);
    EXPECT_EQ(RepresentativeColorExtranction(image.get(), rect, 2, nullptr), -132);
    EXPECT_EQ(RepresentativeColorExtranction(image.get(), rect, 2, &out.list), 0);
    EXPECT_EQ(out.list, nullptr);
}

TEST(ColorClustering, MostPopulousColourFirstAndRepeatable) {
    // 900 pixels of paper, 100 of blue ink.
    Pict image = vqtest::makePaletteImage(40, 25, fourColours(), 0, {{0, 0, 9, 9, 1}});
    // Seeding with 7 and drawing once gives the reference value. After the same seed the draw
    // following the extraction must match it, which fails if the extraction calls std::rand or
    // std::srand itself.
    const int callerDraw = [] {
        std::srand(7);
        return std::rand();
    }();
    std::srand(7);
    int32_t rect[4] = {39, 24, 0, 0};  // corners swapped: ordered in place
    ListScope first;
    ASSERT_EQ(RepresentativeColorExtranction(image.get(), rect, 2, &first.list), 1);
    EXPECT_EQ(std::rand(), callerDraw);  // the caller's sequence is untouched
    EXPECT_EQ(rect[0], 0);
    EXPECT_EQ(rect[2], 39);
    const auto nodes = first.nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].kind, 0);
    // Weights are pixel counts: 40 x 25 = 1000 pixels less the 10 x 10 ink block leave 900.
    EXPECT_EQ(nodes[0].weight, 900);
    EXPECT_EQ(nodes[0].paletteIndex, 0);
    EXPECT_EQ(nodes[0].r, 250);
    EXPECT_EQ(nodes[1].kind, 1);
    EXPECT_EQ(nodes[1].weight, 100);
    EXPECT_EQ(nodes[1].paletteIndex, 1);
    EXPECT_EQ(nodes[1].b, 120);

    // The generator is not seeded again and has moved on since the first run, so equal nodes show
    // that the result does not depend on the caller's random state.
    ListScope again;
    ASSERT_EQ(RepresentativeColorExtranction(image.get(), rect, 2, &again.list), 1);
    const auto repeated = again.nodes();
    ASSERT_EQ(repeated.size(), 2u);
    for (size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(repeated[n].paletteIndex, nodes[n].paletteIndex);
        EXPECT_EQ(repeated[n].weight, nodes[n].weight);
        EXPECT_EQ(repeated[n].y, nodes[n].y);
    }
}

// Two colours are in use, so this gets past the check that answers 0. Both have Y 100, and with
// the black and white entries stretching Y to a width of 16 they fall into bin 100 / 16 = 6. Two
// different centres cannot be drawn from one cell, and the bound on the draws turns an endless
// loop into -901 with the list still null.
TEST(ColorClustering, ColoursSharingOneCellEndWithoutResult) {
    // Two used entries a shade apart fall into one histogram cell: every start repeats a
    // centre, and the draws stop at their bound.
    Pict image = vqtest::makePaletteImage(
        10, 10, {{0, 0, 0}, {255, 255, 255}, {100, 100, 100}, {100, 100, 101}}, 2,
        {{0, 0, 4, 9, 3}});
    int32_t rect[4] = {0, 0, 9, 9};
    ListScope out;
    EXPECT_EQ(RepresentativeColorExtranction(image.get(), rect, 2, &out.list), -901);
    EXPECT_EQ(out.list, nullptr);
}

}  // namespace
