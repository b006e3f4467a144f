// The character resolution of a page and the text-page test of the skew estimate (the large
// regions are the double's, which records the lines grouped before them).
#include <gtest/gtest.h>

#include <vector>

#include "fault_runs.h"
#include "layout_fixture.h"
#include "page_composer.h"
#include "pool_stats.h"
#include "virtual_dpi.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::PoolScope;

// A page of w x h at dpi with a grid of size x size blocks, pitch apart, from (20, 20).
vqtest::Pict blockPage(int32_t w, int32_t h, int16_t dpi, int size, int pitch) {
    vqtest::PageComposer c(w, h, dpi);
    for (int y = 20; y + size <= h - 20; y += pitch)
        c.blockRow((w - 40) / pitch, 20, y, size, size, pitch);
    return c.render();
}

TEST(TextPageVirtualDpi, ItsCharacterIsATenthOfAnInch) {
    PoolScope pools;
    struct {
        int size, pitch;
        int16_t want;
    } cases[] = {{25, 50, 250}, {5, 10, 200}, {20, 40, 200}};
    for (const auto &c : cases) {
        vqtest::Pict page = blockPage(1000, 400, 300, c.size, c.pitch);
        int16_t dpi = 0;
        ASSERT_EQ(getVirtualDpi(&dpi, page.get()), 1) << c.size;
        EXPECT_EQ(dpi, c.want) << c.size;
        EXPECT_EQ(page->res, 300) << "the caller's record is not changed";
    }
    EXPECT_EQ(LayoutParams[LP_minCompSpan], 2) << "the parameters stay scaled to 150 dpi";
}

TEST(TextPageVirtualDpi, NoCharacterNoResolution) {
    PoolScope pools;
    vqtest::Pict blank = vqtest::makeBits(300, 200, 300);
    int16_t dpi = 0;
    EXPECT_EQ(getVirtualDpi(&dpi, blank.get()), 0);
    EXPECT_EQ(dpi, -1);
    EXPECT_EQ(getVirtualDpi(&dpi, nullptr), -132);
    EXPECT_EQ(getVirtualDpi(nullptr, blank.get()), -132);
}

TEST(TextPageVirtualDpi, ACardOfSmallCharactersIsEnlarged) {
    PoolScope pools;
    vqtest::Pict page = blockPage(1000, 600, 300, 20, 40);  // measures 200: 320 / 200
    double factor = 0;
    ASSERT_EQ(scaleImageToVirtualDpi(page.get(), nullptr, nullptr, VDPI_BITS, 0, &factor), 1);
    EXPECT_DOUBLE_EQ(factor, 1.6);
    EXPECT_EQ(page->width, 1600);
}

#ifdef VQ_FAULT_INJECTION
// Runs call with every allocation refused in turn: each refusal gives -111 and leaves the
// engine's pools as they were.
// The free nodes of the engine's pools (the run-segment pool is restarted by every labelling).
std::vector<int> freeCounts() {
    std::vector<int> counts;
    for (const eng::EnginePool pool :
         {eng::EnginePool::Box, eng::EnginePool::Contour, eng::EnginePool::ContourPoint,
          eng::EnginePool::Fld, eng::EnginePool::LineFld, eng::EnginePool::Recg,
          eng::EnginePool::RuledLine}) {
        counts.push_back(eng::enginePoolStats(pool).freeNodes);
    }
    return counts;
}

template <class Call>
void refuseInTurn(Call call) {
    PoolScope pools;
    ASSERT_EQ(call(), 1);  // warm the pools
    const std::vector<int> before = freeCounts();
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(400, 7, call, [&](int16_t s, long n) {
        ++refusals;
        EXPECT_EQ(s, -111) << n;
        EXPECT_EQ(freeCounts(), before) << n;
    });
    EXPECT_EQ(status, 1);
    EXPECT_GT(refusals, 2);
}

TEST(TextPageVirtualDpi, RefusedMemoryAnswersMinusOne) {
    vqtest::Pict page = blockPage(600, 300, 300, 20, 40);
    refuseInTurn([&] {
        int16_t dpi = 0;
        const int status = getVirtualDpi(&dpi, page.get());
        EXPECT_EQ(dpi, status == 1 ? 200 : -1);
        return static_cast<int16_t>(status);
    });
}

