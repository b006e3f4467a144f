// The end of the Chinese card road on described cards in GB codes: the telephone labels, the
// certification mark, the dictionary correction and the item classification drivers (their
// steps replaced through the step records to log the order).
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "chn_card_road.h"
#include "chn_field_driver.h"
#include "correction/item_step_table.h"
#include "correction/post_step_table.h"
#include "correction_kit.h"
#include "enomen_pools.h"

namespace chn_card_road_test {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::oneLine;
using correctiontest::plain;
using correctiontest::recgAt;
using ChnKit = correctiontest::CorrectionTest;

// Joins the step bytes in list order as decimal text and stops at the first index for which recgAt
// gives null. An expected string lines up character for character with the card only while each
// number is below 10, which holds for the cases here.
std::string steps(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) out += std::to_string(stepByte(r));
    return out;
}

// A card of one field with a line per text, characters 20 x 30 with gaps of 4, each line's
// characters of one kind and item number ("C1": kind C, item 1; "7": no kind).
std::string kindLines(const std::vector<std::pair<std::string, std::string>> &texts) {
    // The field is laid out horizontally and takes in the whole card, so all the lines of a case
    // fall into one field and are walked one after the other.
    std::string out = "card 2000 400\nfield 0 0 1999 399 dir=h\n";
    int y = 0;
    for (const auto &[text, kind] : texts) {
        out += "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + 29) + "\n";
        int x = 0;
        // The first letter is the kind and the rest is the number: "C1" becomes " kind=C step=1".
        // A single character such as "7" writes no step at all, and the tests then expect 0 for
        // characters that stay unassigned.
        const std::string attr = kind.size() > 1
                                     ? " kind=" + kind.substr(0, 1) + " step=" + kind.substr(1)
                                     : " kind=" + kind;
        // Boxes include their last pixel, so x + 19 makes a character 20 wide. The second
        // character of a line starts at 24 and ends at 43, which leaves 20 to 23 as the gap.
        for (const std::string &c : plain(text)) {
            out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(x + 19) + " " + std::to_string(y + 29) + " " + c + attr + "\n";
            x += 24;
        }
        // Lines are 30 high and start 50 apart, so the first covers rows 0 to 29 and the second 50
        // to 79. The card's 400 rows hold eight of them.
        y += 50;
    }
    return out;
}

// Gives each line kind 7, which the tests below read as unassigned: text that no step claims must
// come out with the same 7.
std::string lines(const std::vector<std::string> &texts) {
    std::vector<std::pair<std::string, std::string>> unassigned;
    for (const std::string &t : texts) unassigned.emplace_back(t, "7");
    return kindLines(unassigned);
}

