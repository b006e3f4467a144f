// The Korean names and addresses on the city and surname lists of the generated Korean folder,
// loaded as the start loads them, over described cards whose words come from those lists
// (in-sample: the lists are the folder's own).
#include <string>
#include <vector>

#include "chn_stage.h"
#include "correction_kit.h"
#include "enomen_kinds.h"
#include "ksc_names.h"

namespace {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::recgAt;

using KscNamesFolder = correctiontest::CorrectionTest;

std::string lines(const std::vector<std::string> &text) {
    std::string out = "card 2000 1000\nfield 0 0 1999 999\n";
    int y = 0;
    for (const std::string &l : text) {
        out += "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + 29) + "\n";
        int x = 0;
        for (const std::string &c : correctiontest::plain(l)) {
            out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(x + 19) + " " + std::to_string(y + 29) + " " + c + " kind=7\n";
            x += 24;
        }
        y += 40;
    }
    return out;
}

std::string steps(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) out += std::to_string(stepByte(r));
    return out;
}

TEST_F(KscNamesFolder, AddressesAndTheHolderNameOnTheGeneratedLists) {
    ASSERT_EQ(eng::loadNameDictionaries(DICGEN_CI_FOLDER_KRN), ENG_OK);
    auto built = card(lines({"김민준", "서울특별시강남구역삼동１２３－４５", "부산광역시해운대구우동１４０８"}));
    FLD *list = built->fields();
    int16_t next = static_cast<int16_t>(eng::correctProvinceCityFields_KSC(list, nullptr, nullptr,
                                                                          nullptr));
    EXPECT_EQ(next, 3);
    EXPECT_EQ(eng::correctCityFields_KSC(list, nullptr, nullptr, &next, nullptr), 1);
    EXPECT_EQ(eng::labelPersonNames_KSC(list, eng::surnameTree(), nullptr), 1);
    eng::freeNameDictionaries();
    EXPECT_EQ(kinds(list), "ABB" "QQQQQRRRRRRSSSSSS" "QQQQQRRRRRRSSSS");
    EXPECT_EQ(steps(list), "111" "11111111111111111" "222222222222222");
}

}  // namespace
