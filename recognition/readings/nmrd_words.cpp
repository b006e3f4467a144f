/*
 * nmrd_words.cpp: the address side's word matching: fuzzy matches of a word or of the best
 * word of a table against recognised positions, the separator, numeral, ōaza and prefecture
 * tables, and the text fields the analysis fills.
 *
 *   nmrd::isSeparatorCode, nmrd::fuzzyMatchWord, nmrd::fuzzyMatchWordLookalike,
 *   nmrd::fuzzyMatchBestWord, nmrd::fuzzyMatchBestWordLookalike, nmrd::kNumerals,
 *   nmrd::kOazaWords, nmrd::prefectureTable, nmrd::CodeText
 *   Private: Tester (the character test of a word code), walkWord, bestWord
 */
#include "postal_dic_reader.h"
#include "nmrd_internal.h"

namespace nmrd {

// The index gives the value: 0-9 stand for themselves, 10-18 for the index less 9 (index 12 is 三,
// 3), and 19-21 are 十, 百 and 千, so the order must stay.
const uint16_t kNumerals[kNumeralCount] = {
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258, /* ０-９ */
    0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A, 0x8EB5, 0x94AA, 0x8BE3,         /* 一-九 */
    0x8F5C, 0x9553, 0x90E7,                                                         /* 十百千 */
};

const uint16_t kOazaWords[2][2] = {
    {0x91E5, 0x8E9A}, /* 大字 */
    {0x8E9A, 0x0000}, /* 字 */
};

WordTable prefectureTable() {
    return WordTable{&prefectureNameTable[0][0], PDIC_PREFECTURES, PDIC_PREFECTURE_CODES};
}

namespace {

constexpr uint16_t kKanjiOne = 0x88EA;
// 、。，．・：；／ー－一 and the full-width space.
constexpr uint16_t kSeparators[] = {0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8146,
                                    0x8147, 0x815E, 0x815B, 0x817C, kKanjiOne, 0x8140};

// The character test of one word code at a position: the positions it covers (0: none) and
// its score.
struct Tester {
    // Held by reference, so a Tester must not outlive the positions it was made from.
    const Positions &in;
    bool lookalike;

