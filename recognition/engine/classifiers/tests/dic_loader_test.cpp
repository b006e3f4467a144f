// The main classifier's loader over data folders the writers make: the same recognition as the
// dictionaries built in memory, the checks of every file, and the release on every failure.
#include <cmath>
#include <cstring>

#include "classifier_fixture.h"
#include "dic_builder.h"
#include "dic_files.h"
#include "enomen.h"
#include "learned_store.h"
#include "classifiers/classifiers_stage.h"
#include "vkt_data_errors.h"
#include "base/char_records_stage.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using datafiles::ClassifierFolder;
using dicfiles::DataFolder;

// Writes the classifier's files into a temporary folder, loads them into the global eng::dics and
// checks what the load brought. Most tests go through loadEdited, which changes a small dictionary
// as records before it is written; the refusal tests also damage the written files themselves. The
// round trip instead reads rendered glyphs with dictionaries built in memory, releases them, and
// expects the same readings from the files. Since the dictionaries are global, TearDown frees them
// before the base fixture's own teardown, while folder_ still exists.
class LoaderTest : public ClassifierTest {
protected:
    void TearDown() override {
        freeTemplateDics();
        ClassifierTest::TearDown();
    }
    // Writes the files, changed by edit, and loads them.
    template <class Edit>
    int loadEdited(Edit edit) {
        // Each call starts from a fresh small dictionary, so edits do not add up. The written
        // folder stays, which lets a test replace one file afterwards and call folder_.load()
        // again.
        ClassifierFolder files = dicfiles::smallDictionary();
        edit(files);
        folder_.fill(files);
        return folder_.load();
    }
    DataFolder folder_;
};

struct Reading {
    int16_t count;
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists;
    // Compares count, codes and distances exactly, so two readings that agree on the codes but
    // differ by 1 in a distance are unequal.
    bool operator==(const Reading &) const = default;
};

// Reads the sample's box through recogCharBox. The zoom mode is set before every reading, so the
// readings before the release and after the reload run under the same one.
Reading readBox(const dicbuild::Sample &s) {
    RECG r{};
    std::copy(s.box, s.box + 4, r.box);
    CPict page = *s.page;
    setCharZoomMode(2);
    EXPECT_EQ(recogCharBox(&page, &r, nullptr, 3), 1);
    // The pointer pairs act as iterator ranges: with candCount 3, entries 0 to 2 of code and dist
    // are copied and the rest of the arrays is left out.
    return {r.candCount, {r.code, r.code + r.candCount}, {r.dist, r.dist + r.candCount}};
}

Reading readOneChar(const dicbuild::Sample &s) {
    Reading out{};
    int16_t codes[CAND_MAX], dists[CAND_MAX];
    CPict page = *s.page;
    EXPECT_EQ(
        RecognizeOneChar(&page, s.box[0], s.box[1], s.box[2], s.box[3], &out.count, codes, dists),
        1);
    for (int16_t i = 0; i < out.count; ++i) {
        // RecognizeOneChar delivers the codes as signed 16-bit values, so 0x82A0 arrives as
        // -32096; the cast brings back 33440, which compares equal to the code from recogCharBox.
        out.codes.push_back(static_cast<uint16_t>(codes[i]));
        out.dists.push_back(dists[i]);
    }
    return out;
}

const char kGlyphs[] = "あいうかきくさしすたちつ山田中本東京会社電話０１２";

