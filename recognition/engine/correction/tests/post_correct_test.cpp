// The context post-correction over described cards: each rule's case as a card and what its
// characters became.
#include "correction_kit.h"
#include "correction/correction_stage.h"

namespace {

using correctiontest::card;
using correctiontest::CharRow;
using correctiontest::chars;
using correctiontest::CorrectionTest;
using correctiontest::recgAt;
using correctiontest::text;

using PostCorrection = CorrectionTest;

// The UTF-8 characters of a text.
std::vector<std::string> split(const std::string &utf8) {
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8.size();) {
        // Plain char may be signed, and then a byte of 0x80 or more would compare as negative and
        // pass for a one-byte character. The cast keeps the comparisons below on 0 to 255.
        const auto lead = static_cast<uint8_t>(utf8[i]);
        // The lead byte alone gives the length, so the text must be well-formed UTF-8;
        // continuation bytes aren't checked. The full-width Ａ starts with 0xEF, which is below
        // 0xF0, and is taken as three bytes.
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

// One line of characters 20 pixels wide and 30 high from x0, each with the attributes.
std::string line(const std::string &characters, const std::string &attrs, int top = 0, int x0 = 0) {
    // The line box spans 0 to 399 whatever x0 is, and its bottom lies one pixel below the
    // characters'. From x0 0 it holds 20 characters; a longer text would run past the right edge.
    std::string out = "line 0 " + std::to_string(top) + " 399 " + std::to_string(top + 30) + "\n";
    int x = x0;
    for (const std::string &c : split(characters)) {
        // Box edges are inclusive, so x + 19 makes a width of 20 and the next character starts
        // without a gap: the third one covers 40 to 59. Each character gets a single reading at
        // distance 300, and the attributes are repeated on every one.
        out += "char " + std::to_string(x) + " " + std::to_string(top) + " " +
               std::to_string(x + 19) + " " + std::to_string(top + 29) + " " + c + ":300 " + attrs +
               "\n";
        x += 20;
    }
    return out;
}

// The extra text replaces the default instead of adding to it, so a caller that passes an area
// type must give the direction again, as in "dir=h area=101". The one field fills the whole card.
std::string field(const std::string &lines, const char *extra = "dir=h") {
    return std::string("card 400 400\nfield 0 0 399 399 ") + extra + "\n" + lines;
}

// Each row runs the complete PostCorrect on a fresh one-field card and compares only the resulting
// text; boxes, kinds and steps are checked by the tests further down. The kind given to the
// characters selects the rules: ト in １２ト４ becomes １－ under kind U, while the last row has the same
// text under kind 7 and keeps it.
TEST_F(PostCorrection, RewritesByKind) {
    struct Case {
        const char *name;
        std::string description;
        const char *expected;
    };
    // Rows whose expected text equals the input mark where a rule must stop, and often pair with a
    // row that changes. Ｉ turns into ｌ after ＠ but not before it, ｖｖｕｖｖｙ becomes ｗｗｗ but a single
    // ｖ stays, and the ending ｎｅｌ becomes ｎｅｔ while ｎｅ, a real ending, is kept. A change that
    // makes a rule greedier should show up in these rows.
    const Case cases[] = {
        {"telephone ト", field(line("０３－１２ト４", "kind=U")), "０３－１２１－４"},
        {"telephone ㈹", field(line("０３㈹", "kind=U")), "０３（代表）"},
        {"telephone ㈹ after （", field(line("０３（㈹", "kind=U")), "０３（代表）"},
        {"telephone ㈹ before ）", field(line("０３㈹）", "kind=U")), "０３（代表）"},
        {"postcode look-alikes", field(line("１Ｏ３－ＯＯ四ｌ", "kind=O")), "１０３－００４１"},
        {"fax 日 as ８", field(line("０日", "kind=V")), "０８"},
        {"street dot", field(line("１．２", "kind=S")), "１－２"},
        {"street zero beside kanji numerals", field(line("三０", "kind=S")), "三〇"},
        {"building ）レ", field(line("ビ）レ", "kind=T")), "ビル"},
        {"building ルテ", field(line("ルテ", "kind=T")), "ルデ"},
        {"telephone label 言舌", field(line("電言舌", "kind=1")), "電話"},
        {"telephone label ℡", field(line("℡", "kind=1")), "ＴＥＬ"},
        {"mail end ．ｃｏｊｐ", field(line("ａ＠ｂ．ｃｏｊｐ", "kind=X")), "ａ＠ｂ．ｃｏ．ｊｐ"},
        {"mail end ．ｃｏ．ｊｐ", field(line("ａ＠ｂ．ｃｏ．ｊｐ", "kind=X")),
         "ａ＠ｂ．ｃｏ．ｊｐ"},
        {"mail end ．ｃ０ｍ", field(line("ａ＠ｂ－ｃ０ｍ", "kind=X")), "ａ＠ｂ．ｃｏｍ"},
        {"mail ，", field(line("ａ，ｂ＠ｃ．ｃｏｍ", "kind=X")), "ａ．ｂ＠ｃ．ｃｏｍ"},
        {"web start", field(line("ｈｔｔｐ：ノノｗｗｗ", "kind=Z")), "ｈｔｔｐ：／／ｗｗｗ"},
        {"web start https", field(line("ｈｔｔｐｓ：ノノｗｗｗ", "kind=Z")),
         "ｈｔｔｐｓ：／／ｗｗｗ"},
        {"web start https, ／ for ：", field(line("ｈｔｔｐｓ／／ｗｗｗ", "kind=Z")),
         "ｈｔｔｐｓ：／／ｗｗｗ"},
        {"web start https, ‥ for ：", field(line("ｈｔｔｐｓ‥／／ｗｗｗ", "kind=Z")),
         "ｈｔｔｐｓ：／／ｗｗｗ"},
        {"web start Ｈ and ．／", field(line("Ｈｔｔｐ：．／ｗｗｗ", "kind=Z")),
         "ｈｔｔｐ：／／ｗｗｗ"},
        {"web start ｔ before ：", field(line("ｈｉ：／／ｗｗｗ", "kind=Z")),
         "ｈｔｔｐ：／／ｗｗｗ"},
        {"web start ｔ before ｐ", field(line("ｈｉｐ：／／ｗｗｗ", "kind=Z")),
         "ｈｔｔｐ：／／ｗｗｗ"},
        {"web ｗｗｗ as ｖ", field(line("ｈｔｔｐ：／／ｖｖｕｖｖｙ．ｘ．ｃｏｍ", "kind=Z")),
         "ｈｔｔｐ：／／ｗｗｗ．ｘ．ｃｏｍ"},
        {"web ｗｗ", field(line("ｈｔｔｐ：／／ｗｗ．ｘ．ｃｏｍ", "kind=Z")),
         "ｈｔｔｐ：／／ｗｗｗ．ｘ．ｃｏｍ"},
        {"web ｗｗｗ as marks", field(line("ｈｔｔｐｓ：／／～．．．ｘ．ｃｏ．ｊｐ", "kind=Z")),
         "ｈｔｔｐｓ：／／ｗｗｗ．ｘ．ｃｏ．ｊｐ"},
        {"web ｗｗｗ as marks and ｗ",
         field(line("ｈｔｔｐｓ：／／～－ｗｗ．ｘ．ｃｏｍ", "kind=Z")),
         "ｈｔｔｐｓ：／／ｗｗｗ．ｘ．ｃｏｍ"},
        {"web one ｖ before the dot stays", field(line("ｈｔｔｐ：／／ｖ．ｘ．ｃｏｍ", "kind=Z")),
         "ｈｔｔｐ：／／ｖ．ｘ．ｃｏｍ"},
        {"web marks before a digit stay", field(line("ｈｔｔｐ：／／～．．．１．ｃｏｍ", "kind=Z")),
         "ｈｔｔｐ：／／～．．．１．ｃｏｍ"},
        {"web path passed over", field(line("ｗｗｗ．ｘ．ｃｏ．ｊｐ／ａ", "kind=Z")),
         "ｗｗｗ．ｘ．ｃｏ．ｊｐ／ａ"},
        {"mail ｒ） end", field(line("ａ＠ｂ．ｊｒ）", "kind=X")), "ａ＠ｂ．ｊｐ"},
        {"mail ｍ for ｃｏ before ．ｊｐ", field(line("ａ＠ｂ．ｍ．ｊｐ", "kind=X")),
         "ａ＠ｂ．ｃｏ．ｊｐ"},
        {"web ｍ for ｃｏ before ．ｊｐ", field(line("ｗｗｗ．ｂ．ｍ．ｊｐ", "kind=Z")),
         "ｗｗｗ．ｂ．ｃｏ．ｊｐ"},
        {"mail end ｎｅｌ", field(line("ａ＠ｂ．ｎｅｌ", "kind=X")), "ａ＠ｂ．ｎｅｔ"},
        {"mail end ｏｒｑ", field(line("ａ＠ｂ．ｏｒｑ", "kind=X")), "ａ＠ｂ．ｏｒｇ"},
        {"mail end ｉｎｆ０", field(line("ａ＠ｂ．ｉｎｆ０", "kind=X")), "ａ＠ｂ．ｉｎｆｏ"},
        {"web end ｃｏｒｎ", field(line("ｗｗｗ．ｂ．ｃｏｒｎ", "kind=Z")), "ｗｗｗ．ｂ．ｃｏｍ"},
        {"mail real ending kept", field(line("ａ＠ｂ．ｎｅ", "kind=X")), "ａ＠ｂ．ｎｅ"},
        {"mail ending with two look-alike readings kept", field(line("ａ＠ｂ．１ｔ", "kind=X")),
         "ａ＠ｂ．１ｔ"},
        {"mail unknown ending kept", field(line("ａ＠ｂ．ｘｗｚ", "kind=X")), "ａ＠ｂ．ｘｗｚ"},
        {"web path after a look-alike ending", field(line("ｗｗｗ．ｂ．ｎｅｌ／ａ", "kind=Z")),
         "ｗｗｗ．ｂ．ｎｅｔ／ａ"},
        {"mail Ｉ after ＠", field(line("ａ＠ｂＩ．ｃｏｍ", "kind=X")), "ａ＠ｂｌ．ｃｏｍ"},
        {"mail Ｉ before ＠", field(line("Ｉａ＠ｂ．ｃｏｍ", "kind=X")), "Ｉａ＠ｂ．ｃｏｍ"},
        {"mail ！ and 口", field(line("ａ！口＠ｂ．ｃｏｍ", "kind=X")), "ａ／ｔｔ＠ｂ．ｃｏｍ"},
        {"code rules", field(line("山ロ田〔干代", "kind=7")), "山口田（千代"},
        {"日 between katakana", field(line("カ日ラ", "kind=7")), "カロラ"},
        {"picture fields are left", field(line("１．２", "kind=S"), "dir=h area=101"), "１．２"},
        {"other kinds are left", field(line("０３－１２ト４", "kind=7")), "０３－１２ト４"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        // ASSERT returns from the test body, so a card that isn't ok also skips the rows after it.
        // The EXPECT checks below let the remaining rows run.
        ASSERT_TRUE(built->ok());
        EXPECT_EQ(PostCorrect(built->fields(), 1), ENG_OK);
        EXPECT_EQ(text(built->fields()), c.expected);
    }
}

TEST_F(PostCorrection, TelephoneToSplitsTheBox) {
    auto built = card(field(line("１２ト４", "kind=U")));
    ASSERT_EQ(PostCorrect(built->fields(), 1), ENG_OK);
    // The ト box from 40 to 59 is divided into 40 to 50 for １ and 51 to 59 for －, so the parts meet
    // without overlap and the neighbours keep their places. The added character takes over kind U
    // and step 0.
    const std::vector<CharRow> expected = {{"１", {0, 0, 19, 29}, 'U', 0},
                                           {"２", {20, 0, 39, 29}, 'U', 0},
                                           {"１", {40, 0, 50, 29}, 'U', 0},
                                           {"－", {51, 0, 59, 29}, 'U', 0},
                                           {"４", {60, 0, 79, 29}, 'U', 0}};
    EXPECT_EQ(chars(built->fields()), expected);
}

TEST_F(PostCorrection, ParenthesisedMarkSharesItsWidth) {
    auto built = card(field(line("㈹", "kind=U")));
    ASSERT_EQ(PostCorrect(built->fields(), 1), ENG_OK);
    // One box of 20 pixels becomes four of 5, each keeping the full height. All four characters
    // carry the kind and step of the mark they came from.
    const std::vector<CharRow> expected = {{"（", {0, 0, 4, 29}, 'U', 0},
                                           {"代", {5, 0, 9, 29}, 'U', 0},
                                           {"表", {10, 0, 14, 29}, 'U', 0},
                                           {"）", {15, 0, 19, 29}, 'U', 0}};
    EXPECT_EQ(chars(built->fields()), expected);
}

TEST_F(PostCorrection, StreetDotWithPass5Stays) {
    auto built =
        card(field("line 0 0 399 30\nchar 0 0 19 29 １:300 kind=S\n"
                   "char 20 20 29 29 ．:300 kind=S pass=5\nchar 30 0 49 29 ２:300 kind=S\n"));
    // The street dot row of the table has the same text without a pass value and becomes １－２. Here
    // the dot has pass=5, and its box is also small and low, as a printed dot would be.
    ASSERT_EQ(PostCorrect(built->fields(), 1), ENG_OK);
    EXPECT_EQ(text(built->fields()), "１．２");
}

TEST_F(PostCorrection, CompanyMarkInQuarters) {
    // The 40 x 40 box is cut into quarters of 20 x 20 that follow the reading direction.
    // Horizontal text fills the upper row from the left, then the lower one; vertical text fills
    // the right column downwards, then the left one. With dir=m there is no split, and all four
    // characters keep the whole box.
    const std::pair<const char *, std::vector<CharRow>> cases[] = {
        {"dir=h",
         {{"株", {0, 0, 19, 19}, 'C', 1},
          {"式", {20, 0, 39, 19}, 'C', 1},
          {"会", {0, 20, 19, 39}, 'C', 1},
          {"社", {20, 20, 39, 39}, 'C', 1}}},
        {"dir=v",
         {{"株", {20, 0, 39, 19}, 'C', 1},
          {"式", {20, 20, 39, 39}, 'C', 1},
          {"会", {0, 0, 19, 19}, 'C', 1},
          {"社", {0, 20, 19, 39}, 'C', 1}}},
        {"dir=m",
         {{"株", {0, 0, 39, 39}, 'C', 1},
          {"式", {0, 0, 39, 39}, 'C', 1},
          {"会", {0, 0, 39, 39}, 'C', 1},
          {"社", {0, 0, 39, 39}, 'C', 1}}},
    };
    for (const auto &[dir, expected] : cases) {
        SCOPED_TRACE(dir);
        auto built =
            card(field("line 0 0 399 39\nchar 0 0 39 39 ㈱:300 山:900 kind=C step=1\n", dir));
        ASSERT_EQ(PostCorrect(built->fields(), 1), ENG_OK);
        EXPECT_EQ(chars(built->fields()), expected);
        // Only the leading reading changes: 株 takes the place of ㈱, and the second reading 山 stays
        // behind it in the same record.
        EXPECT_EQ(correctiontest::codesOf(recgAt(built->fields(), 0)),
                  (std::vector<uint16_t>{0x8A94, 0x8E52}));  // ㈱ removed
    }
}

TEST_F(PostCorrection, ResearchUnitBecomesADepartment) {
    // The steps 3, 5 and 7 come out as 1 for the company line and 1 and 2 for the two units, so
    // the result is numbered anew within each kind instead of keeping the input's numbers.
    auto built =
        card(field(line("株式会社山田", "kind=C step=3") + line("山田研究所", "kind=C step=5", 40) +
                   line("山田カンパニー", "kind=C step=7", 80)));
    ASSERT_EQ(PostCorrect(built->fields(), 1), ENG_OK);
    std::string kinds;
    std::string steps;
    for (const CharRow &row : chars(built->fields())) {
        kinds += row.kind;
        // One digit per character keeps this string aligned with the kinds string; it works for
        // steps 0 to 9 only.
        steps += static_cast<char>('0' + row.step);
    }
    EXPECT_EQ(kinds,
              "CCCCCC"
              "EEEEE"
              "EEEEEEE");
    EXPECT_EQ(steps,
              "111111"
              "11111"
              "2222222");

    // Without 株式会社 nothing changes.
    auto alone = card(field(line("山田研究所", "kind=C step=5")));
    // The same unit line that became E above keeps both its kind C and its step 5 here, so the
    // renumbering doesn't take place either.
    ASSERT_EQ(PostCorrect(alone->fields(), 1), ENG_OK);
    EXPECT_EQ(chars(alone->fields())[0].kind, 'C');
    EXPECT_EQ(chars(alone->fields())[0].step, 5);
}

TEST_F(PostCorrection, DotCutOffALetter) {
    // ｌ starts lower than the tall letters, as low as the small ones: its dot was cut off.
    auto built =
        card(field("line 0 10 399 40\n"
                   "char 0 10 19 39 ｂ:300 kind=X\n"
                   "char 20 20 39 39 ａ:300 kind=X\n"
                   "char 40 20 49 39 ｌ:300 kind=X\n"
                   "char 50 10 59 39 ｌ:300 kind=X\n"
                   "char 60 10 79 39 ｘ:300 kind=X\n"));
    ASSERT_EQ(PostCorrect(built->fields(), 1), ENG_OK);
    // The ｌ with its top at 20 is level with ａ and becomes ｉ; the one with its top at 10 is level
    // with ｂ and stays ｌ.
    EXPECT_EQ(text(built->fields()), "ｂａｉｌｘ");
}

#ifdef VQ_FAULT_INJECTION
TEST_F(PostCorrection, CompanyUnitsUnchangedWithoutMemoryForTheRuns) {
    auto built =
        card(field(line("株式会社", "kind=C step=1") + line("研究所", "kind=C step=2", 40)));
    {
        // The shortage lasts as long as this object lives, so the braces end it before the second
        // call. That call works on the same card, which shows that the failed one left it usable.
        correctiontest::PoolExhaustion exhausted;
        // The function is called directly because its own result matters here: 0 when it gets no
        // memory, with every character still of kind C, and 1 once the units have been turned into
        // E.
        EXPECT_EQ(demoteCompanyUnitRuns(built->fields()), 0);
    }
    for (const CharRow &row : chars(built->fields())) EXPECT_EQ(row.kind, 'C');
    EXPECT_EQ(demoteCompanyUnitRuns(built->fields()), 1);
    EXPECT_EQ(chars(built->fields()).back().kind, 'E');
}
#endif

TEST_F(PostCorrection, NameRuns) {
    // One run is kept whatever it holds.
    auto single = card(field(line("ＡＢＣＤＥ", "kind=A repl=Ａ")));
    ASSERT_EQ(PostCorrect(single->fields(), 1), ENG_OK);
    for (const CharRow &row : chars(single->fields())) EXPECT_EQ(row.kind, 'A');

    // Two runs: the one on the taller line stays, the other goes back to '7'.
    auto two =
        card(field("line 0 0 399 30\n"
                   "char 0 0 19 29 山:300 kind=A repl=山\n"
                   "char 20 0 39 29 田:300 kind=B repl=田\n"
                   "line 0 100 399 120\n"
                   "char 0 100 14 119 太:300 kind=A repl=太\n"
                   "char 15 100 29 119 郎:300 kind=B repl=郎\n"));
    ASSERT_EQ(PostCorrect(two->fields(), 1), ENG_OK);
    const auto rows = chars(two->fields());
    // The size is asserted, not just expected, because the checks below index up to rows[3] and
    // would read past the end of a shorter list.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].kind, 'A');
    EXPECT_EQ(rows[0].step, 1);
    EXPECT_EQ(rows[1].kind, 'B');
    EXPECT_EQ(rows[2].kind, '7');
    EXPECT_EQ(rows[2].step, 0);
    EXPECT_EQ(rows[3].kind, '7');
}

TEST_F(PostCorrection, SecondAddressBlockKinds) {
    // The line with step 2 stands first on the card, yet it is the one whose kind goes to lower
    // case, while step 1 keeps U. rows[2] is the ３, since the first line holds two characters.
    auto built = card(field(line("１２", "kind=U step=2") + line("３", "kind=U step=1", 40)));
    ASSERT_EQ(PostCorrect(built->fields(), 1), ENG_OK);
    const auto rows = chars(built->fields());
    EXPECT_EQ(rows[0].kind, 'u');
    EXPECT_EQ(rows[2].kind, 'U');
    upcaseRecgKindCodes(built->fields());
    EXPECT_EQ(chars(built->fields())[0].kind, 'U');
}

TEST_F(PostCorrection, BulletinBoardIdentifier) {
    // The last five become digits, the three before them capitals.
    auto built =
        card(field("line 0 0 399 30\n"
                   "char 0 0 19 29 ａ:300 kind=7\n"
                   "char 20 0 39 29 ｌ:300 kind=Y\n"
                   "char 40 0 59 29 ｏ:300 Ｏ:400 kind=Y\n"
                   "char 60 0 79 29 １:300 kind=Y\n"
                   "char 80 0 99 29 ２:300 kind=Y\n"
                   "char 100 0 119 29 ３:300 kind=Y\n"
                   "char 120 0 139 29 ｌ:300 kind=Y\n"
                   "char 140 0 159 29 Ｚ:300 ２:400 kind=Y\n"));
    ASSERT_EQ(PostCorrect(built->fields(), 1), ENG_OK);
    // The eight characters split into three and five. ａ falls among the three but has kind 7, so
    // it stays small. The position decides what ｌ becomes: Ｉ among the capitals, １ among the
    // digits, though neither has a second reading. ｏ and Ｚ end up as their second readings Ｏ and
    // ２.
    EXPECT_EQ(text(built->fields()), "ａＩＯ１２３１２");
}

TEST_F(PostCorrection, LanguageArgumentChangesNothing) {
    const std::string description =
        field(line("０３－１２ト４", "kind=U") + line("ａ＠ｂ．ｃｏｊｐ", "kind=X", 40) +
              line("株式会社山田", "kind=C step=1", 80));
    // PostCorrect changes the card in place, so each language value needs its own card built from
    // the same description. The full descriptions are compared, not just the texts.
    auto first = card(description);
    auto second = card(description);
    EXPECT_EQ(PostCorrect(first->fields(), 1), ENG_OK);
    EXPECT_EQ(PostCorrect(second->fields(), 2), ENG_OK);
    EXPECT_EQ(vqtest::describeCard(first->fields()), vqtest::describeCard(second->fields()));
    // A null field list counts as nothing to do, not as an error.
    EXPECT_EQ(PostCorrect(nullptr, 1), ENG_OK);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(PostCorrection, RefusedInsertionStopsAndKeepsEarlierChanges) {
    auto built = card(field(line("１．２", "kind=S") + line("㈱", "kind=C step=1", 40) +
                            line("〔", "kind=7", 80)));
    {
        correctiontest::PoolExhaustion exhausted;
        // An error doesn't undo what was already done, so a caller that gets ENG_ERR_MEMORY holds
        // a partly corrected card. The dot is replaced one for one and succeeds even now, whereas
        // ㈱ needs further characters inserted and fails at that point. 〔 would otherwise have
        // become （, as in the code rules row.
        EXPECT_EQ(PostCorrect(built->fields(), 1), ENG_ERR_MEMORY);
    }
    // The street line was corrected, the mark became its first character, the line after
    // it was not reached.
    EXPECT_EQ(text(built->fields()), "１－２|株|〔");
}
#endif

}  // namespace
