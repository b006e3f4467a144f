/*
 * result_chain_rules.cpp: the rule passes over a line's result chain in the second pass of line
 * recognition: merges repaired, look-alikes of different scripts decided by their neighbours,
 * strokes and marks settled by their ink, voicing marks joined to their kana and impossible
 * small kana made large.
 *
 *   Passes        repairResultMerges, fixLookalikesByContext, fixMarksAndSmallKana
 *   From a record rerecogLineFromRecg, fixNarrowSymbolsFromRecg
 *   Brackets      findClosingAngle
 *
 * The neighbours of a record are the first codes of the records before and after it, across
 * the line's ends (getPrevCharCode, getNextCharCode; 0 for none); "kanji context" and the like
 * mean that one of them is of the class. A record whose best candidate came from a learned
 * template read within 669 (topMark bit 0) is skipped by the look-alike pass, and by the other
 * two when the field's mode says so (reliableMarkSkip, modeFlagC, 1).
 *
 * The rules are written once, against the base build's characters: a rule names a character by
 * its Shift_JIS code, reads a record's code as the base character it stands for (baseOf of the
 * build's LineCodeSet) and writes the build's code of the character it settles on (of); the
 * class tests (kanji, kana, letters, digits) are the set's. The base names run in
 * lineCodeSet(); a set may lack a few rules (the LineCodeSet switches).
 */
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "enomen.h"
#include "line_rules.h"
#include "segmentation/line_code_set.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

/* Katakana with ヵ and ヶ. */
bool isKatakanaWide(const LineCodeSet &k, uint16_t c) {
    return k.classes != nullptr ? k.classes->isKatakanaWide(c) : k.inSpan(c, 0x8340, 0x8396);
}

/* Classes of a code of the build; 0 (no character) is of none. */
bool isKanjiOf(const LineCodeSet &k, uint16_t c) {
    return c != 0 && k.isKanji(c);
}
bool isAlnumOf(const LineCodeSet &k, uint16_t c) {
    return k.isDigit(c) || k.isLatin(c);
}

/* Lists of base characters, asked with a base character (baseOf). */
bool isKanjiNumeral(uint16_t b) {
    return isCodeIn(b, {0x88EA, 0x8CDC, 0x8E4F, 0x8E6C, 0x8EB5, 0x93F1, 0x94AA, 0x985A, 0x8BE3,
                        0x8F5C, 0x815A});
}

/* A neighbour's code of the build (0: none) among the kanji numerals. */
bool isKanjiNumeralOf(const LineCodeSet &k, uint16_t c) {
    if (c == 0) return false;
    return k.classes != nullptr ? k.classes->isNumeralIdeograph(c) : isKanjiNumeral(k.baseOf(c));
}

bool isBarCode(uint16_t b) {
    return b == 0x815B || b == 0x817C || b == 0x88EA;
}

/* The build's code of the base character brought to the front; nothing when the build has no
 * such character or makes no degree sign or semi-voiced mark. */
void promoteBase(const LineCodeSet &k, RECG *r, uint16_t base) {
    if (!k.makesDegreeOrSemiVoicedMark && (base == 0x818B || base == 0x814B)) return;
    const uint16_t code = k.of(base);
    if (code != kNoLineCode) promote(r, code);
}

bool learnedAndReliable(const RECG *r) {
    return (r->recgWordB & 1) != 0 && r->dist[0] <= 669;
}

bool skipped(const FLD *fld, const RECG *r, bool always) {
    if (!learnedAndReliable(r)) return false;
    return always || (fld != nullptr && fld->mode.modeFlagC == 1);
}

bool sameBox(const RECG *a, const RECG *b) {
    return std::equal(a->box, a->box + 4, b->box);
}

void unionInto(RECG *into, const RECG *other) {
    into->box[0] = std::min(into->box[0], other->box[0]);
    into->box[1] = std::min(into->box[1], other->box[1]);
    into->box[2] = std::max(into->box[2], other->box[2]);
    into->box[3] = std::max(into->box[3], other->box[3]);
}

/* Takes r out of its chain and returns it to the pool; a merged copy's ring stays with the
 * working list. */
void dropRecord(RECG *r) {
    r->Bp->Np = r->Np;
    r->Np->Bp = r->Bp;
    r->Dp = nullptr;
    r->Np = r->Bp = nullptr;
    freeRecg(r);
}

void insertBefore(RECG *at, RECG *r) {
    r->Bp = at->Bp;
    r->Np = at;
    at->Bp->Np = r;
    at->Bp = r;
}

/* A fresh copy of source, without alternatives; null when no record can be had. */
RECG *copyOf(const RECG *source) {
    RECG *r = allocRecg();
    if (r == nullptr) return nullptr;
    *r = *source;
    r->Dp = r->Np = r->Bp = nullptr;
    return r;
}

/* What a pass reads of one record: its code and its neighbours' in the build's codes (c, prev,
 * next) and as base characters (cb, pb, nb; 0 for no neighbour). */
struct Ctx {
    const LineCodeSet &k;
    const CharPage *page;
    FLD *fld;
    LINE_FLD *line;
    RECG *head;
    RECG *r;
    uint16_t c, prev, next;
    uint16_t cb, pb, nb;
    int32_t w, h;
    bool horizontal;

