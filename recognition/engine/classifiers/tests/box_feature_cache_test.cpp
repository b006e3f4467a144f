// The features kept by box pixels: which boxes share an entry, the bound on its size, and a
// box read from its kept features reading exactly as a box computed afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bit_images.h"
#include "box_feature_cache.h"
#include "classifier_fixture.h"
#include "dic_builder.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace {

// A page with a 13 x 11 shape (an L with a dot) drawn with its top-left corner at (x, y),
// and some ink just outside it.
vqtest::Pict pageWithShape(int32_t x, int32_t y) {
    auto p = vqtest::makeBits(96, 40);
    vqtest::fillBits(*p, x, y, x + 1, y + 10);
    vqtest::fillBits(*p, x, y + 9, x + 12, y + 10);
    vqtest::setBitAt(*p, x + 8, y + 3);
    vqtest::fillBits(*p, x + 14, y, x + 15, y + 10); /* beside the box, not in it */
    return p;
}

TEST(BoxFeatureCache, EqualPixelsShareAnEntryWhereverTheyLie) {
    eng::BoxFeatureCache cache;
    auto first = pageWithShape(3, 2);
    ASSERT_EQ(cache.find(first->data, first->cje, 3, 2, 13, 11, -1), nullptr);
    cache.insert()->status = 7;
    struct Case {
        int32_t x, y;   /* where the shape is drawn */
        int32_t dx, dw; /* the box's left and width against the shape's */
        int32_t tag;
        bool found;
    } cases[] = {
        {3, 2, 0, 0, -1, true},  {8, 5, 0, 0, -1, true},   {16, 0, 0, 0, -1, true},
        {17, 9, 0, 0, -1, true}, {63, 20, 0, 0, -1, true}, {3, 2, 0, 0, 2, false},
        {3, 2, 0, 1, -1, false}, {3, 2, -1, 1, -1, false}, {40, 7, 0, 2, -1, false},
    };
    for (const Case &c : cases) {
        auto page = pageWithShape(c.x, c.y);
        const eng::BoxFeatureCache::Entry *e =
            cache.find(page->data, page->cje, c.x + c.dx, c.y, 13 + c.dw, 11, c.tag);
        EXPECT_EQ(e != nullptr, c.found) << c.x << "," << c.y << " " << c.dx << " " << c.dw;
        if (e != nullptr) {
            EXPECT_EQ(e->status, 7);
        }
    }
    /* One pixel changed inside the box is another box. */
    auto changed = pageWithShape(8, 5);
    vqtest::setBitAt(*changed, 8 + 12, 5);
    EXPECT_EQ(cache.find(changed->data, changed->cje, 8, 5, 13, 11, -1), nullptr);
    EXPECT_EQ(cache.size(), 1u);
}

TEST(BoxFeatureCache, AFullCacheStartsAgain) {
    eng::BoxFeatureCache cache;
    auto page = vqtest::makeBits(64, 64);
    for (size_t i = 0; i < eng::BoxFeatureCache::kMostEntries; ++i) {
        const int32_t tag = static_cast<int32_t>(i);
        ASSERT_EQ(cache.find(page->data, page->cje, 0, 0, 8, 8, tag), nullptr);
        cache.insert();
    }
    EXPECT_EQ(cache.size(), eng::BoxFeatureCache::kMostEntries);
    EXPECT_EQ(cache.find(page->data, page->cje, 0, 0, 8, 8, -1), nullptr);
    cache.insert();
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_NE(cache.find(page->data, page->cje, 0, 0, 8, 8, -1), nullptr);
    EXPECT_EQ(cache.find(page->data, page->cje, 0, 0, 8, 8, 0), nullptr);
}

class KeptFeaturesTest : public ClassifierTest {
protected:
    // Three shapes, 36 x 36, always ambiguous, so the fine stage runs at level 2.
    void buildThree() {
        std::vector<dicbuild::Sample> samples;
        for (int k = 0; k < 3; ++k) {
            auto p = vqtest::makeBits(48, 40);
            if (k == 0) vqtest::fillBits(*p, 15, 0, 20, 35);
            if (k == 1) vqtest::fillBits(*p, 0, 15, 35, 20);
            if (k == 2) {
                vqtest::fillBits(*p, 0, 0, 35, 35);
                vqtest::fillBits(*p, 6, 6, 29, 29, false);
            }
            samples.push_back({static_cast<uint16_t>(0x889F + k), std::move(p), {0, 0, 35, 35}});
        }
        dicbuild::Options o;
        o.level = 2;
        o.onePathTree = true;
        o.alwaysAmbiguous = true;
        ASSERT_TRUE(dicbuild::build(samples, o));
        setRecgLevel(2);
    }
    struct Reading {
        RECG recg;
        std::vector<uint8_t> dir;
        std::vector<float> vector;
    };
    Reading read(CPict *page, int32_t l, int32_t t, int32_t r, int32_t b) {
        Reading out{};
        out.recg.box[0] = l, out.recg.box[1] = t, out.recg.box[2] = r, out.recg.box[3] = b;
        EXPECT_EQ(recogCharBox(page, &out.recg, nullptr, 3), 1);
        out.dir.assign(eng::dics.work.dirFeature, eng::dics.work.dirFeature + DIR_FEATURE_SIZE);
        out.vector.assign(eng::dics.work.dictVector,
                          eng::dics.work.dictVector + eng::dics.work.dims);
        return out;
    }
    static void expectSame(const Reading &a, const Reading &b) {
        EXPECT_EQ(a.recg.candCount, b.recg.candCount);
        EXPECT_EQ(0, std::memcmp(a.recg.code, b.recg.code, sizeof a.recg.code));
        EXPECT_EQ(0, std::memcmp(a.recg.dist, b.recg.dist, sizeof a.recg.dist));
        EXPECT_EQ(0, std::memcmp(a.recg.candFlag, b.recg.candFlag, sizeof a.recg.candFlag));
        EXPECT_EQ(a.recg.recgWordB, b.recg.recgWordB);
        EXPECT_EQ(a.dir, b.dir);
        EXPECT_EQ(a.vector, b.vector);
    }
};

