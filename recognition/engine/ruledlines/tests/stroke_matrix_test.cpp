// Stroke rebuilding in stroke matrices written as text: 2 character, 1 line, 0 white.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enomen.h"
#include "run_test_support.h"
#include "touching_strokes.h"
#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#include "base/run_analysis_stage.h"
#endif

using enginetest::Matrix;

namespace {

struct End {
    int32_t x0, x1, row;
    bool operator==(const End &o) const { return x0 == o.x0 && x1 == o.x1 && row == o.row; }
};

std::vector<End> endsOf(const StrokeEnd *list) {
    std::vector<End> out;
    for (; list != nullptr; list = list->next) out.push_back({list->x0, list->x1, list->row});
    return out;
}

// The extra runs of a component as (x0, x1, y0, y1), newest first.
std::vector<enginetest::RunKey> extraRuns(const RUN_COMP &comp) {
    std::vector<enginetest::RunKey> out;
    for (const RUN_NODE *r = comp.ownRuns; r != nullptr; r = r->next) out.push_back(enginetest::keyOf(r));
    return out;
}

struct Component {
    RUN_COMP comp{};
    Component() = default;
    Component(const Component &) = delete;
    Component &operator=(const Component &) = delete;
    ~Component() { clearRunComp(&comp); }
};

// Left part of a classification matrix (columns 0..14, rows 0..12 above the line) joined to a
// bar 2 cells thick on the right that makes the stroke width 2.
std::vector<std::string> withCalibration(const std::vector<std::string> &left) {
    std::vector<std::string> rows;
    for (size_t r = 0; r < 13; ++r) {
        std::string row = r < left.size() ? left[r] : "";
        row.resize(15, '0');
        row += (r == 1 || r == 2) ? std::string(24, '2') + "0" : std::string(25, '0');
        rows.push_back(row);
    }
    rows.push_back("0" + std::string(38, '1') + "0");
    rows.push_back("0" + std::string(38, '1') + "0");
    rows.push_back(std::string(40, '0'));
    return rows;
}

// The classification code of every character-side end of a matrix, in list order.
std::vector<int> codesOf(const std::vector<std::string> &rows, float *width = nullptr) {
    Matrix m(rows);
    StrokeEnd *chars = nullptr, *fars = nullptr;
    int16_t nc = 0, nf = 0;
    EXPECT_EQ(collectSegmentsTouchingMarks(m.get(), &chars, &fars, &nc, &nf), ENG_OK);
    const float w = modeRunLengthOfMatrix(m.get());
    if (width != nullptr) *width = w;
    std::vector<EndDirections> c(nc), l(nc), r(nc);
    measureCharEndDirections(m.get(), 2, chars, c.data(), w);
    measureCharEndDirections(m.get(), 0, chars, l.data(), w);
    measureCharEndDirections(m.get(), 1, chars, r.data(), w);
    std::vector<int> codes;
    int i = 0;
    for (const StrokeEnd *e = chars; e != nullptr; e = e->next, ++i) {
        EndClass k{};
        codes.push_back(classifyStrokeEnd(e, &c[i], &l[i], &r[i], w, &k));
    }
    freeStrokeEndList(chars);
    freeStrokeEndList(fars);
    return codes;
}

}  // namespace

// Every code of the end classification reached by a matrix of stroke width 2.
TEST(StrokeMatrix, ClassifiesStrokeEnds) {
    const std::vector<std::string> V = {"", "", "2200000000022", "0220000000220", "0022000002200",
                                        "0002200022000", "0000220220000", "0000022200000",
                                        "0000022200000", "0000022200000", "0000022200000",
                                        "0000022200000", "0000022200000"};
    const struct {
        const char *what;
        std::vector<std::string> left;
        int code;
    } cases[] = {
        {"a stub shorter than 2w", {"", "", "", "", "", "", "", "", "", "", "", "0000220", "0000220"}, 0},
        {"a narrow upright stroke", {"", "", "0000220", "0000220", "0000220", "0000220", "0000220",
                                     "0000220", "0000220", "0000220", "0000220", "0000220", "0000220"}, 1},
        {"a wide end of one slanting stroke",
         {"", "", "0220000000000", "0022000000000", "0002200000000", "0000220000000", "0000022000000",
          "0000002200000", "0000000220000", "0000000022000", "0000000002200", "0000000022220",
          "0000000222220"}, 2},
        {"two strokes parting above a narrow end", V, 3},
        {"a wide end of an upright stroke and a flat one",
         {"", "", "02200000000", "02200000000", "02200000000", "02200000000", "02200000000",
          "02200000000", "02200000000", "02200000000", "02200000000", "02222222000", "02222222000"}, 4},
        {"a very wide end", {"", "", "0222222222", "0222222222", "0222222222", "0222222222", "0222222222",
                             "0222222222", "0222222222", "0222222222", "0222222222", "0222222222", "0222222222"}, 5},
        {"a wide upright stroke", {"", "", "0022222", "0022222", "0022222", "0022222", "0022222", "0022222",
                                   "0022222", "0022222", "0022222", "0022222", "0022222"}, 9},
    };
    for (const auto &c : cases) {
        float w = 0;
        EXPECT_EQ(codesOf(withCalibration(c.left), &w), std::vector<int>{c.code}) << c.what;
        EXPECT_EQ(w, 2) << c.what;
    }
}

