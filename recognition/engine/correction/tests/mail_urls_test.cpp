// E-mail and web addresses: label words and their values, the numbering per category, the
// repairs of misread address characters, addresses found by an at-sign and a domain ending.
#include <string>
#include <vector>

#include "correction/line_correction_stage.h"
#include "postal_fixture.h"

namespace {

using correctiontest::card;
using correctiontest::chars;
using correctiontest::recgAt;
using correctiontest::RecogCall;
using correctiontest::repeat;
using postaltest::plainWithFarSecond;

// A horizontal card of one field whose lines hold the given characters (boxes 20 x 30, gaps
// of 4); every line's character width estimate is 20 and its gap estimate 4.
std::string mailCard(const std::vector<std::vector<std::string>> &lines) {
    std::string out = postaltest::linesCard(lines);
    const std::string field = "field 0 0 3999 1999\n";
    out.replace(out.find(field), field.size(), "field 0 0 3999 1999 dir=h\n");
    return out;
}

void setLineEstimates(FLD *list) {
    for (FLD *f = list->Np; f != list; f = f->Np) {
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            l->lineWord[0] = 20;
            l->lineWord[3] = 4;
        }
    }
}

// Kind and step of every character: "X1" pairs, lines separated by "|".
std::string lineMarks(const FLD *list) {
    std::string out;
    bool firstLine = true;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (!firstLine) out += "|";
            firstLine = false;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                out += static_cast<char>(kindByte(r));
                out += std::to_string(stepByte(r));
            }
        }
    }
    return out;
}

// The codes the characters stand for: the replacement code, else the first candidate.
std::string finalText(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) {
        out += correctiontest::utf8(r->outCode != 0 ? r->outCode : r->code[0]);
    }
    return out;
}

class MailUrls : public correctiontest::CorrectionTest {
protected:
    std::unique_ptr<vqtest::DescribedCard> build(
        const std::vector<std::vector<std::string>> &lines) {
        auto built = card(mailCard(lines));
        setLineEstimates(built->fields());
        return built;
    }
    int labelled(FLD *list, int language = 1) {
        return markLabelledMailUrls(list, &image_, &mailNumber_, language);
    }

    ImageInfo image_{};
    int16_t mailNumber_ = 0;
};

TEST_F(MailUrls, LabelledMailAddressWithAJapaneseDomain) {
    auto built = build({plainWithFarSecond("Ｅ－ｍａｉｌ：ｔａｒｏ＠ａｂｃ．ｃｏ．ｊｐ")});
    FLD *list = built->fields();
    EXPECT_EQ(labelled(list), 1);
    // The colon goes with the label.
    EXPECT_EQ(lineMarks(list), repeat("51", 7) + repeat("X1", 14));
    EXPECT_EQ(mailNumber_, 2);
    EXPECT_EQ(finalText(list), "Ｅ－ｍａｉｌ：ｔａｒｏ＠ａｂｃ．ｃｏ．ｊｐ");
}

TEST_F(MailUrls, DomainEndingIsWrittenInItsTableSpelling) {
    // ｃ read as ｅ in the ending: the table word's code replaces it.
    std::vector<std::string> line = plainWithFarSecond("Ｅ－ｍａｉｌ：ａ＠ｂ．ｅｏ．ｊｐ");
    line[11] = "ｅ:400 ｃ:500";
    auto built = build({line});
    FLD *list = built->fields();
    EXPECT_EQ(labelled(list), 1);
    EXPECT_EQ(finalText(list), "Ｅ－ｍａｉｌ：ａ＠ｂ．ｃｏ．ｊｐ");
}

TEST_F(MailUrls, CommaInsideAnAddressBecomesAFullStop) {
    auto built = build({plainWithFarSecond("Ｅｍａｉｌ　ａ＠ｂｃ，ｃｏｍ")});
    FLD *list = built->fields();
    EXPECT_EQ(labelled(list), 1);
    EXPECT_EQ(recgAt(list, 10)->outCode, 0x8144);
    EXPECT_EQ(static_cast<char>(kindByte(recgAt(list, 10))), 'X');
}

