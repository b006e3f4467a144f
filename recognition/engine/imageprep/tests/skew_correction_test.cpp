// Skew correction of pages, regions and book spreads: the decisions on a stand-in measure, and
// the whole road on composed pages of tilted text rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bit_images.h"
#include "fault_runs.h"
#include "page_composer.h"
#include "skew_direction.h"
#include "skew_stand_ins.h"
#include "test_lists.h"
#include "tilted_rows.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using enginetest::PoolScope;
using skewtest::drawTiltedRows;
using skewtest::tiltedPage;
using vqtest::PageComposer;
using vqtest::Pict;

// An ImageInfo over a copy of the page with its halvings, released at the end.
struct Pyramid {
    ImageInfo info;
    explicit Pyramid(const CPict &page) {
        InitImageInfo(&info, page.res);
        cloneCPict(&page, &info.pict[0]);
        make_shrink_image_all(&info);
    }
    ~Pyramid() { ClearImageInfo(&info); }
    Pyramid(const Pyramid &) = delete;
    Pyramid &operator=(const Pyramid &) = delete;
    CPict &page() { return info.pict[0]; }
};

// True when every pixel of a and b outside the rectangles is the same (same geometry).
bool sameOutside(const CPict &a, const CPict &b, const std::vector<std::vector<int32_t>> &rects) {
    if (a.cje != b.cje || a.height != b.height) return false;
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.cje * 8; ++x) {
            bool inside = false;
            for (const auto &r : rects) {
                inside = inside || (x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3]);
            }
            if (!inside && vqtest::bitAt(a, x, y) != vqtest::bitAt(b, x, y)) return false;
        }
    }
    return true;
}

// The angle the real measure finds in a rectangle of the page (0 when none).
double measuredIn(const CPict &page, const int32_t *rect) {
    VIRect box{rect[0], rect[1], rect[2], rect[3]};
    Pict cut;
    if (MakeSubPictImageFromPict(&page, &box, cut.get()) != VI_OK) return 99;
    cut->res = page.res;
    double angle = 0;
    estimateSkewAngle(cut.get(), 1, &angle, 2, 0);
    return angle;
}

class SkewCorrectionTest : public testing::Test {
protected:
    void SetUp() override {
        initTransformSearchParams();
        initLayoutParams();
        initVLayoutParams();
        skewtest::measure = {};
    }
    void TearDown() override {
        skewtest::measure = {};
        SetUp();
    }
    PoolScope pools;
};

// The band of no correction and the 20-degree limit, on the stand-in measure, for the page
// and the region with and without rotation: what the status says and whether pixels moved.
TEST_F(SkewCorrectionTest, ThresholdsAndLimitsOnAStandInMeasure) {
    const Pict original = tiltedPage(300, 0);
    const struct {
        int16_t method;
        double angle;
        int16_t status;
    } rows[] = {
        {2, 0.4, 2},  {2, -0.4, 2},  {2, 0.39, 1},   {2, -0.39, 1},  {0, 0.4, 2},
        {-1, 0.2, 2}, {-1, -0.2, 2}, {-1, 0.19, 1},  {-1, 0.39, 2},  {2, 20, 2},
        {2, -20, 2},  {2, 20.05, 4}, {2, -20.05, 4}, {-1, 20.05, 4}, {2, 0, 1},
    };
    const int32_t region[4] = {100, 60, 900, 600};
    for (const auto &row : rows) {
        skewtest::measure = {true, row.angle, 1};
        for (int32_t rotate : {0, 1}) {
            for (bool whole : {true, false}) {
                Pyramid p(*original.get());
                double angle = -99;
                int32_t rect[4];
                std::memcpy(rect, region, sizeof rect);
                const int16_t status =
                    whole ? eng::skewCorrectPage(&angle, &p.info, row.method, 0, rotate)
                          : eng::skewCorrectRegion(&angle, &p.info, rect, row.method, 0, rotate);
                EXPECT_EQ(status, row.status)
                    << row.method << " " << row.angle << " rotate " << rotate << " " << whole;
                EXPECT_EQ(angle, row.angle);
                const bool turned = !vqtest::sameBits(p.page(), *original.get());
                EXPECT_EQ(turned, rotate == 1 && row.status == 2)
                    << row.method << " " << row.angle << " " << whole;
            }
        }
    }
}

