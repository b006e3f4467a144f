// The Korean set of the CJK classifier over a full-size seeded set (ksc_test_set.h): loading,
// subsets and kinds, the three stages against a plain reference, the box readers, and the
// code-table operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_stage.h"
#include "ksc_test_set.h"
#include "classifiers/classifiers_stage.h"
#include "classifiers/code_vocabulary.h"
#include "classifiers/gold/gold_classifier.h"

namespace {

using ksctest::KoreanFolder;
using ksctest::SeededSet;
using ksctest::seededSet;
using Values = std::array<int32_t, 125>;

// The largest 32-bit value serves twice: as the ceiling for distances and as the mark of a class
// that takes no part in the ranking.
constexpr int32_t kFar = 2147483647;

// Sums run in 64 bits and are cut here, so the later casts to int32_t cannot wrap. Just the upper
// side is limited.
int64_t clampDistance(int64_t v) {
    return std::min<int64_t>(v, kFar);
}

// The reference: the three stages written plainly from the set's own arrays.
struct Ranked {
    // The three lists run in parallel, best candidate first. The order comes from the second-stage
    // distance in fine, while scores holds the third-stage value, so scores need not ascend.
    std::vector<int32_t> classes;
    std::vector<int32_t> scores;
    std::vector<int32_t> fine;
};
// Stage one scores every admitted class on 40 features and keeps at most 200. Stage two measures
// those on the 125 projected values and fixes the order. Stage three computes the reported score
// for the best 50, from 100 features and the six global values, without sorting again.
Ranked referenceRank(const SeededSet &s, const Values &v, const std::array<int32_t, 6> &g,
                     int exclusion) {
    const auto &set = s.folder.set;
    const size_t n = datafiles::kKoreanSetClasses;
    // Each packed word holds a mean in its low nine bits and a weight in its top seven: 0x0A14 is
    // mean 20, weight 5.
    const auto mean9 = [](uint16_t w) { return int64_t{w & 0x1FF}; };
    const auto weight7 = [](uint16_t w) { return int64_t{w >> 9}; };
    std::vector<int64_t> sc(n);
    int64_t total = 0;
    for (size_t c = 0; c < n; ++c) {
        // The weight is halved per feature, before summing, so a weight of 1 counts as nothing and
        // a weight of 5 counts as 2. The distance below uses the same halved weights.
        for (int k = 0; k < 40; ++k) sc[c] += weight7(set.fine[c * 100 + k]) >> 1;
        total += sc[c];
    }
    // The mean runs over all classes, also those the exclusion mode drops afterwards, so changing
    // the mode does not change the distance of a class that stays in.
    const int64_t meanS = total / static_cast<int64_t>(n);
    std::vector<int64_t> d(n, kFar);
    for (size_t c = 0; c < n; ++c) {
        const int16_t kind = set.attributes[c];
        // An attribute above 99 leaves a class out in every mode. Mode 0 also drops kind 2 and
        // mode 1 drops kind 1; mode 2 drops neither. A class skipped here keeps the distance kFar.
        if (kind > 99 || (exclusion == 0 && kind == 2) || (exclusion == 1 && kind == 1)) continue;
        // The class's weight sum as a percentage of the mean, so that heavily weighted classes are
        // not penalised for it. With a sum of 150 and a mean of 120 it is 125, and a raw distance
        // of 5000 becomes 4000. A sum under one percent of the mean gives 0, which would divide by
        // zero below, so that class is left out.
        const int64_t norm = 100 * sc[c] / meanS;
        if (norm == 0) continue;
        int64_t sum = 0;
        for (int k = 0; k < 40; ++k) {
            const uint16_t w = set.fine[c * 100 + k];
            // Halving brings an input value to the scale of the nine-bit means: 1023 becomes 511,
            // the largest mean a word can hold.
            const int64_t diff = mean9(w) - (v[k] >> 1);
            sum += (weight7(w) >> 1) * diff * diff;
        }
        d[c] = clampDistance(sum * 100 / norm);
    }
    // A histogram of distances in steps of 1024 finds the cut without sorting. Distances too large
    // for it, kFar included, share the last bin, so every class is counted somewhere.
    std::vector<int32_t> bins(16000, 0);
    for (size_t c = 0; c < n; ++c) ++bins[std::min<int64_t>(d[c] >> 10, 15999)];
    int64_t t = 16000, running = 0;
    for (int64_t b = 0; b < 16000; ++b) {
        running += bins[b];
        // The cut is the bin in which the 200th class is reached. Its lower edge becomes the
        // limit: for bin 3 that is 3072, so a distance of 3072 passes and 3073 does not.
        if (running > 199) {
            t = b;
            break;
        }
    }
    std::vector<int32_t> kept;
    // Fewer than 200 classes lie below the edge, so the cap on the count matters just for ties
    // exactly on it; then the lower class numbers win. The kFar test also drops a class whose real
    // distance was cut to the ceiling.
    for (size_t c = 0; c < n && kept.size() < 200; ++c) {
        if (d[c] != kFar && d[c] <= t * 1024) kept.push_back(static_cast<int32_t>(c));
    }
    std::vector<int64_t> fine;
    for (int32_t c : kept) {
        // The second stage starts from a constant of the class and compares stored values with
        // four times the input values.
        int64_t sum = set.projectedConstants[c];
        for (int j = 0; j < 125; ++j) {
            const int64_t diff = int64_t{set.projectedValues[c * 125 + j]} - 4 * v[j];
            sum += int64_t{set.projectedWeights[c * 125 + j]} * diff * diff;
        }
        fine.push_back(clampDistance(sum / 10000));
    }
    Ranked r;
    std::vector<bool> taken(kept.size(), false);
    // Selection of up to 50 classes by repeated minimum. The strict comparison keeps the earlier
    // entry on a tie, and kept is in ascending class order, so equal distances come out by class
    // number.
    for (int round = 0; round < 50; ++round) {
        int best = -1;
        for (size_t i = 0; i < kept.size(); ++i) {
            if (!taken[i] && (best < 0 || fine[i] < fine[best])) best = static_cast<int>(i);
        }
        // Nothing is left to take when fewer than 50 classes passed the first stage, so the result
        // may be shorter or empty.
        if (best < 0) break;
        taken[best] = true;
        const int32_t c = kept[best];
        // The third stage uses the full weights, unlike the halved ones of the first, and both
        // sums start from constants of the class.
        int64_t q = set.fineConstants[c], gl = set.auxiliaryConstants[c];
        for (int k = 0; k < 100; ++k) {
            const uint16_t w = set.fine[c * 100 + k];
            const int64_t diff = mean9(w) - (v[k] >> 1);
            q += weight7(w) * diff * diff;
        }
        for (int k = 0; k < 6; ++k) {
            const uint16_t w = set.auxiliary[c * 6 + k];
            const int64_t diff = mean9(w) - g[k];
            gl += weight7(w) * diff * diff;
        }
        r.classes.push_back(c);
        r.fine.push_back(static_cast<int32_t>(fine[best]));
        // The six global values count five times in the score. The clamp comes before the cast to
        // 32 bits.
        r.scores.push_back(static_cast<int32_t>(
            clampDistance(q / set.fineNormaliser + 5 * (gl / set.auxiliaryNormaliser))));
    }
    return r;
}

// The arrays have room for the 50 candidates the ranking may write and are then shortened to the
// returned count. The fine list stays empty here; the reference alone fills it.
Ranked libraryRank(const Values &v, const std::array<int32_t, 6> &g) {
    Ranked r;
    r.classes.assign(50, -1);
    r.scores.assign(50, 0);
    const int32_t count =
        eng::rankCjkCandidates_KSC(v.data(), g.data(), r.classes.data(), r.scores.data());
    r.classes.resize(static_cast<size_t>(count));
    r.scores.resize(static_cast<size_t>(count));
    return r;
}

// Class numbers are turned into codes through the seeded set's table, which fits as long as the
// loaded folder carries the same codes.
std::vector<uint16_t> codesOf(const Ranked &r) {
    std::vector<uint16_t> codes;
    for (int32_t c : r.classes) codes.push_back(seededSet().folder.set.codes[c]);
    return codes;
}

// The seeded folder (each test has a fresh HOME, so each writes its own), and a selection of
// its set from a folder.
KoreanFolder seededFolder() {
    return KoreanFolder("seeded_KRN", seededSet().folder);
}

// The state is destroyed first because selecting a set that is already loaded reads no files and
// returns 0. Afterwards the result is 300 for a fresh load and -101 for a refused one.
int selectFrom(const KoreanFolder &folder) {
    eng::destroyCjkClassifierState_KSC();
    eng::chnState().classifierFolder = folder.path() + "/GBKDic/";
    return eng::selectClassifierSet_KSC(300);
}

class KscClassifier : public testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can count on a loaded
    // set, kind mode 0 and subset 0.
    void SetUp() override {
        ASSERT_EQ(selectFrom(seededFolder()), 300);
        eng::setClassifierKindExclusion_KSC(0);
        eng::setClassifierSubset_KSC(0);
    }
    // The settings are process-wide and would otherwise reach the next test. The loaded set stays;
    // selectFrom drops it before it loads another.
    void TearDown() override {
        eng::setClassifierKindExclusion_KSC(0);
        eng::setClassifierSubset_KSC(0);
    }
    // The rank with the process-wide subset and exclusion mode.
    static Ranked rank(const Values &v) { return libraryRank(v, {}); }
};

