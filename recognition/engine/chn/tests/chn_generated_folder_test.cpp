// The Chinese folder the generator makes beside the ci data folder (vq3-dicgen build --chn): its
// files and sizes, the build started on it, its kind sets, name lists and code tables read by
// the build's own loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "chn_stage.h"
#include "classifiers/code_vocabulary.h"
#include "enomen.h"
#include "enomen_chn.h"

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
        {"GBKDic/MGL.dic", 253252}, {"GBKDic/MTR.dic", 288000},  {"GBKDic/GBWHR.dic", 4},
    };
    for (const auto &[name, size] : exact) {
        ASSERT_TRUE(found.count(name)) << name;
        EXPECT_EQ(found[name], size) << name;
        found.erase(name);
    }
    // Files whose size follows their content.
    const char *sized[] = {"quorv10english_chn.lin", "cityName_CHN.dic", "sei_CHN.dic",
                           "GBKDic/MSU.dic",         "GBKDic/MC1.dic",   "GBKDic/MC2.dic"};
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

}  // namespace
