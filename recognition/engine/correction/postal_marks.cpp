/*
 * postal_marks.cpp: the postal mark region of vertical cards.
 *
 *   Entry             rerecogPostalMarks
 *   Finding           findPostalMarkNearCorner, findLinesBesideMark, computeMarkRegion,
 *                     measureInkRatio
 *   Reading again     rerecognizeRegionAsHorizontal, findRecgByRect, moveCandCodeFirst,
 *                     fixVerticalStrokeCode
 *   Splicing          spliceMarkRegion, fitLineRectToRecgs, fitFldRectToLines
 *   Geometry          isCentreNearer, isNearerToCorner, rectInside
 *
 * On a vertical card the address starts at the top right with the postal mark 〒 and a postal
 * code still written horizontally across the columns, which card layout cuts into pieces of the
 * neighbouring vertical lines. The rectangle of the number beside the mark nearest the top right
 * corner is read again as a horizontal one-field card, and the new characters take the place of
 * the column pieces they cover, right after the mark in its line.
 */
#include <cstring>

#include "correction.h"
#include "correction_services.h"
#include "correction/items_stage.h"
#include "enomen_layout.h"
#include "correction/post_steps_stage.h"
#include "field_reading.h"
#include "postal_marks.h"
#include "vktimgio.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using eng::correctionServices;
using eng::kPictureArea;
using eng::sj::kMinus;
using eng::sj::kPostalMark;
using eng::sj::kSpace;

constexpr int16_t kCharKindDigits = 5;

// A letterDir of 1 marks vertical text; the region's own reading sets it to 0. Picture areas are
// passed over whatever their direction.
bool isVerticalText(const FLD *f) {
    return f->mode.areaType != kPictureArea && f->mode.letterDir == 1;
}

// Rrp is the head of a ring and holds no character itself, so a head whose Np is itself means an
// empty line. A line without a ring counts as empty too.
bool hasChars(const LINE_FLD *l) {
    return l->Rrp != nullptr && l->Rrp->Np != l->Rrp;
}

// Calls visit(fld, line) for every line of the vertical text fields.
template <class Visit>
void forEachVerticalLine(FLD *list, Visit visit) {
    // The step to the next line or field is read after visit returns, so visit must not unlink or
    // free either of them. A return inside visit ends that one line only, not the walk.
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (!isVerticalText(f) || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) visit(f, l);
    }
}

// Codes a character that took a card character's candidates should lead with: dashes, the
// postal mark and the digits.
bool isNumberCode(uint16_t c) {
    return (c >= 0x815B && c <= 0x815D) || c == kMinus || c == kPostalMark || eng::isFullDigit(c);
}

bool isVerticalStroke(uint16_t c) {
    return c == 0x8162 || c == 0x8250 || c == 0x8268 || c == 0x828C;
}

// The 64-bit parameter matters: a difference above 46340 pixels would overflow when squared in 32
// bits.
int64_t squared(int64_t x) {
    return x * x;
}

// Unlinks a RECG from its ring and returns it to its pool.
void dropRecg(RECG *r) {
    deleteRecg(r);
}

// The field is left as a ring of its own, so its former neighbours can be freed without reaching
// it.
void unlinkFld(FLD *f) {
    f->Bp->Np = f->Np;
    f->Np->Bp = f->Bp;
    f->Np = f->Bp = f;
}

void unlinkRecg(RECG *r) {
    r->Bp->Np = r->Np;
    r->Np->Bp = r->Bp;
    r->Np = r->Bp = r;
}

// r must already be out of its old ring. When prev is the last character, prev->Np is the ring's
// head, and the head's Bp then correctly names r as the new last one.
void linkRecgAfter(RECG *prev, RECG *r) {
    r->Bp = prev;
    r->Np = prev->Np;
    prev->Np->Bp = r;
    prev->Np = r;
}

// The temporary card of a re-reading: the copied image, the blank text image the layout fills,
// and the layout's cells. All freed with it.
struct RegionCard : eng::UserFieldReading {
    // The page copied and a blank 1-bit image of its geometry: true on success.
    bool copyPage(const CPict *page) {
        return VICopyCPictToCPict(page, &info.pict[0]) == 1 && makeTextImage();
    }
};

}  // namespace

