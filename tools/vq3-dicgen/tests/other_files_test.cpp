// The kind sets and the smallest valid files: every name and exact size, and each file read
// back by the reader that exists for it (the set parser, the sequence table, the reading,
// field-selection and postcode libraries).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sstream>

#include "code_vocabulary.h"
#include "datafiles/charkind_writer.h"
#include "latin_model.h"
#include "other_files.h"
#include "platform/text.h"
#include "samples.h"
#include "wq_ruby.h"
#include "wq_zip.h"
#include "wqselect9.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/* The smallest valid files, each with its exact size. */
const std::pair<const char *, uintmax_t> kExpected[] = {
    {"transTbl.lin", 0},
    {"quorv10gold.lin", 3357748},
    {"quorv10gold_ce.lin", 5204698},
    {"ceNSB.dic", 120739032},
    {"ceCharTbl.dat", 4 + 6777 * 5},
    {"tesq_zip_b.dic", 285},
    {"tesq_toshi_b.dic", 10},
    {"tesq_addr_b.dic", 43},
    {"tesq_toshi_gb.dic", 481},
    {"tesq_cities.dic", 4},
    {"tesq_cities_jp.dic", 4},
    {"tesq_towns_jp.dic", 4},
    {"words.dic", 49156},
    {"ruby.dic", 49156},
    {"user/user_ruby.dic", 49156},
    {"zip.dic", 4},
    {"statistics.data", 34788},
    {"bigram.data", 4 + 131072 + 4 + 3},
    {"codeconv", 393216},
};

class DicgenOtherFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ =
            fs::path(::testing::TempDir()) / ("dicgen_other_files_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        writeError_ = dicgen::writeSmallestFiles(folder_.string());
        if (writeError_.empty()) writeError_ = dicgen::writeKindSets(folder_.string(), kTemplates);
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    static inline const std::vector<uint16_t> kTemplates = {0x8140, 0x824F, 0x8250, 0x889F, 0xEAA4};
    static inline fs::path folder_;
    static inline std::string writeError_;
};

TEST_F(DicgenOtherFiles, EveryFileWithItsExactSize) {
    ASSERT_EQ(writeError_, "");
    size_t files = 0;
    for (const auto &entry : fs::recursive_directory_iterator(folder_))
        files += entry.is_regular_file();
    EXPECT_EQ(files, std::size(kExpected) + std::size(dicgen::kKindSetNumbers));
    for (const auto &[name, size] : kExpected) {
        std::error_code error;
        EXPECT_EQ(fs::file_size(folder_ / name, error), size) << name;
        EXPECT_FALSE(error) << name;
    }
    // The discriminant file's zeros take no room: it is written sparse.
    struct stat info {};
    ASSERT_EQ(::stat((folder_ / "ceNSB.dic").c_str(), &info), 0);
    EXPECT_LT(static_cast<uint64_t>(info.st_blocks) * 512, 1u << 20);
}

TEST_F(DicgenOtherFiles, ClassifierFilesAreInert) {
    ASSERT_EQ(writeError_, "");
    // The four section offsets of the second-opinion file, then nothing but zeros.
    const std::string gold = readFile(folder_ / "quorv10gold.lin");
    const int32_t offsets[] = {16, 16 + 228420, 16 + 228420 + 2299428,
                               16 + 228420 + 2299428 + 138684};
    ASSERT_EQ(gold.compare(0, 16, reinterpret_cast<const char *>(offsets), 16), 0);
    EXPECT_EQ(gold.find_first_not_of('\0', 16), std::string::npos);
    const std::string ce = readFile(folder_ / "quorv10gold_ce.lin");
    int32_t ceOffsets[4];
    std::memcpy(ceOffsets, ce.data(), sizeof ceOffsets);
    EXPECT_EQ(ceOffsets[0], 16);
    EXPECT_EQ(ceOffsets[1], 16 + 406620);
    EXPECT_EQ(ceOffsets[3], 16 + 406620 + 4093308);
    EXPECT_EQ(ce.find_first_not_of('\0', 16), std::string::npos);
    // The class table announces 6777 classes and gives none a code.
    const std::string table = readFile(folder_ / "ceCharTbl.dat");
    int32_t count = 0;
    std::memcpy(&count, table.data(), 4);
    EXPECT_EQ(count, 6777);
    EXPECT_EQ(table.find_first_not_of('\0', 4), std::string::npos);
}