    /* The class test (a LineCodeSet member) holds for either neighbour. */
    bool eitherIs(bool (LineCodeSet::*test)(uint16_t) const) const {
        return (k.*test)(prev) || (k.*test)(next);
    }
    void to(uint16_t base) const { promoteBase(k, r, base); }
    RECG *nextRecord() const { return r->Np != head ? r->Np : nullptr; }
    RECG *prevRecord() const { return r->Bp != head ? r->Bp : nullptr; }
};

Ctx makeCtx(const LineCodeSet &k, const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
            RECG *r) {
    const uint16_t c = r->code[0], prev = getPrevCharCode(line, r), next = getNextCharCode(line, r);
    return {k,
            page,
            fld,
            line,
            head,
            r,
            c,
            prev,
            next,
            k.baseOf(c),
            prev != 0 ? k.baseOf(prev) : uint16_t{0},
            next != 0 ? k.baseOf(next) : uint16_t{0},
            boxWidth(r),
            boxHeight(r),
            lineRecgState.letterDir == 0};
}

/* The record before r, crossing into the earlier lines of the field; null at the start. */
const RECG *recordBefore(const FLD *fld, const LINE_FLD *&line, const RECG *r) {
    if (r->Bp != nullptr && r->Bp != line->Rrp) return r->Bp;
    const LINE_FLD *lines = fld != nullptr ? fld->Lp : nullptr;
    for (const LINE_FLD *l = line->Bp; l != nullptr && l != lines; l = l->Bp) {
        if (l->Rrp != nullptr && l->Rrp->Bp != l->Rrp) {
            line = l;
            return l->Rrp->Bp;
        }
    }
    return nullptr;
}

const RECG *recordAfter(const FLD *fld, const LINE_FLD *&line, const RECG *r) {
    if (r->Np != nullptr && r->Np != line->Rrp) return r->Np;
    const LINE_FLD *lines = fld != nullptr ? fld->Lp : nullptr;
    for (const LINE_FLD *l = line->Np; l != nullptr && l != lines; l = l->Np) {
        if (l->Rrp != nullptr && l->Rrp->Np != l->Rrp) {
            line = l;
            return l->Rrp->Np;
        }
    }
    return nullptr;
}

/* Walking back from r through the field, whether `open` comes before any `close`. */
bool openedBefore(const FLD *fld, const LINE_FLD *line, const RECG *r, uint16_t open,
                  uint16_t close) {
    for (const RECG *q = recordBefore(fld, line, r); q != nullptr; q = recordBefore(fld, line, q)) {
        if (q->code[0] == close) return false;
        if (q->code[0] == open) return true;
    }
    return false;
}

/* ---- repairResultMerges ---- */

int32_t runOf(const RECG *head, const RECG *r, uint16_t code) {
    int32_t n = 0;
    for (; r != head && r->code[0] == code; r = r->Np) ++n;
    return n;
}

/* n records from r replaced by one copy of r with their union box and the base character's code
 * brought forward. */
int joinRun(const LineCodeSet &k, RECG *head, RECG *&r, int32_t n, uint16_t base) {
    RECG *joined = copyOf(r);
    if (joined == nullptr) return LINE_RECG_NO_MEMORY;
    joined->Dp = r->Dp;
    RECG *q = r;
    for (int32_t i = 0; i < n; ++i, q = q->Np) unionInto(joined, q);
    promoteBase(k, joined, base);
    insertBefore(r, joined);
    for (int32_t i = 0; i < n; ++i) dropRecord(joined->Np);
    (void)head;
    r = joined;
    return ENG_OK;
}

/* Where the alternative with r's box hangs in the working list: the record or alternative it
 * hangs from, and the alternative itself; null when there is none. */
struct FoundAlt {
    RECG *from = nullptr;
    RECG *alt = nullptr;
};

FoundAlt findAlternativeByBox(const LINE_FLD *line, const RECG *box) {
    RECG *work = line->Rp;
    if (work == nullptr) return {};
    for (RECG *w = work->Np; w != nullptr && w != work; w = w->Np) {
        if (w->PASS == SEG_PASS_MERGED) continue;
        RECG *from = w;
        int32_t guard = 0;
        for (RECG *d = w->Dp; d != nullptr && d != work && guard < 4096; d = d->Dp, ++guard) {
            if (d->PASS == SEG_PASS_ALTERNATIVE && sameBox(d, box)) return {from, d};
            from = d;
        }
    }
    return {};
}

bool realBox(const RECG *r, const RECG *workHead) {
    return r != nullptr && r != workHead && r->PASS != SEG_PASS_ALTERNATIVE &&
           r->box[2] >= r->box[0] && r->box[3] >= r->box[1];
}

/* Replaces r by copies of the records given, in their order. */
int replaceByCopies(RECG *&r, const std::vector<const RECG *> &records) {
    if (records.empty()) return ENG_OK;
    std::vector<RECG *> copies;
    for (const RECG *q : records) {
        RECG *c = copyOf(q);
        if (c == nullptr) {
            for (RECG *made : copies) freeRecg(made);
            return LINE_RECG_NO_MEMORY;
        }
        copies.push_back(c);
    }
    for (RECG *c : copies) insertBefore(r, c);
    dropRecord(r);
    r = copies.back();
    return ENG_OK;
}