TEST_F(MailUrls, KanaInsideAnAddressIsReadAgainAsMailCharacters) {
    auto built = build({plainWithFarSecond("Ｅｍａｉｌ　ａノ＠ｂ．ｃｏｍ")});
    FLD *list = built->fields();
    EXPECT_EQ(labelled(list), 1);
    const RECG *kana = recgAt(list, 7);
    const RecogCall expected{"rerecognizeAroundRecg",
                             {kana->box[0], kana->box[1], kana->box[2], kana->box[3]},
                             {33, 1800}};
    ASSERT_EQ(recogniser().calls().size(), 1u);
    EXPECT_EQ(recogniser().calls()[0], expected);
    // Nothing better was read: the character stays and belongs to the address.
    EXPECT_EQ(static_cast<char>(kindByte(kana)), 'X');
}

TEST_F(MailUrls, UrlLabelBeforeMostlyJapaneseTextIsNoAddress) {
    auto built = build({plainWithFarSecond("ＵＲＬ：ａ．ｂ／あいう")});
    EXPECT_EQ(labelled(built->fields()), 1);
    EXPECT_EQ(lineMarks(built->fields()), repeat("70", 11));
}

TEST_F(MailUrls, WwwWithoutALabelStartsAWebAddress) {
    auto built = build({plainWithFarSecond("ｗｗｗ．ａｂｃ．ｃｏｍ")});
    FLD *list = built->fields();
    EXPECT_EQ(labelled(list), 1);
    EXPECT_EQ(lineMarks(list), repeat("Z1", 11));
    EXPECT_EQ(mailNumber_, 1);
}

TEST_F(MailUrls, SecureSchemeKeepsItsS) {
    // The label table spells only ｈｔｔｐ; written over an "https" address it turned the ｓ
    // into the colon and the slashes after it into more slashes.
    for (const char *printed :
         {"ｈｔｔｐｓ：／／ｗｗｗ．ａｂｃ．ｃｏｍ", "ｈｔｔｐｓ：〃ｗｗｗ．ａｂｃ．ｃｏｍ"}) {
        SCOPED_TRACE(printed);
        auto built = build({plainWithFarSecond(printed)});
        FLD *list = built->fields();
        EXPECT_EQ(labelled(list), 1);
        EXPECT_EQ(finalText(list).rfind("ｈｔｔｐｓ：", 0), 0u) << finalText(list);
        EXPECT_EQ(mailNumber_, 1);
    }
}

// The label's colon stays the label's before an address that starts with its scheme, on
// Japanese and Latin cards, also where its dots are read side by side (‥, the colon second):
// the address starts at its scheme.
TEST_F(MailUrls, LabelColonBeforeASchemeStaysTheLabels) {
    const auto chars = [](const std::string &label, const std::string &colon,
                          const std::string &address) {
        std::vector<std::string> out = plainWithFarSecond(label);
        out.push_back(colon);
        for (const std::string &c : plainWithFarSecond(address)) out.push_back(c);
        return out;
    };
    const std::vector<std::vector<std::string>> cases = {
        chars("ＵＲＬ", "：:100 〓:2000", "ｈｔｔｐｓ：／／ａ．ｃｏｍ"),
        chars("ＵＲＬ", "：:100 〓:2000", "ｈｔｔｐ：／／ａ．ｃｏｍ"),
        chars("ＵＲＬ", "‥:100 ：:300", "ｈｔｔｐｓ：／／ａ．ｃｏｍ"),
        chars("Ｗｅｂ", "‥:100 ：:300", "ｗｗｗ．ａ．ｃｏｍ"),
    };
    for (const int language : {1, 2}) {
        for (const auto &line : cases) {
            SCOPED_TRACE(line[3] + " before " + line[4] + ", language " + std::to_string(language));
            auto built = build({line});
            FLD *list = built->fields();
            EXPECT_EQ(labelled(list, language), 1);
            const std::string marks = lineMarks(list);
            EXPECT_EQ(marks.substr(0, 8), repeat("51", 4)) << marks;
            EXPECT_EQ(marks.substr(8), repeat("Z1", static_cast<int>(marks.size() - 8) / 2))
                << marks;
            EXPECT_EQ(recgAt(list, 3)->outCode, 0x8146);  // ：
        }
    }
}

