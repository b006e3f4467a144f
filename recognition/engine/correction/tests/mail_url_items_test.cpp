// Mail and URL items: labels joined to their addresses, a mail mark split off the front of an
// address, a detached underscore pulled back in, the kind search of the text and the turned
// re-reading of one character.
#include <memory>
#include <string>
#include <vector>

#include "bit_images.h"
#include "correction_kit.h"
#include "correction/items_stage.h"
#include "enomen_kinds.h"
#include "item_checks.h"
#include "synthetic_images.h"

namespace {

using correctiontest::card;
using correctiontest::CorrectionTest;
using correctiontest::ItemList;
using correctiontest::itemRows;
using correctiontest::line;
using correctiontest::RecogCall;
using correctiontest::repeat;
using correctiontest::run;
using correctiontest::segmentsConsistent;
using correctiontest::text;

class MailUrlItems : public CorrectionTest {
protected:
    MailUrlItems() { image_.pict[0] = *page_; }

    // Runs the rule on a fresh item list; gives its rows.
    std::string settled(FLD *list) {
        ItemList items(list);
        EXPECT_EQ(items.status(), 0);
        EXPECT_EQ(settleMailUrlItems(items.get(), &image_, list), 0);
        EXPECT_TRUE(segmentsConsistent(items.get()));
        merged_ = items.get()->next == items.get() ? -1 : items.get()->next->merged;
        return itemRows(items.get());
    }

