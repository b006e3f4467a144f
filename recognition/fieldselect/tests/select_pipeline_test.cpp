// The field-selection pipeline, WQselectFldAll, on described cards with writer-made
// dictionaries: name recovery on the name line, company resolution, the write-back into the
// RECGs, the mail and URL candidates, the modes, the cards with nothing to do, refused
// allocations and large cards.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "card_items.h"
#include "described_cards.h"
#include "dictionary_fixtures.h"
#include "enomen_kinds.h"
#include "line_fixtures.h"
#include "sel_records.h"
#include "select_pipeline.h"
#include "wqselect9.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

// One character: its box and candidates ("山:300 出:400") with the engine's kind.
std::string ch(int left, int top, int w, int h, const std::string &cands, char kind) {
    std::ostringstream d;
    d << "char " << left << " " << top << " " << left + w - 1 << " " << top + h - 1 << " " << cands
      << " kind=" << kind << "\n";
    return d.str();
}

// The characters of a text side by side from x, 40 x 50 pixels, 8 apart, one candidate each.
std::string row(int x, int top, const std::string &text, char kind) {
    std::string d;
    for (const std::string &c : wqtest::plain(text)) {
        d += ch(x, top, 40, 50, c + ":300", kind);
        x += 48;
    }
    return d;
}

// A horizontal field of one line at top, with the field class given.
std::string field(int top, int fieldClass = 0, const char *dir = "h") {
    std::ostringstream d;
    d << "field 100 " << top << " 5900 " << top + 60 << " dir=" << dir << " class=" << fieldClass
      << "\nline 100 " << top << " 5900 " << top + 50 << "\n";
    return d.str();
}

// The characters of a text one below the other from y, 50 x 40 pixels, 8 apart.
std::string column(int x, int y, const std::string &text, char kind) {
    std::string d;
    for (const std::string &c : wqtest::plain(text)) {
        d += ch(x, y, 50, 40, c + ":300", kind);
        y += 48;
    }
    return d;
}

// A vertical field of one column at x, with the field class given.
std::string verticalField(int x, int fieldClass = 0) {
    std::ostringstream d;
    d << "field " << x << " 100 " << x + 60 << " 1100 dir=v class=" << fieldClass << "\nline " << x
      << " 100 " << x + 50 << " 1100\n";
    return d.str();
}

const std::string kCardLine = "card 2000 1200\n";

// A line the classification reads as a company without a legal form.
std::string company() {
    return field(300) + row(100, 300, "株式会社Ｘ", '7');
}

// The RECG kind codes line by line, lines joined by '|'.
std::string kinds(FLD *head) {
    std::string s;
    bool first = true;
    wqs::forEachItemLine(head, [&](FLD *, LINE_FLD *l) {
        if (!first) s += '|';
        first = false;
        wqs::forEachItemRecg(l, [&](RECG *r) { s += static_cast<char>(kindByte(r)); });
    });
    return s;
}

// The step bytes the same way, as digits.
std::string steps(FLD *head) {
    std::string s;
    bool first = true;
    wqs::forEachItemLine(head, [&](FLD *, LINE_FLD *l) {
        if (!first) s += '|';
        first = false;
        wqs::forEachItemRecg(l, [&](RECG *r) { s += static_cast<char>('0' + stepByte(r)); });
    });
    return s;
}

// The RECG of character c of line i in walk order.
RECG *recgAt(FLD *head, int i, int c) {
    RECG *found = nullptr;
    int line = 0;
    wqs::forEachItemLine(head, [&](FLD *, LINE_FLD *l) {
        int j = 0;
        if (line++ == i) {
            wqs::forEachItemRecg(l, [&](RECG *r) {
                if (j++ == c) found = r;
            });
        }
    });
    return found;
}

// A RECG's candidates as UTF-8, space-separated.
std::string cands(const RECG *r) {
    std::string s;
    for (int t = 0; t < r->candCount; ++t) {
        const char bytes[3] = {static_cast<char>(r->code[t] >> 8),
                               static_cast<char>(r->code[t] & 0xFF), '\0'};
        if (t > 0) s += ' ';
        s += wqtest::utf8(bytes);
    }
    return s;
}

