// The Latin classifier over dictionaries and learned files the writers make: the loader's
// checks, the learned files, the shape table, the candidates of a box and their scaling, the
// dropping of sequence candidates, and the start under refused allocations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bit_images.h"
#include "box_feature_cache.h"
#include "classifier_fixture.h"
#include "datafiles/latin_writer.h"
#include "latin_classifier.h"
#include "classifiers/classifiers_stage.h"
#include "enomen_classify.h"
#include "base/char_records_stage.h"
#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

using datafiles::LatinClass;
using datafiles::LatinDictionary;

// A learned record of the files "quorv10englishlrn.lin" (24 + 4 D bytes).
struct Learned {
    // The declaration order matters: the tests build records as {flags, code, kind, attribute,
    // norm, vec}, so a field moved or inserted here would shift their values without always
    // failing to compile.
    uint32_t flags;
    uint16_t code;
    uint8_t kind, attribute;
    float norm;
    // Must hold as many values as the dictionary's D; learnedBytes writes whatever is here without
    // a check.
    std::vector<float> vec;
};

// Records follow one another with no header or count, so a file's length is all that tells how
// many it holds: with D = 1 a record is 28 bytes and two make 56. The fields are appended one by
// one because a struct holding a vector cannot be copied out as raw bytes.
std::string learnedBytes(const std::vector<Learned> &records) {
    std::string out;
    auto put = [&](const void *p, size_t n) { out.append(static_cast<const char *>(p), n); };
    for (const Learned &r : records) {
        const uint32_t reserved = 0;
        const float parameter = 0.1f;
        put(&r.flags, 4);
        put(&r.code, 2);
        put(&r.kind, 1);
        put(&r.attribute, 1);
        put(&reserved, 4);
        put(&r.norm, 4);
        put(&parameter, 4);
        put(&parameter, 4);
        put(r.vec.data(), 4 * r.vec.size());
    }
    return out;
}

// Built from the iterator range rather than from a C string, so the zero bytes of the binary data
// are kept.
std::string bytes(const std::vector<uint8_t> &v) {
    return {v.begin(), v.end()};
}

// The box every recognition below reads: a solid 10 x 20 block, whose Latin feature's last
// value (the aspect, 20 x 50 / 10) is 100. A dictionary of one projection row picking that
// value (S = 456, L = 1, h1 = 1) projects it to 100^0.7, so a class at kAspect + k lies at
// squared distance k^2.
const float kAspect = static_cast<float>(std::pow(100.0, static_cast<double>(0.7f)));

// Builds a dictionary whose answers can be worked out by hand: each pair is a code and its offset
// k from the block's projected value. Classes keep the order given, which lets a test put the
// farther ones first.
LatinDictionary aspectDictionary(const std::vector<std::pair<uint16_t, float>> &classes) {
    LatinDictionary dic;
    dic.h0 = dic.h1 = 1;
    dic.D = 1;
    dic.S = 456;
    dic.L = 1;
    dic.projection = {{1.0f}};
    // Scaled distance ((d - A) / B x 0.35 x C + E) x 0.8 = d x 0.28 x C.
    dic.A = 0;
    dic.B = 1;
    // Cancels the 0.28, so the reported distance is 100 times the squared one: offset 2 gives 4
    // and is reported as 400, offset 5 gives 25 and is reported as 2500.
    dic.C = 100.0f / 0.28f;
    dic.E = 0;
    for (const auto &[code, offset] : classes) {
        LatinClass c;
        c.code = code;
        c.vec = {kAspect + offset};
        dic.classes.push_back(c);
    }
    return dic;
}

class LatinTest : public ClassifierTest {
protected:
    // The classifier is global state, so whatever was loaded before is freed first. The empty
    // transTbl.lin gives each start a file to open at that path. The block covers columns 5 to 14
    // and rows 4 to 23, both ends included, which makes it 10 x 20.
    void SetUp() override {
        ClassifierTest::SetUp();
        freeEngClassifier();
        folder_.use();
        folder_.write("transTbl.lin", "");
        page_ = vqtest::makeBits(40, 32);
        vqtest::fillBits(*page_, 5, 4, 14, 23);
    }
    // Undoes SetUp in reverse: the classifier goes before the base fixture is torn down.
    void TearDown() override {
        freeEngClassifier();
        ClassifierTest::TearDown();
    }

