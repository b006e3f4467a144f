/*
 * lattice_drivers.cpp: the drivers of the lattice path over fields, lines and page rectangles.
 *
 *   Fields       recogFldListByLattice, recogOneFldByLattice (eng::recogFldListByLatticeAs,
 *                eng::recogOneFldByLatticeAs with the build's LatticeForm)
 *   Lines        recogFldLinesByLattice, finishLineByLattice, recogAltChainEng
 *   Rectangles   recogRectToRecgList
 *
 * A field is read in three passes: every line is prepared and cut (recogLineByLattice), then
 * each line's alternatives are classified, its best path becomes the result list and the Latin
 * candidate rules run over it, and finally the field is finished (spaces, line ends) and its
 * italic words are straightened (recogFldByLattice). A rectangle of the page is laid out as one
 * user field and read the same way; its characters are handed to the caller as one chain.
 */
#include <vector>

#include "engine_state.h"
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "segmentation/lattice_stage.h"
#include "classifiers/spelling_stage.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"
#include "layout/layout_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

bool hasNodes(const FLD *head) {
    return head != nullptr && head->Np != head;
}
bool hasNodes(const LINE_FLD *head) {
    return head != nullptr && head->Np != head;
}

/* One line read through the lattice path (with the working list's geometry measured first when
 * measure is set): 1 or the first failing status. */
int readLine(const eng::LatticeForm &form, CPict *image, const FLD *fld, LINE_FLD *line,
             bool measure) {
    auto fit = form.fitLine != nullptr ? form.fitLine : measureLatinLine;
    RECG *work = line->Rp;
    if (work != nullptr) {
        for (RECG *r = work->Np; r != work; r = r->Np) {
            const int status = recogAltChainEng(image, work, r, line);
            if (status != ENG_OK) return status;
        }
    }
    if (measure && work != nullptr) {
        const int status = fit(line, work, work->Np);
        if (status <= 0) return status;
    }
    freeRecgList(&line->Rrp);
    if (work != nullptr) {
        const int status = eng::buildBestPathChainEngBy(
            form.weighNode != nullptr ? form.weighNode : cutCostFactorEng, image, line, work,
            &line->Rrp);
        if (status != ENG_OK) return status;
    }
    RECG *result = line->Rrp;
    if (result == nullptr) return ENG_OK;
    int status = fit(line, result, result->Np);
    if (status <= 0) return status;
    using Rule = int (*)(CPict *, LINE_FLD *, RECG *, RECG *);
    for (Rule rule :
         {form.punctuation != nullptr ? form.punctuation : rulePunctuationByPosition,
          ruleDashAndStrokeGlyph, form.caseRule != nullptr ? form.caseRule : ruleCaseByTopLine,
          form.codeRule != nullptr ? form.codeRule : ruleCandByCode}) {
        status = rule(image, line, result, result->Np);
        if (status <= 0) return status;
    }
    status = ruleMergeMarks(image, line, result);
    if (status <= 0) return status;
    status = expandSequenceRecgs(fld, result, result->Np);
    if (status != ENG_OK) return status;
    for (RECG *r = result->Np; r != result; r = r->Np)
        if (r->PASS == SEG_PASS_LATTICE_PIECE) r->PASS = SEG_PASS_UNDECIDED;
    return ENG_OK;
}

/* Reads one text field: 1 or the first failing status. */
int readField(const eng::LatticeForm &form, FLD *fld, CPict *image, CellStruct *cells) {
    if (!hasNodes(fld->Lp) || checkFldLinesHaveChars(fld) == 1) return ENG_OK;
    int status;
    if (fld->mode.modeSpareA == 1) { /* keepKindSet */
        status = form.selectFieldKindSet(fld->mode.charKind);
        if (status <= 0) return status;
    }
    auto line_step = form.readLine != nullptr ? form.readLine : recogLineByLattice;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        status = line_step(line, &fld->mode, image);
        if (status <= 0) return status;
    }
    if (!hasNodes(fld->Lp)) return ENG_OK;
    const int lines = eng::recogFldLinesByLatticeAs(form, image, fld);
    if (form.finishField != nullptr) {
        /* A build with its own finishing stops at a failing line as at any other step. */
        if (lines <= 0) return lines;
        return form.finishField(fld, image, cells);
    }
    status = insertFldSpaces(fld, image, cells);
    if (status <= 0) return status;
    status = setLineEndFlags(fld);
    if (status <= 0) return status;
    recogFldByLattice(image, fld);
    return ENG_OK;
}

/* The sub-fields of a table group up to the first that already holds characters; after each
 * read sub-field spellTarget (the sub-field itself when null) is spelling-corrected when spell
 * is set: 1 or the first failing status. */
int readGroup(const eng::LatticeForm &form, FLD *group, CPict *image, CellStruct *cells,
              bool spell, FLD *spellTarget) {
    if (group->subfld == nullptr) return ENG_OK;
    for (FLD *sub = group->subfld->Np; sub != group->subfld; sub = sub->Np) {
        if (!hasNodes(sub->Lp)) continue;
        if (checkFldLinesHaveChars(sub) == 1) return ENG_OK;
        const int status = readField(form, sub, image, cells);
        if (status <= 0) return status;
        if (spell) spellCorrectFld(spellTarget != nullptr ? spellTarget : sub);
    }
    return ENG_OK;
}

bool readable(const FLD *fld) {
    const uint8_t area = fld->mode.areaType;
    return area == 100 || area == 102 || area == 103;
}

