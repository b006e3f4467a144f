/*
 * vq/zq_string.h: the Japanese text layer of the card data.
 *
 *   The maps          instance, seionConvertMap, hiraganaConvertMap, katakanaConvertMap,
 *                     fullWidthConvertMap, halfWidthConvertMap, make...ConvertMap
 *   Kana and width    convertToKatakana, convertToHiragana, convertToSeion, convertToHalfWidth,
 *                     convertToFullWidth
 *   Index letters     convertToConsonant, convertToConsonant2, convertToKanaIndex
 *   Character tests   isAsciiChar, isAcceptChar, isShiftJISChar, isAcceptCharKana
 *   Text tests        isAsciiText, isAcceptText, isAcceptTextKana, isAcceptTextAllKana
 *   Script tests      isShiftJISText, isSimplifiedChineseText, isTraditionalChineseText,
 *                     isJapaneseText, isHangleText
 *   Filters           convertToShiftJISText, convertToAcceptText, convertToKanaAcceptText,
 *                     convertToAllKanaAcceptText, convertToKanaAcceptCharOnly
 *   Replacers         replaceAcceptTextOnly, replaceAsciiTextOnly, replaceShiftJISTextOnly,
 *                     replaceAcceptTextKanaOnly, replaceAcceptTextAllKanaOnly
 *   Byte counts       byteCount, substring (by byte budget, by offset and length)
 *   Dump              dump
 *   Readings          getFurigana, convertHangleToLatin, convertChineseToPinyin
 *
 * Texts are UTF-8 at this interface; inside, every rule works on UTF-16 code units (called
 * characters here). A character outside the Basic Multilingual Plane is two surrogate units:
 * no map and no character set holds either, so conversions pass both unchanged, filters drop
 * both and replacers replace each. Byte budgets take such a pair whole or not at all, so no
 * result ever holds half a pair. Ill-formed UTF-8 in an argument is read as U+FFFD, which no
 * set accepts.
 *
 * Shift_JIS is the Shift_JIS of Windows code page 932: a character's Shift_JIS code is its one
 * byte, or its two bytes read as first byte x 256 + second byte.
 *
 * Sets of characters:
 *   printable ASCII   U+0020-U+007E
 *   accepted          two-byte Shift_JIS codes in 0x8140-0x879C, 0x889F-0x9872, 0x989F-0xEAA4
 *   Shift_JIS         printable ASCII, every one-byte Shift_JIS code, the accepted set
 *   kana-accepted     198 full-width characters: the full-width space, digits and Latin
 *                     letters, Ⅰ-Ⅴ, katakana, punctuation and ㏍ ℡ ㈱ ㈲ ㈹ (no hiragana)
 *   all-kana          kana-accepted, printable ASCII and the half-width katakana U+FF61-U+FF9F
 *
 * Any thread may call any operation. The maps are built once, when instance() is first
 * called, and never change.
 */
#ifndef VQ_ZQ_STRING_H
#define VQ_ZQ_STRING_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vq/export.h"

namespace vq {

class VQ_API ZQString {
public:
    /* A text argument: UTF-8, or nothing for the null text. */
    using Text = std::optional<std::string_view>;

    /* A conversion map: texts of one or two characters to texts. */
    using ConvertMap = std::unordered_map<std::u16string, std::u16string>;

    /* instance: the singleton that owns the five maps, built on first use. */
    static const ZQString &instance();

    /* The maps: 26, 82, 81, 217 and 184 entries. */
    const ConvertMap &seionConvertMap() const { return seionConvertMap_; }
    const ConvertMap &hiraganaConvertMap() const { return hiraganaConvertMap_; }
    const ConvertMap &katakanaConvertMap() const { return katakanaConvertMap_; }
    const ConvertMap &fullWidthConvertMap() const { return fullWidthConvertMap_; }
    const ConvertMap &halfWidthConvertMap() const { return halfWidthConvertMap_; }

