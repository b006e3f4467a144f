// The reader of the word, reading and postcode dictionaries, over writer-made files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dictionary_fixtures.h"
#include "word_dictionaries.h"

namespace {

using namespace wqtest;
using datafiles::DictionaryLayout;
using datafiles::SplitKeys;
using wqdic::Layout;
using wqdic::WORD_MATCH;

// Both set the layout alone and leave the split settings at their defaults. matchIn reads Short
// files with matchUserWords and Long files with matchMainWords, so the layout a file is written in
// must be the one it is looked up with.
const DictionaryLayout kShort{Layout::Short};
const DictionaryLayout kLong{Layout::Long};

// One dictionary file of the test's folder, opened.
struct Dic {
    // newFolder empties "dics" for each Dic, so a second one deletes the first one's file from
    // disk. The first stays usable because it is already open, and Linux keeps a deleted file
    // readable through an open descriptor. Opening an earlier path again would fail.
    Dic(const std::string &name, const Bytes &bytes) {
        path = newFolder("dics") + "/" + name;
        writeFile(path, bytes);
        open = std::make_unique<OpenDic>(path);
    }
    std::string path;
    // Held by pointer because the file must be written before it is opened, and an OpenDic can be
    // neither copied nor moved.
    std::unique_ptr<OpenDic> open;
    const wqdic::DicFile &dic() const { return open->dic; }
};

// The reader's return code beside the matches it counted, so that a test can check both after one
// call.
struct Lookup {
    int status;
    std::vector<WORD_MATCH> matches;
};

// Runs one lookup in one dictionary, without the merging and code handling of lookupWords. The
// array has room for the reader's full match limit, and the match count is set back to 0 first so
// that it covers this call alone.
Lookup matchIn(TestReader &r, const wqdic::DicFile &dic, Layout layout, const std::string &query,
               int already = 0) {
    std::vector<WORD_MATCH> matches(r.reader.limits.maxMatches);
    r.reader.matchCount = 0;
    const int status =
        layout == Layout::Short
            ? wqdic::matchUserWords(r.reader, dic, query.c_str(), matches.data(), already)
            : wqdic::matchMainWords(r.reader, dic, query.c_str(), matches.data(), already);
    matches.erase(matches.begin(), matches.begin() + already);
    // Cuts the array from its full size to the entries the reader counted; the rest were never
    // filled.
    matches.resize(r.reader.matchCount);
    return {status, matches};
}

TEST(WordLookup, AQueryStartingWithASingleByteFindsNothing) {
    const std::vector<Word> words{{"山", '3'}, {"山田", '3'}};
    Dic user("user.dic", wordDictionary(words, kShort));
    Dic main("words.dic", wordDictionary(words, kLong));
    TestReader r;
    // In the first query a kanji with words in both files stands behind a single-byte letter,
    // which shows that the lookup does not skip ahead to it. The empty query ends in the same
    // code.
    for (const char *query : {"A\x8E\x52", "1", ""}) {
        EXPECT_EQ(matchIn(r, user.dic(), Layout::Short, query).status, wqdic::DIC_NOT_LEAD);
        EXPECT_EQ(matchIn(r, main.dic(), Layout::Long, query).status, wqdic::DIC_NOT_LEAD);
        WORD_MATCH matches[300];
        // The user file also serves as the second dictionary, so all three places are filled. The
        // single lookups above return DIC_NOT_LEAD, while lookupWords turns the same query into a
        // plain 0 matches.
        const wqdic::WordDictionaries dics{&user.dic(), &user.dic(), &main.dic()};
        EXPECT_EQ(wqdic::lookupWords(r.reader, dics, query, matches, 0), 0);
    }
}

TEST(WordLookup, LeadsWithoutAnIndexSlotGiveMinusOne) {
    Dic main("words.dic", wordDictionary({{"山", '3'}}, kLong));
    TestReader r;
    // The second query goes on with 山, which has a word in the file, yet the lookup stops at the
    // first character. Unlike DIC_NOT_LEAD, this code is passed on by lookupWords, so its callers
    // must expect a negative result.
    for (const char *query : {"\xF0\x40", "\xFC\x40\x8E\x52"}) {
        EXPECT_EQ(matchIn(r, main.dic(), Layout::Long, query).status, wqdic::DIC_NO_SLOT);
        WORD_MATCH matches[300];
        EXPECT_EQ(wqdic::lookupWords(r.reader, {nullptr, nullptr, &main.dic()}, query, matches, 0),
                  wqdic::DIC_NO_SLOT);
    }
}

TEST(WordLookup, EachCategoryCarriesItsNumbers) {
    // The numbers include a negative one and -70000, which does not fit in 16 bits, so a field cut
    // to two bytes or read without its sign would show up.
    const std::vector<Word> words{{"東京", '0', 0, 13},
                                  {"港区", '1', 13, -1234},
                                  {"芝公園", '2', 1601, -70000},
                                  {"株式", '3', 99, 99},
                                  {"電話", 'Z', 5, 6}};
    for (const DictionaryLayout &layout : {kShort, kLong}) {
        Dic d("d.dic", wordDictionary(words, layout));
        TestReader r;
        struct Case {
            const char *query;
            char category;
            int32_t parent, own;
        };
        // Only categories 0, 1 and 2 bring their numbers back. The words in categories 3 and Z
        // were given 99, 99 and 5, 6 above, but their matches must hold 0 and 0.
        for (const Case &c : {Case{"東京", '0', 0, 13}, Case{"港区", '1', 13, -1234},
                              Case{"芝公園", '2', 1601, -70000}, Case{"株式", '3', 0, 0},
                              Case{"電話", 'Z', 0, 0}}) {
            const Lookup l = matchIn(r, d.dic(), layout.layout, sjisText(c.query));
            ASSERT_EQ(l.status, wqdic::DIC_DONE) << c.query;
            ASSERT_EQ(l.matches.size(), 1u) << c.query;
            EXPECT_EQ(l.matches[0].category, c.category);
            EXPECT_EQ(l.matches[0].parent, c.parent) << c.query;
            EXPECT_EQ(l.matches[0].own, c.own) << c.query;
            // The length counts Shift_JIS bytes, not characters: 東京 gives 4 and 芝公園 gives 6.
            EXPECT_EQ(l.matches[0].len, static_cast<int>(sjis(c.query).size()));
        }
    }
}

TEST(WordLookup, AKeySuffixMustBeContinuedByTheQuery) {
    // The index and the entry table lead by the first two characters, 東京, and the rest of the
    // word, 都港, has to be compared with the query. A query that goes on after the word still
    // matches; one that ends at 都, or has another character in place of 港, does not.
    Dic d("words.dic", wordDictionary({{"東京都港", '5'}}, kLong));
    TestReader r;
    const Lookup four = matchIn(r, d.dic(), Layout::Long, sjisText("東京都港"));
    ASSERT_EQ(four.status, 1);
    ASSERT_EQ(four.matches.size(), 1u);
    EXPECT_EQ(four.matches[0].len, 8);
    EXPECT_EQ(matchIn(r, d.dic(), Layout::Long, sjisText("東京都港区芝")).matches.size(), 1u);
    EXPECT_TRUE(matchIn(r, d.dic(), Layout::Long, sjisText("東京都")).matches.empty());
    EXPECT_TRUE(matchIn(r, d.dic(), Layout::Long, sjisText("東京都湊")).matches.empty());
}

TEST(WordLookup, EveryWordThatBeginsTheQueryInOrder) {
    // 山本 shares only its first character with the query and 川 not even that, so neither may
    // appear. 山田 is there twice with different categories, and both records must come back.
    const std::vector<Word> words{{"山田太郎", '4', 0, 0}, {"山", '6'},   {"山田", '4'},
                                  {"山田", '7'},           {"山本", '4'}, {"川", '6'}};
    Dic d("words.dic", wordDictionary(words, kLong));
    TestReader r;
    const Lookup l = matchIn(r, d.dic(), Layout::Long, sjisText("山田太郎様"));
    ASSERT_EQ(l.status, 1);
    ASSERT_EQ(l.matches.size(), 4u);
    // The one-character words first, then the second character's records in file order.
    EXPECT_EQ(l.matches[0].len, 2);
    EXPECT_EQ(l.matches[1].len, 8);
    EXPECT_EQ(l.matches[2].len, 4);
    EXPECT_EQ(l.matches[2].category, '4');
    EXPECT_EQ(l.matches[3].category, '7');
    // With category 4 alone, 山田太郎 and the first 山田 are left; 山 in category 6 and the second 山田 in
    // category 7 drop out.
    r.only("4");
    EXPECT_EQ(matchIn(r, d.dic(), Layout::Long, sjisText("山田太郎様")).matches.size(), 2u);
    // A category beyond the filter's flags never passes.
    r.reader.categoryCount = 4;
    EXPECT_TRUE(matchIn(r, d.dic(), Layout::Long, sjisText("山田太郎様")).matches.empty());
    EXPECT_TRUE(matchIn(r, d.dic(), Layout::Long, sjisText("谷")).matches.empty());
}

TEST(WordLookup, ASplitNodeIsSearchedTwice) {
    // Four different second characters follow 山, so the split node has several to choose between.
    // The word 山 itself has no second character and must be found apart from them.
    const std::vector<Word> words{
        {"山", '1', 3, 4}, {"山田", '3'}, {"山本", '3'}, {"山川", '3'}, {"山口県", '3'}};
    for (SplitKeys keys : {SplitKeys::UpperBound, SplitKeys::Exact}) {
        for (const Layout layout : {Layout::Short, Layout::Long}) {
            // The last argument forces a split node even for so few words, and the loops cover
            // both kinds of split key in both layouts.
            DictionaryLayout split{layout, 2, keys, true};
            const Bytes bytes = wordDictionary(words, split);
            // The slot leads to a split node.
            const uint32_t slot = 4 * wqdic::indexSlot(0x8E, 0x52);
            ASSERT_EQ(bytes[wqdic::u32le(&bytes[slot])], wqdic::kSplitNodeType);
            Dic d("d.dic", bytes);
            TestReader r;
            for (const char *query : {"山田", "山本", "山川", "山口県"}) {
                const Lookup l = matchIn(r, d.dic(), layout, sjisText(query));
                ASSERT_EQ(l.status, 1) << query;
                ASSERT_EQ(l.matches.size(), 2u) << query;
                EXPECT_EQ(l.matches[0].len, 2);  // first pass: the one-character word
                EXPECT_EQ(l.matches[0].own, 4);
                EXPECT_EQ(l.matches[1].len, static_cast<int>(sjis(query).size()));
            }
            const Lookup alone = matchIn(r, d.dic(), layout, sjisText("山"));
            ASSERT_EQ(alone.status, 1);
            EXPECT_EQ(alone.matches.size(), 1u);  // read once, not in both passes
            // Only 山 matches here: 山口県 begins with the query, but a word has to be contained in
            // the query, not the other way round.
            EXPECT_EQ(matchIn(r, d.dic(), layout, sjisText("山口")).matches.size(), 1u);
        }
    }
}

TEST(WordLookup, ThreeHundredMatchesAcrossTheThreeDictionaries) {
    std::vector<Word> words;
    // The query 山田 matches each of the 120 records through its first character. The running own
    // number tells which record landed in which place.
    for (int i = 0; i < 120; ++i) words.push_back({"山", '0', 0, i});
    Dic user("user.dic", wordDictionary(words, kShort));
    Dic extra("extra.dic", wordDictionary(words, kShort));
    Dic main("words.dic", wordDictionary(words, kLong));
    TestReader r;
    std::vector<WORD_MATCH> matches(300);
    const wqdic::WordDictionaries dics{&user.dic(), &extra.dic(), &main.dic()};
    const std::string query = sjisText("山田");
    // The three files offer 360 matches for 300 places. user.dic takes places 0 to 119 and
    // extra.dic 120 to 239, which leaves 60 for words.dic, so the last place holds its record 59.
    ASSERT_EQ(wqdic::lookupWords(r.reader, dics, query.c_str(), matches.data(), 0), 300);
    // user, extra, then the first 60 of words.dic
    EXPECT_EQ(matches[119].own, 119);
    EXPECT_EQ(matches[120].own, 0);
    EXPECT_EQ(matches[299].own, 59);
    // Entries the caller already counts lower the limit.
    ASSERT_EQ(wqdic::lookupWords(r.reader, dics, query.c_str(), matches.data(), 250), 50);
    ASSERT_EQ(wqdic::lookupWords(r.reader, dics, query.c_str(), matches.data(), 300), 0);
    // Without the optional dictionaries only words.dic counts.
    ASSERT_EQ(wqdic::lookupWords(r.reader, {nullptr, nullptr, &main.dic()}, query.c_str(),
                                 matches.data(), 0),
              120);
}

TEST(WordLookup, TheScriptOfAMatchComesFromTheQuerysFirstCharacter) {
    struct Case {
        const char *word;
        int script;
    };
    // Length counts as well as the first character. 山 alone gives 6 but 山田 gives 7, and kana keep
    // their own number up to アイウエ, four characters, while アイウエオ with five gives 7. Shorter words
    // must stay ahead of longer ones with the same beginning, because the check below takes the
    // last match.
    const Case cases[] = {{"　", 0},   {"〒", 1},       {"１", 2},        {"Ａ", 3},   {"あ", 4},
                          {"ア", 5},   {"山", 6},       {"Б", 3},         {"山田", 7}, {"アイ", 5},
                          {"あい", 4}, {"アイウエ", 5}, {"アイウエオ", 7}};
    std::vector<Word> words;
    for (const Case &c : cases) words.push_back({c.word, '3'});
    Dic d("words.dic", wordDictionary(words, kLong));
    TestReader r;
    for (const Case &c : cases) {
        const Lookup l = matchIn(r, d.dic(), Layout::Long, sjisText(c.word));
        ASSERT_FALSE(l.matches.empty()) << c.word;
        // アイウエ also finds ア and アイ. Matches come with the one-character word first and then in
        // file order, so the last one is the word that equals the query.
        EXPECT_EQ(l.matches.back().script, c.script) << c.word;
    }
}

TEST(WordLookup, MoreEntriesThanTheLayoutAllowsGiveMinusFifteen) {
    // One first character (山) followed by n different second characters (any lead and trail).
    const auto manyWords = [](int n) {
        std::vector<datafiles::DictionaryRecord> records;
        for (int lead = 0x81; lead <= 0xFC && static_cast<int>(records.size()) < n; ++lead) {
            if (!wqdic::isLeadByte(static_cast<uint8_t>(lead))) continue;
            for (int trail = 0x01; trail <= 0xFF && static_cast<int>(records.size()) < n; ++trail) {
                records.push_back(
                    {Bytes{0x8E, 0x52, static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)},
                     datafiles::wordPayload('3', 0, 0)});
            }
        }
        return records;
    };
    struct Case {
        Layout layout;
        int entries;
        int status;
    };
    // Each pair stands on the two sides of a limit. A Short entry is a two-byte character and a
    // two-byte offset, a Long one has a four-byte offset: 12500 entries of 4 bytes make 50,000
    // bytes, 8333 of 6 make 49,998, and one more of either goes over 50,000.
    for (const Case &c : {Case{Layout::Short, 12500, 1}, Case{Layout::Short, 12501, -15},
                          Case{Layout::Long, 8333, 1}, Case{Layout::Long, 8334, -15}}) {
        const auto records = manyWords(c.entries);
        ASSERT_EQ(records.size(), static_cast<size_t>(c.entries));
        std::string error;
        const auto bytes =
            datafiles::writeWordDictionary(records, DictionaryLayout{c.layout, 20000}, &error);
        ASSERT_TRUE(bytes) << error;
        Dic d("d.dic", *bytes);
        TestReader r;
        // The word made last has the highest second character, so finding it shows that the far
        // end of a full table is still searched.
        const Bytes &last = records.back().word;
        const Lookup l = matchIn(r, d.dic(), c.layout, std::string(last.begin(), last.end()));
        EXPECT_EQ(l.status, c.status) << c.entries;
        // A refused table must leave no matches behind, not only return its code.
        EXPECT_EQ(l.matches.size(), c.status == 1 ? 1u : 0u);
    }
}

