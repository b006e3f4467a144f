// The matching: box size classes, one entry per code, blanks, the fine decision, the
// second-opinion test and the merge of the gold classifier's answer.
#include <cstring>

#include "classifier_fixture.h"
#include "dic_builder.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace {

using MatchTest = ClassifierTest;

TEST(BoxClass, WithoutAndWithALine) {
    struct Case {
        int32_t lw, lh, w, h, expected;
    } cases[] = {{0, 0, 70, 10, 0x8},   {0, 0, 50, 5, 0x8},    {0, 0, 10, 70, 0x4},
                 {0, 0, 5, 50, 0x4},    {0, 0, 50, 20, 0xB},   {0, 0, 20, 50, 0x7},
                 {0, 0, 30, 30, 0x3},   {40, 40, 8, 30, 0x6},  {40, 40, 8, 17, 0x7},
                 {40, 40, 12, 30, 0x7}, {40, 40, 20, 50, 0x5}, {40, 40, 12, 18, 0x3},
                 {40, 40, 30, 8, 0xA},  {40, 40, 18, 8, 0xB},  {40, 40, 30, 12, 0xB},
                 {40, 40, 50, 20, 0x9}, {40, 40, 30, 30, 0x1}, {40, 40, 30, 19, 0x3}};
    for (const Case &c : cases) {
        LINE_FLD line{};
        line.lineWord[0] = static_cast<int16_t>(c.lw);
        line.lineWord[1] = static_cast<int16_t>(c.lh);
        EXPECT_EQ(eng::classifyBoxSizeForMatch(c.lw ? &line : nullptr, c.w, c.h), c.expected)
            << c.lw << " " << c.w << "x" << c.h;
    }
}

// Samples drawn from art: a code per shape.
std::vector<dicbuild::Sample> artSamples(
    const std::vector<std::pair<uint16_t, std::vector<std::string>>> &shapes) {
    std::vector<dicbuild::Sample> out;
    for (const auto &[code, art] : shapes) {
        dicbuild::Sample s{code, vqtest::pageFromArt(art), {}};
        int32_t w = 0;
        for (const auto &row : art) w = std::max<int32_t>(w, static_cast<int32_t>(row.size()));
        s.box[0] = 0;
        s.box[1] = 0;
        s.box[2] = w - 1;
        s.box[3] = static_cast<int32_t>(art.size()) - 1;
        out.push_back(std::move(s));
    }
    return out;
}

const std::vector<std::string> kBar = {"..##..", "..##..", "..##..", "..##..", "..##..", "..##.."};
const std::vector<std::string> kBox = {"######", "#....#", "#....#", "#....#", "#....#", "######"};
const std::vector<std::string> kDash = {"......", "......", "######", "######", "......", "......"};

RECG boxRecg(int32_t w, int32_t h) {
    RECG r{};
    r.box[2] = w - 1;
    r.box[3] = h - 1;
    return r;
}

TEST_F(MatchTest, TwoTemplatesOfOneCodeGiveOneEntry) {
    auto samples = artSamples({{0x889F, kBar}, {0x889F, kDash}, {0x88A0, kBox}});
    ASSERT_TRUE(dicbuild::build(samples, {.level = 1, .onePathTree = true}));
    auto page = vqtest::pageFromArt(kBar);
    RECG r = boxRecg(6, 6);
    ASSERT_EQ(recogCharBox(page.get(), &r, nullptr, 3), 1);
    EXPECT_EQ(r.candCount, 2);
    EXPECT_EQ(r.code[0], 0x889F);
    EXPECT_EQ(r.dist[0], 0);
    EXPECT_EQ(r.code[1], 0x88A0);
    EXPECT_EQ(r.code[2], 0x8140);
}

TEST_F(MatchTest, BlankBestReturnsOneAndNoTemplateGivesSevenBlanks) {
    auto samples = artSamples({{0x8140, kBar}, {0x88A0, kBox}});
    ASSERT_TRUE(dicbuild::build(samples, {.level = 2, .onePathTree = true}));
    CharWork &work = eng::classifier.work;
    auto page = vqtest::pageFromArt(kBar);
    RECG r = boxRecg(6, 6);
    ASSERT_EQ(recogCharBox(page.get(), &r, nullptr, 3), 1);
    EXPECT_EQ(r.code[0], 0x8140);
    EXPECT_EQ(r.candCount, 1); /* leading blanks counted as none, then one */
    EXPECT_EQ(r.dist[0], 1500);
    EXPECT_EQ(eng::matchCoarse(&work, eng::candidateList(), nullptr, 3), 1);

    /* A direction argument of 0 skips every template. */
    ASSERT_EQ(recogCharBox(page.get(), &r, nullptr, 0), 1);
    EXPECT_EQ(r.candCount, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(r.code[i], 0x8140);
        EXPECT_EQ(r.dist[i], 1500);
    }
}

