// The Chinese build's start and stop, and its single-character reader, on small folders.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "chn_folder.h"
#include "chn_stage.h"
#include "engine_state.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "lifecycle.h"
#include "classifiers/code_vocabulary.h"
#include "classifiers/classifiers_stage.h"

namespace {

using chntest::ChnFolder;

class ChnStart : public testing::Test {
protected:
    void TearDown() override { TerminateRecgLibrary_CHN(); }
};

// First in the program: the GB set, once loaded, stays loaded for the process, so a missing set
// file shows only before any start succeeded (each suite runs in a process of its own).
TEST(ChnStartBeforeAnySet, MissingClassifierFileGivesMinus121HoldingNothingButTheFolder) {
    const ChnFolder folder("noset_CHN");
    folder.remove("GBKDic/MTR.dic");
    EXPECT_EQ(InitRecgLibrary_CHN(folder.path().c_str()), ENG_ERR_OPEN);
    EXPECT_STREQ(eng::frame.folder, (folder.path() + "/").c_str());
    EXPECT_EQ(eng::getClassifierMode(), 0);
    EXPECT_EQ(isCodeTableLoaded(), 0);
    EXPECT_EQ(eng::cityNameTree()->child, nullptr);
    EXPECT_EQ(eng::surnameTree()->child, nullptr);
    EXPECT_EQ(TerminateRecgLibrary_CHN(), ENG_OK);
    EXPECT_EQ(eng::frame.folder, nullptr);
}

TEST_F(ChnStart, FolderWithOrWithoutSlashGivesTheSamePaths) {
    const ChnFolder folder("data_CHN");
    const struct {
        std::string given;
        std::string classifierFolder;
    } cases[] = {{folder.path(), folder.path() + "/GBKDic/"},
                 {folder.path() + "/", folder.path() + "//GBKDic/"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        ASSERT_EQ(InitRecgLibrary_CHN(c.given.c_str()), ENG_OK);
        EXPECT_STREQ(eng::frame.folder, (folder.path() + "/").c_str());
        EXPECT_EQ(eng::chnState().classifierFolder, c.classifierFolder);
        const auto paths = eng::dictionaryPaths(c.given.c_str());
        EXPECT_EQ(paths[11], folder.path() + "/transTbl_chn.lin");
        EXPECT_EQ(paths[12], folder.path() + "/quorv10english_chn.lin");
        EXPECT_EQ(paths[13], folder.path() + "/quorv10englishlrn_chn.lin");
        // The build's confident distance limit, the classifier mode and the loaded set.
        EXPECT_EQ(acceptDistanceLimit, 800);
        EXPECT_EQ(eng::getClassifierMode(), 100);
        EXPECT_EQ(eng::getLoadedClassifierSet(), 100);
        EXPECT_EQ(isCodeTableLoaded(), 1);
        EXPECT_NE(eng::cityNameTree()->child, nullptr);
        EXPECT_NE(eng::surnameTree()->child, nullptr);
        EXPECT_EQ(TerminateRecgLibrary_CHN(), ENG_OK);
        EXPECT_EQ(eng::frame.folder, nullptr);
        EXPECT_EQ(isCodeTableLoaded(), 0);
        EXPECT_EQ(eng::cityNameTree()->child, nullptr);
    }
}

TEST_F(ChnStart, NullFolderIsTheCurrentFolder) {
    const ChnFolder folder("null_CHN");
    const std::string before = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    const int status = InitRecgLibrary_CHN(nullptr);
    const std::string classifierFolder = eng::chnState().classifierFolder;
    const std::string kept = eng::frame.folder != nullptr ? eng::frame.folder : "";
    TerminateRecgLibrary_CHN();
    ASSERT_EQ(chdir(before.c_str()), 0);
    EXPECT_EQ(status, ENG_OK);
    EXPECT_EQ(kept, "./");
    EXPECT_EQ(classifierFolder, "./GBKDic/");
}

TEST_F(ChnStart, TooLongFolderIsRefusedUpFront) {
    const std::string folder(ENG_MAX_FOLDER_LENGTH + 1, 'x');
    EXPECT_EQ(InitRecgLibrary_CHN(folder.c_str()), ENG_NOTHING);
    EXPECT_EQ(eng::frame.folder, nullptr);
}

// What each failing file leaves: the status, whether the build stays started, what is held.
TEST_F(ChnStart, MissingFilesGiveTheirStatusAndHoldWhatTheyShould) {
    const struct {
        const char *missing;
        int status;
        bool printsPath;
        bool started;  // mode 100, trees and tables held
    } cases[] = {
        {"quorv10english_chn.lin", ENG_ERR_OPEN, true, false},
        {"sei_CHN.dic", ENG_ERR_OPEN, false, true},
        {"cityName_CHN.dic", ENG_ERR_OPEN, false, true},
    };
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.missing);
        const ChnFolder folder("missing" + std::to_string(run++) + "_CHN");
        folder.remove(c.missing);
        testing::internal::CaptureStdout();
        const int status = InitRecgLibrary_CHN(folder.path().c_str());
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(printed.find(folder.file(c.missing).string()) != std::string::npos, c.printsPath)
            << printed;
        EXPECT_STREQ(eng::frame.folder, (folder.path() + "/").c_str()) << "the folder stays";
        EXPECT_EQ(isCodeTableLoaded() == 1, c.started);
        if (c.started) {
            EXPECT_EQ(eng::getClassifierMode(), 100);
            // A box still reads; a surname lookup on an empty tree finds nothing.
            CPict page{};
            page.width = 40;
            page.height = 40;
            int16_t count = -1, codes[10], dists[10];
            EXPECT_EQ(RecognizeOneChar_CHN(&page, 0, 0, 9, 9, &count, codes, dists), ENG_OK);
            RECG zhang{};
            zhang.candCount = 1;
            zhang.code[0] = 0xD5C5;
            int32_t n = -1;
            EXPECT_EQ(eng::lookupSurname_CHN(&zhang, 2, &n, eng::surnameTree()), 0);
            EXPECT_EQ(n, 0);
        } else {
            EXPECT_EQ(eng::cityNameTree()->child, nullptr);
            EXPECT_EQ(eng::surnameTree()->child, nullptr);
        }
        TerminateRecgLibrary_CHN();
    }
}

TEST_F(ChnStart, RepeatedCyclesSecondStartsAndStopsWithKeptListsRunClean) {
    const ChnFolder first("first_CHN");
    const ChnFolder second("second_CHN");
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_EQ(InitRecgLibrary_CHN(first.path().c_str()), ENG_OK);
        // A second start without a stop keeps the tables and the set, replaces the rest.
        ASSERT_EQ(InitRecgLibrary_CHN(second.path().c_str()), ENG_OK);
        EXPECT_STREQ(eng::frame.folder, (second.path() + "/").c_str());
        EXPECT_EQ(eng::chnState().classifierFolder, second.path() + "/GBKDic/");
        // A kept list head in the pools: the stop empties it with the pools.
        segKeptRecgList = allocRecg();
        ASSERT_NE(segKeptRecgList, nullptr);
        EXPECT_EQ(TerminateRecgLibrary_CHN(), ENG_OK);
        EXPECT_EQ(segKeptRecgList, nullptr);
        EXPECT_EQ(TerminateRecgLibrary_CHN(), ENG_OK) << "a second stop is harmless";
    }
}

}  // namespace
