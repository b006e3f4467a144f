// The Chinese company, department and title steps on described cards in GB codes.
#include <string>
#include <vector>

#include <unistd.h>

#include "chn_dictionary_steps.h"
#include "chn_stage.h"
#include "correction_kit.h"

namespace chn_org_words_test {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::plain;
using correctiontest::recgAt;
using ChnKit = correctiontest::CorrectionTest;

// Lines of characters (each "字:100" or with more candidates and a kind), one field, 20 x 30
// boxes with gaps of 4, lines 40 apart.
std::string rows(const std::vector<std::vector<std::string>> &lines) {
    // One field covers the whole card, so all lines of a case belong to the same field and are
    // read in the order given.
    std::string out = "card 2000 1000\nfield 0 0 1999 999\n";
    int y = 0;
    for (const auto &chars : lines) {
        out += "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + 29) + "\n";
        // Each line starts again at the left edge. The third character of a line, for example,
        // spans columns 48 to 67.
        int x = 0;
        for (const std::string &c : chars) {
            // A character that names its own kind keeps it. The others start as kind 7, which the
            // expected strings show for characters that no step has assigned.
            const bool hasKind = c.find("kind=") != std::string::npos;
            out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(x + 19) + " " + std::to_string(y + 29) + " " + c +
                   (hasKind ? "\n" : " kind=7\n");
            x += 24;
        }
        y += 40;
    }
    return out;
}

// Joins the step numbers of all characters in reading order, without a break between lines. The
// expected strings give one digit per character, so they fit only steps below 10.
std::string steps(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) out += std::to_string(stepByte(r));
    return out;
}

