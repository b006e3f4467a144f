// The coarse (mesh) feature with its normalisation, the directional feature and the
// distances.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "classifier_fixture.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace {

class FeatureTest : public ClassifierTest {
protected:
    void SetUp() override {
        ClassifierTest::SetUp();
        ASSERT_EQ(eng::prepareTemplateDics(0), 1);
        setCharZoomMode(2);
    }
    // The coarse feature of the box (left, top, w, h) of the page, as a recognition makes it.
    int coarse(const vqtest::Pict &page, int32_t l, int32_t t, int32_t w, int32_t h,
               std::vector<uint8_t> *out) {
        out->assign(COARSE_FEATURE_SIZE, 0);
        dir_.assign(DIR_FEATURE_SIZE, 0);
        CharPage p{page->data, page->cje, page->height};
        CharWork work{l, t, w, h, 0, dir_.data(), out->data(), nullptr};
        return eng::computeCoarseFeature(&p, &work);
    }
    std::vector<uint8_t> dir_;
};

TEST_F(FeatureTest, LonePixelMarksItsEightNeighbours) {
    auto page = vqtest::makeBits(64, 64);
    vqtest::setBitAt(*page, 10 + 7, 10 + 7);
    std::vector<uint8_t> f;
    ASSERT_EQ(coarse(page, 10, 10, 48, 48, &f), 1);
    EXPECT_EQ(eng::classifier.rescaled.data, nullptr); /* sampled directly */
    std::vector<uint8_t> expected(COARSE_FEATURE_SIZE, 0);
    expected[8] = 10;       /* horizontal: left and right cells, 5 each */
    expected[49 + 8] = 12;  /* rising diagonal: 6 each */
    expected[98 + 8] = 10;  /* vertical */
    expected[147 + 8] = 12; /* falling diagonal */
    EXPECT_EQ(f, expected);
}

TEST_F(FeatureTest, SmallBoxesAreEnlargedLargeOnesSampled) {
    auto page = vqtest::makeBits(80, 240);
    vqtest::fillBits(*page, 0, 0, 39, 239);
    std::vector<uint8_t> f;
    ASSERT_EQ(coarse(page, 0, 0, 29, 200, &f), 1);
    ASSERT_NE(eng::classifier.rescaled.data, nullptr);
    EXPECT_EQ(eng::classifier.rescaled.width, 48);
    EXPECT_EQ(eng::classifier.rescaled.height, 48);
    ASSERT_EQ(coarse(page, 0, 0, 30, 30, &f), 1);
    EXPECT_EQ(eng::classifier.rescaled.data, nullptr);
}

TEST_F(FeatureTest, TinyBoxIsEnlargedByWholeFactorsFirst) {
    auto page = vqtest::makeBits(32, 32);
    vqtest::fillBits(*page, 3, 3, 5, 7); /* ink in a 5 x 5 box at (3, 3): columns 3 .. 5 */
    std::vector<uint8_t> f;
    ASSERT_EQ(coarse(page, 3, 3, 5, 5, &f), 1);
    EXPECT_EQ(clsdouble::state().scaleCalls, 1); /* by 1 and 1, then Lagrange from 3 x 5 */
    ASSERT_NE(eng::classifier.rescaled.data, nullptr);
    EXPECT_EQ(eng::classifier.rescaled.width, 48);
    EXPECT_EQ(eng::classifier.rescaled.height, 48);
}

TEST_F(FeatureTest, WhiteBoxHasNoCharacter) {
    auto page = vqtest::makeBits(64, 64);
    std::vector<uint8_t> f;
    EXPECT_EQ(coarse(page, 0, 0, 40, 40, &f), -10);
    EXPECT_EQ(coarse(page, 0, 0, 10, 10, &f), -10);
    EXPECT_EQ(coarse(page, 0, 0, 0, 10, &f), -10);
}

