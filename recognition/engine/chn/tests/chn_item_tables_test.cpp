// The word tables of the Chinese item passes: every row is the code-page tool's reading of its
// word, and the codes the tables are known by stand where they belong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chn_folder.h"
#include "chn_items.h"

namespace {

using Codes = std::vector<uint16_t>;

// The GBK codes of a UTF-8 text through vq3-codetable --code-page 936.
Codes toolCodes(const std::string &utf8) {
    // The tool reads its text from a file. The name is fixed, so each call writes the same path
    // again.
    const std::string list = testing::TempDir() + "chn_item_word.txt";
    chntest::writeBytes(list, utf8);
    const std::string command = std::string(VQ3_CODETABLE) + " --code-page 936 " + list;
    // The deleter closes the pipe on every way out of the function. pclose also waits for the tool
    // to end; its exit status is not looked at.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    Codes codes;
    // A failed start is not reported here. The empty result becomes empty words in
    // toolCodesOfWords, and these fail against the filled table rows.
    if (!pipe) return codes;
    char line[256];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        unsigned code = 0;
        // At most four hex digits are taken, so the value fits 16 bits. A line that does not begin
        // with such a code is passed over.
        if (std::sscanf(line, "0x%4X,", &code) == 1) codes.push_back(static_cast<uint16_t>(code));
    }
    return codes;
}

// The codes of each word, the words read by one run of the tool (it writes one code a
// character, so the stream is cut by the words' character counts).
std::vector<Codes> toolCodesOfWords(const std::vector<std::string> &list) {
    std::string all;
    // The line end keeps the words apart for the tool, but the cut below counts no code for it; a
    // code written for it would shift every later word.
    for (const auto &w : list) all += w + "\n";
    const Codes stream = toolCodes(all);
    std::vector<Codes> out;
    size_t at = 0;
    for (const auto &w : list) {
        size_t n = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: 电邮 is six
        // bytes, four of them continuations, so n is 2.
        for (unsigned char b : w) n += (b & 0xC0) != 0x80;
        // The end is held to the stream, so short tool output gives short or empty words, and
        // there is still one entry for each word.
        const size_t end = std::min(stream.size(), at + n);
        out.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                         stream.begin() + static_cast<std::ptrdiff_t>(end));
        at = end;
    }
    return out;
}

