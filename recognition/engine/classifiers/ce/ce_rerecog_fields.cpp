/*
 * ce_rerecog_fields.cpp: the company-name lines of a field list read again with the ce
 * classifier.
 *
 *   rerecogFieldsWithCe
 *
 * After the item classification has given the characters their kinds, every line holding
 * company-name characters (kind 'C') is read again character by character; the logo glyphs in
 * front of the name become pictures (kind 'G'), and where a split or merge trial succeeded the
 * result records are replaced by the new characters, read again with the main classifier and
 * given the ce reading as their first candidate. Only kinds whose flag is set are split or
 * merged; the run sets the flag of 'C'.
 */
#include <algorithm>
#include <new>
#include <vector>

#include "ce_lines.h"
#include "enomen.h"
#include "enomen_classify.h"
#include "enomen_correct.h"
#include "enomen_kinds.h"
#include "segmentation/field_recog_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {

namespace {

constexpr int32_t kCompanyKindSet = 20;

/* Everything one run holds; released in any case at its end. */
struct CeRun {
    CPict page; /* 8-bit, 1 ink, 0 background */
    uint8_t *glyph = nullptr;
    CeLineMarks *marks = nullptr;
    CeLine *lines = nullptr;
    CeChar *trials = nullptr;
    CeWork work{};
    bool workAllocated = false;

    CeRun() { InitCPictInfo(&page); }
    ~CeRun() {
        if (workAllocated) freeCeWork(&work);
        freeCeCharList(&trials);
        freeCeLineMarksList(&marks);
        freeCeLineList(&lines);
        delete[] glyph;
        ClearCPictInfo(&page);
    }
    CeRun(const CeRun &) = delete;
    CeRun &operator=(const CeRun &) = delete;
};

/* A new result record of the piece's box, read by the main classifier on the page; the
 * split halves are first shrunk to their ink. Null when it could not be had or read. */
RECG *readPiece(CPict *page, const CeChar *piece, bool shrink) {
    RECG *n = allocRecg();
    if (n == nullptr) return nullptr;
    clearRecgResult(n);
    n->box[0] = piece->left;
    n->box[1] = piece->top;
    n->box[2] = piece->right;
    n->box[3] = piece->bottom;
    if (shrink && (shrinkRectLeftRightToInk(n->box, page) != ENG_OK ||
                   shrinkRectTopBottomToInk(n->box, page) != ENG_OK)) {
        freeRecg(n);
        return nullptr;
    }
    if (recogCharBox(page, n, nullptr, piece->writingType) <= 0) {
        freeRecg(n);
        return nullptr;
    }
    return n;
}

/* The new record takes the ce code first and the old record's kind, step and shear. */
void takeOver(RECG *n, const RECG *r, uint16_t code) {
    SetCand(n, code);
    n->attr = r->attr;
    n->outCode = n->code[0];
    n->score = n->dist[0];
    n->recgValueA = r->recgValueA;
    if (n->recgValueA != 0) {
        n->recgValueB = n->box[0];
        n->recgValueC = n->box[1];
        n->recgValueD = n->box[2];
        n->recgValueE = n->box[3];
    } else {
        n->recgValueB = n->recgValueC = n->recgValueD = n->recgValueE = 0;
    }
}

/* Links n in front of r. */
void linkBefore(RECG *n, RECG *r) {
    n->Bp = r->Bp;
    n->Np = r;
    r->Bp->Np = n;
    r->Bp = n;
}

/* One line: relabel logos, replace the records of accepted trials. */
void applyLineMarks(CPict *page, CeLine *line, CeLineMarks *marks, bool trialsExist) {
    const std::vector<CeChar *> at = ceCharsOf(line);
    const int32_t count = std::min(static_cast<int32_t>(at.size()), marks->count);
    for (int32_t i = 0; i < count; ++i) {
        CeChar *x = at[i];
        RECG *r = x->recg;
        if (x->finalCode == 0 || r == nullptr) continue;
        if (kindByte(r) == 'C' && marks->mark[i] == 8) {
            /* A glyph between two company characters that are no logos stays a character. */
            const bool inside = i != 0 && i != count - 1 && at[i - 1]->recg != nullptr &&
                                at[i + 1]->recg != nullptr && kindByte(at[i - 1]->recg) == 'C' &&
                                kindByte(at[i + 1]->recg) == 'C' && marks->state[i - 1] != 1 &&
                                marks->state[i + 1] != 1;
            if (!inside) setKindByte(r, 'G');
        }
        if (getCeKindFlag(static_cast<char>(kindByte(r))) != 1 || marks->state[i] <= 1 ||
            !trialsExist) {
            continue;
        }
        CeChar *m = marks->firstNew[i];
        if (i + 1 < count && marks->state[i + 1] == 3 && m != nullptr) {
            RECG *successor = at[i + 1]->recg;
            if (successor == nullptr || r->Np != successor) continue;
            RECG *n = readPiece(page, m, false);
            if (n == nullptr) continue;
            takeOver(n, r, m->finalCode);
            linkBefore(n, r);
            deleteRecg(r);
            deleteRecg(successor);
            x->recg = n;
            at[i + 1]->recg = n;
            ++i; /* the successor's position is gone */
        } else if (m != nullptr && marks->secondNew[i] != nullptr) {
            RECG *left = readPiece(page, m, true);
            if (left == nullptr) continue;
            RECG *right = readPiece(page, marks->secondNew[i], true);
            if (right == nullptr) {
                freeRecg(left);
                continue;
            }
            takeOver(left, r, m->finalCode);
            takeOver(right, r, marks->secondNew[i]->finalCode);
            linkBefore(left, r);
            linkBefore(right, r);
            deleteRecg(r);
            x->recg = left;
        }
    }
}

}  // namespace

}  // namespace eng

