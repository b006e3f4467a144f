/*
 * wide_symbols.cpp: boxes that read as wide symbols (0x8187, or poorly as 0x878A to 0x878C)
 * usually hold two characters: a merged record is undone into its pieces, any other box is cut
 * in halves when its right half reads as a character.
 *
 *   splitWideSymbolBoxes, eng::splitWideSymbolBoxesBy, copyRecgChainPrefix
 *
 * A build may choose which readings count as wide symbols (eng::splitWideSymbolBoxesBy).
 */
#include <cstring>

#include "enomen.h"
#include "build_forms.h"
#include "line_recg_internal.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace {

constexpr int16_t kPoorReading = 1700;
constexpr int16_t kSplitAbove = 239;

bool readsAsWideSymbol(const RECG *q) {
    const uint16_t code = q->code[0];
    if (code == 0x8187) return true;
    return code >= 0x878A && code <= 0x878C && q->dist[0] > kPoorReading;
}

/* Frees n records linked by Np from first. */
void freeCopies(RECG *first, int32_t n) {
    for (int32_t i = 0; i < n && first != nullptr; ++i) {
        RECG *next = first->Np;
        freeRecg(first);
        first = next;
    }
}

/* The members of q's ring (q owning it with PASS 60); 0 for none or a broken ring. */
int32_t ringLength(const RECG *q) {
    int32_t n = 0;
    for (const RECG *m = q->Dp; m != nullptr && m != q; m = m->Np) {
        if (++n > 0x7FFF) return 0;
    }
    return n;
}

/*
 * Undoes a merged record whose pieces read well: q takes the first piece's copy and place, the
 * other copies follow it, the ring is freed. *resume receives the record to go on from.
 * Return: 1; -110 no record for the copies.
 */
int undoMergedBox(RECG *q, RECG **resume) {
    *resume = q->Np;
    const int32_t n = ringLength(q);
    if (n == 0) return ENG_OK;
    RECG *copies = copyRecgChainPrefix(q->Dp, n);
    if (copies == nullptr) return LINE_RECG_NO_MEMORY;
    if (copies->dist[0] > kPoorReading) {
        freeCopies(copies, n);
        return ENG_OK;
    }
    RECG *const prev = q->Bp;
    RECG *const next = q->Np;
    RECG *last = copies->Bp;
    RECG *const second = n > 1 ? copies->Np : nullptr;
    freeRecgAltRing(q->Dp, q);
    std::memcpy(q, copies, sizeof *q);
    q->Bp = prev;
    q->Dp = nullptr;
    freeRecg(copies);
    if (second == nullptr) {
        last = q;
    } else {
        q->Np = second;
        second->Bp = q;
    }
    last->Np = next;
    next->Bp = last;
    *resume = next;
    return ENG_OK;
}

/*
 * Cuts q at its middle column when its right half reads as a character: q becomes the left
 * half (alternatives dropped, PASS -1 or 10), the right half a new record after it. *resume
 * receives the record to go on from. Return: 1; -110; fitRecgBoxToInk's or recogCharBox's
 * failing status.
 */
int splitInHalves(CPict *page, LINE_FLD *line, RECG *head, RECG *q, RECG **resume) {
    *resume = q->Np;
    const int32_t x = q->box[2] - eng::boxWidth(q) / 2;
    RECG *right = allocRecg();
    if (right == nullptr) return LINE_RECG_NO_MEMORY;
    std::memcpy(right, q, sizeof *right);
    right->Dp = nullptr;
    right->box[0] = x + 1;
    right->Bp = q;
    right->Np = q->Np;
    q->Np->Bp = right;
    q->Np = right;
    int status = fitRecgBoxToInk(page, right);
    if (status == ENG_OK) status = recogCharBox(page, right, line, 1);
    if (status != ENG_OK) return status;
    if (right->dist[0] > kPoorReading) {
        q->Np = right->Np;
        right->Np->Bp = q;
        freeRecg(right);
        return ENG_OK;
    }
    if (q->Dp != nullptr) {
        freeRecgAltChain(head, q->Dp);
        q->Dp = nullptr;
    }
    q->box[2] = x;
    status = fitRecgBoxToInk(page, q);
    if (status == ENG_OK) status = recogCharBox(page, q, line, 1);
    if (status != ENG_OK) return status;
    q->PASS = q->PASS == SEG_PASS_RECUT_PIECE ? SEG_PASS_RECUT_PIECE : SEG_PASS_UNDECIDED;
    *resume = right->Np;
    return ENG_OK;
}

}  // namespace

RECG *copyRecgChainPrefix(const RECG *first, int32_t n) {
    if (first == nullptr || n < 1) return nullptr;
    RECG *head = nullptr, *last = nullptr;
    const RECG *source = first;
    for (int32_t i = 0; i < n && source != nullptr; ++i, source = source->Np) {
        RECG *copy = allocRecg();
        if (copy == nullptr) {
            freeCopies(head, i);
            return nullptr;
        }
        std::memcpy(copy, source, sizeof *copy);
        copy->Dp = nullptr;
        copy->Bp = last;
        if (last != nullptr) last->Np = copy;
        if (head == nullptr) head = copy;
        last = copy;
    }
    head->Bp = last;
    return head;
}

int splitWideSymbolBoxes(const CharPage *page, LINE_FLD *line, RECG *head, RECG *first) {
    return eng::splitWideSymbolBoxesBy(readsAsWideSymbol, page, line, head, first);
}

int eng::splitWideSymbolBoxesBy(bool (*readsAsWide)(const RECG *), const CharPage *page,
                                LINE_FLD *line, RECG *head, RECG *first) {
    if (page == nullptr || head == nullptr) return LINE_RECG_BAD_INPUT;
    CPict view = eng::pageRecordView(page);
    for (RECG *q = first != nullptr ? first : head->Np; q != head;) {
        RECG *resume = q->Np;
        int status = ENG_OK;
        if (readsAsWide(q)) {
            if (q->PASS == SEG_PASS_MERGED) {
                status = undoMergedBox(q, &resume);
            } else if (q->dist[0] > kSplitAbove) {
                status = splitInHalves(&view, line, head, q, &resume);
            }
        }
        if (status != ENG_OK) return status;
        q = resume;
    }
    return ENG_OK;
}
