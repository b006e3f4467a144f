// The name dictionaries and the GB-Big5 code tables of the Chinese build, and the data-file
// writers' Chinese layouts read back by its loaders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chn_folder.h"
#include "chn_stage.h"
#include "classifiers/code_vocabulary.h"
#include "datafiles/charkind_writer.h"
#include "datafiles/chn_writers.h"
#include "enomen_classify.h"
#include "enomen.h"
#include "enomen_chn.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using chntest::ChnFolder;
using chntest::writeBytes;
using Words = std::vector<std::vector<uint16_t>>;

// Every root-to-leaf path of a tree, depth first, children in their order.
void collectPaths(const WordTrieNode *node, std::vector<uint16_t> &path, Words &out) {
    // The root's own code is never part of a path. The path vector is shared by all levels, so the
    // push and the pop must stay paired around the recursion; otherwise one branch's codes would
    // run on into its siblings.
    for (const WordTrieNode *c = node->child; c != nullptr; c = c->next) {
        path.push_back(c->code);
        // Only leaves are reported, so a word that is the beginning of a longer one does not show
        // up by itself: its last node has a child.
        if (c->child == nullptr) out.push_back(path);
        collectPaths(c, path, out);
        path.pop_back();
    }
}

Words pathsOf(const WordTrieNode *root) {
    Words out;
    std::vector<uint16_t> path;
    collectPaths(root, path, out);
    return out;
}

class ChnNames : public testing::Test {
protected:
    // Runs after a failed ASSERT too, so neither the test's own tree nor the shared name trees
    // carry over into the next test. Only the nodes under root_ come from the loader; root_ itself
    // is a plain member.
    void TearDown() override {
        freeWordTreeDic(&root_);
        eng::freeNameDictionaries();
    }
    ChnFolder folder_{"names_CHN"};
    WordTrieNode root_{};
};

