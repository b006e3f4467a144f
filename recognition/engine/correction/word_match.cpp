/*
 * word_match.cpp: whether a code word stands in the text at a position, and how it is written
 * over the characters.
 *
 *   cursorAt, charAfter, charBefore, japaneseBuildingWordTable, matchWordAtPosition,
 *   findBestTableWord, findBestTableWordPlain, findFirstPerfectTableWord, estimateRunWordGap,
 *   applyWordAtPosition, markWordTableMatches, overwriteRunWithCodes,
 *   writeTableWordsUnassigned
 *
 * The matcher allows for look-alikes, characters cut into two boxes, a wrong, missing or extra
 * character and stray separators; the table functions run it for every word of a table and
 * keep the closest; the writer gives the covered characters a kind, a step byte and the
 * word's codes.
 */
#include <math.h>

#include <algorithm>
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "enomen_kinds.h"
#include "enomen_lists.h"
#include "engine_common.h"
#include "segmentation/segmentation_stage.h"
#include "word_code_set.h"
#include "correction/correction_stage.h"

namespace eng {

const uint16_t japaneseBuildingWordTable[10][5] = {
    {0x8261, 0x828C, 0x8284, 0x8287, 0x8144},  // Ｂｌｄｇ．
    {0x835A, 0x8393, 0x835E, 0x815B},          // センター
    {0x835E, 0x838F, 0x815B},                  // タワー
    {0x8372, 0x838B},                          // ビル
    {0x8D86, 0x8AD9},                          // 号館
    {0x8D86, 0x8EBA},                          // 号室
    {0x8A4B},                                  // 階
    {0x8D86},                                  // 号
    {0x93E0},                                  // 内
    {0x8265},                                  // Ｆ
};

bool cursorAt(FLD *list, RECG *recg, Cursor *cursor) {
    Cursor c;
    c.list = list;
    if (list == nullptr || recg == nullptr || findRecgOwner(list, recg, &c.fld, &c.line) != 1 ||
        c.line->Rrp == nullptr) {
        return false;
    }
    c.lineHead = c.fld->Lp;
    c.recgHead = c.line->Rrp;
    c.recg = recg;
    *cursor = c;
    return true;
}

RECG *charAfter(const RECG *recg, const RECG *lineHead) {
    RECG *next = recg->Np;
    return next != nullptr && next != lineHead && next->candCount > 0 ? next : nullptr;
}

RECG *charBefore(const RECG *recg, const RECG *lineHead) {
    RECG *prev = recg->Bp;
    return prev != nullptr && prev != lineHead && prev->candCount > 0 ? prev : nullptr;
}

bool standsApartAsLabel(const RECG *letter, const RECG *markEnd, const RECG *digit,
                        const RECG *lineHead) {
    const int32_t h = recgHeight(letter);
    const RECG *before = charBefore(letter, lineHead);
    if (before != nullptr && letter->box[0] - before->box[2] < h) return false;
    const int32_t gap = digit->box[0] - markEnd->box[2];
    int32_t inner = 1;
    const RECG *x = digit;
    for (int i = 0; i < 3; ++i) {
        const RECG *y = charAfter(x, lineHead);
        if (y == nullptr) break;
        inner = std::max(inner, y->box[0] - x->box[2]);
        x = y;
    }
    return 4 * gap >= h && gap > 2 * inner;
}

}  // namespace eng

namespace {

using eng::charAfter;
using eng::charBefore;
using eng::Cursor;
using eng::firstCode;
using eng::sj::kI;
namespace sj = eng::sj;

constexpr uint16_t kZu = 0x8359; /* ズ */

int wordLength(const uint16_t *word, int maxLength) {
    int n = 0;
    while (n < maxLength && word[n] != 0) ++n;
    return n;
}

bool matches(RECG *recg, uint16_t code) {
    int16_t d = 0;
    return recg != nullptr && findCandCode(recg, code, &d) > 0;
}

const eng::WordCodeSet &codes() {
    return eng::wordCodeSet();
}

// A separator of the matcher; in a vertical field 一 is a character like any other.
bool isSeparator(uint16_t code, bool vertical) {
    return codes().separatorIndex(code) != 0 && !(vertical && code == codes().ichi);
}

bool otherCase(uint16_t a, uint16_t b) {
    return codes().otherCase(a, b);
}

void mark(RECG *recg, uint8_t kind, int16_t dist, int8_t step) {
    setKindByte(recg, kind);
    recg->score = dist;
    setStepByte(recg, step);
}

// Kind and step with the character's own first code and distance.
void markOwn(RECG *recg, uint8_t kind, int8_t step) {
    mark(recg, kind, recg->dist[0], step);
    recg->outCode = firstCode(recg);
}

// One-code words over a character whose first code is another: the code must stand later in
// the list at a distance close enough to the first.
bool laterCandidateAllowed(const RECG *recg, uint16_t code) {
    int at = -1;
    for (int i = 1; i < recg->candCount && i < 10; ++i) {
        if (recg->code[i] == code) {
            at = i;
            break;
        }
    }
    if (at < 0) return false;
    const int d0 = recg->dist[0];
    const double di = recg->dist[at];
    if (d0 >= 900) return true;
    if (d0 >= 700) return di <= 1.5 * d0;
    return recg->dist[1] <= d0 + 200 && di <= 1.5 * d0;
}

// The base set's rules (Shift_JIS).
bool sjIsKanji(uint16_t c) {
    return eng::isKanji(c);
}
bool sjIsFullDigit(uint16_t c) {
    return eng::isFullDigit(c);
}
bool sjIsLatinLetter(uint16_t c) {
    return (c >= sj::kCapA && c <= sj::kCapZ) || (c >= sj::kSmallA && c <= sj::kSmallZ);
}
bool sjIsLatinWordCode(uint16_t c) {
    return (c >= sj::kCapA && c <= 0x829E) || c == sj::kPeriod;
}
bool sjOtherCase(uint16_t a, uint16_t b) {
    const auto letter = [](uint16_t c) { return c >= sj::kCapA && c <= 0x829D; };
    return letter(a) && letter(b) && (a > b ? a - b : b - a) == 0x21;
}
// The base counts every character that is no separator as the start of the text.
bool sjEndsLead(uint16_t c, bool vertical) {
    return !(eng::shiftJisSeparatorIndex(c) != 0 && !(vertical && c == sj::kIchi));
}
bool sjColonReadAsDigit(const RECG *t) {
    return t->candCount >= 2 && t->code[0] == sj::kDigit3 && t->code[1] == sj::kColon;
}
bool sjKeepsMark(uint16_t c) {
    return c >= sj::kCompanyMark && c <= sj::kDaihyoMark;
}
bool sjIsCompanyMark(uint16_t c) {
    return c == sj::kCompanyMark || c == sj::kLimitedMark || c == sj::kKabu;
}

}  // namespace

