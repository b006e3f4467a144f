// Numerals, hyphens and punctuation: the numeral value of a character, digit runs converted to
// numeral codes, hyphens told by shape and look, postcodes written into the text and the
// whole-field code conversions.
#include <stdlib.h>

#include <string>
#include <vector>

#include "correction_kit.h"
#include "enomen_kinds.h"
#include "correction/correction_stage.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::recgAt;
using correctiontest::text;
using correctiontest::utf8;

using NumeralCodes = CorrectionTest;

using correctiontest::kinds;
using correctiontest::oneLine;
using correctiontest::outCodes;
using correctiontest::plain;

// Five of the six characters are queried; 山 only ends the line. 〇 gives 0, so zero is a real value
// and -1 alone means no numeral, as Ａ shows.
TEST_F(NumeralCodes, NumericValueOfACharacter) {
    auto built = card(oneLine({"十:100", "〇:100", "ｌ:300 Ｉ:400", "５:100", "Ａ:100", "山:100"}));
    FLD *list = built->fields();
    const int expected[] = {10, 0, 1, 5, -1};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CheckNumericCodeAndConcertToNumericChar(recgAt(list, i)), expected[i]);
    }
}

TEST_F(NumeralCodes, DigitCharactersAndNumeralCodes) {
    // Ten has no single digit character, so 十 gives the one after '9', which is ':'. A caller that
    // treats the result as a plain digit must handle that value.
    EXPECT_EQ(numeralCodeToDigitChar(0x8F5C), '9' + 1);  // 十
    EXPECT_EQ(numeralCodeToDigitChar(0x8E4F), '3');      // 三
    EXPECT_EQ(numeralCodeToDigitChar(0x8256), '7');      // ７
    EXPECT_EQ(numeralCodeToDigitChar(0x815A), ' ');      // 〇 is not searched
    uint16_t full = 0, kanji = 0;
    EXPECT_EQ(digitToNumeralCodes('7', &full, &kanji), 1);
    EXPECT_EQ(full, 0x8256);
    EXPECT_EQ(kanji, 0x8EB5);  // 七
    // Zero has one form in both outputs: the kanji result is the full-width ０ again, not 〇.
    EXPECT_EQ(digitToNumeralCodes('0', &full, &kanji), 1);
    EXPECT_EQ(full, 0x824F);
    EXPECT_EQ(kanji, 0x824F);
    EXPECT_EQ(digitToNumeralCodes('x', &full, &kanji), 0);
    // Full-width digits run without gaps from 0x824F for ０ to 0x8258 for ９, so 0x8259 is the first
    // code past the range.
    EXPECT_EQ(isFullWidthDigit(0x8258), 1);
    EXPECT_EQ(isFullWidthDigit(0x8259), 0);
}

TEST_F(NumeralCodes, RunConvertedUntilTheKindChanges) {
    struct Case {
        const char *text;
        int count;
        int flag;
        const char *out;
    } cases[] = {
        {"１２三山", 2, 0, "１２__"},
        {"一二３山", 2, 1, "一二__"},
        {"０二三山", 3, 1, "０二三_"},
        {"１０２山", 3, 0, "１０２_"},
    };
    // The first digit other than ０ settles whether the run is full-width or kanji, and a digit of
    // the other kind ends it. １２三 stops after 2 with flag 0. ０ fits both kinds, so ０二三 is a run of
    // 3 with flag 1 and １０２ a run of 3 with flag 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(oneLine(plain(c.text)));
        FLD *list = built->fields();
        int flag = -1;
        EXPECT_EQ(convertRecgRunToDigits(list, recgAt(list, 3), recgAt(list, 0), &flag), c.count);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(outCodes(list), c.out);
    }
    auto built = card(oneLine(plain("１２")));
    int flag = -1;
    // The end character is exclusive: with start and end the same, nothing is converted, although
    // １ is a digit.
    EXPECT_EQ(convertRecgRunToDigits(built->fields(), recgAt(built->fields(), 0),
                                     recgAt(built->fields(), 0), &flag),
              0);
}

TEST_F(NumeralCodes, HyphenByShapeAndLook) {
    // Line 0..29: a flat －, a tall － (taller than 0.6 of the line), a ・ and an Ａ.
    auto built = card(
        "card 400 100\nfield 0 0 399 99\nline 0 0 399 29\n"
        "char 0 12 19 17 －:300 kind=7\n"
        "char 24 0 43 28 －:300 kind=7\n"
        "char 48 12 55 18 ・:200 kind=7\n"
        "char 60 12 79 17 Ａ:200 kind=7\n"
        "char 84 0 103 29 山:100 kind=7\n");
    FLD *list = built->fields();
    // The line is 30 high, so the limit is 18. The first － is 6 high and passes, the second is 29
    // high and fails. Ａ is as flat as the first － but is refused, so shape alone does not decide.
    EXPECT_EQ(CheckMiddleCode(list, recgAt(list, 0)), 1);
    EXPECT_EQ(recgAt(list, 0)->score, 300);
    EXPECT_EQ(CheckMiddleCode(list, recgAt(list, 1)), 0);
    EXPECT_EQ(CheckMiddleCode(list, recgAt(list, 2)), 1);
    EXPECT_EQ(CheckMiddleCode(list, recgAt(list, 3)), 0);
    // Accepted characters get － as their output code, even the ・, and refused ones stay unset.
    // This has to be checked before the punctuation match below, which overwrites the output of
    // the ・.
    EXPECT_EQ(outCodes(list), "－_－__");

    EXPECT_EQ(matchPunctuationTable(list, recgAt(list, 2)), 1);
    // ． and ・ are look-alikes at the same distance: the earlier table code is kept.
    EXPECT_EQ(recgAt(list, 2)->outCode, 0x8144);
    EXPECT_EQ(matchPunctuationTable(list, recgAt(list, 4)), 0);
}

