// The per-kind geometry table and the rules built on it: instances, readings beside a name,
// the name extended by neighbouring kanji and a title's last character.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "card_items.h"
#include "described_cards.h"
#include "enomen_kinds.h"
#include "kind_geometry.h"
#include "kind_tables.h"
#include "sel_records.h"

namespace {

using GeometryCard = wqtest::ItemCard;

const wqs::KIND_STAT &stat(int kind) {
    return wqs::kindStatTable()[wqs::kindIndex(kind)];
}

// count characters of one code in a row from x, each w wide and gap apart.
std::string row(int x, int top, int bottom, int count, int w, int gap, const char *code,
                const char *extra) {
    std::ostringstream d;
    for (int i = 0; i < count; ++i) {
        const int left = x + i * (w + gap);
        d << "char " << left << " " << top << " " << left + w - 1 << " " << bottom << " " << code
          << ":100 " << extra << "\n";
    }
    return d.str();
}

TEST(KindGeometry, InstancesByStepAndMedians) {
    GeometryCard card(
        "card 2000 2000\n"
        "field 10 10 1990 1990 dir=h\n"
        "line 10 100 1000 140\n" +
        row(100, 100, 139, 10, 30, 4, "１", "kind=U step=1") + "line 10 200 1000 240\n" +
        row(100, 200, 239, 3, 30, 6, "２", "kind=U step=2") +
        row(400, 200, 239, 1, 20, 0, "Ａ", "kind=C step=1") +
        row(600, 200, 239, 1, 20, 0, "Ｂ", "kind=E step=1") +
        row(700, 200, 239, 1, 20, 0, "Ｂ", "kind=E step=1"));
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(wqs::collectKindGeometry(card.head(), card.items(), wqs::kindStatTable()), 1);
    const wqs::KIND_STAT &u = stat('U');
    EXPECT_EQ(u.kind, 'U');
    EXPECT_EQ(u.count[0], 10);
    EXPECT_EQ(u.step[0], 1);
    EXPECT_EQ(u.count[1], 3);
    EXPECT_EQ(u.step[1], 2);
    EXPECT_EQ(u.box[1][0], 100);
    EXPECT_EQ(u.box[1][2], 100 + 2 * 36 + 29);
    EXPECT_DOUBLE_EQ(u.medW[0], 30);
    EXPECT_DOUBLE_EQ(u.medH[0], 40);
    EXPECT_DOUBLE_EQ(u.medGap[0], 4);
    EXPECT_DOUBLE_EQ(u.medGap[1], 6);
    EXPECT_EQ(u.count[2], 0);
    EXPECT_EQ(u.box[2][0], wqs::kEmptyEdge);
    // One character: gap 0; two: the one gap between them.
    EXPECT_DOUBLE_EQ(stat('C').medGap[0], 0);
    EXPECT_EQ(stat('E').count[0], 2);
    EXPECT_DOUBLE_EQ(stat('E').medGap[0], 700 - 619 - 1);
    // No field: nothing to measure.
    GeometryCard empty("card 100 100\n");
    EXPECT_EQ(wqs::collectKindGeometry(empty.head(), empty.items(), wqs::kindStatTable()), 0);
}

TEST(KindGeometry, InstanceStopsAt256) {
    GeometryCard card(
        "card 4000 2000\n"
        "field 10 10 3990 1990 dir=h\n"
        "line 10 100 3900 140\n" +
        row(10, 100, 139, 300, 8, 2, "Ａ", "kind=C step=1") +
        row(3100, 100, 139, 1, 8, 2, "１", "kind=U step=1"));
    ASSERT_TRUE(card.ok()) << card.error();
    ASSERT_EQ(wqs::collectKindGeometry(card.head(), card.items(), wqs::kindStatTable()), 1);
    EXPECT_EQ(stat('C').count[0], 256);
    // The 257th character ended the line: the number after it was not recorded.
    EXPECT_EQ(stat('U').count[0], 0);
}

TEST(KindGeometry, AssignInstance) {
    GeometryCard card(
        "card 2000 2000\n"
        "field 10 10 1990 1990 dir=h\n"
        "line 10 100 1000 140\n" +
        row(100, 100, 139, 8, 30, 4, "１", "kind=O step=1") + "line 10 300 1000 340\n" +
        row(100, 300, 339, 7, 30, 4, "２", "kind=V step=1"));
    ASSERT_TRUE(card.ok()) << card.error();
    wqs::KIND_STAT *table = wqs::kindStatTable();
    ASSERT_EQ(wqs::collectKindGeometry(card.head(), card.items(), table), 1);
    const wqs::KIND_STAT before = stat('A');
    const int32_t next[4] = {372, 100, 401, 139};
    EXPECT_EQ(wqs::assignKindInstance(table, next, 'A', 0), 1);
    EXPECT_EQ(std::memcmp(&before, &stat('A'), sizeof before), 0);
    EXPECT_EQ(wqs::assignKindInstance(table, next, 'W', 0), 1);  // no instance of the kind
    EXPECT_EQ(wqs::assignKindInstance(table, next, '@', 0), -1);
    // A postcode instance of eight characters takes no more; a fax number one more.
    EXPECT_EQ(wqs::assignKindInstance(table, next, 'O', 0), -1);
    const int32_t fax[4] = {338, 300, 367, 339};
    EXPECT_EQ(wqs::assignKindInstance(table, fax, 'V', 0), 1);
    EXPECT_EQ(stat('V').count[0], 8);
    EXPECT_EQ(stat('V').box[0][2], 367);
    // Far away on another row: no instance.
    const int32_t far[4] = {1500, 900, 1529, 939};
    EXPECT_EQ(wqs::assignKindInstance(table, far, 'V', 0), -1);
}

// A horizontal name 山田 (last) 太 (first) with characters around it.
std::string nameCard(const std::string &above, const std::string &after) {
    return "card 2000 2000\n"
           "field 10 10 1990 1990 dir=h\n"
           "line 10 100 1000 120\n" +
           above +
           "line 10 130 1000 170\n"
           "char 200 130 239 169 山:100 kind=A step=1\n"
           "char 242 130 281 169 田:100 kind=A step=1\n"
           "char 330 130 369 169 太:100 kind=B step=1\n" +
           after;
}

TEST(KindGeometry, ReadingsByPosition) {
    const std::string above = row(200, 100, 119, 2, 20, 2, "や", "kind=7");
    GeometryCard card(nameCard(above, ""));
    ASSERT_TRUE(card.ok()) << card.error();
    wqs::KIND_STAT *table = wqs::kindStatTable();
    ASSERT_EQ(wqs::collectKindGeometry(card.head(), card.items(), table), 1);
    // The name's RECGs are handed to the SEL_CHARs.
    EXPECT_EQ(kindByte(card.recg(1, 0)), '7');
    EXPECT_EQ(card.selChar(1, 0).kind, 'A');
    EXPECT_EQ(stat('A').count[0], 2);
    EXPECT_EQ(stat('A').step[0], 1);
    uint8_t out = '7';
    EXPECT_EQ(
        wqs::guessReadingByPosition(&card.selChar(0, 0), table, card.recg(0, 0)->box, &out, 0), 1);
    EXPECT_EQ(out, 'a');
    EXPECT_EQ(wqs::spreadReadingKind(card.recg(0, 0), 'a', card.items()[0].line, 0), 0);
    EXPECT_EQ(card.selChar(0, 1).kind, 'a');
    // Too far above (0.6 of the name's height is 24 pixels): nothing.
    const int32_t high[4] = {200, 60, 219, 79};
    out = '7';
    wqs::guessReadingByPosition(&card.selChar(0, 0), table, high, &out, 0);
    EXPECT_EQ(out, '7');
    // A Latin letter above the last name is its Latin form while the card has none.
    wqs::SEL_CHAR letter = card.selChar(0, 0);
    letter.cand[0].code = 0x8278;  // Ｙ
    letter.cand[0].str[0] = '\x82';
    letter.cand[0].str[1] = '\x78';
    out = '7';
    wqs::guessReadingByPosition(&letter, table, card.recg(0, 0)->box, &out, 0);
    EXPECT_EQ(out, 'd');
    table[wqs::kindIndex('d')].count[0] = 1;
    out = '7';
    wqs::guessReadingByPosition(&letter, table, card.recg(0, 0)->box, &out, 0);
    EXPECT_EQ(out, '7');
}

TEST(KindGeometry, KanaReadingWithdrawnOnAMixedLine) {
    const std::string above =
        row(200, 100, 119, 2, 20, 2, "や", "kind=7") + row(300, 100, 119, 1, 20, 2, "Ａ", "kind=7");
    GeometryCard card(nameCard(above, ""));
    ASSERT_TRUE(card.ok()) << card.error();
    card.selChar(0, 0).kind = 'a';
    EXPECT_EQ(wqs::spreadReadingKind(card.recg(0, 0), 'a', card.items()[0].line, 0), -1);
    EXPECT_EQ(card.selChar(0, 0).kind, '7');
}

TEST(KindGeometry, NameExtendedAndReadingsPlaced) {
    const std::string above = row(200, 100, 119, 2, 20, 2, "や", "kind=7");
    GeometryCard card(nameCard(above, "char 372 130 411 169 郎:100 kind=7\n"));
    ASSERT_TRUE(card.ok()) << card.error();
    wqs::KIND_STAT *table = wqs::kindStatTable();
    ASSERT_EQ(wqs::collectKindGeometry(card.head(), card.items(), table), 1);
    EXPECT_EQ(wqs::extendNameByGeometry(card.head(), card.items(), card.count(), table), 1);
    // 郎 right of the first name joins it.
    EXPECT_EQ(card.selChar(1, 3).kind, 'B');
    EXPECT_EQ(kindByte(card.recg(1, 3)), 'B');
    EXPECT_EQ(stepByte(card.recg(1, 3)), 1);
    EXPECT_EQ(stat('B').count[0], 2);
    EXPECT_EQ(stat('B').box[0][2], 411);
    EXPECT_DOUBLE_EQ(stat('B').meanW[0], 40);
    // The kana above the last name became its reading, kind in the kind byte, step in the step
    // byte.
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(card.selChar(0, j).kind, 'a');
        EXPECT_EQ(kindByte(card.recg(0, j)), 'a');
        EXPECT_EQ(stepByte(card.recg(0, j)), 1);
    }
    // Without a name nothing happens.
    GeometryCard none("card 2000 2000\nfield 10 10 1990 1990 dir=h\nline 10 100 1000 140\n" +
                      row(100, 100, 139, 3, 30, 4, "１", "kind=U step=1"));
    ASSERT_TRUE(none.ok());
    ASSERT_EQ(wqs::collectKindGeometry(none.head(), none.items(), table), 1);
    EXPECT_EQ(wqs::extendNameByGeometry(none.head(), none.items(), none.count(), table), 0);
    EXPECT_EQ(wqs::joinTitleTailToName(none.head(), none.items(), none.count(), table), 0);
}