// Edges are inclusive, so a rectangle lies inside itself. The search for neighbours relies on this
// to skip the mark's own line.
int rectInside(const int32_t *inner, const int32_t *outer) {
    return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[2] <= outer[2] &&
           inner[3] <= outer[3];
}

// The comparison is strict: at equal distance the answer is 0 and the caller keeps the one it has.
// Centres are whole pixels, halves cut off, so 10 and 15 give 12.
int isCentreNearer(const int32_t *reference, const int32_t *current, const int32_t *candidate) {
    const int64_t rx = (reference[0] + reference[2]) / 2, ry = (reference[1] + reference[3]) / 2;
    const int64_t cx = (current[0] + current[2]) / 2, cy = (current[1] + current[3]) / 2;
    const int64_t nx = (candidate[0] + candidate[2]) / 2, ny = (candidate[1] + candidate[3]) / 2;
    return squared(nx - rx) + squared(ny - ry) < squared(cx - rx) + squared(cy - ry) ? 1 : 0;
}

// Only the left top points are compared; elements 2 and 3 of the three rectangles are not read.
// Equal distances give 0.
int isNearerToCorner(const int32_t *corner, const int32_t *current, const int32_t *candidate) {
    return squared(candidate[0] - corner[0]) + squared(candidate[1] - corner[1]) <
                   squared(current[0] - corner[0]) + squared(current[1] - corner[1])
               ? 1
               : 0;
}

// Despite its name, corner is a full rectangle, of which the right edge and the top are used. With
// corner[2] 999 and corner[1] 0, a mark whose right edge is 899 and top 50 scores 100² + 50² =
// 12500. Only a first candidate counts as a mark, and at equal scores the higher one wins. The out
// parameters are written only when a mark is found.
RECG *findPostalMarkNearCorner(FLD *list, const int32_t *corner, LINE_FLD **lineOut, FLD **fldOut) {
    RECG *best = nullptr;
    int64_t bestDistance = 0;
    forEachVerticalLine(list, [&](FLD *f, LINE_FLD *l) {
        if (!hasChars(l)) return;
        for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
            if (r->candCount <= 0 || r->code[0] != kPostalMark) continue;
            const int64_t d = squared(corner[2] - r->box[2]) + squared(r->box[1] - corner[1]);
            if (best != nullptr &&
                (d > bestDistance || (d == bestDistance && r->box[1] >= best->box[1]))) {
                continue;
            }
            best = r;
            bestDistance = d;
            if (lineOut != nullptr) *lineOut = l;
            if (fldOut != nullptr) *fldOut = f;
        }
    });
    return best;
}

int findLinesBesideMark(FLD *list, LINE_FLD *markLine, RECG *mark, LINE_FLD **left,
                        LINE_FLD **right) {
    *left = *right = nullptr;
    const int32_t *L = markLine->box;
    forEachVerticalLine(list, [&](FLD *, LINE_FLD *l) {
        // This passes over the mark's own line, and also smaller lines lying wholly within it.
        if (!hasChars(l) || rectInside(l->box, L)) return;
        double overlap = 0.0, other = 0.0;
        int32_t gap = 0;
        intervalOverlapRatios(l->box[1], l->box[3], L[1], L[3], &overlap, &other, &gap);
        if (overlap <= 0.0) return;
        // A left neighbour must reach into the mark's column with its right edge. With the mark's
        // line at 100..140, a line at 60..110 qualifies and one at 60..95 does not. The right side
        // mirrors this with the left edge.
        if (l->box[2] > L[0] && l->box[2] < L[2]) {
            if (*left == nullptr || isCentreNearer(mark->box, (*left)->box, l->box)) *left = l;
        }
        if (l->box[0] > L[0] && l->box[0] < L[2]) {
            if (*right == nullptr || isCentreNearer(mark->box, (*right)->box, l->box)) *right = l;
        }
    });
    // A narrow line that is taller than the mark's line can have both edges within the column and
    // be chosen for both sides; it is kept as the left one so that it is not handled twice.
    if (*left != nullptr && *left == *right) *right = nullptr;
    return *left != nullptr || *right != nullptr ? 1 : 0;
}

