// The data folder the build makes with the ci profile (its path comes from CMake): every file
// with its exact size, the engine started on it, the held-out renders read back, a card line
// read one character at a time by the main and by the Latin classifier, and a second build
// byte for byte the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "build.h"
#include "ce/ce_classifier.h"
#include "ce_model.h"
#include "check.h"
#include "chn_folder.h"
#include "feature_cache.h"
#include "gb_set.h"
#include "enomen.h"
#include "gold/gold_classifier.h"
#include "gold_model.h"
#include "held_out.h"
#include "other_files.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace {

namespace fs = std::filesystem;

// A folder below the case's own HOME, which the test entry point removes when the case ends,
// also when an assertion stops it early: the builds below leave hundreds of megabytes.
fs::path caseFolder(const std::string &name) {
    const char *home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : ::testing::TempDir().c_str()) / name;
}

const fs::path kFolder = DICGEN_CI_FOLDER;

uintmax_t sizeOf(const std::string &name) {
    std::error_code error;
    const uintmax_t size = fs::file_size(kFolder / name, error);
    return error ? 0 : size;
}

std::string readFile(const fs::path &path) {
    const std::vector<uint8_t> bytes = vqtest::readFileBytes(path.string());
    return std::string(bytes.begin(), bytes.end());
}

uint16_t sjis(char32_t c) {
    std::string utf8;
    if (c < 0x80) {
        utf8 = static_cast<char>(c);
    } else {
        utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
    }
    const auto bytes = platform::text::encode(utf8, platform::text::CodePage::ShiftJis);
    if (!bytes || bytes->size() != 2) return 0;
    return static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1]);
}

class DicgenDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "quorv10blue.lin")) {
            GTEST_SKIP() << "the build made no data folder (IPAGothic is not installed)";
        }
    }
};

TEST_F(DicgenDataFolder, EveryFileWithItsExactSize) {
    const uintmax_t blue = sizeOf("quorv10blue.lin");
    ASSERT_EQ(blue % 220, 0u);
    const uintmax_t templates = blue / 220;
    // Gothic and Mincho forms of nearly every code, the ASCII family of the full-width marks.
    EXPECT_GT(templates, 13000u);
    // The fine dictionary: header, identity projection, one fine template per blue one, the
    // calibration and ambiguity values, and a typical size per code.
    const uintmax_t purple = sizeOf("quorv10purple.lin");
    const uintmax_t fixedPart = 14 + 456 * 456 * 4 + 12 + templates * (15 + 456 * 4) + 40 + 4;
    ASSERT_GT(purple, fixedPart);
    ASSERT_EQ((purple - fixedPart) % 6, 0u);
    EXPECT_GT((purple - fixedPart) / 6, 6900u);

    const std::map<std::string, uintmax_t> expected = {
        {"quorv10red.lin", 32 * 200},
        {"quorv10yellow.lin", 256 * 200},
        {"quorv10green.lin", 2048 * 200},
        {"quorv10redspl.lin", 256 * dicgen::kParentLinks * 12},
        {"quorv10yellowspl.lin", 2048 * dicgen::kParentLinks * 12},
        {"quorv10greenspl.lin", templates * 3 * 12},
        {"quorv10blue.lin", templates * 220},
        {"quorv10purple.lin", purple},
        {"quorv10deepblue.lin", 16},
        {"KwCharTbl.dat", 65535},
        {"transTbl.lin", 0},
        {"quorv10gold.lin", 3357748},
        {"quorv10gold_ce.lin", 5204698},
        {"ceNSB.dic", 120739032},
        {"ceCharTbl.dat", 4 + 6777 * 5},
        {"user_ruby.dic", 49156},
        {"user/user_ruby.dic", 49156},
        {"statistics.data", 34788},
        {"codeconv", 393216},
    };
    std::map<std::string, uintmax_t> found;
    for (const auto &entry : fs::recursive_directory_iterator(kFolder)) {
        if (entry.is_regular_file()) {
            found[fs::relative(entry.path(), kFolder).string()] = entry.file_size();
        }
    }
    for (const auto &[name, size] : expected) {
        ASSERT_TRUE(found.count(name)) << name;
        EXPECT_EQ(found[name], size) << name;
        found.erase(name);
    }
    for (int set : dicgen::kKindSetNumbers) {
        EXPECT_EQ(found.erase("charkind." + std::to_string(set)), 1u) << set;
    }
    // The dictionaries' sizes follow their content: each larger than its smallest form.
    const std::map<std::string, uintmax_t> smallest = {
        {"tesq_zip_b.dic", 285},  {"tesq_toshi_b.dic", 10},
        {"tesq_addr_b.dic", 43},  {"tesq_toshi_gb.dic", 481},
        {"tesq_cities.dic", 4},   {"tesq_cities_jp.dic", 4},
        {"tesq_towns_jp.dic", 4}, {"words.dic", 49156},
        {"ruby.dic", 49156},      {"zip.dic", 4},
        {"NMRDruby_b.dic", 4},    {"bigram.data", 4 + 131072 + 4 + 3}};
    for (const auto &[name, size] : smallest) {
        ASSERT_TRUE(found.count(name)) << name;
        EXPECT_GT(found[name], size) << name;
        found.erase(name);
    }
    // The Latin classifier's size follows its model, the sample list its dictionaries (more
    // than its comment); beside the manifest nothing else is in the folder.
    EXPECT_EQ(found.erase("quorv10english.lin"), 1u);
    ASSERT_TRUE(found.count("samples.txt"));
    EXPECT_GT(found["samples.txt"], 10000u);
    found.erase("samples.txt");
    // The manifest, a line of at least 67 bytes a file (manifest_test.cpp checks its digests).
    ASSERT_TRUE(found.count("SHA256SUMS"));
    EXPECT_GT(found["SHA256SUMS"], 40u * 67);
    found.erase("SHA256SUMS");
    for (const auto &[name, size] : found) ADD_FAILURE() << "unexpected file " << name;
}

