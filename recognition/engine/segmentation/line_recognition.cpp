/*
 * line_recognition.cpp: the recognition of a text field's lines as whole lines, after
 * segmentation has cut them into boxes.
 *
 *   Driver         recognizeFieldLines, eng::recognizeFieldLinesAs, eng::kBaseFieldLines,
 *                  eng::loadFieldIntoLineState; private: firstPass, latinPass, secondPass
 *   Latin lines    isLineLatinSuspect, rerecognizeLineByLattice
 *
 * The first pass reads every box of a line's working list with its alternatives, measures the
 * line, splits boxes read as wide symbols, applies the shape rules and builds the result chain
 * by the best path; horizontal lines that may hold Latin text then get the Latin-run step. A
 * pass through the lattice path may read doubtful Latin lines again (line-recognition mode
 * word 3). The second pass runs the rule passes, the sequence expansion and the pair context
 * over the result chains, after the first has finished every line, so that the pair context
 * sees the next line's chain. On return no result record shares an alternative with the
 * working lists. A build may choose some of the steps (build_forms.h).
 */
#include "enomen.h"
#include "build_forms.h"
#include "line_recg_internal.h"
#include "segmentation/line_code_set.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace {

constexpr int16_t kRubyLine = 2;

/* What the passes share: the page, the field, its mode and the kind sets to switch. */
struct FieldRun {
    const eng::FieldLinesForm &form;
    CPict *page;
    FLD *fld;
    int16_t direction;
    bool alnum; /* the active kind set admits digits or Latin letters */
    int16_t fieldMean, fieldCount;

    const fmode &mode() const { return fld->mode; }
    bool horizontal() const { return fld->mode.letterDir == 0; }
    bool isRuby(const LINE_FLD *line) const {
        return line->lineByteB == kRubyLine && mode().modeSpareA != 1;
    }
    /* Ruby lines read under the ruby kind set; 1 or the selection's status. */
    int enterLine(const LINE_FLD *line) const {
        return isRuby(line) ? selectCharKindSet(mode().modeValueA) : ENG_OK;
    }
    int leaveLine(const LINE_FLD *line) const {
        return isRuby(line) ? selectCharKindSet(mode().charKind) : ENG_OK;
    }
};

bool hasRecords(const RECG *head) {
    return head != nullptr && head->Np != nullptr && head->Np != head;
}

int firstPassLine(FieldRun &run, LINE_FLD *line) {
    int status = run.enterLine(line);
    if (status != ENG_OK) return status;
    eng::loadLineSizes(line);
    RECG *head = line->Rp;
    if (hasRecords(head)) {
        for (RECG *r = head->Np; r != head; r = r->Np) {
            status = run.form.readChain(head, r, line, run.direction);
            if (status != ENG_OK) return status;
        }
    }
    if (head != nullptr) {
        measureLineCharSizes(head, head->Np);
        status = run.form.splitWideSymbols(&eng::classifier.page, line, head, head->Np);
        if (status != ENG_OK) return status;
        run.form.refineCuts(&eng::classifier.page, line, head, head->Np);
    }
    if (line->Rrp != nullptr) {
        clearLineAltLinks(line);
        freeRecgList(&line->Rrp);
    }
    line->Rrp = nullptr;
    if (head != nullptr && buildBestPathChain(&run.fld->mode, line, head, &line->Rrp) != ENG_OK) {
        return LINE_RECG_NO_MEMORY;
    }
    if (run.horizontal() && run.alnum && run.mode().modeFlagA == 1 &&
        (line->lineByteB != kRubyLine || run.form.latinRunsOnRuby)) {
        run.form.lineStats(line, &run.fieldMean, &run.fieldCount);
        status = run.form.latinRuns(run.fld, line, run.page, run.fieldMean);
        if (status != ENG_OK) return status;
    }
    return run.leaveLine(line);
}

/* The result codes that the active kind set refuses take the working list's code at the same
 * position. */
void keepAdmittedCodes(LINE_FLD *line) {
    const uint8_t *admitted = getCharKindTable();
    if (admitted == nullptr || line->Rrp == nullptr || line->Rp == nullptr) return;
    RECG *w = line->Rp->Np;
    for (RECG *r = line->Rrp->Np; r != line->Rrp && w != line->Rp; r = r->Np, w = w->Np) {
        if (admitted[r->code[0]] == 0) r->code[0] = w->code[0];
    }
}

int latinPass(FieldRun &run, LINE_FLD *lines) {
    for (LINE_FLD *line = lines->Np; line != lines; line = line->Np) {
        if (isLineLatinSuspect(line) == 0) continue;
        const int status = rerecognizeLineByLattice(run.fld, line, run.page);
        if (status <= 0) return status;
        const int16_t tag = run.mode().kindTag;
        if (tag != 0 && tag != 63) keepAdmittedCodes(line);
    }
    return ENG_OK;
}

int secondPassLine(FieldRun &run, LINE_FLD *line) {
    int status = run.enterLine(line);
    if (status != ENG_OK) return status;
    eng::loadLineSizes(line);
    RECG *head = line->Rrp;
    if (head != nullptr) {
        const CharPage *page = &eng::classifier.page;
        status = repairResultMerges(page, run.fld, line, head, head->Np);
        if (status == ENG_OK) status = run.form.lookalikeRules(page, run.fld, line, head, head->Np);
        if (status == ENG_OK) status = run.form.markRules(page, run.fld, line, head, head->Np);
        if (status == ENG_OK && run.mode().modeSpareC == 0) {
            status = expandSequenceRecgs(run.fld, head, head->Np);
        }
        if (status == ENG_OK)
            status = run.form.pairContext(run.page, run.fld, line, head, head->Np);
        if (status != ENG_OK) return status;
    }
    return run.leaveLine(line);
}

