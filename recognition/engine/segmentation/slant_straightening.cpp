/*
 * slant_straightening.cpp: italic lines of a horizontal field read again from a copy sheared
 * upright.
 *
 *   Slant            estimateLineSlant, eng::measureSlant
 *   Sheared copies   makeShearedLineImage, mapShearedRecgBoxes
 *   Scores           eng::slantOldScore, eng::slantNewScore, eng::takesStraightenedReading
 *   Driver           straightenSlantedLines; private: tryLine
 *
 * A line's slant is the angle (whole degrees, 0 to 40) under which the column projection of its
 * ink shows clearly more empty columns. A line leaning 4 degrees or more is copied sheared
 * upright, laid out and recognised as a field of its own; the new reading replaces the old one
 * when it scores better, its boxes mapped back to the page. Angles index the engine's tangent
 * table lineTanTable.
 */
#include <algorithm>
#include <cstring>
#include <utility>

#include "bit_rows.h"
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "engine_state.h"
#include "seg_internal.h"
#include "slant_scores.h"
#include "segmentation/segmentation_stage.h"
#include "layout/layout_stage.h"

namespace {

// Besides bounding the search, this fixes the spare columns of both the histogram and the sheared
// copy, so neither width depends on the angle finally used. The tangent table needs an entry for
// every index up to it.
constexpr int kMaxAngle = 40;
constexpr int kLeastSlant = 4;

// The highest bit of a byte is its leftmost pixel: x = 10 is byte 1, mask 0x20. The range is not
// checked here, so callers clip their coordinates first.
bool pixelAt(const CPict *p, int32_t x, int32_t y) {
    return (p->data[static_cast<size_t>(y) * p->cje + (x >> 3)] & (0x80 >> (x & 7))) != 0;
}
// This only turns bits on, so the target has to start cleared, as newBitImage leaves it.
void setPixel(CPict *p, int32_t x, int32_t y) {
    p->data[static_cast<size_t>(y) * p->cje + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
}

double tanOf(int angle) {
    return lineTanTable[angle];
}

// The line box clipped to the image: false when nothing is left.
bool clippedBox(const int32_t *box, const CPict *image, int32_t out[4]) {
    out[0] = std::max(box[0], 0);
    out[1] = std::max(box[1], 0);
    // The right limit is the end of the row's bytes, not the image width: 13 bytes per row allow
    // columns up to 103.
    out[2] = std::min(box[2], image->cje * 8 - 1);
    out[3] = std::min(box[3], image->height - 1);
    return out[0] <= out[2] && out[1] <= out[3];
}

// A 1-bit image of the size, cleared, with the resolutions of like: 1, or 0.
int newBitImage(CPict *out, int32_t width, int32_t height, const CPict *like) {
    // An image that out already holds is not freed here, so callers pass an empty one. After a
    // failure out is cleared again and needs no clean-up by the caller.
    InitCPictInfo(out);
    out->width = width;
    out->height = height;
    out->depth = 1;
    out->xres = like->xres;
    out->yres = like->yres;
    out->res = like->res;
    if (CreateNewImageToCPictInfo(out) != VI_OK || out->data == nullptr) {
        ClearCPictInfo(out);
        return 0;
    }
    std::memset(out->data, 0, static_cast<size_t>(out->cje) * static_cast<size_t>(height));
    return 1;
}

bool isSymbol(uint16_t c) {
    // In Shift_JIS this range starts at the full-width space 0x8140 and takes in punctuation and
    // signs; full-width digits and letters start later, at 0x824F.
    return c >= 0x8140 && c <= 0x81FF;
}

// The temporary cell structure of one attempt and its sheared page.
struct Attempt {
    CellStruct cells;
    ImageInfo info;
    Attempt() {
        InitCellStruct(&cells);
        std::memset(&info, 0, sizeof info);
        for (CPict &p : info.pict) InitCPictInfo(&p);
    }
    // Runs on every way out of tryLine, so whatever is still linked into cells goes with it. A
    // line that is to survive must be unlinked first, which replaceLine does.
    ~Attempt() {
        freeCellStructLists(&cells);
        ClearCPictInfo(&info.pict[0]);
    }
    // A copy would free the same lists and the same image a second time.
    Attempt(const Attempt &) = delete;
    Attempt &operator=(const Attempt &) = delete;
};

// The new first line in the place of the old line, with its box; the old line freed.
void replaceLine(LINE_FLD *oldLine, FLD *fresh) {
    LINE_FLD *line = fresh->Lp->Np;
    // Taken out of the temporary field first, or the end of the Attempt would free the line
    // together with that field.
    line->Bp->Np = line->Np;
    line->Np->Bp = line->Bp;
    line->Bp = oldLine;
    line->Np = oldLine->Np;
    oldLine->Np->Bp = line;
    oldLine->Np = line;
    // Until now the new line's box was in coordinates of the sheared copy; the page position comes
    // from the old line, so this has to precede its deletion.
    for (int i = 0; i < 4; ++i) line->box[i] = oldLine->box[i];
    deleteLineFld(oldLine);
}

// One line read again under its slant: 1 (replaced or left), or a status that ends the walk.
// *replaced receives the new line when it took the old one's place.
int tryLine(CPict *image, FLD *fld, LINE_FLD *line, LINE_FLD **replaced) {
    *replaced = nullptr;
    int angle = 0;
    // A failed measurement is treated like too small a slant: the line keeps its reading and the
    // walk goes on to the next one.
    if (estimateLineSlant(line, image, &angle) != ENG_OK || angle < kLeastSlant) return ENG_OK;
    Attempt a;
    CPict *sheared = &a.info.pict[0];
    if (makeShearedLineImage(line, angle, image, sheared) != 1) return ENG_OK;
    FLD *user = appendFld(&a.cells.userFld);
    if (user == nullptr) return ENG_ERR_MEMORY;
    user->Fbox[2] = sheared->width - 1;
    user->Fbox[3] = sheared->height - 1;
    user->mode = fld->mode;
    // Only the attempt's copy of the mode is changed; the page field keeps its own.
    user->mode.formStyle = 2;
    user->mode.forceConnect = 1;
    const int laid = layoutEachUserField(&a.cells, &a.info, sheared, nullptr, 0, nullptr);
    freeFldList(&a.cells.userFld);
    freeFldList(&a.cells.hRuleFld);
    freeFldList(&a.cells.vRuleFld);
    freeFldList(&a.cells.restoreFld);
    // Running out of memory ends the whole walk, while any other layout failure merely leaves this
    // line as it was.
    if (laid == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (laid != ENG_OK || a.cells.layoutFld == nullptr) return ENG_OK;
    FLD *fresh = a.cells.layoutFld->Np;
    if (fresh == a.cells.layoutFld || fresh->Lp == nullptr || fresh->Lp->Np == fresh->Lp ||
        !eng::listHasRecords(fresh->Lp->Np->Rp)) {
        return ENG_OK;
    }
    if (prepareAndCutHFld(fresh, sheared) <= 0 || fresh->Lp == nullptr ||
        recognizeFieldLines(sheared, fresh, 1) <= 0) {
        return ENG_OK;
    }
    // Both scores are mean distances, lower being better. They are taken before insertFldSpaces
    // because slantNewScore counts every record and, unlike slantOldScore, does not skip blanks.
    const int o = eng::slantOldScore(line);
    if (!eng::listHasRecords(line->Rrp) && fresh->Lp->Np->Rrp == nullptr) return ENG_OK;
    int n = 0, marks = 0;
    const int c = eng::slantNewScore(fresh, &n, &marks);
    if (!eng::takesStraightenedReading(o, c, n, marks)) return ENG_OK;

    int status = insertFldSpaces(fresh, sheared, &a.cells);
    if (status > 0) status = setLineEndFlags(fresh);
    if (status > 0) status = mergeRubyIntoLines(fresh);
    if (status <= 0) return status;
    if (fld->mode.areaType == 103 && fresh->mode.letterDir == 0) fixTableNumberSeparators(fresh);
    LINE_FLD *newLine = fresh->Lp->Np;
    if (eng::listHasRecords(newLine->Rrp)) {
        // Keeps the angle and the box within the sheared copy on each record; mapShearedRecgBoxes
        // overwrites the boxes just afterwards, so this cannot move below it.
        for (RECG *r = newLine->Rrp->Np; r != newLine->Rrp; r = r->Np) {
            r->recgValueA = angle;
            r->recgValueB = r->box[0];
            r->recgValueC = r->box[1];
            r->recgValueD = r->box[2];
            r->recgValueE = r->box[3];
        }
    }
    // Must come before replaceLine, which overwrites the new line's box, still needed here in
    // sheared coordinates, and frees the old line whose box is passed in. On failure the old line
    // is still in its place.
    if ((status = mapShearedRecgBoxes(newLine, sheared, angle, line->box)) <= 0) return status;
    replaceLine(line, fresh);
    *replaced = newLine;
    return ENG_OK;
}

}  // namespace

namespace eng {

int slantOldScore(const LINE_FLD *line) {
    if (!eng::listHasRecords(line->Rrp)) return SLANT_NO_READING;
    int sum = 0, n = 0;
    for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
        // Blanks with distance 0 would pull the mean down without having been read, so they count
        // neither in the sum nor in n.
        if (r->code[0] == 0x8140 && r->dist[0] == 0) continue;
        // Symbols weigh a fifth more, and the sum is cut to a whole number at each step: a
        // character at 500 and a symbol at 333 give 899, and a mean of 449.
        sum = isSymbol(r->code[0]) ? static_cast<int>(sum + 1.2 * r->dist[0]) : sum + r->dist[0];
        ++n;
    }
    return n > 0 ? sum / n : SLANT_NO_READING;
}

int slantNewScore(const FLD *fld, int *n, int *marks) {
    *n = *marks = 0;
    // A copy that fell apart into several lines counts as no reading, since only its first line
    // could replace the old one. The test for records also keeps the final division from dividing
    // by zero.
    if (countLineFld(fld->Lp) != 1 || !eng::listHasRecords(fld->Lp->Np->Rrp))
        return SLANT_NO_READING;
    const RECG *head = fld->Lp->Np->Rrp;
    int sum = 0;
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        ++*n;
        const uint16_t c = r->code[0];
        if (isSymbol(c)) {
            sum = static_cast<int>(sum + 1.2 * r->dist[0]);
            ++*marks;
        } else {
            sum += r->dist[0];
            // Full-width digits 0 to 9 count as marks too, but without the extra weight symbols
            // get.
            if (c >= 0x824F && c <= 0x8258) ++*marks;
        }
    }
    return sum / *n;
}

bool takesStraightenedReading(int oldScore, int newScore, int n, int marks) {
    // On equal scores the new reading needs at least 5 records and fewer than a fifth of them
    // marks: 5 records allow none, 10 allow one. When neither side has a reading, n is 0 and the
    // old line stays.
    return newScore < oldScore || (newScore == oldScore && n > 4 && marks < 0.2 * n);
}

}  // namespace eng

