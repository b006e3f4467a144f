/*
 * color_layers.cpp: colour reduction and the dominant-colour mask, colour layers, and the
 * colour form search.
 */
#include "color_layers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "color_forms.h"
#include "base/run_analysis_stage.h"
#include "vktalloc9.h"
#include "base/owned.h"
#include "base/bits_stage.h"

namespace eng {

namespace {

// Reduces palette images to their representative colours, cuts a mask or blank layers from those
// colours, and locates a printed form by its card outline or three ruled lines. dominantColorMask
// chains the reduction steps: extraction fills a colour list and the shared colorContext,
// reduceToRepreColors repaints from both, and maskPaletteIndex turns the chosen colour into 255.
// The reduction reads its rectangle and palette from colorContext, so no other extraction may run
// between extracting the list and reducing with it. binarizeColorFormFields chains the form steps:
// an ink threshold, a first binarisation, the line search, then a second binarisation of two
// fields placed from the lines.
int32_t mmPixels(int16_t dpi, double factor) { return static_cast<int32_t>(dpi * factor); }

/* The palette index standing for a list position: the node's, or the position itself past
 * the list's end. */
int paletteIndexAt(repre_info **list, int16_t position) {
    // The list is circular and its head is a sentinel without a colour, so the walk starts at next
    // and stops on returning to the head. A null list and an empty one both fall through to
    // returning the position.
    if (list != nullptr && *list != nullptr) {
        int16_t at = 0;
        for (const repre_color *n = (*list)->next; n != *list; n = n->next, ++at)
            if (at == position) return n->paletteIndex;
    }
    return position;
}

// A representative-colour list freed (free_repre_list) at the end of its scope.
using OwnedRepreList = OwnedList<repre_info, free_repre_list>;

const RepreAutoParams kFormParams = {0.66, 0.1, 5};

}  // namespace

// Builds a 256-entry table from old palette index to the index of its class's colour, then
// repaints the copy through it. The rectangle argument is unnamed and unused: the bounds come from
// colorContext, so the context must still describe this image.
int reduceToRepreColors(const CPict *image, const int32_t *, repre_info **list, CPict *out) {
    if (image == nullptr || out == nullptr) return ENG_ERR_PARAM;
    if (VICopyCPictToCPict(image, out) != VI_OK) return ENG_ERR_MEMORY;
    // The copy is already complete here, so an image of another depth or an empty list returns
    // success with out unchanged from the source.
    if (image->depth != 8 || list == nullptr || *list == nullptr || (*list)->next == *list)
        return ENG_OK;
    const ColorClusterContext &context = colorContext;
    const int entries = std::clamp<int>(context.paletteCount, 0, 256);
    uint8_t index[256];
    // The table starts as the identity so that indices beyond the context's palette count map to
    // themselves.
    for (int k = 0; k < 256; ++k) index[k] = static_cast<uint8_t>(k);
    for (int k = 0; k < entries; ++k)
        index[k] = static_cast<uint8_t>(
            paletteIndexAt(list, repreClassOf(context.paletteYiq[k], *list)));
    // The context's bounds are inclusive and may come from a different image size, so they are
    // clamped to out before rows are addressed.
    const int32_t x0 = std::max<int32_t>(context.xmin, 0);
    const int32_t x1 = std::min<int32_t>(context.xmax, out->width - 1);
    const int32_t y0 = std::max<int32_t>(context.ymin, 0);
    const int32_t y1 = std::min<int32_t>(context.ymax, out->height - 1);
    for (int32_t y = y0; y <= y1; ++y) {
        unsigned char *row = out->data + static_cast<size_t>(y) * out->cje;
        for (int32_t x = x0; x <= x1; ++x) row[x] = index[row[x]];
    }
    return ENG_OK;
}

int maskPaletteIndex(CPict *image8, const int32_t rect[4], RepreBinSelector *sel,
                     repre_info **list) {
    if (image8 == nullptr || image8->data == nullptr || image8->depth != 8 || rect == nullptr ||
        sel == nullptr)
        return ENG_ERR_PARAM;
    // The sign is dropped in the caller's selector itself, so the code stays positive after the
    // call. Codes count from 1: -1 becomes 1, which is position 0, the first colour of the list.
    if (sel->code < 0) sel->code = static_cast<int16_t>(-sel->code);
    int16_t position = 0;
    if (sel->code == kNearestToColour) {
        const int16_t colour[3] = {sel->r, sel->g, sel->b};
        findNearestRepreColor(list, colour, &position);
    } else {
        position = static_cast<int16_t>(sel->code - 1);
    }
    const int value = paletteIndexAt(list, position);
    // A copy is normalised, so the caller's rectangle keeps its values.
    int32_t r[4] = {rect[0], rect[1], rect[2], rect[3]};
    normalizeRectToImage(image8, r);
    for (int32_t y = r[1]; y <= r[3]; ++y) {
        unsigned char *row = image8->data + static_cast<size_t>(y) * image8->cje;
        // Each pixel is compared before it is overwritten, so the mask can replace the indices in
        // place.
        for (int32_t x = r[0]; x <= r[2]; ++x) row[x] = row[x] == value ? 255 : 0;
    }
    return ENG_OK;
}

// Works on a private 8-bit copy and touches out only at the end, so a failure in an earlier step
// leaves out as it was. Pixels outside the rectangle keep their palette indices, so a 255 or 0
// there is not a mask value.
int dominantColorMask(const CPict *image, int32_t rect[4], CPict *out) {
    if (image == nullptr || image->data == nullptr || rect == nullptr || out == nullptr)
        return ENG_ERR_PARAM;
    eng::OwnedPict work;
    if (image->depth == 24) {
        if (Convert24BitColorImageTo8BitColorImage(image, &work.pict) != VI_OK)
            return ENG_ERR_MEMORY;
    } else if (image->depth == 8 && image->palette != nullptr && image->palnum > 0) {
        if (VICopyCPictToCPict(image, &work.pict) != VI_OK) return ENG_ERR_MEMORY;
    } else {
        return ENG_ERR_PARAM;
    }
    OwnedRepreList colours;
    int16_t count = 0;
    int status =
        RepresentativeColorExtranctionAuto(&work.pict, rect, &count, &kFormParams, colours.ref());
    if (status != ENG_OK) return status;
    // With one colour every pixel would belong to it and the mask would separate nothing, so this
    // case has its own status.
    if (count <= 1) return kErrSingleColour;
    eng::OwnedPict reduced;
    status = reduceToRepreColors(&work.pict, rect, colours.ref(), &reduced.pict);
    if (status != ENG_OK) return status;
    RepreBinSelector sel{-1, 0, 0, 0, 0};
    maskPaletteIndex(&reduced.pict, rect, &sel, colours.ref());
    ClearCPictInfo(out);
    return VICopyCPictToCPict(&reduced.pict, out) == VI_OK ? ENG_OK : ENG_ERR_MEMORY;
}

// Keeps the list circular, so inserting before the sentinel is appending at the tail. *layers is
// written only on success, and a failed call leaves an existing list intact.
ColorLayer *appendLayerNode(ColorLayer **layers) {
    if (layers == nullptr) return nullptr;
    ColorLayer *sentinel = *layers;
    const bool made = sentinel == nullptr;
    if (made) {
        sentinel = static_cast<ColorLayer *>(std::calloc(1, sizeof(ColorLayer)));
        if (sentinel == nullptr) return nullptr;
        // A sentinel linked to itself is the empty list, which lets the linking below work for the
        // first node without a special case.
        sentinel->prev = sentinel->next = sentinel;
    }
    auto *node = static_cast<ColorLayer *>(MALLOC(sizeof(ColorLayer)));
    if (node == nullptr) {
        // Only a sentinel made by this call is released; one that was passed in still belongs to
        // the caller's list.
        if (made) std::free(sentinel);
        return nullptr;
    }
    // The null image marks a node not yet filled, which the clean-up in makeColorLayers relies on
    // to skip it.
    node->image = nullptr;
    node->prev = sentinel->prev;
    node->next = sentinel;
    sentinel->prev->next = node;
    sentinel->prev = node;
    *layers = sentinel;
    return node;
}

// Needs a non-null pointer; a null list behind it is fine. Images still attached to the nodes must
// be released or held elsewhere first, because the nodes are the list's only references to them.
void freeLayerList(ColorLayer **layers) {
    ColorLayer *sentinel = *layers;
    if (sentinel != nullptr) {
        for (ColorLayer *node = sentinel->next; node != sentinel;) {
            // The link is read before the node is released, since the node's memory may not be
            // touched afterwards.
            ColorLayer *next = node->next;
            FREE(node, sizeof(ColorLayer));
            node = next;
        }
        // The sentinel came from std::calloc and the nodes from MALLOC, so each goes back through
        // its own allocator.
        std::free(sentinel);
    }
    *layers = nullptr;
}

void freeLayerListChecked(ColorLayer **layers) {
    if (layers != nullptr) freeLayerList(layers);
}

// Appends one layer per colour in list order, so a layer is matched to its colour by position; the
// node itself does not record it. *layers is overwritten without being freed, so an earlier list
// must be released before the call.
int makeColorLayers(const CPict *image, repre_info **colours, ColorLayer **layers) {
    if (image == nullptr || layers == nullptr) return ENG_ERR_PARAM;
    *layers = nullptr;
    if (colours == nullptr || *colours == nullptr) return ENG_OK;
    // Undoes a partly built result: images first, because freeLayerList releases only nodes and
    // the sentinel, and the images could not be reached after it.
    const auto fail = [layers] {
        ColorLayer *sentinel = *layers;
        if (sentinel != nullptr) {
            for (ColorLayer *node = sentinel->next; node != sentinel; node = node->next) {
                if (node->image == nullptr) continue;
                ClearCPictInfo(node->image);
                FREE(node->image, sizeof(CPict));
            }
        }
        freeLayerList(layers);
        return ENG_ERR_MEMORY;
    };
    for (const repre_color *c = (*colours)->next; c != *colours; c = c->next) {
        ColorLayer *node = appendLayerNode(layers);
        if (node == nullptr) return fail();
        auto *layer = static_cast<CPict *>(MALLOC(sizeof(CPict)));
        if (layer == nullptr) return fail();
        InitCPictInfo(layer);
        *layer = *image;
        // The structure copy also brought over the source's pointers. They are nulled so that the
        // layer gets its own pixels and clearing it cannot release memory of the source.
        layer->filename = nullptr;
        layer->data = nullptr;
        layer->depth = 1;
        layer->palette = nullptr;
        layer->palnum = 0;
        // Attached before the pixels are allocated, so that fail finds and frees the structure if
        // the allocation does not succeed.
        node->image = layer;
        if (CreateNewImageToCPictInfo(layer) != VI_OK) {
            InitCPictInfo(layer);
            return fail();
        }
    }
    return ENG_OK;
}

// Dark is the colour with the smallest squared RGB distance to 0,0,0 and bright the one nearest
// 255,255,255. With dark 20,30,40, bright 220,200,180 and offset 0 the thresholds are 150, 145 and
// 140; red is 20 + 200 / 2 + 30. A list of one colour serves as both, giving that colour plus
// offset plus 30.
int formInkThreshold(repre_info **list, int16_t threshold[3], int16_t offset) {
    int16_t dark[3] = {0, 0, 0}, bright[3] = {255, 255, 255};
    if (list != nullptr && *list != nullptr && (*list)->next != *list) {
        int64_t bestDark = 0, bestBright = 0;
        bool first = true;
        for (const repre_color *n = (*list)->next; n != *list; n = n->next, first = false) {
            const int64_t d = int64_t{n->r} * n->r + int64_t{n->g} * n->g + int64_t{n->b} * n->b;
            const int64_t b = int64_t{n->r - 255} * (n->r - 255) +
                              int64_t{n->g - 255} * (n->g - 255) +
                              int64_t{n->b - 255} * (n->b - 255);
            // The first colour is taken unconditionally, so the zero starting distances are not
            // compared; on a tie the earlier colour stays.
            if (first || d < bestDark) {
                bestDark = d;
                dark[0] = n->r, dark[1] = n->g, dark[2] = n->b;
            }
            if (first || b < bestBright) {
                bestBright = b;
                bright[0] = n->r, bright[1] = n->g, bright[2] = n->b;
            }
        }
    }
    for (int c = 0; c < 3; ++c)
        threshold[c] = static_cast<int16_t>(dark[c] + (bright[c] - dark[c]) / 2 + offset + 30);
    return ENG_OK;
}

int findCardSizedComponent(const CPict *bin, const int32_t rect[4], int32_t box[4]) {
    if (bin == nullptr || rect == nullptr || box == nullptr) return ENG_ERR_PARAM;
    RunCompStruct ctx{};
    int status = initRunCompStruct(bin, rect[0], rect[1], rect[2], rect[3], &ctx);
    if (status == ENG_OK) status = extractBlackRuns(bin, &ctx);
    if (status == ENG_OK) status = buildRunCompsFromPairs(&ctx);
    // A failed step keeps its own status; only a completed search without a match reports the form
    // as not found.
    int result = status == ENG_OK ? kErrFormNotFound : status;
    if (status == ENG_OK) {
        const int16_t dpi = bin->xres;
        // The factors are inches: 80 mm is 3.149608. At 300 dpi this gives w 944, h 566 and
        // tolerance 118, so widths from 827 to 1061 and heights from 449 to 683 match.
        const int32_t w = mmPixels(dpi, 3.149608), h = mmPixels(dpi, 1.8897648);
        const int32_t tolerance = mmPixels(dpi, 0.393701);
        for (const RUN_COMP *c = ctx.comps; c != nullptr; c = c->next) {
            if (std::abs((c->x1 - c->x0) - w) < tolerance &&
                std::abs((c->y1 - c->y0) - h) < tolerance) {
                box[0] = c->x0, box[1] = c->y0, box[2] = c->x1, box[3] = c->y1;
                result = ENG_OK;
                break;
            }
        }
    }
    // Reached on failure as well as success, so whatever the steps had allocated in the context is
    // released on either path.
    freeRunPairPool(&ctx);
    freeRunCompList(&ctx);
    freeRunPools(&ctx);
    return result;
}

int findThreeFormLines(const CPict *bin, const int32_t rect[4], int32_t box[4]) {
    if (bin == nullptr || rect == nullptr || box == nullptr) return ENG_ERR_PARAM;
    RunCompStruct ctx{};
    const int16_t dpi = bin->xres;
    int status = initRunCompStruct(bin, rect[0], rect[1], rect[2], rect[3], &ctx);
    if (status == ENG_OK) status = extractBlackRuns(bin, &ctx);
    // 3 mm in pixels, about 35.4 at 300 dpi, set before the line candidates are made.
    ctx.refLength = dpi * 0.1181103;
    if (status == ENG_OK) status = makeLineCandsFromRunPairs(&ctx);
    int counted = 0;
    const LINE_CAND *topmost = nullptr;
    if (status == ENG_OK) {
        mergeOverlappingLineCands(&ctx);
        measureLineCands(&ctx);
        // At 300 dpi the length is 944 and the tolerance 11, so lines from 934 to 954 pixels
        // count.
        const int32_t length = mmPixels(dpi, 3.149608), tolerance = mmPixels(dpi, 0.0393701);
        for (const LINE_CAND *c = ctx.lineCands; c != nullptr; c = c->next) {
            if (std::abs((c->x1 - c->x0) - length) >= tolerance) continue;
            ++counted;
            if (topmost == nullptr || c->y0 <= topmost->y0) topmost = c;
        }
        // A fourth line of the same length is as much a failure as a missing one, and box is then
        // left untouched.
        if (counted == 3) {
            box[0] = topmost->x0;
            // At 300 dpi the offsets are 47 up and 519 down, so a topmost line from y 500 to 503
            // gives a box from 453 to 1022. The box is not clipped to the image.
            box[1] = topmost->y0 - mmPixels(dpi, 0.1574804);
            box[2] = topmost->x1;
            box[3] = topmost->y1 + mmPixels(dpi, 1.7322844);
        }
    }
    freeRunPairPool(&ctx);
    freeLineCandList(&ctx);
    freeRunPools(&ctx);
    if (status != ENG_OK) return status;
    return counted == 3 ? ENG_OK : kErrFormNotFound;
}

// The threshold comes from colour but is applied to image, and the field coordinates found on out
// are used on colour, so the pictures must share one pixel grid. If the lines are not found, out
// still holds the ink-threshold image.
int binarizeColorFormFields(const CPict *image, CPict *colour, int32_t rect[4], CPict *out,
                            int16_t offset) {
    if (image == nullptr || colour == nullptr || rect == nullptr || out == nullptr)
        return ENG_ERR_PARAM;
    int16_t threshold[3];
    {
        OwnedRepreList colours;
        int16_t count = 0;
        const int status =
            RepresentativeColorExtranctionAuto(colour, rect, &count, &kFormParams, colours.ref());
        if (status != ENG_OK) return status;
        formInkThreshold(colours.ref(), threshold, offset);
    }
    int status = binarizeColorForm(image, rect, out, threshold, kBelowAll, nullptr, nullptr);
    if (status != ENG_OK) return status;
    int32_t box[4];
    status = findThreeFormLines(out, rect, box);
    if (status != ENG_OK) return status;
    const double mm = image->xres * 0.0393701;
    const double L = box[0], T = box[1];
    // Offsets are in mm from the box corner, which already lies 4 mm above the topmost line. They
    // stay in double until the final truncation: at 300 dpi with L 100 and T 453 the first field
    // is 749, 954 to 1033, 1029.
    const double fields[2][4] = {{L + 55 * mm, T + 42.5 * mm, L + 79 * mm, T + 48.8 * mm},
                                 {L + 51.5 * mm, T + 18 * mm, L + 55.5 * mm, T + 40 * mm}};
    for (const auto &f : fields) {
        int32_t field[4] = {static_cast<int32_t>(f[0]), static_cast<int32_t>(f[1]),
                            static_cast<int32_t>(f[2]), static_cast<int32_t>(f[3])};
        OwnedRepreList colours;
        status = RepresentativeColorExtranction(colour, field, 2, colours.ref());
        if (status == ENG_ERR_MEMORY) return status;
        if (status != ENG_OK) continue;  // colours not told apart: the ink threshold stands
        RepreBinSelector sel{-1, 0, 0, 0, 1};
        status = binarizeByRepreColors(colour, field, out, &sel, colours.ref());
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

}  // namespace eng
