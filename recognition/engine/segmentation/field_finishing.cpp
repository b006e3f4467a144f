/*
 * field_finishing.cpp: what a text field gets after its lines have been recognised.
 *
 *   Spaces          insertFldSpaces, insertWordSpaces; private: insertGapSpaces,
 *                   insertLatinWordSpaces, insertIndentSpaces
 *   Vertical lines  insertGapSpacesV, insertIndentSpacesV, setLineEndFlagV,
 *                   mergeRubyIntoLinesV
 *   Line ends       setLineEndFlags
 *   In a build's codes  eng::insertWordSpacesIn, eng::setLineEndFlagsIn, eng::setLineEndFlagVIn
 *   Ruby readings   decodeRubyMarks, mergeRubyIntoLines, insertCodeRecgAfter
 *   Table numbers   fixTableNumberSeparators, eng::fixTableNumberSeparatorsIn
 *
 * Inserted characters are ordinary RECG records with one candidate: a space is the build's
 * blank (segForm; 0x8140 in the base) with distance 0 over the gap it fills (the word spaces and the line ends read the build's codes,
 * line_code_set.h), a ruby mark its code with an empty box and PASS 30. A
 * vertical line's steps measure along its column: top and bottom for left and right, the
 * expected height and rectH for the expected width and rectW.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>

#include "enomen.h"
#include "segmentation/build_forms.h"
#include "segmentation/field_recog_stage.h"
#include "segmentation/line_code_set.h"
#include "correction/line_correction_stage.h"
#include "seg_internal.h"
#include "segmentation/segmentation_stage.h"
#include "layout/rerecog_stage.h"

namespace {

constexpr uint16_t kSpace = 0x8140;
constexpr uint8_t kRubyLine = 2;
constexpr uint8_t kTableStyle = 255;
constexpr uint8_t kTableTextArea = 103;

// Links r into its list right after a.
void linkAfter(RECG *a, RECG *r) {
    r->Bp = a;
    r->Np = a->Np;
    a->Np->Bp = r;
    a->Np = r;
}

// Unlinks r from its list (r itself stays).
void unlink(RECG *r) {
    r->Bp->Np = r->Np;
    r->Np->Bp = r->Bp;
    r->Np = r->Bp = nullptr;
}

// The blank of the build: the code of inserted spaces and of empty candidate slots (segForm).
uint16_t blank() {
    return eng::segForm().blankCode;
}

// A record of one candidate after a: its code with distance 0 and the box. Null when the pool
// is exhausted.
RECG *insertOneCode(RECG *a, uint16_t code, int32_t left, int32_t top, int32_t right,
                    int32_t bottom) {
    RECG *r = allocRecg();
    if (r == nullptr) return nullptr;
    for (int i = 0; i < 10; ++i) {
        r->code[i] = blank();
        r->dist[i] = 0x7FFF;
    }
    r->code[0] = code;
    r->dist[0] = 0;
    r->candCount = 1;
    r->box[0] = left;
    r->box[1] = top;
    r->box[2] = right;
    r->box[3] = bottom;
    linkAfter(a, r);
    return r;
}

/* An inserted space (the build's space at distance 0). */
bool isSpace(const RECG *r) {
    return r->code[0] == eng::lineCodeSet().of(kSpace) && r->dist[0] == 0;
}

bool isLatinMode(const fmode &m) {
    return m.modeSpareA == 1 || (m.modeSpareA == 0 && m.charKind == 1);
}

int32_t expectedWidth(const LINE_FLD *line) {
    return line->lineWord[LINE_CHAR_W];
}

int32_t lineHeight(const LINE_FLD *line) {
    return line->box[3] - line->box[1] + 1;
}

void freeWorkingLists(FLD *fld) {
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) freeRecgList(&line->Rp);
}

