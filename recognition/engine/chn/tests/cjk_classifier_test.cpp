// The CJK classifier over a full-size GB set the data-file writers make (cjk_test_set.h): the
// classifier modes, the set switch and its checks, the candidate search and the box reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "chn_folder.h"
#include "chn_stage.h"
#include "cjk_classifier.h"
#include "cjk_test_set.h"
#include "classifiers/gold/gold_classifier.h"
#include "enomen.h"
#include "enomen_chn.h"
#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored. A file that can't be opened gives an empty string, not an
// error.
std::string readFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One data folder with the trained set, written once for the program (beside the test cases'
// own HOME folders, which go after each case) and removed at its end; tests that change a file
// put it back.
class TrainedFolder {
public:
    // The page is built first, as its glyphs are what the set is trained from. A set that can't be
    // written ends the program here, before a test can run against a half-made folder.
    explicit TrainedFolder(const fs::path &where) : folder_(where.string()) {
        if (!datafiles::writeGbClassifierFolder(folder_.file("GBKDic"),
                                                cjktest::trainedFolder(page_))) {
            std::abort();
        }
        // The bytes are taken right after writing, before a test can change them, so restore()
        // goes back to exactly this state.
        for (const auto &entry : fs::directory_iterator(folder_.file("GBKDic"))) {
            files_[entry.path().filename().string()] = readFile(entry.path());
        }
    }
    std::string path() const { return folder_.path(); }
    fs::path setFile(const std::string &name) const { return folder_.file("GBKDic/" + name); }
    // An unknown name throws std::out_of_range, so a mistyped file name fails loudly instead of
    // giving empty bytes.
    const std::string &original(const std::string &name) const { return files_.at(name); }
    void write(const std::string &name, const std::string &bytes) const {
        chntest::writeBytes(setFile(name), bytes);
    }
    // Writing all the saved files back also brings back one that a test has removed. A file that a
    // test adds under a new name would stay.
    void restore() const {
        for (const auto &[name, bytes] : files_) write(name, bytes);
    }
    const cjktest::GlyphPage &page() const { return page_; }
    // The error-code form of remove_all reports a failed removal without throwing, which a
    // destructor must not do.
    ~TrainedFolder() {
        std::error_code ignored;
        fs::remove_all(folder_.path(), ignored);
    }

private:
    cjktest::GlyphPage page_;
    chntest::ChnFolder folder_;
    std::map<std::string, std::string> files_;
};

// The static is built on the first call, so a run that never asks for it writes nothing. The
// process id in the name keeps test programs running at the same time out of each other's files.
const TrainedFolder &trained() {
    static const TrainedFolder folder(fs::temp_directory_path() /
                                      ("cjk_trained_" + std::to_string(getpid()) + "_CHN"));
    return folder;
}

// The library holds its set, mode, subset and exclusion outside this class, so each test starts
// from a released set and cleared values, with the folder already pointing at the trained files. A
// test can then call selectClassifierSet() without the library start. classify() asks the
// classifier directly, while readBox() goes through the exported box reader, which lets a test
// compare the two.
class CjkClassifier : public testing::Test {
protected:
    void SetUp() override {
        eng::resetClassifierSetForTests();
        eng::clearClassifierValues();
        eng::chnState().classifierFolder = trained().path() + "/GBKDic/";
    }
    // The stop alone is not enough, because a loaded set survives it; the reset after it releases
    // the set. The files are put back last, for the next test to load.
    void TearDown() override {
        TerminateRecgLibrary_CHN();
        eng::resetClassifierSetForTests();
        trained().restore();
    }
    // The classifier's candidates for glyph k of the page.
    std::vector<uint16_t> classify(uint16_t code, std::vector<int32_t> *dists = nullptr) {
        const cjktest::GlyphPage &page = trained().page();
        const auto &box = page.boxes[static_cast<size_t>(page.indexOf(code))];
        uint16_t codes[eng::kCjkCandidates];
        int32_t out[eng::kCjkCandidates];
        const int count =
            eng::classifyCharImage(page.bytes.data(), {box[0], box[1]}, {box[2], box[3]},
                                   page.page.cje, codes, out, nullptr);
        EXPECT_GE(count, 0);
        if (dists != nullptr) dists->assign(out, out + std::max(count, 0));
        return {codes, codes + std::max(count, 0)};
    }
    // The reader takes a pointer to a changeable CPict, so it gets a copy of the page's header;
    // the pixels are still the shared ones. The result starts zeroed, which makes slots the reader
    // does not fill read as 0.
    RECG readBox(uint16_t code, int *status) {
        const cjktest::GlyphPage &page = trained().page();
        const auto &box = page.boxes[static_cast<size_t>(page.indexOf(code))];
        RECG recg{};
        for (int i = 0; i < 4; ++i) recg.box[i] = box[static_cast<size_t>(i)];
        CPict pict = page.page;
        *status = recognizeBoxByClassifier_CHN(&pict, &recg);
        return recg;
    }
};

TEST_F(CjkClassifier, ModesLoadTheGbSetAndKeepTheModeAsAsked) {
    EXPECT_EQ(eng::getBlankCode(), 0x8140);  // no set
    // The cases build on each other and must keep their order. Mode 7 is refused and is expected
    // to leave the 200 of the case before it, and the last case leaves the 100 that the failed
    // load below must keep.
    struct Case {
        int32_t mode;
        int result;
        int32_t modeAfter;
    } cases[] = {{200, 1, 200}, {7, 0, 200}, {300, 1, 300}, {0, 1, 0}, {100, 1, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(eng::setClassifierMode(c.mode), c.result);
        EXPECT_EQ(eng::getClassifierMode(), c.modeAfter);
        EXPECT_EQ(eng::getLoadedClassifierSet(), eng::kGbClassifierSet);
        EXPECT_EQ(eng::getBlankCode(), 0xA1A1);
    }
    // A set that does not load: the mode stays.
    eng::resetClassifierSetForTests();
    trained().write("MTR.dic", "");
    EXPECT_EQ(eng::setClassifierMode(200), 0);
    EXPECT_EQ(eng::getClassifierMode(), 100);
    EXPECT_EQ(eng::getLoadedClassifierSet(), 0);
}

TEST_F(CjkClassifier, FilesMissingShortOrDividingByZeroRefuseTheSet) {
    auto cut = [](const std::string &bytes, size_t n) { return bytes.substr(0, bytes.size() - n); };
    // The bytes are taken by value, so the saved original stays whole. memcpy is used because the
    // offset need not be aligned for an int32.
    auto withInt32At = [](std::string bytes, size_t offset, int32_t v) {
        std::memcpy(bytes.data() + offset, &v, 4);
        return bytes;
    };
    const std::string fine = trained().original("MQU.dic");
    const std::string aux = trained().original("MGL.dic");
    const std::string projection = trained().original("MTR.dic");
    const std::string ratios = trained().original("GBWHR.dic");
    // The variances are the last 125 four-byte values of the file, so this is the offset of the
    // first of them. A zero there has the same bytes as an int32 or as a float.
    const size_t varianceAt = projection.size() - 4 * 125;
    // Two kinds of damage are told apart. A main file that is missing, short or holds an unusable
    // divisor gives -101 and leaves no set, while a missing subset file or a list that ends early
    // still loads set 100.
    struct Case {
        const char *name;
        const char *file;
        bool remove;
        std::string bytes;
        int status;
    } cases[] = {
        {"fine missing", "MQU.dic", true, "", -101},
        {"fine one byte short", "MQU.dic", false, cut(fine, 1), -101},
        {"projected missing", "MLD.dic", true, "", -101},
        {"projected one byte short", "MLD.dic", false, cut(trained().original("MLD.dic"), 1), -101},
        {"auxiliary missing", "MGL.dic", true, "", -101},
        {"auxiliary one byte short", "MGL.dic", false, cut(aux, 1), -101},
        {"projection missing", "MTR.dic", true, "", -101},
        {"projection one byte short", "MTR.dic", false, cut(projection, 1), -101},
        {"list missing", "MSU.dic", true, "", -101},
        {"ratios missing", "GBWHR.dic", true, "", -101},
        {"ratios shorter than their count", "GBWHR.dic", false, cut(ratios, 1), -101},
        {"a zero variance", "MTR.dic", false, withInt32At(projection, varianceAt, 0), -101},
        {"a zero fine normaliser", "MQU.dic", false, withInt32At(fine, fine.size() - 4, 0), -101},
        {"a negative auxiliary normaliser", "MGL.dic", false, withInt32At(aux, aux.size() - 4, -3),
         -101},
        {"a subset file missing", "GB_CK_33.dic", true, "", 100},
        {"a list file ending early", "MSU.dic", false, "3\n", 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without the release, a set loaded by the case before would still be there, and asking
        // for it again returns 0 without reading the damaged file. The restore undoes the earlier
        // case's damage, so one file at a time is wrong.
        eng::resetClassifierSetForTests();
        trained().restore();
        if (c.remove) {
            fs::remove(trained().setFile(c.file));
        } else {
            trained().write(c.file, c.bytes);
        }
        EXPECT_EQ(eng::selectClassifierSet(100), c.status);
        EXPECT_EQ(eng::getLoadedClassifierSet(), c.status > 0 ? 100 : 0);
    }
    // Unknown sets; set 0 releases.
    EXPECT_EQ(eng::selectClassifierSet(150), -101);
    trained().restore();
    EXPECT_EQ(eng::selectClassifierSet(100), 100);
    EXPECT_EQ(eng::selectClassifierSet(0), 0);
    EXPECT_EQ(eng::getLoadedClassifierSet(), 0);
}

TEST_F(CjkClassifier, TheLoadedSetIsNotReadAgainAndSurvivesTheStop) {
    chntest::ChnFolder other("cjk_other_CHN");  // the inert set, another folder
    ASSERT_EQ(InitRecgLibrary_CHN(trained().path().c_str()), ENG_OK);
    EXPECT_EQ(eng::getClassifierMode(), 100);
    // Both values are set to something other than 0, so that the zeros checked after the stop
    // prove it cleared them.
    eng::setClassifierSubset(3);
    eng::setClassifierExclusion(1);
    // The set gives 川 a width of 80 %, so 40 becomes 40 x 100 / 80 = 50. The same call after the
    // second start shows whose ratios are in use.
    const int32_t width = eng::normalizeWidthByCode(0xB4A8, 40);
    EXPECT_EQ(width, 50);
    // Asking again reads nothing: the files may be gone.
    fs::remove(trained().setFile("MQU.dic"));
    // 0 here means that nothing had to be loaded, whereas a fresh load returns 100. With MQU.dic
    // gone, a real load would give -101.
    EXPECT_EQ(eng::selectClassifierSet(100), 0);
    EXPECT_EQ(TerminateRecgLibrary_CHN(), ENG_OK);
    EXPECT_EQ(eng::getClassifierMode(), 0);
    EXPECT_EQ(eng::chnState().classifierSubset, 0);
    EXPECT_EQ(eng::chnState().classifierExclusion, 0);
    EXPECT_EQ(eng::getLoadedClassifierSet(), 100);
    // A start on another folder keeps the first folder's set and its ratios.
    ASSERT_EQ(InitRecgLibrary_CHN(other.path().c_str()), ENG_OK);
    EXPECT_EQ(eng::normalizeWidthByCode(0xB4A8, 40), width);
    EXPECT_EQ(classify(0xCAAE).front(), 0xCAAE);
}

TEST_F(CjkClassifier, RatiosOfTheSet) {
    EXPECT_EQ(eng::normalizeWidthByCode(0xB4A8, 40), 40);  // no set: unchanged
    ASSERT_EQ(eng::selectClassifierSet(100), 100);
    // A size is divided by the character's percentage: 一 has height 20 %, so 10 becomes 10 x 100 /
    // 20 = 50, and its width of 100 % leaves 10 as it is. A ratio of 0 can't be divided by and
    // leaves the value unchanged.
    struct Case {
        uint16_t code;
        int32_t value, width, height;
    } cases[] = {
        {0xB4A8, 40, 50, 40},  // 川: width 80 %
        {0xD2BB, 10, 10, 50},  // 一: height 20 %
        {0xB6FE, 33, 33, 33},  // 二: ratio 0, unchanged
        {0xCAAE, 33, 33, 33},  // 十: no record, 100 %
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(eng::normalizeWidthByCode(c.code, c.value), c.width);
        EXPECT_EQ(eng::normalizeHeightByCode(c.code, c.value), c.height);
    }
}

TEST_F(CjkClassifier, EveryTrainedGlyphComesFirst) {
    ASSERT_EQ(eng::selectClassifierSet(100), 100);
    for (const cjktest::Glyph &g : cjktest::kGlyphs) {
        if (g.attribute == 2) continue;  // left out by exclusion mode 0
        SCOPED_TRACE(g.code);
        std::vector<int32_t> dists;
        const std::vector<uint16_t> codes = classify(g.code, &dists);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), g.code);
        // Its check distance: 600 + 5 x 20; 丶 reports it twice.
        EXPECT_EQ(dists.front(),
                  g.code == 0xD8BC ? 2 * cjktest::kCheckDistance : cjktest::kCheckDistance);
        // The order is checked from the second distance on, because the doubled first distance of
        // 丶 may be larger than those behind it. The check above for an empty list keeps begin() +
        // 1 within range.
        EXPECT_TRUE(std::is_sorted(dists.begin() + 1, dists.end()));
        // Fillers are never candidates.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), 0xA1A1), 0);
    }
}

TEST_F(CjkClassifier, SubsetsAndExclusionModes) {
    ASSERT_EQ(eng::selectClassifierSet(100), 100);
    auto contains = [](const std::vector<uint16_t> &codes, uint16_t code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    // Subset 3 ("GB_CK_35.dic": 一 二 川) for the cross 十: only those three codes.
    eng::setClassifierSubset(3);
    // The subset does not contain 十 itself, so the classifier has to offer its nearest members
    // instead of the right answer.
    const std::vector<uint16_t> inThree = classify(0xCAAE);
    ASSERT_FALSE(inThree.empty());
    for (uint16_t code : inThree) EXPECT_TRUE(code == 0xD2BB || code == 0xB6FE || code == 0xB4A8);
    // Subset 4 has no file: every code.
    eng::setClassifierSubset(4);
    EXPECT_EQ(classify(0xCAAE).front(), 0xCAAE);
    // Subset 5 is an empty file, subsets 6 to 8 have no members: no candidate.
    for (int32_t subset : {5, 6, 8, 9}) {
        SCOPED_TRACE(subset);
        eng::setClassifierSubset(subset);
        EXPECT_TRUE(classify(0xCAAE).empty());
    }
    // The whole set must be back before the exclusion cases, or the empty subset of the last pass
    // would leave them without candidates.
    eng::selectClassifierSubset(0);
    // The vertical twin 丨 (attribute 2) is left out by exclusion mode 0, 一 (attribute 1) by 1.
    struct Case {
        int32_t exclusion;
        uint16_t glyph, first, absent;
    } cases[] = {{0, 0xD8AD, 0, 0xD8AD},
                 {1, 0xD8AD, 0xD8AD, 0},
                 {1, 0xD2BB, 0, 0xD2BB},
                 {2, 0xD2BB, 0xD2BB, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.exclusion << " " << c.glyph);
        eng::setClassifierExclusion(c.exclusion);
        const std::vector<uint16_t> codes = classify(c.glyph);
        // Leaving out the right class must not empty the list: the remaining classes still compete
        // for the glyph.
        ASSERT_FALSE(codes.empty());
        if (c.first != 0) {
            EXPECT_EQ(codes.front(), c.first);
        }
        if (c.absent != 0) {
            EXPECT_FALSE(contains(codes, c.absent));
        }
    }
}

TEST_F(CjkClassifier, AListEndingEarlyLeavesTheRestOut) {
    // The first 100 lines of the list: 田 (class 200) and the echoes are left out.
    const std::string &list = trained().original("MSU.dic");
    size_t at = 0;
    // Each pass moves at past one more newline, so it ends as the length of the first 101 lines.
    // The list needs at least that many, since a failed find gives npos + 1, which is 0, and the
    // count would start over. The other drawn glyphs sit in classes 0 to 8 and stay in.
    for (int line = 0; line < 101; ++line) at = list.find('\n', at) + 1;
    trained().write("MSU.dic", list.substr(0, at));
    ASSERT_EQ(eng::selectClassifierSet(100), 100);
    const std::vector<uint16_t> codes = classify(0xCCEF);
    ASSERT_FALSE(codes.empty());
    EXPECT_NE(codes.front(), 0xCCEF);
    for (uint16_t code : codes) {
        EXPECT_FALSE(code >= cjktest::kFirstEchoCode &&
                     code < cjktest::kFirstEchoCode + cjktest::kEchoClasses)
            << std::hex << code;
    }
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0xCCEF), 0);
}