TEST_F(DicgenOtherFiles, SequenceTableAndKindSetsReadByTheEngine) {
    ASSERT_EQ(writeError_, "");
    const std::string sequences = (folder_ / "transTbl.lin").string();
    ASSERT_EQ(eng::buildCodePropertyTable(sequences.c_str(), nullptr, 0, nullptr, 0, 1), 1);
    eng::freeCodeTables();

    auto codes = [](const char *utf8) {
        const auto bytes = platform::text::encode(utf8, platform::text::CodePage::ShiftJis);
        std::vector<uint16_t> out;
        for (size_t i = 0; bytes && i + 1 < bytes->size(); i += 2) {
            out.push_back(static_cast<uint16_t>((*bytes)[i] << 8 | (*bytes)[i + 1]));
        }
        return out;
    };
    struct Expect {
        int set;
        size_t count;
        std::vector<uint16_t> in, out;
    };
    const Expect cases[] = {
        {1, 10 + 52 + 34, codes("０Ａｚ！＠～“”＼"), codes("あ亜ー")},
        {5, 10, codes("０９"), codes("Ａ－")},
        {10, 83 + 86 + 1, codes("ぁんァヶー"), codes("亜０")},
        {20, 5, kTemplates, codes("あ")},
        {31, 5, kTemplates, codes("あ")},
        {33, 62 + 5, codes("ａＺ９＠．－＿‐"), codes("／：")},
        {34, 62 + 12, codes("／：．－＿～？％＆＝＋＃"), codes("＠")},
        {35, 14, codes("０９－ー（）"), codes("Ａ．")},
        {36, 10 + 52 + 34, codes("Ａ！"), codes("あ")},
    };
    // Every set parses.
    for (int number : dicgen::kKindSetNumbers) {
        const std::string text = readFile(folder_ / ("charkind." + std::to_string(number)));
        std::vector<uint8_t> table(eng::kCodeCount, 0);
        EXPECT_EQ(eng::parseCharKindText(text.data(), text.size(), table.data()), 1) << number;
    }
    for (const Expect &c : cases) {
        const std::string text = readFile(folder_ / ("charkind." + std::to_string(c.set)));
        std::vector<uint8_t> table(eng::kCodeCount, 0);
        ASSERT_EQ(eng::parseCharKindText(text.data(), text.size(), table.data()), 1) << c.set;
        size_t allowed = 0;
        for (uint8_t flag : table) allowed += flag;
        EXPECT_EQ(allowed, c.count) << c.set;
        for (uint16_t code : c.in) EXPECT_EQ(table[code], 1) << c.set << " " << std::hex << code;
        for (uint16_t code : c.out) EXPECT_EQ(table[code], 0) << c.set << " " << std::hex << code;
    }
}

TEST_F(DicgenOtherFiles, DictionariesOpenInTheLibraries) {
    ASSERT_EQ(writeError_, "");
    const std::string dir = folder_.string() + "/";
    const std::string user = dir + "user";
    ASSERT_EQ(InitRuby(dir.c_str(), user.c_str()), 1);
    // No dictionary entry: the reading comes from the generated per-kanji table.
    const auto name = platform::text::encode("山田", platform::text::CodePage::ShiftJis);
    ASSERT_TRUE(name);
    const std::string text(name->begin(), name->end());
    char out[WQRUBY_OUT_BYTES];
    EXPECT_EQ(get_ruby(0, 1, text.c_str(), out), 1);
    EXPECT_EQ(platform::text::decode(reinterpret_cast<const uint8_t *>(out), std::strlen(out),
                                     platform::text::CodePage::ShiftJis),
              "やまた");
    TerminateRuby();
    EXPECT_EQ(InitWQselectLibrary(dir.c_str(), dir.c_str()), 1);
    TerminateWQselectLibrary();
    EXPECT_EQ(InitZipdll(dir.c_str()), 1);
    TerminateZipdll();
}