/* The pieces of a merged record's ring, first to last. */
std::vector<const RECG *> ringOf(const RECG *merged) {
    std::vector<const RECG *> members;
    for (const RECG *m = merged->Dp;
         m != nullptr && m->PASS != SEG_PASS_MERGED && members.size() < 256; m = m->Np) {
        members.push_back(m);
    }
    return members;
}

/* Rules 6 and 7: a merged record undone into the pieces before the one the alternative with
 * its first piece's box hangs from. */
int undoMergedRecord(const Ctx &x, RECG *&r, bool arrowLike) {
    const std::vector<const RECG *> members = ringOf(r);
    if (members.size() < 2) return ENG_OK;
    const FoundAlt found = findAlternativeByBox(x.line, members.front());
    if (found.alt == nullptr) return ENG_OK;
    size_t k = 1;
    while (k < members.size() && members[k] != found.from && !sameBox(members[k], found.from)) ++k;
    if (k >= members.size()) return ENG_OK;
    if (!arrowLike) {
        const LineCodeSet &k = x.k;
        const RECG *after = found.alt->Np;
        if (k.is(found.alt->code[0], 0x8169) || after == nullptr || after == x.line->Rp ||
            !k.is(after->code[0], 0x816A) || after->dist[0] >= r->dist[0] ||
            !openedBefore(x.fld, x.line, r, k.of(0x8169), k.of(0x816A))) {
            return ENG_OK;
        }
    }
    return replaceByCopies(r, {members.begin(), members.begin() + static_cast<ptrdiff_t>(k)});
}

int repairOne(const Ctx &x, RECG *&r) {
    const LineCodeSet &k = x.k;
    const uint16_t b = x.cb;
    RECG *head = x.head;
    if (b == 0x8145 && runOf(head, r, x.c) == 3) return joinRun(k, head, r, 3, 0x8163);
    if (b == 0x8166 && runOf(head, r, x.c) == 2) return joinRun(k, head, r, 2, 0x8168);
    RECG *next = x.nextRecord();
    const bool touching = next != nullptr && next->box[0] == r->box[2] + 1;
    if (b == 0x8169 && next != nullptr && k.is(next->code[0], 0x816A) && x.horizontal && touching) {
        unionInto(r, next);
        promoteBase(k, r, 0x824F);
        dropRecord(next);
        return ENG_OK;
    }
    if (k.joinsTzAsSe && b == 0x8294 && next != nullptr &&
        isCodeIn(k.baseOf(next->code[0]), {0x829A, 0x8251, 0x8279}) && x.horizontal && touching &&
        x.page != nullptr && x.page->data != nullptr) {
        unionInto(r, next);
        dropRecord(next);
        CPict view = pageRecordView(x.page);
        const int status = recogCharBox(&view, r, x.line, 1);
        if (status != ENG_OK) return status;
        promoteBase(k, r, 0x835A);
        return ENG_OK;
    }
    const bool arrowLike = isCodeIn(b, {0x8187, 0x81A8, 0x81A9});
    if (arrowLike && r->PASS == SEG_PASS_ALTERNATIVE) {
        const FoundAlt found = findAlternativeByBox(x.line, r);
        if (found.alt == nullptr || !realBox(found.from, x.line->Rp)) return ENG_OK;
        const RECG *second = found.from->Np;
        if (!realBox(second, x.line->Rp)) return ENG_OK;
        return replaceByCopies(r, {found.from, second});
    }
    if (r->PASS == SEG_PASS_MERGED && r->Dp != nullptr) return undoMergedRecord(x, r, arrowLike);
    return ENG_OK;
}

/* ---- fixLookalikesByContext ---- */

/* The empty ink columns of the box form exactly two gaps between ink. */
bool twoColumnGaps(const CharPage *page, const RECG *r) {
    if (page == nullptr || page->data == nullptr) return false;
    const int32_t w = boxWidth(r);
    if (w <= 0) return false;
    std::vector<int32_t> columns(static_cast<size_t>(w));
    const CPict view = pageRecordView(page);
    const int32_t box[4] = {r->box[0], r->box[1], w, boxHeight(r)};
    if (getBoxColumnInk(box, columns.data(), &view) != ENG_OK) return false;
    int32_t gaps = 0;
    bool inkSeen = false, inGap = false;
    for (int32_t v : columns) {
        if (v != 0) {
            if (inGap) ++gaps;
            inkSeen = true;
            inGap = false;
        } else if (inkSeen) {
            inGap = true;
        }
    }
    return gaps == 2;
}

/* How far the box's size, normalised by the code's typical size, lies from the line's. */
float sizeMisfit(const Ctx &x, uint16_t code) {
    const float cw = x.line->lineWord[LINE_CHAR_W], ch = x.line->lineWord[LINE_CHAR_H];
    return std::fabs(static_cast<float>(scaleByCodeWidth(code, x.w)) - cw) +
           std::fabs(static_cast<float>(scaleByCodeHeight(code, x.h)) - ch);
}

float heightMisfit(const Ctx &x, uint16_t code) {
    return std::fabs(static_cast<float>(scaleByCodeHeight(code, x.h)) -
                     x.line->lineWord[LINE_CHAR_H]);
}

