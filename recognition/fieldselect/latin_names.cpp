/*
 * latin_names.cpp: the Latin name divided and ordered, and a Latin card's codes made one-byte.
 *
 *   splitLatinNameByGap, splitRomajiName, orderRomajiName, convertCardToAscii
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "char_tests.h"
#include "enomen_correct.h"
#include "engine_helpers.h"
#include "kind_geometry.h"
#include "kind_tables.h"
#include "line_rules.h"
#include "name_splits.h"
#include "romaji_readings.h"
#include "select_context.h"
#include "select_lookups.h"
#include "wq_ruby.h"

namespace wqs {

namespace {

// The fifth row takes every letter after it, however far down the letter stands, because farRows
// opens a new row only while there are fewer than five.
constexpr int kMaxRows = 5;
// One-byte codes are kept in the high byte with a zero low byte, so the ASCII space 0x20 is stored
// as 0x2000 and "A" as 0x4100.
constexpr uint16_t kSpace = 0x2000;
constexpr uint16_t kFullSmallL = 0x828C, kFullCapitalI = 0x8268, kFullOne = 0x8250;

bool isFullCapital(uint16_t c) {
    return c >= 0x8260 && c <= 0x8279;
}
bool isFullSmall(uint16_t c) {
    return c >= 0x8281 && c <= 0x829A;
}
bool isLatinKind(int k) {
    return k == 'd' || k == 'e';
}

// A character the Latin passes collect: its RECG and SEL_CHAR.
struct Collected {
    RECG *recg;
    SEL_CHAR *sel;
};

// The gaps of one stretch of characters. p is the index in the character list of the character
// left of the largest gap, or -1 when the stretch has fewer than two characters. It can be
// compared with an index into gap only when the stretch starts at 0, as splitRomajiName relies on.
struct LatinGaps {
    std::vector<int> gap;
    int largest = 0;
    int p = -1;
    int smallestPositive = kNoSmallGap;
};

LatinGaps latinGaps(const std::vector<Collected> &chars, size_t from, size_t to) {
    LatinGaps g;
    for (size_t i = from + 1; i < to; ++i) {
        // Right edges belong to the box, so touching boxes give 0: a right edge at 50 and a next
        // left edge at 61 leave a gap of 10. Overlapping boxes give a negative gap, as does a step
        // back to the left on a new row.
        const int v = chars[i].recg->box[kLeft] - chars[i - 1].recg->box[kRight] - 1;
        g.gap.push_back(v);
        // The first gap is taken even when it is negative, so p is set as soon as there are two
        // characters. Of equal gaps the earlier one stays.
        if (g.p < 0 || v > g.largest) {
            g.largest = v;
            g.p = static_cast<int>(from + g.gap.size() - 1);
        }
        if (v > 0) g.smallestPositive = std::min(g.smallestPositive, v);
    }
    return g;
}

// Of the first boxes of two kinds, the kind whose box starts further left; the other kind
// when only that one is present; 0 when neither is.
int leftKindOf(const std::vector<Collected> &chars, int first, int second) {
    const Collected *a = nullptr, *b = nullptr;
    for (const Collected &c : chars) {
        if (a == nullptr && c.sel->kind == first) a = &c;
        if (b == nullptr && c.sel->kind == second) b = &c;
    }
    // With either kind missing the result is 0, and each caller then sets its own order: 'B'
    // before 'A' for the name, 'e' before 'd' for the Latin letters. Equal left edges go to the
    // kind passed first.
    if (a == nullptr || b == nullptr) return 0;
    return b->recg->box[kLeft] < a->recg->box[kLeft] ? second : first;
}

}  // namespace

/* ---- splitLatinNameByGap ---- */

