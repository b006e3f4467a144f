/*
 * sel_records.h: field selection's working copy of a card and the order it walks a card in.
 *
 *   Records    SEL_CAND, SEL_CHAR, SEL_LINE, SEL_ITEM, SEL_ENTRY
 *   Walk       isZeroBox, forEachItemLine, forEachItemRecg
 *   Building   countRecgLines, buildSelItems, freeSelLineArrays, freeSelItems, initSelLine
 *
 * Field selection copies the engine's FLD / LINE_FLD / RECG lists into one SEL_ITEM per text
 * line, runs its passes on the copies and writes the decisions back. Every pass walks the
 * fields from the head's Np, each field's Lp lines and each line's Rrp characters in list
 * order, and takes only lines with a character list (Rrp not null) and a rectangle that is not
 * all zero, and characters whose rectangle is not all zero; so item i and character j of the
 * copies always name the same line and RECG.
 */
#ifndef WQS_SEL_RECORDS_H
#define WQS_SEL_RECORDS_H

#include <cstdint>

#include "enomen.h"

namespace wqs {

constexpr int kMaxCands = 10;
/* Characters of a line the per-line classification works on. */
constexpr int kMaxLineEntries = 500;

/* One candidate of a character. */
struct SEL_CAND {
    char str[3]; /* the code as a two-byte string: high byte, low byte, NUL */
    uint16_t code;
    uint16_t repl; /* a replacement code a pass proposes, 0 for none */
    uint16_t dist;
};

/* One character. */
struct SEL_CHAR {
    uint8_t candCount;
    uint8_t nearCount; /* leading candidates within 1.4 times the best distance */
    uint8_t kind;      /* starts as the RECG's kind code */
    SEL_CAND cand[kMaxCands];
};

/* One text line: count characters and a zero one behind them. */
struct SEL_LINE {
    int32_t count;
    int16_t dir; /* the field's letterDir */
    SEL_CHAR *chars;
};

/* One item, a text line; the item array has one zero element more than there are items. */
struct SEL_ITEM {
    SEL_LINE *line;
    int16_t fieldClass; /* the field's charKind word */
    uint8_t *lineKind;  /* one byte: the line's dominant kind */
};

/* One character of the per-line classification: 5 bytes, code readable as a string. */
struct SEL_ENTRY {
    char kind;     /* ' ' undecided */
    uint8_t fixed; /* 1 when a rule fixed the code */
    char code[2];  /* lead byte first; "　" while undecided */
    char zero;
};
static_assert(sizeof(SEL_ENTRY) == 5);

/* True when all four sides are 0. */
inline bool isZeroBox(const int32_t box[4]) {
    return box[0] == 0 && box[1] == 0 && box[2] == 0 && box[3] == 0;
}

/* Calls visit(fld, line) for every line a pass takes, in walk order. */
template <class Visit>
void forEachItemLine(FLD *head, Visit visit) {
    if (head == nullptr) return;
    for (FLD *f = head->Np; f != nullptr && f != head; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != nullptr && l != f->Lp; l = l->Np) {
            if (l->Rrp != nullptr && !isZeroBox(l->box)) visit(f, l);
        }
    }
}

/* Calls visit(recg) for every character of a line a pass takes, in list order. */
template <class Visit>
void forEachItemRecg(LINE_FLD *line, Visit visit) {
    if (line->Rrp == nullptr) return;
    for (RECG *r = line->Rrp->Np; r != nullptr && r != line->Rrp; r = r->Np) {
        if (!isZeroBox(r->box)) visit(r);
    }
}

/* The number of lines a pass takes, over all fields. */
int countRecgLines(FLD *head);

/*
 * buildSelItems: the item array of a card.
 *   out: items (count + 1 elements, the last zero; null when there are no items), count
 *   Return: 1 (also for no list or no line with characters); -111 when an allocation fails,
 *           with everything built so far released
 */
int buildSelItems(FLD *head, SEL_ITEM **items, int *count);

/* Releases the character array of a line and empties it. Null is ignored. */
void freeSelLineArrays(SEL_LINE *line);
/* Releases every item's records and the array. */
void freeSelItems(SEL_ITEM *items, int count);
/* A line with no characters. */
void initSelLine(SEL_LINE *line);

}  // namespace wqs

#endif