// A letter read first, with a colon behind it, starts the address: no label's colon.
TEST_F(MailUrls, LetterWithAColonCandidateStartsTheAddress) {
    std::vector<std::string> line = plainWithFarSecond("ＵＲＬ");
    line.push_back("ｗ:100 ：:300");
    for (const std::string &c : plainWithFarSecond("ｗｗ．ａ．ｃｏｍ")) line.push_back(c);
    auto built = build({line});
    FLD *list = built->fields();
    EXPECT_EQ(labelled(list), 1);
    EXPECT_EQ(static_cast<char>(kindByte(recgAt(list, 3))), 'Z');
}

TEST_F(MailUrls, InternationalNeverStartsAnAddress) {
    auto built = build({plainWithFarSecond("ＩＮＴＥＲＮＡＴＩＯＮＡＬ　ａ＠ｂ．ｃｏｍ")});
    EXPECT_EQ(labelled(built->fields()), 1);
    EXPECT_EQ(lineMarks(built->fields()), repeat("70", 21));
}

TEST_F(MailUrls, AddressesAreNumberedPerCategory) {
    auto built = build({plainWithFarSecond("Ｅｍａｉｌ　ａ＠ｂ．ｃｏｍ"),
                        plainWithFarSecond("ＵＲＬ　ｗ．ｘ．ｃｏｍ／"),
                        plainWithFarSecond("Ｅｍａｉｌ　ｃ＠ｄ．ｊｐ")});
    FLD *list = built->fields();
    EXPECT_EQ(labelled(list), 1);
    EXPECT_EQ(lineMarks(list), repeat("51", 6) + repeat("X1", 7) + "|" + repeat("51", 4) +
                                   repeat("Z1", 8) + "|" + repeat("52", 6) + repeat("X2", 6));
    EXPECT_EQ(mailNumber_, 3);
}

TEST_F(MailUrls, MailAddressGoesOnOnTheNextLineOnlyAtItsAtSign) {
    auto split =
        build({plainWithFarSecond("Ｅｍａｉｌ　ｔａｒｏ"), plainWithFarSecond("＠ａｂｃ．ｊｐ")});
    EXPECT_EQ(labelled(split->fields()), 1);
    EXPECT_EQ(lineMarks(split->fields()),
              repeat("51", 6) + repeat("X1", 4) + "|" + repeat("X1", 7));
    auto other =
        build({plainWithFarSecond("Ｅｍａｉｌ　ｔａｒｏ＠ａｂ"), plainWithFarSecond("ｃ．ｊｐ")});
    EXPECT_EQ(labelled(other->fields()), 1);
    EXPECT_EQ(lineMarks(other->fields()),
              repeat("51", 6) + repeat("X1", 7) + "|" + repeat("70", 4));
}

TEST_F(MailUrls, FailingClassifierEndsThePassWithItsStatus) {
    // The bracket is read again with its neighbour; the unscripted classifier answers 0.
    auto built = build({plainWithFarSecond("Ｅｍａｉｌ　ａ（ｂ＠ｃ．ｊｐ")});
    FLD *list = built->fields();
    EXPECT_EQ(labelled(list), 0);
    EXPECT_EQ(lineMarks(list).substr(0, 14), repeat("51", 6) + "X1");
    ASSERT_FALSE(recogniser().calls().empty());
    EXPECT_EQ(recogniser().calls().back().service, "recogCharBox");
}

