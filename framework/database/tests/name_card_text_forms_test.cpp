// The card record's text forms: times, flag words, numbers, initials, group texts, Brisko
// names and the list colour.
#include <gtest/gtest.h>

#include <regex>

#include "vq/zq_name_card_data.h"

namespace {

using vq::OptionalText;
using vq::ZQNameCardData;

// Each time is parsed by its setter's reader and written out again, so the text that comes back
// may differ from the text put in. The display forms use full-width punctuation and a full-width
// space, and an edit with ASCII colons or spaces would no longer match.
TEST(NameCardTexts, TimesInTheirForms) {
    ZQNameCardData card;
    card.setCreateTime("2010/04/01 09:05:00");
    card.setUpdateTime("2011-05-02 10:06:01");
    card.setContactTime("unreadable");
    EXPECT_EQ(card.formattedCreateTime(), "2010年04月01日　09：05：00");
    EXPECT_EQ(card.formattedBriskoCreateTime(), "2010年04月01日");
    EXPECT_EQ(card.dbCreateTime(), "2010/04/01 09:05:00");
    EXPECT_EQ(card.formattedUpdateTime(), "2011年05月02日　10：06：01");
    // The update time was set with dashes and comes back with slashes, so the database form is
    // rendered from the parsed parts and is not the stored text handed back.
    EXPECT_EQ(card.dbUpdateTime(), "2011/05/02 10:06:01");
    EXPECT_EQ(card.dbUpdateTime2(), "2011/05/02 10:06:01");
    EXPECT_EQ(card.formattedContactTime(), "");
    // A time that cannot be read is empty in its display form but becomes a placeholder of number
    // signs in its database form.
    EXPECT_EQ(card.dbContactTime(), "####/##/## ##:##:##");

    // With no time set, the database forms part ways: dbCreateTime and dbUpdateTime give empty
    // text, while dbUpdateTime2 and dbContactTime give the placeholder. The two update forms
    // therefore agree for a readable time and cannot replace each other for a missing one.
    ZQNameCardData empty;
    EXPECT_EQ(empty.formattedCreateTime(), "");
    EXPECT_EQ(empty.formattedUpdateTime(), "");
    EXPECT_EQ(empty.formattedBriskoCreateTime(), "");
    EXPECT_EQ(empty.dbCreateTime(), "");
    EXPECT_EQ(empty.dbUpdateTime(), "");
    EXPECT_EQ(empty.dbUpdateTime2(), "####/##/## ##:##:##");
    EXPECT_EQ(empty.dbContactTime(), "####/##/## ##:##:##");
}

// The create, update and Brisko setters keep the old time when the new text is unreadable or null.
// The contact setter clears the time instead, so a contact time can be removed through its text
// form.
TEST(NameCardTexts, TimeSettersKeepOrClearOnUnreadableText) {
    ZQNameCardData card;
    card.setCreateTime("2010/04/01 09:05:00");
    card.setUpdateTime("2010/04/01 09:05:00");
    card.setContactTime("2010/04/01 09:05:00");
    for (const OptionalText &bad : {OptionalText("garbage"), OptionalText(std::nullopt)}) {
        card.setFormattedCreateTime(bad);
        card.setFormattedUpdateTime(bad);
        card.setFormattedBriskoCreateTime(bad);
        EXPECT_EQ(card.createTime(), "2010/04/01 09:05:00");
        EXPECT_EQ(card.updateTime(), "2010/04/01 09:05:00");
    }
    // This exact text is an exception to the clearing rule: the contact time stays as it was,
    // although the text holds no time. The next call shows that ordinary unreadable text does
    // clear it.
    card.setFormattedContactTime("magic -> binding update");
    EXPECT_EQ(card.contactTime(), "2010/04/01 09:05:00");
    card.setFormattedContactTime("garbage");
    EXPECT_EQ(card.contactTime(), std::nullopt);
    // Single digits are accepted and padded on the way in, so 3月4日 and 5：6：7 are stored as 03/04
    // and 05:06:07.
    card.setFormattedContactTime("2012年3月4日　5：6：7");
    EXPECT_EQ(card.contactTime(), "2012/03/04 05:06:07");
    card.setFormattedContactTime(std::nullopt);
    EXPECT_EQ(card.contactTime(), std::nullopt);

    card.setFormattedCreateTime("2013年01月02日　03：04：05");
    EXPECT_EQ(card.createTime(), "2013/01/02 03:04:05");
    card.setFormattedUpdateTime("2013/1/2 3:04:05");
    EXPECT_EQ(card.updateTime(), "2013/01/02 03:04:05");
    // A wrong create date is planted first to show that the Brisko setter rewrites createDate
    // together with createTime.
    card.setCreateDate("stale");
    card.setFormattedBriskoCreateTime("2011年2月3日");
    // This setter stores the date-only Japanese form itself, padded to two digits. dbCreateTime
    // can still read it and fills in midnight, and createDate gets the same day as 20110203.
    EXPECT_EQ(card.createTime(), "2011年02月03日");
    EXPECT_EQ(card.dbCreateTime(), "2011/02/03 00:00:00");
    EXPECT_EQ(card.createDate(), "20110203");
}

TEST(NameCardTexts, FlagsAsWords) {
    struct Case {
        bool star, enabled, myCard, sendTarget, back, memo;
        const char *words;  // star|enabled|myCard|sendTarget|back|memo
    };
    // The last two rows differ in the enabled flag, yet both leave the second word empty: the 活用
    // or 倉庫 word is shown for other people's cards and left out for one's own.
    const Case cases[] = {
        {true, true, false, false, true, false, "★|活用|他人名刺||有り|無し"},
        {false, false, false, true, false, true, "|倉庫|他人名刺||無し|有り"},
        {false, true, true, true, false, false, "||Ｍｙ名刺|●|無し|無し"},
        {false, false, true, false, false, false, "||Ｍｙ名刺||無し|無し"},
    };
    for (const Case &c : cases) {
        ZQNameCardData card;
        card.setStar(c.star);
        card.setEnabled(c.enabled);
        card.setMyCard(c.myCard);
        card.setSendTarget(c.sendTarget);
        card.setHasBackImage(c.back);
        card.setHasFreeHandMemo(c.memo);
        // Joining the six words compares a whole row at once, and a failure then shows which word
        // is out of place.
        EXPECT_EQ(card.formattedStar() + "|" + card.formattedEnabled() + "|" +
                      card.formattedMyCard() + "|" + card.formattedSendTarget() + "|" +
                      card.formattedHasBackImage() + "|" + card.formattedHasFreeHandMemo(),
                  c.words);
    }
    ZQNameCardData card;
    card.setFormattedEnabled("倉庫");
    EXPECT_FALSE(card.enabled());
    // The flag is already false here, so a text that is neither word must not turn it on.
    card.setFormattedEnabled("other");
    EXPECT_FALSE(card.enabled());
    card.setFormattedEnabled("活用");
    EXPECT_TRUE(card.enabled());
    // Both the full-width and the ASCII spelling are read as one's own card, though
    // formattedMyCard writes the full-width one.
    card.setFormattedMyCard("Ｍｙ名刺");
    EXPECT_TRUE(card.myCard());
    card.setFormattedMyCard("My名刺");
    EXPECT_TRUE(card.myCard());
    card.setFormattedMyCard("他人名刺");
    EXPECT_FALSE(card.myCard());
    // Giving this setter the word for "present" does not turn the flag on. The table above changes
    // the flag through setHasBackImage.
    card.setFormattedHasBackImage("有り");
    EXPECT_FALSE(card.hasBackImage());
}

TEST(NameCardTexts, OwnCardNumberAndDisplayOrder) {
    struct Case {
        bool own;
        int64_t before;
        OptionalText text;
        int64_t after;
    };
    // An own card's number is held between 1 and 6: "9" becomes 6, while "0" and "-3" become 1.
    // Leading digits are enough, so "5x" gives 5. Empty or null text keeps the old order, and a
    // card that is not one's own ignores the text altogether.
    const Case numbers[] = {
        {true, 2, "9", 6}, {true, 2, "0", 1},          {true, 2, "4", 4},  {true, 2, "-3", 1},
        {true, 2, "", 2},  {true, 2, std::nullopt, 2}, {false, 2, "4", 2}, {true, 2, "5x", 5},
    };
    for (const Case &c : numbers) {
        ZQNameCardData card;
        card.setMyCard(c.own);
        card.setDisplayOrder(c.before);
        card.setMyCardNumber(c.text);
        EXPECT_EQ(card.displayOrder(), c.after) << c.text.value_or("(null)");
    }
    // This setter is stricter than the one above: the text must be ASCII digits throughout, so
    // "1a", "-1" and a full-width zero leave the order at 3. Empty text sets 0, while null keeps
    // the old value.
    const Case orders[] = {
        {false, 3, "12", 12},        {false, 3, "1a", 3}, {false, 3, "０", 3},  {false, 3, "", 0},
        {false, 3, std::nullopt, 3}, {false, 3, "-1", 3}, {false, 3, "007", 7},
    };
    for (const Case &c : orders) {
        ZQNameCardData card;
        card.setDisplayOrder(c.before);
        card.setDisplayOrderText(c.text);
        EXPECT_EQ(card.displayOrder(), c.after) << c.text.value_or("(null)");
    }
    ZQNameCardData card;
    // An order of 0 is shown as empty text. The card number is also empty for as long as the card
    // is not one's own, even once the order is 3.
    EXPECT_EQ(card.displayOrderText(), "");
    EXPECT_EQ(card.myCardNumber(), "");
    card.setDisplayOrder(3);
    EXPECT_EQ(card.displayOrderText(), "3");
    EXPECT_EQ(card.myCardNumber(), "");
    card.setMyCard(true);
    EXPECT_EQ(card.myCardNumber(), "3");
}

TEST(NameCardTexts, ReadingInitials) {
    struct Case {
        OptionalText reading;
        const char *initial;
    };
    // The initial is a whole UTF-8 character and not a byte: や takes three bytes and the emoji
    // four, and cutting either short would give broken text.
    const Case cases[] = {
        {"やまだ", "や"}, {"Yamada", "Y"}, {"", ""}, {std::nullopt, ""}, {"😀x", "😀"}};
    for (const Case &c : cases) {
        ZQNameCardData card;
        card.setCompanyNameKana(c.reading);
        card.setNameKana(c.reading);
        EXPECT_EQ(card.companyNameInitial(), c.initial);
        EXPECT_EQ(card.nameInitial(), c.initial);
    }
}

// A group text is cut at colons into groups, each with an optional bracketed hex colour before its
// name. Setting it replaces the list with newly made records, and the formatted text is built back
// from that list.
TEST(NameCardTexts, GroupTextsRebuildTheirLists) {
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    ZQNameCardData card;
    card.setFormattedBookmark("[C82828]Sales:Misc");
    ZQNameCardData::GroupList groups = card.bookmarkList();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].groupName(), "Sales");
    EXPECT_EQ(groups[0].colorCode(), "1");
    EXPECT_EQ(groups[0].groupKind(), 2);
    // The text carries no ids, so each group gets a new one in lower-case GUID form. regex_match
    // must cover the whole id, so extra characters would fail.
    EXPECT_TRUE(std::regex_match(*groups[0].groupId(), guid));
    EXPECT_EQ(groups[1].groupName(), "Misc");
    EXPECT_EQ(groups[1].colorCode(), "");
    EXPECT_NE(groups[0].groupId(), groups[1].groupId());
    EXPECT_EQ(card.formattedBookmark(), "[C82828]Sales:Misc");

    // This exact text leaves the two groups alone, whereas null empties the list.
    card.setFormattedBookmark("reload\n");
    EXPECT_EQ(card.bookmarkList().size(), 2u);
    card.setFormattedBookmark(std::nullopt);
    EXPECT_TRUE(card.bookmarkList().empty());

    struct Case {
        const char *text;
        const char *names;  // name=code, joined by "|"
    };
    // A colour with no name after it is kept as the name. A well-formed colour that is not in the
    // table, such as 123456, is dropped, but one that is not hex stays part of the name. Empty
    // parts between colons make no group, and lower-case hex is accepted.
    const Case cases[] = {
        {"[C82828]", "[C82828]="},
        {"[123456]Other", "Other="},
        {"[ZZZZZZ]Odd", "[ZZZZZZ]Odd="},
        {"::[50b040]Green::", "Green=0"},
        {"[E0D840]黄色:(C82828)x", "黄色=8|(C82828)x="},
        {"", ""},
    };
    for (const Case &c : cases) {
        card.setFormattedBookmark(c.text);
        std::string names;
        for (const vq::ZQGroupMasterData &group : card.bookmarkList()) {
            if (!names.empty()) names += "|";
            // An absent colour code would print as "(null)", so these rows also prove that a group
            // without a colour holds empty text and not null.
            names += *group.groupName() + "=" + group.colorCode().value_or("(null)");
        }
        EXPECT_EQ(names, c.names) << c.text;
    }

    // My lists use their own colours.
    card.setFormattedMyList("[C04000]List:[C82828]Red");
    ASSERT_EQ(card.myListList().size(), 2u);
    EXPECT_EQ(card.myListList()[0].colorCode(), "7");
    EXPECT_EQ(card.myListList()[0].groupKind(), 3);
    // C82828 is code "1" for a bookmark but is unknown here, so the prefix is dropped and the
    // group comes back as plain "Red".
    EXPECT_EQ(card.myListList()[1].colorCode(), "");
    EXPECT_EQ(card.formattedMyList(), "[C04000]List:Red");
}

