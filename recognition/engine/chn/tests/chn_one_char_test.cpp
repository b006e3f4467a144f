// The single-character reader of the Chinese build, with a scripted classifier in place of the
// CJK classifier's box reader (linked with --wrap=recognizeBoxByClassifier_CHN).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "chn_folder.h"
#include "chn_stage.h"
#include "enomen.h"
#include "enomen_chn.h"

namespace {

// What the scripted classifier answers and the rectangles it was asked for.
struct ScriptedClassifier {
    // Success is the default answer, so a test that sets only the codes gets a normal reading.
    int result = ENG_OK;
    std::vector<uint16_t> codes;
    std::vector<std::array<int32_t, 4>> boxes;
};
// Shared by the wrapped reader and the tests of the whole program. It outlives a test, so each
// user has to reset it before relying on its contents.
ScriptedClassifier scripted;

}  // namespace

namespace chntest {
// For the other tests of this program (chn_box_reading_test.cpp).
std::vector<std::array<int32_t, 4>> &scriptedBoxes() {
    // A live reference, not a copy: scriptCodes() empties the same vector, so boxes a test still
    // needs must be copied before the next script.
    return scripted.boxes;
}
// Replaces the whole script, so the result goes back to ENG_OK and the recorded boxes are dropped
// along with the old codes.
void scriptCodes(const std::vector<uint16_t> &codes) {
    scripted = ScriptedClassifier{};
    scripted.codes = codes;
}
}  // namespace chntest

// The linker's wrap option looks for exactly this symbol name, hence the C linkage.
extern "C" int __wrap_recognizeBoxByClassifier_CHN(CPict *, RECG *recg) {
    scripted.boxes.push_back({recg->box[0], recg->box[1], recg->box[2], recg->box[3]});
    // Candidates are written whatever the result is, which lets a test pair an error result with a
    // filled list. The script must not hold more codes than the record has places.
    recg->candCount = static_cast<int16_t>(scripted.codes.size());
    for (size_t i = 0; i < scripted.codes.size(); ++i) {
        recg->code[i] = scripted.codes[i];
        // Distances rise with the rank: the first candidate gets 100, the second 200, and so on.
        recg->dist[i] = static_cast<int16_t>(100 * (i + 1));
    }
    return scripted.result;
}

namespace {

class ChnOneChar : public testing::Test {
protected:
    void SetUp() override {
        scripted = ScriptedClassifier{};
        ASSERT_EQ(InitRecgLibrary_CHN(folder_.path().c_str()), ENG_OK);
        // Only the size is set, no pixels, as the scripted reader never looks at any. The last
        // valid column is 99 and the last row 59, the limits the clipping case expects.
        page_.width = 100;
        page_.height = 60;
    }
    void TearDown() override { TerminateRecgLibrary_CHN(); }
    chntest::ChnFolder folder_{"onechar_CHN"};
    CPict page_{};
};

TEST_F(ChnOneChar, BoxesAreOrderedAndClippedToThePage) {
    scripted.codes = {0xD5C5, 0xB9FA};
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
        // The count starts at -1, a value no reading yields, so a call that leaves it alone can be
        // told from one that writes 0.
        int16_t count = -1, codes[10] = {}, dists[10] = {};
        ASSERT_EQ(
            RecognizeOneChar_CHN(&page_, c.left, c.top, c.right, c.bottom, &count, codes, dists),
            ENG_OK);
        ASSERT_EQ(scripted.boxes.size(), 1u);
        EXPECT_EQ(scripted.boxes[0], c.box);
        ASSERT_EQ(count, 2);
        // The output array is signed, so 0xD5C5 comes back as -10811 and would not equal the
        // expected code without the cast.
        EXPECT_EQ(static_cast<uint16_t>(codes[0]), 0xD5C5);
        EXPECT_EQ(static_cast<uint16_t>(codes[1]), 0xB9FA);
        EXPECT_EQ(dists[1], 200);
    }
}

// A classifier result of -110 is turned into success with whatever candidates were written, even
// none. A result of -1 becomes 0 and the caller's count is not touched, so it keeps its initial
// -1.
TEST_F(ChnOneChar, ResultsOfTheReader) {
    const struct {
        const char *name;
        int readerResult;
        std::vector<uint16_t> codes;
        int result;
        int16_t count;
    } cases[] = {
        {"no memory in the classifier: its candidates, 1", -110, {0xD5C5}, ENG_OK, 1},
        {"no memory and none written: count 0", -110, {}, ENG_OK, 0},
        {"the reader's -1: 0", -1, {0xD5C5}, 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scripted.result = c.readerResult;
        scripted.codes = c.codes;
        int16_t count = -1, codes[10] = {}, dists[10] = {};
        EXPECT_EQ(RecognizeOneChar_CHN(&page_, 1, 1, 9, 9, &count, codes, dists), c.result);
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(ChnOneChar, BoxOffThePageGivesTheBlankList) {
    int16_t count = -1, codes[10] = {}, dists[10] = {};
    // The box starts at column 150 of a page 100 wide, so clipping leaves nothing to read. The
    // call still succeeds, with one blank candidate at distance 1800.
    EXPECT_EQ(RecognizeOneChar_CHN(&page_, 150, 10, 180, 30, &count, codes, dists), ENG_OK);
    EXPECT_TRUE(scripted.boxes.empty()) << "nothing is read";
    ASSERT_EQ(count, 1);
    EXPECT_EQ(static_cast<uint16_t>(codes[0]), eng::kGbBlankCode);
    EXPECT_EQ(dists[0], 1800);
    // A null page gives 0, the same value as a failed reading, and not ENG_OK.
    EXPECT_EQ(RecognizeOneChar_CHN(nullptr, 0, 0, 1, 1, &count, codes, dists), 0);
}

}  // namespace
