// The working copy of a card (items, lines, characters, candidates) and the per-card state.
#include <gtest/gtest.h>

#include "described_cards.h"
#include "dictionary_fixtures.h"
#include "sel_records.h"
#include "select_context.h"
#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

using wqtest::code;

// Two fields; lines without a character list, with an empty one, with characters, and a line
// and a character whose rectangles are all zero.
const char *const kSelItemsCard = R"(
card 1000 600
field 10 10 90 500 dir=v class=21
line 10 10 40 200 rrp=none
line 50 10 80 200
line 0 0 0 0
char 0 0 10 10 東:100
line 10 210 40 400
char 10 210 40 240 山:500 出:900 凹:1200 kind=A step=2
char 0 0 0 0 x:1
char 10 250 40 280 田:600 kind=7
field 100 10 900 80 dir=h class=0
line 100 10 900 40
char 100 10 130 40 ０:100 Ｏ:200 Ｑ:300 ｏ:400 Ｄ:500 ０:600 Ｃ:700 口:800 〇:900 ロ:1000 kind=U step=-1
)";

TEST(SelItems, OneItemPerLineWithCharacters) {
    vqtest::DescribedCard card(kSelItemsCard);
    ASSERT_TRUE(card.ok()) << card.error();
    // Five lines are described and two drop out: the one without a character list, and the one
    // whose rectangle is all zero although it holds 東. An empty list still counts, so 5 - 2 = 3.
    EXPECT_EQ(wqs::countRecgLines(card.fields()), 3);
    wqs::SEL_ITEM *items = nullptr;
    int count = -1;
    ASSERT_EQ(wqs::buildSelItems(card.fields(), &items, &count), 1);
    ASSERT_EQ(count, 3);

    // The empty line: an item without characters.
    EXPECT_EQ(items[0].fieldClass, 21);
    // The field's direction is carried on the line record: dir=v arrives as 1, dir=h as 0.
    EXPECT_EQ(items[0].line->dir, 1);
    EXPECT_EQ(items[0].line->count, 0);
    // Even with a count of 0 the array exists, because chars[count] must be readable as a zero
    // character; here that is chars[0].
    ASSERT_NE(items[0].line->chars, nullptr);
    EXPECT_EQ(items[0].line->chars[0].candCount, 0);
    ASSERT_NE(items[0].lineKind, nullptr);
    EXPECT_EQ(*items[0].lineKind, 0);

    // The zero-box character is skipped: characters 0 and 1 are 山 and 田.
    const wqs::SEL_LINE &two = *items[1].line;
    ASSERT_EQ(two.count, 2);
    const wqs::SEL_CHAR &yama = two.chars[0];
    EXPECT_EQ(yama.candCount, 3);
    // The kind is kept as the character written in the card, so kind=7 further down gives '7' and
    // not the number 7.
    EXPECT_EQ(yama.kind, 'A');
    EXPECT_EQ(yama.nearCount, 0);
    const char *cands[] = {"山", "出", "凹"};
    const int dists[] = {500, 900, 1200};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(yama.cand[k].code, code(cands[k]));
        EXPECT_EQ(wqtest::utf8(yama.cand[k].str), cands[k]);
        EXPECT_EQ(yama.cand[k].dist, dists[k]);
        EXPECT_EQ(yama.cand[k].repl, 0);
    }
    // This character fills slots 0 to 2 of its ten, so 3 to 9 must be zero in code, distance,
    // replacement and text.
    for (int k = 3; k < 10; ++k) {
        const wqs::SEL_CAND &c = yama.cand[k];
        EXPECT_TRUE(c.code == 0 && c.dist == 0 && c.repl == 0 && c.str[0] == 0) << k;
    }
    EXPECT_EQ(two.chars[1].cand[0].code, code("田"));
    EXPECT_EQ(two.chars[1].kind, '7');
    EXPECT_EQ(two.chars[2].candCount, 0);  // the zero character behind the last

    const wqs::SEL_ITEM &three = items[2];
    EXPECT_EQ(three.fieldClass, 0);
    EXPECT_EQ(three.line->dir, 0);
    ASSERT_EQ(three.line->count, 1);
    // Ten candidates fill the array completely: the tenth, ロ with distance 1000, sits in slot 9
    // and no zero slot follows it.
    EXPECT_EQ(three.line->chars[0].candCount, 10);
    EXPECT_EQ(three.line->chars[0].kind, 'U');
    EXPECT_EQ(three.line->chars[0].cand[9].code, code("ロ"));
    EXPECT_EQ(three.line->chars[0].cand[9].dist, 1000);

    // The array ends with a zero item.
    EXPECT_EQ(items[3].line, nullptr);
    EXPECT_EQ(items[3].lineKind, nullptr);
    wqs::freeSelItems(items, count);
}

