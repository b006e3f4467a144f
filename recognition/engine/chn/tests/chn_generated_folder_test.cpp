// The Chinese folder the generator makes beside the ci data folder (vq3-dicgen build --chn): its
// files and sizes, the build started on it, its kind sets, name lists and code tables read by
// the build's own loaders, and its GB classifier set reading characters rendered in its training
// faces at sizes it was not trained on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "chn_stage.h"
#include "cjk_classifier.h"
#include "gold/gold_classifier.h"
#include "classifiers/code_vocabulary.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "platform/fonts.h"
#include "platform/text.h"

namespace {

namespace fs = std::filesystem;
const fs::path kFolder = DICGEN_CI_FOLDER_CHN;

std::string readText(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the codes form a path from the root's children down.
bool hasPath(const WordTrieNode *root, const std::vector<uint16_t> &codes) {
    const WordTrieNode *level = root;
    for (uint16_t code : codes) {
        const WordTrieNode *c = level->child;
        while (c != nullptr && c->code != code) c = c->next;
        if (c == nullptr) return false;
        level = c;
    }
    return true;
}

class ChnGeneratedFolder : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kFolder / "GBKDic" / "MQU.dic")) {
            GTEST_SKIP() << "the build made no Chinese folder (no data folder: IPAGothic missing)";
        }
    }
};

TEST_F(ChnGeneratedFolder, EveryFileWithItsSize) {
    std::map<std::string, uintmax_t> found;
    for (const auto &entry : fs::recursive_directory_iterator(kFolder)) {
        if (entry.is_regular_file()) {
            found[fs::relative(entry.path(), kFolder).string()] = entry.file_size();
        }
    }
    const std::map<std::string, uintmax_t> exact = {
        {"transTbl_chn.lin", 0},    {"GBKDic/MQU.dic", 3228916}, {"GBKDic/MLD.dic", 7977312},
        {"GBKDic/MGL.dic", 253252}, {"GBKDic/MTR.dic", 288000},
    };
    for (const auto &[name, size] : exact) {
        ASSERT_TRUE(found.count(name)) << name;
        EXPECT_EQ(found[name], size) << name;
        found.erase(name);
    }
    // Files whose size follows their content.
    const char *sized[] = {"quorv10english_chn.lin", "cityName_CHN.dic", "sei_CHN.dic",
                           "GBKDic/MSU.dic", "GBKDic/MC1.dic", "GBKDic/MC2.dic", "GBKDic/GBWHR.dic",
                           "GBKDic/GB_CK_33.dic", "GBKDic/GB_CK_34.dic", "GBKDic/GB_CK_35.dic",
                           "GBKDic/GB_CK_36.dic", "GBKDic/GB_CK_5.dic",
                           // the word lists the Chinese test cards are made from
                           "samples.txt"};
    for (const char *name : sized) {
        ASSERT_TRUE(found.count(name)) << name;
        EXPECT_GT(found[name], 0u) << name;
        found.erase(name);
    }
    for (int set : {1, 5, 10, 20, 21, 31, 32, 33, 34, 35, 36, 38}) {
        EXPECT_EQ(found.erase("charkind." + std::to_string(set)), 1u) << set;
    }
    EXPECT_TRUE(found.empty()) << found.begin()->first;
    // The class list: its count line and one line per class.
    const std::string list = readText(kFolder / "GBKDic" / "MSU.dic");
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 15829);
}

TEST_F(ChnGeneratedFolder, TheBuildStartsOnIt) {
    EXPECT_EQ(InitRecgLibrary_CHN(kFolder.c_str()), ENG_OK);
    EXPECT_EQ(eng::getLoadedClassifierSet(), 100);
    EXPECT_EQ(TerminateRecgLibrary_CHN(), ENG_OK);
}

TEST_F(ChnGeneratedFolder, KindSetsParseInGbCodes) {
    const struct {
        int set;
        std::vector<uint16_t> members, nonMembers;
    } cases[] = {
        {5, {0xA3B0, 0xA3B9}, {0x824F, 0xA3C1}},           // full-width digits, GB not Shift_JIS
        {1, {0xA3B0, 0xA3C1, 0xA3E1, 0xA3C0}, {0xB0A1}},   // letters, digits, ＠
        {10, {0xA4A2, 0xA5A2, 0xA960}, {0xA3B0}},          // あ ア ー
        {20, {0xB0A1, 0xD5C5, 0xA95A, 0xEB8A}, {0x8F88}},  // 啊 张 ㈱ 電, not 張
        {33, {0xA3C0, 0xA3DF}, {0xA3AF}},                  // ＠ ＿, not ／
        {38, {0xA3C0, 0xA3AF, 0xA3BA}, {0xB0A1}},          // ＠ ／ ：
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        const std::string text = readText(kFolder / ("charkind." + std::to_string(c.set)));
        std::vector<uint8_t> table(65536, 0);
        ASSERT_EQ(eng::parseCharKindText(text.data(), text.size(), table.data()), ENG_OK);
        for (uint16_t code : c.members) EXPECT_NE(table[code], 0) << std::hex << code;
        for (uint16_t code : c.nonMembers) EXPECT_EQ(table[code], 0) << std::hex << code;
    }
}