namespace {
const uint16_t kShiftJisGroupSuffix[4] = {0x834F, 0x838B, 0x815B, 0x8376};  // グループ
}  // namespace

const eng::WordCodeSet eng::kShiftJisWordCodes = {
    &kShiftJisCandSearch,
    sj::kSpace,
    sj::kPeriod,
    sj::kMiddleDot,
    sj::kSlash,
    sj::kLongVowel,
    sj::kMinus,
    sj::kRParen,
    sj::kSmallW,
    sj::kColon,
    sj::kDigit0,
    sj::kIchi,
    shiftJisSeparatorIndex,
    sjIsKanji,
    sjIsFullDigit,
    sjIsLatinLetter,
    sjIsLatinWordCode,
    sjOtherCase,
    sjEndsLead,
    sjColonReadAsDigit,
    true,
    true,
    sjKeepsMark,
    sjIsCompanyMark,
    mergeAdjacentDashesShiftJis,
    kShiftJisGroupSuffix,
    1500,
    nullptr,
    nullptr,
    true,
};

int matchWordAtPosition(FLD *list, FLD **fld, LINE_FLD **line, RECG *recg, const uint16_t *word,
                        int maxLength, int *covered, double *score, int *meanDist) {
    return eng::matchWordFrom(list, fld, line, &recg, word, maxLength, covered, score, meanDist);
}

