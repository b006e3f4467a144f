// The script decision with the classifier scripted per sample (layout_double.h): what is
// counted as Latin, digit or Japanese, the two passes and the classifier's failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "layout_fixture.h"
#include "layout_steps.h"
#include "rules_test_support.h"
#include "base/boxes_stage.h"

namespace {

// Full-width codes.
constexpr uint16_t kA = 0x8260, kB = 0x8261, kC = 0x8262, kD = 0x8263, kBigO = 0x826E;
constexpr uint16_t kZero = 0x824F, kOne = 0x8250, kTwo = 0x8251, kNine = 0x8258;
constexpr uint16_t kSmallL = 0x828C, kKanji = 0x88A0, kKana = 0x82A0, kComma = 0x8143;

struct Reading {
    uint16_t first;
    int16_t d1 = 500;
    uint16_t second = 0;
    int16_t d2 = 900;
};

// A 250-dpi region with 40 x 40 characters; each sample a 40 x 40 component.
class Script : public testing::Test {
protected:
    Script() : r(800, 600, 250) { ctx.charW = ctx.charH = 40; }
    // One 40 x 40 component per reading, the classifier answering them by their left edge.
    int decide(const std::vector<Reading> &readings) {
        for (size_t i = 0; i < readings.size(); ++i) {
            const int x = 20 + 50 * static_cast<int>(i);
            enginetest::addBox(&ctx.compList, {x, 100, x + 39, 139});
            byLeft[x] = readings[i];
        }
        layoutdouble::state().boxImage = [this](const CPict &, RECG &recg) {
            const auto it = byLeft.find(recg.box[0]);
            if (it == byLeft.end()) return 1;
            const Reading &g = it->second;
            recg.code[0] = g.first;
            recg.dist[0] = g.d1;
            recg.candCount = 1;
            if (g.second != 0) {
                recg.code[1] = g.second;
                recg.dist[1] = g.d2;
                recg.candCount = 2;
            }
            return 1;
        };
        return detectLatinScript(&ctx);
    }
    layouttest::Region r;
    LayoutContext &ctx = r.ctx;
    std::map<int, Reading> byLeft;
};

TEST_F(Script, FourFifthsLatinAndDigitsOfFiveIsLatin) {
    EXPECT_EQ(decide({{kA}, {kB}, {kOne}, {kTwo}, {kKanji}}), 1);
    // The classifier is left in line mode 2, kind set 0 (all codes) and zoom mode 2.
    const auto &d = layoutdouble::state();
    EXPECT_EQ(d.lineModes, std::vector<int16_t>(5, 2));
    EXPECT_EQ(d.selectedSets, std::vector<int32_t>(5, 0));
}

TEST_F(Script, FourLatinSamplesAreTooFew) {
    EXPECT_EQ(decide({{kA}, {kB}, {kC}, {kD}}), 0);
}

// Ｏ, ０, symbols, far readings and flagged readings are not counted; １ to ９ are digits.
TEST_F(Script, LookAlikesAndDoubtfulReadingsAreNotCounted) {
    struct Row {
        Reading fifth;
        int latin;
    };
    for (const Row &row : {Row{{kBigO}, 0}, Row{{kZero}, 0}, Row{{kComma}, 0}, Row{{kNine}, 1},
                           Row{{kA, 1300}, 1}, Row{{kA, 1301}, 0}}) {
        freeLayoutContextLists(&ctx);
        byLeft.clear();
        EXPECT_EQ(decide({{kA}, {kB}, {kC}, {kD}, row.fifth}), row.latin)
            << std::hex << row.fifth.first << std::dec << " " << row.fifth.d1;
    }
}

TEST_F(Script, AKanaReadAlsoAsLatinCountsAsLatinUpTo799) {
    for (const int16_t d2 : {799, 800}) {
        freeLayoutContextLists(&ctx);
        byLeft.clear();
        EXPECT_EQ(decide({{kA}, {kB}, {kC}, {kKanji}, {kKana, 500, kSmallL, d2}}),
                  d2 == 799 ? 1 : 0)
            << d2;
    }
}

// Components exactly 90 % of charW wide (36 of 40) are left to the second pass, which runs only
// when fewer than 30 were counted out of more than 200 components.
TEST_F(Script, TheSecondPassTakesNarrowerComponents) {
    layoutdouble::state().boxImage = [](const CPict &, RECG &recg) {
        recg.code[0] = kA;
        recg.dist[0] = 400;
        recg.candCount = 1;
        return 1;
    };
    for (const int count : {200, 201}) {
        freeLayoutContextLists(&ctx);
        layoutdouble::state().calls.clear();
        for (int i = 0; i < count; ++i) {
            const int x = 10 + 50 * (i % 15), y = 10 + 42 * (i / 15);
            enginetest::addBox(&ctx.compList, {x, y, x + 35, y + 39});
        }
        EXPECT_EQ(detectLatinScript(&ctx), count == 201 ? 1 : 0) << count;
        const auto &calls = layoutdouble::state().calls;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "recogCharBox"), count == 201 ? 201 : 0);
    }
}

// A classifier failure ends the decision: memory exhaustion with -111, anything else with 0
// (Japanese); fewer than two components recognise nothing.
TEST_F(Script, ClassifierFailures) {
    for (const int status : {0, -3, -110, -111}) {
        freeLayoutContextLists(&ctx);
        layoutdouble::state().boxImage = [status](const CPict &, RECG &) { return status; };
        for (int i = 0; i < 6; ++i)
            enginetest::addBox(&ctx.compList, {20 + 50 * i, 100, 59 + 50 * i, 139});
        EXPECT_EQ(detectLatinScript(&ctx), status <= -110 ? -111 : 0) << status;
    }
    freeLayoutContextLists(&ctx);
    layoutdouble::reset();
    layoutdouble::state().zoomResult = 0;
    for (int i = 0; i < 6; ++i)
        enginetest::addBox(&ctx.compList, {20 + 50 * i, 100, 59 + 50 * i, 139});
    EXPECT_EQ(detectLatinScript(&ctx), 0);
    freeLayoutContextLists(&ctx);
    layoutdouble::reset();
    enginetest::addBox(&ctx.compList, {20, 100, 59, 139});
    EXPECT_EQ(detectLatinScript(&ctx), 0);
    EXPECT_TRUE(layoutdouble::state().calls.empty());
}

}  // namespace
