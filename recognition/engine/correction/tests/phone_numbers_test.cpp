// Telephone, fax and mobile numbers with their label words: every edge case as one table of
// lines and the kinds and steps they end with.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "enomen.h"
#include "bit_images.h"
#include "correction_kit.h"
#include "enomen_kinds.h"
#include "correction/phone_postal_stage.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::utf8;
using postaltest::linesCard;
using postaltest::plain;

using PhoneFaxNumbers = CorrectionTest;

using postaltest::Marks;
using postaltest::marksOf;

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
        {"telephone word then fax word before one number",
         {"電話ＦＡＸ０３－１２３４－５６７８"},
         "11111UUUUUUUUUUUU",
         "11111111111111111"},
        {"attribute word on the next line",
         {"ＴＥＬ０３－１２３４－５６７８", "（代表）", "山田"},
         "111UUUUUUUUUUUU|UUUU|77",
         "111111111111111|1111|00"},
        {"next line without a bracket",
         {"ＴＥＬ０３－１２３４－５６７８", "代表", "山田"},
         "111UUUUUUUUUUUU|77|77",
         "111111111111111|00|00"},
        // 山田太郎様 after the number leaves five unassigned characters on its line, which keeps
        // out the rule that fills one to four of them.
        {"extension digits after an attribute word",
         {"ＴＥＬ０３－１２３４－５６７８内線１２３山田太郎様"},
         "111UUUUUUUUUUUUUUUUU77777",
         "1111111111111111111100000"},
        {"attribute word without extension digits",
         {"ＴＥＬ０３－１２３４－５６７８内線山田太郎様"},
         "111UUUUUUUUUUUUUU77777",
         "1111111111111111100000"},
        // （㈹ is written as ㈹; the bracket it opened is closed at the next ） of the line.
        {"bracket closed after an attribute word",
         {"ＴＥＬ０３－１２３４－５６７８（㈹　本社）山田太郎様"},
         "111UUUUUUUUUUUUUUUUU77777",
         "1111111111111111111100000"},
        {"fax word before the closing bracket",
         {"ＴＥＬ０３－１２３４－５６７８（㈹　ＦＡＸ０３－１２３４－５６７９）"},
         "111UUUUUUUUUUUUUU222VVVVVVVVVVVVV",
         "111111111111111111111111111111111"},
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

// A card of one line of characters 20 x 30 (a dash 20 x 4 in the middle band), 24 apart, with
// extra pixels more before the character at; the line's gap parameter is gap.
std::unique_ptr<vqtest::DescribedCard> spacedLine(const std::vector<std::string> &chars, int at,
                                                  int extra, int16_t gap) {
    std::string out = "card 4000 400\nfield 0 0 3999 399\nline 0 0 3999 29\n";
    int x = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (static_cast<int>(i) == at) x += extra;
        const bool flat = chars[i].rfind("－", 0) == 0;
        out += "char " + std::to_string(x) + (flat ? " 13 " : " 0 ") + std::to_string(x + 19) +
               (flat ? " 16 " : " 29 ") + chars[i] +
               (chars[i].find(':') == std::string::npos ? ":100" : "") + " kind=7\n";
        x += 24;
    }
    auto built = card(out);
    built->fields()->Np->Lp->Np->lineWord[3] = gap;
    return built;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ｃｅｌｌｕｌａｒ ｐｈｏｎｅ before a number: both words are mobile labels and the number is
// mobile whatever its type. (Each ｌ has the further candidates a recogniser gives a stroke.)
TEST_F(PhoneFaxNumbers, CellularPhoneIsOneMobileLabel) {
    std::vector<std::string> chars;
    for (const std::string &c : plain("ｃｅｌｌｕｌａｒｐｈｏｎｅ０３－１２３４－５６７８")) {
        chars.push_back(c == "ｌ:100" ? "ｌ:100 １:300 Ｉ:400 ｉ:500" : c);
    }
    auto built = spacedLine(chars, 8, 12, 5);
    ImageInfo image{};
    EXPECT_EQ(markPhoneFaxNumbers(built->fields(), &image), 1);
    const Marks m = marksOf(built->fields());
    EXPECT_EQ(m.kinds, "4444444444444WWWWWWWWWWWW") << m.text;
    EXPECT_EQ(m.steps, "1111111111111111111111111") << m.text;
}

