/*
 * name_splits.cpp: the kanji name and its kana reading divided by gaps and by the dictionary.
 *
 *   keepOneNameBlock, splitNameByGap, splitNameByDictionary, splitReadingByGap
 *   Shared: replacementCode, relabelChar, largestMedianSize
 */
#include "name_splits.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "char_tests.h"
#include "kind_geometry.h"
#include "kind_tables.h"
#include "select_context.h"
#include "select_lookups.h"

namespace wqs {

namespace {

constexpr int kMaxBlocks = 5;
/* Name characters whose first distance the dictionary split keeps. */
constexpr int kKeptDistances = 63;

int boxWidth(const int32_t b[4]) {
    return b[kRight] - b[kLeft] + 1;
}
int boxHeight(const int32_t b[4]) {
    return b[kBottom] - b[kTop] + 1;
}

int firstDistance(const SEL_CHAR &c) {
    return c.candCount > 0 ? c.cand[0].dist : 0;
}

// A character smaller than half the kind's largest median size in both directions.
bool isTooSmall(const RECG *r, int kind) {
    int w = 0, h = 0;
    largestMedianSize(kind, &w, &h);
    return boxWidth(r->box) < w / 2.0 && boxHeight(r->box) < h / 2.0;
}

struct NameBlock {
    int chars = 0;
    double squareHeights = 0;
    int squareCount = 0;
    double distances = 0;
    int over1000 = 0;
    int32_t start = 0; /* the first character's left */
    int32_t end = 0;   /* the last character's right */
    double meanHeight() const { return squareCount > 0 ? squareHeights / squareCount : 0; }
    double meanDistance() const { return chars > 0 ? distances / chars : 0; }
};

// The gaps between consecutive boxes and the positions and values keepOneNameBlock and the
// gap splits read from them.
struct Gaps {
    std::vector<int> gap;
    int largest = 0;
    int p = -1; /* gap p lies between box p and box p + 1 */
    int smallest = kNoSmallGap;
    int smallestPositive = kNoSmallGap;
    int second = -kNoSmallGap; /* the largest apart from p */
};

Gaps measureGaps(const std::vector<const RECG *> &boxes) {
    Gaps g;
    for (size_t i = 1; i < boxes.size(); ++i) {
        g.gap.push_back(boxes[i]->box[kLeft] - boxes[i - 1]->box[kRight] - 1);
    }
    for (size_t i = 0; i < g.gap.size(); ++i) {
        const int v = g.gap[i];
        if (g.p < 0 || v > g.largest) {
            g.largest = v;
            g.p = static_cast<int>(i);
        }
        g.smallest = std::min(g.smallest, v);
        if (v > 0) g.smallestPositive = std::min(g.smallestPositive, v);
    }
    for (size_t i = 0; i < g.gap.size(); ++i) {
        if (static_cast<int>(i) != g.p) g.second = std::max(g.second, g.gap[i]);
    }
    return g;
}

double meanWidth(const std::vector<const RECG *> &boxes) {
    double sum = 0;
    for (const RECG *r : boxes) sum += boxWidth(r->box);
    return boxes.empty() ? 0 : sum / static_cast<double>(boxes.size());
}

}  // namespace

uint16_t replacementCode(const RECG *r) {
    if (r->outCode != 0) return r->outCode;
    return r->candCount > 0 ? r->code[0] : 0;
}

void relabelChar(SEL_CHAR &c, RECG *r, uint8_t k, const char *recgKinds) {
    c.kind = k;
    const uint8_t old = kindByte(r);
    if (recgKinds != nullptr && old != 0 && std::strchr(recgKinds, old) != nullptr)
        setKindByte(r, k);
}

std::string codesToBytes(const std::vector<uint16_t> &codes, size_t from) {
    std::string s;
    for (size_t i = from; i < codes.size(); ++i) {
        s.push_back(static_cast<char>(codes[i] >> 8));
        s.push_back(static_cast<char>(codes[i] & 0xFF));
    }
    return s;
}

int longestWordChars(const std::string &text, char category) {
    const char only[2] = {category, '\0'};
    setCategoryList(only);
    WORD_MATCH m[kMaxWordMatches];
    const int k = lookupWords(text.c_str(), m, 0);
    int best = 0;
    for (int i = 0; i < k; ++i) best = std::max(best, static_cast<int>(m[i].len) / 2);
    return best;
}

void largestMedianSize(int kind, int *w, int *h) {
    const KIND_STAT &s = kindStatTable()[kindIndex(kind)];
    *w = 0;
    *h = 0;
    for (int j = 0; j < kKindInstances; ++j) {
        *w = std::max(*w, static_cast<int>(s.medW[j]));
        *h = std::max(*h, static_cast<int>(s.medH[j]));
    }
}

/* ---- keepOneNameBlock ---- */

int keepOneNameBlock(FLD *head, SEL_ITEM *items) {
    int32_t rightMost = 0;
    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        rightMost = std::max(rightMost, c.recg->box[kRight]);
    });

    // First walk: the blocks and their measures.
    std::vector<NameBlock> blocks;
    bool tooMany = false;
    const RECG *prev = nullptr;
    int prevLine = -1;
    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        if (tooMany || !isNameKind(c.sel().kind)) return;
        const int32_t *b = c.recg->box;
        bool fresh = prev == nullptr || c.lineNo != prevLine;
        if (!fresh) {
            const int32_t *q = prev->box;
            fresh = c.dir() == 1 ? b[kRight] < q[kLeft]
                                 : b[kBottom] < q[kTop] || b[kTop] > q[kBottom] || b[kLeft] < q[kLeft];
        }
        if (fresh) {
            if (static_cast<int>(blocks.size()) == kMaxBlocks) {
                tooMany = true;
                return;
            }
            blocks.emplace_back();
            blocks.back().start = b[kLeft];
        }
        NameBlock &k = blocks.back();
        if (++k.chars > kMaxSplitChars) {
            tooMany = true;
            return;
        }
        const double ratio = static_cast<double>(boxHeight(b)) / boxWidth(b);
        if (ratio >= 0.7 && ratio <= 1.3) {
            k.squareHeights += boxHeight(b);
            ++k.squareCount;
        }
        const int d = firstDistance(c.sel());
        k.distances += d;
        if (d > 1000) ++k.over1000;
        k.end = b[kRight];
        prev = c.recg;
        prevLine = c.lineNo;
    });
    if (tooMany) return -1;
    if (blocks.empty()) return 1;

    std::vector<bool> candidate(blocks.size());
    bool any = false;
    for (size_t i = 0; i < blocks.size(); ++i) {
        candidate[i] = blocks[i].start <= 0.75 * rightMost && blocks[i].meanDistance() <= 1000;
        any = any || candidate[i];
    }
    if (!any && blocks.size() > 1) std::fill(candidate.begin(), candidate.end(), true);
    int tallest = -1, widest = -1;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!candidate[i]) continue;
        const int n = static_cast<int>(i);
        if (blocks[i].squareCount > 0 &&
            (tallest < 0 || blocks[i].meanHeight() > blocks[tallest].meanHeight()))
            tallest = n;
        if (widest < 0 || blocks[i].end - blocks[i].start > blocks[widest].end - blocks[widest].start)
            widest = n;
    }
    if (tallest != widest) return 1;
    if (tallest < 0) {
        for (const NameBlock &k : blocks) {
            if (k.meanDistance() <= 1000) return 1;
        }
        if (blocks.size() == 1 && 2 * blocks[0].over1000 <= blocks[0].chars) return 1;
        forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
            if (isNameKind(c.sel().kind)) c.sel().kind = '7';
        });
        return 1;
    }

    // Second walk: the name characters outside the chosen block become '7'.
    int block = -1;
    prev = nullptr;
    prevLine = -1;
    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        if (!isNameKind(c.sel().kind)) return;
        const int32_t *b = c.recg->box;
        bool stays = prev != nullptr && c.lineNo == prevLine;
        if (stays) {
            const int32_t *q = prev->box;
            stays = c.dir() == 1 ? b[kLeft] <= q[kRight] && b[kRight] >= q[kLeft]
                                 : b[kTop] <= q[kBottom] && b[kBottom] >= q[kTop];
        }
        if (!stays) ++block;
        prev = c.recg;
        prevLine = c.lineNo;
        if (block != tallest) c.sel().kind = '7';
    });
    return 1;
}

