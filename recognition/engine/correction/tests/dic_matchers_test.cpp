// Dictionary words matched along recognised characters: the word, city and town trees and
// the word lists, their score limits, line ends, space entries and malformed files.
#include <cstring>

#include "postal_dic_reader.h"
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

// The tests give the entries of one tree different last bytes, so payload[7] shows which entry a
// match came from.
std::array<uint8_t, 8> payloadOf(uint8_t last) {
    std::array<uint8_t, 8> p{};
    p[7] = last;
    return p;
}

// What a matcher handed out.
struct Found {
    // The -1 in length and avgDist marks an output that was never written, apart from a length of
    // 0, which the tests expect when a matcher ran but accepted no word.
    int status = 0;
    std::string codes;
    int length = -1;
    int16_t avgDist = -1;
    uint8_t payload[8] = {};
    uint16_t cityCode = 0;
};

class DicMatchers : public correctiontest::CorrectionTest {
protected:
    // Runs the word or town matcher from character `at` of a freshly built card. The test must
    // have written `file` to folder_ first. The code string comes back through a pointer that the
    // caller frees, so it is copied to text before the free and Found stays usable after the card
    // and the dictionary are gone.
    Found word(const std::string &file, const std::vector<std::vector<std::string>> &lines,
               int at = 0, bool town = false) {
        auto built = card(linesCard(lines));
        auto dic = folder_.open(file);
        Found f;
        uint16_t *codes = nullptr;
        f.status = (town ? matchTownWordInDicFile : matchWordInDicFile)(
            built->fields(), recgAt(built->fields(), at), dic.file, &codes, f.payload, &f.avgDist,
            &f.length);
        f.codes = codes != nullptr ? textOf(codes) : "";
        std::free(codes);
        return f;
    }

    // Works like word(), but from the first character and on the fixed file name tesq_toshi_b.dic,
    // which the test has to write beforehand. The tests pass prefecture 0 to search without a
    // given prefecture.
    Found city(const std::vector<std::vector<std::string>> &lines, int prefecture) {
        auto built = card(linesCard(lines));
        auto dic = folder_.open("tesq_toshi_b.dic");
        Found f;
        uint16_t *codes = nullptr;
        f.status = matchCityWordInDic(built->fields(), recgAt(built->fields(), 0), dic.file,
                                      prefecture, &codes, &f.cityCode, &f.avgDist, &f.length);
        f.codes = codes != nullptr ? textOf(codes) : "";
        std::free(codes);
        return f;
    }

    DicFolder folder_;
};

// Two of three characters agree in 横Ｘ市, which is too few here: the status is still 1, but the
// length is 0 and no codes are handed out. Status 0 is a different result, seen below when the
// start character has kind A.
TEST_F(DicMatchers, MisreadMiddleCharacterFallsBelowTheLimit) {
    folder_.write("words.dic", datafiles::writeWordTree({{sj("横浜市"), payloadOf(1)}}, nullptr));
    const Found misread = word("words.dic", {plain("横Ｘ市")});
    EXPECT_EQ(misread.status, 1);
    EXPECT_EQ(misread.length, 0);
    EXPECT_EQ(misread.codes, "");
    const Found whole = word("words.dic", {plain("横浜市です")});
    EXPECT_EQ(whole.status, 1);
    EXPECT_EQ(whole.length, 3);
    EXPECT_EQ(whole.codes, "横浜市");
    EXPECT_EQ(whole.payload[7], 1);
    EXPECT_EQ(whole.avgDist, 100);
    // Not on an assigned character.
    EXPECT_EQ(word("words.dic", {{"横:100 kind=A", "浜:100", "市:100"}}).status, 0);
}

// The second character has both Ｂ and Ｃ as candidates at distance 100, so ＡＢ and ＡＣ match equally
// well over two characters. The entry written second wins, with its own payload 2.
TEST_F(DicMatchers, OfEqualWordsTheLaterIsKept) {
    folder_.write("words.dic",
                  datafiles::writeWordTree({{sj("ＡＢ"), payloadOf(1)}, {sj("ＡＣ"), payloadOf(2)}},
                                           nullptr));
    const Found f = word("words.dic", {{"Ａ:100", "Ｂ:100 Ｃ:100"}});
    EXPECT_EQ(f.length, 2);
    EXPECT_EQ(f.codes, "ＡＣ");
    EXPECT_EQ(f.payload[7], 2);
}