TEST_F(DicgenDataFolder, TheEngineStartsOnItAndReadsHeldOutRendersBack) {
    // Every second level-1 kanji and kana at levels 1 and 2, to keep the sanitizer run short;
    // `vq3-dicgen check` reads them all, also at level 3 (LevelThreeKeepsTheCodesLevelTwoReads
    // covers level 3 here).
    const auto report = dicgen::checkDataFolder(kFolder.string(), {}, true, 2, 2);
    ASSERT_EQ(report.initStatus, 1);
    ASSERT_EQ(report.font, "IPAGothic");
    dicgen::printCheckReport(report);
    EXPECT_GT(report.kanjiAndKana.count, 3000);
    EXPECT_GE(report.kanjiAndKana.top1Percent(), 97.0);
    EXPECT_GE(report.kanjiAndKana.top5Percent(), 99.5);
    EXPECT_GE(report.kanjiAndKanaTreeRecallPercent(), 99.5);
}

/* Renders the text in IPAGothic at 42 pixels and reads each inked character alone; the
 * candidates of each, in text order. */
std::vector<std::pair<char32_t, std::vector<uint16_t>>> readLine(const std::string &text) {
    std::vector<std::pair<char32_t, std::vector<uint16_t>>> out;
    const auto face = platform::fonts::Face::fromFamily("IPAGothic");
    if (!face) return out;
    const auto bitmap = face->render(text, 42);
    if (!bitmap) return out;
    CPict pict;
    InitCPictInfo(&pict);
    pict.width = bitmap->width;
    pict.height = bitmap->height;
    pict.depth = 1;
    pict.xres = pict.yres = pict.res = 400;
    if (CreateNewImageToCPictInfo(&pict) != VI_OK) return out;
    for (int32_t y = 0; y < bitmap->height; ++y) {
        std::memcpy(pict.data + static_cast<size_t>(y) * pict.cje,
                    bitmap->rows.data() + static_cast<size_t>(y) * bitmap->bytesPerRow,
                    static_cast<size_t>(bitmap->bytesPerRow));
    }
    for (const auto &g : bitmap->glyphs) {
        if (g.empty()) continue;
        int16_t count = 0, codes[CAND_MAX] = {}, dists[CAND_MAX] = {};
        std::vector<uint16_t> candidates;
        if (RecognizeOneChar(&pict, g.left, g.top, g.right, g.bottom, &count, codes, dists) == 1) {
            for (int16_t k = 0; k < count && k < CAND_MAX; ++k) {
                candidates.push_back(static_cast<uint16_t>(codes[k]));
            }
        }
        out.emplace_back(g.character, candidates);
    }
    ClearCPictInfo(&pict);
    return out;
}

