// The Korean folder: its class list, subsets and name lists, and the ci build's "_KRN" folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "datafiles/ksc_writers.h"
#include "gb_set.h"
#include "korean_folder.h"

namespace {

namespace fs = std::filesystem;
using dicgen::KscClass;

// Checks the Korean class list that kscClasses builds in memory, then the files the build wrote to
// the ci folder whose name ends in "_KRN". The first four tests call the library directly: order
// and counts of the classes, the table of printed codes, the ranking of hanja by a word list, and
// the subsets. The last test reads the finished files from disk, so the build must have made that
// folder first. isKs is the range check they share: both bytes of a code must lie in 0xA1 to 0xFE.
// The other helpers turn class lists and files into codes that can be looked up.
bool isKs(uint16_t code) {
    return (code >> 8) >= 0xA1 && (code >> 8) <= 0xFE && (code & 0xFF) >= 0xA1 &&
           (code & 0xFF) <= 0xFE;
}

// A file that cannot be opened gives an empty vector, not an error, so the caller has to test for
// empty itself.
std::vector<uint8_t> bytesOf(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A code that has both a kind 1 and a kind 2 class goes in once, so the result answers whether a
// code is present but not how many classes there are.
std::set<uint16_t> codesOf(const std::vector<KscClass> &classes) {
    std::set<uint16_t> out;
    for (const KscClass &c : classes) out.insert(c.code);
    return out;
}

TEST(KscFolder, ClassesAreHangulSymbolsVerticalTwinsAndHanjaInCodeOrder) {
    const auto classes = dicgen::kscClasses("", datafiles::kKoreanSetClasses, nullptr);
    ASSERT_EQ(classes.size(), datafiles::kKoreanSetClasses);
    int hangul = 0, symbols = 0, vertical = 0, hanja = 0;
    for (size_t i = 0; i < classes.size(); ++i) {
        const KscClass &c = classes[i];
        ASSERT_TRUE(isKs(c.code)) << std::hex << c.code;
        ASSERT_NE(c.character, 0u) << std::hex << c.code;
        // Strictly rising by code and then kind, which also rules out duplicates: 0xA1A2 kind 1
        // may be followed by 0xA1A2 kind 2, but not by a second kind 1.
        if (i > 0) {
            const KscClass &p = classes[i - 1];
            ASSERT_TRUE(p.code < c.code || (p.code == c.code && p.kind < c.kind)) << std::hex << c.code;
        }
        // A kind 2 class must directly follow the kind 1 class of the same code. The assertion on
        // i comes first because the lines below read the element before this one.
        if (c.kind == 2) {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(classes[i - 1].code, c.code);
            EXPECT_EQ(classes[i - 1].kind, 1);
            ++vertical;
            EXPECT_TRUE((c.code >> 8) == 0xA1 || (c.code >> 8) == 0xA3) << std::hex << c.code;
        }
        // The same pairing seen from the other side: a kind 1 class without its twin fails here.
        if (c.kind == 1) {
            EXPECT_EQ(classes[i + 1].kind, 2);
        }
        // The Hangul range is 25 lead bytes (0xB0 to 0xC8) of 94 trail bytes each, which gives the
        // 2350 expected below. Twins are already counted in vertical, so the last branch leaves
        // them out; otherwise they would enter the sum twice.
        if (c.code >= 0xB0A1 && c.code <= 0xC8FE) ++hangul;
        else if (c.code >= 0xCAA1) ++hanja;
        else if (c.kind != 2) ++symbols;
    }
    EXPECT_EQ(hangul, 2350);
    /* 986 of the 1987 edition, the euro and registered signs of the later one. */
    EXPECT_GE(symbols, 986);
    EXPECT_LE(symbols, 988);
    EXPECT_GT(vertical, 10);
    EXPECT_EQ(hangul + symbols + vertical + hanja, 7475);
    std::printf("classes: Hangul %d, symbols %d, vertical %d, hanja %d\n", hangul, symbols,
                vertical, hanja);
    /* Both codes of every row of the surname hanja table, and every hanja the lists name. */
    const std::set<uint16_t> codes = codesOf(classes);
    for (const auto &p : dicgen::kSurnameHanjaPairs) {
        for (uint16_t code : {p.from[0], p.from[1], p.to[0], p.to[1]}) {
            // A zero marks an unused second place in a one-character row, so it is not looked up.
            if (code != 0) {
                EXPECT_TRUE(codes.count(code)) << std::hex << code;
            }
        }
    }
    for (uint16_t code : dicgen::kscNamedHanja()) EXPECT_TRUE(codes.count(code)) << std::hex << code;
    /* 김 가 힝 ， ０ Ａ ㄱ 金 */
    for (uint16_t code : {0xB1E8, 0xB0A1, 0xC8FE, 0xA3AC, 0xA3B0, 0xA3C1, 0xA4A1, 0xD0DD}) {
        EXPECT_TRUE(codes.count(code)) << std::hex << code;
    }
}

// Every code the Korean tables and rules print is a class, except those no KS X 1001 character
// (marked foreign); the list ascends, each code once, and code page 949 agrees with its marks.
TEST(KscFolder, EveryPrintedCodeIsAClassUnlessForeign) {
    const std::set<uint16_t> codes =
        codesOf(dicgen::kscClasses(dicgen::kHanjaWordList, datafiles::kKoreanSetClasses, nullptr));
    int foreign = 0;
    for (size_t i = 0; i < dicgen::kKscPrintedCodeCount; ++i) {
        const dicgen::KscPrintedCode &p = dicgen::kKscPrintedCodes[i];
        if (i > 0) {
            EXPECT_LT(dicgen::kKscPrintedCodes[i - 1].code, p.code);
        }
        // The mark is tested in both directions: a foreign code has no character and no class, any
        // other code has both. A wrong mark therefore fails whichever way it is wrong.
        if (p.foreign) {
            ++foreign;
            EXPECT_EQ(dicgen::kscCharacter(p.code), 0u) << std::hex << p.code;
            EXPECT_FALSE(codes.count(p.code)) << std::hex << p.code;
        } else {
            EXPECT_NE(dicgen::kscCharacter(p.code), 0u) << std::hex << p.code;
            EXPECT_TRUE(codes.count(p.code)) << std::hex << p.code;
        }
    }
    /* 0x817C, 0x8140 (Shift_JIS), 0xA960 (outside both KS bytes) are marked; 0xF7D3, the
     * second code of 洞, is a class. */
    for (uint16_t code : {0x817C, 0x8140, 0xA960, 0xF7D3}) {
        // This proves just that the four codes are in the table. Their marks are covered by the
        // loop above: 0x817C has a lead byte below 0xA1, so it cannot be a class and passes there
        // only if it is marked foreign.
        EXPECT_TRUE(std::any_of(dicgen::kKscPrintedCodes,
                                dicgen::kKscPrintedCodes + dicgen::kKscPrintedCodeCount,
                                [&](const dicgen::KscPrintedCode &p) { return p.code == code; }))
            << std::hex << code;
    }
    EXPECT_TRUE(codes.count(0xF7D3));
    std::printf("printed codes: %zu, %d of them foreign\n", dicgen::kKscPrintedCodeCount, foreign);
}

TEST(KscFolder, HanjaBeyondTheNamedOnesFollowTheWordList) {
    const auto all = dicgen::kscClasses("", datafiles::kKoreanSetClasses, nullptr);
    // Counts what comes before the hanja area, twins included. A list of fixed + named + 1 classes
    // then has exactly one place left for a hanja chosen by rank.
    const size_t fixed = static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const KscClass &c) {
        return c.code < 0xCAA1;
    }));
    const size_t named = dicgen::kscNamedHanja().size();
    /* 詰 (0xFDFE, the area's last code) occurs twice, 佳 (0xCAA2, near its start) once. */
    const fs::path list = fs::temp_directory_path() / "ksc_hanja_words.txt";
    {
        // The inner block closes the stream, so the whole list is on disk before kscClasses opens
        // it.
        std::ofstream out(list);
        out << "# test list\n힐:詰:꾸짖을 힐\n힐:詰問:\n가:佳:\n";
    }
    // Starts as false, and absent below starts as true, so each check shows that the call really
    // set the flag.
    bool ranked = false;
    const auto one = dicgen::kscClasses(list.string(), fixed + named + 1, &ranked);
    EXPECT_TRUE(ranked);
    ASSERT_EQ(one.size(), fixed + named + 1);
    const std::set<uint16_t> codes = codesOf(one);
    EXPECT_TRUE(codes.count(0xFDFE)) << "詰 occurs most often";
    EXPECT_FALSE(codes.count(0xCAA2)) << "佳 and the rest stay out";
    bool absent = true;
    // A missing list is not a failure: the flag turns false and the free place is filled in code
    // order, which favours 0xCAA1 at the start of the area over 0xFDFE at its end.
    const auto none = dicgen::kscClasses((list.string() + ".missing"), fixed + named + 1, &absent);
    EXPECT_FALSE(absent);
    EXPECT_FALSE(codesOf(none).count(0xFDFE)) << "without the list: code order";
    EXPECT_TRUE(codesOf(none).count(0xCAA1));
    fs::remove(list);
}

