/*
 * phone_numbers.cpp: telephone, fax, telex and mobile labels and the number runs they name.
 *
 *   setEntryCode, setEntryFirstCode, clearEntry, entryCode, findBestKeywordMatch,
 *   findFirstFullKeyword, matchPhoneLabel, hasManyDigits, classifyPhoneNumbers,
 *   classifyFaxByLetters, classifyUnlabelledPhone, normaliseDigitRange, setDigitEntry,
 *   clearPhoneKinds
 *
 * Label words are matched on the characters' near candidates and look-alikes, so a label the
 * recogniser misread still names its number. A label alone on a line names the number on the
 * next line through the line-state byte.
 */
#include <vector>

#include "char_codes.h"
#include "char_tests.h"
#include "line_rules.h"

namespace wqs {

namespace {

constexpr uint16_t kDash = 0x815C;         // ―
constexpr uint16_t kKatakanaNi = 0x836A;   // ニ
constexpr uint16_t kKatakanaYo = 0x8388;   // ヨ
constexpr uint16_t kPlus = 0x817B;         // ＋
constexpr uint16_t kSmallG = 0x8287;       // ｇ
constexpr uint16_t kSquare = 0x81A0;       // □
constexpr uint16_t kKanjiMouth = 0x8CFB;   // 口
constexpr uint16_t kKatakanaRo = 0x838D;   // ロ
constexpr uint16_t kHiraganaHe = 0x82D6;   // へ
constexpr uint16_t kKatakanaHe = 0x8377;   // ヘ
constexpr uint16_t kFirstHiragana = 0x829F;

// Each row holds one word, and the unused places up to the row width are zero. Longer words stand
// above shorter ones because findBestKeywordMatch keeps the earlier row on a tie: ファックス専用 in row 1
// wins over ファックス in row 5 when both match in full.
const uint16_t kFaxWords[][10] = {
    {0x8273, 0x8264, 0x826B, 0x8264, 0x8265, 0x8260, 0x8277}, /* ＴＥＬＥＦＡＸ */
    {0x8374, 0x8340, 0x8362, 0x834E, 0x8358, 0x90EA, 0x9770}, /* ファックス専用 */
    {0x8169, 0x8266, 0x8252, 0x8143, 0x8266, 0x8253, 0x816A}, /* （Ｇ３，Ｇ４） */
    {0x8374, 0x8340, 0x834E, 0x8356, 0x837E, 0x838A}, /* ファクシミリ */
    {0x838A, 0x8374, 0x8340, 0x8362, 0x834E, 0x8358}, /* リファックス */
    {0x8374, 0x8340, 0x8362, 0x834E, 0x8358}, /* ファックス */
    {0x8271, 0x8268, 0x8265, 0x8260, 0x8277}, /* ＲＩＦＡＸ */
    {0x826D, 0x8264, 0x8265, 0x8260, 0x8277}, /* ＮＥＦＡＸ */
    {0x8EA9, 0x93AE, 0x8EF3, 0x904D}, /* 自動受信 */
    {0x8265, 0x8260, 0x8277}, /* ＦＡＸ */
    {0x869E}, /* 0x869E */
};

// Row order counts twice here: longer words come first to win ties, and kInnerLineWord and
// kExtensionWord point at rows by number. 電言舌 is 電話 with its second character read as two separate
// halves.
const uint16_t kTelWords[][10] = {
    {0x826F, 0x8261, 0x8277, 0x835F, 0x8343, 0x8384, 0x838B, 0x8343, 0x8393}, /* ＰＢＸダイヤルイン */
    {0x8169, 0x8B78, 0x93FA, 0x8143, 0x96E9, 0x8AD4, 0x92BC, 0x92CA, 0x816A}, /* （休日，夜間直通） */
    {0x8294, 0x8285, 0x828C, 0x8285, 0x8290, 0x8288, 0x828F, 0x828E, 0x8285}, /* ｔｅｌｅｐｈｏｎｅ */
    {0x8169, 0x835F, 0x8343, 0x838C, 0x834E, 0x8367, 0x8343, 0x8393, 0x816A}, /* （ダイレクトイン） */
    {0x8169, 0x835F, 0x8343, 0x8384, 0x838B, 0x8343, 0x8393, 0x816A}, /* （ダイヤルイン） */
    {0x8294, 0x8285, 0x828C, 0x8195, 0x8286, 0x8281, 0x8298}, /* ｔｅｌ＆ｆａｘ */
    {0x8374, 0x838A, 0x815B, 0x835F, 0x8343, 0x8384, 0x838B}, /* フリーダイヤル */
    {0x835F, 0x8343, 0x838C, 0x834E, 0x8367, 0x8343, 0x8393}, /* ダイレクトイン */
    {0x835F, 0x8343, 0x8384, 0x838B, 0x8343, 0x8393}, /* ダイヤルイン */
    {0x8169, 0x96E9, 0x8AD4, 0x92BC, 0x92CA, 0x816A}, /* （夜間直通） */
    {0x837B, 0x8343, 0x8358, 0x8381, 0x815B, 0x838B}, /* ボイスメール */
    {0x8284, 0x8289, 0x8281, 0x828C, 0x8289, 0x828E}, /* ｄｉａｌｉｎ */
    {0x8290, 0x8288, 0x828F, 0x828E, 0x8285}, /* ｐｈｏｎｅ */
    {0x8169, 0x91E5, 0x91E3, 0x955C, 0x816A}, /* （大代表） */
    {0x8365, 0x838C, 0x837A, 0x8393}, /* テレホン */
    {0x94E9, 0x8F91, 0x92BC, 0x92CA}, /* 秘書直通 */
    {0x8E73, 0x8A4F, 0x8BC7, 0x94D4}, /* 市外局番 */
    {0x9364, 0x9862, 0x94D4, 0x8D86}, /* 電話番号 */
    {0x8169, 0x91E3, 0x955C, 0x816A}, /* （代表） */
    {0x8169, 0x92BC, 0x92CA, 0x816A}, /* （直通） */
    {0x8169, 0x91E5, 0x91E3, 0x816A}, /* （大代） */
    {0x8273, 0x8264, 0x826B}, /* ＴＥＬ */
    {0x8294, 0x8285, 0x828C}, /* ｔｅｌ */
    {0x91E5, 0x91E3, 0x955C}, /* 大代表 */
    {0x8169, 0x91E3, 0x816A}, /* （代） */
    {0x8169, 0x92BC, 0x816A}, /* （直） */
    {0x8169, 0x93E0, 0x816A}, /* （内） */
    {0x9594, 0x92BC, 0x92CA}, /* 部直通 */
    {0x9364, 0x8CBE, 0x90E3}, /* 電言舌 */
    {0x9364, 0x9862}, /* 電話 */
    {0x92BC, 0x92CA}, /* 直通 */
    {0x93E0, 0x90FC}, /* 内線 */
    {0x96E9, 0x8AD4}, /* 夜間 */
    {0x91E3, 0x955C}, /* 代表 */
    {0x869D}, /* 0x869D */
    {0x878C}, /* ㈹ */
    {0x8784}, /* ℡ */
};

const uint16_t kMobileWords[][10] = {
    {0x8C67, 0x91D1, 0x8273, 0x8264, 0x826B}, /* 携帯ＴＥＬ */
    {0x8C67, 0x91D1, 0x9364, 0x9862}, /* 携帯電話 */
    {0x88DA, 0x93AE, 0x9364, 0x9862}, /* 移動電話 */
    {0x826F, 0x8273, 0x8264}, /* ＰＴＥ */
    {0x826F, 0x8267, 0x8272}, /* ＰＨＳ */
    {0x8C67, 0x91D1}, /* 携帯 */
};

const uint16_t kTelexWords[][10] = {
    {0x8262, 0x8260, 0x826F, 0x8273, 0x8260, 0x8268, 0x826D}, /* ＣＡＰＴＡＩＮ */
    {0x8365, 0x838C, 0x8362, 0x834E, 0x8358}, /* テレックス */
    {0x8294, 0x8285, 0x828C, 0x8285, 0x8298}, /* ｔｅｌｅｘ */
};

// Words that qualify a telephone number. pairLabelsAndNumbers searches them with
// findFirstFullKeyword, which returns the first row that reaches the full score, not the best one.
const uint16_t kTelQualifiers[][10] = {
    {0x826F, 0x8261, 0x8277, 0x835F, 0x8343, 0x8384, 0x838B, 0x8343, 0x8393}, /* ＰＢＸダイヤルイン */
    {0x8169, 0x8B78, 0x93FA, 0x8143, 0x96E9, 0x8AD4, 0x92BC, 0x92CA, 0x816A}, /* （休日，夜間直通） */
    {0x8169, 0x835F, 0x8343, 0x838C, 0x834E, 0x8367, 0x8343, 0x8393, 0x816A}, /* （ダイレクトイン） */
    {0x8169, 0x835F, 0x8343, 0x8384, 0x838B, 0x8343, 0x8393, 0x816A}, /* （ダイヤルイン） */
    {0x835F, 0x8343, 0x838C, 0x834E, 0x8367, 0x8343, 0x8393}, /* ダイレクトイン */
    {0x835F, 0x8343, 0x8384, 0x838B, 0x8343, 0x8393}, /* ダイヤルイン */
    {0x8169, 0x834F, 0x838B, 0x815B, 0x8376, 0x91E3, 0x955C, 0x816A}, /* （グループ代表） */
    {0x8169, 0x96E9, 0x8AD4, 0x92BC, 0x92CA, 0x816A}, /* （夜間直通） */
    {0x8169, 0x91E5, 0x91E3, 0x955C, 0x816A}, /* （大代表） */
    {0x94E9, 0x8F91, 0x92BC, 0x92CA}, /* 秘書直通 */
    {0x8ED0, 0x92B7, 0x92BC, 0x92CA}, /* 社長直通 */
    {0x8169, 0x92BC, 0x92CA, 0x816A}, /* （直通） */
    {0x9594, 0x92BC, 0x92CA}, /* 部直通 */
    {0x8169, 0x91E3, 0x955C, 0x816A}, /* （代表） */
    {0x91E5, 0x91E3, 0x955C}, /* 大代表 */
    {0x8169, 0x91E3, 0x816A}, /* （代） */
    {0x8169, 0x92BC, 0x816A}, /* （直） */
    {0x8169, 0x93E0, 0x816A}, /* （内） */
    {0x92BC, 0x92CA}, /* 直通 */
    {0x93E0, 0x90FC}, /* 内線 */
    {0x96E9, 0x8AD4}, /* 夜間 */
    {0x91E3, 0x955C}, /* 代表 */
    {0x878C}, /* ㈹ */
};

constexpr int kPhoneWordWidth = 10;
// These three are row numbers counted from 0. A row inserted or removed above one of them in its
// table means the number here must change too.
constexpr int kRifaxWord = 6;     // ＲＩＦＡＸ in the fax words
constexpr int kInnerLineWord = 26; // （内） in the telephone words
constexpr int kExtensionWord = 31; // 内線 in the telephone words

// The row count comes from the array type, so a new row is searched without further change. The
// result only points into the array, which has to outlive it; the tables here are static.
template <size_t N>
constexpr KeywordTable tableOf(const uint16_t (&t)[N][kPhoneWordWidth]) {
    return KeywordTable{&t[0][0], static_cast<int>(N), kPhoneWordWidth};
}

// The codes a telephone number is written in (digits, kanji numerals, their look-alikes and
// the punctuation of numbers).
constexpr uint16_t kNumberCodes[] = {
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258, 0x815A,
    0x819B, 0x826E, 0x81A0, 0x838D, 0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A, 0x8EB5,
    0x94AA, 0x8BE3, 0x8F5C, 0x9553, 0x90E7, 0x94D4, 0x8169, 0x816A, 0x817C, 0x815D, 0x8145,
    0x8143, 0x8141, 0x8144, 0x8162, 0x8160, 0x815E, 0x817B, 0x8171, 0x8172,
};
// Separators of the bare number pattern: ・ ー ― ‐ （ ） 〔 〕
constexpr uint16_t kPatternSeparators[] = {0x8145, 0x815B, 0x815C, 0x815D,
                                           0x8169, 0x816A, 0x816B, 0x816C};
// 〇 一 二 三 四 五 六 七 八 九, the kanji numerals 0 to 9.
constexpr uint16_t kKanjiNumerals[] = {0x815A, 0x88EA, 0x93F1, 0x8E4F, 0x8E6C,
                                       0x8CDC, 0x985A, 0x8EB5, 0x94AA, 0x8BE3};
// The digit openers a number range starts at: ０ ○ 〇 Ｏ （ 〈
constexpr uint16_t kRangeOpeners[] = {0x824F, 0x819B, 0x815A, 0x826E, 0x8169, 0x8171};

// Besides digits this accepts brackets, dashes, commas, 番 and zero look-alikes such as ○, □ and ロ,
// so a number run can carry its punctuation.
bool isNumberCode(uint16_t code) { return inList(kNumberCodes, code); }

// One near candidate is enough, whatever the first reading is: a character read as a letter still
// joins a number run if a near candidate is a number code.
bool hasNumberCandidate(const SEL_CHAR *c) {
    const int n = nearCandidates(c);
    for (int k = 0; k < n; ++k) {
        if (isNumberCode(c->cand[k].code)) return true;
    }
    return false;
}

// The kanji numerals are not consecutive codes, so the value is the position in kKanjiNumerals; -1
// means the code is none of them.
int kanjiNumeralValue(uint16_t code) {
    for (int v = 0; v < 10; ++v) {
        if (kKanjiNumerals[v] == code) return v;
    }
    return -1;
}

// A keyword separator at a line character ("一" is none in vertical lines).
bool isSeparatorChar(const SEL_LINE *line, int i) {
    const SEL_CHAR &c = line->chars[i];
    if (c.candCount == 0) return false;
    if (isVerticalLine(line) && c.cand[0].code == kKanjiOne) return false;
    return isKeywordSeparator(c.cand[0].str) != 0;
}

bool matchesWordChar(const SEL_LINE *line, int i, uint16_t code) {
    return hasCandidate(&line->chars[i], code) != 0;
}

// One walk of a word along the line. full: the walk of findFirstFullKeyword.
struct WalkResult {
    // One point for each word character found, plus 0.5 for a separator run in words longer than
    // three, so it can exceed the word length.
    double score;
    // The length reported to the caller, counted in line characters from pos. It is kept apart
    // from the steps walked, because separators add to it only up to a limit.
    int consumed;
};

// Walks line and word side by side, with j the place in the word and steps the place in the line.
// A mismatch costs a point but does not end the walk, so the caller judges the result by the
// score.
WalkResult walkWord(const SEL_LINE *line, int pos, int avail, const uint16_t *word, int w,
                    bool full) {
    double score = 0;
    int consumed = 0, steps = 0, j = 0;
    bool hit = false, prevSkip = false;
    while (j < w && steps < avail && pos + steps < line->count) {
        const int i = pos + steps;
        if (matchesWordChar(line, i, word[j])) {
            score += 1;
            ++j;
            ++consumed;
            ++steps;
            hit = true;
            prevSkip = false;
            continue;
        }
        // Separators are skipped only after a first hit, so a word cannot begin with one. The word
        // does not advance. 電話番号 with one separator after 電 scores 4 + 0.5, and its length is 5.
        // prevSkip lets two separators in a row earn the half point once.
        if (hit && isSeparatorChar(line, i)) {
            if (w > 3 && !prevSkip) score += 0.5;
            if (consumed < w - 1) ++consumed;
            ++steps;
            prevSkip = true;
            continue;
        }
        prevSkip = false;
        // The word waits while the stray character is passed, so the score can still reach w: 大x代表
        // scores 3 with length 4. For a two-character word the stray may come first, and the match
        // then starts one character early.
        if (full && w - j == 2 && consumed < avail - 2 && i + 1 < line->count &&
            matchesWordChar(line, i + 1, word[j])) {
            ++consumed;  // a stray character inside the word's last two
            ++steps;
            continue;
        }
        // A plain mismatch uses up one character on both sides, as when the recogniser misread one
        // character.
        ++j;
        ++consumed;
        ++steps;
        // One bad line character may stand for two word characters. For フリーダイヤル read as フxダイヤル, x
        // is set against リ, the next line character fits ダ, and ー is passed over. The score is 5
        // of 7, about 0.71, just enough for findBestKeywordMatch, and the length is 6.
        if (w > 3 && consumed < avail - 1 && w - j >= 3 && pos + steps < line->count &&
            j + 1 < w && matchesWordChar(line, pos + steps, word[j + 1])) {
            ++j;  // the word lost a character the line does not have
        }
    }
    return {score, consumed};
}

}  // namespace

// Writes every field of the entry, so nothing from an earlier decision remains. Callers that want
// to keep the kind have to pass the old one in.
void setEntryCode(SEL_ENTRY &e, char kind, uint16_t code, int fixed) {
    e.kind = kind;
    e.fixed = static_cast<uint8_t>(fixed);
    putCodeBytes(code, e.code);
    e.zero = 0;
}

void setEntryFirstCode(const SEL_LINE *line, int index, SEL_ENTRY *entries, char kind) {
    setEntryCode(entries[index], kind, firstCode(line, index), 1);
}

void clearEntry(SEL_ENTRY &e) { setEntryCode(e, ' ', kBlank, 0); }

// Reads the high byte first. The casts to uint8_t matter where char is signed: a lead byte such as
// 0x81 would otherwise be extended with ones and spoil the upper half.
uint16_t entryCode(const SEL_ENTRY &e) {
    return static_cast<uint16_t>(static_cast<uint8_t>(e.code[0]) << 8 |
                                 static_cast<uint8_t>(e.code[1]));
}

// Tries every word that fits into avail and returns the length of the best one, or 0 for none.
// *index is 0 in that case too, so it means something only when the length is not 0.
int findBestKeywordMatch(const SEL_LINE *line, int pos, int avail, const KeywordTable &table,
                         int *index) {
    // A ratio must be above 0.7. Words of up to three characters therefore need every character,
    // since 2 of 3 is 0.67, while a word of four may miss one, since 3 of 4 is 0.75.
    double best = 0.7;
    int bestConsumed = 0;
    *index = 0;
    for (int k = 0; k < table.count; ++k) {
        const uint16_t *word = table.codes + k * table.width;
        const int w = wordLength(word, table.width);
        if (w == 0 || w > avail) continue;
        const WalkResult r = walkWord(line, pos, avail, word, w, false);
        if (r.score <= 0) continue;
        const double ratio = r.score == w ? 1.0 : r.score / w;
        // The strict comparison keeps the earlier row on a tie. Ratios above 1 occur when
        // separators add half points, so 4.5 of 4 beats a plain full match.
        if (ratio > best) {
            best = ratio;
            bestConsumed = r.consumed;
            *index = k;
        }
    }
    return bestConsumed;
}

// Unlike findBestKeywordMatch this stops at the first row with a full score, so the table order
// decides, and it tolerates a stray character before the last two of a word.
int findFirstFullKeyword(const SEL_LINE *line, int pos, int avail, const KeywordTable &table,
                         int *index) {
    for (int k = 0; k < table.count; ++k) {
        const uint16_t *word = table.codes + k * table.width;
        const int w = wordLength(word, table.width);
        if (w == 0 || w > avail) continue;
        const WalkResult r = walkWord(line, pos, avail, word, w, true);
        // The comparison is not for equality because half points for separators can lift the score
        // above w.
        if (r.score >= w) {
            *index = k;
            return r.consumed;
        }
    }
    return 0;
}

namespace {

// A label word of the table at pos, extended over one trailing ．：／） mark.
int matchLabelWord(const SEL_LINE *line, int pos, int end, const KeywordTable &table,
                   int *index, bool rejectRifaxBeforeDigit) {
    const int length = findBestKeywordMatch(line, pos, end - pos, table, index);
    if (length == 0) return 0;
    // The character tested is the one the match itself starts on: where its first reading is a
    // digit, the run is not taken for this word. Returning 0 lets matchPhoneLabel go on to the
    // next table.
    if (rejectRifaxBeforeDigit && *index == kRifaxWord && isFullDigitCode(firstCode(line, pos)))
        return 0;
    int result = length;
    const int next = pos + length;
    if (next < end) {
        const SEL_CHAR *c = &line->chars[next];
        char bytes[2];
        auto has = [&](uint16_t code) {
            putCodeBytes(code, bytes);
            return hasCandidateCode(0, bytes, c) != 0;
        };
        // A period that could also be ０ is left alone, as it may be the first digit of the number.
        // The colon is not accepted in vertical lines. Only one mark is added, however many
        // follow.
        if ((has(kPeriod) && !has(kZero)) || (!isVerticalLine(line) && has(kColon)) ||
            has(kSlash) || has(kCloseParen))
            ++result;
    }
    return result;
}

// The bare number pattern: 2 to 4 digit groups with number punctuation, one longer than 3.
bool matchNumberPattern(const SEL_LINE *line, int pos, int end) {
    // Looks at 13 characters at most, or fewer once the fourth non-digit has been read.
    const int limit = pos + 13 < end ? pos + 13 : end;
    int digits = 0, marks = 0, separators = 0, closedGroups = 0, groupLength = 0;
    bool punctuation = false;
    int groups[5] = {0, 0, 0, 0, 0};
    int read = 0;
    for (int i = pos; i < limit; ++i) {
        ++read;
        const SEL_CHAR *c = &line->chars[i];
        if (digitClassOfCandidates(c) != 0) {
            ++digits;
            ++groupLength;
            continue;
        }
        const uint16_t code = c->cand[0].code;
        if (inList(kPatternSeparators, code)) punctuation = true;
        if (isDecorationSymbol(code)) ++marks;
        // A group is counted only when a non-digit closes it, so digits still open at the end are
        // not. ０３（１２３４）５６７８ closes groups of 2 and 4 if its brackets do not pass for digits, and
        // the 4 satisfies the length test below.
        if (groupLength > 0) {
            if (closedGroups < 5) groups[closedGroups] = groupLength;
            ++closedGroups;
            groupLength = 0;
        }
        if (++separators >= 4) break;
    }
    // At least one pattern separator is required, and at most one character read may be neither a
    // digit nor a decoration symbol.
    if (!punctuation || digits + marks < read - 1) return false;
    if (closedGroups < 2 || closedGroups > 4) return false;
    for (int g = 0; g < 5 && g < closedGroups; ++g) {
        if (groups[g] > 3) return true;
    }
    return false;
}

}  // namespace

// The first table with a match wins, even if a later one would fit better. The fax words must come
// before the telephone words, since ＴＥＬ would otherwise claim the start of ＴＥＬＥＦＡＸ. Only fax and
// telephone words take in a trailing mark.
int matchPhoneLabel(const SEL_LINE *line, int pos, int end, int *length, int *index) {
    *length = 0;
    *index = 0;
    // end is an exclusive index into the line, not a length. Both outputs are already 0 when this
    // returns.
    if (pos < 0 || pos >= end || end > line->count) return kNoPhoneLabel;
    int k = 0, l = 0;
    if ((l = matchLabelWord(line, pos, end, tableOf(kFaxWords), &k, true)) > 0) {
        *length = l;
        *index = k;
        return kFaxLabel;
    }
    if ((l = matchLabelWord(line, pos, end, tableOf(kTelWords), &k, false)) > 0) {
        *length = l;
        *index = k;
        return kTelLabel;
    }
    if ((l = findBestKeywordMatch(line, pos, end - pos, tableOf(kMobileWords), &k)) > 0) {
        *length = l;
        *index = k;
        return kMobileLabel;
    }
    if ((l = findBestKeywordMatch(line, pos, end - pos, tableOf(kTelexWords), &k)) > 0) {
        *length = l;
        *index = k;
        return kTelexLabel;
    }
    // The pattern has no label word, so *length stays 0. classifyPhoneNumbers asks for a length
    // above 0 and so does not treat it as a label.
    return matchNumberPattern(line, pos, end) ? kNumberPattern : kNoPhoneLabel;
}

// True from seven digits on. A character counts as a digit through its candidates, so misread
// digits and digit look-alikes in a label can count as well.
int hasManyDigits(const SEL_LINE *line, int pos, int length) {
    int digits = 0;
    for (int i = pos; i < pos + length && i < line->count; ++i) {
        if (digitClassOfCandidates(&line->chars[i]) != 0) ++digits;
    }
    return digits > 6 ? 1 : 0;
}

// Takes the first near candidate with a digit class and leaves the kind as it is. Without such a
// candidate the entry stays unchanged, so the caller must have filled it before.
void setDigitEntry(const SEL_LINE *line, int index, SEL_ENTRY *entries) {
    const SEL_CHAR *c = &line->chars[index];
    const int n = nearCandidates(c);
    for (int k = 0; k < n; ++k) {
        if (digitClassOfCode(c->cand[k].code) != 0) {
            putCodeBytes(c->cand[k].code, entries[index].code);
            entries[index].fixed = 1;
            return;
        }
    }
}

// Clears label kinds '1' to '4' and number kinds 'U' to 'W' together. '3' stands for both a telex
// label and a telex number.
void clearPhoneKinds(int n, SEL_ENTRY *entries) {
    for (int i = 0; i < n; ++i) {
        const char k = entries[i].kind;
        if ((k >= '1' && k <= '4') || (k >= 'U' && k <= 'W')) clearEntry(entries[i]);
    }
}

// Stores digit replacements in the candidates' repl field and leaves their codes alone; numberCode
// reads them back. An invalid range returns 1 and a range over 249 characters returns 0, both
// without any change.
int normaliseDigitRange(SEL_LINE *line, int first, int last) {
    if (first < 0 || last >= line->count || last < first) return 1;
    if (last - first + 1 > 249) return 0;
    // Without an opener at the front, the range moves up to the first opener that has at least
    // five characters after it. What lies before it is not normalised. If there is none, the whole
    // range is used.
    if (!inList(kRangeOpeners, firstCode(line, first))) {
        for (int i = first; i < last - 4; ++i) {
            if (inList(kRangeOpeners, firstCode(line, i))) {
                first = i;
                break;
            }
        }
    }
    const int size = last - first + 1;
    std::vector<char> number(static_cast<size_t>(size) + 3, 0);
    for (int i = first; i <= last; ++i) {
        const SEL_CHAR *c = &line->chars[i];
        const uint16_t f = c->cand[0].code;
        // ニ, Ｏ, □ and full digits count as a first reading. Kanji numerals count among all near
        // candidates, Ｏ and □ also as later ones.
        bool yes = f == kKatakanaNi || f == kLetterO || f == kSquare || isFullDigitCode(f);
        const int near = nearCandidates(c);
        for (int k = 0; k < near && !yes; ++k) {
            const uint16_t code = c->cand[k].code;
            if (kanjiNumeralValue(code) >= 0 || (k > 0 && (code == kLetterO || code == kSquare)))
                yes = true;
        }
        number[static_cast<size_t>(i - first)] = yes ? 1 : 0;
    }
    auto at = [&](int i) { return i >= 0 && i < size && number[static_cast<size_t>(i)] == 1; };
    // A lone number character among letters is no digit.
    for (int i = 2; i < size; ++i) {
        if (at(i) && !at(i - 2) && !at(i - 1) && !at(i + 1) && !at(i + 2) && !at(i + 3))
            number[static_cast<size_t>(i)] = 2;
    }
    for (int i = first; i <= last; ++i) {
        if (number[static_cast<size_t>(i - first)] != 1) continue;
        SEL_CHAR *c = &line->chars[i];
        const uint16_t f = c->cand[0].code;
        // A dash keeps its reading even when a near candidate is 一, which would otherwise be
        // turned into １.
        if (f == kMinus || f == kHyphen) continue;
        if (f == kKatakanaYo) { c->cand[0].repl = 0x8252; continue; }  // ３
        if (f == kPlus) { c->cand[0].repl = 0x8253; continue; }        // ４
        if (f == kSmallG) { c->cand[0].repl = 0x8258; continue; }      // ９
        if (f == kKatakanaNi) { c->cand[0].repl = 0x8251; continue; }  // ２
        const int near = nearCandidates(c);
        // A kanji numeral becomes ０ plus its value: 五 has value 5 and gives ５. The loop then goes
        // on, so later candidates get replacements too, until a zero look-alike ends it. 口 and ロ
        // do not make a character a number by themselves; they are replaced only in one already
        // flagged.
        for (int k = 0; k < near; ++k) {
            const uint16_t code = c->cand[k].code;
            const int v = kanjiNumeralValue(code);
            if (v >= 0) {
                c->cand[k].repl = static_cast<uint16_t>(kZero + v);
            } else if (code == kLetterO || code == kSquare || code == kKanjiMouth ||
                       code == kKatakanaRo) {
                c->cand[k].repl = kZero;
                break;
            }
        }
    }
    return 1;
}

namespace {

// Turns a label class into the kind of the number it names. 0 means no label was found, and
// pairLabelsAndNumbers then leaves the run alone.
char numberKindOfLabel(char label) {
    switch (label) {
    case '1': return 'U';
    case '2': return 'V';
    case '3': return '3';
    case '4': return 'W';
    default: return 0;
    }
}

char phoneLabelClass(int label) {
    switch (label) {
    case kFaxLabel: return '2';
    case kTelexLabel: return '3';
    case kMobileLabel: return '4';
    default: return '1';  // telephone words and the bare number pattern
    }
}

// Must give the same kinds as phoneLabelClass followed by numberKindOfLabel, because
// classifyPhoneNumbers uses the stored state directly as the number kind on the next line.
char stateOfLabel(int label) {
    switch (label) {
    case kFaxLabel: return 'V';
    case kTelexLabel: return '3';
    case kMobileLabel: return 'W';
    default: return 'U';
    }
}

// A number character's code: its digit entry for a digit, else its first code.
void setOwnCode(const SEL_LINE *line, int i, SEL_ENTRY *entries, char kind) {
    // The order matters: the first call sets kind and code, the second replaces only the code. The
    // other way round the digit would be overwritten.
    setEntryFirstCode(line, i, entries, kind);
    if (digitClassOfCandidates(&line->chars[i]) != 0) setDigitEntry(line, i, entries);
}

// A run of one label class or of number characters. A number run may span positions of other
// kinds, so whoever walks it has to check cls again for each position.
struct Segment {
    int start, end;  // inclusive
    char cls;        // '1'-'4' or 'N'
};

// The code a number character keeps: its first candidate's replacement when that is a number
// code, else its first code; "一" stays in horizontal lines.
uint16_t numberCode(const SEL_LINE *line, int i) {
    const SEL_CAND &c = line->chars[i].cand[0];
    // normaliseDigitRange may have stored １ as the replacement of 一. In a horizontal line the
    // stroke may be a dash, so it is kept as read.
    if (!isVerticalLine(line) && c.code == kKanjiOne) return kKanjiOne;
    if (c.repl != 0 && isNumberCode(c.repl)) return c.repl;
    return c.code;
}

// The brackets of the number runs of one kind: each takes its number's kind, and a bracket
// left open (or closed without opening) gets its partner on a character that can read as it.
void fixNumberBrackets(const SEL_LINE *line, int n, SEL_ENTRY *entries, char kind) {
    // This pass covers brackets of all kinds, not just the one asked for. An opening bracket looks
    // at the entry after it, a closing one at the entry before it, and without a number there it
    // becomes '8'.
    for (int i = 0; i < n; ++i) {
        const uint16_t code = entryCode(entries[i]);
        if (code == kOpenParen && i + 1 < n) {
            entries[i].kind = isNumberKind(entries[i + 1].kind) ? entries[i + 1].kind : '8';
        } else if (code == kCloseParen) {
            entries[i].kind = i > 0 && isNumberKind(entries[i - 1].kind) ? entries[i - 1].kind : '8';
        }
    }
    // Only the first opening and the first closing bracket of this kind are looked at, and a
    // partner is sought only when the other is absent.
    int open = -1, close = -1;
    for (int i = 0; i < n; ++i) {
        if (entries[i].kind != kind) continue;
        if (entryCode(entries[i]) == kOpenParen && open < 0) open = i;
        if (entryCode(entries[i]) == kCloseParen && close < 0) close = i;
    }
    char bytes[2];
    if (open >= 0 && close < 0) {
        putCodeBytes(kCloseParen, bytes);
        // Starting two places on leaves at least one character inside the brackets. The search
        // ends at the first entry that is not part of a number.
        for (int i = open + 2; i <= open + 7 && i < n && isNumberKind(entries[i].kind); ++i) {
            if (hasCandidateCode(0, bytes, &line->chars[i])) {
                setEntryCode(entries[i], entries[i].kind, kCloseParen, 1);
                break;
            }
        }
    } else if (close >= 0 && open < 0) {
        putCodeBytes(kOpenParen, bytes);
        for (int i = close - 2; i >= close - 8 && i >= 0; --i) {
            if (hasCandidateCode(0, bytes, &line->chars[i])) {
                setEntryCode(entries[i], entries[i].kind, kOpenParen, 1);
                return;
            }
        }
        putCodeBytes(kMinus, bytes);
        // Second try, when no character has an opening bracket among its candidates: a non-digit
        // that cannot be a dash is taken if it reads as へ, ヘ, 一 or a code before the hiragana,
        // such as a symbol or letter.
        for (int i = close - 2; i >= close - 8 && i >= 0 && isNumberKind(entries[i].kind); --i) {
            const SEL_CHAR *c = &line->chars[i];
            const uint16_t f = c->cand[0].code;
            if (digitClassOfCandidates(c) != 0 || hasCandidateCode(0, bytes, c)) continue;
            if (f == kHiraganaHe || f == kKatakanaHe || f == kKanjiOne || f < kFirstHiragana) {
                setEntryCode(entries[i], entries[i].kind, kOpenParen, 1);
                return;
            }
        }
    }
}

// Pairs the label runs with the number runs of a line of more than 5 number characters.
int pairLabelsAndNumbers(SEL_LINE *line, int n, SEL_ENTRY *entries, std::vector<char> &cls) {
    auto isLabel = [&](int i) { return cls[i] >= '1' && cls[i] <= '4'; };
    int firstLabel = -1;
    for (int i = 0; i < n; ++i) {
        if (isLabel(i)) {
            firstLabel = i;
            break;
        }
    }
    // Up to two number characters before a label that starts at the fifth position or later are
    // taken as strays and dropped, so they form no run of their own.
    if (firstLabel > 3) {
        int before = 0;
        for (int i = 0; i < firstLabel; ++i) before += cls[i] == 'N';
        if (before <= 2) {
            for (int i = 0; i < firstLabel; ++i) {
                if (cls[i] == 'N') cls[i] = 0;
            }
        }
    }
    // Pairing normally starts at the first label and ignores what comes before. It starts at 0
    // when the label run closes the line, so the number must precede it, or when the label comes
    // late and a number character stands among the first four positions.
    int from = firstLabel < 0 ? 0 : firstLabel;
    if (firstLabel > 0) {
        int runEnd = firstLabel;
        while (runEnd + 1 < n && cls[runEnd + 1] == cls[firstLabel]) ++runEnd;
        bool earlyNumber = false;
        for (int i = 0; i <= 3 && i < n; ++i) earlyNumber = earlyNumber || cls[i] == 'N';
        if (runEnd == n - 1 ||
            (firstLabel > 10 && earlyNumber && (cls[0] == 'N' || cls[0] == 0)))
            from = 0;
    }
    std::vector<Segment> segs;
    for (int i = from; i < n; ++i) {
        const char c = cls[i];
        if (c == 0) continue;  // a cleared position separates nothing
        if (c != 'N' && !(c >= '1' && c <= '4')) continue;
        // Number characters join the last run across any gap that holds no label. Labels join only
        // when adjacent or separated by nothing but cleared positions, so two labels of one class
        // can remain separate.
        if (!segs.empty() && segs.back().cls == c &&
            (c == 'N' || segs.back().end == i - 1 || [&] {
                for (int k = segs.back().end + 1; k < i; ++k) {
                    if (cls[k] != 0) return false;
                }
                return true;
            }())) {
            segs.back().end = i;
            continue;
        }
        segs.push_back({i, i, c});
    }
    // A single run leaves nothing to pair, so the label marks are withdrawn as well.
    if (segs.size() < 2) {
        clearPhoneKinds(n, entries);
        return 0;
    }
    // With numbers at both ends the first run has no label before it and is dropped: number,
    // label, number becomes label, number, and labels are then read as standing in front.
    if (segs.size() % 2 == 1 && segs.front().cls == 'N' && segs.back().cls == 'N')
        segs.erase(segs.begin());
    // The order of the first two runs settles the direction for the whole line. Telephone label,
    // number, fax label, number gives 'U' and 'V' from the labels before; number, telephone label,
    // number, fax label gives the same from the labels after.
    const bool numbersFirst = segs.front().cls == 'N';
    for (size_t s = 0; s < segs.size(); ++s) {
        if (segs[s].cls != 'N') continue;
        char label = 0;
        if (numbersFirst) {
            for (size_t t = s + 1; t < segs.size() && label == 0; ++t) {
                if (segs[t].cls != 'N') label = segs[t].cls;
            }
        } else {
            for (size_t t = s; t-- > 0 && label == 0;) {
                if (segs[t].cls != 'N') label = segs[t].cls;
            }
        }
        const char kind = numberKindOfLabel(label);
        if (kind == 0) continue;
        for (int i = segs[s].start; i <= segs[s].end; ++i) {
            if (cls[i] == 'N') setEntryCode(entries[i], kind, numberCode(line, i), 1);
        }
    }
    // A telephone run of many kanji is text, not a number.
    for (int i = 0; i < n;) {
        if (entries[i].kind != 'U') {
            ++i;
            continue;
        }
        int end = i, kanji = 0;
        while (end < n && entries[end].kind == 'U') {
            if (isKanjiLike(line->chars[end].cand[0].str)) ++kanji;
            ++end;
        }
        // Five kanji are still accepted; the sixth clears the whole run.
        if (kanji > 5) {
            for (int k = i; k < end; ++k) clearEntry(entries[k]);
        }
        i = end;
    }
    // Only the first qualifier on the line is marked, and it overrides whatever kind its
    // characters had. It comes after the kanji check, which could otherwise clear it again.
    for (int b = 0; b < n; ++b) {
        int index = 0;
        const int length = findFirstFullKeyword(line, b, n - b, tableOf(kTelQualifiers), &index);
        if (length > 0) {
            for (int i = b; i < b + length && i < n; ++i) setEntryFirstCode(line, i, entries, 'U');
            break;
        }
    }
    // Undecided characters after a number belong to the next one: after a telephone number
    // the fax, after a fax number the telephone.
    char current = 0;
    // current changes only at decided entries, so a whole gap gets one kind: two undecided
    // characters after a 'U' run both become 'V'. Telex kinds leave current as it was.
    for (int i = 0; i < n; ++i) {
        const char k = entries[i].kind;
        if (isUndecided(entries[i])) {
            if (isNumberKind(current)) setEntryFirstCode(line, i, entries, current);
            continue;
        }
        if (k == '1' || k == 'V') current = 'U';
        else if (k == '2' || k == 'U') current = 'V';
        else if (k == '4' || k == 'W') current = 'W';
    }
    // Must come last, since a bracket copies the kind of its neighbour and the gaps have to be
    // filled by then.
    for (char kind : {'U', 'V', 'W'}) fixNumberBrackets(line, n, entries, kind);
    return 1;
}

}  // namespace

// n is the exclusive end index of the range, not a count from start. *state carries a label from
// the line before and takes one for the next. A result of 1 means the line was settled as numbers;
// 0 can also be returned after entries were written.
int classifyPhoneNumbers(SEL_LINE *line, int start, int n, SEL_ENTRY *entries, char *state) {
    if (n <= 0 || n > line->count || start < 0) return 0;
    bool marked = false, carried = false;
    bool onlyTelephone = false, otherLabel = false;
    for (int b = start; b < n;) {
        if (!isUndecided(entries[b])) {
            ++b;
            continue;
        }
        int length = 0, index = 0;
        const int label = matchPhoneLabel(line, b, n, &length, &index);
        char labelKind = 0;
        if (label != kNoPhoneLabel && length > 0) {
            if (length >= n - b && b == start) {
                *state = stateOfLabel(label);  // a label alone: the number is on the next line
                return 0;
            }
            if (b == start) *state = '7';
            labelKind = phoneLabelClass(label);
        } else if (b == start) {
            // The old state is saved before the reset, so a carried label serves one line only. It
            // is used only if this line does not open with a label itself and has at least seven
            // digits.
            const char before = *state;
            *state = '7';
            if ((before == 'U' || before == 'V' || before == 'W' || before == '3') &&
                hasManyDigits(line, start, n - start)) {
                carried = true;
                labelKind = before;
            }
        }
        // The digits are counted over the whole range, not from the label on, because a number may
        // also stand before its label.
        if (labelKind == 0 || !hasManyDigits(line, start, n - start)) {
            b += length > 0 ? length : 1;
            continue;
        }
        normaliseDigitRange(line, start, n - 1);
        if (carried && !marked) {
            // The label of the line before names the whole line.
            for (int i = start; i < n; ++i) setOwnCode(line, i, entries, labelKind);
            return 1;
        }
        for (int i = b; i < b + length; ++i) setEntryFirstCode(line, i, entries, labelKind);
        marked = true;
        if (label == kTelLabel) {
            // The number after 内線 or （内） is an extension, so such a label does not count as a
            // plain telephone label. With several telephone labels the last one decides.
            onlyTelephone = index != kExtensionWord && index != kInnerLineWord;
        } else {
            otherLabel = true;
        }
        const int last = b + length - 1;
        if (firstCode(line, last) == kKatakanaNi && last + 1 < n &&
            firstCode(line, last + 1) == kOpenParen)
            clearEntry(entries[last]);
        b += length;
    }
    if (!marked) return 0;

    std::vector<char> cls(static_cast<size_t>(n), 0);
    int numbers = 0;
    for (int i = 0; i < n; ++i) {
        const SEL_CHAR *c = &line->chars[i];
        // Label characters already have their kind and so cannot turn into number characters, even
        // if they have a digit among their candidates.
        if (isUndecided(entries[i]) &&
            (hasNumberCandidate(c) || (isVerticalLine(line) && c->cand[0].code == kKatakanaNi))) {
            cls[static_cast<size_t>(i)] = 'N';
            ++numbers;
        } else {
            cls[static_cast<size_t>(i)] = entries[i].kind;
        }
    }
    // Six number characters are needed for pairing. The earlier digit test can pass with fewer,
    // because it also counts digits found inside labels.
    if (numbers > 5) return pairLabelsAndNumbers(line, n, entries, cls);

    // Too few number characters to pair. With a plain telephone label and no other, everything
    // from the label on, label included, becomes 'U'; otherwise all marks are taken back.
    if (onlyTelephone && !otherLabel) {
        int from = 0;
        while (from < n && entries[from].kind != '1') ++from;
        for (int i = from; i < n; ++i) setOwnCode(line, i, entries, 'U');
    } else {
        clearPhoneKinds(n, entries);
    }
    return 0;
}

namespace {

// An empty range gives false, so the two classifiers below do nothing on it.
bool allUnknown(int start, int n, const SEL_ENTRY *entries) {
    for (int i = start; i < n; ++i) {
        if (entries[i].kind != '7') return false;
    }
    return n > start;
}

}  // namespace

// Recognises a fax line whose label is too damaged to match as a word. Three of the five letter
// groups of ファックス, in any order and place, together with at least eight digits are enough.
int classifyFaxByLetters(SEL_LINE *line, int start, int n, SEL_ENTRY *entries) {
    if (start < 0 || n > line->count || !allUnknown(start, n, entries)) return 0;
    // フ, ア or ァ, ツ or ッ, ク, ス
    static constexpr uint16_t kGroups[5][2] = {
        {0x8374, 0}, {0x8341, 0x8340}, {0x8363, 0x8362}, {0x834E, 0}, {0x8358, 0}};
    bool seen[5] = {false, false, false, false, false};
    int digits = 0;
    for (int i = start; i < n; ++i) {
        const uint16_t f = firstCode(line, i);
        for (int g = 0; g < 5; ++g) {
            if (f == kGroups[g][0] || (kGroups[g][1] != 0 && f == kGroups[g][1])) seen[g] = true;
        }
        if (digitClassOfCandidates(&line->chars[i]) != 0) ++digits;
    }
    int groups = 0;
    for (bool s : seen) groups += s ? 1 : 0;
    if (groups < 3 || digits <= 7) return 0;
    normaliseDigitRange(line, start, n - 1);
    for (int i = start; i < n; ++i) {
        const uint16_t f = firstCode(line, i);
        // The digit test comes first, so a dash with a digit among its candidates keeps its own
        // code. The remaining dash forms are all written as one minus code.
        if (digitClassOfCandidates(&line->chars[i]) != 0 || f == kOpenParen || f == kCloseParen)
            setEntryFirstCode(line, i, entries, 'V');
        else if (f == kMinus || f == kLongVowel || f == kHyphen || f == kDash)
            setEntryCode(entries[i], 'V', kMinus, 1);
        else if (f == kUnderscore)
            setEntryCode(entries[i], 'U', kUnderscore, 1);
    }
    // Every entry was '7' on entry, so what is still '7' here was not decided above. Turning it
    // into '8' also makes allUnknown fail if either classifier runs on the line again.
    for (int i = start; i < n; ++i) {
        if (entries[i].kind == '7') entries[i].kind = '8';
    }
    return 1;
}

// Fallback without any label: eight digits on a line with no decided entry make it a telephone
// number, and its dashes and underscores are written as minus.
int classifyUnlabelledPhone(SEL_LINE *line, int start, int n, SEL_ENTRY *entries) {
    if (start < 0 || n > line->count || !allUnknown(start, n, entries)) return 0;
    const bool horizontal = !isVerticalLine(line);
    auto isDigit = [&](int i) {
        const uint16_t f = firstCode(line, i);
        // In a horizontal line these strokes are more likely separators. Counted as digits, they
        // could push a short number over the limit of eight.
        if (horizontal && (f == kMinus || f == kKanjiOne)) return false;
        return digitClassOfCandidates(&line->chars[i]) != 0;
    };
    int digits = 0;
    for (int i = start; i < n; ++i) digits += isDigit(i) ? 1 : 0;
    if (digits <= 7) return 0;
    normaliseDigitRange(line, start, n - 1);
    for (int i = start; i < n; ++i) {
        const uint16_t f = firstCode(line, i);
        if (isDigit(i) || f == kOpenParen || f == kCloseParen)
            setEntryFirstCode(line, i, entries, 'U');
        else if (f == kMinus || f == kLongVowel || f == kHyphen || f == kDash || f == kUnderscore)
            setEntryCode(entries[i], 'U', kMinus, 1);
    }
    for (int i = start; i < n; ++i) {
        if (entries[i].kind == '7') entries[i].kind = '8';
    }
    return 1;
}

}  // namespace wqs