// The rectangle is inclusive and is clipped to the image first, so the ratio and the pixel count
// cover only the part on the page. A missing image, one that is not 1-bit, or an empty rectangle
// gives 0.0 with a count of 0, which callers cannot tell from blank paper by the ratio alone.
double measureInkRatio(const CPict *image, const int32_t *rect, int64_t *pixels) {
    if (pixels != nullptr) *pixels = 0;
    if (image == nullptr || image->data == nullptr || image->depth != 1) return 0.0;
    const int32_t left = std::max(rect[0], 0), top = std::max(rect[1], 0);
    const int32_t right = std::min(rect[2], image->width - 1);
    const int32_t bottom = std::min(rect[3], image->height - 1);
    if (left > right || top > bottom) return 0.0;
    int64_t ink = 0;
    for (int32_t y = top; y <= bottom; ++y) {
        const uint8_t *row = image->data + static_cast<size_t>(y) * image->cje;
        // The leftmost pixel is the highest bit of its byte: x = 10 is byte 1, bit 5. A set bit is
        // ink.
        for (int32_t x = left; x <= right; ++x) ink += (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    const int64_t total = static_cast<int64_t>(right - left + 1) * (bottom - top + 1);
    if (pixels != nullptr) *pixels = total;
    return static_cast<double>(ink) / static_cast<double>(total);
}

// The mark must belong to markLine, and each neighbour given must hold characters. left and right
// are both input and output: a neighbour found not to take part is set to null, even when the
// caller later gives up. rect is widened to the neighbours first, then lowered over the
// characters, and finally shrunk to the ink.
int computeMarkRegion(ImageInfo *image, RECG *mark, LINE_FLD *markLine, LINE_FLD **left,
                      LINE_FLD **right, int32_t *rect) {
    const int32_t *M = mark->box;
    const int32_t *L = markLine->box;
    CPict *page = &image->pict[0];
    rect[0] = *left != nullptr ? (*left)->box[0] : L[0];
    rect[1] = M[1];
    rect[2] = *right != nullptr ? (*right)->box[2] : L[2];
    rect[3] = M[3];

    // The characters below the mark within four mark heights.
    const int32_t limit = M[1] + 4 * (M[3] - M[1] + 1);
    for (RECG *r = mark->Np; r != markLine->Rrp; r = r->Np) {
        // The test is on the centre, so a character straddling the limit still counts when its
        // upper half is within it. For a mark at 100..119 the limit is 180. The first character
        // beyond ends the walk.
        if ((r->box[1] + r->box[3]) / 2 >= limit) break;
        rect[3] = std::max(rect[3], r->box[3]);
    }

    // Each neighbour's characters beside the number; a neighbour that adds nothing is kept only
    // when there is ink between it and the mark's line and it lies across the rectangle.
    for (LINE_FLD **side : {left, right}) {
        LINE_FLD *n = *side;
        if (n == nullptr) continue;
        bool raised = false;
        for (RECG *r = n->Rrp->Np; r != n->Rrp; r = r->Np) {
            // rect[3] grows during this walk, so one character can admit the next: with a bottom
            // of 180, a character at 150..190 moves it to 190, and one centred at 188 is then
            // taken as well. The right neighbour starts from the bottom the left one has reached.
            if ((r->box[1] + r->box[3]) / 2 >= rect[3]) break;
            if (r->box[3] > rect[3]) {
                rect[3] = r->box[3];
                raised = true;
            }
        }
        if (raised) continue;
        // This is the strip where the neighbour and the mark's line overlap: for the line at
        // 100..140 and a left neighbour at 60..110 it is 100..110.
        const int32_t between[4] = {side == left ? L[0] : n->box[0], M[1],
                                    side == left ? n->box[2] : L[2], rect[3]};
        if (measureInkRatio(page, between, nullptr) == 0.0 || n->box[1] >= rect[3] ||
            n->box[3] <= M[1]) {
            *side = nullptr;
            // The edge goes back to the mark's line, since it was set from the neighbour just
            // dropped.
            if (side == left) {
                rect[0] = L[0];
            } else {
                rect[2] = L[2];
            }
        }
    }

    int status = correctionServices().shrinkRectTopBottomToInk(rect, page);
    if (status != ENG_OK) return status;
    status = correctionServices().shrinkRectLeftRightToInk(rect, page);
    if (status != ENG_OK) return status;

    // The bound is one mark width beyond the mark. For a mark at 100..119 the left limit is 80 and
    // the right one 139. A region reaching further drops the neighbour on that side, but rect
    // itself stays as it is.
    if (*left != nullptr && rect[0] < 2 * M[0] - M[2] - 1) *left = nullptr;
    if (*right != nullptr && rect[2] > 2 * M[2] - M[0] + 1) *right = nullptr;
    return ENG_OK;
}

// All four edges must match exactly. This works for characters of the region's card because that
// card is a copy of the whole page, so both use the same coordinates.
RECG *findRecgByRect(FLD *list, const int32_t *rect) {
    RECG *found = nullptr;
    forEachVerticalLine(list, [&](FLD *, LINE_FLD *l) {
        // The walk cannot be stopped from inside the visit, so once a character is found the
        // remaining lines are passed over here.
        if (found != nullptr || l->Rrp == nullptr) return;
        for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
            if (r->code[0] != kSpace && std::memcmp(r->box, rect, sizeof r->box) == 0) {
                found = r;
                return;
            }
        }
    });
    return found;
}

// Distances travel with their codes, so they need not ascend afterwards: A B C with 10 20 30
// becomes C A B with 30 10 20. A code not in the list is put in front with the first distance: X A
// B C with 10 10 20 30. A character without candidates is left alone.
void moveCandCodeFirst(RECG *r, uint16_t code) {
    if (r == nullptr || r->candCount <= 0 || r->code[0] == code) return;
    const int count = std::min<int>(r->candCount, 10);
    int at = -1;
    for (int i = 0; i < count; ++i) {
        if (r->code[i] == code) at = i;
    }
    if (at < 0) {
        // Inserted in front with the old first distance; a full list loses its tenth.
        const int kept = std::min(count, 9);
        // Moving from the back keeps each entry from being overwritten before it is copied.
        // dist[0] is not written, which is how the new code gets the old first distance.
        for (int i = kept; i > 0; --i) {
            r->code[i] = r->code[i - 1];
            r->dist[i] = r->dist[i - 1];
            r->candFlag[i] = r->candFlag[i - 1];
        }
        r->code[0] = code;
        r->candFlag[0] = 0;
        r->candCount = static_cast<int16_t>(kept + 1);
        return;
    }
    const int16_t dist = r->dist[at];
    const uint8_t flag = r->candFlag[at];
    for (int i = at; i > 0; --i) {
        r->code[i] = r->code[i - 1];
        r->dist[i] = r->dist[i - 1];
        r->candFlag[i] = r->candFlag[i - 1];
    }
    r->code[0] = code;
    r->dist[0] = dist;
    r->candFlag[0] = flag;
}

// The result is 1 when nothing had to be done or the stroke was replaced, and 0 for a null
// character or a failed reading.
int fixVerticalStrokeCode(ImageInfo *image, RECG *r) {
    if (r == nullptr) return 0;
    if (r->candCount <= 0 || !isVerticalStroke(r->code[0])) return 1;
    RECG probe;
    // The reading goes into a separate record that carries only the box, so a failure leaves r
    // with its old candidates.
    std::memset(static_cast<void *>(&probe), 0, sizeof probe);
    std::memcpy(probe.box, r->box, sizeof probe.box);
    if (correctionServices().recogCharBox(&image->pict[0], &probe, nullptr, 2) <= 0) return 0;
    correctionServices().copyRecgCand(&probe, r);
    // This must follow the copy, which would otherwise overwrite the minus put in front. The newly
    // read candidates remain behind it.
    moveCandCodeFirst(r, kMinus);
    return 1;
}

// The result is detached from the temporary card and belongs to the caller, who frees it with
// freeFld. Null means that a step failed or no field was found. list is only searched for
// candidates, not changed.
FLD *rerecognizeRegionAsHorizontal(ImageInfo *image, const int32_t *rect, FLD *list) {
    RegionCard card;
    if (!card.copyPage(&image->pict[0])) return nullptr;
    fmode mode;
    CLInitFMode(&mode);
    mode.letterDir = 0;
    mode.charKind = kCharKindDigits;
    mode.forceConnect = 1;
    if (setOneField(&card.cells.userFld, rect[0], rect[1], rect[2], rect[3], &mode,
                    &card.info.pict[0]) != ENG_OK) {
        return nullptr;
    }
    const eng::CorrectionServices &services = correctionServices();
    if (services.CLGetLayoutfldFromUserfld(&card.cells, &card.info, &card.text, nullptr, nullptr) !=
        ENG_OK) {
        return nullptr;
    }
    FLD *fields = card.cells.layoutFld;
    if (fields == nullptr || fields->Np == fields) return nullptr;
    // The flag is wanted for the layout step only and is cleared before the characters are
    // recognised.
    for (FLD *f = fields->Np; f != fields; f = f->Np) f->mode.forceConnect = 0;
    if (services.recogFldList(fields, &card.text, &card.cells, 100, nullptr) != ENG_OK) {
        return nullptr;
    }
    // Only the first field is used; further ones go with the card. The corrections below touch its
    // first line alone.
    FLD *fresh = fields->Np;
    if (fresh->Lp != nullptr && fresh->Lp->Np != fresh->Lp && hasChars(fresh->Lp->Np)) {
        LINE_FLD *line = fresh->Lp->Np;
        for (RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
            if (r->code[0] == kSpace) {
                // A space where the card has a character: that character's candidates.
                const RECG *source = findRecgByRect(list, r->box);
                if (source == nullptr) {
                    // The loop steps on from r, so it goes back to the predecessor, which may be
                    // the ring's head, before the dropped character's links are gone.
                    RECG *before = r->Bp;
                    dropRecg(r);
                    r = before;
                    continue;
                }
                services.copyRecgCand(source, r);
                if (!isNumberCode(r->code[0])) {
                    for (int i = 1; i < r->candCount && i < 10; ++i) {
                        // The first number code in candidate order wins. The loop must stop after
                        // the move, since the list has been reordered.
                        if (isNumberCode(r->code[i])) {
                            moveCandCodeFirst(r, r->code[i]);
                            break;
                        }
                    }
                }
                continue;
            }
            // A lone tall thin solid stroke is a minus turned with the card.
            const int32_t w = r->box[2] - r->box[0] + 1, h = r->box[3] - r->box[1] + 1;
            // The stroke must be over four times as tall as wide and under two thirds of the
            // field's height. With w 5, h 30 and rectH 60, 30 > 20 and 90 < 120 hold; the box must
            // then be more than 80% ink.
            if (r->Bp == line->Rrp && r->Np == line->Rrp && h > 4 * w && 3 * h < 2 * fresh->rectH &&
                measureInkRatio(&card.info.pict[0], r->box, nullptr) > 0.8) {
                moveCandCodeFirst(r, kMinus);
            }
        }
    }
    // Without this the field would be released along with the card on return.
    unlinkFld(fresh);
    return fresh;
}

void fitLineRectToRecgs(LINE_FLD *line) {
    if (!hasChars(line)) return;
    // The inverted start values let the first character set all four edges. An empty line has
    // returned before this, so such a box is never stored.
    int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
        box[0] = std::min(box[0], r->box[0]);
        box[1] = std::min(box[1], r->box[1]);
        box[2] = std::max(box[2], r->box[2]);
        box[3] = std::max(box[3], r->box[3]);
    }
    std::memcpy(line->box, box, sizeof box);
}

