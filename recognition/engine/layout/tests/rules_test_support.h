// Helpers of the tests of ruled lines, underlines, dotted lines and pictures: a layout context
// over a page without pools of its own (for runs inside a pool scope, such as the refused-
// allocation runs).
#ifndef ENOMEN_RULES_TEST_SUPPORT_H
#define ENOMEN_RULES_TEST_SUPPORT_H

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "common_boxes.h"
#include "enomen.h"
#include "test_lists.h"
#include "base/boxes_stage.h"

namespace rulestest {

// A context over the page, its windows the whole page, CLInitFMode's mode and the parameters
// scaled to the page; its lists released at the end (the page stays the caller's).
struct Bare {
    explicit Bare(CPict *page) {
        initLayoutContext(&ctx);
        ctx.pict = page;
        CLInitFMode(&ctx.fmode);
        ctx.fmodeIn = ctx.fmode;
        const int32_t window[4] = {0, 0, page->width - 1, page->height - 1};
        std::copy(window, window + 4, ctx.labelRect);
        std::copy(window, window + 4, ctx.regionRect);
        scaleLayoutParams(0, page->res);
        scaleVLayoutParams(0, page->res);
    }
    ~Bare() { freeLayoutContext(&ctx); }
    Bare(const Bare &) = delete;
    Bare &operator=(const Bare &) = delete;
    bool ready() const { return layoutContextReady(&ctx) != 0; }
    LayoutContext ctx;
};

// Both lists of a ruled-line pair from rows; false when a node was refused (what was made
// stays in the pair for freeLinePair).
inline bool linePair(RuledLinePair &pair, std::initializer_list<enginetest::LineRow> horizontal,
                     std::initializer_list<enginetest::LineRow> vertical) {
    return enginetest::addLines(&pair.horizontal, horizontal) &&
           enginetest::addLines(&pair.vertical, vertical);
}

// The pixels of one page copied onto another of the same geometry (no allocation).
inline void copyPixels(const CPict &from, CPict &to) {
    std::memcpy(to.data, from.data, static_cast<size_t>(from.cje) * from.height);
}

}  // namespace rulestest

#endif
