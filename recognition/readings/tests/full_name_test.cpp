// The full-name readings: where a name is cut, and what they open and close.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ruby_fixture.h"

namespace {

using rubytest::RubyFolder;
using wqtest::sjisText;

TEST_F(RubyFolder, HalfWidthFullNames) {
    ASSERT_EQ(start(), 1);
    struct Case {
        std::string name;
        std::string reading;
    };
    const Case cases[] = {
        {"山田 花子", "ﾔﾏﾀﾞ ﾊﾅｺ"},         // the first space
        {"　山田　　花子　", "ﾔﾏﾀﾞ ﾊﾅｺ"},  // spaces trimmed, further spaces skipped
        {"山田花子", "ﾔﾏﾀﾞ ﾊﾅｺ"},          // the family-name word of "words.dic"
        {"田中", "ﾃﾞﾝﾁｭｳ"},                // no split: the whole name as a last name
        {"山田", "ﾔﾏﾀﾞ"},                  // the word is the whole name: no split
        {"", ""},
    };
    char out[wqruby::kReadingBytes];
    for (const Case &c : cases) {
        EXPECT_EQ(wqruby::getFullNameRuby(sjisText(c.name).c_str(), out), 1) << c.name;
        EXPECT_EQ(wqtest::utf8(out), c.reading) << c.name;
    }
}

TEST_F(RubyFolder, HalfWidthFullNamesPreferTheUserWords) {
    // "user.dic" has 山 as a family name: its match hides those of "words.dic".
    wqtest::writeFile(user + "/user.dic", wqtest::wordDictionary({{"山", '4'}, {"田", '1'}}, {}));
    ASSERT_EQ(start(), 1);
    char out[wqruby::kReadingBytes];
    ASSERT_EQ(wqruby::getFullNameRuby(sjisText("山田花子").c_str(), out), 1);
    // The rest kanji by kanji in the first-name set: 田 いなか, 花 わ, 子 い.
    EXPECT_EQ(wqtest::utf8(out), "ﾔﾏ ｲﾅｶﾜｲ");
    EXPECT_EQ(wqruby::findLastNameLength(sjisText("東海林さん").c_str()), 6u);
    EXPECT_EQ(wqruby::findLastNameLength(sjisText("ab cd").c_str()), 2u);
    EXPECT_EQ(wqruby::findLastNameLength(sjisText("花子").c_str()), 0u);
}

TEST_F(RubyFolder, AFullNameOpensWhatIsClosedAndClosesItAgain) {
    ASSERT_EQ(start(), 1);
    TerminateRuby();
    const int before = wqtest::openFileCount();
    char out[wqruby::kReadingBytes];
    ASSERT_EQ(wqruby::getFullNameRuby(sjisText("山田 花子").c_str(), out), 1);
    EXPECT_EQ(wqtest::utf8(out), "ﾔﾏﾀﾞ ﾊﾅｺ");
    EXPECT_EQ(wqtest::openFileCount(), before);
    EXPECT_EQ(wqruby::context().buffer, nullptr);
    // Open ones stay open.
    ASSERT_EQ(start(), 1);
    const int started = wqtest::openFileCount();
    ASSERT_EQ(wqruby::getFullNameRuby(sjisText("山田 花子").c_str(), out), 1);
    EXPECT_EQ(wqtest::openFileCount(), started);
    EXPECT_NE(wqruby::context().buffer, nullptr);
    TerminateRuby();
    // A dictionary that does not open: -121, nothing left open.
    std::filesystem::remove(data + "/ruby.dic");
    EXPECT_EQ(wqruby::getFullNameRuby(sjisText("山田 花子").c_str(), out), -121);
    EXPECT_EQ(wqtest::openFileCount(), before);
    EXPECT_EQ(wqruby::context().buffer, nullptr);
}

TEST_F(RubyFolder, FullWidthFullNames) {
    ASSERT_EQ(start(), 1);
    struct Case {
        std::string name;
        std::string reading;
    };
    const Case cases[] = {
        {"やまだ", "やまだ"},  // no kanji: read as a last name
        {"ヤマダ", "やまだ"},
        {"山田 花子", "やまだ　はなこ"},  // the first space
        {"山田　　花子", "やまだ　はなこ"},
        {"山田さち子", "やまだ　さちこ"},  // in front of the first kana
        {"さち山田", "さちやまた"},        // a kana first and no split point reads
        {"山田花子", "やまだ　はなこ"},    // the split point where both parts read
        {"葵花子", "あおいはなこ"},        // no split point reads: kanji by kanji, last-name set
        {"葵粁", "あおい粁"},              // 粁 has no reading of its own
        {"葵山", "あおいやま"},
    };
    char out[wqruby::kReadingBytes];
    for (const Case &c : cases) {
        EXPECT_EQ(wqruby::getFullNameRubyZENKAKU(sjisText(c.name).c_str(), out), 1) << c.name;
        EXPECT_EQ(wqtest::utf8(out), c.reading) << c.name;
    }
}

TEST(FullNameSpaces, TrimmedAtBothEnds) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {{"  山 田　 ", "山 田"}, {"　　", ""}, {"", ""}, {"a", "a"}};
    for (const Case &c : cases) {
        std::string s = sjisText(c.text);
        std::vector<char> text(s.begin(), s.end());
        text.push_back('\0');
        wqruby::trimLeadingSpaces(text.data());
        wqruby::trimTrailingSpaces(text.data());
        EXPECT_EQ(wqtest::utf8(text.data()), c.trimmed) << c.text;
    }
}

}  // namespace