TEST_F(LoaderTest, WrittenDictionariesReadAsTheInMemoryOnes) {
    const auto glyphs = dicbuild::splitGlyphs(kGlyphs);
    const auto dict = dicbuild::renderGlyphs(glyphs, 40);
    if (dict.empty()) GTEST_SKIP() << "IPAGothic is not installed";
    const auto tests = dicbuild::renderGlyphs(glyphs, 30);
    dicbuild::Options o;
    o.level = 3;
    ASSERT_TRUE(dicbuild::build(dict, o));
    // Must come before the release below, because it makes the files from what eng::dics holds
    // now.
    const ClassifierFolder files = dicfiles::fromDics();
    folder_.fill(files);
    // The expected readings need the code property table too. It is built from the folder's
    // sequence file, hence after fill, and from the dictionaries still in memory.
    ASSERT_EQ(
        eng::buildCodePropertyTable(folder_.file("transTbl.lin").c_str(), eng::dics.blue,
                                    eng::dics.blueCount, eng::dics.fine, eng::dics.fineCount, 1),
        1);
    std::vector<Reading> expected;
    for (const auto &s : tests) expected.push_back(readBox(s));
    // From here on neither the dictionaries nor the code table are in memory, so the readings that
    // follow can come only from the files.
    eng::releaseTemplateDics();
    eng::freeCodeTables();

    ASSERT_EQ(folder_.load(), 1);
    EXPECT_EQ(getRecgLevel(), 3);
    EXPECT_EQ(isCodeTableLoaded(), 1);
    for (size_t i = 0; i < tests.size(); ++i) {
        EXPECT_EQ(readBox(tests[i]), expected[i]) << glyphs[i];
    }
    freeTemplateDics();
    EXPECT_EQ(eng::dics.blue, nullptr);
    EXPECT_EQ(isCodeTableLoaded(), 0);

    // The engine's start on the folder, given with and without its final "/".
    const std::string bare = folder_.path().substr(0, folder_.path().size() - 1);
    for (const std::string &given : {bare, folder_.path()}) {
        SCOPED_TRACE(given);
        ASSERT_EQ(InitRecgLibrary(given.c_str()), 1);
        for (size_t i = 0; i < tests.size(); ++i) {
            // The expected values came from recogCharBox, so this also asks that RecognizeOneChar
            // gives the same codes and distances as the direct call.
            EXPECT_EQ(readOneChar(tests[i]), expected[i]) << glyphs[i];
        }
        // Ending inside the loop makes the second spelling of the path start from an ended library
        // and not from the first one's dictionaries.
        EXPECT_EQ(TerminateRecgLibrary(), 1);
    }
}

TEST_F(LoaderTest, SmallDictionaryInMemory) {
    ASSERT_EQ(loadEdited([](ClassifierFolder &f) {
                  f.blue[3].sizeClass = 0;
                  f.blue[4].norm = 7.5f;
                  // 65535 entries cover the codes 0 to 0xFFFE. The entry for 0xFFFF has no byte in
                  // the file and is expected to read 0 below.
                  f.secondOpinion.assign(65535, 0);
                  f.secondOpinion[0x82A0] = 1;
                  f.fine.G1 = 10;
                  f.fine.G2 = 20;
              }),
              1);
    using eng::dics;
    EXPECT_EQ(dics.redCount, 4);
    EXPECT_EQ(dics.greenCount, 8);
    EXPECT_EQ(dics.blueCount, 12);
    // A size class of 0 in the file becomes 15 in memory.
    EXPECT_EQ(dics.blue[3].sizeClass, 15);
    EXPECT_EQ(dics.blue[4].norm, 7.5f);
    // The norm of 7.5 given to template 4 is kept as it stands, while that of template 5 must
    // equal the root of its vector's dot product with itself.
    const float computed = std::sqrt(
        static_cast<float>(eng::dotBytes(COARSE_FEATURE_SIZE, dics.blue[5].vec, dics.blue[5].vec)));
    EXPECT_EQ(dics.blue[5].norm, computed);
    // The product is taken in double and then narrowed; the comparison is exact, so a product with
    // 0.9f could differ in the last bit.
    EXPECT_EQ(dics.G1, static_cast<float>(10.0f * 0.9));
    EXPECT_EQ(dics.G2, static_cast<float>(20.0f * 0.9));
    EXPECT_EQ(dics.secondOpinion[0x82A0], 1);
    EXPECT_EQ(dics.secondOpinion[0xFFFF], 0);
    // The first-link index and the stop record after the sorted links.
    ASSERT_NE(dics.redFirst, nullptr);
    // Each of the 4 red records needs a first link, as its slot is dereferenced here. Slot 4, one
    // past the last record, holds null.
    for (uint32_t r = 0; r < 4; ++r) EXPECT_EQ(dics.redFirst[r]->parent, r);
    EXPECT_EQ(dics.redFirst[4], nullptr);
    // The leaves by group with their index.
    for (int32_t i = 0; i < dics.leafCount; ++i) {
        EXPECT_EQ(dics.firstLeaf[dics.leaves[i].group]->group, dics.leaves[i].group);
    }
    // Fine templates, norms computed, and the typical sizes with the small kana.
    EXPECT_EQ(dics.D, 4);
    // The squares of template 2 sum to 33, so its norm is about 5.745.
    EXPECT_EQ(dics.fine[2].norm, std::sqrt(4.0f + 4 + 9 + 16));
    EXPECT_EQ(getCodeWidthRatio(0x82A0), 90);
    EXPECT_EQ(getCodeHeightRatio(0x82A0), 80);
    EXPECT_EQ(getCodeWidthRatio(0x82A2), 100);
    EXPECT_EQ(getCodeWidthRatio(0x829F), 50);
    EXPECT_EQ(getCodeHeightRatio(0x8396), 50);
    EXPECT_EQ(getCodeWidthRatio(0x82C1), 50);
    EXPECT_EQ(getCodeHeightRatio(0x82C1), 40);
    // The pair table.
    EXPECT_EQ(dics.pairs.indexCount, 1);
    EXPECT_EQ(dics.pairs.levelCount[0], 2);
    EXPECT_EQ(dics.pairs.levelCount[1], 1);
    EXPECT_EQ(dics.pairs.sequences[0].length, 2);
}

