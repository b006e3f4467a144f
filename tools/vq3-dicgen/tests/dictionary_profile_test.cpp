// The dictionaries of a whole profile made from Debian's data (the ci profile, or the full one
// when DICGEN_FULL_PROFILE is set): every node of every tree read with the engine's and the
// name-reading library's reader, every municipality found by the libraries' lookups, and
// spot checks of the lookups that read them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "correction_kit.h"
#include "postal_dic_reader.h"
#include "dictionary_data.h"
#include "dictionary_sources.h"
#include "correction/line_correction_stage.h"
#include "correction/postal_stage.h"
#include "nmrd_ruby.h"
#include "platform/text.h"
#include "postal_fixture.h"
#include "select_context.h"
#include "select_lookups.h"
#include "wq_ruby.h"
#include "wq_zip.h"
#include "wqselect9.h"

namespace {

namespace fs = std::filesystem;
using platform::text::CodePage;
using postaltest::linesCard;
using postaltest::textOf;

#ifdef DICGEN_FULL_PROFILE
// The two constants change together: the first goes to the writer, the second selects the
// prefectures, towns and names that the tests may expect to find.
constexpr dicgen::Profile kProfile = dicgen::Profile::Full;
constexpr bool kFull = true;
#else
constexpr dicgen::Profile kProfile = dicgen::Profile::Ci;
constexpr bool kFull = false;
#endif

// Returns an empty string after recording the failure, so a lookup that follows fails as well but
// does not stop the program.
std::string sjisText(const std::string &utf8) {
    const auto bytes = platform::text::encode(utf8, CodePage::ShiftJis);
    EXPECT_TRUE(bytes) << utf8;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string fromSjis(const char *bytes) {
    return platform::text::decode(reinterpret_cast<const uint8_t *>(bytes), std::strlen(bytes),
                                  CodePage::ShiftJis)
        .value_or("(not Shift_JIS)");
}

uint32_t be16(const uint8_t *p) {
    return static_cast<uint32_t>(p[0] << 8 | p[1]);
}
uint32_t be24(const uint8_t *p) {
    return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
}
// Built on the unsigned result of be24, so a top byte of 0x80 or more is not shifted into the sign
// of an int.
uint32_t be32(const uint8_t *p) {
    return be24(p) << 8 | p[3];
}

// The full-width digits of ASCII digits.
std::string wideDigits(const std::string &digits) {
    std::u16string out;
    // Relies on the full-width digits being consecutive code points, and takes nothing but ASCII
    // digits.
    for (char d : digits) out += static_cast<char16_t>(u'０' + (d - '0'));
    return platform::text::fromUtf16(out).value_or("");
}

// A postcode as printed: "２２０－００１２".
std::string wideCode(const std::string &digits) {
    return wideDigits(digits.substr(0, 3)) + "－" + wideDigits(digits.substr(3));
}

// The folder written once for the whole program, and the model it was made from.
struct Written {
    // A status of -1 or an empty model means that the step was not reached or failed; the
    // fixture's SetUp turns either into a test failure.
    fs::path folder;
    int status = -1;
    std::optional<dicgen::AddressModel> model;
};

// The work sits in the initialiser of a static local, so it runs at the first call only and later
// calls get the same object. A failed write is therefore not tried again within the process.
const Written &written() {
    static const Written w = [] {
        Written out;
        out.folder =
            fs::path(::testing::TempDir()) / ("dicgen_profile_" + std::to_string(getpid()));
        fs::remove_all(out.folder);
        fs::create_directories(out.folder / "user");
        // Each test runs in a process of its own, so the folder goes when the process ends.
        static const fs::path made = out.folder;
        // atexit takes a plain function, so the lambda can capture nothing and reads the static
        // path. That path is constructed before the handler is registered, hence destroyed after
        // it has run. The error code keeps remove_all from throwing during exit.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(made, ignored);
        });
        out.status = dicgen::writeDictionaryFiles(out.folder.string(), kProfile, "");
        std::string missing, error;
        // Looks in the same place as the writer did and then applies the profile's prefectures, so
        // the model describes the written files. The early returns leave the model empty.
        const auto paths = dicgen::findSources("", &missing);
        if (!paths) return out;
        const std::vector<std::string> prefectures =
            kFull ? std::vector<std::string>{} : dicgen::ciPrefectures();
        auto postal = dicgen::readPostalEntries(paths->zipcode, prefectures);
        auto offices = dicgen::readOfficeEntries(paths->officeZipcode, prefectures);
        if (!postal || !offices) return out;
        out.model = dicgen::buildAddressModel(*postal, *offices, &error);
        return out;
    }();
    return w;
}