TEST_F(ChnGeneratedFolder, NameListsHoldSimplifiedAndTraditionalForms) {
    WordTrieNode cities{}, surnames{};
    ASSERT_EQ(eng::loadWordTreeFile((kFolder / "cityName_CHN.dic").c_str(), &cities), ENG_OK);
    ASSERT_EQ(eng::loadWordTreeFile((kFolder / "sei_CHN.dic").c_str(), &surnames), ENG_OK);
    const struct {
        const char *word;
        const WordTrieNode *tree;
        std::vector<uint16_t> codes;
    } cases[] = {
        {"深圳市", &cities, {0xC9EE, 0xDBDA, 0xCAD0}},
        {"廣州市", &cities, {0x8F56, 0xD6DD, 0xCAD0}},
        {"延边朝鲜族自治州",
         &cities,
         {0xD1D3, 0xB1DF, 0xB3AF, 0xCFCA, 0xD7E5, 0xD7D4, 0xD6CE, 0xD6DD}},
        {"张", &surnames, {0xD5C5}},
        {"張", &surnames, {0x8F88}},
        {"欧阳", &surnames, {0xC5B7, 0xD1F4}},
    };
    for (const auto &c : cases) EXPECT_TRUE(hasPath(c.tree, c.codes)) << c.word;
    EXPECT_FALSE(hasPath(&surnames, {0xC9EE})) << "深 is no surname";
    freeWordTreeDic(&cities);
    freeWordTreeDic(&surnames);
}

TEST_F(ChnGeneratedFolder, CodeTablesMapGbToBig5) {
    eng::CodeTables tables;
    ASSERT_EQ(eng::loadCodeTables(&tables, (kFolder / "GBKDic" / "MC1.dic").c_str(),
                                  (kFolder / "GBKDic" / "MC2.dic").c_str()),
              0);
    const struct {
        const uint16_t *table;
        uint16_t source, target;
    } cases[] = {
        {tables.first, 0xD5C5, 0xB169},   // 张 to 張
        {tables.first, 0x8F88, 0xB169},   // 張 (GBK) to 張
        {tables.first, 0xB9FA, 0xB0EA},   // 国 to 國
        {tables.first, 0xA1A2, 0xA142},   // 、
        {tables.second, 0xB169, 0x8F88},  // 張 to its GBK code
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.table[c.source - 0x8000], c.target) << std::hex << c.source;
    }
    engineFree(tables.first);
    engineFree(tables.second);
}

// A text rendered in one face, as a 1-bit page the library reads.
struct RenderedLine {
    platform::fonts::TextBitmap bitmap;
    std::vector<uint8_t> bytes;
    CPict page{};
};

std::optional<RenderedLine> renderLine(const char *family, const std::string &text, int32_t px) {
    const auto face = platform::fonts::Face::fromFamily(family);
    if (!face || face->family() != family) return std::nullopt;
    auto bitmap = face->render(text, px);
    if (!bitmap) return std::nullopt;
    RenderedLine line;
    line.bitmap = std::move(*bitmap);
    const int32_t cje = (line.bitmap.bytesPerRow + 3) / 4 * 4;
    line.bytes.assign(static_cast<size_t>(cje) * line.bitmap.height, 0);
    for (int32_t y = 0; y < line.bitmap.height; ++y) {
        std::copy_n(line.bitmap.rows.begin() + static_cast<ptrdiff_t>(y) * line.bitmap.bytesPerRow,
                    line.bitmap.bytesPerRow, line.bytes.begin() + static_cast<ptrdiff_t>(y) * cje);
    }
    line.page.data = line.bytes.data();
    line.page.width = line.bitmap.width;
    line.page.cje = cje;
    line.page.height = line.bitmap.height;
    line.page.depth = 1;
    return line;
}

// The GB code of one character (UTF-32).
uint16_t gbCode(char32_t c) {
    const auto utf8 = platform::text::fromUtf16(std::u16string(1, static_cast<char16_t>(c)));
    if (!utf8) return 0;
    const auto bytes = platform::text::encode(*utf8, platform::text::CodePage::Gbk);
    if (!bytes || bytes->size() != 2) return 0;
    return static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1]);
}