// For each angle the bottom row stays put and the rows above move left in proportion to their
// height, which sets right-leaning strokes upright. In a box 51 rows high, the top row moves 18
// columns at 20 degrees. A box wholly outside the image gives a zero profile and ENG_OK.
int eng::measureSlant(const int32_t *lineBox, CPict *image, SlantProfile *out) {
    *out = SlantProfile{};
    int32_t box[4];
    if (!clippedBox(lineBox, image, box)) return ENG_OK;
    const int32_t left = box[0], top = box[1];
    const int32_t w = box[2] - left + 1, H = box[3] - top + 1, h = H - 1;
    const int32_t e = static_cast<int32_t>(H * tanOf(kMaxAngle));
    // The e extra columns take the largest shift to the left: the lowest bin used is at least 1,
    // and the last column of an unshifted row falls in bin N - 1.
    const int32_t N = w + e + 1;
    constexpr int kAngles = kMaxAngle + 1;
    // Each angle's histogram has a slot past its end: the runs are first entered as steps (+1
    // where a run starts, -1 after it ends), then summed along, which gives the same counts as
    // one increment per ink pixel and angle at a cost per run.
    const int32_t S = N + 1;
    auto *hist =
        static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(kAngles) * S, sizeof(int32_t)));
    auto *shift =
        static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(kAngles) * H, sizeof(int32_t)));
    if (hist == nullptr || shift == nullptr) {
        FREE(hist, 0);
        FREE(shift, 0);
        return ENG_ERR_MEMORY;
    }
    for (int k = 0; k < kAngles; ++k) {
        for (int32_t i = 0; i < H; ++i) shift[k * H + i] = static_cast<int32_t>((h - i) * tanOf(k));
    }
    for (int32_t i = 0; i < H; ++i) {
        const unsigned char *row = image->data + static_cast<size_t>(top + i) * image->cje;
        engine_common::forEachBlackRun(row, left, left + w - 1, [&](int32_t from, int32_t to) {
            const int32_t base = e + 1 + (from - left);
            const int32_t length = to - from + 1;
            for (int k = 0; k < kAngles; ++k) {
                // A run of 3 pixels starting at bin 10 enters +1 at 10 and -1 at 13, so the later
                // summing gives 1 in bins 10 to 12. A run ending in bin N - 1 puts its -1 in the
                // extra slot N, not in the next angle's bins.
                int32_t *bins = hist + k * S + base - shift[k * H + i];
                ++bins[0];
                --bins[length];
            }
        });
    }
    for (int k = 0; k < kAngles; ++k) {
        int32_t *bins = hist + k * S;
        for (int32_t j = 1; j < N; ++j) bins[j] += bins[j - 1];
    }
    int32_t zeros[kAngles];
    int32_t least = N;
    for (int k = 0; k < kAngles; ++k) {
        zeros[k] = 0;
        for (int32_t j = 0; j < N; ++j) zeros[k] += hist[k * S + j] == 0;
        // The smallest count over all angles serves as the base line, so only the gain in empty
        // columns is compared below.
        least = std::min(least, zeros[k]);
    }
    int32_t best = 0, dip = N + 1;
    int bestK = 0;
    for (int k = 0; k < kAngles; ++k) {
        const int32_t d = zeros[k] - least;
        // After a fall, a later peak must beat the best by more than a fifth of the fall's depth:
        // with best 10 and dip 0, 12 is refused and 13 taken. While no dip is recorded the right
        // side is negative, so any larger gain wins. With no gain at all the angle stays 0.
        if (d > best && d - best > 0.2 * (best - dip)) {
            bestK = k;
            best = d;
            dip = N + 1;
        } else if (d < best && d < dip && k > bestK) {
            dip = d;
        }
    }
    // The chosen histogram's empty bins outside the ink and its runs of empty bins inside it.
    const int32_t *chosen = hist + bestK * S;
    int32_t first = 0, last = N - 1;
    while (first < N && chosen[first] == 0) ++first;
    while (last >= first && chosen[last] == 0) --last;
    int32_t gaps = 0;
    // Each gap is counted once, at its first empty bin. For a blank box first is N and last N - 1,
    // so the loop does not run and all N bins count as outer.
    for (int32_t j = first + 1; j <= last; ++j) gaps += chosen[j] == 0 && chosen[j - 1] != 0;
    FREE(hist, 0);
    FREE(shift, 0);
    out->angle = bestK;
    out->zeros = zeros[bestK];
    out->outerZeros = first + (N - 1 - last);
    out->innerGaps = first <= last ? gaps : 0;
    out->width = w;
    out->height = H;
    return ENG_OK;
}

