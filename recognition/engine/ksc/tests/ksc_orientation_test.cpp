// The Korean orientation decision over composed pages with a scripted classifier
// (recognizeBoxByClassifier_KSC is wrapped): the sample boxes and their limits, the poor and
// good readings, the decision order and the page turned in place.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bit_images.h"
#include "chn_stage.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "fault_runs.h"
#include "orientation_ksc.h"
#include "synthetic_images.h"
#include "base/bits_stage.h"
#include "layout/card_regions.h"

extern "C" int __real_recognizeBoxByClassifier_KSC(CPict *page, RECG *recg);

namespace {

// The scripted reader: the n-th reading (box b, orientation k: n = 4 b + k) gets distance(n).
struct Reader {
    std::function<int16_t(int)> distance;
    int status = 1;
    int calls = 0;
};
Reader *reader = nullptr;
// When set, every image the reader gets.
void (*recordImages)(const CPict *) = nullptr;

}  // namespace

extern "C" int __wrap_recognizeBoxByClassifier_KSC(CPict *page, RECG *recg) {
    if (reader == nullptr) return __real_recognizeBoxByClassifier_KSC(page, recg);
    if (recordImages != nullptr) recordImages(page);
    const int n = reader->calls++;
    if (reader->status != 1) return reader->status;
    recg->candCount = 1;
    recg->code[0] = 0xB0A1;
    recg->dist[0] = reader->distance(n);
    return 1;
}