int eng::matchWordFrom(FLD *list, FLD **fld, LINE_FLD **line, RECG **at, const uint16_t *word,
                       int maxLength, int *covered, double *score, int *meanDist) {
    RECG *const recg = *at;
    *covered = 0;
    *score = 0.0;
    *meanDist = 0;
    const int L = word != nullptr && maxLength > 0 ? wordLength(word, maxLength) : 0;
    if (L == 0 || recg == nullptr || *fld == nullptr || *line == nullptr) return 0;
    Cursor c;
    c.list = list;
    c.fld = *fld;
    c.lineHead = (*fld)->Lp;
    c.line = *line;
    c.recgHead = (*line)->Rrp;
    c.recg = recg;
    const bool vertical = c.vertical();

    int n = 0, k = 0, firstHits = 0, lead = 0, result = 0;
    long sum = 0;
    double points = 0.0;
    bool leadCounting = true, lastMatched = false, separatorSkipped = false, ended = false;
    auto step = [&]() {
        const int s = c.next();
        if (s == 0) {
            ended = true;
        } else if (s > result) {
            result = s;
        }
        return s;
    };

    while (k < L && !ended) {
        RECG *t = c.recg;
        int16_t d = 0;
        const int m = findCandCode(t, word[k], &d);
        if (L <= 3 && k == 0 && m <= 0) break;
        if (m > 0) {
            if (t->candCount > 0 && isCodeOrLookAlike(t, word[k])) ++firstHits;
            sum += d;
            points += 1.0;
            if (leadCounting && codes().endsLead(firstCode(t), vertical)) leadCounting = false;
            step();
            lastMatched = true;
            separatorSkipped = false;
            ++n;
            ++k;
            if (m == 2 && !ended) {
                ++n;
                sum += d;
                step();
            }
            while (!ended && firstCode(c.recg) == codes().space) step();
            continue;
        }
        if (leadCounting) ++lead;
        const Cursor at = c;
        if (step() == 0) break;
        if (k < L - 1 && matches(c.recg, word[k + 1])) {
            // t was a wrong character for word[k]; the walk stands on the next one.
            sum += t->dist[0] + codes().misreadPenalty;
            ++n;
            ++k;
            continue;
        }
        c = at;
        if (lastMatched && isSeparator(firstCode(t), vertical)) {
            if (n < L - 1) {
                sum += t->dist[0];
                ++n;
            }
            if (!separatorSkipped && L > 3) points -= 0.5;
            step();
            separatorSkipped = true;
            continue;
        }
        if (L < 4) {
            sum += t->dist[0] + codes().misreadPenalty;
        } else if (RECG *t1 = charAfter(t, c.recgHead)) {
            RECG *t2 = charAfter(t1, c.recgHead);
            if (k >= L - 2) {
                if (t2 != nullptr && k < L - 1 && matches(t2, word[k + 1])) {
                    sum += t->dist[0] + t1->dist[0];
                    step();
                    ++n;
                }
            } else if (matches(t1, word[k + 2])) {
                sum += t->dist[0];
                ++k;
            }
        }
        step();
        ++n;
        ++k;
        lastMatched = false;
    }

    // Separators after the word belong to it, on the line where the walk stands.
    if (!ended && c.recg != charAfter(c.recgHead, c.recgHead) && result > 0) {
        for (;;) {
            RECG *t = c.recg;
            if (!vertical && codes().isColonReadAsDigit(t)) SetCand(t, codes().colon);
            if (!isSeparator(firstCode(t), vertical)) break;
            /* 一 before a kanji begins the next word (一宮市 after its prefecture). */
            if (firstCode(t) == codes().ichi &&
                codes().isKanji(firstCode(charAfter(t, c.recgHead)))) {
                break;
            }
            const int s = c.next();
            if (s == 0 || s > result) break;
            ++n;
        }
    }

    bool accepted = L - n <= 2 && lead <= 3 && (L < 2 || firstHits > 0);
    if (accepted && L == 1 && n == 1 && firstCode(recg) != word[0] &&
        !(codes().oneCodeWordFree != nullptr ? codes().oneCodeWordFree(word[0])
                                             : word[0] < codes().digit0)) {
        accepted = laterCandidateAllowed(recg, word[0]);
    }
    *fld = c.fld;
    *line = c.line;
    *at = c.recg;
    if (!accepted) return 0;
    *covered = n;
    *score = points / L;
    if (points <= 0.0) return 0;
    *meanDist = static_cast<int>(sum / points);
    // A word found at the very end of the text took no step: it stands on one line.
    if (result == 0) return 1;
    if (result < 2) return result;
    return c.recg == charAfter(c.recgHead, c.recgHead) ? 1 : result;
}

int estimateRunWordGap(RECG *run, int *threshold, int size) {
    *threshold = 100;
    std::vector<const RECG *> chars;
    if (run != nullptr) {
        for (const RECG *r = run->Np; r != nullptr && r != run; r = r->Np) chars.push_back(r);
    }
    if (chars.size() <= 1) return 1;
    int prev = 100;
    double upper = 4.0 * size, cap = 2.0 * size;
    for (int round = 0; round < 6; ++round) {
        std::vector<int> gaps;
        int largest = 0;
        for (size_t i = 0; i + 1 < chars.size(); ++i) {
            int g = chars[i + 1]->box[0] - chars[i]->box[2] + 1;
            if (g > 255 || g >= upper) continue;
            if (g > cap) g = static_cast<int>(cap);
            gaps.push_back(g);
            largest = std::max(largest, g);
        }
        if (gaps.size() < 2) {
            *threshold = round == 0 || prev == 0 ? 100 : prev;
            return 1;
        }
        std::vector<double> shares(largest + 1, 0.0);
        double mean = 0.0, squares = 0.0;
        for (int g : gaps) {
            shares[std::max(g, 0)] += 1.0 / gaps.size();
            mean += g;
            squares += static_cast<double>(g) * g;
        }
        mean /= gaps.size();
        const double deviation = sqrt(std::max(0.0, squares / gaps.size() - mean * mean));
        double m1 = 0, m2 = 0;
        const int o =
            calcOtsuThreshold(shares.data(), largest + 1, nullptr, &m1, &m2, nullptr, nullptr);
        // A hair over the value, so that a class mean a rounding error below a whole number
        // truncates to it.
        const int t = static_cast<int>((4.0 * o + m2) / 5.0 + 1e-9);
        const bool end = o >= static_cast<int>((2.0 * m2 + 3.0 * o) / 5.0 + 1e-9) ||
                         0.1 * size + 0.5 >= t || (mean != 0.0 && deviation / mean < 0.6) ||
                         t >= prev || round == 5;
        if (end) {
            *threshold = prev <= 99 && prev != largest + 1 ? prev : largest + 1;
            return 1;
        }
        cap = 2.0 * m1;
        upper = 4.0 * m1;
        prev = t;
    }
    return 1;
}

