// The engine's component labelling and ink counts, against a flood-fill reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common_boxes.h"
#include "bit_images.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

using enginetest::PoolScope;
using vqtest::RefComponent;

namespace {

int sizeOf(const RefComponent &c) {
    return (c.right - c.left + 1) + (c.bottom - c.top + 1);
}

struct Labelled {
    int status;
    std::vector<RefComponent> boxes;
};

Labelled label(CPict *image, std::vector<int32_t> rect, int16_t scale, int32_t minSize,
               int32_t maxCount, int32_t keep) {
    COMP_BOX *list = nullptr;
    Labelled l;
    l.status = labelComponentBoxes(&list, image, rect.data(), scale, minSize, maxCount, keep);
    l.boxes = vqtest::boxesOfList(list);
    freeBoxList(&list);
    return l;
}

// Seeded noise of odd sizes and several densities, the row padding included: the boxes and
// pixel counts are the flood fill's, over the whole padded image and over a sub-rectangle.
TEST(ComponentLabelling, MatchesFloodFillOnRandomImages) {
    PoolScope pools;
    const struct {
        int32_t width, height;
        double density;
    } shapes[] = {{61, 47, 0.3}, {37, 83, 0.5}, {125, 19, 0.62}, {9, 9, 0.8}, {200, 3, 0.45}};
    for (const auto &s : shapes) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " seed " << seed);
            vqtest::Pict image = vqtest::makeNoise(s.width, s.height, seed, s.density, true);
            const int32_t right = image->cje * 8 - 1;
            const Labelled whole =
                label(image.get(), {0, 0, right, s.height - 1}, 1, 0, 1000000, 1);
            EXPECT_EQ(whole.status, ENG_OK);
            EXPECT_EQ(whole.boxes, vqtest::floodComponents(*image, 0, 0, right, s.height - 1));

            const std::vector<int32_t> part = {3, 1, right - 5, s.height - 2};
            const Labelled inner = label(image.get(), part, 1, 0, 1000000, 1);
            EXPECT_EQ(inner.boxes, vqtest::floodComponents(*image, 3, 1, right - 5, s.height - 2));
        }
    }
}

// With a minimum and keep 0 the kept boxes are the reference's of at least that size, and the
// smaller components are erased over their whole bounding boxes.
TEST(ComponentLabelling, MinimumSizeErasesSmallComponents) {
    PoolScope pools;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        vqtest::Pict image = vqtest::makeNoise(77, 41, seed, 0.35);
        vqtest::Pict expected = vqtest::makeNoise(77, 41, seed, 0.35);
        const int32_t minSize = 4 + static_cast<int32_t>(seed);
        std::vector<RefComponent> kept;
        for (const RefComponent &c : vqtest::floodComponents(*image, 0, 0, 1000, 1000)) {
            if (sizeOf(c) >= minSize) {
                kept.push_back(c);
            } else {
                vqtest::fillBits(*expected, c.left, c.top, c.right, c.bottom, false);
            }
        }
        const Labelled l = label(image.get(), {0, 0, 1000, 1000}, 1, minSize, 1000000, 0);
        EXPECT_EQ(l.status, ENG_OK);
        EXPECT_EQ(l.boxes, kept) << seed;
        EXPECT_TRUE(vqtest::sameBits(*image, *expected)) << seed;
    }
}