/* A fine dictionary of two templates in two dimensions, both flagged: 0x88A0 at (100, 0) and
 * 0x88A1 at (0, 141.42); a fine distance d calibrates to 0.009 d. */
void twoFineTemplates() {
    using eng::dics;
    ASSERT_EQ(eng::prepareTemplateDics(2), 1);
    dics.D = 2;
    float v0[2] = {100, 0}, v1[2] = {0, 100 * 1.41421356f};
    dics.fine = static_cast<eng::FineTemplate *>(CALLOC(2, sizeof(eng::FineTemplate)));
    dics.fineCount = 2;
    for (int j = 0; j < 2; ++j) {
        dics.fine[j].code = static_cast<uint16_t>(0x88A0 + j);
        dics.fine[j].sizeClass = 0x0F;
        dics.fine[j].vec = static_cast<float *>(CALLOC(2, sizeof(float)));
        std::memcpy(dics.fine[j].vec, j == 0 ? v0 : v1, sizeof v0);
    }
    dics.fineFlags = static_cast<uint8_t *>(CALLOC(2, 1));
    dics.fineFlags[0] = dics.fineFlags[1] = 1;
    dics.A = 0, dics.B = 100, dics.G1 = 0, dics.G2 = 1;
}

TEST_F(MatchTest, FineDecisionKeepsOrReplacesTheCoarseList) {
    using eng::dics;
    ASSERT_NO_FATAL_FAILURE(twoFineTemplates());
    float vec[2] = {0, 0};
    CharWork work{0, 0, 30, 30, 2, nullptr, nullptr, vec};
    /* Fine distances 10000 and 20000 calibrate to 90 and 180. */
    auto coarse = [&](float a0, float a1) {
        CandEntry *list = eng::candidateList();
        eng::resetCandidateList(list);
        list[0].code = 0x9000, list[0].calDist = a0;
        list[1].code = 0x9001, list[1].calDist = a1;
        work.candCount = 2;
        return list;
    };
    CandEntry *list = coarse(50, 900); /* a clear coarse answer better than the fine one */
    EXPECT_EQ(eng::matchFine(&work, list, nullptr, 3), 1);
    EXPECT_EQ(list[0].code, 0x9000);
    EXPECT_EQ(work.candCount, 2);
    list = coarse(100, 900); /* a0 above f0 = 90: the fine list replaces it */
    EXPECT_EQ(eng::matchFine(&work, list, nullptr, 3), 1);
    EXPECT_EQ(list[0].code, 0x88A0);
    EXPECT_FLOAT_EQ(list[0].calDist, 90);
    EXPECT_EQ(list[1].code, 0x88A1);
    EXPECT_EQ(work.candCount, 2);
    EXPECT_EQ(list[2].code, 0x8140);
    list = coarse(970, 2000); /* a0 above 960 */
    eng::matchFine(&work, list, nullptr, 3);
    EXPECT_EQ(list[0].code, 0x88A0);
    dics.fineFlags[0] = dics.fineFlags[1] = 0; /* no template reached */
    list = coarse(970, 2000);
    EXPECT_EQ(eng::matchFine(&work, list, nullptr, 3), 2);
    EXPECT_EQ(list[0].code, 0x9000);
}

