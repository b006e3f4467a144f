// The dictionaries' sources, address splitting, romanisation and numbering, on small lists
// written here in the sources' own EUC-JP form; the written files read back by the readings
// libraries and field selection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "address_split.h"
#include "dictionary_data.h"
#include "dictionary_sources.h"
#include "hand_lists.h"
#include "held_out.h"
#include "nmrd_ruby.h"
#include "platform/text.h"
#include "romanise.h"
#include "select_context.h"
#include "select_lookups.h"
#include "wq_ruby.h"
#include "wqselect9.h"
#include "wq_zip.h"

namespace {

namespace fs = std::filesystem;
using platform::text::CodePage;

// Gives the bytes that the reading, postcode and selection libraries take. A text that cannot be
// encoded is recorded as a failure by EXPECT, as the fatal ASSERT form cannot be used in a
// function returning a value; the caller then goes on with an empty string.
std::string sjisText(const std::string &utf8) {
    const auto bytes = platform::text::encode(utf8, CodePage::ShiftJis);
    EXPECT_TRUE(bytes) << utf8;
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Reads up to the terminating NUL, so it suits the libraries' text buffers but not binary data.
// Bytes that do not decode become a marker text, so the comparison fails with a readable message
// instead of throwing.
std::string fromSjis(const char *bytes) {
    return platform::text::decode(reinterpret_cast<const uint8_t *>(bytes), std::strlen(bytes),
                                  CodePage::ShiftJis)
        .value_or("(not Shift_JIS)");
}

// Encodes line by line so that a character without an EUC-JP form is reported with its own line.
// The text must end in a newline, because each pass cuts at the next one found and moves to the
// character after it.
void writeEuc(const fs::path &path, const std::string &utf8) {
    std::ofstream out(path, std::ios::binary);
    size_t start = 0;
    while (start < utf8.size()) {
        const size_t end = utf8.find('\n', start);
        const std::string line = utf8.substr(start, end - start + 1);
        const auto bytes = platform::text::encode(line, CodePage::EucJp);
        // Leaves this helper only, not the suite's set-up that called it; the file then holds just
        // the lines before the failing one.
        ASSERT_TRUE(bytes) << path << ": " << line;
        out.write(reinterpret_cast<const char *>(bytes->data()),
                  static_cast<std::streamsize>(bytes->size()));
        start = end + 1;
    }
}

// A sources folder of the four files, small.
class DictionarySources : public ::testing::Test {
protected:
    // Runs once for the suite, and the tests only read what it writes. The process ID keeps test
    // processes running at the same time out of each other's folders, and remove_all clears what
    // an earlier process with the same ID may have left.
    static void SetUpTestSuite() {
        dir_ = fs::path(::testing::TempDir()) / ("dicgen_sources_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "skk");
        fs::create_directories(dir_ / "ipadic");
        // The entries are out of order on purpose for the sorting tests. 0613601 carries two
        // candidates, 0600042 a note in brackets, 横浜 is both a city and a town of a district, and
        // 府中市 stands in two prefectures. 札幌市 appears only through its ward, so the model has to
        // add the city itself.
        writeEuc(dir_ / "skk" / "SKK-JISYO.zipcode",
                 ";; a comment\n"
                 "2200012 /神奈川県横浜市西区みなとみらい/\n"
                 "0600000 /北海道札幌市中央区/\n"
                 "0600042 /北海道札幌市中央区大通西（１～１９丁目）/\n"
                 "0600001 /北海道札幌市中央区北一条西/\n"
                 "0613601 /北海道石狩郡当別町ビトエ/北海道石狩郡当別町ビトエ中島/\n"
                 "0613602 /北海道石狩郡当別町太美町/\n"
                 "1000000 /東京都千代田区/\n"
                 "1000001 /東京都千代田区千代田/\n"
                 "1000005 /東京都千代田区丸の内/\n"
                 "1000006 /東京都千代田区有楽町/\n"
                 "2200000 /神奈川県横浜市西区/\n"
                 "2300001 /神奈川県横浜市鶴見区矢向/\n"
                 "0100001 /秋田県秋田市中通/\n"
                 "0100921 /秋田県秋田市大町/\n"
                 "0393300 /青森県上北郡横浜町/\n"
                 "0394101 /青森県上北郡横浜町林ノ脇/\n"
                 "1830000 /東京都府中市/\n"
                 "7260000 /広島県府中市/\n");
        // The second address starts with no prefecture. The reader still returns it, and it is
        // buildAddressModel that leaves it out.
        writeEuc(dir_ / "skk" / "SKK-JISYO.office.zipcode",
                 "1008111 /株式会社見本商事 @ 東京都千代田区丸の内１－１－１/\n"
                 "1008112 /どこにもない会社 @ 海外のどこか/\n");
        // 横浜 is given under two readings on separate lines, so the reader has to gather readings
        // by name, the reverse of the file's order of reading and then names.
        writeEuc(dir_ / "skk" / "SKK-JISYO.geo",
                 ";; places\n"
                 ">ばし /橋/\n"
                 "よこばま /横浜/\n"
                 "よこはま /横浜/余子浜/\n"
                 "ちよだ /千代田/\n"
                 "さっぽろ /札幌/\n"
                 "あきた /秋田/\n"
                 "まるのうち /丸の内/\n"
                 "とうべつ /当別/\n"
                 "つるみ /鶴見/\n"
                 "ふちゅう /府中/\n");
        // The two readings of 山田 differ in the fourth column, 8372 and 4494. The row with the
        // larger number stands first, so a reader that merely kept the file's order would put やまた
        // before やまだ.
        writeEuc(dir_ / "ipadic" / "Noun.name.csv",
                 "山田,1290,1290,8372,名詞,固有名詞,人名,姓,*,*,山田,ヤマタ,ヤマタ\n"
                 "山田,1290,1290,4494,名詞,固有名詞,人名,姓,*,*,山田,ヤマダ,ヤマダ\n"
                 "太郎,1291,1291,8810,名詞,固有名詞,人名,名,*,*,太郎,タロウ,タロー\n"
                 "井上,1290,1290,4000,名詞,固有名詞,人名,姓,*,*,井上,イノウエ,イノウエ\n"
                 "東京,1293,1293,5000,名詞,固有名詞,地域,一般,*,*,東京,トウキョウ,トーキョー\n");
    }
    // DictionaryFiles inherits this, so its output, written below the same folder, is removed here
    // too.
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static inline fs::path dir_;
};

TEST_F(DictionarySources, FoundByNameBelowAFolderOrReportedMissing) {
    std::string missing;
    const auto paths = dicgen::findSources(dir_.string(), &missing);
    ASSERT_TRUE(paths) << missing;
    EXPECT_EQ(paths->zipcode, (dir_ / "skk" / "SKK-JISYO.zipcode").string());
    EXPECT_EQ(paths->names, (dir_ / "ipadic" / "Noun.name.csv").string());
    // The skk folder holds three of the four files, so the search fails and names the one it
    // lacks.
    EXPECT_FALSE(dicgen::findSources((dir_ / "skk").string(), &missing));
    EXPECT_EQ(missing, "Noun.name.csv");
}

TEST_F(DictionarySources, ListsReadSortedWithEveryCandidate) {
    const auto postal = dicgen::readPostalEntries((dir_ / "skk" / "SKK-JISYO.zipcode").string());
    ASSERT_TRUE(postal);
    // Eighteen postcode lines give nineteen entries: the comment line is skipped and 0613601
    // counts twice, once for each candidate.
    ASSERT_EQ(postal->size(), 19u);
    EXPECT_EQ(postal->front().digits, "0100001");
    EXPECT_EQ((*postal)[7].address, "北海道石狩郡当別町ビトエ");  // both candidates kept
    EXPECT_EQ((*postal)[8].address, "北海道石狩郡当別町ビトエ中島");

    const auto offices =
        dicgen::readOfficeEntries((dir_ / "skk" / "SKK-JISYO.office.zipcode").string());
    ASSERT_TRUE(offices);
    ASSERT_EQ(offices->size(), 2u);
    EXPECT_EQ((*offices)[0].office, "株式会社見本商事");
    EXPECT_EQ((*offices)[0].address, "東京都千代田区丸の内１－１－１");

    const auto places = dicgen::readPlaceReadings((dir_ / "skk" / "SKK-JISYO.geo").string());
    ASSERT_TRUE(places);
    // The readings keep the order of the file's lines, with よこばま first as it is there.
    EXPECT_EQ(places->at("横浜"), (std::vector<std::string>{"よこばま", "よこはま"}));
    EXPECT_FALSE(places->count("橋"));  // a suffix entry is no reading of a name

    const auto names = dicgen::readNames((dir_ / "ipadic" / "Noun.name.csv").string());
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), 4u);  // the place row is no name
    EXPECT_EQ((*names)[0].name, "井上");
    EXPECT_EQ((*names)[1].reading, "やまだ");  // family names first, the commoner reading first
    EXPECT_EQ((*names)[2].reading, "やまた");
    EXPECT_EQ((*names)[3].name, "太郎");
    EXPECT_FALSE((*names)[3].family);
    // The row ends in タロウ and タロー. Getting たろう shows that the first of these columns is read, and
    // that it is turned into hiragana.
    EXPECT_EQ((*names)[3].reading, "たろう");

    EXPECT_FALSE(dicgen::readPostalEntries((dir_ / "none").string()));
}

TEST(DictionaryAddressSplit, PrefectureOrdersAreKeptApart) {
    // Two numberings of the same prefectures are in use and must not be swapped: the first goes
    // into the city codes of the address files, the second into the numbers of the word lookup.
    // 東京都 is 16 in one and 13 in the other, while 沖縄県 is 47 in both and would not reveal a mix-up.
    EXPECT_EQ(dicgen::postalRegionNumber("秋田県"), 3);
    EXPECT_EQ(dicgen::selectionNumber("秋田県"), 5);
    EXPECT_EQ(dicgen::postalRegionNumber("東京都"), 16);
    EXPECT_EQ(dicgen::selectionNumber("東京都"), 13);
    EXPECT_EQ(dicgen::postalRegionNumber("沖縄県"), 47);
    EXPECT_EQ(dicgen::selectionNumber("沖縄県"), 47);
    // The full name is needed; one without its ending gives 0, which is no prefecture's number as
    // counting starts at 1.
    EXPECT_EQ(dicgen::selectionNumber("東京"), 0);
    // A set drops duplicates, so a size of 47 proves the names of the postal order distinct, and
    // equal sets prove that the other order has neither a foreign name nor a missing one.
    const std::set<std::string> postal(std::begin(dicgen::kPostalRegionOrder),
                                       std::end(dicgen::kPostalRegionOrder));
    const std::set<std::string> selection(std::begin(dicgen::kSelectionOrder),
                                          std::end(dicgen::kSelectionOrder));
    EXPECT_EQ(postal.size(), 47u);
    EXPECT_EQ(postal, selection);
}

// The splitter is built from the whole list before it splits anything, as a single address does
// not show where its municipality ends. Many names here contain the very characters that end a
// municipality: cutting 四日市市安島 at its first 市 would give 四日市 and leave 市安島 as the town.
TEST(DictionaryAddressSplit, MunicipalitiesLearnedFromTheList) {
    const std::vector<std::string> list = {"北海道札幌市白石区川下一条",
                                           "北海道札幌市白石区本郷通",
                                           "北海道石狩郡当別町ビトエ",
                                           "北海道石狩郡当別町太美町",
                                           "北海道石狩郡新篠津村第４５線",
                                           "北海道余市郡余市町黒川町",
                                           "北海道余市郡仁木町東町",
                                           "東京都東村山市本町",
                                           "東京都東村山市久米川町",
                                           "三重県四日市市安島",
                                           "三重県四日市市浜田町",
                                           "福島県郡山市桑野",
                                           "福島県郡山市堂前町",
                                           "兵庫県淡路市郡家",
                                           "兵庫県淡路市志筑",
                                           "山形県西村山郡河北町谷地",
                                           "山形県西村山郡河北町溝延",
                                           "山形県西村山郡大江町左沢",
                                           "東京都千代田区千代田",
                                           "東京都千代田区丸の内",
                                           "神奈川県横浜市西区みなとみらい",
                                           "神奈川県横浜市中区山下町",
                                           "沖縄県島尻郡北大東村",
                                           "長野県大町市大町",
                                           "長野県大町市常盤",
                                           "愛知県蒲郡市坂本町",
                                           "愛知県蒲郡市清田町",
                                           "奈良県大和郡山市九条町",
                                           "奈良県大和郡山市城北町",
                                           "奈良県吉野郡下市町下市",
                                           "奈良県吉野郡下市町新住",
                                           "北海道余市郡余市町大川町"};
    const dicgen::AddressSplitter splitter(list);
    struct Case {
        const char *address, *prefecture, *district, *city, *town;
    };
    // The district field holds either a 郡 or the city a ward belongs to, so 横浜市中区 is split into
    // 横浜市 and 中区. It stays empty for a plain city and for the wards of 東京都. A municipality without
    // a town, such as 北大東村, gives an empty town and not a failure.
    const Case cases[] = {
        {"北海道札幌市白石区川下一条", "北海道", "札幌市", "白石区", "川下一条"},
        {"北海道石狩郡当別町ビトエ", "北海道", "石狩郡", "当別町", "ビトエ"},
        {"北海道石狩郡新篠津村第４５線", "北海道", "石狩郡", "新篠津村", "第４５線"},
        {"北海道余市郡余市町黒川町", "北海道", "余市郡", "余市町", "黒川町"},
        {"東京都東村山市本町", "東京都", "", "東村山市", "本町"},
        {"三重県四日市市安島", "三重県", "", "四日市市", "安島"},
        {"福島県郡山市桑野", "福島県", "", "郡山市", "桑野"},
        {"兵庫県淡路市郡家", "兵庫県", "", "淡路市", "郡家"},
        {"山形県西村山郡河北町谷地", "山形県", "西村山郡", "河北町", "谷地"},
        {"東京都千代田区丸の内", "東京都", "", "千代田区", "丸の内"},
        {"神奈川県横浜市中区山下町", "神奈川県", "横浜市", "中区", "山下町"},
        {"沖縄県島尻郡北大東村", "沖縄県", "島尻郡", "北大東村", ""},
        {"長野県大町市常盤", "長野県", "", "大町市", "常盤"},
        {"愛知県蒲郡市坂本町", "愛知県", "", "蒲郡市", "坂本町"},
        {"奈良県大和郡山市九条町", "奈良県", "", "大和郡山市", "九条町"},
        {"奈良県吉野郡下市町新住", "奈良県", "吉野郡", "下市町", "新住"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        const auto parts = splitter.split(c.address);
        // Stops before the fields of an empty result are read.
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->prefecture, c.prefecture);
        EXPECT_EQ(parts->district, c.district);
        EXPECT_EQ(parts->city, c.city);
        EXPECT_EQ(parts->town, c.town);
    }
    EXPECT_FALSE(splitter.split("千代田区丸の内"));  // no prefecture
    EXPECT_FALSE(splitter.split("東京都"));          // no municipality
}

TEST(DictionaryAddressSplit, TownNamesWithoutTheListsNotes) {
    EXPECT_EQ(dicgen::townName("大通西（１〜１９丁目）"), "大通西");
    EXPECT_EQ(dicgen::townName("小菅村の次に１〜６６３番地がくる場合"), "小菅村");
    // A name that is nothing but a note leaves an empty string, so callers must expect a town
    // without a name.
    EXPECT_EQ(dicgen::townName("以下に掲載がない場合"), "");
    EXPECT_EQ(dicgen::townName("みなとみらい"), "みなとみらい");
}

// A long o or u is written once, as とうきょう becomes tokyo and ゆうこ yuko. The う of いのうえ is kept,
// though: dropping each う after an o sound would give inoe. しんいち gets no mark between n and i.
TEST(DictionaryRomanise, LongVowelsAsCardsPrintThem) {
    const std::pair<const char *, const char *> cases[] = {
        {"とうきょう", "tokyo"},  {"おおさか", "osaka"}, {"きょうと", "kyoto"},
        {"よこはま", "yokohama"}, {"いのうえ", "inoue"}, {"しんいち", "shinichi"},
        {"ゆうこ", "yuko"},       {"たろう", "taro"},    {"やまだ", "yamada"},
        {"さっぽろ", "sapporo"},
    };
    for (const auto &[kana, latin] : cases) {
        // Compared as an optional, so a reading that cannot be romanised fails the case instead of
        // being dereferenced.
        EXPECT_EQ(dicgen::romanise(kana), std::optional<std::string>(latin)) << kana;
    }
    // Only kana can be romanised; kanji and empty input give no value rather than an empty or
    // partial text.
    EXPECT_FALSE(dicgen::romanise("山田"));
    EXPECT_FALSE(dicgen::romanise(""));
    EXPECT_EQ(dicgen::capitalised("yokohama"), "Yokohama");
    EXPECT_EQ(dicgen::fullWidthUpper("yamada"), "ＹＡＭＡＤＡ");
    // The space becomes the full-width one as well, which keeps the result at two bytes per
    // character in Shift_JIS.
    EXPECT_EQ(dicgen::fullWidthText("San Jose"), "Ｓａｎ　Ｊｏｓｅ");
}

TEST(DictionaryHandLists, CitiesNameKnownRegionsAndEveryCategoryHasAWord) {
    EXPECT_GE(dicgen::latinCities().size(), 280u);
    for (const dicgen::LatinCity &c : dicgen::latinCities()) {
        // The tables are plain arrays of C strings without an end mark, so the count below has to
        // go with the table chosen here: 13 for the provinces, 51 for the states.
        const char *const *table = c.canadian ? dicgen::kCanadianProvinces : dicgen::kUsStates;
        const int count = c.canadian ? 13 : 51;
        // Compared as std::string because comparing the pointers would test addresses, not text. A
        // region that is not in the table leaves find_if at its end.
        EXPECT_NE(std::find_if(table, table + count,
                               [&](const char *k) { return std::string(k) == c.region; }),
                  table + count)
            << c.name;
    }
    std::set<char> filled = {'0', '1', '2', '4', '5', 'G', 'H'};  // from Debian's data
    for (const dicgen::KeywordWord &k : dicgen::keywordWords()) filled.insert(k.category);
    // Walks the roles and not the words, so a category added to the table without a source or a
    // keyword fails here.
    for (const dicgen::CategoryRole &role : dicgen::categoryTable()) {
        EXPECT_TRUE(filled.count(role.category)) << role.category;
    }
}

TEST_F(DictionarySources, ModelNumbersMunicipalitiesTownsAndPostcodes) {
    const auto postal = dicgen::readPostalEntries((dir_ / "skk" / "SKK-JISYO.zipcode").string());
    const auto offices =
        dicgen::readOfficeEntries((dir_ / "skk" / "SKK-JISYO.office.zipcode").string());
    ASSERT_TRUE(postal && offices);
    std::string error;
    const auto model = dicgen::buildAddressModel(*postal, *offices, &error);
    ASSERT_TRUE(model) << error;
    std::vector<std::string> names;
    for (const auto &m : model->municipalities) names.push_back(m.name());
    // In postcode order; the designated city before its first ward.
    EXPECT_EQ(names, (std::vector<std::string>{"秋田市", "上北郡横浜町", "札幌市", "札幌市中央区",
                                               "石狩郡当別町", "千代田区", "府中市", "横浜市",
                                               "横浜市西区", "横浜市鶴見区", "府中市"}));
    const dicgen::Municipality &chiyoda = model->municipalities[5];
    // The prefecture's postal-region number times 1000 plus the place within the prefecture: 東京都
    // is 16 and this is its first municipality, so 16001.
    EXPECT_EQ(chiyoda.cityCode(), 16001);
    // Counted from 1 over the whole list, across prefectures: position 5 gives 6. This number, not
    // the city code, is what the word lookup returns and what town codes are built from.
    EXPECT_EQ(chiyoda.wordNumber, 6);
    // The entry 1000000 has no town after the ward's name, so it becomes the postcode of the whole
    // area and is not counted among the three towns below.
    EXPECT_EQ(chiyoda.areaPostcode, "1000000");
    ASSERT_EQ(chiyoda.towns.size(), 3u);
    EXPECT_EQ(chiyoda.towns[1].name, "丸の内");
    EXPECT_EQ(chiyoda.towns[1].postcodes, (std::vector<std::string>{"1000005"}));
    // 札幌市 takes 1001 although the list never gives it alone, so its ward follows with 1002.
    EXPECT_EQ(model->municipalities[3].cityCode(), 1002);  // 札幌市中央区
    // Towns are in postcode order, 0600001 before 0600042, although the list has them the other
    // way round.
    EXPECT_EQ(model->municipalities[3].towns[0].name, "北一条西");
    EXPECT_EQ(model->municipalities[3].towns[1].name, "大通西");  // the note left out
    EXPECT_EQ(model->municipalities[8].cityCode(), 13002);        // 横浜市西区
    // The office's postcode in its municipality, with its town; the one abroad left out.
    const auto &last = model->postcodes.back();
    // The offices come after the town list's postcodes, even though that list goes up to 7260000.
    EXPECT_EQ(last.digits, "1008111");
    EXPECT_EQ(last.office, "株式会社見本商事");
    EXPECT_EQ(last.town, "丸の内");
    // The postcode refers to its municipality by position, counted from 0, which is one less than
    // the word number.
    EXPECT_EQ(model->municipalities[last.municipality].name(), "千代田区");
}

// The files of the small lists, read back by the libraries that read them.
class DictionaryFiles : public DictionarySources {
protected:
    // Hides the base's function of the same name, so that one has to be called here first to make
    // the sources. The user folder is made before the writer runs, since user/user_ruby.dic goes
    // into it.
    static void SetUpTestSuite() {
        DictionarySources::SetUpTestSuite();
        out_ = dir_ / "out";
        fs::create_directories(out_ / "user");
        status_ = dicgen::writeDictionaryFiles(out_.string(), dicgen::Profile::Full, dir_.string());
    }
    static inline fs::path out_;
    // Starts as a failure value. The set-up checks nothing itself, so the tests begin by asserting
    // that this is 0.
    static inline int status_ = -1;
};

TEST_F(DictionaryFiles, EveryFileWritten) {
    ASSERT_EQ(status_, 0);
    for (const char *name :
         {"tesq_addr_b.dic", "tesq_toshi_gb.dic", "tesq_toshi_b.dic", "tesq_zip_b.dic",
          "tesq_cities.dic", "tesq_cities_jp.dic", "tesq_towns_jp.dic", "words.dic", "ruby.dic",
          "zip.dic", "NMRDruby_b.dic", "user_ruby.dic", "user/user_ruby.dic"}) {
        EXPECT_TRUE(fs::is_regular_file(out_ / name)) << name;
    }
    // No source: a clear failure, nothing written.
    const fs::path empty = dir_ / "empty";
    fs::create_directories(empty / "user");
    ::testing::internal::CaptureStderr();
    // The ipadic folder has the names but none of the three SKK lists, so the writer must return 1
    // and name a missing file. The user folder exists, so its absence cannot be the cause.
    EXPECT_EQ(dicgen::writeDictionaryFiles(empty.string(), dicgen::Profile::Full,
                                           (dir_ / "ipadic").string()),
              1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("SKK-JISYO.zipcode"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(empty / "words.dic"));
}

TEST_F(DictionaryFiles, NameReadingsOfTheReadingsLibrary) {
    ASSERT_EQ(status_, 0);
    const std::string dir = out_.string(), user = (out_ / "user").string();
    ASSERT_EQ(InitRuby(dir.c_str(), user.c_str()), 1);
    char out[WQRUBY_OUT_BYTES];
    struct Case {
        short kind;
        const char *name, *reading;
    };
    for (const Case &c :
         {Case{0, "山田", "やまだ"}, Case{1, "太郎", "たろう"}, Case{0, "井上", "いのうえ"}}) {
        // The first argument picks the name's kind, 0 for a family and 1 for a given name. For 山田
        // the list has two readings, and the one returned must be the commoner.
        ASSERT_EQ(get_ruby(c.kind, 1, sjisText(c.name).c_str(), out), 1);
        EXPECT_EQ(fromSjis(out), c.reading) << c.name;
    }
    TerminateRuby();

    ASSERT_EQ(NMRDruby_init(dir.c_str()), 1);
    // The space between the names is the full-width one. With two bytes for each character, the 10
    // bytes halve to the 5 characters passed as the length.
    const std::string text = sjisText("山田　太郎");
    NameRubyResult result{};
    ASSERT_EQ(NMRDProcessNameForString(reinterpret_cast<const uint8_t *>(text.data()),
                                       static_cast<int>(text.size() / 2), 1, 0, &result),
              1);
    // 山田 may bring its second reading too, so only the first is fixed; 太郎 has a single reading in
    // the list.
    ASSERT_GE(result.last_ruby_num, 1);
    EXPECT_EQ(fromSjis(result.last_ruby[0]), "やまだ");
    ASSERT_EQ(result.first_ruby_num, 1);
    EXPECT_EQ(fromSjis(result.first_ruby[0]), "たろう");
    NMRDruby_close();
}

TEST_F(DictionaryFiles, PostcodesAndAddressSplitOfThePostcodeLibrary) {
    ASSERT_EQ(status_, 0);
    ASSERT_EQ(InitZipdll(out_.string().c_str()), 1);
    std::vector<ZIP_CAND> out(WQZIP_MAX_CANDS);
    // The house number after the town must not keep the town from being found.
    const int n = VKT_GetZip(sjisText("東京都千代田区丸の内１－１").c_str(), out.data());
    std::vector<std::string> found;
    for (int i = 0; i < n; ++i) found.push_back(fromSjis(out[static_cast<size_t>(i)].code));
    // The town's postcode and the whole ward's, merged and ascending.
    EXPECT_EQ(found, (std::vector<std::string>{"１００００００", "１０００００５"}));

    const std::string address = sjisText("神奈川県横浜市西区みなとみらい");
    // The library writes one label per byte of the address, so the buffer is made as long as the
    // text; a dash left over would mark a byte it did not reach.
    std::string labels(address.size(), '-');
    EXPECT_GE(VCgetAddress(address.c_str(), labels.data()), 1);
    // Two bytes a character: 神奈川県 gives 8 labels, 横浜市西区 10 and みなとみらい 12.
    EXPECT_EQ(labels, std::string(8, 'Q') + std::string(10, 'R') + std::string(12, 'S'));
    TerminateZipdll();
}

TEST_F(DictionaryFiles, CategoriesOfFieldSelectionsWordLookup) {
    ASSERT_EQ(status_, 0);
    const std::string dir = out_.string();
    ASSERT_EQ(InitWQselectLibrary(dir.c_str(), dir.c_str()), 1);
    struct Case {
        char category;
        const char *query, *word;
        int parent, own;
    };
    // The parent of a municipality is its prefecture's selection number, and its own number is its
    // place in the model: 千代田区 has 13 and 6. Words of the other categories tried here, names and
    // keywords, carry 0 for both.
    const Case cases[] = {
        {'0', "秋田県秋田市", "秋田県", 0, 5},  // national code order: 秋田県 is 5
        {'0', "東京都千代田区", "東京都", 0, 13},
        {'1', "千代田区丸の内", "千代田区", 13, 6},
        {'1', "当別町ビトエ", "当別町", 1, 5},  // also without its district
        {'4', "山田太郎", "山田", 0, 0},
        {'5', "太郎", "太郎", 0, 0},
        {'G', "ＹＡＭＡＤＡ", "ＹＡＭＡＤＡ", 0, 0},
        {'H', "ＴＡＲＯ", "ＴＡＲＯ", 0, 0},
        {'B', "部長", "部長", 0, 0},
        {'3', "ビル", "ビル", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        // The chosen categories are state kept in the library between calls, so the last case's
        // choice is cleared before the next is set.
        wqs::clearCategories();
        wqs::setCategory(c.category);
        wqdic::WORD_MATCH matches[wqs::kMaxWordMatches];
        const int n = wqs::lookupWords(sjisText(c.query).c_str(), matches, 0);
        ASSERT_GE(n, 1);
        // The library can return several matches, and the last is the one compared. Its length is
        // in bytes, so 千代田区 counts 8.
        const auto &m = matches[n - 1];
        EXPECT_EQ(m.len, static_cast<int>(sjisText(c.word).size()));
        EXPECT_EQ(m.category, c.category);
        EXPECT_EQ(m.parent, c.parent);
        EXPECT_EQ(m.own, c.own);
    }
    // A town's own number is its code in zip.dic.
    wqs::clearCategories();
    wqs::setCategory('2');
    wqdic::WORD_MATCH matches[wqs::kMaxWordMatches];
    ASSERT_EQ(wqs::lookupWords(sjisText("丸の内").c_str(), matches, 0), 1);
    // A town's parent is its municipality's word number, here 6 for 千代田区.
    EXPECT_EQ(matches[0].parent, 6);
    // The municipality's number times 10000 plus the town's place counted from 1: 丸の内 is the
    // second town of number 6, so 60002.
    EXPECT_EQ(matches[0].own, 60002);
    char postcodes[wqs::kMaxPostcodes * 40] = {};
    ASSERT_EQ(wqs::lookupPostcodes(60002, postcodes), 1);
    EXPECT_EQ(fromSjis(postcodes), "１０００００５");
    TerminateWQselectLibrary();
}

// The payload of a word of a word tree ("tesq_cities_jp.dic" and the like); all zero when the
// tree does not hold it.
std::array<uint8_t, 8> treePayload(const fs::path &path, const std::string &word) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The checked at() turns a wrong offset into an exception, which fails the test, and the cast
    // keeps bytes above 0x7F from being sign-extended in the shifts below.
    auto at = [&](size_t i) { return static_cast<uint8_t>(bytes.at(i)); };
    const std::string codes = sjisText(word);
    std::array<uint8_t, 8> payload{};
    size_t node = 0;
    // Moves by two bytes, so the word must consist of full-width characters only.
    for (size_t c = 0; c + 1 < codes.size(); c += 2) {
        // A node has its entry count in bytes 2 and 3, high byte first, and its entries from byte
        // 4. Each entry takes 13 bytes: 2 for the character, 8 of payload and 3 for the child's
        // offset.
        const size_t count = static_cast<size_t>(at(node + 2) << 8 | at(node + 3));
        size_t found = SIZE_MAX;
        for (size_t e = 0; e < count; ++e) {
            const size_t entry = node + 4 + 13 * e;
            if (bytes[entry] == codes[c] && bytes[entry + 1] == codes[c + 1]) found = entry;
        }
        if (found == SIZE_MAX) return {};
        if (c + 2 == codes.size()) {
            for (size_t b = 0; b < 8; ++b) payload[b] = at(found + 2 + b);
            return payload;
        }
        node = static_cast<size_t>(at(found + 10) << 16 | at(found + 11) << 8 | at(found + 12));
        // Offsets count from the start of the file, where the root lies, so 0 cannot be a child
        // and means that the tree goes no deeper.
        if (node == 0) return {};
    }
    return payload;
}

TEST_F(DictionaryFiles, RomanisedMunicipalitiesWithTheirPrefectures) {
    ASSERT_EQ(status_, 0);
    // The payload has one bit per prefecture, with index 0 as the lowest-order end of the last
    // byte's top bit: byte 7 - index / 8, bit 7 - index % 8. Index 12 gives byte 6 and bit 3,
    // 0x08; index 30 gives byte 4 and bit 1, 0x02. The indexes count from 0, one less than
    // postalRegionNumber.
    const fs::path jp = out_ / "tesq_cities_jp.dic";
    // 横浜市 and 横浜町 (青森県): the city's prefecture, 神奈川県 (postal-region index 12).
    EXPECT_EQ(treePayload(jp, "Ｙｏｋｏｈａｍａ"),
              (std::array<uint8_t, 8>{0x80, 0, 0, 0, 0, 0, 0x08, 0}));
    // 府中市 of 東京都 (index 15) and of 広島県 (30): both bits, without the municipality mark.
    EXPECT_EQ(treePayload(jp, "Ｆｕｃｈｕ"),
              (std::array<uint8_t, 8>{0x40, 0, 0, 0, 0x02, 0, 0x01, 0}));
    EXPECT_EQ(treePayload(jp, "Ｃｈｉｙｏｄａ"),
              (std::array<uint8_t, 8>{0x80, 0, 0, 0, 0, 0, 0x01, 0}));
}

// The sample list names what the dictionaries hold: the names with the reading looked up
// first, keyword words, Latin titles and departments, and addresses of cities and wards
// outside a district with their Latin forms; every field converts to code page 932. Every
// entry is in the part its hash gives, and both parts of every kind have entries.
TEST_F(DictionaryFiles, SampleListOfTheDictionariesEntries) {
    ASSERT_EQ(status_, 0);
    std::ifstream in(out_ / "samples.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::set<std::string> lines;
    // The number of tab-separated fields of each kind, with the kind itself counted but not the
    // held-out prefix, which is removed before the check.
    std::map<std::string, size_t> fields{
        {"family", 4},   {"given", 4},       {"company", 4},
        {"business", 4}, {"form", 2},        {"department", 2},
        {"title", 2},    {"latin-title", 2}, {"latin-department", 2},
        {"address", 8}};
    std::map<std::string, size_t> perPart[2];
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts;
        // The field is stored before the loop looks for an end, so the last one is kept, and an
        // empty one after a trailing tab is caught by the check below.
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            parts.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        const bool heldOut = parts[0] == "held-out";
        if (heldOut) parts.erase(parts.begin());
        // Must come before the lookup by operator[], which would add an unknown kind to the map
        // with a count of 0.
        ASSERT_TRUE(fields.count(parts[0])) << line;
        ASSERT_EQ(parts.size(), fields[parts[0]]) << line;
        // The part is decided by the name or word, or by an address's municipality and town.
        const std::string key = parts[0] == "address" ? parts[2] + parts[3] : parts[1];
        EXPECT_EQ(heldout::isHeldOutEntry(key), heldOut) << line;
        ++perPart[heldOut ? 1 : 0][parts[0]];
        for (const std::string &f : parts) {
            EXPECT_FALSE(f.empty()) << line;
            EXPECT_TRUE(platform::text::encode(f, CodePage::ShiftJis)) << f;
        }
        lines.insert(line);
    }
    for (const auto &[kind, count] : fields) EXPECT_GT(perPart[0][kind], 0u) << kind;
    // Held-out entries of the hand lists; the small name and address lists have few.
    for (const char *kind : {"family", "company", "business", "latin-title", "latin-department"}) {
        EXPECT_GT(perPart[1][kind], 0u) << kind;
    }
    for (const char *expected :
         {"family\t山田\tやまだ\tYamada", "held-out\tfamily\t井上\tいのうえ\tInoue",
          "given\t太郎\tたろう\tTaro", "form\t株式会社", "department\t営業部", "title\t部長",
          "company\t東京\tとうきょう\tTokyo"}) {
        EXPECT_TRUE(lines.count(expected)) << expected;
    }
    std::string addresses;
    for (const std::string &line : lines) {
        // Held-out lines start with their prefix, so only the other part's addresses are gathered
        // here.
        if (line.rfind("address\t", 0) != 0) continue;
        // The line end is kept so that the search below can require Chiyoda to be the last field.
        addresses += line + "\n";
        // A ward of a designated city and a town of a district are left out, and so are the
        // business postcodes and the towns with the list's notes.
        EXPECT_EQ(line.find("札幌"), std::string::npos) << line;
        EXPECT_EQ(line.find("当別"), std::string::npos) << line;
        EXPECT_EQ(line.find("1008111"), std::string::npos) << line;
    }
    // 大通西 of 札幌市中央区 is a ward's; 千代田 and 丸の内 and 秋田市's towns remain.
    EXPECT_NE(addresses.find("\t千代田\t1000001\tTokyo\tChiyoda-ku\tChiyoda\n"), std::string::npos)
        << addresses;
}

TEST_F(DictionaryFiles, TwoWritesAreTheSameByteForByte) {
    ASSERT_EQ(status_, 0);
    const fs::path again = dir_ / "again";
    fs::create_directories(again / "user");
    ASSERT_EQ(dicgen::writeDictionaryFiles(again.string(), dicgen::Profile::Full, dir_.string()),
              0);
    // Goes through the folders below as well, so user/user_ruby.dic and samples.txt are compared
    // along with the dictionaries.
    for (const auto &entry : fs::recursive_directory_iterator(out_)) {
        if (!entry.is_regular_file()) continue;
        const fs::path other = again / fs::relative(entry.path(), out_);
        std::ifstream a(entry.path(), std::ios::binary), b(other, std::ios::binary);
        const std::string x((std::istreambuf_iterator<char>(a)), {}),
            y((std::istreambuf_iterator<char>(b)), {});
        // A plain truth check, as EXPECT_EQ would print both binary files on a difference.
        EXPECT_TRUE(x == y) << entry.path();
    }
}

}  // namespace