TEST(ComponentLabelling, SmallCases) {
    PoolScope pools;
    {  // Two pixels touching at a corner are one component; so are two at the other diagonal.
        vqtest::Pict image = vqtest::makeBits(16, 4);
        vqtest::setBitAt(*image, 0, 0);
        vqtest::setBitAt(*image, 1, 1);
        vqtest::setBitAt(*image, 9, 1);
        vqtest::setBitAt(*image, 8, 2);
        const Labelled l = label(image.get(), {0, 0, 31, 3}, 1, 0, 1000000, 1);
        EXPECT_EQ(l.boxes, (std::vector<RefComponent>{{0, 0, 1, 1, 2}, {8, 1, 9, 2, 2}}));
    }
    {  // Minimum 5, keep 0: a 2 x 2 blob (size 4) is erased, a 3 x 2 blob (size 5) kept.
        vqtest::Pict image = vqtest::makeBits(32, 8);
        vqtest::fillBits(*image, 1, 1, 2, 2);
        vqtest::fillBits(*image, 10, 1, 12, 2);
        const Labelled l = label(image.get(), {0, 0, 31, 7}, 1, 5, 1000000, 0);
        EXPECT_EQ(l.boxes, (std::vector<RefComponent>{{10, 1, 12, 2, 6}}));
        EXPECT_EQ(vqtest::countBits(*image), 6);
        EXPECT_FALSE(vqtest::bitAt(*image, 1, 1));
    }
    {  // Keep 1 never changes the image.
        vqtest::Pict image = vqtest::makeNoise(40, 20, 9, 0.2);
        vqtest::Pict before = vqtest::makeNoise(40, 20, 9, 0.2);
        label(image.get(), {0, 0, 39, 19}, 1, 30, 1000000, 1);
        EXPECT_TRUE(vqtest::sameBits(*image, *before));
    }
    {  // Scale 2: pixels 10 to 13 of a halved record are 20 to 26 in page coordinates; the
       // rectangle and the minimum are halved first.
        vqtest::Pict half = vqtest::makeBits(32, 8);
        vqtest::fillBits(*half, 10, 2, 13, 2);
        const Labelled l = label(half.get(), {0, 0, 63, 15}, 2, 10, 1000000, 1);
        EXPECT_EQ(l.boxes, (std::vector<RefComponent>{{20, 4, 26, 4, 4}}));
        EXPECT_TRUE(label(half.get(), {0, 0, 63, 15}, 2, 12, 1000000, 1).boxes.empty());
    }
    {  // A rectangle one pixel wide is labelled; one with its sides reversed is not.
        vqtest::Pict image = vqtest::makeBits(16, 10);
        vqtest::fillBits(*image, 3, 2, 3, 7);
        EXPECT_EQ(label(image.get(), {3, 0, 3, 9}, 1, 0, 10, 1).boxes,
                  (std::vector<RefComponent>{{3, 2, 3, 7, 6}}));
        const Labelled none = label(image.get(), {5, 0, 4, 9}, 1, 0, 10, 1);
        EXPECT_EQ(none.status, ENG_OK);
        EXPECT_TRUE(none.boxes.empty());
    }
    {  // Columns run to 8 x cje: a component in the row padding is found, a rectangle beyond
       // the image is clipped.
        vqtest::Pict image = vqtest::makeBits(20, 4);
        vqtest::fillBits(*image, 25, 1, 31, 2);
        EXPECT_EQ(label(image.get(), {-50, -50, 5000, 5000}, 1, 0, 10, 1).boxes,
                  (std::vector<RefComponent>{{25, 1, 31, 2, 14}}));
    }
}

// A U shape joins two components in its last row; a W shape three, the middle arm first
// merged into the left one and then the right.
TEST(ComponentLabelling, MergesComponentsThatMeetLater) {
    PoolScope pools;
    vqtest::Pict image = vqtest::makeBits(32, 8);
    vqtest::fillBits(*image, 0, 0, 0, 5);
    vqtest::fillBits(*image, 4, 0, 4, 5);
    vqtest::fillBits(*image, 8, 0, 8, 5);
    vqtest::fillBits(*image, 0, 6, 8, 6);
    vqtest::fillBits(*image, 20, 0, 20, 3);
    vqtest::fillBits(*image, 23, 0, 23, 3);
    vqtest::fillBits(*image, 21, 4, 22, 4);
    const Labelled l = label(image.get(), {0, 0, 31, 7}, 1, 0, 10, 1);
    EXPECT_EQ(l.boxes, vqtest::floodComponents(*image, 0, 0, 31, 7));
    EXPECT_EQ(l.boxes.size(), 2u);
}

