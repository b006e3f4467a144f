// Speck removal and the image library's component labelling with its two pools.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bit_images.h"
#include "common_boxes.h"
#include "noise_labelling.h"
#include "noise_pool_stats.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

using vi::NoisePool;
using vqtest::bitAt;
using vqtest::Pict;
using vqtest::RefComponent;

namespace {

// Both pools empty at the start and the end of a test.
struct NoisePools {
    NoisePools() { resetNoisePools(); }
    ~NoisePools() { freeNoisePools(); }
};

// The reference's components with their pixel counts dropped (this labelling carries none).
std::vector<RefComponent> withoutCounts(std::vector<RefComponent> components) {
    for (RefComponent &c : components) c.pixels = 0;
    return components;
}

TEST(RunComponents, MatchesFloodFillWithoutPixelCounts) {
    NoisePools pools;
    const struct {
        int32_t width, height;
        double density;
    } shapes[] = {{61, 47, 0.3}, {37, 83, 0.5}, {125, 19, 0.62}, {9, 9, 0.8}};
    for (const auto &s : shapes) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " seed " << seed);
            Pict image = vqtest::makeNoise(s.width, s.height, seed, s.density, true);
            COMP_BOX *list = nullptr;
            const VIRect whole = {0, 0, image->cje * 8 - 1, s.height - 1};
            ASSERT_EQ(labelRunComponents(&list, image.get(), &whole, 0, 1000000, 1), VI_OK);
            EXPECT_EQ(vqtest::boxesOfList(list),
                      withoutCounts(
                          vqtest::floodComponents(*image, 0, 0, image->cje * 8 - 1, s.height - 1)));
            for (const COMP_BOX *b = list->next; b != list; b = b->next) {
                EXPECT_EQ(b->kind, -1);
                EXPECT_EQ(b->group, 0);
            }
            releaseImgBoxList(&list);
            EXPECT_EQ(list, nullptr);
        }
    }
}

TEST(RunComponents, RectanglesAndLimits) {
    NoisePools pools;
    Pict image = vqtest::makeBits(32, 12);
    vqtest::setBitAt(*image, 4, 4);
    vqtest::setBitAt(*image, 5, 5);  // touching at a corner: one component
    vqtest::fillBits(*image, 10, 0, 10, 11);
    COMP_BOX *list = nullptr;
    const VIRect column = {10, 0, 10, 11};  // one pixel wide: not labelled
    ASSERT_EQ(labelRunComponents(&list, image.get(), &column, 0, 100, 1), VI_OK);
    EXPECT_EQ(list, nullptr);
    ASSERT_EQ(labelRunComponents(&list, image.get(), nullptr, 0, 100, 1), VI_OK);
    EXPECT_EQ(vqtest::boxesOfList(list),
              (std::vector<RefComponent>{{10, 0, 10, 11, 0}, {4, 4, 5, 5, 0}}));
    // Keeping the maximum gives 0 and releases the list, earlier boxes included.
    EXPECT_EQ(labelRunComponents(&list, image.get(), nullptr, 0, 2, 1), VI_NOTHING);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(labelRunComponents(&list, nullptr, nullptr, 0, 2, 1), VI_OK);
}

// Pools: 500 run nodes and 300 boxes a block, tables of 20 and 10 entries; a reset or free
// releases every block.
TEST(NoisePoolsTest, ParametersResetAndFree) {
    NoisePools pools;
    EXPECT_FALSE(vi::noisePoolStats(NoisePool::Run).hasTable);
    ASSERT_NE(allocRunNode(), nullptr);
    ASSERT_NE(allocImgBoxNode(), nullptr);
    eng::PoolStats run = vi::noisePoolStats(NoisePool::Run);
    eng::PoolStats box = vi::noisePoolStats(NoisePool::Box);
    EXPECT_EQ(run.capacity, 20);
    EXPECT_EQ(run.perBlock, 500);
    EXPECT_EQ(run.freeNodes, 499);
    EXPECT_EQ(box.capacity, 10);
    EXPECT_EQ(box.perBlock, 300);
    for (int i = 0; i < 300 * 10; ++i) ASSERT_NE(allocImgBoxNode(), nullptr);
    EXPECT_EQ(vi::noisePoolStats(NoisePool::Box).capacity, 13) << "grows by 3";
    ASSERT_EQ(initRunNodePool(), 1);
    run = vi::noisePoolStats(NoisePool::Run);
    EXPECT_EQ(run.blocks, 0);
    EXPECT_EQ(run.capacity, 20);
    resetNoisePools();
    EXPECT_FALSE(vi::noisePoolStats(NoisePool::Run).hasTable);
    EXPECT_FALSE(vi::noisePoolStats(NoisePool::Box).hasTable);
}