class DictionaryProfile : public correctiontest::CorrectionTest {
protected:
    // The base's set-up runs first. A fatal failure here keeps the test's body from running, so
    // the tests can use the model without checking it.
    void SetUp() override {
        correctiontest::CorrectionTest::SetUp();
        ASSERT_EQ(written().status, 0);
        ASSERT_TRUE(written().model);
    }
    static std::string path(const std::string &name) { return (written().folder / name).string(); }
    // The file opened for reading, closed with the holder.
    struct Open {
        FILE *file;
        // fopen may give null; the destructor allows for that, since fclose must not be called on
        // it. Copies are ruled out because two holders would close the same file twice.
        explicit Open(const std::string &p) : file(std::fopen(p.c_str(), "rb")) {}
        Open(const Open &) = delete;
        Open &operator=(const Open &) = delete;
        ~Open() {
            if (file != nullptr) std::fclose(file);
        }
    };
    // Reads the node at offset with the dictionaries' reader and hands its block to visit;
    // counts the nodes; a read that fails fails the test.
    static void walk(FILE *file, uint32_t offset, int *nodes,
                     const std::function<void(const uint8_t *, uint16_t)> &visit) {
        // The reader allocates the block and it is freed here after the visit, so a visitor must
        // not keep a pointer into it.
        uint8_t *block = nullptr;
        uint16_t length = 0;
        ASSERT_EQ(readDicNode(file, offset, &block, &length), 1) << offset;
        ++*nodes;
        // A fatal check inside a visitor leaves the visitor only, so the block is still freed and
        // the walk goes on with the next node.
        visit(block, length);
        std::free(block);
    }
    // A tree of 2-byte entry counts, entries of size bytes with a child offset at childAt of
    // childBytes bytes.
    static void walkTree(FILE *file, uint32_t offset, size_t size, size_t childAt,
                         size_t childBytes, int countBytes, int *nodes) {
        walk(file, offset, nodes, [&](const uint8_t *b, uint16_t length) {
            // The block starts at the count, without the two bytes that precede it in the file.
            const uint32_t n = countBytes == 2 ? be16(b) : b[0];
            // Checked before any entry is read, so a wrong count cannot lead past the end of the
            // block.
            ASSERT_LE(countBytes + n * size, length);
            for (uint32_t i = 0; i < n; ++i) {
                const uint8_t *e = b + countBytes + i * size;
                const uint32_t child = childBytes == 3 ? be24(e + childAt) : be32(e + childAt);
                // An offset of 0 marks an entry without a child. The parent's block stays
                // allocated during the descent, as the loop still needs its remaining entries.
                if (child != 0) walkTree(file, child, size, childAt, childBytes, countBytes, nodes);
            }
        });
    }
};