// A ruled-line field that stops spaces: kind bit 0x10 and a box overlapping the field's.
bool crossesField(const FLD *rules, const FLD *fld) {
    if (!(rules != nullptr && rules->Np != rules)) return false;
    for (const FLD *r = rules->Np; r != rules; r = r->Np) {
        if ((r->mode.areaType & 0x10) == 0) continue;
        if (r->Fbox[0] <= fld->Fbox[2] && fld->Fbox[0] <= r->Fbox[2] &&
            r->Fbox[1] <= fld->Fbox[3] && fld->Fbox[1] <= r->Fbox[3]) {
            return true;
        }
    }
    return false;
}

bool tableCrossedByRule(const FLD *fld, const CellStruct *cells) {
    if (fld->mode.formStyle != kTableStyle || cells == nullptr) return false;
    if (fld->mode.letterDir != 0 || fld->mode.vdottedSeparate != 0) {
        return fld->mode.hdottedSeparate == 0 && crossesField(cells->hRuleFld, fld);
    }
    return crossesField(cells->vRuleFld, fld);
}

// Spaces over wide gaps, the whole line high, W wide, f apart.
int insertGapSpaces(LINE_FLD *line, int32_t W, int32_t f) {
    if (W + f <= 0) return ENG_OK;
    RECG *head = line->Rrp;
    for (RECG *a = head->Np; a != head && a->Np != head;) {
        RECG *b = a->Np;
        if (b->box[0] - a->box[2] + 1 >= W + f) {
            const int n = static_cast<int>(
                static_cast<double>(b->box[0] - a->box[0] + 1 - W) / (W + f) + 0.4);
            int32_t x = a->box[2] + f;
            RECG *after = a;
            for (int i = 0; i < n; ++i) {
                const int32_t right = b->box[0] < x + W ? b->box[0] - 1 : x + W;
                after = insertOneCode(after, blank(), x, line->box[1], right, line->box[3]);
                if (after == nullptr) return ENG_ERR_MEMORY;
                if (b->box[0] < right + W / 2) break;
                x = right + f;
            }
        }
        a = b;
    }
    return ENG_OK;
}

// A space (code space) over the gap between a and b, the middle half of the line high.
int insertMidSpace(LINE_FLD *line, RECG *a, const RECG *b, uint16_t space = 0) {
    if (space == 0) space = blank();
    const int32_t H = lineHeight(line);
    return insertOneCode(a, space, a->box[2] + 1, line->box[1] + H / 4, b->box[0] - 1,
                         line->box[3] - H / 4) != nullptr
               ? ENG_OK
               : ENG_ERR_MEMORY;
}

// Room on both sides of r in the copy: two clear columns to each neighbour.
bool hasRoom(const RECG *head, const RECG *r) {
    const bool left = r->Bp == head || r->box[0] - r->Bp->box[2] >= 2;
    const bool right = r->Np == head || r->Np->box[0] - r->box[2] >= 2;
    return left && right;
}

// The mean of the positive gaps of the copy (none: false), and of those within [x - 4, x + 2].
bool meanGaps(const RECG *head, double *mean, int *v) {
    double sum = 0;
    int n = 0;
    for (const RECG *r = head->Np; r->Np != head; r = r->Np) {
        const int32_t g = r->Np->box[0] - r->box[2];
        if (g > 0) {
            sum += g;
            ++n;
        }
    }
    if (n == 0) return false;
    const double x = sum / n;
    double near = 0;
    int m = 0;
    for (const RECG *r = head->Np; r->Np != head; r = r->Np) {
        const int32_t g = r->Np->box[0] - r->box[2];
        if (g > 0 && g >= x - 4 && g <= x + 2) {
            near += g;
            ++m;
        }
    }
    *mean = x;
    *v = m > 0 ? static_cast<int>(near / m + 0.5) : static_cast<int>(x + 0.5);
    return true;
}

