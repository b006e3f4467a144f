// Digit runs and telephone numbers: how far a run of numerals reaches, its replacement codes,
// the area code and the kind of a Japanese telephone number.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "enomen_kinds.h"
#include "correction/correction_stage.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::recgAt;
using correctiontest::utf8;

using DigitRuns = CorrectionTest;

using correctiontest::outCodes;

// One horizontal line 0..29; every character its own candidate at distance 100 (or the given
// "C:D" entries), 20 wide and 4 apart; － a flat stroke 4 high in the middle, kind '7'.
std::string digitLine(const std::vector<std::string> &chars) {
    std::string out = "card 2000 400\nfield 0 0 1999 399\nline 0 0 1999 29\n";
    int x = 0;
    for (const std::string &c : chars) {
        const std::string cands = c.find(':') == std::string::npos ? c + ":100" : c;
        const bool flat = c.rfind("－", 0) == 0;
        out += "char " + std::to_string(x) + (flat ? " 13 " : " 0 ") + std::to_string(x + 19) +
               (flat ? " 16 " : " 29 ") + cands + " kind=7\n";
        x += 24;
    }
    return out;
}

std::vector<std::string> bareChars(const std::string &utf8Text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8Text.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8Text[i]);
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(utf8Text.substr(i, len));
        i += len;
    }
    return out;
}

// The run from the first character up to the last (the stop), measured in mode.
int run(FLD *list, int mode) {
    int last = 0;
    while (recgAt(list, last + 1) != nullptr) ++last;
    return countDigitRun(list, recgAt(list, last), recgAt(list, 0), mode);
}

TEST_F(DigitRuns, TelephoneRunCountedAndWritten) {
    auto built = card(digitLine(bareChars("０３－１２３４－５６７８山")));
    FLD *list = built->fields();
    EXPECT_EQ(run(list, 1), 12);
    EXPECT_EQ(outCodes(list), "_____________");
    EXPECT_EQ(run(list, 0), 12);
    EXPECT_EQ(outCodes(list), "０３－１２３４－５６７８_");
}

TEST_F(DigitRuns, RunEnds) {
    struct Case {
        std::vector<std::string> chars;
        int count;
    } cases[] = {
        {bareChars("１２〒３４山"), 2},                  // a postal mark
        {{"１", "２", "３:100 kind=U", "４", "山"}, 2},  // an assigned character
        {{"１", "２", "三:500", "４", "山"}, 2},         // a sure kanji after digits
        {{"１", "２", "三:1200", "４", "山"}, 4},        // an unsure one is passed over
        {{"：", "１", "２", "山"}, 0},                   // a colon cannot start a run
        {bareChars("一二三四山"), 4},                    // kanji numerals
    };
    for (const Case &c : cases) {
        std::string description;
        for (const auto &s : c.chars) description += s + " ";
        SCOPED_TRACE(description);
        std::string text = digitLine(c.chars);
        // The assigned character's description carries its own kind.
        for (size_t at = text.find("kind=U kind=7"); at != std::string::npos;
             at = text.find("kind=U kind=7")) {
            text.replace(at, 13, "kind=U");
        }
        auto built = card(text);
        EXPECT_EQ(run(built->fields(), 0), c.count);
    }
}

TEST_F(DigitRuns, AreaCodes) {
    struct Case {
        const char *text;
        int digits;
        const char *buffer;
        int after;  // index of the character the position moved to
    } cases[] = {
        {"０３（１２３４）５６７８山", 2, "03", 2}, {"０９０－１２３４－５６７８山", 3, "090", 3},
        {"０８０１２３４５６７８山", 3, "080", 3},  {"０１２０－１２３－４５６山", 4, "0120", 4},
        {"０４５６７８９山", 4, "0456", 4},         {"Ａ３山", 0, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(digitLine(bareChars(c.text)));
        FLD *list = built->fields();
        run(list, 0);
        RECG *position = recgAt(list, 0);
        char buffer[8] = "xxxxxxx";
        EXPECT_EQ(readAreaCodeDigits(list->Np->Lp->Np->Rrp, &position, 0, buffer, 0), c.digits);
        EXPECT_STREQ(buffer, c.buffer);
        EXPECT_EQ(position, recgAt(list, c.after));
    }
}

TEST_F(DigitRuns, PhoneNumberKinds) {
    struct Case {
        const char *text;
        int covered;
        int type;
    } cases[] = {
        {"０３－１２３４－５６７８山", 12, 0},       {"０９０－１２３４－５６７８山", 13, 3},
        {"０５０－１２３４－５６７８山", 13, 1},     {"０１２０－１２３４５６山", 11, 2},
        {"＋８１－３－１２３４－５６７８山", 15, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(digitLine(bareChars(c.text)));
        FLD *list = built->fields();
        const int length = run(list, 0);
        int skip = 0, type = -1;
        EXPECT_EQ(classifyPhoneNumberRun(list, recgAt(list, 0), length, &skip, &type), c.covered);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(skip, 0);
    }
}

TEST_F(DigitRuns, TooFewNumeralsIsNoNumber) {
    auto built = card(digitLine(bareChars("ＡＢ－ＣＤ－１山")));
    int skip = 0, type = -1;
    EXPECT_EQ(classifyPhoneNumberRun(built->fields(), recgAt(built->fields(), 0), 7, &skip, &type),
              0);
}

}  // namespace