    // Writes the files and starts the classifier on them, returning its status. With an empty user
    // string no learned file is written, yet its path is still passed, so one left by an earlier
    // start in the same test would be read again; LearnedFiles removes it for that reason.
    int start(const LatinDictionary &dic, const std::string &user = "",
              const std::vector<std::string> &system = {}) {
        folder_.write("quorv10english.lin", bytes(datafiles::latinDictionaryBytes(dic)));
        std::vector<std::string> paths;
        for (size_t i = 0; i < system.size(); ++i) {
            paths.push_back(folder_.file("system" + std::to_string(i) + ".lin"));
            folder_.write("system" + std::to_string(i) + ".lin", system[i]);
        }
        // Collected in a second pass, once paths has stopped growing: a reallocation in the first
        // loop could move the strings and leave earlier c_str() pointers dangling.
        std::vector<const char *> systemPaths;
        for (const auto &p : paths) systemPaths.push_back(p.c_str());
        if (!user.empty()) folder_.write("quorv10englishlrn.lin", user);
        return initEngClassifier(folder_.file("quorv10english.lin").c_str(),
                                 systemPaths.empty() ? nullptr : systemPaths.data(),
                                 static_cast<int>(systemPaths.size()),
                                 folder_.file("quorv10englishlrn.lin").c_str(),
                                 folder_.file("transTbl.lin").c_str());
    }

    // The candidates of the block (box 5, 4 .. 14, 23) read by the Latin classifier.
    RECG read() {
        RECG r{};
        r.box[0] = 5, r.box[1] = 4, r.box[2] = 14, r.box[3] = 23;
        // Marker values that the classifier is not expected to produce here, so a test can tell a
        // position that was written from one left alone, as with code[7] being 0x4242 after a
        // read.
        for (int i = 0; i < CAND_MAX; ++i) r.code[i] = 0x4242, r.dist[i] = 77;
        EXPECT_EQ(recogCharBoxEng(page_.get(), &r, nullptr), 1);
        return r;
    }

    // The state a failed start has to leave behind: the pointers null, no learned records counted
    // and the code table unloaded. A start that fails halfway and keeps one of them makes this
    // false.
    static bool nothingLoaded() {
        return eng::latin.classes == nullptr && eng::latin.projection == nullptr &&
               eng::latin.learned == nullptr && eng::latin.work == nullptr &&
               latinShapeFlags == nullptr && eng::latin.learnedCount == 0 &&
               isCodeTableLoaded() == 0;
    }

    VocabularyFolder folder_;
    vqtest::Pict page_;
};

TEST_F(LatinTest, DimensionBoundsOfTheDictionary) {
    struct Case {
        const char *name;
        int D, S, L;
        int status;
    };
    // The limit of 457 applies to D, to S, to L and to the sum S + L: 1 + 457 is refused although
    // each part passes alone, while 456 + 1 is accepted. 0xFFFF is -1 as a signed 16-bit value and
    // above 457 as an unsigned one.
    const Case cases[] = {
        {"D 458", 458, 0, 1, -128},         {"S 458", 1, 458, 0, -128},
        {"L 458", 1, 0, 458, -128},         {"S + L 458", 1, 1, 457, -128},
        {"D negative", 0xFFFF, 0, 1, -128}, {"D, L 457", 457, 0, 457, 1},
        {"S 457, L 0", 3, 457, 0, 1},       {"S 456, L 1", 2, 456, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LatinDictionary dic;
        dic.D = static_cast<uint16_t>(c.D);
        dic.S = static_cast<uint16_t>(c.S);
        dic.L = static_cast<uint16_t>(c.L);
        LatinClass one;
        one.code = 0x8260;
        dic.classes = {one};
        EXPECT_EQ(start(dic), c.status);
        if (c.status == 1) {
            EXPECT_EQ(eng::latin.dims, c.D);
            EXPECT_EQ(eng::latin.classCount, 1);
        } else {
            EXPECT_TRUE(nothingLoaded());
        }
        // Frees after accepted cases too, so nothingLoaded in a later refused case cannot be upset
        // by an earlier success.
        freeEngClassifier();
    }
}

TEST_F(LatinTest, EveryCutOfTheDictionaryIsAShortRead) {
    LatinDictionary dic = aspectDictionary({{0x8260, 1}, {0x8261, 2}});
    const std::vector<uint8_t> whole = datafiles::latinDictionaryBytes(dic);
    // Stops one byte short of the full file, the only length that would load. Size 0 is included:
    // an empty file counts as a short read, -123, not as a missing one.
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        folder_.write("quorv10english.lin", std::string(whole.begin(), whole.begin() + size));
        EXPECT_EQ(initEngClassifier(folder_.file("quorv10english.lin").c_str(), nullptr, 0, nullptr,
                                    folder_.file("transTbl.lin").c_str()),
                  -123);
        EXPECT_TRUE(nothingLoaded());
    }
    // A file that is not there has its own status, -121, apart from the -123 of a file that ends
    // too early.
    EXPECT_EQ(initEngClassifier(folder_.file("nowhere.lin").c_str(), nullptr, 0, nullptr,
                                folder_.file("transTbl.lin").c_str()),
              -121);
    EXPECT_TRUE(nothingLoaded());
}