// The shared box-list operations in this library's build use its own box pool.
TEST(NoisePoolsTest, SharedListOperationsUseTheBoxPool) {
    NoisePools pools;
    COMP_BOX *list = nullptr;
    COMP_BOX *a = appendImgBoxNode(&list);
    COMP_BOX *b = appendImgBoxNode(&list);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(list->kind, -1);
    a->box[1] = 9;
    b->box[1] = 3;
    EXPECT_EQ(countBoxList(list), 2);
    sortBoxListByTop(list);
    EXPECT_EQ(list->next, b);
    const int freeBefore = vi::noisePoolStats(NoisePool::Box).freeNodes;
    EXPECT_EQ(unlinkImgBoxNode(a), b);
    EXPECT_EQ(vi::noisePoolStats(NoisePool::Box).freeNodes, freeBefore + 1);
    COMP_BOX *other = nullptr;
    ASSERT_EQ(moveBoxList(&list, &other), 1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(countBoxList(other), 1);
    EXPECT_EQ(deleteBoxNode(b), other);
    freeBoxList(&other);
    EXPECT_EQ(vi::noisePoolStats(NoisePool::Box).freeNodes, 300);
}

// Size 32 at 400 dpi is 5 pixels: 2 x 2 and 3 x 2 specks go, 3 x 3 stays; 300 dpi gives 3 and
// 600 dpi 7.
TEST(NoiseReduction, SizeScalesWithResolution) {
    NoisePools pools;
    const struct {
        int16_t dpi;
        bool keeps[4];  // 2x2 (4), 3x2 (5), 3x3 (6), 4x4 (8)
    } cases[] = {{400, {false, false, true, true}},
                 {300, {true, true, true, true}},
                 {600, {false, false, false, true}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dpi);
        Pict image = vqtest::makeBits(64, 16, c.dpi);
        vqtest::fillBits(*image, 2, 2, 3, 3);
        vqtest::fillBits(*image, 10, 2, 12, 3);
        vqtest::fillBits(*image, 20, 2, 22, 4);
        vqtest::fillBits(*image, 30, 2, 33, 5);
        ASSERT_EQ(VIAutoNoiseReduction(image.get()), VI_OK);
        EXPECT_EQ(bitAt(*image, 2, 2), c.keeps[0]);
        EXPECT_EQ(bitAt(*image, 10, 2), c.keeps[1]);
        EXPECT_EQ(bitAt(*image, 20, 2), c.keeps[2]);
        EXPECT_EQ(bitAt(*image, 30, 2), c.keeps[3]);
        EXPECT_FALSE(vi::noisePoolStats(NoisePool::Run).hasTable) << "pools freed after";
        EXPECT_FALSE(vi::noisePoolStats(NoisePool::Box).hasTable);
    }
}

// A speck's whole bounding box is painted white, a pixel of another component inside with it;
// the rectangle limits the work.
TEST(NoiseReduction, WholeBoxesAndRectangles) {
    NoisePools pools;
    Pict image = vqtest::makeBits(64, 16, 400);
    vqtest::setBitAt(*image, 4, 4);
    vqtest::setBitAt(*image, 6, 6);         // not touching: its own speck
    vqtest::fillBits(*image, 5, 9, 30, 9);  // a line
    vqtest::setBitAt(*image, 7, 8);         // joins the line: its box reaches row 8
    vqtest::setBitAt(*image, 40, 4);
    const VIRect left = {0, 0, 31, 15};
    ASSERT_EQ(VINoiseReduction(image.get(), &left, 32), VI_OK);
    EXPECT_FALSE(bitAt(*image, 4, 4));
    EXPECT_FALSE(bitAt(*image, 6, 6));
    EXPECT_TRUE(bitAt(*image, 7, 8));
    EXPECT_TRUE(bitAt(*image, 40, 4)) << "outside the rectangle";
    // An L-shaped speck (size 14 under 16 at size 100) is painted over its whole box, which
    // takes three pixels of a long line passing through it without touching it.
    Pict cross = vqtest::makeBits(64, 16, 400);
    vqtest::fillBits(*cross, 20, 5, 26, 5);
    vqtest::fillBits(*cross, 20, 5, 20, 11);
    vqtest::fillBits(*cross, 24, 10, 60, 10);
    ASSERT_EQ(VINoiseReduction(cross.get(), nullptr, 100), VI_OK);
    EXPECT_FALSE(bitAt(*cross, 26, 10));
    EXPECT_TRUE(bitAt(*cross, 27, 10));
    EXPECT_EQ(vqtest::countBits(*cross), 37 - 3);
    Pict flat = vqtest::makeBits(64, 1, 400);
    vqtest::setBitAt(*flat, 3, 0);
    ASSERT_EQ(VINoiseReduction(flat.get(), nullptr, 32), VI_OK);
    EXPECT_TRUE(bitAt(*flat, 3, 0)) << "one row high: nothing labelled";
}

// Size 0 erases nothing by size, but over 5000 specks of size 2 to 4 all go.
TEST(NoiseReduction, FloodsOfSpecks) {
    NoisePools pools;
    for (int specks : {5000, 5001}) {
        Pict image = vqtest::makeBits(220, 102, 400);
        int placed = 0;
        for (int32_t y = 0; y < 102 && placed < specks; y += 2) {
            for (int32_t x = 0; x < 200 && placed < specks; x += 2, ++placed) {
                vqtest::setBitAt(*image, x, y);
            }
        }
        vqtest::fillBits(*image, 205, 90, 215, 101);
        ASSERT_EQ(VINoiseReduction(image.get(), nullptr, 0), VI_OK);
        EXPECT_EQ(vqtest::countBits(*image), 11 * 12 + (specks == 5000 ? 5000 : 0)) << specks;
    }
}

TEST(NoiseReduction, RefusesOtherDepths) {
    Pict grey = vqtest::makeImage(8, 8, 8);
    EXPECT_EQ(VINoiseReduction(grey.get(), nullptr, 32), VI_ERR_PARAM);
    EXPECT_EQ(VIAutoNoiseReduction(grey.get()), VI_ERR_PARAM);
    EXPECT_EQ(VIAutoNoiseReduction(nullptr), VI_ERR_PARAM);
    Pict empty = vqtest::makeBits(8, 8);
    IFREE(empty->data, 0);
    empty->data = nullptr;
    EXPECT_EQ(VIAutoNoiseReduction(empty.get()), VI_OK);
}

// Mode 1 of the global binarisation removes the specks of its result.
TEST(NoiseReduction, BinarisationModeOneRemovesSpecks) {
    Pict grey = vqtest::makeGray(
        64, 32,
        [](int32_t x, int32_t y) {
            if (x == 5 && y == 5) return 0;                        // a speck
            if (x >= 20 && x < 40 && y >= 10 && y < 20) return 0;  // a block
            return 200;
        },
        400);
    Pict plain, cleaned;
    ASSERT_EQ(VIMakeBinDataByThreshold(grey.get(), plain.get(), 100, 0), VI_OK);
    ASSERT_EQ(VIMakeBinDataByThreshold(grey.get(), cleaned.get(), 100, 1), VI_OK);
    EXPECT_TRUE(bitAt(*plain, 5, 5));
    EXPECT_FALSE(bitAt(*cleaned, 5, 5));
    EXPECT_EQ(vqtest::countBits(*cleaned), 200);
}

#ifdef VQ_FAULT_INJECTION
TEST(NoiseReduction, OutOfMemory) {
    Pict image = vqtest::makeNoise(300, 60, 8, 0.3, false, 400);
    int failures = 0;
    for (long n = 0; n < 12; ++n) {
        vktalloc9FailAfter(n);
        const int16_t status = VIAutoNoiseReduction(image.get());
        vktalloc9FailAfter(-1);
        if (status == VI_ERR_MEMORY) {
            ++failures;
            EXPECT_FALSE(vi::noisePoolStats(NoisePool::Run).hasTable);
        } else {
            EXPECT_EQ(status, VI_OK);
        }
    }
    EXPECT_GE(failures, 4);
}
#endif

}  // namespace