// A capital label letter alone before the number (no full stop), apart from its first digit
// by more than twice the gaps between the digits: the letter is the label and names the
// number's kind, also when it is read as a digit with the letter among its candidates. Near
// the digits, or with no letter among its first candidates, it is no label.
TEST_F(PhoneFaxNumbers, LoneLabelLetterBeforeTheNumber) {
    struct Case {
        const char *name;
        std::string letter;
        int extra;  // pixels added to the gap of 4 after the letter
        std::string kinds;
        std::string replacement;
    };
    const std::vector<Case> cases = {
        {"telephone", "Ｔ:100", 16, "1UUUUUUUUUUUU", "Ｔ"},
        {"direct line read as 0", "０:800 Ｄ:900", 16, "1UUUUUUUUUUUU", "Ｄ"},
        {"fax", "Ｆ:100", 16, "2VVVVVVVVVVVV", "Ｆ"},
        {"mobile", "Ｍ:100", 16, "4WWWWWWWWWWWW", "Ｍ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built =
            spacedLine(joined({{c.letter}, plain("０３－１２３４－５６７８")}), 1, c.extra, 5);
        ImageInfo image{};
        EXPECT_EQ(markPhoneFaxNumbers(built->fields(), &image), 1);
        const Marks m = marksOf(built->fields());
        EXPECT_EQ(m.kinds, c.kinds) << m.text;
        EXPECT_EQ(utf8(correctiontest::recgAt(built->fields(), 0)->outCode), c.replacement);
    }
    for (const auto &[letter, extra] : std::vector<std::pair<std::string, int>>{
             {"Ｆ:100", 0}, {"０:100 ８:200 ６:300 Ｆ:400", 16}}) {
        SCOPED_TRACE(letter + " " + std::to_string(extra));
        auto built = spacedLine(joined({{letter}, plain("０３－１２３４－５６７８")}), 1, extra, 5);
        ImageInfo image{};
        markPhoneFaxNumbers(built->fields(), &image);
        const Marks m = marksOf(built->fields());
        EXPECT_EQ(m.kinds.find_first_of("24"), std::string::npos) << m.kinds << " " << m.text;
    }
}

// A run of 27 characters holding the fax word Ｆ：Ｘ 12 characters in (its letters read unsure,
// so that the digit run goes on through them): cut before the word when the gap in front of it
// is at least three times the line's gap parameter of 5, so that a fax number follows the
// telephone number; with a gap of 14 the run stays one telephone number.
TEST_F(PhoneFaxNumbers, LongRunCutBeforeALabelAfterAWideGap) {
    const std::vector<std::string> first = plain("０３－１２３４－５６７８");
    const std::vector<std::string> word = {"Ｆ:1000", "：", "Ｘ:1000"};
    const std::vector<std::string> second = plain("０３－１２３４－５６７９");
    for (const int gap : {15, 14}) {
        auto built = spacedLine(joined({first, word, second}), 12, gap - 6, 5);
        ImageInfo image{};
        EXPECT_EQ(markPhoneFaxNumbers(built->fields(), &image), 1);
        const Marks m = marksOf(built->fields());
        EXPECT_EQ(m.kinds,
                  gap == 15 ? "UUUUUUUUUUUU222VVVVVVVVVVVV" : "UUUUUUUUUUUUUUUUUUUUUUUUUUU")
            << gap << " " << m.text;
        EXPECT_EQ(m.steps, "111111111111111111111111111") << gap << " " << m.text;
    }
}

// After the number's last digit a ・ and, behind a gap that ends the digit run, four more
// digits: both go with the number. Three digits would leave the digits out.
TEST_F(PhoneFaxNumbers, SeparatorAfterTheNumberTakesTheDigitsBehindIt) {
    for (const char *tail : {"５６７９", "５６７"}) {
        auto built = spacedLine(
            joined({plain("ＴＥＬ０３－１２３４－５６７８・"), plain(tail), plain("　山田太郎様")}),
            16, 200, 5);
        ImageInfo image{};
        EXPECT_EQ(markPhoneFaxNumbers(built->fields(), &image), 1);
        const Marks m = marksOf(built->fields());
        EXPECT_EQ(m.kinds, std::string(tail) == "５６７９" ? "111UUUUUUUUUUUUUUUUU777777"
                                                           : "111UUUUUUUUUUUUU777777777")
            << tail << " " << m.text;
        EXPECT_EQ(m.text.substr(3 * 15, 3), "・") << m.text;
    }
}

// A 番 after the digits joins the number with its code (here read as its look-alike 蕃), and a
// ／ inside the run (read unsure, so that the run goes on through it) starts a second number of
// the kind with its own step.
TEST_F(PhoneFaxNumbers, BanAndSlashInsideTheMarking) {
    {
        auto built = card(linesCard(
            {joined({plain("ＴＥＬ０３－１２３４－５６７８蕃"), plain("　山田太郎様")})}));
        ImageInfo image{};
        markPhoneFaxNumbers(built->fields(), &image);
        const Marks m = marksOf(built->fields());
        EXPECT_EQ(m.kinds, "111UUUUUUUUUUUUU777777") << m.text;
        EXPECT_EQ(m.text.substr(3 * 15, 3), "番") << m.text;
    }
    {
        auto built = card(linesCard({joined({plain("ＴＥＬ０３－１２３４－５６７８"),
                                             {"／:1200 ノ:1300 ｌ:1400 ＼:1500"},
                                             plain("７９　山田太郎様")})}));
        ImageInfo image{};
        markPhoneFaxNumbers(built->fields(), &image);
        const Marks m = marksOf(built->fields());
        EXPECT_EQ(m.kinds, "111UUUUUUUUUUUU8UU777777") << m.text;
        EXPECT_EQ(m.steps, "111111111111111122000000") << m.text;
        EXPECT_EQ(m.text.substr(3 * 15, 3), "／") << m.text;
    }
}

// What the scripted reading of a laid-out area saw, and whether it reads ＦＡＸ on the first
// line it is given.
struct AreaReading {
    static inline int calls = 0;
    static inline bool readsFax = false;
    static inline std::vector<fmode> modes;
    static inline std::vector<std::array<int32_t, 4>> lines;

    static int read(FLD *list, ImageInfo *) {
        ++calls;
        if (list == nullptr) return 1;
        for (FLD *f = list->Np; f != list; f = f->Np) {
            modes.push_back(f->mode);
            if (f->Lp == nullptr) continue;
            for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
                lines.push_back({l->box[0], l->box[1], l->box[2], l->box[3]});
            }
        }
        FLD *f = list->Np;
        if (!readsFax || f == list || f->Lp == nullptr || f->Lp->Np == f->Lp) return 1;
        LINE_FLD *l = f->Lp->Np;
        int32_t x = l->box[0];
        for (uint16_t code : {0x8265, 0x8260, 0x8277}) { /* ＦＡＸ */
            RECG *r = appendRecg(&l->Rrp);
            if (r == nullptr) return ENG_ERR_MEMORY;
            r->box[0] = x;
            r->box[1] = l->box[1];
            r->box[2] = x + 19;
            r->box[3] = l->box[1] + 29;
            r->candCount = 1;
            r->code[0] = code;
            r->dist[0] = 100;
            setKindByte(r, '7');
            x += 24;
        }
        return 1;
    }
};

