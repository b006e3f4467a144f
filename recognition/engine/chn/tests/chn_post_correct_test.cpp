// The Chinese context post-correction over described cards in GB codes: each rule's case as a
// card and what its characters became.
#include <string>
#include <vector>

#include "chn_correction.h"
#include "correction/post_step_table.h"
#include "correction_kit.h"
#include "enomen_chn.h"
#include "pool_stats.h"
#include "test_lists.h"

namespace {

using correctiontest::card;
using correctiontest::CharRow;
using correctiontest::chars;
using correctiontest::kinds;
using correctiontest::recgAt;
using correctiontest::text;

using ChnPostCorrect = correctiontest::CorrectionTest;

// A card of one field (dir h or v) whose line is 400 wide and 31 high.
std::string fieldOf(const std::string &chars, const char *dir = "h") {
    return std::string("card 400 400\nfield 0 0 399 399 dir=") + dir + "\nline 0 0 399 30\n" +
           chars;
}

// A character with its box and the rest of its record ("张:300 kind=7").
std::string at(int left, int top, int right, int bottom, const std::string &rest) {
    return "char " + std::to_string(left) + " " + std::to_string(top) + " " +
           std::to_string(right) + " " + std::to_string(bottom) + " " + rest + "\n";
}

// Full-height characters 20 wide from x = 0, each "glyph:300 attrs".
std::string row(const std::vector<std::string> &glyphs, const std::string &attrs = "kind=7") {
    std::string out;
    int x = 0;
    for (const std::string &g : glyphs) {
        out += at(x, 0, x + 19, 29, g + (g.find(':') == std::string::npos ? ":300 " : " ") + attrs);
        x += 20;
    }
    return out;
}

// A vertical field of a column 20 wide: before (20 high), the middle mark (a bar across the
// column 3 rows high, or a stroke 4 wide and 20 high when tall) and after (none when empty).
std::string column(const std::string &before, const std::string &mark, const std::string &after,
                   bool tall = false) {
    std::string out = at(0, 0, 19, 19, before + ":300 kind=7");
    out += tall ? at(8, 22, 11, 41, mark + " kind=7") : at(0, 30, 19, 32, mark + " kind=7");
    if (!after.empty()) out += at(0, 44, 19, 63, after + ":300 kind=7");
    return fieldOf(out, "v");
}

TEST_F(ChnPostCorrect, RewritesByCodePositionAndKind) {
    struct Case {
        const char *name;
        std::string description;
        const char *expected;
    };
    const Case cases[] = {
        {"katakana E between hanzi", fieldOf(row({"张", "エ", "李"})), "张工李"},
        {"katakana E in a katakana run", fieldOf(row({"ア", "エ", "ア"})), "アエア"},
        {"katakana KA and RO beside hanzi", fieldOf(row({"张", "カ", "ロ"})), "张力口"},
        {"日 between katakana", fieldOf(row({"ア", "日", "ア"})), "アロア"},
        {"flat ニ beside a hanzi", fieldOf(row({"张", "ニ"})), "张二"},
        {"left bracket", fieldOf(row({"张", "［", "１"})), "张（１"},
        {"right bracket between hanzi", fieldOf(row({"张", "］", "李"})), "张１李"},
        // A dash low in the line: ＿; between katakana ー; between digits －; ー between hanzi —.
        {"low dash",
         fieldOf(row({"张"}) + at(20, 26, 39, 28, "－:300 kind=7") +
                 at(40, 0, 59, 29, "李:300 kind=7")),
         "张＿李"},
        {"dash between katakana",
         fieldOf(row({"ア"}) + at(20, 13, 39, 16, "－:300 kind=7") +
                 at(40, 0, 59, 29, "ア:300 kind=7")),
         "アーア"},
        {"dash between digits",
         fieldOf(row({"１"}) + at(20, 13, 39, 16, "ー:300 kind=7") +
                 at(40, 0, 59, 29, "２:300 kind=7")),
         "１－２"},
        {"long vowel between hanzi",
         fieldOf(row({"张"}) + at(20, 13, 39, 16, "ー:300 kind=7") +
                 at(40, 0, 59, 29, "李:300 kind=7")),
         "张—李"},
        {"vertical: no dash position rule",
         fieldOf(
             row({"张"}) + at(20, 13, 39, 16, "ー:300 kind=7") + at(40, 0, 59, 29, "李:300 kind=7"),
             "v"),
         "张ー李"},
        // Set vertically a dash along the text is a vertical stroke: a bar across the column
        // between digits is the minus however it was read, between hanzi it stays; a long vowel
        // read on a tall stroke stays between katakana and is the dash elsewhere.
        {"vertical: 一 between digits", column("１", "一:300", "２"), "１－２"},
        {"vertical: ￣ between digits", column("１", "￣:300", "２"), "１－２"},
        {"vertical: ＿ between digits", column("１", "＿:300", "２"), "１－２"},
        {"vertical: 一 between hanzi", column("张", "一:300", "李"), "张一李"},
        {"vertical: bar after a digit at the end", column("１", "一:300", ""), "１一"},
        {"vertical: long vowel between katakana", column("ア", "ー:300", "ア", true), "アーア"},
        {"vertical: long vowel between hanzi", column("张", "ー:300", "李", true), "张—李"},
        {"vertical: stroke between digits stays", column("１", "｜:300", "２", true), "１｜２"},
        // Number kinds.
        {"ｇ in a number", fieldOf(row({"１", "ｇ"}, "kind=U")), "１９"},
        {"ト in a number", fieldOf(row({"１", "ト", "２"}, "kind=U")), "１１－２"},
        {"们 in a number", fieldOf(row({"们"}, "kind=V")), "１１"},
        {"ト in a vertical number", fieldOf(row({"１", "ト", "２"}, "kind=U"), "v"), "１ト２"},
        {"two touching hyphens in a number",
         fieldOf(row({"１"}, "kind=U") + at(20, 14, 29, 16, "－:300 kind=U") +
                 at(30, 14, 39, 16, "－:300 kind=U") + at(40, 0, 59, 29, "２:300 kind=U")),
         "１－２"},
        {"two touching hyphens after a hiragana",
         fieldOf(row({"あ"}, "kind=U") + at(20, 14, 29, 16, "－:300 kind=U") +
                 at(30, 14, 39, 16, "－:300 kind=U")),
         "あー"},
        {"two hyphens too far apart",
         fieldOf(row({"１"}, "kind=U") + at(20, 14, 24, 16, "－:300 kind=U") +
                 at(40, 14, 44, 16, "－:300 kind=U")),
         "１－－"},
        // Mail and web kinds.
        {"mail marks",
         fieldOf(row({"ａ"}, "kind=X") + at(20, 25, 23, 28, "·:300 kind=X") +
                 at(30, 0, 49, 29, "ｂ:300 kind=X") + at(50, 25, 53, 28, "，:300 kind=X")),
         "ａ．ｂ．"},
        {"mail small Ｏ", fieldOf(row({"ａ"}, "kind=X") + at(20, 15, 39, 29, "Ｏ:300 kind=X")),
         "ａｏ"},
        {"mail small Ａ stays",
         fieldOf(row({"ａ"}, "kind=X") + at(20, 15, 39, 29, "Ａ:300 kind=X")), "ａＡ"},
        {"mail tall Ｏ stays", fieldOf(row({"ａ", "Ｏ"}, "kind=X")), "ａＯ"},
        {"mail ∞", fieldOf(row({"ａ", "∞"}, "kind=X")), "ａｃｏ"},
        {"mail tall full stop", fieldOf(row({"ａ", "．"}, "kind=X")), "ａｏ"},
        {"mail symbol promoted", fieldOf(row({"ａ", "张:300 ｂ:400"}, "kind=X")), "ａｂ"},
        {"web η", fieldOf(row({"ａ", "η"}, "kind=Z")), "ａ／／"},
        {"web 廿", fieldOf(row({"ａ", "廿"}, "kind=Z")), "ａｔｔ"},
        {"web low small mark",
         fieldOf(row({"ａ"}, "kind=Z") + at(25, 24, 28, 28, "■:300 kind=Z") +
                 at(40, 0, 59, 29, "ｂ:300 kind=Z")),
         "ａ．ｂ"},
        {"web small mark not low stays",
         fieldOf(row({"ａ"}, "kind=Z") + at(25, 2, 28, 6, "■:300 kind=Z") +
                 at(40, 0, 59, 29, "ｂ:300 kind=Z")),
         "ａ■ｂ"},
        {"other kind: nothing", fieldOf(row({"１", "ト"}, "kind=C")), "１ト"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        ASSERT_EQ(PostCorrect_CHN(built->fields()), 1);
        EXPECT_EQ(text(built->fields()), c.expected);
    }
}

// A right bracket after a digit: ） unless １ is among its other candidates; with a single
// candidate always ）.
TEST_F(ChnPostCorrect, RightBracketAfterDigitByItsCandidates) {
    const struct {
        const char *cands;
        const char *expected;
    } cases[] = {
        {"］:300", "１）"},
        {"］:300 １:400", "１１"},
        {"］:300 ）:350 １:400", "１１"},
        {"］:300 ）:350", "１）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cands);
        auto built =
            card(fieldOf(row({"１"}) + at(20, 0, 39, 29, std::string(c.cands) + " kind=7")));
        ASSERT_EQ(PostCorrect_CHN(built->fields()), 1);
        EXPECT_EQ(text(built->fields()), c.expected);
    }
}

// A tall thin equals sign becomes a colon; of kind '7' nothing else happens, of another kind it
// takes the kind of the character before when its neighbours differ.
TEST_F(ChnPostCorrect, TallEqualsBecomesColonWithItsKindRule) {
    const struct {
        const char *kindBefore;
        const char *kind;
        const char *kindAfter;
        const char *expectedKinds;
    } cases[] = {
        {"5", "7", "U", "57U"},
        {"5", "U", "U", "55U"},
        {"U", "U", "U", "UUU"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expectedKinds);
        auto built = card(fieldOf(at(0, 0, 19, 29, std::string("张:300 kind=") + c.kindBefore) +
                                  at(20, 0, 22, 29, std::string("＝:300 kind=") + c.kind) +
                                  at(30, 0, 49, 29, std::string("１:300 kind=") + c.kindAfter)));
        ASSERT_EQ(PostCorrect_CHN(built->fields()), 1);
        EXPECT_EQ(text(built->fields()), "张：１");
        EXPECT_EQ(kinds(built->fields()), c.expectedKinds);
    }
}

// Splits share the box: a number's one and hyphen take the halves, c and o of ∞ the middle
// column.
TEST_F(ChnPostCorrect, SplitsShareTheBox) {
    auto number = card(fieldOf(row({"１", "ト"}, "kind=U")));
    ASSERT_EQ(PostCorrect_CHN(number->fields()), 1);
    const std::vector<CharRow> expected = {{"１", {0, 0, 19, 29}, 'U', 0},
                                           {"１", {20, 0, 30, 29}, 'U', 0},
                                           {"－", {31, 0, 39, 29}, 'U', 0}};
    EXPECT_EQ(chars(number->fields()), expected);

    auto web = card(fieldOf(row({"ａ", "∞"}, "kind=Z")));
    ASSERT_EQ(PostCorrect_CHN(web->fields()), 1);
    const std::vector<CharRow> halves = {{"ａ", {0, 0, 19, 29}, 'Z', 0},
                                         {"ｃ", {20, 0, 29, 29}, 'Z', 0},
                                         {"ｏ", {29, 0, 39, 29}, 'Z', 0}};
    EXPECT_EQ(chars(web->fields()), halves);
}

// The merged hyphen's partner goes back to the pool with its ring of alternatives.
TEST_F(ChnPostCorrect, MergedDashIsFreedWithItsAlternatives) {
    auto built = card(fieldOf(row({"１"}, "kind=U") + at(20, 14, 29, 16, "－:300 kind=U") +
                              at(30, 14, 39, 16, "－:300 kind=U")));
    RECG *second = recgAt(built->fields(), 2);
    RECG *alternative = allocRecg();
    ASSERT_NE(alternative, nullptr);
    alternative->Np = second;
    second->Dp = alternative;
    second->PASS = 60;
    const int freeBefore = enginetest::freeNodes(eng::EnginePool::Recg);
    ASSERT_EQ(PostCorrect_CHN(built->fields()), 1);
    EXPECT_EQ(text(built->fields()), "１－");
    EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), freeBefore + 2);
    const std::vector<CharRow> merged = {{"１", {0, 0, 19, 29}, 'U', 0},
                                         {"－", {20, 14, 39, 16}, 'U', 0}};
    EXPECT_EQ(chars(built->fields()), merged);
}

// A refused insertion ends the pass with -111: the character keeps its new code and its whole
// box, nothing after it is visited.
TEST_F(ChnPostCorrect, RefusedInsertionStopsThePass) {
    auto built =
        card(fieldOf(row({"ト"}, "kind=U") + at(20, 0, 39, 29, "张:300 kind=7") +
                     at(40, 0, 59, 29, "エ:300 kind=7") + at(60, 0, 79, 29, "李:300 kind=7")));
    {
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(PostCorrect_CHN(built->fields()), -111);
    }
    EXPECT_EQ(text(built->fields()), "１张エ李");
    EXPECT_EQ(chars(built->fields())[0], (CharRow{"１", {0, 0, 19, 29}, 'U', 0}));
}

// Nothing to do: no list, picture fields only, lines without characters.
TEST_F(ChnPostCorrect, EmptyInputsReturnOneUnchanged) {
    EXPECT_EQ(PostCorrect_CHN(nullptr), 1);
    const std::string picture =
        "card 400 400\nfield 0 0 399 399 area=101\nline 0 0 399 30\n" + row({"张", "エ", "李"});
    const std::string noChars =
        "card 400 400\nfield 0 0 399 399\nline 0 0 399 30 rrp=none\nline 0 40 399 70\n";
    for (const std::string &description : {picture, noChars}) {
        auto built = card(description);
        const std::string before = vqtest::describeCard(built->fields());
        EXPECT_EQ(PostCorrect_CHN(built->fields()), 1);
        EXPECT_EQ(vqtest::describeCard(built->fields()), before);
    }
}

// The base's step records reach the Chinese pass through their two-argument entry.
TEST_F(ChnPostCorrect, StepRecordsRunTheChinesePass) {
    auto built = card(fieldOf(row({"张", "エ", "李"})));
    EXPECT_EQ(eng::postStepTable().PostCorrect(built->fields(), 1), 1);
    EXPECT_EQ(text(built->fields()), "张工李");
}

// The small-letter rule: the case-alike capitals and ０ only.
TEST(ChnSmallLetter, CaseAlikeCapitalsOnly) {
    const std::string capitals = "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ";
    const std::string expected = "ＡＢｃＤＥＦＧＨＩＪＫＬｍＮｏｐＱＲｓＴｕｖｗｘＹｚ";
    std::string got;
    for (int i = 0; i < 26; ++i) {
        RECG recg{};
        recg.candCount = 1;
        recg.code[0] = static_cast<uint16_t>(0xA3C1 + i);
        lowercaseSmallLetter_CHN(&recg);
        got += correctiontest::utf8(recg.code[0]);
    }
    EXPECT_EQ(got, expected);
    RECG zero{};
    zero.candCount = 1;
    zero.code[0] = 0xA3B0;
    lowercaseSmallLetter_CHN(&zero);
    EXPECT_EQ(zero.code[0], 0xA3EF);
}

}  // namespace
