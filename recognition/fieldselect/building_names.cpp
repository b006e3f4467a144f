/*
 * building_names.cpp: building names, marked 'T' with the brackets and marks around them '9',
 * and the covering of a range with number and dictionary words over its candidate readings.
 *
 *   classifyBuildingRange, coverRangeWithWords, countCoveredChars, matchNumberWord
 *
 * A range is covered when every character lies in a word of two or more characters or is a
 * one-character word that may stand there; the reading that covers most characters wins, and
 * a full cover writes its codes.
 */
#include <vector>

#include "char_codes.h"
#include "char_tests.h"
#include "line_rules.h"

namespace wqs {

namespace {

constexpr uint16_t kPi = 0x8373;  // ピ

// Numerals (in this order), then the multipliers and units a number word goes on with.
constexpr uint16_t kNumerals[] = {0x88EA, 0x88EB, 0x93F1, 0x93F3, 0x8E4F, 0x8E51, 0x8E6C,
                                  0x8CDC, 0x985A, 0x8EB5, 0x94AA, 0x8BE3, 0x8754, 0x8755,
                                  0x8756, 0x8757, 0x8758, 0x8759, 0x875A, 0x875B, 0x875C,
                                  0x875D, 0x815A, 0x819B};  // 一 壱 二 弐 三 参 四 ... Ⅹ 〇 ○
constexpr uint16_t kMultipliers[] = {0x90E7, 0x9553, 0x8F5C, 0x875D};  // 千 百 十 Ⅹ
constexpr uint16_t kUnits[] = {0x929B, 0x89AD, 0x969C};                // 兆 億 万

bool entryIsNumberLabel(char kind) {
    return kind == '1' || kind == '2' || kind == 'U' || kind == 'V';
}

bool inCategories(char c, const char *list) {
    for (; *list != '\0'; ++list) {
        if (*list == c) return true;
    }
    return false;
}

// The lattice of one reading: at every position its number word and its dictionary words,
// each position's shortest first.
void buildCoverLattice(const char *reading, int length) {
    WordLattice &l = context().lattice;
    l.count = 0;
    l.length = length;
    WORD_MATCH matches[kMaxWordMatches];
    for (int p = 0; p < length; ++p) {
        const int first = l.count;
        int k = 0;
        if (matchNumberWord(reading + 2 * p, &matches[0]) == 1) ++k;
        const int words = lookupWords(reading + 2 * p, matches, k);
        if (words > 0) k += words;
        for (int i = 0; i < k && l.count < kMaxLatticeWords; ++i) {
            l.words[l.count++] =
                LatticeWord{static_cast<int16_t>(p), static_cast<int16_t>(matches[i].len / 2),
                            matches[i].category, matches[i].script};
        }
        sortLatticeRange(first, l.count);
    }
}

}  // namespace

/*
 * matchNumberWord
 * Notes:
 *   1. The word starts with a numeral or a digit and goes on over numerals, digits,
 *      multipliers and units; it is at most 63 characters.
 */
int matchNumberWord(const char *reading, WORD_MATCH *word) {
    if (reading == nullptr || reading[0] == '\0' || reading[1] == '\0') return 0;
    const uint16_t first = codeAt(reading);
    if (!inList(kNumerals, first) && !isFullDigitCode(first)) return 0;
    int bytes = 0;
    while (bytes < 126 && reading[bytes] != '\0' && reading[bytes + 1] != '\0') {
        const uint16_t c = codeAt(reading + bytes);
        if (!inList(kNumerals, c) && !isFullDigitCode(c) && !inList(kMultipliers, c) &&
            !inList(kUnits, c))
            break;
        bytes += 2;
    }
    *word = WORD_MATCH{
        static_cast<int8_t>(bytes), 'F',
        wqdic::scriptOf(static_cast<uint8_t>(reading[0]), static_cast<uint8_t>(reading[1]), bytes),
        0, 0};
    return 1;
}

/*
 * countCoveredChars
 * Notes:
 *   1. Characters inside words of two or more characters are covered.
 *   2. Another character is covered by a one-character word starting at it, but not by a word
 *      of category '8', 'A', 'C' or 'E' at the start or of '7' or 'D' at the end; a kana or
 *      kanji one-character word keeps the next character from being covered that way.
 */
int countCoveredChars(int length) {
    const WordLattice &l = context().lattice;
    if (length <= 0) return 0;
    std::vector<char> covered(static_cast<size_t>(length), 0);
    for (int w = 0; w < l.count; ++w) {
        const LatticeWord &word = l.words[w];
        if (word.length < 2) continue;
        for (int i = word.start; i < word.start + word.length && i < length; ++i)
            covered[static_cast<size_t>(i)] = 1;
    }
    bool blocked = false;
    for (int i = 0; i < length; ++i) {
        const bool wasBlocked = blocked;
        blocked = false;
        if (covered[static_cast<size_t>(i)] != 0 || wasBlocked) continue;
        for (int w = 0; w < l.count; ++w) {
            const LatticeWord &word = l.words[w];
            if (word.start != i || word.length != 1) continue;
            if (i == 0 && inCategories(word.category, "8ACE")) continue;
            if (i == length - 1 && inCategories(word.category, "7D")) continue;
            covered[static_cast<size_t>(i)] = 1;
            blocked = word.script >= 4;
            break;
        }
    }
    int count = 0;
    for (char c : covered) count += c;
    return count;
}

/*
 * coverRangeWithWords
 * Notes:
 *   1. ピル is read ビル first (the first such pair).
 *   2. Reading 0 and the single substitutions are tried until one covers the range.
 *   3. Every entry takes the kind, fixed: with the covering reading's codes, or with the
 *      characters' first codes when no reading covers the range.
 */
int coverRangeWithWords(SEL_LINE *line, int start, char kind, int length, SEL_ENTRY *entries) {
    if (length > 200) return 0;
    if (line == nullptr || length <= 0 || start < 0 || start + length > line->count) return -1;
    for (int i = start; i + 1 < start + length; ++i) {
        if (lineHasCode(line, i, kPi) && lineHasCode(line, i + 1, kRu)) {
            char bytes[2];
            putCodeBytes(kBi, bytes);
            setFirstCode(0, line, i, bytes);
            putCodeBytes(kRu, bytes);
            setFirstCode(0, line, i + 1, bytes);
            break;
        }
    }
    const size_t bytes = static_cast<size_t>(2 * length + 3);
    std::vector<char> reading(bytes, 0), best(bytes, 0);
    int bestCovered = -1;
    bool single = true;
    for (int r = 0; rangeReading(line, start, r, length, reading.data(), &single) && single; ++r) {
        buildCoverLattice(reading.data(), length);
        const int covered = countCoveredChars(length);
        if (covered > bestCovered) {
            bestCovered = covered;
            best = reading;
        }
        if (covered == length) break;
    }
    const bool full = bestCovered == length;
    for (int i = 0; i < length; ++i) {
        const uint16_t code =
            full ? codeAt(best.data() + 2 * i) : line->chars[start + i].cand[0].code;
        setEntryCode(entries[start + i], kind, code, 1);
    }
    return full ? 1 : -1;
}

/*
 * classifyBuildingRange: the m characters from s.
 * Notes:
 *   1. Undecided entries that are all brackets and digits, more than 5, are a telephone
 *      number in brackets: 'U'.
 *   2. Brackets and marks at either end become '9' (telephone labels and numbers among them
 *      are passed over); the rest is covered with the building categories and marked 'T'.
 *   3. When the name was covered, the innermost leading and trailing marks belong to it: 'T'.
 */
int classifyBuildingRange(SEL_LINE *line, int s, int m, SEL_ENTRY *entries) {
    if (m < 2 || m > 200) return 0;
    if (line == nullptr || s < 0 || s + m > line->count) return 0;
    int undecided = 0, bracketed = 0;
    for (int i = s; i < s + m; ++i) {
        if (!isUndecided(entries[i])) continue;
        ++undecided;
        const uint16_t c = line->chars[i].cand[0].code;
        if (c == kOpenParen || c == kCloseParen || isFullDigitCode(c)) ++bracketed;
    }
    if (bracketed > 5 && bracketed == undecided) {
        for (int i = s; i < s + m; ++i) {
            if (isUndecided(entries[i])) setEntryFirstCode(line, i, entries, 'U');
        }
    }
    setCategoryList("23456789ABDEF");
    const auto isMark = [&](int i) { return isDecorationSymbol(line->chars[i].cand[0].code) != 0; };
    int lead = s, lastLead = -1;
    for (; lead < s + m; ++lead) {
        if (entryIsNumberLabel(entries[lead].kind)) continue;
        if (!isMark(lead)) break;
        setEntryFirstCode(line, lead, entries, '9');
        lastLead = lead;
    }
    int tail = s + m - 1, firstTrail = -1;
    for (; tail >= lead; --tail) {
        if (entryIsNumberLabel(entries[tail].kind)) continue;
        if (!isMark(tail)) break;
        setEntryFirstCode(line, tail, entries, '9');
        firstTrail = tail;
    }
    const int r =
        tail >= lead ? coverRangeWithWords(line, lead, 'T', tail - lead + 1, entries) : -1;
    if (r == 1 && lastLead >= 0) {
        entries[lastLead].kind = 'T';
        if (firstTrail >= 0) entries[firstTrail].kind = 'T';
    }
    return r;
}

}  // namespace wqs