TEST(WordLookup, EntryTablesWithinTheReadingsLimits) {
    std::vector<Word> words;
    // Five second characters make five table entries, one more than the limit of 4 set below. The
    // limit belongs to the reader, not to the file: the same file is read by one reader and
    // refused by the other.
    for (const char *second : {"田", "本", "口", "川", "中"})
        words.push_back({std::string("山") + second, '3'});
    Dic d("d.dic", wordDictionary(words, DictionaryLayout{Layout::Long}));
    TestReader select;
    wqdic::Limits small = wqdic::kReadingsLimits;
    small.maxLongEntries = 4;
    TestReader readings(small);
    const std::string query = sjisText("山中");
    EXPECT_EQ(matchIn(select, d.dic(), Layout::Long, query).status, 1);
    EXPECT_EQ(matchIn(readings, d.dic(), Layout::Long, query).status, wqdic::DIC_TOO_MANY);
}

// ---- Damaged files ----

struct Damage {
    const char *what;
    std::function<void(Bytes &)> apply;
    int status;
};

// Where the parts of a one-leaf dictionary of a one- and a two-character word lie.
struct LeafParts {
    // These are all offsets from the start of the file, so a test can cut the file or change a
    // byte at them directly.
    uint32_t slot, node, base, firstList, secondList;
};