TEST_F(FeatureTest, WidthOneSamplesOneColumn) {
    auto page = vqtest::makeBits(64, 64);
    vqtest::fillBits(*page, 5, 0, 5, 47);
    vqtest::fillBits(*page, 10, 0, 57, 47);
    std::vector<uint8_t> one(COARSE_FEATURE_SIZE), block(COARSE_FEATURE_SIZE);
    ASSERT_EQ(
        eng::sampleMeshFeature(page->data, page->cje, 5, 0, 1, 48, &eng::dics.work, one.data()), 1);
    ASSERT_EQ(
        eng::sampleMeshFeature(page->data, page->cje, 10, 0, 48, 48, &eng::dics.work, block.data()),
        1);
    EXPECT_EQ(one, block);
}

// The coarse feature by the plain loop: each inked sample marks the side it lies on in its
// eight neighbour cells, then the cells' patterns are summed into their blocks.
std::vector<uint8_t> plainMesh(const vqtest::Pict &page, int32_t left, int32_t top, int32_t w,
                               int32_t h) {
    uint8_t pattern[eng::kPatternSide][eng::kPatternSide] = {};
    for (int32_t j = 0; j < eng::kSampleSide; ++j) {
        const int32_t y = top + j * (h - 1) / 47, cy = j + 1;
        for (int32_t i = 0; i < eng::kSampleSide; ++i) {
            const int32_t x = left + i * (w - 1) / 47, cx = i + 1;
            if (!vqtest::bitAt(*page, x, y)) continue;
            pattern[cy - 1][cx - 1] |= 0x08;
            pattern[cy - 1][cx] |= 0x04;
            pattern[cy - 1][cx + 1] |= 0x02;
            pattern[cy][cx - 1] |= 0x10;
            pattern[cy][cx + 1] |= 0x01;
            pattern[cy + 1][cx - 1] |= 0x20;
            pattern[cy + 1][cx] |= 0x40;
            pattern[cy + 1][cx + 1] |= 0x80;
        }
    }
    const eng::MeshPatternTables &t = eng::meshPatternTables();
    std::vector<int32_t> acc(COARSE_FEATURE_SIZE, 0);
    for (int32_t r = 0; r < eng::kPatternSide; ++r) {
        for (int32_t c = 0; c < eng::kPatternSide; ++c) {
            const uint8_t p = pattern[r][c];
            const eng::MeshCell &cell = eng::dics.work.meshCells[r * eng::kPatternSide + c];
            for (int32_t b = 0; b < cell.blockCount && t.weight[p] != 0; ++b)
                acc[t.offset[p] + cell.blocks[b]] += t.weight[p];
        }
    }
    std::vector<uint8_t> out(COARSE_FEATURE_SIZE);
    for (int32_t i = 0; i < COARSE_FEATURE_SIZE; ++i) {
        out[i] = static_cast<uint8_t>(std::min(acc[i], 255));
    }
    return out;
}

// The patterns made cell by cell from the bordered ink grid give the plain loop's feature, on
// noise of several densities, boxes off the byte grid, of one column and larger than 48.
TEST_F(FeatureTest, MeshFeatureEqualsThePlainLoop) {
    auto page = vqtest::makeBits(200, 160);
    struct Box {
        int32_t left, top, w, h;
    } boxes[] = {{0, 0, 48, 48}, {3, 5, 48, 48}, {11, 2, 1, 48}, {7, 9, 130, 97}, {1, 1, 20, 150}};
    for (int percent : {2, 20, 50, 90}) {
        std::memset(page->data, 0, static_cast<size_t>(page->cje) * page->height);
        uint32_t seed = 977u + static_cast<uint32_t>(percent);
        for (int32_t y = 0; y < 160; ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                seed = seed * 1103515245u + 12345u;
                if (static_cast<int>((seed >> 16) % 100) < percent) vqtest::setBitAt(*page, x, y);
            }
        }
        for (const Box &b : boxes) {
            SCOPED_TRACE(std::to_string(percent) + "% at " + std::to_string(b.left) + "," +
                         std::to_string(b.top) + " " + std::to_string(b.w) + "x" +
                         std::to_string(b.h));
            std::vector<uint8_t> got(COARSE_FEATURE_SIZE);
            ASSERT_EQ(eng::sampleMeshFeature(page->data, page->cje, b.left, b.top, b.w, b.h,
                                             &eng::dics.work, got.data()),
                      1);
            EXPECT_EQ(got, plainMesh(page, b.left, b.top, b.w, b.h));
        }
    }
}