int estimateLineSlant(LINE_FLD *line, CPict *image, int *angle) {
    // Set before the checks so that the caller reads 0 after a bad parameter as well.
    if (angle != nullptr) *angle = 0;
    if (line == nullptr || image == nullptr || image->data == nullptr || angle == nullptr) {
        return ENG_ERR_PARAM;
    }
    eng::SlantProfile profile;
    const int status = eng::measureSlant(line->box, image, &profile);
    *angle = profile.angle;
    return status;
}

int makeShearedLineImage(LINE_FLD *line, int angle, CPict *image, CPict *out) {
    if (line == nullptr || image == nullptr || image->data == nullptr || out == nullptr ||
        angle < 0 || angle > kMaxAngle) {
        return 0;
    }
    int32_t box[4];
    if (!clippedBox(line->box, image, box)) return 0;
    const int32_t w = box[2] - box[0] + 1, H = box[3] - box[1] + 1;
    const int32_t width = w + static_cast<int32_t>(H * tanOf(kMaxAngle)) + 1;
    if (newBitImage(out, width, H, image) != 1) return 0;
    for (int32_t i = 0; i < H; ++i) {
        // Here the top row stays and lower rows move right, the same shear as in measureSlant
        // apart from a constant offset and rounding. Rows keep their height, which
        // mapShearedRecgBoxes relies on.
        const int32_t s = static_cast<int32_t>(i * tanOf(angle));
        for (int32_t x = box[0]; x <= box[2]; ++x) {
            if (pixelAt(image, x, box[1] + i)) setPixel(out, x - box[0] + s, i);
        }
    }
    return 1;
}