int splitLatinNameByGap(FLD *head, SEL_ITEM *items) {
    // The characters are only collected here, and no kind changes until every test has passed, so
    // a result of -1 leaves the card as it was. The walk goes on after a limit is met, which is
    // why tooMany is tested at the top of each visit.
    std::vector<Collected> chars;
    SEL_CHAR *space = nullptr;
    int spaces = 0;
    bool tooMany = false;
    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        if (tooMany || c.dir() != 0 || !isNameKind(c.sel().kind)) return;
        // A space the engine left unassigned is counted but not collected, so it does not cut the
        // wide gap between the two names into two small ones.
        if (kindByte(c.recg) == '7' && replacementCode(c.recg) == kSpace) {
            ++spaces;
            space = &c.sel();
            return;
        }
        if (static_cast<int>(chars.size()) == kMaxSplitChars) {
            tooMany = true;
            return;
        }
        chars.push_back({c.recg, &c.sel()});
    });
    if (tooMany || spaces > 1 || chars.empty()) return -1;

    // Row segments: a new one where two consecutive boxes do not overlap vertically.
    std::vector<size_t> starts{0};
    for (size_t i = 1; i < chars.size(); ++i) {
        const int32_t *a = chars[i - 1].recg->box, *b = chars[i].recg->box;
        if (b[kTop] > a[kBottom] || b[kBottom] < a[kTop]) starts.push_back(i);
    }
    // The closing entry lets segment s be read as starts[s] up to starts[s + 1], the last segment
    // included.
    starts.push_back(chars.size());
    const size_t segments = starts.size() - 1;
    // The last segment that is not split.
    size_t unsplitFrom = 0, unsplitTo = 0;
    for (size_t s = 0; s < segments; ++s) {
        const size_t from = starts[s], to = starts[s + 1];
        const LatinGaps g = latinGaps(chars, from, to);
        bool split = false;
        if (!g.gap.empty()) {
            const int smallest = *std::min_element(g.gap.begin(), g.gap.end());
            double heights = 0;
            for (size_t i = from; i < to; ++i)
                heights += chars[i].recg->box[kBottom] - chars[i].recg->box[kTop] + 1;
            const double meanH = heights / static_cast<double>(to - from);
            // A segment is split when its largest gap stands out from its smallest and is at least
            // a quarter of the mean height. Gaps of 4, 30 and 5 at mean height 40 pass, as 12 <=
            // 30 and 120 >= 40. Gaps of 8, 12 and 9 fail, as 24 > 12. A smallest gap of zero or
            // less passes the first test by itself.
            split = (smallest <= 0 || 3 * smallest <= g.largest) && 4 * g.largest >= meanH;
        }
        // A later unsplit segment replaces an earlier one, so one at most is set aside. A segment
        // of a single character has no gap and counts as unsplit. When every segment is split the
        // range stays empty and nothing is set aside.
        if (!split) {
            unsplitFrom = from;
            unsplitTo = to;
        }
    }
    // The split: the largest gap outside that segment (over all gaps in one row).
    int p = -1, largest = 0;
    for (size_t i = 0; i + 1 < chars.size(); ++i) {
        // Only gaps with both ends in the unsplit segment are passed over. The step from one
        // segment to the next still counts, so with several segments there is always a gap to
        // choose.
        const bool inside = segments > 1 && i >= unsplitFrom && i + 1 < unsplitTo;
        if (inside) continue;
        const int v = chars[i + 1].recg->box[kLeft] - chars[i].recg->box[kRight] - 1;
        if (p < 0 || v > largest) {
            largest = v;
            p = static_cast<int>(i);
        }
    }
    // This is reached only with a single character, which has no gap. Setting p to the last index
    // gives that character the left kind.
    if (p < 0) p = static_cast<int>(chars.size()) - 1;

    int left = leftKindOf(chars, 'A', 'B');
    int right = left == 'A' ? 'B' : 'A';
    if (left == 0) {
        left = 'B';
        right = 'A';
    }
    // The space takes the blank kind only now, after the returns above, so a rejected name keeps
    // its space as it was.
    if (space != nullptr) space->kind = 'L';
    for (size_t i = 0; i < chars.size(); ++i) {
        const bool unsplit = segments > 1 && i >= unsplitFrom && i < unsplitTo;
        // Characters up to and including p get the left kind and the rest the right one: with p =
        // 3, characters 0 to 3 are left and 4 onward right. The segment set aside goes back to
        // '7'. Only the SEL_CHAR is changed, not the kind byte in the RECG.
        chars[i].sel->kind = static_cast<uint8_t>(unsplit ? '7' : static_cast<int>(i) <= p ? left : right);
    }
    return 1;
}