TEST_F(DictionaryProfile, EveryNodeOfTheEnginesFilesReads) {
    // Word trees: 13-byte entries; the city tree: 7-byte entries, a sub-tree per prefecture.
    for (const char *name : {"tesq_cities.dic", "tesq_cities_jp.dic", "tesq_towns_jp.dic"}) {
        SCOPED_TRACE(name);
        Open f(path(name));
        int nodes = 0;
        // The arguments are the entry size, the place and width of the child offset, and the width
        // of the count: 2 bytes of character and 8 of payload put the offset at byte 10.
        walkTree(f.file, 0, 13, 10, 3, 2, &nodes);
        EXPECT_GT(nodes, 1);
    }
    {
        Open f(path("tesq_toshi_b.dic"));
        int nodes = 0;
        walkTree(f.file, 3, 7, 4, 3, 2, &nodes);
        // The tree at offset 3 is walked above; each prefecture's sub-tree is reached through its
        // own offset. All 47 must exist, even in the profile that takes in fewer prefectures.
        for (int p = 1; p <= 47; ++p) {
            uint32_t offset = 0;
            ASSERT_EQ(readDicGroupOffset(f.file, p, &offset), 1) << p;
            walkTree(f.file, offset, 7, 4, 3, 2, &nodes);
        }
        EXPECT_GT(nodes, 47);
    }
    // The zip file: prefecture nodes, each city's record and town tree; every city code's
    // name from the city name file.
    Open zip(path("tesq_zip_b.dic")), names(path("tesq_toshi_gb.dic"));
    int nodes = 0, cities = 0;
    walk(zip.file, 0, &nodes, [&](const uint8_t *root, uint16_t length) {
        // The root is a slash followed by 47 offsets of 3 bytes, 142 bytes in all. Prefecture 13
        // has its offset at byte 1 + 3 * 12 = 37.
        ASSERT_EQ(root[0], '/');
        ASSERT_GE(length, 1 + 3 * 47);
        for (int p = 1; p <= 47; ++p) {
            walk(zip.file, be24(root + 1 + 3 * (p - 1)), &nodes,
                 [&](const uint8_t *b, uint16_t len) {
                     // One byte of count, then 12 bytes for each city.
                     ASSERT_LE(1u + b[0] * 12u, len);
                     for (int c = 0; c < b[0]; ++c) {
                         const uint8_t *r = b + 1 + 12 * c;
                         ++cities;
                         uint16_t *codes = nullptr;
                         int count = 0;
                         // The record stores only the city's number within its prefecture. The
                         // code is put together as in the model, so number 2 of prefecture 13 is
                         // 13002, and the name file must know it.
                         EXPECT_EQ(getCityNameCodes(names.file, p * 1000 + r[0], &codes, &count),
                                   1);
                         EXPECT_GT(count, 1);
                         std::free(codes);
                         /* A designated city has no towns of its own. */
                         if (be24(r + 9) != 0)
                             walkTree(zip.file, be24(r + 9), 13, 10, 3, 1, &nodes);
                     }
                 });
        }
    });
    // Equal totals show that no municipality of the model was lost and none was written twice.
    EXPECT_EQ(cities, static_cast<int>(written().model->municipalities.size()));
    // The postal file: three digit levels, then leaves of records.
    Open postal(path("tesq_addr_b.dic"));
    int records = 0;
    // Held in a std::function because the lambda calls itself. Levels 0 to 2 branch on a digit
    // each, and level 3 is a leaf.
    std::function<void(uint32_t, int)> digits = [&](uint32_t offset, int level) {
        walk(postal.file, offset, &nodes, [&](const uint8_t *b, uint16_t len) {
            if (level == 3) {
                size_t at = 2;
                for (uint32_t i = 0; i < be16(b); ++i) {
                    ASSERT_LE(at + 2, len);
                    // A record is its 2-byte length and that many bytes, so the next one begins 2
                    // + length further on. Ending exactly at the block's length proves that the
                    // lengths add up.
                    at += 2 + be16(b + at);
                    ++records;
                }
                EXPECT_EQ(at, len);
                return;
            }
            ASSERT_EQ(b[0], 10);
            for (int d = 0; d < 10; ++d) {
                // Entries take 4 bytes after the count, and the offset follows the first byte of
                // its entry: digit 3 is read at 1 + 12 + 1 = 14. An offset of 0 means that no
                // postcode has these digits.
                const uint32_t child = be24(b + 1 + 4 * d + 1);
                if (child != 0) digits(child, level + 1);
            }
        });
    };
    digits(0, 0);
    EXPECT_GT(records, static_cast<int>(written().model->municipalities.size()));
    // The name-reading tree: 8-byte entries with 32-bit child offsets and word lists.
    Open ruby(path("NMRDruby_b.dic"));
    int rubyNodes = 0;
    walkTree(ruby.file, 0, 8, 4, 4, 2, &rubyNodes);
    EXPECT_GT(rubyNodes, 1000);
}