class SelectPipeline : public testing::Test {
protected:
    void SetUp() override {
        // A family name and a given name, so that a line can read as a person's name.
        ASSERT_TRUE(wqtest::startWithWords("pipeline", {{"長谷川", '4'}, {"太郎", '5'}}));
    }
    void TearDown() override { TerminateWQselectLibrary(); }
};

struct CardCase {
    const char *name;
    std::string card;
    int mode;
    const char *kinds;  // RECG kinds after the pipeline
    int line = -1;      // with probe: the candidates of this character afterwards
    int at = 0;
    const char *probe = nullptr;
};

TEST_F(SelectPipeline, DescribedCards) {
    const std::string longRun = "ぬぬぬぬぬぬぬぬ";
    const std::string companyLine = company();
    // The name line is vertical: the gap split of the name passes takes horizontal names only.
    const std::string nameLine = kCardLine + verticalField(1000, 21);
    const std::string vertical = "field 100 100 200 900 dir=v\nline 100 100 200 900\n";
    const CardCase cases[] = {
        {"nothing assigned and no name line",
         kCardLine + field(100) + row(100, 100, "あいう", '7') + field(300) +
             row(100, 300, "ぬぬぬぬ", '7'),
         1, "777|7777"},
        {"a run of two on the name line is the first name",
         nameLine + column(1000, 100, "ぬぬ", '7'), 1, "BB"},
        {"a run of eight on the name line is the company",
         nameLine + column(1000, 100, longRun, '7'), 1, "CCCCCCCC"},
        {"a run of eight stays when the card has a company",
         nameLine + column(1000, 100, longRun, '7') + companyLine, 1, "77777777|CCCC7"},
        {"a run of eight after a title is the company",
         nameLine + column(1000, 100, "部", 'D') + column(1000, 148, longRun, '7'), 1, "DCCCCCCCC"},
        {"a run of eight after a title stays the first name beside a company",
         nameLine + column(1000, 100, "部", 'D') + column(1000, 148, longRun, '7') + companyLine, 1,
         "DBBBBBBBB|CCCC7"},
        {"a single unassigned character ends the line's recovery",
         nameLine + column(1000, 100, "ぬ", '7') + column(1000, 148, "・", '8') +
             column(1000, 196, "ぬぬ", '7'),
         1, "7877"},
        {"runs of two either side of a dropped character are the name",
         nameLine + column(1000, 100, "ぬぬ", '7') + column(1000, 196, "・", '8') +
             column(1000, 244, "ぬぬ", '7'),
         1, "BB8BB"},
        {"a horizontal name line is then split by its gap",
         kCardLine + field(100, 21) + row(100, 100, "ぬぬ", '7') + row(196, 100, "・", '8') +
             row(244, 100, "ぬぬ", '7'),
         1, "AA8BB"},
        {"a legal form makes the company, the other company line the department",
         kCardLine + field(100) + row(100, 100, "株式会社ぬぬ", '7') + companyLine, 1,
         "CCCCCC|EEEE7"},
        {"a telephone RECG keeps its kind and candidates",
         kCardLine + field(100) + ch(100, 100, 40, 50, "株:300", 'U') +
             ch(148, 100, 40, 50, "弐:300 式:350", 'U') + row(196, 100, "会社Ｘ", 'U'),
         1, "UUUUU", 0, 1, "弐 式"},
        {"an unassigned RECG takes the classification's candidates",
         kCardLine + field(100) + ch(100, 100, 40, 50, "株:300", '7') +
             ch(148, 100, 40, 50, "弐:300 式:350", '7') + row(196, 100, "会社Ｘ", '7'),
         1, "CCCC7", 0, 1, "式 弐"},
        {"a title between last-name characters is the last name",
         kCardLine + field(100) + row(100, 100, "長", '7') + row(148, 100, "谷", 'D') +
             row(196, 100, "川", '7') + row(300, 100, "太郎", '7'),
         1, "AAABB"},
        {"the same in a vertical name",
         kCardLine + vertical + ch(100, 100, 50, 40, "長:300", '7') +
             ch(100, 148, 50, 40, "谷:300", 'D') + ch(100, 196, 50, 40, "川:300", '7') +
             ch(100, 300, 50, 40, "太:300", '7') + ch(100, 348, 50, 40, "郎:300", '7'),
         1, "AAABB"},
        {"a small title character in a vertical name stays",
         kCardLine + vertical + ch(100, 100, 50, 40, "長:300", '7') +
             ch(110, 148, 20, 15, "谷:300", 'D') + ch(100, 196, 50, 40, "川:300", '7') +
             ch(100, 300, 50, 40, "太:300", '7') + ch(100, 348, 50, 40, "郎:300", '7'),
         1, "ADABB"},
        {"a mail character of kanji only is left as it was",
         kCardLine + field(100) + row(100, 100, "ｍａｉｌ＠", '7') +
             ch(340, 100, 40, 50, "亜:300 阿:350", '7') + row(388, 100, "ｂｃ．ｃｏｍ", '7'),
         1, "XXXXX7XXXXXX", 0, 5, "亜 阿"},
        {"a mail character takes its letter candidate",
         kCardLine + field(100) + row(100, 100, "ｍａｉｌ＠", '7') +
             ch(340, 100, 40, 50, "亜:300 ａ:350", '7') + row(388, 100, "ｂｃ．ｃｏｍ", '7'),
         1, "XXXXXXXXXXXX", 0, 5, "ａ 亜"},
        {"mode 1 splits the name by its gap",
         kCardLine + field(100, 21) + row(100, 100, "ぬぬ", '7') + row(400, 100, "ぬぬ", '7') +
             field(300) + row(100, 300, "ＡＢＣ", '7'),
         1, "AABB|777", 1, 0, "Ａ"},
        {"mode 2 splits the Latin way and converts to one-byte codes",
         kCardLine + field(100, 21) + row(100, 100, "ぬぬ", '7') + row(400, 100, "ぬぬ", '7') +
             field(300) + row(100, 300, "ＡＢＣ", '7'),
         2, "BBAA|777", 1, 0, "A"},
        {"mode 3 runs neither split nor conversion",
         kCardLine + field(100, 21) + row(100, 100, "ぬぬ", '7') + row(400, 100, "ぬぬ", '7') +
             field(300) + row(100, 300, "ＡＢＣ", '7'),
         3, "BBBB|777", 1, 0, "Ａ"},
    };
    for (const CardCase &c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::DescribedCard card(c.card);
        ASSERT_TRUE(card.ok()) << card.error();
        EXPECT_EQ(WQselectFldAll(card.fieldList(), c.mode), WQS_OK);
        EXPECT_EQ(kinds(card.fields()), c.kinds);
        if (c.probe != nullptr) {
            EXPECT_EQ(cands(recgAt(card.fields(), c.line, c.at)), c.probe);
        }
    }
}

