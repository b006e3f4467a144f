/*
 * text_block_run.h: a 1-bit image of a text block recognised as one field, as vq3-recog text
 * does it (shared with the tests that recognise rendered cards).
 *
 *   vq3recog::profileLines, vq3recog::addComponentLine, vq3recog::makePagePyramid,
 *   vq3recog::recogniseTextBlock, vq3recog::fieldLinesText
 *
 * The block is split into lines by its row profile (a vertical block by its column profile,
 * right to left): each run of rows holding ink is a line over the ink of those rows. Each line's
 * working list holds its components. The field takes the mode record of fmodeInit with the
 * writing direction and text area set, and the median line height (width) as its character
 * size; the page pyramid is built from the image and Get_layoutfld_recog recognises the
 * field's lines. The engine must have been started.
 */
#ifndef VQ3_RECOG_TEXT_BLOCK_RUN_H
#define VQ3_RECOG_TEXT_BLOCK_RUN_H

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "enomen.h"
#include "line_recog_run.h"
#include "base/boxes_stage.h"

namespace vq3recog {

using Box = std::array<int32_t, 4>;

inline bool inkAt(const CPict *page, int32_t x, int32_t y) {
    return (page->data[static_cast<size_t>(y) * page->cje + x / 8] & (0x80 >> (x % 8))) != 0;
}

/* The lines of the block, top to bottom (vertical: right to left), each the box of the ink of
 * one run of rows (columns) holding ink. */
inline std::vector<Box> profileLines(const CPict *page, bool vertical) {
    std::vector<Box> lines;
    const int32_t along = vertical ? page->width : page->height;
    const int32_t across = vertical ? page->height : page->width;
    const auto ink = [&](int32_t a, int32_t b) {
        return vertical ? inkAt(page, a, b) : inkAt(page, b, a);
    };
    int32_t start = -1;
    for (int32_t a = 0; a <= along; ++a) {
        bool any = false;
        for (int32_t b = 0; a < along && b < across && !any; ++b) any = ink(a, b);
        if (any && start < 0) start = a;
        if (any || start < 0) continue;
        int32_t low = INT32_MAX, high = -1;
        for (int32_t r = start; r < a; ++r) {
            for (int32_t b = 0; b < across; ++b) {
                if (!ink(r, b)) continue;
                low = std::min(low, b);
                high = std::max(high, b);
            }
        }
        lines.push_back(vertical ? Box{start, low, a - 1, high} : Box{low, start, high, a - 1});
        start = -1;
    }
    if (vertical) std::reverse(lines.begin(), lines.end());
    return lines;
}

/* A line of the field over the box whose working list holds the components inside it, sorted
 * by left edge (vertical: by top): 1, -111, or -150 for a box without ink. */
inline int addComponentLine(FLD *fld, CPict *page, const Box &box, bool vertical = false) {
    COMP_BOX *boxes = nullptr;
    int status = labelComponentBoxes(&boxes, page, box.data(), 1, 0, 1000000, 1);
    if (status != 1) return status == 0 ? -111 : status;
    LINE_FLD *line = appendLineFld(&fld->Lp);
    if (line == nullptr) {
        freeBoxList(&boxes);
        return -111;
    }
    for (int i = 0; i < 4; ++i) line->box[i] = box[i];
    for (COMP_BOX *b = boxes != nullptr ? boxes->next : nullptr; b != nullptr && b != boxes;
         b = b->next) {
        RECG *r = appendRecg(&line->Rp);
        if (r == nullptr) {
            freeBoxList(&boxes);
            return -111;
        }
        for (int i = 0; i < 4; ++i) r->box[i] = b->box[i];
    }
    freeBoxList(&boxes);
    if (line->Rp == nullptr) return -150;
    if (vertical) {
        sortRecgByTop(line->Rp);
    } else {
        sortRecgByLeft(line->Rp);
    }
    return 1;
}

/* The page pyramid of the image in info (released with ClearImageInfo): 1, or -111. */
inline int makePagePyramid(const CPict *page, ImageInfo *info) {
    InitImageInfo(info, page->res);
    CPict &first = info->pict[0];
    const size_t bytes = static_cast<size_t>(page->cje) * static_cast<size_t>(page->height);
    first.data = static_cast<unsigned char *>(engineCalloc(1, bytes));
    if (first.data == nullptr) return -111;
    std::memcpy(first.data, page->data, bytes);
    first.width = page->width;
    first.cje = page->cje;
    first.height = page->height;
    first.depth = 1;
    return make_shrink_image_all(info) == 1 ? 1 : -111;
}

/* The image's lines as one field of the layout list of cells, recognised by
 * Get_layoutfld_recog with the language: its status (-150 for an image without ink). The
 * pyramid is built into info (the caller releases it with ClearImageInfo). */
inline int recogniseTextBlock(CPict *page, bool vertical, int16_t language, CellStruct *cells,
                              ImageInfo *info) {
    const std::vector<Box> lines = profileLines(page, vertical);
    if (lines.empty()) return -150;
    FLD *fld = appendFld(&cells->layoutFld);
    if (fld == nullptr) return -111;
    fmodeInit(&fld->mode);
    fld->mode.letterDir = vertical ? 1 : 0;
    fld->mode.areaType = 100;
    Box whole{INT32_MAX, INT32_MAX, -1, -1};
    std::vector<int32_t> sizes;
    for (const Box &box : lines) {
        const int status = addComponentLine(fld, page, box, vertical);
        if (status != 1) return status;
        whole = {std::min(whole[0], box[0]), std::min(whole[1], box[1]), std::max(whole[2], box[2]),
                 std::max(whole[3], box[3])};
        sizes.push_back(vertical ? box[2] - box[0] + 1 : box[3] - box[1] + 1);
    }
    for (int i = 0; i < 4; ++i) fld->Fbox[i] = whole[i];
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    const int16_t size = static_cast<int16_t>(sizes[sizes.size() / 2]);
    fld->rectW = fld->rectH = fld->lineH = size;
    fld->interW = static_cast<int16_t>(size / 4);
    const int status = makePagePyramid(page, info);
    if (status != 1) return status;
    fmode mode = fld->mode;
    return Get_layoutfld_recog(cells, info, info, &mode, language);
}

/* Each line of each field of the list as UTF-8 text and a newline. */
inline std::string fieldLinesText(const FLD *list) {
    std::string out;
    if (list == nullptr) return out;
    for (const FLD *fld = list->Np; fld != list; fld = fld->Np) {
        if (fld->Lp == nullptr) continue;
        for (const LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
            out += resultText(line) + "\n";
        }
    }
    return out;
}

}  // namespace vq3recog

#endif