class ChnGeneratedSet : public ChnGeneratedFolder {
protected:
    void SetUp() override {
        ChnGeneratedFolder::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(InitRecgLibrary_CHN(kFolder.c_str()), ENG_OK);
    }
    void TearDown() override { TerminateRecgLibrary_CHN(); }
    // The candidates of glyph k of the line.
    static std::vector<std::pair<uint16_t, int16_t>> read(RenderedLine &line, size_t k) {
        const auto &g = line.bitmap.glyphs[k];
        int16_t count = 0, codes[10] = {}, dists[10] = {};
        EXPECT_EQ(RecognizeOneChar_CHN(&line.page, g.left, g.top, g.right, g.bottom, &count, codes,
                                       dists),
                  ENG_OK);
        std::vector<std::pair<uint16_t, int16_t>> out;
        for (int16_t i = 0; i < count && i < 10; ++i)
            out.emplace_back(static_cast<uint16_t>(codes[i]), dists[i]);
        return out;
    }
};

// Whether the preselection keeps the class that the fine distance ranks first over every class
// the search admits (the brute force the preselection stands in for).
bool preselectionKeepsBest(const RenderedLine &line, size_t k) {
    const auto &g = line.bitmap.glyphs[k];
    uint8_t features[eng::kGoldFeatureBytes];
    if (eng::goldFeaturesOfRect(line.page.data, g.left, g.top, g.right, g.bottom, line.page.cje,
                                features, eng::kCjkFeatureParams) != 0) {
        return false;
    }
    int32_t values[eng::kCjkAxes];
    eng::projectCjkFeatures(features, *eng::cjkFeatureState(), values);
    const eng::ClassifierDicSet &set = eng::classifierSet();
    int32_t best = -1, bestDist = 0;
    for (int32_t c = 0; c < set.classCount; ++c) {
        if (!eng::classAdmitted(set, c)) continue;
        const int32_t d = eng::classFineDistance(set, c, values);
        if (best < 0 || d < bestDist) {
            best = c;
            bestDist = d;
        }
    }
    int32_t coarse[eng::kCjkCoarseValues];
    for (int32_t j = 0; j < eng::kCjkCoarseValues; ++j) coarse[j] = values[j] / 2;
    std::vector<int32_t> distances(static_cast<size_t>(set.classCount));
    int32_t selected[eng::kCjkPreselected];
    const int32_t n = eng::preselectClassifierClasses(set, coarse, selected, distances.data());
    return std::find(selected, selected + n, best) != selected + n;
}

