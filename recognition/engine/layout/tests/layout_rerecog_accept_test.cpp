// Which re-recognised characters take the place of the card's: run matching, the acceptance
// rules of both routines, the ※ splice and the closing deletion, on cards written as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "described_cards.h"
#include "enomen.h"
#include "layout/rerecog_stage.h"
#include "test_lists.h"

namespace {

using vqtest::DescribedCard;

// The first codes of a list's characters, field by field and line by line, as UTF-8 text
// rendered through the card description (one "char" record a character).
std::vector<std::string> firstCodes(const FLD *list) {
    // The lists are rings closed by a head node that holds no data, so each walk starts at
    // head->Np and ends on coming back to the head. Fields without lines and lines without an Rrp
    // list are passed over, and a null list gives no codes.
    std::vector<std::string> out;
    if (list == nullptr) return out;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                // Four hex digits and the terminator need five bytes; 0x828D becomes "828D".
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "%04X", r->code[0]);
                out.emplace_back(buffer);
            }
        }
    }
    return out;
}

// Follows the first links without checks, so the list must hold at least one field with one line
// and one character.
const RECG *firstChar(const FLD *list) {
    return list->Np->Lp->Np->Rrp->Np;
}

using Routine = int (*)(FLD *, FLD *);
struct RoutineRow {
    const char *name;
    Routine run;
};
// Tests that loop over this table hold both routines to the same expectations; where the two
// differ, a test carries one expected value for each.
const RoutineRow kRoutines[] = {{"acceptBetterRecgs", acceptBetterRecgs},
                                {"acceptBetterRecgsY", acceptBetterRecgsY}};

// A card of one horizontal line 10 .. 40 high holding the given char records.
std::string card(const std::string &chars) {
    // Empty chars are allowed: the line is then described without a character, which is how a test
    // offers nothing to accept.
    return "card 400 100\nfield 0 0 399 99 dir=h\nline 0 10 399 40\n" + chars;
}

// The pool scope is a fixture member, so it exists before the cards a test body creates and
// outlives them; their nodes go back while the scope still stands.
class AcceptTest : public testing::Test {
protected:
    enginetest::PoolScope pools_;
};

// The limit is strict: a base mean of 400 gives way to the new 350, a base mean of exactly 300
// stays. The right edges 31 and 30 also show that a run still matches when its ends differ by one
// pixel.
TEST_F(AcceptTest, OneNewCharacterReplacesTwoOnlyWhenTheBaseMeanIsAbove300) {
    // ｍ over ｒ ｎ: the same left edge, right edges 31 and 30.
    struct Row {
        int baseDist;
        bool replaced;
    };
    for (const RoutineRow &routine : kRoutines) {
        for (const Row row : {Row{400, true}, Row{300, false}}) {
            SCOPED_TRACE(std::string(routine.name) + " base " + std::to_string(row.baseDist));
            const std::string d = std::to_string(row.baseDist);
            DescribedCard base(card("char 10 10 19 40 ｒ:" + d + "\nchar 20 10 30 40 ｎ:" + d));
            DescribedCard fresh(card("char 10 10 31 40 ｍ:350"));
            ASSERT_TRUE(base.ok() && fresh.ok()) << base.error() << fresh.error();
            routine.run(base.fields(), fresh.fields());
            if (row.replaced) {
                EXPECT_EQ(firstCodes(base.fields()), std::vector<std::string>{"828D"});
                // An exchange is a swap: the two displaced characters move into the fresh card's
                // line instead of being freed.
                EXPECT_EQ(firstCodes(fresh.fields()), (std::vector<std::string>{"8292", "828E"}));
                EXPECT_EQ(firstChar(base.fields())->score, 350);  // the new run's mean
            } else {
                EXPECT_EQ(firstCodes(base.fields()), (std::vector<std::string>{"8292", "828E"}));
            }
        }
    }
}

// In each row the new distance is lower than the base's, so distance alone would let it in; what
// keeps the base is the pair of characters or the kind. The row of the minus is the one where the
// two routines part.
TEST_F(AcceptTest, ProtectedBaseCharacters) {
    struct Row {
        const char *base, *fresh;
        bool changedByAccept, changedByY;
    };
    const Row rows[] = {
        // A digit of an O-group kind is never read as a letter.
        {"char 10 10 30 40 ０:900 kind=U", "char 10 10 30 40 Ｏ:100", false, false},
        // A minus of an O-group kind is protected by the 'Y' routine only.
        {"char 10 10 30 40 －:500 kind=U", "char 10 10 30 40 ＿:200", true, false},
        // A capital over its small form, ＠ and ！ keep the base.
        {"char 10 10 30 40 ｃ:900", "char 10 10 30 40 Ｃ:100", false, false},
        {"char 10 10 30 40 ＠:900", "char 10 10 30 40 ａ:100", false, false},
        {"char 10 10 30 40 ｌ:900", "char 10 10 30 40 ！:100", false, false},
    };
    for (const Row &row : rows) {
        for (const RoutineRow &routine : kRoutines) {
            SCOPED_TRACE(std::string(routine.name) + " " + row.base + " / " + row.fresh);
            DescribedCard base(card(row.base));
            DescribedCard fresh(card(row.fresh));
            ASSERT_TRUE(base.ok() && fresh.ok()) << base.error() << fresh.error();
            // The code is copied out before the run and the first character is looked up again
            // afterwards, because a swap puts another node in that place.
            const uint16_t before = firstChar(base.fields())->code[0];
            routine.run(base.fields(), fresh.fields());
            const bool changed = firstChar(base.fields())->code[0] != before;
            const bool expected =
                routine.run == acceptBetterRecgs ? row.changedByAccept : row.changedByY;
            EXPECT_EQ(changed, expected);
        }
    }
}

