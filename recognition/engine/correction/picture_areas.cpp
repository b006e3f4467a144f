/*
 * picture_areas.cpp: picture areas beside text.
 *
 *   resolvePictureFlds
 *
 * Logos are often cut badly by the layout: a picture area misses the small lettering of the
 * logo, or a logo of big glyphs comes out as a text field of picture pieces. From the mean line
 * size of the card, picture fields swallow small text fields touching them, small text beside
 * a picture is marked 'g', lines of oversized glyphs are marked 'G', and a text field made
 * mostly of them becomes a picture field.
 */
#include <climits>
#include <cstdint>

#include "common_boxes.h"
#include "correction.h"
#include "correction/post_steps_stage.h"

namespace {

using eng::kPictureArea;
using eng::rectHeight;
using eng::rectWidth;

bool isPicture(const FLD *f) {
    return f->mode.areaType == kPictureArea;
}

int64_t area(const int32_t *box) {
    return static_cast<int64_t>(rectWidth(box)) * rectHeight(box);
}

bool hasRecgs(const LINE_FLD *line) {
    return line->Rrp != nullptr && line->Rrp->Np != line->Rrp;
}

template <class Visit>
void forEachLine(FLD *f, Visit visit) {
    if (f->Lp == nullptr) return;
    for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) visit(l);
}

void markLine(LINE_FLD *line, uint8_t kind) {
    if (line->Rrp == nullptr) return;
    for (RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) setKindByte(r, kind);
}

// The mean line size m of the text fields and its rounding S (at least 1); h = S / 2.
struct LineSize {
    double m = 0.0;
    int32_t S = 1;
    int32_t h = 0;
    bool anyLine = false;
};

LineSize measureLines(FLD *list) {
    double sum = 0.0;
    int64_t count = 0;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (isPicture(f)) continue;
        const uint8_t dir = f->mode.letterDir;
        forEachLine(f, [&](LINE_FLD *l) {
            if (!hasRecgs(l)) return;
            const int32_t w = rectWidth(l->box), ht = rectHeight(l->box);
            sum += dir == 0 ? ht : dir == 1 ? w : std::min(w, ht);
            ++count;
        });
    }
    LineSize size;
    size.anyLine = count > 0;
    size.m = count > 0 ? sum / static_cast<double>(count) : 0.0;
    if (size.m >= static_cast<double>(INT_MAX)) {
        size.m = 1.0;
        size.S = 1;
    } else {
        size.S = std::max<int32_t>(1, static_cast<int32_t>(size.m + 0.5));
    }
    size.h = size.S / 2;
    return size;
}

// The greatest line height of a text field, or its own height without lines.
int32_t textHeight(FLD *f) {
    int32_t t = -1;
    forEachLine(f, [&](LINE_FLD *l) { t = std::max(t, rectHeight(l->box)); });
    return t < 0 ? rectHeight(f->Fbox) : t;
}

// The picture rectangle P widened over the text rectangle T.
void widenOver(int32_t *P, const int32_t *T) {
    P[0] = std::min(P[0], T[0]);
    P[1] = std::min(P[1], T[1]);
    P[2] = std::max(P[2], T[2]);
    P[3] = std::max(P[3], T[3]);
}