namespace {

// Two arms of a V whose point the line hides: ends at columns 5-6 and 9-10 of row 12.
const std::vector<std::string> kHiddenPoint = {
    "", "", "", "", "", "", "", "", "022000000000022", "002200000002200", "000220000022000",
    "000022000220000", "000002200220000"};

// An upright stroke cut by the line: the character above, its piece below.
std::vector<std::string> cutStroke() {
    std::vector<std::string> left(13, "0000220");
    left[0] = left[1] = "";
    auto rows = withCalibration(left);
    const std::string piece = "0000220" + std::string(33, '0');
    rows.insert(rows.end() - 1, {piece, piece, piece});
    return rows;
}

struct MatrixRun {
    Component k;
    LINE_CAND line{};
    RunCompStruct ctx{};
    explicit MatrixRun(int16_t mode) {
        line.x0 = -100;  // far past both ends: the line cells are taken as they are
        line.x1 = 1000;
        k.comp.lineBelow = &line;
        k.comp.x1 = 40;
        ctx.pipelineSwitch = mode;
        ctx.resolution = 300;
        ctx.imageHeight = 1000;
    }
};

}  // namespace

// Restore mode 1 carries two strokes ending on a thick line down to where they meet; a thin
// line (thickness x 2.5 at most the stroke width) gets no meeting end, nor does restore mode 0.
TEST(StrokeMatrix, MeetingEndsOnlyUnderThickLines) {
    const struct {
        int16_t mode;
        float thickness;
        bool rebuilt;
    } cases[] = {{1, 2, true}, {1, 0.8f, false}, {0, 2, false}};
    for (const auto &c : cases) {
        Matrix m(withCalibration(kHiddenPoint));
        MatrixRun run(c.mode);
        run.k.comp.matrixRows = m.get()->rows;
        ASSERT_EQ(rebuildStrokesInMatrix(100, 200, m.get(), &run.k.comp, 'B', &run.ctx, c.thickness),
                  ENG_OK);
        const auto runs = extraRuns(run.k.comp);
        EXPECT_EQ(!runs.empty(), c.rebuilt) << c.mode << " " << c.thickness;
        for (const auto &[x0, x1, y0, y1] : runs) {
            EXPECT_EQ(y0, 213) << "the row between the ends and the meeting point";
            EXPECT_GE(x0, 105);
            EXPECT_LE(x1, 110);
        }
    }
}

// A stroke cut by the line is carried through it: one run per line row, in page rows.
TEST(StrokeMatrix, RebuildsACutStroke) {
    for (const int side : {'A', 'B'}) {
        Matrix m(cutStroke());
        MatrixRun run(0);
        if (side == 'A') std::swap(run.k.comp.lineAbove, run.k.comp.lineBelow);
        run.k.comp.matrixRows = m.get()->rows;  // 19
        ASSERT_EQ(rebuildStrokesInMatrix(100, 200, m.get(), &run.k.comp, side, &run.ctx, 2), ENG_OK);
        EXPECT_EQ(run.k.comp.strokeValue, 2);
        const std::vector<enginetest::RunKey> expected =
            side == 'B' ? std::vector<enginetest::RunKey>{{104, 105, 214, 214}, {104, 105, 213, 213}}
                        : std::vector<enginetest::RunKey>{{104, 105, 204, 204}, {104, 105, 205, 205}};
        EXPECT_EQ(extraRuns(run.k.comp), expected) << static_cast<char>(side);
    }
}