TEST_F(NumeralCodes, PostcodeWrittenInFullWidthOrKanji) {
    SetPostalDicSts(1);
    struct Case {
        const char *text;
        const char *postcode;
        int result;
        const char *out;
    } cases[] = {
        {"〒１２３－４５６７山", "1234567", 1, "_１２３－４５６７_"},
        {"〒一二三－四五六七山", "1234567", 1, "_一二三－四五六七_"},
        {"〒１２３－４５６７山", "12", 0, "__________"},
        {"〒１２３－４５６７山", "12345678", 0, "__________"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.postcode);
        auto built = card(oneLine(plain(c.text)));
        FLD *list = built->fields();
        // The digits come from the postcode, but their style follows the card: 一二三 is written back
        // in kanji. A postcode of 2 or 8 digits is refused before any output code is set.
        EXPECT_EQ(writePostalCodeDigits(list, c.postcode, 3), c.result);
        EXPECT_EQ(outCodes(list), c.out);
        if (c.result == 1) {
            // Eight characters change kind, three digits, the hyphen and four digits; 〒 and 山 keep
            // their 7.
            EXPECT_EQ(kinds(list), "7OOOOOOOO7");
        }
    }
    // The checks above are EXPECTs, so a failed one still lets control reach this reset and the
    // setting does not leak into later tests.
    SetPostalDicSts(0);
}

TEST_F(NumeralCodes, WholeFieldConversions) {
    auto built = card(oneLine(plain("１〇三，。Ａｂ＠あ")));
    FLD *fld = built->fields()->Np;
    // Each conversion works on the result of the one before, so the order of the calls matters.
    // The way back is no exact inverse: the １ that was full-width from the start also ends as 一.
    kanjiNumeralsToDigits(fld);
    EXPECT_EQ(text(built->fields()), "１０３，。Ａｂ＠あ");
    digitsToKanjiNumerals(fld);
    EXPECT_EQ(text(built->fields()), "一〇三，。Ａｂ＠あ");
    fld->mode.punctuationExchange = 1 | 8;
    applyPunctuationExchange(fld);
    EXPECT_EQ(text(built->fields()), "一〇三、．Ａｂ＠あ");
    fullWidthCandsToAscii(fld);
    // Index 4 held 。 at first; it is '.' here only because the punctuation exchange had already
    // made it ．.
    EXPECT_EQ(recgAt(built->fields(), 4)->code[0], '.');
    EXPECT_EQ(recgAt(built->fields(), 5)->code[0], 'A');
    EXPECT_EQ(recgAt(built->fields(), 6)->code[0], 'b');
    EXPECT_EQ(recgAt(built->fields(), 7)->code[0], '@');
    convertFldCandsToEuc(fld);
    EXPECT_EQ(recgAt(built->fields(), 8)->code[0], 0xA4A2);  // あ
    EXPECT_EQ(recgAt(built->fields(), 0)->code[0], 0xB0EC);  // 一
}

TEST_F(NumeralCodes, CodeStringSplitAtSpaces) {
    const uint16_t codes[] = {0x8260, 0x8140, 0x8261, 0x8262, 0x8140, 0x8263};
    uint16_t *rows = nullptr;
    ASSERT_EQ(splitCodeStringAtSpaces(codes, 6, &rows), 1);
    // The result is one block of three rows, each as wide as the six input codes and filled up
    // with zeros, hence 18. It belongs to the caller, so it is copied before being freed.
    const std::vector<uint16_t> got(rows, rows + 18);
    free(rows);
    EXPECT_EQ(got, (std::vector<uint16_t>{0x8260, 0, 0, 0, 0, 0,  //
                                          0x8260, 0, 0, 0, 0, 0,  //
                                          0x8260, 0x8261, 0x8262, 0, 0, 0}));
    // A length of 1 leaves only Ａ, with no space to split at. The call also sets rows to null,
    // replacing the pointer freed above, so nothing is left to free.
    EXPECT_EQ(splitCodeStringAtSpaces(codes, 1, &rows), 0);
    EXPECT_EQ(rows, nullptr);
}

}  // namespace