namespace {

// Widens the characters of a flat copy by one on each side where the neighbours leave room,
// rounds times; outer ends may reach reach beyond the first and last character. A character
// wider than widest (when positive) is left as it is.
void widenChars(RECG *copy, int rounds, int reach, int widest) {
    for (int round = 0; round < rounds; ++round) {
        for (RECG *r = copy->Np; r != copy; r = r->Np) {
            const int32_t roomLeft = r->Bp != copy ? r->Bp->box[2] + 1 : r->box[0] - reach;
            const int32_t roomRight = r->Np != copy ? r->Np->box[0] - 1 : r->box[2] + reach;
            if (r->box[0] <= roomLeft || r->box[2] >= roomRight) continue;
            if (widest > 0) {
                if (r->box[2] - r->box[0] + 1 > widest) continue;
                --r->box[0];
                if (r->box[2] - r->box[0] + 2 <= widest) ++r->box[2];
            } else {
                --r->box[0];
                ++r->box[2];
            }
        }
    }
}

// The word gap of the line, measured on a flat copy of its characters with size as the
// character size; 0 when the copy cannot be made.
int lineWordGap(LINE_FLD *line, int size) {
    RECG *copy = nullptr;
    if (assignRecgList(line->Rrp, &copy) != 1 || copy == nullptr) {
        freeRecgList(&copy);
        return 0;
    }
    int32_t widest = 0;
    double deviation = 0.0;
    const int pitch = eng::correctionServices().classifyLinePitch(copy, &widest, &deviation);
    int gap = 0;
    if (pitch & 1) {
        const int V = size + widest;
        const int q = V / 4;
        if (q >= -2) widenChars(copy, q + 3, q + 3, V / 2 + 2);
    }
    if (pitch & 2) {
        std::vector<int> gaps;
        for (RECG *r = copy->Np; r != copy && r->Np != copy; r = r->Np) {
            const int g = r->Np->box[0] - r->box[2];
            if (g > 0) gaps.push_back(g);
        }
        if (!gaps.empty()) {
            double z = 0;
            for (int g : gaps) z += g;
            z /= gaps.size();
            double near = 0;
            int nearCount = 0;
            for (int g : gaps) {
                if (g >= z - 4 && g <= z + 2) {
                    near += g;
                    ++nearCount;
                }
            }
            const int v = static_cast<int>((nearCount > 0 ? near / nearCount : z) + 0.5);
            const int rounds = static_cast<int>(lround(0.6 * v));
            widenChars(copy, rounds, rounds, 0);
            estimateRunWordGap(copy, &gap, size);
        }
    } else {
        estimateRunWordGap(copy, &gap, size);
    }
    freeRecgList(&copy);
    return gap;
}

// A Latin word of covered characters from recg whose neighbour on the line is a Latin letter
// closer than the line's word gap stands inside a longer word.
bool insideLatinWord(LINE_FLD *line, RECG *recg, int covered) {
    RECG *last = recg;
    int32_t widths = 0;
    int onLine = 1;
    widths += recg->box[2] - recg->box[0];
    for (int i = 1; i < covered; ++i) {
        RECG *next = charAfter(last, line->Rrp);
        if (next == nullptr) break;
        last = next;
        widths += last->box[2] - last->box[0];
        ++onLine;
    }
    int gap = 0;
    int charCount = 0;
    for (RECG *r = line->Rrp->Np; r != line->Rrp && charCount < 2; r = r->Np) ++charCount;
    if (charCount >= 2) {
        const int16_t saved = line->lineWord[0];
        line->lineWord[0] = static_cast<int16_t>(widths / (covered < 2 ? 1 : covered - 1));
        gap = lineWordGap(line, line->lineWord[0]);
        line->lineWord[0] = saved;
    }
    RECG *before = charBefore(recg, line->Rrp);
    if (before != nullptr && codes().isLatinLetter(firstCode(before)) &&
        recg->box[0] - before->box[2] <= gap) {
        return true;
    }
    RECG *after = onLine == covered ? charAfter(last, line->Rrp) : nullptr;
    return after != nullptr && codes().isLatinLetter(firstCode(after)) &&
           after->box[0] - last->box[2] <= gap;
}

bool isLatinWord(const uint16_t *word, int length) {
    for (int i = 0; i < length; ++i) {
        if (!codes().isLatinWordCode(word[i])) return false;
    }
    return length > 0;
}

// A word at the end of its line whose continuation lies on a line below (left of) it.
bool continuesOnNextLine(FLD *list, const Cursor &at) {
    if (charAfter(at.recg, at.recgHead) != nullptr) return false;
    Cursor c = at;
    if (c.next() < 2) return false;
    if (list->mode.letterDir == 1) return c.line->box[2] < at.recg->box[0];
    return c.line->box[1] > at.recg->box[3];
}

enum class Selection { Thresholds, Plain, FirstPerfect };

int chooseTableWord(FLD *list, RECG *recg, const uint16_t *table, int count, int wordLength,
                    int *index, int16_t *dist, int *covered, double *scoreOut, int latinMode,
                    Selection selection) {
    Cursor at;
    if (list == nullptr || list->Np == list || table == nullptr || wordLength <= 0 ||
        !cursorAt(list, recg, &at)) {
        return 0;
    }
    int bestIndex = 0, bestN = 0, bestResult = 0;
    int16_t bestDist = 0x7FFF;
    double bestScore = 0.0;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const uint16_t *word = table + static_cast<size_t>(i) * wordLength;
        const int codes = ::wordLength(word, wordLength);
        FLD *f = at.fld;
        LINE_FLD *l = at.line;
        int n = 0, mean = 0;
        double score = 0.0;
        const int r = matchWordAtPosition(list, &f, &l, recg, word, wordLength, &n, &score, &mean);
        const int16_t d = r > 0 ? static_cast<int16_t>(std::min(mean, 0x7FFE)) : 0x7FFF;
        if (selection == Selection::FirstPerfect) {
            if (r > 0 && score >= 1.0) {
                *index = i;
                *dist = d;
                *covered = n;
                if (scoreOut != nullptr) *scoreOut = score;
                return r;
            }
            continue;
        }
        double threshold = 0.0;
        if (selection == Selection::Thresholds) {
            const bool latin = isLatinWord(word, codes);
            threshold = latin ? (n >= codes - 3 ? 0.82 : 1.82) : 0.75;
            const eng::WordCodeSet &cs = ::codes();
            if (cs.skipsWordsContinuedBelow && codes >= 2 && n > 1 &&
                continuesOnNextLine(list, at)) {
                continue;
            }
            if (latinMode == 1 && latin && n > 0 &&
                (cs.latinWordGlued != nullptr ? cs.latinWordGlued(at.line, recg, n)
                                              : insideLatinWord(at.line, recg, n))) {
                score = 0.0;
            }
        }
        if (r > 0 && d < bestDist && score >= bestScore && score >= threshold &&
            (n >= bestN || (score == 1.0 && bestScore < 1.0 && bestN / 2 < n))) {
            bestIndex = i;
            bestDist = d;
            bestN = n;
            bestScore = score;
            bestResult = r;
            found = true;
        }
    }
    if (selection == Selection::FirstPerfect) return 0;
    *index = bestIndex;
    *dist = bestDist;
    *covered = bestN;
    if (scoreOut != nullptr) *scoreOut = bestScore;
    return found ? bestResult : 0;
}

}  // namespace