#ifdef VQ_FAULT_INJECTION
// Every allocation refused in turn: -111, nothing kept but what was attached.
TEST(StrokeMatrix, RefusedAllocations) {
    const int16_t status = vqtest::runUntilNoRefusal(
        100, 1,
        [] {
            Matrix m(cutStroke());
            MatrixRun run(0);
            run.k.comp.matrixRows = m.get() != nullptr ? m.get()->rows : 0;
            if (m.get() == nullptr) return static_cast<int16_t>(ENG_ERR_MEMORY);
            return static_cast<int16_t>(
                rebuildStrokesInMatrix(100, 200, m.get(), &run.k.comp, 'B', &run.ctx, 2));
        },
        [](int16_t st, long n) { EXPECT_EQ(st, ENG_ERR_MEMORY) << n; });
    EXPECT_EQ(status, ENG_OK);
}
#endif

// Runs resting on line cells are character-side ends, runs hanging under them far-side ends;
// runs starting in column 0 or still open at the last column are no ends.
TEST(StrokeMatrix, CollectsEndsBySide) {
    Matrix m({"0000000000",
              "2200222022",
              "0111111110",
              "0020000022",
              "0000002000"});
    StrokeEnd *chars = nullptr, *fars = nullptr;
    int16_t nc = 0, nf = 0;
    ASSERT_EQ(collectSegmentsTouchingMarks(m.get(), &chars, &fars, &nc, &nf), ENG_OK);
    EXPECT_EQ(endsOf(chars), (std::vector<End>{{4, 6, 1}}));
    EXPECT_EQ(endsOf(fars), (std::vector<End>{{2, 2, 3}}));
    EXPECT_EQ(nc, 1);
    EXPECT_EQ(nf, 1);
    freeStrokeEndList(chars);
    freeStrokeEndList(fars);

    Matrix two({"00000000",
                "00111100",
                "00211200",
                "00000000"});
    ASSERT_EQ(collectSegmentsTouchingMarks(two.get(), &chars, &fars, &nc, &nf), ENG_OK);
    EXPECT_EQ(chars, nullptr);
    EXPECT_EQ(endsOf(fars), (std::vector<End>{{2, 5, 2}})) << "the run goes on through line cells";
    freeStrokeEndList(chars);
    freeStrokeEndList(fars);
}

TEST(StrokeMatrix, ModeRunLength) {
    const struct {
        std::vector<std::string> rows;
        float width;
    } cases[] = {
        {{"00000", "02020", "00000", "02000", "00000"}, 1},
        {{"222", "222", "222"}, 0},
        {{"000000", "022220", "022220", "000000"}, 2},
        {{"0000000", "0222000", "0111000", "0000000"}, 2},
    };
    for (const auto &c : cases) {
        Matrix m(c.rows);
        EXPECT_EQ(modeRunLengthOfMatrix(m.get()), c.width) << c.rows[1];
    }
}

// Nothing rests on the line: nothing is rebuilt, in either restore mode.
TEST(StrokeMatrix, NoCharacterEndsRebuildNothing) {
    for (const int16_t mode : {0, 1}) {
        Matrix m({"0000000000",
                  "0000000000",
                  "0111111110",
                  "0002200000",
                  "0002200000",
                  "0000000000"});
        Component k;
        k.comp.matrixRows = 6;
        RunCompStruct ctx{};
        ctx.pipelineSwitch = mode;
        ctx.resolution = 300;
        ctx.imageHeight = 100;
        EXPECT_EQ(rebuildStrokesInMatrix(0, 0, m.get(), &k.comp, 'B', &ctx, 1), ENG_OK);
        EXPECT_EQ(k.comp.ownRuns, nullptr);
    }
}