TEST_F(LatinTest, ClassNormsAreComputedAndLearnedNormsKept) {
    // Both classes and the learned record share the vector (3, 4), whose length is sqrt(9 + 16) =
    // 5, so the norms that come back show where each was taken from.
    LatinDictionary dic;
    dic.D = 2;
    dic.L = 2;
    dic.projection = datafiles::identityProjection(2);
    LatinClass computed, stored;
    computed.code = 0x8260;
    computed.vec = {3, 4};
    stored.code = 0x8261;
    // Deliberately not the vector's length of 5: reading back 7 proves that a stored norm is not
    // computed over.
    stored.norm = 7;
    stored.vec = {3, 4};
    dic.classes = {computed, stored};
    const std::string user = learnedBytes({{0x8000, 0x8262, 15, 0, 0, {3, 4}}});
    ASSERT_EQ(start(dic, user), 1);
    EXPECT_EQ(eng::latin.classes[0].norm, 5.0f);
    EXPECT_EQ(eng::latin.classes[1].norm, 7.0f);
    ASSERT_EQ(eng::latin.learnedCount, 1);
    // Unlike a class without a norm, a learned record with norm 0 keeps the 0 instead of getting
    // 5.
    EXPECT_EQ(eng::latin.learned[0].norm, 0.0f);
    EXPECT_EQ(eng::latin.learned[0].code, 0x8262);
    EXPECT_EQ(eng::latin.learned[0].kind, 15);
    EXPECT_EQ(eng::latin.learned[0].vec[1], 4.0f);
}