/* What every look-alike step reads of the record, its neighbours and its line; c, p and n are
 * base characters (Ctx::cb, pb, nb). */
struct Around {
    RECG *r;
    uint16_t c, p, n;
    float charH;
    int16_t reliable;
    bool kanjiCtx, alnumCtx, kataCtx;
};

/* The angle bracket of ＜ (＞): 〈 (〉). */
uint16_t openingOrClosingAngle(uint16_t b) {
    return b == 0x8183 ? 0x8171 : 0x8172;
}

/* Marks, bars, quotes and brackets against their look-alikes by the box and its neighbours.
 * Return: true when the code is one of its cases. */
bool lookalikeMarkOrBar(const Ctx &x, const Around &a) {
    const auto &[r, c, p, n, charH, reliable, kanjiCtx, alnumCtx, kataCtx] = a;
    const LineCodeSet &k = x.k;
    switch (c) {
        case 0x8181:
            x.to(0x93F1);
            return true;
        case 0x8183:
        case 0x8184:
            x.to(openingOrClosingAngle(c));
            return true;
        case 0x8146:
            if (x.w > x.h) x.to(kanjiCtx ? 0x93F1 : 0x836A);
            return true;
        case 0x814B:
        case 0x818B:
            x.to(k.isSymbolRow(x.prev) || isAlnumOf(k, x.prev) ? 0x818B : 0x814B);
            return true;
        case 0x817B:
        case 0x8F5C:
            x.to(x.h > 0.84f * charH ? 0x8F5C : 0x817B);
            return true;
        case 0x815B:
        case 0x817C:
        case 0x88EA: {
            if (twoColumnGaps(x.page, r)) {
                x.to(0x8163);
                return true;
            }
            if (!x.horizontal) return true;
            if (x.h >= 2 * x.w) {
                if (x.eitherIs(&LineCodeSet::isDigit)) {
                    x.to(0x8250);
                } else if (x.eitherIs(&LineCodeSet::isLatin)) {
                    x.to(0x8268);
                } else {
                    for (int32_t i = 0; i < std::min<int32_t>(r->candCount, CAND_MAX); ++i) {
                        if (isCodeIn(k.baseOf(r->code[i]), {0x8250, 0x8268, 0x828C})) {
                            promote(r, r->code[i]);
                            break;
                        }
                    }
                }
                return true;
            }
            x.to(kanjiCtx ? 0x88EA : alnumCtx ? 0x817C : 0x815B);
            return true;
        }
        case 0x8175:
            if (k.isLower(x.prev) && (k.isLower(x.next) || n == 0x8144)) x.to(0x8292);
            return true;
        case 0x8176:
            if (!k.isLatin(x.next) && (p == 0 || p == 0x8144)) x.to(0x828A);
            return true;
        default:
            return false;
    }
}

/* Whether the neighbour code (after r when after) is a kanji numeral. A bar read as 一 with a
 * digit on its far side is no numeral but a hyphen in a number (08-1-8, 6391-2091): the one
 * beside it stays a digit. */
bool numeralBeside(const Ctx &x, uint16_t code, bool after) {
    if (!isKanjiNumeralOf(x.k, code)) return false;
    if (!isBarCode(x.k.baseOf(code))) return true;
    const LINE_FLD *l = x.line;
    const RECG *bar = after ? recordAfter(x.fld, l, x.r) : recordBefore(x.fld, l, x.r);
    const RECG *beyond = bar == nullptr ? nullptr
                         : after        ? recordAfter(x.fld, l, bar)
                                        : recordBefore(x.fld, l, bar);
    return beyond == nullptr || !x.k.isDigit(beyond->code[0]);
}

/* A one, a capital I or a small l read as the neighbours and the box suggest. Return: true when the
 * code is one of its cases. */
bool lookalikeOneOrEll(const Ctx &x, const Around &a) {
    const auto &[r, c, p, n, charH, reliable, kanjiCtx, alnumCtx, kataCtx] = a;
    const LineCodeSet &k = x.k;
    switch (c) {
        case 0x8250:
        case 0x8268:
        case 0x828C: {
            if (isCodeIn(n, {0x834A, 0x82A9, 0x97CD})) {
                const LINE_FLD *l = x.line;
                const RECG *q = recordAfter(x.fld, l, r);
                const RECG *qq = q != nullptr ? recordAfter(x.fld, l, q) : nullptr;
                if (qq != nullptr && k.is(qq->code[0], 0x8C8E)) {
                    x.to(0x8250);
                    return true;
                }
            }
            if (numeralBeside(x, x.prev, false) || numeralBeside(x, x.next, true)) {
                x.to(0x817C);
            } else if (x.eitherIs(&LineCodeSet::isDigit)) {
                x.to(0x8250);
            } else if (x.eitherIs(&LineCodeSet::isLatin)) {
                x.to(x.eitherIs(&LineCodeSet::isLower) ? 0x828C : 0x8268);
            } else if (x.eitherIs(&LineCodeSet::isKana)) {
                x.to(0x815B);
            } else if (p != 0 && n != 0) {
                x.to(x.h > x.w ? 0x8250 : 0x817C);
            }
            return true;
        }
        default:
            return false;
    }
}

