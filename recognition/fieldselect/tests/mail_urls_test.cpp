// Mail addresses, URLs and BBS identifiers.
#include <gtest/gtest.h>

#include <string>

#include "described_cards.h"
#include "enomen_kinds.h"
#include "line_fixtures.h"
#include "line_rules.h"
#include "select_context.h"

namespace {

using wqtest::plain;
using wqtest::RuleLines;

struct Result {
    int result;
    std::string kinds, codes;
};

Result classify(const std::vector<wqtest::CharSpec> &chars, char phoneState = 0) {
    RuleLines lines({chars});
    EXPECT_TRUE(lines.ok()) << lines.error();
    wqs::resetLineState();
    const int n = lines.size(0);
    if (phoneState != 0) {
        char state = phoneState;
        wqs::classifyPhoneNumbers(lines.line(0), 0, n, lines.entries(0), &state);
    }
    const int r = wqs::classifyMailUrl(lines.line(0), 0, n, lines.entries(0));
    return {r, lines.kinds(0), lines.codes(0, 0, n)};
}

TEST(SelectMailUrls, MailKeywordAndAddress) {
    const Result r = classify(plain("Ｅｍａｉｌ：ＴＡＲＯ＠ＡＢＣ．ＣＯ．ＪＰ"));
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.kinds, "555555XXXXXXXXXXXXXX");
    EXPECT_EQ(r.codes, "Ｅｍａｉｌ：ＴＡＲＯ＠ａｂｃ．ｃｏ．ｊｐ");
}

TEST(SelectMailUrls, UrlGetsWwwInLowerCase) {
    // A URL keyword needs twice its length of text after it.
    const Result r = classify(plain("ｈｔｔｐ：／／ＷＷＷ．ＥＸＡＭＰＬＥＳＨＯＰＳＥＲＶＩＣＥ．ＣＯ．ＪＰ"));
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.kinds, std::string(35, 'Z'));
    EXPECT_EQ(r.codes, "ｈｔｔｐ：／／ｗｗｗ．ｅｘａｍｐｌｅｓｈｏｐｓｅｒｖｉｃｅ．ｃｏ．ｊｐ");
    // ＷＷＷ misread as ＶＶＷ after ＵＲＬ: a ｗ among the three makes them all ｗ.
    const Result v = classify(plain("ＵＲＬ：ｈｔｔｐ：／／ＶＶＷ．ＡＢＣ．ＣＯＭ"));
    EXPECT_EQ(v.result, 1);
    EXPECT_EQ(v.kinds, "5555ZZZZZZZZZZZZZZZZZZ");
    EXPECT_EQ(v.codes.substr(v.codes.size() - 3 * 13), "／／ｗｗｗ．ａｂｃ．ｃｏｍ");
}

TEST(SelectMailUrls, VoiceMailIsATelephoneLabel) {
    const Result r = classify(plain("ボイスメール０３．１２３４．５６７８"), '7');
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.kinds.substr(0, 6), "111111");
}

TEST(SelectMailUrls, NiftyWithAnAtIsMail) {
    const Result r = classify(plain("ＮＩＦＴＹ：ＴＡＲＯ＠ＮＩＦＴＹ．ＣＯＭ"));
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.kinds, "555555XXXXXXXXXXXXXX");
    EXPECT_EQ(r.codes.substr(r.codes.size() - 3 * 10), "＠ｎｉｆｔｙ．ｃｏｍ");
    // Without the "＠" it names a BBS identifier.
    const Result bbs = classify(plain("ＮＩＦＴＹ：ＡＢＣ１２３４５　ＸＹＺ"));
    EXPECT_EQ(bbs.result, 1);
    // The text after a keyword is undecided again, the blank too.
    EXPECT_EQ(bbs.kinds, "YYYYYYYYYYYYYYYYYY");
    EXPECT_EQ(bbs.codes.substr(0, 3 * 14), "ＮＩＦＴＹ：ＡＢＣ１２３４５");
}

TEST(SelectMailUrls, ShortLinesAndShapes) {
    EXPECT_EQ(classify(plain("ａ＠ｂ．")).result, 0);  // 4 characters: not examined
    // An address without keyword, known by its "＠" and dots.
    const Result mail = classify(plain("ＴＡＲＯ＠ＡＢＣ．ＣＯ．ＪＰ"));
    EXPECT_EQ(mail.result, 1);
    EXPECT_EQ(mail.kinds, std::string(14, 'X'));
    EXPECT_EQ(mail.codes, "ＴＡＲＯ＠ａｂｃ．ｃｏ．ｊｐ");
    // An identifier without keyword: three letters and five digits, misread letters mended.
    auto id = plain("ＡＢＣ１２３４５");
    id[4] = "Ｉ:100 ２:110";
    const Result bbs = classify(id);
    EXPECT_EQ(bbs.result, 1);
    EXPECT_EQ(bbs.kinds, "YYYYYYYY");
    EXPECT_EQ(bbs.codes, "ＡＢＣ１２３４５");
    EXPECT_EQ(classify(plain("東京都港区芝公園")).result, 0);
}

