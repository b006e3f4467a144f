/*
 * restore_records.cpp: the result records of the frame restoration and the frame codes.
 *
 *   Characters   makeChrInfoFromRunComps, free_chr_info, drawRunCompRuns
 *   Lines        makeLineInfo, free_line_info
 *   Image        free_restore
 *   Codes        parseFrameCode, checkFrameCode
 *
 * Every list handed out is a ring, doubly linked through a sentinel node of its own kind that
 * carries no data; entries are appended before the sentinel (at the tail).
 */
#include <algorithm>
#include <cstring>

#include "enomen.h"
#include "base/run_analysis_stage.h"
#include "base/bits_stage.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

constexpr struct {
    const char *text;
    int16_t code;
} kFrameCodes[] = {{"0x0001", 0x0001}, {"0x0009", 0x0009}, {"0x0004", 0x0004},
                   {"0x0014", 0x0014}, {"0x0024", 0x0024}, {"0x0034", 0x0034},
                   {"0x000C", 0x000C}, {"0x001C", 0x001C}, {"0x002C", 0x002C},
                   {"0x003C", 0x003C}, {"0x1000", 0x1000}, {"0x1010", 0x1010},
                   {"0x1020", 0x1020}, {"0x1030", 0x1030}, {"0x6000", 0x6000},
                   {"0x4004", 0x4004}, {"0x4040", 0x4040}, {"0x40C0", 0x40C0},
                   {"0x4080", 0x4080}, {"0x4020", 0x4020}, {"0x40A0", 0x40A0},
                   {"0x4100", 0x4100}};

// Appends a zeroed node before the sentinel of *ring, the sentinel made first when *ring is
// null. Null on memory failure.
template <class Node>
Node *appendNode(Node **ring) {
    if (*ring == nullptr) {
        auto *sentinel = static_cast<Node *>(CALLOC(1, sizeof(Node)));
        if (sentinel == nullptr) return nullptr;
        sentinel->next = sentinel->prev = sentinel;
        *ring = sentinel;
    }
    auto *node = static_cast<Node *>(CALLOC(1, sizeof(Node)));
    if (node == nullptr) return nullptr;
    Node *sentinel = *ring;
    node->prev = sentinel->prev;
    node->next = sentinel;
    sentinel->prev->next = node;
    sentinel->prev = node;
    return node;
}

template <class Node, class Each>
void freeRing(Node **ring, Each each) {
    if (*ring == nullptr) return;
    Node *sentinel = *ring;
    Node *n = sentinel->next;
    while (n != sentinel) {
        Node *next = n->next;
        each(n);
        FREE(n, 0);
        n = next;
    }
    FREE(sentinel, 0);
    *ring = nullptr;
}

bool appendRunRect(chr_entry *entry, const RUN_NODE *r) {
    chr_run *rect = appendNode(&entry->runs);
    if (rect == nullptr) return false;
    rect->left = static_cast<uint32_t>(r->x0);
    rect->top = static_cast<uint32_t>(r->y0);
    rect->right = static_cast<uint32_t>(r->x1);
    rect->bottom = static_cast<uint32_t>(r->y1);
    return true;
}

bool appendLine(line_entry **ring, uint32_t xA, int32_t yA, uint32_t xB, int32_t yB) {
    line_entry *e = appendNode(ring);
    if (e == nullptr) return false;
    e->xA = xA;
    e->yA = yA;
    e->xB = xB;
    e->yB = yB;
    return true;
}

}  // namespace

void free_chr_info(chr_info *info) {
    if (info == nullptr) return;
    freeRing(&info->chars, [](chr_entry *e) { freeRing(&e->runs, [](chr_run *) {}); });
}

void free_line_info(line_info *info) {
    if (info == nullptr) return;
    freeRing(&info->hLines, [](line_entry *) {});
    freeRing(&info->vLines, [](line_entry *) {});
}

void free_restore(CPict *out) {
    if (out == nullptr) return;
    IFREE(out->data, 0);
    out->data = nullptr;
}

