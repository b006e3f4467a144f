// The kana readings library's tests: a data folder and a user folder with writer-made
// dictionaries, and the library started on them.
#ifndef WQ_RUBY_TESTS_RUBY_FIXTURE_H
#define WQ_RUBY_TESTS_RUBY_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary_fixtures.h"
#include "ruby_internal.h"

namespace rubytest {

// The readings of "ruby.dic" (the data folder):
//   山田 0 やまだ, 田中 0 たなか, 花子 1 はなこ, 長井 0 あ x 200, 山 x 24 0 みじかい,
//   山 x 25 0 ながい, companies 株式 2 かぶしき, 株式会社 2 かぶしきがいしゃ, 株式会社 1 (not a
//   company), 会社 2 かいしゃ then 会社 0 がいしゃ, 株 1 しゅ, 株 2 かぶ
// of "user_ruby.dic" (the user folder): 田中 0 でんちゅう, 有限 2 ゆうげん
// and the family names (category 4) of "words.dic": 山田, 東海林.
std::vector<wqtest::Reading> mainReadings();
std::vector<wqtest::Reading> userReadings();
std::vector<wqtest::Word> familyNames();

class RubyFolder : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // InitRuby on the two folders.
    int start();
    // get_ruby of a UTF-8 text, the reading as UTF-8 (the test fails when out is not cleared
    // over 256 bytes behind it).
    std::string reading(int kind, int zenkaku, const std::string &text);
    // The reading a function of (text, out) gives, as UTF-8.
    std::string readingOf(int (*function)(const char *, char *), const std::string &text,
                          int expected = 1);

    std::string data;
    std::string user;
};

}  // namespace rubytest

#endif