// Latin word spaces: the boxes of a copy grown by the line's pitch and spacing, then a space
// wherever the copy's gap reaches the word-gap threshold.
int insertLatinWordSpaces(LINE_FLD *line, int32_t W) {
    if (countRecg(line->Rrp) < 2) return ENG_OK;
    RECG *copy = nullptr;
    if (assignRecgList(line->Rrp, &copy) != ENG_OK) {
        freeRecgList(&copy);
        return ENG_ERR_MEMORY;
    }
    int32_t widest = 0;
    double deviation = 0;
    const int pitch = classifyLinePitch(copy, &widest, &deviation);
    if (pitch & 1) {
        const int32_t o = W + widest;
        const int32_t k = o / 4;
        for (int32_t round = 0; k >= -2 && round < k + 3; ++round) {
            for (RECG *r = copy->Np; r != copy; r = r->Np) {
                if (!hasRoom(copy, r) || eng::recgWidth(r) > o / 2 + 2) continue;
                --r->box[0];
                if (eng::recgWidth(r) <= o / 2 + 2) ++r->box[2];
            }
        }
    }
    if (pitch & 2) {
        double x = 0;
        int v = 0;
        if (!meanGaps(copy, &x, &v)) {
            freeRecgList(&copy);
            return ENG_OK;
        }
        const int k = static_cast<int>(v * 0.6 + 0.5);
        for (int round = 0; round < k; ++round) {
            for (RECG *r = copy->Np; r != copy; r = r->Np) {
                if (!hasRoom(copy, r)) continue;
                --r->box[0];
                ++r->box[2];
            }
        }
    }
    int32_t T = 0;
    if (const auto gap = eng::segForm().latinWordGap; gap != nullptr) {
        gap(copy, &T, W);
    } else {
        estimateWordGapThreshold(copy, &T, W);
    }
    int status = ENG_OK;
    RECG *c = copy->Np;
    for (RECG *a = line->Rrp->Np; a != line->Rrp && a->Np != line->Rrp && c->Np != copy;) {
        RECG *b = a->Np;
        const int32_t gap = std::max(0, c->Np->box[0] - c->box[2]);
        if (gap >= T && a->box[2] + 1 < b->box[0] - 1 &&
            (status = insertMidSpace(line, a, b)) != ENG_OK) {
            break;
        }
        a = b;
        c = c->Np;
    }
    freeRecgList(&copy);
    return status;
}

// Spaces for an indented line, from the field's left edge to its first character.
int insertIndentSpaces(FLD *fld, LINE_FLD *line, int32_t W) {
    if (!eng::listHasRecords(line->Rrp)) return ENG_OK;
    RECG *c = line->Rrp->Np;
    const int32_t fieldLeft = fld->Fbox[0];
    const int32_t l = c->box[0] - fieldLeft + 1;
    const int32_t step = fld->rectW + fld->interW;
    if (l < W || step <= 0) return ENG_OK;
    const int n = static_cast<int>(static_cast<double>(l) / step + 0.2);
    if (n <= 0) return ENG_OK;
    line->box[0] = fieldLeft;
    int32_t x = fieldLeft;
    RECG *after = line->Rrp;
    for (int i = 0; i < n; ++i) {
        const int32_t right = c->box[0] < x + fld->rectW ? c->box[0] - fld->interW : x + fld->rectW;
        after = insertOneCode(after, blank(), x, line->box[1], right, line->box[3]);
        if (after == nullptr) return ENG_ERR_MEMORY;
        if (c->box[0] < right + fld->rectW / 2) break;
        x = right + fld->interW;
    }
    return ENG_OK;
}

/* The characters the word-space and line-end rules read, in a build's codes. */
struct FinishingCodes {
    const eng::LineCodeSet &k;

    /* 、。，． may stand before a word space. */
    bool isPunct(uint16_t c) const {
        return k.is(c, 0x8141) || k.is(c, 0x8142) || k.is(c, 0x8143) || k.is(c, 0x8144);
    }
    bool isLetter(uint16_t c) const { return k.isLatin(c); }
    bool isDigit(uint16_t c) const { return k.isDigit(c); }
    /* 。 and 」 end a paragraph. */
    bool closesParagraph(uint16_t c) const { return k.is(c, 0x8142) || k.is(c, 0x8176); }
    uint16_t space() const { return k.of(kSpace); }