// A CPict over a rendered glyph's rows.
CPict pageOf(const ksctest::GlyphImage &image) {
    // The page borrows the image's rows, so the image must outlive it. The width is counted in
    // whole bytes and may therefore include padding bits at the right.
    CPict page{};
    page.data = const_cast<uint8_t *>(image.rows.data());
    page.width = image.bytesPerRow * 8;
    page.cje = image.bytesPerRow;
    page.height = image.height;
    page.depth = 1;
    return page;
}

TEST(KscClassifierFiles, EachBinaryFileAtItsSizeLoadsShortRefusesLongIsCut) {
    const KoreanFolder folder("sizes_KRN", seededSet().folder);
    const struct {
        const char *name;
        uintmax_t size;
    } files[] = {{"KQU.dic", 1524904}, {"KLD.dic", 3767400}, {"KGL.dic", 119604},
                 {"KTR.dic", 132000}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const auto path = folder.file(std::string("GBKDic/") + f.name);
        ASSERT_EQ(std::filesystem::file_size(path), f.size);
        // One byte short is refused and leaves no set loaded, while five bytes too many are
        // ignored. Growing the file again fills it with zeros, so its last byte is lost, which
        // does not matter where sizes alone are tested.
        std::filesystem::resize_file(path, f.size - 1);
        EXPECT_EQ(selectFrom(folder), -101);
        EXPECT_EQ(eng::getLoadedClassifierSet(), 0);
        std::filesystem::resize_file(path, f.size + 5);
        EXPECT_EQ(selectFrom(folder), 300);
        std::filesystem::resize_file(path, f.size);
    }
    // A second selection reads nothing (the file is gone).
    std::filesystem::remove(folder.file("GBKDic/KQU.dic"));
    EXPECT_EQ(eng::selectClassifierSet_KSC(300), 0);
    EXPECT_EQ(eng::getLoadedClassifierSet(), 300);
    EXPECT_EQ(eng::classifyCjkImage_KSC(nullptr, 0, 0, 0, nullptr, nullptr, 300), 0);
    // Asking for another set gives up the loaded one even though the new one cannot be loaded, so
    // the calls below start from nothing, with KQU.dic still removed.
    EXPECT_EQ(eng::selectClassifierSet_KSC(100), -101) << "another set number";
    EXPECT_EQ(eng::getLoadedClassifierSet(), 0);
    EXPECT_EQ(eng::initCjkClassifier_KSC(0), -101);
    EXPECT_EQ(eng::loadedClassifierSetRecord_KSC(), 0);
}

