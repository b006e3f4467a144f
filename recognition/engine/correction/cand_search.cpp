/*
 * cand_search.cpp: whether a recognised character can stand for a code.
 *
 *   eng::candDistanceIn, eng::isCodeOrLookAlikeIn, eng::findCandCodeIn, kShiftJisCandSearch;
 *   getCandCodeDistance, isCodeOrLookAlike, isCodeOrLookAlikeChecked, findCandCode (the
 *   build's form, word_code_set.h), matchRecgToCodeTable
 *
 * A character stands for a code when the code is among its plausible candidates, or one of the
 * code's look-alikes is, or the character and the next one or two hold the parts of a
 * character the segmentation cut in two or three boxes.
 */
#include "correction.h"
#include "engine_state.h"
#include "lookalike_tables.h"
#include "word_code_set.h"
#include "correction/correction_stage.h"

namespace {

using eng::firstCode;
using eng::lookAlikeRow;
using eng::splitRow;
using eng::threePartRow;
using eng::sj::kIchi;
using eng::sj::kJu;
using eng::sj::kSmallL;

constexpr uint16_t kNi = 0x836A;      /* ニ */
constexpr uint16_t kNiKanji = 0x93F1; /* 二 */

bool isColonLike(uint16_t c) {
    return c == eng::sj::kColon || c == eng::sj::kSemicolon;
}
bool isNiLike(uint16_t c) {
    return c == kNi || c == kNiKanji;
}

// The width rules between colons and ニ-like codes: a narrow character may be a colon, a wide
// one a ニ.
bool shapeAllows(const eng::CandSearchForm &form, const RECG *recg, uint16_t code,
                 uint16_t lookAlike) {
    const int32_t width = eng::recgWidth(recg);
    const int32_t halfHeight = eng::recgHeight(recg) / 2;
    if (form.isColonLike(code) && form.isNiLike(lookAlike)) return width < halfHeight;
    if (form.isNiLike(code) && form.isColonLike(lookAlike)) return width >= halfHeight;
    return true;
}

bool isStrokeCode(uint16_t code) {
    return code == eng::sj::kSlash || code == eng::sj::kVBar || code == eng::sj::kDigit1 ||
           code == kSmallL;
}

// A neighbour of a digit that is no digit and no symbol.
bool isForeignToDigit(uint16_t first) {
    return !eng::isFullDigit(first) && !(first >= 0x8140 && first <= 0x81FF);
}

bool hasCands(const RECG *recg) {
    return recg != nullptr && recg->candCount > 0;
}

// The examined count of the Japanese limits (language 1): 3 lowers to 3, 1 sets exactly 1,
// 0 leaves the count as it is.
int japaneseLimit(const RECG *recg, uint16_t code) {
    if (eng::isFullDigit(code)) {
        const RECG *next = recg->Np;
        const RECG *prev = recg->Bp;
        if (!hasCands(next)) {
            const bool prevKatakana =
                hasCands(prev) && prev->code[0] >= 0x8340 && prev->code[0] <= 0x8394;
            return prevKatakana ? 1 : 3;
        }
        if (isForeignToDigit(next->code[0])) return 1;
        if (hasCands(prev) && isForeignToDigit(prev->code[0])) return 1;
        return 3;
    }
    if (code == kIchi || code == kJu || eng::isHiragana(code) ||
        (code >= 0x8340 && code <= 0x8394)) {
        return 3;
    }
    if ((code >= 0x889F && code <= 0x9872) || (code >= 0x989F && code <= 0xEAA4) ||
        code == eng::sj::kCompanyMark) {
        return 0;
    }
    return 1;
}

// Puts a RECG's candidate count back when it goes out of scope.
class CountGuard {
public:
    explicit CountGuard(RECG *recg) : recg_(recg), count_(recg->candCount) {}
    ~CountGuard() { restore(); }
    CountGuard(const CountGuard &) = delete;
    CountGuard &operator=(const CountGuard &) = delete;
    void restore() { recg_->candCount = count_; }
    int16_t count() const { return count_; }

private:
    RECG *recg_;
    int16_t count_;
};

// The base's examined count: for ／ ｜ １ ｌ the first half of the list; with currentLanguage 1
// the limits by the kind of the code and, for digits, the neighbours.
int limitShiftJis(const RECG *recg, uint16_t code, int examined) {
    if (isStrokeCode(code)) {
        const int half = examined / 2;
        examined = (half > 3 || examined <= 3) ? half : 4;
    }
    if (currentLanguage == 1) {
        const int limit = japaneseLimit(recg, code);
        if (limit == 3 && examined > 3) examined = 3;
        if (limit == 1) examined = 1;
    }
    return examined;
}

bool stopsOnDoublingShiftJis(uint16_t code) {
    return code <= 0x889E;
}

bool isPunctuationShiftJis(uint16_t code) {
    return code >= eng::sj::kComma && code <= eng::sj::kPeriod;
}

}  // namespace

