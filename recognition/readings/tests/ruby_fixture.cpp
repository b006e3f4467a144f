// The data and user folders of the kana readings library's tests.
#include "ruby_fixture.h"

#include <cstring>

namespace rubytest {

using wqtest::Reading;

// Supplies the word lists, writes them as dictionary files before each test and wraps the
// library's calls so that tests pass and compare UTF-8. Some texts occur twice with different
// kinds, such as 会社 with '2' and '0', so both the kind and the list order can be told from the
// reading.
std::vector<Reading> mainReadings() {
    std::string a200;
    for (int i = 0; i < 200; ++i) a200 += "あ";
    // Two keys one character apart, 48 and 50 bytes in Shift_JIS, with different readings to tell
    // them apart.
    std::string yama24, yama25;
    for (int i = 0; i < 24; ++i) yama24 += "山";
    yama25 = yama24 + "山";
    return {{"山田", '0', "やまだ"},
            {"田中", '0', "たなか"},
            {"花子", '1', "はなこ"},
            {"長井", '0', a200},
            {yama24, '0', "みじかい"},
            {yama25, '0', "ながい"},
            {"株式", '2', "かぶしき"},
            {"株式会社", '2', "かぶしきがいしゃ"},
            {"株式会社", '1', "しゅしきかいしゃ"},
            {"会社", '2', "かいしゃ"},
            {"会社", '0', "がいしゃ"},
            {"株", '1', "しゅ"},
            {"株", '2', "かぶ"}};
}

// 田中 is also in the main list with another reading, so the result shows which dictionary answered.
std::vector<Reading> userReadings() {
    return {{"田中", '0', "でんちゅう"}, {"有限", '2', "ゆうげん"}};
}

std::vector<wqtest::Word> familyNames() {
    return {{"山田", '4'}, {"東海林", '4'}, {"東京都", '0', 0, 13}};
}

// Only writes the files; a test calls start() itself. The data folder comes first because the user
// folder lies inside it.
void RubyFolder::SetUp() {
    data = wqtest::newFolder("data");
    user = wqtest::newFolder("data/user");
    wqtest::writeFile(data + "/ruby.dic", wqtest::readingDictionary(mainReadings()));
    wqtest::writeFile(data + "/words.dic",
                      wqtest::wordDictionary(familyNames(), {wqdic::Layout::Long}));
    wqtest::writeFile(user + "/user_ruby.dic", wqtest::readingDictionary(userReadings()));
}

void RubyFolder::TearDown() {
    TerminateRuby();
}

int RubyFolder::start() {
    return InitRuby(data.c_str(), user.c_str());
}

std::string RubyFolder::reading(int kind, int zenkaku, const std::string &text) {
    char out[wqruby::kReadingBytes];
    // Filled with 'x' so that bytes the call leaves untouched are caught by the check for zeros
    // behind the reading.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(get_ruby(static_cast<short>(kind), static_cast<short>(zenkaku),
                       wqtest::sjisText(text).c_str(), out),
              1);
    const size_t length = strnlen(out, sizeof out);
    EXPECT_LT(length, sizeof out);
    for (size_t i = length; i < sizeof out; ++i) {
        if (out[i] != 0) {
            ADD_FAILURE() << "out not cleared at " << i;
            break;
        }
    }
    return wqtest::utf8(out);
}

std::string RubyFolder::readingOf(int (*function)(const char *, char *), const std::string &text,
                                  int expected) {
    // Zeroed here, so a function that writes nothing gives an empty reading.
    char out[wqruby::kReadingBytes] = {};
    EXPECT_EQ(function(wqtest::sjisText(text).c_str(), out), expected) << text;
    return wqtest::utf8(out);
}

}  // namespace rubytest
