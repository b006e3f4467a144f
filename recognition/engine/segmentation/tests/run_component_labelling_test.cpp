// The run-length component labelling against drawn shapes and a 4-connected flood fill, the
// copy with its exclusion rectangles, and the run painter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#include "segmentation/segmentation_stage.h"
#endif

namespace {

// A page drawn from rows of '#' (ink) and '.', at (x, y) on a page of the given size.
vqtest::Pict drawPage(const std::vector<std::string> &rows, int32_t x = 0, int32_t y = 0,
                      int32_t width = 40, int32_t height = 24) {
    vqtest::Pict page = vqtest::makeBits(width, height);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] == '#') {
                vqtest::setBitAt(*page, x + static_cast<int32_t>(c), y + static_cast<int32_t>(r));
            }
        }
    }
    return page;
}

// Releases the component list at the end of each test.
class RunLabelling : public testing::Test {
protected:
    void TearDown() override {
        freeRunComponentList(runComponentList);
        runComponentList = nullptr;
    }

    static int label(const CPict &page, int32_t l, int32_t t, int32_t r, int32_t b) {
        freeRunComponentList(runComponentList);
        runComponentList = nullptr;
        const int32_t rect[4] = {l, t, r, b};
        return labelRunComponentsInRect(page.data, page.cje, page.height, rect);
    }
};

// The components of the list as boxes with their pixel counts summed from the runs, sorted;
// every strip's runs checked to lie on its consecutive rows inside its box.
std::vector<vqtest::RefComponent> componentsOfList() {
    std::vector<vqtest::RefComponent> out;
    if (runComponentList == nullptr) return out;
    for (RL_COMP *c = runComponentList->next; c != runComponentList; c = c->next) {
        vqtest::RefComponent ref{c->left, c->top, c->right, c->bottom, 0};
        for (RL_STRIP *s = c->strips->next; s != c->strips; s = s->next) {
            EXPECT_EQ(s->label, 0u);
            int32_t row = s->top;
            for (RL_RUN *r = s->runs->next; r != s->runs; r = r->next, ++row) {
                EXPECT_LE(s->left, r->x0);
                EXPECT_GE(s->right, r->x1);
                ref.pixels += r->x1 - r->x0 + 1;
            }
            EXPECT_EQ(row, s->bottom + 1);
        }
        out.push_back(ref);
    }
    std::sort(out.begin(), out.end());
    return out;
}

int countStrips(const RL_COMP *c) {
    int n = 0;
    for (const RL_STRIP *s = c->strips->next; s != c->strips; s = s->next) ++n;
    return n;
}

int countComponents() {
    int n = 0;
    if (runComponentList == nullptr) return 0;
    for (RL_COMP *c = runComponentList->next; c != runComponentList; c = c->next) ++n;
    return n;
}

TEST_F(RunLabelling, EmptyRectangle) {
    vqtest::Pict page = drawPage({"#"}, 30, 20);
    ASSERT_EQ(label(*page, 0, 0, 39, 23), 1);
    RL_COMP *earlier = runComponentList;  // the caller's to release, not the labelling's
    ASSERT_NE(earlier, nullptr);
    const int32_t rect[4] = {0, 0, 15, 10};
    EXPECT_EQ(labelRunComponentsInRect(page->data, page->cje, page->height, rect), 1);
    EXPECT_EQ(runComponentList, nullptr);
    freeRunComponentList(earlier);
    vqtest::Pict out = vqtest::makeBits(16, 11);
    EXPECT_EQ(copyComponentsOutside(page->data, page->cje, page->height, rect, out.get(), nullptr,
                                    nullptr),
              -10);
    EXPECT_EQ(vqtest::countBits(*out), 0);
}

struct Shape {
    const char *name;
    std::vector<std::string> rows;
    int components;
    std::vector<int> strips;  // strips of each component, in list order
};

void PrintTo(const Shape &s, std::ostream *out) {
    *out << s.name;
}

class Shapes : public RunLabelling, public testing::WithParamInterface<Shape> {};

TEST_P(Shapes, FormTheirComponents) {
    const Shape &s = GetParam();
    vqtest::Pict page = drawPage(s.rows, 3, 2);
    ASSERT_EQ(label(*page, 0, 0, 39, 23), 1);
    EXPECT_EQ(componentsOfList(), vqtest::floodComponents(*page, 0, 0, 39, 23, true));
    ASSERT_EQ(countComponents(), s.components);
    std::vector<int> strips;
    for (RL_COMP *c = runComponentList->next; c != runComponentList; c = c->next) {
        strips.push_back(countStrips(c));
        EXPECT_EQ(c->excluded, 0u);
    }
    EXPECT_EQ(strips, s.strips);
}