TEST(TextPage, RefusedMemoryIsReported) {
    vqtest::Pict page = blockPage(600, 300, 250, 30, 45);
    refuseInTurn([&] {
        layoutdouble::reset();
        int16_t answer = 0;
        return static_cast<int16_t>(detectWritingDirection(&answer, page.get()));
    });
}
#endif

TEST(TextPage, NarrowPagesKeepTheirSides) {
    PoolScope pools;
    for (const int32_t width : {300, 500}) {
        layoutdouble::reset();
        vqtest::Pict page = blockPage(width, 400, 250, 30, 45);
        int16_t answer = 0;
        ASSERT_EQ(detectWritingDirection(&answer, page.get()), 1);
        EXPECT_EQ(answer, 2);
        const auto &groupings = layoutdouble::state().groupings;
        ASSERT_EQ(groupings.size(), 1u);
        // Under 1.6 x dpi (400 pixels) in padded width: no side margins; 15 pixels above and
        // below.
        const int32_t padded = page->cje * 8;
        const std::array<int32_t, 4> want = padded < 400
                                                ? std::array<int32_t, 4>{0, 15, padded - 1, 385}
                                                : std::array<int32_t, 4>{15, 15, padded - 15, 385};
        EXPECT_EQ(groupings[0].labelRect, want) << width;
        EXPECT_GT(groupings[0].lines, 0);
    }
}

TEST(TextPage, LittleTextBesideLargeTablesIsNoTextPage) {
    PoolScope pools;
    vqtest::Pict page = blockPage(600, 400, 250, 30, 45);
    for (const bool tables : {false, true}) {
        layoutdouble::reset();
        layoutdouble::state().largeRegions = [tables](LayoutContext *ctx) {
            if (tables) enginetest::addBox(&ctx->tableList, {0, 0, 599, 399, 103});
            return 1;
        };
        int16_t answer = 0;
        ASSERT_EQ(detectWritingDirection(&answer, page.get()), 1);
        EXPECT_EQ(answer, tables ? -1 : 2);
    }
    const std::vector<std::string> &calls = layoutdouble::state().calls;
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(calls.end() - 4, calls.end()),
        (std::vector<std::string>{"deleteCharBoxesInPictureRegions", "mergeAndMarkPictureBoxes",
                                  "classifyLargeRegions", "deleteTextCoveredLargeBoxes"}));
}

TEST(TextPage, ABlankPageIsATextPage) {
    PoolScope pools;
    layoutdouble::reset();
    vqtest::Pict blank = vqtest::makeBits(600, 400, 250);
    int16_t answer = 0;
    ASSERT_EQ(detectWritingDirection(&answer, blank.get()), 1);
    EXPECT_EQ(answer, 2);
    EXPECT_TRUE(layoutdouble::state().calls.empty());
}

// At 70 dpi every component is labelled (the least span is 0) and single pixels are tiny to
// the dot-cluster search: a texture of 3 x 3 dots chained by single pixels goes before the
// layout, leaving the 8 x 8 boxes.
TEST(TextPage, OverEightThousandComponentsTheDotClustersGoFirst) {
    PoolScope pools;
    layoutdouble::reset();
    vqtest::PageComposer c(1000, 800, 70);
    for (int ty = 0; ty < 27; ++ty) {
        for (int tx = 0; tx < 37; ++tx) {
            const int x = 20 + tx * 8, y = 20 + ty * 8;
            c.block(x + 2, y + 2, 3, 3, vqtest::kTextureLayer);
            for (const auto &[dx, dy] : {std::pair{0, 0}, {3, 0}, {6, 0}, {0, 3}, {6, 3}}) {
                c.block(x + dx, y + dy, 1, 1, vqtest::kTextureLayer);
            }
        }
    }
    for (int y = 300; y < 300 + 45 * 10; y += 10) c.blockRow(60, 350, y, 8, 8, 10);
    vqtest::Pict page = c.render();
    vqtest::Pict before = c.render();
    int16_t answer = 0;
    ASSERT_EQ(detectWritingDirection(&answer, page.get()), 1);
    ASSERT_EQ(layoutdouble::state().groupings.size(), 1u);
    EXPECT_EQ(layoutdouble::state().groupings[0].characters, 2700);
    EXPECT_TRUE(vqtest::sameBits(*page, *before)) << "the page is kept";
}

}  // namespace