// The gap along the line, corrected by the lean of the character's stroke over the D rows
// between the ends, against w / 2 (w when the far end runs along the line).
TEST(StrokeMatrix, CanJoinStrokeEnds) {
    auto table = [](int16_t first, int16_t second) {
        EndDirections t{};
        t.entry[0].direction = first;
        t.entry[1].direction = second;
        return t;
    };
    const struct {
        End a, b;
        int16_t dA, dA2, dB;
        float w;
        int join;
    } cases[] = {
        // Far end 3 columns left of a perpendicular stroke.
        {{10, 12, 5}, {5, 7, 9}, 4, 2, 2, 6, 1},
        {{10, 12, 5}, {5, 7, 9}, 4, 2, 2, 5, 0},
        {{10, 12, 5}, {5, 7, 9}, 4, 2, 0, 3, 1},
        {{10, 12, 5}, {5, 7, 9}, 4, 2, 0, 2, 0},
        {{10, 12, 5}, {5, 7, 9}, 4, 3, 2, 2, 1},  // second direction 3: D / 2 = 2 off
        // Main direction 2 with the far end on its left: D = 4 columns more.
        {{20, 22, 5}, {10, 13, 9}, 2, 1, 2, 4, 0},   // gap 7 - 4 = 3 > 2
        {{20, 22, 5}, {10, 14, 9}, 2, 1, 2, 4, 1},   // gap 6 - 4 = 2
        {{20, 22, 5}, {10, 13, 9}, 2, 1, 2, 6, 1},
        {{20, 22, 5}, {10, 12, 9}, 2, 1, 0, 4, 1},   // 8 - 4 = 4 <= w
        {{20, 22, 5}, {10, 11, 9}, 2, 1, 0, 4, 0},   // 9 - 4 = 5
        // Mirrored: main direction 6 with the far end on its right.
        {{10, 12, 5}, {18, 20, 9}, 6, 5, 2, 4, 1},   // 6 - 4 = 2
        {{10, 12, 5}, {19, 20, 9}, 6, 5, 2, 4, 0},   // 7 - 4 = 3
        // Leaning away: the gap grows.
        {{10, 12, 5}, {5, 8, 9}, 6, 5, 2, 4, 0},     // 2 + 4 = 6
        {{10, 12, 5}, {5, 8, 9}, 6, 5, 0, 4, 1},     // along the line: no growth
        // Overlapping ends always join.
        {{10, 12, 5}, {12, 20, 9}, 0, 1, 4, 1, 1},
    };
    for (const auto &c : cases) {
        const StrokeEnd a{c.a.x0, c.a.x1, c.a.row, nullptr};
        const StrokeEnd b{c.b.x0, c.b.x1, c.b.row, nullptr};
        const EndDirections ta = table(c.dA, c.dA2), tb = table(c.dB, 1);
        EXPECT_EQ(canJoinStrokeEnds(c.w, &a, &b, &ta, &tb), c.join)
            << c.b.x0 << ".." << c.b.x1 << " dA " << c.dA << " dB " << c.dB << " w " << c.w;
    }
}

// The runs between two ends, one per row strictly between them, mapped back to the page by
// the side code; an edge the two ends share stays there.
TEST(StrokeMatrix, JoinStrokeEndsPerSide) {
    const StrokeEnd a{10, 13, 2, nullptr};
    const StrokeEnd b{6, 13, 6, nullptr};  // left edge moves 1 a row, right edge shared
    const struct {
        int side;
        std::vector<enginetest::RunKey> runs;
    } cases[] = {
        {'B', {{107, 113, 55, 55}, {108, 113, 54, 54}, {109, 113, 53, 53}}},
        {'A', {{107, 113, 64, 64}, {108, 113, 65, 65}, {109, 113, 66, 66}}},
    };
    for (const auto &c : cases) {
        Component k;
        k.comp.matrixRows = 20;
        ASSERT_EQ(joinStrokeEnds(&a, &b, &k.comp, 100, 50, c.side), ENG_OK);
        EXPECT_EQ(extraRuns(k.comp), c.runs) << static_cast<char>(c.side);
    }
    const StrokeEnd c0{4, 5, 1, nullptr}, c1{4, 5, 3, nullptr};
    for (const int side : {'L', 'R'}) {
        Component k;
        k.comp.matrixRows = 10;
        ASSERT_EQ(joinStrokeEnds(&c0, &c1, &k.comp, 100, 50, side), ENG_OK);
        const int32_t x = side == 'L' ? 100 + 10 - 1 - 2 : 102;
        EXPECT_EQ(extraRuns(k.comp),
                  (std::vector<enginetest::RunKey>{{x, x, 55, 55}, {x, x, 54, 54}}))
            << static_cast<char>(side);
    }
    Component k;
    EXPECT_EQ(joinStrokeEnds(&a, &a, &k.comp, 0, 0, 'B'), 0);
    EXPECT_EQ(k.comp.ownRuns, nullptr);
}

