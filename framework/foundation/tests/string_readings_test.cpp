// ZQString: readings of Japanese, Korean and Chinese names.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/words.h"
#include "test_support.h"
#include "vq/zq_log.h"
#include "vq/zq_string.h"

namespace {

using vq::ZQString;

TEST(ZQStringReadings, HangulLetterByLetter) {
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"김철수", "gim ceol su"},
        {"한국", "han gug"},
        {"김 철수", "gim？ceol su"},  // the ASCII space is not kana-accepted
        {"A", "？"},
        {"김ア철", "gimアceol"},
        {"가", "ga"},
        {"빠앙", "bba ang"},  // an initial without a letter (row 11)
        {"", ""},
        {std::nullopt, ""},
    };
    for (const auto &[text, latin] : cases) {
        EXPECT_EQ(ZQString::convertHangleToLatin(text), latin) << text.value_or("(null)");
    }
}

TEST(ZQStringReadings, EveryPartOfTheLastSyllable) {
    // U+D7A3 is initial 18 (h), vowel 20 (i), final 27 (h).
    EXPECT_EQ(ZQString::convertHangleToLatin("\xED\x9E\xA3"), "hih");
    // U+AC01 has the first final (g), U+AC1B the last (h).
    EXPECT_EQ(ZQString::convertHangleToLatin("각갛"), "gag gah");
}

TEST(ZQStringReadings, ChineseToPinyin) {
    EXPECT_EQ(ZQString::convertChineseToPinyin("张伟"), "zhang wei");
    EXPECT_EQ(ZQString::convertChineseToPinyin("绿"), "lu");
    EXPECT_EQ(ZQString::convertChineseToPinyin(""), "");
    EXPECT_EQ(ZQString::convertChineseToPinyin(std::nullopt), "");
}

TEST(ZQStringReadings, FuriganaByScript) {
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"山田太郎", "ヤマダタロウ"},
        {"山田 太郎", "ヤマダタロウ"},
        {"鈴木一郎", "スズキイチロウ"},
        {"ヴァイオリン", "ヴァイオリン"},
        {"やまだ", "ヤマダ"},
        {"ｶﾞｯｺｳ", "ガッコウ"},  // not in the dictionary: its kana in full-width katakana
        {"tanaka", "タナカ"},   // not in the dictionary: Latin letters by their sound
        {"ｔａｎａｋａ", "タナカ"},
        {"123", ""},  // neither kana nor Latin letters: nothing
        {"한국", "han gug"},
        {"김 철수", "gim？ceol su"},
        {"张伟", "zhang wei"},  // outside Shift_JIS, valid GBK: pinyin
        {"", ""},
        {std::nullopt, ""},
    };
    for (const auto &[text, reading] : cases) {
        EXPECT_EQ(ZQString::getFurigana(text), reading) << text.value_or("(null)");
    }
}

TEST(ZQStringReadings, TextOfNoCodePageIsReadAsJapanese) {
    // Neither Shift_JIS nor a Chinese code page holds the emoji: the words are read, the
    // emoji gives nothing.
    EXPECT_EQ(ZQString::getFurigana("😀やまだ"), "ヤマダ");
}

class ZQStringWithoutDictionary : public testing::Test {
protected:
    void TearDown() override {
        platform::words::setDictionaryFolder(std::nullopt);
        vq::ZQLog::setPath(std::nullopt);
    }
};

TEST_F(ZQStringWithoutDictionary, JapaneseReadingIsEmptyAndTheFailureLogged) {
    std::string log = vqtest::home() + "/reading.log";
    vq::ZQLog::setPath(log);
    platform::words::setDictionaryFolder(vqtest::home() + "/no-dictionary");
    EXPECT_EQ(ZQString::getFurigana("山田太郎"), "");
    std::string logged = vqtest::readText(log);
    EXPECT_NE(logged.find("[error] 読み仮名辞書のオープンに失敗 - "), std::string::npos) << logged;
    EXPECT_NE(logged.find("no-dictionary"), std::string::npos) << logged;
    // Korean and Chinese readings need no dictionary.
    EXPECT_EQ(ZQString::getFurigana("한국"), "han gug");
    EXPECT_EQ(ZQString::getFurigana("张伟"), "zhang wei");
    platform::words::setDictionaryFolder(std::nullopt);
    EXPECT_EQ(ZQString::getFurigana("山田太郎"), "ヤマダタロウ");
}

}  // namespace
