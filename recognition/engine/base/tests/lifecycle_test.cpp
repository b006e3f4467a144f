// Starting and stopping the engine, with the later stages replaced by a double.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_state.h"
#include "enomen.h"
#include "lifecycle.h"
#include "result_file.h"
#include "stage_double.h"
#include "test_lists.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "segmentation/segmentation_stage.h"
#endif

namespace {

using Calls = std::vector<std::string>;

// The calls a start makes when nothing fails. openPostalDics comes last, so a start that fails
// there records this same full list, which is why the postal cases below expect it as well.
const Calls kLoadOrder = {"loadTemplateDics",          "loadCeClassifier",
                          "initEngClassifier",         "initRuledLineParams",
                          "resetLineRestoreState",     "initFormTemplateOffsets",
                          "initFormTemplateParams",    "resetFormTemplateState",
                          "initTransformSearchParams", "resetColorClusterContext",
                          "initLayoutParams",          "initVLayoutParams",
                          "resetCardLayoutState",      "initHCharSegParams",
                          "initVCharSegParams",        "openPostalDics"};
// The calls of a termination, the same however far the start got: FailureCodesAndReleaseOrder
// expects this whole list even when only loadTemplateDics had run. Three reset calls also appear
// in kLoadOrder, so a recorded list has to be compared as a sequence, not by looking for single
// names.
const Calls kTerminateOrder = {"resetCardLayoutState",       "releaseFormTemplateState",
                               "resetLineRestoreState",      "resetColorClusterContext",
                               "releaseCorrectionWorkImage", "closePostalDics",
                               "freeTemplateDics",           "freeEngClassifier",
                               "freeCeClassifier",           "freeSpellDic"};

// The position of a name matters, not just its presence: entries 0 to 11 go to the template loader
// in this order, and the alphanumeric loader takes 12, 13 and then 11. Moving an entry changes
// which loader reads which file.
const char *const kNames[14] = {"quorv10red.lin",     "quorv10yellow.lin",    "quorv10green.lin",
                                "quorv10blue.lin",    "quorv10purple.lin",    "quorv10deepblue.lin",
                                "quorv10redspl.lin",  "quorv10yellowspl.lin", "quorv10greenspl.lin",
                                "quorv10lrn.lin",     "quorv10lrnspl.lin",    "transTbl.lin",
                                "quorv10english.lin", "quorv10englishlrn.lin"};

class Lifecycle : public testing::Test {
protected:
    // The double's state is shared by all tests here, so recorded calls and preset results of an
    // earlier test must be dropped first.
    void SetUp() override { stagedouble::reset(); }
    // Runs even when an ASSERT leaves a test early, so the engine does not stay started for the
    // next test. Tests that have already terminated rely on a second termination being harmless.
    void TearDown() override { TerminateRecgLibrary(); }
    stagedouble::Double &stages() { return stagedouble::state(); }
};

// Null and the empty string both stand for the current directory, and a slash is added only where
// it is lacking: "dic" and "dic/" both give "dic/quorv10red.lin".
TEST_F(Lifecycle, FourteenPaths) {
    const struct {
        const char *folder;
        std::string base;
        std::string given;  // what the loaders that take the folder itself receive
    } cases[] = {
        {"dic", "dic/", "dic"}, {"dic/", "dic/", "dic/"}, {nullptr, "./", "./"}, {"", "./", "./"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder != nullptr ? c.folder : "(null)");
        stagedouble::reset();
        const auto paths = eng::dictionaryPaths(c.folder);
        for (int i = 0; i < 14; ++i) EXPECT_EQ(paths[i], c.base + kNames[i]) << i;

        ASSERT_EQ(InitRecgLibrary(c.folder), ENG_OK);
        EXPECT_STREQ(eng::frame.folder, c.base.c_str());
        ASSERT_EQ(stages().templatePaths.size(), 12u);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(stages().templatePaths[i], paths[i]) << i;
        // transTbl.lin, entry 11, is handed out twice: as the last of the twelve template paths
        // and as the third path here.
        EXPECT_EQ(stages().engPaths, (Calls{paths[12], paths[13], paths[11]}));
        // These three loaders get the caller's spelling, so "dic" arrives without the slash that
        // eng::frame.folder has. Null and "" arrive as "./".
        EXPECT_EQ(stages().templateFolder, c.given);
        EXPECT_EQ(stages().ceFolder, c.given);
        EXPECT_EQ(stages().postalFolder, c.given);
        EXPECT_EQ(stages().calls, kLoadOrder);
        EXPECT_EQ(TerminateRecgLibrary(), ENG_OK);
        EXPECT_EQ(eng::frame.folder, nullptr);
    }
}

// A failed start returns the failing loader's own code and frees what was loaded before it, in
// load order: with initEngClassifier at -121, the template dictionaries go first, then the second
// classifier. A postal result is passed on too, even 0, but nothing is freed then.
TEST_F(Lifecycle, FailureCodesAndReleaseOrder) {
    const struct {
        const char *name;
        int templateResult, ceResult, engResult, postalResult;
        int expected;
        Calls calls;
    } cases[] = {
        {"template dictionaries", -128, 1, 1, 1, -128, {"loadTemplateDics"}},
        {"template memory", -110, 1, 1, 1, -110, {"loadTemplateDics"}},
        {"second classifier",
         1,
         -121,
         1,
         1,
         -121,
         {"loadTemplateDics", "loadCeClassifier", "freeTemplateDics"}},
        {"alphanumeric classifier",
         1,
         1,
         -121,
         1,
         -121,
         {"loadTemplateDics", "loadCeClassifier", "initEngClassifier", "freeTemplateDics",
          "freeCeClassifier"}},
        {"postal dictionaries", 1, 1, 1, -121, -121, kLoadOrder},
        {"postal folder too long", 1, 1, 1, 0, 0, kLoadOrder},
        {"all loaded", 1, 1, 1, 1, 1, kLoadOrder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stagedouble::reset();
        stages().templateResult = c.templateResult;
        stages().ceResult = c.ceResult;
        stages().engResult = c.engResult;
        stages().postalResult = c.postalResult;
        EXPECT_EQ(InitRecgLibrary("dic"), c.expected);
        EXPECT_EQ(stages().calls, c.calls);
        EXPECT_STREQ(eng::frame.folder, "dic/") << "the folder copy stays until termination";
        // Drops the calls of the start, so that the comparison below sees those of the termination
        // alone.
        stages().calls.clear();
        EXPECT_EQ(TerminateRecgLibrary(), ENG_OK);
        EXPECT_EQ(stages().calls, kTerminateOrder);
        EXPECT_EQ(eng::frame.folder, nullptr);
    }
}

// The limit applies to the folder as given, before the slash is added: exactly
// ENG_MAX_FOLDER_LENGTH characters pass, one more gives ENG_NOTHING before any loader runs or the
// folder is copied.
TEST_F(Lifecycle, TooLongFolderIsRefusedUpFront) {
    const std::string limit(ENG_MAX_FOLDER_LENGTH, 'd');
    EXPECT_EQ(InitRecgLibrary((limit + "x").c_str()), ENG_NOTHING);
    EXPECT_TRUE(stages().calls.empty());
    EXPECT_EQ(eng::frame.folder, nullptr);
    EXPECT_EQ(InitRecgLibrary(limit.c_str()), ENG_OK);
    EXPECT_EQ(stages().templatePaths[0], limit + "/quorv10red.lin");
}

#ifdef VQ_FAULT_INJECTION
TEST_F(Lifecycle, NoMemoryForTheFolderCopy) {
    // With 0 the very next allocation fails, which is the folder copy, made before the first
    // loader. The -1 below switches the failures off again, so that later code can allocate.
    vktalloc9FailAfter(0);
    EXPECT_EQ(InitRecgLibrary("dic"), ENG_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    EXPECT_TRUE(stages().calls.empty());
    EXPECT_EQ(eng::frame.folder, nullptr);
}
#endif

// Termination releases the node pools, so a global head left set would point into freed memory at
// the next start.
TEST_F(Lifecycle, TerminateEmptiesEveryKeptHead) {
    ASSERT_EQ(InitRecgLibrary("dic"), ENG_OK);
    RECG *kept = nullptr;
    appendRecg(&kept);
    segKeptRecgList = kept;
    for (RuledLinePair *pair : {&pageRuledLines, &keptRuledLinesB, &keptRuledLinesC}) {
        pair->horizontal = allocRuledLineNode();
        pair->vertical = allocRuledLineNode();
    }
    EXPECT_EQ(TerminateRecgLibrary(), ENG_OK);
    EXPECT_EQ(segKeptRecgList, nullptr);
    for (RuledLinePair *pair : {&pageRuledLines, &keptRuledLinesB, &keptRuledLinesC}) {
        EXPECT_EQ(pair->horizontal, nullptr);
        EXPECT_EQ(pair->vertical, nullptr);
    }
    EXPECT_FALSE(eng::enginePoolStats(eng::EnginePool::Recg).hasTable);
}

TEST_F(Lifecycle, StartAndEndResetTheRecognitionContext) {
    // Values other than 0 are set before the start and again before the end, so each of the two
    // has to do its own reset.
    currentLanguage = 2;
    japaneseAddressFlag = 1;
    ASSERT_EQ(InitRecgLibrary("dic"), ENG_OK);
    EXPECT_EQ(currentLanguage, 0);
    EXPECT_EQ(japaneseAddressFlag, 0);
    currentLanguage = 1;
    japaneseAddressFlag = 1;
    EXPECT_EQ(TerminateRecgLibrary(), ENG_OK);
    EXPECT_EQ(currentLanguage, 0);
    EXPECT_EQ(japaneseAddressFlag, 0);
}

TEST_F(Lifecycle, InitTwiceTerminatesTheRunningEngineFirst) {
    ASSERT_EQ(InitRecgLibrary("one"), ENG_OK);
    // These nodes are deliberately not freed one by one: the second start has to release them with
    // their pool.
    for (int i = 0; i < 40; ++i) ASSERT_NE(allocFld(), nullptr);
    stages().calls.clear();
    ASSERT_EQ(InitRecgLibrary("two"), ENG_OK);
    // The old engine is taken down completely before the first loader of the new one runs, hence
    // one list after the other.
    Calls expected = kTerminateOrder;
    expected.insert(expected.end(), kLoadOrder.begin(), kLoadOrder.end());
    EXPECT_EQ(stages().calls, expected);
    EXPECT_STREQ(eng::frame.folder, "two/");
    EXPECT_FALSE(eng::enginePoolStats(eng::EnginePool::Fld).hasTable)
        << "the earlier pools were released";
    EXPECT_EQ(TerminateRecgLibrary(), ENG_OK);
    EXPECT_EQ(TerminateRecgLibrary(), ENG_OK) << "terminating twice is harmless";
    ASSERT_EQ(InitRecgLibrary("three"), ENG_OK);
    EXPECT_NE(allocRecg(), nullptr);
}

TEST_F(Lifecycle, NodesTakenBeforeTheStartAreReleasedByIt) {
    // Image operations run before the engine starts (a camera binarisation measuring the
    // page's character size) take box nodes. The start releases those blocks instead of
    // forgetting them: the sanitizer build's leak check fails this test otherwise.
    COMP_BOX *early = allocBoxNode();
    ASSERT_NE(early, nullptr);
    ASSERT_TRUE(eng::enginePoolStats(eng::EnginePool::Box).hasTable);
    ASSERT_EQ(InitRecgLibrary("dic"), ENG_OK);
    EXPECT_FALSE(eng::enginePoolStats(eng::EnginePool::Box).hasTable);
    EXPECT_NE(allocBoxNode(), nullptr);
}

TEST_F(Lifecycle, StartFillsTheTangentTable) {
    // Cleared first, so that a table filled by an earlier test cannot pass for this start's work.
    // The index is in degrees: tan 40 is 0.8391 to four places, and the tolerance covers that
    // rounding.
    lineTanTable[40] = 0;
    ASSERT_EQ(InitRecgLibrary("dic"), ENG_OK);
    EXPECT_NEAR(lineTanTable[40], 0.8391, 5e-5);
    EXPECT_EQ(lineTanTable[0], 0.0);
}

TEST_F(Lifecycle, SetOneFieldLaysOutRegisteredFields) {
    ASSERT_EQ(InitRecgLibrary("dic"), ENG_OK);
    fmode mode;
    fmodeInit(&mode);
    FLD *list = nullptr;
    stages().calls.clear();
    ASSERT_EQ(setOneField(&list, 0, 0, 9, 9, &mode, nullptr), ENG_OK);
    EXPECT_TRUE(stages().calls.empty()) << "registerDel 0 lays nothing out";

    mode.registerDel = 1;
    ASSERT_EQ(setOneField(&list, 0, 0, 9, 9, &mode, nullptr), ENG_OK);
    EXPECT_EQ(stages().calls, Calls{"layoutOneField"});
    EXPECT_EQ(stages().layoutLines, &pageRuledLines);
    // Bp of the list head leads to the field added last, here the one just laid out.
    EXPECT_EQ(list->Bp->mode.letterDir, 4) << "the mode is copied again after the layout";

    stages().layoutResult = ENG_ERR_MEMORY;
    EXPECT_EQ(setOneField(&list, 0, 0, 9, 9, &mode, nullptr), ENG_ERR_MEMORY);
    // Three calls so far, each adding a field: one without layout, one laid out, and the one whose
    // layout failed. An error therefore doesn't mean that the list is unchanged.
    EXPECT_EQ(countFld(list), 3) << "the field stays in the list";
    // A layout result of 0 counts as success and comes back as ENG_OK.
    stages().layoutResult = 0;
    EXPECT_EQ(setOneField(&list, 0, 0, 9, 9, &mode, nullptr), ENG_OK);
}

TEST_F(Lifecycle, PrintResultFieldsPrintsTheKeptSecondList) {
    ASSERT_EQ(InitRecgLibrary("dic"), ENG_OK);
    CellStruct &cells = resultHistory()->kept;
    // The two lists get different coordinates, so the printed text shows which one was used: the
    // box at 3, 4 must appear and the one at 1, 1 must not.
    enginetest::addFld(&cells.userFld, 1, 1, 2, 2);
    enginetest::addFld(&cells.layoutFld, 3, 4, 5, 6);
    const std::string text = enginetest::captureStdout([] { printResultFields(); });
    EXPECT_NE(text.find("Fbox(   3,   4)-(   5,   6)"), std::string::npos) << text;
    EXPECT_EQ(text.find("Fbox(   1,"), std::string::npos) << text;
    // The fields were added by hand to the kept result, so they are given back while the engine is
    // still running, before TearDown ends it.
    freeCellStructLists(&cells);
}

}  // namespace
