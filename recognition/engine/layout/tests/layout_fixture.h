// A layout context over a page for the layout's tests: pools for the test, the parameters
// scaled to the page, both doubles reset.
#ifndef ENOMEN_LAYOUT_FIXTURE_H
#define ENOMEN_LAYOUT_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "bit_images.h"
#include "enomen.h"
#include "layout_double.h"
#include "stage_double.h"
#include "test_lists.h"
#include "base/boxes_stage.h"

#ifdef VQ_FAULT_INJECTION
#include <functional>
#include <vector>

#include "fault_runs.h"
#include "pool_stats.h"
#include "vktalloc9_faults.h"
#endif

namespace layouttest {

// A context over a blank page (or one given) of the resolution, its windows the whole page,
// the mode CLInitFMode's; released at the end.
class Region {
public:
    explicit Region(vqtest::Pict page) : page_(std::move(page)) {
        layoutdouble::reset();
        stagedouble::reset();
        initLayoutContext(&ctx);
        ctx.pict = page_.get();
        CLInitFMode(&ctx.fmode);
        ctx.fmodeIn = ctx.fmode;
        const int32_t window[4] = {0, 0, page_->width - 1, page_->height - 1};
        setWindow(window);
        scaleLayoutParams(0, page_->res);
        scaleVLayoutParams(0, page_->res);
    }
    Region(int32_t width, int32_t height, int16_t dpi)
        : Region(vqtest::makeBits(width, height, dpi)) {}
    ~Region() { freeLayoutContext(&ctx); }
    Region(const Region &) = delete;
    Region &operator=(const Region &) = delete;

    void setWindow(const int32_t *window) {
        std::copy(window, window + 4, ctx.labelRect);
        std::copy(window, window + 4, ctx.regionRect);
    }
    void boxes(std::initializer_list<enginetest::BoxRow> rows) {
        enginetest::addBoxes(&ctx.compList, rows);
    }
    // Labels the page's components (kept in the image) into compList; the labelling's status.
    int label(int32_t leastSpan = 0) {
        return labelComponentBoxes(&ctx.compList, page_.get(), ctx.labelRect, 1, leastSpan, 1000000,
                                   1);
    }
    CPict *page() { return page_.get(); }

    enginetest::PoolScope pools;
    LayoutContext ctx;

private:
    vqtest::Pict page_;
};

#ifdef VQ_FAULT_INJECTION
// Runs call() (which builds, runs and frees a whole context) once through, then with every
// allocation refused in turn: each refused run must give -111 and, once everything is freed,
// leave the pools' free nodes as the run through left them.
inline void expectRefusalsGiveNodesBack(const char *name, const std::function<int16_t()> &call,
                                        std::initializer_list<eng::EnginePool> pools) {
    ASSERT_EQ(call(), 1) << name;  // also grows the pools to what a run needs
    std::vector<int> before;
    for (eng::EnginePool p : pools) before.push_back(enginetest::freeNodes(p));
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(400, 1, call, [&](int16_t s, long n) {
        ++refusals;
        EXPECT_EQ(s, -111) << name << " refusal " << n;
    });
    EXPECT_EQ(status, 1) << name;
    EXPECT_GT(refusals, 0) << name;
    std::vector<int> after;
    for (eng::EnginePool p : pools) after.push_back(enginetest::freeNodes(p));
    EXPECT_EQ(after, before) << name;
}
#endif

}  // namespace layouttest

#endif
