/*
 * ce_char_reread.cpp: one character of a company-name line read again with the ce classifier.
 *
 *   The character        recogCeChar
 *   Sheared placement    placeShearedGlyphImage
 *   Neighbours' pieces   removeIntrudingPieces, traceEdgeColumnContours, fillContourRegion
 *   Erasing on the page  eraseInkComponents, floodMarkInk
 *
 * A character read under a shear is sheared upright again before it is placed. Where it
 * overlaps a neighbour, the edge column of its ink can cut through a piece of that neighbour:
 * the smallest closed piece met there is erased (on the sheared path, on a copy of the page, by
 * flooding the piece's component from the point where it was met). A glyph that traces as
 * noisy (more than two short holes) with a poor discriminant distance is read once more with
 * two smoothing passes.
 */
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "ce_lines.h"
#include "enomen.h"
#include "segmentation/field_recog_stage.h"

namespace eng {

namespace {

// Rereads one character of a ring-shaped line list: it is found by its recg, placed on the glyph
// image, freed of ink from overlapping neighbours and classified, and the reading is stored in its
// list node. recogCeChar drives the rest. Placement comes first, because it fixes the scale
// between glyph and page coordinates, and cleaning comes before classification, which alters the
// glyph. An unsheared character is cleaned on the glyph itself. A sheared one is cleaned on an
// upright placement, and the erased points are carried back to a copy of the page before the shear
// is repeated.
constexpr int32_t kEdgeCopies = 16;

// A position off the page reads as background, so a character box may overhang the page.
bool pageInk(const CPict *page, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < page->width && y < page->height &&
           page->data[static_cast<size_t>(y) * page->cje + x] != 0;
}

/* The ink runs of one glyph column between the rows top and bottom. */
int32_t columnRuns(const uint8_t *glyph, int32_t column, int32_t top, int32_t bottom) {
    // A run starts at a 1 with no 1 just above it, or at the top row whatever lies above: 1 1 0 1
    // has two runs.
    int32_t runs = 0;
    for (int32_t y = top; y <= bottom; ++y) {
        if (glyph[y * kCeGlyphSide + column] == 1 &&
            (y == top || glyph[(y - 1) * kCeGlyphSide + column] != 1))
            ++runs;
    }
    return runs;
}

}  // namespace

// Height, width and scale describe the sheared image, not the box. Anything but 1 means failure;
// on its first call recogCeChar then falls back to the unsheared box.
int placeShearedGlyphImage(const CPict *page, uint8_t *glyph, const CeChar *c, int32_t *height,
                           int32_t *width, double *scale) {
    if (page == nullptr || page->data == nullptr || glyph == nullptr || c == nullptr ||
        c->recg == nullptr) {
        return ENG_ERR_PARAM;
    }
    const int32_t w = c->right - c->left + 1, h = c->bottom - c->top + 1;
    if (w < 1 || h < 1) return ENG_ERR_EMPTY_GLYPH_BOX;
    eng::OwnedPict grey, bin, sheared, upright;
    grey.pict.width = w;
    grey.pict.height = h;
    grey.pict.depth = 8;
    if (CreateNewImageToCPictInfo(&grey.pict) != 1) return ENG_ERR_MEMORY;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t *row = grey.pict.data + static_cast<size_t>(y) * grey.pict.cje;
        // The polarity turns here: ink is 0 and paper 255, so the threshold of 127 splits the two
        // values without loss.
        for (int32_t x = 0; x < w; ++x) row[x] = pageInk(page, c->left + x, c->top + y) ? 0 : 255;
    }
    int status = ConvertBinaryImageFromPict(&grey.pict, &bin.pict, 127, 0, 1, VI_BIN_THRESHOLD);
    if (status != 1) return status;
    // The crop has its own origin, so the temporary line's box starts at 0, 0 and not at page
    // coordinates.
    LINE_FLD line{};
    line.box[2] = w - 1;
    line.box[3] = h - 1;
    if (makeShearedLineImage(&line, c->recg->recgValueA, &bin.pict, &sheared.pict) != 1) {
        return ENG_ERR_MEMORY;
    }
    status = MakeGrayScaleDataFromBinData(&sheared.pict, &upright.pict);
    if (status != 1) return status;
    CPict &u = upright.pict;
    for (int32_t y = 0; y < u.height; ++y) {
        uint8_t *row = u.data + static_cast<size_t>(y) * u.cje;
        // Back to the 0/1 form that placeGlyphImage expects, with ink as 1.
        for (int32_t x = 0; x < u.width; ++x) row[x] = row[x] < 129 ? 1 : 0;
    }
    return placeGlyphImage(&u, 0, u.height - 1, 0, u.width - 1, glyph, height, width, scale);
}

