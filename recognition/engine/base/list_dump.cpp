/*
 * list_dump.cpp: debug dumps of the result lists.
 *
 *   printRecg, printLineFld, printFldList, printFldListToStdout, printResultFields,
 *   printLineFldToStdout, printRecgList
 *
 * Each text block starts after an empty line; "%p" prints node addresses. A null stream
 * writes to standard output.
 */
#include <cstdio>

#include "enomen.h"
#include "result_file.h"
#include "result_rings.h"

namespace {

using eng::kPassNew;

FILE *streamOr(FILE *out) {
    return out != nullptr ? out : stdout;
}

const void *ptr(const void *p) {
    return p;
}

// The alternatives of owner with the prefix "  ": for PASS -1 the Dp chain up to a null Dp or
// the list head, otherwise the ring from Dp through Np back to the owner.
void printAlternatives(FILE *out, const RECG *owner, const RECG *head) {
    const RECG *first = owner->Dp;
    if (first == nullptr) return;
    if (owner->PASS == kPassNew) {
        for (const RECG *r = first; r != nullptr && r != head; r = r->Dp) {
            printRecg(out, r, "  ");
            if (r->Dp == first) break;
        }
        return;
    }
    const RECG *r = first;
    do {
        printRecg(out, r, "  ");
        r = r->Np;
    } while (r != nullptr && r != owner && r != first);
}

void printFldFields(FILE *out, const FLD *f) {
    std::fprintf(out,
                 "Fbox(%4d,%4d)-(%4d,%4d) row[%d] col[%d] tblX[%d] tblY[%d] tblWidth[%d] "
                 "tblHeight[%d] alignX[%d] alignY[%d] cellConnectGroup[%d] "
                 "enclose[%d,%d,%d,%d] lineThickness[%d] cellThickness[%d,%d,%d,%d] rectW[%d] "
                 "rectH[%d] interW[%d] lineH[%d] flag[%d]\n",
                 f->Fbox[0], f->Fbox[1], f->Fbox[2], f->Fbox[3], f->row, f->col, f->tblX, f->tblY,
                 f->tblWidth, f->tblHeight, f->alignX, f->alignY, f->cellConnectGroup,
                 f->enclose[0], f->enclose[1], f->enclose[2], f->enclose[3], f->lineThickness,
                 f->cellThickness[0], f->cellThickness[1], f->cellThickness[2], f->cellThickness[3],
                 f->rectW, f->rectH, f->interW, f->lineH, f->flag);
}

}  // namespace

/*
 * printRecg
 *   in: out, the stream; recg; prefix, a text put before the line (null: none)
 * Notes:
 *   1. The first candidate prints as two characters, lead byte first.
 */
void printRecg(FILE *out, const RECG *recg, const char *prefix) {
    out = streamOr(out);
    if (recg == nullptr) return;
    const char code[3] = {static_cast<char>(recg->code[0] >> 8),
                          static_cast<char>(recg->code[0] & 0xFF), '\0'};
    std::fprintf(out, "\n%s    [%s](%d):(%2d,%2d)-(%2d,%2d) P[%p] Np[%p] Bp[%p] Dp[%p] PASS[%d]\n",
                 prefix != nullptr ? prefix : "", code, recg->dist[0], recg->box[0], recg->box[1],
                 recg->box[2], recg->box[3], ptr(recg), ptr(recg->Np), ptr(recg->Bp), ptr(recg->Dp),
                 recg->PASS);
}

/*
 * printLineFld
 *   in: out; line
 * Notes:
 *   1. The line, then every character of Rp with its alternatives, then every character of
 *      Rrp, each list under its banner.
 */
void printLineFld(FILE *out, const LINE_FLD *line) {
    out = streamOr(out);
    if (line == nullptr) return;
    std::fprintf(out, "\n   LINE:(%2d,%2d)-(%2d,%2d) P[%p] Np[%p] Bp[%p] Rp[%p] Rrp[%p]$$\n",
                 line->box[0], line->box[1], line->box[2], line->box[3], ptr(line), ptr(line->Np),
                 ptr(line->Bp), ptr(line->Rp), ptr(line->Rrp));
    std::fprintf(out, "\n   ****************** RP ***********************\n");
    if (const RECG *head = line->Rp; head != nullptr) {
        for (const RECG *r = head->Np; r != head; r = r->Np) {
            printRecg(out, r, "");
            printAlternatives(out, r, head);
        }
    }
    std::fprintf(out, "\n   ****************** RRP ***********************\n");
    if (const RECG *head = line->Rrp; head != nullptr) {
        for (const RECG *r = head->Np; r != head; r = r->Np) printRecg(out, r, "");
    }
}

/*
 * printFldList
 *   in: out; head, a field list (null prints the record sizes only)
 */
void printFldList(FILE *out, const FLD *head) {
    out = streamOr(out);
    std::fprintf(out, "\n** sizeof FLD[%d] sizeof LINE_FLD[%d] sizeof RECG[%d] **\n",
                 static_cast<int>(sizeof(FLD)), static_cast<int>(sizeof(LINE_FLD)),
                 static_cast<int>(sizeof(RECG)));
    if (head == nullptr) return;
    for (const FLD *f = head->Np; f != head; f = f->Np) {
        std::fprintf(out, "\n** FLD[%d][%d] P[%p] Np[%p] Bp[%p] Lp[%p] delfld[%p] delp[%p]**\n",
                     f->row, f->col, ptr(f), ptr(f->Np), ptr(f->Bp), ptr(f->Lp), ptr(f->delfld),
                     ptr(f->delp));
        printFldFields(out, f);
        if (const FLD *dh = f->delfld; dh != nullptr) {
            for (const FLD *d = dh->Np; d != dh; d = d->Np) {
                std::fprintf(out, "\n   DELFLD:(%2d,%2d)-(%2d,%2d) P[%p] Np[%p] Bp[%p]\n",
                             d->Fbox[0], d->Fbox[1], d->Fbox[2], d->Fbox[3], ptr(d), ptr(d->Np),
                             ptr(d->Bp));
            }
        }
        if (const RECG *ph = f->delp; ph != nullptr) {
            for (const RECG *p = ph->Np; p != ph; p = p->Np) {
                std::fprintf(out, "\n   DELP:(%2d,%2d)-(%2d,%2d) P[%p] Np[%p] Bp[%p]\n", p->box[0],
                             p->box[1], p->box[2], p->box[3], ptr(p), ptr(p->Np), ptr(p->Bp));
            }
        }
        if (const LINE_FLD *lh = f->Lp; lh != nullptr) {
            for (const LINE_FLD *l = lh->Np; l != lh; l = l->Np) printLineFld(out, l);
        }
    }
}

/* printFldListToStdout: a banner, then printFldList to standard output. */
void printFldListToStdout(const FLD *head) {
    std::fprintf(stdout, "\n***** Print sRec ********\n");
    printFldList(stdout, head);
}

/* printResultFields: the second list of the result history's kept CellStruct, as above. */
void printResultFields(void) {
    const CellStruct *kept = keptResultCellStruct();
    printFldListToStdout(kept != nullptr ? kept->layoutFld : nullptr);
}

/* printLineFldToStdout: printLineFld to standard output. */
void printLineFldToStdout(const LINE_FLD *line) {
    printLineFld(stdout, line);
}

/* printRecgList: a banner and every RECG of the list to standard output; null prints nothing. */
void printRecgList(const RECG *head) {
    if (head == nullptr) return;
    std::fprintf(stdout, "\n   ****************** Recg List ***********************\n");
    for (const RECG *r = head->Np; r != head; r = r->Np) printRecg(stdout, r, "");
}
