// The word trie (lookup, growth, insertion with relocation, its file form) and the Latin
// spelling correction over dictionaries written by writeSpellDic.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "enomen.h"
#include "classifiers/spelling_stage.h"
#include "fault_runs.h"
#include "spell_internal.h"
#include "test_lists.h"

namespace {

namespace fs = std::filesystem;

// Exercises the word trie directly and through files, then the spelling dictionary built on it.
// Trie tests insert words, save and reload them, or damage the saved bytes and expect a refusal.
// Correction tests write and load a dictionary, build a field of boxes with candidate codes, run
// spellCorrectFld and read back the first code of each box. The loaded dictionary is shared state:
// one load replaces another, and freeSpellDic has to clear it so that tests do not affect each
// other.
struct TrieDeleter {
    void operator()(WordTrie *t) const { freeWordTrie(t); }
};
using Trie = std::unique_ptr<WordTrie, TrieDeleter>;

// Ids are given from 1 in the order of the words, so a test can expect the position in its list. A
// newly stored word reports its id negated.
Trie trieOf(const std::vector<std::string> &words) {
    Trie t(newWordTrie());
    int32_t id = 0;
    for (const std::string &w : words) {
        int32_t out = 0;
        EXPECT_EQ(insertWordTrie(t.get(), w.c_str(), ++id, &out, 1), 0) << w;
        EXPECT_EQ(out, -id);
    }
    return t;
}

fs::path scratch(const std::string &name) {
    // The process number in the name keeps test programs running at the same time from overwriting
    // each other's files.
    return fs::temp_directory_path() / ("spelling_test_" + std::to_string(::getpid()) + name);
}

// Words of three syllables, YAMADA among them (729 words).
std::vector<std::string> names() {
    static const char *syllables[] = {"YA", "MA", "DA", "TA", "KA", "NA", "SA", "HI", "RO"};
    // Nine syllables in three places give 9 x 9 x 9 = 729 words of six letters. SATO and ITO add
    // the lengths 4 and 3.
    std::vector<std::string> out;
    for (const char *a : syllables)
        for (const char *b : syllables)
            for (const char *c : syllables) out.push_back(std::string(a) + b + c);
    out.push_back("SATO");
    out.push_back("ITO");
    return out;
}

TEST(WordTrie, LookupOfStoredWordsPrefixesAndTheEmptyKey) {
    Trie t = trieOf({"TARO", "TAROU", "YAMADA", "A"});
    EXPECT_EQ(lookupWordTrie(t.get(), "TARO"), 1);
    EXPECT_EQ(lookupWordTrie(t.get(), "TAROU"), 2);
    EXPECT_EQ(lookupWordTrie(t.get(), "YAMADA"), 3);
    EXPECT_EQ(lookupWordTrie(t.get(), "A"), 4);
    // Covers prefixes of stored words, the empty key, a stored word with a letter too many and an
    // unused first letter.
    for (const char *absent : {"TAR", "YAMAD", "T", "", "TAROUX", "B"})
        EXPECT_EQ(lookupWordTrie(t.get(), absent), -2) << absent;
    int32_t out = 0;
    // Once inserted, the empty word is a word like the others. Id 9 also shows that ids may leave
    // gaps.
    ASSERT_EQ(insertWordTrie(t.get(), "", 9, &out, 1), 0);
    EXPECT_EQ(lookupWordTrie(t.get(), ""), 9);
    // A transition adds the byte's value to the base, so the end byte 0 leads to the cell base[1]
    // itself, and idTable records that cell for the id.
    EXPECT_EQ(t->idTable[9], 1 + 0 + t->base[1] - 1);  // the root's 0-byte child
}

TEST(WordTrie, SecondInsertAndBadIds) {
    Trie t = trieOf({"SALES"});
    int32_t out = 0;
    // A repeated word is refused with -7, and out gives the id it already has, as a positive
    // number. The new id 7 is dropped.
    EXPECT_EQ(insertWordTrie(t.get(), "SALES", 7, &out, 1), -7);
    EXPECT_EQ(out, 1);
    // Ids must be positive: 0 and negative ones give -6, and the word is not stored.
    EXPECT_EQ(insertWordTrie(t.get(), "OTHER", 0, &out, 1), -6);
    EXPECT_EQ(insertWordTrie(t.get(), "OTHER", -3, &out, 1), -6);
    EXPECT_EQ(lookupWordTrie(t.get(), "OTHER"), -2);
}

TEST(WordTrie, GrowthSizes) {
    Trie t(newWordTrie());
    ASSERT_EQ(spell::growWordTrie(t.get()), 0);
    EXPECT_EQ(t->cells, 1024);
    // Free cells are chained through negated indexes in check: cell 0 points to the first free
    // cell, 2, and -1 in the last cell ends the chain. check[1] holds the index of the last cell
    // instead.
    EXPECT_EQ(t->check[0], -2);
    EXPECT_EQ(t->check[1], 1023);
    EXPECT_EQ(t->check[1023], -1);
    EXPECT_EQ(t->base[1], 1);
    ASSERT_EQ(spell::growWordTrie(t.get()), 0);
    EXPECT_EQ(t->cells, 1280);
    EXPECT_EQ(t->check[1], 1279);
    // Growth appends to the chain: cell 1023, which ended it, now points to 1024, the first new
    // cell, and 1279 becomes the end.
    EXPECT_EQ(t->check[1023], -1024);
    EXPECT_EQ(t->check[1279], -1);
}

TEST(WordTrie, GrowthFromTenThousandCells) {
    Trie t(newWordTrie());
    // The trie already has 1024 cells when the file is loaded, so loading must replace its arrays,
    // not add to them.
    ASSERT_EQ(spell::growWordTrie(t.get()), 0);
    // A trie of 10000 cells as a loaded one would be: every cell above the root free.
    fs::path file = scratch("grow.wary");
    {
        FILE *f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::vector<int32_t> base(10000, 0), check(10000);
        base[1] = 1;
        check[0] = -2;
        check[1] = 9999;
        // Each free cell points to the next one, as growth would leave it: cell 2 holds -3, cell 3
        // holds -4.
        for (int k = 2; k < 9999; ++k) check[k] = -(k + 1);
        check[9999] = -1;
        // The view only borrows the vectors' memory, so it must not be passed to freeWordTrie.
        WordTrie view{base.data(), check.data(), 10000, nullptr, 0, 0};
        ASSERT_EQ(saveWordTrie(&view, f), 0);
        std::fclose(f);
    }
    FILE *f = std::fopen(file.c_str(), "rb");
    ASSERT_EQ(loadWordTrie(t.get(), f), 0);
    std::fclose(f);
    fs::remove(file);
    ASSERT_EQ(spell::growWordTrie(t.get()), 0);
    // From this size one step adds 1000 cells, against 256 from 1024.
    EXPECT_EQ(t->cells, 11000);
    EXPECT_EQ(t->check[9999], -10000);
    EXPECT_EQ(t->check[10999], -1);
    EXPECT_EQ(t->check[1], 10999);
}

TEST(WordTrie, FiveThousandWordsSavedLoadedAndLookedUp) {
    std::vector<std::string> words;
    for (int i = 0; i < 5000; ++i) {
        std::string w;
        // The letters are the base-26 digits of a number, lowest first, 3 to 8 of them. For i = 0
        // the number is 13, which gives NAA, and the digit added below makes it NAA0.
        for (int v = i * 7919 + 13, k = 0; k < 3 + i % 6; ++k, v /= 26)
            w += static_cast<char>('A' + v % 26);
        words.push_back(w + std::to_string(i % 10));
    }
    Trie t(newWordTrie());
    std::vector<int32_t> ids;
    for (const std::string &w : words) {
        int32_t out = 0;
        // The id offered is the word's position plus one, so a repeat leaves its number unused.
        const int status =
            insertWordTrie(t.get(), w.c_str(), static_cast<int32_t>(ids.size()) + 1, &out, 1);
        ASSERT_TRUE(status == 0 || status == -7) << status;
        // A new word reports -id and a repeat the id of its first insertion. Either way ids holds
        // what a lookup must return.
        ids.push_back(status == 0 ? -out : out);
    }
    fs::path file = scratch("5000.wary");
    FILE *f = std::fopen(file.c_str(), "wb");
    ASSERT_EQ(saveWordTrie(t.get(), f), 0);
    std::fclose(f);
    Trie loaded(newWordTrie());
    f = std::fopen(file.c_str(), "rb");
    ASSERT_EQ(loadWordTrie(loaded.get(), f), 0);
    std::fclose(f);
    fs::remove(file);
    EXPECT_EQ(loaded->cells, t->cells);
    for (size_t i = 0; i < words.size(); ++i) {
        ASSERT_EQ(lookupWordTrie(loaded.get(), words[i].c_str()), ids[i]) << words[i];
        ASSERT_EQ(loaded->idTable[ids[i]] > 0, true);
        // idTable leads from an id to the word's last cell, whose base holds the negated id, so
        // both directions survive the file.
        ASSERT_EQ(loaded->base[loaded->idTable[ids[i]]], -ids[i]);
    }
    // Each stored word ends in a digit, so this one cannot be among them.
    EXPECT_EQ(lookupWordTrie(loaded.get(), "ZZZZZZZZZ"), -2);
}

// The file form: header "WARY", 0, 3, T, N, base, check, id table.
std::vector<unsigned char> trieBytes(const WordTrie *t) {
    // saveWordTrie writes to a FILE, so the bytes take a detour through a scratch file that is
    // removed again.
    fs::path file = scratch("bytes.wary");
    FILE *f = std::fopen(file.c_str(), "wb");
    EXPECT_EQ(saveWordTrie(t, f), 0);
    std::fclose(f);
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    fs::remove(file);
    return bytes;
}

int loadBytes(WordTrie *t, const std::vector<unsigned char> &bytes) {
    fs::path file = scratch("load.wary");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    FILE *f = std::fopen(file.c_str(), "rb");
    const int status = loadWordTrie(t, f);
    std::fclose(f);
    fs::remove(file);
    return status;
}

// Writes the low byte first. The value is made unsigned before shifting, so -1 becomes four bytes
// of 0xFF.
void put32(std::vector<unsigned char> &b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

TEST(WordTrie, DamagedFilesAreRefused) {
    Trie t = trieOf({"SALES", "TARO"});
    const std::vector<unsigned char> good = trieBytes(t.get());
    // Comparing five bytes includes the zero after the four letters, which is why the first number
    // starts at offset 5.
    ASSERT_EQ(std::memcmp(good.data(), "WARY", 5), 0);
    struct Case {
        const char *what;
        size_t at;
        int32_t value;
    };
    const int32_t n = t->cells;
    // The four header numbers lie at 5, 9, 13 and 17, and base starts at 21. With n cells of four
    // bytes, check starts at 21 + 4n, so check[1], the last cell's index, is another 4 further on.
    for (const Case &c :
         {Case{"second version word 2", 9, 2}, Case{"first version word 1", 5, 1},
          Case{"negative id table", 13, -1}, Case{"one cell", 17, 1},
          Case{"more cells than the file", 17, n + 1},
          Case{"last cell not N - 1", static_cast<size_t>(21 + 4 * n + 4), n - 2}}) {
        std::vector<unsigned char> bad = good;
        put32(bad, c.at, c.value);
        Trie u(newWordTrie());
        EXPECT_EQ(loadBytes(u.get(), bad), -5) << c.what;
        // A refused file leaves the trie empty, not half filled.
        EXPECT_EQ(u->cells, 0) << c.what;
    }
    std::vector<unsigned char> magic = good;
    magic[0] = 'w';
    Trie u(newWordTrie());
    EXPECT_EQ(loadBytes(u.get(), magic), -5);
    // One missing byte is enough for a refusal. The same trie then loads the good bytes, so a
    // refusal does not spoil it for later use.
    std::vector<unsigned char> cut(good.begin(), good.end() - 1);
    EXPECT_EQ(loadBytes(u.get(), cut), -5);
    EXPECT_EQ(loadBytes(u.get(), good), 0);
    EXPECT_EQ(lookupWordTrie(u.get(), "TARO"), 2);
}

TEST(WordTrie, DamagedBasesNeverLeaveTheArrays) {
    Trie t = trieOf({"AB"});
    // A has the value 65, and 65 - 100 = -35.
    t->base[1] = -100;  // every transition from the root falls below cell 0
    EXPECT_EQ(lookupWordTrie(t.get(), "AB"), -2);
    // Only 15 below the largest int32_t, so adding 65 would overflow; the range check has to hold
    // for such a sum too.
    t->base[1] = 0x7FFFFFF0;  // and here beyond the last cell
    EXPECT_EQ(lookupWordTrie(t.get(), "AB"), -2);
}

// ---- Spelling correction ----

struct SpellScope {
    // Declared first and therefore destroyed last, after the destructor's body has freed the
    // dictionary.
    enginetest::PoolScope pools;
    fs::path file = scratch("names.spell");
    explicit SpellScope(const std::vector<std::string> &words) {
        // The list holds pointers into words, which must stay unchanged until the dictionary is
        // written.
        std::vector<const char *> list;
        for (const std::string &w : words) list.push_back(w.c_str());
        EXPECT_EQ(writeSpellDic(list.data(), static_cast<int32_t>(list.size()), file.c_str()), 1);
        EXPECT_EQ(loadSpellDic(file.c_str()), 1);
    }
    ~SpellScope() {
        freeSpellDic();
        fs::remove(file);
    }
};

// Codes and distances run in parallel and need the same length, best candidate first. A RECG has
// room for ten.
struct Box {
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists;
};

// A field of one line whose result chain holds the boxes.
FLD *fieldOf(FLD **list, const std::vector<Box> &boxes) {
    FLD *fld = enginetest::addFld(list, 0, 0, 1000, 40);
    LINE_FLD *line = enginetest::addLine(&fld->Lp, 0, 0, 1000, 40);
    int x = 0;
    for (const Box &b : boxes) {
        RECG *r = enginetest::addRecg(&line->Rrp, x, 0, x + 20, 40);
        // Boxes are 20 wide and start every 25, which leaves a gap of 5 between neighbours.
        x += 25;
        r->candCount = static_cast<int16_t>(b.codes.size());
        for (size_t i = 0; i < b.codes.size(); ++i) {
            r->code[i] = b.codes[i];
            r->dist[i] = b.dists[i];
        }
    }
    return fld;
}

std::vector<uint16_t> firstCodes(const FLD *fld) {
    std::vector<uint16_t> out;
    // Lp and Rrp point to list heads that carry no data: the first line is one step on, and the
    // walk ends on returning to the character head.
    const RECG *head = fld->Lp->Np->Rrp;
    for (const RECG *r = head->Np; r != head; r = r->Np) out.push_back(r->code[0]);
    return out;
}

// Boxes reading the full-width form of text at distance 300.
std::vector<Box> read(const char *text, bool lower = false) {
    // With lower set, only the first letter stays a capital: YA becomes 0x8278 and 0x8281. A
    // character outside the listed kinds would get code 0, so texts keep to letters, digits,
    // apostrophes and spaces.
    std::vector<Box> out;
    for (const char *p = text; *p; ++p) {
        uint16_t c = 0;
        if (*p >= 'A' && *p <= 'Z')
            c = static_cast<uint16_t>((lower && p != text ? 0x8281 : 0x8260) + (*p - 'A'));
        else if (*p >= '0' && *p <= '9')
            c = static_cast<uint16_t>(0x824F + (*p - '0'));
        else if (*p == '\'')
            c = 0x8166;
        else if (*p == ' ')
            c = 0x8140;
        out.push_back({{c}, {static_cast<int16_t>(c == 0x8140 ? 0 : 300)}});
    }
    return out;
}

uint16_t cap(char c) {
    return static_cast<uint16_t>(0x8260 + (c - 'A'));
}
uint16_t small(char c) {
    return static_cast<uint16_t>(0x8281 + (c - 'A'));
}

TEST(SpellCorrect, WithoutDictionaryNothingChanges) {
    enginetest::PoolScope pools;
    // Drops whatever dictionary an earlier test may have left loaded.
    freeSpellDic();
    EXPECT_EQ(spellDicLengths(), 0u);
    FLD *list = nullptr;
    std::vector<Box> boxes = read("YRMADA");
    // With the names loaded, taking the second candidate would give YAMADA; without them the R has
    // to stay.
    boxes[1] = {{cap('R'), cap('A')}, {300, 310}};
    FLD *fld = fieldOf(&list, boxes);
    EXPECT_EQ(spellCorrectFld(fld), 1);
    EXPECT_EQ(firstCodes(fld)[1], cap('R'));
    EXPECT_EQ(spellCorrectFld(nullptr), 1);
    freeFldList(&list);
}

TEST(SpellCorrect, YamadaWithASecondCandidate) {
    SpellScope dic(names());
    // The result is the longest word length, not the number of different lengths, which would be 3
    // here.
    EXPECT_EQ(spellDicLengths(), 6u);
    struct Case {
        const char *what;
        bool lower;
        int16_t second;  // distance of Ａ (or ａ) after Ｒ at 300
        bool corrected;
    };
    // The allowed gap to the first candidate depends on the case. All-capital words pass at 30 and
    // fail at 100; mixed-case words still pass at 109 and fail at 110.
    for (const Case &c :
         {Case{"capitals, 30 apart", false, 330, true},
          Case{"capitals, 100 apart: above the capital gap limit", false, 400, false},
          Case{"mixed case, 100 apart", true, 400, true},
          Case{"mixed case, 109 apart", true, 409, true},
          Case{"mixed case, 110 apart", true, 410, false}}) {
        FLD *list = nullptr;
        std::vector<Box> boxes = read("YAMRDA", c.lower);
        const uint16_t r = c.lower ? small('R') : cap('R');
        const uint16_t a = c.lower ? small('A') : cap('A');
        boxes[3] = {{r, a}, {300, c.second}};
        FLD *fld = fieldOf(&list, boxes);
        EXPECT_EQ(spellCorrectFld(fld), 1) << c.what;
        // The status is 1 whether or not a word was changed, so only the box's first code shows
        // the outcome.
        EXPECT_EQ(firstCodes(fld)[3], c.corrected ? a : r) << c.what;
        freeFldList(&list);
    }
}

TEST(SpellCorrect, WordsPassedOverOrLookedUp) {
    SpellScope dic(names());
    struct Case {
        const char *what;
        std::vector<Box> boxes;
        int place;          // the box that may change
        uint16_t expected;  // its first code afterwards
    };
    // Reads the text as plain single-candidate boxes and swaps in one box, the only place where a
    // choice exists.
    auto with = [](const char *text, int place, Box box) {
        std::vector<Box> b = read(text);
        b[static_cast<size_t>(place)] = std::move(box);
        return b;
    };
    const std::vector<Case> cases = {
        {"two letters never looked up", with("IR", 1, {{cap('R'), cap('T')}, {300, 310}}), 1,
         cap('R')},
        {"three letters corrected", with("IRO", 1, {{cap('R'), cap('T')}, {300, 310}}), 1,
         cap('T')},
        {"four boxes with an apostrophe third: two letters left",
         with("IR'S", 1, {{cap('R'), cap('T')}, {300, 310}}), 1, cap('R')},
        {"six boxes ending in an apostrophe and a letter: the first four looked up",
         with("SATR'S", 3, {{cap('R'), cap('O')}, {300, 310}}), 3, cap('O')},
        {"a digit first with no letter behind it", with("Y4MADA", 1, {{0x8253}, {300}}), 1, 0x8253},
        {"a word that is listed stays", with("YAMADA", 1, {{cap('A'), cap('R')}, {300, 301}}), 1,
         cap('A')},
        {"the second word of a line",
         [] {
             std::vector<Box> b = read("TARO YAMRDA");
             // Box 8 is the R of the second word: TARO takes 0 to 3, the space 4, and YAM 5 to 7.
             b[8] = {{cap('R'), cap('A')}, {300, 310}};
             return b;
         }(),
         8, cap('A')},
    };
    for (const Case &c : cases) {
        FLD *list = nullptr;
        FLD *fld = fieldOf(&list, c.boxes);
        EXPECT_EQ(spellCorrectFld(fld), 1) << c.what;
        EXPECT_EQ(firstCodes(fld)[static_cast<size_t>(c.place)], c.expected) << c.what;
        freeFldList(&list);
    }
}

TEST(SpellCorrect, LetterSetsAndCaseFollowingTheNeighbours) {
    RECG r{};
    r.candCount = 4;
    const uint16_t codes[] = {small('A'), cap('A'), cap('B'), cap('C')};
    const int16_t dists[] = {300, 310, 409, 410};
    // Distances relative to the first are 0, 10, 109 and 110, which places the last two on either
    // side of the limit.
    for (int i = 0; i < 4; ++i) r.code[i] = codes[i], r.dist[i] = dists[i];
    unsigned char set[10];
    spell::letterSet(&r, set);
    // The set keeps one slot per candidate. The capital A repeats the letter of slot 0 and C is
    // too far off, so both slots are zero. The length is given explicitly because of these zeros.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(set), 4), std::string("A\0B\0", 4));

    // Lower-case neighbours: the chosen capital gives way to its lower-case form behind it.
    SpellScope dic(names());
    FLD *list = nullptr;
    std::vector<Box> boxes = read("YAMRDA", true);
    // The lookup may settle on the capital A at 310, but its neighbours are lower case, so the
    // small a at 320 must end up first.
    boxes[3] = {{small('R'), cap('A'), small('A')}, {300, 310, 320}};
    FLD *fld = fieldOf(&list, boxes);
    EXPECT_EQ(spellCorrectFld(fld), 1);
    EXPECT_EQ(firstCodes(fld)[3], small('A'));
    freeFldList(&list);
}

// ---- Loading ----

std::vector<unsigned char> fileBytes(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int loadDicBytes(const std::vector<unsigned char> &bytes) {
    fs::path file = scratch("bad.spell");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const int status = loadSpellDic(file.c_str());
    fs::remove(file);
    return status;
}

TEST(SpellDic, DamagedFilesLeaveNoDictionary) {
    const std::vector<std::string> words = {"TARO", "SATO", "ITO"};
    fs::path file = scratch("small.spell");
    std::vector<const char *> list;
    for (const std::string &w : words) list.push_back(w.c_str());
    ASSERT_EQ(writeSpellDic(list.data(), 3, file.c_str()), 1);
    const std::vector<unsigned char> good = fileBytes(file);
    fs::remove(file);
    // A file that cannot be opened gives -121; damaged contents give -123.
    EXPECT_EQ(loadSpellDic(scratch("missing").c_str()), -121);
    ASSERT_EQ(loadDicBytes(good), 1);
    EXPECT_EQ(spellDicLengths(), 4u);
    // Offsets: 32 the trie; its cells at 32 + 17; the length entries after it.
    int32_t cells = 0;
    // The trie starts at offset 32, and its cell count lies 17 bytes into it.
    std::memcpy(&cells, &good[32 + 17], 4);
    // Past the trie's 21 header bytes, each cell takes 8 bytes, four in base and four in check. No
    // id table is counted.
    const size_t entries = 32 + 21 + 8 * static_cast<size_t>(cells);
    // There are four length entries of 8 bytes, one for each length up to 4, the longest word.
    const size_t tables = entries + 8 * 4;  // length 3's two tables come first
    struct Case {
        const char *what;
        size_t at;
        int32_t value;
    };
    for (const Case &c : {Case{"version 2", 10, 2}, Case{"trie version", 32 + 9, 2},
                          Case{"more lengths than the file holds", 28, 100000},
                          Case{"a negative word count", entries + 4, -1},
                          Case{"a pair slice beyond the words", tables, 5},
                          Case{"a negative pair number", tables + 4, -1}}) {
        std::vector<unsigned char> bad = good;
        put32(bad, c.at, c.value);
        EXPECT_EQ(loadDicBytes(bad), -123) << c.what;
        // The good dictionary was loaded before this loop, so a refused load also drops the one in
        // use.
        EXPECT_EQ(spellDicLengths(), 0u) << c.what;
    }
    std::vector<unsigned char> magic = good;
    magic[0] = 's';
    EXPECT_EQ(loadDicBytes(magic), -123);
    // The cuts fall in the first bytes, just before the trie at 32, in the middle, and one byte
    // before the end.
    for (size_t cut : {size_t{5}, size_t{30}, good.size() / 2, good.size() - 1}) {
        EXPECT_EQ(loadDicBytes(std::vector<unsigned char>(good.begin(),
                                                          good.begin() + static_cast<long>(cut))),
                  -123)
            << cut;
        EXPECT_EQ(spellDicLengths(), 0u);
    }
    freeSpellDic();
}

#ifdef VQ_FAULT_INJECTION
TEST(SpellDic, RefusedAllocationsGiveMemoryFailure) {
    const std::vector<std::string> words = names();
    fs::path file = scratch("fault.spell");
    std::vector<const char *> list;
    for (const std::string &w : words) list.push_back(w.c_str());
    ASSERT_EQ(writeSpellDic(list.data(), static_cast<int32_t>(list.size()), file.c_str()), 1);
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        20, 1, [&] { return static_cast<int16_t>(loadSpellDic(file.c_str())); },
        [&](int16_t s, long) {
            // Counting the refused runs guards against a test that passes because no allocation
            // was ever refused.
            ++refusals;
            EXPECT_EQ(s, -110);
            // After a refusal there must be no partly loaded dictionary.
            EXPECT_EQ(spellDicLengths(), 0u);
        });
    // The last run, with nothing refused, loads normally, so the earlier failures did no lasting
    // harm.
    EXPECT_EQ(status, 1);
    EXPECT_GT(refusals, 0);
    freeSpellDic();
    fs::remove(file);
}
#endif

}  // namespace

namespace {

// Every seed of the loader's fuzz target loads or is refused, and a loaded one corrects a field.
TEST(SpellDic, FuzzSeedsLoadOrAreRefused) {
    enginetest::PoolScope pools;
    int loaded = 0, files = 0;
    for (const auto &entry : fs::directory_iterator(SPELL_FUZZ_SEEDS)) {
        ++files;
        const int status = loadSpellDic(entry.path().c_str());
        EXPECT_TRUE(status == 1 || status == -123) << entry.path() << " " << status;
        if (status == 1) {
            ++loaded;
            FLD *list = nullptr;
            std::vector<Box> boxes = read("YRMADA");
            for (Box &b : boxes) {
                // Each box gets an A close behind its first code, so the correction has choices to
                // try in each place, whatever words the seed holds.
                b.codes.push_back(cap('A'));
                b.dists.push_back(310);
            }
            EXPECT_EQ(spellCorrectFld(fieldOf(&list, boxes)), 1);
            freeFldList(&list);
        } else {
            // A refused seed must leave no dictionary behind.
            EXPECT_EQ(spellDicLengths(), 0u);
        }
        freeSpellDic();
    }
    // An empty or wrong seed folder would let the loop pass without testing anything; these
    // minimums catch that.
    EXPECT_GT(files, 10);
    EXPECT_GE(loaded, 3);
}

}  // namespace