// The neighbour reads have no range check, so the bounds must stay a pixel away from the image's
// border. Placement from row and column 1, with at most 64 pixels a side, provides that.
int traceEdgeColumnContours(const uint8_t *glyph, const CeGlyphStats &bounds, int32_t column,
                            CeContours *contours) {
    contours->count = 0;
    contours->points = 0;
    contours->step = 0;
    std::vector<uint8_t> scratch(static_cast<size_t>(kCeGlyphSide) * kCeGlyphSide);
    // The walk turns the 1s of scratch into 2 or 3 and leaves the glyph alone. Two runs that join
    // farther in therefore give one contour, as the second is already marked when the column scan
    // meets it.
    for (int32_t i = 0; i < kCeGlyphSide * kCeGlyphSide; ++i) scratch[i] = glyph[i] != 0 ? 1 : 0;
    auto ink = [glyph](int32_t x, int32_t y) { return glyph[y * kCeGlyphSide + x] == 1; };
    for (int32_t y = bounds.top; y <= bounds.bottom; ++y) {
        /* A seed is the first pixel of a run of the column not yet walked round. */
        if (!ink(column, y) || scratch[y * kCeGlyphSide + column] != 1 || ink(column, y - 1))
            continue;
        int32_t d0 = -1;
        for (int32_t i = 0; i < 8 && d0 < 0; ++i) {
            // Code 4 is straight up, which is never ink at a seed; the search turns from there
            // through left, down and right.
            const int32_t d = (4 + i) % 8;
            static constexpr int32_t kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
            static constexpr int32_t kDy[8] = {1, 1, 0, -1, -1, -1, 0, 1};
            if (ink(column + kDx[d], y + kDy[d])) d0 = d;
        }
        // A lone pixel has no first move and gives no contour, so it does not count as a piece.
        if (d0 < 0) continue;
        // Keeps the precondition of traceCeContour. Runs need a gap between them, so 96 rows hold
        // at most 48.
        if (contours->count == kCeMaxContours) return -1;
        traceCeContour(glyph, scratch.data(), column, y, d0, 0, kEdgeCopies, contours);
        if (contours->points >= kCeMaxPoints) break;
    }
    return 1;
}

void fillContourRegion(const CeContours &contours, int32_t k, uint8_t *mask) {
    /* The contour's pixels wall in what they enclose: whatever a four-way flood from the
     * image's border cannot reach lies on or inside the contour. */
    std::vector<uint8_t> state(static_cast<size_t>(kCeGlyphSide) * kCeGlyphSide,
                               0); /* 1 contour, 2 outside */
    const CeContour &contour = contours.contours[k];
    for (int32_t p = contour.start; p < contour.start + contour.length; ++p) {
        state[contours.row[p] * kCeGlyphSide + contours.col[p]] = 1;
    }
    std::vector<int32_t> stack;
    // The contour may step diagonally, and an eight-way flood would slip through such a step.
    // Marking at the push keeps a pixel from being stacked twice.
    auto push = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= kCeGlyphSide || y >= kCeGlyphSide ||
            state[y * kCeGlyphSide + x] != 0)
            return;
        state[y * kCeGlyphSide + x] = 2;
        stack.push_back(y * kCeGlyphSide + x);
    };
    for (int32_t i = 0; i < kCeGlyphSide; ++i) {
        push(i, 0);
        push(i, kCeGlyphSide - 1);
        push(0, i);
        push(kCeGlyphSide - 1, i);
    }
    while (!stack.empty()) {
        const int32_t at = stack.back();
        stack.pop_back();
        const int32_t x = at % kCeGlyphSide, y = at / kCeGlyphSide;
        push(x + 1, y);
        push(x - 1, y);
        push(x, y + 1);
        push(x, y - 1);
    }
    // The whole mask is rewritten. A ring of eight pixels round one centre pixel gives nine ones,
    // since the flood never reaches the centre.
    for (int32_t i = 0; i < kCeGlyphSide * kCeGlyphSide; ++i) mask[i] = state[i] != 2 ? 1 : 0;
}

