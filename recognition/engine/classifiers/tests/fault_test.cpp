// Recognition and cut candidates with every allocation in turn refused: a failure status,
// the candidates untouched, and nothing left allocated (the sanitizers check the leaks).
#ifdef VQ_FAULT_INJECTION
#include "classifier_fixture.h"
#include "dic_builder.h"
#include "fault_runs.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

using FaultTest = ClassifierTest;

// Makes one engine call per run under refused allocations and checks what a failed call leaves in
// its outputs. Each body sets its outputs afresh, so a run cannot inherit results from the one
// before, and returns the status, which a second callback checks; the last status must be 1.
TEST_F(FaultTest, SmallBoxUnderRefusedAllocations) {
    auto page = vqtest::makeBits(64, 48);
    vqtest::fillBits(*page, 2, 2, 12, 20);
    vqtest::fillBits(*page, 30, 2, 33, 20);
    std::vector<dicbuild::Sample> samples;
    samples.push_back({0x889F, vqtest::makeBits(64, 48), {2, 2, 12, 20}});
    vqtest::fillBits(*samples[0].page, 2, 2, 12, 20);
    ASSERT_TRUE(dicbuild::build(samples, {.level = 2, .onePathTree = true}));
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        40, 1,
        [&] {
            RECG r{};
            r.box[0] = 2, r.box[1] = 2, r.box[2] = 12, r.box[3] = 20;
            // A marker: a failed call must leave it in place, which shows that the candidates were
            // not touched.
            r.code[0] = 0x4242;
            const int s = recogCharBox(page.get(), &r, nullptr, 3);
            if (s != 1) {
                EXPECT_EQ(r.code[0], 0x4242);
            }
            return static_cast<int16_t>(s);
        },
        [&](int16_t s, long) {
            ++refusals;
            // A refusal need not fail the call, so 1 is accepted beside -110.
            EXPECT_TRUE(s == 1 || s == -110) << s;
        });
    EXPECT_EQ(status, 1);
    EXPECT_GT(refusals, 0);
}

TEST_F(FaultTest, CutCandidatesUnderRefusedAllocations) {
    auto page = vqtest::makeBits(64, 16);
    vqtest::fillBits(*page, 8, 4, 47, 5);
    const int32_t rect[4] = {8, 0, 47, 9};
    const int16_t status = vqtest::runUntilNoRefusal(
        10, 1,
        [&] {
            int32_t *cuts = nullptr;
            int32_t count = 0;
            const int s = findCutCandidatesInRect(&cuts, &count, page.get(), rect, 10);
            if (s != 1) {
                EXPECT_EQ(cuts, nullptr);
                EXPECT_EQ(count, 0);
            }
            // After a success the list belongs to the caller and would leak on each run without
            // this.
            FREE(cuts, 0);
            return static_cast<int16_t>(s);
        },
        [](int16_t s, long) { EXPECT_EQ(s, -111); });
    EXPECT_EQ(status, 1);
}

}  // namespace
#endif