TEST_F(DictionaryProfile, EveryMunicipalityFoundByTheWordAndPostcodeLookups) {
    const std::string dir = written().folder.string();
    ASSERT_EQ(InitWQselectLibrary(dir.c_str(), dir.c_str()), 1);
    int towns = 0;
    for (const dicgen::Municipality &m : written().model->municipalities) {
        SCOPED_TRACE(m.name());
        wqs::clearCategories();
        wqs::setCategory('1');
        wqdic::WORD_MATCH matches[wqs::kMaxWordMatches];
        const int n = wqs::lookupWords(sjisText(m.name()).c_str(), matches, 0);
        ASSERT_GE(n, 1);
        bool own = false;
        // Accepts the number in any of the matches, because a name such as 府中市 belongs to
        // municipalities in two prefectures and the text alone cannot tell them apart.
        for (int i = 0; i < n; ++i) own = own || matches[i].own == m.wordNumber;
        EXPECT_TRUE(own);
        // Every town of every 20th municipality, with its postcodes.
        if (m.wordNumber % 20 != 0) continue;
        wqs::setCategory('2');
        for (size_t t = 0; t < m.towns.size(); ++t) {
            const int found = wqs::lookupWords(sjisText(m.towns[t].name).c_str(), matches, 0);
            ASSERT_GE(found, 0);
            char postcodes[wqs::kMaxPostcodes * 40] = {};
            // The town's code is worked out from the model instead of taken from the match: the
            // first town of municipality 20 is 200001. This ties the order of towns in the model
            // to the numbering in the files.
            EXPECT_GE(
                wqs::lookupPostcodes(m.wordNumber * 10000 + static_cast<int>(t) + 1, postcodes), 1)
                << m.towns[t].name;
            ++towns;
        }
    }
    // Guards against the loop passing without having looked at any town.
    EXPECT_GT(towns, 10);
    TerminateWQselectLibrary();
}

// A town of the list: its postcode, prefecture, municipality and town.
struct KnownTown {
    const char *postcode;
    const char *prefecture, *city, *town;
};
const KnownTown kTowns[] = {
    {"2200012", "神奈川県", "横浜市西区", "みなとみらい"},  // a designated city's ward
    {"1000005", "東京都", "千代田区", "丸の内"},
    {"0100001", "秋田県", "秋田市", "中通"},
};

// The ci profile is built from two prefectures only, so towns elsewhere are skipped there instead
// of failing.
bool inProfile(const KnownTown &t) {
    return kFull || std::string(t.prefecture) == dicgen::kCiPrefectures[0] ||
           std::string(t.prefecture) == dicgen::kCiPrefectures[1];
}

TEST_F(DictionaryProfile, PostalCodesOfKnownTowns) {
    Open names(path("tesq_toshi_gb.dic")), postal(path("tesq_addr_b.dic"));
    ASSERT_EQ(InitZipdll(written().folder.string().c_str()), 1);
    for (const KnownTown &t : kTowns) {
        if (!inProfile(t)) continue;
        SCOPED_TRACE(t.postcode);
        // The card has a single line with the postcode in its printed form, and the lookup starts
        // at that line's first character.
        auto built = correctiontest::card(linesCard({postaltest::plain(wideCode(t.postcode))}));
        PostalLookupResult result{};
        int16_t nameLength = 0;
        ASSERT_EQ(lookupPostalCode(built->fields(), correctiontest::recgAt(built->fields(), 0),
                                   names.file, postal.file, &result, &nameLength),
                  1);
        EXPECT_EQ(textOf(result.prefecture), t.prefecture);
        EXPECT_EQ(textOf(result.city), t.city);
        EXPECT_EQ(textOf(result.text1), t.town);
        // Comes after the texts have been compared, as they are read from the result that is freed
        // here.
        freePostalResult(&result);

        // The postcode library finds the code of the address and splits it.
        const std::string address = std::string(t.prefecture) + t.city + t.town;
        std::vector<ZIP_CAND> cands(WQZIP_MAX_CANDS);
        const int n = VKT_GetZip(sjisText(address).c_str(), cands.data());
        std::set<std::string> found;
        for (int i = 0; i < n; ++i) found.insert(fromSjis(cands[static_cast<size_t>(i)].code));
        const std::string wide = wideDigits(t.postcode);
        EXPECT_TRUE(found.count(wide)) << address;
        const std::string bytes = sjisText(address);
        std::string labels(bytes.size(), '-');
        EXPECT_GE(VCgetAddress(bytes.c_str(), labels.data()), 1);
        const size_t p = sjisText(t.prefecture).size(), c = sjisText(t.city).size();
        // There is one label per byte: Q for the prefecture, R for the municipality together with
        // its ward, and S for what remains. The lengths are therefore those of the Shift_JIS
        // texts.
        EXPECT_EQ(labels, std::string(p, 'Q') + std::string(c, 'R') +
                              std::string(bytes.size() - p - c, 'S'));
    }
    TerminateZipdll();
}