// The walks of an end inside a solid block: equal lengths keep the lower direction first.
TEST(StrokeMatrix, DirectionTablesKeepLowerDirectionOnTies) {
    std::vector<std::string> rows(7, "0222222222222220");
    rows[0] = std::string(16, '0');
    rows.push_back("0111111111111110");
    rows.push_back(std::string(16, '0'));
    Matrix m(rows);
    const StrokeEnd end{7, 8, 6, nullptr};
    EndDirections t{};
    measureCharEndDirections(m.get(), 2, &end, &t, 2);
    bool tie = false;
    for (int i = 0; i + 1 < 8; ++i) {
        EXPECT_GE(t.entry[i].length, t.entry[i + 1].length) << i;
        if (t.entry[i].length == t.entry[i + 1].length) {
            tie = true;
            EXPECT_LT(t.entry[i].direction, t.entry[i + 1].direction) << i;
        }
        EXPECT_EQ(t.entry[i].column, 7);
    }
    EXPECT_TRUE(tie);
    // Straight up from row 6: rows 5..1 are character cells, row 0 white.
    for (const DirEntry &e : t.entry) {
        if (e.direction == 4) {
            EXPECT_EQ(e.length, 5);
        }
        if (e.direction == 0) {
            EXPECT_EQ(e.length, 0) << "width 1 x 0.751";
        }
    }
}

// Meeting ends: the span from the left end's x0 over d = S2.x1 - S1.x0, moved by d / 4 as
// the strokes lean, a stroke width under the lower end.
TEST(StrokeMatrix, MeetingEndSpans) {
    const StrokeEnd left{10, 12, 5, nullptr}, right{20, 22, 6, nullptr};
    auto cls = [](int16_t main, int16_t turning) {
        EndClass k{};
        k.main.direction = main;
        k.turning.direction = turning;
        return k;
    };
    RunCompStruct ctx{};
    const struct {
        EndClass k1;
        int c1;
        EndClass k2;
        int c2;
        bool made;
        End span;
    } cases[] = {
        {cls(2, 2), 1, cls(4, 4), 0, true, {10 - 3, 10 + 12 - 3, 8}},   // fL = -1
        {cls(4, 4), 0, cls(6, 6), 1, true, {10 + 3, 10 + 12 + 3, 8}},   // fL = fR = 1
        {cls(6, 6), 1, cls(2, 2), 1, true, {10 + 3, 10 + 12 - 3, 8}},   // m = 4: fL 1, fR -1
        {cls(4, 4), 1, cls(4, 4), 1, false, {}},                        // parallel strokes
        {cls(6, 6), 3, cls(2, 2), 1, false, {}},                        // code 3
        {cls(6, 6), 5, cls(2, 2), 1, false, {}},                        // code 5
    };
    for (const auto &c : cases) {
        EndClass k1 = c.k1, k2 = c.k2;
        StrokeEnd *p = makeMeetingEnd(&right, &k2, c.c2, &left, &k1, c.c1, 2.5f, 'B', &ctx);
        EXPECT_EQ(p != nullptr, c.made) << k1.main.direction << " " << k2.main.direction;
        if (p != nullptr) {
            EXPECT_EQ((End{p->x0, p->x1, p->row}), c.span);
        }
        freeStrokeEndList(p);
    }
    EndClass k = cls(2, 2);
    EXPECT_EQ(makeMeetingEnd(&left, &k, 1, &left, &k, 1, 2, 'B', &ctx), nullptr);
    // The free-frame rule: two plain ends near each other in restore mode 1.
    EndClass k1 = cls(4, 4), k2 = cls(4, 4);
    ctx.pipelineSwitch = 1;
    ctx.frameFlags = 0x4000;
    StrokeEnd *p = makeMeetingEnd(&right, &k2, 1, &left, &k1, 1, 2.5f, 'A', &ctx);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((End{p->x0, p->x1, p->row}), (End{13, 19, 8}));
    freeStrokeEndList(p);
    EXPECT_EQ(makeMeetingEnd(&right, &k2, 1, &left, &k1, 1, 2.5f, 'L', &ctx), nullptr);
}

TEST(StrokeMatrix, PickTurningDirectionEntry) {
    DirEntry t[6] = {{4, 9, 0}, {5, 8, 0}, {3, 7, 0}, {7, 6, 0}, {0, 5, 0}, {1, 4, 0}};
    EXPECT_EQ(pickTurningDirectionEntry(1, t).direction, 7);
    EXPECT_EQ(pickTurningDirectionEntry(0, t).direction, 5);
    EXPECT_EQ(pickTurningDirectionEntry(3, t).direction, 0);
    EXPECT_EQ(pickTurningDirectionEntry(4, t).direction, 4) << "none: entry 0";
    DirEntry u[6] = {{0, 9, 0}, {7, 8, 0}, {1, 7, 0}, {6, 6, 0}, {2, 5, 0}, {3, 4, 0}};
    EXPECT_EQ(pickTurningDirectionEntry(1, u).direction, 6) << "7 from 0 is a neighbour";
}
