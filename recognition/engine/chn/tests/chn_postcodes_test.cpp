// The Chinese postcode step and number marks on described cards in GB codes; the word tables of
// the dictionary steps decoded back through code page 936.
#include <algorithm>
#include <string>
#include <vector>

#include "chn_dictionary_steps.h"
#include "correction_kit.h"
#include "platform/text.h"

namespace chn_postcodes_test {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::oneLine;
using correctiontest::plain;
using correctiontest::recgAt;
using ChnKit = correctiontest::CorrectionTest;

std::string steps(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) out += std::to_string(stepByte(r));
    return out;
}

std::vector<std::string> plainWith(const std::string &text, size_t at, const std::string &cands) {
    std::vector<std::string> chars = plain(text);
    chars[at] = cands;
    return chars;
}

TEST_F(ChnKit, PostcodesBehindTheirLabels) {
    const struct {
        const char *name;
        std::vector<std::string> chars;
        std::string kinds, steps;
    } cases[] = {
        {"six clean digits", plain("邮编５１８０５７"), "88OOOOOO", "11111111"},
        {"two digits and a letter give the label back", plain("邮编５１Ａ"), "77777", "00000"},
        {"two labelled postcodes", plain("邮编５１８０５７电话邮政编码１０００８０"),
         "88OOOOOO77" "8888OOOOOO", "1111111100" "2222222222"},
        {"one-character label read at 1400", plainWith("〒５１８０５７", 0, "〒:1400"),
         "7777777", "0000000"},
        {"one-character label read at 1000", plainWith("〒５１８０５７", 0, "〒:1000"),
         "8OOOOOO", "1111111"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(oneLine(c.chars));
        EXPECT_EQ(checkPostcodes_CHN(built->fields(), nullptr, 1), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(steps(built->fields()), c.steps);
    }
}

TEST_F(ChnKit, UnsureDigitOfAShortRunIsReadAgainWithTheDigitSet) {
    // ５ read at 1250, then a letter: the run is short, so ５ is read again (kind set 5, its
    // own distance as the limit) before the digits are counted; a clean digit is not.
    auto built = card(oneLine({"邮:100", "编:100", "５:1250", "１:100", "Ａ:100"}));
    EXPECT_EQ(checkPostcodes_CHN(built->fields(), nullptr, 1), 1);
    std::vector<correctiontest::RecogCall> rereads;
    for (const auto &call : recogniser().calls()) {
        if (call.service == "rerecognizeAroundRecg") rereads.push_back(call);
    }
    ASSERT_FALSE(rereads.empty());
    EXPECT_EQ(rereads[0].box, (std::array<int32_t, 4>{48, 0, 67, 29}));
    EXPECT_EQ(rereads[0].args, (std::vector<int32_t>{5, 1250}));
    EXPECT_EQ(kinds(built->fields()), "77777");
}

TEST_F(ChnKit, HyphenLookAlikeBetweenDigits) {
    // A flat ト between digits is a hyphen; one taller than 0.6 of the 30-pixel line is not.
    auto built = card(
        "card 300 100\nfield 0 0 299 99\nline 0 0 299 29\n"
        "char 0 0 19 29 １:100 kind=7\nchar 24 12 43 17 ト:300 kind=7\n"
        "char 48 0 67 29 ２:100 kind=7\nchar 72 0 91 20 ト:300 kind=7\n"
        "char 96 0 115 29 ３:100 kind=7\n");
    EXPECT_EQ(CheckMiddleCode_CHN(built->fields(), recgAt(built->fields(), 1)), 1);
    EXPECT_EQ(recgAt(built->fields(), 1)->outCode, 0xA3AD);
    EXPECT_EQ(recgAt(built->fields(), 1)->score, 300);
    EXPECT_EQ(CheckMiddleCode_CHN(built->fields(), recgAt(built->fields(), 3)), 0);
    EXPECT_EQ(recgAt(built->fields(), 3)->outCode, 0);
    // A clean digit of a number's size is no hyphen.
    EXPECT_EQ(CheckMiddleCode_CHN(built->fields(), recgAt(built->fields(), 0)), 0);
}

TEST_F(ChnKit, SmallLowMarkBecomesAComma) {
    auto built = card(
        "card 300 100\nfield 0 0 299 99\nline 0 0 299 59\n"
        "char 0 50 4 55 ．:300 kind=7\nchar 10 5 14 10 ．:300 kind=7\nchar 20 40 39 55 ．:300 "
        "kind=7\n");
    LINE_FLD *line = built->fields()->Np->Lp->Np;
    EXPECT_EQ(markSmallLowMarkAsComma_CHN(line, recgAt(built->fields(), 0)), 1);
    EXPECT_EQ(recgAt(built->fields(), 0)->code[0], 0xA3AC);
    EXPECT_EQ(recgAt(built->fields(), 0)->PASS, 5);
    EXPECT_EQ(markSmallLowMarkAsComma_CHN(line, recgAt(built->fields(), 1)), 0) << "upper half";
    EXPECT_EQ(markSmallLowMarkAsComma_CHN(line, recgAt(built->fields(), 2)), 0) << "too wide";
}

// Every row of the tables decoded through code page 936 is its word.
TEST(ChnWordTables, RowsDecodeToTheirWords) {
    auto decode = [](const uint16_t *row, int width) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < width && row[i] != 0; ++i) {
            bytes.push_back(static_cast<uint8_t>(row[i] >> 8));
            bytes.push_back(static_cast<uint8_t>(row[i] & 0xFF));
        }
        return platform::text::decode(bytes, platform::text::CodePage::Gbk).value_or("?");
    };
    namespace w = eng::chnword;
    EXPECT_EQ(decode(w::kProvinceWords[0], 8), "北京市");
    EXPECT_EQ(decode(w::kProvinceWords[16], 8), "澳門");
    EXPECT_EQ(decode(w::kProvinceWords[17], 8), "内蒙古自治区");
    EXPECT_EQ(decode(w::kProvinceWords[96], 8), "浙江");
    EXPECT_EQ(decode(w::kProvinceWords[151], 8), "臺北");
    EXPECT_EQ(decode(w::kAddressLevelWords[15], 3), "園區");
    EXPECT_EQ(decode(w::kAddressLevelWords[22], 3), "番");
    EXPECT_EQ(decode(w::kAddressLevelWords[23], 3), "号");
    EXPECT_EQ(decode(w::kAddressLevelWords[40], 3), "號胡同");
    EXPECT_EQ(decode(w::kBuildingWords[0], 5), "Ｂｌｄｇ．");
    EXPECT_EQ(decode(w::kBuildingWords[20], 5), "號室");
    EXPECT_EQ(decode(w::kBuildingWords[32], 5), "幢");
    EXPECT_EQ(decode(w::kOfficeWords[6], 5), "本社");
    EXPECT_EQ(decode(w::kOfficeWords[14], 5), "事业所");
    EXPECT_EQ(decode(w::kDeptWords[42], 4), "部");
    EXPECT_EQ(decode(w::kDeptWords[72], 4), "业务");
    EXPECT_EQ(decode(w::kLatinTitleWords[8], 9), "コンサルタント");
    EXPECT_EQ(decode(w::kLongTitleWords[2], 5), "エンジニア");
    EXPECT_EQ(decode(w::kEngineeringWord[0], 8), "エンジニアリング");
    EXPECT_EQ(decode(w::kTitleWords[155], 3), "副理");
    EXPECT_EQ(decode(w::kCompanyFormWords[21], 6), "银行");
    EXPECT_EQ(decode(w::kCompanyFormWords[37], 6), "自衛隊");
    EXPECT_EQ(decode(w::kCompanyFormWords[48], 6), "学校");
    EXPECT_EQ(decode(w::kCompanyFormWords[72], 6), "公司");
    EXPECT_EQ(decode(w::kCompanyFormWords[89], 6), "社");
    EXPECT_EQ(decode(w::kCompanyFormWords[91], 6), "廠");
    EXPECT_EQ(decode(w::kLatinCompanyWords[5], 12), "Ｄｅｐａｒｔｍｅｎｔ");
    EXPECT_EQ(decode(w::kLatinCompanyWords[24], 12), "Ｄｅｐｔ．");
    EXPECT_EQ(decode(w::kLatinCompanyWords[30], 12), "Ｌｔｄ");
    EXPECT_EQ(decode(w::kPostcodeLabels[4], 5), "邮编");
    EXPECT_EQ(decode(w::kPostcodeLabels[9], 5), "ｚｉｐ");
    // The codes the steps name by value.
    EXPECT_EQ(w::kPostcodeLabels[2][0], 0xA893);
    EXPECT_EQ((std::vector<uint16_t>(std::begin(w::kHyphenLookalikes), std::end(w::kHyphenLookalikes))),
              (std::vector<uint16_t>{0xA3AD, 0xA3AE, 0xA1A4, 0xA3F2, 0xA5C8, 0xB2B7}));
    EXPECT_EQ(w::kNumberSeparators[5], 0xA973);
    EXPECT_EQ(w::kNumberSeparators[7], 0xA972);
    EXPECT_EQ(w::kNumeralCodes[0], 0xA3B0);
    EXPECT_EQ(w::kNumeralCodes[10], 0xD2BB);
    for (uint16_t mark : w::kOpenMarks) EXPECT_NE(decode(&mark, 1), "?");
    EXPECT_EQ(decode(w::kCloseMarks, 3), "）＞〉");
}