// The gaps of a line are measured from its characters' boxes: a department and its title
// printed with a space the engine did not read are split there; set close they stay one
// title.
TEST(SelectPipelineGaps, DepartmentAndTitleApartOnOneLine) {
    ASSERT_TRUE(wqtest::startWithWords("pipeline-gaps", {{"営業", '9'}, {"参与", 'B'}}));
    struct Case {
        const char *name;
        int titleLeft;  // the department's two characters end at 187
        const char *kinds;
    };
    const std::vector<Case> cases = {
        {"a space's gap", 236, "EEDD"},
        {"set close", 196, "DDDD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::DescribedCard card(kCardLine + field(100) + row(100, 100, "営業", '7') +
                                   row(c.titleLeft, 100, "参与", '7'));
        ASSERT_TRUE(card.ok()) << card.error();
        EXPECT_EQ(WQselectFldAll(card.fieldList(), 1), WQS_OK);
        EXPECT_EQ(kinds(card.fields()), c.kinds);
    }
    TerminateWQselectLibrary();
}

TEST_F(SelectPipeline, UnassignedCardKeepsItsKindsAndSteps) {
    vqtest::DescribedCard card(kCardLine + field(100) + row(100, 100, "あいう", '7') + field(300) +
                               row(100, 300, "ぬぬぬぬ", '7'));
    ASSERT_TRUE(card.ok());
    EXPECT_EQ(WQselectFldAll(card.fieldList(), 1), WQS_OK);
    EXPECT_EQ(steps(card.fields()), "000|0000");
    EXPECT_EQ(cands(recgAt(card.fields(), 1, 2)), "ぬ");
    // Written back: the replacement code is the first candidate.
    EXPECT_EQ(recgAt(card.fields(), 1, 2)->outCode, wqtest::code("ぬ"));
}

