// Character fixes of mail and URL items: 'ａ' read again, letter case and dashes by the
// baseline and x-height of the address.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "correction/items_stage.h"
#include "item_checks.h"
#include "bit_images.h"
#include "synthetic_images.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::ItemList;
using correctiontest::RecogCall;
using correctiontest::segmentsConsistent;
using correctiontest::text;

using MailUrlChars = CorrectionTest;

struct Char {
    std::string text;
    int left, top, right, bottom;
};

// One mail address ('X', step 1) on one line.
std::string address(const std::vector<Char> &chars, char kind = 'X') {
    std::string out = "card 2000 1200\nfield 0 0 1999 1199 dir=h\nline 0 0 1999 40\n";
    for (const Char &c : chars) {
        out += "char " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
               std::to_string(c.right) + " " + std::to_string(c.bottom) + " " + c.text +
               ":100 kind=" + kind + " step=1\n";
    }
    return out;
}

// Small letters 20 x 20 on the baseline 29, 24 apart from x.
std::vector<Char> smalls(const std::string &letters, int x) {
    std::vector<Char> out;
    for (size_t i = 0; i < letters.size(); i += 3, x += 24) {
        out.push_back({letters.substr(i, 3), x, 10, x + 19, 29});
    }
    return out;
}

std::string fixedByBand(const std::vector<Char> &chars) {
    auto built = card(address(chars));
    ItemList items(built->fields());
    EXPECT_EQ(fixMailCaseByBaseline(items.get(), nullptr), 0);
    EXPECT_TRUE(segmentsConsistent(items.get()));
    return text(built->fields());
}

TEST_F(MailUrlChars, LetterCaseFollowsTheXHeight) {
    std::vector<Char> chars = smalls("ａｍｅｘ", 0);
    // A 'ｃ' reaching to the top of the line is a capital; one within the band stays small.
    std::vector<Char> tall = chars;
    tall.push_back({"ｃ", 96, 0, 115, 29});
    EXPECT_EQ(fixedByBand(tall), "ａｍｅｘＣ");
    std::vector<Char> inBand = chars;
    inBand.push_back({"ｃ", 96, 10, 115, 29});
    EXPECT_EQ(fixedByBand(inBand), "ａｍｅｘｃ");
    // A capital 'Ｗ' within the band is small.
    std::vector<Char> capital = chars;
    capital.push_back({"Ｗ", 96, 10, 115, 29});
    EXPECT_EQ(fixedByBand(capital), "ａｍｅｘｗ");
}

TEST_F(MailUrlChars, DashHeightTellsHyphenFromUnderscore) {
    struct Case {
        const char *name;
        Char mark;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"mid-height hyphen read low", {"＿", 48, 18, 63, 20}, "ａｂ－ｃｄ"},
        {"baseline hyphen", {"－", 48, 27, 63, 29}, "ａｂ＿ｃｄ"},
        {"square mark", {"－", 48, 26, 51, 29}, "ａｂ．ｃｄ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Char> chars = smalls("ａｂ", 0);
        chars.push_back(c.mark);
        for (const Char &s : smalls("ｃｄ", 72)) chars.push_back(s);
        EXPECT_EQ(fixedByBand(chars), c.text);
    }
}

TEST_F(MailUrlChars, StrokeUnderADetachedDotReadsI) {
    // ａ Ｄ ｌ: the 'ｌ' starts at 12, below the x-height 5; its dot is ink at rows 4 .. 7 above
    // it, clear of the box.
    vqtest::Pict page = vqtest::makeBits(200, 100);
    vqtest::fillBits(*page, 48, 4, 51, 7, true);
    vqtest::fillBits(*page, 48, 12, 51, 29, true);
    auto built =
        card(address({{"ａ", 0, 10, 19, 29}, {"Ｄ", 24, 0, 43, 29}, {"ｌ", 48, 12, 51, 29}}));
    recogniser().answer({48, 4, 51, 29}, {{{0x8289, 300}}});
    ItemList items(built->fields());
    EXPECT_EQ(fixMailCaseByBaseline(items.get(), page.get()), 0);
    EXPECT_EQ(text(built->fields()), "ａＤｉ");
    EXPECT_EQ(correctiontest::recgAt(built->fields(), 2)->box[1], 4);
    // Without the dot nothing is read.
    recogniser() = {};
    vqtest::fillBits(*page, 48, 4, 51, 7, false);
    auto plain =
        card(address({{"ａ", 0, 10, 19, 29}, {"Ｄ", 24, 0, 43, 29}, {"ｌ", 48, 12, 51, 29}}));
    ItemList plainItems(plain->fields());
    fixMailCaseByBaseline(plainItems.get(), page.get());
    EXPECT_EQ(text(plain->fields()), "ａＤｌ");
    for (const RecogCall &call : recogniser().calls()) EXPECT_NE(call.service, "recogCharBoxEng");
}