/* Katakana, hiragana and kanji look-alike pairs settled by their neighbours and size.
 * Return: true when the code is one of its cases. */
bool lookalikeKanaOrKanji(const Ctx &x, const Around &a) {
    const auto &[r, c, p, n, charH, reliable, kanjiCtx, alnumCtx, kataCtx] = a;
    const LineCodeSet &k = x.k;
    switch (c) {
        case 0x82D6:
            if (k.isKatakana(x.next)) x.to(0x8377);
            return true;
        case 0x82D7:
            if (kataCtx) x.to(0x8378);
            return true;
        case 0x82D8:
            if (isKatakanaWide(k, x.prev) || isKatakanaWide(k, x.next) ||
                isCodeIn(p, {0x815B, 0x817C}) || isCodeIn(n, {0x815B, 0x817C})) {
                x.to(0x8379);
            }
            return true;
        case 0x8377:
        case 0x8378:
        case 0x8379: {
            auto kanaLike = [&k](uint16_t code, uint16_t base) {
                return isKatakanaWide(k, code) || base == 0x815B || base == 0x817C;
            };
            if (c == 0x8377) {
                if (!kanaLike(x.next, n)) x.to(0x82D6);
            } else if (!kanaLike(x.prev, p) && !kanaLike(x.next, n)) {
                x.to(c == 0x8378 ? 0x82D7 : 0x82D8);
            }
            return true;
        }
        case 0x8347:
        case 0x8D48:
            if (isKanjiOf(k, x.prev) && isKanjiOf(k, x.next)) {
                x.to(0x8D48);
            } else if (kataCtx) {
                x.to(0x8347);
            } else {
                x.to(sizeMisfit(x, k.of(0x8D48)) < sizeMisfit(x, k.of(0x8347)) ? 0x8D48 : 0x8347);
            }
            return true;
        case 0x834A:
        case 0x97CD: {
            if (n == 0x8C8E || n == 0x8F8A) {
                const LINE_FLD *l = x.line;
                const RECG *q = recordAfter(x.fld, l, r);
                const bool tall = q != nullptr && x.h > 0.8f * boxHeight(q);
                x.to(tall ? 0x834A : 0x8395);
            } else if ((kataCtx || p == 0x815B || n == 0x815B) && !kanjiCtx) {
                x.to(0x834A);
            } else if (kanjiCtx) {
                x.to(0x97CD);
            }
            return true;
        }
        case 0x836A:
            if (p == 0x91E6) {
                x.to(0x93F1);
            } else if (!kataCtx && !isCodeIn(p, {0x815B, 0x817C}) &&
                       !isCodeIn(n, {0x815B, 0x817C})) {
                x.to(0x93F1);
                if (2 * x.w < x.h) x.to(0x8146);
            }
            return true;
        case 0x838D:
        case 0x8CFB: {
            const bool plain = !kataCtx && !isBarCode(p) && !isBarCode(n);
            if (x.horizontal) {
                if (plain && p != 0 && n != 0 &&
                    heightMisfit(x, k.of(0x8CFB)) < heightMisfit(x, k.of(0x838D))) {
                    x.to(0x8CFB);
                }
            } else if (plain && x.h > 0.9f * charH) {
                x.to(0x8CFB);
            }
            return true;
        }
        case 0x82E8:
        case 0x838A:
            if (r->dist[0] > reliable ? kataCtx : k.isKatakana(x.prev) && k.isKatakana(x.next)) {
                x.to(0x838A);
            }
            return true;
        default:
            return false;
    }
}

/* Latin letters, digits and small kana against their look-alikes. Return: true when the code is one
 * of its cases. */
bool lookalikeLetterOrSmallKana(const Ctx &x, const Around &a) {
    const auto &[r, c, p, n, charH, reliable, kanjiCtx, alnumCtx, kataCtx] = a;
    const LineCodeSet &k = x.k;
    switch (c) {
        case 0x8273:
        case 0x929A:
            if (r->dist[0] > 959) {
                if (x.eitherIs(&LineCodeSet::isLatin)) {
                    x.to(0x8273);
                } else if (kanjiCtx) {
                    x.to(0x929A);
                }
            }
            return true;
        case 0x8277:
            /* A Ｘ that ends a Latin word stays a letter: the ＦＡＸ of a number's label is
             * followed by the number's first digit when no space is recorded between them. */
            if (p != 0 && !k.isDigit(x.prev) && !k.isLatin(x.prev) && k.isDigit(x.next)) {
                x.to(0x817E);
            }
            return true;
        case 0x8258:
        case 0x8287:
            if (r->candCount < 2 || r->dist[1] >= 2 * r->dist[0]) return true;
            if (k.isLatin(x.prev) && k.isLatin(x.next)) {
                x.to(0x8287);
            } else if (p != 0 && !k.isDigit(x.prev) && k.isDigit(x.next)) {
                x.to(0x8258);
            }
            return true;
        case 0x826B:
            if (!x.horizontal && openedBefore(x.fld, x.line, r, k.of(0x8175), k.of(0x8176))) {
                x.to(0x8176);
            }
            return true;
        case 0x82C1:
        case 0x82C2: {
            const float cw = x.line->lineWord[LINE_CHAR_W];
            if (charH > 0 && x.h > 0 && 2 * cw / charH > 3.0f * x.w / x.h) x.to(0x82E8);
            return true;
        }
        case 0x82B1:
            if (x.horizontal && 3 * x.w < x.h) x.to(0x8146);
            return true;
        default:
            return false;
    }
}

