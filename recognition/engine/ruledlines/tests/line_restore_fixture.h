// The fixture of the line deletion and frame restoration tests: the shared contexts reset
// before and after each test, node pools for the ruled-line lists, and a check that a call
// left both contexts empty.
#ifndef ENOMEN_LINE_RESTORE_FIXTURE_H
#define ENOMEN_LINE_RESTORE_FIXTURE_H

#include <gtest/gtest.h>

#include "line_bands.h"
#include "test_lists.h"
#include "base/run_analysis_stage.h"
#include "ruledlines/ruledlines_stage.h"

namespace linetest {

class LineRestoreTest : public testing::Test {
protected:
    void SetUp() override { resetLineRestoreState(); }
    void TearDown() override {
        expectContextsEmpty();
        resetLineRestoreState();
    }
    static void expectContextsEmpty() {
        for (const RunCompStruct *k : {&lineRestoreState.page, &lineRestoreState.turned}) {
            EXPECT_EQ(k->runs, nullptr);
            EXPECT_EQ(k->rowIndex, nullptr);
            EXPECT_EQ(k->pairs, nullptr);
            EXPECT_EQ(k->lineCands, nullptr);
            EXPECT_EQ(k->comps, nullptr);
            EXPECT_EQ(k->runBlocks, nullptr);
            EXPECT_EQ(k->extraRuns, nullptr);
        }
    }
    enginetest::PoolScope pools;
};

}  // namespace linetest

#endif
