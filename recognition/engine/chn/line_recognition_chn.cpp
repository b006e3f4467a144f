/*
 * line_recognition_chn.cpp: the Chinese build's two line recognisers and the forms of the two
 * repair passes they share with the base.
 *
 *   Set-up            setLineRecgStateFromFld
 *   Drivers           recognizeFieldLinesByClassifier (classifier mode), recognizeFieldLines_CHN
 *                     (dictionary mode: the base driver with the Chinese steps)
 *   Repair passes     resplitWideSymbolRecgs_CHN, refineRecgCuts_CHN, promoteFullStopBySize
 *
 * Both drivers start a field with its kind-check set as the active set number. The classifier
 * path reads each line's boxes with the CJK classifier, measures the line, re-splits ∞, settles
 * the full stop and letter case by size, builds the result chain along the best path and
 * settles punctuation and Latin look-alikes; it has no ruby-line handling, no size check, no
 * second pass.
 */
#include "chn_line_recognition.h"

#include "chn_line_passes.h"
#include "chn_stage.h"
#include "profile/gb_code_classes.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

constexpr uint16_t kInfinity = 0xA1DE;
constexpr uint16_t kFullStop = 0xA3AE;
constexpr int16_t kSmallPiece = 5;
constexpr int16_t kRefineAbove = 669;

bool readsAsInfinity(const RECG *q) {
    return q->code[0] == kInfinity;
}

/* The record before (after) r in the list of head; null at the head or without a link. */
const RECG *prevIn(const RECG *head, const RECG *r) {
    return r->Bp == nullptr || r->Bp == head ? nullptr : r->Bp;
}

/* The full-stop rule with the list's head given (promoteFullStopBySize takes the working
 * list's). */
void promoteFullStopIn(const LINE_FLD *line, const RECG *head, RECG *recg) {
    using eng::gb::isGbAlnum;
    if (eng::getLoadedClassifierSet() != eng::kGbClassifierSet) return;
    const uint16_t code = recg->code[0];
    if (!eng::gb::isGbKanjiOrKana(code)) return;
    const float w = static_cast<float>(recg->box[2] - recg->box[0] + 1);
    const float h = static_cast<float>(recg->box[3] - recg->box[1] + 1);
    if ((line->box[1] + line->box[3] + 1) / 2 >= recg->box[1] || !(1.2f * w > h)) return;
    const LineRecgState &s = lineRecgState;
    const RECG *prev = prevIn(head, recg);
    if (prev == nullptr || !isGbAlnum(prev->code[0])) return;
    bool fits;
    if (recg->PASS == kSmallPiece) {
        const RECG *next = recg->Np;
        const bool endOrAlnum = next == nullptr || next == head || isGbAlnum(next->code[0]);
        fits = s.meanW >= 1.3f * w && s.meanH >= 1.5f * h && endOrAlnum;
    } else {
        fits = (s.meanW + s.lineCharW) * 0.5f >= 1.3f * w &&
               (s.meanH + s.lineCharH) * 0.5f >= 1.3f * h && h <= 30 && w <= 25 &&
               line->lineWord[LINE_CHAR_H] > 2.4f * h && line->lineWord[LINE_CHAR_W] > 2.4f * w;
    }
    if (fits) promoteCandCode(recg, kFullStop);
}

/* The base driver's steps in the Chinese build's dictionary mode. */
const eng::FieldLinesForm kDictionaryLines{true,
                                           [](RECG *head, RECG *recg, LINE_FLD *line, int16_t) {
                                               return recognizeChainByDictionary(head, recg, line);
                                           },
                                           getFldKanjiMeanDistance_CHN,
                                           getLineKanjiStats_CHN,
                                           rerecogAlnumRunsOfLine_CHN,
                                           true,
                                           resplitWideSymbolRecgs_CHN,
                                           refineRecgCuts_CHN,
                                           applyPairContext_CHN,
                                           fixLookalikesByContext,
                                           fixMarksAndSmallKana};

void clearAllAltLinks(FLD *fld) {
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) clearLineAltLinks(line);
}

/* One line of the classifier path: 1, -110 no result chain, or a step's status. */
int recognizeLineByClassifier(CPict *page, FLD *fld, LINE_FLD *line) {
    setLineStatsFromLine(line);
    RECG *head = line->Rp;
    if (head != nullptr) {
        for (RECG *r = head->Np; r != head; r = r->Np) {
            const int status = recognizeChainByClassifier(head, r);
            if (status != ENG_OK) return status;
        }
        measureLineCharSizes(head, head->Np);
        const int status = resplitWideSymbolRecgs_CHN(&eng::classifier.page, line, head, head->Np);
        if (status != ENG_OK) return status;
        refineRecgCuts_CHN(&eng::classifier.page, line, head, head->Np);
    }
    if (line->Rrp != nullptr) {
        clearLineAltLinks(line);
        freeRecgList(&line->Rrp);
    }
    if (head != nullptr && buildBestPathChain(&fld->mode, line, head, &line->Rrp) != ENG_OK) {
        return LINE_RECG_NO_MEMORY;
    }
    int status = fixPunctBySize(page, fld, line);
    if (status == ENG_OK) status = fixLatinSymbolsByContext(page, fld, line);
    return status;
}

}  // namespace

const eng::FieldLinesForm &eng::dictionaryFieldLines() {
    return kDictionaryLines;
}

int setLineRecgStateFromFld(FLD *fld) {
    return eng::loadFieldIntoLineState(fld, fld != nullptr ? fld->mode.kindTag : 0);
}

int recognizeFieldLinesByClassifier(CPict *page, FLD *fld) {
    if (page == nullptr) return LINE_RECG_BAD_INPUT;
    eng::classifier.page = {page->data, page->cje, page->height};
    int status = setLineRecgStateFromFld(fld);
    if (status != ENG_OK) return status;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp && status == ENG_OK; line = line->Np) {
        status = recognizeLineByClassifier(page, fld, line);
    }
    clearAllAltLinks(fld);
    return status;
}

int recognizeFieldLines_CHN(CPict *page, FLD *fld, int16_t) {
    return eng::recognizeFieldLinesAs(kDictionaryLines, page, fld, 0);
}

int resplitWideSymbolRecgs_CHN(const CharPage *page, LINE_FLD *line, RECG *head, RECG *first) {
    return eng::splitWideSymbolBoxesBy(readsAsInfinity, page, line, head, first);
}

void refineRecgCuts_CHN(const CharPage *, LINE_FLD *line, RECG *head, RECG *recg) {
    if (line == nullptr) return;
    eng::forEachInRefineOrder(head, recg, [&](RECG *r) {
        if (!(r->box[2] > r->box[0] && r->box[3] > r->box[1]) || r->dist[0] <= kRefineAbove) {
            return;
        }
        promoteFullStopIn(line, head, r);
        correctLatinCaseBySize(line, head, r);
    });
}

int promoteFullStopBySize(const LINE_FLD *line, RECG *recg) {
    if (line != nullptr && recg != nullptr) promoteFullStopIn(line, line->Rp, recg);
    return 0;
}