// Right edges of 30 and 32 still count as the same extent, so the base node is kept and updated. ｂ
// was its second candidate at 500; it moves to the front with the new distance 300, and ｈ, at 301,
// drops to second place. One point of distance is enough to win.
TEST_F(AcceptTest, SameExtentTakesTheNewCodeFirstWithItsDistanceAndRightEdge) {
    DescribedCard base(card("char 10 10 30 40 ｈ:301 ｂ:500"));
    DescribedCard fresh(card("char 10 10 32 40 ｂ:300"));
    ASSERT_TRUE(base.ok() && fresh.ok());
    acceptBetterRecgs(base.fields(), fresh.fields());
    const RECG *d = firstChar(base.fields());
    EXPECT_EQ(d->code[0], 0x8282);  // ｂ
    EXPECT_EQ(d->code[1], 0x8288);  // ｈ
    EXPECT_EQ(d->dist[0], 300);
    EXPECT_EQ(d->box[2], 32);
    EXPECT_EQ(countRecg(base.fields()->Np->Lp->Np->Rrp), 1);
    EXPECT_EQ(countRecg(fresh.fields()->Np->Lp->Np->Rrp), 1);  // nothing exchanged
}

// ｍ spans 10 to 35, exactly the extent of ｒ, the blank and ｎ together, and its 100 is far below
// their 900. The blank inside the run is what prevents the match.
TEST_F(AcceptTest, RunsCrossingABlankMatchNothingAndChangeNothing) {
    const std::string chars =
        "char 10 10 19 40 ｒ:900\nchar 20 10 25 40 　:900\n"
        "char 26 10 35 40 ｎ:900";
    for (const RoutineRow &routine : kRoutines) {
        SCOPED_TRACE(routine.name);
        DescribedCard base(card(chars));
        DescribedCard fresh(card("char 10 10 35 40 ｍ:100"));
        ASSERT_TRUE(base.ok() && fresh.ok());
        RECG *ne = nullptr, *bs = nullptr, *be = nullptr;
        RECG *n = fresh.fields()->Np->Lp->Np->Rrp->Np;
        // Both matchers are asked directly before the routines run, which tells a failed match
        // from a match that an acceptance rule turned down.
        EXPECT_EQ(matchRecgSpanInFlds(base.fields(), n, &ne, &bs, &be), 0);
        EXPECT_EQ(matchRecgSpanByCorner(base.fields(), n, &ne, &bs, &be), 0);
        const std::string before = vqtest::describeCard(base.fields());
        routine.run(base.fields(), fresh.fields());
        EXPECT_EQ(vqtest::describeCard(base.fields()), before);
    }
}

// The fresh card is empty, so a change can come only from the closing deletion. The box 15 .. 20
// lies within 10 .. 40 and is removed at pass 0, leaving two characters; at pass 5 all three stay.
TEST_F(AcceptTest, ACharacterInsideAnotherIsDeletedUnlessItsPassIs5) {
    for (const int pass : {0, 5}) {
        SCOPED_TRACE(pass);
        DescribedCard base(card("char 10 10 40 40 ｍ:100\nchar 15 15 20 20 ．:100 pass=" +
                                std::to_string(pass) + "\nchar 50 10 60 40 ｎ:100"));
        DescribedCard fresh(card(""));
        ASSERT_TRUE(base.ok() && fresh.ok());
        // The result is 1 for both passes, so it does not tell whether a character was deleted.
        EXPECT_EQ(acceptBetterRecgs(base.fields(), fresh.fields()), 1);
        EXPECT_EQ(countRecg(base.fields()->Np->Lp->Np->Rrp), pass == 5 ? 3 : 2);
        // acceptBetterRecgsY deletes nothing.
        DescribedCard again(card("char 10 10 40 40 ｍ:100\nchar 15 15 20 20 ．:100"));
        DescribedCard none(card(""));
        EXPECT_EQ(acceptBetterRecgsY(again.fields(), none.fields()), 0);
        EXPECT_EQ(countRecg(again.fields()->Np->Lp->Np->Rrp), 2);
    }
}

