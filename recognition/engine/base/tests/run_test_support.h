// Helpers of the run-length analysis tests: contexts released at the end of a test, hand-made
// line candidates and components, flattened views of runs, links and pairs.
#ifndef ENOMEN_RUN_TEST_SUPPORT_H
#define ENOMEN_RUN_TEST_SUPPORT_H

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "enomen.h"
#include "base/run_analysis_stage.h"

namespace enginetest {

// The resolution of the run tests' pages: at 254 dpi a millimetre is ten pixels.
inline constexpr int16_t kDpi = 254;

// A zeroed context released with freeRunCompStruct at the end of its scope.
struct Context {
    RunCompStruct ctx{};
    Context() = default;
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;
    ~Context() { freeRunCompStruct(&ctx); }
    RunCompStruct *operator->() { return &ctx; }
    RunCompStruct *get() { return &ctx; }
};

// A run as (x0, x1, y0, y1).
using RunKey = std::tuple<int32_t, int32_t, int32_t, int32_t>;
RunKey keyOf(const RUN_NODE *r);

// The context's run list, its touching lists (as run indices in list order) and its pairs.
struct RunGraph {
    std::vector<RunKey> runs;
    std::vector<std::vector<int>> above, below;
    std::vector<std::pair<int, int>> pairs;
    bool operator==(const RunGraph &o) const {
        return runs == o.runs && above == o.above && below == o.below && pairs == o.pairs;
    }
};
RunGraph graphOf(const RunCompStruct &ctx);

// The graph the extraction must give for the rectangle of a 1-bit image, found pixel by pixel:
// rows bottom-up, runs left to right, links pushed at the head, pairs by upper run then lower.
RunGraph referenceGraph(const CPict &image, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// A candidate with the box, fitted line and thickness given, pushed at the head of lineCands.
LINE_CAND *addCand(RunCompStruct &ctx, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                   float thickness = 2);
// The same with a fitted line different from the box.
LINE_CAND *addFitCand(RunCompStruct &ctx, int32_t startX, int32_t startY, int32_t endX,
                      int32_t endY, float thickness = 2);
// A component with the box and no runs, pushed at the head of comps.
RUN_COMP *addComp(RunCompStruct &ctx, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                  uint8_t kind = 0);

int countCands(const RunCompStruct &ctx);
int countComps(const RunCompStruct &ctx);
// The number of run links of a candidate (a run linked twice counts twice).
int countLinks(const LINE_CAND *c);
// The kinds of the components in list order.
std::vector<int> kindsOf(const RunCompStruct &ctx);

// A byte matrix read from text rows of '0', '1' and '2' (as long as the first row), released
// at the end of its scope.
struct Matrix {
    ByteMatrix *m = nullptr;
    explicit Matrix(const std::vector<std::string> &rows);
    Matrix(const Matrix &) = delete;
    Matrix &operator=(const Matrix &) = delete;
    ~Matrix() { freeByteMatrix(m); }
    ByteMatrix *get() { return m; }
    // The rows as text again.
    std::vector<std::string> rows() const;
};

// A context over the whole 1-bit page with its runs (initRunCompStruct, extractBlackRuns).
int straightContext(const CPict &page, RunCompStruct &ctx);
// The page turned clockwise with its runs, read from the page itself: the whole page's
// rectangle in page coordinates (initRunCompStructClipped) and extractBlackRunsRotated, as
// line deletion and frame restoration set up their turned contexts.
int turnedContext(const CPict &page, RunCompStruct &ctx);
// A line candidate of the context's runs on rows y0..y1 at least minLength long (thickness
// given), pushed at the head of lineCands; null on memory failure.
LINE_CAND *lineOfRuns(RunCompStruct &ctx, int32_t y0, int32_t y1, int32_t minLength,
                      float thickness);

#ifdef VQ_FAULT_INJECTION
// Runs action with every allocation after the first n refused; true when one was refused.
bool failingAfter(long n, const std::function<void()> &action);
#endif

}  // namespace enginetest

#endif