bool isGreekOrCyrillicLetter(const LineCodeSet &k, uint16_t c) {
    return k.inSpan(c, 0x839F, 0x83D6) || k.inSpan(c, 0x8440, 0x8491);
}

/* A Greek or Cyrillic letter beside a Latin letter, with no Greek or Cyrillic neighbour, is the
 * Latin letter of its candidates that looks like it (Т and Ｔ, о and ｏ): a word does not mix
 * the scripts. μ and Ω stay, as unit signs after a number or before a Latin unit. Return: true
 * when the code is one of its cases. */
bool lookalikeForeignLetter(const Ctx &x, const Around &a) {
    const auto &[r, c, p, n, charH, reliable, kanjiCtx, alnumCtx, kataCtx] = a;
    const LineCodeSet &k = x.k;
    if (!isGreekOrCyrillicLetter(k, x.c)) return false;
    if (c == 0x83CA || c == 0x83B6) return true;
    if (isGreekOrCyrillicLetter(k, x.prev) || isGreekOrCyrillicLetter(k, x.next)) return true;
    if (!x.eitherIs(&LineCodeSet::isLatin)) return true;
    const int32_t count = std::min<int32_t>(r->candCount, CAND_MAX);
    for (int32_t i = 1; i < count; ++i) {
        if (k.isLatin(r->code[i])) {
            promote(r, r->code[i]);
            break;
        }
    }
    return true;
}

/* A look-alike code of the record promoted where its box and neighbours call for it; each
 * group of codes is settled by the first step that knows it. */
void lookalikeOne(const Ctx &x) {
    const LineCodeSet &k = x.k;
    const Around a{x.r,
                   x.cb,
                   x.pb,
                   x.nb,
                   static_cast<float>(x.line->lineWord[LINE_CHAR_H]),
                   x.line->lineWord[LINE_RELIABLE_DIST],
                   isKanjiOf(k, x.prev) || isKanjiOf(k, x.next),
                   isAlnumOf(k, x.prev) || isAlnumOf(k, x.next),
                   x.eitherIs(&LineCodeSet::isKatakana)};
    if (lookalikeMarkOrBar(x, a)) return;
    if (lookalikeForeignLetter(x, a)) return;
    if (lookalikeOneOrEll(x, a)) return;
    if (lookalikeKanaOrKanji(x, a)) return;
    lookalikeLetterOrSmallKana(x, a);
}

/* ---- fixMarksAndSmallKana ---- */

/* Rows of the box grouped by their ink: [first row, last row] of each group, top first. */
std::vector<std::pair<int32_t, int32_t>> rowGroups(const CharPage *page, const RECG *r,
                                                   std::vector<int32_t> &rows) {
    const int32_t h = boxHeight(r);
    rows.assign(static_cast<size_t>(std::max(h, 0)), 0);
    std::vector<std::pair<int32_t, int32_t>> groups;
    if (h <= 0 || page == nullptr || page->data == nullptr) return groups;
    const CPict view = pageRecordView(page);
    const int32_t box[4] = {r->box[0], r->box[1], boxWidth(r), h};
    addBoxRowInk(box, rows.data(), &view);
    for (int32_t y = 0; y < h; ++y) {
        const bool joins =
            y > 0 && (rows[y] == 0) == (rows[y - 1] == 0) && std::abs(rows[y] - rows[y - 1]) < 3;
        if (joins) {
            groups.back().second = y;
        } else {
            groups.push_back({y, y});
        }
    }
    return groups;
}

void strokeByRows(const Ctx &x) {
    RECG *r = x.r;
    std::vector<int32_t> rows;
    const auto groups = rowGroups(x.page, r, rows);
    if (groups.empty()) return;
    const float reach = static_cast<float>(groups.front().second + 1) / x.h;
    const bool oneReach = reach <= 0.25f || reach >= 0.8f;
    if (boxInkPercent(x.page, r) <= 27.0f) {
        if (groups.size() == 1 && x.h <= 2.4f * x.w) {
            x.to(0x815E);
        } else if (oneReach) {
            x.to(0x8250);
        } else if (reach >= 0.5f) {
            x.to(0x8149);
        }
        return;
    }
    if ((x.cb == 0x8149 || x.cb == 0x8250) && oneReach) {
        x.to(0x8250);
        return;
    }
    if (!x.horizontal) {
        if (x.cb == 0x8149 && groups.size() == 1) x.to(0x815B);
        return;
    }
    if (!x.k.strokeMayBeSmallI) return;
    const int32_t lineTop = x.line->box[1], lineH = x.line->box[3] - x.line->box[1] + 1;
    if (4 * (r->box[1] - lineTop) > lineH) return;
    for (const auto &g : groups) {
        if (rows[g.first] == 0 && 2 * g.first < x.h && g.first > 0) {
            x.to(0x8289);
            return;
        }
    }
}