namespace {

// A white 1200 x 720 page at 300 dpi; its sample area is x 200 .. 1000, y 180 .. 540.
vqtest::Pict landscapePage() {
    return vqtest::makeBits(1200, 720, 300);
}

// count solid boxes of w x h inside the sample area, in one row from (240, 300).
void drawBoxes(CPict &page, int count, int w = 30, int h = 30) {
    for (int i = 0; i < count; ++i) {
        const int left = 240 + i * (w + 20);
        vqtest::fillBits(page, left, 300, left + w - 1, 300 + h - 1);
    }
}

class KscOrientation : public testing::Test {
protected:
    void SetUp() override { eng::chnState().classifierMode = 300; }
    void TearDown() override {
        reader = nullptr;
        eng::chnState().classifierMode = 0;
    }
    // Runs the decision with the script; the angle starts at -5 (unset).
    int run(CPict *page, std::function<int16_t(int)> distance, int status = 1) {
        script_ = Reader{std::move(distance), status, 0};
        reader = &script_;
        angle = -5;
        const int result = CLAutoRotate90_KSC(page, &angle);
        reader = nullptr;
        return result;
    }
    Reader script_;
    int16_t angle = -5;
};

TEST_F(KscOrientation, APageWithoutPixelsLeavesTheAngleUnset) {
    CPict empty;
    InitCPictInfo(&empty);
    EXPECT_EQ(run(&empty, [](int) -> int16_t { return 0; }), 3);
    EXPECT_EQ(angle, -5);
    EXPECT_EQ(script_.calls, 0);
}

TEST_F(KscOrientation, NoUsableSampleBoxFindsNothing) {
    const struct {
        const char *name;
        std::function<void(CPict &)> draw;
    } cases[] = {
        {"white page", [](CPict &) {}},
        {"text outside the middle", [](CPict &p) { vqtest::fillBits(p, 20, 20, 49, 49); }},
        {"only a large picture", [](CPict &p) { vqtest::fillBits(p, 300, 250, 400, 350); }},
        {"only specks", [](CPict &p) { drawBoxes(p, 8, 12, 12); }},
        {"only rules", [](CPict &p) { drawBoxes(p, 8, 40, 6); }},
    };
    for (const auto &c : cases) {
        vqtest::Pict page = landscapePage();
        c.draw(*page);
        EXPECT_EQ(run(page.get(), [](int) -> int16_t { return 0; }), 0) << c.name;
        EXPECT_EQ(script_.calls, 0) << c.name;
    }
}

// At 300 dpi: sides of 60 (x1 - x0) and more are dropped, both sides under 13 dropped, and an
// aspect beyond 1.6 dropped (40 x 24 out, 40 x 25 in).
TEST_F(KscOrientation, SampleBoxesKeepTheScaledLimits) {
    const struct {
        int w, h;
        bool kept;
    } cases[] = {
        {40, 24, false}, {40, 25, true},  {24, 40, false}, {25, 40, true},  {60, 60, true},
        {61, 61, false}, {60, 61, false}, {12, 13, true},  {12, 12, false}, {13, 12, true},
    };
    for (const auto &c : cases) {
        vqtest::Pict page = landscapePage();
        vqtest::fillBits(*page, 500, 300, 500 + c.w - 1, 300 + c.h - 1);
        BoxSet set{};
        const int status = eng::collectOrientationSamples_KSC(page.get(), &set);
        EXPECT_EQ(status, c.kept ? 1 : 0) << c.w << " x " << c.h;
        EXPECT_EQ(set.count, c.kept ? 1 : 0) << c.w << " x " << c.h;
        freeBoxSet(&set);
    }
}

// The tally's decision and the page that it leaves, over 6 boxes (or 5) read in turn.
TEST_F(KscOrientation, TheLeastPoorSumDecides) {
    // d[k]: the distance of every reading in orientation k.
    const struct {
        const char *name;
        int boxes;
        int16_t d[4];
        int result;
        int16_t angle;
    } cases[] = {
        {"upright reads best", 6, {500, 1200, 1500, 1300}, 1, 0},
        {"one quarter clockwise reads best", 6, {1500, 500, 1200, 1300}, 2, 270},
        {"half turn reads best", 6, {1500, 1300, 500, 1200}, 2, 180},
        {"three quarters read best", 6, {1500, 1300, 1200, 500}, 2, 90},
        {"five boxes decide nothing", 5, {1500, 500, 500, 500}, 1, 0},
        {"equal sums: the earlier of 270 and 180", 6, {1500, 900, 900, 1000}, 2, 270},
        {"equal sums: 0 before 90", 6, {900, 1000, 1000, 900}, 1, 0},
        {"800 is poor, 799 good", 6, {800, 799, 1000, 1000}, 2, 270},
        {"800 against 800 stays", 6, {800, 800, 1000, 1000}, 1, 0},
    };
    for (const auto &c : cases) {
        vqtest::Pict page = landscapePage();
        drawBoxes(*page, c.boxes);
        vqtest::Pict before = landscapePage();
        drawBoxes(*before, c.boxes);
        const int16_t *d = c.d;
        EXPECT_EQ(run(page.get(), [d](int n) { return d[n % 4]; }), c.result) << c.name;
        EXPECT_EQ(angle, c.angle) << c.name;
        EXPECT_EQ(script_.calls, 4 * c.boxes) << c.name;
        if (c.result == 1) {
            EXPECT_TRUE(vqtest::sameBits(*page, *before)) << c.name;
            continue;
        }
        CPict expected;
        InitCPictInfo(&expected);
        const auto turn = c.angle == 90    ? makeRotatedBinImageLeft90
                          : c.angle == 270 ? makeRotatedBinImageRight90
                                           : makeRotatedBinImage180;
        ASSERT_EQ(turn(before.get(), &expected), 1);
        EXPECT_EQ(page->width, expected.width) << c.name;
        EXPECT_EQ(page->height, expected.height) << c.name;
        EXPECT_TRUE(vqtest::sameBits(*page, expected)) << c.name;
        ClearCPictInfo(&expected);
    }
}

// Each box is cut out tight (from its left edge, rows padded to 4 bytes, nothing beyond its
// width) and turned clockwise between the readings: a 20 x 30 box off the byte grid with its
// top-left corner white has that corner at the top right after one turn.
TEST_F(KscOrientation, EachOrientationReadsTheTurnedTightBox) {
    vqtest::Pict page = landscapePage();
    for (int i = 0; i < 6; ++i) {
        const int left = 243 + 41 * i;
        vqtest::fillBits(*page, left, 300, left + 19, 329);
        vqtest::fillBits(*page, left, 300, left + 4, 304, false);
        vqtest::fillBits(*page, left + 22, 300, left + 24, 329);  // a rule 2 pixels right
    }
    struct Seen {
        int w, h, cje, black;
        bool topLeft, topRight;
    };
    static std::vector<Seen> seen;
    seen.clear();
    recordImages = [](const CPict *img) {
        seen.push_back({img->width, img->height, img->cje,
                        static_cast<int>(vqtest::countBits(*img)), vqtest::bitAt(*img, 0, 0),
                        vqtest::bitAt(*img, img->width - 1, 0)});
    };
    EXPECT_EQ(run(page.get(), [](int) -> int16_t { return 900; }), 1);
    recordImages = nullptr;
    ASSERT_EQ(seen.size(), 24u);
    for (size_t n = 0; n < seen.size(); ++n) {
        const Seen &s = seen[n];
        const bool turned = n % 2 == 1;
        EXPECT_EQ(s.w, turned ? 30 : 20) << n;
        EXPECT_EQ(s.h, turned ? 20 : 30) << n;
        EXPECT_EQ(s.cje % 4, 0) << n;
        EXPECT_EQ(s.black, 20 * 30 - 25) << n;
        const int k = static_cast<int>(n % 4);
        EXPECT_EQ(s.topLeft, k != 0) << n;   // the white corner: top left as found,
        EXPECT_EQ(s.topRight, k != 1) << n;  // top right after one clockwise turn
    }
}

TEST_F(KscOrientation, AnUnreadableBoxLeavesThePageUnchanged) {
    for (const int status : {0, -111}) {
        vqtest::Pict page = landscapePage();
        drawBoxes(*page, 6);
        vqtest::Pict before = landscapePage();
        drawBoxes(*before, 6);
        EXPECT_EQ(run(
                      page.get(), [](int) -> int16_t { return 500; }, status),
                  -1);
        EXPECT_EQ(angle, -5);
        EXPECT_TRUE(vqtest::sameBits(*page, *before));
    }
}

#ifdef VQ_FAULT_INJECTION
// Every allocation refused in turn: -1 with the page as it was, or the turn made in full.
TEST_F(KscOrientation, RefusedMemoryLeavesThePageAsItWas) {
    vqtest::Pict before = landscapePage();
    drawBoxes(*before, 6);
    const int16_t d[4] = {1500, 500, 1200, 1300};
    long refusedRuns = 0;
    // One page for every run (a refused run leaves it as it was; the run that goes through
    // turns it): the test allocates nothing while refusals are on.
    vqtest::Pict page = landscapePage();
    drawBoxes(*page, 6);
    const int16_t last = vqtest::runUntilNoRefusal(
        200, 1,
        [&]() { return static_cast<int16_t>(run(page.get(), [&d](int n) { return d[n % 4]; })); },
        [&](int16_t status, long failAt) {
            ++refusedRuns;
            EXPECT_EQ(status, -1) << "refused from " << failAt;
            EXPECT_TRUE(vqtest::sameBits(*page, *before)) << "refused from " << failAt;
        });
    EXPECT_GT(refusedRuns, 0);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(angle, 270);
}
#endif

}  // namespace