TEST_F(MailUrlChars, StrokeGlyphsByInkAndNeighbours) {
    // A stroke 4 pixels wide from row 0 to 29 at x 48 between two characters; "flag": ink
    // leaning left from the top over rows 2 .. 9; "serif": a top-left serif on rows 0 .. 1.
    enum Ink { kBar, kFlag, kSerif };
    struct Case {
        const char *name;
        const char *before;
        const char *stroke;
        const char *after;
        Ink ink;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"capital I among small letters", "ａ", "Ｉ", "ｂ", kBar, "ａｌｂ"},
        {"digit one among small letters", "ａ", "１", "ｂ", kBar, "ａｌｂ"},
        {"bar among capitals", "Ａ", "ｌ", "Ｂ", kBar, "ＡＩＢ"},
        {"bar between a capital and a small letter", "Ａ", "Ｉ", "ｂ", kBar, "Ａｌｂ"},
        {"one among digits", "２", "１", "３", kBar, "２１３"},
        {"one beside a digit", "ａ", "１", "３", kBar, "ａ１３"},
        {"flagged l", "ａ", "ｌ", "ｂ", kFlag, "ａ１ｂ"},
        {"serif l", "ａ", "１", "ｂ", kSerif, "ａｌｂ"},
        {"vertical bar", "ａ", "｜", "ｂ", kBar, "ａｌｂ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::Pict page = vqtest::makeBits(200, 100);
        vqtest::fillBits(*page, 48, 0, 51, 29, true);
        if (c.ink == kFlag) {
            for (int y = 2; y <= 9; ++y) vqtest::fillBits(*page, 49 - y / 2 - 1, y, 47, y, true);
        } else if (c.ink == kSerif) {
            vqtest::fillBits(*page, 44, 0, 47, 1, true);
        }
        auto built = card(address(
            {{c.before, 0, 0, 19, 29}, {c.stroke, 44, 0, 51, 29}, {c.after, 72, 0, 91, 29}}));
        ItemList items(built->fields());
        EXPECT_EQ(fixMailCaseByBaseline(items.get(), page.get()), 0);
        EXPECT_EQ(text(built->fields()), c.text);
    }
}

TEST_F(MailUrlChars, CapitalOAmongDigitsIsZero) {
    // ａ Ｏ １ : an 'Ｏ' after a small letter before a digit is '０'; ＃ ０ ｘ: a '０' after a
    // symbol before a letter is 'Ｏ'.
    std::vector<Char> chars = {{"ａ", 0, 10, 19, 29},  {"Ｏ", 24, 0, 43, 29},
                               {"１", 48, 0, 67, 29},  {"＃", 72, 0, 91, 29},
                               {"０", 96, 0, 115, 29}, {"Ｘ", 120, 0, 139, 29}};
    EXPECT_EQ(fixedByBand(chars), "ａ０１＃ＯＸ");
}

TEST_F(MailUrlChars, LetterAReadAgain) {
    auto built = card(address(smalls("ｏｑｏ", 0)));
    // The first reads 'ａ', the second something else, the third nothing.
    recogniser().answer({0, 10, 19, 29}, {{{0x8281, 300}}});
    recogniser().answer({24, 10, 43, 29}, {{{0x828F, 300}}});
    ItemList items(built->fields());
    EXPECT_EQ(fixMailLetterA(items.get(), nullptr), 0);
    EXPECT_EQ(text(built->fields()), "ａｑｏ");
    EXPECT_EQ(correctiontest::recgAt(built->fields(), 0)->outCode, 0x8281);
    EXPECT_EQ(correctiontest::recgAt(built->fields(), 0)->score, 300);
    EXPECT_EQ(recogniser().calls().front().args, std::vector<int32_t>{33});
}

}  // namespace

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::ItemList;
using correctiontest::segmentsConsistent;
using correctiontest::text;