// The field's box is built from the boxes of its lines, so those must be up to date first. A field
// without lines keeps its old box.
void fitFldRectToLines(FLD *fld) {
    if (fld->Lp == nullptr || fld->Lp->Np == fld->Lp) return;
    int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (LINE_FLD *l = fld->Lp->Np; l != fld->Lp; l = l->Np) {
        box[0] = std::min(box[0], l->box[0]);
        box[1] = std::min(box[1], l->box[1]);
        box[2] = std::max(box[2], l->box[2]);
        box[3] = std::max(box[3], l->box[3]);
    }
    std::memcpy(fld->Fbox, box, sizeof box);
}

// Covered pieces are deleted before the new characters are linked in; in the other order the new
// ones inside Fbox would be deleted too. The mark is exempt, which also keeps its line and field
// alive as the place to insert. Characters that are moved belong to list afterwards, and the rest
// stay with fresh.
int spliceMarkRegion(ImageInfo *image, FLD *list, FLD *fresh, RECG *mark) {
    if (image == nullptr || list == nullptr || fresh == nullptr || mark == nullptr) return 0;
    // The column pieces the new characters cover.
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (!isVerticalText(f) || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                // The loop goes on from the node the delete call returns, because the links of the
                // deleted one can no longer be followed. Lines and fields are handled the same way
                // below.
                if (r != mark && rectInside(r->box, fresh->Fbox)) r = deleteRecg(r);
            }
            if (!hasChars(l)) l = deleteLineFld(l);
        }
        if (f->Lp->Np == f->Lp) f = deleteFld(f);
    }
    // The new characters after the mark, in reading order.
    RECG *prev = mark;
    if (fresh->Lp != nullptr) {
        for (LINE_FLD *l = fresh->Lp->Np; l != fresh->Lp; l = l->Np) {
            if (!hasChars(l)) continue;
            // This is settled before the line is emptied, because unlinking its characters changes
            // the ring being tested.
            const bool single = l->Rrp->Np->Np == l->Rrp;
            RECG *r = l->Rrp->Np;
            while (r != l->Rrp) {
                // Unlinking makes r point at itself, so the next character has to be taken
                // beforehand or the loop would not end.
                RECG *next = r->Np;
                if (single && r->code[0] != kPostalMark) fixVerticalStrokeCode(image, r);
                // A postal mark read again stays in fresh, as the line already has the original
                // one.
                if (r->code[0] != kPostalMark) {
                    if (r->code[0] == eng::sj::kHyphen) moveCandCodeFirst(r, kMinus);
                    unlinkRecg(r);
                    linkRecgAfter(prev, r);
                    // Moving prev along keeps the order: 1 2 3 follow the mark as 1 2 3, not as 3
                    // 2 1.
                    prev = r;
                }
                r = next;
            }
        }
    }
    // Lines come before fields, whose boxes are derived from them.
    forEachVerticalLine(list, [](FLD *, LINE_FLD *l) { fitLineRectToRecgs(l); });
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (isVerticalText(f)) fitFldRectToLines(f);
    }
    return 1;
}