// "KSU.dic" short of 7,475 records: the rest are never admitted.
TEST(KscClassifierFiles, AShortClassListLeavesTheRestOut) {
    datafiles::KoreanClassifierFolder set = seededSet().folder;
    const KoreanFolder folder("shortlist_KRN", set);
    std::string list;
    {
        std::ifstream in(folder.file("GBKDic/KSU.dic"), std::ios::binary);
        list.assign(std::istreambuf_iterator<char>(in), {});
    }
    size_t cut = 0;
    for (int line = 0; line < 101; ++line) cut = list.find('\n', cut) + 1;  // count and 100
    // The temporary stream is closed at the end of this statement, so the shortened list is on
    // disk before the selection reads it.
    std::ofstream(folder.file("GBKDic/KSU.dic"), std::ios::binary) << list.substr(0, cut);
    ASSERT_EQ(selectFrom(folder), 300);
    const eng::ClassifierDicSet &loaded = eng::classifierSet();
    EXPECT_EQ(loaded.codes[99], seededSet().folder.set.codes[99]);
    EXPECT_EQ(loaded.codes[100], 0);
    EXPECT_EQ(loaded.attributes[100], 100);
    // Mode 2 drops neither kind 1 nor kind 2, so it must be the attribute of 100 that keeps the
    // missing classes out. The input is the prototype of class 500, one of those cut off.
    eng::setClassifierKindExclusion_KSC(2);
    const auto r = libraryRank(seededSet().prototypes[500], {});
    for (int32_t c : r.classes) EXPECT_LT(c, 100);
}