TEST(NameCardTexts, BriskoNames) {
    struct Case {
        int64_t index;
        const char *row;
        const char *letter;
    };
    // One index is read in two ways. Both use 0 for ？ and 1 to 26 for A to Z; from 27 the row
    // index steps through kana rows and ends at 36, while the sub index steps through single kana
    // and ends at 72. So 28 is row か but letter い. Outside its range, each gives empty text.
    const Case cases[] = {{0, "？", "？"},  {1, "A", "A"},    {26, "Z", "Z"}, {27, "あ", "あ"},
                          {28, "か", "い"}, {36, "わ", "こ"}, {37, "", "さ"}, {72, "", "ん"},
                          {73, "", ""},     {-1, "", ""}};
    for (const Case &c : cases) {
        ZQNameCardData card;
        card.setBriskoRowIndex(c.index);
        EXPECT_EQ(card.briskoRowName(), c.row) << c.index;
        ZQNameCardData letter;
        letter.setBriskoSubIndex(c.index);
        EXPECT_EQ(letter.briskoSubIndexName(), c.letter) << c.index;
    }

    ZQNameCardData card;
    card.setBriskoSubIndex(40);  // row さ
    card.setBriskoRowName("か");
    EXPECT_EQ(card.briskoRowIndex(), 28);
    // Index 40 lies outside row か, so choosing that row moves the letter to the row's first kana:
    // あ is 27, the あ row has five letters, and か is therefore 32.
    EXPECT_EQ(card.briskoSubIndex(), 32);
    card.setBriskoSubIndex(35);
    card.setBriskoRowName("か");
    // Index 35 already belongs to row か, so choosing the row again keeps it.
    EXPECT_EQ(card.briskoSubIndex(), 35);
    card.setBriskoRowName("ん");  // not a row
    EXPECT_EQ(card.briskoRowIndex(), 0);
    card.setBriskoRowName("Q");
    EXPECT_EQ(card.briskoRowIndex(), 17);
    card.setBriskoRowName(std::nullopt);
    EXPECT_EQ(card.briskoRowIndex(), 0);
    card.setBriskoSubIndexName("ん");
    EXPECT_EQ(card.briskoSubIndex(), 72);
    // Setting the letter also sets its row: ん is letter 72 and belongs to row わ, which is 36.
    EXPECT_EQ(card.briskoRowIndex(), 36);
    card.setBriskoSubIndexName("\x81");  // a lone trail byte matches no character
    EXPECT_EQ(card.briskoSubIndex(), 0);

    struct RowGroup {
        OptionalText text;
        int64_t row, group;
    };
    // The part before the dash names the row and the rest gives the group, which is never below 1
    // here: "B-0", "A--3" and a text with no dash all give group 1. An empty row part gives row 0,
    // as in "-4".
    const RowGroup rowGroups[] = {{"B-0", 2, 1},     {"Z", 26, 1},         {"", 0, 1},
                                  {"か-12", 28, 12}, {std::nullopt, 0, 1}, {"A--3", 1, 1},
                                  {"-4", 0, 4}};
    for (const RowGroup &c : rowGroups) {
        ZQNameCardData card;
        // Both indexes start at values that no row expects, so a setter that left either one
        // untouched would be caught, for null text as well.
        card.setBriskoGroupIndex(9);
        card.setBriskoRowIndex(5);
        card.setBriskoRowGroupName(c.text);
        EXPECT_EQ(card.briskoRowIndex(), c.row) << c.text.value_or("(null)");
        EXPECT_EQ(card.briskoGroupIndex(), c.group) << c.text.value_or("(null)");
    }
    card = ZQNameCardData();
    card.setBriskoRowIndex(1);
    card.setBriskoGroupIndex(3);
    EXPECT_EQ(card.briskoRowGroupName(), "A-3");
    // A group of 0 is written as nothing after the dash, so "A-" would not read back as the same
    // group: the setter raises a missing group to 1.
    card.setBriskoGroupIndex(0);
    EXPECT_EQ(card.briskoRowGroupName(), "A-");
}

