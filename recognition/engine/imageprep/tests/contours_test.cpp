// Contour lists, the outer-border tracing and the corner smoothing of 1-bit images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bit_images.h"
#include "fault_runs.h"
#include "enomen.h"
#include "page_composer.h"
#include "test_lists.h"
#include "base/bits_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using enginetest::PoolScope;
using vqtest::Pict;

struct Point {
    int32_t x, y, code;
    bool operator==(const Point &o) const { return x == o.x && y == o.y && code == o.code; }
};

std::vector<Point> chainPointsOf(const CONTOUR *c) {
    std::vector<Point> out;
    for (const CONTOUR_PT *p = c->points->next; p != c->points; p = p->next) {
        out.push_back({p->x, p->y, p->code});
    }
    return out;
}

// The pixels of the first columns of a page as art, for failure messages.
std::string pageArt(const CPict &p, int32_t columns) {
    std::string out;
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < columns; ++x) out += vqtest::bitAt(p, x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

std::vector<const CONTOUR *> contoursOf(const CONTOUR *head) {
    std::vector<const CONTOUR *> out;
    if (head == nullptr) return out;
    for (const CONTOUR *c = head->next; c != head; c = c->next) out.push_back(c);
    return out;
}

class ContourTest : public testing::Test {
protected:
    void SetUp() override { initTransformSearchParams(); }
    void TearDown() override { initTransformSearchParams(); }
    PoolScope pools;
};

// Every node a pool handed out is on its free list again.
void expectAllReturned(eng::EnginePool pool) {
    const auto stats = eng::enginePoolStats(pool);
    EXPECT_EQ(enginetest::freeNodes(pool), stats.blocks * stats.perBlock);
}

TEST_F(ContourTest, ListOperationsReturnEveryNode) {
    CONTOUR *list = nullptr;
    for (int i = 0; i < 3; ++i) {
        CONTOUR *c = appendContour(&list);
        ASSERT_NE(c, nullptr);
        c->count = i;
        for (int k = 0; k < 4; ++k) ASSERT_NE(appendContourPoint(&c->points), nullptr);
    }
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(contoursOf(list).size(), 3u);
    CONTOUR *second = list->next->next;
    EXPECT_EQ(deleteContour(second), list->next);
    EXPECT_EQ(list->next->next->count, 2);
    CONTOUR_PT *firstPoints = list->next->points;
    CONTOUR_PT *firstPoint = firstPoints->next;
    EXPECT_EQ(deleteContourPoint(firstPoint), firstPoints);
    EXPECT_EQ(deleteContour(nullptr), nullptr);
    EXPECT_EQ(deleteContourPoint(nullptr), nullptr);
    freeContourList(&list);
    EXPECT_EQ(list, nullptr);
    freeContourList(&list);  // a null list is ignored
    expectAllReturned(eng::EnginePool::Contour);
    expectAllReturned(eng::EnginePool::ContourPoint);
}

TEST_F(ContourTest, SmallCases) {
    // One row or one column of rectangle gives nothing; so does a lone pixel.
    Pict square = vqtest::pageFromArt({"........", ".####...", ".####...", ".####...", "........"});
    CONTOUR *list = nullptr;
    const int32_t row[4] = {0, 2, 7, 2};
    const int32_t column[4] = {2, 0, 2, 4};
    EXPECT_EQ(traceOuterContours(&list, square.get(), row, 1, 1), 1);
    EXPECT_EQ(traceOuterContours(&list, square.get(), column, 1, 1), 1);
    EXPECT_EQ(list, nullptr);

    Pict lone = vqtest::pageFromArt({"....", ".#..", "....", "...."});
    const int32_t all[4] = {0, 0, 100, 100};
    EXPECT_EQ(traceOuterContours(&list, lone.get(), all, 1, 1), 1);
    EXPECT_EQ(list, nullptr);

    Pict diagonal = vqtest::pageFromArt({"....", ".#..", "..#.", "...."});
    ASSERT_EQ(traceOuterContours(&list, diagonal.get(), all, 1, 1), 1);
    auto found = contoursOf(list);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->count, 2);
    EXPECT_EQ(found[0]->startX, 1);
    EXPECT_EQ(found[0]->startY, 1);
    EXPECT_EQ(found[0]->flag, 0);
    EXPECT_EQ(chainPointsOf(found[0]), (std::vector<Point>{{1, 1, 7}, {2, 2, 3}}));
    freeContourList(&list);
}

TEST_F(ContourTest, SquareIsWalkedFromItsStartAndClosedBeforeTheReturn) {
    Pict square = vqtest::pageFromArt({"......", ".###..", ".###..", ".###..", "......"});
    CONTOUR *list = nullptr;
    const int32_t all[4] = {0, 0, 47, 4};
    ASSERT_EQ(traceOuterContours(&list, square.get(), all, 1, 1), 1);
    auto found = contoursOf(list);
    ASSERT_EQ(found.size(), 1u);
    // Down the left side, along the bottom, up the right side, back along the top.
    const std::vector<Point> expected = {{1, 1, 6}, {1, 2, 6}, {1, 3, 0}, {2, 3, 0},
                                         {3, 3, 2}, {3, 2, 2}, {3, 1, 4}, {2, 1, 4}};
    EXPECT_EQ(chainPointsOf(found[0]), expected);
    EXPECT_EQ(found[0]->count, 8);
    EXPECT_EQ(found[0]->box[0], 0);
    freeContourList(&list);
}

