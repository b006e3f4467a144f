// The ce classifier's search on small models: the empty model written by the writers, loaded,
// then given codes, directions and means in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ce/ce_classifier.h"
#include "ce_test_model.h"
#include "code_vocabulary.h"
#include "enomen.h"
#include "classifiers/classifiers_stage.h"

namespace {

using eng::ceModel;
using eng::kCeClasses;

class CeClassify : public testing::Test {
protected:
    void SetUp() override {
        folder_.write({}, {}, {});
        ASSERT_EQ(loadCeClassifier(folder_.path().c_str()), ENG_OK);
        /* The discriminant's tables lie in a read-only mapping: the ones the tests set are
         * copied out and used from here. */
        means_.assign(ceModel.means, ceModel.means + kCeClasses * eng::kCeAxes);
        divisors_.assign(ceModel.divisors, ceModel.divisors + kCeClasses);
        addends_.assign(ceModel.addends, ceModel.addends + kCeClasses);
        ceModel.means = means_.data();
        ceModel.divisors = divisors_.data();
        ceModel.addends = addends_.data();
        for (int c = 0; c < kCeClasses; ++c) {
            ceModel.codes[c] = static_cast<uint16_t>(0x889F + c);
            ceModel.divisors[c] = 1;
        }
        /* Projected values 127 on the coarse axes, so that every class's coarse distance is 0,
         * and 63 + 4 (i mod 20) on the others. */
        for (int i = 0; i < eng::kCeAxes; ++i) {
            ceModel.axisScales[i] = 1;
            ceModel.axisBiases[i] = static_cast<float>(i < 30 ? 20 : i % 20);
        }
        ASSERT_EQ(eng::allocCeWork(&work_), ENG_OK);
        savedKinds_ = eng::charKinds.active;
    }
    void TearDown() override {
        eng::charKinds.active = savedKinds_;
        eng::freeCeWork(&work_);
        freeCeClassifier();
    }
    // A filled square with a square hole: features that extract.
    static std::vector<uint8_t> ringGlyph() {
        std::vector<uint8_t> g(eng::kCeGlyphBytes, 0);
        for (int y = 20; y <= 60; ++y) {
            for (int x = 20; x <= 60; ++x) g[y * 96 + x] = (y < 30 || y > 50 || x < 30 || x > 50);
        }
        return g;
    }
    int classify(int writingType) {
        std::vector<uint8_t> g = ringGlyph();
        eng::CeGlyphStats stats{};
        double slant[2], density[2];
        eng::clearCeWork(&work_);
        return eng::ceExtractAndClassify(&stats, g.data(), 1, &work_, 10, writingType, slant,
                                         density);
    }
    cetest::ModelFolder folder_;
    std::vector<double> means_, divisors_, addends_;
    eng::CeWork work_{};
    uint8_t *savedKinds_ = nullptr;
};

// All classes tie at distance 0, so the first classes in class order come first unless
// a filter leaves them out.
TEST_F(CeClassify, WritingTypeExcludesClassesOfTheOtherDirection) {
    for (int c = 0; c < 200; ++c) ceModel.directions[c] = static_cast<int16_t>(c % 2 == 0 ? 1 : 2);
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        const int m = classify(type);
        ASSERT_EQ(m, 50);
        for (int i = 0; i < m; ++i) {
            EXPECT_NE(ceModel.directions[work_.coarseClasses[i]], type == 1 ? 2 : 1);
        }
        for (int i = 0; i < 10; ++i) {
            EXPECT_NE(ceModel.directions[work_.finalClasses[i]], type == 1 ? 2 : 1);
        }
        EXPECT_EQ(work_.coarseClasses[0], type == 1 ? 0 : 1);
    }
}

TEST_F(CeClassify, ActiveKindSetAndEnableFlagsExcludeClasses) {
    std::vector<uint8_t> kinds(65536, 1);
    kinds[ceModel.codes[0]] = 0;
    eng::charKinds.active = kinds.data();
    ceModel.enabled[1] = 0;
    /* Class 0 would be nearest of all. */
    ceModel.fineBiases[0] = -1000000;
    ASSERT_EQ(classify(1), 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_NE(work_.coarseClasses[i], 0);
        EXPECT_NE(work_.coarseClasses[i], 1);
    }
    EXPECT_EQ(work_.coarseClasses[0], 2);
    kinds[ceModel.codes[0]] = 1;
    ASSERT_EQ(classify(1), 50);
    EXPECT_EQ(work_.coarseClasses[0], 0);
}