// The build's part: the files above, the kind sets and the Latin classifier.
TEST(DicgenWriteOtherFiles, LatinClassifierBesideTheOthers) {
    const auto folder =
        fs::path(::testing::TempDir()) / ("dicgen_write_other_files_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_EQ(dicgen::writeOtherFiles(folder.string(), {0x889F}, dicgen::findFonts(),
                                      dicgen::Profile::Ci),
              0);
    for (const auto &[name, size] : kExpected) EXPECT_TRUE(fs::exists(folder / name)) << name;
    // The dictionaries with their content in place of the smallest forms.
    EXPECT_GT(fs::file_size(folder / "words.dic"), 49156u);
    EXPECT_GT(fs::file_size(folder / "tesq_addr_b.dic"), 43u);
    EXPECT_TRUE(fs::exists(folder / "NMRDruby_b.dic"));
    EXPECT_TRUE(fs::exists(folder / "user_ruby.dic"));
    for (int number : dicgen::kKindSetNumbers) {
        EXPECT_TRUE(fs::exists(folder / ("charkind." + std::to_string(number)))) << number;
    }
    // Its header and identity projection, then the classes: the 96 codes of set 1 in the
    // three families, each with a class per group of fonts that draw it alike (one to
    // kMaxFontGroups), each of kind 1; the scale E and C last.
    const std::string latin = readFile(folder / "quorv10english.lin");
    const size_t classes = 14 + 4 * 457 * 457 + 12;
    ASSERT_GT(latin.size(), classes);
    int32_t count = 0;
    std::memcpy(&count, latin.data() + classes - 12, sizeof count);
    // A letter (52 of the 96) learns the scanned glyph's settings too.
    int32_t scanned = 0;
    for (const auto &s : dicgen::trainingSettings(dicgen::Profile::Ci)) {
        scanned += dicgen::learnsScannedGlyph(s, 0x8281);
    }
    ASSERT_GT(scanned, 0);
    EXPECT_GE(count, 288 + 52);
    EXPECT_LE(count, (44 + 52 * (1 + scanned)) * 3 * dicgen::kMaxFontGroups);
    ASSERT_EQ(latin.size(), classes + static_cast<size_t>(count) * (20 + 4 * 457) + 8);
    int16_t dsl[3];
    std::memcpy(dsl, latin.data() + 8, sizeof dsl);
    EXPECT_EQ(dsl[0], 457);
    EXPECT_EQ(dsl[1], 0);
    EXPECT_EQ(dsl[2], 457);
    const auto set1 = dicgen::kindSetCodes(1, {});
    std::map<uint16_t, int> perCode;
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        uint16_t code = 0;
        std::memcpy(&code, latin.data() + classes + i * (20 + 4 * 457), 2);
        EXPECT_EQ(latin[classes + i * (20 + 4 * 457) + 2], 1) << i;
        EXPECT_TRUE(std::binary_search(set1.begin(), set1.end(), code)) << std::hex << code;
        ++perCode[code];
    }
    EXPECT_EQ(perCode.size(), 96u);
    for (const auto &[code, n] : perCode) EXPECT_GE(n, 3) << std::hex << code;
    float c = 0;
    std::memcpy(&c, latin.data() + latin.size() - 4, 4);
    EXPECT_GT(c, 0.0f);
    // A folder that cannot be made (below a file) and a fit without fonts: failures.
    EXPECT_NE(dicgen::writeOtherFiles((folder / "codeconv" / "x").string(), {0x889F},
                                      dicgen::findFonts(), dicgen::Profile::Ci),
              0);
    EXPECT_NE(dicgen::writeOtherFiles(folder.string(), {0x889F}, {}, dicgen::Profile::Ci), 0);
    fs::remove_all(folder);
}

// The Japanese text sets leave out З, з, б, м, ± and ┃ ┓ ┨ ┰, which the classifier would give
// a card's 3, 6, M, 士, l, 1 and T, though the classifier has templates for them; the digits,
// the letters, the kanji, a Cyrillic letter of its own shape and a light box-drawing line stay,
// and the Latin sets never had them.
TEST(DicgenKindSets, JapaneseSetsLeaveOutTwinsOfCommonerCharacters) {
    const std::vector<uint16_t> dropped = {0x817D, 0x8448, 0x8471, 0x8478, 0x847D,
                                           0x84AB, 0x84AD, 0x84B7, 0x84BB}; /* ± З б з м ┃ ┓ ┨ ┰ */
    const std::vector<uint16_t> kept = {
        0x8252, 0x8255, 0x826C, 0x8273, 0x828C,
        0x828D, 0x8474, 0x849F, 0x8E6D}; /* ３ ６ Ｍ Ｔ ｌ ｍ д ─ 士 */
    std::vector<uint16_t> templates = dropped;
    templates.insert(templates.end(), kept.begin(), kept.end());
    for (int number : {20, 21, 31, 32}) {
        EXPECT_EQ(dicgen::kindSetCodes(number, templates), kept) << number;
    }
    for (int number : {1, 33, 34, 36}) {
        const auto set = dicgen::kindSetCodes(number, templates);
        for (uint16_t c : dropped) {
            EXPECT_FALSE(std::binary_search(set.begin(), set.end(), c)) << number;
        }
    }
}

TEST(DicgenKindSetText, RangesAndSingleCodes) {
    EXPECT_EQ(datafiles::charKindText({0x8250, 0x824F, 0x8251, 0x8140, 0, 0x8140}),
              "(0x8140)\n(0x824F-0x8251)\n");
    EXPECT_EQ(datafiles::charKindText({}), "");
}

}  // namespace