TEST_F(CjkClassifier, BoxesTooSmallEmptyOrWithoutStrokes) {
    ASSERT_EQ(eng::selectClassifierSet(100), 100);
    EXPECT_EQ(eng::goldPlaceFactor(1, 1), 92.0f / 8);  // a 1 x 1 box counts as 8 pixels wide
    // The factor is 92 over the size: 92 / 184 = 0.5. The height of 2 has no effect here.
    EXPECT_EQ(eng::goldPlaceFactor(184, 2), 0.5f);
    const cjktest::GlyphPage &page = trained().page();
    uint16_t codes[eng::kCjkCandidates];
    int32_t dists[eng::kCjkCandidates];
    // Corners are x, y and inclusive, so a right edge of 19 against a left edge of 20 is already
    // empty. The white box is valid in shape but lies in the first cell's margin, as glyphs start
    // 8 pixels in, which gives a different status.
    struct Case {
        const char *name;
        eng::CharCorner leftTop, rightBottom;
        int status;
    } cases[] = {
        {"right before left", {20, 10}, {19, 30}, eng::kClassifierEmptyBox},
        {"bottom above top", {20, 10}, {30, 9}, eng::kClassifierEmptyBox},
        {"white", {0, 0}, {5, 5}, GOLD_ERR_NO_BLACK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eng::classifyCharImage(page.bytes.data(), c.leftTop, c.rightBottom, page.page.cje,
                                         codes, dists, nullptr),
                  c.status);
    }
    // One ink pixel is thickened to 3 x 3 and read.
    EXPECT_GT(eng::classifyCharImage(page.bytes.data(), {29, 29}, {29, 29}, page.page.cje, codes,
                                     dists, nullptr),
              0);
}

