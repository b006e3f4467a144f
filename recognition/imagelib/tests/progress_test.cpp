/*
 * Checks how progress reports reach a registered callback and how its answer decides whether a
 * JPEG load or save goes on. The fixture registers one callback, which logs its calls in a global
 * script and takes its answers from the same script, so a test sets the script, runs an operation
 * and then reads the log. The script must be renewed before each counted run, because both the log
 * and the stopping call are counted from its start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "progress.h"
#include "synthetic_images.h"
#include "test_jpeg.h"
#include "vktimgio.h"

namespace {

struct Call {
    int32_t phase, current, total;
};

// The callback records every call and answers `answer` at one phase and step.
struct Script {
    std::vector<Call> calls;
    int32_t stopPhase = -1;
    // At 0 no call matches, because the callback counts the present call too and so begins at 1.
    int32_t stopAtCall = 0;  // the n-th call of stopPhase (1-based)
    int answer = 1;
};
// Global because the callback receives three numbers and no pointer to a test's own data.
Script g_script;

int recordingCallback(int32_t phase, int32_t current, int32_t total) {
    // Logged before the count below, so the first call of a phase is number 1.
    g_script.calls.push_back({phase, current, total});
    if (phase != g_script.stopPhase) return 1;
    int seen = 0;
    for (const Call &c : g_script.calls) seen += c.phase == phase;
    return seen == g_script.stopAtCall ? g_script.answer : 1;
}

// The callback answers `answer` at the atCall-th call of phase; the operation then gives status
// after reporting `steps` steps.
struct RuleCase {
    const char *name;
    int32_t phase, atCall;
    int answer;
    int16_t status;
    int steps;
};

class Progress : public testing::Test {
protected:
    void SetUp() override {
        g_script = Script{};
        VISetProgressCallback(recordingCallback, &g_script);
    }
    void TearDown() override { VIResetProgressCallback(); }

    int count(int32_t phase) const {
        int n = 0;
        for (const Call &c : g_script.calls) n += c.phase == phase;
        return n;
    }
    // The card is 40 rows high, which is where the 40 steps of a full read come from.
    static std::string cardFile() {
        vqtest::Pict card = vqtest::makeColorCard(64, 40, 300, 2);
        std::string path = vqtest::scratchPath("progress.jpg");
        EXPECT_TRUE(vqtest::writeJpeg(path, *card));
        return path;
    }
};

TEST(ProgressReporters, WithoutCallbackEverythingGoesOn) {
    VIResetProgressCallback();
    EXPECT_EQ(vi::progressStart(10), VI_OK);
    EXPECT_EQ(vi::progressStep(3, 10), VI_OK);
    vi::progressEnd(10);
}

TEST_F(Progress, ReportersPassTheLow16BitsOfTheAnswer) {
    g_script.stopPhase = VI_PROGRESS_STEP;
    g_script.stopAtCall = 1;
    // 0x10005 is 65541; its low 16 bits are 5, the status expected from the step.
    g_script.answer = 0x10005;
    EXPECT_EQ(vi::progressStart(7), VI_OK);
    EXPECT_EQ(vi::progressStep(2, 7), 5);
    vi::progressEnd(7);
    ASSERT_EQ(g_script.calls.size(), 3u);
    EXPECT_EQ(g_script.calls[0].phase, VI_PROGRESS_START);
    EXPECT_EQ(g_script.calls[0].current, 0);
    EXPECT_EQ(g_script.calls[1].current, 2);
    EXPECT_EQ(g_script.calls[2].phase, VI_PROGRESS_END);
    EXPECT_EQ(g_script.calls[2].current, 7);
    EXPECT_EQ(g_script.calls[2].total, 7);
    VIResetProgressCallback();
    vi::progressEnd(7);
    EXPECT_EQ(g_script.calls.size(), 3u);  // removed: nothing more reported
}

// Only the answer at a step counts here: the 5 given at the tenth step becomes the status, while
// the answers at the start and the end change nothing. The end is reported once even after a stop.
TEST_F(Progress, JpegReaderRules) {
    const std::string path = cardFile();
    const RuleCase cases[] = {
        {"no stop", -1, 0, 1, VI_OK, 40},
        {"start answer ignored", VI_PROGRESS_START, 1, 0, VI_OK, 40},
        {"stop at the tenth step", VI_PROGRESS_STEP, 10, 5, 5, 10},
        {"end answer ignored", VI_PROGRESS_END, 1, 9, VI_OK, 40},
    };
    for (const RuleCase &c : cases) {
        g_script = Script{{}, c.phase, c.atCall, c.answer};
        vqtest::Pict pict;
        std::string name = path;
        pict->filename = name.data();
        EXPECT_EQ(LoadImageFileProc(pict.get(), 0, 0), c.status) << c.name;
        EXPECT_EQ(count(VI_PROGRESS_START), 1) << c.name;
        EXPECT_EQ(count(VI_PROGRESS_STEP), c.steps) << c.name;
        EXPECT_EQ(count(VI_PROGRESS_END), 1) << c.name;
        EXPECT_EQ(g_script.calls[1].current, 1) << c.name;  // lines read so far
        EXPECT_EQ(g_script.calls[1].total, 40) << c.name;
        if (c.status != VI_OK) {
            EXPECT_EQ(pict->data, nullptr) << c.name;
        }
    }
}

// Unlike the reader, the writer heeds the answer at the start: the 3 given there becomes the
// status, and neither a step nor the end is reported.
TEST_F(Progress, JpegWriterRules) {
    vqtest::Pict card = vqtest::makeColorCard(64, 40, 300, 2);
    std::string path = vqtest::scratchPath("progress-out.jpg");
    card->filename = path.data();
    card->format = VI_FORMAT_JPEG;
    // Runs under the script from SetUp, which answers 1 throughout, and so gives the full size the
    // cases are measured against.
    ASSERT_EQ(SaveImageFileProc(card.get()), VI_OK);
    const auto whole = std::filesystem::file_size(path);
    const RuleCase cases[] = {
        {"stop at the start", VI_PROGRESS_START, 1, 3, 3, 0},
        {"stop at the tenth step", VI_PROGRESS_STEP, 10, 5, 5, 10},
        {"end answer ignored", VI_PROGRESS_END, 1, 0, VI_OK, 40},
    };
    for (const RuleCase &c : cases) {
        g_script = Script{{}, c.phase, c.atCall, c.answer};
        EXPECT_EQ(SaveImageFileProc(card.get()), c.status) << c.name;
        EXPECT_EQ(count(VI_PROGRESS_STEP), c.steps) << c.name;
        EXPECT_EQ(count(VI_PROGRESS_END), c.phase == VI_PROGRESS_START ? 0 : 1) << c.name;
        if (c.status == VI_OK) {
            EXPECT_EQ(std::filesystem::file_size(path), whole) << c.name;
        } else {
            EXPECT_LT(std::filesystem::file_size(path), whole) << c.name;  // left unfinished
        }
    }
    // `path` is declared after `card` and destroyed before it, so the record must not keep the
    // pointer.
    card->filename = nullptr;
}

}  // namespace