// Follows the file as a lookup would: the index slot gives the node, the node holds a base, and
// each table entry is a two-byte character followed by a list offset counted from that base, two
// bytes wide in Short and four in Long. Nothing is checked against the file's size, so pass only
// an undamaged file whose first character has a leaf with at least two entries.
LeafParts partsOf(const Bytes &b, Layout layout, const char *first = "山") {
    LeafParts p;
    const Bytes c = sjis(first);
    p.slot = 4 * wqdic::indexSlot(c[0], c[1]);
    p.node = wqdic::u32le(&b[p.slot]);
    const bool isShort = layout == Layout::Short;
    p.base = wqdic::u32le(&b[p.node + (isShort ? wqdic::kShortBaseAt : wqdic::kLongBaseAt)]);
    const uint32_t entries = p.node + (isShort ? wqdic::kShortEntriesAt : wqdic::kLongEntriesAt);
    const uint32_t size = isShort ? wqdic::kShortEntrySize : wqdic::kLongEntrySize;
    p.firstList =
        p.base + (isShort ? wqdic::u16le(&b[entries + 2]) : wqdic::u32le(&b[entries + 2]));
    // The second entry begins one entry size further on. In the files used here it belongs to the
    // two-character word, and the first entry to the one-character word.
    p.secondList = p.base + (isShort ? wqdic::u16le(&b[entries + size + 2])
                                     : wqdic::u32le(&b[entries + size + 2]));
    return p;
}

