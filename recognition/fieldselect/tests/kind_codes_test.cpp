// The kind codes: their index, the label, category and class tables, and the attr accessors.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "dictionary_fixtures.h"
#include "enomen.h"
#include "kind_tables.h"

namespace {

// Digits take indexes 0 to 9, capitals 10 to 35 and small letters 36 to 61, so a table indexed by
// kind depends on this order.
TEST(KindCodes, IndexAndCharacterMapOntoEachOther) {
    struct Case {
        int code;
        int index;
    };
    // '/', ':', '@', '[', '`' and '{' are the ASCII neighbours of the three ranges and catch a
    // bound that is off by one. 0xC1 is 'A' with the high bit set: masking it to seven bits would
    // give 10 instead of -1.
    for (const Case &c : {Case{'0', 0}, Case{'9', 9}, Case{'A', 10}, Case{'Z', 35}, Case{'a', 36},
                          Case{'z', 61}, Case{'@', -1}, Case{'[', -1}, Case{'/', -1}, Case{':', -1},
                          Case{'`', -1}, Case{'{', -1}, Case{0, -1}, Case{0xC1, -1}}) {
        EXPECT_EQ(wqs::kindIndex(c.code), c.index) << c.code;
        if (c.index >= 0) {
            EXPECT_EQ(wqs::kindChar(c.index), c.code);
        }
    }
    // 62 is the first index past 'z'. The 0 returned here has no index of its own, so it cannot be
    // mistaken for a kind.
    for (int index : {-1, 62, 255}) EXPECT_EQ(wqs::kindChar(index), 0) << index;
    for (int i = 0; i < wqs::kKindCount; ++i) EXPECT_EQ(wqs::kindIndex(wqs::kindChar(i)), i);
}

// The label table byte for byte: each text in code page 932, NUL-padded to 16 bytes.
TEST(KindCodes, LabelTable) {
    // Rows stand in table order, not number order: 005 and 006 come last, at indexes 40 and 41.
    const char *const expected[42][2] = {
        {"001:姓", "姓名"},           {"002:名", "姓名"},           {"003:姓かな", "その他"},
        {"004:名かな", "その他"},     {"010:社名", "会社名"},       {"011:社名よみ", "その他"},
        {"012:役職", "役職"},         {"013:所属", "所属"},         {"020:携帯", "電話"},
        {"030:e-mail", "メール"},     {"040:URL", "URL"},           {"101:事業所_A ", "住所"},
        {"111:郵便番号Ａ", "住所 "},  {"112:都道府県", "住所"},     {"113:市区町村", "住所"},
        {"114:番地", "住所"},         {"115:建物名", "住所"},       {"120:ＴＥＬ", "電話"},
        {"121:ＦＡＸ", "電話"},       {"201:事業所", "住所"},       {"211:郵便番号", "住所"},
        {"212:都道府県", "住所"},     {"213:市区町村", "住所"},     {"214:番地", "住所"},
        {"215:建物名", "住所"},       {"220:ＴＥＬ", "電話"},       {"221:ＦＡＸ", "電話"},
        {"901:電話付属語", "電話"},   {"902:FAX付属語", "電話"},    {"903:TELX付属語", "電話"},
        {"904:大手BBS_ID", "URL"},    {"905:mail付属語", "メール"}, {"906:その他属性", "その他"},
        {"907:未定", "その他"},       {"908:不要文字", "その他"},   {"909:住所欄不定", "その他"},
        {"910:住所欄組織", "その他"}, {"911:空白", "その他"},       {"912:数字", "その他"},
        {"913:携帯付属語", "その他"}, {"005:姓英字", "その他"},     {"006:名英字", "その他"}};
    // Staying under 16 bytes leaves at least one NUL, so a label can also be read as a C string.
    // "001:姓" takes 6 bytes and is followed by ten NULs.
    const auto padded = [](const char *utf8) {
        wqtest::Bytes b = wqtest::sjis(utf8);
        EXPECT_LT(b.size(), 16u) << utf8;
        b.resize(16, 0);
        return b;
    };
    std::set<std::string> numbers;
    for (int i = 0; i < wqs::kKindLabelCount; ++i) {
        const wqs::KindLabel &row = wqs::kKindLabels[i];
        EXPECT_EQ(wqtest::Bytes(row.label, row.label + 16), padded(expected[i][0])) << i;
        EXPECT_EQ(wqtest::Bytes(row.category, row.category + 16), padded(expected[i][1])) << i;
        numbers.insert(std::string(row.label, 3));
    }
    // The set drops duplicates, so 42 means that the loop covered 42 rows and that no number
    // occurs twice.
    EXPECT_EQ(numbers.size(), 42u);
    EXPECT_EQ(numbers.count("110"), 0u);
    EXPECT_EQ(numbers.count("210"), 0u);
    // The trailing spaces are part of the texts.
    EXPECT_EQ(wqtest::utf8(wqs::kKindLabels[11].label), "101:事業所_A ");
    EXPECT_EQ(wqtest::utf8(wqs::kKindLabels[12].category), "住所 ");
}

// A category is stored as an index into this list, so reordering the names would change the
// meaning of the class rows below.
TEST(KindCodes, CategoryAndClassNames) {
    const char *const categories[] = {"姓名", "会社名", "役職", "所属", "メール", "URL",
                                      "住所", "電話",   "ロゴ", "図形", "その他", "　　"};
    for (int i = 0; i < wqs::kCategoryNameCount; ++i) {
        EXPECT_EQ(wqtest::utf8(wqs::kCategoryNames[i]), categories[i]) << i;
    }
    struct Row {
        int index;
        const char *name;
        int category;
    };
    // The samples sit on the block edges: the A_ rows start at 37, B_ at 46 and C_ at 55, nine
    // rows each. BBS_ID has category 4, メール, while label 904 is listed under URL, so neither table
    // can be derived from the other.
    for (const Row &r : {Row{0, "LN", 0}, Row{6, "ORG", 1}, Row{9, "TEL_CELL", 7},
                         Row{36, "PHOTO", 9}, Row{37, "A_PLACE", 1}, Row{45, "A_TEL_WORK_FAX", 7},
                         Row{46, "B_PLACE", 1}, Row{55, "C_PLACE", 1}, Row{63, "C_TEL_WORK_FAX", 7},
                         Row{64, "BBS_ID", 4}, Row{69, "NUMERIC", 10}}) {
        EXPECT_STREQ(wqs::kClassNames[r.index].name, r.name);
        EXPECT_EQ(wqs::kClassNames[r.index].category, r.category) << r.name;
    }
    std::set<std::string> names;
    for (const wqs::KindClass &c : wqs::kClassNames) {
        names.insert(c.name);
        EXPECT_GE(c.category, 0);
        EXPECT_LT(c.category, wqs::kCategoryNameCount);
    }
    EXPECT_EQ(names.size(), 70u);
}

// The kind code and the step byte share the attr word without touching each other.
TEST(KindCodes, AttrAccessors) {
    RECG r{};
    // The word starts as 0x0341, and setting the kind replaces only the low byte, giving 0x0355.
    r.attr = static_cast<int16_t>(0x0300 | 'A');
    setKindByte(&r, KIND_TEL);
    EXPECT_EQ(kindByte(&r), 'U');
    EXPECT_EQ(stepByte(&r), 3);
    setStepByte(&r, -1);
    EXPECT_EQ(kindByte(&r), 'U');
    EXPECT_EQ(stepByte(&r), -1);
    // The cast matters: as int16_t the word is negative and would be compared as a negative int,
    // not as 0xFF55.
    EXPECT_EQ(static_cast<uint16_t>(r.attr), 0xFF55);
    setStepByte(&r, 3);
    EXPECT_EQ(static_cast<uint16_t>(r.attr), 0x0355);
    setKindByte(&r, 0xE9);  // a byte with the high bit set stays in the low byte
    EXPECT_EQ(stepByte(&r), 3);
    EXPECT_EQ(kindByte(&r), 0xE9);
    // The lowest step gives the word 0x80E9. The high byte is read back signed, the low byte
    // unsigned.
    setStepByte(&r, -128);
    EXPECT_EQ(stepByte(&r), -128);
    EXPECT_EQ(kindByte(&r), 0xE9);
    // The second block's kind is the small letter of the first block's; kindAnyBlock folds both to
    // the capital.
    EXPECT_EQ(kindAnyBlock('u'), 'U');
    EXPECT_EQ(kindAnyBlock('U'), 'U');
    EXPECT_EQ(kindSecondBlock(KIND_POSTCODE), KIND_POSTCODE_2);
}

}  // namespace