// Expected strings are split into one literal per line of the card, and the compiler joins them.
// The step digit is the number of the company line, 1 or 2, and 0 where nothing was assigned. A
// department behind the form word is split off only on the first company line; on a later one the
// whole line stays unassigned.
TEST_F(ChnKit, CompanyLinesByTheirFormWords) {
    const struct {
        const char *name;
        std::vector<std::vector<std::string>> lines;
        std::string kinds, steps;
    } cases[] = {
        {"two company lines numbered 1 and 2", {plain("北京某某有限公司"), plain("深圳某某银行")},
         "CCCCCCCC" "CCCCCC", "11111111" "222222"},
        {"本社 at the line start", {plain("本社")}, "77", "00"},
        {"支社", {plain("东京支社")}, "7777", "0000"},
        {"form of row 21 starting a line ending in 员", {plain("银行员")}, "DDD", "111"},
        {"form of row 72 starting a line", {plain("公司员")}, "CCC", "111"},
        {"a department behind the first company's form", {plain("某某研究院销售部")},
         "CCCCCEEE", "11111111"},
        {"a department behind a second company's form", {plain("某某有限公司"), plain("某某研究院销售部")},
         "CCCCCC" "77777777", "111111" "00000000"},
        {"logo mark before 日立", {{"＠:100", "日:100", "立:100", "有:100", "限:100", "公:100",
                                   "司:100"}},
         "8CCCCCC", "1111111"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(rows(c.lines));
        // The step returns 1 whether or not it found a company, so only the kinds and step digits
        // tell the cases apart.
        EXPECT_EQ(correctCompanyNames_CHN(built->fields()), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        // The digit covers more than the company's own characters: the logo mark of kind 8 and the
        // department behind 研究院 carry the 1 of their line too.
        EXPECT_EQ(steps(built->fields()), c.steps);
    }
}

// 中心 closes both company lines and department lines: it makes a company on a card without
// another form word, but beside a company, before it or after it in reading order (a vertical
// card's columns come left to right), it is a department, which the department step takes.
TEST_F(ChnKit, CentreAfterTheCompanyIsADepartment) {
    // The first string holds the kinds after the company step, the second those after the
    // department step on the same card. A 7 in the first that turns into E in the second is a line
    // the company step left for the department step.
    const struct {
        const char *name;
        std::vector<std::vector<std::string>> lines;
        std::string companies, departments;
    } cases[] = {
        {"中心 closing the first company line", {plain("北京某某研发中心"), plain("销售部")},
         "CCCCCCCC" "777", "CCCCCCCC" "EEE"},
        {"中心 closing a line below the company",
         {plain("北京某某有限公司"), plain("研发中心")},
         "CCCCCCCC" "7777", "CCCCCCCC" "EEEE"},
        {"中心 closing a line read before the company",
         {plain("研发中心"), plain("北京某某有限公司")},
         "7777" "CCCCCCCC", "EEEE" "CCCCCCCC"},
        {"服务中心 below the company is a company of its own",
         {plain("北京某某有限公司"), plain("某某服务中心")},
         "CCCCCCCC" "CCCCCC", "CCCCCCCC" "CCCCCC"},
        {"院 closing a line below the company",
         {plain("北京某某有限公司"), plain("某某设计院")},
         "CCCCCCCC" "77777", "CCCCCCCC" "EEEEE"},
        {"院 closing the card's only company line", {plain("某某设计院")}, "CCCCC", "CCCCC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(rows(c.lines));
        EXPECT_EQ(correctCompanyNames_CHN(built->fields()), 1);
        EXPECT_EQ(kinds(built->fields()), c.companies);
        // Must follow the company step on the same card, since it takes only what that step left
        // at kind 7. In the last case 某某设计院 is already C and stays so.
        EXPECT_EQ(markDepartmentLines_CHN(built->fields(), nullptr), 1);
        EXPECT_EQ(kinds(built->fields()), c.departments);
    }
}

// The company forms that the department table holds too, and only those, are department-like.
TEST(ChnOrgWords, DepartmentLikeCompanyForms) {
    namespace w = eng::chnword;
    // The count over the whole table closes the set: with 64, 86 and 88 confirmed below, a total
    // of 3 means no other row qualifies.
    int departmentLike = 0;
    for (const auto &form : w::kCompanyFormWords) {
        departmentLike += w::isDepartmentLikeCompanyForm(form) ? 1 : 0;
    }
    EXPECT_EQ(departmentLike, 3);
    const struct {
        int row;
        bool departmentLike;
    } rows[] = {{64, true},   /* 中心 */
                {86, true},   /* 局 */
                {88, true},   /* 院 */
                {61, false},  /* 服务中心 */
                {15, false},  /* 有限公司 */
                {71, false},  /* 研究院 */
                {89, false}}; /* 社: 支社 is the department word, not 社 */
    // Rows are addressed by position, so inserting or moving an entry in kCompanyFormWords shifts
    // these numbers and they have to be updated with it.
    for (const auto &r : rows) {
        EXPECT_EQ(w::isDepartmentLikeCompanyForm(w::kCompanyFormWords[r.row]), r.departmentLike)
            << "row " << r.row;
    }
}

// The word has to end the line to make it a company. The wide space counts as a character here,
// which is why the first case expects eight kinds and the second ten.
TEST_F(ChnKit, LatinCompanyLinesByTheirWords) {
    const struct {
        const char *name;
        std::vector<std::string> line;
        std::string kinds;
        size_t rereads;
    } cases[] = {
        {"Ｌｔｄ． ending the line", plain("ＡＢＣ　Ｌｔｄ．"), "CCCCCCCC", 1},
        {"Ｌｔｄ． inside the line", plain("ＡＢ　Ｌｔｄ．　ＸＹ"), "7777777777", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(rows({c.line}));
        // The recogniser's call log keeps growing over the rows of the table, so only calls from
        // this position on belong to the current one.
        const size_t earlier = recogniser().calls().size();
        EXPECT_EQ(correctLatinCompanyNames_CHN(built->fields(), nullptr), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        size_t rereads = 0;
        for (size_t i = earlier; i < recogniser().calls().size(); ++i) {
            const auto &call = recogniser().calls()[i];
            if (call.service == "rerecognizeLineWithCodes") {
                ++rereads;
                // The 4 agrees with the four characters of Ｌｔｄ． and 'C' with the kind the line
                // receives; the Ｄｅｐｔ． test below has 5 and 'E' in the same places.
                EXPECT_EQ(call.args, (std::vector<int32_t>{4, 0, 'C', 1}));
            }
        }
        EXPECT_EQ(rereads, c.rereads);
    }
}

// A department word at either end of the line claims the line, so 张三 behind 销售部 becomes E as well.
// It has to be the first candidate there: 部 as second choice behind 郎 marks nothing, which keeps
// the name 张太郎 from becoming a department. A first character that already has another kind also
// stops the step.
TEST_F(ChnKit, DepartmentLines) {
    const struct {
        const char *name;
        std::vector<std::string> line;
        std::string kinds;
    } cases[] = {
        {"销售部 starting a line", plain("销售部张三"), "EEEEE"},
        {"first character already a title", {"销:100 kind=D", "售:100", "部:100"}, "D77"},
        {"销售 inside the line before unassigned characters", plain("张三销售经理"), "777777"},
        {"部 read on 郎 ending the line", {"张:100", "太:100", "郎:100 部:300"}, "777"},
        {"部 ending the line: the whole line", {"张:100", "太:100", "部:100"}, "EEE"},
        {"a department word ending the line after its name", plain("财务部"), "EEE"},
        {"a leading mark stays unassigned", plain("＊财务部"), "7EEE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(rows({c.line}));
        EXPECT_EQ(markDepartmentLines_CHN(built->fields(), nullptr), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
    }
}

TEST_F(ChnKit, DepartmentWordOfLettersIsReadAgainWithItsCodes) {
    auto built = card(rows({plain("Ｄｅｐｔ．")}));
    EXPECT_EQ(markDepartmentLines_CHN(built->fields(), nullptr), 1);
    // A single reread is expected on the whole card, so the word is not sent again for each of its
    // letters.
    ASSERT_EQ(recogniser().calls().size(), 1u);
    EXPECT_EQ(recogniser().calls()[0].service, "rerecognizeLineWithCodes");
    EXPECT_EQ(recogniser().calls()[0].args, (std::vector<int32_t>{5, 0, 'E', 1}));
    // The first letter keeps kind 7 after the reread, and only the four characters behind it
    // become E.
    EXPECT_EQ(kinds(built->fields()), "7EEEE");
}

// The word is matched from the first character, and covered tells how many characters it takes.
// エンジニア matches with 5, but エンジニアリング gives 0 and not 5, so a title that merely begins a longer
// word is refused.
TEST_F(ChnKit, TitleMatcherClasses) {
    const struct {
        const char *text;
        int group;
        int covered;
    } cases[] = {
        {"总经理", 1, 3}, {"Ｐｈ．Ｄ．", 2, 5}, {"コンサルタント", 0, 7},
        {"エンジニア", 1, 5}, {"エンジニアリング", 0, 0}, {"营业部长", 3, 3}, {"销售部", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = card(rows({plain(c.text)}));
        TableWordMatch m;
        matchTitleWord_CHN(built->fields(), recgAt(built->fields(), 0), &m, 1);
        EXPECT_EQ(m.covered, c.covered);
        // Group 0 is a real class, that of コンサルタント, so it cannot signal a miss. Only covered does
        // that, and the group is compared only after a match.
        if (c.covered > 0) {
            EXPECT_EQ(m.group, c.group);
        }
    }
}

}  // namespace chn_org_words_test

namespace chn_org_words_test {

// An underscore in the written string stands for a character without an output code, so a refused
// line must leave both its kinds and its output untouched. 副 makes the difference inside a line:
// 张三副总经理 is taken whole, 张三总经理 not at all.
TEST_F(ChnKit, TitleLines) {
    const struct {
        const char *name;
        std::vector<std::string> line;
        std::string kinds, written;
    } cases[] = {
        {"title taken with the title after it", plain("总经理助理"), "DDDDD", "总经理助理"},
        {"title followed by a department word", plain("总经理销售部"), "777777", "______"},
        {"title in brackets after a department", plain("销售（总经理）"), "EE8DDD8",
         "销售（总经理）"},
        {"title after 副 inside the line", plain("张三副总经理"), "DDDDDD", "张三副总经理"},
        {"title inside the line", plain("张三总经理"), "77777", "_____"},
        // Without a surname tree no function word is told from a name.
        {"function word and title word without surnames", plain("销售经理"), "7777", "____"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(rows({c.line}));
        EXPECT_EQ(correctTitles_CHN(built->fields(), nullptr, 1), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(correctiontest::outCodes(built->fields()), c.written);
    }
}

}  // namespace chn_org_words_test

namespace chn_org_words_test {

// Titles made of a function word and a title word, on a line of their own; the surname tree
// holds 王 and 张.
class ChnCompoundTitles : public correctiontest::CorrectionTest {
protected:
    void SetUp() override {
        // mkstemp replaces the six X in place, so the path has to be a writable array and not a
        // pointer to a literal.
        char path[] = "/tmp/chn_org_surnames_XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        // The GB bytes of 王 and 张, one word per line, in the form in which the tree loader reads
        // its file.
        const unsigned char words[] = {0xCD, 0xF5, '\n', 0xD5, 0xC5, '\n'};
        ASSERT_EQ(write(fd, words, sizeof words), static_cast<ssize_t>(sizeof words));
        // Closed before loading, because the loader opens the file again by its path.
        close(fd);
        ASSERT_EQ(eng::loadWordTreeFile(path, eng::surnameTree()), ENG_OK);
        unlink(path);
    }
    // The surname tree is global to the program. Left loaded, it would change the title cases that
    // run without surnames: 销售经理 is 7777 there and DDDD here.
    void TearDown() override { eng::freeNameDictionaries(); }
};

// With surnames known, the characters before the title word can be judged: 技术 is no name and joins
// 总监, while 王 or 张三 keeps the line unassigned. The title word must also end the line, so 室 behind
// 经理 is enough to refuse it.
TEST_F(ChnCompoundTitles, LineEndingInATitleWord) {
    const struct {
        const char *name;
        std::vector<std::string> line;
        std::string kinds;
    } cases[] = {
        {"department word and title word", plain("销售经理"), "DDDD"},
        {"function word and title word", plain("技术总监"), "DDDD"},
        {"a surname before the title word", plain("王经理"), "777"},
        {"a name before the title word", plain("张三总经理"), "77777"},
        {"the title word inside the line", plain("销售经理室"), "77777"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(rows({c.line}));
        EXPECT_EQ(correctTitles_CHN(built->fields(), nullptr, 1), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
    }
    // Characters of two sizes are no one title.
    {
        // The first two characters are 30 x 50 and the last two 20 x 30, on one baseline and with
        // the usual gaps of 4. Only the size differs from the 技术总监 case above, which was accepted.
        auto built = card(
            "card 2000 1000\nfield 0 0 1999 999\nline 0 0 1999 49\n"
            "char 0 0 29 49 技:100 kind=7\nchar 34 0 63 49 术:100 kind=7\n"
            "char 68 20 87 49 总:100 kind=7\nchar 92 20 111 49 监:100 kind=7\n");
        EXPECT_EQ(correctTitles_CHN(built->fields(), nullptr, 1), 1);
        EXPECT_EQ(kinds(built->fields()), "7777");
    }
    // The department step leaves a title line alone.
    auto built = card(rows({plain("销售经理")}));
    // The title step has to come first: 销售 is also a department word, and it is kind D already
    // being set that makes the department step pass the line by.
    EXPECT_EQ(correctTitles_CHN(built->fields(), nullptr, 1), 1);
    EXPECT_EQ(markDepartmentLines_CHN(built->fields(), nullptr), 1);
    EXPECT_EQ(kinds(built->fields()), "DDDD");
}

}  // namespace chn_org_words_test
