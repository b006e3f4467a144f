// Word matching of the Chinese build over described cards in GB codes: the stepper, the
// searches, the matchers and the writer, each case also through the base name the other steps
// call.
#include <string>
#include <vector>

#include "chn_correction.h"
#include "correction/correction.h"
#include "correction_kit.h"
#include "pool_stats.h"
#include "test_lists.h"

namespace {

using correctiontest::card;
using correctiontest::outCodes;
using correctiontest::recgAt;
using correctiontest::text;

using ChnWordMatch = correctiontest::CorrectionTest;

std::string charAt(int left, int top, int right, int bottom, const std::string &rest) {
    return "char " + std::to_string(left) + " " + std::to_string(top) + " " +
           std::to_string(right) + " " + std::to_string(bottom) + " " + rest + " kind=7\n";
}

// A horizontal (or vertical) field of one line, the characters 20 wide from x = 0, each given as
// its candidates ("ｒ:300 ｎ:500").
std::string oneLine(const std::vector<std::string> &chars, const char *dir = "h") {
    std::string out =
        std::string("card 400 400\nfield 0 0 399 399 dir=") + dir + "\nline 0 0 399 30\n";
    int x = 0;
    for (const std::string &c : chars) {
        out += charAt(x, 0, x + 19, 29, c);
        x += 20;
    }
    return out;
}

// GB codes of the cases.
constexpr uint16_t kSmallP = 0xA3F0;   /* ｐ */
constexpr uint16_t kComma = 0xA3AC;    /* ， */
constexpr uint16_t kColon = 0xA3BA;    /* ： */
constexpr uint16_t kChuan = 0xB4A8;    /* 川 */
constexpr uint16_t kLi = 0xC0EE;       /* 李 */
constexpr uint16_t kHanziOne = 0xD2BB; /* 一 */

// Two records of one rectangle: stepping from the first removes the second with its
// alternatives and lands on the character after them; the base name does the same.
TEST_F(ChnWordMatch, StepperRemovesADuplicateBeforeStepping) {
    for (const bool baseName : {false, true}) {
        SCOPED_TRACE(baseName ? "stepToNextChar" : "stepToNextChar_CHN");
        auto built = card(std::string("card 400 400\nfield 0 0 399 399\nline 0 0 399 30\n") +
                          charAt(0, 0, 19, 29, "张:300") + charAt(0, 0, 19, 29, "张:400") +
                          charAt(20, 0, 39, 29, "李:300"));
        eng::Cursor c;
        ASSERT_TRUE(eng::cursorAt(built->fields(), recgAt(built->fields(), 0), &c));
        RECG *duplicate = recgAt(built->fields(), 1);
        RECG *alternative = allocRecg();
        ASSERT_NE(alternative, nullptr);
        alternative->Np = duplicate;
        duplicate->Dp = alternative;
        duplicate->PASS = 60;
        const int freeBefore = enginetest::freeNodes(eng::EnginePool::Recg);
        const int step =
            baseName
                ? stepToNextChar(c.list, &c.fld, &c.lineHead, &c.line, &c.recgHead, &c.recg)
                : stepToNextChar_CHN(c.list, &c.fld, &c.lineHead, &c.line, &c.recgHead, &c.recg);
        EXPECT_EQ(step, 1);
        EXPECT_EQ(c.recg->code[0], kLi);
        EXPECT_EQ(text(built->fields()), "张李");
        EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), freeBefore + 2);
    }
}