int findBestTableWord(FLD *list, RECG *recg, const uint16_t *table, int count, int wordLength,
                      int *index, int16_t *dist, int *covered, int latinMode) {
    return chooseTableWord(list, recg, table, count, wordLength, index, dist, covered, nullptr,
                           latinMode, Selection::Thresholds);
}

int findBestTableWordPlain(FLD *list, RECG *recg, const uint16_t *table, int count, int wordLength,
                           int *index, int16_t *dist, int *covered, double *score) {
    return chooseTableWord(list, recg, table, count, wordLength, index, dist, covered, score, 0,
                           Selection::Plain);
}

int findFirstPerfectTableWord(FLD *list, RECG *recg, const uint16_t *table, int count,
                              int wordLength, int *index, int16_t *dist, int *covered) {
    return chooseTableWord(list, recg, table, count, wordLength, index, dist, covered, nullptr, 0,
                           Selection::FirstPerfect);
}

namespace {

// Splits recg's rectangle in two halves along the writing direction; copy takes the second.
void splitHalves(RECG *recg, RECG *copy, bool vertical) {
    const int axis = vertical ? 1 : 0;
    const int32_t middle = (recg->box[axis] + recg->box[axis + 2]) / 2;
    copy->box[axis] = middle + 1;
    copy->box[axis + 2] = recg->box[axis + 2];
    recg->box[axis + 2] = middle;
}

// Links a copy of recg with code behind it, the rectangle halved: the copy, or null (nothing
// changed) when no RECG could be had.
RECG *insertHalf(RECG *recg, uint16_t code, bool vertical) {
    RECG *copy = recg;
    if (insertRecgCopyWithCode(&copy, code) != 1) return nullptr;
    splitHalves(recg, copy, vertical);
    return copy;
}

}  // namespace

namespace {

// One word's walk over the characters from a position: the cursor, what the covered
// characters are given, and what the walk has seen so far.
struct WordWalk {
    Cursor c;
    const uint16_t *word = nullptr;
    int L = 0;
    uint8_t kind = 0;
    int16_t dist = 0;
    int8_t step = 0;
    bool vertical = false, write = false;
    // Write mode 2: a code is written only over a character that can stand for it (one of its
    // candidates or their look-alikes); the word corrects misreadings, never invents letters.
    bool nearOnly = false;
    int i = 0, lastStep = 1;
    bool matched = false, crossed = false, ranOut = false, haveFirst = false;
    bool fillToCurrent = true;
    Cursor first;
    RECG *fillLast = nullptr;