TEST(WordLookup, DamagedLeavesGiveTheirCodes) {
    for (const Layout layout : {Layout::Short, Layout::Long}) {
        // The query 山田 needs both words, so a lookup passes through every part: slot, node,
        // header, table, first list, second list. Damage to a later part is reached only because
        // the earlier ones are still good.
        const Bytes good =
            wordDictionary({{"山", '0', 0, 7}, {"山田", '1', 2, 3}}, DictionaryLayout{layout});
        const LeafParts p = partsOf(good, layout);
        const bool isShort = layout == Layout::Short;
        const uint32_t countAt = p.node + (isShort ? wqdic::kShortCountAt : wqdic::kLongCountAt);
        const uint32_t entriesAt =
            p.node + (isShort ? wqdic::kShortEntriesAt : wqdic::kLongEntriesAt);
        // Keeps the first `at` bytes, so a cut at a part's start removes it whole and a cut just
        // behind the start leaves it incomplete.
        const auto cut = [](uint32_t at) { return [at](Bytes &b) { b.resize(at); }; };
        const auto put = [](uint32_t at, uint8_t v) { return [at, v](Bytes &b) { b[at] = v; }; };
        // Numbers are stored low byte first. 0x70 in a slot's fourth byte therefore points far
        // past the file, and 0xFF in the count's second byte makes at least 65,280 entries, above
        // both limits. Clearing the low byte of the count 2 gives 0. A list is a two-byte count,
        // then records with a plain length byte and a masked category; a category has to be masked
        // before it is written here, or the reader would see another value.
        const Damage damages[] = {
            {"slot cut", cut(p.slot + 2), wqdic::DIC_SLOT_READ},
            {"slot past the end", [&](Bytes &b) { b[p.slot + 3] = 0x70; }, wqdic::DIC_NODE_READ},
            {"node cut", cut(p.node), wqdic::DIC_NODE_READ},
            {"header cut", cut(countAt + 1), wqdic::DIC_LEAF_HEADER},
            {"no entries", [&](Bytes &b) { b[countAt] = 0; }, wqdic::DIC_EMPTY_TABLE},
            {"too many entries", [&](Bytes &b) { b[countAt + 1] = 0xFF; }, wqdic::DIC_TOO_MANY},
            {"entries cut", cut(entriesAt + 3), wqdic::DIC_LEAF_ENTRIES},
            {"first list cut", cut(p.firstList + 1), wqdic::DIC_LIST1_COUNT},
            {"first record cut", cut(p.firstList + 4), wqdic::DIC_LIST1_RECORD},
            {"first category", put(p.firstList + 3, '#' ^ wqdic::kRecordMask),
             wqdic::DIC_LIST1_CATEGORY},
            {"first record short", put(p.firstList + 2, 1), wqdic::DIC_LIST1_SHORT},
            {"second list cut", cut(p.secondList + 1), wqdic::DIC_LIST2_COUNT},
            {"second record cut", cut(p.secondList + 5), wqdic::DIC_LIST2_RECORD},
            {"second category", put(p.secondList + 3, 0x10 ^ wqdic::kRecordMask),
             wqdic::DIC_LIST2_CATEGORY},
            {"second record short", put(p.secondList + 2, 2), wqdic::DIC_LIST2_SHORT},
        };
        for (const Damage &d : damages) {
            // Starts from the good file again, so that the damages do not add up.
            Bytes bytes = good;
            d.apply(bytes);
            Dic dic("d.dic", bytes);
            TestReader r;
            const Lookup l = matchIn(r, dic.dic(), layout, sjisText("山田"));
            EXPECT_EQ(l.status, d.status) << d.what << (isShort ? " short" : " long");
        }
        // A second-character list whose offset lies past the file.
        Bytes bytes = good;
        const uint32_t entry2 =
            entriesAt + (isShort ? wqdic::kShortEntrySize : wqdic::kLongEntrySize);
        // The entry's offset starts at its third byte, so this is the offset's second byte in both
        // layouts. It moves the list at least 0x7F00, or 32,512, bytes beyond the base.
        bytes[entry2 + 3] = 0x7F;
        Dic dic("d.dic", bytes);
        TestReader r;
        EXPECT_EQ(matchIn(r, dic.dic(), layout, sjisText("山田")).status, wqdic::DIC_LIST2_OFFSET);
    }
}