/* ---- splitRomajiName ---- */

namespace {

struct Row {
    int32_t box[4];
};

// The Latin letters of horizontal fields grouped into rows, and the rows far from the name
// box (K = twice its height).
std::vector<bool> farRows(const std::vector<Collected> &latin, const int32_t name[4],
                          std::vector<int> *rowOf) {
    std::vector<Row> rows;
    rowOf->assign(latin.size(), 0);
    for (size_t i = 0; i < latin.size(); ++i) {
        const int32_t *b = latin[i].recg->box;
        // A letter opens a row only when it lies wholly below everything the current row has
        // gathered. A letter level with the row or above it widens the row instead, so rows are
        // built downward in walk order.
        if (rows.empty() || (b[kTop] > rows.back().box[kBottom] &&
                             static_cast<int>(rows.size()) < kMaxRows)) {
            rows.push_back(Row{{b[kLeft], b[kTop], b[kRight], b[kBottom]}});
        } else {
            growBox(rows.back().box, b);
        }
        (*rowOf)[i] = static_cast<int>(rows.size()) - 1;
    }
    // The edges are inclusive, hence the + 1: a name from 100 to 139 is 40 high and k is 80.
    const int32_t k = 2 * (name[kBottom] - name[kTop] + 1);
    std::vector<bool> far(rows.size(), false);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int32_t *b = rows[r].box;
        const int32_t v = std::max(b[kTop] - name[kBottom], name[kTop] - b[kBottom]);
        const int32_t h = std::max(b[kLeft] - name[kRight], name[kLeft] - b[kRight]);
        // v and h are the free distances between row and name, zero or negative where the two
        // overlap. With k = 80 and the name's bottom at 139, a row starting at 230 is far (91 >
        // 80). One starting at 200 is far only if it also lies more than 80 to the side. A row
        // level with the name is not far, however wide the space beside it.
        far[r] = v > k || (h > k && v > 0);
    }
    return far;
}

}  // namespace

