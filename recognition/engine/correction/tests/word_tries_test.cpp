// Word lists held in memory: loading them from text files, the trie walk along the text and
// the name-pair markers.
#include <fstream>

#include "enomen_kinds.h"
#include "correction/postal_stage.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::recgAt;
using postaltest::DicFolder;
using postaltest::linesCard;
using postaltest::plain;
using postaltest::sj;
using postaltest::textOf;

// Fixture for the tests on word lists and tries. Each test writes its own list into folder_, loads
// it into a holder on its own stack, and frees the loaded nodes or codes itself before it ends.
class WordTries : public correctiontest::CorrectionTest {
protected:
    // A Shift_JIS text file of the given UTF-8 lines.
    std::string textFile(const std::string &name, const std::vector<std::string> &lines) {
        const std::string path = (folder_.path() / name).string();
        std::ofstream out(path, std::ios::binary);
        for (const std::string &line : lines) {
            const auto codes = sj(line);
            // A code goes out high byte first, and a zero byte is skipped, so a code below 0x100
            // takes one byte and a zero code writes nothing.
            for (uint16_t c : codes) {
                if (c >> 8) out.put(static_cast<char>(c >> 8));
                if (c & 0xFF) out.put(static_cast<char>(c));
            }
            out.put('\n');
        }
        // Returning destroys out, which flushes and closes the file before the caller's loader
        // opens the path.
        return path;
    }

    // Two marks per character, the kind as a letter or digit and then the step number: "70A1" is
    // one character of kind '7' at step 0 and one of kind 'A' at step 1.
    std::string kinds(const FLD *list) {
        std::string out;
        for (int i = 0; RECG *r = recgAt(list, i); ++i) {
            out += static_cast<char>(kindByte(r));
            out += std::to_string(stepByte(r));
        }
        return out;
    }

    DicFolder folder_;
};

TEST_F(WordTries, TrieFromTextAndItsWalk) {
    WordTrieNode holder{};
    ASSERT_EQ(loadWordTrieFromText(
                  textFile("names.txt", {"山田", "山本", "# note", "田中"}).c_str(), &holder),
              1);
    ASSERT_NE(holder.child, nullptr);
    // Words sharing a first code share its node: next leads to the alternatives at the same depth
    // in file order, child to the following code. 本 is thus the second child of 山, after the 田 of
    // 山田, and the "# note" line leaves no node between 山 and 田.
    EXPECT_EQ(holder.child->code, sj("山")[0]);
    EXPECT_EQ(holder.child->next->code, sj("田")[0]);
    EXPECT_EQ(holder.child->child->next->code, sj("本")[0]);

    auto built = card(linesCard({plain("山本さん")}));
    uint16_t *codes = nullptr;
    int count = 0;
    int16_t dist = 0;
    ASSERT_EQ(matchRecgRunInWordTrie(built->fields(), recgAt(built->fields(), 0), &holder, &codes,
                                     &count, &dist),
              1);
    // The walk ends with the word, so さん is neither returned nor counted.
    EXPECT_EQ(textOf(codes), "山本");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(dist, 100);
    std::free(codes);
    freeWordTreeDic(&holder);
    EXPECT_EQ(holder.child, nullptr);
    EXPECT_EQ(loadWordTrieFromText((folder_.path() / "none.txt").c_str(), &holder), -121);
}

TEST_F(WordTries, OneUnreadableCharacterAfterTwoCodes) {
    WordTrieNode holder{};
    ASSERT_EQ(loadWordTrieFromText(textFile("w.txt", {"長谷川町"}).c_str(), &holder), 1);
    auto built = card(linesCard({{"長:100", "谷:100", "Ｘ:300", "町:100"}}));
    uint16_t *codes = nullptr;
    int count = 0;
    int16_t dist = 0;
    ASSERT_EQ(matchRecgRunInWordTrie(built->fields(), recgAt(built->fields(), 0), &holder, &codes,
                                     &count, &dist),
              1);
    // The codes come from the trie, not from the reading: 川 replaces the misread Ｘ, whose 300
    // still counts in the mean, 600 / 4 = 150.
    EXPECT_EQ(textOf(codes), "長谷川町");
    EXPECT_EQ(dist, (100 + 100 + 300 + 100) / 4);
    std::free(codes);
    freeWordTreeDic(&holder);
}

TEST_F(WordTries, ArrayOfWords) {
    WordArray array{};
    ASSERT_EQ(loadWordArrayFromText(textFile("a.txt", {"東京", "大阪市", "x"}).c_str(), &array), 1);
    // The one-letter line "x" adds no row. The longest word, 大阪市, sets the width to 3, so row 1
    // starts at codes[3], and the shorter 東京 leaves a zero in codes[2].
    EXPECT_EQ(array.count, 2);
    EXPECT_EQ(array.width, 3);
    EXPECT_EQ(array.codes[3], sj("大")[0]);
    EXPECT_EQ(array.codes[2], 0);
    freeWordArray(&array);
    EXPECT_EQ(array.codes, nullptr);
}

TEST_F(WordTries, NamePairsAreMarked) {
    WordTrieNode lastNames{};
    WordTrieNode firstNames{};
    ASSERT_EQ(loadWordTrieFromText(textFile("l.txt", {"山田"}).c_str(), &lastNames), 1);
    ASSERT_EQ(loadWordTrieFromText(textFile("f.txt", {"太郎"}).c_str(), &firstNames), 1);
    auto built = card(linesCard({plain("社山田太郎")}));
    EXPECT_EQ(markNamePairsFromTries(built->fields(), &lastNames, &firstNames), 1);
    // 社 stands before the pair and keeps its kind and step.
    EXPECT_EQ(kinds(built->fields()), "70A1A1B1B1");

    auto single = card(linesCard({plain("太郎と山田")}));
    // With a single trie, a first name needs no last name beside it to be marked.
    EXPECT_EQ(markTrieWords(single->fields(), &firstNames), 1);
    EXPECT_EQ(kinds(single->fields()), "B1B1707070");
    freeWordTreeDic(&lastNames);
    freeWordTreeDic(&firstNames);

    folder_.write("names.dic", datafiles::writeWordListTree(
                                   {{sj("佐藤"), {"sato"}}, {sj("花子"), {"hanako"}}}, nullptr));
    auto dic = folder_.open("names.dic");
    auto pair = card(linesCard({plain("佐藤花子")}));
    EXPECT_EQ(markNamePairsFromDic(pair->fields(), dic.file), 1);
    EXPECT_EQ(kinds(pair->fields()), "A1A1B1B1");
}

}  // namespace