using UrlWww = CorrectionTest;

TEST_F(UrlWww, PiecesSixUnitsWideBecomeWww) {
    struct Case {
        const char *reading;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"ｗｗｖｖ．ａ．ｊｐ", "ｗｗｗ．ａ．ｊｐ"},
        {"ｖｗｗｖ．ａ．ｊｐ", "ｗｗｗ．ａ．ｊｐ"},
        {"ｗｗｗ．ａ．ｊｐ", "ｗｗｗ．ａ．ｊｐ"},
        // Seven units: passed over.
        {"ｗｗｗｖ．ａ．ｊｐ", "ｗｗｗｖ．ａ．ｊｐ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reading);
        std::vector<Char> chars;
        const std::string reading = c.reading;
        for (size_t i = 0, x = 0; i < reading.size(); i += 3, x += 24) {
            chars.push_back(
                {reading.substr(i, 3), static_cast<int>(x), 10, static_cast<int>(x) + 19, 29});
        }
        auto built = card(address(chars, 'Z'));
        ItemList items(built->fields());
        EXPECT_EQ(fixUrlSlashesAndWww(items.get(), nullptr), 0);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        EXPECT_EQ(text(built->fields()), c.text);
    }
}

TEST_F(UrlWww, CutPieceKeepsTheRightHalf) {
    // ｖ ｗ ｗ ｖ: the 'ｖ' takes the left half of the 'ｗ' after it, read again as 'ｗ'.
    auto built = card(address({{"ｖ", 0, 10, 19, 29},
                               {"ｗ", 24, 10, 43, 29},
                               {"ｗ", 48, 10, 67, 29},
                               {"ｖ", 72, 10, 91, 29}},
                              'Z'));
    recogniser().answer({0, 10, 33, 29}, {{{0x8297, 200}}});
    ItemList items(built->fields());
    fixUrlSlashesAndWww(items.get(), nullptr);
    const RECG *first = correctiontest::recgAt(built->fields(), 0);
    EXPECT_EQ(first->box[2], 33);
    EXPECT_EQ(first->dist[0], 200);
    // The pieces unread fall back to 'ｗ' at 1200.
    const RECG *last = correctiontest::recgAt(built->fields(), 2);
    EXPECT_EQ(last->dist[0], 1200);
    EXPECT_EQ(last->box[2], 91);
    EXPECT_EQ(correctiontest::recgAt(built->fields(), 3), nullptr);
}

}  // namespace

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::ItemList;
using correctiontest::RecogCall;
using correctiontest::segmentsConsistent;
using correctiontest::text;

using MailSymbols = CorrectionTest;

// Characters 20 x 20 at a pitch of 20 (touching) from x 0.
std::vector<Char> touching(const std::string &utf8Text) {
    std::vector<Char> out;
    int x = 0;
    for (size_t i = 0; i < utf8Text.size(); i += 3, x += 20) {
        out.push_back({utf8Text.substr(i, 3), x, 10, x + 19, 29});
    }
    return out;
}

std::string reread(const std::string &description) {
    auto built = card(description);
    ItemList items(built->fields());
    EXPECT_EQ(rerecogMailUrlChars(items.get(), nullptr), 0);
    EXPECT_TRUE(segmentsConsistent(items.get()));
    return text(built->fields());
}

TEST_F(MailSymbols, ParenAndAReadAsAtBecomeOneAt) {
    // ｔ （ ａ ｂ : the union of '（' and 'ａ' (20 .. 59) reads '＠'.
    recogniser().answer({20, 10, 59, 29}, {{{0x8197, 300}}});
    EXPECT_EQ(reread(address(touching("ｔ（ａｂ．ｊｐ"))), "ｔ＠ｂ．ｊｐ");
    // Read as something else: left alone (the '（' is then read again on its own).
    recogniser() = {};
    recogniser().answer({20, 10, 59, 29}, {{{0x8281, 300}}});
    EXPECT_EQ(reread(address(touching("ｔ（ａｂ．ｊｐ"))), "ｔ（ａｂ．ｊｐ");
}