int runPasses(FieldRun &run, int16_t activeSet) {
    const fmode &mode = run.mode();
    int status = ENG_OK;
    if (activeSet != 0 && (status = selectCharKindSet(mode.charKind)) != ENG_OK) return status;
    LINE_FLD *lines = run.fld->Lp;
    for (LINE_FLD *line = lines->Np; line != lines; line = line->Np) {
        if ((status = firstPassLine(run, line)) != ENG_OK) return status;
    }
    if (run.horizontal() && run.alnum && getLineRecgMode() == 3 && mode.modeFlagA == 1) {
        if ((status = latinPass(run, lines)) != ENG_OK) return status;
    }
    for (LINE_FLD *line = lines->Np; line != lines; line = line->Np) {
        if ((status = secondPassLine(run, line)) != ENG_OK) return status;
    }
    return ENG_OK;
}

}  // namespace

const eng::FieldLinesForm eng::kBaseFieldLines{
    false,
    recogRecgAlternatives,
    meanKanjiKanaDist,
    lineDistStats,
    rerecognizeLatinLine,
    false,
    splitWideSymbolBoxes,
    [](const CharPage *page, LINE_FLD *line, RECG *head, RECG *first) {
        refineRecgCuts(page, line, head, first);
    },
    applyPairContext,
    fixLookalikesByContext,
    fixMarksAndSmallKana};

int eng::loadFieldIntoLineState(const FLD *fld, int16_t activeSet) {
    const CharPage &page = eng::classifier.page;
    if (page.data == nullptr || page.cje <= 0 || page.height <= 0 || fld == nullptr ||
        fld->Lp == nullptr || fld->mode.letterDir > 1) {
        return LINE_RECG_BAD_INPUT;
    }
    LineRecgState &s = lineRecgState;
    s.letterDir = fld->mode.letterDir;
    s.charKindSet = activeSet;
    s.fldCharW = fld->rectW;
    s.fldCharH = fld->rectH;
    s.fldLineH = fld->lineH;
    return ENG_OK;
}

int eng::recognizeFieldLinesAs(const FieldLinesForm &form, CPict *page, FLD *fld,
                               int16_t direction) {
    if (page != nullptr) eng::classifier.page = {page->data, page->cje, page->height};
    FieldRun run{form, page, fld, direction, isAlnumAllowed() != 0, 0, 0};
    if (run.alnum && fld != nullptr && fld->Lp != nullptr) {
        form.fieldMean(fld, &run.fieldMean, &run.fieldCount);
    }
    if (page == nullptr || page->data == nullptr) return LINE_RECG_BAD_INPUT;
    const int16_t activeSet = fld == nullptr        ? 0
                              : form.kindCheckSetUp ? fld->mode.kindTag
                                                    : fld->mode.charKind;
    const int setUp = loadFieldIntoLineState(fld, activeSet);
    if (setUp != ENG_OK) return setUp;

    const int status = runPasses(run, activeSet);
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) clearLineAltLinks(line);
    return status;
}

int recognizeFieldLines(CPict *page, FLD *fld, int16_t direction) {
    return eng::recognizeFieldLinesAs(eng::kBaseFieldLines, page, fld, direction);
}

int isLineLatinSuspect(const LINE_FLD *line) {
    return eng::isLineLatinSuspectIn(eng::lineCodeSet(), line);
}

int eng::isLineLatinSuspectIn(const LineCodeSet &k, const LINE_FLD *line) {
    if (line == nullptr || !hasRecords(line->Rrp)) return 0;
    int32_t all = 0, kanji = 0, allWidth = 0, kanjiWidth = 0;
    int16_t smallest = 0x7FFF;
    for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
        ++all;
        allWidth += eng::boxWidth(r);
        const uint16_t c = r->code[0];
        if (!k.isKanji(c) && !k.isKana(c)) continue;
        ++kanji;
        kanjiWidth += eng::boxWidth(r);
        if (r->dist[0] < smallest) smallest = r->dist[0];
    }
    if (8 * kanji >= all) return 0;
    if (kanji == 0 || smallest > 1500) return 1;
    const float meanKanji = static_cast<float>(kanjiWidth) / static_cast<float>(kanji);
    const float meanAll = static_cast<float>(allWidth) / static_cast<float>(all);
    return 2 * meanKanji < 3 * meanAll && smallest > 960 ? 1 : 0;
}

int rerecognizeLineByLattice(FLD *fld, LINE_FLD *line, CPict *page) {
    if (line == nullptr || !hasRecords(line->Rrp)) return ENG_OK;
    if (fld == nullptr || page == nullptr) return 0;
    RECG *fresh = nullptr;
    if (recogRectToRecgList(page, line->box[0], line->box[1], line->box[2], line->box[3],
                            &fld->mode, &fresh) != ENG_OK) {
        freeRecgList(&fresh);
        return 0;
    }
    if (!hasRecords(fresh)) {
        freeRecgList(&fresh);
        return ENG_OK;
    }
    clearLineAltLinks(line);
    freeRecgList(&line->Rrp);
    line->Rrp = fresh;
    return ENG_OK;
}