// The exports rebuild the halvings after a correction and return 1, not 2; without pixels
// they give 3 with the out angles 0; the region gives 0 when the measure finds nothing.
TEST_F(SkewCorrectionTest, ExportsOnAStandInMeasure) {
    const Pict original = tiltedPage(300, 0);
    for (double value : {0.0, 1.0, 3.0}) {
        skewtest::measure = {true, value, 1};
        Pyramid p(*original.get());
        double angle = -99;
        EXPECT_EQ(AutoImageSkewCorrection(&angle, &p.info, 2, 0), 1) << value;
        EXPECT_EQ(angle, value);
        Pyramid fresh(p.page());
        for (int i = 1; i < 5; ++i)
            EXPECT_TRUE(vqtest::sameBits(p.info.pict[i], fresh.info.pict[i]));
        if (value >= 2) {
            EXPECT_GT(p.page().cje, original->cje);  // a turned page grows
        }
    }
    skewtest::measure = {true, 0.0, 0};
    Pyramid p(*original.get());
    double angle = -99;
    int32_t rect[4] = {0, 0, 500, 500};
    EXPECT_EQ(AutoImageRegionSkewCorrection(&angle, &p.info, rect, 2, 0), 0);
    EXPECT_TRUE(vqtest::sameBits(p.page(), *original.get()));

    skewtest::measure = {true, 1.0, 1};
    ImageInfo empty;
    InitImageInfo(&empty, 300);
    double left = -99, right = -99;
    EXPECT_EQ(AutoImageSkewCorrection(&left, &empty, 2, 0), 3);
    EXPECT_EQ(left, 0);
    left = -99;
    EXPECT_EQ(AutoImageRegionSkewCorrection(&left, &empty, rect, 2, 0), 3);
    EXPECT_EQ(left, 0);
    left = -99;
    EXPECT_EQ(AutoBookImageSkewCorrection(&left, &right, &empty, 2, 0), 3);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    int32_t l[4], r[4];
    EXPECT_EQ(eng::skewCorrectPageOrBook(&left, &right, l, r, &empty, 2, 0, 1, 1), 3);
    EXPECT_EQ(skewtest::measure.calls, 0);
}

// The page-or-book entry: the page without the book flag; with it both pages of the spread,
// each measured (the stand-in answers the same for both), their rectangles meeting at the
// split; without rotation nothing moves. A region beyond the page is clamped to it.
TEST_F(SkewCorrectionTest, PageOrBookAndClampedRegionOnAStandInMeasure) {
    PageComposer composer(1400, 700, 300);
    drawTiltedRows(composer, 60, 50, 640, 660, 0, 1, 30);
    drawTiltedRows(composer, 760, 50, 1340, 660, 0, 1, 30);
    Pict spread = composer.render();
    skewtest::measure = {true, 1.0, 1};
    Pyramid p(*spread.get());
    double a = -99, b = -99;
    int32_t l[4] = {}, r[4] = {};
    EXPECT_EQ(eng::skewCorrectPageOrBook(&a, &b, l, r, &p.info, 2, 0, 0, 0), 2);
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(b, -99);
    EXPECT_EQ(skewtest::measure.calls, 1);
    a = b = -99;
    EXPECT_EQ(eng::skewCorrectPageOrBook(&a, &b, l, r, &p.info, 2, 0, 1, 0), 2);
    EXPECT_EQ(a, 1.0);
    EXPECT_EQ(b, 1.0);
    EXPECT_EQ(skewtest::measure.calls, 3);
    EXPECT_EQ(l[2], r[0]);
    EXPECT_GT(l[2], 640);
    EXPECT_LT(l[2], 760);
    EXPECT_TRUE(vqtest::sameBits(p.page(), *spread.get()));
    // A page beyond 20 degrees stops the book at the first page.
    skewtest::measure = {true, 25.0, 1};
    EXPECT_EQ(eng::skewCorrectPageOrBook(&a, &b, l, r, &p.info, 2, 0, 1, 1), 4);
    EXPECT_EQ(skewtest::measure.calls, 1);

    skewtest::measure = {true, 0.1, 1};
    int32_t rect[4] = {1500, 900, -20, -30};
    EXPECT_EQ(AutoImageRegionSkewCorrection(&a, &p.info, rect, 2, 0), 1);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4),
              (std::vector<int32_t>{0, 0, p.page().width - 1, p.page().height - 1}));
}