/* The voiced (semi-voiced) form of the kana before a mark as a base character, or 0 when it
 * takes none; k is the kana as a base character. */
uint16_t voicedOf(uint16_t k, bool semi) {
    if (semi) {
        if (k == 0x82D6) return 0x8379;
        return isCodeIn(k, {0x836E, 0x8371, 0x8374, 0x8377, 0x837A}) ? static_cast<uint16_t>(k + 2)
                                                                     : 0;
    }
    switch (k) {
        case 0x82D6:
            return 0x8378;
        case 0x97CD:
            return 0x834B;
        case 0x966D:
            return 0x8368;
        case 0x8345:
            return 0x8394;
        default:
            break;
    }
    const bool takes = isCodeIn(
        k, {0x834A, 0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C,
            0x835E, 0x8360, 0x8363, 0x8365, 0x8367, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A});
    return takes ? static_cast<uint16_t>(k + 1) : 0;
}

/* A voicing mark joined into the kana before it: true when joined (the mark is freed). */
bool joinVoicingMark(const Ctx &x, bool semi) {
    const LineCodeSet &k = x.k;
    RECG *mark = x.r;
    RECG *kana = x.prevRecord();
    if (kana == nullptr) return false;
    const uint16_t base = voicedOf(k.baseOf(kana->code[0]), semi);
    const uint16_t to = base != 0 ? k.of(base) : kNoLineCode;
    if (to == kNoLineCode) return false;
    const float kw = static_cast<float>(scaleByCodeWidth(kana->code[0], boxWidth(kana)));
    const float kh = static_cast<float>(scaleByCodeHeight(kana->code[0], boxHeight(kana)));
    const float jointH = static_cast<float>(std::max(kana->box[3], mark->box[3]) -
                                            std::min(kana->box[1], mark->box[1]) + 1);
    const float mw = static_cast<float>(x.w);
    if (!(kh > 1.7f * mw || jointH > 1.7f * mw)) return false;
    if (static_cast<float>(mark->box[0] - kana->box[2]) > kh / 4) return false;
    if (!semi && mw > 0.7f * kw) return false;
    unionInto(kana, mark);
    promote(kana, to);
    dropRecord(mark);
    return true;
}

/* The marks joined as a voicing mark: “ and ”, and ゛ where the build joins it. */
bool isVoicingMark(const LineCodeSet &k, uint16_t b) {
    return b == 0x8167 || b == 0x8168 || (b == 0x814A && k.joinsVoicingMarkGlyph);
}

bool takesSmallYa(uint16_t b) {
    return isCodeIn(b, {0x82AB, 0x82AC, 0x82B5, 0x82B6, 0x82BF, 0x82C0, 0x82C9, 0x82D0, 0x82D1,
                        0x82D2, 0x82DD, 0x82E8});
}

bool takesSmallKatakanaYa(uint16_t b) {
    return isCodeIn(b, {0x834C, 0x834D, 0x8356, 0x8357, 0x8360, 0x8361, 0x836A, 0x8371, 0x8372,
                        0x8373, 0x837E, 0x838A});
}

bool isOpenerNeighbour(uint16_t b) {
    return b == 0x8171 || b == 0x8183 || b == 0x82AD;
}

bool afterKanjiOrHiragana(const LineCodeSet &k, uint16_t p) {
    return isKanjiOf(k, p) || k.isHiragana(p);
}

/* The base character of the closing angle ahead of recg (0x8172 or 0x8184), or 0. */
uint16_t closingAngleBase(const LineCodeSet &k, const FLD *fld, const LINE_FLD *line,
                          const RECG *recg) {
    if (line == nullptr || recg == nullptr) return 0;
    for (const RECG *q = recordAfter(fld, line, recg); q != nullptr;
         q = recordAfter(fld, line, q)) {
        const uint16_t b = k.baseOf(q->code[0]);
        if (b == 0x8171 || b == 0x8183) return 0;
        if (b == 0x8172 || b == 0x8184) return b;
    }
    return 0;
}