namespace eng {

const CandSearchForm kShiftJisCandSearch = {
    stopsOnDoublingShiftJis,
    950,
    0x708,
    lookAlikeRow,
    splitRow,
    threePartRow,
    isColonLike,
    isNiLike,
    isPunctuationShiftJis,
    sj::kMiddleDot,
    limitShiftJis,
};

/*
 * candDistanceIn
 *   Return: the distance of the first candidate equal to code (100 for a distance of 0); 0 when
 *           the code is absent or lies behind an implausible candidate
 * Notes:
 *   1. The walk stops at a candidate of more than twice the first distance (for a code the form
 *      does not stop on the doubling alone, only when that distance is also above the form's
 *      bound), and from the second candidate on at one above the form's cap.
 */
int16_t candDistanceIn(const CandSearchForm &form, const RECG *recg, uint16_t code) {
    if (recg == nullptr) return 0;
    const int count = recg->candCount > 10 ? 10 : recg->candCount;
    if (count <= 0) return 0;
    const int32_t first = recg->dist[0];
    const bool doublingAlone = form.stopsOnDoublingAlone(code);
    for (int i = 0; i < count; ++i) {
        const int32_t dist = recg->dist[i];
        if (dist > 2 * first && (doublingAlone || dist > form.doublingBound)) return 0;
        if (i >= 1 && dist > form.laterCap) return 0;
        if (recg->code[i] == code) return static_cast<int16_t>(dist == 0 ? 100 : dist);
    }
    return 0;
}

int isCodeOrLookAlikeIn(const CandSearchForm &form, const RECG *recg, uint16_t code) {
    if (recg == nullptr) return 0;
    const uint16_t first = recg->code[0];
    if (first == code) return 1;
    const uint16_t *row = form.lookAlikeRow(code);
    if (row == nullptr) return 0;
    for (int i = 0; i < 4 && row[i] != 0; ++i) {
        if (first == row[i] && shapeAllows(form, recg, code, row[i])) return 1;
    }
    return 0;
}

/*
 * findCandCodeIn
 *   in:     recg (its count may be lowered during the search; restored on every path)
 *   in:     code
 *   out:    dist, the distance found (0 when not found; not written when a punctuation code is
 *           refused at once)
 *   Return: 0 not found; 1 found on recg; 2 as a two-part split starting here; 3 as a
 *           three-part split
 * Notes:
 *   1. The form may limit the number of candidates examined (the base: strokes and the
 *      Japanese limits).
 *   2. A three-part split's distance is the mean of the three parts' distances (a part not
 *      found adds 0).
 */
int findCandCodeIn(const CandSearchForm &form, RECG *recg, uint16_t code, int16_t *dist) {
    int16_t unused = 0;
    if (dist == nullptr) dist = &unused;
    if (recg == nullptr) {
        *dist = 0;
        return 0;
    }
    if (form.isPunctuation(code)) {
        if (recg->candCount > 0 && recg->code[0] == code) {
            *dist = recg->dist[0];
            return 1;
        }
        if (!(recg->PASS == 5 || (recg->candCount > 0 && recg->code[0] == form.middleDot))) {
            return 0;
        }
    }

    CountGuard guard(recg);
    int examined = guard.count() > 10 ? 10 : guard.count();
    if (form.limitExamined != nullptr) examined = form.limitExamined(recg, code, examined);
    recg->candCount = static_cast<int16_t>(examined);

    const int16_t own = candDistanceIn(form, recg, code);
    int16_t best = 0;
    if (const uint16_t *row = form.lookAlikeRow(code)) {
        for (int i = 0; i < 4 && row[i] != 0; ++i) {
            if (!shapeAllows(form, recg, code, row[i])) continue;
            const int16_t d = candDistanceIn(form, recg, row[i]);
            if (d != 0 && (best == 0 || d < best)) best = d;
        }
    }
    guard.restore();
    if (best != 0) {
        *dist = (own != 0 && own < best) ? own : best;
        return 1;
    }
    if (own != 0) {
        *dist = own;
        return 1;
    }

    if (const uint16_t *parts = form.splitRow(code)) {
        int16_t first = 0;
        int16_t second = 0;
        RECG *next = recg->Np;
        if (findCandCodeIn(form, recg, parts[0], &first) == 1 && next != nullptr &&
            firstCode(next) > 0x8140 && findCandCodeIn(form, next, parts[1], &second) == 1) {
            const int mean = (first + second) / 2;
            if (mean > 0) {
                *dist = static_cast<int16_t>(mean);
                return 2;
            }
        }
    }

    if (const uint16_t *parts = form.threePartRow(code)) {
        RECG *next = recg->Np;
        RECG *after = next != nullptr ? next->Np : nullptr;
        if (firstCode(next) <= 0x8140 || firstCode(after) <= 0x8140) {
            *dist = 0;
            return 0;
        }
        int16_t d[3] = {0, 0, 0};
        RECG *at[3] = {recg, next, after};
        int found = 0;
        for (int i = 0; i < 3; ++i) found += findCandCodeIn(form, at[i], parts[i], &d[i]);
        if (found >= 2) {
            const int mean = (d[0] + d[1] + d[2]) / 3;
            if (mean > 0) {
                *dist = static_cast<int16_t>(mean);
                return 3;
            }
        }
    }

    *dist = 0;
    return 0;
}

}  // namespace eng