TEST(NameCardTexts, BriskoNumbersAsText) {
    ZQNameCardData card;
    EXPECT_EQ(card.briskoGroupName(), "");
    card.setBriskoGroupName("5");
    card.setBriskoNameCardIndexName("12");
    card.setBriskoStarIndexName("3");
    card.setBriskoCreateDateIndexName("8");
    EXPECT_EQ(card.briskoGroupName(), "5");
    EXPECT_EQ(card.briskoNameCardIndexName(), "12");
    EXPECT_EQ(card.briskoStarIndexName(), "3");
    EXPECT_EQ(card.briskoCreateDateIndexName(), "8");
    // Empty and null text leave these three indexes as they are. The create-date index is left out
    // of the loop because empty text resets it to 0.
    for (const OptionalText &none : {OptionalText(""), OptionalText(std::nullopt)}) {
        card.setBriskoGroupName(none);
        card.setBriskoNameCardIndexName(none);
        card.setBriskoStarIndexName(none);
        EXPECT_EQ(card.briskoGroupIndex(), 5);
        EXPECT_EQ(card.briskoNameCardIndex(), 12);
        EXPECT_EQ(card.briskoStarIndex(), 3);
    }
    card.setBriskoCreateDateIndexName("");
    EXPECT_EQ(card.briskoCreateDateIndex(), 0);
    // A negative index is stored as given, but its text form is empty, just as for 0.
    card.setBriskoStarIndexName("-2");
    EXPECT_EQ(card.briskoStarIndex(), -2);
    EXPECT_EQ(card.briskoStarIndexName(), "");
}

TEST(NameCardTexts, ListColourFollowsTheErrorFlag) {
    ZQNameCardData card;
    EXPECT_EQ(card.textColor(), platform::raster::kWhite);
    card.setErrorFlag(true);
    // The outer parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(card.textColor(), (platform::raster::Color{240 / 255.0, 80 / 255.0, 80 / 255.0, 1}));
}

}  // namespace