// Matching starts at index 1, on Ａ. With Ｃ on the next line the name stays incomplete and the
// length is 0; the same four characters on one line give 3.
TEST_F(DicMatchers, NameIsNotFollowedAcrossALineEnd) {
    folder_.write("words.dic", datafiles::writeWordTree({{sj("ＡＢＣ"), payloadOf(1)}}, nullptr));
    const Found split = word("words.dic", {plain("ＸＡＢ"), plain("Ｃ")}, 1);
    EXPECT_EQ(split.status, 1);
    EXPECT_EQ(split.length, 0);
    EXPECT_EQ(word("words.dic", {plain("ＸＡＢＣ")}, 1).length, 3);
}

// The length counts the codes of the entry, not the characters used on the card: ＡＢ has two
// characters, yet the result is 3 and the codes include the space. A caller cannot step along the
// card by this length alone.
TEST_F(DicMatchers, SpaceEntryMatchesWithOrWithoutASpace) {
    datafiles::Codes name = sj("Ａ　Ｂ");
    folder_.write("words.dic", datafiles::writeWordTree({{name, payloadOf(3)}}, nullptr));
    for (const char *text : {"ＡＢ", "Ａ　Ｂ"}) {
        SCOPED_TRACE(text);
        const Found f = word("words.dic", {plain(text)});
        EXPECT_EQ(f.length, 3);
        EXPECT_EQ(f.codes, "Ａ　Ｂ");
    }
}

// The same two letters match as kind R, while the characters from plain() are turned away with
// status 0 before any word is found.
TEST_F(DicMatchers, TownWordsReadCharactersOfTheCityKind) {
    folder_.write("towns.dic", datafiles::writeWordTree({{sj("ＡＢ"), payloadOf(1)}}, nullptr));
    const Found town = word("towns.dic", {{"Ａ:100 kind=R", "Ｂ:100 kind=R"}}, 0, true);
    EXPECT_EQ(town.length, 2);
    EXPECT_EQ(word("towns.dic", {plain("ＡＢ")}, 0, true).status, 0);
}

// 横Ｘ市 agrees with 横浜市 in two of three characters. That is enough when prefecture 13 is given, and
// the codes returned are the dictionary's spelling, not the misread one. Without a prefecture the
// same text gives length 0.
TEST_F(DicMatchers, CityNameAtTwoThirdsPassesOnlyWithItsPrefecture) {
    folder_.write(
        "tesq_toshi_b.dic",
        datafiles::writeCityTree(
            {{sj("札幌市"), 1001}, {sj("横浜市"), 13001}, {sj("横須賀市"), 13002}}, 47, nullptr));
    const Found withPrefecture = city({plain("横Ｘ市")}, 13);
    EXPECT_EQ(withPrefecture.length, 3);
    EXPECT_EQ(withPrefecture.cityCode, 13001);
    EXPECT_EQ(withPrefecture.codes, "横浜市");
    EXPECT_EQ(city({plain("横Ｘ市")}, 0).length, 0);
    // 横須賀市 shares its first character with 横浜市, so the match has to take the right branch after 横
    // to reach code 13002.
    const Found whole = city({plain("横須賀市")}, 0);
    EXPECT_EQ(whole.length, 4);
    EXPECT_EQ(whole.cityCode, 13002);
    // Prefecture 48 lies beyond the 47 the file was written with and gives status 0. Prefecture 1
    // exists, but 横浜市 is filed under 13001, so the search runs and ends with length 0.
    EXPECT_EQ(city({plain("横浜市")}, 48).status, 0);
    EXPECT_EQ(city({plain("横浜市")}, 1).length, 0);
}