TEST_F(MailUrls, BracketAndItsNeighbourReadAsOneLetter) {
    auto built = build({plainWithFarSecond("Ｅｍａｉｌ　ａ（ｂ＠ｃ．ｊｐ")});
    FLD *list = built->fields();
    const RECG *bracket = recgAt(list, 7);
    const RECG *next = recgAt(list, 8);
    recogniser().answer({bracket->box[0], bracket->box[1], next->box[2], next->box[3]},
                        {{{0x829A /* ｚ */, 50}}, 1});
    EXPECT_EQ(labelled(list), 1);
    EXPECT_EQ(correctiontest::text(list), "Ｅｍａｉｌ　ａｚ＠ｃ．ｊｐ");
    EXPECT_EQ(recgAt(list, 7)->box[2], 211);
}

TEST_F(MailUrls, UnlabelledAddressFoundByItsDomainEnding) {
    // The space before the address was set aside by an earlier step.
    std::vector<std::string> line =
        plainWithFarSecond("連絡先　ｔａｒｏ＠ａｂｃ．ｃｏ．ｊｐ　まで");
    line[3] += " kind=8";
    auto built = build({line});
    FLD *list = built->fields();
    int16_t number = 2;
    EXPECT_EQ(markUnlabelledMails(list, &image_, &number), 1);
    EXPECT_EQ(number, 3);
    // The space after the ending goes with it (a written word takes the separators after it).
    EXPECT_EQ(lineMarks(list), repeat("70", 3) + "80" + repeat("X2", 15) + repeat("70", 2));
}

// A label before the address ends at a colon, else at the last space before the at-sign, else
// at a word gap where no space was read (an address holds no space): a word, or a lone letter,
// parted from the address so is its label, also with a full stop behind it. A gap after other
// characters parts nothing.
TEST_F(MailUrls, UnlabelledAddressWithALabel) {
    struct Case {
        const char *text;
        int gapAfter;  // the index of the character a word gap follows, -1 for none
        std::string marks;
    } cases[] = {
        {"ｍａｉｌ：ａ＠ｂ．ｊｐ", -1, repeat("51", 5) + repeat("X1", 6)},
        {"Ｅ　ａ＠ｂ．ｊｐ", -1, repeat("51", 2) + repeat("X1", 6)},
        {"Ｍａｉｌ　ａ＠ｂ．ｊｐ", -1, repeat("51", 5) + repeat("X1", 6)},
        {"ｍａｉｌ：ｔｏ　ａ＠ｂ．ｊｐ", -1, repeat("51", 5) + repeat("X1", 9)},  // colon first
        {"Ｅｔａｒｏ＠ｂ．ｊｐ", 0, "51" + repeat("X1", 9)},
        {"Ｅｍａｉｌｔａｒｏ＠ｂ．ｊｐ", 4, repeat("51", 5) + repeat("X1", 9)},
        {"Ｅ．ｔａｒｏ＠ｂ．ｊｐ", 1, repeat("51", 2) + repeat("X1", 9)},  // the stop ends it
        {"ｔ．ａｒｏ＠ｂ．ｊｐ", -1, repeat("X1", 10)},  // a stop at the letters' gap
        {"１ｔａｒｏ＠ｂ．ｊｐ", 0, repeat("X1", 10)},  // no word before the gap
        {"ｔａｒｏ＠ｂ．ｊｐ", -1, repeat("X1", 9)},    // no label
    };
    for (const Case &c : cases) {
        auto built = build({plainWithFarSecond(c.text)});
        FLD *list = built->fields();
        for (int i = c.gapAfter + 1; c.gapAfter >= 0 && recgAt(list, i) != nullptr; ++i) {
            recgAt(list, i)->box[0] += 15;  // a gap of 20 where the others are 5
            recgAt(list, i)->box[2] += 15;
        }
        int16_t number = 1;
        EXPECT_EQ(markUnlabelledMails(list, &image_, &number), 1) << c.text;
        EXPECT_EQ(lineMarks(list), c.marks) << c.text;
    }
}

