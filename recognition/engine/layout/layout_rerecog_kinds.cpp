/*
 * layout_rerecog_kinds.cpp: the lines of a recognised card read again by character kind.
 *
 *   Kind passes         rerecognizeWithCharKinds
 *   Vertical lines      rerecognizeRotatedLine
 *
 * After the fields are recognised, lines holding characters of the kinds 'X', 'Z' and 'Y'
 * (and long vertical lines not yet assigned) are read again with a restricted character-kind
 * set: horizontal lines as tiny cards whose better characters are taken (acceptBetterRecgs),
 * vertical lines cut out, turned a quarter and read as horizontal text.
 */
#include <algorithm>
#include <cstring>

#include "engine_state.h"
#include "layout_rerecog.h"
#include "mode_codes.h"
#include "segmentation/field_recog_stage.h"
#include "layout/rerecog_form.h"
#include "layout/rerecog_stage.h"
#include "enomen_classify.h"
#include "vktimgio_geometry.h"
#include "base/owned.h"
#include "classifiers/classifiers_stage.h"

namespace {

using eng::hasChars;
using eng::OneFieldLayout;
using eng::widenedRect;

constexpr uint16_t kMinus = 0x817C;  // －
using eng::kPictureArea;
constexpr int32_t kLongLine = 20;

bool lineHoldsKind(const LINE_FLD *l, uint8_t kind) {
    if (l->Rrp == nullptr) return false;
    for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
        if (kindByte(r) == kind) return true;
    }
    return false;
}

// A vertical line of pass 3: at least 20 characters, every one of kind '7' or '8'.
bool isLongUnassignedLine(const LINE_FLD *l) {
    if (countRecg(l->Rrp) < kLongLine) return false;
    for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
        const uint8_t k = kindByte(r);
        if (k != '7' && k != '8') return false;
    }
    return true;
}

int32_t meanFirstDistance(const RECG *head) {
    int32_t sum = 0, count = 0;
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        sum += r->dist[0];
        ++count;
    }
    return count > 0 ? sum / count : 0;
}

// In rerecognizeRotatedLine: two touching － of a line read again as one box by the
// Latin classifier; still － it takes the joined box and the new candidates, the second goes.
void joinDashes(LINE_FLD *line, CPict *image) {
    RECG *head = line->Rrp;
    if (head == nullptr) return;
    for (RECG *first = head->Np; first != head && first->Np != head; first = first->Np) {
        RECG *second = first->Np;
        if (first->code[0] != kMinus || second->code[0] != kMinus) continue;
        if (first->box[2] + 1 < second->box[0] || first->box[1] - 1 > second->box[3] ||
            first->box[3] + 1 < second->box[1]) {
            continue;
        }
        RECG joined;
        std::memset(static_cast<void *>(&joined), 0, sizeof joined);
        joined.box[0] = first->box[0];
        joined.box[1] = std::min(first->box[1], second->box[1]);
        joined.box[2] = second->box[2];
        joined.box[3] = std::max(first->box[3], second->box[3]);
        if (recogCharBoxEng(image, &joined, line) <= 0 || joined.code[0] != kMinus) continue;
        const int count = std::clamp<int>(joined.candCount, 0, 10);
        std::copy(joined.code, joined.code + count, first->code);
        std::copy(joined.dist, joined.dist + count, first->dist);
        first->candCount = joined.candCount;
        std::copy(joined.box, joined.box + 4, first->box);
        deleteRecg(second);
    }
}

// A box of the turned cut-out back onto the page; (left, top) is the cut-out's corner
// on the page, height the turned cut-out's height.
void mapBack(int32_t *box, int32_t left, int32_t top, int32_t height) {
    const int32_t l = box[0], t = box[1], r = box[2], b = box[3];
    box[0] = left + height - b;
    box[1] = top + l;
    box[2] = left + height - t;
    box[3] = top + r;
}

void mapChars(RECG *head, int32_t left, int32_t top, int32_t height, bool relabel) {
    if (head == nullptr) return;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        mapBack(r->box, left, top, height);
        const uint8_t k = kindByte(r);
        if (relabel && (k == 'Y' || k == '7')) setKindByte(r, 'X');
    }
}

