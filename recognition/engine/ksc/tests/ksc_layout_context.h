// Korean layout contexts for the layout tests, built from tables: boxes (the engine's test
// lists' BoxRow), separators with their kinds, character sizes and the mode bytes a step reads.
// On the heap (the record is 120 KB), cleared, its lists released at the end.
#ifndef KSC_LAYOUT_CONTEXT_H
#define KSC_LAYOUT_CONTEXT_H

#include <memory>
#include <vector>

#include "ksc_layout.h"
#include "test_lists.h"

namespace ksctest {

// A separator of the context's arrays: its ends and its kind (fixed 0).
struct SeparatorRow {
    int32_t x0, y0, x1, y1;
    int16_t kind;
};

// Horizontal separators across 0 .. length at the given (y, kind), vertical ones likewise.
inline std::vector<SeparatorRow> rowSeparators(
    std::initializer_list<std::pair<int32_t, int16_t>> ys, int32_t length = 300) {
    std::vector<SeparatorRow> out;
    for (auto [y, kind] : ys) out.push_back({0, y, length, y, kind});
    return out;
}
inline std::vector<SeparatorRow> columnSeparators(
    std::initializer_list<std::pair<int32_t, int16_t>> xs, int32_t length = 300) {
    std::vector<SeparatorRow> out;
    for (auto [x, kind] : xs) out.push_back({x, 0, x, length, kind});
    return out;
}

// What a test sets in a context; the rest stays zero.
struct ContextTable {
    std::vector<enginetest::BoxRow> boxes;    // compBoxes
    std::vector<SeparatorRow> rows, columns;  // hSeps, vSeps
    int32_t charW = 0, charH = 0;
    uint8_t letterDir = 0, formStyle = 0;
};

struct Context {
    Context() : ctx(new LayoutContext_KSC) { eng::clearLayoutContext_KSC(ctx.get()); }
    ~Context() { eng::freeLayoutContextLists_KSC(ctx.get()); }
    LayoutContext_KSC *operator->() { return ctx.get(); }
    LayoutContext_KSC *get() { return ctx.get(); }
    std::unique_ptr<LayoutContext_KSC> ctx;
};

// The table's values into ctx (boxes appended to compBoxes); false when a box could not be had.
inline bool fill(LayoutContext_KSC *ctx, const ContextTable &t) {
    ctx->rowSepCount = static_cast<int32_t>(t.rows.size());
    for (size_t i = 0; i < t.rows.size(); ++i) {
        ctx->rowSeps[i] = {t.rows[i].x0, t.rows[i].y0,   t.rows[i].x1,
                           t.rows[i].y1, t.rows[i].kind, 0};
    }
    ctx->colSepCount = static_cast<int32_t>(t.columns.size());
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const SeparatorRow &s = t.columns[i];
        ctx->colSeps[i] = {s.x0, s.y0, s.x1, s.y1, s.kind, 0};
    }
    ctx->charW = t.charW;
    ctx->charH = t.charH;
    ctx->fmode.letterDir = t.letterDir;
    ctx->fmode.formStyle = t.formStyle;
    for (const enginetest::BoxRow &b : t.boxes) {
        if (enginetest::addBox(&ctx->compList, b) == nullptr) return false;
    }
    return true;
}

}  // namespace ksctest

#endif