TEST_F(MailSymbols, CutOffParenAfterTheAtJoinsIt) {
    // ａ ＠ ） ｂ: the pair 20 .. 59 reads '＠'.
    recogniser().answer({20, 10, 59, 29}, {{{0x8197, 300}}});
    EXPECT_EQ(reread(address(touching("ａ＠）ｂ．ｊｐ"))), "ａ＠ｂ．ｊｐ");
    // A '）' after another character is left alone, not even read.
    recogniser() = {};
    EXPECT_EQ(reread(address(touching("ａ＠ｂ）．ｊｐ"))), "ａ＠ｂ）．ｊｐ");
    for (const RecogCall &call : recogniser().calls()) {
        EXPECT_NE(call.box, (std::array<int32_t, 4>{60, 10, 79, 29}));
    }
}

TEST_F(MailSymbols, UnderscoresAreReadOnlyAfterTheAt) {
    // ａ ＿ ｂ ＠ ｃ ＿ ｄ: the underscore at 20 is before the '＠', the one at 100 after it.
    recogniser().answer({100, 10, 119, 29}, {{{0x817C, 300}}});
    recogniser().answer({20, 10, 39, 29}, {{{0x817C, 300}}});
    EXPECT_EQ(reread(address(touching("ａ＿ｂ＠ｃ＿ｄ"))), "ａ＿ｂ＠ｃ－ｄ");
    std::vector<std::array<int32_t, 4>> boxes;
    for (const RecogCall &call : recogniser().calls()) {
        // Single characters (the touching pairs are read together first).
        if (call.service == "recogCharBoxEng" && call.box[2] - call.box[0] == 19) {
            boxes.push_back(call.box);
        }
    }
    EXPECT_EQ(boxes, (std::vector<std::array<int32_t, 4>>{{100, 10, 119, 29}}));
}

TEST_F(MailSymbols, BracketLeaningIntoAOneIsLetterD) {
    // ａ （ １ ｂ: the '１' starts inside the '（' and reaches higher; the union reads 'ｄ'.
    const std::vector<Char> chars = {{"ａ", 0, 10, 19, 29},
                                     {"（", 20, 10, 31, 29},
                                     {"１", 28, 2, 39, 29},
                                     {"＠", 44, 10, 63, 29},
                                     {"ｂ", 64, 10, 83, 29}};
    recogniser().answer({20, 2, 39, 29}, {{{0x8284, 900}}});
    EXPECT_EQ(reread(address(chars)), "ａｄ＠ｂ");
    // Read farther than 1499: the bracket still takes the union reading as it stands.
    recogniser() = {};
    recogniser().answer({20, 2, 39, 29}, {{{0x8284, 1600}}});
    EXPECT_EQ(reread(address(chars)), "ａｄ＠ｂ");
    const RECG *joined = nullptr;
    auto built = card(address(chars));
    ItemList items(built->fields());
    rerecogMailUrlChars(items.get(), nullptr);
    joined = correctiontest::recgAt(built->fields(), 1);
    EXPECT_EQ(joined->box[1], 2);
    EXPECT_EQ(joined->box[2], 39);
}

TEST_F(MailSymbols, KanaOfAnAddressReadAgain) {
    // Horizontal: read in place; upright: read turned on the page.
    recogniser().answer({20, 10, 39, 29}, {{{0x8283, 300}}});
    EXPECT_EQ(reread(address(touching("ａあ＠ｂ．ｊｐ"))), "ａｃ＠ｂ．ｊｐ");

    recogniser() = {};
    vqtest::Pict page = vqtest::makeBits(200, 200);
    vqtest::fillBits(*page, 10, 30, 29, 39, true);
    auto built = card(
        "card 200 200\nfield 0 0 60 199 dir=v\nline 0 0 60 199\n"
        "char 10 10 29 29 ａ:100 kind=X step=1\nchar 10 30 29 49 あ:100 kind=X step=1\n");
    recogniser().answer({0, 0, 19, 19}, {{{0x8283, 300}}});
    ItemList items(built->fields());
    EXPECT_EQ(rerecogMailUrlChars(items.get(), page.get()), 0);
    EXPECT_EQ(text(built->fields()), "ａｃ");
    EXPECT_EQ(correctiontest::recgAt(built->fields(), 1)->outCode, 0x8283);
}