/*
 * rerecogFieldsWithCe
 *   in/out: list, a FLD list head whose characters carry their kinds
 *   in:     page, the 1-bit page
 *   Return: 1; the status of the page conversion, of -111 for the glyph image, or of building
 *           the lines (-104 when the first text line holds no characters, -103, -111); nothing
 *           is changed then
 * Notes:
 *   1. Character-kind set 20 stays the active set.
 *   2. Failures of single characters leave them as they were.
 */
int rerecogFieldsWithCe(FLD *list, CPict *page) {
    using namespace eng;
    if (list == nullptr) return kCeNoLines;
    CeRun run;
    int status = MakeGrayScaleDataFromBinData(page, &run.page);
    if (status != 1) return status;
    for (int32_t y = 0; y < run.page.height; ++y) {
        uint8_t *row = run.page.data + static_cast<size_t>(y) * run.page.cje;
        for (int32_t x = 0; x < run.page.width; ++x) row[x] = row[x] < 129 ? 1 : 0;
    }
    run.glyph = new (std::nothrow) uint8_t[kCeGlyphBytes];
    if (run.glyph == nullptr) return ENG_ERR_MEMORY;

    if ((status = newCeLineMarksList(&run.marks)) != ENG_OK) return status;
    if ((status = newCeLineList(&run.lines)) != ENG_OK) return status;
    if ((status = buildCeLines(list, run.marks, run.lines)) != ENG_OK) return status;
    if ((status = allocCeWork(&run.work)) != ENG_OK) return status;
    run.workAllocated = true;

    selectCharKindSet(kCompanyKindSet);

    /* The characters the ce classes know (or that read poorly) read again. */
    CeLineMarks *marks = run.marks->next;
    for (CeLine *line = run.lines->next; line != run.lines; line = line->next) {
        if (line->companyFlag) {
            for (CeChar *x = line->chars->next; x != line->chars; x = x->next) {
                const int32_t c = ceClassOfCode(x->recg->code[0], x->writingType);
                if (c >= 0 && (ceModel.enabled[c] != 0 || x->recg->dist[0] > 1499)) {
                    recogCeChar(&run.page, run.glyph, line->chars, line->count, x->recg,
                                x->writingType, marks, &run.work);
                }
            }
        }
        for (CeChar *x = line->chars->next; x != line->chars; x = x->next) {
            const int32_t cls = x->scriptClass >= 0 && x->scriptClass < 5 ? x->scriptClass : 0;
            ++marks->classCounts[cls];
        }
        marks = marks->next;
    }

    computeCeLineStats(run.lines);
    marks = run.marks->next;
    for (CeLine *line = run.lines->next; line != run.lines;
         line = line->next, marks = marks->next) {
        if (line->companyFlag) markLogoHeads(line, marks);
    }
    const bool trialsExist = newCeCharList(&run.trials) == ENG_OK;
    if (trialsExist) {
        for (int pass = 0; pass < 2; ++pass) {
            marks = run.marks->next;
            for (CeLine *line = run.lines->next; line != run.lines;
                 line = line->next, marks = marks->next) {
                if (!line->companyFlag) continue;
                if (pass == 0) {
                    trySplitWideCeChars(&run.page, run.glyph, marks, line, run.trials, &run.work);
                } else {
                    tryMergeCePairs(&run.page, run.glyph, marks, line, run.trials, &run.work);
                }
            }
        }
    }

    setCeKindFlag('C');
    marks = run.marks->next;
    for (CeLine *line = run.lines->next; line != run.lines;
         line = line->next, marks = marks->next) {
        applyLineMarks(page, line, marks, trialsExist);
    }
    return ENG_OK;
}