TEST(WordLookup, DamagedSplitNodesGiveTheirCodes) {
    // The forced split gives the node two entries, one for 山 alone and one for 田. Entries start 5
    // bytes into the node and take 6 bytes each: a character, then a four-byte offset.
    const Bytes good = wordDictionary({{"山", '3'}, {"山田", '3'}},
                                      DictionaryLayout{Layout::Long, 0, SplitKeys::Exact, true});
    const uint32_t slot = 4 * wqdic::indexSlot(0x8E, 0x52);
    const uint32_t node = wqdic::u32le(&good[slot]);
    // The count is at bytes 3 and 4, low byte first. 0x20 in the high byte asks for at least 8,192
    // entries, or 49,152 bytes, which the buffer can take but the file does not have; 0xF0 asks
    // for at least 368,640 bytes and fails on the buffer first. 0x40 in the high byte of the last
    // character puts it below 田, 0x9363. 0x7F on top of the offset sends the reader past the end
    // for its leaf.
    const Damage damages[] = {
        {"count cut", [&](Bytes &b) { b.resize(node + 4); }, wqdic::DIC_SPLIT_HEADER},
        {"no entries", [&](Bytes &b) { b[node + 3] = b[node + 4] = 0; }, wqdic::DIC_SPLIT_EMPTY},
        {"entries past the end", [&](Bytes &b) { b[node + 4] = 0x20; }, wqdic::DIC_SPLIT_ENTRIES},
        {"more entries than the buffer", [&](Bytes &b) { b[node + 4] = 0xF0; },
         wqdic::DIC_SPLIT_BUFFER},
        // The last entry's character below the query's second character.
        {"no entry fits", [&](Bytes &b) { b[node + 5 + 6 + 1] = 0x40; }, wqdic::DIC_NO_SPLIT_ENTRY},
        {"entry past the end", [&](Bytes &b) { b[node + 5 + 6 + 5] = 0x7F; },
         wqdic::DIC_LEAF_HEADER},
    };
    for (const Damage &d : damages) {
        Bytes bytes = good;
        d.apply(bytes);
        Dic dic("d.dic", bytes);
        TestReader r;
        EXPECT_EQ(matchIn(r, dic.dic(), Layout::Long, sjisText("山田")).status, d.status) << d.what;
    }
}

// Every cut of a dictionary gives a negative code or what the whole file gives (the sanitizers
// watch that nothing is read past a buffer).
TEST(WordLookup, EveryCutOfTheFileIsRefusedOrHarmless) {
    // 山, 山田 and 山田太郎 begin the query. 山口 and 川 do not, so a cut that reaches only their records
    // may leave the result as it was.
    const std::vector<Word> words{{"山", '0', 0, 7},
                                  {"山田", '1', 2, 3},
                                  {"山田太郎", '2', 4, 5},
                                  {"山口", '3'},
                                  {"川", '3'}};
    for (const Layout layout : {Layout::Short, Layout::Long}) {
        const Bytes good =
            wordDictionary(words, DictionaryLayout{layout, 2, SplitKeys::UpperBound, true});
        Dic whole("whole.dic", good);
        TestReader r;
        const std::string query = sjisText("山田太郎");
        // Taken before the loop, whose first Dic deletes whole.dic from the folder.
        const Lookup full = matchIn(r, whole.dic(), layout, query);
        ASSERT_EQ(full.matches.size(), 3u);
        // Starts 8 bytes before the end of the index and then tries each length up to one byte
        // less than the whole file.
        for (size_t size = wqdic::kIndexBytes - 8; size < good.size(); ++size) {
            Dic cut("cut.dic", Bytes(good.begin(), good.begin() + size));
            const Lookup l = matchIn(r, cut.dic(), layout, query);
            // A shorter list with a good status is the one result not allowed, since a caller
            // could not tell it from a complete answer.
            EXPECT_TRUE(l.status < 0 || l.matches.size() == full.matches.size()) << size;
        }
    }
}

// ---- Postcodes ----