// The trace of a rectangle sitting at byte edges, and of a rectangle cut out of a larger
// picture: pixels outside the rectangle are not seen.
TEST_F(ContourTest, RectangleClipsThePicture) {
    Pict page = vqtest::makeBits(64, 20);
    vqtest::fillBits(*page, 8, 4, 23, 12);  // a block over bytes 1 and 2
    CONTOUR *list = nullptr;
    const int32_t exact[4] = {8, 4, 23, 12};
    ASSERT_EQ(traceOuterContours(&list, page.get(), exact, 1, 1), 1);
    auto found = contoursOf(list);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->count, 2 * (15 + 8));
    freeContourList(&list);

    const int32_t part[4] = {12, 0, 19, 19};  // the middle of the block only
    ASSERT_EQ(traceOuterContours(&list, page.get(), part, 1, 1), 1);
    found = contoursOf(list);
    ASSERT_EQ(found.size(), 1u);
    for (const Point &p : chainPointsOf(found[0])) {
        EXPECT_GE(p.x, 12);
        EXPECT_LE(p.x, 19);
    }
    EXPECT_EQ(found[0]->count, 2 * (7 + 8));
    freeContourList(&list);
}

// A rectangle whose edges fall on byte boundaries (x 8 and 23) over a block that goes on past
// them on both sides: the frame round the rectangle stays white, so the walk keeps inside it
// and gives the rectangle's part of the block alone.
TEST_F(ContourTest, ByteAlignedRectangleInsideInkKeepsItsFrameWhite) {
    Pict page = vqtest::makeBits(64, 20);
    vqtest::fillBits(*page, 0, 4, 39, 12);  // bytes 0 to 4
    CONTOUR *list = nullptr;
    const int32_t rect[4] = {8, 0, 23, 19};
    ASSERT_EQ(traceOuterContours(&list, page.get(), rect, 1, 1), 1);
    auto found = contoursOf(list);
    ASSERT_EQ(found.size(), 1u) << pageArt(*page, 40);
    for (const Point &p : chainPointsOf(found[0])) {
        EXPECT_GE(p.x, 8);
        EXPECT_LE(p.x, 23);
    }
    EXPECT_EQ(found[0]->count, 2 * (15 + 8));
    freeContourList(&list);
}

// With the filter on, a contour of minContourLength points is dropped and one point longer is
// kept when its box is large enough; a small contour hides what lies inside its box.
TEST_F(ContourTest, FilterByLengthAndExtent) {
    transformSearchParams.pixels.minContourLength = 2;
    transformSearchParams.pixels.minContourExtent = 1;
    Pict two = vqtest::pageFromArt({"....", ".#..", "..#.", "...."});    // 2 points
    Pict three = vqtest::pageFromArt({"....", ".##.", "..#.", "...."});  // 3 points
    const int32_t all[4] = {0, 0, 31, 3};
    CONTOUR *list = nullptr;
    ASSERT_EQ(traceOuterContours(&list, two.get(), all, 1, 0), 1);
    EXPECT_EQ(list, nullptr);
    ASSERT_EQ(traceOuterContours(&list, three.get(), all, 1, 0), 1);
    ASSERT_EQ(contoursOf(list).size(), 1u);
    EXPECT_EQ(contoursOf(list)[0]->count, 3);
    freeContourList(&list);

    // 400 dpi: length 320, extent 160. A 100 x 100 ring of 396 points is long enough but
    // small both ways: dropped, and the block inside it is not traced.
    scaleTransformSearchParams(1, 400);
    Pict page = vqtest::makeBits(400, 400);
    vqtest::fillBits(*page, 10, 10, 109, 109);
    vqtest::fillBits(*page, 12, 12, 107, 107, false);
    vqtest::fillBits(*page, 40, 40, 60, 60);
    // A long thin bar (300 x 3) is kept: 604 points and wide enough.
    vqtest::fillBits(*page, 50, 200, 349, 202);
    const int32_t whole[4] = {0, 0, 399, 399};
    ASSERT_EQ(traceOuterContours(&list, page.get(), whole, 1, 0), 1);
    auto found = contoursOf(list);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->startY, 200);
    EXPECT_EQ(found[0]->count, 2 * (299 + 2));
    freeContourList(&list);
    // With keep-all every border is traced: the ring's outer and inner edges, the block
    // inside it and the bar.
    ASSERT_EQ(traceOuterContours(&list, page.get(), whole, 1, 1), 1);
    EXPECT_EQ(contoursOf(list).size(), 4u);
    freeContourList(&list);
}