// A sum kept in 16 bits would wrap to 39000 - 65536 = -26536, a mean near -884. The new character
// at 1000 would then look worse than the base and be refused.
TEST_F(AcceptTest, ALongBaseRunKeepsItsMeanWithoutWrapping) {
    // 30 characters at 1300: the sum 39000 does not fit 16 bits; the mean stays 1300.
    std::string chars;
    // The characters lie edge to edge, ten pixels each; the last runs from 300 to 309, where the
    // new character ends too.
    for (int i = 0; i < 30; ++i) {
        const int left = 10 + 10 * i;
        chars +=
            "char " + std::to_string(left) + " 10 " + std::to_string(left + 9) + " 40 ａ:1300\n";
    }
    DescribedCard base(card(chars));
    DescribedCard fresh(card("char 10 10 309 40 ｍ:1000"));
    ASSERT_TRUE(base.ok() && fresh.ok()) << base.error();
    acceptBetterRecgs(base.fields(), fresh.fields());
    EXPECT_EQ(firstCodes(base.fields()), std::vector<std::string>{"828D"});
    EXPECT_EQ(countRecg(fresh.fields()->Np->Lp->Np->Rrp), 30);
}

// Two new characters take the place of ｈ. Each gets the run's mean, (100 + 200) / 2 = 150, as its
// score rather than its own distance, while kind and step come from the character replaced. With
// the untouched ｘ the line holds three.
TEST_F(AcceptTest, NewRunsCarryTheBaseKindAndStepAndTheirMean) {
    DescribedCard base(card("char 10 10 30 40 ｈ:900 kind=Q step=3\nchar 40 10 50 40 ｘ:900"));
    DescribedCard fresh(card("char 10 10 19 40 ｂ:100\nchar 20 10 30 40 ｉ:200"));
    ASSERT_TRUE(base.ok() && fresh.ok());
    acceptBetterRecgs(base.fields(), fresh.fields());
    const RECG *a = firstChar(base.fields());
    ASSERT_EQ(countRecg(base.fields()->Np->Lp->Np->Rrp), 3);
    // Just the first two nodes are new; the third is the base's ｘ and carries none of these
    // values.
    for (const RECG *r : std::vector<const RECG *>{a, a->Np}) {
        EXPECT_EQ(kindByte(r), 'Q');
        EXPECT_EQ(stepByte(r), 3);
        EXPECT_EQ(r->score, 150);
        EXPECT_EQ(r->outCode, r->code[0]);
    }
}

// ※ covers 10 to 29 and changes places with ａ and ｂ. ｄ matches ｃ and is far better, 100 against
// 500, yet stays where it is because its run holds no mark. The space 31 .. 32 is two pixels wide
// and goes; the one at 34 .. 36 is three wide and stays in the fresh line.
TEST_F(AcceptTest, SpliceExchangesOnlyMarkRunsAndDropsNarrowSpaces) {
    // The new line is 31 high: a full-width space narrower than 3 goes, one of 3 stays.
    DescribedCard base(
        card("char 10 10 19 40 ａ:500\nchar 20 10 29 40 ｂ:500\n"
             "char 40 10 49 40 ｃ:500"));
    DescribedCard fresh(
        card("char 10 10 29 40 ※:900\nchar 31 10 32 40 　:0\n"
             "char 34 10 36 40 　:0\nchar 40 10 49 40 ｄ:100"));
    ASSERT_TRUE(base.ok() && fresh.ok());
    // The result is 0 even though a run was exchanged, so it cannot be read as a count of changes.
    EXPECT_EQ(spliceRerecognizedRecgs(base.fields(), fresh.fields()), 0);
    EXPECT_EQ(firstCodes(base.fields()), (std::vector<std::string>{"81A6", "8283"}));
    EXPECT_EQ(firstCodes(fresh.fields()),
              (std::vector<std::string>{"8281", "8282", "8140", "8284"}));
}

// Edges are inclusive. The rectangle starts at 20, where ａ ends and ｃ begins, while ｂ ends at 19,
// one pixel short. ａ comes first in the list but sits in a vertical field, which the search passes
// over, so ｃ is the answer.
TEST_F(AcceptTest, FindsTheFirstCharacterTouchingARectangle) {
    DescribedCard base(
        "card 400 100\nfield 0 0 99 99 dir=v\nline 0 0 99 99\n"
        "char 0 0 20 20 ａ\nfield 0 0 399 99 dir=h\nline 0 10 399 40\n"
        "char 10 10 19 40 ｂ\nchar 20 10 29 40 ｃ");
    ASSERT_TRUE(base.ok()) << base.error();
    const int32_t touching[4] = {20, 20, 50, 50};  // touches ａ of the vertical field too
    const RECG *r = findRecgInFldsByBox(base.fields(), touching);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->code[0], 0x8283);
    // One pixel beyond ｃ on both axes: its right edge is 29 and its bottom 40.
    const int32_t apart[4] = {30, 41, 50, 50};
    EXPECT_EQ(findRecgInFldsByBox(base.fields(), apart), nullptr);
}

}  // namespace
