// The similar-character table against the code-page tool, and the look-alike step.
#include <cstdio>
#include <memory>
#include <string>

#include "classifier_fixture.h"
#include "classifiers/classifiers_stage.h"

namespace {

std::vector<uint16_t> toolCodes() {
    std::vector<uint16_t> codes;
    const std::string command = std::string(VQ3_CODETABLE) + " " + SIMILAR_CHARS_LIST;
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return codes;
    char line[256];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        unsigned code = 0;
        if (std::sscanf(line, "0x%4X,", &code) == 1) codes.push_back(static_cast<uint16_t>(code));
    }
    return codes;
}

TEST(SimilarChars, TableEqualsTheToolsCodes) {
    const auto expected = toolCodes();
    ASSERT_EQ(expected.size(), 512u);
    EXPECT_EQ(eng::similarCharCodes(), expected);
    const auto table = eng::similarCharCodes();
    EXPECT_EQ(table[0], 0x8141);  /* 、 */
    EXPECT_EQ(table[4], 0x8142);  /* 。 */
    EXPECT_EQ(table[16], 0x824F); /* ０ */
}

using LookAlikeTest = ClassifierTest;

RECG recgWith(std::initializer_list<std::pair<uint16_t, int16_t>> cands) {
    RECG r{};
    int16_t i = 0;
    for (auto [code, dist] : cands) {
        r.code[i] = code;
        r.dist[i] = dist;
        r.candFlag[i] = 1;
        ++i;
    }
    r.candCount = i;
    return r;
}

TEST_F(LookAlikeTest, VoicedFormMovesBeforeALargerDistance) {
    /* か (0x82A9) with を (0x82F0): が (0x82AA) gets ⌊(100 + 1) x 1.1⌋ = 111. */
    RECG r = recgWith({{0x82A9, 100}, {0x82F0, 500}});
    EXPECT_EQ(eng::addSimilarCandidates(&r), 1);
    EXPECT_EQ(r.candCount, 3);
    EXPECT_EQ(r.code[1], 0x82AA);
    EXPECT_EQ(r.dist[1], 111);
    EXPECT_EQ(r.code[2], 0x82F0);
    EXPECT_EQ(r.dist[2], 500);
    EXPECT_EQ(r.candFlag[1], 1); /* flags stay in place */
    EXPECT_EQ(r.candFlag[2], 0); /* the appended place's flag */
}

TEST_F(LookAlikeTest, SecondCandidateLendsItsDistance) {
    /* き (0x82AB) with ぎ (0x82AC) second: さ and ざ get ぎ's distance. */
    RECG r = recgWith({{0x82AB, 100}, {0x82AC, 300}, {0x82F0, 400}});
    EXPECT_EQ(eng::addSimilarCandidates(&r), 1);
    EXPECT_EQ(r.candCount, 5);
    /* Both moved before を, whose 400 is larger. */
    EXPECT_EQ(r.code[2], 0x82B3);
    EXPECT_EQ(r.dist[2], 300);
    EXPECT_EQ(r.code[3], 0x82B4);
    EXPECT_EQ(r.dist[3], 300);
    EXPECT_EQ(r.code[4], 0x82F0);
    EXPECT_EQ(r.dist[4], 400);
}

TEST_F(LookAlikeTest, FullListsUnknownKeysAndTheRepeatedKey) {
    RECG full = recgWith(
        {{0x82A9, 100}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}});
    EXPECT_EQ(eng::addSimilarCandidates(&full), 0);
    EXPECT_EQ(full.candCount, 10);
    RECG none = recgWith({{0x889F, 100}});
    EXPECT_EQ(eng::addSimilarCandidates(&none), 0);
    /* 。 finds its punctuation row, never its round one. */
    RECG maru = recgWith({{0x8142, 100}});
    EXPECT_EQ(eng::addSimilarCandidates(&maru), 1);
    EXPECT_EQ(maru.code[1], 0x8144);
    EXPECT_EQ(maru.code[2], 0x8143);
    EXPECT_EQ(maru.code[3], 0x8141);
    /* A set other than 0 filters the look-alikes. */
    VocabularyFolder folder;
    ASSERT_EQ(folder.build(), 1);
    folder.write("charkind.20", "(0x8140-0xFCFC)(!0x82AA)");
    ASSERT_EQ(selectCharKindSet(20), 1);
    RECG ka = recgWith({{0x82A9, 100}});
    EXPECT_EQ(eng::addSimilarCandidates(&ka), 0);
}

}  // namespace
