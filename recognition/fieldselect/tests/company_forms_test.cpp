// Company legal forms alone on short lines and split over two lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_fixtures.h"
#include "line_rules.h"
#include "select_context.h"

namespace {

using wqtest::plain;
using wqtest::RuleLines;

// Runs the rule over every line of a card as the per-line classification does, the state
// byte carried from line to line; the kinds of each line and the results.
struct CardRun {
    std::vector<std::string> kinds;
    std::vector<int> results;
    std::vector<char> states;
};

CardRun runCard(const std::vector<std::string> &texts, char state = '7') {
    std::vector<std::vector<wqtest::CharSpec>> described;
    for (const auto &t : texts) described.push_back(plain(t));
    RuleLines lines(described);
    EXPECT_TRUE(lines.ok()) << lines.error();
    CardRun run;
    for (int i = 0; i < lines.count(); ++i) {
        run.results.push_back(
            wqs::continueCompanyForm(lines.line(i), lines.size(i), lines.entries(i), &state));
        run.kinds.push_back(lines.kinds(i));
        run.states.push_back(state);
    }
    return run;
}

TEST(CompanyForms, Cards) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> kinds;
        std::vector<int> results;
    };
    const Case cases[] = {
        // A form split over two lines carries the company to the line after.
        {{"株式", "会社", "大和商事"}, {"CC", "CC", "CCCC"}, {1, 1, 1}},
        {{"医療", "法人"}, {"CC", "CC"}, {1, 1}},
        {{"有限", "公司"}, {"CC", "CC"}, {1, 1}},
        // A whole form on its line, and the doubled first character of one.
        {{"株式会社", "大和商事"}, {"CCCC", "CCCC"}, {1, 1}},
        {{"株株式会社"}, {"CCCC "}, {1}},
        {{"株式会社Ｘ"}, {"CCCC "}, {1}},
        {{"合名会社"}, {"CCCC"}, {1}},
        {{"社会福祉法人"}, {"CCCCCC"}, {1}},
        {{"独立行政法人"}, {"CCCCCC"}, {1}},
        // No form.
        {{"会社"}, {"  "}, {0}},
        {{"株式", "山田"}, {"CC", "  "}, {1, 0}},  // a second half must follow
        {{"株式", "東京都港区"}, {"CC", "     "}, {1, 0}},
        {{"医療会社"}, {"    "}, {0}},                // 医療 takes 法人
        {{"株式会社", "Ｘ"}, {"CCCC", " "}, {1, 0}},  // one character ends it
        {{"株式会社大和"}, {"      "}, {0}},          // six characters of no long form
    };
    for (const Case &c : cases) {
        wqs::resetCardState();
        const CardRun run = runCard(c.lines);
        EXPECT_EQ(run.kinds, c.kinds) << c.lines[0];
        EXPECT_EQ(run.results, c.results) << c.lines[0];
    }
}

TEST(CompanyForms, StateByte) {
    wqs::resetCardState();
    const CardRun run = runCard({"株式", "会社", "大和商事", "山田"});
    EXPECT_EQ(run.states, (std::vector<char>{'C', 'C', '7', '7'}));
    EXPECT_EQ(wqs::context().card.companyFormState, 0);
    // A whole form whose state byte another rule took back names no company.
    wqs::resetCardState();
    RuleLines lines({plain("株式会社"), plain("大和商事")});
    ASSERT_TRUE(lines.ok());
    char state = '7';
    EXPECT_EQ(wqs::continueCompanyForm(lines.line(0), 4, lines.entries(0), &state), 1);
    state = '7';
    EXPECT_EQ(wqs::continueCompanyForm(lines.line(1), 4, lines.entries(1), &state), 0);
    EXPECT_EQ(lines.kinds(1), "    ");
}

TEST(CompanyForms, EveryCardStartsWithoutAForm) {
    // A card ending in 株式 does not make the next card's first line a company.
    wqs::resetCardState();
    runCard({"山田太郎", "株式"});
    EXPECT_EQ(wqs::context().card.companyFormState, 1);
    wqs::resetCardState();
    const CardRun next = runCard({"会社"});
    EXPECT_EQ(next.kinds[0], "  ");
    EXPECT_EQ(next.results[0], 0);
}

TEST(CompanyForms, MisreadForm) {
    // 式 read as 武 with 式 a near candidate.
    wqs::resetCardState();
    RuleLines lines({{"株", "武:100 式:110", "会", "社"}});
    ASSERT_TRUE(lines.ok());
    char state = '7';
    EXPECT_EQ(wqs::continueCompanyForm(lines.line(0), 4, lines.entries(0), &state), 1);
    EXPECT_EQ(lines.kinds(0), "CCCC");
    EXPECT_EQ(state, 'C');
}

TEST(CompanyForms, MatchersByLength) {
    wqs::resetCardState();
    RuleLines lines({plain("株式会社"), plain("社会福祉法人")});
    ASSERT_TRUE(lines.ok());
    char state = 'C';
    EXPECT_EQ(wqs::matchCompanyFormByLength(lines.line(0), 3, lines.entries(0), &state), 0);
    EXPECT_EQ(state, '7');
    EXPECT_EQ(wqs::matchCompanyFormByLength(lines.line(0), 4, lines.entries(0), &state), 1);
    EXPECT_EQ(state, 'C');
    EXPECT_EQ(wqs::matchLongCompanyFormByLength(lines.line(1), 5, lines.entries(1), &state), 0);
    EXPECT_EQ(state, '7');
    EXPECT_EQ(wqs::matchLongCompanyFormByLength(lines.line(1), 6, lines.entries(1), &state), 1);
    EXPECT_EQ(lines.kinds(1), "CCCCCC");
}

}  // namespace