// Each expected string has one letter per character left on the card, over all its lines.
// 电话：０１０－１２３４５６７ has three label characters and eleven of number, so it gives 111 and eleven U.
// Fax numbers pair 2 with V and mobile numbers 4 with W. The step string tells two numbers of the
// same kind apart.
TEST_F(ChnKit, PhoneLabelsAndTheirNumbers) {
    const struct {
        const char *name;
        std::vector<std::string> lines;
        std::string kinds, steps;
    } cases[] = {
        {"telephone word, colon and eleven digits and dashes",
         {"电话：０１０－１２３４５６７"},
         "111UUUUUUUUUUU",
         "11111111111111"},
        {"the next telephone number counts on",
         {"电话：０１０－１２３４５６７", "电话：０２１－７６５４３２１"},
         "111UUUUUUUUUUU111UUUUUUUUUUU",
         "1111111111111122222222222222"},
        {"mobile annotation before eleven digits",
         {"（手机）１３８１２３４５６７８"},
         "4444WWWWWWWWWWW",
         "111111111111111"},
        {"ＴＥＬ０ is ＴＥＬ and its zero belongs to the number",
         {"ＴＥＬ０１０１２３４５６７８"},
         "111UUUUUUUUUUU",
         "11111111111111"},
        {"fax word", {"传真：０１０１２３４５６７８"}, "222VVVVVVVVVVV", "11111111111111"},
        {"unlabelled eleven digits without a number before",
         {"１３８１２３４５６７８"},
         "UUUUUUUUUUU",
         "11111111111"},
        {"unlabelled eleven digits take the previous number's kind",
         {"传真：０１０１２３４５６７８", "０１０８７６５４３２１０"},
         "222VVVVVVVVVVVVVVVVVVVVVVV",
         "11111111111111222222222222"},
        {"ten unlabelled digits stay unassigned",
         {"０１２３４５６７８９"},
         "7777777777",
         "0000000000"},
        {"a label with five digits leaves them unassigned",
         {"电话１２３４５"},
         "7777777",
         "0000000"},
        {"fax word after a telephone word is a telephone label",
         {"电话传真：０１０１２３４５６７８"},
         "11111UUUUUUUUUUU",
         "1111111111111111"},
        {"two dashes inside a number are one",
         {"电话：０１０－－１２３４５６７"},
         "111UUUUUUUUUUU",
         "11111111111111"},
        // The slash stops the first run; the second number fills it in as the line's last
        // unassigned character.
        {"two numbers on a line around a slash",
         {"电话：０１０１２３４５６７８／０１０８７６５４３２１"},
         "111" + std::string(23, 'U'),
         std::string(14, '1') + std::string(12, '2')},
        {"cellular phone is a mobile label",
         {"ｃｅｌｌｕｌａｒｐｈｏｎｅ１３８１２３４５６７８"},
         "4444444444444WWWWWWWWWWW",
         "111111111111111111111111"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new card for each case starts the numbering at 1 again. Where the step removes a
        // character, as with the doubled dash, the expected strings are one shorter than the text
        // that went in.
        auto built = card(lines(c.lines));
        // The result is 1 even for the cases in which nothing is labelled, so it does not tell
        // whether a number was found; the kinds and steps do.
        EXPECT_EQ(labelPhoneNumbers_CHN(built->fields(), nullptr), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(steps(built->fields()), c.steps);
    }
}

// A dash of a telephone number that the classifier named, unsure, after a dot mark: flat in
// the middle of the number it becomes －; a mark as high as it is wide, or flat but at the
// number's top, stays what it was read as.
TEST_F(ChnKit, FlatDotMarkInsideANumberIsItsDash) {
    // The mark's shape decides. The flat marks are 18 wide and 4 or 5 high around the middle of
    // the 30 rows. The square dot is 8 by 8, and the high diaeresis is as flat as the others but
    // lies on rows 0 to 3.
    const struct {
        const char *name;
        const char *mark;       /* its candidate */
        int top, bottom, right; /* the mark's box: left 72, digits 0..29 high */
        const char *text;
    } cases[] = {
        {"flat diaeresis", "¨:3000", 13, 16, 89, "电话：０１０－１２３４５６７８"},
        {"flat middle dot", "·:100", 13, 16, 89, "电话：０１０－１２３４５６７８"},
        {"flat macron", "ˉ:3000", 12, 16, 89, "电话：０１０－１２３４５６７８"},
        {"a middle dot as high as it is wide", "·:100", 11, 18, 79,
         "电话：０１０·１２３４５６７８"},
        {"a flat diaeresis at the number's top", "¨:3000", 0, 3, 89,
         "电话：０１０¨１２３４５６７８"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string desc = "card 2000 400\nfield 0 0 1999 399 dir=h\nline 0 0 1999 29\n";
        int x = 0;
        // Writes one character with kind 7. The mark's text brings its own distance after the
        // colon (3000 for the diaeresis), which makes it an unsure reading.
        auto add = [&](const std::string &ch, int left, int top, int right, int bottom) {
            desc += "char " + std::to_string(left) + " " + std::to_string(top) + " " +
                    std::to_string(right) + " " + std::to_string(bottom) + " " + ch + " kind=7\n";
        };
        for (const std::string &ch : plain("电话：０１０")) {
            add(ch, x, 0, x + 19, 29);
            x += 24;
        }
        // Six characters come before the mark, so x is 144 here. The table gives right edges for a
        // mark starting at 72, and the shift keeps the width: 89 becomes 161 and 79 becomes 151.
        add(c.mark, x, c.top, c.right - 72 + x, c.bottom);
        x += 24;
        for (const std::string &ch : plain("１２３４５６７８")) {
            add(ch, x, 0, x + 19, 29);
            x += 24;
        }
        auto built = card(desc);
        EXPECT_EQ(labelPhoneNumbers_CHN(built->fields(), nullptr), 1);
        // The text is read back from the changed list, so a mark that was taken for a dash shows
        // up as － and the others keep their own character.
        EXPECT_EQ(correctiontest::text(built->fields()), c.text);
        // Twelve U are three digits, the mark and eight digits. A mark that keeps its reading
        // still belongs to the number, so the kinds are the same in all the cases.
        EXPECT_EQ(kinds(built->fields()), "111" + std::string(12, 'U'));
    }
}

// Checks the matcher alone, without the walk over the card. The length counts label characters
// only: ＴＥＬ０ matches with 3, so its zero is left for the number. Ｆ：Ｘ gives the same row as ＦＡＸ０.
// For （手机） the matcher reports label U, although the whole step above ends with 4 on those four
// characters.
TEST_F(ChnKit, PhoneLabelMatcherTables) {
    const struct {
        const char *text;
        int row, length;
        char label, number;
    } cases[] = {
        {"电话", 22, 2, '1', 'U'},     {"ＴＥＬ０", 19, 3, '1', 'U'}, {"ＦＡＸ０", 17, 3, '2', 'V'},
        {"Ｆ：Ｘ", 17, 3, '2', 'V'},   {"电传", 5, 2, '3', 'V'},      {"手机", 19, 2, '4', 'W'},
        {"（手机）", 29, 4, 'U', 'W'}, {"（直通）", 24, 4, 'U', 'U'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Digits follow the label, so the match does not end at the end of the line.
        auto built = card(lines({std::string(c.text) + "１２３"}));
        const FLD *fld = built->fields()->Np;
        // The lists begin with a head node that carries no data, so the first field, line and
        // character are each one Np further on. The matcher gets the chain's head as well as the
        // character to start from.
        RECG *head = fld->Lp->Np->Rrp;
        // No expected row is -1 and no expected length is 0, so a matcher that reported success
        // without filling these in would fail the comparisons.
        int row = -1, length = 0;
        int16_t dist = 0;
        uint8_t label = 0, number = 0;
        ASSERT_GT(matchPhoneLabelAt_CHN(built->fields(), head, head->Np, &row, &dist, &length,
                                        &label, &number),
                  0);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(number, c.number);
    }
    // Ordinary text before digits is no label, and the matcher answers 0 where a match gives a
    // positive value.
    auto none = card(lines({"公司１２３"}));
    RECG *head = none->fields()->Np->Lp->Np->Rrp;
    int row = -1, length = 0;
    int16_t dist = 0;
    uint8_t label = 0, number = 0;
    EXPECT_EQ(matchPhoneLabelAt_CHN(none->fields(), head, head->Np, &row, &dist, &length, &label,
                                    &number),
              0);
}

TEST_F(ChnKit, CharacterBeforeALabelledRunIsReadAgainAsDigits) {
    // 电话 and an unsure ＊ before eleven digits: ＊ is read again with the digit and dash set
    // (its distance the limit); a re-read that answers takes its place, one that fails leaves
    // it out of the number.
    for (const int status : {0, 1}) {
        SCOPED_TRACE(status);
        // The status is what the test's recogniser answers to a re-read, so both outcomes run on
        // the same card.
        recogniser().rerecognitionStatus(status);
        std::vector<std::string> chars = plain("电话＊０１０１２３４５６７８");
        // Index 2 is the character right after 电话. With a pitch of 24 its box starts at 48, and
        // its distance of 2500 is what the re-read must receive as its limit; both are checked
        // below.
        chars[2] = "＊:2500";
        auto built = card(oneLine(chars));
        built->fields()->Np->mode.letterDir = 0;
        EXPECT_EQ(labelPhoneNumbers_CHN(built->fields(), nullptr), 1);
        std::vector<correctiontest::RecogCall> rereads;
        // The recogniser records calls to its other services too, so the re-reads are picked out
        // by name. Only the first one is compared, and later ones may follow.
        for (const auto &call : recogniser().calls()) {
            if (call.service == "rerecognizeAroundRecg") rereads.push_back(call);
        }
        // Stops the test here when no re-read took place, as the next lines index the first entry.
        ASSERT_FALSE(rereads.empty());
        EXPECT_EQ(rereads[0].box, (std::array<int32_t, 4>{48, 0, 67, 29}));
        EXPECT_EQ(rereads[0].args, (std::vector<int32_t>{35, 2500}));
        // With status 0 the ＊ takes the label's kind, so three 1s stand before the number. With
        // status 1 only 电话 keeps the label kind.
        EXPECT_EQ(kinds(built->fields()), status == 1 ? "11UUUUUUUUUUU" : "111UUUUUUUUUUU");
    }
}

// A label at the very end of the card has no number to go with it, so 电话 stays at 7 and the step
// still returns 1. A line without characters and a null list both return 0.
TEST_F(ChnKit, PhoneWalkEndsInsideALabel) {
    auto built = card(lines({"公司", "电话"}));
    EXPECT_EQ(labelPhoneNumbers_CHN(built->fields(), nullptr), 1);
    EXPECT_EQ(kinds(built->fields()), "7777");
    auto empty = card("card 300 100\nfield 0 0 299 99\nline 0 0 299 29\n");
    EXPECT_EQ(labelPhoneNumbers_CHN(empty->fields(), nullptr), 0);
    EXPECT_EQ(labelPhoneNumbers_CHN(nullptr, nullptr), 0);
}

// Kind 8 is the mark. In the first case ９００１ is followed by two narrower, lower digits that count
// as part of it, so nine characters become 8 while 公 and 司 on either side keep their 7.
TEST_F(ChnKit, CertificationMarks) {
    const struct {
        const char *name;
        std::string description;
        std::string kinds;
    } cases[] = {
        {"ISO9001 and a small certificate number",
         "card 600 100\nfield 0 0 599 99 dir=h\nline 0 0 599 29\n"
         "char 0 0 19 29 公:100 kind=7\n"
         "char 24 0 43 29 Ｉ:100 kind=7\nchar 48 0 67 29 Ｓ:100 kind=7\n"
         "char 72 0 91 29 Ｏ:100 kind=7\nchar 96 0 115 29 ９:100 kind=7\n"
         "char 120 0 139 29 ０:100 kind=7\nchar 144 0 163 29 ０:100 kind=7\n"
         "char 168 0 187 29 １:100 kind=7\nchar 200 10 209 29 ２:100 kind=7\n"
         "char 212 10 221 29 ３:100 kind=7\nchar 230 0 249 60 司:100 kind=7\n",
         "78888888887"},
        {"a misread mark ｉｓｏ－９００１ ending its line", lines({"ｉｓｏ－９００１"}),
         "88888888"},
        {"the environmental mark ＩＳＯ１４００１", lines({"ＩＳＯ１４００１"}), "88888888"},
        {"no mark reads ｄ for the ４ of 14001", lines({"ＩＳＯ１ｄ００１"}), "77777777"},
        {"a vertical field is not searched",
         "card 600 400\nfield 0 0 99 399 dir=v\nline 0 0 29 399\n"
         "char 0 0 29 19 Ｉ:100 kind=7\nchar 0 24 29 43 Ｓ:100 kind=7\n"
         "char 0 48 29 67 Ｏ:100 kind=7\nchar 0 72 29 91 ９:100 kind=7\n"
         "char 0 96 29 115 ０:100 kind=7\nchar 0 120 29 139 ０:100 kind=7\n"
         "char 0 144 29 163 １:100 kind=7\n",
         "7777777"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        // The result is 1 also when no mark is found or the field is vertical; the kinds alone
        // show whether text was marked.
        EXPECT_EQ(markCertificationText_CHN(built->fields(), nullptr, 1), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
    }
}

// A second company line ending in a company form that is also a department word is the
// department of the card's company; nothing changes without a company line of a plain form.
TEST_F(ChnKit, DepartmentLikeCompanyLines) {
    // C is a company line and E a department line. A line that changes to E also gets a new
    // number: 1 when the card has no department, 2 after 财务部 with E1. The company keeps its
    // number, so 东方机电有限公司 stays C2 when it comes second.
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> lines;
        int changed;
        std::string kinds, steps;
    } cases[] = {
        {"a plain company and a line ending in a department-like form",
         {{"东方机电有限公司", "C1"}, {"测试中心", "C2"}},
         1,
         "CCCCCCCCEEEE",
         "111111111111"},
        {"the next department number after a department line",
         {{"东方机电有限公司", "C1"}, {"财务部", "E1"}, {"测试中心", "C2"}},
         1,
         "CCCCCCCCEEEEEEE",
         "111111111112222"},
        {"the department-like line first",
         {{"测试中心", "C1"}, {"东方机电有限公司", "C2"}},
         1,
         "EEEECCCCCCCC",
         "111122222222"},
        {"a department-like company alone", {{"测试中心", "C1"}}, 0, "CCCC", "1111"},
        {"two department-like companies",
         {{"测试中心", "C1"}, {"培训中心", "C2"}},
         0,
         "CCCCCCCC",
         "11112222"},
        {"a longer company form that is no department word",
         {{"东方机电有限公司", "C1"}, {"技术服务中心", "C2"}},
         0,
         "CCCCCCCCCCCCCC",
         "11111111222222"},
        {"one company item over two lines",
         {{"东方机电有限公司", "C1"}, {"测试中心", "C1"}},
         0,
         "CCCCCCCCCCCC",
         "111111111111"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(kindLines(c.lines));
        // Here the result does tell whether a line was changed, unlike the label steps above,
        // which return 1 either way.
        EXPECT_EQ(demoteDepartmentLikeCompanies_CHN(built->fields()), c.changed);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
        EXPECT_EQ(steps(built->fields()), c.steps);
    }
    // A null list and a list without fields are both accepted and change nothing.
    EXPECT_EQ(demoteDepartmentLikeCompanies_CHN(nullptr), 0);
    auto empty = card("card 300 100\n");
    EXPECT_EQ(demoteDepartmentLikeCompanies_CHN(empty->fields()), 0);
}

// The order in which the replaced steps ran.
std::vector<std::string> &callLog() {
    // The replacement steps are lambdas that capture nothing, so they cannot reach the fixture.
    // The log is a static that outlives each test and has to be cleared before the next one.
    static std::vector<std::string> log;
    return log;
}

// Read by the replaced company step. A test sets it before calling the driver, and the fixture's
// constructor puts it back to false.
bool companyFound = false;

// Every step of both drivers replaced by one that logs its name.
class ChnRoad : public correctiontest::CorrectionTest {
protected:
    // The three tables are changed in place through references. A step that kept its real function
    // would be missing from the log and might touch the null image the tests pass, so a new step
    // in either driver needs a replacement here.
    ChnRoad() {
        callLog().clear();
        companyFound = false;
        eng::ChnRoadSteps &c = eng::chnRoadSteps();
        eng::PostStepTable &p = eng::postStepTable();
        eng::ItemStepTable &i = eng::itemStepTable();
#define LOG(name) callLog().push_back(name)
        p.fillRecgKindCodes = [](FLD *) {
            LOG("fill");
            return 1;
        };
        // Adds one to the counter it is given. The next step logs 2, which shows that the driver
        // starts the counter at 1 and hands the same one on.
        c.correctMailUrlByLabelWords = [](FLD *, ImageInfo *, int16_t *n, int) {
            LOG("mailLabels");
            ++*n;
            return 1;
        };
        c.correctMailDomainEndings = [](FLD *, ImageInfo *, int16_t *n) {
            LOG("mailEndings:" + std::to_string(*n));
            return 1;
        };
        // The language goes into the log, so the order lists also check that the driver passes its
        // own argument on. The titles and name line steps do the same.
        c.checkPostcodes = [](FLD *, ImageInfo *, int language) {
            LOG("postcodes:" + std::to_string(language));
            return 1;
        };
        c.labelPhoneNumbers = [](FLD *, ImageInfo *) {
            LOG("phones");
            return 1;
        };
        // Returns 3 where the correction steps around it return 1. The cities step that follows
        // logs 3 as the number it is handed.
        c.correctPrefectureAddresses = [](FLD *, FILE *, FILE *, ImageInfo *) {
            LOG("provinces");
            return 3;
        };
        c.correctCityAddresses = [](FLD *, FILE *, FILE *, int16_t *n, ImageInfo *) {
            LOG("cities:" + std::to_string(*n));
            return 1;
        };
        // Both drivers run this step, so "settle" stands in both expected lists; the same goes for
        // "postCorrect".
        c.settlePhoneKinds = [](FLD *) {
            LOG("settle");
            return 1;
        };
        c.markHeadOfficeLines = [](FLD *) {
            LOG("headOffice");
            return 1;
        };
        // When companyFound is set, the first character becomes kind C, as if a company had been
        // recognised. The driver looks at the kinds on the card to decide whether the Latin
        // company step is needed.
        c.correctCompanyNames = [](FLD *list) {
            LOG("companies");
            if (companyFound) setKindByte(recgAt(list, 0), 'C');
            return 1;
        };
        c.correctLatinCompanyNames = [](FLD *, ImageInfo *) {
            LOG("latinCompanies");
            return 1;
        };
        c.correctTitles = [](FLD *, ImageInfo *, int language) {
            LOG("titles:" + std::to_string(language));
            return 1;
        };
        c.markDepartmentLines = [](FLD *, ImageInfo *) {
            LOG("departments");
            return 1;
        };
        p.matchKeywordWordsStep = [](FLD *) {
            LOG("keywords");
            return 1;
        };
        c.extendAddressWithBuildingWords = [](FLD *) {
            LOG("buildings");
            return 1;
        };
        p.applyRecgReplacementCodes = [](FLD *) {
            LOG("replacements");
            return 1;
        };
        // This step is held in two tables, and both entries log the same word. The log therefore
        // shows that it ran, but not through which table.
        i.applyRecgReplacementCodes = [](FLD *) {
            LOG("replacements");
            return 1;
        };
        c.PostCorrect = [](FLD *) {
            LOG("postCorrect");
            return 1;
        };

        // The steps from here on belong to the classification driver, and they return 0 and leave
        // the items alone.
        i.upcaseRecgKindCodes = [](FLD *) {
            LOG("upcase");
            return 0;
        };
        i.sortItemListByLeftTop = [](FLD_ITEM *) {
            LOG("sort");
            return 0;
        };
        c.checkPhoneItemLabels = [](FLD_ITEM *, FLD *) {
            LOG("phoneLabels");
            return 0;
        };
        c.rereadRotatedMailItems = [](FLD_ITEM *, ImageInfo *, FLD *) {
            LOG("mailItems");
            return 0;
        };
        c.fixMailLetterA = [](FLD_ITEM *, CPict *) {
            LOG("mailA");
            return 0;
        };
        c.fixMailCharsByHeight = [](FLD_ITEM *, CPict *) {
            LOG("mailHeight");
            return 0;
        };
        c.rereadMailUrlChars = [](FLD_ITEM *, CPict *) {
            LOG("mailChars");
            return 0;
        };
        c.fixUrlWwwAndSlashes = [](FLD_ITEM *, CPict *) {
            LOG("www");
            return 0;
        };
        c.insertMissingDomainDot = [](FLD_ITEM *, CPict *) {
            LOG("domainDot");
            return 0;
        };
        c.demoteBareLimitedCompany = [](FLD_ITEM *) {
            LOG("bareCompany");
            return 0;
        };
        c.markCompanyFormWords = [](FLD_ITEM *, ImageInfo *, FLD *) {
            LOG("companyForms");
            return 0;
        };
        c.rerecogItemsAsUserFields = [](FLD_ITEM *, ImageInfo *) {
            LOG("userFields");
            return 0;
        };
        c.demoteSmallCompanyLines = [](FLD_ITEM *) {
            LOG("smallCompanies");
            return 0;
        };
        c.markNameCandidateItem = [](FLD_ITEM *, ImageInfo *, int language) {
            LOG("nameLine:" + std::to_string(language));
            return 0;
        };
        i.groupItemsDEBySuffix = [](FLD_ITEM *) {
            LOG("groups");
            return 0;
        };
        i.markSmallIsolatedSegments = [](FLD_ITEM *) {
            LOG("small");
            return 0;
        };
        c.correctDeptTitleWords = [](FLD_ITEM *) {
            LOG("deptTitle");
            return 0;
        };
        c.findPersonName = [](FLD_ITEM *) {
            LOG("name");
            return 0;
        };
#undef LOG
    }
    // Puts the real steps back, since the tables outlive the fixture and tests that use the same
    // drivers would otherwise run the logging ones.
    ~ChnRoad() override {
        eng::resetChnRoadSteps();
        eng::resetPostStepTable();
        eng::resetItemStepTable();
    }
};

// A number after a colon is the argument the step saw: the counter for mailEndings and cities, the
// language for postcodes and titles.
const std::vector<std::string> kCorrectionOrder = {
    "fill",        "mailLabels", "mailEndings:2", "postcodes:1",  "phones",         "provinces",
    "cities:3",    "settle",     "headOffice",    "companies",    "latinCompanies", "titles:1",
    "departments", "keywords",   "buildings",     "replacements", "postCorrect"};

TEST_F(ChnRoad, CorrectionRunsItsStepsInOrder) {
    auto built = card(oneLine(plain("公司")));
    // The null image is fine here because the replaced steps do not look at it.
    EXPECT_EQ(correctAddressFields_CHN(built->fields(), nullptr, 1), 1);
    EXPECT_EQ(callLog(), kCorrectionOrder);
}

TEST_F(ChnRoad, LatinCompanyStepOnlyWithoutACompany) {
    companyFound = true;
    auto built = card(oneLine(plain("公司")));
    EXPECT_EQ(correctAddressFields_CHN(built->fields(), nullptr, 1), 1);
    std::vector<std::string> expected = kCorrectionOrder;
    // Leaving out this one entry also checks that the steps after it still run, and in the same
    // order.
    std::erase(expected, "latinCompanies");
    EXPECT_EQ(callLog(), expected);
}

// The first two calls have no field to work on and return 0. Language -1 returns 1, so the caller
// sees success although no step ran. The empty log at the end covers all three calls.
TEST_F(ChnRoad, CorrectionOfNoListOrLanguageNone) {
    EXPECT_EQ(correctAddressFields_CHN(nullptr, nullptr, 1), 0);
    auto empty = card("card 300 100\n");
    EXPECT_EQ(correctAddressFields_CHN(empty->fields(), nullptr, 1), 0);
    auto built = card(oneLine(plain("公司")));
    EXPECT_EQ(correctAddressFields_CHN(built->fields(), nullptr, -1), 1);
    EXPECT_TRUE(callLog().empty());
}

#ifdef VQ_FAULT_INJECTION
TEST_F(ChnRoad, RefusedAllocationInAStepLetsTheOthersRun) {
    // Takes the place of the fixture's company step. It asks for a record and returns -1 when it
    // gets none; a record it does get is given back at once, so nothing is left allocated.
    eng::chnRoadSteps().correctCompanyNames = [](FLD *) {
        callLog().push_back("companies");
        RECG *node = allocRecg();
        if (node != nullptr) freeRecg(node);
        return node == nullptr ? -1 : 1;
    };
    // The card is built before the block, so that only the driver runs while allocations are
    // refused.
    auto built = card(oneLine(plain("公司")));
    int status = 0;
    {
        correctiontest::PoolExhaustion exhausted;
        status = correctAddressFields_CHN(built->fields(), nullptr, 1);
    }
    // The step's -1 neither ends the run nor reaches the caller. As no company was marked, the
    // Latin company step is expected as well, and the full order applies.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(callLog(), kCorrectionOrder);
}
#endif

// The last three entries, settle, replacements and postCorrect, are the closing steps that the
// tests below expect even when the passes before them had little or nothing to do.
const std::vector<std::string> kClassificationPasses = {
    "upcase",         "sort",         "phoneLabels", "mailItems",   "mailA",        "mailHeight",
    "mailChars",      "www",          "domainDot",   "bareCompany", "companyForms", "userFields",
    "smallCompanies", "nameLine:1",   "groups",      "small",       "deptTitle",    "name",
    "settle",         "replacements", "postCorrect"};

TEST_F(ChnRoad, ClassificationRunsItsPassesInOrder) {
    auto built = card(lines({"公司", "电话"}));
    EXPECT_EQ(classifyFieldItems_CHN(built->fields(), nullptr, 1), 0);
    EXPECT_EQ(callLog(), kClassificationPasses);
    // None of the replaced passes changes a kind, so the characters must leave the driver with the
    // 7 they came in with.
    EXPECT_EQ(kinds(built->fields()), "7777");
}

#ifdef VQ_FAULT_INJECTION
TEST_F(ChnRoad, ClassificationFinishesAfterARefusedAllocation) {
    auto built = card(lines({"公司", "电话"}));
    // Starts at a value that is neither the 0 of a finished run nor the -1 for a missing list, so
    // a result that was not assigned would be noticed.
    int status = -2;
    {
        correctiontest::PoolExhaustion exhausted;
        status = classifyFieldItems_CHN(built->fields(), nullptr, 1);
    }
    EXPECT_EQ(status, 0);
    // The range below starts three entries before the end, which is valid only if the log holds at
    // least three.
    ASSERT_GE(callLog().size(), 3u);
    // Only the closing steps are compared, since the test leaves open which of the earlier passes
    // run once records are refused.
    EXPECT_EQ(std::vector<std::string>(callLog().end() - 3, callLog().end()),
              (std::vector<std::string>{"settle", "replacements", "postCorrect"}));
}
#endif

// A null list and a list without fields give -1 here, where the correction driver answers 0 to the
// same input.
TEST_F(ChnRoad, ClassificationOfNoList) {
    EXPECT_EQ(classifyFieldItems_CHN(nullptr, nullptr, 1), -1);
    auto empty = card("card 300 100\n");
    EXPECT_EQ(classifyFieldItems_CHN(empty->fields(), nullptr, 1), -1);
    EXPECT_TRUE(callLog().empty());
}

// A field whose line has no characters is not treated as a missing list: the driver returns 0 and
// still runs its closing steps.
TEST_F(ChnRoad, CardWithoutTextStillFinishes) {
    auto built = card("card 300 100\nfield 0 0 299 99\nline 0 0 299 29\n");
    EXPECT_EQ(classifyFieldItems_CHN(built->fields(), nullptr, 1), 0);
    ASSERT_GE(callLog().size(), 3u);
    EXPECT_EQ(std::vector<std::string>(callLog().end() - 3, callLog().end()),
              (std::vector<std::string>{"settle", "replacements", "postCorrect"}));
}

}  // namespace chn_card_road_test
