// Large characters cut into upper and lower fragment lines: rebuilt as one line of glyphs read
// again, or left alone when the page, the items or the readings say so.
#include <string>
#include <vector>

#include "correction_kit.h"
#include "correction/items_stage.h"
#include "item_checks.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::ItemList;
using correctiontest::segmentsConsistent;
using correctiontest::text;

using Regrouping = CorrectionTest;

// A name of three characters 80 wide at x 100, 200, 300, cut into an upper line (y 100..139,
// read ア イ ウ) and a lower line (y 145..199, read エ オ カ); upperKind the upper line's kind
// and its first character's code.
std::string fragments(const std::string &upperFirst = "ア", char upperKind = '7') {
    // Boxes are inclusive, so x 100..379 spans three characters 80 wide with gaps of 20, and the
    // rows 140..144 between the two lines stay empty.
    std::string out = "card 2000 1200\nfield 0 0 1999 1199 dir=h\nline 100 100 379 139\n";
    // The first entry is null because upperFirst stands in for it; the conditional below must keep
    // picking upperFirst at i == 0, since building a std::string from a null pointer is undefined.
    const char *upper[] = {nullptr, "イ", "ウ"};
    const char *lower[] = {"エ", "オ", "カ"};
    for (int i = 0; i < 3; ++i) {
        const int x = 100 + 100 * i;
        out += "char " + std::to_string(x) + " 100 " + std::to_string(x + 79) + " 139 " +
               (i == 0 ? upperFirst : std::string(upper[i])) + ":900 kind=" + upperKind + "\n";
    }
    out += "line 100 145 379 199\n";
    for (int i = 0; i < 3; ++i) {
        const int x = 100 + 100 * i;
        out += "char " + std::to_string(x) + " 145 " + std::to_string(x + 79) + " 199 " + lower[i] +
               ":900 kind=7\n";
    }
    return out;
}

// Just the size is filled in and the rest stays zero, so a case can turn the page from landscape
// to portrait without touching the card's description.
ImageInfo page(int width, int height) {
    ImageInfo image{};
    image.pict[0].width = width;
    image.pict[0].height = height;
    return image;
}

class RegroupingRun : public Regrouping {
protected:
    // The glyphs' answers: the three boxes of the whole characters.
    void script(int16_t secondDist = 500, const char *codes = "佐藤花") {
        // Must hold exactly three characters, as the loop below reads sjis[0] to sjis[2].
        const std::vector<uint16_t> sjis = postal(codes);
        for (int i = 0; i < 3; ++i) {
            const int x = 100 + 100 * i;
            // Each answer is keyed to the union of an upper and a lower fragment: for i = 1, {200,
            // 100, 279, 199} covers rows 100..139 and 145..199. secondDist goes to the middle
            // glyph alone, so a single poor reading can be tried among two good ones.
            recogniser().answer({x, 100, x + 79, 199},
                                {{{sjis[i], static_cast<int16_t>(i == 1 ? secondDist : 500)}}});
        }
    }
    // Gets the codes by building a throwaway card and reading back each character's first
    // candidate. The text is cut every 3 bytes, so it has to be three characters of three UTF-8
    // bytes each, as kana and kanji are.
    static std::vector<uint16_t> postal(const std::string &utf8Text) {
        auto c = card("card 10 10\nfield 0 0 9 9\nline 0 0 9 9\nchar 0 0 1 1 " +
                      utf8Text.substr(0, 3) + "\nchar 0 0 1 1 " + utf8Text.substr(3, 3) +
                      "\nchar 0 0 1 1 " + utf8Text.substr(6, 3) + "\n");
        std::vector<uint16_t> out;
        for (int i = 0; i < 3; ++i) out.push_back(correctiontest::recgAt(c->fields(), i)->code[0]);
        return out;
    }
};

TEST_F(RegroupingRun, FragmentLinesRebuiltAsOneLine) {
    auto built = card(fragments());
    script();
    ItemList items(built->fields());
    ImageInfo image = page(2000, 1200);
    // The status is 0 here and also when nothing is regrouped, so the text below is what proves
    // the rebuild.
    EXPECT_EQ(regroupSpacedItemsH(items.get(), &image), 0);
    EXPECT_EQ(text(built->fields()), "佐藤花");
    EXPECT_TRUE(segmentsConsistent(items.get()));
    const LINE_FLD *line = built->fields()->Np->Lp->Np;
    EXPECT_EQ(line->box[1], 100);
    EXPECT_EQ(line->box[3], 199);
    // The lines form a ring through their head, so a first line whose Np is the head is the sole
    // line.
    EXPECT_EQ(line->Np, built->fields()->Np->Lp);     // the lower line is gone
    EXPECT_EQ(items.get()->next->next, items.get());  // one item left
}

