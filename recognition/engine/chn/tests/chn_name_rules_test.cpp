// The Chinese classification's company and person-name rules on item lists of described cards
// in GB codes, with a small surname tree written for the test.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chn_folder.h"
#include "chn_items.h"
#include "chn_stage.h"
#include "correction_kit.h"
#include "enomen_chn.h"
#include "enomen_kinds.h"
#include "item_checks.h"
#include "vktalloc9_faults.h"

namespace {

using correctiontest::card;
using correctiontest::ItemList;
using correctiontest::itemRows;
using correctiontest::kHead;

// Characters of one kind, each w x h, gaps[i] pixels after character i (gap when the list is
// shorter), from x on top y; every character of the text is one UTF-8 character of 3 bytes.
std::string run(const std::string &utf8Text, int x, int y, char kind, int w = 30, int h = 30,
                std::vector<int> gaps = {}, int gap = 2) {
    std::string out;
    for (size_t i = 0, k = 0; i < utf8Text.size(); i += 3, ++k) {
        out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(x + w - 1) + " " + std::to_string(y + h - 1) + " " +
               utf8Text.substr(i, 3) + ":100 kind=" + kind + " step=1\n";
        x += w + (k < gaps.size() ? gaps[k] : gap);
    }
    return out;
}
// A line of the last field across the card from top y, h high.
std::string lineAt(int y, int h = 30) {
    return "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + h - 1) + "\n";
}
// A field of its own with the charKind word (21: the line the name-line pick marked).
std::string fieldAt(int y, int h, int kindSet = 0) {
    return "field 0 " + std::to_string(y) + " 1999 " + std::to_string(y + h - 1) +
           " dir=h class=" + std::to_string(kindSet) + "\n" + lineAt(y, h);
}

// The kinds of every character in text order.
std::string charKinds(const FLD *list) {
    std::string out;
    for (const auto &c : correctiontest::chars(list)) out += c.kind;
    return out;
}

class ChnNameRules : public correctiontest::CorrectionTest {
protected:
    void SetUp() override {
        // 张, 王, 李 and 欧阳, one surname a line in GB bytes.
        char path[] = "/tmp/chn_surnames_XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        const unsigned char words[] = {0xD5, 0xC5, '\n', 0xCD, 0xF5, '\n', 0xC0,
                                       0xEE, '\n', 0xC5, 0xB7, 0xD1, 0xF4, '\n'};
        ASSERT_EQ(write(fd, words, sizeof words), static_cast<ssize_t>(sizeof words));
        close(fd);
        ASSERT_EQ(eng::loadWordTreeFile(path, eng::surnameTree()), ENG_OK);
        unlink(path);
    }
    void TearDown() override { eng::freeNameDictionaries(); }

    // The pass on the card's items: its result, the items' rows and the characters' kinds.
    std::string named(const std::string &description, int *status = nullptr) {
        auto built = card(description);
        ItemList items(built->fields());
        const int result = eng::findPersonName_CHN(items.get());
        if (status != nullptr) *status = result;
        EXPECT_TRUE(correctiontest::segmentsConsistent(items.get()));
        return itemRows(items.get()) + " | " + charKinds(built->fields());
    }
};

TEST(ChnNameGeometry, GapDistanceAndRunBox) {
    const struct {
        eng::ItemRect a, b;
        int32_t gx, gy, distance;
    } cases[] = {
        {{0, 0, 9, 9}, {20, 0, 29, 9}, 11, 0, 11},      // b right of a
        {{20, 0, 29, 9}, {0, 0, 9, 9}, -11, 0, 11},     // b left of a
        {{0, 0, 9, 9}, {5, 30, 15, 40}, 0, 21, 21},     // b below, overlapping in x
        {{0, 30, 9, 39}, {12, 0, 20, 10}, 3, -20, 23},  // b right of and above a
        {{0, 0, 9, 9}, {3, 3, 5, 5}, 0, 0, 0},          // b inside a
    };
    for (const auto &c : cases) {
        int32_t gx = 99, gy = 99;
        EXPECT_EQ(eng::rectGapDistance_CHN(c.a, c.b, &gx, &gy), c.distance);
        EXPECT_EQ(gx, c.gx);
        EXPECT_EQ(gy, c.gy);
    }
    RECG r[3] = {};
    const int32_t boxes[3][4] = {{10, 5, 20, 30}, {22, 0, 30, 25}, {40, 8, 50, 40}};
    for (int k = 0; k < 3; ++k) {
        for (int j = 0; j < 4; ++j) r[k].box[j] = boxes[k][j];
        if (k > 0) r[k - 1].Np = &r[k];
    }
    eng::ItemRect box{};
    eng::recgRunBox_CHN(&r[0], 2, &box);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 30);
}

