// The colour functions of one component given as its runs: the run histogram with its
// predecessor rule, the representative colours of the runs, their binarisation and erasure.
#include <gtest/gtest.h>

#include <vector>

#include "color_runs.h"
#include "repre_list_scope.h"
#include "synthetic_images.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::colorContext;
using vqtest::ListScope;
using vqtest::Pict;

// Runs and the component that holds them.
struct Component {
    std::vector<eng::ColorRun> runs;
    std::vector<eng::ColorRunCell> cells;
    eng::RunListComp comp{};
    explicit Component(std::vector<eng::ColorRun> list) : runs(std::move(list)) {
        cells.resize(runs.size());
        comp = {runs[0].x1, runs[0].y, runs[0].x2, runs[0].y, nullptr};
        for (size_t k = 0; k < runs.size(); ++k) {
            cells[k] = {&runs[k], k + 1 < runs.size() ? &cells[k + 1] : nullptr};
            comp.left = std::min(comp.left, runs[k].x1);
            comp.right = std::max(comp.right, runs[k].x2);
            comp.top = std::min(comp.top, runs[k].y);
            comp.bottom = std::max(comp.bottom, runs[k].y);
        }
        comp.runs = &cells[0];
    }
    // Every row top..bottom from left to right.
    static Component block(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        std::vector<eng::ColorRun> runs;
        for (int32_t y = top; y <= bottom; ++y) runs.push_back({left, right, y});
        return Component(runs);
    }
};

const std::vector<PaletteEntry> kPalette = {
    {0, 0, 0}, {255, 255, 255}, {220, 30, 30}, {30, 40, 200}};

class ColorRuns : public testing::Test {
protected:
    void SetUp() override { resetColorClusterContext(); }
    void TearDown() override { resetColorClusterContext(); }
};

TEST_F(ColorRuns, APixelCountsOnlyAfterAPredecessorOfTheSameCell) {
    // Row 0: ten red pixels; row 1: ten red then ten blue, in one run.
    Pict image = vqtest::makePaletteImage(40, 4, kPalette, 1,
                                          {{0, 0, 9, 0, 2}, {0, 1, 9, 1, 2}, {10, 1, 19, 1, 3}});
    const int32_t rect[4] = {0, 0, 39, 3};
    eng::Planes planes;
    ASSERT_EQ(eng::setupColorClusterContext(image.get(), rect, colorContext), 1);
    eng::computePaletteYiqBins(image.get(), colorContext);
    ASSERT_TRUE(planes.allocate());
    colorContext.cube = planes.planes;
    const auto cellOf = [&](int index) {
        const eng::YiqTriple b = colorContext.paletteBins[index];
        return planes.planes[b.y]->rowPointers[b.i][b.q];
    };
    ASSERT_NE(colorContext.paletteBins[2].y + colorContext.paletteBins[2].i +
                  colorContext.paletteBins[2].q,
              0);

    Component one({{0, 9, 0}});
    ASSERT_EQ(eng::buildRunColorCubeHistogram(image.get(), &one.comp, 1), 1);
    EXPECT_EQ(cellOf(2), 9);
    EXPECT_EQ(colorContext.distinctCount, 1);
    EXPECT_EQ(eng::distinctColors[0], 2);

    // The first pixel of the second run follows a red pixel: not counted.
    Component two({{0, 9, 0}, {10, 19, 1}});
    ASSERT_EQ(eng::buildRunColorCubeHistogram(image.get(), &two.comp, 3), 1);
    EXPECT_EQ(cellOf(2), 27);
    EXPECT_EQ(cellOf(3), 27);
    // Within one run the colour edge costs the first blue pixel only.
    Component edge({{0, 19, 1}});
    ASSERT_EQ(eng::buildRunColorCubeHistogram(image.get(), &edge.comp, 1), 1);
    EXPECT_EQ(cellOf(2), 9);
    EXPECT_EQ(cellOf(3), 9);
}

TEST_F(ColorRuns, ClearingARunClearsExactlyItsPixels) {
    Pict bin = vqtest::makeImage(24, 3, 1);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t b = 0; b < bin->cje; ++b) bin->data[y * bin->cje + b] = 0xFF;
    Component run({{3, 10, 1}});
    ASSERT_EQ(eng::clearRunsInBinImage(bin.get(), &run.comp), 1);
    EXPECT_EQ(bin->data[bin->cje + 0], 0xE0);  // the five rightmost of the first byte
    EXPECT_EQ(bin->data[bin->cje + 1], 0x1F);  // the three leftmost of the second
    EXPECT_EQ(bin->data[bin->cje + 2], 0xFF);
    EXPECT_EQ(bin->data[0], 0xFF);
    EXPECT_EQ(bin->data[2 * bin->cje + 1], 0xFF);
    Pict empty;
    EXPECT_EQ(eng::clearRunsInBinImage(empty.get(), &run.comp), 0);
    EXPECT_EQ(eng::clearRunsInBinImage(nullptr, &run.comp), 0);
}

