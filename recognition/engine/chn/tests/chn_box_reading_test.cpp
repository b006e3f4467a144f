// The Chinese build's box readers: the base names bound to the Chinese readers, the chain
// readers and the dictionary path, with a scripted classifier in place of the CJK classifier's
// box reader (linked with --wrap=recognizeBoxByClassifier_CHN, chn_one_char_test.cpp).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "chn_folder.h"
#include "chn_stage.h"
#include "engine_state.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "template_dics.h"
#include "classifiers/classifiers_stage.h"
#include "correction/correction_services.h"

namespace chntest {
// The scripted classifier of chn_one_char_test.cpp: the boxes it was asked for.
std::vector<std::array<int32_t, 4>> &scriptedBoxes();
void scriptCodes(const std::vector<uint16_t> &codes);
}  // namespace chntest

namespace {

// A white 1-bit page of 160 x 120 pixels.
struct Page {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(20 * 120, 0);
    CPict pict{};
    Page() {
        pict.data = bytes.data();
        pict.cje = 20;
        pict.width = 160;
        pict.height = 120;
        pict.depth = 1;
    }
    void clear() { std::fill(bytes.begin(), bytes.end(), 0); }
    void ink(int32_t x, int32_t y) { bytes[y * 20 + x / 8] |= static_cast<uint8_t>(0x80 >> x % 8); }
    void fill(int32_t l, int32_t t, int32_t r, int32_t b) {
        for (int32_t y = t; y <= b; ++y)
            for (int32_t x = l; x <= r; ++x) ink(x, y);
    }
};

RECG boxRecg(int32_t l, int32_t t, int32_t r, int32_t b) {
    RECG recg{};
    recg.box[0] = l;
    recg.box[1] = t;
    recg.box[2] = r;
    recg.box[3] = b;
    return recg;
}

class ChnBoxReading : public testing::Test {
protected:
    void SetUp() override {
        chntest::scriptedBoxes().clear();
        chntest::scriptCodes({0xD5C5});
        ASSERT_EQ(InitRecgLibrary_CHN(folder_.path().c_str()), ENG_OK);
        ASSERT_NE(eng::getClassifierMode(), 0);
    }
    void TearDown() override { TerminateRecgLibrary_CHN(); }
    chntest::ChnFolder folder_{"boxreading_CHN"};
    Page page_;
};

// Every base reading site (the stages' direct calls, the post-correction's service record, the
// line recogniser's chain reader) reaches the classifier while a mode is set, and the
// dictionary path with mode 0; the base's level is not read.
TEST_F(ChnBoxReading, BaseReadersReachTheChineseReadersByMode) {
    page_.fill(20, 20, 40, 40);
    RECG direct = boxRecg(20, 20, 40, 40), service = boxRecg(20, 20, 40, 40);
    EXPECT_EQ(recogCharBox(&page_.pict, &direct, nullptr, 3), ENG_OK);
    EXPECT_EQ(eng::correctionServices().recogCharBox(&page_.pict, &service, nullptr, 1), ENG_OK);
    ASSERT_EQ(chntest::scriptedBoxes().size(), 2u);
    EXPECT_EQ(direct.code[0], 0xD5C5);
    EXPECT_EQ(service.code[0], 0xD5C5);

    ASSERT_EQ(eng::setClassifierMode(0), 1);
    chntest::scriptedBoxes().clear();
    RECG dictionary = boxRecg(20, 20, 40, 40);
    EXPECT_EQ(recogCharBox(&page_.pict, &dictionary, nullptr, 3), ENG_OK);
    EXPECT_TRUE(chntest::scriptedBoxes().empty());
    // No template dictionary: count 0, the seven slots blank at 32767.
    EXPECT_EQ(dictionary.candCount, 0);
    for (int32_t i = 0; i < CAND_LIST_SIZE; ++i) {
        EXPECT_EQ(dictionary.code[i], 0x8140) << i;
        EXPECT_EQ(dictionary.dist[i], 32767) << i;
    }
}

// The chain readers read the ring of alternatives first (the last alternative first), stop at
// the stop node, skip records already read and never follow the chain.
TEST_F(ChnBoxReading, ChainReadersWalkTheRingOfAlternatives) {
    page_.fill(10, 10, 60, 40);
    RECG stop = boxRecg(0, 0, 0, 0), a = boxRecg(10, 10, 20, 40), b = boxRecg(21, 10, 30, 40),
         c = boxRecg(31, 10, 40, 40), next = boxRecg(41, 10, 60, 40);
    a.Dp = &b;
    b.Dp = &c;
    c.Dp = &stop;
    a.Np = &next;
    b.code[0] = 0xB9FA;  // already read
    eng::classifier.page = {page_.pict.data, page_.pict.cje, page_.pict.height};
    EXPECT_EQ(recogRecgAlternatives(&stop, &a, nullptr, 1), ENG_OK);
    const std::vector<std::array<int32_t, 4>> expected = {{31, 10, 40, 40}, {10, 10, 20, 40}};
    EXPECT_EQ(chntest::scriptedBoxes(), expected);
    EXPECT_EQ(next.code[0], 0) << "the chain is not followed";

    ASSERT_EQ(eng::setClassifierMode(0), 1);
    RECG d = boxRecg(10, 10, 20, 40), e = boxRecg(21, 10, 30, 40);
    d.Dp = &e;
    e.Dp = &stop;
    EXPECT_EQ(recogRecgAlternatives(&stop, &d, nullptr, 1), ENG_OK);
    EXPECT_EQ(d.code[0], 0x8140);
    EXPECT_EQ(e.code[0], 0x8140);
}

// A read RECG holding a small punctuation form gets the ordinary form first; a later candidate
// holding the ordinary form takes the small one.
TEST_F(ChnBoxReading, ClassifierChainSettlesSmallPunctuation) {
    const struct {
        std::vector<uint16_t> before, after;
    } cases[] = {
        {{0xA970, 0xA1A2, 0xA3AC}, {0xA1A2, 0xA970, 0xA3AC}},
        {{0xA96F, 0xA3AE}, {0xA3AC, 0xA3AE}},
        {{0xA971, 0xA3AE, 0xA3AE}, {0xA3AE, 0xA971, 0xA971}},
        {{0xA972}, {0xA3BB}},
        {{0xA973, 0xA3BA}, {0xA3BA, 0xA973}},
        {{0xA974, 0xA3BF}, {0xA3BF, 0xA974}},
        {{0xA975, 0xA3A1}, {0xA3A1, 0xA975}},
        {{0xA3AC, 0xA96F}, {0xA3AC, 0xA96F}},
    };
    for (const auto &c : cases) {
        RECG stop{}, recg = boxRecg(0, 0, 9, 9);
        recg.candCount = static_cast<int16_t>(c.before.size());
        for (size_t i = 0; i < c.before.size(); ++i) recg.code[i] = c.before[i];
        EXPECT_EQ(recognizeChainByClassifier(&stop, &recg), ENG_OK);
        for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(recg.code[i], c.after[i]) << i;
    }
    EXPECT_TRUE(chntest::scriptedBoxes().empty()) << "read records are not read again";
}

// The dictionary path's features: a box whose ink falls between the 48 x 48 samples is blank;
// a per-sample entry of another number of cells refuses the box.
TEST_F(ChnBoxReading, DictionaryPathTestsInkOnItsSamplesAndChecksItsCellLists) {
    // Samples of a 100-pixel side fall on even offsets below 21: offset 1 is never sampled.
    page_.ink(31, 11);
    RECG blank = boxRecg(30, 10, 129, 109);
    EXPECT_EQ(recognizeBoxByDictionary(&page_.pict, &blank, nullptr), ENG_OK);
    EXPECT_EQ(blank.candCount, 1);
    EXPECT_EQ(blank.code[0], 0x8140);
    EXPECT_EQ(blank.dist[0], 1800);

    page_.fill(30, 10, 129, 109);
    eng::FeatureWork *features = eng::matchContextFeaturesForTests();
    ASSERT_NE(features, nullptr);
    std::vector<eng::MeshCell> kept(features->meshCells,
                                    features->meshCells + eng::kPatternSide * eng::kPatternSide);
    for (int32_t i = 0; i < eng::kPatternSide * eng::kPatternSide; ++i)
        features->meshCells[i].blockCount = 3;
    RECG refused = boxRecg(30, 10, 129, 109);
    EXPECT_EQ(recognizeBoxByDictionary(&page_.pict, &refused, nullptr), ENG_ERR_DIC_MEMORY);
    std::copy(kept.begin(), kept.end(), features->meshCells);
    EXPECT_EQ(recognizeBoxByDictionary(&page_.pict, &refused, nullptr), ENG_OK);
    EXPECT_EQ(recognizeBoxByDictionary(nullptr, &refused, nullptr), ENG_ERR_DIC_MEMORY);
}

// On random glyphs (sampled directly and enlarged first) the dictionary path's features are
// the base's: its cell lists encode the base's spread.
TEST_F(ChnBoxReading, DictionaryFeaturesEqualTheBasesOnRandomGlyphs) {
    eng::FeatureWork base{};
    ASSERT_TRUE(eng::allocFeatureWork(&base, 0));
    std::mt19937 random(134);
    int32_t compared = 0;
    for (int32_t round = 0; round < 40; ++round) {
        page_.clear();
        const int32_t side = round % 2 == 0 ? 60 : 20;
        for (int32_t stroke = 0; stroke < 4; ++stroke) {
            const int32_t x = 20 + static_cast<int32_t>(random() % (side - 4));
            const int32_t y = 20 + static_cast<int32_t>(random() % (side - 4));
            const int32_t w = 1 + static_cast<int32_t>(random() % (side / 2));
            const int32_t h = 1 + static_cast<int32_t>(random() % 4);
            if (stroke % 2 == 0)
                page_.fill(x, y, std::min(x + w, 20 + side - 1), std::min(y + h, 20 + side - 1));
            else
                page_.fill(x, y, std::min(x + h, 20 + side - 1), std::min(y + w, 20 + side - 1));
        }
        RECG recg = boxRecg(20, 20, 20 + side - 1, 20 + side - 1);
        ASSERT_EQ(recognizeBoxByDictionary(&page_.pict, &recg, nullptr), ENG_OK);
        std::vector<uint8_t> chinese(
            eng::matchContextFeaturesForTests()->coarseFeature,
            eng::matchContextFeaturesForTests()->coarseFeature + COARSE_FEATURE_SIZE);
        const CharPage page{page_.pict.data, page_.pict.cje, page_.pict.height};
        CharWork work{};
        work.left = 20;
        work.top = 20;
        work.width = side;
        work.height = side;
        work.coarseFeature = base.coarseFeature;
        ASSERT_EQ(eng::computeCoarseFeature(&page, &work, &base), ENG_OK);
        EXPECT_EQ(chinese, std::vector<uint8_t>(base.coarseFeature,
                                                base.coarseFeature + COARSE_FEATURE_SIZE))
            << round;
        ++compared;
    }
    ClearCPictInfo(&eng::classifier.rescaled);
    eng::freeFeatureWork(&base);
    EXPECT_EQ(compared, 40);
}

}  // namespace
