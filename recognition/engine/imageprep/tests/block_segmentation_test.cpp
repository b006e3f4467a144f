// The block-grid segmentation: neighbour links, the label walk, merging and renumbering, and
// the two entry points over grey images.
#include <gtest/gtest.h>

#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "fault_runs.h"
#include "other_binarize.h"
#include "synthetic_images.h"

namespace {

using eng::LabelBlock;
using vqtest::Pict;

// A D x G grid whose block (c, r) has mean mean(c, r) and deviation dev(c, r), unlabelled.
std::vector<LabelBlock> grid(int D, int G, const std::function<int(int, int)> &mean,
                             const std::function<double(int, int)> &dev) {
    std::vector<LabelBlock> blocks(static_cast<size_t>(D * G));
    for (int r = 0; r < G; ++r) {
        for (int c = 0; c < D; ++c) {
            LabelBlock &b = blocks[static_cast<size_t>(r * D + c)];
            b = LabelBlock{};
            b.mean = static_cast<int16_t>(mean(c, r));
            b.deviation = dev(c, r);
            for (int s = 0; s < 8; ++s) {
                b.neighbour[s] = -1;
                b.distance[s] = -1.0;
            }
        }
    }
    return blocks;
}

std::vector<int> labels(const std::vector<LabelBlock> &blocks) {
    std::vector<int> out;
    for (const LabelBlock &b : blocks) out.push_back(b.label);
    return out;
}

TEST(BlockSegmentation, NeighbourSlots) {
    // One row: the upper and the lower slots are all -1.
    auto row = grid(
        4, 1, [](int c, int) { return c * 3; }, [](int, int) { return 1.0; });
    eng::linkLabelBlocks(row.data(), 4, 1);
    for (const LabelBlock &b : row) {
        for (int s : {0, 1, 2, 5, 6, 7}) {
            EXPECT_EQ(b.neighbour[s], -1);
            EXPECT_EQ(b.distance[s], -1.0);
        }
    }
    EXPECT_EQ(row[0].neighbour[3], -1);
    EXPECT_EQ(row[0].neighbour[4], 1);
    EXPECT_EQ(row[0].distance[4], 3.0);
    EXPECT_EQ(row[3].neighbour[4], -1);
    // A 3 x 3 grid: the centre sees all eight in slot order.
    auto square = grid(
        3, 3, [](int c, int r) { return c + 10 * r; }, [](int c, int) { return c * 0.5; });
    eng::linkLabelBlocks(square.data(), 3, 3);
    const int expected[8] = {0, 1, 2, 3, 5, 6, 7, 8};
    for (int s = 0; s < 8; ++s) EXPECT_EQ(square[4].neighbour[s], expected[s]);
    EXPECT_EQ(square[4].distance[0], 0.5 + 11);
    EXPECT_EQ(square[4].distance[7], 0.5 + 11);
    // The type-2 blocks: grid places and mean distances.
    std::vector<eng::LinkedGrayBlock> linked(6);
    for (int i = 0; i < 6; ++i)
        linked[static_cast<size_t>(i)].block.mean = static_cast<int16_t>(i * 7);
    eng::linkLinkedGrayBlocks(linked.data(), 3, 2);
    EXPECT_EQ(linked[4].column, 1);
    EXPECT_EQ(linked[4].row, 1);
    EXPECT_EQ(linked[4].neighbour[1], 1);
    EXPECT_EQ(linked[4].distance[1], 21);
    EXPECT_EQ(linked[4].neighbour[6], -1);
    // A null grid or a zero size does nothing.
    eng::linkLabelBlocks(nullptr, 3, 3);
    eng::linkLabelBlocks(square.data(), 0, 3);
    EXPECT_EQ(eng::segmentGrayBlocks(square.data(), 3, 0), 0);
}

TEST(BlockSegmentation, LabelsOfUniformAndTwoHalvedGrids) {
    auto flat = grid(
        6, 4, [](int, int) { return 120; }, [](int, int) { return 2.0; });
    eng::linkLabelBlocks(flat.data(), 6, 4);
    EXPECT_EQ(eng::growBlockLabels(flat.data(), 6, 4), 1);
    for (int l : labels(flat)) EXPECT_EQ(l, 1);
    EXPECT_EQ(eng::firstUnlabelledBlock(flat.data(), 6, 4), -1);
    auto again = grid(
        6, 4, [](int, int) { return 120; }, [](int, int) { return 2.0; });
    EXPECT_EQ(eng::segmentGrayBlocks(again.data(), 6, 4), 1);
    EXPECT_EQ(eng::segmentGrayBlocksOnce(flat.data(), 6, 4), 1);

    // Two flat halves of different grey: two labels, one for each half.
    auto halves = grid(
        6, 4, [](int c, int) { return c < 3 ? 60 : 190; }, [](int, int) { return 1.0; });
    EXPECT_EQ(eng::segmentGrayBlocks(halves.data(), 6, 4), 2);
    const int left = halves[0].label, right = halves[5].label;
    EXPECT_NE(left, right);
    EXPECT_EQ(left + right, 3);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(halves[static_cast<size_t>(r * 6 + c)].label, c < 3 ? left : right);
    auto once = grid(
        6, 4, [](int c, int) { return c < 3 ? 60 : 190; }, [](int, int) { return 1.0; });
    EXPECT_EQ(eng::segmentGrayBlocksOnce(once.data(), 6, 4), 2);
    EXPECT_EQ(labels(once), labels(halves));

    // A gentle ramp: neighbours within the grow limit join into one label, though its ends lie
    // far apart.
    auto ramp = grid(
        8, 2, [](int c, int) { return 40 + 8 * c; }, [](int, int) { return 0.0; });
    eng::linkLabelBlocks(ramp.data(), 8, 2);
    EXPECT_EQ(eng::growBlockLabels(ramp.data(), 8, 2), 1);
}

TEST(BlockSegmentation, MergingAndRenumbering) {
    // Labels with gaps close up in order.
    auto blocks = grid(
        4, 1, [](int, int) { return 0; }, [](int, int) { return 0.0; });
    const int given[4] = {3, 7, 3, 9};
    for (int i = 0; i < 4; ++i) blocks[static_cast<size_t>(i)].label = given[i];
    EXPECT_EQ(eng::renumberBlockLabels(blocks.data(), 4, 1), 3);
    EXPECT_EQ(labels(blocks), (std::vector<int>{1, 2, 1, 3}));

    // A block whose label no neighbour shares takes its nearest neighbour's; labels whose
    // mean + deviation lie within 10 merge, the neighbour's label giving way.
    auto row = grid(
        5, 1, [](int c, int) { return c < 2 ? 50 : (c == 2 ? 52 : 100); },
        [](int, int) { return 1.0; });
    const int start[5] = {1, 1, 2, 3, 3};
    for (int i = 0; i < 5; ++i) row[static_cast<size_t>(i)].label = start[i];
    eng::linkLabelBlocks(row.data(), 5, 1);
    EXPECT_EQ(eng::mergeBlockLabels(row.data(), 5, 1), 3);
    EXPECT_EQ(labels(row), (std::vector<int>{1, 1, 1, 3, 3}));
    EXPECT_EQ(eng::renumberBlockLabels(row.data(), 5, 1), 2);

    // Merging by neighbour compares the two blocks alone, within 5.
    auto pair = grid(
        4, 1, [](int c, int) { return c < 2 ? 50 : 54; }, [](int, int) { return 0.0; });
    const int two[4] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) pair[static_cast<size_t>(i)].label = two[i];
    eng::linkLabelBlocks(pair.data(), 4, 1);
    eng::mergeBlockLabelsByNeighbour(pair.data(), 4, 1);
    EXPECT_EQ(labels(pair), (std::vector<int>{1, 1, 1, 1}));
    for (int i = 0; i < 4; ++i) pair[static_cast<size_t>(i)].label = two[i];
    pair[2].mean = pair[3].mean = 56;
    eng::linkLabelBlocks(pair.data(), 4, 1);
    eng::mergeBlockLabelsByNeighbour(pair.data(), 4, 1);
    EXPECT_EQ(labels(pair), (std::vector<int>{1, 1, 2, 2}));
}