// The 60 x 60 grid of a box (byte-aligned 1-bit rows of an art page).
std::vector<int32_t> gridOf(const vqtest::Pict &page, int32_t left, int32_t w, int32_t h) {
    std::vector<int32_t> grid(eng::kGridRoom, 7);
    eng::normaliseCharNonlinear(page->data + left / 8, page->cje, left % 8, 0, w, h, grid.data(),
                                60, 60, 6, 6, 48, 48, 21);
    grid.resize(3600);
    return grid;
}

TEST(DirectionalFeature, NinePixelsGiveNoOutline) {
    auto page = vqtest::makeBits(32, 32);
    for (int i = 0; i < 9; ++i) vqtest::setBitAt(*page, 2 * i, 3);
    std::vector<int32_t> grid(eng::kGridRoom);
    std::vector<uint8_t> f(DIR_FEATURE_SIZE, 9);
    ASSERT_EQ(eng::computeDirectionalFeatureOfBox(page->data, page->cje, 0, 0, 20, 8, grid.data(),
                                                  f.data()),
              1);
    for (int i = 0; i < 392; ++i) ASSERT_EQ(f[i], 0) << i;
    for (int i = 392; i < 456; ++i) ASSERT_EQ(f[i], 255) << i;
    EXPECT_EQ(eng::computeDirectionalFeatureOfBox(page->data, page->cje, 0, 0, 0, 8, grid.data(),
                                                  f.data()),
              -10);
}

TEST(DirectionalFeature, BarAtTheLeftLeavesTheOtherSidesEmpty) {
    auto page = vqtest::makeBits(32, 48);
    vqtest::fillBits(*page, 0, 0, 1, 39);
    std::vector<int32_t> grid(eng::kGridRoom);
    std::vector<uint8_t> f(DIR_FEATURE_SIZE);
    ASSERT_EQ(eng::computeDirectionalFeatureOfBox(page->data, page->cje, 0, 0, 20, 40, grid.data(),
                                                  f.data()),
              1);
    for (int q = 0; q < 16; ++q) {
        EXPECT_LT(f[392 + q], 255);           /* left profile: ink at the edge */
        EXPECT_EQ(f[392 + 16 + q], 255) << q; /* right profile: empty */
    }
    /* The bar is the same seen from above and below: the up and down planes match. */
    int32_t up = 0, down = 0, left = 0, right = 0;
    for (int b = 0; b < 49; ++b) {
        right += f[b];
        up += f[98 + b];
        left += f[196 + b];
        down += f[294 + b];
    }
    EXPECT_EQ(up, down);
    /* The outline normal of the bar's long sides points left and right (planes 4 and 0). */
    EXPECT_GT(left + right, up + down);
}