// Town names end after 3, 5 and 10 characters of the path. For the full ten characters the
// reported break is 3: the end at 5 leaves exactly five characters and is not taken, and the end
// at 10 is the path itself.
TEST_F(DicMatchers, TownPathBreaksBelowTheLastFive) {
    const datafiles::Codes path = sj("一二三四五六七八九十");
    auto prefix = [&](size_t n) { return datafiles::Codes(path.begin(), path.begin() + n); };
    folder_.write("tesq_zip_b.dic",
                  datafiles::writeZipFile(
                      {{13001,
                        "2200000",
                        {{prefix(3), "2200003"}, {prefix(5), "2200005"}, {prefix(10), "2200010"}}}},
                      nullptr));
    auto zip = folder_.open("tesq_zip_b.dic");
    int breakPos = -1;
    EXPECT_EQ(checkTownNamePath(zip.file, 13001, path.data(), 10, &breakPos), 1);
    EXPECT_EQ(breakPos, 3);
    // Ｘ has no entry below 一二, so the path leaves the tree and the result is 0.
    const datafiles::Codes other = sj("一二Ｘ");
    breakPos = -1;
    EXPECT_EQ(checkTownNamePath(zip.file, 13001, other.data(), 3, &breakPos), 0);
    // A city the file does not hold gives -123, whether its prefecture has other cities (13002) or
    // is past the last one (48001). That keeps it apart from the 0 of a path that fails inside a
    // known city.
    EXPECT_EQ(checkTownNamePath(zip.file, 13002, path.data(), 10, &breakPos), -123);
    EXPECT_EQ(checkTownNamePath(zip.file, 48001, path.data(), 10, &breakPos), -123);
}

TEST_F(DicMatchers, TownTreeOfACityIsWalkedGreedily) {
    folder_.write(
        "tesq_zip_b.dic",
        datafiles::writeZipFile(
            {{13001, "2200000", {{sj("みなと"), "2200001"}, {sj("みなとみらい"), "2200012"}}}},
            nullptr));
    // Opens the card and the file anew for each text, while postal, codes and length are shared
    // between the calls and overwritten. postal needs eight bytes: seven digits and the closing
    // zero.
    auto run = [&](const std::string &text, char *postal, std::string *codes, int *length) {
        auto built = card(linesCard({plain(text)}));
        auto zip = folder_.open("tesq_zip_b.dic");
        uint16_t *out = nullptr;
        int16_t dist = 0;
        const int status = matchTownInZipDic(built->fields(), recgAt(built->fields(), 0), zip.file,
                                             13001, &out, postal, &dist, length);
        *codes = out != nullptr ? textOf(out) : "";
        std::free(out);
        return status;
    };
    char postal[8] = {};
    std::string codes;
    int length = 0;
    EXPECT_EQ(run("みなとみらい１", postal, &codes, &length), 1);
    EXPECT_STREQ(postal, "2200012");
    EXPECT_EQ(length, 6);
    EXPECT_EQ(codes, "みなとみらい");
    // The walk goes past みなと to the second み and stops at Ｘ. Postal code and length fall back to
    // the last complete name, 2200001 and 3, but the codes keep the four characters walked, so
    // length and codes can differ.
    EXPECT_EQ(run("みなとみＸ", postal, &codes, &length), 1);
    EXPECT_STREQ(postal, "2200001");
    EXPECT_EQ(length, 3);
    EXPECT_EQ(codes, "みなとみ");
    // When not even the first character fits, the status is 0 but postal is still filled, with the
    // city's own code 2200000.
    EXPECT_EQ(run("ＸＹ", postal, &codes, &length), 0);
    EXPECT_STREQ(postal, "2200000");
    EXPECT_EQ(length, 0);
}

// Words are gathered for both names met on the way, 田 and 田中. The list runs backwards from the
// order in the file: the longer name first, then den before ta. The words are copied into strings,
// so the comparison does not depend on the list's memory.
TEST_F(DicMatchers, WordListsAlongTheText) {
    folder_.write("list.dic", datafiles::writeWordListTree(
                                  {{sj("田"), {"ta", "den"}}, {sj("田中"), {"tanaka"}}}, nullptr));
    auto built = card(linesCard({plain("田中")}));
    auto dic = folder_.open("list.dic");
    DicWordMatch *matches = nullptr;
    EXPECT_EQ(
        collectDicWordMatches(built->fields(), recgAt(built->fields(), 0), dic.file, &matches), 1);
    std::vector<std::pair<std::string, int>> got;
    for (DicWordMatch *m = matches; m != nullptr; m = m->next)
        got.emplace_back(m->word, m->matched);
    const std::vector<std::pair<std::string, int>> want = {{"tanaka", 2}, {"den", 1}, {"ta", 1}};
    EXPECT_EQ(got, want);
    freeDicMatchList(&matches);
    EXPECT_EQ(matches, nullptr);
    // The text ends while the tree goes on.
    folder_.write("deep.dic", datafiles::writeWordListTree({{sj("田中様"), {"x"}}}, nullptr));
    // After 田中 the tree still expects 様 but the card has no more characters, which is reported as
    // 4 instead of 1. The list is released after this status too.
    auto deep = folder_.open("deep.dic");
    EXPECT_EQ(
        collectDicWordMatches(built->fields(), recgAt(built->fields(), 0), deep.file, &matches), 4);
    freeDicMatchList(&matches);
}

