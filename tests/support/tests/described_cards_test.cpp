// The card builder: descriptions to the engine's result lists, and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "described_cards.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

const char *const kCard = R"(# a card of two fields
card 2000 1200
field 100 80 1500 300 dir=h area=100 class=21
line 100 80 1500 180
char 100 80 180 180 山:300 出:900 kind=A step=1 repl=山 rdist=300 pass=5
char 190 80 270 180 田:350 kind=A step=1
line 100 200 900 300
char 100 200 150 300 ０:100 Ｏ:200 ｏ:300 〇:400 Ｑ:500 Ｄ:600 ０:700 口:800 ロ:900 0x8140:1000 kind=U step=-1 repl=０
field 1600 80 1700 1100 dir=v area=101 class=0
line 1600 80 1700 1100
char 1600 80 1700 180 A:10 ｱ:20 －:30 ～:40 kind=7
)";

// What one RECG should hold. Codes are 16 bits wide: a double-byte character fills them, while a
// single-byte one sits in the high byte, so A is 0x4100. Values the description leaves out are
// expected as 0.
struct Char {
    int box[4];
    std::vector<uint16_t> codes;
    std::vector<int16_t> dists;
    uint8_t kind;
    int8_t step;
    uint16_t repl;
    int16_t rdist;
    int16_t pass;
};

// Compares every value with the engine's lists. The lists are circular with a head node that is
// not an entry, so counts leave the head out and a walk ends when it comes back to it.
TEST(DescribedCards, ListsAsWritten) {
    vqtest::DescribedCard card(kCard);
    ASSERT_TRUE(card.ok()) << card.error();
    const FLD *head = card.fields();
    // The card record gives a size, and the head's box keeps the last column and row: 2000 x 1200
    // becomes 1999 and 1199. Field, line and char sides are stored as written.
    EXPECT_EQ(head->Fbox[2], 1999);
    EXPECT_EQ(head->Fbox[3], 1199);
    ASSERT_EQ(countFld(head), 2);

    const FLD *horizontal = head->Np;
    const FLD *vertical = horizontal->Np;
    EXPECT_EQ(std::vector<int>(horizontal->Fbox, horizontal->Fbox + 4),
              (std::vector<int>{100, 80, 1500, 300}));
    EXPECT_EQ(horizontal->mode.letterDir, 0);
    EXPECT_EQ(horizontal->mode.areaType, 100);
    EXPECT_EQ(horizontal->mode.charKind, 21);
    EXPECT_EQ(horizontal->mode.formStyle, 2);  // the rest of the mode record as fmodeInit
    EXPECT_EQ(vertical->mode.letterDir, 1);
    EXPECT_EQ(vertical->mode.areaType, 101);
    EXPECT_EQ(countLineFld(horizontal->Lp), 2);
    EXPECT_EQ(countLineFld(vertical->Lp), 1);

    // In list order across fields and lines. The code 0x824F stands twice in the third entry
    // because repeated candidates are kept, each with its own distance.
    const std::vector<Char> expected = {
        {{100, 80, 180, 180}, {0x8E52, 0x8F6F}, {300, 900}, 'A', 1, 0x8E52, 300, 5},
        {{190, 80, 270, 180}, {0x9363}, {350}, 'A', 1, 0, 0, 0},
        {{100, 200, 150, 300},
         {0x824F, 0x826E, 0x828F, 0x815A, 0x8270, 0x8263, 0x824F, 0x8CFB, 0x838D, 0x8140},
         {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000},
         'U',
         -1,
         0x824F,
         0,
         0},
        {{1600, 80, 1700, 180},
         {0x4100, 0xB100, 0x817C, 0x8160},
         {10, 20, 30, 40},
         '7',
         0,
         0,
         0,
         0},
    };
    // Walk the lists back in order.
    size_t at = 0;
    for (const FLD *f = head->Np; f != head; f = f->Np) {
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            // The inner loop reads through Rrp at once, so a null list has to stop the test here.
            ASSERT_NE(l->Rrp, nullptr);
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                ASSERT_LT(at, expected.size());
                // The index moves on at once, so the messages below count characters from 1.
                const Char &e = expected[at++];
                EXPECT_EQ(std::vector<int>(r->box, r->box + 4), std::vector<int>(e.box, e.box + 4));
                ASSERT_EQ(r->candCount, static_cast<int>(e.codes.size())) << at;
                for (size_t k = 0; k < e.codes.size(); ++k) {
                    EXPECT_EQ(r->code[k], e.codes[k]) << at << " " << k;
                    EXPECT_EQ(r->dist[k], e.dists[k]) << at << " " << k;
                }
                EXPECT_EQ(kindByte(r), e.kind) << at;
                EXPECT_EQ(stepByte(r), e.step) << at;
                EXPECT_EQ(r->outCode, e.repl) << at;
                EXPECT_EQ(r->score, e.rdist) << at;
                EXPECT_EQ(r->PASS, e.pass) << at;
            }
        }
    }
    // The check inside the loop catches too many characters; this one catches too few.
    EXPECT_EQ(at, expected.size());
}