std::vector<std::string> words(const std::string &spaced) {
    std::istringstream in(spaced);
    std::vector<std::string> out;
    // Adjacent string literals join without a gap, so a piece followed by another must end in a
    // space, or two words become one.
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A row up to its zero fill.
Codes rowCodes(const uint16_t *row, int width) {
    Codes c;
    // The width is tested first, so a row filled to its last place, with no zero, is not read past
    // its end.
    for (int i = 0; i < width && row[i] != 0; ++i) c.push_back(row[i]);
    return c;
}

template <size_t Rows, size_t Width>
void expectRows(const uint16_t (&table)[Rows][Width], const std::vector<std::string> &expected) {
    // Rows comes from the table's own type, so a row added on one side only fails here. The
    // assertion leaves this helper, not the calling test, and keeps the indexing below in range.
    ASSERT_EQ(expected.size(), Rows);
    const std::vector<Codes> codes = toolCodesOfWords(expected);
    for (size_t r = 0; r < Rows; ++r) {
        EXPECT_EQ(rowCodes(table[r], Width), codes[r]) << "row " << r << " " << expected[r];
    }
}

TEST(ChnItemTables, MailAndWebLabels) {
    // Rows are matched by position, so 信箱 is listed twice, as rows 12 and 18.
    expectRows(
        eng::mailUrlLabelWords_CHN,
        words("ＩＮＴＥＲＮＥＴ インターネット Ｅ－ｍａｉｌ Ｅｍａｉｌ Ｅ－ｍａｌｌ Ｅｍａｌｌ "
              "Ｅ－ｒｎａｉｌ Ｅｒｎａｉｌ ｍａ／／ メール ＩＮＥＴ 电子信箱 信箱 电子邮件 电邮 "
              "电子邮箱 邮箱 電子信箱 信箱 電子郵件 電郵 電子郵箱 郵箱 ＵＲＬ ＨＯＭＥＰＡＧＥ "
              "ホームページ Ｗｅｂｓｉｔｅ ｈｔｔｐ：／／ｗｗｗ ｈｔｔｐ ｈ廿ｐ Ｗｅｂ ｗｗｗ 网址 "
              "网页 主页 首页 網址 網頁 主頁 首頁 ＮＩＦＴＹ－Ｓｅｒｖｅ ＮＩＦＴＹＳＥＲＶＥ "
              "ＮＩＦＴＹ ＡＳＡＨＩＮＥＴ ＳｋｙｐｅＩＤ ＳｋｙｐｅＭｅ"));
    // The traditional characters, the hyphen and the long-vowel mark by their GBK codes.
    EXPECT_EQ(rowCodes(eng::mailUrlLabelWords_CHN[20], 15), (Codes{0xEB8A, 0xE05D}));  // 電郵
    // These codes are written out by hand and do not come from the tool, so an error shared by the
    // tool and the table would still show.
    EXPECT_EQ(rowCodes(eng::mailUrlLabelWords_CHN[36], 15), (Codes{0xBE57, 0xD6B7}));  // 網址
    EXPECT_EQ(eng::mailUrlLabelWords_CHN[37][1], 0xED93);                              // 頁
    EXPECT_EQ(eng::mailUrlLabelWords_CHN[2][1], 0xA3AD);                               // －
    EXPECT_EQ(eng::mailUrlLabelWords_CHN[9][1], 0xA960);                               // ー
    // A full-width letter is 0xA3 followed by its ASCII code plus 0x80: Ｕ is 0x55, hence 0xA3D5.
    // Row 23 is ＵＲＬ.
    EXPECT_EQ(rowCodes(eng::mailUrlLabelWords_CHN[23], 15), (Codes{0xA3D5, 0xA3D2, 0xA3CC}));
}

TEST(ChnItemTables, DomainEndingsInTheirOrder) {
    std::vector<std::string> endings;
    const auto G = words("ｃｏｍ ｏｒｇ ｎｅｔ ｅｄｕ ｇｏｖ ｉｎｔ ｍｉｌ");
    const auto C = words("ｃｎ ｔｗ ｈｋ ｓｇ");
    const auto J = words("ａｃ ａｄ ｃｏ ｇｏ ｇｒ ｎｅ ｏｒ ｅｄ ｌｇ");
    // The country is the outer loop, so a row is 7 * country + category: ．ｏｒｇ．ｔｗ is 7 * 1 + 1 = 8.
    for (const auto &c : C) {
        for (const auto &g : G) endings.push_back("．" + g + "．" + c);
    }
    // The same 28 pairs without the second dot follow, from row 28.
    for (const auto &c : C) {
        for (const auto &g : G) endings.push_back("．" + g + c);
    }
    // Nine dotted endings take rows 56 to 64 and the nine undotted ones rows 65 to 73, which puts
    // ．ｉｎｆｏ at 74.
    for (const auto &j : J) endings.push_back("．" + j + "．ｊｐ");
    for (const auto &j : J) endings.push_back("．" + j + "ｊｐ");
    for (const auto &w :
         words("．ｉｎｆｏ ．ｃｏｍ ．ｎｅｔ ．ｏｒｇ ．ｅｄｕ ．ｉｎｔ ．ｇｏｖ ．ｍｉｌ ．ｊｐ "
               "．ｃｎ ．ｔｗ ．ｈｋ ．ｓｇ ．ｋｒ ．ｖｎ ．ｍｍ ．ｋｈ ．ｍｙ ．ｉｄ")) {
        endings.push_back(w);
    }
    expectRows(eng::mailDomainEndings_CHN, endings);
    // The rows at the boundaries of the order, in codes.
    const struct {
        int row;
        Codes codes;
    } rows[] = {
        {0, {0xA3AE, 0xA3E3, 0xA3EF, 0xA3ED, 0xA3AE, 0xA3E3, 0xA3EE}},   // ．ｃｏｍ．ｃｎ
        {27, {0xA3AE, 0xA3ED, 0xA3E9, 0xA3EC, 0xA3AE, 0xA3F3, 0xA3E7}},  // ．ｍｉｌ．ｓｇ
        {28, {0xA3AE, 0xA3E3, 0xA3EF, 0xA3ED, 0xA3E3, 0xA3EE}},          // ．ｃｏｍｃｎ
        {55, {0xA3AE, 0xA3ED, 0xA3E9, 0xA3EC, 0xA3F3, 0xA3E7}},          // ．ｍｉｌｓｇ
        {56, {0xA3AE, 0xA3E1, 0xA3E3, 0xA3AE, 0xA3EA, 0xA3F0}},          // ．ａｃ．ｊｐ
        {65, {0xA3AE, 0xA3E1, 0xA3E3, 0xA3EA, 0xA3F0}},                  // ．ａｃｊｐ
        {74, {0xA3AE, 0xA3E9, 0xA3EE, 0xA3E6, 0xA3EF}},                  // ．ｉｎｆｏ
        {92, {0xA3AE, 0xA3E9, 0xA3E4}},                                  // ．ｉｄ
    };
    // Seven codes hold the longest ending: ．ｃｏｍ．ｃｎ has 1 + 3 + 1 + 2.
    for (const auto &r : rows) EXPECT_EQ(rowCodes(eng::mailDomainEndings_CHN[r.row], 7), r.codes);
}

TEST(ChnItemTables, TelephoneWords) {
    // The order is checked as well: ＴＥＬ０ stands before ＴＥＬ, and 電話番号 before 電話.
    expectRows(
        eng::phoneWords_CHN,
        words("ｔｅｌｅｐｈｏｎｅ ｔｅｌ＆ｆａｘ フリーダイヤル ボイスメール ｔｅｌｆａｘ "
              "Ｏｆｆｉｃｅ "
              "Ｄｉｒｅｃｔ ｐｈｏｎｅ ｖｏｉｃｅ テレホン 市外局番 電話番号 电话号码 直线电话 "
              "直拨电话 電話號碼 直線電話 直撥電話 ＴＥＬ０ ＴＥＬ ｔｅｌ 電話 电话 总机 直线 直拨 "
              "総機 直線 直撥"));
    // Bracketed and bare forms are rows of their own, as are 内線 and 内线, whose codes differ.
    expectRows(
        eng::phoneAnnotations_CHN,
        words("ＰＢＸダイヤルイン （休日、夜間直通） （休日、夜间直通） （Ｄｉｒｅｃｔｉｎ） "
              "（ダイレクトイン） （ダイヤルイン） ダイレクトイン ダイヤルイン （グループ代表） "
              "（Ｇ３，Ｇ４） （夜間直通） （夜间直通） （携帯電話） （携带电话） （移动电话） "
              "（行动电话） （移動電話） （行動電話） Ｄｉｒｅｃｔ （大代表） 秘書直通 秘书直通 "
              "社長直通 社长直通 （直通） 部直通 （代表） （大代） （携帯） （手机） （移动） "
              "（行动） （手機） （移動） （行動） （总机） （分机） （内线） （直拨） （直线） "
              "（総機） （分機） （内線） （直撥） （直線） 大代表 （代） （直） （内） （转） "
              "（転） Ｅｘｔ 直通 内線 内线 夜間 夜间 代表 分机 分機"));
    expectRows(eng::qualityMarkWords_CHN, words("１５０９００１ １５０１４００１"));
    // The lengths are a separate table counted in codes, not bytes, and must change together with
    // the words.
    EXPECT_EQ(eng::qualityMarkLengths_CHN[0], 7);
    EXPECT_EQ(eng::qualityMarkLengths_CHN[1], 8);
}

TEST(ChnItemTables, CompanyFormsAndTitleFixes) {
    const auto forms = words(
        "社会福祉法人 独立行政法人 有限公司 財団法人 财团法人 医療法人 医疗法人 "
        "社団法人 学校法人 宗教法人 監査法人 株式会社 有限会社 合資会社 合资会社 "
        "合名会社");
    const std::vector<Codes> formCodes = toolCodesOfWords(forms);
    // These rows carry a length beside their codes, so expectRows does not fit and both parts are
    // compared here.
    for (size_t r = 0; r < forms.size(); ++r) {
        const Codes &codes = formCodes[r];
        EXPECT_EQ(eng::companyForms_CHN[r].length, static_cast<int32_t>(codes.size()));
        EXPECT_EQ(rowCodes(eng::companyForms_CHN[r].codes, 6), codes) << forms[r];
    }
    // The row after the sixteen forms has length 0, so a form added to the table alone fails here.
    EXPECT_EQ(eng::companyForms_CHN[forms.size()].length, 0);
    EXPECT_EQ(rowCodes(eng::companyForms_CHN[2].codes, 6), (Codes{0xD3D0, 0xCFDE, 0xB9AB, 0xCBBE}));

    const auto pairs = words(
        "Ｃ＆ｌ Ｃ＆Ｉ Ｃ＆１ Ｃ＆Ｉ ＬＳｌ ＬＳＩ ＬＳ１ ＬＳＩ Ｓｌ ＳＩ Ｓ１ ＳＩ ｌＴ ＩＴ "
        "１Ｔ ＩＴ ｌＰ ＩＰ １Ｐ ＩＰ ｌＯ ｌＯ １Ｏ １Ｏ");
    // The loop below reads entries up to 2 * 11 + 1 = 23.
    ASSERT_EQ(pairs.size(), 24u);
    const std::vector<Codes> pairCodes = toolCodesOfWords(pairs);
    for (size_t r = 0; r < 12; ++r) {
        // Even entries are the misread texts and odd ones their words: row 3 takes entries 6 and
        // 7, ＬＳ１ and ＬＳＩ.
        const Codes &misread = pairCodes[2 * r], &word = pairCodes[2 * r + 1];
        // The row has one length, compared with the misread text; in each listed pair both sides
        // have the same number of characters.
        EXPECT_EQ(eng::deptTitleFixes_CHN[r].length, static_cast<int32_t>(misread.size()));
        EXPECT_EQ(rowCodes(eng::deptTitleFixes_CHN[r].misread, 4), misread) << pairs[2 * r];
        EXPECT_EQ(rowCodes(eng::deptTitleFixes_CHN[r].word, 4), word) << pairs[2 * r + 1];
    }
    EXPECT_EQ(eng::deptTitleFixes_CHN[12].length, 0);
}

}  // namespace