TEST_F(MailSymbols, DotMergedIntoJBecomesACharacter) {
    // ｃ ｏ ｊ ｐ: the 'ｊ' box 48 .. 67 holds a low dot at its left and the letter's stroke.
    struct Case {
        const char *name;
        bool stroke;
        std::string text;
    };
    for (const Case &c : std::vector<Case>{{"dot and stroke", true, "ｃｏ．ｊｐ"},
                                           {"dot alone", false, "ｃｏｊｐ"}}) {
        SCOPED_TRACE(c.name);
        vqtest::Pict page = vqtest::makeBits(200, 100);
        vqtest::fillBits(*page, 50, 25, 52, 28, true);
        if (c.stroke) vqtest::fillBits(*page, 58, 10, 61, 35, true);
        auto built = card(address({{"ｃ", 0, 10, 19, 29},
                                   {"ｏ", 24, 10, 43, 29},
                                   {"ｊ", 48, 10, 67, 35},
                                   {"ｐ", 72, 10, 91, 35}}));
        ItemList items(built->fields());
        EXPECT_EQ(splitDotBeforeJp(items.get(), page.get()), 0);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        EXPECT_EQ(text(built->fields()), c.text);
        if (c.stroke) {
            const RECG *dot = correctiontest::recgAt(built->fields(), 2);
            EXPECT_EQ(dot->box[0], 50);
            EXPECT_EQ(dot->box[3], 28);
            EXPECT_EQ(dot->PASS, 5);
            EXPECT_EQ(dot->outCode, 0x8144);
            const RECG *j = correctiontest::recgAt(built->fields(), 3);
            EXPECT_EQ(j->box[0], 58);
            EXPECT_EQ(j->box[2], 61);
        }
    }
    // A dot already before the 'ｊ': nothing is looked at.
    auto built = card(address(touching("ａ．ｊｐ")));
    ItemList items(built->fields());
    EXPECT_EQ(splitDotBeforeJp(items.get(), nullptr), 0);
    EXPECT_EQ(text(built->fields()), "ａ．ｊｐ");
}

TEST_F(UrlWww, BrokenSlashJoins) {
    struct Case {
        const char *name;
        Char upper;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"upper right piece", {"／", 29, 8, 36, 16}, "ｈ／ａ"},
        {"beside at the same height", {"／", 29, 18, 36, 29}, "ｈ／／ａ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(address(
            {{"ｈ", 0, 10, 19, 29}, {"／", 24, 18, 31, 29}, c.upper, {"ａ", 40, 10, 59, 29}}, 'Z'));
        built->fields()->Np->Lp->Np->lineWord[3] = 10;
        ItemList items(built->fields());
        EXPECT_EQ(fixUrlSlashesAndWww(items.get(), nullptr), 0);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        EXPECT_EQ(text(built->fields()), c.text);
    }
    auto built = card(address({{"ｈ", 0, 10, 19, 29},
                               {"／", 24, 18, 31, 29},
                               {"／", 29, 8, 36, 16},
                               {"ａ", 40, 10, 59, 29}},
                              'Z'));
    built->fields()->Np->Lp->Np->lineWord[3] = 10;
    ItemList items(built->fields());
    fixUrlSlashesAndWww(items.get(), nullptr);
    const RECG *slash = correctiontest::recgAt(built->fields(), 1);
    EXPECT_EQ(slash->box[1], 8);
    EXPECT_EQ(slash->box[2], 36);
    EXPECT_EQ(slash->dist[0], 1200);
}

TEST_F(UrlWww, CapitalWUnderAStrayMarkIsSmall) {
    // ／ Ｗ ｗ ｗ: the 'Ｗ' box reaches up to a stray mark over its left half; its right half
    // is empty down to the letter at 10, as high as the next 'ｗ'.
    vqtest::Pict page = vqtest::makeBits(200, 100);
    vqtest::fillBits(*page, 24, 0, 30, 3, true);
    vqtest::fillBits(*page, 24, 10, 43, 29, true);
    auto built = card(address({{"／", 0, 0, 19, 29},
                               {"Ｗ", 24, 0, 43, 29},
                               {"ｗ", 48, 10, 67, 29},
                               {"ｗ", 72, 10, 91, 29}},
                              'Z'));
    recogniser().answer({24, 10, 43, 29}, {{{0x8297, 250}}});
    ItemList items(built->fields());
    EXPECT_EQ(fixUrlSlashesAndWww(items.get(), page.get()), 0);
    EXPECT_EQ(text(built->fields()), "／ｗｗｗ");
    EXPECT_EQ(correctiontest::recgAt(built->fields(), 1)->box[1], 10);
    EXPECT_EQ(correctiontest::recgAt(built->fields(), 1)->dist[0], 250);
}

}  // namespace