// The traditional cards and the folder's dictionaries write a place in the standard traditional
// characters (the simplified-to-traditional transform): the province words of the mainland
// (rows 0 to 96; Taiwan's follow) hold that form of every word, 陝西 and not its variant 陜西.
TEST(ChnWordTables, ProvinceWordsHoldTheStandardTraditionalForms) {
    namespace w = eng::chnword;
    using platform::text::CodePage;
    auto decode = [](const uint16_t *row) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 8 && row[i] != 0; ++i) {
            bytes.push_back(static_cast<uint8_t>(row[i] >> 8));
            bytes.push_back(static_cast<uint8_t>(row[i] & 0xFF));
        }
        return platform::text::decode(bytes, CodePage::Gbk).value_or("?");
    };
    std::vector<std::string> words;
    for (const auto &row : w::kProvinceWords) words.push_back(decode(row));
    auto held = [&words](const std::string &word) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    int turned = 0;
    for (size_t i = 0; i <= 96; ++i) {
        const auto units = platform::text::toUtf16(words[i]);
        ASSERT_TRUE(units) << words[i];
        const auto traditional =
            platform::text::transform(*units, platform::text::Transform::SimplifiedTraditional);
        ASSERT_TRUE(traditional) << words[i];
        const std::string form = platform::text::fromUtf16(*traditional).value_or("?");
        if (form == words[i]) continue;
        ++turned;
        EXPECT_TRUE(held(form)) << words[i] << " has no row " << form;
    }
    EXPECT_GT(turned, 20);
    EXPECT_TRUE(held("陝西省"));
    EXPECT_FALSE(held("陜西省"));
}

}  // namespace chn_postcodes_test