// An address in the simplified face and one in the traditional face at 42 pixels (a size no
// training sample has) read right first; a telephone line set in the same font's Latin glyphs
// has each full-width code among the first three.
TEST_F(ChnGeneratedSet, AddressesAndTelephoneLinesReadRight) {
    const struct {
        const char *family;
        const char *text;
        int32_t within; /* the expected code among the first within */
    } cases[] = {
        {"Noto Sans CJK SC", "北京市海淀区中关村大街１号", 1},
        {"Noto Sans CJK TC", "臺北市信義區", 1},
        {"Noto Sans CJK SC", "TEL 010-8234 5678", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto line = renderLine(c.family, c.text, 42);
        if (!line) GTEST_SKIP() << c.family << " is not installed (fonts-noto-cjk)";
        const auto units = platform::text::toUtf16(c.text);
        ASSERT_TRUE(units);
        ASSERT_EQ(line->bitmap.glyphs.size(), units->size());
        for (size_t k = 0; k < units->size(); ++k) {
            if (line->bitmap.glyphs[k].empty()) continue;
            char32_t ch = (*units)[k];
            if (ch > 0x20 && ch < 0x7F) ch += 0xFEE0;  // the full-width form the set reads
            const uint16_t expected = gbCode(ch);
            ASSERT_NE(expected, 0);
            const auto found = read(*line, k);
            const auto end = found.begin() + std::min<ptrdiff_t>(c.within, found.size());
            EXPECT_TRUE(
                std::any_of(found.begin(), end, [&](const auto &f) { return f.first == expected; }))
                << "character " << k << " expected " << std::hex << expected << " read "
                << (found.empty() ? 0 : found[0].first);
        }
    }
}

// A box read alone cannot tell a small kana from its large one, ｃ from Ｃ or ー from 一: the
// set's ink ratios do, for the line passes that scale a box by its code. A box of the same size
// normalised by the small form's ratio comes out at least a tenth larger.
TEST_F(ChnGeneratedSet, TheRatiosPartGlyphsThatDifferInSizeAlone) {
    const struct {
        char32_t small, large;
        bool width; /* compared across, else up and down */
    } cases[] = {
        {U'ぁ', U'あ', false}, {U'ッ', U'ツ', false}, {U'ｃ', U'Ｃ', false},
        {U'ｏ', U'Ｏ', false}, {U'ロ', U'口', false}, {U'ー', U'一', true},
    };
    for (const auto &c : cases) {
        const uint16_t small = gbCode(c.small), large = gbCode(c.large);
        ASSERT_NE(small, 0);
        ASSERT_NE(large, 0);
        auto scaled = [&](uint16_t code) {
            return c.width ? eng::normalizeWidthByCode(code, 1000)
                           : eng::normalizeHeightByCode(code, 1000);
        };
        EXPECT_GE(scaled(small) * 10, scaled(large) * 11)
            << std::hex << small << " " << scaled(small) << " against " << large << " "
            << scaled(large);
    }
}

// The hanzi a face is held to, every kEvery-th: the 3,755 level-1 hanzi of GB2312 in code
// order, or the set's traditional classes (hanzi outside the GB2312 area: GBK's third and
// fourth areas), each code once.
enum class Hanzi { LevelOne, Traditional };
constexpr int32_t kEvery = 5;

std::vector<uint16_t> heldHanzi(Hanzi which) {
    std::vector<uint16_t> codes;
    if (which == Hanzi::LevelOne) {
        for (int32_t i = 0; i < 3755; i += kEvery) {
            codes.push_back(static_cast<uint16_t>((0xB0 + i / 94) << 8 | (0xA1 + i % 94)));
        }
        return codes;
    }
    const eng::ClassifierDicSet &set = eng::classifierSet();
    std::vector<uint16_t> all;
    for (int32_t c = 0; c < set.classCount; ++c) {
        const uint16_t code = set.codes[c];
        const unsigned lead = code >> 8, trail = code & 0xFF;
        const bool third = lead >= 0x81 && lead <= 0xA0;
        const bool fourth = lead >= 0xAA && lead <= 0xFE && trail < 0xA1;
        if (set.attributes[c] <= 1 && (third || fourth)) all.push_back(code);
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (size_t i = 0; i < all.size(); i += kEvery) codes.push_back(all[i]);
    return codes;
}

// Hanzi at the held-out sizes 30 and 56 (no training sample has them) in the training faces:
// level-1 hanzi in the simplified faces, the traditional classes in the traditional face; top-1
// and top-5 per face, the distance scale of right first candidates (below 800, the confident
// limit) over all of them and, in the sans face, the preselection's recall of the brute force's
// best class. The wrong first candidates below 900 are recorded (`wrong_below_900`).
TEST_F(ChnGeneratedSet, HanziAtUntrainedSizes) {
    const struct {
        const char *family;
        Hanzi hanzi;
        double top1, top5;
        bool recall;
    } cases[] = {
        {"Noto Sans CJK SC", Hanzi::LevelOne, 0.97, 0.995, true},
        {"Noto Serif CJK SC", Hanzi::LevelOne, 0.95, 0.0, false},
        {"Noto Sans CJK TC", Hanzi::Traditional, 0.95, 0.0, false},
    };
    int32_t right = 0, confident = 0, wrong = 0, wrongBelow900 = 0;
    for (const auto &c : cases) {
        const std::vector<uint16_t> expected = heldHanzi(c.hanzi);
        ASSERT_GT(expected.size(), 300u) << c.family;
        std::string text;
        for (uint16_t code : expected) {
            const uint8_t b[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
            const auto utf8 = platform::text::decode(b, 2, platform::text::CodePage::Gbk);
            ASSERT_TRUE(utf8) << std::hex << code;
            text += *utf8;
        }
        for (int32_t px : {30, 56}) {
            SCOPED_TRACE(std::string(c.family) + " " + std::to_string(px));
            auto line = renderLine(c.family, text, px);
            if (!line) GTEST_SKIP() << c.family << " is not installed (fonts-noto-cjk)";
            ASSERT_EQ(line->bitmap.glyphs.size(), expected.size());
            int32_t top1 = 0, top5 = 0, kept = 0;
            for (size_t k = 0; k < expected.size(); ++k) {
                const auto found = read(*line, k);
                const auto end = found.begin() + std::min<ptrdiff_t>(5, found.size());
                top5 += std::any_of(found.begin(), end,
                                    [&](const auto &f) { return f.first == expected[k]; });
                if (found.empty()) continue;
                if (found[0].first == expected[k]) {
                    ++top1;
                    confident += found[0].second < 800;
                } else {
                    ++wrong;
                    wrongBelow900 += found[0].second < 900;
                }
                if (c.recall) kept += preselectionKeepsBest(*line, k);
            }
            const double n = static_cast<double>(expected.size());
            EXPECT_GE(top1 / n, c.top1) << top1 << " of " << n;
            EXPECT_GE(top5 / n, c.top5) << top5 << " of " << n;
            if (c.recall) {
                EXPECT_GE(kept / n, 0.995) << kept << " of " << n;
            }
            right += top1;
        }
    }
    EXPECT_GE(confident, 0.95 * right) << confident << " of " << right;
    RecordProperty("wrong_below_900",
                   std::to_string(wrongBelow900) + " of " + std::to_string(wrong));
}

}  // namespace