    bool qualifies(uint16_t a, uint16_t b) const {
        return ((isPunct(a) || isLetter(a)) && isLetter(b)) || (isLetter(a) && isDigit(b)) ||
               (isDigit(a) && isLetter(b));
    }
};

// The gap h between Latin letters that makes a word space, from the letter pairs of the line
// or else from the expected sizes.
int32_t latinGap(const FinishingCodes &codes, const LINE_FLD *line, const CPict *page, int32_t W,
                 int32_t G) {
    const RECG *head = line->Rrp;
    const auto letterPair = [&](const RECG *a) {
        return codes.isLetter(a->code[0]) && codes.isLetter(a->Np->code[0]);
    };
    double sum = 0;
    int n = 0;
    for (const RECG *a = head->Np; a->Np != head; a = a->Np) {
        if (letterPair(a)) {
            sum += a->Np->box[0] - a->box[2] + 1;
            ++n;
        }
    }
    if (n > 0) {
        const double m = sum / n;
        double near = 0;
        int k = 0;
        for (const RECG *a = head->Np; a->Np != head; a = a->Np) {
            if (!letterPair(a)) continue;
            const int32_t g = a->Np->box[0] - a->box[2] + 1;
            if (g >= m - 4 && g <= m + 4) {
                near += g;
                ++k;
            }
        }
        return k > 0 ? static_cast<int32_t>(2 * (near / k) + 0.5)
                     : static_cast<int32_t>(2 * m + 0.5);
    }
    const int32_t byRes = page != nullptr ? static_cast<int32_t>(page->res * 0.02) : 0;
    const int32_t low = std::max({byRes, W * eng::segParam(SEG_SPACE_MIN_CHAR_PCT) / 100,
                                  G * eng::segParam(SEG_SPACE_GAP_PCT) / 100});
    return std::min(W * eng::segParam(SEG_SPACE_MAX_CHAR_PCT) / 100, low);
}

/* A kanji, or the build's full-size character. */
bool isKanji(const RECG *r) {
    return eng::segForm().isFullSize(r->code[0]);
}

// The base character the ruby character f belongs over, searching from start on (spaces
// skipped): the first kanji that overlaps f or lies right of it (below it, a = 1); else the
// last character that does; else start (the line's last character when start is the head).
// a is the index of the edge where a box starts along the line, a + 2 where it ends.
RECG *findBaseKanji(RECG *baseHead, RECG *start, const RECG *f, int a) {
    RECG *lastOther = nullptr;
    for (RECG *e = start; e != baseHead; e = e->Np) {
        if (isSpace(e) || e->box[a + 2] < f->box[a]) continue;
        if (isKanji(e)) return e;
        lastOther = e;
    }
    if (lastOther != nullptr) return lastOther;
    return start != baseHead ? start : baseHead->Bp;
}

// A ruby character of the list whose start edge lies in (from, to].
bool rubyStartsIn(const RECG *rubyHead, int32_t from, int32_t to, int a) {
    for (const RECG *r = rubyHead->Np; r != rubyHead; r = r->Np) {
        if (r->box[a] > from && r->box[a] <= to) return true;
    }
    return false;
}

// Inserts the codes of a mark after *after, leaving *after on the last one: 1 or -111.
int insertMark(RECG **after, const uint16_t *codes) {
    for (int i = 0; codes[i] != 0; ++i) {
        if (insertCodeRecgAfter(*after, codes[i]) != ENG_OK) return ENG_ERR_MEMORY;
        *after = (*after)->Np;
    }
    return ENG_OK;
}