// rrp=none leaves the list pointer null, whereas a line without chars still gets a list, which is
// empty. The description also shows that a card record is not required.
TEST(DescribedCards, LinesWithAndWithoutACharacterList) {
    vqtest::DescribedCard card("field 0 0 9 9\nline 0 0 9 4 rrp=none\nline 0 5 9 9\n");
    ASSERT_TRUE(card.ok()) << card.error();
    const LINE_FLD *first = card.fields()->Np->Lp->Np;
    EXPECT_EQ(first->Rrp, nullptr);
    ASSERT_NE(first->Np->Rrp, nullptr);
    EXPECT_EQ(countRecg(first->Np->Rrp), 0);
}

// Compares two generated texts rather than the text with kCard, whose comment and layout need not
// survive. The searches before that pin some of the output, since a loss common to both passes
// would leave the two texts equal.
TEST(DescribedCards, ADescriptionReadsBackTheSame) {
    vqtest::DescribedCard card(kCard);
    ASSERT_TRUE(card.ok()) << card.error();
    const std::string text = vqtest::describeCard(card.fields());
    EXPECT_NE(text.find("char 1600 80 1700 180 A:10 ｱ:20 －:30 ～:40 kind=7"), std::string::npos)
        << text;
    // This code is expected back in its hexadecimal form, not as a character.
    EXPECT_NE(text.find("0x8140:1000"), std::string::npos) << text;
    vqtest::DescribedCard again(text);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(vqtest::describeCard(again.fields()), text);
}

TEST(DescribedCards, FaultsNameTheirLine) {
    struct Case {
        const char *description;
        const char *error;
    };
    // The first case uses a wave dash that looks like the ～ in kCard but is another Unicode
    // character; only the one in kCard has a code, 0x8160.
    const Case cases[] = {
        {"field 0 0 9 9\nline 0 0 9 9\nchar 0 0 1 1 〜:100\n",
         "line 3: \"〜\" has no code in code page 932"},
        {"field 0 0 9 9\nline 0 0 9 9\nchar 0 0 1 1 ab\n", "line 3: \"ab\" is not one character"},
        {"line 0 0 9 9\n", "line 1: a line before any field"},
        {"field 0 0 9 9\nchar 0 0 1 1 a\n", "line 2: a char before any line"},
        {"field 0 0 9 9\nline 0 0 9 9 rrp=none\nchar 0 0 1 1 a\n",
         "line 3: a char on a line without a character list"},
        {"field 0 0 9\n", "line 1: field needs its left, top, right and bottom"},
        {"field 0 0 9 x\n", "line 1: a side \"x\" is not a number"},
        {"field 0 0 9 9 dir=q\n", "line 1: dir \"q\" is not a number"},
        {"field 0 0 9 9\nline 0 0 9 9\nchar 0 0 1 1 a b c d e f g h i j k\n",
         "line 3: more than 10 candidates"},
        {"field 0 0 9 9\nline 0 0 9 9\nchar 0 0 1 1 a step=200\n", "line 3: step \"200\""},
        {"field 0 0 9 9\nline 0 0 9 9\nchar 0 0 1 1 0x1FFFF\n",
         "line 3: \"0x1FFFF\" is not a code"},
        {"card 10\n", "line 1: card needs its width and height"},
        {"\n\nbox 1 2 3 4\n", "line 3: unknown record \"box\""},
    };
    for (const Case &c : cases) {
        std::string error;
        FLD *head = vqtest::buildDescribedCard(c.description, &error);
        EXPECT_EQ(head, nullptr) << c.description;
        // Only the start of the message is compared, so it may go on after the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // head is null when the case passes; the call matters when a description is wrongly
        // accepted, as EXPECT_EQ lets the test go on.
        freeFldList(&head);
    }
    // A description without records gives no list either, but it is not an error: the old message
    // must be cleared, which tells the two outcomes apart.
    std::string error = "old";
    EXPECT_EQ(vqtest::buildDescribedCard("# nothing\n\n", &error), nullptr);
    EXPECT_EQ(error, "");
}

#ifdef VQ_FAULT_INJECTION
TEST(DescribedCards, NoNodeGivesAnError) {
    freeAllNodePools();
    initNodePools();
    vktalloc9FailAfter(0);
    std::string error;
    FLD *head = vqtest::buildDescribedCard(kCard, &error);
    // Set back before the checks, so that a failing check cannot leave allocations refused for
    // later cases.
    vktalloc9FailAfter(-1);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(error, "line 2: no field node");
    freeAllNodePools();
}
#endif

}  // namespace
