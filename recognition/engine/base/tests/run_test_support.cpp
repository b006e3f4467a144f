// Helpers of the run-length analysis tests.
#include "run_test_support.h"

#include <map>

#include "bit_images.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "base/run_analysis_stage.h"
#endif

namespace enginetest {

// The order x0, x1, y0, y1 must match the tuples referenceGraph builds, because RunGraph's
// equality compares them position by position.
RunKey keyOf(const RUN_NODE *r) {
    return {r->x0, r->x1, r->y0, r->y1};
}

Matrix::Matrix(const std::vector<std::string> &rows) {
    // The first row fixes the width: a longer later row is cut to it, and a shorter one leaves its
    // remaining cells unwritten here.
    const auto cols = static_cast<int32_t>(rows.empty() ? 0 : rows.front().size());
    m = allocByteMatrix(static_cast<int32_t>(rows.size()), cols);
    if (m == nullptr) return;
    for (int32_t r = 0; r < m->rows; ++r) {
        for (int32_t c = 0; c < cols && c < static_cast<int32_t>(rows[r].size()); ++c) {
            m->rowTable[r][c] = static_cast<uint8_t>(rows[r][c] - '0');
        }
    }
}

std::vector<std::string> Matrix::rows() const {
    std::vector<std::string> out;
    for (int32_t r = 0; r < m->rows; ++r) {
        std::string row;
        for (int32_t c = 0; c < m->cols; ++c) row += static_cast<char>('0' + m->rowTable[r][c]);
        out.push_back(row);
    }
    return out;
}

int straightContext(const CPict &page, RunCompStruct &ctx) {
    const int s = initRunCompStruct(&page, 0, 0, page.width - 1, page.height - 1, &ctx);
    // Runs are extracted only once the context is set up; otherwise the setup's own status is
    // returned.
    return s != ENG_OK ? s : extractBlackRuns(&page, &ctx);
}

// The clipped setup takes both columns before both rows, unlike the corner order in
// straightContext.
int turnedContext(const CPict &page, RunCompStruct &ctx) {
    // extractBlackRunsRotated reads the page directly, so its rectangle is the page's own.
    const int s =
        initRunCompStructClipped(&page, 0, page.width - 1, 0, page.height - 1, page.xres, &ctx);
    return s != ENG_OK ? s : extractBlackRunsRotated(&page, &ctx);
}

// The candidate is created at the first run that qualifies, so null also comes back when no run
// does.
LINE_CAND *lineOfRuns(RunCompStruct &ctx, int32_t y0, int32_t y1, int32_t minLength,
                      float thickness) {
    LINE_CAND *cand = nullptr;
    for (RUN_NODE *r = ctx.runs; r != nullptr; r = r->next) {
        // A run must lie wholly within the rows, and both end columns count: x0 = 10, x1 = 19 has
        // length 10.
        if (r->y0 < y0 || r->y1 > y1 || r->x1 - r->x0 + 1 < minLength) continue;
        if (cand == nullptr) {
            cand = addCand(ctx, r->x0, r->x1, r->y0, r->y1, thickness);
            if (cand == nullptr) return nullptr;
        }
        if (addRunToLineCand(r, cand) != ENG_OK) return nullptr;
    }
    // Set again after the last run, so the given thickness stands whatever adding runs did to it.
    if (cand != nullptr) cand->thickness = thickness;
    return cand;
}

// All runs are numbered before any link is read, since a link may point to a run later in the
// list. A link or pair naming a run outside the list makes at() throw.
RunGraph graphOf(const RunCompStruct &ctx) {
    RunGraph g;
    std::map<const RUN_NODE *, int> index;
    for (const RUN_NODE *r = ctx.runs; r != nullptr; r = r->next) {
        index[r] = static_cast<int>(g.runs.size());
        g.runs.push_back(keyOf(r));
    }
    for (const RUN_NODE *r = ctx.runs; r != nullptr; r = r->next) {
        std::vector<int> up, down;
        for (const RUN_LINK *l = r->above; l != nullptr; l = l->next)
            up.push_back(index.at(l->run));
        for (const RUN_LINK *l = r->below; l != nullptr; l = l->next)
            down.push_back(index.at(l->run));
        g.above.push_back(up);
        g.below.push_back(down);
    }
    for (const RUN_PAIR *p = ctx.pairs; p != nullptr; p = p->next) {
        g.pairs.emplace_back(index.at(p->upper), index.at(p->lower));
    }
    return g;
}

RunGraph referenceGraph(const CPict &image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    RunGraph g;
    std::vector<std::vector<int>> rowRuns(static_cast<size_t>(y1 - y0 + 2));
    for (int32_t y = y1; y >= y0; --y) {
        for (int32_t x = x0; x <= x1; ++x) {
            if (!vqtest::bitAt(image, x, y)) continue;
            int32_t e = x;
            while (e + 1 <= x1 && vqtest::bitAt(image, e + 1, y)) ++e;
            // Taken before the run is appended, so the current size is the index it will get.
            rowRuns[y - y0].push_back(static_cast<int>(g.runs.size()));
            g.runs.emplace_back(x, e, y, y);
            // The loop's increment then resumes just past the run, so no pixel starts a second
            // one.
            x = e;
        }
    }
    g.above.resize(g.runs.size());
    g.below.resize(g.runs.size());
    // Starts one row above the bottom, which has nothing below it; a one-row rectangle gets no
    // links or pairs.
    for (int32_t y = y1 - 1; y >= y0; --y) {
        for (int u : rowRuns[y - y0]) {
            for (int d : rowRuns[y + 1 - y0]) {
                const auto [ux0, ux1, uy0, uy1] = g.runs[u];
                const auto [dx0, dx1, dy0, dy1] = g.runs[d];
                // Diagonal contact counts: an upper run 5..8 touches a lower one starting at 9 or
                // ending at 4, but not one starting at 10 or ending at 3.
                if (dx0 > ux1 + 1 || dx1 + 1 < ux0) continue;
                // Inserting in front reverses the visiting order: lower runs 0 and 1 give below
                // {1, 0}, while the pairs stay (u, 0), (u, 1).
                g.below[u].insert(g.below[u].begin(), d);
                g.above[d].insert(g.above[d].begin(), u);
                g.pairs.emplace_back(u, d);
            }
        }
    }
    return g;
}

LINE_CAND *addCand(RunCompStruct &ctx, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                   float thickness) {
    // The halving drops the remainder: rows 10 and 13 put the level fitted line on row 11.
    const int32_t mid = (y0 + y1) / 2;
    LINE_CAND *c = addFitCand(ctx, x0, mid, x1, mid, thickness);
    // The fit was given row mid alone, so the box's full height is set afterwards.
    c->y0 = y0;
    c->y1 = y1;
    return c;
}

LINE_CAND *addFitCand(RunCompStruct &ctx, int32_t startX, int32_t startY, int32_t endX,
                      int32_t endY, float thickness) {
    if (newLineCandFromFit(startX, startY, endX, endY, &ctx.lineCands) != ENG_OK) return nullptr;
    ctx.lineCands->thickness = thickness;
    ctx.lineCands->gapAbove = 9999;
    // Raised only after a successful insertion, so the count moves with the list.
    ++ctx.lineCandCount;
    return ctx.lineCands;
}

RUN_COMP *addComp(RunCompStruct &ctx, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                  uint8_t kind) {
    // Corner order here, x0, y0, x1, y1, not the columns-first order of addCand.
    const int32_t box[4] = {x0, y0, x1, y1};
    if (newRunCompFromBox(box, &ctx.comps) != ENG_OK) return nullptr;
    ctx.comps->kind = kind;
    return ctx.comps;
}

// Walks the list instead of reading lineCandCount, so a test can check one against the other.
int countCands(const RunCompStruct &ctx) {
    int n = 0;
    for (const LINE_CAND *c = ctx.lineCands; c != nullptr; c = c->next) ++n;
    return n;
}

int countComps(const RunCompStruct &ctx) {
    int n = 0;
    for (const RUN_COMP *c = ctx.comps; c != nullptr; c = c->next) ++n;
    return n;
}

int countLinks(const LINE_CAND *c) {
    int n = 0;
    for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) ++n;
    return n;
}

// Since addComp inserts at the head, components added with kinds 1, 2, 3 read back as 3, 2, 1.
std::vector<int> kindsOf(const RunCompStruct &ctx) {
    std::vector<int> kinds;
    for (const RUN_COMP *c = ctx.comps; c != nullptr; c = c->next) kinds.push_back(c->kind);
    return kinds;
}

#ifdef VQ_FAULT_INJECTION
bool failingAfter(long n, const std::function<void()> &action) {
    vktalloc9FailAfter(n);
    action();
    // Read before the limit is changed again, so the answer belongs to this action alone. A caller
    // can raise n until this is false, which means the action ran with no allocation refused.
    const bool refused = vktalloc9FailedCount() != 0;
    vktalloc9FailAfter(-1);
    return refused;
}
#endif

}  // namespace enginetest