// The boxes come in the order their components end, after boxes already in the list.
TEST(ComponentLabelling, AppendsInFinishingOrder) {
    PoolScope pools;
    vqtest::Pict image = vqtest::makeBits(32, 10);
    vqtest::fillBits(*image, 0, 0, 1, 8);    // ends last
    vqtest::fillBits(*image, 10, 2, 11, 3);  // ends first
    vqtest::fillBits(*image, 20, 0, 21, 5);
    COMP_BOX *list = nullptr;
    COMP_BOX *earlier = appendBoxNode(&list);
    ASSERT_NE(earlier, nullptr);
    earlier->box[0] = 99;
    const int32_t rect[4] = {0, 0, 31, 9};
    ASSERT_EQ(labelComponentBoxes(&list, image.get(), rect, 1, 0, 100, 1), ENG_OK);
    std::vector<int> lefts;
    for (COMP_BOX *b = list->next; b != list; b = b->next) {
        lefts.push_back(b->box[0]);
        EXPECT_EQ(b->kind, -1);
        EXPECT_EQ(b->group, 0);
    }
    EXPECT_EQ(lefts, (std::vector<int>{99, 10, 20, 0}));
    freeBoxList(&list);
}

TEST(ComponentLabelling, MaximumCountGivesZeroAndNoList) {
    PoolScope pools;
    vqtest::Pict image = vqtest::makeBits(32, 12);
    for (int i = 0; i < 4; ++i) vqtest::fillBits(*image, 6 * i, 2 * i, 6 * i + 2, 2 * i + 1);
    const int32_t rect[4] = {0, 0, 31, 11};
    COMP_BOX *list = nullptr;
    ASSERT_NE(appendBoxNode(&list), nullptr);  // an existing list is freed too
    EXPECT_EQ(labelComponentBoxes(&list, image.get(), rect, 1, 0, 3, 1), ENG_NOTHING);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(labelComponentBoxes(&list, image.get(), rect, 1, 0, 4, 1), ENG_NOTHING);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(labelComponentBoxes(&list, image.get(), rect, 1, 0, 5, 1), ENG_OK);
    EXPECT_EQ(countBoxList(list), 4);
    freeBoxList(&list);
}

// 5001 single pixels: over 5000 in the smallest size class, so every box of size up to 4 goes,
// erased from the image unless keep is set; larger components stay.
TEST(ComponentLabelling, FloodOfSpecksIsRemoved) {
    PoolScope pools;
    for (int keep = 0; keep <= 1; ++keep) {
        vqtest::Pict image = vqtest::makeBits(220, 102);
        int placed = 0;
        for (int32_t y = 0; y < 102 && placed < 5001; y += 2) {
            for (int32_t x = 0; x < 200 && placed < 5001; x += 2, ++placed) {
                vqtest::setBitAt(*image, x, y);
            }
        }
        vqtest::fillBits(*image, 205, 95, 215, 101);  // size 18, beyond the three classes
        const Labelled l = label(image.get(), {0, 0, 219, 101}, 1, 0, 1000000, keep);
        EXPECT_EQ(l.status, ENG_OK);
        EXPECT_EQ(l.boxes, (std::vector<RefComponent>{{205, 95, 215, 101, 77}})) << keep;
        EXPECT_EQ(vqtest::countBits(*image), 77 + (keep ? 5001 : 0)) << keep;
    }
}

TEST(ComponentLabelling, BadArgumentsAndEmptyImages) {
    PoolScope pools;
    vqtest::Pict image = vqtest::makeBits(8, 8);
    const int32_t rect[4] = {0, 0, 7, 7};
    COMP_BOX *list = nullptr;
    EXPECT_EQ(labelComponentBoxes(nullptr, image.get(), rect, 1, 0, 10, 0), ENG_ERR_PARAM);
    EXPECT_EQ(labelComponentBoxes(&list, image.get(), nullptr, 1, 0, 10, 0), ENG_ERR_PARAM);
    EXPECT_EQ(labelComponentBoxes(&list, image.get(), rect, 0, 0, 10, 0), ENG_ERR_PARAM);
    vqtest::Pict empty;
    EXPECT_EQ(labelComponentBoxes(&list, empty.get(), rect, 1, 0, 10, 0), ENG_OK);
    EXPECT_EQ(list, nullptr);
}

