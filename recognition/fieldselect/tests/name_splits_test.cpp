// The passes that divide a person's name, its reading and its Latin letters, and the Latin
// card's conversion to one-byte codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "card_items.h"
#include "dictionary_fixtures.h"
#include "enomen_kinds.h"
#include "kind_geometry.h"
#include "kind_tables.h"
#include "line_fixtures.h"
#include "name_splits.h"
#include "wq_ruby.h"
#include "wqselect9.h"

namespace {

using Card = wqtest::ItemCard;

// The UTF-8 characters of a text.
std::vector<std::string> characters(const std::string &text) {
    return wqtest::plain(text);
}

// One character a line of the description: the text's characters side by side from x, each w
// wide and h high, gap apart, with the kinds ('-' for '7') and first distances given.
std::string row(int x, int top, int w, int h, int gap, const std::string &text,
                const std::string &kinds, int dist = 100) {
    std::ostringstream d;
    const std::vector<std::string> chars = characters(text);
    for (size_t i = 0; i < chars.size(); ++i) {
        const int left = x + static_cast<int>(i) * (w + gap);
        const char k = kinds[i] == '-' ? '7' : kinds[i];
        d << "char " << left << " " << top << " " << left + w - 1 << " " << top + h - 1 << " "
          << chars[i] << ":" << dist << " kind=" << k << "\n";
    }
    return d.str();
}

// The same characters one below the other from y, in a vertical column.
std::string column(int x, int y, int w, int h, int gap, const std::string &text,
                   const std::string &kinds, int dist = 100) {
    std::ostringstream d;
    const std::vector<std::string> chars = characters(text);
    for (size_t i = 0; i < chars.size(); ++i) {
        const int top = y + static_cast<int>(i) * (h + gap);
        d << "char " << x << " " << top << " " << x + w - 1 << " " << top + h - 1 << " "
          << chars[i] << ":" << dist << " kind=" << kinds[i] << "\n";
    }
    return d.str();
}

std::string selKinds(const Card &card, int line) {
    std::string s;
    for (int j = 0; j < card.items()[line].line->count; ++j)
        s += static_cast<char>(card.selChar(line, j).kind);
    return s;
}

std::string recgKinds(const Card &card, int line) {
    std::string s;
    for (int j = 0; j < card.items()[line].line->count; ++j)
        s += static_cast<char>(kindByte(card.recg(line, j)));
    return s;
}

// The geometry table empty, so no size limit passes a character over.
void clearGeometry() {
    std::fill_n(wqs::kindStatTable(), wqs::kKindStats, wqs::KIND_STAT{});
}

const char *kHorizontalCard = "card 3000 2000\nfield 10 10 2990 1990 dir=h\n";

class NameSplits : public testing::Test {
protected:
    void SetUp() override { clearGeometry(); }
};

TEST_F(NameSplits, GapSplitOfAHorizontalName) {
    // Two kanji with a gap wider than a character: last name, then first name.
    Card wide(std::string(kHorizontalCard) + "line 100 100 500 199\n" +
              row(100, 100, 100, 100, 150, "山田", "AA"));
    ASSERT_TRUE(wide.ok()) << wide.error();
    EXPECT_EQ(wqs::splitNameByGap(wide.head(), wide.items(), wide.count(), 0), 2);
    EXPECT_EQ(selKinds(wide, 0), "AB");
    EXPECT_EQ(recgKinds(wide, 0), "AB");

    // Evenly spaced: no gap stands out, nothing changes.
    Card even(std::string(kHorizontalCard) + "line 100 100 600 199\n" +
              row(100, 100, 100, 100, 10, "山田太郎", "AABB"));
    ASSERT_TRUE(even.ok()) << even.error();
    EXPECT_EQ(wqs::splitNameByGap(even.head(), even.items(), even.count(), 0), 1);
    EXPECT_EQ(selKinds(even, 0), "AABB");
    EXPECT_EQ(wqs::splitNameByGap(even.head(), even.items(), even.count(), 1), 1);
    EXPECT_EQ(selKinds(even, 0), "AABB");

    // Without name characters there is nothing to split.
    Card none(std::string(kHorizontalCard) + "line 100 100 600 199\n" +
              row(100, 100, 100, 100, 10, "山田", "--"));
    ASSERT_TRUE(none.ok()) << none.error();
    EXPECT_EQ(wqs::splitNameByGap(none.head(), none.items(), none.count(), 0), -1);
}

TEST_F(NameSplits, GapSplitVerdicts) {
    struct Case {
        const char *kinds;
        int gap;  // between the second and the third character; the others are 10
        int verdict;
        const char *after;
    };
    const Case cases[] = {
        // Both kinds and a clear gap: verdict 2, split after the second character.
        {"AAAB", 120, 2, "AABB"},
        // One kind and a clear gap: 3 becomes 2.
        {"AAAA", 120, 2, "AABB"},
        // One kind, even gaps: the failed tests give -3, which one kind turns into 3.
        {"AAAA", 10, 3, "ABBB"},
        // Both kinds, even gaps: -3 leaves the name as it is.
        {"AABB", 10, 1, "AABB"},
    };
    for (const Case &c : cases) {
        clearGeometry();
        const std::string chars = row(100, 100, 100, 100, 10, "山田", std::string(c.kinds, 2)) +
                                  row(310 + c.gap, 100, 100, 100, 10, "太郎", c.kinds + 2);
        Card card(std::string(kHorizontalCard) + "line 100 100 900 199\n" + chars);
        ASSERT_TRUE(card.ok()) << card.error();
        EXPECT_EQ(wqs::splitNameByGap(card.head(), card.items(), card.count(), 1), c.verdict)
            << c.kinds << " " << c.gap;
        EXPECT_EQ(selKinds(card, 0), c.after) << c.kinds << " " << c.gap;
    }
}

TEST_F(NameSplits, SmallNameCharactersArePassedOver) {
    // The last name's characters are 100 wide and high; a 40-pixel one is no part of it.
    wqs::KIND_STAT &a = wqs::kindStatTable()[wqs::kindIndex('A')];
    a.medW[0] = 100;
    a.medH[0] = 100;
    Card card(std::string(kHorizontalCard) + "line 100 100 900 199\n" +
              row(100, 100, 100, 100, 10, "山田", "AA") + row(330, 100, 40, 40, 0, "・", "A") +
              row(500, 100, 100, 100, 10, "太", "A"));
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(wqs::splitNameByGap(card.head(), card.items(), card.count(), 0), 2);
    EXPECT_EQ(selKinds(card, 0), "AA7B");
}

TEST_F(NameSplits, OneNameBlockKept) {
    // A small name in a title line and the large name below it: the large one stays.
    Card two(std::string(kHorizontalCard) + "line 100 100 400 139\n" +
             row(100, 100, 40, 40, 5, "山田", "AA") + "line 100 300 900 399\n" +
             row(100, 300, 100, 100, 20, "山田太郎", "AABB"));
    ASSERT_TRUE(two.ok()) << two.error();
    EXPECT_EQ(wqs::keepOneNameBlock(two.head(), two.items()), 1);
    EXPECT_EQ(selKinds(two, 0), "77");
    EXPECT_EQ(selKinds(two, 1), "AABB");

    // The taller block is not the wider one: nothing changes.
    Card split(std::string(kHorizontalCard) + "line 100 100 1400 139\n" +
               row(100, 100, 40, 40, 5, "山田太郎花子様", "AAAAAAA") + "line 100 300 400 399\n" +
               row(100, 300, 100, 100, 20, "山田", "AB"));
    ASSERT_TRUE(split.ok()) << split.error();
    EXPECT_EQ(wqs::keepOneNameBlock(split.head(), split.items()), 1);
    EXPECT_EQ(selKinds(split, 0), "AAAAAAA");
    EXPECT_EQ(selKinds(split, 1), "AB");

    // Six blocks are too many.
    std::string many = kHorizontalCard;
    for (int i = 0; i < 6; ++i) {
        const int top = 100 + 150 * i;
        many += "line 100 " + std::to_string(top) + " 400 " + std::to_string(top + 99) + "\n" +
                row(100, top, 100, 100, 20, "山", "A");
    }
    Card six(many);
    ASSERT_TRUE(six.ok()) << six.error();
    EXPECT_EQ(wqs::keepOneNameBlock(six.head(), six.items()), -1);
}

TEST_F(NameSplits, ReadingSplitByGap) {
    // A katakana reading in a field of its own, with a gap between its two parts.
    Card card("card 3000 2000\n"
              "field 10 10 2990 990 dir=h\nline 100 100 900 199\n" +
              row(100, 100, 100, 100, 20, "山田太郎", "AABB") +
              "field 10 1000 2990 1990 dir=h\nline 100 1100 900 1139\n" +
              row(100, 1100, 40, 40, 5, "ヤマダ", "aaa") + row(300, 1100, 40, 40, 5, "タロウ", "aaa"));
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(wqs::splitReadingByGap(card.head(), card.items(), card.count()), 1);
    EXPECT_EQ(selKinds(card, 1), "aaabbb");
    EXPECT_EQ(recgKinds(card, 1), "aaabbb");

    // The same reading in the name's field, which holds kanji: no reading at all.
    clearGeometry();
    Card mixed("card 3000 2000\n"
               "field 10 10 2990 1990 dir=h\nline 100 100 900 199\n" +
               row(100, 100, 100, 100, 20, "山田太郎", "AABB") + "line 100 300 900 339\n" +
               row(100, 300, 40, 40, 5, "ヤマダ", "aaa") + row(300, 300, 40, 40, 5, "タロウ", "bbb"));
    ASSERT_TRUE(mixed.ok()) << mixed.error();
    EXPECT_EQ(wqs::splitReadingByGap(mixed.head(), mixed.items(), mixed.count()), 1);
    EXPECT_EQ(selKinds(mixed, 1), "777777");
    EXPECT_EQ(recgKinds(mixed, 1), "777777");

    // No katakana in the last field: nothing to do.
    Card kanji(std::string(kHorizontalCard) + "line 100 100 900 199\n" +
               row(100, 100, 100, 100, 20, "山田", "aa"));
    ASSERT_TRUE(kanji.ok()) << kanji.error();
    EXPECT_EQ(wqs::splitReadingByGap(kanji.head(), kanji.items(), kanji.count()), 0);
    EXPECT_EQ(selKinds(kanji, 0), "aa");
}

TEST_F(NameSplits, HiraganaReadingSplitByGap) {
    // The name, then its hiragana reading in a field of its own (the card's last field, so
    // without katakana): the last name's reading, a wide gap, the first name's.
    const std::string name =
        "card 3000 2000\n"
        "field 10 10 2990 990 dir=h\nline 100 100 900 199\n" +
        row(100, 100, 100, 100, 20, "山田太郎", "AABB") +
        "field 10 1000 2990 1990 dir=h\nline 100 1100 900 1139\n";
    struct Case {
        const char *what;
        std::string reading;
        int result;
        const char *kinds;
    } cases[] = {
        {"all of it read as the last name's",
         row(100, 1100, 40, 40, 5, "やまだ", "aaa") + row(300, 1100, 40, 40, 5, "たろう", "aaa"), 1,
         "aaabbb"},
        {"an unassigned narrow kana after the last part joins it",
         row(100, 1100, 40, 40, 5, "やまだ", "aaa") + row(300, 1100, 40, 40, 5, "たろ", "aa") +
             row(395, 1100, 20, 40, 0, "う", "-"),
         1, "aaabbb"},
        {"an unassigned kanji is no reading",
         row(100, 1100, 40, 40, 5, "やまだ", "aaa") + row(300, 1100, 40, 40, 5, "たろ", "aa") +
             row(395, 1100, 40, 40, 0, "様", "-"),
         1, "aaabb7"},
        {"evenly spaced: the kinds the position gave stay",
         row(100, 1100, 40, 40, 5, "やまだたろう", "aaabbb"), 0, "aaabbb"},
        {"evenly spaced, one part: unchanged", row(100, 1100, 40, 40, 5, "やまだたろう", "aaaaaa"),
         0, "aaaaaa"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearGeometry();
        Card card(name + c.reading);
        ASSERT_TRUE(card.ok()) << card.error();
        EXPECT_EQ(wqs::splitReadingByGap(card.head(), card.items(), card.count()), c.result);
        EXPECT_EQ(selKinds(card, 1), c.kinds);
        EXPECT_EQ(recgKinds(card, 1), c.kinds);
    }
}

TEST_F(NameSplits, VerticalReadingSplitAtItsWidestGap) {
    // A vertical name (last name, a wide gap, first name) with its reading in the column to its
    // right; the reading's own gap need not line up with the names' gap.
    const std::string name = "card 2000 3000\nfield 10 10 1990 2990 dir=v\n"
                             "line 100 100 199 900\n" +
                             column(100, 100, 100, 100, 10, "山田", "AA") +
                             column(100, 500, 100, 100, 10, "太郎", "BB") +
                             "line 220 100 259 900\n";
    struct Case {
        const char *what;
        std::string reading;
        int result;
        const char *kinds;
    } cases[] = {
        {"the position cut one kana late",
         column(220, 100, 40, 40, 5, "やまだ", "aaa") + column(220, 300, 40, 40, 5, "たろう", "ab7"),
         1, "aaabbb"},
        {"kana beside the names' gap join the first name's reading",
         column(220, 100, 40, 40, 5, "やまだ", "aaa") + column(220, 300, 40, 40, 5, "たろう", "77b"),
         1, "aaabbb"},
        {"katakana likewise",
         column(220, 100, 40, 40, 5, "ヤマダ", "aaa") + column(220, 300, 40, 40, 5, "タロウ", "aab"),
         1, "aaabbb"},
        {"evenly spaced: the kinds the position gave stay",
         column(220, 100, 40, 40, 5, "やまだたろう", "aaaab7"), 0, "aaaab7"},
        {"a second gap nearly as wide: unchanged",
         column(220, 100, 40, 40, 5, "やま", "aa") + column(220, 230, 40, 40, 5, "だ", "a") +
             column(220, 320, 40, 40, 5, "たろう", "aab"),
         0, "aaaaab"},
        {"a kanji in the column is no reading column",
         column(220, 100, 40, 40, 5, "やまだ", "aaa") + column(220, 300, 40, 40, 5, "太ろう", "7ab"),
         0, "aaa7ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearGeometry();
        Card card(name + c.reading);
        ASSERT_TRUE(card.ok()) << card.error();
        EXPECT_EQ(wqs::splitReadingByGap(card.head(), card.items(), card.count()), c.result);
        EXPECT_EQ(selKinds(card, 1), c.kinds);
    }
}

// The dictionary split needs the word dictionary: '4' family names, '5' given names.
class DictionarySplit : public NameSplits {
protected:
    void SetUp() override {
        NameSplits::SetUp();
        ASSERT_TRUE(wqtest::startWithWords("name-splits", {
                                                              {"山田", '4'},
                                                              {"太郎", '5'},
                                                              {"林", '4'},
                                                              {"一", '5'},
                                                              {"一郎", '5'},
                                                          }));
    }
    void TearDown() override { TerminateWQselectLibrary(); }
};

TEST_F(DictionarySplit, FamilyAndGivenNames) {
    // A gap split with verdict 3 gave "ABBB": the dictionary puts the split after 山田.
    Card card(std::string(kHorizontalCard) + "line 100 100 900 199\n" +
              row(100, 100, 100, 100, 10, "山田太郎", "ABBB"));
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(wqs::splitNameByDictionary(card.head(), card.items(), card.count(), 3), 1);
    EXPECT_EQ(recgKinds(card, 0), "AABB");
    EXPECT_EQ(selKinds(card, 0), "AABB");

    // A one-character family name: the characters before the given name join it.
    Card joined(std::string(kHorizontalCard) + "line 100 100 900 199\n" +
                row(100, 100, 100, 100, 10, "林田一郎", "ABBB"));
    ASSERT_TRUE(joined.ok()) << joined.error();
    EXPECT_EQ(wqs::splitNameByDictionary(joined.head(), joined.items(), joined.count(), 3), 1);
    EXPECT_EQ(recgKinds(joined, 0), "AABB");

    // A note in brackets after the name is not part of it.
    Card note(std::string(kHorizontalCard) + "line 100 100 1200 199\n" +
              row(100, 100, 100, 100, 10, "山田太郎（", "ABBBB") +
              row(650, 100, 100, 100, 10, "旧）", "--"));
    ASSERT_TRUE(note.ok()) << note.error();
    EXPECT_EQ(wqs::splitNameByDictionary(note.head(), note.items(), note.count(), 3), 1);
    EXPECT_EQ(recgKinds(note, 0), "AABB777");

    // Unknown names stay as the gap split left them.
    Card unknown(std::string(kHorizontalCard) + "line 100 100 900 199\n" +
                 row(100, 100, 100, 100, 10, "東西南北", "ABBB"));
    ASSERT_TRUE(unknown.ok()) << unknown.error();
    EXPECT_EQ(wqs::splitNameByDictionary(unknown.head(), unknown.items(), unknown.count(), 3), 0);
    EXPECT_EQ(recgKinds(unknown, 0), "ABBB");
}

TEST_F(DictionarySplit, GapSplitStands) {
    // Six characters in a vertical field, all read with small distances, after verdict 2.
    Card vertical("card 2000 3000\nfield 10 10 1990 2990 dir=v\nline 100 100 199 900\n" +
                  column(100, 100, 100, 100, 10, "山田太郎花子", "AAABBB"));
    ASSERT_TRUE(vertical.ok()) << vertical.error();
    EXPECT_EQ(wqs::splitNameByDictionary(vertical.head(), vertical.items(), vertical.count(), 2),
              0);
    EXPECT_EQ(recgKinds(vertical, 0), "AAABBB");

    // A short horizontal name after verdict 2 keeps its gap split too ...
    Card shortName(std::string(kHorizontalCard) + "line 100 100 900 199\n" +
                   row(100, 100, 100, 100, 10, "山田太郎", "ABBB"));
    ASSERT_TRUE(shortName.ok()) << shortName.error();
    EXPECT_EQ(wqs::splitNameByDictionary(shortName.head(), shortName.items(), shortName.count(), 2),
              0);
    EXPECT_EQ(recgKinds(shortName, 0), "ABBB");

    // ... unless its one first-name character was read poorly.
    Card poor(std::string(kHorizontalCard) + "line 100 100 900 199\n" +
              row(100, 100, 100, 100, 10, "山田太", "AAA") + row(430, 100, 100, 100, 10, "郎", "B", 1200));
    ASSERT_TRUE(poor.ok()) << poor.error();
    EXPECT_EQ(wqs::splitNameByDictionary(poor.head(), poor.items(), poor.count(), 2), 1);
    EXPECT_EQ(recgKinds(poor, 0), "AABB");
}

// Latin letters under a kanji name: its characters 100 high from y 100.
class RomajiNames : public NameSplits {
protected:
    std::string nameLine(int height = 100) {
        return "line 100 100 900 " + std::to_string(100 + height - 1) + "\n" +
               row(100, 100, height, height, 20, "山田", "AA") +
               row(100 + 2 * (height + 20) + 60, 100, height, height, 20, "太郎", "BB");
    }
    // The name's geometry measured, as the pipeline does before the Latin passes.
    void measure(const Card &card) {
        ASSERT_EQ(wqs::collectKindGeometry(card.head(), card.items(), wqs::kindStatTable()), 1);
    }
};

TEST_F(RomajiNames, RowsFarFromTheNameAreNoName) {
    Card card(std::string(kHorizontalCard) + nameLine() + "line 100 220 900 259\n" +
              row(100, 220, 30, 40, 4, "ＴＡＲＯ", "eeee") + row(300, 220, 30, 40, 4, "ＹＡＭＡＤＡ", "eeeeee") +
              "line 100 1500 900 1539\n" + row(100, 1500, 30, 40, 4, "ＸＹＺ", "ddd"));
    ASSERT_TRUE(card.ok()) << card.error();
    measure(card);
    EXPECT_EQ(wqs::splitRomajiName(card.head(), card.items(), card.count()), 10);
    EXPECT_EQ(selKinds(card, 1), "eeeedddddd");
    EXPECT_EQ(recgKinds(card, 1), "eeeedddddd");
    EXPECT_EQ(selKinds(card, 2), "777");
    EXPECT_EQ(recgKinds(card, 2), "777");
}

TEST_F(RomajiNames, SizeLimitOfTallNames) {
    // A name 300 pixels high (as at 600 dpi) keeps its 100-pixel Latin letters.
    Card tall(std::string(kHorizontalCard) + nameLine(300) + "line 100 420 1900 519\n" +
              row(100, 420, 70, 100, 8, "ＴＡＲＯ", "eeee") + row(500, 420, 70, 100, 8, "ＹＡＭＡＤＡ", "eeeeee"));
    ASSERT_TRUE(tall.ok()) << tall.error();
    measure(tall);
    EXPECT_EQ(wqs::splitRomajiName(tall.head(), tall.items(), tall.count()), 10);
    EXPECT_EQ(selKinds(tall, 1), "eeeedddddd");

    // Letters as tall as the name itself are set back, and the result says so.
    clearGeometry();
    Card big(std::string(kHorizontalCard) + nameLine() + "line 100 220 1900 329\n" +
             row(100, 220, 70, 110, 8, "ＴＡＲＯ", "eeee") + row(500, 220, 70, 110, 8, "ＹＡＭＡＤＡ", "eeeeee"));
    ASSERT_TRUE(big.ok()) << big.error();
    measure(big);
    EXPECT_EQ(wqs::splitRomajiName(big.head(), big.items(), big.count()), 2010);
    EXPECT_EQ(selKinds(big, 1), "7777777777");

    // No Latin letters: nothing to do.
    clearGeometry();
    Card none(std::string(kHorizontalCard) + nameLine());
    ASSERT_TRUE(none.ok()) << none.error();
    EXPECT_EQ(wqs::splitRomajiName(none.head(), none.items(), none.count()), -1);
}

// The order of the Latin parts: dictionary words 'G' (family) and 'H' (given), and kana
// readings of the kanji name.
class RomajiOrder : public RomajiNames {
protected:
    void start(const std::vector<wqtest::Word> &words) {
        ASSERT_TRUE(wqtest::startWithWords("romaji-order", words,
                                           {{"山田", '0', "やまだ"}, {"太郎", '1', "たろう"}}));
        // The readings library also wants the user's reading dictionary.
        wqtest::writeFile(std::string(std::getenv("HOME")) + "/romaji-order-user/user_ruby.dic",
                          wqtest::readingDictionary({{"森", '0', "もり"}}));
    }
    void TearDown() override {
        TerminateRuby();
        TerminateWQselectLibrary();
    }
    // The name, and below it the Latin parts: first "dFirst" as 'd', then "eSecond" as 'e'.
    std::string card(const std::string &dFirst, const std::string &eSecond) {
        return std::string(kHorizontalCard) + nameLine() + "line 100 220 1900 259\n" +
               row(100, 220, 30, 40, 4, dFirst, std::string(characters(dFirst).size(), 'd')) +
               row(600, 220, 30, 40, 4, eSecond, std::string(characters(eSecond).size(), 'e'));
    }
    std::string order(const std::string &dFirst, const std::string &eSecond, int *result) {
        Card c(card(dFirst, eSecond));
        EXPECT_TRUE(c.ok()) << c.error();
        *result = wqs::orderRomajiName(c.head(), c.items(), c.count());
        return selKinds(c, 1).substr(0, 1) + recgKinds(c, 1).substr(0, 1);
    }
};

TEST_F(RomajiOrder, CapitalsDictionaryAndReadings) {
    start({{"ＹＡＭＡＤＡ", 'G'}, {"ＴＡＲＯ", 'H'}, {"ＳＵＺＵＫＩ", 'G'}});
    int result = 0;
    // The family name in capitals stands second: swapped by the capitals.
    EXPECT_EQ(order("Ｔａｒｏ", "ＹＡＭＡＤＡ", &result), "ee");
    EXPECT_EQ(result, 1);
    // Already in order by the capitals.
    EXPECT_EQ(order("ＹＡＭＡＤＡ", "Ｔａｒｏ", &result), "dd");
    // Both in capitals: the dictionary knows ＴＡＲＯ as a given and ＹＡＭＡＤＡ as a family name.
    EXPECT_EQ(order("ＴＡＲＯ", "ＹＡＭＡＤＡ", &result), "ee");
    EXPECT_EQ(order("ＳＵＺＵＫＩ", "ＴＡＲＯ", &result), "dd");
    // Without one of the parts there is nothing to order.
    Card single(std::string(kHorizontalCard) + nameLine() + "line 100 220 1900 259\n" +
                row(100, 220, 30, 40, 4, "ＴＡＲＯ", "dddd"));
    ASSERT_TRUE(single.ok()) << single.error();
    EXPECT_EQ(wqs::orderRomajiName(single.head(), single.items(), single.count()), 0);
}

TEST_F(RomajiOrder, ReadingsDecideWhatTheDictionaryDoesNot) {
    start({{"部長", 'B'}});
    int result = 0;
    // ＴＡＲＯ reads like 太郎 (たろう), ＹＡＭＡＤＡ like 山田 (やまだ): swapped.
    EXPECT_EQ(order("ＴＡＲＯ", "ＹＡＭＡＤＡ", &result), "ee");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(order("ＹＡＭＡＤＡ", "ＴＡＲＯ", &result), "dd");
    EXPECT_EQ(result, 1);
    // Neither part reads like the kanji name: kept.
    EXPECT_EQ(order("ＫＥＮ", "ＭＯＲＩ", &result), "dd");
}

TEST_F(NameSplits, LatinCardNameSplit) {
    // "ＴＡＲＯ ＹＡＭＡＤＡ", all first name: the left part stays first name, the right part
    // becomes the last name and the space 'L'.
    Card card(std::string(kHorizontalCard) + "line 100 100 1900 139\n" +
              row(100, 100, 30, 40, 4, "ＴＡＲＯ", "BBBB") +
              "char 240 100 269 139 0x2000:100 kind=7 repl=0x2000\n" +
              row(300, 100, 30, 40, 4, "ＹＡＭＡＤＡ", "BBBBBB"));
    ASSERT_TRUE(card.ok()) << card.error();
    // The space's working kind is the name's, as the per-line classification leaves it.
    card.selChar(0, 4).kind = 'B';
    EXPECT_EQ(wqs::splitLatinNameByGap(card.head(), card.items()), 1);
    EXPECT_EQ(selKinds(card, 0), "BBBBLAAAAAA");

    // Two spaces are refused.
    Card spaces(std::string(kHorizontalCard) + "line 100 100 1900 139\n" +
                row(100, 100, 30, 40, 4, "ＴＡ", "BB") +
                "char 200 100 229 139 0x2000:100 kind=7 repl=0x2000\n"
                "char 240 100 269 139 0x2000:100 kind=7 repl=0x2000\n" +
                row(300, 100, 30, 40, 4, "ＲＯ", "BB"));
    ASSERT_TRUE(spaces.ok()) << spaces.error();
    spaces.selChar(0, 2).kind = 'B';
    spaces.selChar(0, 3).kind = 'B';
    EXPECT_EQ(wqs::splitLatinNameByGap(spaces.head(), spaces.items()), -1);
}

TEST_F(NameSplits, LatinCardToOneByteCodes) {
    vqtest::DescribedCard card("card 3000 2000\nfield 10 10 2990 1990 dir=h\n"
                               "line 100 100 900 139\n"
                               "char 100 100 129 139 １:100 kind=A\n"
                               "char 140 100 169 139 ｌ:100 kind=A\n"
                               "char 180 100 209 139 Ｅ:100 kind=A\n"
                               "char 220 100 249 139 ｂ:100 kind=B\n"
                               "char 260 100 289 139 ｌ:100 kind=B\n"
                               "char 300 100 329 139 １:100 kind=B\n"
                               "line 100 200 900 239\n"
                               "char 100 200 129 239 漢:100 Ａ:300 kind=7\n"
                               "char 140 200 169 239 漢:100 字:200 kind=7\n"
                               "char 180 200 209 239 ＠:100 ａ:150 kind=X\n");
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(wqs::convertCardToAscii(card.fields()), 1);
    std::vector<RECG *> recgs;
    wqs::forEachItemLine(card.fields(), [&](FLD *, LINE_FLD *l) {
        wqs::forEachItemRecg(l, [&](RECG *r) { recgs.push_back(r); });
    });
    ASSERT_EQ(recgs.size(), 9u);
    // １ at the start of a name and ｌ after a capital read as I; ｌ after a small letter
    // stays; １ there reads as l.
    const uint16_t expected[] = {0x4900, 0x4900, 0x4500, 0x6200, 0x6C00, 0x6C00, 0x4100, 0x2000, 0x4000};
    for (size_t i = 0; i < recgs.size(); ++i) {
        EXPECT_EQ(recgs[i]->outCode, expected[i]) << i;
        EXPECT_EQ(recgs[i]->code[0], expected[i]) << i;
    }
    // Only one-byte candidates are left: the kanji went, Ａ took its place.
    EXPECT_EQ(recgs[6]->candCount, 1);
    EXPECT_EQ(recgs[6]->dist[0], 300);
    // Nothing left: one space, distance 1500.
    EXPECT_EQ(recgs[7]->candCount, 1);
    EXPECT_EQ(recgs[7]->dist[0], 1500);
    // ＠ and ａ both have a one-byte form.
    EXPECT_EQ(recgs[8]->candCount, 2);
    EXPECT_EQ(recgs[8]->code[1], 0x6100);
}

}  // namespace
