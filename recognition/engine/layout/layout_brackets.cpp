/*
 * layout_brackets.cpp: text between brackets recognised again. After the fields of a list are
 * recognised, the first bracket pair of every line is looked at; when the characters between
 * the brackets read with a poor mean distance, that stretch alone is laid out and recognised
 * as a small text field, and its characters replace the old ones when they read better.
 *
 *   recognizeFieldsAndCells, rerecognizeBracketedText, layoutAndRecognizeRect, collectFldRecgs
 *
 * The bracket codes, the blank and the characters the stretch's mean leaves out are the build
 * profile's (the base: the Shift_JIS brackets and the field mean's counted characters).
 */
#include <algorithm>
#include <cstdint>

#include "enomen.h"
#include "enomen_build_profile.h"
#include "segmentation/field_recog_stage.h"
#include "mode_codes.h"
#include "table_steps.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"

namespace {

using eng::kCellArea;
using eng::kTableRectArea;
using eng::kTextArea;
using eng::kTextStyle;
constexpr int16_t kBracketLimit = 800;  // the largest distance of a bracket taken
constexpr int32_t kPoorMean = 1300;     // a stretch reading worse than this is read again

using eng::profile::kBracketClosingCodes;
using eng::profile::kBracketOpeningCodes;

bool usable(const RECG *r) {
    return r->candCount != 0 && r->code[0] != eng::profile::kBracketBlankCode;
}

// Whether an enclosed character enters the stretch's mean distance.
bool countedInMean(const RECG *r) {
    if constexpr (eng::profile::kBracketMeanByCodes) {
        return r->dist[0] != 0 && !eng::profile::bracketMeanLeavesOut(r->code[0]);
    } else {
        return isCountedRecg(r) != 0;
    }
}

template <size_t N>
const RECG *findBracket(const RECG *from, const RECG *head, const uint16_t (&codes)[N]) {
    for (const RECG *r = from; r != head; r = r->Np) {
        if (!usable(r) || r->dist[0] > kBracketLimit) continue;
        if (std::find(codes, codes + N, r->code[0]) != codes + N) return r;
    }
    return nullptr;
}

bool isTextLike(const FLD *f) {
    return f->mode.areaType == kTextArea || f->mode.areaType == kCellArea;
}

bool skipped(const FLD *f) {
    return f->mode.modeSpareA == 1; /* latinLayout */
}

// The stretch between open and close replaced by the nodes of *with, in order.
void replaceBetween(RECG *open, RECG *close, RECG **with) {
    while (open->Np != close) deleteRecg(open->Np);
    RECG *head = *with;
    while (head->Np != head) {
        RECG *n = head->Np;
        n->Bp->Np = n->Np;
        n->Np->Bp = n->Bp;
        n->Np = close;
        n->Bp = close->Bp;
        close->Bp->Np = n;
        close->Bp = n;
    }
    freeRecgList(with);
}

// One line's first bracket pair. 1 go on; 2 end the pass with 1; 0 or less the nested
// recognition's result; -111.
int rereadLine(LINE_FLD *line, FLD *fld, CPict *page, CPict *altPict) {
    RECG *head = line->Rrp;
    const RECG *o = findBracket(head->Np, head, kBracketOpeningCodes);
    if (o == nullptr || o->Np == head) return 1;
    const RECG *k = findBracket(o->Np, head, kBracketClosingCodes);
    if (k == nullptr || k == o->Np) return 1;
    int64_t sum = 0;
    int32_t count = 0;
    int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const RECG *r = o->Np; r != k; r = r->Np) {
        box[0] = std::min(box[0], r->box[0]);
        box[1] = std::min(box[1], r->box[1]);
        box[2] = std::max(box[2], r->box[2]);
        box[3] = std::max(box[3], r->box[3]);
        if (!usable(r) || !countedInMean(r)) continue;
        sum += r->dist[0];
        ++count;
    }
    if (count == 0) return 1;
    const auto mean = static_cast<int32_t>(sum / count);
    if (mean <= kPoorMean) return 1;
    CellStruct tmp;
    const int status = layoutAndRecognizeRect(&tmp, box, page, &fld->mode, altPict);
    if (status <= 0) {
        freeCellStructLists(&tmp);
        return status;
    }
    if (countFld(tmp.layoutFld) == 0) {
        freeFldList(&tmp.layoutFld);
        return 1;
    }
    if (computeFldMeanDistances(tmp.layoutFld) >= mean) {
        freeFldList(&tmp.layoutFld);
        return 1;
    }
    RECG *collected = nullptr;
    if (collectFldRecgs(tmp.layoutFld, &collected) != ENG_OK) {
        freeRecgList(&collected);
        freeFldList(&tmp.layoutFld);
        return ENG_ERR_MEMORY;
    }
    freeFldList(&tmp.layoutFld);
    if (countRecg(collected) == 0) {
        freeRecgList(&collected);
        return 2;
    }
    replaceBetween(const_cast<RECG *>(o), const_cast<RECG *>(k), &collected);
    return 1;
}

}  // namespace