// The ruby line's characters placed into the base line, run by run.
int mergeRubyPair(LINE_FLD *ruby, LINE_FLD *base, uint16_t marks[3][RUBY_MARK_CAPACITY], int a) {
    RECG *rh = ruby->Rrp;
    for (RECG *r = rh->Np; r != rh;) {
        RECG *next = r->Np;
        if (isSpace(r)) deleteRecg(r);
        r = next;
    }
    RECG *bh = base->Rrp;
    RECG *start = bh->Np;
    while (start != bh && isSpace(start)) start = start->Np;
    while (eng::listHasRecords(rh) && eng::listHasRecords(bh)) {
        RECG *f = rh->Np;
        RECG *e = findBaseKanji(bh, start, f, a);
        RECG *last = e;
        if (isKanji(e)) {
            for (RECG *k = e->Np;
                 k != bh && isKanji(k) && rubyStartsIn(rh, last->box[a + 2], k->box[a + 2], a);
                 k = k->Np) {
                last = k;
            }
        }
        RECG *after = last->Np;
        int32_t O = INT32_MAX;
        if (after != bh) O = isKanji(after) ? last->box[a + 2] : after->box[a + 2];
        // The ruby run: f and the ruby characters after it starting at or before O.
        RECG *runEnd = f;
        while (runEnd->Np != rh && runEnd->Np->box[a] <= O) runEnd = runEnd->Np;
        RECG *before = e->Bp;
        if (insertMark(&before, marks[0]) != ENG_OK) return ENG_ERR_MEMORY;
        RECG *tail = last;
        if (insertMark(&tail, marks[1]) != ENG_OK) return ENG_ERR_MEMORY;
        for (RECG *r = f;;) {
            RECG *next = r->Np;
            const bool end = r == runEnd;
            unlink(r);
            linkAfter(tail, r);
            tail = r;
            if (end) break;
            r = next;
        }
        if (insertMark(&tail, marks[2]) != ENG_OK) return ENG_ERR_MEMORY;
        start = tail->Np;
    }
    return ENG_OK;
}

// Every ruby line followed by a base line merged into it; a along the line as above.
// The inserted blanks (the blank at distance 0) of a line's result chain taken out.
void dropInsertedBlanks(LINE_FLD *line) {
    RECG *head = line->Rrp;
    if (head == nullptr) return;
    for (RECG *r = head->Np; r != head;) {
        RECG *next = r->Np;
        if (r->code[0] == blank() && r->dist[0] == 0) {
            unlink(r);
            freeRecg(r);
        }
        r = next;
    }
}

int mergeRubyLines(FLD *fld, uint16_t marks[3][RUBY_MARK_CAPACITY], int a) {
    LINE_FLD *head = fld->Lp;
    const bool dropBlanks = eng::segForm().rubyDropsBlanks;
    for (LINE_FLD *line = head->Np; line != head && line->Np != head;) {
        LINE_FLD *base = line->Np;
        if (dropBlanks && line->lineByteB == kRubyLine) {
            dropInsertedBlanks(line);
            if (!eng::listHasRecords(line->Rrp)) {
                line = base->Np;
                continue;
            }
        }
        if (line->lineByteB != kRubyLine || base->lineByteB == kRubyLine ||
            !eng::listHasRecords(line->Rrp) || !eng::listHasRecords(base->Rrp)) {
            line = base;
            continue;
        }
        if (mergeRubyPair(line, base, marks, a) != ENG_OK) return ENG_ERR_MEMORY;
        deleteLineFld(line);
        line = base->Np;
    }
    return ENG_OK;
}

int32_t expectedHeight(const LINE_FLD *line) {
    return line->lineWord[LINE_CHAR_H];
}

}  // namespace

/*
 * insertGapSpacesV
 *   With a the gap unit (expected height / 5 in a table text field, areaType 'g', else the
 *   expected gap) and h the expected height: a gap from r to its successor s of at least
 *   a + h gets n = (int)((s.top - r.top + 1 - h) / (a + h) + 0.5) spaces at most, from
 *   r.bottom + a on, each h tall or ending at s.top - a, a apart; the line's left and right.
 *   Return: 1; -111 no record (the spaces made stay)
 */