TEST_F(DictionaryProfile, BusinessPostcodeCarriesItsOffice) {
    // The first business postcode of the profile, and its office as text 2.
    const auto &postcodes = written().model->postcodes;
    const auto office = std::find_if(postcodes.begin(), postcodes.end(),
                                     [](const auto &p) { return !p.office.empty(); });
    ASSERT_NE(office, postcodes.end());
    Open names(path("tesq_toshi_gb.dic")), postal(path("tesq_addr_b.dic"));
    const std::string wide = wideCode(office->digits);
    auto built = correctiontest::card(linesCard({postaltest::plain(wide)}));
    PostalLookupResult result{};
    int16_t nameLength = 0;
    ASSERT_EQ(lookupPostalCode(built->fields(), correctiontest::recgAt(built->fields(), 0),
                               names.file, postal.file, &result, &nameLength),
              1);
    const std::u16string name = platform::text::toUtf16(office->office).value();
    // Text 2 is expected to hold at most 24 UTF-16 units, so an office with a name of 30 is
    // compared by its first 24. Cutting the UTF-8 form would count bytes and could split a
    // character.
    EXPECT_EQ(platform::text::toUtf16(textOf(result.text2)).value(),
              name.substr(0, std::min<size_t>(name.size(), 24)));
    freePostalResult(&result);
}

// A given name of the profile: the ci profile keeps the 2,000 given names the dictionary rates
// most common, which 太郎 is not among.
struct GivenName {
    const char *name, *reading, *latin;
};
constexpr GivenName kGiven =
    kFull ? GivenName{"太郎", "たろう", "ＴＡＲＯ"} : GivenName{"一郎", "いちろう", "ＩＣＨＩＲＯ"};

TEST_F(DictionaryProfile, NamesAndTheirReadings) {
    const std::string dir = written().folder.string(), user = dir + "/user";
    ASSERT_EQ(InitRuby(dir.c_str(), user.c_str()), 1);
    char out[WQRUBY_OUT_BYTES];
    ASSERT_EQ(get_ruby(0, 1, sjisText("山田").c_str(), out), 1);
    EXPECT_EQ(fromSjis(out), "やまだ");
    ASSERT_EQ(get_ruby(1, 1, sjisText(kGiven.name).c_str(), out), 1);
    EXPECT_EQ(fromSjis(out), kGiven.reading);
    TerminateRuby();

    ASSERT_EQ(InitWQselectLibrary(dir.c_str(), dir.c_str()), 1);
    for (const auto &[category, word] : std::vector<std::pair<char, std::string>>{
             {'4', "山田"}, {'5', kGiven.name}, {'G', "ＹＡＭＡＤＡ"}, {'H', kGiven.latin}}) {
        wqs::clearCategories();
        wqs::setCategory(category);
        wqdic::WORD_MATCH matches[wqs::kMaxWordMatches];
        // The lookup may also return words that cover just the beginning of the text, so one match
        // as long as the whole text, in bytes, is enough.
        const int n = wqs::lookupWords(sjisText(word).c_str(), matches, 0);
        bool whole = false;
        for (int i = 0; i < n; ++i) {
            whole = whole || matches[i].len == static_cast<int>(sjisText(word).size());
        }
        EXPECT_TRUE(whole) << category << " " << word;
    }
    TerminateWQselectLibrary();

    ASSERT_EQ(NMRDruby_init(dir.c_str()), 1);
    const std::string text = sjisText(std::string("山田　") + kGiven.name);
    NameRubyResult result{};
    ASSERT_EQ(NMRDProcessNameForString(reinterpret_cast<const uint8_t *>(text.data()),
                                       static_cast<int>(text.size() / 2), 1, 0, &result),
              1);
    // Collected as sets because a name can have several readings here, and neither their number
    // nor their order is what is being tested.
    std::set<std::string> last, first;
    for (int i = 0; i < result.last_ruby_num; ++i) last.insert(fromSjis(result.last_ruby[i]));
    for (int i = 0; i < result.first_ruby_num; ++i) first.insert(fromSjis(result.first_ruby[i]));
    EXPECT_TRUE(last.count("やまだ"));
    EXPECT_TRUE(first.count(kGiven.reading));
    NMRDruby_close();
}