TEST(KscFolder, SubsetsHoldKsCodesOnly) {
    for (int subset = 1; subset <= 5; ++subset) {
        const auto codes = dicgen::kscSubsetCodes(subset);
        EXPECT_FALSE(codes.empty()) << subset;
        EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
        for (uint16_t code : codes) EXPECT_TRUE(isKs(code)) << subset << " " << std::hex << code;
    }
    // Numbers just outside 1 to 5 give an empty list.
    EXPECT_TRUE(dicgen::kscSubsetCodes(0).empty());
    EXPECT_TRUE(dicgen::kscSubsetCodes(6).empty());
}

/* The words of a name list file: lines after the comment, as two-byte codes. */
std::set<std::vector<uint16_t>> wordsOf(const fs::path &path) {
    std::set<std::vector<uint16_t>> out;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // Takes the comment line off the stream, so that the loop below sees nothing but words.
    EXPECT_TRUE(std::getline(in, line)) << path;
    EXPECT_EQ(line.substr(0, 1), "#") << path;
    while (std::getline(in, line)) {
        EXPECT_EQ(line.size() % 2, 0u) << path;
        std::vector<uint16_t> word;
        // The bound i + 1 keeps the read inside the line even when its length is odd, a case
        // already reported above.
        for (size_t i = 0; i + 1 < line.size(); i += 2) {
            // The casts to uint8_t matter where char is signed: without them a byte such as 0xE8
            // would be sign-extended and overwrite the lead byte. Bytes 0xB1 and 0xE8 give 0xB1E8.
            word.push_back(static_cast<uint16_t>(static_cast<uint8_t>(line[i]) << 8 |
                                                 static_cast<uint8_t>(line[i + 1])));
            EXPECT_TRUE(isKs(word.back())) << path << " " << std::hex << word.back();
        }
        out.insert(word);
    }
    return out;
}

