// The region-split tree: its nodes, the two ways of splitting a region, the binarisation over
// its leaves and its two prints.
#include <gtest/gtest.h>

#include <string>

#include "bit_images.h"
#include "enomen.h"
#include "fault_runs.h"
#include "other_binarize.h"
#include "synthetic_images.h"

namespace {

using eng::SplitNode;
using vqtest::Pict;

// A tree released when it goes out of scope.
struct Tree {
    SplitNode *root = nullptr;
    ~Tree() { eng::freeSplitTree(&root); }
};

// Rows striped two levels apart: the top half (rows below half) in dark and mid, the rest in
// light and white.
Pict twoHalves(int32_t w, int32_t h) {
    return vqtest::makeGray(w, h, [h](int32_t, int32_t y) {
        const bool odd = y % 2 != 0;
        if (y < h / 2) return uint8_t{odd ? uint8_t{100} : uint8_t{40}};
        return uint8_t{odd ? uint8_t{230} : uint8_t{150}};
    });
}

int count(const SplitNode *root) {
    int n = 0;
    eng::countSplitNodes(root, &n);
    return n;
}

TEST(SplitTree, SmallRegionsAreNeverSplit) {
    Pict g = twoHalves(101, 300);
    const int32_t region[4] = {0, 0, 100, 299};  // 101 wide
    int32_t a[4], b[4];
    int split = -1;
    int16_t t1 = 0, t2 = 0;
    double rows = -1, cols = -1;
    EXPECT_EQ(eng::splitRegionByHistograms(a, b, &split, &t1, &t2, &rows, &cols, g.get(), region),
              1);
    EXPECT_EQ(split, 1);
    const int32_t narrow[4] = {0, 0, 99, 299};  // 100 wide
    EXPECT_EQ(eng::splitRegionByHistograms(a, b, &split, &t1, &t2, &rows, &cols, g.get(), narrow),
              0);
    EXPECT_EQ(split, 0);
    EXPECT_EQ(a[2], 99);
    const int32_t outside[4] = {1, 0, 101, 299};  // right edge past the image
    EXPECT_EQ(eng::splitRegionByHistograms(a, b, &split, &t1, &t2, &rows, &cols, g.get(), outside),
              0);

    // One node: its threshold 0 makes only pixels of value 0 black.
    Pict page = vqtest::makeGray(
        100, 80, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 10 ? 0 : 1); });
    Tree tree;
    const int32_t whole[4] = {0, 0, 99, 79};
    ASSERT_EQ(eng::buildSplitTree(&tree.root, page.get(), whole), 1);
    EXPECT_EQ(count(tree.root), 1);
    EXPECT_EQ(tree.root->threshold, 0);
    EXPECT_EQ(tree.root->open, 0);
    Pict out;
    ASSERT_EQ(eng::binarizeBySplitTree(out.get(), tree.root, page.get()), 1);
    EXPECT_EQ(vqtest::countBits(*out), 10 * 80);
}

TEST(SplitTree, LargeRegionsAreAlwaysSplit) {
    for (const bool wide : {true, false}) {
        const int32_t w = wide ? 500 : 120, h = wide ? 120 : 500;
        Pict flat = vqtest::makeGray(w, h, [](int32_t, int32_t) { return uint8_t{128}; });
        const int32_t region[4] = {0, 0, w - 1, h - 1};
        int32_t a[4], b[4];
        int split = 0;
        int16_t t1 = -1, t2 = -1;
        double rows = -1, cols = -1;
        ASSERT_EQ(
            eng::splitRegionByHistograms(a, b, &split, &t1, &t2, &rows, &cols, flat.get(), region),
            1);
        EXPECT_EQ(split, 1);
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(cols, 0);
        // Equal scores split by rows.
        EXPECT_EQ(a[3], (h - 1) / 2);
        EXPECT_EQ(b[1], (h - 1) / 2 + 1);
        EXPECT_EQ(t1, 128);
    }
}

TEST(SplitTree, HalvesOfDifferentGreyGetTheirOwnThresholds) {
    Pict g = twoHalves(151, 300);
    Tree tree;
    const int32_t region[4] = {0, 0, 150, 299};
    ASSERT_EQ(eng::buildSplitTree(&tree.root, g.get(), region), 1);
    ASSERT_EQ(count(tree.root), 3);
    ASSERT_NE(tree.root->left, nullptr);
    EXPECT_EQ(tree.root->left->region[3], 149);
    EXPECT_EQ(tree.root->right->region[1], 150);
    EXPECT_EQ(tree.root->left->threshold, 40);
    EXPECT_EQ(tree.root->right->threshold, 150);
    Pict out;
    ASSERT_EQ(eng::binarizeBySplitTree(out.get(), tree.root, g.get()), 1);
    for (int32_t y = 0; y < 300; ++y) {
        const bool dark = y % 2 == 0;  // the lower level of each half
        ASSERT_EQ(vqtest::bitAt(*out, 75, y), dark) << y;
    }
    EXPECT_EQ(vqtest::countBits(*out), 151 * 150);

    testing::internal::CaptureStdout();
    ASSERT_EQ(eng::printSplitTree(tree.root), 1);
    eng::printSplitLeaves(tree.root);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "num[3]\nlevel[0]:0(PR) \nlevel[1]:0(P0) 0(P0) \nLeaf (0)\nLeaf (0)\n");
}