// Returns how many sides were cleaned, 0 to 2, or ENG_ERR_MEMORY. The overlaps are in page pixels.
// A seed is written only while its x is negative, so the caller passes seeds in that state.
int removeIntrudingPieces(uint8_t *glyph, const CeChar *c, int32_t index, CeLineMarks *marks,
                          CeSeedPoint seeds[2], int32_t overlapPrev, double scale,
                          int32_t overlapNext) {
    if (glyph == nullptr || c == nullptr || seeds == nullptr || !(scale > 0)) return 0;
    CeGlyphStats bounds{};
    findGlyphInkBounds(glyph, &bounds);
    if (bounds.top < 0) return 0;
    int32_t cleaned = 0;
    std::unique_ptr<CeContours> contours;
    std::vector<uint8_t> mask;
    for (int32_t side = 0; side < 2; ++side) {
        // A character's link concerns the pair it forms with its successor, so the left side asks
        // the previous character. 1 / scale is one glyph pixel in page pixels: at scale 0.5 an
        // overlap of 2 is ignored and 3 counts.
        const bool overlapping = side == 0 ? index > 0 && c->prev != nullptr &&
                                                 c->prev->link == 2 && overlapPrev > 1 / scale
                                           : c->link == 2 && overlapNext > 1 / scale;
        if (!overlapping) continue;
        const int32_t column = side == 0 ? bounds.left : bounds.right;
        // With a single run in the edge column there is no second piece to tell from the
        // character.
        if (columnRuns(glyph, column, bounds.top, bounds.bottom) < 2) continue;
        if (!contours) {
            contours.reset(new (std::nothrow) CeContours);
            if (!contours) return ENG_ERR_MEMORY;
            mask.resize(static_cast<size_t>(kCeGlyphSide) * kCeGlyphSide);
        }
        traceEdgeColumnContours(glyph, bounds, column, contours.get());
        if (contours->count < 2) continue;
        // The shortest contour is taken for the neighbour's piece; of equal ones the uppermost
        // wins, since the column is traced from the top.
        int32_t shortest = 0;
        for (int32_t k = 1; k < contours->count; ++k) {
            if (contours->contours[k].length < contours->contours[shortest].length) shortest = k;
        }
        fillContourRegion(*contours, shortest, mask.data());
        for (int32_t y = bounds.top; y <= bounds.bottom; ++y) {
            for (int32_t x = bounds.left; x <= bounds.right; ++x) {
                uint8_t &v = glyph[y * kCeGlyphSide + x];
                if (mask[y * kCeGlyphSide + x] == 0 || v == 0) continue;
                // The first pixel erased, topmost and then leftmost, stands for the piece when
                // recogCeChar floods the page.
                if (seeds[side].x < 0) seeds[side] = CeSeedPoint{x, y};
                v = 0;
            }
        }
        ++cleaned;
    }
    if (cleaned > 0 && marks != nullptr && index >= 0 && index < marks->count) {
        marks->mark[index] = 0;
    }
    return cleaned;
}

// Works by horizontal runs and does not follow ink joined only diagonally. A point stacked twice
// is dropped the second time, because it no longer reads 1.
void floodMarkInk(CPict *page, int32_t x, int32_t y, const int32_t box[4]) {
    if (page == nullptr || page->data == nullptr) return;
    auto at = [page](int32_t px, int32_t py) -> uint8_t & {
        return page->data[static_cast<size_t>(py) * page->cje + px];
    };
    auto inPage = [page](int32_t px, int32_t py) {
        return px >= 0 && py >= 0 && px < page->width && py < page->height;
    };
    /* Start points still to be filled from; the depth lives on the heap, not the call stack. */
    std::vector<std::pair<int32_t, int32_t>> stack;
    stack.emplace_back(x, y);
    while (!stack.empty()) {
        const auto [sx, sy] = stack.back();
        stack.pop_back();
        if (!inPage(sx, sy) || at(sx, sy) != 1) continue;
        // Ink outside the box is marked but not spread from, so the flood goes at most one row
        // above or below it. A run begun inside is followed to its end, even past the box's sides.
        if (sx < box[0] || sx > box[2] || sy < box[1] || sy > box[3]) {
            at(sx, sy) = 2;
            continue;
        }
        int32_t from = sx, to = sx;
        while (to + 1 < page->width && at(to + 1, sy) == 1) ++to;
        while (from > 0 && at(from - 1, sy) == 1) --from;
        for (int32_t px = from; px <= to; ++px) {
            at(px, sy) = 2;
            for (int32_t ny : {sy - 1, sy + 1}) {
                if (inPage(px, ny) && at(px, ny) == 1) stack.emplace_back(px, ny);
            }
        }
    }
}

void eraseInkComponents(CPict *page, const CeSeedPoint seeds[2], const int32_t box[4]) {
    if (page == nullptr || page->data == nullptr || seeds == nullptr || box == nullptr) return;
    for (int32_t k = 0; k < 2; ++k) {
        if (seeds[k].x >= 0 && seeds[k].y >= 0) floodMarkInk(page, seeds[k].x, seeds[k].y, box);
    }
    // Marks can lie outside the box, so the whole page is swept. Every 2 is cleared, which
    // requires a page that held only 0 and 1 before.
    for (int32_t y = 0; y < page->height; ++y) {
        uint8_t *row = page->data + static_cast<size_t>(y) * page->cje;
        for (int32_t x = 0; x < page->width; ++x) {
            if (row[x] == 2) row[x] = 0;
        }
    }
}