TEST_F(KscClassifier, RanksAsThePlainReference) {
    const ksctest::GlyphImage image = ksctest::renderGlyph("한", 44);
    const Values glyph = ksctest::projectedValues(image);
    // A fixed sequence rather than real randomness, so a failure repeats: 101, 498, 895, then 1292
    // - 1024 = 268.
    Values random{};
    for (int j = 0; j < 125; ++j) random[j] = (j * 397 + 101) % 1024;
    const std::array<int32_t, 6> global = {60, 70, 30, 40, 20, 10};
    // A rendered glyph, an input like no class in particular, and the prototype of a kind 2 class,
    // whose own class is out in mode 0 and in for the other two.
    for (const Values &v : {glyph, random, seededSet().prototypes[seededSet().kindTwoClass]}) {
        for (int exclusion : {0, 1, 2}) {
            SCOPED_TRACE(exclusion);
            eng::setClassifierKindExclusion_KSC(exclusion);
            const Ranked want = referenceRank(seededSet(), v, global, exclusion);
            const Ranked got = libraryRank(v, global);
            EXPECT_EQ(got.classes, want.classes);
            EXPECT_EQ(got.scores, want.scores);
            // A check on the reference itself: its order must follow the second-stage distance.
            EXPECT_TRUE(std::is_sorted(want.fine.begin(), want.fine.end()));
            EXPECT_EQ(got.classes.size(), 50u);
        }
    }
}

// The transform keeps byte 2j for value j: bias -64, deviation 4.
TEST_F(KscClassifier, AThreeByteRecordProjectsToHandComputedValues) {
    uint8_t record[574] = {};
    record[0] = 10;  // value 0: (-64 + 10) x 16 / 4 + 600 = 384
    record[2] = 100; // value 1: (-64 + 100) x 4 + 600 = 744
    record[7] = 50;  // no row of the transform takes byte 7
    int32_t values[125];
    ASSERT_EQ(eng::projectCjkFeatures_KSC(nullptr, values), 0);
    ASSERT_EQ(eng::projectCjkFeatures_KSC(record, values), 0);
    EXPECT_EQ(values[0], 384);
    EXPECT_EQ(values[1], 744);
    // A zero byte does not give zero: (-64) x 4 + 600 = 344.
    for (int j = 2; j < 125; ++j) EXPECT_EQ(values[j], 344) << j;
    record[300] = 200;  // beyond the 262 bytes the Korean transform reads
    ASSERT_EQ(eng::projectCjkFeatures_KSC(record, values), 0);
    EXPECT_EQ(values[2], 344);
}