// A box matched again takes the fine list kept from its first match; a list is kept only for
// the same vector, the same templates compared and the same dictionary.
TEST_F(MatchTest, FineListsAreKeptPerVectorTemplatesAndDictionary) {
    using eng::dics;
    ASSERT_NO_FATAL_FAILURE(twoFineTemplates());
    float vec[2] = {0, 0};
    CharWork work{0, 0, 30, 30, 2, nullptr, nullptr, vec};
    struct Step {
        float x, y;     /* the box's vector */
        uint8_t f0, f1; /* the templates' flags */
        uint16_t first; /* the first code of the fine list */
        float calDist;  /* its calibrated distance */
        int16_t count;  /* the codes the fine list holds */
    } steps[] = {
        {0, 0, 1, 1, 0x88A0, 90, 2},         {0, 0, 1, 1, 0x88A0, 90, 2},
        {0, 141.42136f, 1, 1, 0x88A1, 1, 2}, {0, 0, 1, 1, 0x88A0, 90, 2},
        {0, 0, 0, 1, 0x88A1, 180, 1},        {0, 0, 1, 0, 0x88A0, 90, 1},
        {100, 0, 1, 1, 0x88A0, 1, 2},        {0, 0, 1, 1, 0x88A0, 90, 2},
    };
    for (const Step &step : steps) {
        vec[0] = step.x, vec[1] = step.y;
        dics.fineFlags[0] = step.f0, dics.fineFlags[1] = step.f1;
        CandEntry *list = eng::candidateList();
        eng::resetCandidateList(list);
        list[0].code = 0x9000, list[0].calDist = 2000; /* above 960: the fine list is taken */
        list[1].code = 0x9001, list[1].calDist = 3000;
        work.candCount = 2;
        eng::matchFine(&work, list, nullptr, 3);
        EXPECT_EQ(list[0].code, step.first)
            << step.x << " " << step.y << " " << +step.f0 << +step.f1;
        EXPECT_FLOAT_EQ(list[0].calDist, step.calDist) << step.x << " " << step.y;
        EXPECT_EQ(work.candCount, step.count) << step.x << " " << step.y;
    }
    /* The same vector against another dictionary's template at the same place is matched anew. */
    dics.fine[0].vec[0] = 0;
    dics.fine[0].vec[1] = 0;
    eng::clearFineLists();
    vec[0] = 0, vec[1] = 0;
    dics.fineFlags[0] = dics.fineFlags[1] = 1;
    CandEntry *list = eng::candidateList();
    eng::resetCandidateList(list);
    list[0].code = 0x9000, list[0].calDist = 2000;
    list[1].code = 0x9001, list[1].calDist = 3000;
    eng::matchFine(&work, list, nullptr, 3);
    EXPECT_EQ(list[0].code, 0x88A0);
    EXPECT_FLOAT_EQ(list[0].calDist, 1);
}

TEST_F(MatchTest, SecondOpinionLimits) {
    ASSERT_EQ(eng::prepareTemplateDics(0), 1);
    eng::dics.secondOpinion = static_cast<uint8_t *>(CALLOC(65536, 1));
    eng::dics.secondOpinion[0x88A0] = 1;
    CandEntry store[9];
    CandEntry *list = store + 1;
    eng::resetCandidateList(list);
    list[0].code = 0x88A0;
    auto wanted = [&](float c0, float c1) {
        list[0].calDist = c0;
        list[1].calDist = c1;
        return eng::secondOpinionWanted(list);
    };
    EXPECT_TRUE(wanted(0, 158.5f));  /* 79 - 0 */
    EXPECT_FALSE(wanted(0, 160));    /* 80 */
    EXPECT_TRUE(wanted(2000, 2549)); /* g = 549, 274 - 250 */
    EXPECT_FALSE(wanted(2000, 2550));
    list[0].code = 0x88A1;
    EXPECT_FALSE(wanted(0, 10));
}

