// The Korean single-character reader with a scripted classifier in place of the Korean box
// reader (linked with --wrap=recognizeBoxByClassifier_KSC): rectangles asked for, calls logged.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_folder.h"
#include "ksc_stage.h"

namespace {

// Script and call log in one: a test fills in the candidates to return, the wrapped box reader
// hands them out and records each box and subset it was called with, and the test then compares
// the log. It is shared through one global because the wrapper's signature leaves no room for a
// test object.
struct ScriptedClassifier {
    int result = ENG_OK;
    std::vector<uint16_t> codes;
    std::vector<std::array<int32_t, 4>> boxes;
    std::vector<int32_t> subsets; /* the subset in force at each call */
};
ScriptedClassifier scripted;

}  // namespace

// Needs C linkage, since the linker's --wrap matches the plain symbol name. The call is logged
// before the scripted status is returned, so a failing script is logged too.
extern "C" int __wrap_recognizeBoxByClassifier_KSC(CPict *, RECG *recg) {
    scripted.boxes.push_back({recg->box[0], recg->box[1], recg->box[2], recg->box[3]});
    scripted.subsets.push_back(eng::chnState().classifierSubset);
    recg->candCount = static_cast<int16_t>(scripted.codes.size());
    for (size_t i = 0; i < scripted.codes.size(); ++i) {
        recg->code[i] = scripted.codes[i];
        // Distances rise by 100 per candidate: the first gets 100, the second 200.
        recg->dist[i] = static_cast<int16_t>(100 * (i + 1));
    }
    return scripted.result;
}

namespace {

class KscOneCharScripted : public testing::Test {
protected:
    void SetUp() override {
        scripted = ScriptedClassifier{};
        ASSERT_EQ(InitRecgLibrary_KSC(folder_.path().c_str()), ENG_OK);
        // Only the size is set, as the scripted reader never looks at pixels. Valid columns are 0
        // to 99 and rows 0 to 59.
        page_.width = 100;
        page_.height = 60;
    }
    void TearDown() override { TerminateRecgLibrary_KSC(); }
    // A member, so the folder exists before SetUp loads from it and outlives TearDown.
    ksctest::KoreanFolder folder_{"onechar_KRN"};
    CPict page_{};
};

TEST_F(KscOneCharScripted, BoxesAreOrderedClippedAndReadWithSubsetZero) {
    scripted.codes = {0xB1E8, 0xC0CC};
    const struct {
        const char *name;
        int32_t left, top, right, bottom;
        std::array<int32_t, 4> box;
    } cases[] = {
        {"in order", 10, 5, 30, 25, {10, 5, 30, 25}},
        {"right to left, bottom to top", 30, 25, 10, 5, {10, 5, 30, 25}},
        {"over the page's edges", -5, -3, 120, 70, {0, 0, 99, 59}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scripted.boxes.clear();
        scripted.subsets.clear();
        // A non-zero subset beforehand, so the logged 0 must have been set during the call.
        eng::setClassifierSubset_KSC(3);
        int16_t count = 0, codes[10] = {}, dists[10] = {};
        ASSERT_EQ(RecognizeOneChar_KSC(&page_, c.left, c.top, c.right, c.bottom, &count, codes,
                                       dists),
                  ENG_OK);
        EXPECT_EQ(scripted.boxes, (std::vector<std::array<int32_t, 4>>{c.box}));
        EXPECT_EQ(scripted.subsets, std::vector<int32_t>{0});
        EXPECT_EQ(count, 2);
        // Codes come back as int16_t, where 0xB1E8 is negative; the cast restores the value for
        // comparison.
        EXPECT_EQ(static_cast<uint16_t>(codes[0]), 0xB1E8);
        EXPECT_EQ(dists[1], 200);
    }
}

TEST_F(KscOneCharScripted, ABoxOffThePageIsTheBlankWithoutACall) {
    int16_t count = 0, codes[10] = {}, dists[10] = {};
    // The box starts at column 200, past the last column 99, so clipping leaves nothing to read.
    ASSERT_EQ(RecognizeOneChar_KSC(&page_, 200, 100, 300, 150, &count, codes, dists), ENG_OK);
    EXPECT_TRUE(scripted.boxes.empty());
    EXPECT_EQ(count, 1);
    EXPECT_EQ(static_cast<uint16_t>(codes[0]), 0xA1A1);
    EXPECT_EQ(dists[0], 1800);
    EXPECT_EQ(RecognizeOneChar_KSC(nullptr, 0, 0, 1, 1, &count, codes, dists), 0);
}

}  // namespace