/* The base names search with the build's form. */
int16_t getCandCodeDistance(const RECG *recg, uint16_t code) {
    return eng::candDistanceIn(*eng::wordCodeSet().search, recg, code);
}

int isCodeOrLookAlike(const RECG *recg, uint16_t code) {
    return eng::isCodeOrLookAlikeIn(*eng::wordCodeSet().search, recg, code);
}

int isCodeOrLookAlikeChecked(const RECG *recg, uint16_t code) {
    if (recg == nullptr || recg->candCount <= 0) return 0;
    return isCodeOrLookAlike(recg, code);
}

int findCandCode(RECG *recg, uint16_t code, int16_t *dist) {
    return eng::findCandCodeIn(*eng::wordCodeSet().search, recg, code, dist);
}

int matchRecgToCodeTable(RECG *recg, const uint16_t *table, int count, int *index, int16_t *dist) {
    *index = -1;
    *dist = 0x7FFF;
    if (recg == nullptr || table == nullptr || count <= 0) return 0;
    if (recg->candCount > 0) {
        for (int i = 0; i < count; ++i) {
            if (recg->code[0] == table[i]) {
                *index = i;
                *dist = recg->dist[0];
                return 1;
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        int16_t d = 0;
        if (findCandCode(recg, table[i], &d) == 1 && d < *dist) {
            *index = i;
            *dist = d;
        }
    }
    return *index >= 0 ? 1 : 0;
}