TEST(SelectMailUrls, KeywordMatching) {
    RuleLines lines({plain("：ＵＲＬ"), plain("ＵＲＬ：ｗｗｗ．ａ．ｃｏｍ"), plain("ＵＲＬ：ａ")});
    ASSERT_TRUE(lines.ok());
    int index = 0;
    EXPECT_EQ(wqs::matchMailUrlWord(lines.line(0), 0, 4, &index), -1);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(wqs::matchMailUrlWord(lines.line(1), 0, lines.size(1), &index), 4);
    EXPECT_EQ(index, 5);
    // A URL keyword needs twice its length of text after it.
    EXPECT_EQ(wqs::matchMailUrlWord(lines.line(2), 0, lines.size(2), &index), 0);
    int mailEnd = 0;
    EXPECT_EQ(wqs::scanMailUrlLine(lines.line(0), 0, lines.size(0), lines.entries(0), &mailEnd), 0);
}

}  // namespace

// The operations on the engine's records, on a described card.
namespace {

std::string kindsOf(RECG **recgs, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>(kindByte(recgs[i]));
    return s;
}

TEST(UrlRecords, CollectAndFixUrlGroups) {
    // Two URL blocks in two fields, the second listed first; a mail character in between.
    vqtest::DescribedCard card(R"(
card 1000 600
field 10 10 900 40
line 10 10 900 40
char 10 10 20 40 Ｗ kind=Z step=2
char 20 10 30 40 ｗ kind=Z step=2
char 30 10 40 40 Ｗ kind=Z step=2
char 40 10 50 40 ａ kind=X step=1
field 10 50 900 90
line 10 50 900 90
char 10 50 20 90 ｈ kind=Z step=1
char 20 50 30 90 ｔ kind=Z step=1
char 30 50 40 90 ｔ kind=Z step=1
char 40 50 50 90 ｐ kind=Z step=1
char 50 50 60 90 ・ kind=Z step=1
char 60 50 70 90 Ｗ kind=Z step=1
char 70 50 80 90 Ｗ kind=Z step=1
char 80 50 90 90 ｗ kind=Z step=1
)");
    ASSERT_TRUE(card.ok()) << card.error();
    RECG *recgs[wqs::kMaxKindRecgs] = {};
    int count = 0;
    EXPECT_EQ(wqs::collectKindRecgs(card.fields(), recgs, 'Z', &count), 2);
    ASSERT_EQ(count, 11);
    EXPECT_EQ(stepByte(recgs[0]), 1);
    EXPECT_EQ(recgs[0]->code[0], 0x8288);  // ｈ: the first of its group in list order
    EXPECT_EQ(stepByte(recgs[10]), 2);

    ASSERT_EQ(wqs::fixUrlRecgs(card.fields()), 1);
    ASSERT_EQ(wqs::collectKindRecgs(card.fields(), recgs, 'Z', &count), 2);
    // ｈｔｔｐ・ＷＷｗ: ｗｗｗ, and the mark after ｈｔｔｐ becomes "：".
    EXPECT_EQ(recgs[4]->code[0], 0x8146);
    for (int i = 5; i < 8; ++i) EXPECT_EQ(recgs[i]->outCode, 0x8297) << i;
    EXPECT_EQ(wqs::collectKindRecgs(card.fields(), recgs, 'X', &count), 1);
    EXPECT_EQ(count, 1);
}

TEST(UrlRecords, UrlTextBeforeWwwWithoutScheme) {
    vqtest::DescribedCard card(R"(
card 1000 600
field 10 10 900 40
line 10 10 900 40
char 10 10 20 40 ａ kind=Z step=1
char 20 10 30 40 ｗ kind=Z step=1
char 30 10 40 40 ｗ kind=Z step=1
char 40 10 50 40 ｗ kind=Z step=1
char 50 10 60 40 ． kind=Z step=1
)");
    ASSERT_TRUE(card.ok()) << card.error();
    RECG *recgs[wqs::kMaxKindRecgs] = {};
    int count = 0;
    wqs::collectKindRecgs(card.fields(), recgs, 'Z', &count);
    wqs::fixUrlRecgGroups(recgs, count);
    EXPECT_EQ(kindsOf(recgs, count), "7ZZZZ");
}

TEST(UrlRecords, BalanceBrackets) {
    vqtest::DescribedCard card(R"(
card 1000 600
field 10 10 900 40
line 10 10 900 40
char 10 10 20 40 － kind=U step=1
char 20 10 30 40 （ kind=U step=1
char 30 10 40 40 ０ kind=U step=1
char 40 10 50 40 ３ kind=U step=1
char 50 10 60 40 ） kind=U step=1
char 60 10 70 40 （ kind=U step=1
char 70 10 80 40 １ kind=U step=1
char 80 10 90 40 ） kind=U step=1
char 90 10 100 40 ） kind=U step=1
char 100 10 110 40 （ kind=U step=2
char 110 10 120 40 ２ kind=U step=2
char 120 10 130 40 － kind=U step=2
)");
    ASSERT_TRUE(card.ok()) << card.error();
    RECG *recgs[wqs::kMaxKindRecgs] = {};
    int count = 0;
    ASSERT_EQ(wqs::collectKindRecgs(card.fields(), recgs, 'U', &count), 2);
    wqs::balanceBracketRecgs(recgs, count);
    EXPECT_EQ(kindsOf(recgs, count), "7UUUU7U77" "7U7");
}

}  // namespace