TEST(Postcodes, ValuesBecomeFullWidthDigits) {
    // The first of the nine digits gives the length: 1 for three digits, 2 for five, 3 for seven,
    // with leading zeros kept. So 100000012 becomes 012 and 200001234 becomes 01234. 4 is no known
    // class, and 100001234 has more digits than its class allows. Zero and negative values count
    // as no postcode.
    Dic zip("zip.dic", postcodeDictionary({{5, 100000012},
                                           {7, 200001234},
                                           {9, 300123456},
                                           {11, 400000000},
                                           {13, 100001234},
                                           {15, 0},
                                           {17, -5}}));
    TestReader r;
    char out[10 * 40];
    struct Case {
        int32_t key;
        int status;
        const char *text;
    };
    // The last three keys are not in the file: one falls between two records, one before the first
    // and one after the last. They give 0, not an error.
    for (const Case &c :
         {Case{5, 1, "０１２"}, Case{7, 1, "０１２３４"}, Case{9, 1, "０１２３４５６"},
          Case{11, wqdic::ZIP_BAD_CLASS, ""}, Case{13, wqdic::ZIP_BAD_DIGIT, ""}, Case{15, 0, ""},
          Case{17, 0, ""}, Case{6, 0, ""}, Case{1, 0, ""}, Case{99, 0, ""}}) {
        // Filled with a non-zero byte so that the zeros checked below can only come from the
        // lookup.
        std::memset(out, 0x55, sizeof out);
        EXPECT_EQ(wqdic::lookupPostcodes(r.reader, zip.dic(), c.key, out), c.status) << c.key;
        if (c.status == 1) {
            EXPECT_EQ(utf8(out), c.text);
            // Zero-filled to 40 bytes.
            for (size_t i = std::strlen(out); i < 40; ++i) EXPECT_EQ(out[i], 0) << i;
        }
    }
}