// The searches as a table: the code wanted at the first character, the result and distance of
// getCodeDistanceWithLookalikes_CHN, which findCandCode gives too.
TEST_F(ChnWordMatch, SearchWithLookAlikesAndSplits) {
    struct Case {
        const char *name;
        std::string description;
        uint16_t wanted;
        int result;
        int16_t dist;
    };
    const Case cases[] = {
        {"ｐ over ｒ and ）", oneLine({"ｒ:300", "）:500"}), kSmallP, 2, 400},
        {"ｐ over ｒ and a hanzi", oneLine({"ｒ:300", "张:500"}), kSmallP, 0, 0},
        {"comma on a full stop", oneLine({"．:300 ，:400"}), kComma, 0, 0},
        {"comma on a full stop of PASS 5", oneLine({"．:300 ，:400 pass=5"}), kComma, 1, 300},
        {"comma on a middle dot", oneLine({"·:300 ，:400"}), kComma, 1, 400},
        {"comma first", oneLine({"，:300"}), kComma, 1, 300},
        {"川 over three ｌ", oneLine({"ｌ:300", "ｌ:330", "ｌ:360"}), kChuan, 3, 330},
        {"川 over two ｌ and a hanzi", oneLine({"ｌ:300", "ｌ:330", "张:100"}), kChuan, 3, 210},
        {"川 over one ｌ", oneLine({"ｌ:300", "张:300", "李:300"}), kChuan, 0, 0},
        {"look-alike later in the list", oneLine({"张:300 州:500"}), kChuan, 1, 500},
        {"own code before its look-alike", oneLine({"川:300 州:500"}), kChuan, 1, 300},
        {"a candidate above 1,500 ends the search", oneLine({"张:1000 川:1501"}), kChuan, 0, 0},
        {"a candidate at 1,500 is found", oneLine({"张:1000 川:1500"}), kChuan, 1, 1500},
        {"one (一) for a hyphen-minus look-alike", oneLine({"张:300 －:500"}), kHanziOne, 1, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        RECG *first = recgAt(built->fields(), 0);
        int16_t dist = 0;
        EXPECT_EQ(getCodeDistanceWithLookalikes_CHN(first, c.wanted, &dist), c.result);
        EXPECT_EQ(dist, c.dist);
        int16_t baseDist = 0;
        EXPECT_EQ(findCandCode(first, c.wanted, &baseDist), c.result);
        EXPECT_EQ(baseDist, c.dist);
    }
}

// The candidate walk: a wanted symbol stops on the doubling alone, a hanzi only above 900 too.
TEST_F(ChnWordMatch, CandidateDistanceStops) {
    const struct {
        const char *cands;
        uint16_t wanted;
        int16_t expected;
    } cases[] = {
        {"张:300 李:700", kLi, 700}, {"张:300 ：:700", kColon, 0}, {"张:400 李:1000", kLi, 0},
        {"张:0 李:0", kLi, 100},     {"张:1000 李:1501", kLi, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cands);
        auto built = card(oneLine({c.cands}));
        const RECG *first = recgAt(built->fields(), 0);
        EXPECT_EQ(candDistanceOfCode_CHN(first, c.wanted), c.expected);
        EXPECT_EQ(getCandCodeDistance(first, c.wanted), c.expected);
    }
}

// ニ and 二 stand for a colon only when narrow (width below half the height).
TEST_F(ChnWordMatch, ColonAndNiByShape) {
    const struct {
        const char *glyph;
        int right;
        uint16_t wanted;
        int expected;
    } cases[] = {
        {"ニ", 9, kColon, 1},  {"ニ", 19, kColon, 0}, {"二", 9, kColon, 1},
        {"二", 19, kColon, 0}, {"：", 19, kColon, 1}, {"；", 9, kColon, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.glyph) + " " + std::to_string(c.right));
        auto built = card(std::string("card 400 400\nfield 0 0 399 399\nline 0 0 399 30\n") +
                          charAt(0, 0, c.right, 29, std::string(c.glyph) + ":300"));
        const RECG *first = recgAt(built->fields(), 0);
        EXPECT_EQ(matchesCodeOrLookalike_CHN(first, c.wanted), c.expected);
        EXPECT_EQ(isCodeOrLookAlike(first, c.wanted), c.expected);
    }
}

// The separators: seventeen GB codes, 一 no separator of the matcher in vertical lines.
TEST(ChnSeparators, SeventeenCodes) {
    for (int i = 0; i < 17; ++i) EXPECT_EQ(indexOfSeparatorCode(eng::gbSeparators[i]), i + 1);
    EXPECT_EQ(indexOfSeparatorCode(0x8144), 0);
    EXPECT_EQ(indexOfSeparatorCode(0xA3A9), 0);
}