int splitRomajiName(FLD *head, SEL_ITEM *items, int count) {
    (void)count;
    // The size limit: the tallest median height of the last name's instances.
    const KIND_STAT &last = kindStatTable()[kindIndex('A')];
    int limit = 0;
    for (int j = 0; j < kKindInstances; ++j) {
        if (last.medH[j] > limit) limit = static_cast<int>(last.medH[j]);
    }
    // Without any measured last name the limit becomes 4000, which leaves the size test below with
    // a bound that is never zero.
    if (limit == 0) limit = 4000;

    std::vector<Collected> latin;
    std::vector<int> rowOf;
    // Letters of far rows are given up and everything is collected again, because the rows are
    // then built from the remaining letters and their distances may change. The loop ends when no
    // row is far, when there is no name to measure from, or with -1 when no Latin letter is left.
    for (;;) {
        latin.clear();
        int32_t name[4] = {kEmptyEdge, kEmptyEdge, 0, 0};
        bool hasName = false, tooMany = false;
        forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
            const uint8_t k = c.sel().kind;
            if (tooMany || c.dir() != 0) return;
            if (isNameKind(k)) {
                growBox(name, c.recg->box);
                hasName = true;
            } else if (isLatinKind(k)) {
                if (static_cast<int>(latin.size()) == kMaxSplitChars) {
                    tooMany = true;
                    return;
                }
                latin.push_back({c.recg, &c.sel()});
            }
        });
        if (tooMany || latin.empty()) return -1;
        if (!hasName) break;
        const std::vector<bool> far = farRows(latin, name, &rowOf);
        bool anyFar = false;
        for (size_t i = 0; i < latin.size(); ++i) {
            if (!far[static_cast<size_t>(rowOf[i])]) continue;
            relabelChar(*latin[i].sel, latin[i].recg, '7', "de");
            anyFar = true;
        }
        if (!anyFar) break;
    }

    // All the letters are measured as one sequence, so the change from one row to the next also
    // yields a gap. Starting at 0 makes g.p valid both as a letter index and as an index into
    // g.gap.
    const LatinGaps g = latinGaps(latin, 0, latin.size());
    double widths = 0, heights = 0;
    for (const Collected &c : latin) {
        widths += c.recg->box[kRight] - c.recg->box[kLeft] + 1;
        heights += c.recg->box[kBottom] - c.recg->box[kTop] + 1;
    }
    const double meanW = widths / static_cast<double>(latin.size());
    const double meanH = heights / static_cast<double>(latin.size());

    int left = leftKindOf(latin, 'd', 'e');
    int right = left == 'd' ? 'e' : 'd';
    bool stands = false;
    if (left != 0) {
        int lastLeft = -1;
        for (size_t i = 0; i < latin.size(); ++i) {
            if (latin[i].sel->kind == left) lastLeft = static_cast<int>(i);
        }
        // With both kinds present, a gap three times the smallest positive one decides the split
        // anew. A weaker gap only confirms the present labels: with gaps of 4, 4, 7 and 5, 7 is
        // below 12 but above 6, so if the last letter of the left kind stands right before it, the
        // labels stay and the result is 1.
        if (g.p >= 0 && g.largest >= 3 * g.smallestPositive) stands = true;
        else if (g.p >= 0 && g.largest > 1.5 * g.smallestPositive && g.p == lastLeft) return 1;
    } else {
        left = 'e';
        right = 'd';
        stands = g.p >= 0 && g.largest >= 3 * g.smallestPositive;
    }
    if (stands) {
        // The gap must also be large against the letters. At a mean width of 20 and a mean height
        // of 30 it has to reach 10 on both counts, otherwise small uneven spacing would pass as a
        // word space.
        if (g.largest >= 0.5 * meanW && 3 * g.largest >= meanH) {
            for (size_t i = 0; i < g.gap.size(); ++i) {
                // A second gap almost as wide makes the place of the split doubtful, so the labels
                // stay as they are. For a largest gap of 20 another of 17 is too close, while 16
                // is still accepted.
                if (static_cast<int>(i) != g.p && g.gap[i] > 0.8 * g.largest) return 1;
            }
        } else {
            stands = false;
        }
    }
    // Without a gap that stands, both sides become '7', and the loop below takes the letters out
    // of the Latin name instead of dividing them.
    if (!stands) left = right = '7';

    // The relabel, with the size and place checks against the last name's first instance.
    const bool placed = last.count[0] > 0;
    int visited = 0, result = 0;
    for (size_t i = 0; i < latin.size(); ++i) {
        RECG *r = latin[i].recg;
        const uint8_t k = kindByte(r);
        // Letters the engine gave some other kind are neither relabelled nor counted.
        if (k != 'd' && k != 'e' && k != '7') continue;
        ++visited;
        const int32_t *b = r->box;
        const bool tall = b[kBottom] - b[kTop] >= limit;
        const bool away = placed && (std::abs(b[kBottom] - last.box[0][kBottom]) > 2 * limit ||
                                     std::abs(b[kTop] - last.box[0][kTop]) > 2 * limit);
        uint8_t kind = static_cast<uint8_t>(static_cast<int>(i) <= g.p ? left : right);
        if (tall || away) {
            kind = '7';
            // The 2000 is set, not added up, so it marks that at least one letter was rejected:
            // twelve letters visited with three rejected return 2012.
            result = 2000;
        }
        latin[i].sel->kind = kind;
        setKindByte(r, kind);
    }
    return visited + result;
}