TEST_F(LatinTest, LearnedFiles) {
    const LatinDictionary dic = aspectDictionary({{0x8260, 1}});
    const std::string two = learnedBytes({{0, 0x8270, 1, 0, 0, {1}}, {0, 0x8271, 1, 0, 0, {2}}});
    const std::string one = learnedBytes({{0, 0x8272, 1, 0, 0, {3}}});
    struct Case {
        const char *name;
        std::string user;
        std::vector<std::string> system;
        int count, userStart;
        bool userLoaded, present;
    };
    // A record is 28 bytes here, so the 57 bytes of the user file with an extra "x" and the 27
    // bytes of the cut system file are not whole records and add nothing, while the start still
    // succeeds. System records come first: two files of one record each put userStart at 2. A
    // system file alone sets learnedPresent but not userLoaded.
    const Case cases[] = {
        {"no user file", "", {}, 0, 0, false, false},
        {"user file of a bad size", two + "x", {}, 0, 0, false, false},
        {"user file", two, {}, 2, 0, true, true},
        {"system then user", two, {one, one}, 4, 2, true, true},
        {"system of a bad size", "", {one.substr(1)}, 0, 0, false, false},
        {"system file only", "", {one}, 1, 1, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // start() writes no user file for an empty string, so without this the file of the
        // previous case would be loaded again.
        std::remove(folder_.file("quorv10englishlrn.lin").c_str());
        ASSERT_EQ(start(dic, c.user, c.system), 1);
        EXPECT_EQ(eng::latin.learnedCount, c.count);
        EXPECT_EQ(eng::latin.userStart, c.userStart);
        EXPECT_EQ(eng::latin.userLoaded, c.userLoaded);
        EXPECT_EQ(eng::latin.learnedPresent, c.present);
        // The path is kept even when the file is absent or has a bad size, and freeEngClassifier
        // empties it.
        EXPECT_EQ(eng::latin.userPath, folder_.file("quorv10englishlrn.lin"));
        freeEngClassifier();
        EXPECT_TRUE(eng::latin.userPath.empty());
    }
}

TEST_F(LatinTest, ShapeFlags) {
    // A dictionary without classes still starts, and the shape table is there: it does not depend
    // on which classes are loaded.
    ASSERT_EQ(start(aspectDictionary({})), 1);
    ASSERT_NE(latinShapeFlags, nullptr);
    struct Case {
        const char *glyph;
        uint16_t code, flags;
    };
    // Similar shapes share their flags: １, Ｉ and ｌ have the same four bits. Similar looks are no
    // guarantee, though: ０ has no flags while Ｏ has four, so neither can stand in for the other.
    const Case cases[] = {
        {"０", 0x824F, 0},
        {"１", 0x8250, 0x0001 | 0x0004 | 0x0080 | 0x0800},
        {"９", 0x8258, 0x0001 | 0x0004},
        {"Ａ", 0x8260, 0x0001 | 0x0004 | 0x0200},
        {"Ｉ", 0x8268, 0x0001 | 0x0004 | 0x0080 | 0x0800},
        {"Ｊ", 0x8269, 0x0001 | 0x0004},
        {"Ｏ", 0x826E, 0x0001 | 0x0004 | 0x0020 | 0x0200},
        {"ａ", 0x8281, 0x0002 | 0x0004 | 0x0400},
        {"ｇ", 0x8287, 0x0002 | 0x0008},
        {"ｉ", 0x8289, 0x0004 | 0x0080 | 0x0800},
        {"ｌ", 0x828C, 0x0001 | 0x0004 | 0x0080 | 0x0800},
        {"ｍ", 0x828D, 0x0002 | 0x0004 | 0x0010 | 0x0200 | 0x0400},
        {"ｙ", 0x8299, 0x0002 | 0x0008 | 0x0010},
        {"，", 0x8143, 0x0040 | 0x0080},
        {"！", 0x8149, 0x0800 | 0x1000},
        {"（", 0x8169, 0x0800 | 0x1000},
        {"「", 0x8175, 0x1000},
        {"●", 0x819C, 0x1000},
        {"あ", 0x82A0, 0},
        {"亜", 0x889F, 0},  // past the table
    };
    for (const Case &c : cases) EXPECT_EQ(getLatinShapeFlags(c.code), c.flags) << c.glyph;
    // Bit 0x0100 is set in no entry of the table, not just in the glyphs listed above.
    for (int i = 0; i < LATIN_SHAPE_COUNT; ++i) EXPECT_EQ(latinShapeFlags[i] & 0x0100, 0) << i;
}

TEST_F(LatinTest, BlankAndExcludedBoxes) {
    ASSERT_EQ(start(aspectDictionary({{0x8260, 1}, {0x8261, 2}})), 1);
    // Left edge 14 lies beyond right edge 5, so the box has no width. It is answered with status 1
    // and blanks rather than an error. recgWordB starts at 1 so that its clearing can be seen.
    RECG reversed{};
    reversed.box[0] = 14, reversed.box[1] = 4, reversed.box[2] = 5, reversed.box[3] = 23;
    reversed.recgWordB = 1;
    EXPECT_EQ(recogCharBoxEng(page_.get(), &reversed, nullptr), 1);
    EXPECT_EQ(reversed.candCount, 1);
    // Here all CAND_MAX positions are filled, with rising distances: 1800, 1900, 2000 and so on.
    // The excluded box below fills only seven, each with 0x7FFF.
    for (int i = 0; i < CAND_MAX; ++i) {
        EXPECT_EQ(reversed.code[i], 0x8140);
        EXPECT_EQ(reversed.dist[i], 1800 + 100 * i);
    }
    EXPECT_EQ(reversed.recgWordB, 0);

    // A kind set of the digits alone excludes both classes.
    folder_.write("charkind.5", "(0x824F-0x8258)");
    ASSERT_EQ(selectCharKindSet(5), 1);
    const RECG r = read();
    EXPECT_EQ(r.candCount, 1);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(r.code[i], 0x8140) << i;
        EXPECT_EQ(r.dist[i], 0x7FFF) << i;
        EXPECT_EQ(r.candFlag[i], 0) << i;
    }
    EXPECT_EQ(r.code[7], 0x4242);  // beyond the seven positions: left as it was
    EXPECT_EQ(r.recgWordB, 0);
}