TEST(KscFolder, TheCiFolderHoldsTheKoreanFilesAtTheirSizes) {
    const fs::path folder = std::string(DICGEN_CI_FOLDER) + "_KRN";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    std::set<std::string> names;
    for (const auto &e : fs::recursive_directory_iterator(folder)) {
        // Paths are taken relative to the folder, and the whole sets are compared, so an extra
        // file fails the test just as a missing one does.
        if (e.is_regular_file()) names.insert(fs::relative(e.path(), folder).string());
    }
    const std::set<std::string> expected = {
        "cityName_KRN.dic",    "sei_KRN.dic",         "GBKDic/KQU.dic",      "GBKDic/KLD.dic",
        "GBKDic/KSU.dic",      "GBKDic/KGL.dic",      "GBKDic/KTR.dic",      "GBKDic/KR_CK_33.dic",
        "GBKDic/KR_CK_34.dic", "GBKDic/KR_CK_35.dic", "GBKDic/KR_CK_36.dic", "GBKDic/KR_CK_5.dic"};
    EXPECT_EQ(names, expected);
    const struct {
        const char *name;
        uintmax_t bytes;
    } sizes[] = {{"KQU.dic", 1524904}, {"KLD.dic", 3767400}, {"KGL.dic", 119604}, {"KTR.dic", 132000}};
    for (const auto &s : sizes) EXPECT_EQ(fs::file_size(folder / "GBKDic" / s.name), s.bytes) << s.name;

    /* The class list as the reader's format reads it. */
    FILE *list = std::fopen((folder / "GBKDic/KSU.dic").c_str(), "rb");
    ASSERT_NE(list, nullptr);
    int count = 0;
    ASSERT_EQ(std::fscanf(list, "%d", &count), 1);
    // The count covers all three parts of the list, so the groups and fillers take up places
    // within the 7475.
    EXPECT_EQ(count, 7475);
    std::vector<std::pair<unsigned, int>> records;
    for (int i = 0; i < count; ++i) {
        int number = 0, kind = -1, zero = -1;
        char lead = 0, trail = 0;
        unsigned code = 0;
        // The blanks before %c skip white space, which %c alone would read as a character. Each
        // record holds its code twice, as two raw bytes and as a hex number, and the two must
        // agree.
        ASSERT_EQ(std::fscanf(list, "%d  %c %c %x  %d  %d", &number, &lead, &trail, &code, &kind,
                              &zero), 6) << i;
        EXPECT_EQ(number, i + 1);
        EXPECT_EQ(static_cast<unsigned>(static_cast<uint8_t>(lead) << 8 | static_cast<uint8_t>(trail)), code);
        EXPECT_EQ(zero, 0);
        records.push_back({code, kind});
    }
    std::fclose(list);
    /* The set's own classes ascending and unique (those no face draws kind 100); then the face
     * groups' classes of the Latin forms (full-width digits, letters and ＠ the own classes
     * hold, each code at most kMaxFontGroups times, ascending); then the fillers. */
    const auto isLatinForm = [](const std::pair<unsigned, int> &r) {
        // Kind 0 is required as well, so a class marked 100 does not pass as a Latin form.
        return r.second == 0 && ((r.first >= 0xA3B0 && r.first <= 0xA3B9) ||
                                 (r.first >= 0xA3C1 && r.first <= 0xA3DA) ||
                                 (r.first >= 0xA3E1 && r.first <= 0xA3FA) || r.first == 0xA3C0);
    };
    const std::pair<unsigned, int> filler{0xA1A1, 100};
    // Walks back from the end over the fillers; if there are none it stays at the end.
    auto fillers = records.end();
    while (fillers != records.begin() && *(fillers - 1) == filler) --fillers;
    // The own classes end among the hanja, at 0xCAA1 or above, while a group class starts again
    // near 0xA3B0, so the first drop in order is the border. Equal neighbours do not count as a
    // drop, which is why duplicates are looked for separately.
    auto own = std::is_sorted_until(records.begin(), fillers);
    const std::vector<std::pair<unsigned, int>> ownClasses(records.begin(), own);
    EXPECT_EQ(std::adjacent_find(ownClasses.begin(), ownClasses.end()), ownClasses.end());
    EXPECT_GT(ownClasses.size(), 7000u);
    const std::vector<std::pair<unsigned, int>> groups(own, fillers);
    EXPECT_LE(groups.size(), dicgen::kGbLatinForms * dicgen::kMaxFontGroups);
    EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
    for (const auto &r : groups) {
        EXPECT_TRUE(isLatinForm(r)) << std::hex << r.first;
        // The binary search relies on ownClasses being sorted, which the cut above guarantees.
        EXPECT_TRUE(std::binary_search(ownClasses.begin(), ownClasses.end(), r))
            << std::hex << r.first;
        EXPECT_LE(std::count(groups.begin(), groups.end(), r), dicgen::kMaxFontGroups);
    }
    for (size_t i = 0; i < records.size(); ++i) {
        // Twins must also be neighbours in the file, and the partner must still have kind 1: if it
        // had been written with kind 100, this would fail.
        if (records[i].second == 2) {
            EXPECT_EQ(records[i - 1], std::make_pair(records[i].first, 1));
        }
    }

    for (const char *name : datafiles::kKoreanSubsetFiles) {
        const auto bytes = bytesOf(folder / "GBKDic" / name);
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_EQ(bytes.size() % 2, 0u) << name;
        // Subset files are bare codes, high byte first, without a header.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            EXPECT_TRUE(isKs(static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]))) << name;
        }
    }

    /* 김 이 박 金, both codes of each one-character row and both paths of the two-character
     * rows; 강남구 수원시 해운대구. */
    const auto surnames = wordsOf(folder / "sei_KRN.dic");
    for (const std::vector<uint16_t> &w : std::vector<std::vector<uint16_t>>{
             {0xB1E8}, {0xC0CC}, {0xB9DA}, {0xD1D1}}) {
        EXPECT_TRUE(surnames.count(w)) << std::hex << w[0];
    }
    for (const auto &p : dicgen::kSurnameHanjaPairs) {
        for (const uint16_t *c : {p.from, p.to}) {
            std::vector<uint16_t> w{c[0]};
            // The zero of a one-character row is dropped, because the words read from the file
            // hold no such padding: {c, 0} is looked up as {c}.
            if (c[1] != 0) w.push_back(c[1]);
            EXPECT_TRUE(surnames.count(w)) << std::hex << c[0];
        }
    }
    const auto cities = wordsOf(folder / "cityName_KRN.dic");
    // Each name is looked up as one whole word, so finding its syllables in separate lines would
    // not be enough.
    for (const std::vector<uint16_t> &w : std::vector<std::vector<uint16_t>>{
             {0xB0AD, 0xB3B2, 0xB1B8}, {0xBCF6, 0xBFF8, 0xBDC3}, {0xC7D8, 0xBFEE, 0xB4EB, 0xB1B8}}) {
        EXPECT_TRUE(cities.count(w)) << std::hex << w[0];
    }
}

}  // namespace