namespace chn_postcodes_test {

// Characters 20 x 30 with gaps of 4 on one line 30 high; an entry " w=6" narrows the
// character's box, " h=6" flattens it (ending at y = 19).
std::string numberLine(const std::vector<std::string> &chars) {
    std::string out = "card 2000 400\nfield 0 0 1999 399\nline 0 0 1999 29\n";
    int x = 0;
    for (std::string c : chars) {
        int w = 20, top = 0;
        if (const size_t at = c.find(" w="); at != std::string::npos) {
            w = std::stoi(c.substr(at + 3));
            c = c.substr(0, at);
        }
        if (const size_t at = c.find(" h="); at != std::string::npos) {
            top = 30 - std::stoi(c.substr(at + 3)) - 10;
            c = c.substr(0, at);
        }
        out += "char " + std::to_string(x) + " " + std::to_string(top) + " " +
               std::to_string(x + w - 1) + " " + std::to_string(top == 0 ? 29 : 19) + " " + c +
               " kind=7\n";
        x += w + 4;
    }
    return out;
}

TEST_F(ChnKit, NumberRunsInGbCodes) {
    const struct {
        const char *name;
        std::vector<std::string> chars;
        int count;
        std::string written;
    } cases[] = {
        {"braces read as brackets", plain("０１０｛１２３｝４５"), 10, "０１０（１２３）４５"},
        {"the run stops at 〒", plain("１２〒３４"), 2, "１２___"},
        {"a thin colon read as 二 keeps the colon",
         {"一:100", "二:100", "：:200 二:200 w=6", "三:100", "四:100"}, 5, "一二：三四"},
        {"a wide colon read as 二 is the numeral",
         {"一:100", "二:100", "：:200 二:200", "三:100", "四:100"}, 5, "一二二三四"},
        {"a flat dash read as 二 keeps the dash",
         {"一:100", "二:100", "－:200 二:200 h=6", "三:100", "四:100"}, 5, "一二－三四"},
        {"a thin Ｃ between numerals opens a bracket",
         {"０:100", "Ｃ:100 w=6", "１:100", "２:100"}, 4, "０（１２"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(numberLine(c.chars));
        FLD *list = built->fields();
        RECG *head = list->Np->Lp->Np->Rrp;
        EXPECT_EQ(countNumberRun_CHN(list, head, recgAt(list, 0), 0), c.count);
        EXPECT_EQ(correctiontest::outCodes(list), c.written);
    }
}

}  // namespace chn_postcodes_test

namespace chn_postcodes_test {

// A numeral that ends the digits in the hyphen's place, not flat, with － a close second (within
// twice its distance, so the GB search finds it): a copy read as － goes in
// behind it, the two side by side in its box, and the digits after it join the postcode.
TEST_F(ChnKit, HyphenCopyBehindANumeralInTheHyphensPlace) {
    const std::string kCard =
        "card 400 100\nfield 0 0 399 99\nline 0 0 399 29\n"
        "char 0 0 19 29 邮:100 kind=7\nchar 24 0 43 29 编:100 kind=7\n"
        "char 48 0 67 29 ５:100 kind=7\nchar 72 0 91 29 １:100 kind=7\n"
        "char 96 0 115 29 ８:100 kind=7\nchar 120 10 135 21 一:100 －:180 kind=7\n"
        "char 140 0 159 29 ０:100 kind=7\nchar 164 0 183 29 ５:100 kind=7\n"
        "char 188 0 207 29 ７:100 kind=7\n";
    auto built = card(kCard);
    {
        // No record for the copy: the postcode ends before the numeral, the rest unassigned.
        auto refused = card(kCard);
        {
            correctiontest::PoolExhaustion exhausted;
            EXPECT_EQ(checkPostcodes_CHN(refused->fields(), nullptr, 1), 1);
        }
        EXPECT_EQ(kinds(refused->fields()), "88OOO7777");
    }
    EXPECT_EQ(checkPostcodes_CHN(built->fields(), nullptr, 1), 1);
    EXPECT_EQ(kinds(built->fields()), "88OOOOOOOO");
    EXPECT_EQ(correctiontest::outCodes(built->fields()), "邮编５１８一－０５７");
    const RECG *numeral = recgAt(built->fields(), 5);
    const RECG *copy = recgAt(built->fields(), 6);
    EXPECT_EQ((std::array<int32_t, 4>{numeral->box[0], numeral->box[1], numeral->box[2],
                                      numeral->box[3]}),
              (std::array<int32_t, 4>{120, 10, 127, 21}));
    EXPECT_EQ((std::array<int32_t, 4>{copy->box[0], copy->box[1], copy->box[2], copy->box[3]}),
              (std::array<int32_t, 4>{128, 10, 135, 21}));
}

}  // namespace chn_postcodes_test