    int advance() {
        lastStep = c.next();
        if (lastStep == 0) ranOut = true;
        return lastStep;
    }
};

// The word's code i taken by the record as a space put before it, as the record's own letter
// in the other case or digit, or passed over (a period, a building word's first reading):
// true when the walk goes on with the next code.
bool takePlainMatch(WordWalk &w, RECG *t, uint16_t N, uint16_t f0) {
    const eng::WordCodeSet &cs = codes();
    if (N == cs.space && f0 != cs.space) {
        RECG *prev = charBefore(t, w.c.recgHead);
        if (w.write && prev != nullptr) {
            RECG *space = prev;
            if (insertRecgCopyWithCode(&space, cs.space) == 1) {
                const int axis = w.vertical ? 1 : 0;
                space->box[axis] = prev->box[axis + 2] + 1;
                space->box[axis + 2] = t->box[axis] - 1;
                space->score = w.dist;
                setStepByte(space, w.step);
                space->candCount = 1;
            }
        }
        ++w.i;
        return true;
    }
    if (otherCase(N, f0) || (cs.isFullDigit(N) && cs.isFullDigit(f0))) {
        t->outCode = f0;
        w.advance();
        ++w.i;
        w.matched = true;
        return true;
    }
    if (N == cs.period && t->PASS != 5 && !matches(t, cs.middleDot)) {
        w.advance();
        ++w.i;
        return true;
    }
    if (cs.buildingWordCases && w.i == 0 &&
        ((w.word == eng::japaneseBuildingWordTable[1] && f0 == kI) ||
         (w.word == eng::japaneseBuildingWordTable[3] && t->Np != nullptr && t->Np->Np != nullptr &&
          firstCode(t->Np->Np) == kZu))) {
        w.advance();
        ++w.i;
        return true;
    }
    return false;
}

// The word's code i found among the record's candidates (a cut character's parts merged
// when writing, marked when not): true when found.
bool takeCandidateMatch(WordWalk &w, RECG *t, uint16_t N, uint16_t f0) {
    int16_t d = 0;
    const int m = findCandCode(t, N, &d);
    if (m <= 0) return false;
    if (w.write) {
        t->outCode = otherCase(N, f0) ? f0 : N;
        for (int part = 1; part < m; ++part) {
            RECG *other = charAfter(t, w.c.recgHead);
            if (other == nullptr) break;
            eng::absorbRecg(t, other, 0);
        }
    } else {
        RECG *part = t;
        for (int p = 1; p < m && (part = charAfter(part, w.c.recgHead)) != nullptr; ++p) {
            markOwn(part, w.kind, w.step);
        }
    }
    // In mark mode the split parts stay and are passed over with the character.
    const int steps = w.write ? 1 : m;
    for (int s = 0; s < steps && !w.ranOut; ++s) {
        if (w.advance() >= 2) w.crossed = true;
    }
    ++w.i;
    w.matched = true;
    return true;
}

// a. A separator inside the word stays, marked; b. ｗｗ／ｗ read as ｗｗｗ: the ／ is cut off
// the preceding character. True when the walk goes on.
bool keepSeparator(WordWalk &w, RECG *t, uint16_t N, uint16_t f0) {
    const eng::WordCodeSet &cs = codes();
    if (w.matched && isSeparator(f0, w.vertical)) {
        if (f0 == cs.slash || f0 == cs.longVowel || f0 == cs.minus) {
            RECG *pos = t;
            cs.mergeDashes(&pos, w.vertical ? 1 : 0, w.c.line->box);
        }
        if (matches(charAfter(t, w.c.recgHead), N) || t->PASS == 5) {
            w.advance();
            return true;
        }
    }
    if (f0 == cs.smallW && N == cs.slash && w.i + 1 < w.L && w.word[w.i + 1] == cs.smallW) {
        RECG *prev = charBefore(t, w.c.recgHead);
        if (prev != nullptr && prev->outCode == cs.slash) {
            if (RECG *copy = insertHalf(prev, cs.slash, w.vertical)) {
                copy->score = w.dist;
                setStepByte(copy, w.step);
            }
            ++w.i;
            return true;
        }
    }
    return false;
}

enum class Ahead { Taken, Stop, Go };

// c. Look-ahead over the next two characters of the line: Taken when the walk goes on with
// the next code, Stop when it ran out, Go when the record stands for a code of the word.
Ahead lookAhead(WordWalk &w, RECG *t, uint16_t N) {
    if (w.L <= 3) return Ahead::Go;
    const uint16_t *word = w.word;
    const int L = w.L;
    RECG *t1 = charAfter(t, w.c.recgHead);
    RECG *t2 = t1 != nullptr ? charAfter(t1, w.c.recgHead) : nullptr;
    if (w.i < L - 2 && t2 != nullptr && matches(t1, word[w.i + 1]) && matches(t2, word[w.i + 2])) {
        if (w.write && !w.nearOnly) t->outCode = N;
        w.advance();
        ++w.i;
        return Ahead::Taken;
    }
    if (w.i < L - 1 && matches(t, word[w.i + 1])) {
        ++w.i;
        return Ahead::Taken;
    }
    if (w.i < L - 2 && matches(t1, word[w.i + 2])) {
        if (w.write && !w.nearOnly) {
            t->outCode = N;
            if (RECG *copy = insertHalf(t, word[w.i + 1], w.vertical)) {
                w.c.recg = copy;
                ++w.i;
            } else {
                // No RECG for word[i + 1]: the word goes on without it.
                w.advance();
                w.i += 2;
                return Ahead::Taken;
            }
        } else {
            ++w.i;
        }
    } else if (w.i == L - 2 && t2 != nullptr && matches(t2, word[w.i + 1])) {
        if (w.advance() == 0) return Ahead::Stop;
    }
    return Ahead::Go;
}

// d. After a line change a character that fits nothing ends the word before it: the kind is
// filled back to the last character that has it.
void endBeforeLineChange(WordWalk &w, RECG *t) {
    setKindByte(t, KIND_UNDETERMINED);
    w.fillToCurrent = false;
    if (w.haveFirst && w.first.recg != t) {
        Cursor back = w.c;
        while (back.recg != w.first.recg && back.prev() != 0) {
            if (kindByte(back.recg) == w.kind) {
                w.fillLast = back.recg;
                break;
            }
        }
        if (w.fillLast == nullptr && kindByte(w.first.recg) == w.kind) w.fillLast = w.first.recg;
    }
}

// e. The character stands for the code (the second of a cut character for the next).
void standForCode(WordWalk &w, RECG *t) {
    const uint16_t code = w.word[w.i];
    mark(t, w.kind, w.dist, w.step);
    int16_t d = 0;
    const bool near = !w.nearOnly || findCandCode(t, code, &d) == 1;
    if (w.write && near && !codes().keepsMark(code)) {
        t->outCode = code;
    }
    w.advance();
    ++w.i;
}

// Separators and closing brackets after the word take its kind.
void takeTrailingSeparators(WordWalk &w) {
    if (w.ranOut || w.lastStep >= 2) return;
    for (;;) {
        RECG *t = w.c.recg;
        const eng::WordCodeSet &cs = codes();
        if (!w.vertical && cs.colonInWriter && cs.isColonReadAsDigit(t)) SetCand(t, cs.colon);
        const uint16_t f0 = firstCode(t);
        if (!((cs.separatorIndex(f0) != 0 && f0 != cs.ichi) || f0 == cs.rParen)) break;
        markOwn(t, w.kind, w.step);
        if (w.advance() != 1) break;
    }
}

// The undetermined characters from the word's first to its end given its kind: false when
// the walk ran past the last character.
bool fillWordKind(const WordWalk &w) {
    if (!w.haveFirst || (!w.fillToCurrent && w.fillLast == nullptr)) return true;
    Cursor c = w.first;
    for (;;) {
        if (w.fillToCurrent && c.recg == w.c.recg && !w.ranOut) break;
        if (kindByte(c.recg) == KIND_UNDETERMINED) markOwn(c.recg, w.kind, w.step);
        if (!w.fillToCurrent && c.recg == w.fillLast) break;
        if (c.next() == 0) return false;
    }
    return true;
}

}  // namespace

