// UTF-16 forms, upper case and the compatibility form.
#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

TEST(UnicodeForms, Utf16RoundTrip) {
    const std::string texts[] = {"", "abc", "名刺", "ｱｲｳ", "😀a"};
    for (const std::string &text : texts) {
        std::optional<std::u16string> units = platform::text::toUtf16(text);
        // ASSERT leaves the test at once on a failure; the next line dereferences the optional and
        // must not run when it is empty.
        ASSERT_TRUE(units) << text;
        EXPECT_EQ(platform::text::fromUtf16(*units), text);
    }
    // U+1F600 lies above U+FFFF, so it takes a surrogate pair, D83D DE00.
    EXPECT_EQ(platform::text::toUtf16("😀")->size(), 2u);
    EXPECT_EQ(*platform::text::toUtf16("名"), u"名");
}

TEST(UnicodeForms, MalformedInputFails) {
    EXPECT_EQ(platform::text::toUtf16("\xE5\x90"), std::nullopt);      // cut short
    // The payload bits of ED A0 80 give 0xD800. The sequence has the right shape for three bytes,
    // but UTF-8 excludes surrogates.
    EXPECT_EQ(platform::text::toUtf16("\xED\xA0\x80"), std::nullopt);  // a surrogate
    std::u16string lone(1, char16_t(0xD800));
    EXPECT_EQ(platform::text::fromUtf16(lone), std::nullopt);
}

TEST(UnicodeForms, UpperCase) {
    EXPECT_EQ(platform::text::toUpper("img_1.jpg"), "IMG_1.JPG");
    EXPECT_EQ(platform::text::toUpper("straße"), "STRASSE");
    EXPECT_EQ(platform::text::toUpper("ａｂｃ名刺"), "ＡＢＣ名刺");
    EXPECT_EQ(platform::text::toUpper(""), "");
    // Not UTF-8: ASCII letters raised, other bytes kept.
    EXPECT_EQ(platform::text::toUpper("a\xFFz"), "A\xFFZ");
}

TEST(UnicodeForms, CompatibilityForm) {
    struct Case {
        const char *text, *expected;
    };
    for (const Case &c :
         {Case{"ｔａｒｏ＠ｅｘ．ｊｐ", "taro@ex.jp"}, Case{"０３－１２３４", "03-1234"},
          Case{"ｱｲｳﾞ", "アイヴ"}, Case{"㈱見本", "(株)見本"}, Case{"山田\u3000太郎", "山田 太郎"},
          Case{"", ""}, Case{"a\xFFz", "a\uFFFDz"}}) {
        // In "ｱｲｳﾞ" the separate voiced mark joins the letter before it, so four characters become
        // three.
        EXPECT_EQ(platform::text::compatibilityForm(c.text), c.expected) << c.text;
    }
}

TEST(UnicodeForms, ReplacingConversionsMarkWhatIsIllFormed) {
    // FF is one bad sequence, and E5 90, a three-byte character cut short, is one more. The two
    // bytes of the second share a single U+FFFD.
    EXPECT_EQ(platform::text::toUtf16Replacing("a\xFF\xE5\x90z"), u"a\uFFFD\uFFFDz");
    EXPECT_EQ(platform::text::toUtf16Replacing("名刺😀"), u"名刺😀");
    EXPECT_EQ(platform::text::toUtf16Replacing(""), u"");
    std::u16string lone = u"a";
    // A trailing half with no leading half before it, the opposite case to the lone D800 above.
    lone += char16_t(0xDC00);
    EXPECT_EQ(platform::text::fromUtf16Replacing(lone), "a\uFFFD");
    EXPECT_EQ(platform::text::fromUtf16Replacing(u"名刺😀"), "名刺😀");
}

TEST(UnicodeForms, UpperCaseOfUtf16) {
    // The result can be longer than the input: ß becomes two letters, so 8 units give 9.
    EXPECT_EQ(platform::text::toUpper(std::u16string_view(u"straße ｙ")), u"STRASSE Ｙ");
    EXPECT_EQ(platform::text::toUpper(std::u16string_view(u"")), u"");
}

}  // namespace