/* Moves every line's result chain of the list, in field and line order, to the end of *out. */
int collectResults(FLD *list, RECG **out) {
    for (FLD *fld = list->Np; fld != list; fld = fld->Np) {
        for (FLD *owner : {fld, fld->subfld}) {
            if (owner == nullptr) continue;
            std::vector<FLD *> fields;
            if (owner == fld) {
                fields.push_back(fld);
            } else {
                for (FLD *sub = owner->Np; sub != owner; sub = sub->Np) fields.push_back(sub);
            }
            for (FLD *f : fields) {
                if (f->Lp == nullptr) continue;
                for (LINE_FLD *line = f->Lp->Np; line != f->Lp; line = line->Np) {
                    if (line->Rrp == nullptr) continue;
                    if (spliceRecgList(&line->Rrp, out) != ENG_OK) return ENG_ERR_MEMORY;
                }
            }
        }
    }
    return ENG_OK;
}

}  // namespace

extern "C" {

int recogFldListByLattice(FLD *list, CPict *image, CellStruct *cells) {
    return eng::recogFldListByLatticeAs(eng::latticeForm(), list, image, cells);
}

int recogOneFldByLattice(FLD *fld, CPict *image, CellStruct *cells) {
    return eng::recogOneFldByLatticeAs(eng::latticeForm(), fld, image, cells);
}

int recogFldLinesByLattice(CPict *image, FLD *fld) {
    return eng::recogFldLinesByLatticeAs(eng::latticeForm(), image, fld);
}

int finishLineByLattice(CPict *image, FLD *fld, LINE_FLD *line) {
    if (line == nullptr) return ENG_OK;
    const int status = readLine(eng::latticeForm(), image, fld, line, false);
    clearLineAltLinks(line);
    return status;
}

int recogAltChainEng(CPict *image, RECG *head, RECG *recg, LINE_FLD *line) {
    if (recg == nullptr) return ENG_OK;
    std::vector<RECG *> chain;
    for (RECG *d = recg->Dp; d != nullptr && d != head && d != recg; d = d->Dp) {
        if (chain.size() > 4096) break; /* a damaged chain that loops */
        chain.push_back(d);
    }
    chain.insert(chain.begin(), recg);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->code[0] != 0) continue;
        const int status = recogCharBoxEng(image, *it, line);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

int recogRectToRecgList(CPict *image, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        fmode *mode, RECG **out) {
    return eng::recogRectToRecgListAs(eng::latticeForm(), image, left, top, right, bottom, mode,
                                      out);
}

}  // extern "C"

int eng::recogFldLinesByLatticeAs(const LatticeForm &form, CPict *image, FLD *fld) {
    if (fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    int status = ENG_OK;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp && status == ENG_OK; line = line->Np)
        status = readLine(form, image, fld, line, true);
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) clearLineAltLinks(line);
    return status;
}

int eng::recogRectToRecgListAs(const LatticeForm &form, CPict *image, int32_t left, int32_t top,
                               int32_t right, int32_t bottom, fmode *mode, RECG **out) {
    if (image == nullptr || mode == nullptr || out == nullptr) return 0;
    fmode own = *mode;
    own.modeSpareA = 1; /* keepKindSet */
    CellStruct cells{};
    int status = setOneField(&cells.userFld, left, top, right, bottom, &own, image);
    if (status != ENG_OK) {
        freeCellStructLists(&cells);
        return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : 0;
    }
    numberFldList(cells.userFld);
    auto layout_fields =
        form.layoutFields != nullptr ? form.layoutFields : layoutFieldsForRecognition;
    status = layout_fields(&cells, image, image, 0);
    FLD *layout = cells.layoutFld;
    cells.layoutFld = nullptr;
    freeCellStructLists(&cells);
    if (status != ENG_OK) {
        freeFldList(&layout);
        return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : 0;
    }
    if (!hasNodes(layout)) {
        freeFldList(&layout);
        return ENG_OK;
    }
    cells.layoutFld = layout;
    status = recogFldListByLatticeAs(form, layout, image, &cells);
    if (status == ENG_OK) status = collectResults(layout, out);
    else status = 0;
    freeFldList(&cells.layoutFld);
    return status;
}

/*
 * eng::recogFldListByLatticeAs
 *   The fields of the list in order; a table group (102) through its sub-fields. A field read
 *   is spelling-corrected while the Japanese address switch is on, or always with the form's
 *   spellAlways; then a group's sub-fields, and with spellAlways the group itself after each.
 */
int eng::recogFldListByLatticeAs(const LatticeForm &form, FLD *list, CPict *image,
                                 CellStruct *cells) {
    if (list == nullptr) return ENG_OK;
    for (FLD *fld = list->Np; fld != list; fld = fld->Np) {
        const bool spell = !form.spellNever && (form.spellAlways || japaneseAddressFlag != 0);
        int status;
        if (fld->mode.areaType == 102 && fld->subfld != nullptr) {
            status = readGroup(form, fld, image, cells, spell, form.spellAlways ? fld : nullptr);
        } else {
            status = recogOneFldByLatticeAs(form, fld, image, cells);
            if (status > 0 && spell && readable(fld)) spellCorrectFld(fld);
        }
        if (status <= 0) return status;
    }
    return ENG_OK;
}

int eng::recogOneFldByLatticeAs(const LatticeForm &form, FLD *fld, CPict *image,
                                CellStruct *cells) {
    if (fld == nullptr || !readable(fld)) return ENG_OK;
    if (fld->mode.areaType == 102) return readGroup(form, fld, image, cells, false, nullptr);
    return readField(form, fld, image, cells);
}