TEST_F(KscClassifier, KindsAndExclusionModes) {
    const SeededSet &s = seededSet();
    const struct {
        int32_t cls;
        int exclusion;
        bool admitted;
    } cases[] = {{s.kindTwoClass, 0, false}, {s.kindTwoClass, 1, true}, {s.kindTwoClass, 2, true},
                 {s.kindOneClass, 1, false}, {s.kindOneClass, 0, true},
                 {s.leftOutClass, 2, false}, {s.leftOutClass, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cls << " mode " << c.exclusion);
        eng::setClassifierKindExclusion_KSC(c.exclusion);
        // The input is the class's own prototype, so when admitted it must come first, and exactly
        // once. When excluded it must be absent from the whole list, not just lose its first
        // place.
        const Ranked r = rank(s.prototypes[c.cls]);
        ASSERT_FALSE(r.classes.empty());
        EXPECT_EQ(r.classes[0] == c.cls, c.admitted);
        EXPECT_EQ(std::count(r.classes.begin(), r.classes.end(), c.cls), c.admitted ? 1 : 0);
    }
}

TEST_F(KscClassifier, SubsetsAdmitTheirFilesCodes) {
    const SeededSet &s = seededSet();
    const Values &unlisted = s.prototypes[s.unlistedClass];
    const auto &subsets = s.folder.subsets;
    for (int32_t subset = 1; subset <= 5; ++subset) {
        SCOPED_TRACE(subset);
        eng::setClassifierSubset_KSC(subset);
        const Ranked r = rank(unlisted);
        const auto &listed = *subsets[subset - 1];
        for (uint16_t code : codesOf(r)) {
            EXPECT_NE(std::find(listed.begin(), listed.end(), code), listed.end());
        }
        // Under 200 admitted classes every one reaches the fine stage; none gives none.
        EXPECT_EQ(r.classes.size(), std::min<size_t>(listed.size(), 50));
    }
    // The same input finds its own class once the subset is lifted, which shows that the subset
    // was what kept it out above.
    eng::setClassifierSubset_KSC(0);
    EXPECT_EQ(rank(unlisted).classes.at(0), s.unlistedClass);
}

// A subset file of odd length ignores its last byte; a missing one admits every code.
TEST(KscClassifierSubsetFiles, OddLengthAndMissingFiles) {
    const SeededSet &s = seededSet();
    const KoreanFolder folder("subsets_KRN", s.folder);
    {
        // The added byte is the high half of the unlisted class's code, so the file ends in an
        // incomplete pair. Subset 4 must still yield its single code.
        std::ofstream odd(folder.file("GBKDic/KR_CK_36.dic"), std::ios::binary | std::ios::app);
        odd.put(static_cast<char>(s.folder.set.codes[s.unlistedClass] >> 8));
    }
    folder.remove("GBKDic/KR_CK_35.dic");
    ASSERT_EQ(selectFrom(folder), 300);
    eng::setClassifierKindExclusion_KSC(0);
    eng::setClassifierSubset_KSC(4);
    Ranked r = libraryRank(s.prototypes[s.unlistedClass], {});
    EXPECT_EQ(codesOf(r), std::vector<uint16_t>{ksctest::kTrainedGlyphs[8].code});
    eng::setClassifierSubset_KSC(3);
    r = libraryRank(s.prototypes[s.unlistedClass], {});
    EXPECT_EQ(r.classes.at(0), s.unlistedClass);
    EXPECT_EQ(r.classes.size(), 50u);
    // This test has no fixture to restore the process-wide subset.
    eng::setClassifierSubset_KSC(0);
}