/* ---- splitNameByGap ---- */

int splitNameByGap(FLD *head, SEL_ITEM *items, int count, int flag) {
    (void)count;
    std::vector<const RECG *> boxes;
    std::vector<int> heights;
    int nA = 0, nB = 0;
    bool tooMany = false;
    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        const uint8_t k = c.sel().kind;
        if (tooMany || c.dir() != 0 || !isNameKind(k)) return;
        if (isTooSmall(c.recg, k)) {
            relabelChar(c.sel(), c.recg, '7', "AB");
            return;
        }
        if (static_cast<int>(boxes.size()) == kMaxSplitChars) {
            tooMany = true;
            return;
        }
        boxes.push_back(c.recg);
        ++(k == 'A' ? nA : nB);
    });
    if (tooMany || boxes.empty()) return -1;
    if (boxes.size() < 2) return 1;

    const Gaps g = measureGaps(boxes);
    const double mean = meanWidth(boxes);
    const bool bothKinds = nA > 0 && nB > 0;
    int verdict = bothKinds ? 2 : 3;
    bool failed = false;
    const auto test = [&](bool fails) { failed = failed || fails; };
    test(g.smallest < 0);
    test(g.largest < 2.5 * g.smallest && g.largest < mean);
    test(g.largest > 4.9 * mean);
    test(g.largest < 0.5 * mean);
    for (size_t i = 0; i < g.gap.size(); ++i) {
        if (static_cast<int>(i) == g.p) continue;
        // With one kind only, the verdict asks for a gap clearly wider than every other.
        if (flag == 1 && !bothKinds)
            test(g.gap[i] >= 0.8 * g.largest);
        else
            test(g.gap[i] >= 2 * g.smallest);
    }
    test(g.largest < 1.2 * g.second);
    test(g.largest < 2 * g.smallest && g.largest < 1.5 * g.second);
    bool lowRatio = false;
    if (g.largest > 1.5 * mean) {
        const RECG *left = boxes[static_cast<size_t>(g.p)];
        const RECG *right = boxes[static_cast<size_t>(g.p) + 1];
        const double hr = static_cast<double>(boxHeight(left->box)) / boxHeight(right->box);
        const double wr = static_cast<double>(boxWidth(left->box)) / boxWidth(right->box);
        test(hr > 1.9 && wr > 1.25);
        lowRatio = hr < 0.5263 && wr < 0.8;
    }
    if (flag == 0) {
        if (failed || lowRatio) return 1;
        verdict = 2;
    } else {
        if (failed) verdict = -3;
        if (lowRatio) {
            verdict = 3;
            if (bothKinds) return 1;
        } else if (!bothKinds) {
            verdict = verdict == 3 ? 2 : 3;
        } else if (verdict == -3) {
            return 1;
        }
    }

    int n = 0;
    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        if (c.dir() != 0 || !isNameKind(c.sel().kind)) return;
        relabelChar(c.sel(), c.recg, n <= g.p ? 'A' : 'B', "AB");
        ++n;
    });
    return verdict;
}

