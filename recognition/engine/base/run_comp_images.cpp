/*
 * run_comp_images.cpp: run components made from boxes and turned into images and matrices.
 *
 *   From a box    newRunCompFromBox
 *   To an image   drawRunCompToImage, drawRunCompToImageWithMargin
 *   To a matrix   runCompToByteMatrix
 */
#include <algorithm>
#include <cstring>

#include "enomen.h"
#include "base/run_analysis_stage.h"
#include "base/bits_stage.h"

namespace {

// A new white 1-bit image of the component's box with its runs painted, each widened to the
// left and upwards by up to margin pixels inside the box.
int paintComp(const RUN_COMP *comp, CPict *image, int32_t margin) {
    image->width = comp->x1 - comp->x0 + 1;
    image->height = comp->y1 - comp->y0 + 1;
    image->depth = 1;
    const int status = CreateNewImageToCPictInfo(image);
    if (status != ENG_OK) return status;
    for (const RUN_LINK *l = comp->runs; l != nullptr; l = l->next) {
        const RUN_NODE *r = l->run;
        const int32_t x0 = std::max(r->x0 - margin, comp->x0);
        const int32_t y0 = std::max(r->y0 - margin, comp->y0);
        fillBinSpan(image, x0 - comp->x0, r->x1 - comp->x0, y0 - comp->y0, r->y1 - comp->y0);
    }
    return ENG_OK;
}

}  // namespace

/* newRunCompFromBox: box is (left, top, right, bottom); 1, -111, -132 null argument. */
int newRunCompFromBox(const int32_t *box, RUN_COMP **list) {
    if (box == nullptr || list == nullptr) return ENG_ERR_PARAM;
    auto *comp = static_cast<RUN_COMP *>(CALLOC(1, sizeof(RUN_COMP)));
    if (comp == nullptr) return ENG_ERR_MEMORY;
    comp->x0 = box[0];
    comp->y0 = box[1];
    comp->x1 = box[2];
    comp->y1 = box[3];
    comp->next = *list;
    *list = comp;
    return ENG_OK;
}

/*
 * drawRunCompToImage
 *   out: image, set up with InitCPictInfo, then a white 1-bit image of the component's box
 *        (CreateNewImageToCPictInfo) with the runs painted at box-relative places
 *   Return: 1; 0 null argument; -111 no pixel buffer; -132 an empty box
 */
int drawRunCompToImage(const RUN_COMP *comp, CPict *image) {
    if (comp == nullptr || image == nullptr) return ENG_NOTHING;
    InitCPictInfo(image);
    return paintComp(comp, image, 0);
}

/* drawRunCompToImageWithMargin: the pixels image held are released first (its other fields
 * stay); each run is widened left and up by up to margin pixels, never beyond the box. */
int drawRunCompToImageWithMargin(const RUN_COMP *comp, CPict *image, int32_t margin) {
    if (comp == nullptr || image == nullptr) return ENG_NOTHING;
    IFREE(image->data, 0);
    image->data = nullptr;
    return paintComp(comp, image, std::max(margin, 0));
}

ByteMatrix *runCompToByteMatrix(const RUN_COMP *comp) {
    if (comp == nullptr) return nullptr;
    ByteMatrix *m = allocByteMatrix(comp->y1 - comp->y0 + 1, comp->x1 - comp->x0 + 1);
    if (m == nullptr) return nullptr;
    for (const RUN_LINK *l = comp->runs; l != nullptr; l = l->next) {
        const RUN_NODE *r = l->run;
        for (int32_t y = r->y0; y <= r->y1; ++y) {
            std::memset(m->rowTable[y - comp->y0] + (r->x0 - comp->x0), 1,
                        static_cast<size_t>(r->x1 - r->x0 + 1));
        }
    }
    return m;
}