/* One record; r moves on when the record was joined into the one before it. */
void marksOne(const Ctx &x, RECG *&r) {
    const LineCodeSet &k = x.k;
    const uint16_t c = x.cb, p = x.pb, n = x.nb;
    if (c == 0x8149 || c == 0x8250 || c == 0x828C) {
        strokeByRows(x);
        return;
    }
    if (x.horizontal && isVoicingMark(k, c)) {
        RECG *kana = x.prevRecord();
        if (joinVoicingMark(x, false)) r = kana;
        return;
    }
    if (x.horizontal && c == 0x814B && k.joinsSemiVoicedMark) {
        RECG *kana = x.prevRecord();
        if (joinVoicingMark(x, true)) r = kana;
        return;
    }
    if (!x.horizontal) return;
    if (isCodeIn(c, {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7})) {
        if (!k.isHiragana(x.prev)) x.to(static_cast<uint16_t>(c + 1));
    } else if (isCodeIn(c, {0x82E1, 0x82E3, 0x82E5})) {
        if (!takesSmallYa(p)) x.to(static_cast<uint16_t>(c + 1));
    } else if (isCodeIn(c, {0x8340, 0x8342, 0x8344, 0x8346, 0x8348})) {
        if (!k.isKatakana(x.prev)) x.to(static_cast<uint16_t>(c + 1));
    } else if (isCodeIn(c, {0x8383, 0x8385, 0x8387})) {
        if (k.isKatakana(x.prev) && p != 0x8394 && !takesSmallKatakanaYa(p)) {
            x.to(static_cast<uint16_t>(c + 1));
        }
    } else if (c == 0x836D) {
        const bool before = p == 0x8146 || p == 0x815E || isAlnumOf(k, x.prev);
        const bool after = n == 0x815E || n == 0x836D || isAlnumOf(k, x.next);
        if (before && after) x.to(0x815E);
    } else if (c == 0x838D || c == 0x8CFB) {
        if (x.eitherIs(&LineCodeSet::isDigit) && !x.eitherIs(&LineCodeSet::isKatakana) &&
            3 * x.w < 2 * x.h) {
            x.to(0x824F);
        }
    } else if (c == 0x9E48) {
        if (n != 0x8171 && n != 0x82AD) x.to(0x93FA);
    } else if (c == 0x8171) {
        if (afterKanjiOrHiragana(k, x.prev) && closingAngleBase(k, x.fld, x.line, r) == 0) {
            x.to(0x82AD);
        } else if (isOpenerNeighbour(p) || isOpenerNeighbour(n)) {
            x.to(0x8183);
        }
    } else if (c == 0x8183) {
        if (isOpenerNeighbour(p) || isOpenerNeighbour(n)) return;
        const uint16_t closing = closingAngleBase(k, x.fld, x.line, r);
        if (closing != 0) {
            x.to(static_cast<uint16_t>(closing - 1));
        } else if (afterKanjiOrHiragana(k, x.prev)) {
            x.to(0x82AD);
        }
    } else if (c == 0x82AD) {
        if (afterKanjiOrHiragana(k, x.prev) || k.isHiragana(x.next)) return;
        const uint16_t closing = closingAngleBase(k, x.fld, x.line, r);
        if (closing != 0) {
            x.to(static_cast<uint16_t>(closing - 1));
        } else if (n == 0x8183 || n == 0x8171 ||
                   (k.bracketBeforeSmallA && (p == 0x8183 || p == 0x8171))) {
            x.to(0x8183);
        }
    }
}

bool usable(const LINE_FLD *line, const RECG *head, const RECG *first) {
    return line != nullptr && head != nullptr && first != nullptr;
}

}  // namespace

int repairResultMergesIn(const LineCodeSet &k, const CharPage *page, FLD *fld, LINE_FLD *line,
                         RECG *head, RECG *first) {
    if (!usable(line, head, first)) return ENG_OK;
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        if (skipped(fld, r, false)) continue;
        const Ctx x = makeCtx(k, page, fld, line, head, r);
        const int status = repairOne(x, r);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

int fixLookalikesByContextIn(const LineCodeSet &k, const CharPage *page, FLD *fld, LINE_FLD *line,
                             RECG *head, RECG *first) {
    if (!usable(line, head, first)) return ENG_OK;
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        if (skipped(fld, r, true)) continue;
        lookalikeOne(makeCtx(k, page, fld, line, head, r));
    }
    return ENG_OK;
}

int fixMarksAndSmallKanaIn(const LineCodeSet &k, const CharPage *page, FLD *fld, LINE_FLD *line,
                           RECG *head, RECG *first) {
    if (!usable(line, head, first)) return ENG_OK;
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        if (skipped(fld, r, false)) continue;
        marksOne(makeCtx(k, page, fld, line, head, r), r);
    }
    return ENG_OK;
}

int fixAngleBracketsIn(const LineCodeSet &k, LINE_FLD *line, RECG *head, RECG *first) {
    if (!usable(line, head, first)) return ENG_OK;
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        if (skipped(nullptr, r, true)) continue;
        const uint16_t b = k.baseOf(r->code[0]);
        if (b == 0x8183 || b == 0x8184) promoteBase(k, r, openingOrClosingAngle(b));
    }
    return ENG_OK;
}

int findClosingAngleIn(const LineCodeSet &k, const FLD *fld, const LINE_FLD *line,
                       const RECG *recg) {
    const uint16_t b = closingAngleBase(k, fld, line, recg);
    return b != 0 ? k.of(b) : 0;
}

}  // namespace eng

int repairResultMerges(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first) {
    return eng::repairResultMergesIn(eng::lineCodeSet(), page, fld, line, head, first);
}

int fixLookalikesByContext(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
                           RECG *first) {
    return eng::fixLookalikesByContextIn(eng::lineCodeSet(), page, fld, line, head, first);
}

int fixMarksAndSmallKana(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first) {
    return eng::fixMarksAndSmallKanaIn(eng::lineCodeSet(), page, fld, line, head, first);
}

int rerecogLineFromRecg(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *recg) {
    return fixLookalikesByContext(page, fld, line, head, recg);
}

int fixNarrowSymbolsFromRecg(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
                             RECG *recg) {
    return fixMarksAndSmallKana(page, fld, line, head, recg);
}

int findClosingAngle(const FLD *fld, const LINE_FLD *line, const RECG *recg) {
    return eng::findClosingAngleIn(eng::lineCodeSet(), fld, line, recg);
}
