/*
 * color_regions.cpp: the pixels of a rectangle of a palette image separated by colour into
 * 1-bit region images (text, other, both), by the rectangle's own representative colours
 * claimed by known colours, or by the known colours themselves.
 *
 * Colours are compared in YIQ by d = dY^2 + 2 dI^2 + 2 dQ^2; the matching sums (int)sqrt(d).
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "color_forms.h"

namespace eng {

namespace {

// Kinds of the colours: 1 text, 2 other (unclaimed), 9 taken while comparing lists.
constexpr int16_t kKindText = 1;
constexpr int16_t kKindOther = 2;
constexpr int16_t kKindTaken = 9;

// The matching is convincing when its distances add up to at most this and the unclaimed
// colours lie further than kMinSpread from the known ones; the known colours themselves fit
// well up to kWellMatched.
constexpr int32_t kMaxMatchSum = 65;
constexpr int32_t kWellMatched = 66;
constexpr int32_t kMinSpread = 80;
// Two lists are alike up to this summed distance.
constexpr int32_t kAlikeSum = 15;

inline int32_t yiqDistance(int16_t y0, int16_t i0, int16_t q0, int16_t y1, int16_t i1, int16_t q1) {
    const int32_t dy = y0 - y1, di = i0 - i1, dq = q0 - q1;
    return dy * dy + 2 * di * di + 2 * dq * dq;
}

inline int32_t rootDistance(const repre_color *a, const repre_color *b) {
    return static_cast<int32_t>(
        std::sqrt(static_cast<double>(yiqDistance(a->y, a->i, a->q, b->y, b->i, b->q))));
}

int16_t countColours(const repre_info *list) {
    int16_t n = 0;
    for (const repre_color *c = list->next; c != list; c = c->next) ++n;
    return n;
}

// One list colour while drawing: its kind and the YIQ of its R, G, B.
struct DrawEntry {
    int16_t kind;
    YiqTriple yiq;
};

void setRegionBit(CPict *image, int32_t x, int32_t y) {
    if (image != nullptr)
        image->data[static_cast<size_t>(y) * image->cje + (x >> 3)] |=
            static_cast<unsigned char>(0x80u >> (x & 7));
}

}  // namespace

int makeRegionBinImages(const CPict *image, CPict *other, CPict *text, CPict *both,
                        const ColorClusterContext &context) {
    const int32_t width = context.xmax - context.xmin + 1;
    const int32_t height = context.ymax - context.ymin + 1;
    const int32_t cje = 4 * ((width + 31) / 32);
    for (CPict *region : {other, text, both}) {
        if (region == nullptr) continue;
        IFREE(region->data, 0);
        region->data = nullptr;
        region->width = width;
        region->cje = cje;
        region->height = height;
        region->xres = image->xres;
        region->depth = 1;
        region->data = static_cast<unsigned char *>(
            ICALLOC(static_cast<unsigned long>(cje) * static_cast<unsigned long>(height), 1));
        if (region->data == nullptr) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

int drawRegionsByRepreKind(const CPict *image, int32_t rect[4], repre_info **list, CPict *other,
                           CPict *text, CPict *both) {
    if (image == nullptr || rect == nullptr) return ENG_ERR_PARAM;
    ColorClusterContext &context = colorContext;
    const int status = setupColorClusterContext(image, rect, context);
    if (status != ENG_OK) return status;
    computePaletteYiqBins(image, context);
    rect[0] = context.xmin;
    rect[1] = context.ymin;
    rect[2] = context.xmax;
    rect[3] = context.ymax;

    const repre_info *sentinel = list != nullptr ? *list : nullptr;
    const int16_t n = sentinel != nullptr ? countColours(sentinel) : 0;
    DrawEntry *entries = nullptr;
    if (n > 0) {
        entries = static_cast<DrawEntry *>(MALLOC(sizeof(DrawEntry) * static_cast<unsigned>(n)));
        if (entries == nullptr) return ENG_ERR_MEMORY;
        int16_t e = 0;
        for (const repre_color *c = sentinel->next; c != sentinel; c = c->next, ++e)
            entries[e] = {c->kind, rgbToYiq(c->r, c->g, c->b)};
    }
    if (makeRegionBinImages(image, other, text, both, context) != ENG_OK) {
        FREE(entries, 0);
        return ENG_ERR_MEMORY;
    }
    // The class depends only on the palette index: each index's nearest entry found once.
    int16_t classOf[256] = {};
    const int indices = std::clamp<int>(context.paletteCount, 0, 256);
    for (int v = 0; v < indices && n > 0; ++v) {
        const YiqTriple &p = context.paletteYiq[v];
        int32_t best = 0;
        for (int16_t e = 0; e < n; ++e) {
            const YiqTriple &c = entries[e].yiq;
            const int32_t d = yiqDistance(p.y, p.i, p.q, c.y, c.i, c.q);
            if (e == 0 || d < best) {
                best = d;
                classOf[v] = entries[e].kind;
            }
        }
    }
    FREE(entries, 0);
    if (image->depth != 8 && image->depth != 4) return ENG_OK;
    for (int32_t y = rect[1]; y <= rect[3]; ++y) {
        const unsigned char *src = image->data + static_cast<size_t>(y) * image->cje;
        for (int32_t x = rect[0]; x <= rect[2]; ++x) {
            const int v = image->depth == 8 ? src[x]
                          : (x & 1) == 0    ? src[x >> 1] >> 4
                                            : src[x >> 1] & 15;
            const int16_t kind = classOf[v];
            if (kind != kKindText && kind != kKindOther) continue;
            const int32_t rx = x - rect[0], ry = y - rect[1];
            setRegionBit(kind == kKindText ? text : other, rx, ry);
            setRegionBit(both, rx, ry);
        }
    }
    return ENG_OK;
}

int extractNonDominantColorPixels(CPict *image, int32_t rect[4], int16_t k, CPict *out) {
    repre_info *list = nullptr;
    const int status = RepresentativeColorExtranction(image, rect, k, &list);
    if (status != ENG_OK) {
        free_repre_info(&list);
        return status;
    }
    // The most populous colour draws nowhere, every other one into out.
    for (repre_color *c = list->next; c != list; c = c->next)
        c->kind = c == list->next ? 0 : kKindText;
    const int drawn = drawRegionsByRepreKind(image, rect, &list, nullptr, nullptr, out);
    free_repre_info(&list);
    return drawn;
}

int repreColorsDiffer(CPict *image, int32_t rect[4], int16_t k, repre_info **reference) {
    repre_info *list = nullptr;
    const int status = RepresentativeColorExtranction(image, rect, k, &list);
    if (status != ENG_OK) {
        free_repre_info(&list);
        return status;
    }
    if (reference == nullptr || *reference == nullptr || (*reference)->next == *reference) {
        free_repre_info(&list);
        return 0;
    }
    int64_t sum = 0;
    for (const repre_color *r = (*reference)->next; r != *reference; r = r->next) {
        repre_color *nearest = nullptr;
        int32_t best = 0;
        for (repre_color *c = list->next; c != list; c = c->next) {
            if (c->kind == kKindTaken) continue;
            const int32_t d = yiqDistance(r->y, r->i, r->q, c->y, c->i, c->q);
            if (nearest == nullptr || d < best) {
                nearest = c;
                best = d;
            }
        }
        if (nearest == nullptr) {
            sum += static_cast<int32_t>(std::sqrt(2147483647.0));
            continue;
        }
        sum += static_cast<int32_t>(std::sqrt(static_cast<double>(best)));
        nearest->kind = kKindTaken;
    }
    free_repre_info(&list);
    return sum > kAlikeSum ? 1 : 0;
}

}  // namespace eng

int CharacterRegionExtranction(CPict *image, int32_t *rect, int16_t k, repre_info **known,
                               CPict *other, CPict *text, CPict *both) {
    if (known == nullptr || *known == nullptr) return ENG_ERR_PARAM;
    const int16_t n = eng::countColours(*known);
    if (k == 0) {
        const int drawn = eng::drawRegionsByRepreKind(image, rect, known, other, text, both);
        return drawn == ENG_OK ? PREP_REGIONS_BY_KNOWN : drawn;
    }
    repre_info *list = nullptr;
    const int status =
        RepresentativeColorExtranction(image, rect, static_cast<int16_t>(k + n), &list);
    if (status != ENG_OK) {
        free_repre_info(&list);
        return status;
    }
    for (repre_color *c = list->next; c != list; c = c->next) c->kind = eng::kKindOther;
    // Each known colour claims its nearest extracted colour (claimed ones take part again).
    int32_t sum = 0;
    for (const repre_color *kc = (*known)->next; kc != *known; kc = kc->next) {
        repre_color *nearest = nullptr;
        int32_t best = 0;
        for (repre_color *c = list->next; c != list; c = c->next) {
            const int32_t d = eng::rootDistance(kc, c);
            if (nearest == nullptr || d < best) {
                nearest = c;
                best = d;
            }
        }
        if (nearest == nullptr) continue;
        nearest->kind = kc->kind;
        sum += best;
    }
    // How far the unclaimed colours lie from the known ones, all pairs added.
    int64_t spread = 0;
    for (const repre_color *c = list->next; c != list; c = c->next) {
        if (c->kind != eng::kKindOther) continue;
        for (const repre_color *kc = (*known)->next; kc != *known; kc = kc->next)
            spread += eng::rootDistance(c, kc);
    }
    if (sum <= eng::kMaxMatchSum && spread > eng::kMinSpread) {
        const int drawn = eng::drawRegionsByRepreKind(image, rect, &list, other, text, both);
        free_repre_info(&list);
        return drawn;
    }
    free_repre_info(&list);
    const int drawn = eng::drawRegionsByRepreKind(image, rect, known, other, text, both);
    if (drawn != ENG_OK) return drawn;
    return sum <= eng::kWellMatched ? PREP_REGIONS_BY_KNOWN : PREP_REGIONS_POOR;
}
