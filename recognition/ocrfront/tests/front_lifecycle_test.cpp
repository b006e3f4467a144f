// The front end's options, start, end and build switch over the scripted build: the option
// ranges, the defaults, the data folder each library starts on, failed starts, the status map
// and the switch between the Japanese, Chinese and Korean builds (call log).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "chn_folder.h"
#include "ksc_folder.h"
#include "front_state.h"
#include "ocrfront14.h"
#include "scripted_build.h"

namespace {

using ocrtest::callLog;
using ocrtest::calls;
using ocrtest::script;
using Strings = std::vector<std::string>;

class FrontLifecycle : public ocrtest::FrontTest {};

TEST_F(FrontLifecycle, OptionRanges) {
    struct Case {
        int (*set)(int);
        int (*get)();
        int value;
        int result;
    };
    const Case cases[] = {
        {setOCRResolution, getOCRResolution, 299, -1},
        {setOCRResolution, getOCRResolution, 1201, -1},
        {setOCRResolution, getOCRResolution, 300, 0},
        {setOCRResolution, getOCRResolution, 1200, 0},
        {setOCRSpacer, getOCRSpacer, 2, 0},
        {setOCRSpacer, getOCRSpacer, 3, -1},
        {setZipCorrection, getZipCorrection, 2, 0},
        {setZipCorrection, getZipCorrection, 3, -1},
        {setOCRCameraMode, getOCRCameraMode, 2, -1},
        {setOCRDeleteCompanyFormRuby, getOCRDeleteCompanyFormRuby, 1, 0},
        {setOCRDeleteCompanyFormRuby, getOCRDeleteCompanyFormRuby, -1, -1},
    };
    for (const Case &c : cases) {
        const int before = c.get();
        EXPECT_EQ(c.set(c.value), c.result) << c.value;
        EXPECT_EQ(c.get(), c.result == 0 ? c.value : before) << c.value;
    }
    for (int language : {0, 5}) {
        EXPECT_EQ(setOCRlang(language), -1);
        EXPECT_EQ(getOCRlang(), 0);  // nothing stored before the first start
    }
    for (int language : {4, 3, 2, 1}) {
        EXPECT_EQ(setOCRlang(language), 0);
        EXPECT_EQ(getOCRlang(), language);
    }
}

TEST_F(FrontLifecycle, DefaultsComeOnlyWithTheFullStart) {
    setOCRSpacer(2);
    setOCRResolution(300);
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(getOCRSpacer(), 0);
    EXPECT_EQ(getOCRResolution(), 600);
    EXPECT_EQ(getOCRlang(), 1);
    EXPECT_EQ(getUsePostalDictionary(), 1);
    EXPECT_EQ(getUseRcgRuby(), 1);
    EXPECT_EQ(getOCRAutoReverseBW(), 0);
    setOCRSpacer(2);
    ASSERT_EQ(start(), 0);  // the short start keeps the options
    EXPECT_EQ(getOCRSpacer(), 2);
    postOCR();
    ASSERT_EQ(start(), 0);  // after postOCR the start is full again
    EXPECT_EQ(getOCRSpacer(), 0);
}

TEST_F(FrontLifecycle, EveryLibraryStartsOnTheFolderWithSlash) {
    const std::string card = cardFile("card.png");
    for (const std::string &given : {folder, folder + "/"}) {
        SCOPED_TRACE(given);
        ocrfront::resetFrontState();
        callLog().clear();
        ASSERT_EQ(initOCR(given.c_str(), nullptr), 0);
        EXPECT_EQ(calls({"Init"}), (Strings{"InitRecgLibrary(" + folder + "/)",
                                            "InitRuby(" + folder + "/, " + folder + "/user)",
                                            "InitWQselectLibrary(" + folder + "/, " + folder + "/)",
                                            "InitZipdll(" + folder + "/)"}));
        setOCRlang(3);
        ASSERT_EQ(doOCR(card.c_str()), 0);
        EXPECT_EQ(calls({"InitRecgLibrary_CHN"}),
                  Strings{"InitRecgLibrary_CHN(" + folder + "_CHN)"});
        postOCR();
    }
}

TEST_F(FrontLifecycle, AFailedStartStopsTheLibrariesStartedBefore) {
    struct Status {
        int start;
        int code;
    };
    const Status statuses[] = {{-121, -3}, {-110, -2}, {-128, -4}, {-111, -255}};
    const Strings stops{"TerminateRecgLibrary", "TerminateRuby", "TerminateWQselectLibrary"};
    for (int failing = 0; failing < 4; ++failing) {
        for (const Status &st : statuses) {
            SCOPED_TRACE(std::to_string(failing) + " " + std::to_string(st.start));
            ocrtest::installScriptedBuild();
            ocrfront::resetFrontState();
            std::optional<int> *library[] = {nullptr, &script().rubyStart, &script().selectStart,
                                             &script().zipStart};
            if (failing == 0) {
                script().engineStart = st.start;
            } else {
                *library[failing] = st.start;
            }
            EXPECT_EQ(start(), st.code);
            // The ones started before, in reverse order.
            Strings expected(stops.begin(), stops.begin() + failing);
            std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(calls({"Terminate"}), expected);
            EXPECT_EQ(doOCR(cardFile("c.png").c_str()), -8);
            // A retry starts clean.
            script() = ocrtest::Script{};
            callLog().clear();
            EXPECT_EQ(start(), 0);
            EXPECT_EQ(calls({"Init"}).size(), 4u);
            postOCR();
        }
    }
}

TEST_F(FrontLifecycle, EngineStatusMap) {
    const std::pair<int, int> cases[] = {{-126, -255}, {-123, -6},   {-121, -5},   {-120, -7},
                                         {-112, -255}, {-111, -2},   {-110, -2},   {-131, -7},
                                         {-130, -7},   {-129, -7},   {-128, -255}, {-127, -7},
                                         {-132, -255}, {-109, -255}, {0, -255},    {-1, -255}};
    for (const auto &[status, code] : cases) {
        EXPECT_EQ(ocrfront::mapEngineStatus(status), code) << status;
    }
}

TEST_F(FrontLifecycle, SwitchingBuilds) {
    const std::string card = cardFile("card.png");
    ASSERT_EQ(start(), 0);
    setOCRlang(3);
    ASSERT_EQ(doOCR(card.c_str()), 0);
    setOCRlang(4);
    ASSERT_EQ(doOCR(card.c_str()), 0);
    const Strings switched{"InitRecgLibrary_CHN(" + folder + "_CHN)", "TerminateRecgLibrary_CHN",
                           "InitRecgLibrary_KSC(" + folder + "_KRN)"};
    EXPECT_EQ(calls({"InitRecgLibrary_", "TerminateRecgLibrary_"}), switched);
    // The Korean build's lists are freed by its own ClearCellStruct before it stops.
    std::filesystem::rename(folder + "/codeconv", folder + "/codeconv.kept");
    setOCRlang(1);
    callLog().clear();
    EXPECT_EQ(doOCR(card.c_str()), -3);  // "codeconv" is loaded again, and is missing
    EXPECT_EQ(calls({"ClearCellStruct", "TerminateRecgLibrary"}),
              (Strings{"ClearCellStruct_KSC", "TerminateRecgLibrary_KSC"}));
    std::filesystem::rename(folder + "/codeconv.kept", folder + "/codeconv");
    EXPECT_EQ(doOCR(card.c_str()), 0);
    EXPECT_EQ(calls({"InitRecgLibrary"}), Strings{});  // the Japanese build stays loaded
}

// The real Korean build on a sibling folder "<folder>_KRN" written for the test: without the
// folder, and without its surname list, the start fails with -3 and the front end refuses work
// until it is started again; with the list back it starts over the build left started, and
// postOCR stops it. Languages 3, 4 and 1 in turn start and stop each build once.
TEST_F(FrontLifecycle, TheKoreanBuildStartsOnItsSiblingFolder) {
    ocrfront::FrontServices mixed = ocrfront::services();
    mixed.builds[1] = ocrfront::realServices().builds[1];
    mixed.builds[2] = ocrfront::realServices().builds[2];
    ocrfront::setServices(&mixed);
    const std::string card = cardFile("card.png");
    ASSERT_EQ(start(), 0);
    setOCRlang(4);
    EXPECT_EQ(doOCR(card.c_str()), OCR_ERR_DATA_MISSING) << "no _KRN folder";
    EXPECT_EQ(doOCR(card.c_str()), OCR_ERR_NOT_INITIALISED);
    postOCR();

    const ksctest::KoreanFolder krn(folder + "_KRN");
    krn.remove("sei_KRN.dic");
    ASSERT_EQ(start(), 0);
    setOCRlang(4);
    EXPECT_EQ(doOCR(card.c_str()), OCR_ERR_DATA_MISSING);
    EXPECT_EQ(doOCR(card.c_str()), OCR_ERR_NOT_INITIALISED);
    std::ofstream(krn.file("sei_KRN.dic"), std::ios::binary) << ksctest::kSurnameList;
    ASSERT_EQ(start(), 0);
    setOCRlang(4);
    int read = doOCR(card.c_str());
    EXPECT_NE(read, OCR_ERR_DATA_MISSING);
    EXPECT_NE(read, OCR_ERR_NOT_INITIALISED);
    postOCR();

    const chntest::ChnFolder chn(folder + "_CHN");
    ASSERT_EQ(start(), 0);
    for (int language : {3, 4, 1}) {
        SCOPED_TRACE(language);
        setOCRlang(static_cast<int16_t>(language));
        read = doOCR(card.c_str());
        EXPECT_NE(read, OCR_ERR_DATA_MISSING);
        EXPECT_NE(read, OCR_ERR_NOT_INITIALISED);
    }
    postOCR();
    ocrtest::installScriptedBuild();
}

// The real Chinese build on a sibling folder "<folder>_CHN" written for the test: it starts
// there (what its road makes of the card waits for its classifier and layout, so only the start
// is checked here), and a folder without the surname list fails the start with -3, after which
// the front end refuses work until it is started again; a second round leaks nothing.
TEST_F(FrontLifecycle, TheChineseBuildStartsOnItsSiblingFolder) {
    ocrfront::FrontServices mixed = ocrfront::services();
    mixed.builds[1] = ocrfront::realServices().builds[1];
    ocrfront::setServices(&mixed);
    const std::string card = cardFile("card.png");
    ASSERT_EQ(start(), 0);
    const chntest::ChnFolder chn(folder + "_CHN");
    setOCRlang(3);
    const int read = doOCR(card.c_str());
    EXPECT_NE(read, OCR_ERR_DATA_MISSING);
    EXPECT_NE(read, OCR_ERR_NOT_INITIALISED);
    setOCRlang(1);
    postOCR();

    chn.remove("sei_CHN.dic");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(start(), 0);
        setOCRlang(3);
        EXPECT_EQ(doOCR(card.c_str()), OCR_ERR_DATA_MISSING);
        EXPECT_EQ(doOCR(card.c_str()), OCR_ERR_NOT_INITIALISED);
        postOCR();
    }
    ocrtest::installScriptedBuild();
}

