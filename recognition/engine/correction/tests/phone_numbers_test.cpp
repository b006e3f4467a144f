// Telephone, fax and mobile numbers with their label words: every edge case as one table of
// lines and the kinds and steps they end with.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "enomen_kinds.h"
#include "enomen_phone_postal.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::utf8;
using postaltest::linesCard;
using postaltest::plain;

using PhoneFaxNumbers = CorrectionTest;

struct Marks {
    std::string kinds, steps, text;
};

Marks marksOf(const FLD *list) {
    Marks m;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (!m.kinds.empty()) {
                m.kinds += '|';
                m.steps += '|';
                m.text += '|';
            }
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                m.kinds += static_cast<char>(kindByte(r));
                m.steps += static_cast<char>('0' + stepByte(r));
                m.text += utf8(r->outCode != 0 ? r->outCode : r->code[0]);
            }
        }
    }
    return m;
}

TEST_F(PhoneFaxNumbers, EdgeCases) {
    struct Case {
        const char *name;
        std::vector<std::string> lines;
        const char *kinds;
        const char *steps;
    } cases[] = {
        {"labelled telephone",
         {"ＴＥＬ０３－１２３４－５６７８"},
         "111UUUUUUUUUUUU",
         "111111111111111"},
        {"fax after telephone",
         {"ＴＥＬ０３－１２３４－５６７８", "ＦＡＸ０３－１２３４－５６７９"},
         "111UUUUUUUUUUUU|222VVVVVVVVVVVV",
         "111111111111111|111111111111111"},
        {"ten unlabelled digits", {"０３１２３４５６７８"}, "7777777777", "0000000000"},
        {"labelled run too short", {"ＴＥＬ１２３４５６７"}, "7777777777", "0000000000"},
        {"unlabelled mobile", {"０９０－１２３４－５６７８"}, "WWWWWWWWWWWWW", "1111111111111"},
        {"attribute after the number",
         {"ＴＥＬ０３－１２３４－５６７８（代表）"},
         "111UUUUUUUUUUUUUUUU",
         "1111111111111111111"},
        {"two labels before one number",
         {"ＴＥＬＦＡＸ０３－１２３４－５６７８"},
         "111111UUUUUUUUUUUU",
         "111111111111111111"},
    };
    for (const Case &c : cases) {
        std::vector<std::vector<std::string>> lines;
        for (const std::string &l : c.lines) lines.push_back(plain(l));
        auto built = card(linesCard(lines));
        ImageInfo image{};
        EXPECT_EQ(markPhoneFaxNumbers(built->fields(), &image), 1) << c.name;
        const Marks m = marksOf(built->fields());
        EXPECT_EQ(m.kinds, c.kinds) << c.name << " " << m.text;
        EXPECT_EQ(m.steps, c.steps) << c.name << " " << m.text;
    }
}

// A line of characters 20 x 30, 24 apart; "一f" a flat 一 (20 x 4 in the middle band), "一t" a
// tall one.
std::string dashLine(const std::vector<std::string> &chars) {
    std::string out = "card 2000 400\nfield 0 0 1999 399\nline 0 0 1999 29\n";
    int x = 0;
    for (const std::string &c : chars) {
        const bool flat = c == "一f";
        const std::string code = c.rfind("一", 0) == 0 ? "一" : c;
        out += "char " + std::to_string(x) + (flat ? " 13 " : " 0 ") + std::to_string(x + 19) +
               (flat ? " 16 " : " 29 ") + code + ":100 kind=7\n";
        x += 24;
    }
    return out;
}

TEST_F(PhoneFaxNumbers, FlatOneBetweenDigitGroupsIsADash) {
    const std::vector<std::string> head = {"Ｔ", "Ｅ", "Ｌ", "０", "３"};
    const std::vector<std::string> tail = {"１", "２", "３", "４", "－", "５", "６", "７", "８"};
    for (const char *one : {"一f", "一t"}) {
        std::vector<std::string> chars = head;
        chars.push_back(one);
        chars.insert(chars.end(), tail.begin(), tail.end());
        auto built = card(dashLine(chars));
        ImageInfo image{};
        markPhoneFaxNumbers(built->fields(), &image);
        const RECG *r = correctiontest::recgAt(built->fields(), 5);
        EXPECT_EQ(utf8(r->code[0]), std::string(one) == "一f" ? "－" : "一") << one;
    }
}

TEST_F(PhoneFaxNumbers, EmptyText) {
    ImageInfo image{};
    EXPECT_EQ(markPhoneFaxNumbers(nullptr, &image), 0);
    auto built = card("card 100 100\nfield 0 0 99 99\nline 0 0 99 29\n");
    EXPECT_EQ(markPhoneFaxNumbers(built->fields(), &image), 0);
}

}  // namespace