// Files whose child offsets lead back to their own root: every matcher stops at the depth
// limit (a line of 300 characters would otherwise be followed, and a space entry chain would
// never end).
TEST_F(DicMatchers, CyclicFilesEndAtTheDepthLimit) {
    const uint16_t a = sj("Ａ")[0];
    // Appends the low n bytes of v, highest byte first: 17 in three bytes becomes 0, 0, 17.
    auto be = [](std::vector<uint8_t> *out, uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // A root at 0 whose one entry leads to a node at 15 (10 for word lists) that leads to
    // itself.
    auto tree = [&](uint16_t code, int entrySize) {
        std::vector<uint8_t> out;
        // A node is a two-byte size, a two-byte count and one entry. With 13-byte entries it takes
        // 17 bytes, with 8-byte ones 12, so self is the offset of the second node, and the entry
        // there points to its own node again.
        const uint32_t self = 2 + 2 + entrySize;
        for (int node = 0; node < 2; ++node) {
            be(&out, 2 + entrySize, 2);
            be(&out, 1, 2);
            be(&out, code, 2);
            if (entrySize == 13) {
                be(&out, 1, 8);
                be(&out, self, 3);
            } else {
                be(&out, 0, 2);
                be(&out, self, 4);
            }
        }
        return out;
    };
    // 0x8140 is the full-width space in Shift-JIS. Such an entry can match without using up a
    // character, so the end of the text does not bound this chain.
    folder_.write("spaces.dic", tree(0x8140, 13));
    folder_.write("words.dic", tree(a, 13));
    folder_.write("lists.dic", tree(a, 8));
    std::vector<uint8_t> cities;  // root at 3: Ａ, city 1001, child 3; group index at 14
    be(&cities, 14, 3);
    be(&cities, 2 + 7, 2);
    be(&cities, 1, 2);
    be(&cities, a, 2);
    be(&cities, 1001, 2);
    // The child offset 3 is the root's own position, and the offset in the index at 14 leads there
    // as well, so the search with prefecture 1 below runs into the same loop.
    be(&cities, 3, 3);
    be(&cities, 4, 2);
    be(&cities, 1, 1);
    be(&cities, 3, 3);
    folder_.write("tesq_toshi_b.dic", cities);

    const std::vector<std::string> line(300, "Ａ:100");
    // Only a return without an error status is required here; what was matched does not matter.
    EXPECT_GE(word("spaces.dic", {plain("Ｂ")}).status, 0);
    const Found w = word("words.dic", {line});
    EXPECT_EQ(w.status, 1);
    // The line has 300 characters that would all match, so 258 comes from the depth limit and not
    // from the end of the text.
    EXPECT_EQ(w.length, 258);
    const Found c = city({line}, 0);
    EXPECT_EQ(c.length, 258);
    EXPECT_EQ(city({line}, 1).length, 258);
    auto built = card(linesCard({line}));
    auto dic = folder_.open("lists.dic");
    DicWordMatch *matches = nullptr;
    EXPECT_EQ(
        collectDicWordMatches(built->fields(), recgAt(built->fields(), 0), dic.file, &matches), 1);
    EXPECT_EQ(matches, nullptr);
}

TEST_F(DicMatchers, EntryCountBeyondItsNodeIsAReadError) {
    std::vector<uint8_t> bytes = *datafiles::writeWordTree({{sj("ＡＢ"), payloadOf(1)}}, nullptr);
    // Bytes 2 and 3 hold the root's entry count, high byte first. The size in front of it still
    // covers the entries really written, so the two contradict each other and the matcher returns
    // -123 instead of reading on.
    bytes[3] = 9;  // the root claims nine entries
    folder_.write("words.dic", bytes);
    EXPECT_EQ(word("words.dic", {plain("ＡＢ")}).status, -123);
}

}  // namespace
