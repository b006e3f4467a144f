// The per-kanji reading table from kanjidic: the choice of readings on small lines, and the
// table the build makes from Debian's kanjidic.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "kanji_readings.h"
#include "platform/text.h"

namespace {

// Feeds kanjidic text, which is EUC-JP, to the reading chooser and checks the first-name and
// last-name reading it keeps for each kanji. Kanji are keyed by Shift_JIS code, and a reading is
// held as the second bytes of its kana. Small lines test the choice, the installed kanjidic tests
// the whole table, and two hand-made rows test the arrays written as source. The helper below
// turns the UTF-8 literals into input bytes, giving an empty string if they cannot be encoded.
std::string euc(const std::string &utf8) {
    const auto bytes = platform::text::encode(utf8, platform::text::CodePage::EucJp);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

/* The second bytes of a hiragana text's Shift_JIS codes. */
std::vector<uint8_t> reading(const std::string &utf8) {
    const auto bytes = platform::text::encode(utf8, platform::text::CodePage::ShiftJis);
    std::vector<uint8_t> out;
    // Hiragana take two bytes each with the same lead byte, so the odd positions are enough: き is
    // 82 AB and leaves AB. A failed encoding gives an empty reading.
    for (size_t i = 1; bytes && i < bytes->size(); i += 2) out.push_back((*bytes)[i]);
    return out;
}

// A repeated kanji would silently replace the earlier row, which is why the tests also check the
// number or order of the rows themselves.
std::map<uint16_t, dicgen::KanjiReading> byKanji(const std::vector<dicgen::KanjiReading> &rows) {
    std::map<uint16_t, dicgen::KanjiReading> map;
    for (const auto &r : rows) map[r.kanji] = r;
    return map;
}

TEST(DicgenKanjiReadings, ReadingChoiceOnSmallLines) {
    // Readings after T1 are name readings and are preferred for the first name, while the last
    // name prefers the kun reading: 山 gives たか and やま. Where one kind is missing, another fills
    // in, as with 印, whose on reading serves both in hiragana.
    const std::string text =
        euc("# KANJIDIC header line\n"
            "山 3B33 U5c71 B46 G1 サン セン やま T1 たか のぶ {mountain}\n"     // name reading
            "田 4544 U7530 B102 G1 デン た -だ T2 たへん {rice field} {x y}\n"  // kun, radical name
            "右 3126 U53f3 B30 G1 ウ ユウ みぎ.て {right}\n"                    // okurigana cut
            "印 3075 U5370 B26 イン {seal} {stamp}\n"                           // on only
            "粁 4E4D U7c81 B119 キロメートル {kilometre}\n"   // too long: left out
            "碵 5454 U7875 B112 T1 せき ひろ {foundation}\n"  // names only
            "鬥 7C5F U9b25 B191 {fighting}\n"                 // no reading
            "々 2139 U3005 B3 {repeat}\n");                   // below the range
    std::string error;
    const auto rows = dicgen::kanjiReadingsFromKanjidic(text, &error);
    ASSERT_TRUE(rows) << error;
    auto map = byKanji(*rows);
    struct Case {
        uint16_t kanji;
        const char *first, *last;
    };
    // The lines give JIS codes but the rows use Shift_JIS: 山 is 3B33 in its line and 8E52 here.
    const Case cases[] = {
        {0x8E52, "たか", "やま"},
        {0x9363, "た", "た"},
        {0x8945, "みぎ", "みぎ"},
        {0x88F3, "いん", "いん"},
        {0xE1F1, "せき", "せき"},
        // the five fixed rows, present though the text has no line for them
        {0x889F, "あ", "あ"},
        {0x88A4, "あい", "あい"},
        {0x88A8, "き", "あおい"},
        {0x88A9, "あかね", "せん"},
        {0x8DDC, "ざい", "ざい"},
    };
    for (const Case &c : cases) {
        // Must end the test on a miss, since the map's [] below would insert an empty row.
        ASSERT_TRUE(map.count(c.kanji)) << std::hex << c.kanji;
        EXPECT_EQ(map[c.kanji].firstName, reading(c.first)) << std::hex << c.kanji;
        EXPECT_EQ(map[c.kanji].lastName, reading(c.last)) << std::hex << c.kanji;
    }
    EXPECT_EQ(map.count(0x8BCC), 0u);  // 粁
    EXPECT_EQ(map.count(0xE9A6), 0u);  // 鬥
    // Five of the eight lines yield a row, and the five fixed rows make ten.
    EXPECT_EQ(rows->size(), 10u);

    // The fixed rows alone do not make a table: text without a usable line is an error.
    EXPECT_FALSE(dicgen::kanjiReadingsFromKanjidic("not a kanji list\n", &error));
    EXPECT_FALSE(error.empty());
}

TEST(DicgenKanjiReadings, TableFromDebianKanjidic) {
    std::ifstream file(KANJIDIC_PATH, std::ios::binary);
    ASSERT_TRUE(file) << KANJIDIC_PATH;
    std::stringstream text;
    text << file.rdbuf();
    const auto rows = dicgen::kanjiReadingsFromKanjidic(text.str(), nullptr);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 6333u);
    EXPECT_EQ(rows->front().kanji, 0x889F);
    EXPECT_LE(rows->back().kanji, 0xEA9E);
    size_t differ = 0;
    for (size_t i = 0; i < rows->size(); ++i) {
        const auto &r = (*rows)[i];
        if (i > 0) {
            // Strictly rising codes rule out duplicates as well as disorder.
            ASSERT_LT((*rows)[i - 1].kanji, r.kanji);
        }
        for (const auto *set : {&r.firstName, &r.lastName}) {
            ASSERT_GE(set->size(), 1u) << std::hex << r.kanji;
            ASSERT_LE(set->size(), 4u) << std::hex << r.kanji;
            for (uint8_t b : *set) {
                // A0 is the second byte of あ and F1 that of ん, so small ぁ at 9F falls outside.
                ASSERT_GE(b, 0xA0) << std::hex << r.kanji;
                ASSERT_LE(b, 0xF1) << std::hex << r.kanji;
            }
        }
        differ += r.firstName != r.lastName;
    }
    EXPECT_GT(differ, 0u);
    auto map = byKanji(*rows);
    EXPECT_EQ(map[0x88A8].firstName, reading("き"));
    EXPECT_EQ(map[0x88A8].lastName, reading("あおい"));
    EXPECT_EQ(map[0x88A9].lastName, reading("せん"));
    EXPECT_EQ(map[0x8E52].lastName, reading("やま"));  // 山: its kun reading
}

TEST(DicgenKanjiReadings, SourceHoldsTheTableArrays) {
    const std::vector<dicgen::KanjiReading> rows = {{0x889F, {0xA0}, {0xA0}},
                                                    {0x88A8, {0xAB}, {0xA0, 0xA8, 0xA2}}};
    const std::string source = dicgen::kanjiReadingsSource(rows);
    EXPECT_NE(source.find("const int kKanjiReadingCount = 2;"), std::string::npos);
    EXPECT_NE(source.find("0x88, 0x9F, 0x88, 0xA8,"), std::string::npos);
    // Starts have one entry more than there are rows, so row i runs from start i up to start i +
    // 1. Last-name readings of 1 and 3 bytes give 0, 1, 4.
    EXPECT_NE(source.find("kFirstNameReadingStarts[] = {\n    0, 1, 2,\n}"), std::string::npos);
    EXPECT_NE(source.find("kLastNameReadingStarts[] = {\n    0, 1, 4,\n}"), std::string::npos);
    EXPECT_NE(source.find("kLastNameReadings[] = {\n    0xA0, 0xA0, 0xA8, 0xA2,\n}"),
              std::string::npos);
}

}  // namespace