// A table word at the first character: Latin words need nearly all their letters, other words
// three quarters.
TEST_F(ChnWordMatch, TableWordThresholds) {
    const uint16_t latin[1][6] = {
        {0xA3CD, 0xA3CF, 0xA3C2, 0xA3C9, 0xA3CC, 0xA3C5}};           /* ＭＯＢＩＬＥ */
    const uint16_t hanzi[1][4] = {{0xB5E7, 0xBBB0, 0xBAC5, 0xC2EB}}; /* 电话号码 */
    const struct {
        const char *name;
        std::vector<std::string> chars;
        const uint16_t *table;
        int width;
        int expected;
    } cases[] = {
        {"Latin, all letters",
         {"Ｍ:300", "Ｏ:300", "Ｂ:300", "Ｉ:300", "Ｌ:300", "Ｅ:300"},
         latin[0],
         6,
         1},
        {"Latin, one letter wrong",
         {"Ｍ:300", "Ｏ:300", "Ｂ:300", "张:300", "Ｌ:300", "Ｅ:300"},
         latin[0],
         6,
         1},
        {"Latin, two letters wrong",
         {"Ｍ:300", "Ｏ:300", "张:300", "李:300", "Ｌ:300", "Ｅ:300"},
         latin[0],
         6,
         0},
        {"hanzi, one wrong of four", {"电:300", "话:300", "号:300", "李:300"}, hanzi[0], 4, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(oneLine(c.chars));
        int index = -1, covered = 0;
        int16_t dist = 0;
        const int found = fuzzyMatchWordTable_CHN(built->fields(), recgAt(built->fields(), 0),
                                                  c.table, 1, c.width, &index, &dist, &covered, 0);
        EXPECT_EQ(found > 0 ? 1 : 0, c.expected);
        const int base = findBestTableWord(built->fields(), recgAt(built->fields(), 0), c.table, 1,
                                           c.width, &index, &dist, &covered, 0);
        EXPECT_EQ(base, found);
    }
}

// After a matched word, ３ read with ： second becomes ： in a horizontal field and stays in a
// vertical one.
TEST_F(ChnWordMatch, ColonReadAsThreeAfterAWord) {
    const uint16_t word[2] = {0xB5E7, 0xBBB0}; /* 电话 */
    for (const char *dir : {"h", "v"}) {
        SCOPED_TRACE(dir);
        auto built = card(oneLine({"电:300", "话:300", "３:300 ：:400", "李:300"}, dir));
        FLD *fld = built->fields()->Np;
        LINE_FLD *ln = fld->Lp->Np;
        int covered = 0, mean = 0;
        double score = 0;
        EXPECT_GT(fuzzyMatchWord_CHN(built->fields(), &fld, &ln, recgAt(built->fields(), 0), word,
                                     2, &covered, &score, &mean),
                  0);
        EXPECT_EQ(score, 1.0);
        EXPECT_EQ(text(built->fields()), std::string(dir) == "h" ? "电话：李" : "电话３李");
    }
}

// The writer puts the word's codes over the characters, the GB space and letter case included.
TEST_F(ChnWordMatch, WriterPutsTheWordOverTheCharacters) {
    const uint16_t word[2] = {0xB5E7, 0xBBB0}; /* 电话 */
    auto built = card(oneLine({"电:300", "活:300 话:500", "李:300"}));
    FLD *fld = built->fields()->Np;
    LINE_FLD *lineHead = fld->Lp;
    LINE_FLD *ln = lineHead->Np;
    RECG *recg = recgAt(built->fields(), 0);
    EXPECT_EQ(
        writeMatchedWord_CHN(built->fields(), &fld, &lineHead, &ln, &recg, word, 2, '1', 300, 1, 1),
        1);
    EXPECT_EQ(outCodes(built->fields()), "电话_");
    EXPECT_EQ(correctiontest::kinds(built->fields()), "117");
}

}  // namespace