/* ---- splitNameByDictionary ---- */

namespace {

// The name as splitNameByDictionary collects it.
struct CollectedName {
    std::vector<uint16_t> text;
    std::vector<uint16_t> tail;
    int distances[kKeptDistances] = {};
    int nA = 0, nB = 0;
    int lastFirstNameDistance = 0;
    bool allVertical = true;
};

// The characters whose RECG and SEL_CHAR are both '7' tested again as readings.
void guessUnassignedReadings(FLD *head, SEL_ITEM *items) {
    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        SEL_CHAR &e = c.sel();
        if (kindByte(c.recg) != '7' || e.kind != '7') return;
        guessReadingByPosition(&e, kindStatTable(), c.recg->box, &e.kind, c.dir());
        spreadReadingKind(c.recg, e.kind, c.line, c.j);
    });
}

// byRecg: the name is the characters whose RECG kind is 'A' or 'B', else whose SEL_CHAR is.
CollectedName collectName(FLD *head, SEL_ITEM *items, bool byRecg) {
    CollectedName name;
    int tailLine = -1;
    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        const uint8_t k = byRecg ? kindByte(c.recg) : c.sel().kind;
        const uint16_t code = replacementCode(c.recg);
        if (isNameKind(k)) {
            const size_t n = name.text.size();
            if (n < static_cast<size_t>(kKeptDistances)) name.distances[n] = firstDistance(c.sel());
            if (k == 'B') name.lastFirstNameDistance = firstDistance(c.sel());
            name.text.push_back(code);
            ++(k == 'A' ? name.nA : name.nB);
            if (c.dir() != 1) name.allVertical = false;
            tailLine = c.lineNo;
        }
        // From a line's first name character on, the rest of its line.
        if (tailLine == c.lineNo) name.tail.push_back(code);
    });
    return name;
}

}  // namespace