#ifdef VQ_FAULT_INJECTION
// Every allocation of a labelling made to fail in turn: -111 with the list freed, and no leak.
TEST(ComponentLabelling, OutOfMemoryFreesTheList) {
    PoolScope pools;
    vqtest::Pict image = vqtest::makeNoise(300, 40, 5, 0.4);
    const int32_t rect[4] = {0, 0, 299, 39};
    int failures = 0;
    for (long n = 0; n < 40; ++n) {
        COMP_BOX *list = nullptr;
        ASSERT_NE(appendBoxNode(&list), nullptr);
        vktalloc9FailAfter(n);
        const int status = labelComponentBoxes(&list, image.get(), rect, 1, 0, 1000000, 1);
        vktalloc9FailAfter(-1);
        if (status == ENG_ERR_MEMORY) {
            ++failures;
            EXPECT_EQ(list, nullptr);
        } else {
            EXPECT_EQ(status, ENG_OK);
        }
        freeBoxList(&list);
        freeBoxNodePool();
    }
    EXPECT_GT(failures, 3);
}
#endif

// Ink counts: the rectangle shrunk by the margin, divided by the scale, clipped.
TEST(InkCounts, CountsRatiosAndRuns) {
    PoolScope pools;
    vqtest::Pict image = vqtest::makeBits(100, 100);
    vqtest::fillBits(*image, 0, 0, 99, 99);
    const int32_t all[4] = {0, 0, 99, 99};
    double ratio = -1;
    ASSERT_EQ(blackRatioInRect(&ratio, image.get(), all, 10, 1), ENG_OK);
    EXPECT_DOUBLE_EQ(ratio, 100);
    int32_t count = -1;
    ASSERT_EQ(countBlackPixelsInRect(&count, image.get(), all, 10, 1), ENG_OK);
    EXPECT_EQ(count, 82 * 82);  // (9, 9) - (90, 90)

    const int32_t thin[4] = {5, 5, 5, 40};
    count = -1;
    EXPECT_EQ(countBlackPixelsInRect(&count, image.get(), thin, 0, 1), ENG_OK);
    EXPECT_EQ(count, -1);
    ratio = -1;
    EXPECT_EQ(blackRatioInRect(&ratio, image.get(), thin, 0, 1), ENG_OK);
    EXPECT_EQ(ratio, 0);
    EXPECT_EQ(countRunsInRect(&count, image.get(), thin, 0, 1), ENG_OK);
    EXPECT_EQ(count, -1);

    // Stripes: three runs a row, a run cut by the rectangle counted once.
    vqtest::Pict stripes = vqtest::makeBits(40, 10);
    for (int x : {2, 10, 20}) vqtest::fillBits(*stripes, x, 0, x + 4, 9);
    const int32_t part[4] = {4, 0, 39, 9};
    ASSERT_EQ(countRunsInRect(&count, stripes.get(), part, 0, 1), ENG_OK);
    EXPECT_EQ(count, 30);
    ASSERT_EQ(countBlackPixelsInRect(&count, stripes.get(), part, 0, 1), ENG_OK);
    EXPECT_EQ(count, 130);  // 3 + 5 + 5 a row
    // Scale 2: the page rectangle (8, 0) - (79, 19) is (4, 0) - (39, 9) of the halved image.
    const int32_t page[4] = {8, 0, 79, 19};
    ASSERT_EQ(blackRatioInRect(&ratio, stripes.get(), page, 0, 2), ENG_OK);
    EXPECT_DOUBLE_EQ(ratio, 100.0 * 130 / (36 * 10));
    EXPECT_EQ(countRunsInRect(nullptr, stripes.get(), page, 0, 2), ENG_ERR_PARAM);
}

#ifdef VQ_FAULT_INJECTION
TEST(InkCounts, NoRunBuffer) {
    vqtest::Pict image = vqtest::makeBits(16, 16);
    const int32_t all[4] = {0, 0, 15, 15};
    int32_t count = -1;
    double ratio = -1;
    vktalloc9FailAfter(0);
    EXPECT_EQ(countBlackPixelsInRect(&count, image.get(), all, 0, 1), ENG_ERR_MEMORY);
    EXPECT_EQ(blackRatioInRect(&ratio, image.get(), all, 0, 1), ENG_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(ratio, -1);
}
#endif

}  // namespace