TEST_F(LoaderTest, FineTemplatesOfOneCodeInTwoRunsIndexTheFirstRun) {
    ASSERT_EQ(loadEdited([](ClassifierFolder &f) {
                  // Positions 0 to 5. The run of 0x82A2 at 1 and 2 gives first 1 and count 2; its
                  // return at 4 is not counted, nor is that of 0x82A0 at 5.
                  const uint16_t codes[] = {0x82A0, 0x82A2, 0x82A2, 0x82A4, 0x82A2, 0x82A0};
                  f.fine.templates.clear();
                  for (uint16_t c : codes)
                      f.fine.templates.push_back({c, 15, 0, 0, 1, {1, 0, 0, 0}});
              }),
              1);
    const eng::CodeIndexEntry *index = eng::dics.codeIndex;
    EXPECT_EQ(index[0x82A0].first, 0);
    EXPECT_EQ(index[0x82A0].count, 1);
    EXPECT_EQ(index[0x82A2].first, 1);
    EXPECT_EQ(index[0x82A2].count, 2);
    EXPECT_EQ(index[0x82A4].first, 3);
    EXPECT_EQ(index[0x82A4].count, 1);
}

TEST_F(LoaderTest, AnEmptyRedFileGivesNoCandidate) {
    ASSERT_EQ(loadEdited([](ClassifierFolder &f) {
                  // The red links go with the red records, since a link naming a record that its
                  // file does not hold is refused.
                  f.red.clear();
                  f.redLinks.clear();
              }),
              1);
    EXPECT_EQ(eng::dics.redCount, 0);
    auto page = vqtest::makeImage(40, 40, 1);
    // Byte 2 of a 1-bit row holds the pixels 16 to 23, so the ink fills the box (16, 8) to (23,
    // 31) exactly, both corners included.
    for (int y = 8; y < 32; ++y) page.row(y)[2] = 0xFF;
    RECG r{};
    r.box[0] = 16;
    r.box[1] = 8;
    r.box[2] = 23;
    r.box[3] = 31;
    CPict p = *page;
    ASSERT_EQ(recogCharBox(&p, &r, nullptr, 3), 1);
    // Recognition still succeeds without a candidate, and the first code is then 0x8140, the
    // full-width space in Shift_JIS.
    EXPECT_EQ(r.code[0], 0x8140);
}

// The first half of a file's records (a file cut to a whole number of records).
template <class Record>
std::vector<Record> firstHalf(const std::vector<Record> &records) {
    return std::vector<Record>(records.begin(), records.begin() + records.size() / 2);
}

