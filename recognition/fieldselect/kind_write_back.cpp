/*
 * kind_write_back.cpp: the pipeline's decisions written into the engine's RECGs.
 *
 *   Write-back   writeBackKinds
 *   Titles       acceptTitleLetter, letterRunEndsAtGap
 *   Mail, URL    promoteMailUrlCandidates
 */
#include <utility>
#include <vector>

#include "char_tests.h"
#include "enomen_kinds.h"
#include "name_splits.h"
#include "select_pipeline.h"

namespace wqs {

namespace {

constexpr int kMaxRunGaps = 256;

// Full-width Latin letters and the codes between and beside them.
bool isFullLetterRange(uint16_t code) {
    return code >= 0x825F && code <= 0x829E;
}

bool isFullLetter(uint16_t code) {
    const char bytes[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), '\0'};
    return isLatinLetterOrAnd(bytes) != 0;
}

// The gap from one box to the next along the writing direction.
int gapBetween(const RECG *from, const RECG *to, int dir) {
    if (dir == 1) return to->box[1] - from->box[3] - 1;
    return to->box[0] - from->box[2] - 1;
}

// The symbols a mail address or a URL may hold besides letters and digits.
constexpr uint16_t kMailSymbols[] = {0x815D /* ‐ */, 0x8151 /* ＿ */, 0x8197 /* ＠ */,
                                     0x8144 /* ． */};
constexpr uint16_t kUrlSymbols[] = {0x815D /* ‐ */,  0x8151 /* ＿ */, 0x815E /* ／ */,
                                    0x8144 /* ． */, 0x8146 /* ： */, 0x8150 /* ￣ */,
                                    0x3F00 /* ? */};

bool isMailUrlCode(uint16_t code, int kind) {
    if (isFullLetter(code) || isFullDigitCode(code)) return true;
    if (kind == 'X') {
        for (uint16_t s : kMailSymbols) {
            if (code == s) return true;
        }
    } else {
        for (uint16_t s : kUrlSymbols) {
            if (code == s) return true;
        }
    }
    return false;
}

}  // namespace

/*
 * letterRunEndsAtGap
 * Notes:
 *   1. Gaps: horizontal next left - current right - 1, vertical (dir 1) next top - current
 *      bottom - 1. The gap to the first character of another kind is the run's last gap; m is
 *      the mean of the gaps before it.
 *   2. The end of the line counts as a character that is no letter.
 */
int letterRunEndsAtGap(RECG *const *recgs, const SEL_LINE *line, int j, int kind, int dir) {
    const int n = line->count;
    double before = 0;
    int gaps = 0;
    for (int cur = j;; ++cur) {
        const int next = cur + 1;
        if (next >= n) return 1;
        const int gap = gapBetween(recgs[cur], recgs[next], dir);
        if (gap < 0) return 1;
        ++gaps;
        if (line->chars[next].kind != kind) {
            if (!isFullLetterRange(recgs[next]->code[0])) return 1;
            if (gaps == 1) return -1;
            const double m = before / (gaps - 1);
            return gap > 1.5 * m && m >= 0 ? 1 : -1;
        }
        if (gaps >= kMaxRunGaps) return 1;
        before += gap;
    }
}

int acceptTitleLetter(RECG *const *recgs, const SEL_LINE *line, int j, int k, int dir) {
    if (k != 'D' || j + 1 >= line->count) return 1;
    if (!isFullLetterRange(recgs[j]->code[0]) || !isFullLetterRange(recgs[j + 1]->code[0])) {
        return 1;
    }
    return letterRunEndsAtGap(recgs, line, j, 'D', dir);
}

/*
 * writeBackKinds
 * Notes:
 *   1. The RECGs are counted in walk order from 0; the first 1024 can get their engine kind
 *      back.
 *   2. In mode 1 with the table an unassigned character may become the name's reading or Latin
 *      letters by its place; a dropped character ('8') takes no instance.
 *   3. The candidates, distances and replacement code go with the kind (writeCharToRecg).
 */
void writeBackKinds(FLD *head, SEL_ITEM *items, int count, const CardKinds &card, int mode,
                    bool geometryOk, KIND_STAT *table) {
    int item = 0;
    long visited = 0;
    std::vector<RECG *> recgs;
    forEachItemLine(head, [&](FLD *f, LINE_FLD *l) {
        if (item >= count) return;
        SEL_LINE *line = items[item++].line;
        recgs.clear();
        forEachItemRecg(l, [&](RECG *r) { recgs.push_back(r); });
        const int d = f->mode.letterDir;
        const int n = static_cast<int>(recgs.size());
        for (int j = 0; j < n; ++j) {
            const long i = visited++;
            if (line == nullptr || j >= line->count) continue;
            RECG *r = recgs[j];
            SEL_CHAR &e = line->chars[j];
            const uint8_t engine = kindByte(r);
            int k;
            if (engine == '7') {
                k = e.kind;
            } else if (engine == 'D' && e.kind == 'A' && j + 1 < n &&
                       line->chars[j + 1].kind == 'A' && kindByte(recgs[j + 1]) != 'D') {
                if (d == 1 && isSmallNameChar(r)) continue;
                k = 'A';
            } else {
                continue;
            }
            if (mode == 1 && geometryOk && k == '7') {
                guessReadingByPosition(&e, table, r->box, &e.kind, d);
                spreadReadingKind(r, e.kind, line, j);
                k = e.kind;
            }
            if (geometryOk && k != '8') {
                const int s = assignKindInstance(table, r->box, k, d);
                if (s == -1) {
                    if (i < kEngineKinds) setKindByte(r, card.engineKinds[i]);
                    continue;
                }
                setStepByte(r, static_cast<int8_t>(s));
            }
            if (acceptTitleLetter(recgs.data(), line, j, k, d) == -1) continue;
            writeCharToRecg(r, &e);
        }
    });
}

/*
 * promoteMailUrlCandidates
 * Notes:
 *   1. Mail characters may also be "‐", "＿", "＠" and "．"; URL characters "‐", "＿",
 *      "／", "．", "：", "￣" and "?".
 *   2. The swap moves code and distance of candidates 0 and p in the RECG and in the
 *      character; the candidates' texts and replacement codes stay where they are.
 */
int promoteMailUrlCandidates(FLD *head, SEL_ITEM *items, int count, int mode) {
    (void)count;
    if (mode == 2) return 1;
    forEachNameWalkChar(head, items, [&](const NameCharRef &ref) {
        SEL_CHAR &e = ref.sel();
        RECG *r = ref.recg;
        const int kind = e.kind;
        if ((kind != 'X' && kind != 'Z') || kindByte(r) != '7') return;
        if (isFullLetter(e.cand[0].code) || isFullDigitCode(e.cand[0].code)) return;
        const int c = r->candCount < kMaxCands ? r->candCount : kMaxCands;
        int p = -1;
        for (int t = 0; t < c && p < 0; ++t) {
            if (isMailUrlCode(r->code[t], kind)) p = t;
        }
        if (p < 0) {
            e.kind = '7';
            return;
        }
        std::swap(r->code[0], r->code[p]);
        std::swap(r->dist[0], r->dist[p]);
        std::swap(e.cand[0].code, e.cand[p].code);
        std::swap(e.cand[0].dist, e.cand[p].dist);
    });
    return 1;
}

}  // namespace wqs