// After a telephone number, the three unassigned characters before an unlabelled number are
// laid out on the text image as a card of one horizontal field joined into one block and read
// again; ＦＡＸ read there makes the number a fax number, anything else leaves it a telephone
// number. Without pixels nothing is laid out.
TEST_F(PhoneFaxNumbers, UnassignedCharactersBeforeANumberReadAgainAsALabel) {
    const std::vector<std::vector<std::string>> lines = {plain("ＴＥＬ０３－１２３４－５６７８"),
                                                         plain("山川口０３－１２３４－５６７９")};
    vqtest::Pict page = vqtest::makeBits(4000, 2000, 400);
    for (int i = 0; i < 3; ++i) vqtest::fillBits(*page.get(), 24 * i, 40, 24 * i + 19, 69);
    eng::correctionServices().rerecognizeFieldLines = AreaReading::read;
    for (const bool fax : {true, false}) {
        AreaReading::calls = 0;
        AreaReading::readsFax = fax;
        AreaReading::modes.clear();
        AreaReading::lines.clear();
        auto built = card(linesCard(lines));
        ImageInfo image{};
        image.pict[0] = *page.get();
        EXPECT_EQ(markPhoneFaxNumbers(built->fields(), &image), 1);
        const Marks m = marksOf(built->fields());
        // The few characters left before the number become its label.
        EXPECT_EQ(m.kinds.substr(16), fax ? "222VVVVVVVVVVVV" : "111UUUUUUUUUUUU") << m.text;
        EXPECT_EQ(m.steps.substr(16), fax ? "111111111111111" : "222222222222222") << m.text;
        EXPECT_EQ(AreaReading::calls, 1);
        ASSERT_FALSE(AreaReading::modes.empty());
        EXPECT_EQ(AreaReading::modes[0].letterDir, 0);
        EXPECT_EQ(AreaReading::modes[0].forceConnect, 1);
        ASSERT_EQ(AreaReading::lines.size(), 1u);
        EXPECT_EQ(AreaReading::lines[0], (std::array<int32_t, 4>{0, 40, 67, 69}));
    }
    AreaReading::calls = 0;
    auto built = card(linesCard(lines));
    ImageInfo blank{};
    markPhoneFaxNumbers(built->fields(), &blank);
    EXPECT_EQ(marksOf(built->fields()).kinds.substr(16), "111UUUUUUUUUUUU");
    EXPECT_EQ(AreaReading::calls, 0);
#ifdef VQ_FAULT_INJECTION
    // Without free character records the area is not read: the number stays a telephone
    // number.
    AreaReading::readsFax = true;
    auto refused = card(linesCard(lines));
    ImageInfo image{};
    image.pict[0] = *page.get();
    {
        correctiontest::PoolExhaustion exhausted;
        EXPECT_EQ(markPhoneFaxNumbers(refused->fields(), &image), 1);
    }
    EXPECT_EQ(marksOf(refused->fields()).kinds.substr(16), "111UUUUUUUUUUUU");
#endif
}

TEST_F(PhoneFaxNumbers, EmptyText) {
    ImageInfo image{};
    EXPECT_EQ(markPhoneFaxNumbers(nullptr, &image), 0);
    auto built = card("card 100 100\nfield 0 0 99 99\nline 0 0 99 29\n");
    EXPECT_EQ(markPhoneFaxNumbers(built->fields(), &image), 0);
}

}  // namespace