// Each edit of a valid folder and the status of its load.
struct BadFile {
    // Serves as the trace in failure messages, but the refusal test also compares it to find the
    // gold row, so that text must change in both places.
    const char *what;
    int status;
    void (*edit)(ClassifierFolder &, DataFolder &);
};

const BadFile kBadFiles[] = {
    {"KwCharTbl of 65534 bytes", -123,
     [](ClassifierFolder &, DataFolder &d) { d.write("KwCharTbl.dat", std::string(65534, '\0')); }},
    {"purple D 457", -128, [](ClassifierFolder &f, DataFolder &) { f.fine.D = 457; }},
    {"purple S 1 and F 456", -128,
     [](ClassifierFolder &f, DataFolder &) {
         // S and F are limited by their sum: 1 + 456 is 457, one above the 456 that
         // BoundaryFilesLoad accepts as 6 + 450.
         f.fine.S = 1;
         f.fine.F = 456;
     }},
    {"purple F 457", -128, [](ClassifierFolder &f, DataFolder &) { f.fine.F = 457; }},
    {"purple cut short", -123,
     [](ClassifierFolder &f, DataFolder &d) {
         auto bytes = datafiles::fineFileBytes(f.fine);
         bytes.resize(bytes.size() - 3);
         d.write("quorv10purple.lin", bytes);
     }},
    {"a typical size of code 0x813F", -123,
     [](ClassifierFolder &f, DataFolder &) {
         f.fine.sizes.push_back({0x813F, 50, 50});
     }},
    {"a link file of 10 bytes", -128,
     [](ClassifierFolder &, DataFolder &d) {
         // A link record takes 12 bytes, so 10 bytes are no whole number of links.
         d.write("quorv10redspl.lin", std::string(10, '\0'));
     }},
    {"a blue file of 219 bytes", -128,
     [](ClassifierFolder &, DataFolder &d) { d.write("quorv10blue.lin", std::string(219, '\0')); }},
    {"a green leaf file of 13 bytes", -128,
     [](ClassifierFolder &, DataFolder &d) {
         d.write("quorv10greenspl.lin", std::string(13, '\0'));
     }},
    {"no yellow file", -121,
     [](ClassifierFolder &, DataFolder &d) { d.remove("quorv10yellow.lin"); }},
    {"no sequence file", -121, [](ClassifierFolder &, DataFolder &d) { d.remove("transTbl.lin"); }},
    {"a pair table of 21 levels", -128,
     [](ClassifierFolder &f, DataFolder &) { f.pairs.forward.resize(21); }},
    {"a pair range past its level", -128,
     [](ClassifierFolder &f, DataFolder &) { f.pairs.forward[0][0].count = 2; }},
    {"a pair index range past level 0", -128,
     [](ClassifierFolder &f, DataFolder &) { f.pairs.index[0].backwardStart = 1; }},
    {"a terminal entry past the results", -128,
     [](ClassifierFolder &f, DataFolder &) { f.pairs.backward[0][0].count = -2; }},
    {"a result past the sequences", -128,
     [](ClassifierFolder &f, DataFolder &) { f.pairs.results[1] = 1; }},
    {"a pair table cut short", -123,
     [](ClassifierFolder &f, DataFolder &d) {
         auto bytes = datafiles::pairTableBytes(f.pairs);
         bytes.resize(bytes.size() - 1);
         d.write("quorv10deepblue.lin", bytes);
     }},
    {"a pair table promising 2^30 sequences", -123,
     [](ClassifierFolder &f, DataFolder &d) {
         auto bytes = datafiles::pairTableBytes(f.pairs);
         const int32_t huge = 1 << 30;
         // The count lies 12 bytes before the end, so more sequences in the small pair table would
         // move it. The expected status is that of a file cut short, not of a refused allocation.
         std::memcpy(&bytes[bytes.size() - 12], &huge, 4);
         d.write("quorv10deepblue.lin", bytes);
     }},
    {"learned templates without their leaf file", -121,
     [](ClassifierFolder &f, DataFolder &) {
         f.learned = std::vector<datafiles::CoarseTemplate>{};
     }},
    {"no gold model", -101, [](ClassifierFolder &, DataFolder &d) { d.remove("quorv10gold.lin"); }},
    // Files without a header, cut to a whole number of records or zeroed: found by what the
    // other files say of them.
    {"a green file cut to half", -128,
     [](ClassifierFolder &f, DataFolder &d) {
         // 4 of the 8 records remain, 800 bytes at 200 each, so the size alone looks right; the
         // yellow links to the missing records give it away.
         d.write("quorv10green.lin", datafiles::prototypeFileBytes(firstHalf(f.green)));
     }},
    {"a yellow file cut to half", -128,
     [](ClassifierFolder &f, DataFolder &d) {
         d.write("quorv10yellow.lin", datafiles::prototypeFileBytes(firstHalf(f.yellow)));
     }},
    {"a red link file cut to half", -128,
     [](ClassifierFolder &f, DataFolder &d) {
         d.write("quorv10redspl.lin", datafiles::linkFileBytes(firstHalf(f.redLinks)));
     }},
    {"a zeroed yellow link file", -128,
     [](ClassifierFolder &f, DataFolder &d) {
         d.write("quorv10yellowspl.lin", std::string(12 * f.yellowLinks.size(), '\0'));
     }},
    {"a zeroed red file", -128,
     [](ClassifierFolder &f, DataFolder &d) {
         d.write("quorv10red.lin", std::string(200 * f.red.size(), '\0'));
     }},
    {"a zeroed blue file", -128,
     [](ClassifierFolder &f, DataFolder &d) {
         d.write("quorv10blue.lin", std::string(220 * f.blue.size(), '\0'));
     }},
};