TEST_F(SelectPipeline, NothingToDo) {
    EXPECT_EQ(WQselectFldAll(nullptr, 1), WQS_OK);
    FLD *none = nullptr;
    EXPECT_EQ(WQselectFldAll(&none, 1), WQS_OK);
    const std::string cards[] = {
        "card 300 200\n",
        "card 300 200\nfield 0 0 99 99 dir=h\n",
        "card 300 200\nfield 0 0 99 99 dir=h\nline 0 0 99 30 rrp=none\n",
        "card 300 200\nfield 0 0 99 99 dir=h\nline 0 0 99 30\n",
    };
    for (const std::string &d : cards) {
        SCOPED_TRACE(d);
        vqtest::DescribedCard card(d);
        ASSERT_TRUE(card.ok()) << card.error();
        std::string before = vqtest::describeCard(card.fields());
        EXPECT_EQ(WQselectFldAll(card.fieldList(), 1), WQS_OK);
        // Only the head's right and bottom change: the card's size is cleared.
        EXPECT_EQ(card.fields()->Fbox[2], 0);
        EXPECT_EQ(card.fields()->Fbox[3], 0);
        before.replace(0, before.find('\n'), "card 1 1");
        EXPECT_EQ(vqtest::describeCard(card.fields()), before);
    }
}

// A card of 1,100 characters: a mail line of the engine's at the top, rows of unassigned
// characters, and two mail lines of the classification's far from it, one among the first
// 1,024 characters and one after them.
TEST_F(SelectPipeline, LargeCardBeyondTheEngineKinds) {
    const std::string mail = "ｘｙｚ＠ｂｃ．ｊｐ";
    std::string d = "card 6000 6000\n" + field(100) + row(100, 100, mail, 'X');
    d += field(100) + row(580, 100, mail, '7');
    d += field(400) + row(4000, 400, mail, '7');
    int chars = 27;
    for (int top = 600; chars < 1050; top += 100) {
        d += field(top);
        for (int i = 0; i < 100; ++i) d += ch(100 + i * 48, top, 40, 50, "ぬ:300", '7');
        chars += 100;
    }
    ASSERT_GT(chars, 1024);
    d += field(5700) + row(4000, 5700, mail, '7');
    d += field(5850) + row(100, 5850, "株式会社ぬぬ", '7');
    vqtest::DescribedCard card(d);
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(WQselectFldAll(card.fieldList(), 1), WQS_OK);
    std::vector<std::string> lines;
    std::istringstream in(kinds(card.fields()));
    for (std::string s; std::getline(in, s, '|');) lines.push_back(s);
    ASSERT_GE(lines.size(), 5u);
    const int last = static_cast<int>(lines.size()) - 1;
    // The mail line beside the engine's joins its block.
    EXPECT_EQ(lines[0], "XXXXXXXXX");
    EXPECT_EQ(lines[1], "XXXXXXXXX");
    EXPECT_EQ(recgAt(card.fields(), 1, 1)->outCode, wqtest::code("ｙ"));
    // Neither far mail line joins it: both keep their RECGs unwritten, the one among the
    // first 1,024 characters and the one after them.
    for (int i : {2, last - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[static_cast<size_t>(i)], "777777777");
        const RECG *r = recgAt(card.fields(), i, 3);
        EXPECT_EQ(r->outCode, 0);
        EXPECT_EQ(stepByte(r), 0);
    }
    // A kind the engine did not give is written after the 1,024th character too.
    EXPECT_EQ(lines[static_cast<size_t>(last)], "CCCCCC");
    EXPECT_EQ(recgAt(card.fields(), last, 5)->outCode, wqtest::code("ぬ"));
}

