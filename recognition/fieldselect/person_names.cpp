/*
 * person_names.cpp: personal names, split into last name 'A' and first name 'B' with the name
 * categories of the word dictionary, in kanji and kana and in Latin letters.
 *
 *   classifyNameOrTitle, splitKanjiName, splitLatinName, splitLatinNameOrder, makeLatinKey
 *
 * Categories: '4' last names and '5' first names written in kanji or kana; 'G' the part of a
 * Latin name read as the last name and 'H' the part read as the first name. A name is tried
 * over the characters' candidate readings (reading 0 and single substitutions). In the
 * card's Latin mode 1 the Latin name is written 'd' (last) and 'e' (first).
 */
#include <vector>

#include "char_codes.h"
#include "char_tests.h"
#include "line_rules.h"

namespace wqs {

namespace {

constexpr int kMaxNamePart = 18;        // characters of a last name tried
constexpr int kMaxLatinPart = 19;       // characters of a Latin name's first part tried
constexpr uint16_t kCapitalL = 0x826B;  // Ｌ

// Separators a Latin key drops: ‐ ー ― － ～ ． ， 。 、 ・ ’ ＝ ： ／
constexpr uint16_t kLatinSeparators[] = {0x815D, 0x815B, 0x815C, 0x817C, 0x8160, 0x8144, 0x8143,
                                         0x8142, 0x8141, 0x8145, 0x8166, 0x8181, 0x8146, 0x815E};

bool isUpperCode(uint16_t c) {
    return c >= 0x8260 && c <= 0x8279;
}
bool isLowerCode(uint16_t c) {
    return c >= 0x8281 && c <= 0x829A;
}
bool isKatakanaCode(uint16_t c) {
    return c >= 0x8340 && c <= 0x8396;
}

// The order of last-name (or first-part) lengths tried: 2, 1, 3, 4, ...
int lengthInOrder(int k) {
    return k == 0 ? 2 : k == 1 ? 1 : k + 1;
}

// Which lengths the matches of a query give, up to max and limit characters.
std::vector<char> matchLengths(const WORD_MATCH *m, int k, int limit, int max) {
    std::vector<char> lengths(static_cast<size_t>(max + 1), 0);
    for (int i = 0; i < k; ++i) {
        const int l = m[i].len / 2;
        if (l >= 1 && l <= max && l <= limit) lengths[static_cast<size_t>(l)] = 1;
    }
    return lengths;
}

// Whether a dictionary word of the category covers the query exactly (chars characters).
bool wholeWord(const char *query, const char *category, int chars) {
    setCategoryList(category);
    WORD_MATCH m[kMaxWordMatches];
    const int k = lookupQueryWords(query, m);
    for (int i = 0; i < k; ++i) {
        if (m[i].len == 2 * chars) return true;
    }
    return false;
}

// Writes a kanji split at split: 'A' before, 'B' from it, with the reading's codes, a "ー" of
// the first name read "一". False (nothing written) when a character of the reading is
// neither kanji, hiragana nor katakana.
bool writeKanjiSplit(const char *reading, int n, int start, int split, SEL_ENTRY *entries) {
    for (int i = 0; i < n; ++i) {
        const char *s = reading + 2 * i;
        if (!isKanjiLike(s) && !isHiragana(s) && !isKatakanaLike(s)) return false;
    }
    for (int i = 0; i < n; ++i) {
        uint16_t code = codeAt(reading + 2 * i);
        if (i >= split && code == kLongVowel) code = kKanjiOne;
        setEntryCode(entries[start + i], i < split ? 'A' : 'B', code, 1);
    }
    return true;
}

}  // namespace

/*
 * splitKanjiName: the n characters from start.
 * Notes:
 *   1. Each reading's last names (category '4') give the lengths tried, 2, 1, 3, 4 ... 18;
 *      a first name (category '5') that ends the range splits it there (2).
 *   2. With kanjiOnly, a last name leaving 1 to 4 characters is taken as it is, and on 4 or 5
 *      characters a first name after 2 (or 3) kanji is looked for alone (0 either way).
 *   3. Otherwise a last name of 2 or more followed by at most 2 characters that are no
 *      katakana splits by shape (1).
 */
int splitKanjiName(const SEL_LINE *line, int start, int kanjiOnly, int n, SEL_ENTRY *entries) {
    if (line == nullptr || start < 0 || n <= 0 || n > kMaxLineEntries || start + n > line->count)
        return 0;
    const size_t bytes = static_cast<size_t>(2 * n + 3);
    std::vector<char> reading(bytes, 0), lastReading(bytes, 0);
    int firstTried = -1, lastTried = -1;
    WORD_MATCH m[kMaxWordMatches];
    bool single = true;
    for (int r = 0; rangeReading(line, start, r, n, reading.data(), &single) && single; ++r) {
        setCategoryList("4");
        const std::vector<char> lengths =
            matchLengths(m, lookupQueryWords(reading.data(), m), n, kMaxNamePart);
        for (int k = 0; k < kMaxNamePart; ++k) {
            const int l = lengthInOrder(k);
            if (lengths[static_cast<size_t>(l)] == 0) continue;
            if (firstTried < 0) firstTried = l;
            if (l != 1) {
                lastTried = l;
                lastReading = reading;
            }
            if (l < n && wholeWord(reading.data() + 2 * l, "5", n - l)) {
                if (writeKanjiSplit(reading.data(), n, start, l, entries)) return 2;
                break;
            }
        }
    }
    if (kanjiOnly != 0 && lastTried > 0 && n - lastTried >= 1 && n - lastTried <= 4) {
        for (int i = 0; i < n; ++i) {
            const uint16_t code = i < lastTried ? codeAt(lastReading.data() + 2 * i)
                                                : line->chars[start + i].cand[0].code;
            setEntryCode(entries[start + i], i < lastTried ? 'A' : 'B', code, 1);
        }
        return 0;
    }
    if (kanjiOnly != 0 && (n == 4 || n == 5)) {
        for (int l = 2; l <= (n == 5 ? 3 : 2); ++l) {
            const int rest = n - l;
            std::vector<char> restReading(static_cast<size_t>(2 * rest + 3), 0);
            bool hit = false;
            for (int r = 0;
                 !hit && rangeReading(line, start + l, r, rest, restReading.data(), &single) &&
                 single;
                 ++r) {
                hit = wholeWord(restReading.data(), "5", rest);
            }
            if (!hit) continue;
            int kanji = 0;
            for (int i = 0; i < l; ++i) kanji += line->chars[start + i].cand[0].code > 0x87FF;
            if (kanji < 2) break;  // a kana last name: the shape decides
            for (int i = 0; i < n; ++i) {
                const uint16_t code = i < l ? line->chars[start + i].cand[0].code
                                            : codeAt(restReading.data() + 2 * (i - l));
                setEntryCode(entries[start + i], i < l ? 'A' : 'B', code, 1);
            }
            return 0;
        }
    }
    const int d = lastTried > 0 ? lastTried : firstTried;
    if (firstTried >= 2 && firstTried < n && n > 2 && d > 0 && n - d <= 2) {
        const bool katakana = (d < n && isKatakanaCode(line->chars[start + d].cand[0].code)) ||
                              isKatakanaCode(line->chars[start + d - 1].cand[0].code);
        if (!katakana) {
            const char *codes = lastTried > 0 ? lastReading.data() : nullptr;
            if (codes == nullptr) {
                rangeReading(line, start, 0, n, reading.data(), nullptr);
                codes = reading.data();
            }
            if (writeKanjiSplit(codes, n, start, firstTried, entries)) return 1;
        }
    }
    return 0;
}

namespace {

// The range split into a department and the title after it ('E' characters, then 'D' ones).
bool departmentThenTitle(const SEL_ENTRY *entries, int start, int n) {
    int i = start;
    while (i < start + n && entries[i].kind == 'E') ++i;
    if (i == start || i == start + n) return false;
    for (; i < start + n; ++i) {
        if (entries[i].kind != 'D') return false;
    }
    return true;
}

}  // namespace

/*
 * classifyNameOrTitle: the n characters from start.
 * Notes:
 *   1. A name split (or, with kanjiOnly or on 4 characters or fewer, no split) is the answer.
 *   2. A range holding a company legal form is no name. A range covered as a title is one (2),
 *      and so is one the title split parted into a department and its title.
 *   3. Otherwise a title of j characters before a dictionary name: the title as covered, or
 *      from its last one-character title on; a first part that is no last name is left '7'.
 */
int classifyNameOrTitle(SEL_LINE *line, int start, int kanjiOnly, int n, SEL_ENTRY *entries) {
    const int first = splitKanjiName(line, start, kanjiOnly, n, entries);
    if (kanjiOnly != 0 || n <= 4 || first > 0) return first;
    if (matchKeywordList(line, start, kCompanyFormList, n) != 0) return first;
    splitTitleRange(line, start, 1, n, entries);
    if (allKind(entries, start, n, 'D') || departmentThenTitle(entries, start, n)) return 2;
    const bool endsWithKen = line->chars[start + n - 1].cand[0].code == kConcurrentKen;
    for (int j = 1; j <= n - 3; ++j) {
        splitTitleRange(line, start, 1, j, entries);
        if (splitKanjiName(line, start + j, kanjiOnly, n - j, entries) == 2) {
            if (allKind(entries, start, j, 'D')) return 2;
            for (int q = j - 1; q >= 0; --q) {
                testTitleRange(line, start + q, 1, 1, entries);
                if (entries[start + q].kind != 'D') continue;
                for (int i = start; i < start + j; ++i) entries[i].kind = 'D';
                return 2;
            }
            std::vector<char> part(static_cast<size_t>(2 * j + 3), 0);
            rangeReading(line, start, 0, j, part.data(), nullptr);
            setCategoryList("4");
            WORD_MATCH m[kMaxWordMatches];
            if (lookupQueryWords(part.data(), m) == 0) {
                for (int i = start; i < start + j; ++i) {
                    setEntryCode(entries[i], '7', line->chars[i].cand[0].code, 0);
                }
                return 2;
            }
        }
        if (endsWithKen && entries[start + n - 2].kind == 'A') break;
    }
    return first;
}

/*
 * makeLatinKey: the reading of the characters from start in buffer becomes its key.
 * Notes:
 *   1. Separators are dropped; "１" is "Ｉ"; small letters become capitals, "ｌ" "Ｉ" at the
 *      start and after a capital or a consonant.
 *   2. Any other character that is no capital takes its first capital candidate (or "＆"
 *      before one), when it has one.
 */
int makeLatinKey(const SEL_LINE *line, int start, char *buffer, uint8_t *kept) {
    int in = 0, out = 0;
    uint16_t previous = 0;
    for (; buffer[2 * in] != '\0' && buffer[2 * in + 1] != '\0'; ++in) {
        const uint16_t c = codeAt(buffer + 2 * in);
        bool drop = false;
        for (uint16_t sep : kLatinSeparators) drop = drop || sep == c;
        if (kept != nullptr) kept[in] = drop ? 0 : 1;
        if (drop) continue;
        uint16_t key = c;
        if (c == kOne) {
            key = kCapitalI;
        } else if (c == kSmallL) {
            char prev[3] = {0, 0, 0};
            putCodeBytes(previous, prev);
            const bool afterLetter =
                previous != 0 && (isUpperCode(previous) || isConsonantLetter(prev) != 0);
            key = out == 0 || afterLetter ? kCapitalI : kCapitalL;
        } else if (isLowerCode(c)) {
            key = static_cast<uint16_t>(c - 0x21);
        } else if (!isUpperCode(c) && c != kAmpersand) {
            const SEL_CHAR *ch = &line->chars[start + in];
            const int near = nearCandidates(ch);
            for (int k = 0; k < near; ++k) {
                if (isUpperCode(ch->cand[k].code)) {
                    key = ch->cand[k].code;
                    break;
                }
            }
        }
        previous = c;
        putCodeBytes(key, buffer + 2 * out);
        ++out;
    }
    buffer[2 * out] = '\0';
    return out;
}

namespace {

// Writes a Latin split at key character split: the entries the key kept take the first
// part's kind before it and the other part's from it, separators '8'; codes of the reading
// ("ー" read "‐"), or the first codes for the second part with firstCodesAfter. False when a
// key character is neither a letter nor "，", "、", "’".
bool writeLatinSplit(const SEL_LINE *line, int start, int n, const char *reading, const char *key,
                     const uint8_t *kept, int split, int mode, int order, bool firstCodesAfter,
                     SEL_ENTRY *entries) {
    for (int i = 0; key[2 * i] != '\0'; ++i) {
        const uint16_t c = codeAt(key + 2 * i);
        if (!isUpperCode(c) && !isLowerCode(c) && c != kAmpersand && c != kFullComma &&
            c != kComma && c != kQuote)
            return false;
    }
    const int shift = mode == 1 ? 35 : 0;
    const char before = static_cast<char>((order == 1 ? 'A' : 'B') + shift);
    const char after = static_cast<char>((order == 1 ? 'B' : 'A') + shift);
    int index = 0;
    for (int i = 0; i < n; ++i) {
        uint16_t code = codeAt(reading + 2 * i);
        if (code == kLongVowel) code = kHyphen;
        char kind = '8';
        if (kept[i] != 0) {
            kind = index < split ? before : after;
            if (firstCodesAfter && index >= split) code = line->chars[start + i].cand[0].code;
            ++index;
        }
        setEntryCode(entries[start + i], kind, code, 1);
    }
    return true;
}

}  // namespace

/*
 * splitLatinNameOrder
 * Notes:
 *   1. A line less than half Latin letters is no Latin name (-1).
 *   2. order 0 reads the first name first ('H' then 'G'), order 1 the last name first.
 *   3. The split point counts key characters; it falls on the line's entries by counting only
 *      the entries the key kept, and the separators between take '8'.
 */
int splitLatinNameOrder(const SEL_LINE *line, int start, int kanjiOnly, int n, SEL_ENTRY *entries,
                        int mode, int order) {
    if (line == nullptr || start < 0 || n <= 0 || n > kMaxLineEntries || start + n > line->count)
        return 0;
    int latin = 0;
    for (int i = 0; i < line->count; ++i) {
        char s[5] = {0, 0, 0, 0, 0};
        putCodeBytes(line->chars[i].cand[0].code, s);
        if (i + 1 < line->count) putCodeBytes(line->chars[i + 1].cand[0].code, s + 2);
        latin += isLatinLetterOrAnd(s) != 0;
    }
    if (2 * latin < line->count) return -1;
    const char *firstPart = order == 0 ? "H" : "G";
    const char *secondPart = order == 0 ? "G" : "H";
    const size_t bytes = static_cast<size_t>(2 * n + 3);
    std::vector<char> reading(bytes, 0), key(bytes, 0), lastReading(bytes, 0), lastKey(bytes, 0);
    std::vector<uint8_t> kept(static_cast<size_t>(n), 0), lastKept(static_cast<size_t>(n), 0);
    int lastTried = -1, lastKeyLength = 0;
    WORD_MATCH m[kMaxWordMatches];
    bool single = true;
    for (int r = 0; rangeReading(line, start, r, n, reading.data(), &single) && single; ++r) {
        key = reading;
        const int keyLength = makeLatinKey(line, start, key.data(), kept.data());
        if (keyLength == 0) continue;
        setCategoryList(firstPart);
        const std::vector<char> lengths =
            matchLengths(m, lookupQueryWords(key.data(), m), keyLength, kMaxLatinPart);
        for (int k = 0; k < kMaxLatinPart; ++k) {
            const int l = lengthInOrder(k);
            if (lengths[static_cast<size_t>(l)] == 0) continue;
            if (l != 1) {
                lastTried = l;
                lastReading = reading;
                lastKey = key;
                lastKept = kept;
                lastKeyLength = keyLength;
            }
            if (l < keyLength && wholeWord(key.data() + 2 * l, secondPart, keyLength - l)) {
                if (writeLatinSplit(line, start, n, reading.data(), key.data(), kept.data(), l,
                                    mode, order, false, entries))
                    return 2;
                break;
            }
        }
    }
    if (lastTried < 0) return 0;
    const int rest = lastKeyLength - lastTried;
    if (kanjiOnly != 0 && rest >= 1 && rest <= 4) {
        writeLatinSplit(line, start, n, lastReading.data(), lastKey.data(), lastKept.data(),
                        lastTried, mode, order, true, entries);
        return 0;
    }
    if (lastTried >= 2 && rest <= 2 && n > 2) {
        // The entries on either side of the split.
        int at = -1, before = -1, index = 0;
        for (int i = 0; i < n && at < 0; ++i) {
            if (lastKept[static_cast<size_t>(i)] == 0) continue;
            if (index == lastTried - 1) before = start + i;
            if (index == lastTried) at = start + i;
            ++index;
        }
        const bool katakana = (at >= 0 && isKatakanaCode(line->chars[at].cand[0].code)) ||
                              (before >= 0 && isKatakanaCode(line->chars[before].cand[0].code));
        if (!katakana && writeLatinSplit(line, start, n, lastReading.data(), lastKey.data(),
                                         lastKept.data(), lastTried, mode, order, false, entries))
            return 1;
    }
    return 0;
}

int splitLatinName(const SEL_LINE *line, int start, int length, SEL_ENTRY *entries, int mode) {
    const int r = splitLatinNameOrder(line, start, 0, length, entries, mode, 0);
    if (r >= 1) return r;
    return splitLatinNameOrder(line, start, 0, length, entries, mode, 1);
}

}  // namespace wqs