TEST(KindGeometry, SmallNameCharacters) {
    GeometryCard card(nameCard("", ""));
    ASSERT_TRUE(card.ok()) << card.error();
    ASSERT_EQ(wqs::collectKindGeometry(card.head(), card.items(), wqs::kindStatTable()), 1);
    RECG small{};
    small.box[0] = 0, small.box[1] = 0, small.box[2] = 19, small.box[3] = 19;
    EXPECT_EQ(wqs::isSmallNameChar(&small), 1);
    small.box[2] = 29;
    EXPECT_EQ(wqs::isSmallNameChar(&small), 0);
}

TEST(KindGeometry, TitleTailJoinsTheName) {
    // 部長 with 長 as large as the name: 長 is the name's first character.
    GeometryCard card(
        "card 2000 2000\n"
        "field 10 10 1990 1990 dir=h\n"
        "line 10 130 1000 170\n"
        "char 100 150 119 169 部:100 kind=D step=1\n"
        "char 122 130 161 169 長:100 kind=D step=1\n"
        "char 200 130 239 169 山:100 kind=A step=1\n"
        "char 242 130 281 169 田:100 kind=A step=1\n");
    ASSERT_TRUE(card.ok()) << card.error();
    wqs::KIND_STAT *table = wqs::kindStatTable();
    ASSERT_EQ(wqs::collectKindGeometry(card.head(), card.items(), table), 1);
    // The title's median width is that of 長 (the element at count / 2): make the small one
    // decide.
    table[wqs::kindIndex('D')].medW[0] = 20;
    table[wqs::kindIndex('D')].medH[0] = 20;
    EXPECT_EQ(wqs::joinTitleTailToName(card.head(), card.items(), card.count(), table), 1);
    EXPECT_EQ(card.selChar(0, 0).kind, 'D');
    EXPECT_EQ(card.selChar(0, 1).kind, 'A');
    EXPECT_EQ(kindByte(card.recg(0, 1)), 'A');
}

}  // namespace