// Returns 1 only when the new characters were spliced in. Every earlier exit, including a failed
// step, gives 0 with list unchanged, because splicing is the first step that alters it.
int rerecogPostalMarks(FLD *list, ImageInfo *image) {
    if (list == nullptr || list->Np == list || image == nullptr) return 0;
    const CPict &page = image->pict[0];
    const int32_t corner[4] = {0, 0, page.width - 1, page.height - 1};
    LINE_FLD *markLine = nullptr;
    FLD *markFld = nullptr;
    RECG *mark = findPostalMarkNearCorner(list, corner, &markLine, &markFld);
    if (mark == nullptr) return 0;
    LINE_FLD *left = nullptr, *right = nullptr;
    if (findLinesBesideMark(list, markLine, mark, &left, &right) == 0) return 0;
    int32_t rect[4];
    if (computeMarkRegion(image, mark, markLine, &left, &right, rect) != ENG_OK) return 0;
    // With no neighbour left, the number does not spread over other columns and the vertical
    // reading stands.
    if (left == nullptr && right == nullptr) return 0;
    FLD *fresh = rerecognizeRegionAsHorizontal(image, rect, list);
    if (fresh == nullptr) return 0;
    const int spliced = spliceMarkRegion(image, list, fresh, mark);
    // This frees the field with whatever was not moved; the spliced characters have already left
    // its rings.
    freeFld(fresh);
    return spliced == 1 ? 1 : 0;
}
