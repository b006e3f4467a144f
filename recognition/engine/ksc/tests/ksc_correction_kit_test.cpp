// The post-correction kit built beside the Korean build: described cards in KS X 1001 codes,
// the scripted recogniser answering through the Korean build's correction services.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "described_cards.h"

namespace {

using correctiontest::card;
using correctiontest::codesOf;
using correctiontest::recgAt;
using correctiontest::text;
using KscKit = correctiontest::CorrectionTest;

TEST_F(KscKit, CardsAndAnswersInKsCodes) {
    auto built = card(
        "card 100 40\nfield 0 0 99 39\nline 0 0 99 30\n"
        "char 0 0 9 29 김:100\nchar 10 0 19 29 金:100 이:300\n");
    RECG *first = recgAt(built->fields(), 0);
    RECG *second = recgAt(built->fields(), 1);
    EXPECT_EQ(codesOf(first), std::vector<uint16_t>{0xB1E8});
    EXPECT_EQ(codesOf(second), (std::vector<uint16_t>{0xD1D1, 0xC0CC}));
    EXPECT_EQ(text(built->fields()), "김金");

    recogniser().answer({0, 0, 9, 29}, {{{0xC7D1, 300}}, 1});
    EXPECT_EQ(eng::correctionServices().recogCharBox(nullptr, first, nullptr, 2), 1);
    EXPECT_EQ(correctiontest::utf8(first->code[0]), "한");
    EXPECT_NE(vqtest::describeCard(built->fields()).find("char 0 0 9 29 한:300"), std::string::npos)
        << vqtest::describeCard(built->fields());

    // A character code page 949 lacks is refused with its line.
    std::string error;
    EXPECT_EQ(vqtest::buildDescribedCard("card 10 10\nfield 0 0 9 9\nline 0 0 9 9\n"
                                         "char 0 0 9 9 \xF0\x9F\x98\x80\n",
                                         &error),
              nullptr);
    EXPECT_NE(error.find("code page 949"), std::string::npos) << error;
}

}  // namespace
