// get_ruby and the full-width exports over writer-made "ruby.dic", "user_ruby.dic" and
// "words.dic": the three tiers, the kana fallback, company prefixes and the bounds of a reading.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ruby_fixture.h"

namespace {

using rubytest::RubyFolder;
using wqtest::sjisText;

std::string repeat(const std::string &text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

struct ReadingCase {
    int kind;
    int zenkaku;
    std::string text;
    std::string reading;
};

TEST_F(RubyFolder, ReadingsOfNamesAndCompanies) {
    ASSERT_EQ(start(), 1);
    const ReadingCase cases[] = {
        {0, 1, "", ""},
        {2, 0, "", ""},
        {0, 1, "山田", "やまだ"},      // ruby.dic
        {1, 1, "山田", "さいなか"},    // no first-name record: kanji by kanji (name readings)
        {0, 1, "田中", "でんちゅう"},  // the user dictionary wins
        {1, 1, "花子", "はなこ"},
        {1, 1, "さち子", "さちこ"},  // the kana fallback
        {1, 1, "サチ子", "さちこ"},
        {0, 1, "葵", "あおい"},  // the built-in table, last-name set
        {1, 1, "葵", "き"},      // first-name set
        {0, 1, "亜愛茜剤", "ああいせんざい"},
        {1, 1, "亜愛茜剤", "ああいあかねざい"},
        {0, 1, "葵Ｘ粁", "あおいＸ粁"},  // characters without a reading are copied
        {0, 0, "葵", "ｱｵｲ"},
        {0, 0, "がっこう", "ｶﾞｯｺｳ"},
        {0, 0, "がっこう。粁", "ｶﾞｯｺｳ"},  // no half-width form: dropped
        {2, 1, "ヴィラ", "ヴィラ"},       // ヴ stays in a full-width company reading
        {2, 0, "ヴィラ", "ｳﾞｨﾗ"},
        {2, 1, "株式会社葵", "かぶしきがいしゃあおい"},  // the longest prefix; kanji last-name set
        {2, 1, "株式山田", "かぶしきやまだ"},            // last-name records count for companies
        {2, 1, "会社", "がいしゃ"},                      // of equal length, the later record
        {2, 1, "株", "かぶ"},                            // one-character words
        {2, 1, "有限会社", "ゆうげんがいしゃ"},          // the user dictionary first
        {2, 1, "ABC株", "ABCかぶ"},
        {2, 0, "株式会社ＡＢＣ", "ｶﾌﾞｼｷｶﾞｲｼｬABC"},
    };
    for (const ReadingCase &c : cases) {
        EXPECT_EQ(reading(c.kind, c.zenkaku, c.text), c.reading)
            << "kind " << c.kind << " zenkaku " << c.zenkaku << " " << c.text;
    }
}

TEST_F(RubyFolder, LongNames) {
    ASSERT_EQ(start(), 1);
    // 48 bytes: a whole name; 50 bytes: read kanji by kanji, although the record exists.
    EXPECT_EQ(reading(0, 1, repeat("山", 24)), "みじかい");
    EXPECT_EQ(reading(0, 1, repeat("山", 25)), repeat("やま", 25));
    // Of 65 bytes and more only the first 64 are read.
    EXPECT_EQ(reading(0, 1, repeat("山", 40)), repeat("やま", 32));
    EXPECT_EQ(reading(0, 1, repeat("a", 70)), repeat("a", 64));
    EXPECT_EQ(reading(2, 1, repeat("株", 40)), repeat("かぶ", 32));
    // A whole-name record of 200 kana: 127 of them and the terminator fill the 256 bytes.
    char out[wqruby::kReadingBytes];
    ASSERT_EQ(VKT_GetLastNameRubyZENKAKU(sjisText("長井").c_str(), out), 1);
    EXPECT_EQ(std::strlen(out), 254u);
    EXPECT_EQ(wqtest::utf8(out), repeat("あ", 127));
    // Half width stops after 64 bytes.
    EXPECT_EQ(reading(0, 0, "長井"), repeat("ｱ", 64));
    // Company words fill the buffer by whole characters and end the reading there.
    EXPECT_EQ(reading(2, 1, "長井長井"), repeat("あ", 127));
    EXPECT_EQ(reading(1, 1, repeat("茜", 32)), repeat("あかね", 32));
}

TEST_F(RubyFolder, TheFullWidthExports) {
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(readingOf(VKT_GetLastNameRubyZENKAKU, "山田"), "やまだ");
    EXPECT_EQ(readingOf(VKT_GetFirstNameRubyZENKAKU, "花子"), "はなこ");
    EXPECT_EQ(readingOf(VKT_GetCompanyRubyZENKAKU, "株式会社"), "かぶしきがいしゃ");
    EXPECT_EQ(readingOf(wqruby::getLastNameRuby, "山田"), "ﾔﾏﾀﾞ");
    EXPECT_EQ(readingOf(wqruby::getFirstNameRuby, "花子"), "ﾊﾅｺ");
    EXPECT_EQ(readingOf(wqruby::getCompanyRuby, "株式会社"), "ｶﾌﾞｼｷｶﾞｲｼｬ");
}

TEST_F(RubyFolder, ExportsOpenClosedReadingDictionariesForOneCall) {
    ASSERT_EQ(start(), 1);
    wqruby::closeReadingDics();
    const int before = wqtest::openFileCount();
    EXPECT_EQ(readingOf(VKT_GetLastNameRubyZENKAKU, "田中"), "でんちゅう");
    EXPECT_EQ(wqtest::openFileCount(), before);
    EXPECT_FALSE(wqruby::isOpen(wqruby::context().ruby));

    // Without the user reading dictionary: -121, out untouched, "ruby.dic" closed again.
    std::filesystem::remove(user + "/user_ruby.dic");
    char out[wqruby::kReadingBytes];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(VKT_GetCompanyRubyZENKAKU(sjisText("株").c_str(), out), -121);
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(wqtest::openFileCount(), before);

    // With "ruby.dic" open, a closed user dictionary is opened from its path, or -121.
    ASSERT_EQ(wqdic::openDicFile(wqruby::context().ruby, wqruby::context().rubyPath), true);
    EXPECT_EQ(VKT_GetFirstNameRubyZENKAKU(sjisText("花子").c_str(), out), -121);
    wqtest::writeFile(user + "/user_ruby.dic", wqtest::readingDictionary(rubytest::userReadings()));
    EXPECT_EQ(readingOf(VKT_GetLastNameRubyZENKAKU, "田中"), "でんちゅう");
    EXPECT_TRUE(wqruby::isOpen(wqruby::context().userRuby));
}

TEST_F(RubyFolder, ExportsWithoutTheLibraryStartedGiveMinus121) {
    char out[wqruby::kReadingBytes];
    std::memset(out, 'x', sizeof out);
    for (auto *exported :
         {VKT_GetLastNameRubyZENKAKU, VKT_GetFirstNameRubyZENKAKU, VKT_GetCompanyRubyZENKAKU}) {
        EXPECT_EQ(exported(sjisText("山田").c_str(), out), -121);
    }
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(get_ruby(0, 1, sjisText("山田").c_str(), out), 1);
    EXPECT_EQ(out[0], '\0');

    ASSERT_EQ(start(), 1);
    EXPECT_EQ(readingOf(VKT_GetLastNameRubyZENKAKU, "山田"), "やまだ");
    TerminateRuby();
    std::memset(out, 'x', sizeof out);
    for (auto *exported :
         {VKT_GetLastNameRubyZENKAKU, VKT_GetFirstNameRubyZENKAKU, VKT_GetCompanyRubyZENKAKU}) {
        EXPECT_EQ(exported(sjisText("山田").c_str(), out), -121);
    }
    EXPECT_EQ(out[0], 'x');
    EXPECT_EQ(get_ruby(2, 1, sjisText("株").c_str(), out), 1);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(get_ruby(0, 1, nullptr, out), 1);
    EXPECT_EQ(get_ruby(0, 1, "x", nullptr), 1);
}

TEST_F(RubyFolder, DamagedDictionariesFallThroughToTheNextTier) {
    // "ruby.dic" cut inside its nodes: the name is read kanji by kanji, never an error.
    const wqtest::Bytes whole = wqtest::readingDictionary(rubytest::mainReadings());
    for (size_t keep : std::vector<size_t>{100, wqdic::kIndexBytes + 3, wqdic::kIndexBytes + 20,
                                           whole.size() - 40, whole.size() - 1}) {
        wqtest::writeFile(data + "/ruby.dic", wqtest::Bytes(whole.begin(), whole.begin() + keep));
        ASSERT_EQ(start(), 1);
        const std::string last = reading(0, 1, "山田");
        EXPECT_TRUE(last == "やまだ" || last == "やまた") << keep << " " << last;
        const std::string company = reading(2, 1, "株式会社");
        EXPECT_FALSE(company.empty()) << keep;
        TerminateRuby();
    }
    wqtest::writeFile(data + "/ruby.dic", wqtest::Bytes(whole.begin(), whole.begin() + 100));
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(reading(0, 1, "山田"), "やまた");
    EXPECT_EQ(reading(2, 1, "株式会社"), "かぶしきあやしろ");  // the per-kanji table
}

TEST(RubyLookups, ThePerKanjiTable) {
    struct Row {
        const char *kanji;
        const char *first;
        const char *last;
    };
    const Row rows[] = {{"亜", "あ", "あ"},
                        {"愛", "あい", "あい"},
                        {"葵", "き", "あおい"},
                        {"茜", "あかね", "せん"},
                        {"剤", "ざい", "ざい"}};
    char out[16];
    for (const Row &r : rows) {
        EXPECT_EQ(wqruby::lookupCharReading(1, wqtest::code(r.kanji), out), 1) << r.kanji;
        EXPECT_EQ(wqtest::utf8(out), r.first);
        EXPECT_EQ(wqruby::lookupCharReading(0, wqtest::code(r.kanji), out), 1);
        EXPECT_EQ(wqtest::utf8(out), r.last);
        EXPECT_EQ(wqruby::lookupCharReading(7, wqtest::code(r.kanji), out), 1);
        EXPECT_EQ(wqtest::utf8(out), r.first);  // any kind but 0 takes the first-name set
    }
    // The unit kanji's readings are longer than four kana; 鬥 has none; 熙 lies above the keys.
    for (const char *absent : {"粁", "鬥", "熙"}) {
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(wqruby::lookupCharReading(0, wqtest::code(absent), out), 0) << absent;
        EXPECT_EQ(out[0], '\0');
    }
    EXPECT_EQ(wqruby::lookupCharReading(0, 0x889E, out), 0);  // below the first key
    EXPECT_EQ(wqruby::lookupCharReading(0, 0xEAA4, out), 0);  // above the last
}

TEST_F(RubyFolder, CompanyPrefixLookupResults) {
    ASSERT_EQ(start(), 1);
    const wqdic::DicFile &ruby = wqruby::context().ruby;
    char out[wqruby::kReadingBytes];
    struct Case {
        std::string text;
        int consumed;
        std::string reading;
    };
    const Case cases[] = {{"株式会社です", 8, "かぶしきがいしゃ"},
                          {"株式会", 4, "かぶしき"},  // the suffix is not continued
                          {"株価", 2, "かぶ"},        // no entry for 価: one character
                          {"会社", 4, "がいしゃ"},
                          {"山田", 4, "やまだ"},  // a last-name record counts
                          {"花子", 0, ""},        // category 1 only
                          {"校", 0, ""},          // an empty slot
                          {"abc", -1, ""}};       // no index slot
    for (const Case &c : cases) {
        const int consumed =
            wqruby::lookupCompanyReadingPrefix(ruby, sjisText(c.text).c_str(), out, sizeof out);
        EXPECT_EQ(consumed, c.consumed) << c.text;
        EXPECT_EQ(wqtest::utf8(out), c.reading) << c.text;
    }
}

TEST_F(RubyFolder, CompanyReadingBytesStandForTheirMarks) {
    // A space byte in a word of two or more characters is "゛", '!' is "ー"; in a one-character
    // word only '!' is special.
    std::vector<datafiles::DictionaryRecord> records{
        {wqtest::sjis("株式"), {'2', 0x38, ' ', '!', 0x74}},
        {wqtest::sjis("株"), {'2', 0x38, '!'}}};
    std::string error;
    const auto bytes = datafiles::writeWordDictionary(records, {}, &error);
    ASSERT_TRUE(bytes) << error;
    wqtest::writeFile(data + "/ruby.dic", *bytes);
    ASSERT_EQ(start(), 1);
    char out[wqruby::kReadingBytes];
    EXPECT_EQ(wqruby::lookupCompanyReadingPrefix(wqruby::context().ruby, sjisText("株式").c_str(),
                                                 out, sizeof out),
              4);
    EXPECT_EQ(wqtest::utf8(out), "し゛ーん");
    EXPECT_EQ(wqruby::lookupCompanyReadingPrefix(wqruby::context().ruby, sjisText("株").c_str(),
                                                 out, sizeof out),
              2);
    EXPECT_EQ(wqtest::utf8(out), "しー");
    EXPECT_EQ(reading(2, 0, "株式"), "ｼﾞｰﾝ");
}

TEST_F(RubyFolder, TheNameLookupAndItsFallback) {
    ASSERT_EQ(start(), 1);
    const wqdic::DicFile &ruby = wqruby::context().ruby;
    char out[16];
    // The reading is cut after its last whole character.
    EXPECT_EQ(wqruby::lookupNameReading(ruby, 0, sjisText("山田").c_str(), out, 5), 1);
    EXPECT_EQ(wqtest::utf8(out), "やま");
    EXPECT_EQ(wqruby::lookupNameReading(ruby, 1, sjisText("ケイコ").c_str(), out, sizeof out), 1);
    EXPECT_EQ(wqtest::utf8(out), "けいこ");
    EXPECT_EQ(wqruby::lookupNameReading(ruby, 1, sjisText("ヴィラ").c_str(), out, sizeof out), 1);
    EXPECT_EQ(wqtest::utf8(out), "ヴぃら");
    EXPECT_EQ(wqruby::lookupNameReading(ruby, 0, "yamada", out, sizeof out), 0);
    EXPECT_EQ(wqruby::lookupNameReading(ruby, 0, sjisText("山本").c_str(), out, sizeof out), 0);
    EXPECT_EQ(wqruby::lookupNameReading(ruby, 0, "", out, sizeof out), 0);
}

}  // namespace