// A box read again (here, and as the same pixels elsewhere on the page) takes its kept
// features and reads as before; a restarted classifier with another projection computes them
// afresh.
TEST_F(LatinTest, ABoxReadAgainReadsAsBefore) {
    // Compares the full arrays, including the positions past the candidates. That works because
    // read() puts the same marker values there each time; candidate flags are not compared.
    auto same = [](const RECG &a, const RECG &b) {
        return a.candCount == b.candCount && std::memcmp(a.code, b.code, sizeof a.code) == 0 &&
               std::memcmp(a.dist, b.dist, sizeof a.dist) == 0;
    };
    ASSERT_EQ(start(aspectDictionary({{0x8260, 3}, {0x8261, 5}})), 1);
    const RECG first = read();
    EXPECT_TRUE(same(first, read()));
    // Clears the page and draws the block again as it was. The ink starts at column 17, outside
    // the box's right edge at 14, so it must not change the answer.
    vqtest::fillBits(*page_, 0, 0, 39, 31, false);
    vqtest::fillBits(*page_, 5, 4, 14, 23);
    vqtest::fillBits(*page_, 17, 0, 39, 31); /* ink beside the box */
    EXPECT_TRUE(same(first, read()));
    freeEngClassifier();
    LatinDictionary halved = aspectDictionary({{0x8260, 3}, {0x8261, 5}});
    // The classes stay where they were while the block now projects elsewhere, so the first
    // distances of 900 and 2500 can no longer be right. Features kept from before the restart
    // would bring them back and fail the next check.
    halved.projection = {{0.5f}};
    ASSERT_EQ(start(halved), 1);
    const RECG restarted = read();
    EXPECT_FALSE(same(first, restarted));
    // With the cache emptied, this read computes everything anew; its agreement shows that the
    // restarted answer was not built on old features.
    eng::latinBoxFeatures().clear();
    EXPECT_TRUE(same(restarted, read()));
}

