// The Chinese address steps on described cards in GB codes, with a small city tree.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "chn_dictionary_steps.h"
#include "chn_folder.h"
#include "chn_stage.h"
#include "correction_kit.h"
#include "enomen_chn.h"

// The word writer as the address steps reach it (linked with --wrap): a write whose word
// begins with the scripted codes fails (0, nothing written); every other goes through.
namespace chn_address_test {
std::vector<uint16_t> failingWord;
int failedWrites = 0;
}  // namespace chn_address_test

extern "C" int __real_applyWordAtPosition(FLD *list, FLD **fld, LINE_FLD **lineHead,
                                          LINE_FLD **line, RECG **recg, const uint16_t *word,
                                          int maxLength, uint8_t kind, int16_t dist, int8_t step,
                                          int writeMode);
extern "C" int __wrap_applyWordAtPosition(FLD *list, FLD **fld, LINE_FLD **lineHead,
                                          LINE_FLD **line, RECG **recg, const uint16_t *word,
                                          int maxLength, uint8_t kind, int16_t dist, int8_t step,
                                          int writeMode) {
    using chn_address_test::failedWrites;
    using chn_address_test::failingWord;
    if (!failingWord.empty() && word != nullptr &&
        static_cast<int>(failingWord.size()) <= maxLength &&
        std::equal(failingWord.begin(), failingWord.end(), word)) {
        ++failedWrites;
        return 0;
    }
    return __real_applyWordAtPosition(list, fld, lineHead, line, recg, word, maxLength, kind, dist,
                                      step, writeMode);
}

namespace chn_address_test {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::plain;
using ChnKit = correctiontest::CorrectionTest;

// One field of lines, each character 20 x 30 with gaps of 4, unassigned; lines 40 apart.
std::string lines(const std::vector<std::string> &texts) {
    std::string out = "card 2000 1000\nfield 0 0 1999 999\n";
    int y = 0;
    for (const std::string &t : texts) {
        out += "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + 29) + "\n";
        int x = 0;
        for (const std::string &c : plain(t)) {
            out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(x + 19) + " " + std::to_string(y + 29) + " " + c + " kind=7\n";
            x += 24;
        }
        y += 40;
    }
    return out;
}

// The step bytes of the card's characters in text order, one digit each.
std::string steps(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = correctiontest::recgAt(list, i); ++i) out += std::to_string(stepByte(r));
    return out;
}

// A city tree of the given names for one test, the start's empty tree again at its end.
class CityTree {
public:
    explicit CityTree(const std::vector<std::string> &names) {
        const auto path = std::filesystem::path(testing::TempDir()) / "chn_address_cities.dic";
        chntest::writeBytes(path, *datafiles::gbNameListBytes(names));
        EXPECT_EQ(eng::loadWordTreeFile(path.c_str(), eng::cityNameTree()), 1);
    }
    ~CityTree() { eng::freeNameDictionaries(); }
};

// A line of more than seven characters without a level word: an address's levels never
// continue across it.
const std::string kPhone = "电话０１０１２３４５６７";

// Both address steps as the dictionary correction runs them.
void runAddressSteps(FLD *list) {
    int16_t next = static_cast<int16_t>(correctPrefectureAddresses_CHN(list, nullptr, nullptr, nullptr));
    correctCityAddresses_CHN(list, nullptr, nullptr, &next, nullptr);
}