TEST_F(CjkClassifier, TheBoxReaderKeepsSevenAndPadsTheSlots) {
    ASSERT_EQ(eng::selectClassifierSet(100), 100);
    int status = 0;
    // More than seven candidates (the echoes): seven kept, as the classifier ranked them.
    const std::vector<uint16_t> ranked = classify(0xCAAE);
    ASSERT_GE(ranked.size(), 12u);
    RECG recg = readBox(0xCAAE, &status);
    EXPECT_EQ(status, ENG_OK);
    EXPECT_EQ(recg.candCount, 7);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(recg.code[k], ranked[static_cast<size_t>(k)]);
    EXPECT_EQ(recg.dist[0], cjktest::kCheckDistance);
    EXPECT_EQ(recg.recgWordB, 0);
    EXPECT_EQ(eng::classifierWork().count, 7);
    // Slot 7 is the eighth entry, the first behind the kept ones. It must hold the blank code, not
    // a leftover candidate.
    EXPECT_EQ(eng::classifierCandidates()[7].code, 0xA1A1);

    // Every class left out: count 0, seven slots of the blank and 0x7FFF.
    eng::setClassifierSubset(5);
    recg = readBox(0xCAAE, &status);
    EXPECT_EQ(status, ENG_OK);
    EXPECT_EQ(recg.candCount, 0);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(recg.code[k], 0xA1A1);
        EXPECT_EQ(recg.dist[k], 0x7FFF);
    }
    // The whole set is back in use, so the blank list below is due to the box and not to the
    // subset.
    eng::setClassifierSubset(0);

    // A box off the page: the blank list.
    RECG outside{};
    // The page is 640 pixels wide, ten cells of 64, so x 5000 lies far outside. Unlike the empty
    // subset, which gives count 0, this case counts the blank as one candidate.
    outside.box[0] = 5000;
    outside.box[1] = 0;
    outside.box[2] = 5010;
    outside.box[3] = 10;
    CPict pict = trained().page().page;
    EXPECT_EQ(recognizeBoxByClassifier_CHN(&pict, &outside), ENG_OK);
    EXPECT_EQ(outside.candCount, 1);
    EXPECT_EQ(outside.code[0], 0xA1A1);
    EXPECT_EQ(outside.dist[9], 2700);

    // No set: -110.
    eng::resetClassifierSetForTests();
    recg = readBox(0xCAAE, &status);
    EXPECT_EQ(status, ENG_ERR_DIC_MEMORY);
}