/*
 * recognizeFieldsAndCells
 *   in/out: list, recognised fields: in every text field and text cell (latinLayout not 1) the
 *           first bracket pair of each line read again where needed
 *   in:     page, the page the list was recognised on; altPict, an alternate page or null
 *   Return: 1; the first result of 0 or less of rerecognizeBracketedText
 */
int recognizeFieldsAndCells(FLD *list, CPict *page, CPict *altPict) {
    if (list == nullptr || page == nullptr) return ENG_OK;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (skipped(f)) continue;
        if (isTextLike(f) && f->Lp != nullptr) {
            const int status = rerecognizeBracketedText(f, page, altPict);
            if (status <= 0) return status;
        } else if (f->mode.areaType == kTableRectArea && f->subfld != nullptr) {
            for (FLD *s = f->subfld->Np; s != f->subfld; s = s->Np) {
                if (skipped(s) || !isTextLike(s) || s->Lp == nullptr) continue;
                const int status = rerecognizeBracketedText(s, page, altPict);
                if (status <= 0) return status;
            }
        }
    }
    return ENG_OK;
}

int rerecognizeBracketedText(FLD *fld, CPict *page, CPict *altPict) {
    if (fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    for (LINE_FLD *l = fld->Lp->Np; l != fld->Lp; l = l->Np) {
        if (countRecg(l->Rrp) < 3) continue;
        const int status = rereadLine(l, fld, page, altPict);
        if (status == 2) return ENG_OK;
        if (status <= 0) return status;
    }
    return ENG_OK;
}

int layoutAndRecognizeRect(CellStruct *cells, const int32_t *rect, CPict *page, const fmode *mode,
                           CPict *altPict) {
    InitCellStruct(cells);
    FLD *user = appendFld(&cells->userFld);
    if (user == nullptr) return ENG_ERR_MEMORY;
    std::copy(rect, rect + 4, user->Fbox);
    user->mode = *mode;
    user->mode.formStyle = kTextStyle;
    user->mode.modeSpareB[0] = 0;
    user->mode.modeSpareB[1] = 0; /* noiseFldDrop */
    user->mode.forceConnect = 1;
    // The page's pixels shared as the first image; the halvings the layout makes are freed.
    ImageInfo info{};
    info.pict[0] = *page;
    RuledLinePair none{};
    const int laid = layoutEachUserField(cells, &info, page, &none, 0, altPict);
    for (int i = 1; i < 5; ++i) {
        if (info.pict[i].data != nullptr) releaseCPict(&info.pict[i]);
    }
    freeFldList(&cells->hRuleFld);
    freeFldList(&cells->vRuleFld);
    freeFldList(&cells->userFld);
    freeFldList(&cells->restoreFld);
    if (laid == ENG_ERR_MEMORY) {
        freeFldList(&cells->layoutFld);
        return ENG_ERR_MEMORY;
    }
    const int read = recogFldList(cells->layoutFld, page, cells, 100, altPict);
    return read <= 0 ? read : ENG_OK;
}

int collectFldRecgs(FLD *list, RECG **target) {
    if (list == nullptr) return ENG_OK;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp != nullptr && spliceRecgList(&l->Rrp, target) != ENG_OK) {
                return ENG_ERR_MEMORY;
            }
            freeRecgList(&l->Rp);
        }
    }
    return ENG_OK;
}