int mapShearedRecgBoxes(LINE_FLD *line, CPict *sheared, int angle, const int32_t *lineBox) {
    if (line == nullptr || sheared == nullptr || sheared->data == nullptr || lineBox == nullptr ||
        angle < 0 || angle > kMaxAngle) {
        return 0;
    }
    if (!eng::listHasRecords(line->Rrp)) return 1;
    const double t = tanOf(angle);
    // Together with E this undoes the shear at the record's bottom row b. At 20 degrees, with a
    // copy 50 rows high, a new line box spanning rows 0 to 49 and b = 40, D is 17 and E is 3, so
    // the box moves 14 columns left, matching 40 times the tangent.
    const int32_t D = static_cast<int32_t>((line->box[3] - line->box[1]) * t);
    for (RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
        int32_t src[4];
        if (!clippedBox(r->box, sheared, src)) continue;
        const int32_t l = src[0], top = src[1], right = src[2], b = src[3];
        const int32_t hr = b - top + 1;
        CPict work;
        if (newBitImage(&work, (right - l) + static_cast<int32_t>(t * hr) + 2, hr, sheared) != 1) {
            return 0;
        }
        const int32_t bottomShift = static_cast<int32_t>(t * b);
        for (int32_t i = 0; i < hr; ++i) {
            // Leans the character back around its own bottom row, where the shift is 0. The box is
            // then measured on the slanted ink, as it stands on the page, and not on the upright
            // shape.
            const int32_t s = bottomShift - static_cast<int32_t>((top + i) * t);
            for (int32_t x = l; x <= right; ++x) {
                if (pixelAt(sheared, x, top + i)) setPixel(&work, x - l + s, i);
            }
        }
        int32_t ink[4] = {0, 0, work.width - 1, hr - 1};
        const int status = shrinkRectLeftRightToInk(ink, &work);
        ClearCPictInfo(&work);
        if (status != ENG_OK) return status;
        const int32_t E = static_cast<int32_t>((sheared->height - b) * t);
        int32_t newLeft = l + ink[0] + lineBox[0] + E - D;
        int32_t newRight = l + ink[2] + lineBox[0] + E - D;
        // Rounding can push a box past the line, so both sides are held to the line box; if that
        // makes them cross, they are swapped to keep left no greater than right.
        newRight = std::min(newRight, lineBox[2]);
        newLeft = std::max(newLeft, lineBox[0]);
        if (newRight < newLeft) std::swap(newLeft, newRight);
        r->box[0] = newLeft;
        r->box[2] = newRight;
        // Shearing moves pixels only along their rows, so the vertical position needs just the
        // line's top added.
        r->box[1] = lineBox[1] + top;
        r->box[3] = lineBox[1] + top + hr - 1;
    }
    return 1;
}

int straightenSlantedLines(CPict *image, FLD *fld) {
    if (image == nullptr || fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp;) {
        // Read before the attempt, because tryLine may free the line.
        LINE_FLD *next = line->Np;
        LINE_FLD *replaced = nullptr;
        const int status = tryLine(image, fld, line, &replaced);
        if (status <= 0) return status;
        // Going on from the new line's successor keeps a line just straightened from being
        // measured again.
        line = replaced != nullptr ? replaced->Np : next;
    }
    return ENG_OK;
}