int applyWordAtPosition(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, RECG **recg,
                        const uint16_t *word, int maxLength, uint8_t kind, int16_t dist,
                        int8_t step, int writeMode) {
    if (list == nullptr || list->Np == list || maxLength <= 0 || word == nullptr ||
        *recg == nullptr || *fld == nullptr || *line == nullptr || (*line)->Rrp == nullptr) {
        return 0;
    }
    const int L = wordLength(word, maxLength);
    if (L == 0) return 0;
    WordWalk w;
    w.c.list = list;
    w.c.fld = *fld;
    w.c.lineHead = (*fld)->Lp;
    w.c.line = *line;
    w.c.recgHead = (*line)->Rrp;
    w.c.recg = *recg;
    w.word = word;
    w.L = L;
    w.kind = kind;
    w.dist = dist;
    w.step = step;
    w.vertical = w.c.vertical();
    w.write = writeMode == 1 || writeMode == 2;
    w.nearOnly = writeMode == 2;

    while (w.i < L && !w.ranOut) {
        RECG *t = w.c.recg;
        const uint16_t N = word[w.i];
        const uint8_t own = kindByte(t);
        if (own != KIND_UNDETERMINED && own != kind) break;
        mark(t, kind, dist, step);
        if (!w.haveFirst) {
            w.first = w.c;
            w.haveFirst = true;
        }
        const uint16_t f0 = firstCode(t);
        if (takePlainMatch(w, t, N, f0) || takeCandidateMatch(w, t, N, f0) ||
            keepSeparator(w, t, N, f0)) {
            continue;
        }
        const Ahead ahead = lookAhead(w, t, N);
        if (ahead == Ahead::Taken) continue;
        if (ahead == Ahead::Stop) break;
        t = w.c.recg;
        if (w.crossed) {
            endBeforeLineChange(w, t);
            break;
        }
        standForCode(w, t);
    }
    takeTrailingSeparators(w);

    *fld = w.c.fld;
    *line = w.c.line;
    *recg = w.c.recg;
    if (!fillWordKind(w)) return 0;
    if (w.ranOut) return 0;
    *lineHead = w.c.lineHead;
    return 1;
}

namespace {

// The first character of the first line of the first field outside pictures with lines.
bool textStart(FLD *list, Cursor *c) {
    if (list == nullptr) return false;
    for (FLD *f = list->Np; f != list && f != nullptr; f = f->Np) {
        if (f->mode.areaType == 101 || f->Lp == nullptr || f->Lp->Np == f->Lp) continue;
        LINE_FLD *line = f->Lp->Np;
        if (line->Rrp == nullptr || line->Rrp->Np == line->Rrp) return false;
        c->list = list;
        c->fld = f;
        c->lineHead = f->Lp;
        c->line = line;
        c->recgHead = line->Rrp;
        c->recg = line->Rrp->Np;
        return c->recg->candCount > 0;
    }
    return false;
}

int applyAt(Cursor &c, const uint16_t *word, int wordLength, uint8_t kind, int16_t dist,
            int8_t step, int writeMode) {
    return applyWordAtPosition(c.list, &c.fld, &c.lineHead, &c.line, &c.recg, word, wordLength,
                               kind, dist, step, writeMode);
}

bool isOpen(uint8_t own, uint8_t kind) {
    return own == KIND_UNDETERMINED || own == kind;
}

}  // namespace