// The refusal of a damaged tree names the file that holds too little, or the link file that
// leaves prototypes out, with its size.
TEST_F(LoaderTest, RefusalsNameTheFileAndWhy) {
    struct Case {
        const char *file;
        std::vector<uint8_t> (*bytes)(const ClassifierFolder &);
        // Only the beginning of the message, so the number of the offending record can follow it.
        const char *reason;
    };
    const Case cases[] = {
        {"quorv10green.lin",
         [](const ClassifierFolder &f) {
             return datafiles::prototypeFileBytes(firstHalf(f.green));
         },
         "quorv10green.lin: 800 bytes (4 records), but quorv10yellowspl.lin links record "},
        {"quorv10redspl.lin",
         [](const ClassifierFolder &f) { return std::vector<uint8_t>(12 * f.redLinks.size(), 0); },
         "quorv10redspl.lin: "},
        {"quorv10blue.lin",
         [](const ClassifierFolder &f) { return std::vector<uint8_t>(220 * f.blue.size(), 0); },
         "quorv10blue.lin: template 0 has the code 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ClassifierFolder files = dicfiles::smallDictionary();
        DataFolder folder;
        folder.fill(files);
        folder.write(c.file, c.bytes(files));
        EXPECT_EQ(folder.load(), -128);
        // rfind from position 0 can match only at the start: it gives 0 when the message begins
        // with the reason and npos otherwise.
        EXPECT_EQ(std::string(vktDataFileError()).rfind(c.reason, 0), 0u) << vktDataFileError();
    }
    // A whole folder leaves no reason behind.
    ClassifierFolder files = dicfiles::smallDictionary();
    DataFolder folder;
    folder.fill(files);
    EXPECT_EQ(folder.load(), 1);
    // The refusals above left a message, which a load that succeeds must clear.
    EXPECT_STREQ(vktDataFileError(), "");
}

TEST_F(LoaderTest, BadFilesAreRefusedAndNothingStays) {
    for (const BadFile &bad : kBadFiles) {
        SCOPED_TRACE(bad.what);
        ClassifierFolder files = dicfiles::smallDictionary();
        DataFolder folder;
        // Edits of the records come before the writing, edits of files after it.
        bad.edit(files, folder);
        folder.fill(files);
        // Every row's edit runs twice and must bear it. File edits of the first run are
        // overwritten by fill, and record edits of this second run, such as another push_back, no
        // longer reach the files.
        bad.edit(files, folder);
        if (std::string(bad.what) == "no gold model") clsdouble::state().goldInit = -101;
        EXPECT_EQ(folder.load(), bad.status);
        // Put back before the next row, whose load would otherwise meet the gold failure. The
        // status check above is an EXPECT, so this line is reached even when it fails.
        clsdouble::state().goldInit = 0;
        EXPECT_EQ(eng::dics.red, nullptr);
        EXPECT_EQ(eng::dics.blue, nullptr);
        EXPECT_EQ(eng::dics.leaves, nullptr);
        EXPECT_EQ(eng::dics.pairs.index, nullptr);
        EXPECT_EQ(eng::dics.fine, nullptr);
        EXPECT_FALSE(eng::dics.workReady);
        EXPECT_EQ(isCodeTableLoaded(), 0);
    }
}

TEST_F(LoaderTest, BoundaryFilesLoad) {
    // KwCharTbl of 70000 bytes gives its first 65535; D 456 and S + F 456 load.
    std::string table(70000, '\0');
    // Both sides of the limit are marked: index 65534 is the last one kept and must read 1, index
    // 65535 is dropped and must read 0.
    table[65534] = 1;
    table[65535] = 1;
    ASSERT_EQ(loadEdited([](ClassifierFolder &f) {
                  f.fine.D = 456;
                  f.fine.S = 6;
                  f.fine.F = 450;
                  // The vectors must grow along with D, from 4 values to 456.
                  for (auto &t : f.fine.templates) t.vec.resize(456, 0.5f);
              }),
              1);
    folder_.write("KwCharTbl.dat", table);
    ASSERT_EQ(folder_.load(), 1);
    EXPECT_EQ(eng::dics.D, 456);
    EXPECT_EQ(eng::dics.S, 6);
    EXPECT_EQ(eng::dics.secondOpinion[65534], 1);
    EXPECT_EQ(eng::dics.secondOpinion[65535], 0);
}

TEST_F(LoaderTest, ALoadReplacesTheOneBefore) {
    ASSERT_EQ(loadEdited([](ClassifierFolder &) {}), 1);
    ASSERT_EQ(folder_.load(), 1);
    EXPECT_EQ(eng::dics.blueCount, 12);
    EXPECT_EQ(freeTemplateDics(), 1);
    // Freeing when nothing is loaded succeeds as well, which TearDown relies on here.
    EXPECT_EQ(freeTemplateDics(), 1);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(LoaderTest, EveryRefusedAllocationReleasesEverything) {
    ClassifierFolder files = dicfiles::smallDictionary();
    // Learned templates and their leaves are added so that their allocations are refused in turn
    // too.
    files.learned = std::vector<datafiles::CoarseTemplate>{files.blue[0], files.blue[1]};
    files.learned->at(0).flags = 0x8000;
    files.learnedLeaves = std::vector<datafiles::Leaf>{{0x8000, 0, 1, 0}, {0x8000, 0, 2, 1}};
    folder_.fill(files);
    int status = 0;
    long n = 0;
    for (; n < 5000; ++n) {
        vktalloc9FailAfter(n);
        status = folder_.load();
        // Read while the injection is still set; the next line switches it off before the checks.
        const long refused = vktalloc9FailedCount();
        vktalloc9FailAfter(-1);
        // The first pass without a refusal ends the sweep and leaves its status and dictionaries
        // for the checks after the loop.
        if (refused == 0) break;
        SCOPED_TRACE(n);
        EXPECT_TRUE(status == -110 || status == -111) << status;
        EXPECT_EQ(eng::dics.red, nullptr);
        EXPECT_EQ(eng::dics.fine, nullptr);
        EXPECT_EQ(eng::dics.learned, nullptr);
        EXPECT_EQ(isCodeTableLoaded(), 0);
    }
    // Guards against a sweep that ends almost at once because the refusals never reached the
    // loader.
    EXPECT_GT(n, 20);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(eng::dics.learnedCount, 2);
    EXPECT_EQ(folder_.load(), 1);
}
#endif

}  // namespace