// The Latin feature is the directional feature of the same box and its aspect.
TEST(LatinFeature, DirectionalFeatureAndAspect) {
    auto page = vqtest::makeBits(64, 64);
    vqtest::fillBits(*page, 9, 2, 14, 41);
    vqtest::fillBits(*page, 9, 2, 30, 6);
    std::vector<int32_t> grid(eng::kGridRoom);
    std::vector<uint8_t> dir(DIR_FEATURE_SIZE), latin(eng::kLatinFeatureSize);
    struct Box {
        int32_t w, h, aspect;
    };
    for (const Box &b : {Box{22, 40, 90}, Box{30, 6, 10}, Box{6, 40, 255}}) {
        ASSERT_EQ(eng::computeDirectionalFeatureOfBox(page->data, page->cje, 9, 2, b.w, b.h,
                                                      grid.data(), dir.data()),
                  1);
        ASSERT_EQ(eng::computeLatinFeatureOfBox(page->data, page->cje, 9, 2, b.w, b.h, grid.data(),
                                                latin.data()),
                  1);
        EXPECT_TRUE(std::equal(dir.begin(), dir.end(), latin.begin())) << b.w;
        EXPECT_EQ(latin[456], b.aspect) << b.w;
    }
    EXPECT_EQ(eng::computeLatinFeatureOfBox(page->data, page->cje, 9, 2, 10, 0, grid.data(),
                                            latin.data()),
              -10);
}

TEST(DirectionalFeature, WideBoxesAreSampledTo320Columns) {
    /* 321 x 10 with ink at its four edges: sampled at i x 320 / 319. */
    auto wide = vqtest::makeBits(336, 10);
    auto sampled = vqtest::makeBits(320, 10);
    for (int32_t x : {0, 100, 250, 320}) vqtest::fillBits(*wide, x, 0, x, 9);
    for (int32_t i = 0; i < 320; ++i) {
        const int32_t x = i * 320 / 319;
        if (vqtest::bitAt(*wide, x, 0)) vqtest::fillBits(*sampled, i, 0, i, 9);
    }
    vqtest::fillBits(*wide, 0, 0, 320, 0);
    vqtest::fillBits(*sampled, 0, 0, 319, 0);
    EXPECT_EQ(gridOf(wide, 0, 321, 10), gridOf(sampled, 0, 320, 10));

    /* 320 x 10 from bit offset 1 takes the sampled path too, with the same pixels. */
    auto shifted = vqtest::makeBits(336, 10);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 320; ++x) {
            if (vqtest::bitAt(*sampled, x, y)) vqtest::setBitAt(*shifted, x + 1, y);
        }
    }
    EXPECT_EQ(gridOf(shifted, 1, 320, 10), gridOf(sampled, 0, 320, 10));
}

// The density rule scales the weight of ink with the box but not that of the white around
// strokes, so one shape at two sizes gives nearly, not exactly, the same grid; a solid block
// gives exactly the same.
TEST(DirectionalFeature, OneShapeAtTwoSizesGivesNearlyOneGrid) {
    auto small = vqtest::makeBits(16, 16);
    auto large = vqtest::makeBits(32, 32);
    /* An L: a bar down the left and one along the bottom. */
    vqtest::fillBits(*small, 0, 0, 2, 11);
    vqtest::fillBits(*small, 0, 9, 11, 11);
    vqtest::fillBits(*large, 0, 0, 5, 23);
    vqtest::fillBits(*large, 0, 18, 23, 23);
    const auto a = gridOf(small, 0, 12, 12), b = gridOf(large, 0, 24, 24);
    int diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff += a[i] != b[i];
    EXPECT_LT(diff, 48 * 48 * 15 / 100);
    auto solidSmall = vqtest::makeBits(16, 16), solidLarge = vqtest::makeBits(40, 40);
    vqtest::fillBits(*solidSmall, 0, 0, 9, 5);
    vqtest::fillBits(*solidLarge, 0, 0, 29, 15);
    EXPECT_EQ(gridOf(solidSmall, 0, 10, 6), gridOf(solidLarge, 0, 30, 16));
}