void mapFields(FLD *list, int32_t left, int32_t top, int32_t height) {
    if (list == nullptr) return;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        mapBack(f->Fbox, left, top, height);
        if (f->Lp != nullptr) {
            for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
                mapBack(l->box, left, top, height);
                mapChars(l->Rp, left, top, height, false);
                mapChars(l->Rrp, left, top, height, true);
            }
        }
        mapFields(f->subfld, left, top, height);
    }
}

using Accept = int (*)(FLD *, FLD *);

// One kind pass over the horizontal lines holding kind (and, with rotate, the vertical ones
// through rerecognizeRotatedLine): 1, or the status that ended it.
int kindPass(CellStruct *cells, ImageInfo *image, uint8_t kind, int32_t set, bool rotate,
             Accept accept) {
    FLD *list = cells->layoutFld;
    if (list == nullptr) return ENG_OK;
    CPict *page = &image->pict[0];
    OneFieldLayout one(page);
    fmode mode = eng::areaRerecogMode(set, true);
    bool added = false;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType == kPictureArea || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (!lineHoldsKind(l, kind)) continue;
            int32_t rect[4];
            if (f->mode.letterDir != 0) {
                if (!rotate) continue;
                widenedRect(l->box, 2, 4, rect);
                const int status = rerecognizeRotatedLine(cells, page, rect, l, set);
                if (status != ENG_OK) return status;
                continue;
            }
            widenedRect(l->box, 4, 2, rect);
            if (one.add(rect, mode) != ENG_OK) return ENG_ERR_MEMORY;
            added = true;
        }
    }
    if (!added) return ENG_OK;
    const eng::RerecogForm &form = eng::rerecogForm();
    if (form.beforeKindRead != nullptr) form.beforeKindRead(set);
    int status = one.layOut(&pageRuledLines);
    if (status == ENG_OK) {
        status = form.kindPassReadsLines(set) ? rerecognizeFieldLines(one.fields(), &one.info) : 0;
        if (status == ENG_OK && form.afterLatticeRead != nullptr) {
            form.afterLatticeRead(one.fields());
        }
        if (status != ENG_OK && status != ENG_ERR_MEMORY) {
            status = recogFldList(one.fields(), one.textPict(), &one.cells, 0, nullptr);
        }
    }
    if (status != ENG_ERR_MEMORY) accept(cells->layoutFld, one.fields());
    if (form.afterKindRead != nullptr) form.afterKindRead(set);
    return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
}

// Pass 3: the long vertical lines of unassigned characters, turned and read with set 38.
int verticalPass(CellStruct *cells, ImageInfo *image) {
    FLD *list = cells->layoutFld;
    if (list == nullptr) return ENG_OK;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.letterDir == 0 || f->mode.areaType == kPictureArea || f->Lp == nullptr) {
            continue;
        }
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (!isLongUnassignedLine(l)) continue;
            int32_t rect[4];
            widenedRect(l->box, 2, 4, rect);
            const int status = rerecognizeRotatedLine(cells, &image->pict[0], rect, l, 38);
            if (status < 0) return status;
        }
    }
    return ENG_OK;
}

bool baseReadsLines(int32_t) {
    return true;
}

}  // namespace

const eng::RerecogForm eng::kBaseRerecogForm = {
    nullptr, nullptr,         nullptr,
    nullptr, baseReadsLines,  nullptr,
    true,    eng::kFullSpace, &eng::kBaseMergeRules,
    nullptr, nullptr,
};

/*
 * rerecognizeWithCharKinds
 *   in/out: cells, its recognised layoutFld
 *   in:     image, whose first image is the page
 *   Return: 1; -111 when a pass ran out of memory
 * Notes:
 *   1. Four passes in order: kind 'X' with set 33 (vertical lines turned), kind 'Z' with set
 *      34, vertical lines of at least 20 characters of kind '7' or '8' turned with set 38, and
 *      kind 'Y' with set 36 (acceptBetterRecgsY). The horizontal lines of a pass are laid out
 *      together as user fields of one tiny card (their boxes widened by 4 and 2), read line by
 *      line (or as fields when that reads nothing) and judged by acceptBetterRecgs.
 *   2. A status other than 1 ends its pass; only -111 ends the whole.
 */