int insertGapSpacesV(LINE_FLD *line, uint8_t areaType) {
    if (line == nullptr || !eng::listHasRecords(line->Rrp)) return ENG_OK;
    const int32_t h = expectedHeight(line);
    const int32_t a = areaType == kTableTextArea ? h / 5 : line->lineWord[LINE_GAP_W];
    if (a + h <= 0) return ENG_OK;
    RECG *head = line->Rrp;
    for (RECG *r = head->Np; r != head && r->Np != head;) {
        RECG *s = r->Np;
        if (s->box[1] - r->box[3] + 1 >= a + h) {
            const int n = static_cast<int>(
                static_cast<double>(s->box[1] - r->box[1] + 1 - h) / (a + h) + 0.5);
            int32_t y = r->box[3] + a;
            RECG *after = r;
            for (int i = 0; i < n; ++i) {
                const int32_t bottom = s->box[1] < y + h ? s->box[1] - a : y + h;
                after = insertOneCode(after, blank(), line->box[0], y, line->box[2], bottom);
                if (after == nullptr) return ENG_ERR_MEMORY;
                if (bottom + h / 2 > s->box[1]) break;
                y = bottom + a;
            }
        }
        r = s;
    }
    return ENG_OK;
}

/*
 * insertIndentSpacesV
 *   A line whose first character c starts at least an expected height below the field's top
 *   t gets up to n = (int)((c.top - t + 1) / (rectH + interW) + 0.2) spaces from t down, each
 *   rectH tall or ending at c.top - interW, interW apart; the line's top becomes t.
 *   Return: 1; -111 no record (the spaces made stay)
 * Notes:
 *   1. A field whose rectH + interW is 0 or less gets no indentation spaces.
 */
int insertIndentSpacesV(LINE_FLD *line, FLD *fld) {
    if (line == nullptr || fld == nullptr || !eng::listHasRecords(line->Rrp)) return ENG_OK;
    RECG *c = line->Rrp->Np;
    const int32_t t = fld->Fbox[1];
    const int32_t l = c->box[1] - t + 1;
    const int32_t step = fld->rectH + fld->interW;
    if (l < expectedHeight(line) || step <= 0) return ENG_OK;
    const int n = static_cast<int>(static_cast<double>(l) / step + 0.2);
    if (n <= 0) return ENG_OK;
    line->box[1] = t;
    int32_t y = t;
    RECG *after = line->Rrp;
    for (int i = 0; i < n; ++i) {
        const int32_t bottom =
            c->box[1] < y + fld->rectH ? c->box[1] - fld->interW : y + fld->rectH;
        after = insertOneCode(after, blank(), line->box[0], y, line->box[2], bottom);
        if (after == nullptr) return ENG_ERR_MEMORY;
        if (c->box[1] < bottom + fld->rectH / 2) break;
        y = bottom + fld->interW;
    }
    return ENG_OK;
}

/*
 * setLineEndFlagV
 *   A line with characters: 0 for a ruby line; 1 when its last character reads '。' or '」';
 *   else, with b = the field's bottom - the last character's bottom + 1, 0 when b is within
 *   about one character step (rectH + interW) or below the expected height, else 1.
 *   Return: 1
 * Notes:
 *   1. A field whose step is 0 or less decides by the expected height alone.
 */
int setLineEndFlagV(LINE_FLD *line, FLD *fld) {
    return eng::setLineEndFlagVIn(eng::lineCodeSet(), line, fld);
}

int eng::setLineEndFlagVIn(const LineCodeSet &k, LINE_FLD *line, FLD *fld) {
    if (line == nullptr || fld == nullptr || !eng::listHasRecords(line->Rrp)) return ENG_OK;
    const RECG *last = line->Rrp->Bp;
    if (line->lineByteB == kRubyLine) {
        line->lineByteA = 0;
    } else if (FinishingCodes{k}.closesParagraph(last->code[0])) {
        line->lineByteA = 1;
    } else {
        const int32_t b = fld->Fbox[3] - last->box[3] + 1;
        const int32_t step = fld->interW + fld->rectH;
        const bool near = step > 0 && static_cast<int>(static_cast<double>(b) / step + 0.2) <= 1;
        line->lineByteA = near || b < expectedHeight(line) ? 0 : 1;
    }
    return ENG_OK;
}