/*
 * makeChrInfoFromRunComps: a character entry per component in list order, with a rectangle
 * per run and then per rebuilt run (the entry's box grown by the rebuilt runs); the overall
 * bounds start at (width - 1, height - 1, 0, 0) of the context and grow by every entry.
 */
int makeChrInfoFromRunComps(const RunCompStruct *ctx, chr_info *info) {
    if (info == nullptr) return ENG_NOTHING;
    int32_t left = ctx->imageWidth - 1, top = ctx->imageHeight - 1, right = 0, bottom = 0;
    for (const RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        chr_entry *e = appendNode(&info->chars);
        if (e == nullptr) {
            free_chr_info(info);
            return ENG_ERR_MEMORY;
        }
        e->left = c->x0;
        e->top = c->y0;
        e->right = c->x1;
        e->bottom = c->y1;
        bool ok = true;
        for (const RUN_LINK *l = c->runs; l != nullptr && ok; l = l->next) {
            ok = appendRunRect(e, l->run);
        }
        for (const RUN_NODE *r = c->ownRuns; r != nullptr && ok; r = r->next) {
            ok = appendRunRect(e, r);
            e->left = std::min(e->left, r->x0);
            e->top = std::min(e->top, r->y0);
            e->right = std::max(e->right, r->x1);
            e->bottom = std::max(e->bottom, r->y1);
        }
        if (!ok) {
            free_chr_info(info);
            return ENG_ERR_MEMORY;
        }
        left = std::min(left, e->left);
        top = std::min(top, e->top);
        right = std::max(right, e->right);
        bottom = std::max(bottom, e->bottom);
    }
    info->left = static_cast<uint32_t>(left);
    info->top = static_cast<uint32_t>(top);
    info->right = static_cast<uint32_t>(right);
    info->bottom = static_cast<uint32_t>(bottom);
    return ENG_OK;
}

/*
 * makeLineInfo: a horizontal line runs from its fitted start (left end A) to its fitted end;
 * a vertical one from its top end A: xA, xB the fitted y' at the end and at the start, yA, yB
 * the page rows H - x' of the end and the start (H the page height).
 */
int makeLineInfo(const RunCompStruct *page, const RunCompStruct *turned, line_info *info) {
    if (info == nullptr) return ENG_NOTHING;
    bool ok = true;
    for (const LINE_CAND *c = page->lineCands; c != nullptr && ok; c = c->next) {
        ok = appendLine(&info->hLines, static_cast<uint32_t>(c->startX), c->startY,
                        static_cast<uint32_t>(c->endX), c->endY);
    }
    const int32_t h = turned->imageWidth;
    for (const LINE_CAND *c = turned->lineCands; c != nullptr && ok; c = c->next) {
        ok = appendLine(&info->vLines, static_cast<uint32_t>(c->endY), h - c->endX,
                        static_cast<uint32_t>(c->startY), h - c->startX);
    }
    if (ok) return ENG_OK;
    free_line_info(info);
    return ENG_ERR_MEMORY;
}

/* drawRunCompRuns: the runs and rebuilt runs of every component, moved by (-dx, -dy). */
int drawRunCompRuns(const RunCompStruct *ctx, int32_t dx, int32_t dy, CPict *image) {
    for (const RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
            fillBinSpan(image, l->run->x0 - dx, l->run->x1 - dx, l->run->y0 - dy,
                        l->run->y1 - dy);
        }
        for (const RUN_NODE *r = c->ownRuns; r != nullptr; r = r->next) {
            fillBinSpan(image, r->x0 - dx, r->x1 - dx, r->y0 - dy, r->y1 - dy);
        }
    }
    return ENG_OK;
}

int16_t parseFrameCode(const char *text) {
    if (text == nullptr) return 0;
    for (const auto &f : kFrameCodes) {
        if (std::strcmp(text, f.text) == 0) return f.code;
    }
    return 0;
}

int16_t checkFrameCode(int16_t code) {
    for (const auto &f : kFrameCodes) {
        if (f.code == code) return code;
    }
    return 0;
}
