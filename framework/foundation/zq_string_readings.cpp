/*
 * zq_string_readings.cpp: proposed readings of names.
 *
 *   Readings          getFurigana, convertHangleToLatin, convertChineseToPinyin
 *
 * A Japanese name is read word by word with MeCab and the IPA dictionary (platform/words), a
 * Korean one is romanised letter by letter from the Hangul syllables' own structure, and a
 * Chinese one gets ICU's Mandarin reading without the tone marks.
 */
#include "platform/text.h"
#include "platform/words.h"
#include "vq/zq_log.h"
#include "zq_string_units.h"

namespace vq {
namespace {

using platform::text::Transform;

// The letters of the 19 initial consonants, 21 vowels and 28 finals of a Hangul syllable, in
// Unicode's order (the first final is the syllable without one).
constexpr std::string_view kInitials[19] = {"g",  "gg", "n", "d",  "dd", "r", "m", "b", "bb", "s",
                                            "ss", "",   "j", "jj", "c",  "k", "t", "p", "h"};
constexpr std::string_view kVowels[21] = {"a",   "ae", "ya", "yae", "eo", "e",  "yeo",
                                          "ye",  "o",  "wa", "wae", "oe", "yo", "u",
                                          "weo", "we", "wi", "yu",  "eu", "yi", "i"};
constexpr std::string_view kFinals[28] = {"",   "g",  "gg", "gs", "n",  "nj", "nh", "d", "l",  "lg",
                                          "lm", "lb", "ls", "lt", "lp", "lh", "m",  "b", "bs", "s",
                                          "ss", "ng", "j",  "c",  "k",  "t",  "p",  "h"};
constexpr char16_t kFirstSyllable = 0xAC00;
constexpr int kSyllablesPerInitial = 588;  // 21 vowels x 28 finals
constexpr int kSyllablesPerVowel = 28;

constexpr char kFullWidthQuestionMark[] = "？";

bool isKana(char16_t c) {
    return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC ||
           (c >= 0xFF66 && c <= 0xFF9F);
}

bool isLatinLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= 0xFF21 && c <= 0xFF3A) ||
           (c >= 0xFF41 && c <= 0xFF5A);
}

template <typename Test>
bool allOf(std::u16string_view text, Test test) {
    if (text.empty()) return false;
    for (char16_t c : text) {
        if (!test(c)) return false;
    }
    return true;
}

// The reading of a word the dictionary does not hold: kana as full-width katakana, Latin
// letters by their sound in katakana, nothing for anything else (digits, symbols, kanji).
std::u16string readingOfUnknownWord(const std::string &surface) {
    const ZQString &maps = ZQString::instance();
    std::u16string word = zqstring::units(surface);
    if (allOf(word, isKana)) {
        std::u16string full = zqstring::units(ZQString::convertToFullWidth(surface).value_or(""));
        return zqstring::convertThrough(maps.katakanaConvertMap(), full);
    }
    if (allOf(word, isLatinLetter)) {
        std::u16string ascii = zqstring::convertThrough(maps.halfWidthConvertMap(), word);
        return platform::text::transform(ascii, Transform::LatinKatakana).value_or(u"");
    }
    return std::u16string();
}

// The katakana reading of Japanese text, word by word.
std::string japaneseReading(std::string_view text) {
    std::optional<std::vector<platform::words::Word>> words =
        platform::words::tokenize(zqstring::utf8(zqstring::units(text)));
    if (!words) {
        ZQLog::error("読み仮名辞書のオープンに失敗", platform::words::lastError());
        return std::string();
    }
    std::string reading;
    for (const platform::words::Word &word : *words) {
        reading +=
            word.reading ? *word.reading : zqstring::utf8(readingOfUnknownWord(word.surface));
    }
    return reading;
}

}  // namespace

std::string ZQString::getFurigana(Text text) {
    if (!text || text->empty()) return std::string();
    if (isHangleText(text)) return convertHangleToLatin(text);
    if (isShiftJISText(text) ||
        (!isSimplifiedChineseText(text) && !isTraditionalChineseText(text))) {
        return japaneseReading(*text);
    }
    return convertChineseToPinyin(text);
}

std::string ZQString::convertHangleToLatin(Text text) {
    if (!text) return std::string();
    std::string latin;
    bool inRun = false;
    for (char16_t c : zqstring::units(*text)) {
        if (zqstring::isHangulSyllable(c)) {
            int n = c - kFirstSyllable;
            if (inRun) latin += ' ';
            latin += kInitials[n / kSyllablesPerInitial];
            latin += kVowels[n % kSyllablesPerInitial / kSyllablesPerVowel];
            latin += kFinals[n % kSyllablesPerVowel];
            inRun = true;
        } else {
            latin += zqstring::isKanaAccepted(c) ? zqstring::utf8(std::u16string_view(&c, 1))
                                                 : kFullWidthQuestionMark;
            inRun = false;
        }
    }
    return latin;
}

std::string ZQString::convertChineseToPinyin(Text text) {
    if (!text || text->empty()) return std::string();
    std::optional<std::u16string> marked =
        platform::text::transform(zqstring::units(*text), Transform::MandarinLatin);
    std::optional<std::u16string> plain =
        marked ? platform::text::transform(*marked, Transform::StripCombiningMarks) : std::nullopt;
    if (!plain) {
        ZQLog::error("ピンインへの変換に失敗");
        return std::string();
    }
    return zqstring::utf8(*plain);
}

}  // namespace vq