// The kinds of the characters of every line, lines separated by "|".
std::string kinds(const FLD *list) {
    std::string out;
    bool firstLine = true;
    // The lists are rings: each loop starts after the head and ends on coming back to it, so the
    // heads themselves are never read as entries. The separator is also put between the last line
    // of one field and the first of the next.
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (!firstLine) out += "|";
            firstLine = false;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                out += static_cast<char>(kindByte(r));
            }
        }
    }
    return out;
}

TEST_F(DictionaryProfile, CitiesOfTheEnginesAddressSteps) {
    // The municipality tree, over all prefectures.
    {
        Open toshi(path("tesq_toshi_b.dic"));
        auto built = correctiontest::card(linesCard({postaltest::plain("横浜市西区")}));
        uint16_t *codes = nullptr;
        uint16_t cityCode = 0;
        int16_t distance = 0;
        int length = 0;
        // Asked for the ward and then for the city alone, since the tree must hold both the full
        // name and the shorter one it begins with. The caller frees the codes, and the pointer is
        // cleared before the second call because its buffer is gone.
        matchCityWordInDic(built->fields(), correctiontest::recgAt(built->fields(), 0), toshi.file,
                           0, &codes, &cityCode, &distance, &length);
        EXPECT_EQ(textOf(codes), "横浜市西区");
        std::free(codes);
        auto city = correctiontest::card(linesCard({postaltest::plain("横浜市")}));
        codes = nullptr;
        matchCityWordInDic(city->fields(), correctiontest::recgAt(city->fields(), 0), toshi.file, 0,
                           &codes, &cityCode, &distance, &length);
        EXPECT_EQ(textOf(codes), "横浜市");
        // Dividing by 1000 drops the number within the prefecture and leaves the prefecture's own.
        EXPECT_EQ(cityCode / 1000, 13);  // 神奈川県 in postal-region order
        std::free(codes);
    }
    ImageInfo image{};
    image.pict[0].width = 4000;
    image.pict[0].height = 2000;
    // A romanised municipality with its prefecture.
    {
        Open jp(path("tesq_cities_jp.dic"));
        std::vector<std::string> chars = postaltest::plain("Ｙｏｋｏｈａｍａ，Ｋａｎａｇａｗａ");
        for (std::string &c : chars) c += " 〓:2000";
        auto built = correctiontest::card(linesCard({chars}));
        int16_t number = 1;
        RECG *city = nullptr;
        EXPECT_EQ(correctRomanJapaneseAddress(built->fields(), jp.file, &number, &image, &city), 1);
        // The comma between municipality and prefecture is dropped: the municipality ends
        // with its own letters.
        EXPECT_EQ(kinds(built->fields()), "RRRRRRRR8QQQQQQQQ");
    }
    // A US city with its state and ZIP code.
    {
        Open latin(path("tesq_cities.dic"));
        auto built = correctiontest::card(
            linesCard({postaltest::plain("Ｓｅａｔｔｌｅ，　ＷＡ　９８１０１")}));
        int16_t number = 1;
        EXPECT_EQ(correctLatinCityFields(built->fields(), latin.file, &number, &image), 1);
        const std::string k = kinds(built->fields());
        // Seven letters of Ｓｅａｔｔｌｅ. What lies between the parts is left open: the checks below ask
        // only for a state somewhere and for five ZIP digits in a row.
        EXPECT_EQ(k.substr(0, 7), "RRRRRRR");
        EXPECT_NE(k.find('Q'), std::string::npos);
        EXPECT_NE(k.find("OOOOO"), std::string::npos);
    }
}

}  // namespace