TEST_F(ChnNames, LinesBecomeTreePaths) {
    // Two bytes for the first character and 1,498 filler bytes make 1,500 before the line end,
    // enough to pass the reader's limit.
    const std::string longLine = "\xD5\xC5" + std::string(1498, '\xB0') + "\n";
    const struct {
        const char *name;
        std::string text;
        Words paths;
    } cases[] = {
        {"comment and a three-character name",
         "# x\n\xC9\xEE\xDB\xDA\xCA\xD0\n",
         {{0xC9EE, 0xDBDA, 0xCAD0}}},
        {"shared first character",
         "\xC9\xEE\xDB\xDA\n\xC9\xEE\xD6\xDD\n",
         {{0xC9EE, 0xDBDA}, {0xC9EE, 0xD6DD}}},
        {"odd trailing byte", "\xD5\xC5\xC5\n", {{0xD5C5}}},
        {"blank ends the word", "\xD5\xC5 \xC5\xB7\n", {{0xD5C5}}},
        {"carriage return ends the word", "\xC5\xB7\xD1\xF4\r\n", {{0xC5B7, 0xD1F4}}},
        {"no line end", "\xC5\xB7", {{0xC5B7}}},
        {"empty line and ASCII line", "\nabc\n", {}},
        // The first 1,023 bytes are the word; the rest of the line is no word.
        {"1,500-byte line", longLine, {[] {
             // 1,023 bytes hold 511 whole two-byte codes, and the odd last byte is dropped: 0xD5C5
             // once, then 510 times 0xB0B0.
             std::vector<uint16_t> w = {0xD5C5};
             w.resize(511, 0xB0B0);
             return w;
         }()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(folder_.file("words.dic"), c.text);
        // root_ is not freed between cases, so each comparison also shows that a load throws away
        // the words of the one before.
        ASSERT_EQ(eng::loadWordTreeFile(folder_.file("words.dic").c_str(), &root_), ENG_OK);
        EXPECT_EQ(pathsOf(&root_), c.paths);
    }
}

TEST_F(ChnNames, MissingFileRefusedAllocationAndTooLongFolder) {
    EXPECT_EQ(eng::loadWordTreeFile(folder_.file("none.dic").c_str(), &root_), ENG_ERR_OPEN);
    EXPECT_EQ(root_.child, nullptr);
    // 1,000 characters is the longest folder accepted. One more is refused by its length with
    // ENG_NOTHING, while exactly 1,000 gets as far as opening a file and fails there with
    // ENG_ERR_OPEN.
    EXPECT_EQ(eng::loadNameDictionaries(std::string(1001, 'x').c_str()), ENG_NOTHING);
    EXPECT_EQ(eng::loadNameDictionaries(std::string(1000, 'x').c_str()), ENG_ERR_OPEN);
#ifdef VQ_FAULT_INJECTION
    // The third node is refused: the two made stay under the root until it is freed.
    vktalloc9FailAfter(2);
    const int status = eng::loadWordTreeFile(folder_.file("cityName_CHN.dic").c_str(), &root_);
    // Lifted before the checks, so that later engine allocations are not refused as well.
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, ENG_ERR_MEMORY);
    // The file's first word is 0xC9EE 0xDBDA 0xCAD0. With its third node refused, the path ends
    // after two codes, and TearDown frees them.
    EXPECT_EQ(pathsOf(&root_), (Words{{0xC9EE, 0xDBDA}}));
#endif
}

TEST_F(ChnNames, RepeatedLoadReplacesTheTrees) {
    ASSERT_EQ(eng::loadNameDictionaries(folder_.path().c_str()), ENG_OK);
    // The second load names the same folder with a slash at its end. Both forms must find the
    // files, and each word must still appear once, not twice.
    ASSERT_EQ(eng::loadNameDictionaries((folder_.path() + "/").c_str()), ENG_OK);
    EXPECT_EQ(
        pathsOf(eng::cityNameTree()),
        (Words{{0xC9EE, 0xDBDA, 0xCAD0}, {0xC9EE, 0xD6DD, 0xCAD0}, {0x8F56, 0xD6DD, 0xCAD0}}));
    EXPECT_EQ(pathsOf(eng::surnameTree()), (Words{{0xD5C5}, {0x8F88}, {0xC5B7, 0xD1F4}}));
}

TEST_F(ChnNames, SurnameLookups) {
    ASSERT_EQ(eng::loadNameDictionaries(folder_.path().c_str()), ENG_OK);
    // Characters by their first candidate and distance, linked in a run ending in null.
    auto run = [](std::vector<std::pair<uint16_t, int16_t>> chars) {
        // The vector gets its full size before linking because Np holds addresses of its elements;
        // growing it later would leave them dangling. Returning it keeps the same buffer, so the
        // links survive, but a copy would still point into the original. The last Np stays null
        // and ends the run.
        std::vector<RECG> r(chars.size());
        for (size_t i = 0; i < chars.size(); ++i) {
            r[i].candCount = 1;
            r[i].code[0] = chars[i].first;
            r[i].dist[0] = chars[i].second;
            if (i > 0) r[i - 1].Np = &r[i];
        }
        return r;
    };
    const struct {
        const char *name;
        std::vector<std::pair<uint16_t, int16_t>> chars;
        // The limit on characters taken from the run. With 1, the run 0xC5B7 0xD1F4 stops at
        // 0xC5B7, which is only the beginning of a surname in the tree, and still counts as found
        // with a count of 1.
        int32_t maxCount;
        int result;
        int32_t count;
    } cases[] = {
        {"one-character surname then a name", {{0xD5C5, 100}, {0xC3F7, 100}}, 3, 1, 1},
        {"compound surname", {{0xC5B7, 100}, {0xD1F4, 300}, {0xC3F7, 100}}, 3, 1, 2},
        {"compound surname cut by maxCount", {{0xC5B7, 100}, {0xD1F4, 300}}, 1, 1, 1},
        {"no surname", {{0xC3F7, 100}}, 3, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RECG> chars = run(c.chars);
        // Starts at -1 so that an expected 0 proves the call wrote the count even when nothing
        // matched.
        int32_t count = -1;
        EXPECT_EQ(eng::lookupSurname_CHN(&chars[0], c.maxCount, &count, eng::surnameTree()),
                  c.result);
        EXPECT_EQ(count, c.count);
    }
    // The walk itself: codes zero-terminated, the mean of the first distances.
    std::vector<RECG> chars = run({{0xC5B7, 100}, {0xD1F4, 301}});
    // The matcher allocates this array and the caller owns it, hence the engineFree below.
    uint16_t *codes = nullptr;
    int32_t mean = 0, count = 0;
    ASSERT_EQ(eng::matchSurnamePath_CHN(&chars[0], 5, eng::surnameTree(), &codes, &mean, &count),
              ENG_OK);
    EXPECT_EQ(count, 2);
    // Integer mean: (100 + 301) / 2 is 200, the half dropped.
    EXPECT_EQ(mean, 200);
    EXPECT_EQ(std::vector<uint16_t>(codes, codes + 3), (std::vector<uint16_t>{0xC5B7, 0xD1F4, 0}));
    engineFree(codes);
    // An empty tree matches nothing.
    eng::freeNameDictionaries();
    // Freeing the dictionaries removes the nodes but leaves surnameTree() giving a root that can
    // be searched, so a lookup after a stop needs no check of its own.
    int32_t none = -1;
    EXPECT_EQ(eng::lookupSurname_CHN(&chars[0], 5, &none, eng::surnameTree()), 0);
    EXPECT_EQ(none, 0);
}

TEST(ChnCodeTables, LoadedEntries) {
    const ChnFolder folder("tables_CHN");
    eng::CodeTables tables;
    ASSERT_EQ(eng::loadCodeTables(&tables, folder.file("GBKDic/MC1.dic").c_str(),
                                  folder.file("GBKDic/MC2.dic").c_str()),
              0);
    // One entry for each code from 0x8000 to 0xFFFF, found at code - 0x8000: 0xD5C5 is at index
    // 0x55C5, or 21,957. Codes below 0x8000 have no place in the table.
    EXPECT_EQ(tables.entryCount, 32768);
    const struct {
        const uint16_t *table;
        uint16_t source, target;
    } cases[] = {
        {tables.first, 0xD5C5, 0xB169},   // named
        {tables.first, 0xA1A2, 0xA1A1},   // unnamed
        {tables.first, 0xB9FA, 0xA1A1},   // its target is below 0x8000: no entry
        {tables.second, 0xB169, 0xD5C5},  // named
        {tables.second, 0xD5C5, 0xA140},  // unnamed
    };
    for (const auto &c : cases) EXPECT_EQ(c.table[c.source - 0x8000], c.target) << c.source;
    // Neither path exists, yet the result is 0: a loaded struct is left alone without opening a
    // file. This has to come before the two frees.
    EXPECT_EQ(eng::loadCodeTables(&tables, "none", "none"), 0) << "loaded tables stay";
    engineFree(tables.first);
    engineFree(tables.second);

    // A fresh struct, because one already loaded would return 0 before any file was tried.
    eng::CodeTables missing;
    EXPECT_EQ(eng::loadCodeTables(&missing, folder.file("GBKDic/MC1.dic").c_str(), "none"), -3);
    EXPECT_EQ(missing.entryCount, 0);
    // The first file was readable, but a failure on the second leaves no half-loaded pair behind.
    EXPECT_EQ(missing.first, nullptr);
#ifdef VQ_FAULT_INJECTION
    // The first allocation is granted and the second refused, so the table already allocated must
    // be given back and both pointers end up null.
    vktalloc9FailAfter(1);
    const int status = eng::loadCodeTables(&missing, folder.file("GBKDic/MC1.dic").c_str(),
                                           folder.file("GBKDic/MC2.dic").c_str());
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(missing.first, nullptr);
    EXPECT_EQ(missing.second, nullptr);
#endif
}

// The process's tables: not loadable without "MC2.dic" (codes stay, the next call retries),
// then loaded; a second conversion converts again.
TEST(ChnCodeTables, ConvertRecg2Big5OverAFieldList) {
    const ChnFolder folder("convert_CHN");
    folder.remove("GBKDic/MC2.dic");
    // Set by hand because no start runs in this test; the conversion finds its table files through
    // this folder.
    eng::chnState().classifierFolder = folder.path() + "/GBKDic/";

    // The lists are rings: each head carries no data and the last element points back to it, which
    // is how a walk knows it is done.
    RECG charsHead{}, zhang{}, empty{};
    charsHead.Np = &zhang;
    zhang.Np = &empty;
    empty.Np = &charsHead;
    zhang.candCount = 3;
    zhang.code[0] = 0xD5C5;
    zhang.code[1] = 0x0041;
    zhang.code[2] = 0xA1A2;
    // A convertible code with candCount left at 0, so only the count can keep it from being
    // changed.
    empty.code[0] = 0xD5C5;
    LINE_FLD linesHead{}, line{};
    linesHead.Np = &line;
    line.Np = &linesHead;
    line.Rrp = &charsHead;
    FLD list{}, field{};
    list.Np = &field;
    field.Np = &list;
    field.Lp = &linesHead;

    convertRecg2Big5(&list);
    EXPECT_EQ(zhang.code[0], 0xD5C5) << "tables not loadable: codes stay";
    // The test before loads into structs of its own, so the process's tables are still empty here.
    EXPECT_EQ(eng::codeTables().entryCount, 0);

    writeBytes(folder.file("GBKDic/MC2.dic"), chntest::kSecondTable);
    convertRecg2Big5(&list);
    EXPECT_EQ(zhang.code[0], 0xB169);
    EXPECT_EQ(zhang.code[1], 0x0041) << "single-byte codes stay";
    EXPECT_EQ(zhang.code[2], 0xA1A1) << "an unnamed code";
    EXPECT_EQ(empty.code[0], 0xD5C5) << "a character without candidates stays";
    convertRecg2Big5(&list);
    // 0xB169 is now looked up as if it were a GB code, has no entry and turns into the default
    // 0xA1A1. Converting a list twice therefore loses its text.
    EXPECT_EQ(zhang.code[0], 0xA1A1) << "converted again";
    convertRecg2Big5(nullptr);
}

}  // namespace

namespace {

// The data-file writers' Chinese layouts read back by the build's own loaders: what a generated
// folder holds is what the engine gets.
TEST(ChnDataFiles, WrittenFilesReadBackThroughTheLoaders) {
    const ChnFolder folder("written_CHN");
    // Name list: each word one path of its GB codes.
    const auto names = datafiles::gbNameListBytes({"欧阳", "欧", "廣州市"});
    ASSERT_TRUE(names);
    writeBytes(folder.file("names.dic"), *names);
    WordTrieNode root{};
    ASSERT_EQ(eng::loadWordTreeFile(folder.file("names.dic").c_str(), &root), ENG_OK);
    // Three words went in but two paths come out: the single 0xC5B7 is the first node of 0xC5B7
    // 0xD1F4 and so not a leaf.
    EXPECT_EQ(pathsOf(&root), (Words{{0xC5B7, 0xD1F4}, {0x8F56, 0xD6DD, 0xCAD0}}));
    freeWordTreeDic(&root);

    // Code tables: every pair lands, the count's own line included.
    const auto first = datafiles::codeTableText({{0xD5C5, 0xB169}, {0x8F88, 0xB169}});
    const auto second = datafiles::codeTableText({{0xB169, 0xD5C5}});
    ASSERT_TRUE(first && second);
    writeBytes(folder.file("GBKDic/MC1.dic"), *first);
    writeBytes(folder.file("GBKDic/MC2.dic"), *second);
    eng::CodeTables tables;
    ASSERT_EQ(eng::loadCodeTables(&tables, folder.file("GBKDic/MC1.dic").c_str(),
                                  folder.file("GBKDic/MC2.dic").c_str()),
              0);
    EXPECT_EQ(tables.first[0xD5C5 - 0x8000], 0xB169);
    // Two GB codes may share one Big5 target; the reverse table names just one of them, 0xD5C5.
    EXPECT_EQ(tables.first[0x8F88 - 0x8000], 0xB169);
    EXPECT_EQ(tables.second[0xB169 - 0x8000], 0xD5C5);
    engineFree(tables.first);
    engineFree(tables.second);

    // Code sequences: each line one record of its codes.
    const auto sequences =
        datafiles::codeSequenceText({{0x4000, {0xA3C1, 0xA3C2}}, {0x0001, {0xD5C5}}});
    ASSERT_TRUE(sequences);
    ASSERT_EQ(eng::parseTransText(sequences->data(), sequences->size()), ENG_OK);
    uint16_t out[11] = {};
    ASSERT_EQ(lookupTransCode(0x4000, out, eng::sequences.records, eng::sequences.count), 1);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 3), (std::vector<uint16_t>{0xA3C1, 0xA3C2, 0}));
    ASSERT_EQ(lookupTransCode(0x0001, out, eng::sequences.records, eng::sequences.count), 1);
    EXPECT_EQ(out[0], 0xD5C5);
    // The parsed records are held in eng::sequences, shared by the process, so they are released
    // here and not by a local going out of scope.
    eng::freeSequenceTable();

    // A GB character-kind set in hexadecimal: exactly its codes.
    const std::string kinds = datafiles::charKindText({0xB0A1, 0xB0A2, 0xB0A3, 0xD5C5});
    std::vector<uint8_t> table(65536, 0);
    ASSERT_EQ(eng::parseCharKindText(kinds.data(), kinds.size(), table.data()), ENG_OK);
    std::vector<uint16_t> members;
    // Walks all 65,536 codes rather than the four expected, so a stray extra member fails the test
    // too. The ascending order matches the sorted list below.
    for (size_t code = 0; code < table.size(); ++code) {
        if (table[code] != 0) members.push_back(static_cast<uint16_t>(code));
    }
    EXPECT_EQ(members, (std::vector<uint16_t>{0xB0A1, 0xB0A2, 0xB0A3, 0xD5C5}));
}

}  // namespace
