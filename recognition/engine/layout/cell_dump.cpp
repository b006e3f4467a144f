/*
 * cell_dump.cpp: a debug dump of a CellStruct with what the layout sets in its fields.
 *
 *   printCellStruct
 *
 * Built on the frame's list dumps (printFldList), which print node addresses; the mode bytes
 * the layout sets, the lines' character-kind words, the characters' component groups and the
 * sub-fields follow each list.
 */
#include <cstdio>

#include "block_steps.h"
#include "enomen.h"

namespace {

void printFields(FILE *out, const FLD *head, int depth);

void printModes(FILE *out, const FLD *head, int depth) {
    if (head == nullptr) return;
    std::fprintf(out, "\n%*s-- modes --\n", 2 * depth, "");
    for (const FLD *f = head->Np; f != head; f = f->Np) {
        const fmode &m = f->mode;
        std::fprintf(out,
                     "%*sFLD[%d][%d] formStyle[%d] areaType[%d] letterDir[%d] judgeKeisen[%d] "
                     "hline[%d] vline[%d] charKind[%d] lines[%d] subfld[%d]\n",
                     2 * depth, "", f->row, f->col, m.formStyle, m.areaType, m.letterDir,
                     m.judgeKeisen, m.hline, m.vline, m.charKind, countLineFld(f->Lp),
                     countFld(f->subfld));
        if (const LINE_FLD *lh = f->Lp) {
            for (const LINE_FLD *l = lh->Np; l != lh; l = l->Np) {
                std::fprintf(out, "%*s  LINE kindWord[%d] groups[", 2 * depth, "", l->lineWord[7]);
                if (const RECG *rh = l->Rp) {
                    for (const RECG *r = rh->Np; r != rh; r = r->Np) {
                        std::fprintf(out, r == rh->Np ? "%d" : " %d", r->recgWordA);
                    }
                }
                std::fprintf(out, "]\n");
            }
        }
        if (f->subfld != nullptr) {
            std::fprintf(out, "%*sSUBFLD of FLD[%d][%d]\n", 2 * depth, "", f->row, f->col);
            printFields(out, f->subfld, depth + 1);
        }
    }
}

void printFields(FILE *out, const FLD *head, int depth) {
    printFldList(out, head);
    printModes(out, head, depth);
}

}  // namespace

/* printCellStruct: see block_steps.h. */
void printCellStruct(FILE *out, const CellStruct *cells) {
    if (out == nullptr) out = stdout;
    if (cells == nullptr) return;
    const struct {
        const char *name;
        const FLD *head;
    } lists[] = {{"userFld", cells->userFld},
                 {"layoutFld", cells->layoutFld},
                 {"hRuleFld", cells->hRuleFld},
                 {"vRuleFld", cells->vRuleFld},
                 {"restoreFld", cells->restoreFld}};
    for (const auto &list : lists) {
        std::fprintf(out, "\n==== %s: %d fields ====\n", list.name, countFld(list.head));
        printFields(out, list.head, 0);
    }
}