    int test(uint16_t code, int q, int *score) const {
        *score = 0;
        // The bounds test lets walkWord look ahead to q + 1 and q + 2 without checks of its own;
        // code 0, the filler of short table rows, matches nothing.
        if (q < 0 || q >= in.count || code == 0) return 0;
        if (lookalike) {
            int16_t s = 0;
            const int covered = matchKeyChar(in, q, code, &s);
            *score = s;
            return covered;
        }
        for (int k = 0; k < in.width(); ++k) {
            if (in.code(q, k) == code) {
                *score = in.score(q, k);
                return 1;
            }
        }
        return 0;
    }
    bool matches(uint16_t code, int q) const {
        int s = 0;
        return test(code, q, &s) > 0;
    }
};

// Walks word and positions together, stepping over misread, missing and extra characters. Lower
// scores are better; a walk without a matched character returns the default WordMatch.
WordMatch walkWord(const Tester &t, int p, const uint16_t *word, int n, int mode) {
    WordMatch m;
    if (n <= 0 || p < 0 || p >= t.in.count) return m;
    int i = 0;
    int q = p;
    int matched = 0; // characters matched
    bool half = false; // half a character counted for a passed separator
    long total = 0;
    while (i < n && q < t.in.count) {
        int score = 0;
        if (const int covered = t.test(word[i], q, &score); covered > 0) {
            ++matched;
            total += score;
            ++i;
            q += covered;
            continue;
        }
        // A word of up to three characters must match at its first character; longer ones may
        // start with a misread.
        if (matched == 0 && i == 0 && n <= 3) break;
        // One misread character: both sides advance without a penalty, but the character stays
        // unmatched and lowers the ratio.
        if (i + 1 < n && t.matches(word[i + 1], q + 1)) {
            ++i;
            ++q;
            continue;
        }
        if (matched > 0 && isSeparatorCode(t.in.code(q), mode)) {
            // Only a separator passed fewer than n - 1 positions from the start costs 100.
            if (q - p < n - 1) total += 100;
            if (n > 3 && !half) half = true;
            ++q;
            continue;
        }
        if (n > 3) {
            // The word's character is absent from the positions, so only the word advances.
            if (i + 1 < n && t.matches(word[i + 1], q)) {
                ++i;
                continue;
            }
            // One extra position and one misread: q moves alone, and the next pass can pair word[i
            // + 1] with what is then q + 1.
            if (i + 1 < n && t.matches(word[i + 1], q + 2)) {
                total += 200;
                ++q;
                continue;
            }
        }
        ++i;
        ++q;
    }
    if (matched == 0) return m;
    if (i == n) {
        while (q < t.in.count && isSeparatorCode(t.in.code(q), mode)) ++q;
    }
    m.consumed = q - p;
    // With n = 4, three matches and a passed separator give 3.5 / 4 = 0.875; four matches and a
    // separator give 1.125, so the ratio can exceed 1.
    m.ratio = (matched + (half ? 0.5 : 0.0)) / n;
    m.score = static_cast<int>(total / matched);
    return m;
}

WordMatch bestWord(const Tester &t, int p, const WordTable &table, int mode) {
    WordMatch best;
    best.ratio = 0.0;
    for (int w = 0; w < table.rows; ++w) {
        const WordMatch m = walkWord(t, p, table.row(w), table.length(w), mode);
        if (m.consumed == 0) continue;
        // A row replaces the best only with a strictly lower score and no loss in ratio or length,
        // so ties keep the earlier row. Two of three characters (0.67) fail the limit, three of
        // four (0.75) pass.
        if (m.score < best.score && m.ratio > 0.7 && m.ratio >= best.ratio &&
            m.consumed >= best.consumed) {
            best = m;
            best.index = w;
        }
    }
    if (best.index < 0) best = WordMatch{};
    return best;
}

}  // namespace

bool isSeparatorCode(uint16_t code, int mode) {
    // Tested before the table, which also holds 一 and would accept it in mode 1.
    if (code == kKanjiOne) return mode != 1;
    for (uint16_t s : kSeparators) {
        if (s == code) return true;
    }
    return false;
}

WordMatch fuzzyMatchWord(const Positions &in, int p, const uint16_t *word, int n, int mode) {
    return walkWord(Tester{in, false}, p, word, n, mode);
}

WordMatch fuzzyMatchWordLookalike(const Positions &in, int p, const uint16_t *word, int n,
                                  int mode) {
    return walkWord(Tester{in, true}, p, word, n, mode);
}

WordMatch fuzzyMatchBestWord(const Positions &in, int p, const WordTable &table, int mode) {
    return bestWord(Tester{in, false}, p, table, mode);
}

WordMatch fuzzyMatchBestWordLookalike(const Positions &in, int p, const WordTable &table,
                                      int mode) {
    return bestWord(Tester{in, true}, p, table, mode);
}

// Zero bytes are left out, so 0x0041 adds one byte and 0x8140 two. length_ may reach capacity_, so
// the field needs one more byte for the terminator. After one refusal full_ blocks even shorter
// codes.
bool CodeText::append(uint16_t code) {
    uint8_t bytes[2];
    size_t n = 0;
    if ((code >> 8) != 0) bytes[n++] = static_cast<uint8_t>(code >> 8);
    if ((code & 0xFF) != 0) bytes[n++] = static_cast<uint8_t>(code);
    if (full_ || length_ + n > capacity_) {
        full_ = true;
        return false;
    }
    for (size_t i = 0; i < n; ++i) field_[length_++] = static_cast<char>(bytes[i]);
    field_[length_] = 0;
    return true;
}

// Removes the code only when it equals the last two bytes; the freed room lets append work again.
void CodeText::dropLast(uint16_t code) {
    if (length_ < 2) return;
    const auto *b = reinterpret_cast<const uint8_t *>(field_ + length_ - 2);
    if ((b[0] << 8 | b[1]) != code) return;
    length_ -= 2;
    field_[length_] = 0;
    full_ = false;
}

}  // namespace nmrd
