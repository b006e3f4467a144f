// Switches, ruby markers, the any-font pair, the allocation pair and the tangent table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine_state.h"
#include "enomen.h"

namespace {

// Both switches follow the same contract: 0 and 1 are stored and answered with 0, and another
// value is answered with -1 and leaves the stored value alone. Function pointers in the table let
// one loop check both pairs.
TEST(Switches, ValuesZeroOneAndOther) {
    struct Case {
        int (*set)(unsigned int);
        int (*get)();
        const char *name;
    } switches[] = {{SetPostalDicSts, GetPostalDicSts, "postal"},
                    {SetWinCallSts, GetWinCallSts, "win call"}};
    for (const Case &s : switches) {
        SCOPED_TRACE(s.name);
        const struct {
            unsigned int value;
            // The steps run in sequence on one switch, so a refused value must show what the step
            // before it left: 2 after 0 still reads 0, while 7 after 1 still reads 1.
            int result;
            int after;  // the switch after the call, starting from 1
        } steps[] = {{1, 0, 1}, {0, 0, 0}, {2, -1, 0}, {0xFFFFFFFFu, -1, 0}, {1, 0, 1}, {7, -1, 1}};
        ASSERT_EQ(s.set(1), 0);
        for (const auto &step : steps) {
            EXPECT_EQ(s.set(step.value), step.result) << step.value;
            EXPECT_EQ(s.get(), step.after) << step.value;
        }
    }
    // The setters take no object, so their values outlast this test; postal is left at 0 and win
    // call at 1 for whatever runs next.
    SetPostalDicSts(0);
    SetWinCallSts(1);
}

TEST(Switches, RubyMarkers) {
    RubyInfo info{};
    setRubyInfo(&info);
    EXPECT_STREQ(info.startMark, "\x81\xF4");
    EXPECT_STREQ(info.openMark, "\x81\xE1");
    EXPECT_STREQ(info.closeMark, "\x81\xE2");
    // Nothing is checked afterwards: the test passes when a null record is accepted without a
    // crash.
    setRubyInfo(nullptr);
}

TEST(Switches, AnyFontPairDoesNothing) {
    EXPECT_EQ(AnyFontRecogInit(), 0);
    AnyFontRecogQuit();
}

TEST(EngineAlloc, ZeroedBlocksAndNullRelease) {
    unsigned char *p = static_cast<unsigned char *>(engineCalloc(16, 4));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0);
    engineFree(p);
    engineFree(nullptr);
    // A block from MALLOC goes back through engineFree too, so the two allocation routes must stay
    // compatible.
    engineFree(MALLOC(10));
    EXPECT_EQ(engineCalloc(~0ul, 16), nullptr) << "an overflowing product is refused";
}

TEST(LineTangents, Entries) {
    initLineTanTable();
    EXPECT_EQ(lineTanTable[0], 0.0);
    const struct {
        // The literals are rounded to six decimals, hence the 5e-5 tolerance; they check the table
        // independently of std::tan, which the loop below uses for each entry, with the index
        // taken as whole degrees.
        int degrees;
        double value;
    } cases[] = {{1, 0.017455}, {10, 0.176327}, {30, 0.577350}, {40, 0.839100}};
    for (const auto &c : cases) EXPECT_NEAR(lineTanTable[c.degrees], c.value, 5e-5) << c.degrees;
    for (int i = 0; i < LINE_TAN_ENTRIES; ++i) {
        EXPECT_DOUBLE_EQ(lineTanTable[i], std::tan(i * M_PI / 180.0)) << i;
    }
}

}  // namespace
