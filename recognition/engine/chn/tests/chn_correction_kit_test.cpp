// The post-correction kit built beside the Chinese build: described cards in GB codes, the
// scripted recogniser answering through the Chinese build's correction services.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "described_cards.h"

namespace {

using correctiontest::card;
using correctiontest::codesOf;
using correctiontest::recgAt;
using correctiontest::text;
using ChnKit = correctiontest::CorrectionTest;

TEST_F(ChnKit, CardsAndAnswersInGbCodes) {
    auto built = card(
        "card 100 40\nfield 0 0 99 39\nline 0 0 99 30\n"
        "char 0 0 9 29 张:100\nchar 10 0 19 29 欧:100 阳:300\n");
    RECG *first = recgAt(built->fields(), 0);
    RECG *second = recgAt(built->fields(), 1);
    EXPECT_EQ(codesOf(first), std::vector<uint16_t>{0xD5C5});
    EXPECT_EQ(codesOf(second), (std::vector<uint16_t>{0xC5B7, 0xD1F4}));
    EXPECT_EQ(text(built->fields()), "张欧");

    recogniser().answer({0, 0, 9, 29}, {{{0x8F88, 300}}, 1});
    EXPECT_EQ(eng::correctionServices().recogCharBox(nullptr, first, nullptr, 2), 1);
    EXPECT_EQ(correctiontest::utf8(first->code[0]), "張");
    EXPECT_NE(vqtest::describeCard(built->fields()).find("char 0 0 9 29 張:300"), std::string::npos)
        << vqtest::describeCard(built->fields());

    // A character code page 936 lacks is refused with its line.
    std::string error;
    EXPECT_EQ(vqtest::buildDescribedCard("card 10 10\nfield 0 0 9 9\nline 0 0 9 9\n"
                                         "char 0 0 9 9 \xF0\x9F\x98\x80\n",
                                         &error),
              nullptr);
    EXPECT_NE(error.find("code page 936"), std::string::npos) << error;
}

}  // namespace