// Each box is read twice after a fresh start of the cache (the second reading from the kept
// features), and at another bit offset of the page; every reading equals the fresh one.
TEST_F(KeptFeaturesTest, AKeptBoxReadsAsAFreshOne) {
    buildThree();
    struct Case {
        int32_t w, h; /* the ring's size: 36 is sampled on the page, 20 and 6 are enlarged */
        int16_t zoom;
    } cases[] = {{36, 36, 2}, {36, 30, 1}, {20, 20, 2}, {20, 24, 1}, {20, 20, 0}, {6, 5, 2}};
    for (const Case &c : cases) {
        setCharZoomMode(c.zoom);
        std::vector<Reading> readings;
        for (int32_t x : {0, 5, 50}) {
            auto page = vqtest::makeBits(128, 48);
            vqtest::fillBits(*page, x, 3, x + c.w - 1, 3 + c.h - 1);
            vqtest::fillBits(*page, x + c.w / 4, 3 + c.h / 4, x + c.w - 1 - c.w / 4,
                             3 + c.h - 1 - c.h / 4, false);
            eng::mainBoxFeatures().clear();
            const Reading fresh = read(page.get(), x, 3, x + c.w - 1, 3 + c.h - 1);
            const Reading again = read(page.get(), x, 3, x + c.w - 1, 3 + c.h - 1);
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " zoom " << c.zoom);
            expectSame(fresh, again);
            readings.push_back(fresh);
        }
        expectSame(readings[0], readings[1]);
        expectSame(readings[0], readings[2]);
    }
    /* A zoom mode changed between two readings of a small box gives the new mode's reading. */
    auto page = vqtest::makeBits(64, 40);
    vqtest::fillBits(*page, 2, 2, 21, 21);
    vqtest::fillBits(*page, 7, 7, 16, 16, false);
    eng::mainBoxFeatures().clear();
    setCharZoomMode(1);
    read(page.get(), 2, 2, 21, 21);
    setCharZoomMode(0);
    const Reading kept = read(page.get(), 2, 2, 21, 21);
    eng::mainBoxFeatures().clear();
    const Reading fresh = read(page.get(), 2, 2, 21, 21);
    expectSame(kept, fresh);
}

// The level raised after a box was read at level 1 (coarse feature only): the fine stage
// computes the directional feature then, as for a fresh box.
TEST_F(KeptFeaturesTest, TheFineStageAfterACoarseOnlyReading) {
    buildThree();
    for (int32_t side : {36, 20}) {
        auto page = vqtest::makeBits(64, 48);
        vqtest::fillBits(*page, 1, 1, side, side);
        vqtest::fillBits(*page, 1 + side / 4, 1 + side / 4, side - side / 4, side - side / 4,
                         false);
        eng::mainBoxFeatures().clear();
        setRecgLevel(1);
        read(page.get(), 1, 1, side, side);
        setRecgLevel(2);
        const Reading kept = read(page.get(), 1, 1, side, side);
        eng::mainBoxFeatures().clear();
        const Reading fresh = read(page.get(), 1, 1, side, side);
        SCOPED_TRACE(side);
        expectSame(kept, fresh);
        EXPECT_NE(fresh.dir, std::vector<uint8_t>(DIR_FEATURE_SIZE, 0));
    }
}

// A box of 314 to 320 pixels is normalised whole at one bit offset and cropped to its ink at
// a larger one: the same pixels at the two offsets are two boxes.
TEST_F(KeptFeaturesTest, TheWidestBoxesAreKeptByTheirBitOffset) {
    buildThree();
    auto readAt = [&](int32_t left) {
        auto page = vqtest::makeBits(344, 48);
        vqtest::fillBits(*page, left + 40, 8, left + 270, 30);
        vqtest::fillBits(*page, left + 50, 14, left + 260, 24, false);
        return read(page.get(), left, 2, left + 315, 41);
    };
    eng::mainBoxFeatures().clear();
    const Reading whole = readAt(0);
    eng::mainBoxFeatures().clear();
    const Reading cropped = readAt(7);
    EXPECT_NE(whole.dir, cropped.dir);
    eng::mainBoxFeatures().clear();
    readAt(0);
    expectSame(readAt(7), cropped);
    expectSame(readAt(8), whole);
    EXPECT_EQ(eng::normalisationBitPhase(7, 313), 0);
    EXPECT_EQ(eng::normalisationBitPhase(7, 314), 7);
    EXPECT_EQ(eng::normalisationBitPhase(15, 320), 7);
    EXPECT_EQ(eng::normalisationBitPhase(7, 321), 0);
}

TEST_F(KeptFeaturesTest, ReleasingTheDictionariesEmptiesTheCache) {
    buildThree();
    auto page = vqtest::makeBits(64, 48);
    vqtest::fillBits(*page, 1, 1, 36, 36);
    read(page.get(), 1, 1, 36, 36);
    EXPECT_GT(eng::mainBoxFeatures().size(), 0u);
    eng::releaseTemplateDics();
    EXPECT_EQ(eng::mainBoxFeatures().size(), 0u);
}

}  // namespace