// On random blobs every contour is a closed chain of border pixels.
TEST_F(ContourTest, RandomBlobsGiveClosedChainsOfBorderPixels) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        Pict page = vqtest::makeNoise(90, 70, seed, 0.45);
        CONTOUR *list = nullptr;
        const int32_t all[4] = {0, 0, 95, 69};
        ASSERT_EQ(traceOuterContours(&list, page.get(), all, 1, 1), 1);
        const auto found = contoursOf(list);
        ASSERT_FALSE(found.empty());
        for (const CONTOUR *c : found) {
            const auto pts = chainPointsOf(c);
            ASSERT_EQ(static_cast<int32_t>(pts.size()), c->count);
            ASSERT_GE(pts.size(), 2u);
            EXPECT_EQ(pts[0].x, c->startX);
            EXPECT_EQ(pts[0].y, c->startY);
            for (size_t i = 0; i < pts.size(); ++i) {
                const Point &p = pts[i];
                const Point &q = pts[(i + 1) % pts.size()];
                int32_t x = p.x, y = p.y;
                stepChainCode(&x, &y, p.code);
                EXPECT_EQ(x, q.x);
                EXPECT_EQ(y, q.y);
                EXPECT_TRUE(vqtest::bitAt(*page, p.x, p.y));
                bool whiteNeighbour = false;
                for (int d = 0; d < 8; ++d) {
                    int32_t nx = p.x, ny = p.y;
                    stepChainCode(&nx, &ny, d);
                    const bool inside = nx >= 0 && ny >= 0 && nx < 96 && ny < 70;
                    whiteNeighbour = whiteNeighbour || !inside || !vqtest::bitAt(*page, nx, ny);
                }
                EXPECT_TRUE(whiteNeighbour);
            }
        }
        freeContourList(&list);
    }
    expectAllReturned(eng::EnginePool::Contour);
    expectAllReturned(eng::EnginePool::ContourPoint);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(ContourTest, RefusedMemoryGivesTheStatus) {
    Pict page = vqtest::makeNoise(60, 40, 7, 0.45);
    const int32_t all[4] = {0, 0, 63, 39};
    freeAllNodePools();
    initNodePools();
    vqtest::runUntilNoRefusal(
        400, 7,
        [&] {
            CONTOUR *list = nullptr;
            const int status = traceOuterContours(&list, page.get(), all, 1, 1);
            freeContourList(&list);
            freeAllNodePools();
            initNodePools();
            return static_cast<int16_t>(status);
        },
        [](int16_t status, long) { EXPECT_EQ(status, -111); });
}
#endif

// Corner smoothing: each shape beside what it becomes.
struct SmoothCase {
    const char *name;
    std::vector<std::string> before, after;
};

TEST_F(ContourTest, SmoothContourCorners) {
    const std::vector<SmoothCase> cases = {
        // A solid square: each turn follows an even code, so the pixel after it is cleared;
        // the turn back into the start is not walked.
        {"square",
         {"......", ".####.", ".####.", ".####.", ".####.", "......"},
         {"......", ".###..", ".####.", ".####.", "..##..", "......"}},
        // A diamond turns between diagonals with the pixel between them black: the next point
        // is cleared.
        {"diamond",
         {".......", "...#...", "..###..", ".#####.", "..###..", "...#...", "......."},
         {".......", "...#...", "..###..", "..###..", "..###..", ".......", "......."}},
        // A chevron's tip: on the way down the pixel between the diagonals is white and is
        // set; on the way back it is black, so the tip is cleared.
        {"chevron",
         {"......", ".#....", "..#...", "...#..", "..#...", ".#....", "......"},
         {"......", ".#....", "..#...", "..#...", "..#...", ".#....", "......"}},
        {"L",
         {"......", ".#....", ".#....", ".####.", "......"},
         {"......", ".#....", ".#....", "..###.", "......"}},
        {"staircase",
         {".......", ".#.....", ".##....", ".###...", ".####..", "......."},
         {".......", ".#.....", ".##....", ".###...", "..###..", "......."}},
        {"plus",
         {".......", "...#...", "...#...", ".#####.", "...#...", "...#...", "......."},
         {".......", "...#...", "...#...", ".#####.", "...#...", "...#...", "......."}},
    };
    for (const auto &c : cases) {
        Pict page = vqtest::pageFromArt(c.before);
        Pict expected = vqtest::pageFromArt(c.after);
        const int32_t all[4] = {0, 0, 8 * page->cje - 1, page->height - 1};
        ASSERT_EQ(smoothContourCorners(page.get(), all), 1) << c.name;
        EXPECT_TRUE(vqtest::sameBits(*page, *expected))
            << c.name << "\n"
            << pageArt(*page, static_cast<int32_t>(c.before[0].size()));
        // The whole-image form does the same.
        Pict again = vqtest::pageFromArt(c.before);
        ASSERT_EQ(smoothAllContourCorners(again.get()), 1);
        EXPECT_TRUE(vqtest::sameBits(*again, *page)) << c.name;
    }
}

}  // namespace