TEST_F(FrontLifecycle, PostOCRStopsEverything) {
    ASSERT_EQ(start(), 0);
    callLog().clear();
    EXPECT_EQ(postOCR(), 0);
    EXPECT_EQ(calls({"Terminate"}), (Strings{"TerminateWQselectLibrary", "TerminateZipdll",
                                             "TerminateRuby", "TerminateRecgLibrary"}));
    EXPECT_EQ(doOCR(cardFile("card.png").c_str()), -8);
    EXPECT_EQ(getOCRResult(1, nullptr, nullptr), -8);

    // A foreign build still running after the language went back to 1 is stopped too.
    ASSERT_EQ(start(), 0);
    setOCRlang(3);
    ASSERT_EQ(doOCR(cardFile("card.png").c_str()), 0);
    setOCRlang(1);
    callLog().clear();
    postOCR();
    EXPECT_EQ(calls({"TerminateRecgLibrary_CHN"}), Strings{"TerminateRecgLibrary_CHN"});
}

TEST_F(FrontLifecycle, BadFolders) {
    EXPECT_EQ(initOCR(nullptr, nullptr), -1);
    EXPECT_EQ(initOCR(std::string(256, 'a').c_str(), nullptr), -1);
    EXPECT_EQ(doOCR(cardFile("card.png").c_str()), -8);
    EXPECT_TRUE(callLog().empty());
}

}  // namespace