TEST_F(ColorRuns, KColoursOfAPaletteComponentLargerFirstAndTheSameEachTime) {
    // 30 columns of red and 10 of blue in the component; white outside it.
    Pict image = vqtest::makePaletteImage(60, 30, kPalette, 1, {{5, 5, 34, 24, 2}, {35, 5, 44, 24, 3}});
    Component comp = Component::block(5, 5, 44, 24);
    std::vector<repre_color> first;
    for (int round = 0; round < 2; ++round) {
        ListScope scope;
        ASSERT_EQ(eng::repreColorsOfRuns(image.get(), &comp.comp, 2, &scope.list), 1);
        const auto nodes = scope.nodes();
        ASSERT_EQ(nodes.size(), 2u);
        EXPECT_EQ(nodes[0].r, 220);
        EXPECT_EQ(nodes[1].b, 200);
        if (round == 0) {
            first = nodes;
        } else {
            for (size_t k = 0; k < 2; ++k) {
                EXPECT_EQ(nodes[k].r, first[k].r);
                EXPECT_EQ(nodes[k].weight, first[k].weight);
            }
        }
    }
    ListScope scope;
    EXPECT_EQ(eng::repreColorsOfRuns(image.get(), nullptr, 2, &scope.list), 1);
    EXPECT_EQ(scope.list, nullptr);
    EXPECT_EQ(eng::repreColorsOfRuns(image.get(), &comp.comp, 1, &scope.list), -132);
    EXPECT_EQ(eng::repreColorsOfRuns(image.get(), &comp.comp, 5, &scope.list), -132);
}

TEST_F(ColorRuns, ARgbComponentOfTwoColoursGivesTwoColours) {
    Pict image = vqtest::makeRgbImage(80, 40, {0, 0, 79, 39, 250, 250, 250},
                                      {{10, 10, 49, 29, 200, 20, 20}, {50, 10, 69, 29, 20, 20, 200}});
    Component comp = Component::block(10, 10, 69, 29);
    ListScope scope;
    int16_t count = 0;
    ASSERT_EQ(eng::repreColorsOfRunsAuto(image.get(), &comp.comp, &count, nullptr, &scope.list), 1);
    const auto nodes = scope.nodes();
    ASSERT_EQ(count, 2);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_GT(nodes[0].r, nodes[0].b);  // the red half is the larger
    EXPECT_GT(nodes[1].b, nodes[1].r);
    EXPECT_EQ(eng::repreColorsOfRunsAuto(image.get(), nullptr, &count, nullptr, &scope.list), 1);
}

TEST_F(ColorRuns, BinarisingSetsTheSelectedClassAndKeepsBitsAlreadySet) {
    Pict image = vqtest::makePaletteImage(48, 8, kPalette, 1, {{0, 0, 31, 7, 2}, {32, 0, 47, 7, 3}});
    Component comp = Component::block(0, 2, 47, 2);
    ListScope scope;
    ASSERT_EQ(eng::repreColorsOfRuns(image.get(), &comp.comp, 2, &scope.list), 1);
    // The caller's bin with a bit already set in the blue half of the run's row.
    Pict bin = vqtest::makeImage(48, 8, 1);
    bin->data[2 * bin->cje + 5] = 0x01;  // pixel 47
    eng::RepreBinSelector sel{1, 0, 0, 0, 1};  // the first (red) colour, output present
    ASSERT_EQ(eng::binarizeRunsByRepreColors(image.get(), &comp.comp, bin.get(), &sel, &scope.list), 1);
    EXPECT_EQ(bin->data[2 * bin->cje + 0], 0xFF);
    EXPECT_EQ(bin->data[2 * bin->cje + 3], 0xFF);
    EXPECT_EQ(bin->data[2 * bin->cje + 4], 0x00);
    EXPECT_EQ(bin->data[2 * bin->cje + 5], 0x01);
    EXPECT_EQ(bin->data[1 * bin->cje + 0], 0x00);  // rows outside the runs untouched

    // Inverted: every class but red, on a new image.
    Pict made;
    eng::RepreBinSelector inverted{-1, 0, 0, 0, 0};
    ASSERT_EQ(eng::binarizeRunsByRepreColors(image.get(), &comp.comp, made.get(), &inverted, &scope.list), 1);
    EXPECT_EQ(inverted.code, 1);
    ASSERT_EQ(made->depth, 1);
    EXPECT_EQ(made->data[2 * made->cje + 0], 0x00);
    EXPECT_EQ(made->data[2 * made->cje + 4], 0xFF);

    Pict none;
    eng::RepreBinSelector present{1, 0, 0, 0, 1};
    EXPECT_EQ(eng::binarizeRunsByRepreColors(image.get(), &comp.comp, none.get(), &present, &scope.list), 0);
}

}  // namespace
