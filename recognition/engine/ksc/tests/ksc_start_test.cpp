// The Korean build's start and stop on writer-made folders, and its noise removal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bit_images.h"
#include "engine_state.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "fault_runs.h"
#include "ksc_stage.h"
#include "ksc_test_set.h"
#include "lifecycle.h"
#include "synthetic_images.h"
#include "classifiers/code_vocabulary.h"
#include "classifiers/classifiers_stage.h"

namespace {

using ksctest::KoreanFolder;
using vqtest::Pict;

// The set is built on the first call and handed out by reference afterwards, so the tests that
// write a folder from it share one copy. They change files in their own folder, not the set.
const datafiles::KoreanClassifierFolder &inertSet() {
    static const datafiles::KoreanClassifierFolder set = ksctest::inertKoreanSet();
    return set;
}

// Nothing of a start is held: no folder, no code tables, no trees, no classifier mode.
void expectNothingHeld() {
    // Both trees are read through their root, which has to exist even after a stop. An empty tree
    // is therefore a root whose child is null, not a null root.
    EXPECT_EQ(eng::frame.folder, nullptr);
    EXPECT_EQ(isCodeTableLoaded(), 0);
    EXPECT_EQ(eng::cityNameTree()->child, nullptr);
    EXPECT_EQ(eng::surnameTree()->child, nullptr);
    EXPECT_EQ(eng::getClassifierMode(), 0);
    EXPECT_EQ(segKeptRecgList, nullptr);
    EXPECT_EQ(latticeKeptRecgList, nullptr);
}

// GoogleTest runs TearDown even when an ASSERT leaves the test body early, so a failed test does
// not hand a started library to the next one. Tests that have stopped the library themselves get a
// second stop here, which must be harmless; RepeatedStartsAndStopsRunClean checks that it is.
class KscStart : public testing::Test {
protected:
    void TearDown() override { TerminateRecgLibrary_KSC(); }
};

// First in its process: set 300, once loaded, stays for the process.
TEST(KscStartBeforeAnySet, MissingTemplateFileGivesMinus121HoldingNothing) {
    // The test stands in a suite of its own without the fixture, so it makes its own stop. The
    // loaded set can be expected to be 0 only while no earlier test has loaded one, so this test
    // must stay ahead of the others.
    const KoreanFolder folder("noset_KRN", inertSet());
    folder.remove("GBKDic/KQU.dic");
    EXPECT_EQ(InitRecgLibrary_KSC(folder.path().c_str()), ENG_ERR_OPEN);
    EXPECT_EQ(eng::getLoadedClassifierSet(), 0);
    EXPECT_EQ(eng::getClassifierMode(), 0);
    EXPECT_EQ(isCodeTableLoaded(), 0);
    EXPECT_EQ(eng::cityNameTree()->child, nullptr);
    // A start that failed half way must still accept a stop and report ENG_OK.
    EXPECT_EQ(TerminateRecgLibrary_KSC(), ENG_OK);
    expectNothingHeld();
}

TEST_F(KscStart, PathsAndClassifierFolderAsGiven) {
    const KoreanFolder folder("data_KRN", inertSet());
    const std::string f = folder.path();
    // The two cases differ in a trailing slash. The kept folder comes out the same for both,
    // ending in one slash, while the classifier folder gets "/GBKDic/" appended to the text as
    // given, so "f/" leads to "f//GBKDic/".
    const struct {
        std::string given;
        std::string classifierFolder;
    } cases[] = {{f, f + "/GBKDic/"}, {f + "/", f + "//GBKDic/"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        ASSERT_EQ(InitRecgLibrary_KSC(c.given.c_str()), ENG_OK);
        EXPECT_STREQ(eng::frame.folder, (f + "/").c_str());
        EXPECT_EQ(eng::chnState().classifierFolder, c.classifierFolder);
        const auto paths = eng::dictionaryPaths(c.given.c_str());
        EXPECT_EQ(paths[0], f + "/quorv10red.lin");
        EXPECT_EQ(paths[11], f + "/transTbl.lin");
        EXPECT_EQ(paths[12], f + "/quorv10english.lin");
        EXPECT_EQ(paths[13], f + "/quorv10englishlrn.lin");
        // The build's limit, mode and set; an empty code-sequence table that remembers its
        // path (no "transTbl.lin" exists).
        EXPECT_EQ(acceptDistanceLimit, 1100);
        EXPECT_EQ(eng::getClassifierMode(), 300);
        EXPECT_EQ(eng::getLoadedClassifierSet(), 300);
        EXPECT_EQ(isCodeTableLoaded(), 1);
        EXPECT_EQ(eng::sequences.count, 0);
        EXPECT_EQ(eng::sequences.path, f + "/transTbl.lin");
        EXPECT_EQ(eng::getBlankCode(), 0xA1A1);
        // Stopping inside the loop makes the second case start from nothing, so its values cannot
        // be left over from the first.
        EXPECT_EQ(TerminateRecgLibrary_KSC(), ENG_OK);
        expectNothingHeld();
    }
}

TEST_F(KscStart, NoFolderIsTheCurrentOne) {
    const KoreanFolder folder("null_KRN", inertSet());
    const std::string back = std::filesystem::current_path().string();
    // The working directory belongs to the whole process. The results are therefore copied into
    // locals and the old directory is restored before they are checked, so a failed check cannot
    // leave later tests running in this folder.
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    const int status = InitRecgLibrary_KSC(nullptr);
    // Building a std::string from a null pointer is undefined, so a start that kept no folder is
    // turned into an empty string, which then fails the comparison with "./".
    const std::string kept = eng::frame.folder != nullptr ? eng::frame.folder : "";
    const std::string classifierFolder = eng::chnState().classifierFolder;
    const auto paths = eng::dictionaryPaths(nullptr);
    ASSERT_EQ(chdir(back.c_str()), 0);
    EXPECT_EQ(status, ENG_OK);
    EXPECT_EQ(kept, "./");
    EXPECT_EQ(classifierFolder, "./GBKDic/");
    EXPECT_EQ(paths[11], "./transTbl.lin");
}

TEST_F(KscStart, AFolderOver1000CharactersOpensNothing) {
    // One character more than ENG_MAX_FOLDER_LENGTH is the shortest name that has to be turned
    // down. The result is ENG_NOTHING, not the open error of a missing file.
    const std::string folder(ENG_MAX_FOLDER_LENGTH + 1, 'x');
    EXPECT_EQ(InitRecgLibrary_KSC(folder.c_str()), ENG_NOTHING);
    expectNothingHeld();
}

// A missing surname list: -121, the library otherwise started; a missing city list leaves both
// trees empty (the surname list is never opened).
TEST_F(KscStart, MissingNameListsStartWithMinus121) {
    // This folder uses the seeded set instead of the inert one because a rendered glyph has to be
    // recognised further down.
    const KoreanFolder folder("names_KRN", ksctest::seededSet().folder);
    eng::destroyCjkClassifierState_KSC();  // the set of this folder, not of an earlier start
    {
        SCOPED_TRACE("sei_KRN.dic missing");
        folder.remove("sei_KRN.dic");
        ASSERT_EQ(InitRecgLibrary_KSC(folder.path().c_str()), ENG_ERR_OPEN);
        EXPECT_EQ(eng::getLoadedClassifierSet(), 300);
        EXPECT_NE(eng::cityNameTree()->child, nullptr);
        EXPECT_EQ(eng::cityNameTree()->child->code, 0xBCAD) << "서";
        EXPECT_EQ(eng::surnameTree()->child, nullptr);
        // A walk over the empty tree matches nothing; the classifier reads a box.
        RECG recg{};
        // The only candidate is 0xB1E8, the code of 김. The count starts at -1, so finding 0
        // afterwards shows that the lookup wrote it even though nothing matched.
        recg.candCount = 1;
        recg.code[0] = 0xB1E8;
        int32_t count = -1;
        EXPECT_EQ(eng::lookupSurname_CHN(&recg, 4, &count, eng::surnameTree()), 0);
        EXPECT_EQ(count, 0);
        const ksctest::GlyphImage image = ksctest::renderGlyph("김", 40);
        CPict page{};
        // The page borrows the pixels of the rendered image, so the image must outlive it. The
        // const_cast is needed because the data pointer of CPict is not const.
        page.data = const_cast<uint8_t *>(image.rows.data());
        // At one bit per pixel a byte holds eight pixels. The width thus covers the whole padded
        // row, which may be wider than the glyph bitmap; the box passed below limits what is read
        // as the character.
        page.width = image.bytesPerRow * 8;
        page.cje = image.bytesPerRow;
        page.height = image.height;
        page.depth = 1;
        int16_t n = 0, codes[10], dists[10];
        EXPECT_EQ(RecognizeOneChar_KSC(&page, image.box[0], image.box[1], image.box[2],
                                       image.box[3], &n, codes, dists),
                  ENG_OK);
        EXPECT_GT(n, 0);
        EXPECT_EQ(TerminateRecgLibrary_KSC(), ENG_OK);
        expectNothingHeld();
    }
    {
        SCOPED_TRACE("cityName_KRN.dic missing");
        folder.remove("cityName_KRN.dic");
        // The surname list is put back first, so the empty surname tree can come only from the
        // missing city list.
        std::ofstream(folder.file("sei_KRN.dic"), std::ios::binary) << ksctest::kSurnameList;
        ASSERT_EQ(InitRecgLibrary_KSC(folder.path().c_str()), ENG_ERR_OPEN);
        EXPECT_EQ(eng::cityNameTree()->child, nullptr);
        EXPECT_EQ(eng::surnameTree()->child, nullptr);
    }
}

TEST_F(KscStart, TheTwelveKoreanFilesAloneStart) {
    const KoreanFolder folder("twelve_KRN", inertSet());
    int files = 0;
    // The walk is recursive because the template files lie in the GBKDic subfolder. Directories
    // are visited too but not counted.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 12);
    EXPECT_EQ(InitRecgLibrary_KSC(folder.path().c_str()), ENG_OK);
}

// Second starts without a stop, repeated cycles, and a stop with both kept recognition lists
// filled: every run starts clean.
TEST_F(KscStart, RepeatedStartsAndStopsRunClean) {
    const KoreanFolder folder("cycles_KRN", inertSet());
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_EQ(InitRecgLibrary_KSC(folder.path().c_str()), ENG_OK);
        // This start comes on top of a running one, without a stop between them.
        ASSERT_EQ(InitRecgLibrary_KSC(folder.path().c_str()), ENG_OK);
        // One record goes into each kept list, so the stop has something to release and the null
        // checks that follow are not met by lists that were empty all along.
        ASSERT_NE(appendRecg(&segKeptRecgList), nullptr);
        ASSERT_NE(appendRecg(&latticeKeptRecgList), nullptr);
        EXPECT_EQ(TerminateRecgLibrary_KSC(), ENG_OK);
        expectNothingHeld();
        EXPECT_EQ(TerminateRecgLibrary_KSC(), ENG_OK) << "a second stop";
    }
}

TEST_F(KscStart, NoiseReductionErasesAHalftonePatchAndKeepsText) {
    const KoreanFolder folder("noise_KRN", inertSet());
    ASSERT_EQ(InitRecgLibrary_KSC(folder.path().c_str()), ENG_OK);
    Pict blank = vqtest::makeBits(300, 200, 400);
    // The routine works in place, so a copy taken beforehand is what the result is compared with.
    Pict before;
    ASSERT_EQ(VICopyCPictToCPict(blank.get(), before.get()), VI_OK);
    ASSERT_EQ(AutoNoiseReduction_KSC(blank.get()), ENG_OK);
    EXPECT_TRUE(vqtest::sameBits(*blank, *before)) << "no component";

    Pict grey = vqtest::makeTextBlobs(700, 500, 400, 235, 30, 3);
    Pict page;
    ASSERT_EQ(VIMakeBinDataByThreshold(grey.get(), page.get(), 128, 0), VI_OK);
    // The top strip is cleared to make room for the dots, and the copy in text is taken after the
    // clearing but before the dots are drawn. It is therefore exactly the page that the noise
    // removal has to give back.
    vqtest::fillBits(*page, 0, 0, 699, 80, false);
    Pict text;
    ASSERT_EQ(VICopyCPictToCPict(page.get(), text.get()), VI_OK);
    // Small square dots are set every 7 pixels: 11 rows from y = 4 to 74 and 43 columns from x = 4
    // to 298. The last row ends at 76, inside the cleared strip, so no dot touches the text.
    for (int32_t y = 4; y < 76; y += 7) {
        for (int32_t x = 4; x < 300; x += 7) vqtest::fillBits(*page, x, y, x + 2, y + 2);
    }
    ASSERT_EQ(AutoNoiseReduction_KSC(page.get()), ENG_OK);
    EXPECT_TRUE(vqtest::sameBits(*page, *text));
}

#ifdef VQ_FAULT_INJECTION
TEST_F(KscStart, NoiseReductionWithAnAllocationRefusedGivesMinus111) {
    const KoreanFolder folder("noisefaults_KRN", inertSet());
    ASSERT_EQ(InitRecgLibrary_KSC(folder.path().c_str()), ENG_OK);
    Pict page = vqtest::makeNoise(200, 200, 3, 0.1, false, 400);
    // The call is repeated under refused allocations on the same page, which is not rebuilt
    // between runs. Each refused run must report ENG_ERR_MEMORY, and the status returned at the
    // end must be ENG_OK.
    const int16_t status = vqtest::runUntilNoRefusal(
        40, 7, [&] { return static_cast<int16_t>(AutoNoiseReduction_KSC(page.get())); },
        [](int16_t refused, long n) { EXPECT_EQ(refused, ENG_ERR_MEMORY) << n; });
    EXPECT_EQ(status, ENG_OK);
}
#endif

}  // namespace