// 120 items: company lines of field classes 31, 20, 0, 150, 21 and -3 in turn and one name line
// at item 60. The last class-31 company line the table holds (item 96) stands after the name
// line, so the company lines before the name line become departments, except those of the
// name line's class 21; items from 100 on are not in the table.
TEST_F(SelectPipeline, CardOfManyItems) {
    const int classes[] = {31, 20, 0, 150, 21, -3};
    std::string d = "card 2000 13000\n";
    for (int i = 0; i < 120; ++i) {
        const int top = 100 + i * 100;
        d += field(top, i == 60 ? 0 : classes[i % 6]);
        d += row(100, top, i == 60 ? "長谷川太郎" : "株式会社Ｘ", '7');
    }
    vqtest::DescribedCard card(d);
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(WQselectFldAll(card.fieldList(), 1), WQS_OK);
    std::istringstream in(kinds(card.fields()));
    int i = 0;
    for (std::string line; std::getline(in, line, '|'); ++i) {
        SCOPED_TRACE(i);
        if (i == 60) {
            EXPECT_EQ(line, "AAABB");
        } else if (i < 60 && classes[i % 6] != 21) {
            EXPECT_EQ(line.substr(0, 4), "EEEE");
        } else {
            EXPECT_EQ(line.substr(0, 4), "CCCC");
        }
    }
    EXPECT_EQ(i, 120);
}