/* mergeRubyIntoLinesV: each ruby column placed into the base column after it, by comparing top
 * and bottom edges. Return: 1; -111 no record. */
int mergeRubyIntoLinesV(FLD *fld, uint16_t marks[3][RUBY_MARK_CAPACITY]) {
    if (fld == nullptr || fld->Lp == nullptr || marks == nullptr) return ENG_OK;
    return mergeRubyLines(fld, marks, 1);
}

int insertCodeRecgAfter(RECG *recg, uint16_t code) {
    if (recg == nullptr) return ENG_ERR_MEMORY;
    RECG *r = insertOneCode(recg, code, 0, 0, 0, 0);
    if (r == nullptr) return ENG_ERR_MEMORY;
    r->PASS = SEG_PASS_ISOLATED;
    return ENG_OK;
}

int insertWordSpaces(LINE_FLD *line, CPict *page) {
    return eng::insertWordSpacesIn(eng::lineCodeSet(), line, page);
}

int eng::insertWordSpacesIn(const LineCodeSet &k, LINE_FLD *line, CPict *page) {
    if (line == nullptr || !eng::listHasRecords(line->Rrp)) return ENG_OK;
    const FinishingCodes codes{k};
    const int32_t W = expectedWidth(line);
    const int32_t G = line->lineWord[LINE_GAP_W];
    const int32_t h = latinGap(codes, line, page, W, G);
    const int32_t byGap = static_cast<int32_t>(
        1.4 * std::max(5, std::min(G, static_cast<int32_t>(W / 7.0 + 0.5))) + 0.5);
    const int32_t T = std::max(h, byGap);
    RECG *head = line->Rrp;
    bool inserted = false, first = true;
    for (RECG *a = head->Np; a != head && a->Np != head;) {
        RECG *b = a->Np;
        bool now = false;
        if (codes.qualifies(a->code[0], b->code[0])) {
            const int32_t t = b->box[0] - a->box[2] + 1;
            const int32_t u = first || a->Bp == head ? t : a->box[0] - a->Bp->box[2] + 1;
            first = false;
            if (t >= T && (inserted || t >= 2 * u) && a->box[2] + 1 < b->box[0] - 1) {
                if (insertMidSpace(line, a, b, codes.space()) != ENG_OK) return ENG_ERR_MEMORY;
                now = true;
            }
        }
        inserted = now;
        a = b;
    }
    return ENG_OK;
}