TEST_F(CjkClassifier, TheSingleCharacterReaderThroughTheStart) {
    ASSERT_EQ(InitRecgLibrary_CHN(trained().path().c_str()), ENG_OK);
    const cjktest::GlyphPage &page = trained().page();
    CPict pict = page.page;
    for (uint16_t code : {0xCAAE, 0xBFDA, 0xC8D5, 0xB9A4}) {
        SCOPED_TRACE(code);
        const auto &box = page.boxes[static_cast<size_t>(page.indexOf(code))];
        int16_t count = 0, codes[10] = {}, dists[10] = {};
        ASSERT_EQ(RecognizeOneChar_CHN(&pict, box[0], box[1], box[2], box[3], &count, codes, dists),
                  ENG_OK);
        EXPECT_GT(count, 0);
        // The reader returns codes as int16_t, where GB codes are negative: 0xCAAE reads as
        // -13650. The cast brings back the unsigned code before comparing.
        EXPECT_EQ(static_cast<uint16_t>(codes[0]), code);
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(CjkClassifier, RefusedAllocationsInTheSwitchGive501AndNoSet) {
    const int16_t status = vqtest::runUntilNoRefusal(
        40, 1,
        [] {
            // Each attempt has to start without a set, as a set that is already loaded returns 0
            // and allocates nothing.
            eng::resetClassifierSetForTests();
            return static_cast<int16_t>(eng::selectClassifierSet(100));
        },
        [](int16_t result, long failAt) {
            SCOPED_TRACE(failAt);
            EXPECT_EQ(result, eng::kClassifierNoMemory);
            EXPECT_EQ(eng::getLoadedClassifierSet(), 0);
        });
    EXPECT_EQ(status, 100);
    // A working result after the refused attempts shows that they left nothing behind that spoils
    // a later load.
    EXPECT_EQ(classify(0xCAAE).front(), 0xCAAE);
}
#endif

}  // namespace
