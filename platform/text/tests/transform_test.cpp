// Transliterations for the readings of names.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/text.h"

namespace {

using platform::text::Transform;

struct TransformCase {
    Transform kind;
    std::u16string text;
    std::u16string expected;
};

TEST(Transform, ForwardTransliterations) {
    const TransformCase cases[] = {
        {Transform::LatinKatakana, u"tanaka", u"タナカ"},
        {Transform::LatinKatakana, u"123", u"123"},  // nothing to transliterate
        {Transform::MandarinLatin, u"张伟", u"zhāng wěi"},
        {Transform::StripCombiningMarks, u"zhāng wěi lǜ", u"zhang wei lu"},
        {Transform::StripCombiningMarks, u"ガ", u"カ"},  // the voiced mark is a combining mark
        {Transform::KanaLatin, u"よこはま", u"yokohama"},
        {Transform::KanaLatin, u"ヤマダ", u"yamada"},
        {Transform::KanaLatin, u"abc", u"abc"},  // nothing to transliterate
        {Transform::MandarinLatin, u"", u""},
        {Transform::SimplifiedTraditional, u"广州市", u"廣州市"},
        {Transform::SimplifiedTraditional, u"张欧阳", u"張歐陽"},
        {Transform::SimplifiedTraditional, u"深圳 abc", u"深圳 abc"},  // nothing to change
    };
    for (const TransformCase &c : cases) {
        // A transform that ICU cannot build returns nothing, which differs from every expected
        // text, so even the rows that pass unchanged need a working transliterator.
        EXPECT_EQ(platform::text::transform(c.text, c.kind), c.expected);
    }
}

TEST(Transform, ThreadsTransformAtTheSameTime) {
    std::vector<std::thread> threads;
    // Sized before any thread starts and never resized, so the reference each thread holds stays
    // valid and each one touches only its own element.
    std::vector<int> wrong(3, 0);
    for (size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([t, &wrong] {
            // The repeats make every thread use its transliterator again after the first call, so
            // state left over from one text would show as a wrong reading.
            for (int i = 0; i < 50; ++i) {
                // An absent result also compares unequal and is counted.
                if (platform::text::transform(u"北京", Transform::MandarinLatin) != u"běi jīng") {
                    ++wrong[t];
                }
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(3, 0));
}

}  // namespace