int insertFldSpaces(FLD *fld, CPict *page, CellStruct *cells) {
    if (fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    freeWorkingLists(fld);
    const fmode &m = fld->mode;
    if (m.blancOut == 0 || tableCrossedByRule(fld, cells)) return ENG_OK;
    const bool table = m.areaType == kTableTextArea;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        if (m.rubyParenthesis == 1 && line->lineByteB == kRubyLine) continue;
        int status = ENG_OK;
        if (m.letterDir != 0) {
            status = insertGapSpacesV(line, m.areaType);
            if (status > 0) status = insertIndentSpacesV(line, fld);
            if (status <= 0) return status;
            continue;
        }
        if (!eng::listHasRecords(line->Rrp)) continue;
        const int32_t W = expectedWidth(line);
        if (isLatinMode(m)) {
            status = insertLatinWordSpaces(line, W);
        } else if (!(table && W < 5)) {
            const int32_t f = table ? W / 5 : line->lineWord[LINE_GAP_W];
            status = insertGapSpaces(line, W, f);
            if (status == ENG_OK) status = insertWordSpaces(line, page);
        }
        if (status == ENG_OK) status = insertIndentSpaces(fld, line, W);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

int setLineEndFlags(FLD *fld) {
    return eng::setLineEndFlagsIn(eng::lineCodeSet(), fld);
}

int eng::setLineEndFlagsIn(const LineCodeSet &k, FLD *fld) {
    if (fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    freeWorkingLists(fld);
    const int32_t step = fld->interW + fld->rectW;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        if (fld->mode.letterDir != 0) {
            const int status = setLineEndFlagVIn(k, line, fld);
            if (status <= 0) return status;
            continue;
        }
        if (!eng::listHasRecords(line->Rrp)) continue;
        const RECG *last = line->Rrp->Bp;
        if (line->lineByteB == kRubyLine) {
            line->lineByteA = 0;
        } else if (FinishingCodes{k}.closesParagraph(last->code[0])) {
            line->lineByteA = 1;
        } else {
            const int32_t b = fld->Fbox[2] - last->box[2] + 1;
            const bool near =
                step > 0 && static_cast<int>(static_cast<double>(b) / step + 0.2) <= 1;
            line->lineByteA = near || b < expectedWidth(line) ? 0 : 1;
        }
    }
    if (fld->Lp->Np != fld->Lp) fld->Lp->Bp->lineByteA = 1;
    return ENG_OK;
}

int decodeRubyMarks(uint16_t marks[3][RUBY_MARK_CAPACITY], const RubyInfo *info) {
    static const char kDefaults[3][3] = {"\x81\xF4", "\x81\xE1", "\x81\xE2"};
    const char *strings[3] = {kDefaults[0], kDefaults[1], kDefaults[2]};
    if (info != nullptr) {
        const char *given[3] = {info->startMark, info->openMark, info->closeMark};
        for (int i = 0; i < 3; ++i) {
            if (given[i] != nullptr) strings[i] = given[i];
        }
    }
    for (int i = 0; i < 3; ++i) {
        const auto *s = reinterpret_cast<const uint8_t *>(strings[i]);
        int n = 0;
        while (*s != 0 && n < RUBY_MARK_CAPACITY - 1) {
            if (*s >= 0x80) {
                if (s[1] == 0) break;
                marks[i][n++] = static_cast<uint16_t>(s[0] << 8 | s[1]);
                s += 2;
            } else {
                marks[i][n++] = *s++;
            }
        }
        marks[i][n] = 0;
    }
    return ENG_OK;
}

int mergeRubyIntoLines(FLD *fld) {
    if (fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    const fmode &m = fld->mode;
    if (m.rubyParenthesis == 0 || isLatinMode(m) || countLineFld(fld->Lp) < 2) return ENG_OK;
    static uint16_t marks[3][RUBY_MARK_CAPACITY];
    decodeRubyMarks(marks, m.rubyInfo);
    if (m.letterDir != 0) return mergeRubyIntoLinesV(fld, marks);
    return mergeRubyLines(fld, marks, 0);
}

namespace eng {

int fixTableNumberSeparatorsIn(std::span<const uint16_t> symbols, FLD *fld) {
    if (fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        RECG *head = line->Rrp;
        if (!eng::listHasRecords(head)) break;
        bool skip = false;
        for (RECG *r = head->Np; r != head && !skip; r = r->Np) {
            skip = classifyRecgPunctDigit(r) == 0 &&
                   std::find(symbols.begin(), symbols.end(), r->code[0]) == symbols.end();
        }
        if (skip) continue;
        for (RECG *r = head->Np; r != head;) {
            if (classifyRecgPunctDigit(r) != 1) {
                r = r->Np;
                continue;
            }
            RECG *last = r;
            while (last->Np != head && classifyRecgPunctDigit(last->Np) != 0) last = last->Np;
            RECG *next = last->Np;
            fixNumberSeparators(r, last);
            r = next;
        }
    }
    return ENG_OK;
}

}  // namespace eng

int fixTableNumberSeparators(FLD *fld) {
    // ＋ − ￥ ＄ ￡ ％ ＠ △ ▲ ▽ ▼ ↑ ↓
    static const uint16_t kSymbols[] = {0x817B, 0x817C, 0x818F, 0x8190, 0x8192, 0x8193, 0x8197,
                                        0x81A2, 0x81A3, 0x81A4, 0x81A5, 0x81AA, 0x81AB};
    return eng::fixTableNumberSeparatorsIn(kSymbols, fld);
}