TEST_F(DicgenDataFolder, ACardLineReadOneCharacterAtATime) {
    ASSERT_EQ(InitRecgLibrary((kFolder.string() + "/").c_str()), 1);
    const auto japanese = readLine("山田太郎　株式会社みらい技研　東京都港区芝公園");
    EXPECT_EQ(japanese.size(), 21u);
    for (const auto &[c, candidates] : japanese) {
        ASSERT_FALSE(candidates.empty()) << static_cast<uint32_t>(c);
        EXPECT_EQ(candidates[0], sjis(c)) << "U+" << std::hex << static_cast<uint32_t>(c);
    }
    // Half-width glyphs are read as their full-width codes; which of ０ and Ｏ, － and ー is
    // meant is left to the context, so the expected code need only be among the first three.
    const auto latin = readLine("TEL 03-5412-7890");
    EXPECT_EQ(latin.size(), 15u);
    for (const auto &[c, candidates] : latin) {
        const uint16_t expected = sjis(c + 0xFEE0);
        const size_t n = std::min<size_t>(3, candidates.size());
        EXPECT_NE(std::find(candidates.begin(), candidates.begin() + n, expected),
                  candidates.begin() + n)
            << static_cast<char>(c);
    }
    EXPECT_EQ(TerminateRecgLibrary(), 1);
}

TEST_F(DicgenDataFolder, TheEngineLoadsTheGoldModel) {
    ASSERT_EQ(InitRecgLibrary((kFolder.string() + "/").c_str()), 1);
    const eng::GoldModel *model = eng::goldModel();
    ASSERT_NE(model, nullptr);
    const std::vector<uint16_t> classes = dicgen::goldClassCodes();
    ASSERT_EQ(classes.size(), 3807u);
    EXPECT_TRUE(std::equal(classes.begin(), classes.end(), model->codes));
    EXPECT_EQ(model->codes[0], 0x8140);
    EXPECT_EQ(model->codeToClass[0x889F], 524);  // after the 524 non-kanji
    EXPECT_GT(model->scales[0], 0.0f);
    EXPECT_GT(model->scales[149], 0.0f);
    EXPECT_EQ(TerminateRecgLibrary(), 1);
}

TEST_F(DicgenDataFolder, TheGoldClassifierReadsHeldOutRendersAndFlagsConfusedCodes) {
    // Every third code, to keep the sanitizer run short (the build reads them all).
    std::vector<dicgen::CodeEntry> codes;
    const auto all = dicgen::codeSet();
    for (size_t i = 0; i < all.size(); i += 3) codes.push_back(all[i]);
    const auto check = dicgen::checkGoldAndFlagCodes(kFolder.string(), dicgen::findFonts(), codes);
    ASSERT_EQ(check.initStatus, 1);
    ASSERT_GT(check.heldOut, 2400);
    std::printf("held-out %d: level 2 top-1 %d, gold top-1 %d; %d codes flagged\n", check.heldOut,
                check.mainTop1, check.goldTop1, check.flagged);
    EXPECT_GE(100.0 * check.goldTop1 / check.heldOut, 95.0);
    // What these reads flag, the folder's table flags too (the build read every code).
    const std::string table = readFile(kFolder / "KwCharTbl.dat");
    ASSERT_EQ(table.size(), check.table.size());
    for (size_t code = 0; code < table.size(); ++code) {
        if (check.table[code] != 0) {
            EXPECT_EQ(table[code], 1) << std::hex << code;
        }
    }
    EXPECT_GE(std::count(table.begin(), table.end(), 1), check.flagged);
    // Every gold class asks the second opinion, whatever the read-back found.
    for (const uint16_t code : dicgen::goldClassCodes()) {
        ASSERT_EQ(table[code], 1) << std::hex << code;
    }
    // Codes no class and no read-back names stay unflagged: the ASCII range and an unused
    // Shift_JIS row.
    EXPECT_EQ(table[0x41], 0);
    EXPECT_EQ(table[0x8540], 0);
}