TEST_F(LatinTest, CandidatesOneACodeScaledAndCut) {
    struct Case {
        const char *name;
        std::vector<std::pair<uint16_t, float>> classes;
        std::vector<uint16_t> codes;
        std::vector<int16_t> dists;  // -1: not checked
    };
    // Distances are 100 k^2. In the first case offsets 10 and 1 share a code: 10000 gives way to
    // 100. In the second, 0.05 gives 0.25, raised to 1, and 400 gives 16000000, cut to 0x7FFF. In
    // the third the farthest class comes first, so the order has to come from sorting, and offsets
    // 5 and 6 are left out.
    const Case cases[] = {
        // The nearer class of Ａ keeps the slot; the farther one leaves none behind.
        {"two classes of one code",
         {{0x8260, 10}, {0x8261, 5}, {0x8260, 1}},
         {0x8260, 0x8261},
         {100, 2500}},
        // d x 100 below 1 is written 1; above 32767, 0x7FFF.
        {"clamped", {{0x8260, 0.05f}, {0x8261, 400}}, {0x8260, 0x8261}, {1, 0x7FFF}},
        {"seven found, five written",
         {{0x8266, 6},
          {0x8260, 0},
          {0x8261, 1},
          {0x8262, 2},
          {0x8263, 3},
          {0x8264, 4},
          {0x8265, 5}},
         {0x8260, 0x8261, 0x8262, 0x8263, 0x8264},
         {1, 100, 400, 900, 1600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(start(aspectDictionary(c.classes)), 1);
        const RECG r = read();
        ASSERT_EQ(r.candCount, static_cast<int16_t>(c.codes.size()));
        for (size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(r.code[i], c.codes[i]) << i;
            // One unit of slack absorbs float rounding in the projection and scaling; the clamped
            // values 1 and 0x7FFF must match exactly.
            EXPECT_NEAR(r.dist[i], c.dists[i], c.dists[i] > 1 && c.dists[i] < 0x7FFF ? 1 : 0) << i;
            EXPECT_EQ(r.candFlag[i], 0);
        }
        // Positions after the candidates up to the seventh are overwritten with blanks, and
        // code[7] keeps the marker from read().
        for (size_t i = c.codes.size(); i < 7; ++i) {
            EXPECT_EQ(r.code[i], 0x8140) << i;
            EXPECT_EQ(r.dist[i], 0x7FFF) << i;
        }
        EXPECT_EQ(r.code[7], 0x4242);
        freeEngClassifier();
    }
}

TEST_F(LatinTest, LearnedTemplatesAndSequenceCandidates) {
    // Learned templates pass the kind set (the default one allows no sequence code); one
    // nearer than every class marks the top, unusable ones are passed over, and a sequence
    // candidate after the first is dropped.
    const LatinDictionary dic = aspectDictionary({{0x8260, 2}, {0x8261, 3}});
    // Usable records give 100 for 0x8270 and 225 for 0x0101, against 400 and 900 for the classes.
    // The three records at offset 0 would come first if they were used; flags 0x4000 and 0x2000
    // and kind 0 each rule one out. The sequence candidate would be second and is dropped, leaving
    // three.
    const std::string user = learnedBytes({{0x8000, 0x8270, 15, 0, 0, {kAspect + 1}},
                                           {0x4000, 0x8271, 15, 0, 0, {kAspect}},
                                           {0x2000, 0x8272, 15, 0, 0, {kAspect}},
                                           {0x8000, 0x8273, 0, 0, 0, {kAspect}},
                                           {0, 0x0101, 15, 0x20, 0, {kAspect + 1.5f}}});
    ASSERT_EQ(start(dic, user), 1);
    RECG r = read();
    ASSERT_EQ(r.candCount, 3);
    EXPECT_EQ(r.code[0], 0x8270);
    EXPECT_EQ(r.code[1], 0x8260);
    EXPECT_EQ(r.code[2], 0x8261);
    EXPECT_EQ(r.code[3], 0x8140);
    EXPECT_EQ(r.recgWordB & 1, 1);

    // A sequence code first keeps the whole list and its flag.
    freeEngClassifier();
    // This start overwrites the learned file, so only the one sequence record remains. At offset 0
    // it comes before the class at 400.
    ASSERT_EQ(
        start(aspectDictionary({{0x8260, 2}}), learnedBytes({{0, 0x0101, 15, 0x20, 0, {kAspect}}})),
        1);
    r = read();
    EXPECT_EQ(r.candCount, 2);
    EXPECT_EQ(r.code[0], 0x0101);
    EXPECT_EQ(r.candFlag[0], 1);
    EXPECT_EQ(r.code[1], 0x8260);
    // Being a learned record nearer than the class is not enough to set bit 0: the top record
    // above carried flag 0x8000, this one is a sequence with flags 0.
    EXPECT_EQ(r.recgWordB & 1, 0);
}

TEST(DropFlaggedCands, Table) {
    struct Case {
        const char *name;
        int16_t count;
        std::vector<uint8_t> flags;
        int16_t wantCount;
        std::vector<uint16_t> wantCodes;  // positions 0 .. 6
    };
    const uint16_t B = 0x8140;
    // A flag on the first candidate leaves everything as it was, even positions 4 to 6 beyond the
    // count. Otherwise later flagged candidates go, the rest close up and the remaining places of
    // the seven become blanks: flags 0 1 0 1 keep codes 1 and 3. A flag beyond the count has no
    // effect on it, and a count of 0 comes back as 1 with the first code kept.
    const Case cases[] = {
        {"first flagged", 4, {1, 0, 1, 0}, 4, {1, 2, 3, 4, 5, 6, 7}},
        {"flags 0 1 0 1", 4, {0, 1, 0, 1}, 2, {1, 3, B, B, B, B, B}},
        {"none flagged", 3, {0, 0, 0}, 3, {1, 2, 3, B, B, B, B}},
        {"one candidate", 1, {0, 1}, 1, {1, B, B, B, B, B, B}},
        {"no candidate", 0, {}, 1, {1, B, B, B, B, B, B}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RECG r{};
        for (int i = 0; i < CAND_MAX; ++i) {
            // Each code is its original position plus one, so the expected lists show directly
            // which candidates survived and in what order.
            r.code[i] = static_cast<uint16_t>(i + 1);
            r.dist[i] = static_cast<int16_t>(10 * (i + 1));
        }
        for (size_t i = 0; i < c.flags.size(); ++i) r.candFlag[i] = c.flags[i];
        r.candCount = c.count;
        EXPECT_EQ(dropFlaggedCands(&r), 0);
        EXPECT_EQ(r.candCount, c.wantCount);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(r.code[i], c.wantCodes[i]) << i;
            if (c.wantCodes[i] == B) {
                EXPECT_EQ(r.dist[i], 0x7FFF) << i;
            }
        }
        // The flags are cleared over all CAND_MAX positions unless the first was set, in which
        // case they stay with the untouched list.
        if (c.flags.empty() || c.flags[0] != 1) {
            for (int i = 0; i < CAND_MAX; ++i) EXPECT_EQ(r.candFlag[i], 0) << i;
        }
        // Position 7 lies outside the seven that are rewritten, so it keeps its code in every
        // case.
        EXPECT_EQ(r.code[7], 8);
    }
    EXPECT_EQ(dropFlaggedCands(nullptr), 0);
}

TEST(LatinDistance, StopsOnceTheBoundIsReached) {
    // The squared differences are 1, 4, 1, 1, 1, 1, 1, summing to 10. Seven values make two
    // leading ones, with the bound tested after each, and one group of five, so each stopping
    // point can be reached.
    const float p[7] = {0, 0, 0, 0, 0, 0, 0};
    const float q[7] = {1, 2, 1, 1, 1, 1, 1};
    EXPECT_EQ(eng::latinDistance(p, q, 7, 100), 10.0f);
    // A bound of 0 is already met by the empty sum, so nothing is added.
    EXPECT_EQ(eng::latinDistance(p, q, 7, 0), 0.0f);
    EXPECT_EQ(eng::latinDistance(p, q, 7, 5), 5.0f);  // the two leading values, then stop
    // The first value alone gives 1 and meets the bound, so the 4 is not added. The result is the
    // sum so far, not the bound: with 6 below, the sum is 5 before the group and 10 after it,
    // above the bound.
    EXPECT_EQ(eng::latinDistance(p, q, 7, 1), 1.0f);
    EXPECT_EQ(eng::latinDistance(p, q, 7, 6), 10.0f);  // the group of five is added whole
}

TEST_F(LatinTest, NotLoaded) {
    RECG r{};
    // A well-formed box, so the -110 comes from the missing dictionary and not from the box.
    r.box[2] = 10, r.box[3] = 10;
    EXPECT_EQ(recogCharBoxEng(page_.get(), &r, nullptr), -110);
    // １ has flags once the table is loaded; without it the answer is 0 rather than a read through
    // a null pointer.
    EXPECT_EQ(getLatinShapeFlags(0x8250), 0);
    freeEngClassifier();  // twice is safe
}

#ifdef VQ_FAULT_INJECTION
TEST_F(LatinTest, EveryRefusedAllocationOfTheStart) {
    const LatinDictionary dic = aspectDictionary({{0x8260, 1}, {0x8261, 2}, {0x8262, 3}});
    // The files are written once, outside the repeated call, since each attempt only reads them.
    folder_.write("quorv10english.lin", bytes(datafiles::latinDictionaryBytes(dic)));
    folder_.write("quorv10englishlrn.lin",
                  learnedBytes({{0, 0x8270, 1, 0, 0, {1}}, {0, 0x8271, 1, 0, 0, {2}}}));
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        200, 1,
        [&] {
            return static_cast<int16_t>(
                initEngClassifier(folder_.file("quorv10english.lin").c_str(), nullptr, 0,
                                  folder_.file("quorv10englishlrn.lin").c_str(),
                                  folder_.file("transTbl.lin").c_str()));
        },
        [&](int16_t s, long) {
            // Each refusal must surface as one of the two allocation statuses and leave nothing
            // loaded, or the next attempt would begin from a half-built classifier.
            ++refusals;
            EXPECT_TRUE(s == -110 || s == -111) << s;
            EXPECT_TRUE(nothingLoaded());
        });
    EXPECT_EQ(status, 1);
    // Guards against a test that passes without testing: if refusals never reached the loader, the
    // first attempt would succeed and the checks above would not run.
    EXPECT_GT(refusals, 10);
    // The start that finally succeeds has both learned records, so the earlier failures did not
    // make it skip the learned file.
    EXPECT_EQ(eng::latin.learnedCount, 2);
}
#endif

}  // namespace