// Subset and exclusion mode set after a call act from the next image call.
TEST_F(KscClassifier, SettingsActFromTheNextImageCall) {
    const ksctest::GlyphImage image = ksctest::renderGlyph("서", 40);
    // The box goes in as two packed corners, left with top and right with bottom. The last
    // argument of 0 names no set, so the loaded one is used.
    const auto call = [&](uint16_t *codes, int32_t *scores) {
        return eng::classifyCjkImage_KSC(
            image.rows.data(), eng::packCorner_KSC(image.box[0], image.box[1]),
            eng::packCorner_KSC(image.box[2], image.box[3]), image.bytesPerRow, codes, scores, 0);
    };
    uint16_t codes[50];
    int32_t scores[50];
    ASSERT_EQ(call(codes, scores), 50);
    EXPECT_EQ(codes[0], 0xBCAD);
    eng::setClassifierSubset_KSC(5);
    eng::setClassifierKindExclusion_KSC(1);
    // The loaded set still holds the settings of the last call. These two checks must stand before
    // the next call, which takes the new ones over even though it finds no candidate.
    EXPECT_EQ(eng::classifierSet().subset, 0);
    EXPECT_EQ(eng::classifierSet().exclusion, 0);
    EXPECT_EQ(call(codes, scores), 0) << "subset 5 admits nothing";
    EXPECT_EQ(eng::classifierSet().subset, 5);
    EXPECT_EQ(eng::classifierSet().exclusion, 1);
}

TEST_F(KscClassifier, ImageCallEdgeCases) {
    const ksctest::GlyphImage image = ksctest::renderGlyph("가", 40);
    uint16_t codes[50];
    int32_t scores[50];
    const auto call = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
        return eng::classifyCjkImage_KSC(image.rows.data(), eng::packCorner_KSC(l, t),
                                         eng::packCorner_KSC(r, b), image.bytesPerRow, codes,
                                         scores, 0);
    };
    const auto &box = image.box;
    EXPECT_EQ(call(box[2], box[1], box[0], box[3]), -103) << "right < left";
    EXPECT_EQ(call(box[0], box[3], box[2], box[1]), -103) << "no rows";
    // Right and bottom belong to the box, so equal corners enclose one pixel and are not a size
    // error. What the pixel yields is left open.
    EXPECT_NE(call(box[0], box[1], box[0], box[1]), -103) << "one pixel";
    EXPECT_EQ(call(0, 0, 3, 3), -201) << "blank";
    // Candidates ascend in fine distance (the reported scores need not).
    const int32_t count = call(box[0], box[1], box[2], box[3]);
    ASSERT_EQ(count, 50);
    const Values v = ksctest::projectedValues(image);
    std::vector<int32_t> fine;
    for (int32_t i = 0; i < count; ++i) {
        const auto &set = seededSet().folder.set;
        // The call returns codes, so each is looked up in the code table to get the class number
        // the distance function needs.
        const auto c = static_cast<size_t>(
            std::find(set.codes.begin(), set.codes.end(), codes[i]) - set.codes.begin());
        fine.push_back(eng::classFineDistance(eng::classifierSet(), static_cast<int32_t>(c),
                                              v.data()));
    }
    EXPECT_TRUE(std::is_sorted(fine.begin(), fine.end()));
}

TEST_F(KscClassifier, BoxReaderKeepsSevenAndFillsBlanks) {
    const ksctest::GlyphImage image = ksctest::renderGlyph("金", 48);
    CPict page = pageOf(image);
    RECG recg{};
    std::copy(image.box.begin(), image.box.end(), recg.box);
    ASSERT_EQ(recognizeBoxByClassifier_KSC(&page, &recg), ENG_OK);
    EXPECT_EQ(recg.candCount, 7);
    EXPECT_EQ(recg.code[0], 0xD1D1);

    // Subset 4 lists a single code, so one candidate is real and the other six places must hold
    // the blank code at the largest 16-bit distance.
    eng::setClassifierSubset_KSC(4);
    recg = RECG{};
    std::copy(image.box.begin(), image.box.end(), recg.box);
    ASSERT_EQ(recognizeBoxByClassifier_KSC(&page, &recg), ENG_OK);
    EXPECT_EQ(recg.candCount, 1);
    for (int k = 1; k < 7; ++k) {
        EXPECT_EQ(recg.code[k], 0xA1A1);
        EXPECT_EQ(recg.dist[k], 0x7FFF);
    }

    // The image call answers -201 for a blank box, but the reader succeeds: one candidate, and all
    // CAND_MAX places hold the blank code at 1800, 1900, 2000 and so on.
    recg = RECG{};
    recg.box[0] = recg.box[1] = 0;
    recg.box[2] = recg.box[3] = 3;
    ASSERT_EQ(recognizeBoxByClassifier_KSC(&page, &recg), ENG_OK);
    EXPECT_EQ(recg.candCount, 1);
    for (int k = 0; k < CAND_MAX; ++k) {
        EXPECT_EQ(recg.code[k], 0xA1A1);
        EXPECT_EQ(recg.dist[k], 1800 + 100 * k);
    }

    // No set: the classifier's -501 is the reader's -110.
    eng::destroyCjkClassifierState_KSC();
    recg = RECG{};
    std::copy(image.box.begin(), image.box.end(), recg.box);
    EXPECT_EQ(recognizeBoxByClassifier_KSC(&page, &recg), ENG_ERR_DIC_MEMORY);
}