    vqtest::Pict page_ = vqtest::makeBits(400, 300);
    ImageInfo image_{};
    int merged_ = -1;
};

const std::string kCard = "card 2000 1200\n";
const std::string kField = "field 0 0 1999 1199 dir=h\n";

TEST_F(MailUrlItems, LabelJoinsTheAddressBesideIt) {
    struct Case {
        const char *name;
        std::string description;
        std::string rows;
        int merged;
    };
    const std::vector<Case> cases = {
        {"same line",
         kCard + kField + line(0) + run("ＭＡＩＬ", 0, 0, '5', 1) +
             run("ａ＠ｂ．ｊｐ", 100, 0, 'X', 1),
         "X:1:ＭＡＩＬ/ａ＠ｂ．ｊｐ", 1},
        // The address in a field of its own at the label's height: found on any line.
        {"other field",
         kCard + kField + line(0) + run("ＵＲＬ", 0, 0, '5', 2) + "field 200 0 1999 100 dir=h\n" +
             line(0) + run("ｗｗｗ．ａ．ｊｐ", 200, 0, 'Z', 1),
         "Z:1:ＵＲＬ/ｗｗｗ．ａ．ｊｐ", 1},
        // The item beside the label is neither an address nor is one found elsewhere.
        {"no address",
         kCard + kField + line(0) + run("ＭＡＩＬ", 0, 0, '5', 1) + run("１２３", 100, 0, 'U', 1),
         "5:1:ＭＡＩＬ U:1:１２３", 0},
        // A label on the line above its address stays apart.
        {"line above",
         kCard + kField + line(0) + run("ＭＡＩＬ", 0, 0, '5', 1) + line(40) +
             run("ａ＠ｂ．ｊｐ", 100, 40, 'X', 1),
         "5:1:ＭＡＩＬ X:1:ａ＠ｂ．ｊｐ", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        EXPECT_EQ(settled(built->fields()), c.rows);
        EXPECT_EQ(merged_, c.merged);
    }
}

TEST_F(MailUrlItems, TallUnassignedVerticalTextIsReadTurned) {
    // 200 high: 12 wide is tall enough to be turned mail text, 21 wide is not (200 < 210).
    struct Case {
        int width;
        int status;
        std::vector<RecogCall> calls;
    };
    const std::vector<Case> cases = {
        // The kit's layout fails: the rule ends there with 1, before the mail-mark test.
        {12, 1, {{"CLGetLayoutfldFromUserfld", {0, 0, 199, 11}, {}}}},
        {21, 0, {{"selectCharKindSet", {}, {33}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        auto built = card(kCard + "field 100 0 140 250 dir=v\nline 100 0 140 250\nchar 100 0 " +
                          std::to_string(100 + c.width - 1) + " 199 ａ:100 kind=7 step=0\n");
        recogniser() = {};
        ItemList items(built->fields());
        EXPECT_EQ(settleMailUrlItems(items.get(), &image_, built->fields()), c.status);
        EXPECT_EQ(recogniser().calls(), c.calls);
        EXPECT_EQ(itemRows(items.get()), "7:0:ａ");
    }
}

// The layout of a reading: one field whose line holds what the description gives.
std::string layoutText;
int16_t layOutScripted(CellStruct *cells, ImageInfo *, CPict *, RuledLinePair *, FLD *) {
    std::string error;
    cells->layoutFld = vqtest::buildDescribedCard(layoutText, &error);
    EXPECT_EQ(error, "");
    return cells->layoutFld != nullptr ? 1 : 0;
}

TEST_F(MailUrlItems, TurnedReadingReplacesTheSegment) {
    // A vertical unassigned segment 12 x 200 at (100, 0); turned it is 200 wide and 12 high,
    // and a turned point (x, y) is the page point (100 + 11 - y, x).
    auto built = card(kCard + "field 100 0 140 250 dir=v\nline 100 0 140 250\n" +
                      "char 100 0 111 99 ａ:100 kind=7 step=0\n" +
                      "char 100 100 111 199 ｂ:100 kind=7 step=0\n" + "field 0 260 399 299\n" +
                      line(260) + run("ｃ＠ｄ．ｊｐ", 0, 260, 'X', 1));
    layoutText =
        "card 200 12\nfield 0 0 199 11 dir=h\nline 0 0 199 11\n"
        "char 0 0 39 11 ｘ:100 kind=X step=1\n"
        "char 40 2 79 11 ＠:100 kind=X step=1\n"
        "char 80 0 119 11 ｙ:100 kind=X step=1\n"
        "char 120 9 159 11 ．:100 kind=X step=1\n"
        "char 160 0 199 11 ｊ:100 kind=X step=1\n";
    eng::correctionServices().CLGetLayoutfldFromUserfld = layOutScripted;
    ItemList items(built->fields());
    EXPECT_EQ(settleMailUrlItems(items.get(), &image_, built->fields()), 0);
    EXPECT_TRUE(segmentsConsistent(items.get()));
    // The new address comes first: the card's address moves to step 2.
    EXPECT_EQ(itemRows(items.get()), "X:1:ｘ＠ｙ．ｊ X:2:ｃ＠ｄ．ｊｐ");
    EXPECT_EQ(text(built->fields()), "ｘ＠ｙ．ｊ|ｃ＠ｄ．ｊｐ");
    const std::vector<correctiontest::CharRow> rows = correctiontest::chars(built->fields());
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0].box, (std::array<int32_t, 4>{100, 0, 111, 39}));
    EXPECT_EQ(rows[1].box, (std::array<int32_t, 4>{100, 40, 109, 79}));
    EXPECT_EQ(rows[6].step, 2);
    const std::vector<RecogCall> reads = {{"recogFldListByLattice", {}, {}}};
    EXPECT_EQ(
        std::vector<RecogCall>(recogniser().calls().begin(), recogniser().calls().begin() + 1),
        reads);
}

TEST_F(MailUrlItems, BothLabelsLeaveTheUnassignedTextAlone) {
    // A tall unassigned mark below the addresses: read turned after a mail label alone, not
    // after both a mail and a URL label.
    const std::string mail = kCard + kField + line(0) + run("ＭＡＩＬ", 0, 0, '5', 1) +
                             run("ａ＠ｂ．ｊｐ", 100, 0, 'X', 1);
    const std::string url =
        line(40) + run("ＵＲＬ", 0, 40, '5', 2) + run("ｗ．ｊｐ", 100, 40, 'Z', 1);
    const std::string tall = line(80, 279) + "char 0 80 11 279 ａ:100 kind=7 step=0\n";
    struct Case {
        const char *name;
        std::string description;
        bool read;
    };
    const std::vector<Case> cases = {{"mail label", mail + tall, true},
                                     {"both labels", mail + url + tall, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(c.description);
        recogniser() = {};
        ItemList items(built->fields());
        settleMailUrlItems(items.get(), &image_, built->fields());
        bool read = false;
        for (const RecogCall &call : recogniser().calls()) {
            read = read || call.service == "CLGetLayoutfldFromUserfld";
        }
        EXPECT_EQ(read, c.read);
    }
}

TEST_F(MailUrlItems, MailMarkReadAsCapitalMBecomesALabel) {
    auto built = card(kCard + kField + line(0) + run("Ｍａ＠ｂ．ｊｐ", 0, 0, 'X', 1));
    recogniser().answer({0, 0, 19, 29}, {{{0x83FC, 50}, {0x826C, 80}}});
    EXPECT_EQ(settled(built->fields()), "X:1:Ｍ/ａ＠ｂ．ｊｐ");
    EXPECT_EQ(merged_, 1);
    EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 0)), '5');
    EXPECT_EQ(kindByte(correctiontest::recgAt(built->fields(), 1)), 'X');
    // Read at level 1 with the mail characters active; the set stays active.
    const std::vector<RecogCall> expected = {{"selectCharKindSet", {}, {33}},
                                             {"recogCharBox", {0, 0, 19, 29}, {1}}};
    EXPECT_EQ(recogniser().calls(), expected);
}

TEST_F(MailUrlItems, CapitalMThatReadsAsALetterStays) {
    auto built = card(kCard + kField + line(0) + run("Ｍａ＠ｂ．ｊｐ", 0, 0, 'X', 1));
    recogniser().answer({0, 0, 19, 29}, {{{0x826C, 50}}});
    EXPECT_EQ(settled(built->fields()), "X:1:Ｍａ＠ｂ．ｊｐ");
    EXPECT_EQ(merged_, 0);
}

TEST_F(MailUrlItems, ThinUnderscoreBelowTheAddressJoinsIt) {
    // Characters 20 wide at a pitch of 30: the gaps are 20..29, 50..59, ...; the mark lies
    // under the gap after "ｂ". The address is 30 high: a mark must be under 6 high.
    struct Case {
        const char *name;
        int markBottom;
        std::string text;
        std::string rows;
    };
    const std::vector<Case> cases = {
        {"thin", 34, "ａｂ＿ｃｄ", "X:1:ａｂ＿ｃｄ"},
        {"thick", 37, "ａｂｃｄ|－", "X:1:ａｂｃｄ 7:0:－"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(kCard + kField + line(0) + run("ａｂｃｄ", 0, 0, 'X', 1, 30) +
                          line(32, c.markBottom) + "char 49 32 60 " + std::to_string(c.markBottom) +
                          " －:300 kind=7 step=0\n");
        EXPECT_EQ(settled(built->fields()), c.rows);
        EXPECT_EQ(text(built->fields()), c.text);
        if (c.markBottom == 34) {
            const RECG *mark = correctiontest::recgAt(built->fields(), 2);
            EXPECT_EQ(mark->outCode, 0x8151);
            EXPECT_EQ(kindByte(mark), 'X');
            EXPECT_EQ(stepByte(mark), 1);
            // The mark's line is gone; the address line reaches over the mark.
            const LINE_FLD *lines = built->fields()->Np->Lp;
            EXPECT_EQ(lines->Np->Np, lines);
            EXPECT_EQ(lines->Np->box[3], 34);
        }
    }
}

TEST_F(MailUrlItems, UnderscoreIsTakenOnlyBetweenTwoCharacters) {
    // Under the first character: no pair of characters holds it between them.
    auto built = card(kCard + kField + line(0) + run("ａｂｃｄ", 0, 0, 'X', 1, 30) + line(32, 34) +
                      "char 5 32 15 34 －:300 kind=7 step=0\n");
    EXPECT_EQ(settled(built->fields()), "X:1:ａｂｃｄ 7:0:－");
}

// The per-character rows "kind step" of the card, in text order.
std::string marks(const FLD *list) {
    std::string out;
    for (const correctiontest::CharRow &row : correctiontest::chars(list)) {
        out += row.kind;
        out += std::to_string(row.step);
    }
    return out;
}

class UrlFromDomain : public CorrectionTest {
protected:
    UrlFromDomain() { image_.pict[0] = *page_; }

    // A mail address on the first line, then the unassigned text on the second line (characters
    // 20 x 30 at a pitch of 22 from x 0, top 40).
    std::unique_ptr<vqtest::DescribedCard> build(const std::string &second,
                                                 const std::string &first = "ａ＠ｂ．ｊｐ") {
        auto built = card(kCard + kField + line(0) + run(first, 0, 0, 'X', 1) + line(40) +
                          run(second, 0, 40, '7', 0));
        for (LINE_FLD *l = built->fields()->Np->Lp->Np; l != built->fields()->Np->Lp; l = l->Np) {
            l->lineWord[0] = 20;
            l->lineWord[3] = 4;
        }
        return built;
    }
    // The recogniser reads the rectangle of the second line's first count characters as text.
    void reads(int count, const std::string &utf8Text) {
        std::vector<correctiontest::ScriptedRecogniser::ReadChar> out;
        int x = 0;
        for (size_t i = 0; i < utf8Text.size(); i += 2) {
            out.push_back({{x, 40, x + 19, 69}, 0});
            x += 22;
        }
        const std::vector<uint16_t> codes = sjis(utf8Text);
        for (size_t i = 0; i < out.size() && i < codes.size(); ++i) out[i].code = codes[i];
        out.resize(codes.size());
        recogniser().rectReading({0, 40, (count - 1) * 22 + 19, 69}, out);
    }
    static std::vector<uint16_t> sjis(const std::string &utf8Text) {
        auto one = card(kCard + kField + line(0) + run(utf8Text, 0, 0, '7', 0));
        std::vector<uint16_t> codes;
        for (int i = 0; const RECG *r = correctiontest::recgAt(one->fields(), i); ++i) {
            codes.push_back(r->code[0]);
        }
        return codes;
    }

    vqtest::Pict page_ = vqtest::makeBits(400, 100);
    ImageInfo image_{};
};

TEST_F(UrlFromDomain, UnassignedTextEndingInADomainBecomesAUrl) {
    // The comma misread in the text is a dot in the new reading, which replaces the text.
    auto built = build("ｗｗｗ，ａｂ．ｃｏ．ｊｐ");
    reads(12, "ｗｗｗ．ａｂ．ｃｏ．ｊｐ");
    EXPECT_EQ(completeUrlFromDomain(built->fields(), &image_), 1);
    EXPECT_EQ(text(built->fields()), "ａ＠ｂ．ｊｐ|ｗｗｗ．ａｂ．ｃｏ．ｊｐ");
    EXPECT_EQ(marks(built->fields()), repeat("X1", 6) + repeat("Z1", 12));
    // Read with the URL characters, the new chain refined once.
    ASSERT_GE(recogniser().calls().size(), 2u);
    EXPECT_EQ(recogniser().calls()[0],
              (RecogCall{"recogRectToRecgList", {0, 40, 11 * 22 + 19, 69}, {34}}));
    EXPECT_EQ(recogniser().calls()[1].service, "refineChainCuts");
}

TEST_F(UrlFromDomain, ReadingWithAMailMarkLeavesTheText) {
    auto built = build("ａ＠ｂ．ｃｏ．ｊｐ");
    reads(9, "ａ＠ｂ．ｃｏ．ｊｐ");
    EXPECT_EQ(completeUrlFromDomain(built->fields(), &image_), 1);
    EXPECT_EQ(text(built->fields()), "ａ＠ｂ．ｊｐ|ａ＠ｂ．ｃｏ．ｊｐ");
    EXPECT_EQ(marks(built->fields()), repeat("X1", 6) + repeat("70", 9));
}

TEST_F(UrlFromDomain, NothingToDoWithoutAMailAddressOrWithAUrl) {
    struct Case {
        const char *name;
        std::string first;
        char firstKind;
    };
    for (const Case &c : std::vector<Case>{{"no mail", "ａｂｃ", '7'}, {"url", "ｗ．ｊｐ", 'Z'}}) {
        SCOPED_TRACE(c.name);
        auto built = card(kCard + kField + line(0) + run(c.first, 0, 0, c.firstKind, 1) + line(40) +
                          run("ｗｗｗ．ａｂ．ｃｏ．ｊｐ", 0, 40, '7', 0));
        EXPECT_EQ(completeUrlFromDomain(built->fields(), &image_), 0);
        EXPECT_TRUE(recogniser().calls().empty());
    }
}

TEST_F(MailUrlItems, KindIsFoundOnlyInHorizontalText) {
    auto built = card(kCard + kField + line(0) + run("ａｂ", 0, 0, 'X', 1) +
                      "field 0 100 100 1000 dir=v\n" + line(100) + run("ｃ", 0, 100, 'Z', 1));
    EXPECT_EQ(hasRecgOfKind(built->fields(), 'X'), 1);
    EXPECT_EQ(hasRecgOfKind(built->fields(), 'Z'), 0);
    EXPECT_EQ(hasRecgOfKind(nullptr, 'X'), 0);
}

TEST_F(MailUrlItems, CharacterIsReadTurned) {
    vqtest::Pict page = vqtest::makeBits(200, 100);
    vqtest::fillBits(*page, 10, 20, 21, 59, true);
    auto built = card(kCard + kField + line(0) + "char 10 20 21 59 Ｉ:200 kind=X step=1\n");
    RECG *recg = correctiontest::recgAt(built->fields(), 0);
    // 12 wide and 40 high, turned: 40 wide and 12 high.
    recogniser().answer({0, 0, 39, 11}, {{{0x815B, 40}, {0x817C, 90}}});
    EXPECT_EQ(rerecogRecgRotated270(page.get(), recg), 0);
    EXPECT_EQ(correctiontest::codesOf(recg), (std::vector<uint16_t>{0x815B, 0x817C}));
    EXPECT_EQ(recg->outCode, 0x815B);
    EXPECT_EQ(recg->score, 40);
    EXPECT_EQ(recg->box[0], 10);  // the box stays

    // Nothing read: the character stays as it was.
    recogniser().answer({0, 0, 39, 11}, {{}, 1});
    EXPECT_EQ(rerecogRecgRotated270(page.get(), recg), -1);
    EXPECT_EQ(recg->code[0], 0x815B);
}

}  // namespace