INSTANTIATE_TEST_SUITE_P(
    Drawn, Shapes,
    testing::Values(
        Shape{"corner", {"#.", ".#"}, 2, {1, 1}},
        Shape{"Y", {"#...#", "#...#", "#####", "..#..", "..#.."}, 1, {3}},
        Shape{"U", {"#...#", "#...#", "#####"}, 1, {3}},
        // Two arms labelled apart (each with its own split) joined by the bridge below.
        Shape{"U of split arms", {"###...###", "#.#...#.#", "#.#####.#"}, 1, {7}},
        // The lone pixel is the last strip in top order and keeps label 0: it comes first.
        Shape{"lone pixel last", {"##...", "##...", ".....", "....#"}, 2, {1, 1}},
        Shape{"ring", {"#####", "#...#", "#.#.#", "#...#", "#####"}, 2, {4, 1}}),
    [](const testing::TestParamInfo<Shape> &info) {
        std::string name = info.param.name;
        for (char &c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST_F(RunLabelling, LonePixelLastInStripOrderIsTheFirstComponent) {
    vqtest::Pict page = drawPage({"##...", "##...", ".....", "....#"}, 3, 2);
    ASSERT_EQ(label(*page, 0, 0, 39, 23), 1);
    const RL_COMP *first = runComponentList->next;
    EXPECT_EQ(first->left, 7);
    EXPECT_EQ(first->top, 5);
    EXPECT_EQ(first->right, 7);
    EXPECT_EQ(first->bottom, 5);
}

TEST_F(RunLabelling, LeftEdgeInsideAByte) {
    // Ink in columns 8 .. 13 of row 3; the rectangle starts at column 11.
    vqtest::Pict page = drawPage({"######"}, 8, 3);
    vqtest::setBitAt(*page, 9, 4);  // left of the edge, below: not seen
    vqtest::setBitAt(*page, 12, 4);
    ASSERT_EQ(label(*page, 11, 0, 30, 10), 1);
    ASSERT_EQ(countComponents(), 1);
    const RL_COMP *c = runComponentList->next;
    EXPECT_EQ(c->left, 11);
    EXPECT_EQ(c->right, 13);
    EXPECT_EQ(c->bottom, 4);
    freeRunComponentList(runComponentList);
    runComponentList = nullptr;

    // The copy counts its columns from column 8, its rows from the rectangle's top.
    vqtest::Pict out = vqtest::makeBits(24, 11);
    const int32_t rect[4] = {11, 1, 30, 10};
    ASSERT_EQ(copyComponentsOutside(page->data, page->cje, page->height, rect, out.get(), nullptr,
                                    nullptr),
              1);
    EXPECT_EQ(runComponentList, nullptr);
    EXPECT_EQ(vqtest::countBits(*out), 4);
    for (int32_t x = 3; x <= 5; ++x) EXPECT_TRUE(vqtest::bitAt(*out, x, 2)) << x;
    EXPECT_TRUE(vqtest::bitAt(*out, 4, 3));
}

TEST_F(RunLabelling, ExclusionRectangles) {
    // Component P fills 2..5 x 2..4; Q fills 10..13 x 2..4; R is a pixel at 20, 8.
    vqtest::Pict page = vqtest::makeBits(32, 12);
    vqtest::fillBits(*page, 2, 2, 5, 4);
    vqtest::fillBits(*page, 10, 2, 13, 4);
    vqtest::setBitAt(*page, 20, 8);
    const int32_t rect[4] = {0, 0, 31, 11};
    struct Case {
        const char *name;
        const int32_t *a, *b;
        int64_t copied;
    };
    const int32_t equalP[4] = {2, 2, 5, 4};
    const int32_t smallerThanQ[4] = {10, 2, 13, 3};  // Q reaches one row beyond it
    const int32_t aroundR[4] = {19, 7, 21, 9};
    const Case cases[] = {
        {"none", nullptr, nullptr, 25},
        {"A equals P", equalP, nullptr, 13},
        {"A one row short of Q", smallerThanQ, nullptr, 25},
        {"B around R", nullptr, aroundR, 24},
        {"A and B", equalP, aroundR, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::Pict out = vqtest::makeBits(32, 12);
        ASSERT_EQ(
            copyComponentsOutside(page->data, page->cje, page->height, rect, out.get(), c.a, c.b),
            1);
        EXPECT_EQ(vqtest::countBits(*out), c.copied);
        EXPECT_EQ(runComponentList, nullptr);
    }
}

TEST_F(RunLabelling, CopyOfEverythingIsTheRectangle) {
    vqtest::Pict page = vqtest::makeNoise(70, 40, 5, 0.5);
    const int32_t rect[4] = {8, 3, 60, 30};
    vqtest::Pict out = vqtest::makeBits(56, 28);
    ASSERT_EQ(copyComponentsOutside(page->data, page->cje, page->height, rect, out.get(), nullptr,
                                    nullptr),
              1);
    for (int32_t y = 0; y < 28; ++y) {
        for (int32_t x = 0; x < 56; ++x) {
            const bool want = x <= 52 && vqtest::bitAt(*page, x + 8, y + 3);
            ASSERT_EQ(vqtest::bitAt(*out, x, y), want) << x << "," << y;
        }
    }
}

TEST_F(RunLabelling, EqualsTheFourConnectedFloodFill) {
    struct Area {
        int32_t width, height;
        double density;
        int32_t l, t, r, b;
    };
    const Area areas[] = {
        {64, 48, 0.5, 0, 0, 63, 47}, {77, 33, 0.45, 3, 2, 70, 30}, {40, 40, 0.6, 13, 5, 13, 35},
        {90, 20, 0.3, 9, 0, 89, 19}, {33, 33, 0.55, 5, 5, 6, 6},   {100, 60, 0.5, 1, 1, 98, 58},
        {16, 16, 0.9, 0, 0, 15, 15}, {120, 8, 0.5, 7, 0, 119, 7},
    };
    uint32_t seed = 1;
    for (const Area &a : areas) {
        for (int repeat = 0; repeat < 4; ++repeat, ++seed) {
            SCOPED_TRACE(seed);
            vqtest::Pict page = vqtest::makeNoise(a.width, a.height, seed, a.density);
            ASSERT_EQ(label(*page, a.l, a.t, a.r, a.b), 1);
            EXPECT_EQ(componentsOfList(), vqtest::floodComponents(*page, a.l, a.t, a.r, a.b, true));
        }
    }
}

TEST_F(RunLabelling, RectanglePastThePageIsClipped) {
    // The padding bits of each row are ink too: the labelling reads the row's 8 x cje columns.
    vqtest::Pict page = vqtest::makeNoise(45, 30, 77, 0.5, true);
    const int32_t rects[][4] = {{-20, -5, 200, 100}, {30, 20, 47, 29}, {47, 29, 900, 900}};
    for (const auto &r : rects) {
        ASSERT_EQ(label(*page, r[0], r[1], r[2], r[3]), 1);
        EXPECT_EQ(componentsOfList(), vqtest::floodComponents(*page, r[0], r[1], r[2], r[3], true));
    }
    EXPECT_EQ(label(*page, page->cje * 8, 0, 900, 29), 1);  // wholly right of the row's bytes
    EXPECT_EQ(runComponentList, nullptr);
}

TEST(FillBitRun, SetsTheRunsColumnsFromTheOrigin) {
    struct Case {
        int32_t origin, row, x0, x1;
        std::vector<int32_t> columns;  // set columns of the row
    };
    const Case cases[] = {
        {8, 1, 11, 13, {3, 4, 5}},                                    // inside one byte
        {0, 2, 6, 17, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},  // across three bytes
        {0, 0, 9, 8, {}},                                             // ends before it starts
        {16, 0, 16, 16, {0}},                                         // a single pixel
        {0, 3, 20, 40, {20, 21, 22, 23}},                             // cut at the row's bytes
        {0, 4, 1, 2, {}},                                             // a row below the image
        {8, 1, 2, 9, {0, 1}},                                         // starts left of the origin
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x0);
        vqtest::Pict image = vqtest::makeBits(24, 4);
        const RL_RUN run{c.x0, c.x1, nullptr, nullptr};
        fillBitRun(image.get(), c.origin, c.row, &run);
        std::vector<int32_t> set;
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 24; ++x) {
                if (vqtest::bitAt(*image, x, y)) {
                    EXPECT_EQ(y, c.row);
                    set.push_back(x);
                }
            }
        }
        EXPECT_EQ(set, c.columns);
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(RunLabelling, RefusedAllocationsReturnZero) {
    vqtest::Pict page = vqtest::makeNoise(40, 20, 3, 0.5);
    const auto want = vqtest::floodComponents(*page, 0, 0, 39, 19, true);
    const int16_t status = vqtest::runUntilNoRefusal(
        60, 7,
        [&] {
            const int s = label(*page, 0, 0, 39, 19);
            freeRunComponentList(runComponentList);
            runComponentList = nullptr;
            return static_cast<int16_t>(s);
        },
        [](int16_t s, long) { EXPECT_EQ(s, 0); });
    EXPECT_EQ(status, 1);
    ASSERT_EQ(label(*page, 0, 0, 39, 19), 1);
    EXPECT_EQ(componentsOfList(), want);

    const int32_t rect[4] = {0, 0, 39, 19};
    vqtest::Pict out = vqtest::makeBits(40, 20);
    vqtest::runUntilNoRefusal(
        20, 9,
        [&] {
            return static_cast<int16_t>(copyComponentsOutside(page->data, page->cje, page->height,
                                                              rect, out.get(), nullptr, nullptr));
        },
        [](int16_t s, long) {
            EXPECT_EQ(s, 0);
            EXPECT_EQ(runComponentList, nullptr);
        });
}
#endif

}  // namespace