TEST_F(DicgenDataFolder, TheEngineLoadsTheCeModel) {
    ASSERT_EQ(InitRecgLibrary(kFolder.string().c_str()), 1);
    const std::vector<dicgen::CodeEntry> classes = dicgen::ceClassCodes();
    ASSERT_EQ(classes.size(), 6777u);
    ASSERT_NE(eng::ceModel.codes, nullptr);
    for (size_t c = 0; c < classes.size(); ++c) ASSERT_EQ(eng::ceModel.codes[c], classes[c].sjis);
    EXPECT_EQ(eng::ceModel.codes[0], 0x829F);  // ぁ, the kana first
    EXPECT_STREQ(eng::ceModel.texts + 3 * 0, "\x82\x9F");
    const auto kabu = std::find_if(classes.begin(), classes.end(),
                                   [](const dicgen::CodeEntry &c) { return c.sjis == 0x8A94; });
    ASSERT_NE(kabu, classes.end());
    EXPECT_EQ(eng::ceClassOfCode(0x8A94, 1), kabu - classes.begin());
    EXPECT_EQ(eng::ceClassOfCode(0x82E1, 1), eng::ceClassOfCode(0x82E2, 1));  // ゃ as や
    EXPECT_GT(eng::ceModel.divisors[0], 0.0);
    EXPECT_EQ(TerminateRecgLibrary(), 1);
}

// Held-out renders of every 9th class (the build reads every 4th).
TEST_F(DicgenDataFolder, TheCeClassifierReadsHeldOutRenders) {
    const auto check = dicgen::checkCeModel(kFolder.string(), dicgen::findFonts(), 9);
    ASSERT_EQ(check.initStatus, 1);
    ASSERT_GT(check.heldOut, 1400);
    std::printf("ce held-out %d: top-1 %d\n", check.heldOut, check.top1);
    EXPECT_GE(100.0 * check.top1 / check.heldOut, 95.0);
}

TEST_F(DicgenDataFolder, LevelThreeKeepsTheCodesLevelTwoReads) {
    ASSERT_EQ(InitRecgLibrary((kFolder.string() + "/").c_str()), 1);
    const std::string text =
        "山田太郎　株式会社みらい技研　東京都港区芝公園　営業部　カスタマーサポート";
    setRecgLevel(2);
    const auto two = readLine(text);
    setRecgLevel(3);
    const auto three = readLine(text);
    ASSERT_EQ(two.size(), 33u);
    ASSERT_EQ(three.size(), two.size());
    int32_t right = 0;
    for (size_t i = 0; i < two.size(); ++i) {
        const uint16_t expected = sjis(two[i].first);
        if (two[i].second.empty() || two[i].second[0] != expected) continue;
        ++right;
        ASSERT_FALSE(three[i].second.empty());
        EXPECT_EQ(three[i].second[0], expected) << "U+" << std::hex << uint32_t{two[i].first};
    }
    EXPECT_GT(right, 28);
    EXPECT_EQ(TerminateRecgLibrary(), 1);
}

/* The same line read glyph by glyph with the Latin classifier: the candidates of each inked
 * glyph in text order; nothing when the face is not installed. */
std::vector<std::pair<char32_t, std::vector<uint16_t>>> readLatinLine(const std::string &family,
                                                                      const std::string &text) {
    std::vector<std::pair<char32_t, std::vector<uint16_t>>> out;
    const auto face = platform::fonts::Face::fromFamily(family);
    if (!face) return out;
    const auto bitmap = face->render(text, 36);
    if (!bitmap) return out;
    CPict pict;
    InitCPictInfo(&pict);
    pict.width = bitmap->width;
    pict.height = bitmap->height;
    pict.depth = 1;
    pict.xres = pict.yres = pict.res = 400;
    if (CreateNewImageToCPictInfo(&pict) != VI_OK) return out;
    for (int32_t y = 0; y < bitmap->height; ++y) {
        std::memcpy(pict.data + static_cast<size_t>(y) * pict.cje,
                    bitmap->rows.data() + static_cast<size_t>(y) * bitmap->bytesPerRow,
                    static_cast<size_t>(bitmap->bytesPerRow));
    }
    for (const auto &g : bitmap->glyphs) {
        if (g.empty()) continue;
        RECG recg{};
        recg.box[0] = g.left, recg.box[1] = g.top, recg.box[2] = g.right, recg.box[3] = g.bottom;
        std::vector<uint16_t> candidates;
        if (recogCharBoxEng(&pict, &recg, nullptr) == 1) {
            for (int16_t k = 0; k < recg.candCount && k < CAND_MAX; ++k) {
                candidates.push_back(recg.code[k]);
            }
        }
        out.emplace_back(g.character, candidates);
    }
    ClearCPictInfo(&pict);
    return out;
}