TEST(Distances, BoundStopsAfterAGroup) {
    std::vector<uint8_t> a(196, 10), b(196, 0);
    EXPECT_EQ(eng::coarseDistance(a.data(), b.data(), 196, INT32_MAX), 196 * 100);
    EXPECT_EQ(eng::coarseDistance(a.data(), b.data(), 196, 100), 800); /* first group */
    EXPECT_EQ(eng::coarseDistance(a.data(), b.data(), 5, 0), 500);     /* remainder unchecked */
    std::vector<float> fa(20, 1.0f), fb(20, 0.0f);
    EXPECT_FLOAT_EQ(eng::fineDistance(fa.data(), fb.data(), 20, 100), 20);
    EXPECT_FLOAT_EQ(eng::fineDistance(fa.data(), fb.data(), 20, 7), 8);
    std::vector<uint8_t> c(7, 255);
    EXPECT_EQ(eng::dotBytes(7, c.data(), c.data()), 7 * 255 * 255);
}

// The coarse distance against the plain sum of squares, on differences of either sign up to
// 255 and counts that leave a remainder.
TEST(Distances, CoarseDistanceIsTheSumOfSquares) {
    for (int32_t count : {0, 7, 8, 13, 196}) {
        std::vector<uint8_t> a(count), b(count);
        int32_t expected = 0;
        for (int32_t i = 0; i < count; ++i) {
            a[i] = static_cast<uint8_t>(i % 3 == 0 ? 255 : (i * 37) % 256);
            b[i] = static_cast<uint8_t>(i % 3 == 1 ? 255 : (i * 91) % 256);
            expected += (a[i] - b[i]) * (a[i] - b[i]);
        }
        EXPECT_EQ(eng::coarseDistance(a.data(), b.data(), count, INT32_MAX), expected) << count;
        EXPECT_EQ(eng::coarseDistance(b.data(), a.data(), count, INT32_MAX), expected) << count;
    }
}

// Every row's sum is added in the order of the inputs, whatever the count of rows and
// whether the row is read from the interleaved copy or from its own array: the result
// equals the plain loop bit for bit, also when fewer values than a row holds are used.
TEST(Distances, ProjectedRowsEqualThePlainSums) {
    const int32_t length = 37;
    std::vector<float> input(length);
    for (int32_t j = 0; j < length; ++j) input[j] = 1.0f / static_cast<float>(j + 3) - 0.1f;
    for (int32_t count : {1, 4, 8, 11, 17, 27}) {
        std::vector<std::vector<float>> rows(count, std::vector<float>(length));
        std::vector<const float *> pointers;
        for (int32_t k = 0; k < count; ++k) {
            for (int32_t j = 0; j < length; ++j) {
                rows[k][j] = static_cast<float>((k * 7 + j * 13) % 19) * 0.37f - 3.0f;
            }
            pointers.push_back(rows[k].data());
        }
        std::vector<float> interleaved(eng::interleavedRowsSize(count, length));
        eng::interleaveRows(pointers.data(), count, length, interleaved.data());
        for (int32_t used : {length, length - 5}) {
            std::vector<float> out(count);
            eng::projectRows(pointers.data(), interleaved.data(), length, count, input.data(), used,
                             out.data());
            for (int32_t k = 0; k < count; ++k) {
                float sum = 0;
                for (int32_t j = 0; j < used; ++j) sum += rows[k][j] * input[j];
                EXPECT_EQ(out[k], sum) << count << " " << k << " " << used;
            }
        }
    }
}

// Values of either sign with a few repeats, from a fixed linear congruential sequence.
std::vector<float> floatValues(int32_t count, uint32_t seed) {
    std::vector<float> v(count);
    for (float &x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(static_cast<int32_t>(seed >> 20) % 97) * 0.173f - 8.0f;
    }
    return v;
}

