// The ce classifier's start: its three files read into tables, the packing of the coarse
// entries, the lookup tables, and every failure leaving nothing loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ce/ce_classifier.h"
#include "ce_test_model.h"
#include "datafiles/gold_ce_writers.h"
#include "dic_files.h"
#include "enomen.h"
#include "gold/gold_classifier.h"
#include "classifiers/classifiers_stage.h"
#include "template_dics.h"

namespace {

using eng::ceModel;
namespace fs = std::filesystem;

class CeTables : public testing::Test {
protected:
    void TearDown() override { freeCeClassifier(); }
    cetest::ModelFolder folder_;
};

TEST_F(CeTables, LoadsTheFilesOfAFolderWithOrWithoutSlash) {
    datafiles::CeTemplates t;
    t.coarseMeans.assign(datafiles::kCeClasses * 15, 0);
    t.coarseWeights.assign(datafiles::kCeClasses * 15, 0);
    t.coarseMeans[0] = 128 << 8 | 253;
    t.coarseWeights[0] = 0 << 8 | 62;
    t.coarseMeans[1] = 100 << 8 | 128;
    t.coarseWeights[1] = 1 << 8 | 64;
    t.fineMeans = {-8192, 100, 24000};
    t.fineWeights = {7};
    t.fineBiases = {-5};
    t.directions = {1, 2};
    t.projection = {0.5f};
    t.axisBiases = {2.0f};
    t.axisScales = {3.0f};
    std::vector<datafiles::CeCharRecord> chars(2);
    chars[1] = {{0x8A, 0x94, 0x7F}, 0x8A94};
    folder_.write(t, {}, chars);

    for (const std::string &path : {folder_.path(), folder_.path() + "/"}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(loadCeClassifier(path.c_str()), ENG_OK);
        EXPECT_EQ(ceModel.coarse[0], 1u << 16 | 32u << 10 | 15u << 6 | 63u);
        EXPECT_EQ(ceModel.coarse[1], 1u << 16 | 63u << 10 | 15u << 6 | 32u);
        EXPECT_EQ(ceModel.fineMeans[0], 0);
        EXPECT_EQ(ceModel.fineMeans[1], 8292);
        EXPECT_EQ(ceModel.fineMeans[2], 32192);
        EXPECT_EQ(ceModel.fineWeights[0], 7);
        EXPECT_EQ(ceModel.fineBiases[0], -5);
        EXPECT_EQ(ceModel.directions[0], 1);
        EXPECT_EQ(ceModel.directions[1], 2);
        EXPECT_EQ(ceModel.projection[0], 0.5f);
        EXPECT_EQ(ceModel.axisBiases[0], 2.0f);
        EXPECT_EQ(ceModel.axisScales[0], 3.0f);
        EXPECT_STREQ(ceModel.texts + 3, "\x8A\x94");
        EXPECT_EQ(ceModel.codes[1], 0x8A94);
        EXPECT_EQ(ceModel.codes[eng::kCeClasses], 0);
        EXPECT_EQ(ceModel.enabled[eng::kCeClasses - 1], 1);
        EXPECT_EQ(ceModel.squares[0], 8192 * 8192);
        EXPECT_EQ(ceModel.squares[8200], 64);
        EXPECT_EQ(ceModel.blockIndex[63 * 64 + 9], 57);
        freeCeClassifier();
        EXPECT_EQ(ceModel.coarse, nullptr);
    }
    EXPECT_FALSE(fs::exists(folder_.path() + "/ceCtbl.data"));
}

TEST(CeCoarseEntry, MeanCodesAndWeights) {
    const std::vector<std::pair<uint8_t, uint32_t>> means = {
        {128, 32}, {253, 63}, {100, 63}, {129, 32}, {130, 33}, {251, 63}, {250, 63}, {249, 62}};
    for (const auto &[byte, code] : means) EXPECT_EQ(eng::ceCoarseMeanCode(byte), code) << +byte;
    const std::vector<std::pair<uint8_t, uint32_t>> weights = {
        {0, 1}, {1, 1}, {2, 1}, {6, 2}, {62, 15}, {63, 15}, {64, 15}, {255, 15}};
    for (const auto &[byte, w] : weights) EXPECT_EQ(eng::ceCoarseWeight(byte), w) << +byte;
}

TEST_F(CeTables, DirectionTable) {
    folder_.write({}, {}, {});
    ASSERT_EQ(loadCeClassifier(folder_.path().c_str()), ENG_OK);
    const int steps[][3] = {{1, 0, 0},   {0, -1, 30}, {-1, 0, 60},   {0, 1, 90},
                            {1, -1, 15}, {0, 0, 30},  {20, 20, 105}, {-20, -20, 45}};
    for (const auto &s : steps) {
        EXPECT_EQ(ceModel.directionTable[(s[0] + 20) * 41 + s[1] + 20], s[2])
            << s[0] << "," << s[1];
        EXPECT_EQ(eng::ceDirectionCode(s[0], s[1]), s[2]);
    }
}

// A coarse entry's weighted distance to an input pair equals the entry of the table it
// replaces, indexed by the packed entry less the packed pair (weight k, offset l - 32, weight
// m, offset a + 32 of the index's fields), for every mean code and pair value.
TEST(CeCoarsePair, MatchesThePackedDifferenceTable) {
    for (uint32_t k : {1u, 7u, 15u}) {
        for (uint32_t m : {1u, 15u}) {
            for (uint32_t l = 32; l < 64; ++l) {
                for (uint32_t a = 32; a < 64; ++a) {
                    const uint32_t entry = k << 16 | l << 10 | m << 6 | a;
                    for (int32_t u = 0; u < 32; ++u) {
                        for (int32_t v = 0; v < 32; ++v) {
                            const uint32_t index = entry - static_cast<uint32_t>(u * 1024 + v);
                            const auto tk = static_cast<int32_t>(index >> 16);
                            const auto tl = static_cast<int32_t>(index >> 10 & 63);
                            const auto tm = static_cast<int32_t>(index >> 6 & 15);
                            const auto ta = static_cast<int32_t>(index & 63) - 32;
                            const int32_t table = tk * (tl - 32) * (tl - 32) + tm * ta * ta;
                            ASSERT_EQ(eng::ceCoarsePairDistance(entry, u, v), table)
                                << k << " " << l << " " << m << " " << a << " " << u << " " << v;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(eng::ceCoarsePairDistance(3u << 16 | 40u << 10 | 5u << 6 | 50u, 2, 30),
              3 * 6 * 6 + 5 * 12 * 12);
}

/* Kilobytes in memory of this process's mappings of files whose path ends in name (the Rss
 * lines of /proc/self/smaps): the mapping's own pages, whatever else the process holds. */
long mappedKilobytes(const std::string &name) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    long total = 0;
    while (std::getline(smaps, line)) {
        const size_t space = line.find(' ');
        const size_t dash = line.find('-');
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            std::isxdigit(static_cast<unsigned char>(line[0]))) {
            inside = line.size() >= name.size() &&
                     line.compare(line.size() - name.size(), name.size(), name) == 0;
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            total += std::stol(line.substr(4));
        }
    }
    return total;
}

// Comparing every class reads the whole discriminant file (about 120 MB); its pages are held
// under the budget (8 MB; the kernel maps a little more around the pages read), so its mapping
// keeps at most 16 MB in memory at any time.
TEST_F(CeTables, DiscriminantPagesStayUnderTheirBudget) {
    folder_.write({}, {}, {});
    ASSERT_EQ(loadCeClassifier(folder_.path().c_str()), ENG_OK);
    std::vector<uint8_t> x(eng::kCeAxes);
    for (int k = 0; k < eng::kCeAxes; ++k) x[k] = static_cast<uint8_t>(k % 7);
    long most = 0, notZero = 0;
    for (int c = 0; c < eng::kCeClasses; ++c) {
        const double d = eng::ceMqdfDistance(x.data(), c);
        notZero += std::isfinite(d) && d == 0 ? 0 : 1;
        if (c % 64 == 0) most = std::max(most, mappedKilobytes("/ceNSB.dic"));
    }
    EXPECT_GT(most, 0);
    EXPECT_LE(most, 16L << 10);
    // The empty model's divisors are 0: no distance is a finite 0.
    EXPECT_EQ(notZero, eng::kCeClasses);
}

TEST_F(CeTables, LoadClearsTheKindFlags) {
    folder_.write({}, {}, {});
    for (eng::CeKindFlag &pair : eng::ceKindFlags) pair.flag = 1;
    ASSERT_EQ(loadCeClassifier(folder_.path().c_str()), ENG_OK);
    for (const eng::CeKindFlag &pair : eng::ceKindFlags) EXPECT_EQ(pair.flag, 0) << pair.kind;
    EXPECT_EQ(eng::ceKindFlags[0].kind, 'A');
    EXPECT_EQ(eng::ceKindFlags[6].kind, 'C');
    EXPECT_EQ(eng::ceKindFlags[59].kind, 'g');
}

// Broken files: each gives its status and leaves no table loaded.
TEST_F(CeTables, BrokenFilesLeaveNothingLoaded) {
    struct Case {
        const char *what;
        std::function<void(cetest::ModelFolder &)> spoil;
        int status;
    };
    const std::vector<Case> cases = {
        {"class count 6776",
         [](cetest::ModelFolder &f) {
             auto bytes = datafiles::ceCharTableBytes({});
             bytes[0] = 0x78;  // 6776 = 0x1A78
             f.writeBytes("ceCharTbl.dat", bytes);
         },
         ENG_ERR_READ},
        {"char table cut short",
         [](cetest::ModelFolder &f) {
             auto bytes = datafiles::ceCharTableBytes({});
             bytes.pop_back();
             f.writeBytes("ceCharTbl.dat", bytes);
         },
         ENG_ERR_READ},
        {"templates cut short",
         [](cetest::ModelFolder &f) {
             auto bytes = datafiles::ceTemplateFileBytes({});
             bytes.pop_back();
             f.writeBytes("quorv10gold_ce.lin", bytes);
         },
         ENG_ERR_READ},
        {"fine section beyond the end",
         [](cetest::ModelFolder &f) {
             auto bytes = datafiles::ceTemplateFileBytes({});
             bytes[4] = bytes[5] = bytes[6] = 0xFF;
             bytes[7] = 0x7F;
             f.writeBytes("quorv10gold_ce.lin", bytes);
         },
         ENG_ERR_READ},
        {"negative projection offset",
         [](cetest::ModelFolder &f) {
             auto bytes = datafiles::ceTemplateFileBytes({});
             bytes[15] = 0x80;
             f.writeBytes("quorv10gold_ce.lin", bytes);
         },
         ENG_ERR_READ},
        {"discriminant cut short",
         [](cetest::ModelFolder &f) {
             fs::resize_file(f.path() + "/ceNSB.dic", datafiles::kCeDiscriminantFileBytes - 1);
         },
         ENG_ERR_READ},
        {"no discriminant", [](cetest::ModelFolder &f) { fs::remove(f.path() + "/ceNSB.dic"); },
         ENG_ERR_OPEN},
        {"no char table", [](cetest::ModelFolder &f) { fs::remove(f.path() + "/ceCharTbl.dat"); },
         ENG_ERR_OPEN},
        {"no templates",
         [](cetest::ModelFolder &f) { fs::remove(f.path() + "/quorv10gold_ce.lin"); },
         ENG_ERR_OPEN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        folder_.write({}, {}, {});
        c.spoil(folder_);
        EXPECT_EQ(loadCeClassifier(folder_.path().c_str()), c.status);
        EXPECT_TRUE(cetest::nothingLoaded());
    }
}

// Section offsets that are negative or lie past the end are refused by every reader of the
// template file, even where an offset added to a section's own would land inside the file
// (-655,360 plus the directions' offset does, over 65,536 bytes).
TEST_F(CeTables, NegativeAndOutOfRangeSectionOffsetsAreRefused) {
    const std::vector<std::vector<int32_t>> offsets = {
        {-65281, -1, -1, -655360},
        {0, 0, 0, -4},
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
        {65553, 65553, 65553, 65553},
    };
    const std::string path = folder_.path() + "/quorv10gold_ce.lin";
    for (const std::vector<int32_t> &words : offsets) {
        SCOPED_TRACE(words[3]);
        std::vector<uint8_t> bytes(16 + 65536, 0);
        for (size_t i = 0; i < 4; ++i) {
            for (size_t k = 0; k < 4; ++k) {
                bytes[4 * i + k] = static_cast<uint8_t>(static_cast<uint32_t>(words[i]) >> (8 * k));
            }
        }
        folder_.writeBytes("quorv10gold_ce.lin", bytes);
        EXPECT_EQ(eng::readCeCoarseTable(path), ENG_ERR_READ);
        EXPECT_EQ(eng::readCeFineTable(path), ENG_ERR_READ);
        EXPECT_EQ(eng::readCeClassDirections(path), ENG_ERR_READ);
        EXPECT_EQ(eng::readCeProjection(path), ENG_ERR_READ);
        EXPECT_TRUE(cetest::nothingLoaded());
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(CeTables, EveryAllocationFailureLeavesNothingLoaded) {
    folder_.write({}, {}, {});
    int status = ENG_ERR_MEMORY;
    long n = 0;
    for (; status == ENG_ERR_MEMORY && n < 100; ++n) {
        SCOPED_TRACE(n);
        eng::ceFailAllocationsAfter(n);
        status = loadCeClassifier(folder_.path().c_str());
        eng::ceFailAllocationsAfter(-1);
        if (status != ENG_OK) {
            EXPECT_EQ(status, ENG_ERR_MEMORY);
            EXPECT_TRUE(cetest::nothingLoaded());
        }
    }
    EXPECT_EQ(status, ENG_OK);
    EXPECT_GT(n, 14);  // every heap table was refused once (the discriminant model is mapped)
}
#endif

// The engine's start stops at a missing discriminant model and releases the main classifier
// it had loaded before.
TEST(CeEngineStart, MissingDiscriminantFailsTheStart) {
    dicfiles::DataFolder folder;
    folder.fill(dicfiles::smallDictionary());
    folder.remove("ceNSB.dic");
    EXPECT_EQ(InitRecgLibrary(folder.path().c_str()), ENG_ERR_OPEN);
    EXPECT_EQ(eng::dics.red, nullptr);
    EXPECT_EQ(eng::dics.blue, nullptr);
    EXPECT_TRUE(cetest::nothingLoaded());
    TerminateRecgLibrary();
    eng::resetGoldClassifierForTests();
}

}  // namespace