// Small text fields touching a picture vertically are absorbed into it; small text beside it
// on the left or right gets 'g', or with mergeBeside is absorbed too. firstPass chooses the
// picture width test.
void absorptionPass(FLD *list, const LineSize &size, bool firstPass, bool mergeBeside) {
    const int32_t S = size.S;
    for (FLD *p = list->Np; p != list; p = p->Np) {
        if (!isPicture(p)) continue;
        const int32_t H = rectHeight(p->Fbox), W = rectWidth(p->Fbox);
        if (H < 2 * S) continue;
        if (firstPass ? 2 * W < S : W < size.h) continue;
        const int32_t q = W / 4;
        for (FLD *t = list->Np; t != list; t = t->Np) {
            if (isPicture(t)) continue;
            const int32_t th = textHeight(t);
            const int32_t *T = t->Fbox;
            int32_t *P = p->Fbox;
            if (T[0] >= P[0] - q && T[2] <= P[2] + q && 2 * th < H && th < 0.8 * S) {
                const bool above = T[1] <= P[1] && T[3] < P[3] && P[1] - T[3] <= th;
                const bool below = T[1] > P[1] && T[1] - P[3] <= th;
                if (above || below) {
                    widenOver(P, T);
                    t = deleteFld(t);
                    continue;
                }
            }
            if (th >= H || th >= 0.5 * S) continue;
            if (T[1] < P[1] - size.h || T[3] > P[3] + size.h) continue;
            const bool right = T[0] > P[0] && T[0] - P[2] <= S;
            const bool left = T[0] <= P[0] && T[2] < P[2] && P[0] - T[2] <= S;
            if ((right || left) && t->Lp != nullptr && t->Lp->Np != t->Lp) {
                if (mergeBeside) {
                    widenOver(P, T);
                    t = deleteFld(t);
                    continue;
                }
                markLine(t->Lp->Np, KIND_LOGO_TEXT);
            }
        }
    }
}

// Whether the region classifier calls a line's rectangle a picture (a failure: not).
bool classifiedAsPicture(ImageInfo *image, const LINE_FLD *line) {
    if (image == nullptr || image->pict[0].data == nullptr || image->pict[0].depth != 1) {
        return false;
    }
    uint16_t regionClass = 0;
    double score1 = 0.0, score2 = 0.0;
    if (classifyRegionType(&regionClass, &image->pict[0], line->box, &score1, &score2) != 1) {
        return false;
    }
    return regionClass == 101 || regionClass == 104;
}

// Lines of oversized glyphs get 'G'; a field mostly made of them becomes a picture.
void glyphPass(FLD *list, ImageInfo *image, const LineSize &size) {
    const double m = size.m;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (isPicture(f) || f->Lp == nullptr || f->Lp->Np == f->Lp) continue;
        int64_t sum = 0;
        bool glyphs = false;
        bool single = false;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp && !single; l = l->Np) {
            if (!hasRecgs(l)) continue;
            const int64_t La = area(l->box);
            int n = 0;
            int64_t Ma = 0;
            for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np, ++n) Ma = std::max(Ma, area(r->box));
            if (n == 1) {
                RECG *r = l->Rrp->Np;
                if (rectWidth(r->box) > 2 * m && rectHeight(r->box) > 2 * m) {
                    setKindByte(r, KIND_LOGO);
                    sum += area(r->box);
                    single = true;
                }
                continue;
            }
            if (Ma > 0.8 * La || (Ma > 0.7 * La && classifiedAsPicture(image, l))) {
                markLine(l, KIND_LOGO);
                sum += La;
                glyphs = true;
                continue;
            }
            if (glyphs) continue;
            // Exactly two huge, badly read glyphs filling the line.
            int big = 0;
            int64_t bigArea = 0;
            for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                if ((rectWidth(r->box) > 2 * m || rectHeight(r->box) > 2 * m) &&
                    r->dist[0] > 1200) {
                    ++big;
                    bigArea += area(r->box);
                }
            }
            if (big == 2 && bigArea > 0.8 * La) {
                markLine(l, KIND_LOGO);
                sum += La;
                glyphs = true;
            }
        }
        if ((glyphs || single) && sum > 0.8 * area(f->Fbox)) {
            forEachLine(f, [](LINE_FLD *l) { markLine(l, KIND_LOGO); });
            f->mode.areaType = kPictureArea;
        }
    }
}

}  // namespace

int eng::resolvePictureFldsAs(FLD *list, ImageInfo *image, bool mergeBeside) {
    if (list == nullptr || list->Np == list) return ENG_OK;
    const LineSize size = measureLines(list);
    if (!size.anyLine) return ENG_OK;
    absorptionPass(list, size, true, mergeBeside);
    glyphPass(list, image, size);
    absorptionPass(list, measureLines(list), false, mergeBeside);
    return ENG_OK;
}

int resolvePictureFlds(FLD *list, ImageInfo *image, int16_t) {
    return eng::resolvePictureFldsAs(list, image, false);
}