TEST(SplitTree, NodesAndTheirWalks) {
    Tree tree;
    tree.root = eng::newSplitNode(nullptr);
    ASSERT_NE(tree.root, nullptr);
    SplitNode *l = eng::newSplitNode(tree.root);
    SplitNode *r = eng::newSplitNode(tree.root);
    SplitNode *ll = eng::newSplitNode(l);
    EXPECT_EQ(tree.root->left, l);
    EXPECT_EQ(tree.root->right, r);
    EXPECT_EQ(r->parent, tree.root);
    l->region[0] = 1;
    r->region[0] = 2;
    ll->region[0] = 3;
    SplitNode *found = nullptr;
    EXPECT_EQ(eng::findOpenSplitNode(&found, tree.root), 0);
    EXPECT_EQ(found, nullptr);
    ll->open = 1;
    r->open = 1;
    ASSERT_EQ(eng::findOpenSplitNode(&found, tree.root), 1);
    EXPECT_EQ(found, r);  // breadth first: level 1 before level 2
    // A third child stays unattached but knows its parent.
    SplitNode *extra = eng::newSplitNode(tree.root);
    EXPECT_EQ(extra->parent, tree.root);
    EXPECT_EQ(tree.root->right, r);
    eng::freeSplitTree(&extra);
    EXPECT_EQ(tree.root->right, r);

    // A chain far deeper than any stack frame budget is freed by climbing.
    Tree chain;
    chain.root = eng::newSplitNode(nullptr);
    SplitNode *tip = chain.root;
    for (int i = 0; i < 200000; ++i) tip = eng::newSplitNode(tip);
    eng::freeSplitTree(&chain.root);
    EXPECT_EQ(chain.root, nullptr);

    // A subtree freed alone is detached from its parent.
    eng::freeSplitTree(&l);
    EXPECT_EQ(tree.root->left, nullptr);
    EXPECT_EQ(count(tree.root), 2);
}

TEST(SplitTree, RowBalance) {
    // Even rows: the split stays in the middle.
    Pict flat = vqtest::makeGray(30, 200, [](int32_t, int32_t) { return uint8_t{90}; });
    const int32_t region[4] = {5, 0, 24, 199};
    int32_t a[4], b[4];
    int split = 0;
    ASSERT_EQ(eng::splitRegionAtRowBalance(a, b, &split, flat.get(), region), 1);
    EXPECT_EQ(split, 1);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(a[3], 100);
    EXPECT_EQ(b[1], 101);
    EXPECT_EQ(b[3], 199);
    EXPECT_EQ(b[0], 5);
    EXPECT_EQ(b[2], 24);
    // The grey mass at the bottom pulls the split down.
    Pict heavy = vqtest::makeGray(
        30, 200, [](int32_t, int32_t y) { return static_cast<uint8_t>(y < 150 ? 10 : 250); });
    ASSERT_EQ(eng::splitRegionAtRowBalance(a, b, &split, heavy.get(), region), 1);
    EXPECT_GT(a[3], 100);
    // A part whose rows are all 0 ends the search at the row it has.
    Pict black = vqtest::makeGray(
        30, 200, [](int32_t, int32_t y) { return static_cast<uint8_t>(y < 120 ? 0 : 200); });
    ASSERT_EQ(eng::splitRegionAtRowBalance(a, b, &split, black.get(), region), 1);
    EXPECT_EQ(a[3], 100);
    const int32_t outside[4] = {0, 0, 29, 200};
    EXPECT_EQ(eng::splitRegionAtRowBalance(a, b, &split, flat.get(), outside), 0);
    EXPECT_EQ(split, 0);
}

TEST(SplitTree, RegionProfilesClipTheirRectangle) {
    Pict bits = vqtest::makeBits(50, 30);
    vqtest::fillBits(*bits, 5, 5, 10, 10);
    int32_t rect[4] = {-4, 2, 500, 99};
    EXPECT_EQ(eng::measureRegionProfiles(rect, bits.get()), 1);
    EXPECT_EQ(rect[0], 0);
    EXPECT_EQ(rect[2], bits->cje * 8 - 1);
    EXPECT_EQ(rect[3], 29);
}

#ifdef VQ_FAULT_INJECTION
TEST(SplitTree, RefusedMemoryReachesTheCaller) {
    Pict g = twoHalves(151, 300);
    const int32_t region[4] = {0, 0, 150, 299};
    const int16_t built = vqtest::runUntilNoRefusal(
        20, 1,
        [&] {
            Tree tree;
            return static_cast<int16_t>(eng::buildSplitTree(&tree.root, g.get(), region));
        },
        [](int16_t s, long n) { EXPECT_EQ(s, -111) << n; });
    EXPECT_EQ(built, 1);
    Tree tree;
    ASSERT_EQ(eng::buildSplitTree(&tree.root, g.get(), region), 1);
    Pict out;
    const int16_t status = vqtest::runUntilNoRefusal(
        20, 1,
        [&] {
            ClearCPictInfo(out.get());
            return static_cast<int16_t>(eng::binarizeBySplitTree(out.get(), tree.root, g.get()));
        },
        [](int16_t s, long n) { EXPECT_EQ(s, -111) << n; });
    EXPECT_EQ(status, 1);
}
#endif

}  // namespace