TEST(SelItems, NothingToCopy) {
    // A non-null marker that is not dereferenced here: it shows that the build overwrites the
    // pointer with null when there are no fields. Having nothing to copy is no error, so the
    // status is still 1.
    wqs::SEL_ITEM *items = reinterpret_cast<wqs::SEL_ITEM *>(1);
    int count = -1;
    EXPECT_EQ(wqs::buildSelItems(nullptr, &items, &count), 1);
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(count, 0);
    vqtest::DescribedCard noLines("card 100 100\nfield 0 0 99 99\nline 0 0 9 9 rrp=none\n");
    ASSERT_TRUE(noLines.ok()) << noLines.error();
    EXPECT_EQ(wqs::buildSelItems(noLines.fields(), &items, &count), 1);
    EXPECT_EQ(count, 0);
    vqtest::DescribedCard noFields("card 100 100\n");
    ASSERT_TRUE(noFields.ok()) << noFields.error();
    EXPECT_EQ(wqs::buildSelItems(noFields.fields(), &items, &count), 1);
    EXPECT_EQ(count, 0);
    // Both releases have to accept null, so a caller can release whatever a build handed back
    // without testing it first.
    wqs::freeSelItems(nullptr, 0);
    wqs::freeSelLineArrays(nullptr);
}

TEST(SelItems, LineArrays) {
    wqs::SEL_LINE line;
    wqs::initSelLine(&line);
    EXPECT_EQ(line.count, 0);
    EXPECT_EQ(line.chars, nullptr);
    // Three characters for a count of 2 leave room for the zero character at chars[count].
    line.chars = static_cast<wqs::SEL_CHAR *>(CALLOC(3, sizeof(wqs::SEL_CHAR)));
    line.count = 2;
    // The line itself lives on the stack, so only the array it points to may be released. Pointer
    // and count must go back to their start values, or the line would still refer to freed memory.
    wqs::freeSelLineArrays(&line);
    EXPECT_EQ(line.chars, nullptr);
    EXPECT_EQ(line.count, 0);
}

#ifdef VQ_FAULT_INJECTION
TEST(SelItems, EveryRefusedAllocationGivesMinus111AndReleasesTheRest) {
    vqtest::DescribedCard card(kSelItemsCard);
    ASSERT_TRUE(card.ok()) << card.error();
    int refusals = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        20, 1,
        [&] {
            wqs::SEL_ITEM *items = nullptr;
            int count = 0;
            const int s = wqs::buildSelItems(card.fields(), &items, &count);
            // Only a successful build leaves something to release. After a refusal the build has
            // freed its own records and must hand back null and 0, which the next line checks.
            if (s == 1) wqs::freeSelItems(items, count);
            EXPECT_TRUE(s == 1 || (items == nullptr && count == 0));
            return static_cast<int16_t>(s);
        },
        [&](int16_t s, long at) {
            EXPECT_EQ(s, -111) << at;
            ++refusals;
        });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(refusals, 10);  // the array, then three records for each of three items
}
#endif

TEST(CardState, ResetGivesTheStartValues) {
    using Field = uint8_t wqs::CardState::*;
    const Field fields[] = {&wqs::CardState::postalPending,    &wqs::CardState::postalFromDigits,
                            &wqs::CardState::postalSeen,       &wqs::CardState::addressSeen,
                            &wqs::CardState::telSeen,          &wqs::CardState::faxSeen,
                            &wqs::CardState::secondPostal,     &wqs::CardState::secondAddress,
                            &wqs::CardState::secondTel,        &wqs::CardState::secondFax,
                            &wqs::CardState::companyFormState, &wqs::CardState::departmentSeen};
    // Each member is one byte, so the twelve pointers listed must equal the size of the structure.
    // A flag added to CardState without an entry here stops the compilation instead of going
    // untested.
    static_assert(sizeof fields / sizeof fields[0] == sizeof(wqs::CardState));
    wqs::CardState &state = wqs::context().card;
    // Any value but 0 would do: it makes sure that the zeros found after the reset were written by
    // it.
    for (Field f : fields) state.*f = 2;
    EXPECT_EQ(wqs::resetCardState(), 1);
    for (Field f : fields) EXPECT_EQ(state.*f, 0);
}

TEST(CardState, LinePositionsStartUnknown) {
    wqs::LineState &line = wqs::context().line;
    line.postcodeCount = 3;
    line.titleSuffixLength = 4;
    wqs::resetLineState();
    // Positions go back to -1 rather than 0, since 0 could be read as the start of the line; the
    // count and the length below go back to 0.
    for (int p : {line.prefectureEnd, line.cityEnd, line.townEnd, line.streetStart, line.streetEnd,
                  line.postalLabelStart, line.postalStart, line.postalEnd}) {
        EXPECT_EQ(p, -1);
    }
    EXPECT_EQ(line.postcodeCount, 0);
    EXPECT_EQ(line.titleSuffixLength, 0);
}

}  // namespace
