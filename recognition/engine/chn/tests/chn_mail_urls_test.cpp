// The Chinese build's mail and web address steps on described cards in GB codes: the label
// words, the domain endings, the small colon, the label glued to a word, the merged brackets.
#include <algorithm>
#include <string>
#include <vector>

#include "chn_items.h"
#include "correction/correction_services.h"
#include "correction/line_correction_stage.h"
#include "correction/post_step_table.h"
#include "correction_kit.h"
#include "enomen_kinds.h"
#include "enomen_pools.h"

namespace {

using correctiontest::card;
using correctiontest::recgAt;
using correctiontest::repeat;

// One line a text: characters 20 x 30 with gaps of 4 (or the given gap), each with a far
// second candidate, of kind '7'.
std::string mailCard(const std::vector<std::string> &lines, int gap = 4) {
    std::string out = "card 4000 2000\nfield 0 0 3999 1999 dir=h\n";
    int y = 0;
    for (const std::string &text : lines) {
        out += "line 0 " + std::to_string(y) + " 3999 " + std::to_string(y + 29) + "\n";
        int x = 0;
        for (size_t i = 0; i < text.size();) {
            const unsigned char b = static_cast<unsigned char>(text[i]);
            const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(x + 19) + " " + std::to_string(y + 29) + " " + text.substr(i, n) +
                   ":100 〓:2000 kind=7\n";
            i += n;
            x += 20 + gap;
        }
        y += 40;
    }
    return out;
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

// Marks against a pattern in which "??" stands for any kind and step: the separator after a
// label, which the word writer takes with the label or leaves to the address.
testing::AssertionResult marksMatch(const std::string &marks, const std::string &pattern) {
    if (marks.size() == pattern.size()) {
        bool same = true;
        for (size_t i = 0; i < marks.size() && same; ++i) {
            same = pattern[i] == '?' || pattern[i] == marks[i];
        }
        if (same) return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << marks << " against " << pattern;
}

std::string finalText(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) {
        out += correctiontest::utf8(r->outCode != 0 ? r->outCode : r->code[0]);
    }
    return out;
}

class ChnMailUrls : public correctiontest::CorrectionTest {
protected:
    std::unique_ptr<vqtest::DescribedCard> build(const std::vector<std::string> &lines,
                                                 int gap = 4) {
        auto built = card(mailCard(lines, gap));
        for (FLD *f = built->fields()->Np; f != built->fields(); f = f->Np) {
            for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
                l->lineWord[0] = 20;
                l->lineWord[3] = gap;
            }
        }
        return built;
    }
    int labelled(FLD *list, int language = 1) {
        return eng::correctMailUrlByLabelWords_CHN(list, &image_, &mailNumber_, language);
    }
    int unlabelled(FLD *list) {
        return eng::correctMailDomainEndings_CHN(list, &image_, &mailNumber_);
    }

    ImageInfo image_{};
    int16_t mailNumber_ = 1;
};

// ＩＮＴＥＲＮＥＴ as a label. The matcher takes the colon behind the word with it, so the
// letter after the match follows a separator: the label stays. In ＩＮＴＥＲＮＡＴＩＯＮＡＬ the
// match runs on into the word and is dropped, and the walk goes on behind the matched letters:
// no mail label (Ｅｒｎａｉｌ) is found inside the rest of the word.
TEST_F(ChnMailUrls, InternetLabel) {
    const struct {
        const char *text;
        std::string marks;
        int16_t mailNumber;
    } cases[] = {
        // ＩＮＴＥＲＮＥＴ's tolerant match takes ＩＮＴＥＲＮＡＴ; the letter after it sits as
        // close as the letters before it: no label.
        {"ＩＮＴＥＲＮＡＴＩＯＮＡＬ　ａ＠ｂ．ｃｎ", repeat("70", 20), 1},
        {"ＩＮＴＥＲＮＥＴ：ａ＠ｂ．ｃｎ", repeat("51", 8) + "??" + repeat("X1", 6), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = build({c.text});
        mailNumber_ = 1;
        EXPECT_EQ(labelled(built->fields(), 1), 1);
        EXPECT_TRUE(marksMatch(lineMarks(built->fields()), c.marks));
        EXPECT_EQ(mailNumber_, c.mailNumber);
    }
}

TEST_F(ChnMailUrls, LabelledAddresses) {
    const struct {
        const char *text;
        int language;
        std::string marks;
        int16_t mailNumber;
    } cases[] = {
        // The label and its colon are label characters, the address one mail item.
        {"电子邮箱：ａｂｃ＠ｘｙｚ．ｃｏｍ．ｃｎ", 1, repeat("51", 5) + repeat("X1", 14), 2},
        {"電子郵箱：ａ＠ｂ．ｃｏｍ．ｔｗ", 1, repeat("51", 4) + "??" + repeat("X1", 10), 2},
        // A web label, a space read as one, then the address: the space is no letter, so the
        // label stays.
        {"ＵＲＬ　ｗｗｗ．ａｂｃ．ｃｏｍ．ｃｎ", 1, repeat("51", 3) + "??" + repeat("Z1", 14), 1},
        {"网址：ｗｗｗ．ａｂｃ．ｃｎ", 1, repeat("51", 2) + "??" + repeat("Z1", 10), 1},
        // ｗｗｗ starts the address it belongs to.
        {"ｗｗｗ．ａｂｃ．ｃｏｍ．ｃｎ", 1, repeat("Z1", 14), 1},
        // A provider name is no label with language 2.
        {"ＮＩＦＴＹ：ＡＢＣ１２３４５", 2, repeat("70", 14), 1},
        // A slash-only address after a mail label: the step goes on and marks it.
        {"Ｅｍａｉｌ：ａ／ｂ", 1, repeat("51", 5) + "??" + repeat("X1", 3), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = build({c.text});
        mailNumber_ = 1;
        EXPECT_EQ(labelled(built->fields(), c.language), 1);
        EXPECT_TRUE(marksMatch(lineMarks(built->fields()), c.marks));
        EXPECT_EQ(mailNumber_, c.mailNumber);
    }
    // The provider name with language 1 is taken.
    auto provider = build({"ＮＩＦＴＹ：ＡＢＣ１２３４５"});
    EXPECT_EQ(labelled(provider->fields(), 1), 1);
    EXPECT_NE(lineMarks(provider->fields()), repeat("70", 14));
}

TEST_F(ChnMailUrls, CommaAndFullStopInsideAnAddress) {
    auto built = build({"Ｅｍａｉｌ：ａ＠ｂｃ，ｃｏｍ。ｃｎ"});
    FLD *list = built->fields();
    EXPECT_EQ(labelled(list), 1);
    EXPECT_EQ(finalText(list), "Ｅｍａｉｌ：ａ＠ｂｃ．ｃｏｍ．ｃｎ");
}

TEST_F(ChnMailUrls, UnlabelledAddresses) {
    const struct {
        const char *text;
        std::string marks;
        std::string finalText;
    } cases[] = {
        // The small colon ends a label like the full-width colon.
        {"Ｅｍａｉｌ﹕ａ＠ｂ．ｃｎ", repeat("51", 6) + repeat("X1", 6), "Ｅｍａｉｌ﹕ａ＠ｂ．ｃｎ"},
        {"邮箱：ａ＠ｂ．ｃｏｍ．ｃｎ", repeat("51", 3) + repeat("X1", 10),
         "邮箱：ａ＠ｂ．ｃｏｍ．ｃｎ"},
        // The ending is written in its table spelling.
        {"ａ＠ｂ．ｃｏｎ．ｃｎ", repeat("X1", 10), "ａ＠ｂ．ｃｏｍ．ｃｎ"},
        {"ａ＠ｂ．ｉｎｆｏ", repeat("X1", 8), "ａ＠ｂ．ｉｎｆｏ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto built = build({c.text});
        mailNumber_ = 1;
        EXPECT_EQ(unlabelled(built->fields()), 1);
        EXPECT_EQ(lineMarks(built->fields()), c.marks);
        EXPECT_EQ(finalText(built->fields()), c.finalText);
        EXPECT_EQ(mailNumber_, 2);
    }
    // A hanzi in the address is marked, never read again.
    auto hanzi = build({"ａ张＠ｂ．ｃｎ"});
    mailNumber_ = 1;
    EXPECT_EQ(unlabelled(hanzi->fields()), 1);
    EXPECT_TRUE(recogniser().calls().empty());
    EXPECT_EQ(lineMarks(hanzi->fields()), repeat("X1", 7));
}

TEST_F(ChnMailUrls, BracketMergedOnlyIntoALetterOrDigit) {
    const struct {
        const char *name;
        std::vector<std::pair<uint16_t, int16_t>> reading;
        std::string text;
    } cases[] = {
        {"letter first", {{0xA3FA /* ｚ */, 50}}, "Ｅｍａｉｌ　ａｚ＠ｃ．ｃｎ"},
        {"letter promoted", {{0xD5C5 /* 张 */, 40}, {0xA3FA, 60}}, "Ｅｍａｉｌ　ａｚ＠ｃ．ｃｎ"},
        {"no letter or digit",
         {{0xD5C5, 40}, {0xCDF5 /* 王 */, 60}},
         "Ｅｍａｉｌ　ａ（ｂ＠ｃ．ｃｎ"},
        {"not better than the parts", {{0xA3FA, 150}}, "Ｅｍａｉｌ　ａ（ｂ＠ｃ．ｃｎ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = build({"Ｅｍａｉｌ　ａ（ｂ＠ｃ．ｃｎ"});
        FLD *list = built->fields();
        const RECG *bracket = recgAt(list, 7);
        const RECG *next = recgAt(list, 8);
        recogniser().answer({bracket->box[0], bracket->box[1], next->box[2], next->box[3]},
                            {c.reading, 1});
        EXPECT_EQ(labelled(list), 1);
        EXPECT_EQ(correctiontest::text(list), c.text);
    }
}

TEST_F(ChnMailUrls, FailedBracketReadingEndsTheStep) {
    // The merged box read by no reader: the step ends with the reading's status, the marks
    // made so far kept.
    auto failing = build({"Ｅｍａｉｌ　ａ（ｂ＠ｃ．ｃｎ"});
    EXPECT_EQ(labelled(failing->fields()), 0);
    EXPECT_EQ(lineMarks(failing->fields()).substr(0, 10), repeat("51", 5));
    EXPECT_EQ(lineMarks(failing->fields()).substr(12, 2), "X1");
}

TEST_F(ChnMailUrls, HanziReadAgainAndItsTwinRemoved) {
    // The reading puts two characters after the hanzi, the second over the hanzi's own
    // rectangle: the hanzi is removed, and so is its twin.
    auto built = build({"Ｅｍａｉｌ　ａ张＠ｂ．ｃｎ"});
    FLD *list = built->fields();
    eng::CorrectionServices &services = eng::correctionServices();
    const auto saved = services.rerecognizeAroundRecg;
    services.rerecognizeAroundRecg = [](FLD *, RECG *recg, CPict *, int32_t kindSet,
                                        int32_t limit) {
        EXPECT_EQ(kindSet, 33);
        EXPECT_EQ(limit, 1800);
        RECG *twin = allocRecg();
        RECG *fresh = allocRecg();
        if (twin == nullptr || fresh == nullptr) return -111;
        for (RECG *r : {twin, fresh}) {
            std::copy(recg->box, recg->box + 4, r->box);
            r->candCount = 1;
            r->code[0] = recg->code[0];
            r->dist[0] = 100;
            r->attr = recg->attr;
        }
        fresh->code[0] = 0xA3F8;  // ｘ
        fresh->box[2] = recg->box[0] + 9;
        twin->Np = recg->Np;
        recg->Np->Bp = twin;
        twin->Bp = fresh;
        fresh->Np = twin;
        fresh->Bp = recg;
        recg->Np = fresh;
        return 1;
    };
    EXPECT_EQ(labelled(list), 1);
    services.rerecognizeAroundRecg = saved;
    EXPECT_EQ(correctiontest::text(list), "Ｅｍａｉｌ　ａｘ＠ｂ．ｃｎ");
    EXPECT_TRUE(marksMatch(lineMarks(list), repeat("51", 5) + "??" + repeat("X1", 7)));
}

TEST_F(ChnMailUrls, EmptyListGivesZero) {
    auto built = card("card 100 100\nfield 0 0 99 99 dir=h\n");
    EXPECT_EQ(labelled(built->fields()), 0);
    EXPECT_EQ(unlabelled(built->fields()), 0);
}

}  // namespace

namespace {

// The base names (the post steps' and the address driver's step record) reach the Chinese
// forms in this build.
TEST_F(ChnMailUrls, BaseNamesReachTheChineseForms) {
    const eng::PostStepTable &steps = eng::postStepTable();
    auto labelledCard = build({"电子邮箱：ａ＠ｂ．ｃｏｍ．ｃｎ"});
    int16_t number = 1;
    EXPECT_EQ(steps.markLabelledMailUrls(labelledCard->fields(), &image_, &number, 1), 1);
    EXPECT_TRUE(
        marksMatch(lineMarks(labelledCard->fields()), repeat("51", 4) + "??" + repeat("X1", 10)));
    auto unlabelledCard = build({"Ｅｍａｉｌ﹕ａ＠ｂ．ｃｎ"});
    number = 1;
    EXPECT_EQ(steps.markUnlabelledMails(unlabelledCard->fields(), &image_, &number), 1);
    EXPECT_EQ(lineMarks(unlabelledCard->fields()), repeat("51", 6) + repeat("X1", 6));
}

}  // namespace