    /*
     * The makers of the maps.
     *   seion       voiced and semi-voiced full-width katakana to unvoiced (ガ → カ, ヴ → ウ)
     *   hiragana    katakana ァ-ン but ヰ ヱ to the hiragana 0x60 below; ヴ to う゛
     *   katakana    hiragana ぁ-ん but ゐ ゑ to the katakana 0x60 above
     *   fullWidth   controls and space to U+3000; ASCII to U+FF01-U+FF5E but " → ”, ' → ‘,
     *               \ → ￥; half-width katakana and the two marks to full width; ｶﾞ → ガ etc.
     *   halfWidth   the inverse of fullWidth without the controls
     */
    static ConvertMap makeSeionConvertMap();
    static ConvertMap makeHiraganaConvertMap();
    static ConvertMap makeKatakanaConvertMap();
    static ConvertMap makeFullWidthConvertMap();
    static ConvertMap makeHalfWidthConvertMap();

    /*
     * convertToKatakana, convertToHiragana, convertToSeion, convertToHalfWidth: each character
     * through its map, or unchanged when the map does not hold it.
     * convertToFullWidth: a half-width katakana followed by its voiced or semi-voiced mark is
     * converted as one (ｶﾞ → ガ, ﾊﾟ → パ), every other character alone (ｱﾞ → ア゛).
     *   (1) Nothing for the null text, the empty text for the empty one.
     */
    static std::optional<std::string> convertToKatakana(Text text);
    static std::optional<std::string> convertToHiragana(Text text);
    static std::optional<std::string> convertToSeion(Text text);
    static std::optional<std::string> convertToHalfWidth(Text text);
    static std::optional<std::string> convertToFullWidth(Text text);

    /*
     * convertToConsonant: the index letter of the text's first character: the head of its kana
     * column (が → か, っ → つ, ヴ → う, ゃ → や), the upper-case ASCII letter of a Latin
     * letter of any width, else "他" (also for the null or empty text).
     * convertToConsonant2: the same with the head of the kana row (ぎ → か, ん → わ).
     */
    static std::string convertToConsonant(Text text);
    static std::string convertToConsonant2(Text text);

    /*
     * convertToKanaIndex: the row head of an index letter: あ for あいうえお ... わ for わをん,
     * "？" (U+FF1F) for "他", any other first character as it is.
     *   (1) The null or empty text gives "？", as "他" does: a card without an index letter
     *       goes where the cards with the others go.
     */
    static std::string convertToKanaIndex(Text text);

    /* Character tests: true when the UTF-16 code unit is in the set (see above). */
    static bool isAsciiChar(char16_t c);
    static bool isAcceptChar(char16_t c);
    static bool isShiftJISChar(char16_t c);
    static bool isAcceptCharKana(char16_t c);

    /* Text tests: true when every character is in the set; true for the null or empty text. */
    static bool isAsciiText(Text text);
    static bool isAcceptText(Text text);
    static bool isAcceptTextKana(Text text);
    static bool isAcceptTextAllKana(Text text);

    /*
     * isShiftJISText, isSimplifiedChineseText, isTraditionalChineseText: true when the text
     * converts to code page 932, 936 (GBK) or 950 (Big5) without loss and back to exactly the
     * text; true for the null or empty text.
     * isJapaneseText: isShiftJISText, and the text's half-width form is not all printable
     * ASCII (so false for the null or empty text and for ＡＢＣ).
     * isHangleText: every character a Hangul syllable (U+AC00-U+D7A3) or printable ASCII, and
     * at least one syllable; false for the null or empty text.
     */
    static bool isShiftJISText(Text text);
    static bool isSimplifiedChineseText(Text text);
    static bool isTraditionalChineseText(Text text);
    static bool isJapaneseText(Text text);
    static bool isHangleText(Text text);

    /*
     * Filters: the characters of the text in the set, in order.
     *   convertToShiftJISText, convertToAcceptText   the null text gives the empty text
     *   convertToKanaAcceptText, convertToAllKanaAcceptText   the null text gives nothing
     *   convertToKanaAcceptCharOnly   the null and the empty text give nothing
     */
    static std::string convertToShiftJISText(Text text);
    static std::string convertToAcceptText(Text text);
    static std::optional<std::string> convertToKanaAcceptText(Text text);
    static std::optional<std::string> convertToAllKanaAcceptText(Text text);
    static std::optional<std::string> convertToKanaAcceptCharOnly(Text text);