int recogCeChar(const CPict *page, uint8_t *glyph, CeChar *line, int32_t count, const RECG *recg,
                int32_t writingType, CeLineMarks *marks, CeWork *work) {
    if (page == nullptr || glyph == nullptr || line == nullptr || recg == nullptr ||
        work == nullptr) {
        return ENG_ERR_PARAM;
    }
    CeChar *c = line->next;
    int32_t i = 0;
    // The ring closes at its head, line, so arriving there means that recg is not in the list. i
    // becomes the character's index, counted from 0.
    while (c != line && c->recg != recg) {
        c = c->next;
        ++i;
    }
    if (c == line) return ENG_ERR_PARAM;

    int32_t h = 0, w = 0;
    double scale = 1;
    const bool shearable = recg->recgValueA != 0 && writingType == 1;
    // A failed shear is no error: the box is placed upright and treated as unsheared from here on.
    bool sheared = shearable && placeShearedGlyphImage(page, glyph, c, &h, &w, &scale) == 1;
    if (!sheared) {
        const int status =
            placeGlyphImage(page, c->top, c->bottom, c->left, c->right, glyph, &h, &w, &scale);
        if (status != 1) return status;
    }
    // The first and last characters are left out, so prev and next are characters and not the
    // ring's head.
    if (i > 0 && i < count - 1 && (c->prev->link == 2 || c->link == 2)) {
        // Both edges count: a previous right edge at 52 and a left edge at 50 share 3 columns.
        // Without overlap the value is 0 or less.
        const int32_t overlapPrev = c->prev->right - c->left + 1;
        const int32_t overlapNext = c->right - c->next->left + 1;
        CeSeedPoint seeds[2];
        if (sheared) {
            // The neighbours' boxes overlap in upright page columns, so the piece is sought on an
            // upright placement. This overwrites the sheared glyph, which is made again below.
            double plainScale = 1;
            int status = placeGlyphImage(page, c->top, c->bottom, c->left, c->right, glyph, &h, &w,
                                         &plainScale);
            if (status != 1) return status;
            status = removeIntrudingPieces(glyph, c, i, marks, seeds, overlapPrev, plainScale,
                                           overlapNext);
            if (status < 0) return status;
            eng::OwnedPict copy;
            if (VICopyCPictToCPict(page, &copy.pict) != 1) return ENG_ERR_MEMORY;
            /* Glyph coordinates count from 1 (the placed box begins at row and column 1). */
            for (CeSeedPoint &s : seeds) {
                if (s.x <= 0 || s.y <= 0) continue;
                // Undoes the placement: with scale 0.5, left 100 and x 11, 10 / 0.5 gives 20 and
                // so page column 120. A point that lands on background marks nothing in the flood.
                s.x = static_cast<int32_t>(std::trunc((s.x - 1) / plainScale + 0.5)) + c->left;
                s.y = static_cast<int32_t>(std::trunc((s.y - 1) / plainScale + 0.5)) + c->top;
            }
            eraseInkComponents(&copy.pict, seeds, recg->box);
            status = placeShearedGlyphImage(&copy.pict, glyph, c, &h, &w, &scale);
            if (status != 1) return status;
        } else {
            const int status =
                removeIntrudingPieces(glyph, c, i, marks, seeds, overlapPrev, scale, overlapNext);
            if (status < 0) return status;
        }
    }

    // The classifier alters the glyph, so a second reading has to start from this cleaned copy.
    std::vector<uint8_t> kept(glyph, glyph + kCeGlyphBytes);
    CeGlyphStats stats{};
    double slant[2] = {0, 0}, density[2] = {0, 0};
    clearCeWork(work);
    int32_t result =
        ceClassifier()(&stats, glyph, 1, work, kCeFinalCandidates, writingType, slant, density);
    // Zero or less means that nothing was found; the function still returns ENG_OK, so this field
    // is what tells.
    c->candidates = result;
    if (result > 0) {
        storeCeResult(c, work);
        std::memcpy(c->slant, slant, sizeof slant);
        std::memcpy(c->density, density, sizeof density);
        // Both limits must be passed: three short holes at distance 200 lead to a second reading,
        // three at 199 do not.
        if (stats.shortHole > 2 && work->mqdfDists[0] > 199) {
            /* The smoother reading replaces the first only when it succeeds. */
            std::memcpy(glyph, kept.data(), kCeGlyphBytes);
            clearCeWork(work);
            result = ceClassifier()(&stats, glyph, 2, work, kCeFinalCandidates, writingType, slant,
                                    density);
            // When the second reading fails, c keeps the first one, while work and the glyph hold
            // what the second left.
            if (result > 0) {
                c->candidates = result;
                storeCeResult(c, work);
                std::memcpy(c->slant, slant, sizeof slant);
                std::memcpy(c->density, density, sizeof density);
            }
        }
    }
    c->scriptClass = scriptClass(c->finalCode);
    return ENG_OK;
}

}  // namespace eng