TEST_F(DicgenDataFolder, TheLatinClassifierReadsACardLine) {
    ASSERT_EQ(InitRecgLibrary((kFolder.string() + "/").c_str()), 1);
    // Look-alikes that only the case, size and position rules of the line tell apart: the code
    // may come second behind one of its twins.
    const std::vector<std::u32string> twins = {U"cC", U"oO0", U"sS", U"vV",
                                               U"wW", U"xX",  U"zZ", U"lI1"};
    auto sameGroup = [&](char32_t a, uint16_t code) {
        for (const auto &group : twins) {
            if (group.find(a) == std::u32string::npos) continue;
            for (char32_t b : group) {
                if (b != a && sjis(b + 0xFEE0) == code) return true;
            }
        }
        return false;
    };
    const std::string text = "Yamada Taro 03-5412 info@example.jp";
    for (const std::string family : {"DejaVu Sans", "IPAGothic", "IPAPGothic"}) {
        SCOPED_TRACE(family);
        const auto read = readLatinLine(family, text);
        if (read.empty()) continue;
        EXPECT_EQ(read.size(), 32u);
        for (const auto &[c, candidates] : read) {
            ASSERT_FALSE(candidates.empty()) << static_cast<char>(c);
            const uint16_t expected = sjis(c + 0xFEE0);
            const bool first = candidates[0] == expected;
            const bool behindTwin =
                candidates.size() > 1 && candidates[1] == expected && sameGroup(c, candidates[0]);
            std::ostringstream got;
            for (uint16_t code : candidates) got << " 0x" << std::hex << code;
            EXPECT_TRUE(first || behindTwin) << static_cast<char>(c) << " read as" << got.str();
        }
    }
    EXPECT_EQ(TerminateRecgLibrary(), 1);
}

void expectSameFolders(const fs::path &one, const fs::path &two, size_t fewest = 31) {
    size_t compared = 0;
    for (const auto &entry : fs::recursive_directory_iterator(one)) {
        if (!entry.is_regular_file()) continue;
        const fs::path name = fs::relative(entry.path(), one);
        if (name == "ceNSB.dic") {
            EXPECT_EQ(fs::file_size(two / name), entry.file_size());
            continue; /* 120 MB, the same eigenvectors for every class: the size only */
        }
        EXPECT_TRUE(readFile(entry.path()) == readFile(two / name)) << name;
        ++compared;
    }
    EXPECT_GE(compared, fewest);
}

TEST(DicgenFolderBuild, TwoBuildsAreTheSameByteForByte) {
    // Every 50th code, built with different splits among the workers, and a third time from
    // the features the second build kept.
    const fs::path base = caseFolder("dicgen_twice");
    fs::remove_all(base);
    dicgen::BuildOptions options;
    options.codeStride = 50;
    options.outDir = (base / "one").string();
    options.workers = 1;
    ASSERT_EQ(dicgen::buildDataFolder(options), 0);
    options.outDir = (base / "two").string();
    options.workers = 3;
    options.cacheDir = (base / "cache").string();
    ASSERT_EQ(dicgen::buildDataFolder(options), 0);
    EXPECT_FALSE(fs::exists(options.outDir + ".tmp"));
    expectSameFolders(base / "one", base / "two");

    options.outDir = (base / "three").string();
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    const int status = dicgen::buildDataFolder(options);
    std::fflush(stdout);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0);
    EXPECT_NE(printed.find("from the cache"), std::string::npos) << printed;
    expectSameFolders(base / "one", base / "three");
    fs::remove_all(base);
}

TEST(DicgenFolderBuild, ANonEmptyFolderIsRefusedWithoutForce) {
    const fs::path out = caseFolder("dicgen_refused");
    fs::remove_all(out);
    fs::create_directories(out);
    std::ofstream(out / "keep.txt") << "kept";
    dicgen::BuildOptions options;
    options.outDir = out.string();
    EXPECT_EQ(dicgen::buildDataFolder(options), 1);
    EXPECT_EQ(readFile(out / "keep.txt"), "kept");
    EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
    // A plain file in its place is refused too.
    const fs::path file = caseFolder("dicgen_file");
    std::ofstream(file) << "x";
    options.outDir = file.string();
    options.force = true;
    EXPECT_EQ(dicgen::buildDataFolder(options), 1);
    fs::remove_all(out);
    fs::remove(file);
    // With --chn the Chinese folder beside it likewise, the trailing "/" left out of its name.
    const fs::path chn = caseFolder("dicgen_chn_refused_CHN");
    fs::create_directories(chn);
    std::ofstream(chn / "keep.txt") << "kept";
    options = {};
    options.outDir = caseFolder("dicgen_chn_refused").string() + "/";
    options.chn = true;
    EXPECT_EQ(dicgen::buildDataFolder(options), 1);
    EXPECT_EQ(readFile(chn / "keep.txt"), "kept");
    EXPECT_FALSE(fs::exists(caseFolder("dicgen_chn_refused")));
    fs::remove_all(chn);
}