    /*
     * Replacers: the text with every character outside the set replaced by the whole
     * replacement (which may be empty: then the character is dropped).
     *   (1) The null or empty text is returned as it was given.
     */
    static std::optional<std::string> replaceAcceptTextOnly(Text text,
                                                            std::string_view replaceChar);
    static std::optional<std::string> replaceAsciiTextOnly(Text text, std::string_view replaceChar);
    static std::optional<std::string> replaceShiftJISTextOnly(Text text,
                                                              std::string_view replaceChar);
    static std::optional<std::string> replaceAcceptTextKanaOnly(Text text,
                                                                std::string_view replaceChar);
    static std::optional<std::string> replaceAcceptTextAllKanaOnly(Text text,
                                                                   std::string_view replaceChar);

    /*
     * byteCount: the text's size in Shift_JIS-style bytes: 1 for U+0000-U+007E and the
     * half-width katakana U+FF61-U+FF9F, 2 for every other character (a surrogate pair: 4).
     */
    static int64_t byteCount(Text text);

    /*
     * substring (text, byteCount): the longest start of the text whose byteCount fits the
     * budget; a character that does not fit whole ends it.
     *   (1) The null or empty text, or a budget of 0 or less, gives the empty text.
     */
    static std::string substring(Text text, int64_t byteCount);

    /*
     * substring (text, offset, length): the length characters from the offset.
     *   (1) A text with fewer characters than the length is returned whole, whatever the
     *       offset. The null or empty text gives the empty text.
     *   (2) A request that reaches beyond the end is cut at the end; a negative offset counts
     *       as 0 and a negative length gives the empty text.
     *   (3) A surrogate pair that the range would cut is left out.
     */
    static std::string substring(Text text, int64_t offset, int64_t length);

    /*
     * dump: the bytes as the hex dump of the logs, at most limit of them (512 by default):
     *     "\n\t--- dump ---\n\t" then 16 bytes a line, each "%02X" and a space (" | " after the
     *     16th, then the line's printable characters, "." for others, and "\n\t"); a last,
     *     partial line is padded to the bar; "\t...\n" when bytes were left out; "--- dump ---".
     *   (1) Null or empty data gives the opening and closing lines alone. A negative limit
     *       dumps no byte and adds no "..." line.
     */
    static std::string dump(const uint8_t *bytes, size_t length, int64_t limit = 512);
    static std::string dump(const std::vector<uint8_t> &bytes, int64_t limit = 512);

    /*
     * getFurigana: a proposed reading of a name.
     *   (1) Korean text (isHangleText): convertHangleToLatin.
     *   (2) Text that Shift_JIS can hold, or that neither Chinese code page can: the katakana
     *       reading of the words (MeCab with the IPA dictionary): each word's dictionary
     *       reading; a word without one adds its katakana if it is kana, the katakana of its
     *       sound if it is Latin letters, else nothing.
     *   (3) Other Chinese text: convertChineseToPinyin.
     *   (4) The null or empty text gives the empty text. When no dictionary can be opened the
     *       Japanese reading is empty and the reason is logged as an error.
     */
    static std::string getFurigana(Text text);

    /*
     * convertHangleToLatin: each Hangul syllable romanised letter by letter (김 → gim), the
     * syllables of one run joined by single spaces; any other character kept if it is
     * kana-accepted, else replaced by "？" (U+FF1F), and it ends the run.
     */
    static std::string convertHangleToLatin(Text text);

    /* convertChineseToPinyin: the Mandarin reading in pinyin without tone marks (张伟 → zhang
     * wei); the empty text for the null or empty text. */
    static std::string convertChineseToPinyin(Text text);

private:
    ZQString();

    ConvertMap seionConvertMap_;
    ConvertMap hiraganaConvertMap_;
    ConvertMap katakanaConvertMap_;
    ConvertMap fullWidthConvertMap_;
    ConvertMap halfWidthConvertMap_;
};

}  // namespace vq

#endif
