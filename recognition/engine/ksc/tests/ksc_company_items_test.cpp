// The Korean company, title and department lines over described cards in KS X 1001 codes:
// each pass run on its own, its kinds and step bytes compared as text.
#include <iterator>
#include <string>
#include <vector>

#include "company_items_ksc.h"
#include "correction_kit.h"
#include "enomen_kinds.h"
#include "number_items_ksc.h"
#include "platform/text.h"

// A namespace of its own: the test sources are compiled in unity batches.
namespace ksc_company_test {
namespace {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::plain;
using correctiontest::recgAt;

using KscCompanyItems = correctiontest::CorrectionTest;

// Lines of characters, 20 x 30 with a gap of 4, one horizontal field; "|" starts a line and a
// character written "{0xHHHH}" is that code ("{0xHHHH:D}" at distance D).
std::string lines(const std::string &utf8Text) {
    std::string out = "card 2000 400\nfield 0 0 1999 399 dir=h\n";
    size_t from = 0;
    for (int y = 0;; y += 40) {
        const size_t bar = utf8Text.find('|', from);
        std::string piece = utf8Text.substr(from, bar - from);
        out += "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + 29) + "\n";
        std::vector<std::string> chars;
        for (size_t i = 0; i < piece.size();) {
            if (piece[i] == '{') {
                const size_t close = piece.find('}', i);
                const std::string inner = piece.substr(i + 1, close - i - 1);
                chars.push_back(inner.find(':') == std::string::npos ? inner + ":100" : inner);
                i = close + 1;
                continue;
            }
            const size_t next = piece.find('{', i);
            for (const std::string &c : plain(piece.substr(i, next - i))) chars.push_back(c);
            i = next == std::string::npos ? piece.size() : next;
        }
        int x = 0;
        for (const std::string &c : chars) {
            out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(x + 19) + " " + std::to_string(y + 29) + " " + c + " kind=7\n";
            x += 24;
        }
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return out;
}

std::string steps(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) out += static_cast<char>('0' + stepByte(r));
    return out;
}

struct Case {
    const char *name, *text, *kinds, *steps;  // "|" between lines in kinds and steps
};

TEST_F(KscCompanyItems, CompanyLines) {
    const Case cases[] = {
        {"a legal form starting a line", "주식회사한빛테크", "CCCCCCCC", "11111111"},
        {"a second company line is numbered 2", "주식회사한빛|가나다라유한회사", "CCCCCC|CCCCCCCC",
         "111111|22222222"},
        {"a one-character word starts a line up to 省", "省가나|廳가나", "CCC|777", "111|000"},
        {"廳 署 院 社 only end their line", "가나廳|가院나|가나社", "CCC|777|CCC", "111|000|222"},
        {"社 not after 0xD6A7", "가{0xD6A7}社", "777", "000"},
        {"社 not after 0xB1BE starting its line", "{0xB1BE}社", "77", "00"},
        {"a school word with a title behind it", "대학교교수홍길동", "CCCDDDDD", "11111111"},
        {"a school word with a department behind it", "대학교전자학과홍길동", "CCCEEEEEEE",
         "1111111111"},
        {"a word reaching the line's end makes a plain company line", "대학교교수", "CCCCC",
         "11111"},
        {"a one-character company word with a title behind it is refused", "省교수가", "7777",
         "0000"},
        {"Ｃｏｎｓｕｌｔａｎｔ is passed, the department behind it counts",
         "대학교Ｃｏｎｓｕｌｔａｎｔ영업부홍", "CCCEEEEEEEEEEEEEE", "11111111111111111"},
        {"a word filling its line marks the next line", "주식회사|한빛테크", "CCCC|CCCC",
         "1111|1111"},
        {"＠ leading a company line is a mark", "＠한빛주식회사", "8CCCCCC", "1111111"},
        {"a legal form and one title ending: a title line", "주식회사{0xB3A4}", "DDDDD", "11111"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        ASSERT_EQ(eng::markCompanyNames_KSC(built->fields()), 1);
        std::string k = kinds(built->fields()), s = steps(built->fields());
        std::string ek, es;
        for (const char *p = c.kinds; *p; ++p)
            if (*p != '|') ek += *p;
        for (const char *p = c.steps; *p; ++p)
            if (*p != '|') es += *p;
        EXPECT_EQ(k, ek);
        EXPECT_EQ(s, es);
    }
    EXPECT_EQ(eng::markCompanyNames_KSC(nullptr), 0);
}

TEST_F(KscCompanyItems, TitleLines) {
    const Case cases[] = {
        {"a title on a line of its own", "부장", "DD", "11"},
        {"a title followed by a department word is left", "부장영업부", "77777", "00000"},
        {"a bracketed title marks both brackets", "（과장）", "8DD8", nullptr},
        {"a title and its line", "과장홍길동", "DDDDD", "11111"},
        {"a comma ends the pass", "과장가，나|부장", "DDD7777", "1110000"},
        {"a title inside a line is left", "홍길동과장님", "777777", "000000"},
        {"a title behind ＆ is taken", "가＆과장", "DDDD", "1111"},
        {"a department before the title", "기획팀주임", "EEEDD", "11111"},
        {"a department and a blank before the title", "영업부{0xA1A1}과장", "EEEEDD", "111111"},
        {"the department before a bracketed title", "기획팀（과장）", "EEE8DD8", nullptr},
        {"no department word right before the title", "가나다과장", "DDDDD", "11111"},
        {"one character before the title is no department", "팀과장", "DDD", "111"},
        {"a department before a department word with its title ending", "경영지원팀팀장",
         "EEEEEDD", "1111111"},
        {"a grade between the department and the title joins the title", "품질관리팀수석연구원",
         "EEEEEDDDDD", "1111111111"},
        {"a department word running into the title is none", "영업부장", "DDDD", "1111"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        ASSERT_EQ(eng::markTitles_KSC(built->fields(), 0, 0), 1);
        std::string ek, es;
        for (const char *p = c.kinds; *p; ++p)
            if (*p != '|') ek += *p;
        EXPECT_EQ(kinds(built->fields()), ek);
        if (c.steps == nullptr) continue;  // the brackets' step is the writer's
        for (const char *p = c.steps; *p; ++p)
            if (*p != '|') es += *p;
        EXPECT_EQ(steps(built->fields()), es);
    }
    EXPECT_EQ(eng::markTitles_KSC(nullptr, 0, 0), 0);
}

// A department word ending in 0xB3A4 (长 in GB) is a title of type 3: the character behind it
// is written 長.
TEST_F(KscCompanyItems, DepartmentWordWithTitleEnding) {
    auto built = card(lines("영업부{0xB3A4}"));
    const uint16_t *word = nullptr;
    int16_t dist = 0;
    int length = 0, rowLength = 0, type = 0;
    EXPECT_EQ(eng::findTitleWord_KSC(built->fields(), recgAt(built->fields(), 0), &word, &dist,
                                     &length, &rowLength, &type),
              1);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(length, 3);
    ASSERT_EQ(eng::markTitles_KSC(built->fields(), 0, 0), 1);
    EXPECT_EQ(kinds(built->fields()), "DDDD");
    EXPECT_EQ(recgAt(built->fields(), 3)->outCode, 0xEDFE);
}

// The larger-name test: a name 1 / 0.7 times the title's size stops the marking behind the
// title (41 is below it and below the size limit, 1.4 x 30).
TEST_F(KscCompanyItems, LargerNameStopsTheTitleLine) {
    // The title starting its line, then inside it (taken there only for the larger name).
    const struct Case {
        bool leading;
        int height;
        const char *kinds;
    } cases[] = {
        {true, 41, "DDDDD"}, {true, 43, "DD777"}, {false, 41, "777777"}, {false, 43, "DDD777"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.leading) + " " + std::to_string(c.height));
        std::string d = "card 2000 400\nfield 0 0 1999 399 dir=h\nline 0 0 1999 49\n";
        int x = 0;
        const auto add = [&](const char *code, int height) {
            d += "char " + std::to_string(x) + " " + std::to_string(50 - height) + " " +
                 std::to_string(x + 19) + " 49 " + code + ":100 kind=7\n";
            x += 24;
        };
        if (!c.leading) add("가", 30);
        add("과", 30);
        add("장", 30);
        for (const char *name : {"홍", "길", "동"}) add(name, c.height);
        auto built = card(d);
        ASSERT_EQ(eng::markTitles_KSC(built->fields(), 0, 0), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
    }
}

TEST_F(KscCompanyItems, DepartmentLines) {
    const Case cases[] = {
        {"a department word starting its line", "영업부가", "EEEE", "1111"},
        {"a department word ending its line", "가영업부", "EEEE", "1111"},
        {"a department word inside a line", "가영업부나", "77777", "00000"},
        {"a single character starting its line", "부가나", "777", "000"},
        {"a title followed by a department word", "부장영업부", "EEEEE", "11111"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        ASSERT_EQ(eng::markTitles_KSC(built->fields(), 0, 0), 1);
        ASSERT_EQ(eng::markDepartments_KSC(built->fields()), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(steps(built->fields()), c.steps);
    }
    // Not on a line whose first character is a title.
    auto titled = card(lines("가영업부"));
    setKindByte(recgAt(titled->fields(), 0), 'D');
    ASSERT_EQ(eng::markDepartments_KSC(titled->fields()), 1);
    EXPECT_EQ(kinds(titled->fields()), "D777");
}

TEST_F(KscCompanyItems, TitleAndDepartmentLineSplitAtItsSlash) {
    for (const bool withDepartment : {false, true}) {
        SCOPED_TRACE(withDepartment);
        auto built = card(lines("영업부／부장|가"));
        for (int i = 0; i < 6; ++i) setKindByte(recgAt(built->fields(), i), 'D');
        if (withDepartment) setKindByte(recgAt(built->fields(), 6), 'E');
        ASSERT_EQ(eng::splitTitleDepartmentLines_KSC(built->fields()), 1);
        EXPECT_EQ(kinds(built->fields()), withDepartment ? "DDDDDDE" : "EEE8DD7");
    }
}

// Postal codes: the label '8', the digits 'O', the running postal number; a label with too
// few digits goes back to '7'.
TEST_F(KscCompanyItems, PostalCodes) {
    const Case cases[] = {
        {"a label and six digits", "우편번호１３５０８０", "8888OOOOOO", "1111111111"},
        {"a label and two digits", "우편번호１２가", "7777777", "0000000"},
        {"two groups and a hyphen", "우편번호１３５－０８０", "8888OOOOOOO", "11111111111"},
        {"the postal number grows", "우편번호１３５－０８０|우편１３６－０９０",
         "8888OOOOOOO|88OOOOOOO", "11111111111|222222222"},
        {"a one-character label", "⑨１３５－０８０", "8OOOOOOO", "11111111"},
        {"a one-character label read badly", "{0xA8EF:1400}１３５－０８０", "77777777", "00000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        ASSERT_EQ(eng::correctPostalCodes_KSC(built->fields(), nullptr, 0), 1);
        std::string ek, es;
        for (const char *p = c.kinds; *p; ++p)
            if (*p != '|') ek += *p;
        for (const char *p = c.steps; *p; ++p)
            if (*p != '|') es += *p;
        EXPECT_EQ(kinds(built->fields()), ek);
        EXPECT_EQ(steps(built->fields()), es);
    }
    auto reverted = card(lines("우편번호１２가"));
    ASSERT_EQ(eng::correctPostalCodes_KSC(reverted->fields(), nullptr, 0), 1);
    EXPECT_EQ(correctiontest::outCodes(reverted->fields()), "_______");
    EXPECT_EQ(eng::correctPostalCodes_KSC(nullptr, nullptr, 0), 0);
}

// The hyphen of a postal code as the candidate fold leaves it: a flat stroke read first as any
// level stroke, the minus past twice the first distance. It ends the first group and is the
// separator, written as the minus.
TEST_F(KscCompanyItems, PostalSeparatorReadAsAnyLevelStroke) {
    for (const char *stroke : {"―", "ㅡ", "─", "━", "一"}) {
        SCOPED_TRACE(stroke);
        std::string description = lines("우편번호１３５");
        description += "char 168 12 187 17 " + std::string(stroke) + ":310 －:911 kind=7\n";
        int x = 192;
        for (const std::string &c : plain("０８０")) {
            description += "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " +
                           c + " kind=7\n";
            x += 24;
        }
        auto built = card(description);
        ASSERT_EQ(eng::correctPostalCodes_KSC(built->fields(), nullptr, 0), 1);
        EXPECT_EQ(kinds(built->fields()), "8888OOOOOOO");
        EXPECT_EQ(correctiontest::outCodes(built->fields()), "우편번호１３５－０８０");
    }
}

// A digit standing where the separator belongs (the first group ended with its line) gets a
// － copy behind it, the boxes cut as the next character asks.
TEST_F(KscCompanyItems, PostalSeparatorMadeFromADigit) {
    auto built = card(lines("우편번호１３５|６０８０"));
    ASSERT_EQ(eng::correctPostalCodes_KSC(built->fields(), nullptr, 0), 1);
    EXPECT_EQ(correctiontest::text(built->fields()), "우편번호１３５|６－０８０");
    EXPECT_EQ(kinds(built->fields()), "8888OOOOOOOO");
    RECG *copy = recgAt(built->fields(), 8);
    RECG *next = recgAt(built->fields(), 9);
    // The copy starts at the digit's left edge and ends half the next character's width on.
    EXPECT_EQ(copy->box[0], 0);
    EXPECT_EQ(copy->box[2], 10);
    EXPECT_EQ(next->box[0], 11);
}

#ifdef VQ_FAULT_INJECTION
// Without memory for the copy the pass ends with the marks made so far; nothing is lost.
TEST_F(KscCompanyItems, PostalSeparatorWithoutMemory) {
    auto built = card(lines("우편번호１３５|６０８０"));
    {
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(eng::correctPostalCodes_KSC(built->fields(), nullptr, 0), 1);
    }
    EXPECT_EQ(correctiontest::text(built->fields()), "우편번호１３５|６０８０");
    EXPECT_EQ(kinds(built->fields()), "8888OOO7777");
}
#endif

// A digit read at 1200 or worse is read again (kind set 5, its own distance), and cut in
// halves when that fails.
TEST_F(KscCompanyItems, PostalDigitsReadAgainOrHalved) {
    auto built = card(lines("우편번호１{0xA3B3:1250}５"));
    recogniser().rerecognitionStatus(0);
    ASSERT_EQ(eng::correctPostalCodes_KSC(built->fields(), nullptr, 0), 1);
    std::vector<std::string> services;
    for (const auto &call : recogniser().calls()) {
        if (call.box[0] != 120) continue;
        services.push_back(call.service);
        if (call.service == "rerecognizeAroundRecg") {
            EXPECT_EQ(call.args, (std::vector<int32_t>{5, 1250}));
        }
    }
    ASSERT_GE(services.size(), 2u);
    EXPECT_EQ(services[0], "rerecognizeAroundRecg");
    EXPECT_EQ(services[1], "trySplitRecgByGaps");
    EXPECT_EQ(kinds(built->fields()), "8888OOO");
}

// Every code of the word tables is a character of code page 949 read back as the same code, and
// the rows the tables are known by hold the codes printed for them.
TEST_F(KscCompanyItems, TablesAreCodePageCharacters) {
    const auto text = [](const uint16_t *row, int width) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < width && row[i] != 0; ++i) {
            bytes.push_back(static_cast<uint8_t>(row[i] >> 8));
            bytes.push_back(static_cast<uint8_t>(row[i] & 0xFF));
        }
        const auto utf8 = platform::text::decode(bytes, platform::text::CodePage::Uhc);
        EXPECT_TRUE(utf8.has_value());
        if (utf8) {
            EXPECT_EQ(platform::text::encode(*utf8, platform::text::CodePage::Uhc), bytes) << *utf8;
        }
        return utf8.value_or("");
    };
    const auto all = [&](const auto &table) {
        const int width = static_cast<int>(std::size(table[0]));
        for (const auto &row : table) text(row, width);
    };
    namespace w = eng::kscwords;
    namespace i = eng::kscitems;
    all(w::kCompanyWords), all(w::kEnglishTitles), all(w::kDegrees), all(w::kCompoundTitles);
    all(w::kTitles), all(w::kEnglishDepartments), all(w::kDepartments), all(w::kPostalLabels);
    all(i::kTelephoneWords), all(i::kQualifierWords), all(i::kFacsimileWords);
    all(i::kTelexWords), all(i::kMobileWords);
    EXPECT_EQ(text(w::kCompanyWords[20], 6), "주식회사");
    EXPECT_EQ(text(w::kCompanyWords[108], 6), "社");
    EXPECT_EQ(text(w::kEnglishTitles[8], 10), "Ｃｏｎｓｕｌｔａｎｔ");
    EXPECT_EQ(text(w::kTitles[94], 3), "부문장");
    EXPECT_EQ(w::kTitles[6][1], 0xEDFE);  // 部長
    EXPECT_EQ(text(w::kDepartments[39], 4), "部");
    EXPECT_EQ(w::kEnglishDepartments[1][0], 0);
    EXPECT_EQ(w::kPostalLabels[4][0], 0xA8EF);  // ⑨
    EXPECT_EQ(std::vector<uint16_t>(i::kFacsimileWords[9], i::kFacsimileWords[9] + 5),
              (std::vector<uint16_t>{0xA3C6, 0xA3C1, 0xA1B5, 0xA1B4, 0}));  // ＦＡ〉〈
    EXPECT_EQ(std::vector<uint16_t>(i::kFacsimileWords[8], i::kFacsimileWords[8] + 4),
              (std::vector<uint16_t>{0xA3C6, 0xA3BA, 0xA3D8, 0}));  // Ｆ：Ｘ
    EXPECT_EQ(text(i::kTelephoneWords[12], 10), "ＴＥＬ０");
    EXPECT_EQ(text(i::kQualifierWords[0], 10), "（Ｉｎｆｏｒｍａｔｉ");
    EXPECT_EQ(text(i::kMobileWords[14], 10), "핸드폰");
}

}  // namespace
}  // namespace ksc_company_test