using ChnCompanyRules = correctiontest::CorrectionTest;

TEST_F(ChnCompanyRules, BareLimitedCompanyWord) {
    // run() with gap -1 makes touching characters: each starts on the column where the one
    // before ends.
    const std::string bare = run("有限公司", 0, 0, 'C', 30, 30, {}, -1);
    const struct {
        const char *name;
        std::string description;
        std::string rows;
    } cases[] = {
        {"alone", kHead + lineAt(0) + bare, "7:1:有限公司"},
        {"company name beside", kHead + lineAt(0) + bare + lineAt(0) + run("华为", 140, 0, 'C'),
         "C:1:有限公司 C:1:华为"},
        {"company name below within twice its height",
         kHead + lineAt(0) + bare + lineAt(50) + run("华为技术", 0, 50, 'C'),
         "C:1:有限公司 C:1:华为技术"},
        {"company name far", kHead + lineAt(0) + bare + lineAt(0) + run("华为", 300, 0, 'C'),
         "7:1:有限公司 C:1:华为"},
        {"letters apart", kHead + lineAt(0) + run("有限公司", 0, 0, 'C'), "C:1:有限公司"},
        {"other word", kHead + lineAt(0) + run("股份公司", 0, 0, 'C', 30, 30, {}, -1),
         "C:1:股份公司"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        ItemList items(built->fields());
        EXPECT_EQ(eng::demoteBareLimitedCompany_CHN(items.get()), 0);
        EXPECT_EQ(itemRows(items.get()), c.rows);
        EXPECT_EQ(charKinds(built->fields()).substr(0, 4), std::string(4, c.rows[0]));
    }
}

TEST_F(ChnCompanyRules, SmallCompanyLines) {
    // The card's text: a telephone line of 30-pixel characters (mean size 30).
    const std::string phone = lineAt(900) + run("电话８８８８", 0, 900, 'U');
    const std::string large = lineAt(300, 60) + run("华为技术", 100, 300, 'C', 60, 60);
    const struct {
        const char *name;
        std::string description;
        std::string rows;
    } cases[] = {
        {"one company item", kHead + lineAt(0, 20) + run("华为", 100, 0, 'C', 20, 20) + phone,
         "C:1:华为 U:1:电话８８８８"},
        {"small line just above the large one",
         kHead + lineAt(270, 20) + run("深圳", 100, 270, 'C', 20, 20) + large + phone,
         "C:1:深圳 C:1:华为技术 U:1:电话８８８８"},
        {"small line far from the large one",
         kHead + lineAt(0, 20) + run("深圳", 1000, 0, 'C', 20, 20) + large + phone,
         "8:1:深圳 C:1:华为技术 U:1:电话８８８８"},
        // Digits and narrow symbols only: nothing measured, mean size 0, dropped before the
        // comparison, so it keeps its kind.
        {"digits only",
         kHead + lineAt(0, 20) + run("１２－３", 1000, 0, 'C', 20, 20) + large + phone,
         "C:1:１２－３ C:1:华为技术 U:1:电话８８８８"},
        {"no text of other kinds",
         kHead + lineAt(0, 20) + run("深圳", 1000, 0, 'C', 20, 20) + large,
         "C:1:深圳 C:1:华为技术"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        ItemList items(built->fields());
        EXPECT_EQ(eng::demoteSmallCompanyLines_CHN(items.get()), 0);
        EXPECT_EQ(itemRows(items.get()), c.rows);
        if (c.rows[0] == '8') {
            EXPECT_EQ(charKinds(built->fields()).substr(0, 2), "88");
        }
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(ChnCompanyRules, RefusedEntriesChangeNothing) {
    auto built = card(kHead + lineAt(0, 20) + run("深圳", 1000, 0, 'C', 20, 20) + lineAt(300, 60) +
                      run("华为技术", 100, 300, 'C', 60, 60) + lineAt(900) +
                      run("电话８８８８", 0, 900, 'U'));
    ItemList items(built->fields());
    for (long n : {0L, 1L}) {
        vktalloc9FailAfter(n);
        EXPECT_EQ(eng::demoteSmallCompanyLines_CHN(items.get()), -1);
        vktalloc9FailAfter(-1);
        EXPECT_EQ(items.get()->next->kind, 'C');
    }
}
#endif

TEST_F(ChnNameRules, SplitsTheNameRun) {
    // Characters 30 wide, 60 high (line height 60), gaps between them as given.
    const struct {
        const char *name;
        std::string text;
        int kindSet;
        std::vector<int> gaps;
        std::string kinds;
    } cases[] = {
        {"surname, even spacing", "张小明", 0, {4, 4}, "ABB"},
        {"compound surname, four characters", "欧阳明华", 0, {4, 4, 4}, "AABB"},
        {"widest gap after the surname's first part", "欧阳明华", 0, {4, 30, 4}, "AABB"},
        {"widest gap after the second of five", "王小明华东", 0, {4, 30, 4, 4}, "AABBB"},
        {"two characters", "张三", 0, {4}, "AB"},
        {"two characters without a surname", "明华", 21, {20}, "AB"},
        // A gap 1.2 times the others' step but under 1.5 times: the first rule would split
        // after the second character; a three-character line takes the default instead.
        {"three characters, moderate widest gap", "明华东", 21, {20, 35}, "ABB"},
        {"five characters, same gaps", "明华东方红", 21, {20, 35, 20, 20}, "AABBB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string rows = named("card 2000 1200\n" + fieldAt(0, 60, c.kindSet) +
                                 run(c.text, 0, 0, '7', 30, 60, c.gaps));
        EXPECT_EQ(rows.substr(0, 2), "A:");
        EXPECT_EQ(rows.substr(rows.find(" | ") + 3), c.kinds);
    }
}

// A name down a vertical column: its size is the column's width and its gaps run from one
// character's bottom to the next one's top, so the characters of a column are not small
// against its length.
TEST_F(ChnNameRules, NameDownAVerticalColumn) {
    // Characters 60 x 60 down a column from top y, gaps[i] after character i.
    auto column = [](const std::string &utf8Text, std::vector<int> gaps) {
        std::string out = "card 1200 2000\nfield 0 0 59 1999 dir=v\nline 0 0 59 1999\n";
        int y = 0;
        for (size_t i = 0, k = 0; i < utf8Text.size(); i += 3, ++k) {
            out += "char 0 " + std::to_string(y) + " 59 " + std::to_string(y + 59) + " " +
                   utf8Text.substr(i, 3) + ":100 kind=7 step=1\n";
            y += 60 + (k < gaps.size() ? gaps[k] : 4);
        }
        return out;
    };
    const struct {
        const char *name;
        std::string text;
        std::vector<int> gaps;
        std::string kinds;
    } cases[] = {
        {"surname and one character", "王伟", {4}, "AB"},
        {"compound surname, widest gap after it", "欧阳明华", {4, 30, 4}, "AABB"},
        {"surname, even spacing", "张小明", {4, 4}, "ABB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rows = named(column(c.text, c.gaps));
        EXPECT_EQ(rows.substr(0, 2), "A:");
        EXPECT_EQ(rows.substr(rows.find(" | ") + 3), c.kinds);
    }
    // A second character small against the column's width still ends the run.
    const std::string small =
        named("card 1200 2000\nfield 0 0 59 1999 dir=v\nline 0 0 59 1999\n"
              "char 0 0 59 59 张:100 kind=7 step=1\nchar 20 64 39 83 三:100 kind=7 step=1\n");
    EXPECT_EQ(small.find('A'), std::string::npos) << small;
}

TEST_F(ChnNameRules, RunsThatGiveNoCandidate) {
    const struct {
        const char *name;
        std::string description;
    } cases[] = {
        {"no surname, not the marked line",
         "card 2000 1200\n" + fieldAt(0, 30) + run("明华", 0, 0, '7')},
        {"second character small in both directions",
         "card 2000 1200\n" + fieldAt(0, 30) + run("张", 0, 0, '7') +
             "char 32 20 41 29 三:100 kind=7 step=1\n"},
        {"one character", "card 2000 1200\n" + fieldAt(0, 30) + run("张", 0, 0, '7')},
        {"assigned line", "card 2000 1200\n" + fieldAt(0, 30) + run("张三", 0, 0, 'C')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rows = named(c.description);
        EXPECT_EQ(rows.find('A'), std::string::npos) << rows;
    }
}

TEST_F(ChnNameRules, ChoosesAmongCandidates) {
    const std::string title = fieldAt(240, 30) + run("经理", 0, 240, 'D');
    const struct {
        const char *name;
        std::string description;
        std::string rows;
    } cases[] = {
        {"the first without a taller surname line",
         "card 2000 1200\n" + fieldAt(0, 30) + run("张三", 0, 0, '7') + fieldAt(400, 20) +
             run("王五", 0, 400, '7', 20, 20),
         "A:1:张三 7:1:王五 | AB77"},
        {"a later taller line with a surname",
         "card 2000 1200\n" + fieldAt(0, 30) + run("张三", 0, 0, '7') + fieldAt(400, 40) +
             run("王五", 0, 400, '7', 40, 40),
         "7:1:张三 A:1:王五 | 77AB"},
        {"a taller marked line without a surname is no surname line",
         "card 2000 1200\n" + fieldAt(0, 30) + run("张三", 0, 0, '7') + fieldAt(400, 40, 21) +
             run("明华", 0, 400, '7', 40, 40),
         "A:1:张三 7:1:明华 | AB77"},
        {"right above a title item over a taller line elsewhere",
         "card 2000 1200\n" + fieldAt(0, 40) + run("张三", 1200, 0, '7', 40, 40) +
             fieldAt(200, 30) + run("李四", 0, 200, '7') + title,
         "7:1:张三 A:1:李四 D:1:经理 | 77ABDD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        EXPECT_EQ(named(c.description, &status), c.rows);
        EXPECT_EQ(status, 0);
    }
}

TEST_F(ChnNameRules, MarkedNameLineWithoutSurnameTree) {
    // No surname file: no surname is found, and the line the name-line pick marked is the name.
    eng::freeNameDictionaries();
    const std::string rows = named("card 2000 1200\n" + fieldAt(0, 30) + run("明华", 0, 0, '7') +
                                   fieldAt(100, 40, 21) + run("志强", 0, 100, '7', 40, 40));
    EXPECT_EQ(rows, "7:1:明华 A:1:志强 | 77AB");
}

#ifdef VQ_FAULT_INJECTION
TEST_F(ChnNameRules, RefusedTitleListGivesNoChoice) {
    const std::string description = "card 2000 1200\n" + fieldAt(0, 30) + run("张三", 0, 0, '7') +
                                    fieldAt(100, 30) + run("经理", 0, 100, 'D') + fieldAt(200, 30) +
                                    run("销售部", 0, 200, 'E');
    bool refused = false;
    for (long n = 0; n < 40; ++n) {
        auto built = card(description);
        ItemList items(built->fields());
        vktalloc9FailAfter(n);
        const int status = eng::findPersonName_CHN(items.get());
        const long failed = vktalloc9FailedCount();
        vktalloc9FailAfter(-1);
        if (failed == 0) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(charKinds(built->fields()), "ABDDEEE");
            break;
        }
        EXPECT_TRUE(status == 0 || status == ENG_ERR_MEMORY) << status;
        if (status == ENG_ERR_MEMORY) {
            refused = true;
            EXPECT_EQ(charKinds(built->fields()), "77DDEEE");
        }
    }
    EXPECT_TRUE(refused);
}
#endif

}  // namespace

namespace {

// Started on a folder without its surname file: the start reports it (-121) and the library
// runs; the name search finds no surname and takes the line marked as the name line.
TEST(ChnNameRulesStarted, WithoutSurnameFileTheMarkedLineIsTheName) {
    const chntest::ChnFolder folder("chn_no_surnames");
    folder.remove("sei_CHN.dic");
    ASSERT_EQ(InitRecgLibrary_CHN(folder.path().c_str()), ENG_ERR_OPEN);
    {
        // 张 heads the first line: a surname only when the tree holds it.
        vqtest::DescribedCard built("card 2000 1200\n" + fieldAt(0, 40) +
                                    run("张三", 0, 0, '7', 40, 40) + fieldAt(100, 30, 21) +
                                    run("明华", 0, 100, '7'));
        ASSERT_NE(built.fields(), nullptr);
        ItemList items(built.fields());
        EXPECT_EQ(eng::findPersonName_CHN(items.get()), 0);
        EXPECT_EQ(itemRows(items.get()), "7:1:张三 A:1:明华");
        EXPECT_EQ(charKinds(built.fields()), "77AB");
    }
    EXPECT_EQ(TerminateRecgLibrary_CHN(), ENG_OK);
}

}  // namespace