// Each case changes one condition of the successful run above and expects status 0 with both lines
// as they were.
TEST_F(RegroupingRun, LeftAlone) {
    struct Case {
        const char *name;
        std::string card;
        ImageInfo image;
        int16_t secondDist;
        const char *codes;
        bool vertical;
        std::string after;
    } cases[] = {
        {"portrait page", fragments(), page(1200, 2000), 500, "佐藤花", false, "アイウ|エオカ"},
        {"landscape page, vertical form", fragments(), page(2000, 1200), 500, "佐藤花", true,
         "アイウ|エオカ"},
        {"postal mark of kind 8", fragments("〒", '8'), page(2000, 1200), 500, "佐藤花", false,
         "〒イウ|エオカ"},
        {"a glyph read unsurely", fragments(), page(2000, 1200), 1201, "佐藤花", false,
         "アイウ|エオカ"},
        {"glyphs read as the upper line", fragments(), page(2000, 1200), 500, "アイウ", false,
         "アイウ|エオカ"},
    };
    for (Case &c : cases) {
        // Card, answers and items are made anew for each case, so no case sees what another left
        // behind.
        auto built = card(c.card);
        script(c.secondDist, c.codes);
        ItemList items(built->fields());
        const int status = c.vertical ? regroupSpacedItemsV(items.get(), &c.image)
                                      : regroupSpacedItemsH(items.get(), &c.image);
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(text(built->fields()), c.after) << c.name;
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(RegroupingRun, RefusedCharacterLeavesTheGroup) {
    auto built = card(fragments());
    script();
    ItemList items(built->fields());
    ImageInfo image = page(2000, 1200);
    {
        correctiontest::PoolExhaustion exhausted;
        // A refused character is reported as -1, unlike the 0 of a group left alone, and both
        // fragment lines must survive it.
        EXPECT_EQ(regroupSpacedItemsH(items.get(), &image), -1);
    }
    EXPECT_EQ(text(built->fields()), "アイウ|エオカ");
    EXPECT_TRUE(segmentsConsistent(items.get()));
}
#endif

TEST_F(Regrouping, Geometry) {
    // Starting values that no expected result equals, so an output left unwritten shows up.
    double a = -1, b = -1;
    int32_t gap = -1;
    // 0..9 holds 10 positions and 5..24 holds 20; they share 5..9, so the ratios are 5/10 and
    // 5/20.
    intervalOverlapRatios(0, 9, 5, 24, &a, &b, &gap);
    EXPECT_DOUBLE_EQ(a, 0.5);
    EXPECT_DOUBLE_EQ(b, 0.25);
    EXPECT_EQ(gap, 0);
    intervalOverlapRatios(0, 9, 13, 20, &a, &b, &gap);
    EXPECT_EQ(gap, 3);  // 10, 11, 12 lie between
    EXPECT_EQ(a, 0);
    int32_t r[4] = {10, 10, 20, 20};
    const int32_t o[4] = {5, 15, 25, 18};
    // Each side takes the outer value: the left moves from 10 to 5 and the right from 20 to 25,
    // while the bottom stays 20 because 18 lies inside.
    unionRect(r, o);
    EXPECT_EQ(r[0], 5);
    EXPECT_EQ(r[2], 25);
    EXPECT_EQ(r[3], 20);

    // The character lies outside its own line's box (rows 50..60 against 0..29), in the rows
    // 41..69 between the two rectangles below, and its columns 100..119 fall within both.
    auto built = card(
        "card 1000 1000\nfield 0 0 999 999\nline 0 0 999 29\n"
        "char 100 50 119 60 ・ kind=8\n");
    ItemList items(built->fields());
    const int32_t upper[4] = {90, 0, 200, 40}, lower[4] = {80, 70, 150, 100};
    EXPECT_EQ(isCharInBand(items.get(), upper, lower), 1);
    // Columns 300..400 are clear of the character, so nothing is found.
    const int32_t far[4] = {300, 70, 400, 100};
    EXPECT_EQ(isCharInBand(items.get(), far, far), 0);
}

}  // namespace