// --chn-only writes the Chinese folder alone: the base folder, here one that a plain build would
// refuse, is neither made again nor touched.
TEST(DicgenFolderBuild, TheChineseFolderAloneLeavesTheBaseFolderAsItIs) {
    const fs::path out = caseFolder("dicgen_chn_only");
    const fs::path chn = caseFolder("dicgen_chn_only_CHN");
    fs::remove_all(out);
    fs::remove_all(chn);
    fs::create_directories(out);
    std::ofstream(out / "keep.txt") << "kept";
    dicgen::BuildOptions options;
    options.outDir = out.string();
    options.chnOnly = true;
    options.codeStride = 400;
    ASSERT_EQ(dicgen::buildDataFolder(options), 0);
    EXPECT_EQ(readFile(out / "keep.txt"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(out.string() + ".tmp"));
    EXPECT_FALSE(fs::exists(chn.string() + ".tmp"));
    for (const char *name : {"quorv10english_chn.lin", "charkind.20", "GBKDic/MQU.dic",
                             "GBKDic/GBWHR.dic", "GBKDic/MC1.dic"}) {
        EXPECT_TRUE(fs::exists(chn / name)) << name;
    }
    // A non-empty Chinese folder is refused without --force, and kept.
    EXPECT_EQ(dicgen::buildDataFolder(options), 1);
    EXPECT_TRUE(fs::exists(chn / "GBKDic" / "MQU.dic"));
    fs::remove_all(out);
    fs::remove_all(chn);
}

// The Chinese folder the build made beside the ci folder, made again from the same fonts, its GB
// set fitted again (on one thread) from the features the build kept.
TEST(DicgenFolderBuild, TheChineseFolderIsMadeAgainByteForByte) {
    const fs::path made = dicgen::chineseFolderPath(kFolder.string() + "/");
    if (!fs::exists(made / "GBKDic" / "MQU.dic")) {
        GTEST_SKIP() << "the build made no Chinese folder (IPAGothic is not installed)";
    }
    EXPECT_EQ(made.string(), kFolder.string() + "_CHN");
    // Each of the two caches (every class; the classes other than hanzi at more sizes) keeps
    // one plan: features-KEY.bin.
    std::vector<dicgen::SampleFeature> samples;
    for (const char *sub : {"chn", "chn-small"}) {
        const fs::path cache = kFolder.parent_path() / "dicgen-cache" / sub;
        std::string key;
        std::error_code ec;
        for (const auto &entry : fs::directory_iterator(cache, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("features-", 0) == 0 && entry.path().extension() == ".bin") {
                key = entry.path().stem().string().substr(9);
            }
        }
        if (key.empty()) GTEST_SKIP() << "the build kept no GB features (fonts-noto-cjk missing)";
        std::vector<dicgen::SampleFeature> kept;
        ASSERT_TRUE(dicgen::loadCachedFeatures(cache.string(), key, &kept)) << sub;
        samples.insert(samples.end(), kept.begin(), kept.end());
    }
    std::string error;
    const auto gb = dicgen::gbSetFromFaceSamples(dicgen::gbSetFaces({}), dicgen::gbClasses(),
                                                 samples, 1, &error);
    ASSERT_TRUE(gb) << error;
    const fs::path again = caseFolder("dicgen_chn_again");
    fs::remove_all(again);
    fs::create_directories(again);
    ASSERT_EQ(dicgen::writeChineseFiles(again.string(), dicgen::findFonts({}, dicgen::Profile::Ci),
                                        dicgen::Profile::Ci, {}, &gb->folder),
              "");
    expectSameFolders(made, again, 29);
    fs::remove_all(again);
}

// No data is made from a held-out or a reserved face: the roles by family name (Croscore's
// Arimo, Tinos and Cousine are drawn to Liberation's designs, reserved like it), no face of the
// font table is refused, and a build whose --fonts folder holds a held-out or a reserved face
// under IPA Gothic's file name is refused before anything is rendered.
TEST(DicgenFolderBuild, HeldOutAndReservedFacesAreRefused) {
    using heldout::FaceRole;
    const std::pair<const char *, FaceRole> roles[] = {
        {"IPAGothic", FaceRole::Training},
        {"IPAPMincho", FaceRole::Training},
        {"DejaVu Sans", FaceRole::Training},
        {"DejaVu Serif", FaceRole::Training},
        {"M PLUS 1", FaceRole::HeldOut},
        {"VL Gothic", FaceRole::HeldOut},
        {"TakaoPGothic", FaceRole::HeldOut},
        {"Ume Mincho", FaceRole::HeldOut},
        {"Nimbus Sans", FaceRole::HeldOut},
        {"Nimbus Roman", FaceRole::HeldOut},
        {"FreeSerif", FaceRole::HeldOut},
        {"Lato", FaceRole::HeldOut},
        {"Droid Sans Fallback", FaceRole::HeldOut},
        {"LXGW WenKai", FaceRole::HeldOut},
        {"TW-Sung", FaceRole::HeldOut},
        {"TW-Kai", FaceRole::HeldOut},
        {"cwTeXMing", FaceRole::HeldOut},
        {"Noto Sans CJK JP", FaceRole::Reserved},
        {"Noto Serif CJK JP", FaceRole::Reserved},
        {"Noto Sans CJK KR", FaceRole::Training},
        {"Noto Sans Mono CJK KR", FaceRole::Reserved},
        {"Baekmuk Gulim", FaceRole::HeldOut},
        {"Noto Sans Mono CJK SC", FaceRole::Reserved},
        {"Noto Sans CJK SC", FaceRole::Training},
        {"Noto Serif CJK TC", FaceRole::Training},
        {"Noto Sans", FaceRole::Reserved},
        {"Liberation Serif", FaceRole::Reserved},
        {"Arimo", FaceRole::Reserved},
        {"Tinos", FaceRole::Reserved},
        {"Cousine", FaceRole::Reserved},
        {"Roboto", FaceRole::Training},
        {"Linux Libertine O", FaceRole::Training},
        {"WenQuanYi Zen Hei", FaceRole::Reserved},
        {"AR PL UMing CN", FaceRole::Reserved},
        {"UnDotum", FaceRole::Reserved},
        {"NanumGothic", FaceRole::Reserved},
        {"Unifont", FaceRole::Training}};
    for (const auto &[family, role] : roles) EXPECT_EQ(heldout::faceRole(family), role) << family;

    for (const dicgen::FontSource &f : dicgen::findFonts({}, dicgen::Profile::Full)) {
        EXPECT_EQ(dicgen::refusedFont(f), "") << f.path;
    }
    const std::pair<const char *, const char *> refused[] = {
        {"VL Gothic", "holds VL Gothic, a face held out"},
        {"Arimo", "holds Arimo, a face reserved"},
        {"Tinos", "holds Tinos, a face reserved"}};
    int tried = 0;
    for (const auto &[family, why] : refused) {
        SCOPED_TRACE(family);
        const auto file = platform::fonts::findFontFile(family);
        const auto face = file ? platform::fonts::Face::fromFile(*file, 0) : std::nullopt;
        if (!face || face->family() != family) continue;
        const fs::path base = caseFolder("dicgen_fonts");
        fs::remove_all(base);
        fs::create_directories(base / "fonts");
        fs::create_symlink(*file, base / "fonts" / "ipag.ttf");
        const auto fonts = dicgen::findFonts((base / "fonts").string());
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_NE(dicgen::refusedFont(fonts[0]).find(why), std::string::npos)
            << dicgen::refusedFont(fonts[0]);
        dicgen::BuildOptions options;
        options.outDir = (base / "out").string();
        options.fontsDir = (base / "fonts").string();
        EXPECT_EQ(dicgen::buildDataFolder(options), 1);
        EXPECT_FALSE(fs::exists(base / "out"));
        EXPECT_FALSE(fs::exists(options.outDir + ".tmp"));
        fs::remove_all(base);
        ++tried;
    }
    if (tried == 0) GTEST_SKIP() << "VL Gothic, Arimo, Tinos not installed (scripts/install-deps)";
}

}  // namespace