/* ---- orderRomajiName ---- */

namespace {

struct LatinPart {
    std::vector<uint16_t> codes; /* every character of the kind */
    std::string key;             /* the Latin key of the first line with the kind */
    int letters = 0, capitals = 0;
};

// The folder of a path: everything before its last '/', "." when it has none.
std::string folderOf(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash == nullptr ? std::string(".") : std::string(path, static_cast<size_t>(slash - path));
}

// Whether the longest word of the category that begins the key covers all of it.
bool wholeKey(const std::string &key, char category) {
    // The key holds two bytes a character, so the word length is doubled before the comparison: a
    // key of 6 letters is 12 bytes long and needs a word of 6 characters. An empty key covers
    // nothing.
    return !key.empty() && 2 * longestWordChars(key, category) == static_cast<int>(key.size());
}

// Characters of the converted key that meet the reading: at the same step, or at the
// reading's next character (the reading then skipping one).
int readingScore(const std::string &kana, const char *reading) {
    const size_t n = std::strlen(reading);
    int score = 0;
    size_t i = 0, j = 0;
    // Both texts advance two bytes at a time. かとう against さかとう first misses, finds か one character
    // on and skips さ, then meets と and う for a score of 3. Only one character can be skipped per
    // step, and an empty reading scores 0.
    while (i + 1 < kana.size() && j + 1 < n) {
        if (kana[i] == reading[j] && kana[i + 1] == reading[j + 1]) {
            ++score;
        } else if (j + 3 < n && kana[i] == reading[j + 2] && kana[i + 1] == reading[j + 3]) {
            ++score;
            j += 2;
        }
        i += 2;
        j += 2;
    }
    return score;
}

std::string kanaOf(const std::string &key) {
    std::string out(key.size() * 2 + 2, '\0');
    int length = 0;
    if (romajiToHiragana(key.c_str(), out.data(), static_cast<int>(key.size()), &length) != 1)
        length = 0;
    out.resize(static_cast<size_t>(std::max(0, length)));
    return out;
}

// 1 keep, -1 swap, 0 undecided, from which of the four dictionary flags are set.
int dictionaryOrder(bool dG, bool dH, bool eG, bool eH) {
    // The flags become one number with dG as 8, dH as 4, eG as 2 and eH as 1. A family name found
    // only for 'd' gives 8 and keeps the order. Evidence that is absent or equal on both sides,
    // such as 0, dG with eG (10) or all four (15), falls to the default and leaves the choice to
    // the readings.
    const int set = (dG ? 8 : 0) | (dH ? 4 : 0) | (eG ? 2 : 0) | (eH ? 1 : 0);
    switch (set) {
    case 1:      /* eH */
    case 8:      /* dG */
    case 8 | 1:  /* dG eH */
    case 8 | 3:  /* dG eG eH */
    case 12 | 1: /* dG dH eH */
        return 1;
    case 2:      /* eG */
    case 4:      /* dH */
    case 4 | 2:  /* dH eG */
    case 4 | 3:  /* dH eG eH */
    case 12 | 2: /* dG dH eG */
        return -1;
    default:
        return 0;
    }
}

// The SEL_CHAR and the RECG are swapped each by its own value, because the two can differ, for
// instance when the engine's byte is still '7'.
void swapLatinKinds(FLD *head, SEL_ITEM *items) {
    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        const uint8_t k = c.sel().kind;
        if (isLatinKind(k)) c.sel().kind = k == 'd' ? 'e' : 'd';
        const uint8_t rk = kindByte(c.recg);
        if (isLatinKind(rk)) setKindByte(c.recg, rk == 'd' ? 'e' : 'd');
    });
}

}  // namespace