TEST(Postcodes, TheFoundValueThenItsNeighboursNearestFirst) {
    std::vector<datafiles::PostcodeRecord> records{{1, 100000001}, {3, 100000999}};
    // Added after key 3 although 2 is lower; the writer puts the records in key order, which the
    // search relies on.
    for (int i = 0; i < 11; ++i) records.push_back({2, 100000100 + i});
    Dic zip("zip.dic", postcodeDictionary(records));
    char out[20 * 40];
    TestReader select;
    // Counting from 0, key 1 is record 0 and the eleven values of key 2 are records 1 to 11, so
    // record 6 is 105. Going down gives 104 to 100, six results in all, and 106 to 109 fill the
    // ten places. 110 is left out.
    ASSERT_EQ(wqdic::lookupPostcodes(select.reader, zip.dic(), 2, out), 10);
    // The search lands on record 6 of 13 (key 2, value 105): it, then 104 down to 100, then 106 on.
    const char *expected[] = {"１０５", "１０４", "１０３", "１０２", "１０１",
                              "１００", "１０６", "１０７", "１０８", "１０９"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(utf8(out + 40 * i), expected[i]) << i;
    // The readings limits allow more than ten results, so 110 comes too. There are still only 11,
    // because the walk to the neighbours stops where the key changes.
    TestReader readings(wqdic::kReadingsLimits);
    EXPECT_EQ(wqdic::lookupPostcodes(readings.reader, zip.dic(), 2, out), 11);
    EXPECT_EQ(wqdic::lookupPostcodes(select.reader, zip.dic(), 1, out), 1);
    EXPECT_EQ(wqdic::lookupPostcodes(select.reader, zip.dic(), 3, out), 1);
}

TEST(Postcodes, DamagedFilesGiveTheirCodes) {
    const Bytes good = postcodeDictionary({{1, 100000001}, {2, 100000002}, {2, 100000003}});
    TestReader r;
    char out[10 * 40];
    const auto with = [&](Bytes bytes) {
        Dic zip("zip.dic", bytes);
        return wqdic::lookupPostcodes(r.reader, zip.dic(), 2, out);
    };
    // The file begins with a four-byte record count. Three bytes cannot hold it, and a file one
    // byte too short no longer has room for the three records it announces.
    EXPECT_EQ(with(Bytes(good.begin(), good.begin() + 3)), wqdic::ZIP_COUNT_READ);
    EXPECT_EQ(with(Bytes(good.begin(), good.end() - 1)), wqdic::ZIP_COUNT_BAD);
    Bytes negative = good;
    // Sets the sign bit of the count, so it reads as negative.
    negative[3] = 0x80;
    EXPECT_EQ(with(negative), wqdic::ZIP_COUNT_BAD);
    Bytes empty = good;
    // Turns the count 3 into 0. The records still follow, but the file is accepted and simply has
    // nothing to find.
    empty[0] = 0;
    EXPECT_EQ(with(empty), 0);
    EXPECT_EQ(with(good), 2);
}

// ---- Readings ----

TEST(DictionaryNameReadings, WholeNamesOneCharacterNamesAndTheKanaFallback) {
    // 山田 and 森 test the kind: 森 is stored for kind 0 only, so kind 1 must not find it. 東海林 is
    // stored without 東海, so that the beginning of a stored name can be asked for.
    Dic ruby("ruby.dic", readingDictionary({{"山田", '1', "やまだ"},
                                            {"山田", '0', "やまだ"},
                                            {"森", '0', "もり"},
                                            {"東海林", '0', "しょうじ"},
                                            {"優一", '1', "ゆういち"},
                                            {"ケン", '1', "けーん"}}));
    TestReader r;
    char out[wqdic::kReadingOutSize];
    struct Case {
        int kind;
        const char *name;
        int status;
        const char *reading;
    };
    // From サチ子 on the names are not in the file and the fallback has to read them. It turns
    // katakana into hiragana, keeps ヴ and full-width letters, and reads a 子 that follows other
    // characters as こ. It gives up on 花子 because of 花, and on 子 alone.
    const Case cases[] = {
        {0, "山田", 1, "やまだ"},       {0, "森", 1, "もり"},       {1, "森", 0, ""},
        {0, "東海林", 1, "しょうじ"},   {0, "東海", 0, ""},         {1, "優一", 1, "ゆういち"},
        {1, "ケン", 1, "けーん"},       {1, "サチ子", 1, "さちこ"}, {0, "さち子", 1, "さちこ"},
        {0, "ヴィオラ", 1, "ヴぃおら"}, {0, "花子", 0, ""},         {0, "子", 0, ""},
        {0, "ＡＢ", 1, "ＡＢ"},         {0, "Ａ子", 1, "Ａこ"},     {0, "\xF0\x40", 0, ""},
    };
    for (const Case &c : cases) {
        // The bytes F0 40 are already in the query's encoding and are not UTF-8, so they must not
        // go through the conversion.
        const std::string name = c.name[0] == '\xF0' ? std::string(c.name) : sjisText(c.name);
        EXPECT_EQ(wqdic::readNameReading(r.reader, ruby.dic(), c.kind, name.c_str(), out), c.status)
            << c.name;
        // Checked for the failing names as well: a result of 0 must leave an empty text, not the
        // reading of the name before.
        EXPECT_EQ(utf8(out), c.reading) << c.name;
    }
    // Longer than 49 bytes, or not starting with a lead byte: 0 without the fallback.
    const std::string longName = sjisText("サチサチサチサチサチサチサチサチサチサチサチサチ子");
    ASSERT_GT(longName.size(), 49u);
    EXPECT_EQ(wqdic::readNameReading(r.reader, ruby.dic(), 0, longName.c_str(), out), 0);
    EXPECT_EQ(wqdic::readNameReading(r.reader, ruby.dic(), 0, "A", out), 0);
}

TEST(DictionaryNameReadings, TheFallbackIsTheReadersOwn) {
    Dic ruby("ruby.dic", readingDictionary({{"森", '0', "もり"}}));
    TestReader r;
    // A result and a text the built-in fallback would not give for 林 show that both are handed
    // back unchanged.
    r.reader.fallback = [](const char *, char *out) {
        std::strcpy(out, "!");
        return 7;
    };
    char out[wqdic::kReadingOutSize];
    EXPECT_EQ(wqdic::readNameReading(r.reader, ruby.dic(), 0, sjisText("林").c_str(), out), 7);
    EXPECT_STREQ(out, "!");
    // A name found in the file does not reach the fallback, or the result would be 7.
    EXPECT_EQ(wqdic::readNameReading(r.reader, ruby.dic(), 0, sjisText("森").c_str(), out), 1);
}

TEST(DictionaryNameReadings, ReadFailuresComeBackWithoutTheFallback) {
    const Bytes good = readingDictionary({{"森", '0', "もり"}, {"森田", '0', "もりた"}});
    const LeafParts p = partsOf(good, Layout::Short, "森");
    TestReader r;
    char out[wqdic::kReadingOutSize];
    // Keeps the second list's two-byte count and the record's length byte but nothing of the
    // record itself.
    Dic cut("ruby.dic", Bytes(good.begin(), good.begin() + p.secondList + 3));
    EXPECT_EQ(wqdic::readNameReading(r.reader, cut.dic(), 0, sjisText("森田").c_str(), out),
              wqdic::DIC_LIST2_RECORD);
    // The same cut file still answers for 森, whose list lies before the cut. Only the parts a name
    // needs have to be whole.
    EXPECT_EQ(wqdic::readNameReading(r.reader, cut.dic(), 0, sjisText("森").c_str(), out), 1);
}

TEST(ReadingRecords, FoundByExactKeyInEveryMode) {
    const Bytes bytes = readingDictionary({{"山田", '0', "やまだ"},
                                           {"山田", '1', "やまだー"},
                                           {"森", '0', "もり"},
                                           {"山口", '0', "やまぐち"}});
    // The same records once in a plain leaf and once behind a forced split node with exact keys,
    // since the two ways to a record can fail with different codes.
    for (const DictionaryLayout layout :
         {DictionaryLayout{}, DictionaryLayout{Layout::Short, 0, SplitKeys::Exact, true}}) {
        Dic ruby("ruby.dic", layout.forceSplit ? readingDictionary({{"山田", '0', "やまだ"},
                                                                    {"山田", '1', "やまだー"},
                                                                    {"森", '0', "もり"},
                                                                    {"山口", '0', "やまぐち"}},
                                                                   layout)
                                               : bytes);
        TestReader r;
        char out[wqdic::kReadingOutSize];
        struct Case {
            // The query is the word, its category digit and, in mode 1, a reading. Mode 0 only
            // asks whether the record exists, mode 1 compares the reading too, and mode 2 writes
            // the stored reading to out.
            int mode;
            std::string query;
            int status;
            const char *reading;
        };
        // In mode 1 やまだ is enough for the stored やまだー, but やまか does not match やまだ. 山本 fails at
        // different points: the split node with exact keys has no entry for 本, while the plain
        // leaf is searched and has no match.
        const Case cases[] = {
            {2, sjisText("山田") + "0", 1, "やまだ"},
            {2, sjisText("山田") + "1", 1, "やまだー"},
            {2, sjisText("森") + "0", 1, "もり"},
            {0, sjisText("山口") + "0", 1, ""},
            {0, sjisText("山口") + "1", wqdic::REC_NO_MATCH, ""},
            {1, sjisText("山田") + "1" + sjisText("やまだ"), 1, ""},
            {1, sjisText("山田") + "0" + sjisText("やまか"), wqdic::REC_NO_MATCH, ""},
            {0, sjisText("山本") + "0",
             layout.forceSplit ? wqdic::REC_NO_SPLIT : wqdic::REC_NO_MATCH, ""},
            {0, sjisText("川") + "0", wqdic::REC_NO_MATCH, ""},
            {0, "A", wqdic::REC_BAD_QUERY, ""},
            {0, "\xF0\x40", wqdic::REC_BAD_QUERY, ""},
        };
        for (const Case &c : cases) {
            // Without this, a mode 2 call that wrote nothing could pass on the reading left by an
            // earlier case.
            std::strcpy(out, "unchanged");
            EXPECT_EQ(
                wqdic::readReadingRecord(r.reader, c.mode, ruby.dic(),
                                         static_cast<int>(c.query.size()), c.query.c_str(), out),
                c.status)
                << c.mode << " " << utf8(c.query.c_str());
            if (c.mode == 2 && c.status == 1) {
                EXPECT_EQ(utf8(out), c.reading);
            }
        }
        EXPECT_EQ(wqdic::readReadingRecord(r.reader, 0, ruby.dic(), 0, "", out),
                  wqdic::REC_BAD_QUERY);
        // The length is passed as a number, so both ends are tried: an empty query and one of 100
        // bytes are refused in the same way.
        EXPECT_EQ(wqdic::readReadingRecord(r.reader, 0, ruby.dic(), 100,
                                           std::string(100, '\x8E').c_str(), out),
                  wqdic::REC_BAD_QUERY);
    }
}

TEST(ReadingRecords, ABlockLargerThanTheBufferIsRefused) {
    // 200 records of 250 bytes under one key: a block of 50,202 bytes.
    std::vector<datafiles::DictionaryRecord> records;
    // A record is a length byte, the category and 249 packed bytes, 251 in all. 200 of them and
    // the two-byte count make 50,202.
    for (int i = 0; i < 200; ++i) {
        records.push_back({sjis("森"), datafiles::readingPayload('0', Bytes(249, 0x23))});
    }
    std::string error;
    const auto bytes = datafiles::writeWordDictionary(records, {}, &error);
    ASSERT_TRUE(bytes) << error;
    Dic ruby("ruby.dic", *bytes);
    TestReader r;
    char out[wqdic::kReadingOutSize];
    const std::string query = sjisText("森") + "0";
    EXPECT_EQ(wqdic::readReadingRecord(r.reader, 2, ruby.dic(), 3, query.c_str(), out),
              wqdic::REC_BLOCK_BUFFER);
    // The whole-name lookup reads the records one by one and finds the first.
    EXPECT_EQ(wqdic::readNameReading(r.reader, ruby.dic(), 0, sjisText("森").c_str(), out), 1);
    // Each packed byte opens into one two-byte character, so 249 bytes give 498, and out needs one
    // more for the NUL.
    EXPECT_EQ(std::strlen(out), 2u * 249);
}

TEST(ReadingRecords, DamagedBlocksGiveTheirCodes) {
    // Both words start with 森, so they share one block with a list each, and the query 森田 needs
    // the second list.
    const Bytes good = readingDictionary({{"森", '0', "もり"}, {"森田", '0', "もりた"}});
    const LeafParts p = partsOf(good, Layout::Short, "森");
    TestReader r;
    char out[wqdic::kReadingOutSize];
    const std::string query = sjisText("森田") + "0";
    const auto with = [&](const Bytes &bytes) {
        Dic ruby("ruby.dic", bytes);
        return wqdic::readReadingRecord(r.reader, 2, ruby.dic(), static_cast<int>(query.size()),
                                        query.c_str(), out);
    };
    // The good file comes first, so that the codes below can be put down to the damage alone. The
    // cuts then move from the slot through the node to its table.
    EXPECT_EQ(with(good), 1);
    EXPECT_EQ(with(Bytes(good.begin(), good.begin() + p.slot + 1)), wqdic::REC_SLOT_READ);
    EXPECT_EQ(with(Bytes(good.begin(), good.begin() + p.node)), wqdic::REC_NODE_READ);
    EXPECT_EQ(with(Bytes(good.begin(), good.begin() + p.node + 8)), wqdic::REC_HEADER);
    EXPECT_EQ(with(Bytes(good.begin(), good.begin() + p.node + 15)), wqdic::REC_ENTRIES);
    // One missing byte at the very end is enough, because the block is read whole before it is
    // searched.
    EXPECT_EQ(with(Bytes(good.begin(), good.end() - 1)), wqdic::REC_BLOCK_READ);
    Bytes notBlock = good;
    notBlock[p.node] = 0;
    EXPECT_EQ(with(notBlock), wqdic::REC_NOT_BLOCK);
    Bytes position = good;
    // Short entries are 4 bytes, so this is the high byte of the second entry's offset, which
    // becomes at least 0x4000, or 16,384.
    position[p.node + wqdic::kShortEntriesAt + 4 + 3] = 0x40;  // the list lies past its block
    EXPECT_EQ(with(position), wqdic::REC_LIST);
    Bytes record = good;
    // The length byte now claims 240 bytes, far more than the block has left. It has to be checked
    // against the block's end, not just the buffer's.
    record[p.secondList + 2] = 0xF0;  // a record running past its block
    EXPECT_EQ(with(record), wqdic::REC_RECORD);
}

}  // namespace