int rerecognizeWithCharKinds(CellStruct *cells, ImageInfo *image) {
    if (cells == nullptr || image == nullptr || image->pict[0].data == nullptr) return ENG_OK;
    int status = kindPass(cells, image, 'X', 33, true, acceptBetterRecgs);
    if (status != ENG_ERR_MEMORY)
        status = kindPass(cells, image, 'Z', 34, false, acceptBetterRecgs);
    if (status != ENG_ERR_MEMORY) status = verticalPass(cells, image);
    if (status != ENG_ERR_MEMORY) {
        status = kindPass(cells, image, 'Y', 36, false, acceptBetterRecgsY);
    }
    return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
}

/*
 * rerecognizeRotatedLine
 *   in/out: cells, only its layoutFld is checked (nothing is done without one); line, the
 *           vertical line whose characters may be replaced
 *   in:     page, the 1-bit page; rect, the line's rectangle on the page; kindSet
 *   Return: 1; 0 the turned cut-out gave no field or line; the failing status of the cut-out,
 *           the turn, the layout or the recognition; -111 out of memory
 * Notes:
 *   1. The rectangle (ordered and held to the page) is cut out, turned by 270 degrees, laid
 *      out as one horizontal Latin field of the set without ruled lines, and recognised.
 *   2. Two touching － are joined when the Latin classifier still reads － in their union (the
 *      first takes the new candidates and count).
 *   3. Boxes map back as (L + H - bottom, T + left, L + H - top, T + right) for the corner (L,
 *      T) and the turned cut-out's height H; kinds 'Y' and '7' become 'X'. The new characters
 *      replace the line's when the line's mean first distance is no better.
 */
int rerecognizeRotatedLine(CellStruct *cells, CPict *page, const int32_t *rect, LINE_FLD *line,
                           int32_t kindSet) {
    if (cells == nullptr || cells->layoutFld == nullptr) return ENG_OK;
    if (page == nullptr || rect == nullptr || line == nullptr) return ENG_ERR_PARAM;
    VIRect area = {rect[0], rect[1], rect[2], rect[3]};
    eng::OwnedPict cut;
    int status = MakeSubPictImageFromPict(page, &area, &cut.pict);
    if (status != VI_OK) return status;
    if ((status = Make270DegreeRotatedImage(&cut.pict)) != VI_OK) return status;
    OneFieldLayout one(&cut.pict);
    const int32_t whole[4] = {0, 0, cut.pict.width - 1, cut.pict.height - 1};
    if (one.add(whole, eng::areaRerecogMode(kindSet, true)) != ENG_OK) return ENG_ERR_MEMORY;
    if ((status = one.layOut(nullptr)) != ENG_OK) return status;
    const eng::RerecogForm &form = eng::rerecogForm();
    if (form.beforeKindRead != nullptr) form.beforeKindRead(kindSet);
    status = recogFldList(one.fields(), one.textPict(), &one.cells, 0, nullptr);
    if (form.afterKindRead != nullptr) form.afterKindRead(kindSet);
    if (status != ENG_OK) return status;
    FLD *fields = one.fields();
    if (fields == nullptr || fields->Np == fields || fields->Np->Lp == nullptr ||
        fields->Np->Lp->Np == fields->Np->Lp) {
        return 0;
    }
    for (FLD *f = fields->Np; f != fields && form.joinsMinusPairs; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) joinDashes(l, &cut.pict);
    }
    mapFields(fields, area.left, area.top, cut.pict.height);
    LINE_FLD *fresh = fields->Np->Lp->Np;
    if (hasChars(fresh->Rrp) && hasChars(line->Rrp) &&
        meanFirstDistance(line->Rrp) >= meanFirstDistance(fresh->Rrp)) {
        std::swap(line->Rrp, fresh->Rrp);
    }
    return ENG_OK;
}