// Rows descending by 1.5 degrees at 300 and 600 dpi are measured within 0.1 degree and turned
// level; the halvings are those of the corrected page.
TEST_F(SkewCorrectionTest, TiltedPageIsTurnedLevel) {
    for (int16_t dpi : {300, 600}) {
        Pict original = tiltedPage(dpi, 1.5);
        Pyramid p(*original.get());
        double angle = 0;
        ASSERT_EQ(AutoImageSkewCorrection(&angle, &p.info, 2, 0), 1) << dpi;
        EXPECT_NEAR(angle, 1.5, 0.1) << dpi;
        EXPECT_FALSE(vqtest::sameBits(p.page(), *original.get()));
        const int32_t whole[4] = {0, 0, p.page().cje * 8 - 1, p.page().height - 1};
        EXPECT_LT(std::abs(measuredIn(p.page(), whole)), 0.4) << dpi;
        Pyramid fresh(p.page());
        for (int i = 1; i < 5; ++i) {
            EXPECT_TRUE(vqtest::sameBits(p.info.pict[i], fresh.info.pict[i])) << dpi << " " << i;
        }
        // Measured again, it needs no correction.
        EXPECT_EQ(eng::skewCorrectPage(&angle, &p.info, 2, 0, 0), 1) << dpi;
    }
}

// A block of rows turned by 2 degrees inside a rectangle is straightened there; every pixel
// outside the rectangle stays as it was.
TEST_F(SkewCorrectionTest, RegionIsStraightenedInsideItsRectangle) {
    PageComposer composer(1500, 1000, 300);
    drawTiltedRows(composer, 80, 60, 1400, 380, 0, 1);
    drawTiltedRows(composer, 260, 470, 1240, 930, 2.0, 1);
    Pict original = composer.render();
    Pyramid p(*original.get());
    int32_t rect[4] = {230, 440, 1270, 960};
    double angle = 0;
    ASSERT_EQ(AutoImageRegionSkewCorrection(&angle, &p.info, rect, 2, 0), 1);
    EXPECT_NEAR(angle, 2.0, 0.1);
    EXPECT_TRUE(sameOutside(p.page(), *original.get(), {{rect[0], rect[1], rect[2], rect[3]}}));
    EXPECT_FALSE(vqtest::sameBits(p.page(), *original.get()));
    EXPECT_LT(std::abs(measuredIn(p.page(), rect)), 0.4);
    Pyramid fresh(p.page());
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(vqtest::sameBits(p.info.pict[i], fresh.info.pict[i]));
}

// An open book of two pages turned by +1.0 and -1.5 degrees: the split falls between them,
// both angles are found and both halves straightened; the layout of the split leaves the
// page's pixels alone. Set close (glyphs 30 pixels apart), the rows run together on the
// layout's 1/8 page; set loosely (40 apart, as the default rows are), no 1/8 component is large
// enough to be a picture or a table, and the text still makes the layout's fields.
TEST_F(SkewCorrectionTest, BookSpreadHalvesAreStraightenedEach) {
    for (const int32_t pitch : {30, 40}) {
        SCOPED_TRACE(testing::Message() << "glyphs " << pitch << " pixels apart");
        PageComposer composer(2200, 1000, 300);
        drawTiltedRows(composer, 80, 60, 1020, 940, 1.0, 1, pitch);
        drawTiltedRows(composer, 1180, 60, 2120, 940, -1.5, 1, pitch);
        Pict original = composer.render();

        Pyramid probe(*original.get());
        const int32_t search[4] = {16, 16, probe.page().cje * 8 - 16, probe.page().height - 16};
        int32_t left[4], right[4];
        ASSERT_EQ(eng::splitBookPages(search, left, right, &probe.page()), 1);
        EXPECT_TRUE(vqtest::sameBits(probe.page(), *original.get()));
        EXPECT_GT(left[2], 1020);
        EXPECT_LT(left[2], 1180);
        EXPECT_EQ(right[0], left[2]);
        EXPECT_EQ(left[0], 16);
        EXPECT_EQ(right[2], search[2]);

        Pyramid p(*original.get());
        double a = 0, b = 0;
        ASSERT_EQ(AutoBookImageSkewCorrection(&a, &b, &p.info, 2, 0), 1);
        EXPECT_NEAR(a, 1.0, 0.1);
        EXPECT_NEAR(b, -1.5, 0.1);
        EXPECT_TRUE(sameOutside(
            p.page(), *original.get(),
            {{left[0], left[1], left[2], left[3]}, {right[0], right[1], right[2], right[3]}}));
        EXPECT_LT(std::abs(measuredIn(p.page(), left)), 0.4);
        EXPECT_LT(std::abs(measuredIn(p.page(), right)), 0.4);
    }
}