int orderRomajiName(FLD *head, SEL_ITEM *items, int count) {
    (void)count;
    LatinPart d, e;
    std::vector<uint16_t> lastName, firstName;
    int keyLine[2] = {-1, -1};
    int keyStart[2] = {0, 0};
    std::vector<uint16_t> keyCodes[2];
    SEL_LINE *keyLines[2] = {nullptr, nullptr};
    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        const uint8_t k = c.sel().kind;
        const uint16_t code = replacementCode(c.recg);
        if (k == 'A') lastName.push_back(code);
        if (k == 'B') firstName.push_back(code);
        if (!isLatinKind(k)) return;
        LatinPart &part = k == 'd' ? d : e;
        const int s = k == 'd' ? 0 : 1;
        part.codes.push_back(code);
        if (isFullCapital(code) || isFullSmall(code)) {
            ++part.letters;
            if (isFullCapital(code)) ++part.capitals;
        }
        // The first line holding a kind fixes its key. Letters on later lines still count in
        // codes, letters and capitals, but they do not enter the key, since makeLatinKey works on
        // one line from one start.
        if (keyLine[s] < 0) {
            keyLine[s] = c.lineNo;
            keyStart[s] = c.j;
            keyLines[s] = c.line;
        }
        if (keyLine[s] == c.lineNo) keyCodes[s].push_back(code);
    });
    if (d.codes.empty() || e.codes.empty()) return 0;
    for (int s = 0; s < 2; ++s) {
        std::string buffer = codesToBytes(keyCodes[s]);
        buffer.push_back('\0');
        const int n = makeLatinKey(keyLines[s], keyStart[s], buffer.data(), nullptr);
        (s == 0 ? d : e).key.assign(buffer.data(), static_cast<size_t>(2 * n));
    }

    // Capitals: the family name is the part written in them.
    if (d.letters > 1 && e.letters > 1) {
        const double dShare = static_cast<double>(d.capitals) / d.letters;
        const double eShare = static_cast<double>(e.capitals) / e.letters;
        if (dShare > 0.8 && eShare < 0.5) return 1;
        if (dShare < 0.5 && eShare > 0.8) {
            swapLatinKinds(head, items);
            return 1;
        }
    }

    // The dictionary: 'G' family names, 'H' given names.
    const int byDictionary = dictionaryOrder(wholeKey(d.key, 'G'), wholeKey(d.key, 'H'),
                                             wholeKey(e.key, 'G'), wholeKey(e.key, 'H'));
    if (byDictionary == 1) return 1;
    if (byDictionary == -1) {
        swapLatinKinds(head, items);
        return 1;
    }

    // The readings of the kanji name against the letters read as kana.
    const DataPaths &paths = context().paths;
    if (InitRuby(folderOf(paths.ruby).c_str(), folderOf(paths.rubyUser).c_str()) ==
        WQRUBY_ERR_OPEN)
        return -1;
    char lastReading[WQRUBY_OUT_BYTES] = {0}, firstReading[WQRUBY_OUT_BYTES] = {0};
    const std::string lastText = codesToBytes(lastName), firstText = codesToBytes(firstName);
    // A reading that cannot be had becomes an empty string and scores 0 for both parts, so it
    // favours neither.
    if (VKT_GetLastNameRubyZENKAKU(lastText.c_str(), lastReading) != WQRUBY_OK)
        lastReading[0] = '\0';
    if (VKT_GetFirstNameRubyZENKAKU(firstText.c_str(), firstReading) != WQRUBY_OK)
        firstReading[0] = '\0';
    const std::string dKana = kanaOf(d.key), eKana = kanaOf(e.key);
    const int sDA = readingScore(dKana, lastReading), sEA = readingScore(eKana, lastReading);
    const int sDB = readingScore(dKana, firstReading), sEB = readingScore(eKana, firstReading);
    // The swap needs 'e' to fit the last name at least as well as 'd' does, 'd' to fit the first
    // name at least as well as 'e' does, and one of the two to be strictly better. Scores of 0 and
    // 3 on the last name with 2 and 0 on the first name swap. Four zeros, or two readings that
    // disagree, keep the order.
    if (sDA <= sEA && sDB >= sEB && (sDA != sEA || sDB != sEB)) swapLatinKinds(head, items);
    return 1;
}