// A lone capital before a small letter, apart by one and a half times the letters' gap (12
// where the others are 5) but short of a label word's gap, is the label letter; a small letter
// or a capital word so apart starts the address.
TEST_F(MailUrls, LoneCapitalBeforeANarrowerGapIsTheLabelLetter) {
    struct Case {
        const char *text;
        std::string marks;
    } cases[] = {
        {"Ｅｔａｒｏ＠ｂ．ｊｐ", "51" + repeat("X1", 9)},
        {"ｅｔａｒｏ＠ｂ．ｊｐ", repeat("X1", 10)},
        {"ＥＴａｒｏ＠ｂ．ｊｐ", repeat("X1", 10)},
    };
    for (const Case &c : cases) {
        auto built = build({plainWithFarSecond(c.text)});
        FLD *list = built->fields();
        for (int i = 1; recgAt(list, i) != nullptr; ++i) {
            recgAt(list, i)->box[0] += 7;
            recgAt(list, i)->box[2] += 7;
        }
        int16_t number = 1;
        EXPECT_EQ(markUnlabelledMails(list, &image_, &number), 1) << c.text;
        EXPECT_EQ(lineMarks(list), c.marks) << c.text;
    }
}

TEST_F(MailUrls, UnlabelledAddressCrossesOneLineBreakBeforeItsAtSign) {
    auto built = build({plainWithFarSecond("ｔａｒｏ"), plainWithFarSecond("ｙａｍａ＠ｂ．ｊｐ")});
    int16_t number = 1;
    EXPECT_EQ(markUnlabelledMails(built->fields(), &image_, &number), 1);
    EXPECT_EQ(lineMarks(built->fields()), repeat("X1", 4) + "|" + repeat("X1", 9));
}

TEST_F(MailUrls, UnlabelledAddressStartsNoEarlierThanTheLineBefore) {
    // Earlier lines still unassigned (as when the pass runs on a fresh card) stay so; only the
    // line before the at-sign's may hold the start of the address.
    auto built = build({plainWithFarSecond("ａｂｃ"), plainWithFarSecond("ｄｅ"),
                        plainWithFarSecond("ｔａｒｏ"), plainWithFarSecond("ｙａｍａ＠ｂ．ｊｐ")});
    int16_t number = 1;
    EXPECT_EQ(markUnlabelledMails(built->fields(), &image_, &number), 1);
    EXPECT_EQ(lineMarks(built->fields()), repeat("70", 3) + "|" + repeat("70", 2) + "|" +
                                              repeat("X1", 4) + "|" + repeat("X1", 9));
}

TEST_F(MailUrls, AlphanumericCandidateIsPromoted) {
    auto built = build({{"あ:100 い:200 Ａ:300 ２:400"}});
    RECG *r = recgAt(built->fields(), 0);
    EXPECT_EQ(hasAlnumFirstCand(r), 1);
    EXPECT_EQ(correctiontest::codesOf(r), (std::vector<uint16_t>{0x8260, 0x82A0, 0x82A2, 0x8251}));
    EXPECT_EQ(r->dist[0], 300);
    EXPECT_EQ(hasAlnumFirstCand(r), 1);
    auto none = build({{"あ:100 い:200"}});
    EXPECT_EQ(promoteAlnumCand(recgAt(none->fields(), 0)), 0);
}

TEST_F(MailUrls, EmptyListGivesZero) {
    auto built = card("card 100 100\nfield 0 0 99 99\nline 0 0 99 29\n");
    EXPECT_EQ(labelled(built->fields()), 0);
    int16_t number = 1;
    EXPECT_EQ(markUnlabelledMails(built->fields(), &image_, &number), 0);
}

}  // namespace