// A page without usable components: the page export gives 1 and the region export 0, both
// leaving the page alone. The book export lays the spread out, where the speck is a component
// like any other: the split falls at it and the half that holds it has no usable component,
// so it gives 0 as the region export does, both angles 0. A spread without any ink gives the
// layout no field at all: 1 with both angles 0.
TEST_F(SkewCorrectionTest, PagesWithoutTextAreLeftAlone) {
    Pict blank = vqtest::makeBits(1200, 800, 300);
    vqtest::fillBits(*blank, 500, 400, 502, 402);  // one speck below every size limit
    Pyramid p(*blank.get());
    double angle = -99, other = -99;
    EXPECT_EQ(AutoImageSkewCorrection(&angle, &p.info, 2, 0), 1);
    EXPECT_EQ(angle, 0);
    int32_t rect[4] = {100, 100, 1000, 700};
    angle = -99;
    EXPECT_EQ(AutoImageRegionSkewCorrection(&angle, &p.info, rect, 2, 0), 0);
    EXPECT_EQ(angle, 0);
    angle = other = -99;
    EXPECT_EQ(AutoBookImageSkewCorrection(&angle, &other, &p.info, 2, 0), 0);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(vqtest::sameBits(p.page(), *blank.get()));

    Pict empty = vqtest::makeBits(1200, 800, 300);
    Pyramid q(*empty.get());
    angle = other = -99;
    EXPECT_EQ(AutoBookImageSkewCorrection(&angle, &other, &q.info, 2, 0), 1);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(vqtest::sameBits(q.page(), *empty.get()));
}

#ifdef VQ_FAULT_INJECTION
// Every allocation refused in turn gives -1 (or -111 from rebuilding the halvings), with the
// pools whole afterwards.
TEST_F(SkewCorrectionTest, RefusedMemoryGivesMinusOne) {
    Pict original = tiltedPage(300, 1.5);
    PageComposer composer(1400, 700, 300);
    drawTiltedRows(composer, 60, 50, 640, 660, 1.0, 1, 30);
    drawTiltedRows(composer, 760, 50, 1340, 660, -1.0, 1, 30);
    Pict spread = composer.render();
    for (int which = 0; which < 3; ++which) {
        const Pict &source = which == 2 ? spread : original;
        // Each run starts on a fresh copy made before the refusals begin.
        for (long failAt = 0;; failAt += failAt < 200 ? 1 : 53) {
            Pyramid p(*source.get());
            double a = 0, b = 0;
            int32_t rect[4] = {40, 30, 1060, 680};
            vktalloc9FailAfter(failAt);
            const int16_t status = which == 0 ? AutoImageSkewCorrection(&a, &p.info, 2, 0)
                                   : which == 1
                                       ? AutoImageRegionSkewCorrection(&a, &p.info, rect, 2, 0)
                                       : AutoBookImageSkewCorrection(&a, &b, &p.info, 2, 0);
            const long refused = vktalloc9FailedCount();
            vktalloc9FailAfter(-1);
            if (refused == 0) {
                EXPECT_EQ(status, 1) << which;
                break;
            }
            EXPECT_TRUE(status == -1 || status == -111)
                << which << " refused from " << failAt << ": " << status;
        }
        for (auto pool : {eng::EnginePool::Box, eng::EnginePool::Fld, eng::EnginePool::LineFld,
                          eng::EnginePool::Recg}) {
            const auto stats = eng::enginePoolStats(pool);
            EXPECT_EQ(stats.freeNodes, stats.blocks * stats.perBlock) << which;
        }
    }
}
#endif

}  // namespace