TEST_F(CeClassify, FewCandidatesGiveAsShortAFinalList) {
    std::fill(ceModel.enabled, ceModel.enabled + kCeClasses, 0);
    for (int c : {7, 300, 6776}) ceModel.enabled[c] = 1;
    ASSERT_EQ(classify(1), 3);
    std::vector<int> finals(work_.finalClasses, work_.finalClasses + 3);
    std::sort(finals.begin(), finals.end());
    EXPECT_EQ(finals, (std::vector<int>{7, 300, 6776}));
    EXPECT_EQ(work_.finalClasses[3], 0);
    std::fill(ceModel.enabled, ceModel.enabled + kCeClasses, 0);
    EXPECT_EQ(classify(1), 0);
}

// The discriminant re-ranks the coarse best ten; the combined distance adds the coarse
// distance / 256 / 250.
TEST_F(CeClassify, DiscriminantRanksTheBestTen) {
    std::vector<uint8_t> g = ringGlyph();
    eng::CeGlyphStats stats{};
    double slant[2], density[2];
    ASSERT_EQ(eng::ceExtractAndClassify(&stats, g.data(), 1, &work_, 10, 1, slant, density), 50);
    /* Class 6 gets the glyph's own projection as its mean, class 4 a mean farther off. */
    for (int k = 0; k < eng::kCeAxes; ++k) {
        ceModel.means[6 * eng::kCeAxes + k] = work_.projected[k];
        ceModel.means[4 * eng::kCeAxes + k] = work_.projected[k] + 1;
    }
    ceModel.addends[9] = -1e12;  // clamped, not wrapped
    ASSERT_EQ(classify(1), 50);
    EXPECT_EQ(work_.mqdfClasses[0], 9);
    EXPECT_EQ(work_.mqdfDists[0], INT32_MIN);
    EXPECT_EQ(work_.mqdfClasses[1], 6);
    EXPECT_EQ(work_.mqdfDists[1], 0);
    EXPECT_EQ(work_.mqdfClasses[2], 4);
    EXPECT_EQ(work_.mqdfDists[2], eng::kCeAxes);
    EXPECT_EQ(work_.finalClasses[0], 9);
    EXPECT_EQ(work_.finalClasses[1], 6);
    EXPECT_EQ(work_.finalClasses[2], 4);
    /* The others tie at the projection's squared length, in coarse order. */
    EXPECT_EQ(work_.finalClasses[3], 0);
    EXPECT_EQ(work_.finalDists[2], eng::kCeAxes);
}

TEST_F(CeClassify, ClassOfCodeFoldsSmallKana) {
    ceModel.codes[100] = 0x82E2;  // や
    ceModel.codes[101] = 0x834A;  // カ
    ceModel.directions[101] = 2;
    ceModel.codes[102] = 0x834A;
    EXPECT_EQ(eng::ceClassOfCode(0x82E2, 1), 100);
    EXPECT_EQ(eng::ceClassOfCode(0x82E1, 1), 100);  // ゃ
    EXPECT_EQ(eng::ceClassOfCode(0x8395, 2), 101);  // ヵ
    EXPECT_EQ(eng::ceClassOfCode(0x8395, 1), 102);
    EXPECT_EQ(eng::ceClassOfCode(0x0041, 1), -1);
}

TEST(CeWorkArrays, AllocClearFree) {
    eng::CeWork work{};
    ASSERT_EQ(eng::allocCeWork(&work), ENG_OK);
    work.features[3] = 7;
    work.finalDists[9] = 5;
    eng::clearCeWork(&work);
    EXPECT_EQ(work.features[3], 0);
    EXPECT_EQ(work.finalDists[9], 0);
    eng::freeCeWork(&work);
    EXPECT_EQ(work.features, nullptr);
}

}  // namespace