int markWordTableMatches(FLD *list, const uint16_t *table, int count, int wordLength, uint8_t kind,
                         int writeMode) {
    Cursor c;
    if (table == nullptr || wordLength <= 0 || !textStart(list, &c)) return 0;
    for (;;) {
        int index = 0, n = 0;
        int16_t d = 0x7FFF;
        const int r = findBestTableWord(list, c.recg, table, count, wordLength, &index, &d, &n, 0);
        if (r > 0 && n > 1) {
            const RECG *before = c.recg;
            if (applyAt(c, table + static_cast<size_t>(index) * wordLength, wordLength, kind, d, 1,
                        writeMode) == 0) {
                return 1;
            }
            if (c.recg != before) continue;
        } else if (r > 0 && n == 1) {
            setKindByte(c.recg, kind);
            c.recg->score = d;
        }
        if (c.next() == 0) return 1;
    }
}

namespace {

struct TableMatch {
    Cursor at;
    int index = 0;
    int16_t dist = 0x7FFF;
    int covered = 0;
};

bool findAt(const Cursor &c, const uint16_t *table, int count, int wordLength, TableMatch *m) {
    m->at = c;
    return findBestTableWord(c.list, c.recg, table, count, wordLength, &m->index, &m->dist,
                             &m->covered, 0) > 0 &&
           m->covered >= 1;
}

// The unassigned characters before a written word on its line take the word's kind after a
// company mark or when more than two stand from the line start; otherwise '8'.
void markFront(RECG *start, const RECG *lineHead, uint8_t kind, int8_t step) {
    bool mark = false;
    int fromStart = 0;
    bool counting = true;
    for (RECG *r = lineHead->Np; r != start && r != lineHead; r = r->Np) {
        if (kindByte(r) != KIND_UNDETERMINED) {
            counting = false;
            continue;
        }
        if (codes().isCompanyMark(firstCode(r))) mark = true;
        if (counting) ++fromStart;
    }
    uint8_t frontKind = mark || fromStart > 2 ? kind : static_cast<uint8_t>(KIND_DROP);
    int8_t frontStep = mark || fromStart > 2 ? step : 1;
    for (RECG *r = charBefore(start, lineHead); r != nullptr && kindByte(r) == KIND_UNDETERMINED;
         r = charBefore(r, lineHead)) {
        markOwn(r, frontKind, frontStep);
        if (codes().isCompanyMark(firstCode(r))) {
            frontKind = KIND_DROP;
            frontStep = 1;
        }
    }
}

}  // namespace

int overwriteRunWithCodes(FLD *list, const uint16_t *table, int wordLength, int count, uint8_t kind,
                          int8_t step, int frontMode, int writeMode) {
    Cursor c;
    if (wordLength <= 0 || table == nullptr || !textStart(list, &c)) return 0;
    bool written = false;
    for (;;) {
        TableMatch match;
        bool found = false;
        while (!found) {
            RECG *t = c.recg;
            if (isOpen(kindByte(t), kind)) {
                if (kindByte(t) == kind && written && stepByte(t) >= step) {
                    setStepByte(t, static_cast<int8_t>(stepByte(t) + 1));
                }
                found = findAt(c, table, count, wordLength, &match);
            }
            if (!found && c.next() == 0) return written ? 1 : 0;
        }
        // Of words standing one after the other, the last is written.
        while (stepByte(match.at.recg) < step) {
            Cursor w = match.at;
            bool more = true;
            for (int i = 0; i < match.covered && more; ++i) more = w.next() != 0;
            while (more && !isOpen(kindByte(w.recg), kind)) more = w.next() != 0;
            TableMatch next;
            if (!more || !findAt(w, table, count, wordLength, &next)) break;
            match = next;
        }
        c = match.at;
        RECG *start = c.recg;
        if (kindByte(start) == kind) {
            while (kindByte(c.recg) == kind) {
                setStepByte(c.recg, step);
                if (c.next() == 0) return written ? 1 : 0;
            }
            continue;
        }
        const RECG *lineHead = c.recgHead;
        if (applyAt(c, table + static_cast<size_t>(match.index) * wordLength, wordLength, kind,
                    match.dist, step, writeMode) == 0) {
            return 1;
        }
        written = true;
        if (frontMode == 1) markFront(start, lineHead, kind, step);
        if (c.recg == start && c.next() == 0) return 1;
    }
}

int writeTableWordsUnassigned(FLD *list, const uint16_t *table, int wordLength, int count,
                              int writeMode) {
    Cursor c;
    if (wordLength <= 0 || table == nullptr || !textStart(list, &c)) return 0;
    bool written = false;
    for (;;) {
        TableMatch match;
        if (kindByte(c.recg) == KIND_UNDETERMINED && findAt(c, table, count, wordLength, &match)) {
            bool free = true;
            Cursor w = c;
            for (int i = 0; i < match.covered && free; ++i) {
                free = kindByte(w.recg) == KIND_UNDETERMINED;
                if (i + 1 < match.covered && w.next() == 0) break;
            }
            if (free) {
                const RECG *before = c.recg;
                if (applyAt(c, table + static_cast<size_t>(match.index) * wordLength, wordLength,
                            KIND_UNDETERMINED, match.dist, 0, writeMode) == 0) {
                    return 1;
                }
                written = true;
                if (c.recg != before) continue;
            }
        }
        if (c.next() == 0) return written ? 1 : 0;
    }
}