// The coarse distance checked once in eight groups gives the plain group-by-group loop's
// value, also where it stops inside a block and with a remainder.
TEST(Distances, CoarseDistanceStopsWhereThePlainLoopStops) {
    auto plain = [](const uint8_t *a, const uint8_t *b, int32_t count, int32_t bound) {
        int32_t sum = 0, i = 0;
        for (; i + 8 <= count; i += 8) {
            for (int32_t k = i; k < i + 8; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
            if (sum > bound) return sum;
        }
        for (; i < count; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
        return sum;
    };
    for (int32_t count : {0, 7, 8, 63, 64, 65, 130, 196, 200}) {
        std::vector<uint8_t> a(count), b(count);
        for (int32_t i = 0; i < count; ++i) {
            a[i] = static_cast<uint8_t>((i * 37 + 11) % 256);
            b[i] = static_cast<uint8_t>(i % 5 == 0 ? 255 - a[i] : (i * 91) % 256);
        }
        const int32_t total = plain(a.data(), b.data(), count, INT32_MAX);
        for (int32_t bound : {-1, 0, 1000, total / 3, total / 2, total - 1, total, INT32_MAX}) {
            EXPECT_EQ(eng::coarseDistance(a.data(), b.data(), count, bound),
                      plain(a.data(), b.data(), count, bound))
                << count << " " << bound;
        }
    }
}

// Each lane of the side-by-side float distances is the one-at-a-time distance bit for bit,
// for every lane count, lengths with and without a remainder (one and more blocks of forty
// values), and bounds that stop lanes at different places (none, some, all, a bound that is
// not a number).
TEST(Distances, LanesEqualTheOneAtATimeDistances) {
    for (int32_t count : {0, 3, 5, 8, 13, 40, 64, 71, 83, 125}) {
        const std::vector<float> a = floatValues(count, 7);
        std::vector<std::vector<float>> b;
        std::vector<const float *> pointers;
        for (int32_t l = 0; l < 8; ++l) b.push_back(floatValues(count, 100 + l));
        b[3] = a; /* a zero distance */
        for (const auto &v : b) pointers.push_back(v.data());
        std::vector<std::vector<uint8_t>> shifted;
        std::vector<const float *> unaligned;
        for (int32_t l = 0; l < 8; ++l) {
            const size_t shift = 1 + l % 3;
            shifted.emplace_back(shift + sizeof(float) * static_cast<size_t>(count));
            if (count > 0)
                std::memcpy(shifted[l].data() + shift, b[l].data(), sizeof(float) * count);
            unaligned.push_back(reinterpret_cast<const float *>(shifted[l].data() + shift));
        }
        const float whole = eng::fineDistance(a.data(), b[0].data(), count, 3.0e38f);
        for (float bound : {-1.0f, 0.0f, 1.0f, whole / 4, whole / 2, whole, 3.0e38f, NAN}) {
            for (int32_t lanes = 1; lanes <= 8; ++lanes) {
                float fine[8], fives[8], offFine[8];
                eng::fineDistances(a.data(), pointers.data(), lanes, count, bound, fine);
                // The same vectors off a 4-byte boundary, as the fine templates lie in their
                // file's mapping.
                eng::fineDistances(a.data(), unaligned.data(), lanes, count, bound, offFine);
                EXPECT_EQ(std::memcmp(offFine, fine, sizeof(float) * lanes), 0)
                    << count << " " << bound << " " << lanes;
                eng::fivesDistances(a.data(), pointers.data(), lanes, count, bound, fives);
                for (int32_t l = 0; l < lanes; ++l) {
                    const float f = eng::fineDistance(a.data(), pointers[l], count, bound);
                    const float g = eng::fivesDistance(a.data(), pointers[l], count, bound);
                    EXPECT_EQ(std::memcmp(&fine[l], &f, sizeof f), 0)
                        << count << " " << bound << " " << lanes << " " << l;
                    EXPECT_EQ(std::memcmp(&fives[l], &g, sizeof g), 0)
                        << count << " " << bound << " " << lanes << " " << l;
                }
            }
        }
    }
}

// A best-three search whose bound tightens inside a group of eight takes the same templates
// at the same distances as one distance at a time, also when a partial sum equals the new
// bound exactly (the five-value distance accepts that sum); for the fine distance, also when
// each group's lanes are computed once under the bound at its start (takeUnderOneBound).
TEST(Distances, SideBySideSearchTakesWhatOneAtATimeTakes) {
    const int32_t count = 10;
    const std::vector<float> a(count, 0.0f);
    // Vector k holds p at value 0, q at value 5 and 1 elsewhere: the five-value distance
    // checks p^2 + 4, then p^2 + q^2 + 8. The third vector sets the bound to 13 inside the
    // first group of eight, which (3, 4) then meets exactly after its first five values.
    const std::pair<float, float> pq[] = {{3, 3}, {2, 2}, {4, 4}, {1, 1}, {2, 1}, {2, 1},
                                          {3, 4}, {5, 5}, {2, 2}, {3, 3}, {1, 1}, {3, 4}};
    std::vector<std::vector<float>> b;
    for (const auto &[p, q] : pq) {
        std::vector<float> v(count, 1.0f);
        v[0] = p;
        v[5] = q;
        b.push_back(v);
    }
    using Distance = float (*)(const float *, const float *, int32_t, float);
    using Lanes = void (*)(const float *, const float *const *, int32_t, int32_t, float, float *);
    struct Kind {
        Distance one;
        Lanes lanes;
        bool oneBound; /* stops only strictly above the bound */
    };
    const Kind kinds[] = {{eng::fineDistance, eng::fineDistances, true},
                          {eng::fivesDistance, eng::fivesDistances, false}};
    enum Mode { kOneAtATime, kSideBySide, kUnderOneBound };
    for (const auto &[one, lanes, oneBound] : kinds) {
        auto search = [&](Mode mode) {
            std::vector<float> best(3, 3.0e30f);
            float bound = best[2];
            std::vector<std::pair<size_t, float>> taken;
            auto take = [&](size_t k, float d) {
                if (!(d <= bound)) return;
                taken.emplace_back(k, d);
                best[2] = d;
                std::sort(best.begin(), best.end());
                bound = best[2];
            };
            for (size_t from = 0; from < b.size(); from += 8) {
                const int32_t n = static_cast<int32_t>(std::min<size_t>(8, b.size() - from));
                if (mode == kOneAtATime) {
                    for (int32_t l = 0; l < n; ++l)
                        take(from + l, one(a.data(), b[from + l].data(), count, bound));
                    continue;
                }
                std::vector<const float *> vecs;
                for (int32_t l = 0; l < n; ++l) vecs.push_back(b[from + l].data());
                auto distances = [&](const float *const *v, int32_t m, float first, float *out) {
                    lanes(a.data(), v, m, count, first, out);
                };
                auto takeLane = [&](int32_t l, float d) { take(from + l, d); };
                if (mode == kSideBySide) {
                    eng::takeSideBySide(vecs.data(), n, bound, distances, takeLane);
                } else {
                    eng::takeUnderOneBound(vecs.data(), n, bound, distances, takeLane);
                }
            }
            return taken;
        };
        const auto expected = search(kOneAtATime);
        EXPECT_GT(expected.size(), 3u);
        EXPECT_EQ(search(kSideBySide), expected);
        if (oneBound) {
            EXPECT_EQ(search(kUnderOneBound), expected);
        }
    }
}

// A best-k search over many templates (the fine search's rule: refuse above the bound, a
// template of a code already listed replaces it only when nearer, the k-th distance is the
// bound) takes the same templates at the same distances whether each distance is computed
// under the bound in force or eight at a time under the bound at the start of their group, for
// list sizes that tighten the bound often or seldom, and lengths with a remainder.
TEST(Distances, FineSearchUnderOneBoundTakesWhatOneAtATimeTakes) {
    for (const auto &[count, listSize] : {std::pair{37, 3}, std::pair{64, 10}, std::pair{103, 1}}) {
        const std::vector<float> a = floatValues(count, 5);
        std::vector<std::vector<float>> b;
        for (uint32_t k = 0; k < 300; ++k) {
            b.push_back(floatValues(count, 1000 + k));
            // Some templates near the box, so the bound tightens through the search.
            if (k % 7 == 0) {
                for (int32_t i = 0; i < count; ++i) b.back()[i] = a[i] + 0.01f * b.back()[i];
            }
        }
        auto search = [&](bool underOneBound) {
            std::vector<std::pair<size_t, float>> list;  // (template, distance), nearest first
            float bound = 3.0e38f;
            auto take = [&](size_t k, float d) {
                if (d > bound) return;
                const size_t code = k % 50;
                auto same = std::find_if(list.begin(), list.end(),
                                         [&](const auto &e) { return e.first % 50 == code; });
                if (same != list.end()) {
                    if (same->second <= d) return;
                    list.erase(same);
                }
                auto at = std::upper_bound(
                    list.begin(), list.end(), d,
                    [](float x, const std::pair<size_t, float> &e) { return x < e.second; });
                list.insert(at, {k, d});
                if (list.size() > static_cast<size_t>(listSize)) list.pop_back();
                if (list.size() == static_cast<size_t>(listSize)) bound = list.back().second;
            };
            for (size_t from = 0; from < b.size(); from += 8) {
                const int32_t n = static_cast<int32_t>(std::min<size_t>(8, b.size() - from));
                if (!underOneBound) {
                    for (int32_t l = 0; l < n; ++l) {
                        take(from + l,
                             eng::fineDistance(a.data(), b[from + l].data(), count, bound));
                    }
                    continue;
                }
                std::vector<const float *> vecs;
                for (int32_t l = 0; l < n; ++l) vecs.push_back(b[from + l].data());
                eng::takeUnderOneBound(
                    vecs.data(), n, bound,
                    [&](const float *const *v, int32_t m, float first, float *out) {
                        eng::fineDistances(a.data(), v, m, count, first, out);
                    },
                    [&](int32_t l, float d) { take(from + l, d); });
            }
            return list;
        };
        const auto expected = search(false);
        EXPECT_EQ(expected.size(), static_cast<size_t>(listSize)) << count;
        EXPECT_EQ(search(true), expected) << count << " " << listSize;
    }
}

// The density's roots taken four at a time equal the integer square root of the integer
// quotient, computed here without floating point, at the largest K a 320 x 320 box gives,
// quotients just below and at perfect squares and divisors up to the largest (4 H x 4 W);
// entries with divisor 0 keep their value, also in the tail after the last group of four.
TEST(DirectionalFeature, DensityRootsAreTheIntegerRoots) {
    // The largest s with s^2 <= v, by bisection.
    auto exactRoot = [](uint32_t v) {
        uint64_t lo = 0, hi = 65536;
        while (hi - lo > 1) {
            const uint64_t mid = (lo + hi) / 2;
            (mid * mid <= v ? lo : hi) = mid;
        }
        return static_cast<uint32_t>(lo);
    };
    for (uint32_t K : {900u, 900u * 48 * 48, 900u * 320 * 320}) {
        std::vector<uint32_t> divisors;
        for (uint32_t m = 1; m <= 600; ++m) divisors.push_back(m);
        for (uint32_t r = 1; r < 3000; r += 7) {
            const uint32_t square = r * r;
            if (square == 0 || square > K) continue;
            divisors.push_back(K / square);     /* quotient at or just above r^2 */
            divisors.push_back(K / square + 1); /* just below it */
        }
        for (uint32_t m : {1280u * 1280u, 819200u, 0u, 3u, 0u}) divisors.push_back(m);
        std::vector<uint32_t> d(divisors.size(), 77u);
        eng::densityRoots(divisors.data(), K, divisors.size(), d.data());
        for (size_t i = 0; i < divisors.size(); ++i) {
            const uint32_t expected = divisors[i] == 0 ? 77u : exactRoot(K / divisors[i]);
            EXPECT_EQ(d[i], expected) << K << " " << divisors[i];
        }
    }
}

}  // namespace