// A title letter ('D') of a run of full-width letters is written only when the run ends at a
// gap wider than 1.5 times the mean gap inside it, or at something that is no letter.
TEST_F(SelectPipeline, TitleLettersEndAtAGap) {
    struct Case {
        const char *name;
        const char *text;   // one character each
        const char *kinds;  // their SEL_CHAR kinds
        std::vector<int> lefts;
        int j;
        int k;
        int expected;
    };
    const Case cases[] = {
        {"a wide gap after the title", "ＣＥＯＡＢ", "DDDdd", {0, 48, 96, 300, 348}, 0, 'D', 1},
        {"no gap after the title", "ＣＥＯＡＢ", "DDDdd", {0, 48, 96, 144, 192}, 0, 'D', -1},
        {"a gap of 1.5 times the mean", "ＣＥＯＡ", "DDDd", {0, 48, 96, 148}, 0, 'D', -1},
        {"a gap just over it", "ＣＥＯＡ", "DDDd", {0, 48, 96, 149}, 0, 'D', 1},
        {"from the last title letter one gap tells nothing",
         "ＣＥＯＡ",
         "DDDd",
         {0, 48, 96, 300},
         2,
         'D',
         -1},
        {"a title of one letter before a letter", "ＯＡ", "Dd", {0, 300}, 0, 'D', -1},
        {"the run ends at a kanji", "ＣＥＯ山", "DDD7", {0, 48, 96, 144}, 0, 'D', 1},
        {"the run ends the line", "ＣＥＯ", "DDD", {0, 48, 96}, 0, 'D', 1},
        {"overlapping letters", "ＣＥＯＡ", "DDDd", {0, 30, 96, 144}, 0, 'D', 1},
        {"another kind is always written", "ＣＥＯＡ", "DDDd", {0, 48, 96, 144}, 0, 'C', 1},
        {"a title that is no letter", "部ＥＯＡ", "DDDd", {0, 48, 96, 144}, 0, 'D', 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string d = kCardLine + field(100);
        const std::vector<std::string> chars = wqtest::plain(c.text);
        for (size_t i = 0; i < chars.size(); ++i)
            d += ch(100 + c.lefts[i], 100, 40, 50, chars[i] + ":300", '7');
        wqtest::ItemCard card(d);
        ASSERT_TRUE(card.ok()) << card.error();
        std::vector<RECG *> recgs;
        for (size_t i = 0; i < chars.size(); ++i) {
            card.selChar(0, static_cast<int>(i)).kind = static_cast<uint8_t>(c.kinds[i]);
            recgs.push_back(card.recg(0, static_cast<int>(i)));
        }
        EXPECT_EQ(wqs::acceptTitleLetter(recgs.data(), card.items()[0].line, c.j, c.k, 0),
                  c.expected);
    }
    // In a vertical field the gaps run downwards.
    std::string d = kCardLine + "field 100 100 200 900 dir=v\nline 100 100 200 900\n";
    const int tops[] = {0, 48, 96, 144};
    const std::vector<std::string> chars = wqtest::plain("ＣＥＯＡ");
    for (int i = 0; i < 4; ++i)
        d += ch(100, 100 + tops[i], 50, 40, chars[static_cast<size_t>(i)] + ":300", '7');
    wqtest::ItemCard card(d);
    ASSERT_TRUE(card.ok());
    std::vector<RECG *> recgs;
    for (int i = 0; i < 4; ++i) {
        card.selChar(0, i).kind = i < 3 ? 'D' : 'd';
        recgs.push_back(card.recg(0, i));
    }
    EXPECT_EQ(wqs::letterRunEndsAtGap(recgs.data(), card.items()[0].line, 0, 'D', 1), -1);
    // Measured across, the boxes overlap.
    EXPECT_EQ(wqs::letterRunEndsAtGap(recgs.data(), card.items()[0].line, 0, 'D', 0), 1);
}

// Without a started library the dictionaries are closed: the card is still selected, by the
// rules that need no dictionary.
TEST(SelectPipelineUnstarted, RunsWithoutDictionaries) {
    TerminateWQselectLibrary();
    vqtest::DescribedCard card(kCardLine + field(100) + row(100, 100, "株式会社ぬぬ", '7') +
                               company() + verticalField(1000, 21) +
                               column(1000, 100, "ぬぬ", '7'));
    ASSERT_TRUE(card.ok());
    EXPECT_EQ(WQselectFldAll(card.fieldList(), 1), WQS_OK);
    EXPECT_EQ(kinds(card.fields()), "CCCCCC|EEEE7|BB");
}

#ifdef VQ_FAULT_INJECTION
// Every allocation of the items and their kind strings refused in turn: -111 with the card as
// it was (its size cleared) and nothing left allocated; later refusals belong to the passes,
// which go on.
TEST_F(SelectPipeline, RefusedAllocations) {
    const std::string d = kCardLine + field(100, 21) + row(100, 100, "ぬぬ", '7') + field(300) +
                          row(100, 300, "株式会社ぬぬ", '7') + field(500) +
                          row(100, 500, "ｍａｉｌ＠ｂｃ", '7');
    // The item array, per item its kind byte, line and characters, the kind-string array and
    // per item its kind string.
    const long building = 1 + 3 * 3 + 1 + 3;
    for (long failAt = 0;; ++failAt) {
        SCOPED_TRACE(failAt);
        vqtest::DescribedCard card(d);
        ASSERT_TRUE(card.ok());
        std::string before = vqtest::describeCard(card.fields());
        before.replace(0, before.find('\n'), "card 1 1");
        vktalloc9FailAfter(failAt);
        const int status = WQselectFldAll(card.fieldList(), 1);
        const long refused = vktalloc9FailedCount();
        vktalloc9FailAfter(-1);
        if (failAt < building) {
            EXPECT_EQ(status, WQS_ERR_MEMORY);
            EXPECT_EQ(vqtest::describeCard(card.fields()), before);
        } else {
            EXPECT_EQ(status, WQS_OK);
        }
        if (refused == 0) {
            EXPECT_GE(failAt, building);
            EXPECT_EQ(kinds(card.fields()).substr(0, 2), "AB");
            break;
        }
    }
}
#endif

}  // namespace