int splitNameByDictionary(FLD *head, SEL_ITEM *items, int count, int verdict) {
    (void)count;
    CollectedName name = collectName(head, items, true);
    guessUnassignedReadings(head, items);
    const bool byRecg = !name.text.empty();
    if (!byRecg) name = collectName(head, items, false);
    const int n = static_cast<int>(name.text.size());
    if (n == 0) return 0;

    if (name.nA > 0 && name.nB > 0 && verdict != 1 && verdict != 3) {
        if (!byRecg) return 0;
        const int kept = std::min(n, kKeptDistances);
        const bool lonelyFirst =
            verdict == 2 && name.nB == 1 && name.lastFirstNameDistance >= 1001;
        if (!lonelyFirst) {
            bool allClose = true;
            for (int i = 0; i < kept; ++i) allClose = allClose && name.distances[i] < 1000;
            if (name.allVertical && allClose) return 0;
            if (!name.allVertical && n < 7) return 0;
        }
    }

    // The family name: from the first character, else from a later one.
    int s = 0, f = longestWordChars(codesToBytes(name.text, 0), '4');
    if (f == 0) {
        if (n < 4) return 0;
        for (s = 1; s < n - 2 && f == 0; ++s) f = longestWordChars(codesToBytes(name.text, s), '4');
        if (f == 0) return 0;
        --s;
    }
    // The given name: the first start whose longest word ends with the name.
    int split = s + f;
    for (int q = s + f; q <= n - 2; ++q) {
        if (q + longestWordChars(codesToBytes(name.text, q), '5') == n) {
            if (f == 1) split = q;
            break;
        }
    }
    if (split >= n) return 0;
    char first[3] = {0, 0, 0};
    putCodeBytes(name.text[static_cast<size_t>(split)], first);
    if (!isHiragana(first) && !isKatakanaLike(first) && !isKanjiLike(first)) return 0;

    // A name followed by a parenthesised note ends at its opening bracket.
    int parenEnd = n;
    const int t = static_cast<int>(name.tail.size());
    if (t > 0 && name.tail.back() == 0x816A) {
        for (int i = t - 1; i >= std::max(0, n - 1); --i) {
            if (name.tail[static_cast<size_t>(i)] == 0x8169) {
                parenEnd = i;
                break;
            }
        }
    }

    int c = 0;
    forEachNameWalkChar(head, items, [&](const NameCharRef &ch) {
        if (!isNameKind(kindByte(ch.recg))) return;
        ++c;
        const int d = c <= kKeptDistances ? name.distances[c - 1] : 0;
        uint8_t k = c <= split ? 'A' : 'B';
        if ((c <= s && d > 1000) || (c > n && d > 1000) || c > parenEnd) k = '7';
        setKindByte(ch.recg, k);
    });
    c = 0;
    forEachNameWalkChar(head, items, [&](const NameCharRef &ch) {
        if (!isNameKind(ch.sel().kind)) return;
        ++c;
        const int d = firstDistance(ch.sel());
        ch.sel().kind = c <= s && d > 1000 ? '7' : c <= split ? 'A' : 'B';
    });
    guessUnassignedReadings(head, items);
    return 1;
}

/* ---- splitReadingByGap ---- */