TEST_F(ChnKit, AddressesByProvinceAndCity) {
    const struct {
        const char *name;
        std::vector<std::string> cities;
        std::vector<std::string> text;
        std::string kinds, steps;
    } cases[] = {
        {"city of three characters is 'R'", {"深圳市"}, {"广东省深圳市南山区深南大道１号"},
         "QQQRRRRRRSSSSSS", "111111111111111"},
        {"city of two characters takes the next kind", {"深圳"}, {"广东省深圳深南大道１号"},
         "QQQSSSSSSSS", "11111111111"},
        {"province without a known city", {"深圳市"}, {"广东省上海路１号"}, "77777777",
         "00000000"},
        // The province word as the traditional cards print it (陝, not the variant 陜).
        {"traditional province and levels", {"西安市"}, {"陝西省西安市雁塔區長安路１號"},
         "QQQRRRRRRSSSSS", "11111111111111"},
        // 村 is a district level: 中关村 'R', and 大街 right behind it ends the levels and
        // takes the last kind with the rest of the line.
        {"directly governed city, no lookup", {}, {"北京市海淀区中关村大街"},
         "QQQRRRRRRRR", "11111111111"},
        {"one keyword after the city", {"深圳市"}, {"广东省深圳市南山区"}, "777777777",
         "000000000"},
        {"second address numbered 2, a city-only one 3",
         {"深圳市"},
         {"北京市海淀区中关村大街", kPhone, "上海市浦东新区世纪大道", kPhone, "深圳市南山区科技路"},
         "QQQRRRRRRRR" "777777777777" "QQQRRRRSSSS" "777777777777" "RRRRRRSSS",
         "11111111111" "000000000000" "22222222222" "000000000000" "333333333"},
        {"caption before the province", {}, {"地址：北京市海淀区中关村大街"},
         "888QQQRRRRRRRR", "11111111111111"},
        {"office word on the line above", {}, {"营业所销售", "北京市海淀区中关村大街"},
         "MMMMM" "QQQRRRRRRRR", "11111" "11111111111"},
        {"building words after the levels", {}, {"北京市海淀区知春路５号科技大厦"},
         "QQQRRRSSSSSTTTT", "111111111111111"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CityTree tree(c.cities);
        auto built = card(lines(c.text));
        runAddressSteps(built->fields());
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(steps(built->fields()), c.steps);
    }
}

TEST_F(ChnKit, ProvinceWordIsWrittenInTableForm) {
    CityTree tree({"深圳市"});
    // 东 read second to 车: the province word puts the table's code first.
    auto built = card(
        std::string(correctiontest::kOneLineHeader) +
        "char 0 0 19 29 广:100 kind=7\nchar 24 0 43 29 车:300 东:400 kind=7\n"
        "char 48 0 67 29 省:100 kind=7\nchar 72 0 91 29 深:100 kind=7\n"
        "char 96 0 115 29 圳:100 kind=7\nchar 120 0 139 29 市:100 kind=7\n"
        "char 144 0 163 29 南:100 kind=7\nchar 168 0 187 29 山:100 kind=7\n"
        "char 192 0 211 29 区:100 kind=7\nchar 216 0 235 29 中:100 kind=7\n"
        "char 240 0 259 29 路:100 kind=7\n");
    EXPECT_EQ(correctPrefectureAddresses_CHN(built->fields(), nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(kinds(built->fields()), "QQQRRRRRRSS");
    EXPECT_EQ(correctiontest::outCodes(built->fields()), "广东省深圳市南山区中路");
}

TEST_F(ChnKit, HeadOfficeLineTakesTheNumberOfTheAddressAfterIt) {
    const struct {
        const char *name;
        std::vector<std::string> text;
        std::string kinds, steps;
    } cases[] = {
        {"本社 alone before an address", {"本社", "电话", "北京市海淀区中关村大街"},
         "MM" "77" "QQQRRRRRRRR", "11" "00" "11111111111"},
        {"本社 with more on its line", {"本社大楼", "电话", "北京市海淀区中关村大街"},
         "7777" "77" "QQQRRRRRRRR", "0000" "00" "11111111111"},
        {"本社 with no address after it", {"电话", "本社"}, "77" "77", "00" "00"},
        {"本社 between two addresses takes the second's number",
         {"北京市海淀区中关村大街", kPhone, "本社", "电话", "上海市浦东新区世纪大道"},
         "QQQRRRRRRRR" "777777777777" "MM" "77" "QQQRRRRSSSS",
         "11111111111" "000000000000" "22" "00" "22222222222"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CityTree tree({});
        auto built = card(lines(c.text));
        runAddressSteps(built->fields());
        EXPECT_EQ(markHeadOfficeLines_CHN(built->fields()), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(steps(built->fields()), c.steps);
    }
}

TEST_F(ChnKit, BuildingLineAfterAnAddressWithItsBrackets) {
    CityTree tree({});
    auto built = card(lines({"北京市海淀区中关村大街", kPhone, "Ａ（科技大厦）"}));
    runAddressSteps(built->fields());
    EXPECT_EQ(kinds(built->fields()), "QQQRRRRRRRR" "777777777777" "7777777");
    EXPECT_EQ(extendAddressWithBuildingWords_CHN(built->fields()), 1);
    EXPECT_EQ(kinds(built->fields()), "QQQRRRRRRRR" "777777777777" "T8TTTT8");
    EXPECT_EQ(steps(built->fields()), "11111111111" "000000000000" "1111111");
}

// The city name is written after the levels: when its write fails the parse gives 0 and the
// counter stays, the levels already written stay, and the province before it is not written.
TEST_F(ChnKit, FailedCityWriteGivesNoAddress) {
    CityTree tree({"深圳市"});
    failingWord = {0xC9EE, 0xDBDA, 0xCAD0}; /* 深圳市 */
    failedWrites = 0;
    auto built = card(lines({"广东省深圳市南山区深南大道１号"}));
    RECG *city = correctiontest::recgAt(built->fields(), 3);
    int16_t number = 1;
    EXPECT_EQ(parseAddressAt_CHN(built->fields(), &city, nullptr, nullptr, 28, &number, nullptr,
                                 nullptr),
              0);
    EXPECT_EQ(failedWrites, 1);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(city, correctiontest::recgAt(built->fields(), 3));
    EXPECT_EQ(kinds(built->fields()), "777777RRRSSSSSS");
    EXPECT_EQ(steps(built->fields()), "000000111111111");

    // The province step finds no address there: no province written, the counter stays 1.
    auto again = card(lines({"广东省深圳市南山区深南大道１号"}));
    EXPECT_EQ(correctPrefectureAddresses_CHN(again->fields(), nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(failedWrites, 2);
    EXPECT_EQ(kinds(again->fields()), "777777RRRSSSSSS");
    failingWord.clear();
}

TEST_F(ChnKit, AddressStepsOnAnEmptyListDoNothing) {
    FLD head{};
    head.Np = head.Bp = &head;
    int16_t next = 1;
    EXPECT_EQ(correctPrefectureAddresses_CHN(&head, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(correctCityAddresses_CHN(&head, nullptr, nullptr, &next, nullptr), 0);
    EXPECT_EQ(markHeadOfficeLines_CHN(&head), 0);
    EXPECT_EQ(extendAddressWithBuildingWords_CHN(&head), 0);
}

// A start on a folder without the city file: the city walk finds nothing, nothing fails.
TEST_F(ChnKit, StartWithoutCityFileParsesDirectCitiesOnly) {
    const chntest::ChnFolder folder("chn_address_nocity_CHN");
    folder.remove("cityName_CHN.dic");
    testing::internal::CaptureStdout();
    EXPECT_EQ(InitRecgLibrary_CHN(folder.path().c_str()), -121);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(eng::cityNameTree()->child, nullptr);
    {
        auto built = card(lines({"北京市海淀区中关村大街", kPhone, "广东省深圳市南山区深南大道１号"}));
        runAddressSteps(built->fields());
        EXPECT_EQ(kinds(built->fields()), "QQQRRRRRRRR" "777777777777" "777777777777777");
    }
    TerminateRecgLibrary_CHN();
}

}  // namespace chn_address_test