/* ---- convertCardToAscii ---- */

namespace {

// The name's "ｌ" and "１" read as a capital I at the start and after a capital (as the name
// reads so far, earlier fixes included); "１" elsewhere reads as "ｌ".
void fixNameLetters(RECG *r, uint16_t previous, bool first) {
    const uint16_t code = replacementCode(r);
    const bool afterCapital = first || isFullCapital(previous);
    if (code == kFullSmallL && afterCapital) SetCand(r, kFullCapitalI);
    if (code == kFullOne) SetCand(r, afterCapital ? kFullCapitalI : kFullSmallL);
}

// Drops candidate i (a second copy of an earlier code), the slots behind it moving up.
void dropCandAt(RECG *r, int i) {
    const int n = std::min<int>(r->candCount, 10);
    for (int k = i; k + 1 < n; ++k) {
        r->code[k] = r->code[k + 1];
        r->dist[k] = r->dist[k + 1];
    }
    r->code[n - 1] = 0;
    r->dist[n - 1] = 0;
    r->candCount = static_cast<int16_t>(n - 1);
}

void toOneByte(RECG *r) {
    // The chosen code is converted first and set as candidate, so that it survives the loop below:
    // "Ａ" is 0x8260, its one-byte form 0x41, stored as 0x4100.
    const uint16_t repl = zenkakuToHankakuCode(replacementCode(r));
    const uint16_t chosen = repl != 0 ? static_cast<uint16_t>((repl & 0xFF) << 8) : 0;
    if (chosen != 0) SetCand(r, chosen);
    for (int i = 0; i < std::min<int>(r->candCount, 10);) {
        const uint16_t c = r->code[i];
        const uint16_t one = c >= 0x8140 && c <= 0x829E ? zenkakuToHankakuCode(c) : 0;
        if (one != 0) {
            r->code[i] = static_cast<uint16_t>((one & 0xFF) << 8);
            // Different full-width codes can share one one-byte form, so the new code is looked up
            // in the slots before it. After a drop i stays, because the next candidate has moved
            // into this slot.
            if (std::find(r->code, r->code + i, r->code[i]) != r->code + i) {
                dropCandAt(r, i);
                continue;
            }
            ++i;
        } else if (i == 0 && chosen != 0 && c == chosen) {
            ++i;
        } else {
            removeCandCode(r, c);
        }
    }
    // A character with no one-byte candidate left becomes a space at distance 1500, so that it
    // still has one candidate and a matching output code.
    if (r->candCount <= 0) {
        r->candCount = 1;
        r->code[0] = kSpace;
        r->dist[0] = 1500;
        r->outCode = kSpace;
        return;
    }
    // The output code must be among the candidates. When its own form was dropped, the first
    // candidate takes its place.
    bool present = false;
    for (int i = 0; i < r->candCount; ++i) present = present || r->code[i] == r->outCode;
    if (!present) r->outCode = r->code[0];
}

}  // namespace

int convertCardToAscii(FLD *head) {
    // The last and the first name each carry their own previous letter and start flag. They live
    // outside the walk, so a name that goes on in another line or field is not treated as starting
    // again.
    uint16_t previous[2] = {0, 0};
    bool first[2] = {true, true};
    forEachItemLine(head, [&](FLD *, LINE_FLD *l) {
        forEachItemRecg(l, [&](RECG *r) {
            const uint8_t k = kindByte(r);
            if (isNameKind(k)) {
                const int s = k == 'A' ? 0 : 1;
                // The letter fix must come before toOneByte and the previous code be saved before
                // it too, because the tests for capitals, "ｌ" and "１" compare full-width codes.
                fixNameLetters(r, previous[s], first[s]);
                previous[s] = replacementCode(r);
                first[s] = false;
            }
            toOneByte(r);
        });
    });
    return 1;
}

}  // namespace wqs