namespace {

/* The walk's lines that hold a reading printed in hiragana alone: horizontal lines with a
 * reading character whose characters are all hiragana, either reading characters or still
 * unassigned. An unassigned character there was only missed by the position guess (a narrow
 * kana leaves a wide gap to its neighbour) and belongs to the reading. Also gives the katakana
 * count of the last field, the count that lets the katakana split run. */
std::vector<uint8_t> hiraganaReadingLines(FLD *head, SEL_ITEM *items, int *lastFieldKatakana) {
    std::vector<uint8_t> state; /* per line: 0 no reading seen, 1 reading line, 2 not one */
    const FLD *field = nullptr;
    int katakana = 0;
    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        if (c.field != field) {
            field = c.field;
            katakana = 0;
        }
        char bytes[3] = {0, 0, 0};
        putCodeBytes(replacementCode(c.recg), bytes);
        if (!isKanjiLike(bytes) && !isHiragana(bytes) && isKatakanaLike(bytes)) ++katakana;
        if (static_cast<int>(state.size()) <= c.lineNo) state.resize(c.lineNo + 1, 0);
        uint8_t &s = state[c.lineNo];
        const uint8_t k = c.sel().kind;
        const bool reading = k == 'a' || k == 'b';
        const bool open = k == '7' && kindByte(c.recg) == '7';
        if (c.dir() != 0 || !isHiragana(bytes) || !(reading || open)) {
            s = 2;
        } else if (reading && s == 0) {
            s = 1;
        }
    });
    *lastFieldKatakana = katakana;
    return state;
}

/* A vertical reading column: a line of a vertical field whose characters are all kana, each a
 * reading character or still unassigned, with at least one reading character. The position
 * guess gives a kana the kind of the name character beside it, so a reading whose parts do not
 * line up with the two names is cut in the wrong place and the kana beside the names' gap are
 * left out. The column's own widest gap parts the last name's reading from the first name's
 * when it plainly stands out: at least three times the smallest gap, half a character wide,
 * and no other gap within 0.6 of it. Otherwise the kinds the position gave stay. Returns
 * whether a column was relabelled. */
bool splitVerticalReadingColumns(FLD *head, SEL_ITEM *items) {
    std::vector<std::vector<NameCharRef>> lines;
    std::vector<uint8_t> state; /* per line: 0 nothing seen, 1 reading seen, 2 not a column */
    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        if (static_cast<int>(state.size()) <= c.lineNo) {
            state.resize(c.lineNo + 1, 0);
            lines.resize(c.lineNo + 1);
        }
        uint8_t &s = state[c.lineNo];
        if (s == 2) return;
        char bytes[3] = {0, 0, 0};
        putCodeBytes(replacementCode(c.recg), bytes);
        const bool kana = !isKanjiLike(bytes) && (isHiragana(bytes) || isKatakanaLike(bytes));
        const uint8_t k = c.sel().kind;
        const bool reading = k == 'a' || k == 'b';
        const bool open = k == '7' && kindByte(c.recg) == '7';
        if (c.dir() != 1 || !kana || !(reading || open) ||
            static_cast<int>(lines[c.lineNo].size()) == kMaxSplitChars) {
            s = 2;
            return;
        }
        if (reading) s = 1;
        lines[c.lineNo].push_back(c);
    });
    bool changed = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<NameCharRef> &col = lines[i];
        if (state[i] != 1 || col.size() < 3) continue;
        std::vector<int> gaps;
        double widths = 0;
        for (size_t j = 0; j < col.size(); ++j) {
            widths += boxWidth(col[j].recg->box);
            if (j > 0) gaps.push_back(col[j].recg->box[kTop] - col[j - 1].recg->box[kBottom] - 1);
        }
        const size_t p = static_cast<size_t>(std::max_element(gaps.begin(), gaps.end()) -
                                             gaps.begin());
        int smallest = kNoSmallGap, second = 0;
        for (size_t j = 0; j < gaps.size(); ++j) {
            if (gaps[j] > 0) smallest = std::min(smallest, gaps[j]);
            if (j != p) second = std::max(second, gaps[j]);
        }
        const int largest = gaps[p];
        const double meanW = widths / static_cast<double>(col.size());
        if (largest < 3 * smallest || largest < 0.5 * meanW || second > 0.6 * largest) continue;
        for (size_t j = 0; j < col.size(); ++j)
            relabelChar(col[j].sel(), col[j].recg, j <= p ? 'a' : 'b', "ab7");
        changed = true;
    }
    return changed;
}

int splitHorizontalReading(FLD *head, SEL_ITEM *items, int count);

}  // namespace

int splitReadingByGap(FLD *head, SEL_ITEM *items, int count) {
    const bool vertical = splitVerticalReadingColumns(head, items);
    const int horizontal = splitHorizontalReading(head, items, count);
    return horizontal == 0 && vertical ? 1 : horizontal;
}

