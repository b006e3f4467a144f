// Cutting wide boxes of a horizontal line into chains of pieces, on inked pages with readings
// scripted by the pieces' columns.
#include <gtest/gtest.h>

#include <functional>

#include "engine_state.h"
#include "fault_runs.h"
#include "linecut_double.h"
#include "segmentation/segmentation_stage.h"

namespace {

using linecut::addRead;
using linecut::Box;
using linecut::boxes;
using linecut::kBar;
using linecut::kKanji;
using linecut::kOne;
using linecut::makeLine;
using linecut::Reading;
using linecut::state;

constexpr uint16_t kSmallA = 0x8281;

// A wide box over columns 40 .. 159, rows 10 .. 49, between a left neighbour m and a right one
// t, in a line of size base 40 (expected width 40, height 40). The box's cut candidates at a
// pitch of 40 fall at columns 40, 80, 100, 120 and 159, with the valleys at 65 and 105 too.
struct WideBox {
    linecut::Scope scope;
    linecut::InkPage page{240, 60};
    LINE_FLD *lines = nullptr;
    LINE_FLD *line = nullptr;
    RECG *box = nullptr;
    WideBox(Box left, uint16_t leftCode, Box right, uint16_t rightCode, bool valleys = false) {
        page.fill({40, 10, 159, 49});
        if (valleys) {
            for (int32_t x : {65, 105}) {
                for (int32_t y = 10; y < 45; ++y) {
                    page.pict.data[y * page.pict.cje + x / 8] &=
                        static_cast<unsigned char>(~(0x80 >> (x % 8)));
                }
            }
        }
        RECG *list = nullptr;
        addRead(&list, left, {{leftCode}, {900}});
        box = addRead(&list, {40, 10, 159, 49}, {{kKanji}, {1500}});
        addRead(&list, right, {{rightCode}, {900}});
        line = makeLine(&lines, list, {40, 40, 0, 4, 44, 1100});
        line->box[1] = 10;
        line->box[3] = 49;
    }
    ~WideBox() { freeLineFldList(&lines); }
    // The left and right columns of the line's records.
    std::vector<std::pair<int, int>> columns() const {
        std::vector<std::pair<int, int>> out;
        for (const Box &b : boxes(line->Rp)) out.emplace_back(b[0], b[2]);
        return out;
    }
};

// Reads by columns: the function's reading, else a kanji at 1500.
void readBy(std::function<Reading(int, int)> f) {
    state().reader = [f](const Box &b) { return f(b[0], b[2]); };
}

using Columns = std::vector<std::pair<int, int>>;

TEST(WideBoxes, PitchCutsAndTheirRefusals) {
    const Columns whole = {{0, 37}, {40, 159}, {162, 199}};
    const Columns cut = {{0, 37}, {40, 80}, {81, 120}, {121, 159}, {162, 199}};
    struct Case {
        const char *what;
        uint16_t neighbours;
        int leftWidth;
        std::function<Reading(int, int)> reader;
        Columns expected;
    };
    auto fortyWide = [](int l, int r) -> Reading {
        return r - l + 1 >= 39 && r - l + 1 <= 41 ? Reading{{kKanji}, {500}}
                                                  : Reading{{kKanji}, {1500}};
    };
    const Case cases[] = {
        {"pieces a pitch apart read well", kKanji, 38, fortyWide, cut},
        {"every piece reads badly", kKanji, 38,
         [](int, int) {
             return Reading{{kKanji}, {1500}};
         },
         whole},
        {"the rest reads as a comma", kKanji, 38,
         [&](int l, int r) {
             return r == 159 && l > 40 ? Reading{{0x8143}, {500}} : fortyWide(l, r);
         },
         whole},
        {"between two wide Latin letters", kSmallA, 38, fortyWide, cut},
        {"between two narrow Latin letters",
         kSmallA,
         8,
         fortyWide,
         {{30, 37}, {40, 159}, {162, 169}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WideBox w({38 - c.leftWidth, 10, 37, 49}, c.neighbours, {162, 10, 161 + c.leftWidth, 49},
                  c.neighbours);
        readBy(c.reader);
        EXPECT_EQ(splitWideBoxes(w.line, 0, 1100, &w.page.pict), 1);
        EXPECT_EQ(w.columns(), c.expected);
    }
}

TEST(WideBoxes, StrokeShapesAndTheNeighbourMergeChain) {
    struct Case {
        const char *what;
        bool valleys;
        std::function<Reading(int, int)> reader;
        std::pair<int, int> first;
    };
    // Among trial pieces read as bars ([40, 80] twice, [40, 100]) the last found, the widest,
    // is taken, even reading worse.
    auto bars = [](int l, int r) -> Reading {
        if (l == 40) return r == 80 ? Reading{{kBar}, {300}} : Reading{{kBar}, {900}};
        return {{kKanji}, {500}};
    };
    // The plain chain starts with [40, 80] at 400; the neighbour-merge chain can only start with
    // [40, 65], which counts the union with the left neighbour: equal means favour the latter.
    auto merge = [](int unionDist) {
        return [unionDist](int l, int r) -> Reading {
            if (l == 0 && r == 65) return {{kKanji}, {static_cast<int16_t>(unionDist)}};
            if (l == 40 && r == 80) return {{kKanji}, {400}};
            return {{kKanji}, {500}};
        };
    };
    const Case cases[] = {
        {"bars", false, bars, {40, 100}},
        {"equal means", true, merge(400), {40, 65}},
        {"the plain chain better", true, merge(403), {40, 80}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WideBox w({0, 10, 37, 49}, 0x88A1, {162, 10, 201, 49}, kKanji, c.valleys);
        state().unfit = {0x88A1};  // the left neighbour does not fit: the merge chain is tried
        readBy(c.reader);
        EXPECT_EQ(splitWideBoxes(w.line, 0, 1100, &w.page.pict), 1);
        EXPECT_EQ(w.columns().at(1), c.first);
    }
}

TEST(WideBoxes, FineCutsRefuseAStrokePartBetweenKanji) {
    struct Case {
        uint16_t neighbours;
        size_t records;
    };
    for (const Case &c : {Case{kKanji, 3}, Case{kOne, 6}}) {
        SCOPED_TRACE(c.neighbours);
        WideBox w({0, 10, 37, 49}, c.neighbours, {162, 10, 201, 49}, c.neighbours);
        readBy([](int, int r) {
            return r == 159 ? Reading{{0x836A}, {500}} : Reading{{kKanji}, {500}};
        });
        EXPECT_EQ(refineLineCutsByPitch(w.line, 0, 1100, &w.page.pict), 1);
        EXPECT_EQ(boxes(w.line->Rp).size(), c.records);
    }
}

// A window without a trial moves on, but the next piece still starts where the last one
// ended: the columns passed over are never left out of the chain (from either side).
TEST(WideBoxes, FineCutsLeaveNoColumnsOut) {
    for (const int16_t side : {int16_t{0}, int16_t{1}}) {
        SCOPED_TRACE(side);
        WideBox w({0, 10, 37, 49}, kKanji, {162, 10, 201, 49}, kKanji);
        readBy([](int l, int r) {
            return r - l + 1 >= 39 && r - l + 1 <= 41 ? Reading{{kKanji}, {500}}
                                                      : Reading{{kKanji}, {1500}};
        });
        EXPECT_EQ(refineLineCutsByPitch(w.line, side, 1100, &w.page.pict), 1);
        const Columns got = w.columns();
        ASSERT_GT(got.size(), 3U) << "the box was not cut";
        for (size_t i = 2; i + 1 < got.size(); ++i) {
            EXPECT_EQ(got[i].first, got[i - 1].second + 1) << "columns left out before " << i;
        }
        EXPECT_EQ(got[1].first, 40);
        EXPECT_EQ(got[got.size() - 2].second, 159);
    }
}

#ifdef VQ_FAULT_INJECTION
TEST(WideBoxes, RefusedAllocationsLeaveTheLineAsItWas) {
    WideBox w({0, 10, 37, 49}, kKanji, {162, 10, 201, 49}, kKanji);
    readBy([](int l, int r) {
        return r - l + 1 >= 39 && r - l + 1 <= 41 ? Reading{{kKanji}, {500}}
                                                  : Reading{{kKanji}, {1500}};
    });
    const auto before = boxes(w.line->Rp);
    const int free = enginetest::freeNodes(eng::EnginePool::Recg);
    vqtest::runUntilNoRefusal(
        80, 1,
        [&] {
            freeRecgList(&segKeptRecgList);
            return static_cast<int16_t>(splitWideBoxes(w.line, 0, 1100, &w.page.pict));
        },
        [&](int16_t status, long at) {
            EXPECT_EQ(status, -111) << at;
            EXPECT_EQ(boxes(w.line->Rp), before) << at;
            freeRecgList(&segKeptRecgList);
            EXPECT_EQ(enginetest::freeNodes(eng::EnginePool::Recg), free) << at;
        });
    EXPECT_EQ(boxes(w.line->Rp).size(), 5U);
}
#endif

}  // namespace