// A grey page dark over its left third, with text-like strokes on light paper elsewhere.
Pict bandedTextPage(int32_t w, int32_t h) {
    return vqtest::makeGray(w, h, [w](int32_t x, int32_t y) {
        if (x < w / 3) return uint8_t{40};
        const bool stroke = x % 17 < 3 && y % 30 > 6;
        return uint8_t{stroke ? uint8_t{30} : uint8_t{215}};
    });
}

TEST(BlockSegmentation, EntryPointsWriteNoPixel) {
    Pict page = bandedTextPage(260, 180);
    for (const int which : {0, 1}) {
        Pict out;
        const int status = which == 0 ? eng::segmentGrayImage25(page.get(), out.get())
                                      : eng::segmentGrayImageByBlocks(page.get(), out.get());
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out->depth, 1);
        EXPECT_EQ(out->width, 260);
        EXPECT_EQ(out->height, 180);
        EXPECT_EQ(vqtest::countBits(*out), 0);
    }
    Pict bits = vqtest::makeImage(16, 16, 1), out;
    EXPECT_EQ(eng::segmentGrayImage25(bits.get(), out.get()), -132);
    EXPECT_EQ(eng::segmentGrayImageByBlocks(bits.get(), out.get()), -132);
}

#ifdef VQ_FAULT_INJECTION
TEST(BlockSegmentation, RefusedMemoryClearsTheOutput) {
    Pict page = bandedTextPage(260, 180);
    for (const int which : {0, 1}) {
        Pict out;
        const int16_t status = vqtest::runUntilNoRefusal(
            40, 3,
            [&] {
                ClearCPictInfo(out.get());
                return static_cast<int16_t>(
                    which == 0 ? eng::segmentGrayImage25(page.get(), out.get())
                               : eng::segmentGrayImageByBlocks(page.get(), out.get()));
            },
            [&](int16_t s, long n) {
                EXPECT_EQ(s, -111) << which << " " << n;
                EXPECT_EQ(out->data, nullptr) << which << " " << n;
            });
        EXPECT_EQ(status, 1);
    }
}
#endif

}  // namespace