namespace {

int splitHorizontalReading(FLD *head, SEL_ITEM *items, int count) {
    (void)count;
    int lastFieldKatakana = 0;
    const std::vector<uint8_t> readingLines = hiraganaReadingLines(head, items, &lastFieldKatakana);
    std::vector<const RECG *> adopted;
    struct Counts {
        int kanji = 0, hiragana = 0, katakana = 0, other = 0;
    } counts;
    std::vector<const RECG *> boxes;
    double widths = 0, heights = 0;
    bool mixed = false, tooMany = false;
    int widest = 0;
    size_t hiraganaReading = 0;
    const FLD *field = nullptr;
    bool started = false;
    int line = -1;
    bool havePrev = false;
    int32_t prevRight = 0;
    int firstOfLine = -1;

    forEachNameWalkChar(head, items, [&](const NameCharRef &c) {
        if (tooMany) return;
        if (c.field != field) {
            field = c.field;
            counts = Counts{};
            started = false;
        }
        if (c.lineNo != line) {
            line = c.lineNo;
            havePrev = false;
            firstOfLine = c.j;
        }
        char bytes[3] = {0, 0, 0};
        putCodeBytes(replacementCode(c.recg), bytes);
        if (isKanjiLike(bytes)) ++counts.kanji;
        else if (isHiragana(bytes)) ++counts.hiragana;
        else if (isKatakanaLike(bytes)) ++counts.katakana;
        else ++counts.other;

        const uint8_t k = c.sel().kind;
        const bool open = lastFieldKatakana == 0 && k == '7' && kindByte(c.recg) == '7' &&
                          readingLines[c.lineNo] == 1 && !isTooSmall(c.recg, 'a');
        if (open) adopted.push_back(c.recg);
        const bool reading = k == 'a' || k == 'b' || open;
        bool collected = false;
        if (reading && c.dir() == 0) {
            if (isTooSmall(c.recg, open ? 'a' : k)) {
                relabelChar(c.sel(), c.recg, '7', "ab");
            } else {
                if (static_cast<int>(boxes.size()) == kMaxSplitChars) {
                    tooMany = true;
                    return;
                }
                boxes.push_back(c.recg);
                if (isHiragana(bytes)) ++hiraganaReading;
                widths += boxWidth(c.recg->box);
                heights += boxHeight(c.recg->box);
                collected = true;
                started = true;
                if (counts.katakana != 0 &&
                    (counts.hiragana != 0 || counts.kanji != 0 || counts.other != 0))
                    mixed = true;
            }
        }
        if (collected || !reading) {
            if (started && havePrev && c.j != firstOfLine)
                widest = std::max(widest, c.recg->box[kLeft] - prevRight);
            havePrev = true;
            prevRight = c.recg->box[kRight];
        }
    });
    if (tooMany) return -1;
    /* A reading printed in hiragana alone is split too, but only where its widest gap plainly
     * parts the last name's reading from the first name's; otherwise the kinds its position
     * gave it stay. */
    const bool hiraganaOnly = boxes.size() >= 2 && hiraganaReading == boxes.size();
    if (counts.katakana == 0 && !hiraganaOnly) return 0;

    uint8_t first = '7', second = '7';
    int p = -1;
    if (!mixed && boxes.size() >= 2) {
        const Gaps g = measureGaps(boxes);
        const double n = static_cast<double>(boxes.size());
        const double meanW = widths / n, meanH = heights / n;
        if (3 * g.smallestPositive <= widest && 3 * g.smallestPositive <= g.largest &&
            g.largest >= 0.5 * meanW) {
            p = g.p;
            if (g.largest >= 0.5 * meanH) {
                first = 'a';
                second = 'b';
            }
        }
    }
    if (counts.katakana == 0 && first != 'a') return 0;
    int c = 0;
    forEachNameWalkChar(head, items, [&](const NameCharRef &ch) {
        const uint8_t k = ch.sel().kind;
        const bool open = std::find(adopted.begin(), adopted.end(), ch.recg) != adopted.end();
        if (ch.dir() != 0 || (k != 'a' && k != 'b' && !open)) return;
        ++c;
        relabelChar(ch.sel(), ch.recg, c <= p + 1 ? first : second, "ab7");
    });
    return 1;
}

}  // namespace

}  // namespace wqs