TEST_F(MatchTest, GoldAnswersReplaceOrVote) {
    CandEntry store[9];
    CandEntry *list = store + 1;
    CharWork work{};
    auto setList = [&](std::initializer_list<uint16_t> codes) {
        eng::resetCandidateList(list);
        int i = 0;
        for (uint16_t c : codes) list[i++].code = c;
        work.candCount = static_cast<int16_t>(i);
    };
    const uint16_t saved[2] = {0xA1, 0xA2};
    /* 1500 and 1600: the gold codes replace the codes directly. */
    setList({0xA1, 0xA2, 0xA3});
    uint16_t gold[2] = {0xB1, 0xB2};
    int32_t clear[2] = {1500, 1600};
    eng::mergeSecondOpinion(2, saved, 2, gold, clear, &work, list);
    EXPECT_EQ(list[0].code, 0xB1);
    EXPECT_EQ(list[1].code, 0xB2);
    EXPECT_EQ(work.candCount, 2);
    /* 2500 and 3000: a vote; A1 is held by all three lists, A2 by two. */
    setList({0xA1, 0xA2, 0xA3});
    uint16_t gold2[2] = {0xA2, 0xA1};
    int32_t unclear[2] = {2500, 3000};
    const uint16_t savedVote[2] = {0xA1, 0xA3};
    eng::mergeSecondOpinion(2, savedVote, 2, gold2, unclear, &work, list);
    EXPECT_EQ(list[0].code, 0xA1);
    EXPECT_EQ(list[1].code, 0xA2);
    EXPECT_EQ(work.candCount, 2);
    /* A tie of votes (two each) is decided by the places: A1 stands at 1 + 1 + 0, B1 at
     * 0 + 0 + 4 (missing from the saved codes). */
    setList({0xB1, 0xA1});
    const uint16_t savedTie[1] = {0xA1};
    uint16_t gold3[2] = {0xB1, 0xA1};
    eng::mergeSecondOpinion(1, savedTie, 2, gold3, unclear, &work, list);
    EXPECT_EQ(list[0].code, 0xA1);
    EXPECT_EQ(list[1].code, 0xB1);
    /* One gold code moves to the front, or enters it. */
    setList({0xA1, 0xA2, 0xA3});
    uint16_t one[1] = {0xA3};
    int32_t oneDist[1] = {100};
    eng::mergeSecondOpinion(0, nullptr, 1, one, oneDist, &work, list);
    EXPECT_EQ(list[0].code, 0xA3);
    EXPECT_EQ(list[1].code, 0xA1);
    EXPECT_EQ(list[2].code, 0xA2);
    one[0] = 0xC1;
    eng::mergeSecondOpinion(0, nullptr, 1, one, oneDist, &work, list);
    EXPECT_EQ(list[0].code, 0xC1);
    EXPECT_EQ(list[1].code, 0xA3);
    EXPECT_EQ(list[2].code, 0xA1);
    EXPECT_EQ(work.candCount, 3);
    eng::mergeSecondOpinion(0, nullptr, 0, one, oneDist, &work, list);
    EXPECT_EQ(list[0].code, 0xC1);
}

}  // namespace

namespace {

TEST_F(MatchTest, LearnedTemplatesOfTheLeavesAreScored) {
    auto samples = artSamples({{0x889F, kBar}, {0x88A0, kBox}, {0x88A1, kDash}});
    ASSERT_TRUE(dicbuild::build(samples, {.level = 1, .onePathTree = true}));
    using eng::dics;
    /* A learned bar of the user's, and a deleted one; the dictionary's bar is spoilt a little. */
    dics.learned = static_cast<eng::TemplateRecord *>(CALLOC(2, sizeof(eng::TemplateRecord)));
    dics.learnedCount = 2;
    dics.learnedHit = static_cast<uint8_t *>(CALLOC(2, 1));
    dics.learnedPresent = true;
    for (int i = 0; i < 2; ++i) {
        dics.learned[i] = dics.blue[0];
        dics.learned[i].code = static_cast<uint16_t>(0x9999 - i);
        dics.learned[i].flags = i == 0 ? 0x8000 : 0x8000 | eng::kLearnedDeleted;
    }
    dics.blue[0].vec[0] ^= 0x10;
    const int32_t n = dics.leafCount;
    auto *leaves = static_cast<eng::LeafRecord *>(CALLOC(n + 2, sizeof(eng::LeafRecord)));
    std::copy(dics.leaves, dics.leaves + n, leaves);
    leaves[n] = {static_cast<int16_t>(0x8000), 0, 0, 0};
    leaves[n + 1] = {static_cast<int16_t>(0x8000), 0, 0, 1};
    FREE(dics.leaves, 0);
    FREE(dics.firstLeaf, 0);
    dics.leaves = leaves;
    dics.leafCount = n + 2;
    ASSERT_EQ(eng::buildLeafIndex(dics.leaves, dics.leafCount, dics.greenCount, &dics.firstLeaf),
              1);
    auto page = vqtest::pageFromArt(kBar);
    RECG r = boxRecg(6, 6);
    ASSERT_EQ(recogCharBox(page.get(), &r, nullptr, 3), 1);
    EXPECT_EQ(r.code[0], 0x9999);
    EXPECT_EQ(r.dist[0], 0);
    EXPECT_EQ(r.recgWordB & 1, 1); /* topMark: a learned template of the user */
    EXPECT_EQ(r.code[1], 0x889F);
    for (int i = 0; i < r.candCount; ++i) EXPECT_NE(r.code[i], 0x9998);
}

}  // namespace