TEST(KscCodeTables, SequenceTableStartsEmptyAndKindSetZeroIsActive) {
    // A file that cannot be opened is no error: the table is set up empty, with its path
    // remembered, and a lookup in it finds nothing.
    EXPECT_EQ(eng::readTransTable_KSC("/nonexistent/transTbl.lin"), ENG_OK);
    EXPECT_EQ(eng::sequences.count, 0);
    EXPECT_EQ(eng::sequences.capacity, 1024);
    EXPECT_EQ(eng::sequences.path, "/nonexistent/transTbl.lin");
    EXPECT_EQ(eng::findSequence(0x4000), nullptr);

    const KoreanFolder folder("kinds_KRN");
    ASSERT_EQ(InitRecgLibrary_KSC(folder.path().c_str()), ENG_OK);
    // No "charkind.7" exists: the Korean selection opens none and activates set 0.
    EXPECT_EQ(eng::selectCharKindSet_KSC(7), ENG_OK);
    EXPECT_EQ(eng::charKinds.activeNumber, 0);
    EXPECT_NE(eng::charKinds.active, nullptr);
    EXPECT_EQ(eng::charKinds.active, eng::charKinds.sets[0]);
    // The engine's callers of the selection reach the same: the build reads no set file.
    EXPECT_EQ(selectCharKindSet(1200), ENG_OK);
    EXPECT_EQ(eng::charKinds.activeNumber, 0);
    EXPECT_EQ(TerminateRecgLibrary_KSC(), ENG_OK);
}

// The twenty trained glyphs at sizes they were not trained on, through the export, corners in
// either order.
TEST(KscOneChar, TrainedGlyphsComeFirstAtUntrainedSizes) {
    const KoreanFolder folder("onechar_KRN", seededSet().folder);
    // The classifier state is process-wide, and a set still loaded from an earlier test would be
    // kept instead of being read from this folder.
    eng::destroyCjkClassifierState_KSC();
    ASSERT_EQ(InitRecgLibrary_KSC(folder.path().c_str()), ENG_OK);
    for (const auto &g : ksctest::kTrainedGlyphs) {
        for (int32_t size : {40, 56}) {
            SCOPED_TRACE(testing::Message() << g.utf8 << " at " << size);
            const ksctest::GlyphImage image = ksctest::renderGlyph(g.utf8, size);
            CPict page = pageOf(image);
            const auto &b = image.box;
            // The image call refuses reversed corners with -103, so the export has to put them in
            // order before it classifies.
            for (bool reversed : {false, true}) {
                int16_t count = 0, codes[10] = {}, dists[10] = {};
                const int status =
                    reversed ? RecognizeOneChar_KSC(&page, b[2], b[3], b[0], b[1], &count, codes,
                                                    dists)
                             : RecognizeOneChar_KSC(&page, b[0], b[1], b[2], b[3], &count, codes,
                                                    dists);
                ASSERT_EQ(status, ENG_OK);
                ASSERT_GT(count, 0);
                // The export returns codes as signed 16-bit values, and codes with the top bit set
                // come out negative: 0xBCAD reads as -17235. The cast restores the code for the
                // comparison.
                EXPECT_EQ(static_cast<uint16_t>(codes[0]), g.code);
            }
        }
    }
    EXPECT_EQ(TerminateRecgLibrary_KSC(), ENG_OK);
}

}  // namespace
