// The Korean mail and web labels, the short passes and the order of the correction sequence,
// over described cards in KS X 1001 codes: each pass run on its own, its kinds, step bytes and
// replacement codes compared as text.
#include <array>
#include <string>
#include <vector>

#include "correction_kit.h"
#include "enomen_kinds.h"
#include "correction/post_steps_stage.h"
#include "ksc_correction_passes.h"
#include "platform/text.h"

// The two box readers of the build (linked with --wrap): a bracket and its neighbour read as
// one box answer the scripted union reading, and count the readers' calls.
namespace ksc_passes_test {
// Shared script for the two wrapped box readers: box is the area that gets an answer, code and
// dist are that answer, and calls counts requests, including those for boxes that do not match.
struct UnionReading {
    std::array<int32_t, 4> box{};
    uint16_t code = 0;
    int16_t dist = 0;
    int calls = 0;
};
// The static outlives a test, so a test that relies on it assigns the whole struct first, which
// also puts calls back to 0.
UnionReading &unionReading() {
    static UnionReading reading;
    return reading;
}
// Returns 1 whether or not the box matches; a caller learns that nothing was read from candCount
// being 0, not from the status.
int readUnion(RECG *recg) {
    UnionReading &u = unionReading();
    ++u.calls;
    // Cleared before the comparison so that candidates left from an earlier reading cannot pass
    // for an answer to a box that is not scripted.
    recg->candCount = 0;
    // The match is exact in all four coordinates: a union box one column wider than the scripted
    // one gets no candidate.
    if (std::array<int32_t, 4>{recg->box[0], recg->box[1], recg->box[2], recg->box[3]} == u.box) {
        recg->code[0] = u.code;
        recg->dist[0] = u.dist;
        recg->candCount = 1;
    }
    return 1;
}
}  // namespace ksc_passes_test

// With --wrap the linker sends calls of recognizeBoxByDictionary here; C linkage keeps the symbol
// spelled exactly as the linker option expects. Both wrappers feed the same counter, so calls does
// not tell which reader was asked.
extern "C" int __wrap_recognizeBoxByDictionary(CPict *, RECG *recg, LINE_FLD *) {
    return ksc_passes_test::readUnion(recg);
}
extern "C" int __wrap_recognizeBoxByClassifier_KSC(CPict *, RECG *recg) {
    return ksc_passes_test::readUnion(recg);
}

// A namespace of its own: the test sources are compiled in unity batches.
namespace ksc_passes_test {
namespace {

using correctiontest::card;
using correctiontest::kinds;
using correctiontest::outCodes;
using correctiontest::plain;
using correctiontest::recgAt;

using KscCorrectionPasses = correctiontest::CorrectionTest;

// Lines of characters, 20 x 30 with a gap of 4, one horizontal field; "|" starts a line, a
// character written "{0xHHHH}" is that code ("{0xHHHH:D}" at distance D). kindsAndSteps, when
// given, holds a kind and a step digit per character (lines apart by "|"), else every character is
// '7' with step 0.
std::string lines(const std::string &utf8Text, const std::string &kindsAndSteps = "") {
    // The field limits what a text may hold: lines start 40 apart, so ten fit into the height of
    // 400, and characters start 24 apart, so 83 fit into the width of 2000.
    std::string out = "card 2000 400\nfield 0 0 1999 399 dir=h\n";
    std::string ks;
    // The bars in kindsAndSteps are for the reader alone. They are dropped here because characters
    // are numbered through the whole text, not per line.
    for (char ch : kindsAndSteps)
        if (ch != '|') ks += ch;
    size_t from = 0, index = 0;
    for (int y = 0;; y += 40) {
        const size_t bar = utf8Text.find('|', from);
        // On the last line bar is npos; the count is then larger than the rest of the text and
        // substr stops at its end.
        std::string piece = utf8Text.substr(from, bar - from);
        out += "line 0 " + std::to_string(y) + " 1999 " + std::to_string(y + 29) + "\n";
        std::vector<std::string> chars;
        for (size_t i = 0; i < piece.size();) {
            if (piece[i] == '{') {
                const size_t close = piece.find('}', i);
                const std::string inner = piece.substr(i + 1, close - i - 1);
                // A code without a distance gets 100, so "{0xA3A8}" becomes "0xA3A8:100" while
                // "{0xA3A8:2000}" goes through unchanged.
                chars.push_back(inner.find(':') == std::string::npos ? inner + ":100" : inner);
                i = close + 1;
                continue;
            }
            // Plain text runs up to the next brace or to the end of the piece; i then moves to
            // that point, so codes and text can be mixed within a line.
            const size_t next = piece.find('{', i);
            for (const std::string &c : plain(piece.substr(i, next - i))) chars.push_back(c);
            i = next == std::string::npos ? piece.size() : next;
        }
        int x = 0;
        for (const std::string &c : chars) {
            std::string kind = "kind=7";
            // Character number index owns the pair at 2 * index. With "7070|Q2Q2R2" the third
            // character (index 2) reads 'Q' and '2' at positions 4 and 5. Characters beyond the
            // end of a shorter string stay at kind 7 with no step written.
            if (2 * index + 1 < ks.size()) {
                kind = std::string("kind=") + ks[2 * index] + " step=" + ks[2 * index + 1];
            }
            out += "char " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(x + 19) + " " + std::to_string(y + 29) + " " + c + " " + kind +
                   "\n";
            // Boxes are inclusive, so a character covers x to x + 19 and the next starts at x +
            // 24. Tests that name a box count on this: the seventh character is at 144 to 163, the
            // eighth at 168 to 187.
            x += 24;
            ++index;
        }
        // The check comes after the line has been written, so a text without a bar still gives one
        // line and a bar at the very end gives a last line without characters.
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return out;
}

// Every line's expected character width 20 and character gap 4, as the cards are drawn.
void drawnMetrics(FLD *list) {
    // Both lists are rings closed by a head node that carries no data: the walk starts behind the
    // head and ends on reaching it again. A field without a line list has no head to start from
    // and is skipped.
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            // Written by hand after card() and before the pass. The tests that run
            // labelMailWebAddresses_KSC on a card do this; those of the at-sign pass go without
            // it.
            l->lineWord[0] = 20;
            l->lineWord[3] = 4;
        }
    }
}

// One digit per character in text order with no mark between lines, ended by the null recgAt gives
// past the last character. Expected strings therefore go through joined() before they are
// compared.
std::string steps(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) out += static_cast<char>('0' + stepByte(r));
    return out;
}

// Drops the bars that part the lines in an expected string, so "555555XXX|XXXXXX" can be compared
// with the unbroken output of kinds() or steps().
std::string joined(const char *withBars) {
    std::string out;
    for (const char *p = withBars; *p; ++p)
        if (*p != '|') out += *p;
    return out;
}

// text, kinds and steps put a bar between lines. steps may be null in a test that does not compare
// it, but must not reach joined() then, which reads through the pointer.
struct Case {
    const char *name, *text, *kinds, *steps;
};

// ---- The mail and web label pass ----

TEST_F(KscCorrectionPasses, LabelledMailAndWebAddresses) {
    // mailNumber is the counter expected after the pass. In these cases it is 2 where a mail
    // address (kind X) was marked and stays 1 for web addresses, messenger ids, 'Y' runs and texts
    // without a match.
    struct MailCase {
        const char *name, *text, *kinds, *steps;
        int language, mailNumber;
    };
    // Label and address share a step: in the first case the seven label characters of kind 5 and
    // the thirteen address characters of kind X are all at step 1. The slash behind a suffix gets
    // kind 8 yet keeps that step too.
    const MailCase cases[] = {
        {"an e-mail label, its address and the stored number",
         "Ｅ－ｍａｉｌ：ｋｉｍ＠ｈａｎ．ｃｏ．ｋｒ", "5555555XXXXXXXXXXXXX", "11111111111111111111",
         4, 2},
        {"a web prefix starts a web address", "ｗｗｗ．ｈａｎ．ｃｏｍ", "ZZZZZZZZZZZ",
         "11111111111", 4, 1},
        {"이메일 before Hangul without ＠ writes nothing", "이메일홍길동입니다", "777777777",
         "000000000", 4, 1},
        {"ＩＮＴＥＲＮＥＴ joined with Ｅｍａｉｌ: one label",
         "ＩＮＴＥＲＮＥＴＥｍａｉｌ：ａ＠ｂ．ｃｏｍ", "55555555555555XXXXXXX",
         "111111111111111111111", 4, 2},
        {"ＳｋｙｐｅＩＤ (its colon taken with it) gives a messenger id", "ＳｋｙｐｅＩＤ：ｈａｎ",
         "55555555yyy", "11111111111", 4, 1},
        {"ＮＩＦＴＹ with one address character keeps 'Y'", "ＮＩＦＴＹ：ａｂ．ｃｄ", "YYYYYYYYYYY",
         "11111111111", 4, 1},
        {"ＮＩＦＴＹ with several address characters is a label", "ＮＩＦＴＹ：ａ．ｂ．ｃ",
         "555555XXXXX", "11111111111", 4, 2},
        {"a mail address broken before its ＠ goes on on the next line",
         "Ｅｍａｉｌ：ｋｉｍ|＠ａ．ｃｏｍ", "555555XXX|XXXXXX", "111111111|111111", 4, 2},
        {"a label whose walk ends far left on the next line is rejected",
         "가나다라ＵＲＬ|ａｂｃ．ｃｏｍ", "7777777|7777777", "0000000|0000000", 4, 1},
        {"a slash behind the written suffix of a mail address", "Ｅｍａｉｌ：ａ＠ｂ．ｃｏｍ／",
         "555555XXXXXXX8", "11111111111111", 4, 2},
        {"provider words are not looked for in language 2", "ＮＩＦＴＹ：ａｂ．ｃｄ", "77777777777",
         "00000000000", 2, 1},
    };
    for (const MailCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        drawnMetrics(built->fields());
        // A start value that is no possible result here: the expected 1 or 2 shows that the pass
        // sets the counter itself and does not number on from what it is given.
        int16_t mail = 9;
        ASSERT_EQ(eng::labelMailWebAddresses_KSC(built->fields(), nullptr, &mail, c.language), 1);
        EXPECT_EQ(kinds(built->fields()), joined(c.kinds));
        EXPECT_EQ(steps(built->fields()), joined(c.steps));
        EXPECT_EQ(mail, c.mailNumber);
    }
    int16_t mail = 9;
    EXPECT_EQ(eng::labelMailWebAddresses_KSC(nullptr, nullptr, &mail, 4), 0);
}

// The corrected spelling is looked for in the replacement codes that outCodes collects, not in the
// codes as read. The comma stands between ａ and ｃｏ, and the search covers the address from ａ to
// its suffix.
TEST_F(KscCorrectionPasses, MailSuffixInItsTableSpellingAndCommasAsFullStops) {
    // ，ｋｒ read for ．ｋｒ: the address's comma and the suffix come out as ．.
    auto built = card(lines("Ｅｍａｉｌ：ｋｉｍ＠ａ，ｃｏ．ｋｒ"));
    drawnMetrics(built->fields());
    int16_t mail = 1;
    ASSERT_EQ(eng::labelMailWebAddresses_KSC(built->fields(), nullptr, &mail, 4), 1);
    const std::string out = outCodes(built->fields());
    EXPECT_NE(out.find("ａ．ｃｏ．ｋｒ"), std::string::npos) << out;
}

TEST_F(KscCorrectionPasses, ForeignCharacterOfAnAddressReadAgain) {
    // 가 inside a mail address: read again with the mail kind set and limit 1800, and replaced.
    auto built = card(lines("Ｅｍａｉｌ：ｋ가ｍ＠ａ．ｃｏｍ"));
    drawnMetrics(built->fields());
    // The repeated reading is given a status but no answer for the box, so what the test sees is
    // the call itself and what the pass does when no new character comes back.
    recogniser().rerecognitionStatus(1);
    ImageInfo image{};
    int16_t mail = 1;
    ASSERT_EQ(eng::labelMailWebAddresses_KSC(built->fields(), &image, &mail, 4), 1);
    bool called = false;
    for (const correctiontest::RecogCall &call : recogniser().calls()) {
        // 가 is the eighth character, behind six of the label and ｋ, so its box starts at 7 * 24 =
        // 168 and ends at 187.
        if (call.box == std::array<int32_t, 4>{168, 0, 187, 29}) {
            called = true;
            EXPECT_EQ(call.args, (std::vector<int32_t>{33, 1800})) << call;
        }
    }
    // Without this check the test would also pass if the box had never been read again, since the
    // loop would then compare nothing.
    EXPECT_TRUE(called);
    // 가 is gone from the text, and the kinds shrink with it: fifteen characters went in, six of
    // the label and eight of the address remain.
    EXPECT_EQ(correctiontest::text(built->fields()), "Ｅｍａｉｌ：ｋｍ＠ａ．ｃｏｍ");
    EXPECT_EQ(kinds(built->fields()), "555555XXXXXXXX");
}

TEST_F(KscCorrectionPasses, BracketBeforeALetterMergedBelowFifteenHundred) {
    // （ (distance 2000) before ｌ (1200): their union read as ｄ merges them when its distance
    // is below the mean (1600) and at most 1499.
    for (const int16_t dist : {1499, 1500}) {
        SCOPED_TRACE(dist);
        auto built = card(lines("Ｅｍａｉｌ：{0xA3A8:2000}{0xA3EC:1200}＠ａ．ｃｏｍ"));
        drawnMetrics(built->fields());
        // The union runs from the left edge of the seventh character, 6 * 24 = 144, to the right
        // edge of the eighth, 187. The last 0 restarts the call counter for each distance.
        ksc_passes_test::unionReading() = {{144, 0, 187, 29}, 0xA3E4, dist, 0};
        ImageInfo image{};
        int16_t mail = 1;
        ASSERT_EQ(eng::labelMailWebAddresses_KSC(built->fields(), &image, &mail, 4), 1);
        EXPECT_EQ(correctiontest::text(built->fields()),
                  dist == 1499 ? "Ｅｍａｉｌ：ｄ＠ａ．ｃｏｍ" : "Ｅｍａｉｌ：（ｌ＠ａ．ｃｏｍ");
        // The counter covers both wrapped readers, so the union is read once in total, also when
        // its answer is then turned down.
        EXPECT_EQ(ksc_passes_test::unionReading().calls, 1);
    }
}

TEST_F(KscCorrectionPasses, LabelledPassEndsWithTheText) {
    // The text ends inside the address: 1, the counter stored, nothing leaked (sanitizers).
    auto built = card(lines("이메일：ｋｉｍ＠ａ．ｂ"));
    drawnMetrics(built->fields());
    int16_t mail = 7;
    EXPECT_EQ(eng::labelMailWebAddresses_KSC(built->fields(), nullptr, &mail, 4), 1);
    // ．ｂ is not among the known suffixes, yet the address is marked because a label leads to it.
    // The at-sign pass, in contrast, leaves an address without a known suffix alone.
    EXPECT_EQ(kinds(built->fields()), "5555XXXXXXX");
    EXPECT_EQ(mail, 2);
}

// ---- The at-sign pass ----

TEST_F(KscCorrectionPasses, AddressesByAtSignAndSuffix) {
    // In the second case ．ｃｏｍ stands on the next line and does not count as the suffix of the
    // address above it. In the last case the steps go from 3 to 4, one number for each address.
    const Case cases[] = {
        {"no ＠, no address", "ｋｉｍ．ｈａｎ．ｃｏｍ", "77777777777", "00000000000"},
        {"＠ without a known suffix on its line", "ｋｉｍ＠ｈａｎ．ｘｙｚ|．ｃｏｍ",
         "77777777777|7777", "00000000000|0000"},
        {"a label up to its colon", "메일：ｋｉｍ＠ａ．ｃｏ．ｋｒ", "555XXXXXXXXXXX",
         "33333333333333"},
        {"a word before a space is its label (an address holds no space)",
         "메일　ｋｉｍ＠ａ．ｃｏｍ", "555XXXXXXXXX", "333333333333"},
        {"a full stop at the letters' gap stays in the address", "ｋ．ｉｍ＠ａ．ｃｏｍ",
         "XXXXXXXXXX", "3333333333"},
        {"two addresses numbered on", "ａ＠ｂ．ｃｏｍ|ｃ＠ｄ．ｋｒ", "XXXXXXX|XXXXXX",
         "3333333|444444"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        // Unlike the label pass, this one numbers on from the counter it is given: the first
        // address found gets step 3, together with its label.
        int16_t mail = 3;
        ASSERT_EQ(eng::markMailAddresses_KSC(built->fields(), nullptr, &mail), 1);
        EXPECT_EQ(kinds(built->fields()), joined(c.kinds));
        EXPECT_EQ(steps(built->fields()), joined(c.steps));
    }
    int16_t mail = 1;
    EXPECT_EQ(eng::markMailAddresses_KSC(nullptr, nullptr, &mail), 0);
}

// A letter and its full stop parted from the address by a word gap where no blank was read
// ("Ｅ． ｋｉｍ＠..."): the letter and the stop are the label. Characters 20 x 30, the stop 6 x 6
// on the baseline, the address from x0 at a pitch of 24.
TEST_F(KscCorrectionPasses, LetterLabelWithAFullStopBeforeAGap) {
    // The stop ends at column 29, so x0 - 30 white columns follow it: 20 for x0 = 50, 10 for 40
    // and 5 for 35. The letters of the address have 4 between them.
    const auto described = [](int x0) {
        std::string out = "card 2000 400\nfield 0 0 1999 399 dir=h\nline 0 0 1999 29\n"
                          "char 0 0 19 29 Ｅ:100 kind=7\nchar 24 24 29 29 ．:100 kind=7\n";
        int x = x0;
        for (const std::string &c : plain("ｋｉｍ＠ａ．ｃｏｍ")) {
            out += "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " + c +
                   " kind=7\n";
            x += 24;
        }
        return out;
    };
    const struct {
        const char *name;
        int x0;
        // Eleven characters: the letter, its stop and the nine of the address. "55" at the front
        // means the first two were split off as a label; all X means they were taken into the
        // address.
        const char *kinds;
    } cases[] = {
        {"20 white columns behind the stop", 50, "55XXXXXXXXX"},
        {"10 white columns behind the stop (twice the letters' gap, under 2.5 times)", 40,
         "55XXXXXXXXX"},
        {"5 white columns, the letters' own gap", 35, "XXXXXXXXXXX"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(described(c.x0));
        int16_t mail = 3;
        ASSERT_EQ(eng::markMailAddresses_KSC(built->fields(), nullptr, &mail), 1);
        EXPECT_EQ(kinds(built->fields()), c.kinds);
    }
}

// ---- Offices, buildings, numbering ----

TEST_F(KscCorrectionPasses, OfficeLinesBeforeAnAddress) {
    // The office line takes the step of the address below it, 2 here. An address still at step 0
    // has no number to pass on, and the office line then stays unmarked.
    const Case cases[] = {
        {"본사 alone above an address", "본사|서울시", "MM|QQR", "22|222"},
        {"본사 with more text on its line", "본사가나|서울시", "7777|QQR", "0000|222"},
        {"an address without number", "본사|서울시", "77|QQR", "00|000"},
    };
    // Kind and step alternate, two signs per character, and the entries run parallel to cases by
    // index: "Q2Q2R2" gives 서, 울 and 시 the kinds Q, Q and R at step 2.
    const char *given[] = {"7070|Q2Q2R2", "70707070|Q2Q2R2", "7070|Q0Q0R0"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text, given[i]));
        ASSERT_EQ(eng::markOfficeLines_KSC(built->fields()), 1);
        EXPECT_EQ(kinds(built->fields()), joined(c.kinds));
        EXPECT_EQ(steps(built->fields()), joined(c.steps));
    }
    EXPECT_EQ(eng::markOfficeLines_KSC(nullptr), 0);
}

TEST_F(KscCorrectionPasses, BuildingLinesBehindAnAddress) {
    // The ten characters of the building line take step 2 from the address run above. The brackets
    // at its ends become 8 while the eight characters between them, digits included, become T.
    const Case cases[] = {
        {"아파트 behind an address run: the whole line", "서울시|（한빛아파트１０１）",
         "QQR|8TTTTTTTT8", "222|2222222222"},
        {"no address before: nothing", "가나|한빛아파트", "77|77777", "00|00000"},
    };
    const char *given[] = {"Q2Q2R2|70707070707070707070", "7070|7070707070"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text, given[i]));
        ASSERT_EQ(eng::markBuildingLines_KSC(built->fields()), 1);
        EXPECT_EQ(kinds(built->fields()), joined(c.kinds));
        EXPECT_EQ(steps(built->fields()), joined(c.steps));
    }
    EXPECT_EQ(eng::markBuildingLines_KSC(nullptr), 0);
}

// Steps are given out by position in the text, not by the numbers found earlier. In the first case
// the address marked 2 stands first and becomes 1, the one marked 1 becomes 2, and the office line
// between them goes with the address that follows it.
TEST_F(KscCorrectionPasses, RenumberingInTextOrder) {
    struct NumberCase {
        const char *name, *text, *given, *steps;
        int addresses;
    };
    // In the second case there are two addresses. The U before the first takes the count, 2; the U
    // behind the first takes 1; the V behind the second takes 2, and the U behind that V goes on
    // to 3. Postal runs (kind O) are counted by themselves: 5 and 2 become 1 and 2.
    const NumberCase cases[] = {
        {"addresses found second first, the office before the second", "가나|본사|다라",
         "Q2R2|M1M1|Q1R1", "11|22|22", 2},
        {"numbers: a leading one takes the address count, the others their address's up to a "
         "telephone behind a facsimile",
         "１|가|２|나|３|４", "U1|Q1|U2|Q2|V1|U3", "2|1|1|2|2|3", 2},
        {"postal runs", "１２|３４|가", "O5O5|O2O2|Q3", "11|22|1", 1},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text, c.given));
        // Counted on the steps as given, before the renumbering below rewrites them.
        EXPECT_EQ(eng::countAddressItems_KSC(built->fields()), c.addresses);
        ASSERT_EQ(eng::renumberAddressItems_KSC(built->fields()), 1);
        EXPECT_EQ(steps(built->fields()), joined(c.steps));
    }
    EXPECT_EQ(eng::renumberAddressItems_KSC(nullptr), 0);
}

// ---- Printing notes ----

TEST_F(KscCorrectionPasses, PermitWordsInShiftJisOnly) {
    // The value on the second line is marked together with the word above it; where the word is
    // not recognised, the digits stay at 7 as well. Steps are not compared here, hence the null
    // entries.
    const Case cases[] = {
        {"許可番号 in Shift_JIS codes and its value", "{0x8B96}{0x89C2}{0x94D4}{0x8D86}|１２３",
         "8888|888", nullptr},
        {"the same word in KS codes is not marked", "許可番號|１２３", "7777|777", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto built = card(lines(c.text));
        ASSERT_EQ(eng::matchKeywordWordsStep_KSC(built->fields()), 1);
        EXPECT_EQ(kinds(built->fields()), joined(c.kinds));
    }
    EXPECT_EQ(eng::matchKeywordWordsStep_KSC(nullptr), 0);
}

// ---- Pictures ----

TEST_F(KscCorrectionPasses, TextBesidePictureMergedWithoutLogoText) {
    // Three fields: a picture without lines, a small field with one letter ten columns to its
    // right, and a body of three lines further right.
    const std::string description =
        "card 2000 1000\n"
        "field 0 0 199 199 dir=h area=101\n"
        "field 210 50 300 59 dir=h\n"
        "line 210 50 300 59\n"
        "char 210 50 219 59 Ａ:100 kind=7\n"
        "field 500 0 1500 179 dir=h\n"
        "line 500 0 1500 39\nchar 500 0 529 39 가:100 kind=7\n"
        "line 500 60 1500 99\nchar 500 60 529 99 나:100 kind=7\n"
        "line 500 120 1500 159\nchar 500 120 529 159 다:100 kind=7\n";
    // The passes change the list in place, so the engine's pass and the Korean one each get a card
    // of their own from the same description.
    auto engine = card(description);
    ASSERT_EQ(resolvePictureFlds(engine->fields(), nullptr, 4), 1);
    ASSERT_EQ(kinds(engine->fields()), "g777");  // the case the engine marks

    auto built = card(description);
    ASSERT_EQ(eng::resolvePictureFlds_KSC(built->fields(), nullptr, 4), 1);
    // Three kinds are left of four characters: Ａ, which the engine's pass keeps as 'g', is no
    // longer in the list.
    EXPECT_EQ(kinds(built->fields()), "777");
    const FLD *picture = built->fields()->Np;
    // The union of the picture, 0 0 199 199, and the letter's field, 210 50 300 59. Two fields
    // remain of three because the letter's field went into the picture.
    EXPECT_EQ(std::vector<int>(picture->Fbox, picture->Fbox + 4),
              (std::vector<int>{0, 0, 300, 199}));
    EXPECT_EQ(countFld(built->fields()), 2);
}

// ---- The sequence ----

std::vector<std::string> &calls() {
    // The scripted steps capture nothing, so they reach the log through this function. It keeps
    // its entries between runs and has to be cleared before a sequence is checked.
    static std::vector<std::string> log;
    return log;
}

TEST_F(KscCorrectionPasses, SequenceRunsItsSeventeenStepsInOrder) {
    // The step table is shared by the process. Until it is reset at the end of this test, every
    // run of the sequence calls the logging steps; the checks in between are EXPECT_, which carry
    // on after a failure and so still reach the reset.
    eng::KscCorrectionSteps &s = eng::kscCorrectionSteps();
// For the steps that take just the field list: #name turns the member's name into the logged text,
// so the entry cannot differ from the member it was set on.
#define LOG1(name)                \
    s.name = [](FLD *) {          \
        calls().push_back(#name); \
        return 1;                 \
    }
    LOG1(fillRecgKindCodes);
    // Logs the counter as it arrives, 1, and then sets it to 3. The "markMailAddresses 3" expected
    // further down proves that both mail steps work on the same counter.
    s.labelMailWebAddresses = [](FLD *, ImageInfo *, int16_t *mail, int language) {
        calls().push_back("labelMailWebAddresses " + std::to_string(*mail) + " " +
                          std::to_string(language));
        *mail = 3;
        return 1;
    };
    s.markMailAddresses = [](FLD *, ImageInfo *, int16_t *mail) {
        calls().push_back("markMailAddresses " + std::to_string(*mail));
        return 1;
    };
    s.correctPostalCodes = [](FLD *, ImageInfo *, int32_t) {
        calls().push_back("correctPostalCodes");
        return 1;
    };
    s.classifyNumberItems = [](FLD *, ImageInfo *) {
        calls().push_back("classifyNumberItems");
        return 1;
    };
    // The 4 returned here is not taken as a failure: the sequence goes on, and correctCityFields
    // is handed this value as its number, hence "correctCityFields 4" in the expected log.
    s.correctProvinceCityFields = [](FLD *, FILE *, FILE *, ImageInfo *) {
        calls().push_back("correctProvinceCityFields");
        return 4;
    };
    s.correctCityFields = [](FLD *, FILE *, FILE *, int16_t *number, ImageInfo *) {
        calls().push_back("correctCityFields " + std::to_string(*number));
        return 1;
    };
    LOG1(renumberAddressItems);
    LOG1(markOfficeLines);
    LOG1(markCompanyNames);
    s.markTitles = [](FLD *, int32_t, int32_t) {
        calls().push_back("markTitles");
        return 1;
    };
    LOG1(markDepartments);
    LOG1(labelPersonNames);
    LOG1(matchKeywordWordsStep);
    LOG1(markBuildingLines);
    LOG1(applyRecgReplacementCodes);
    LOG1(PostCorrect);
#undef LOG1
    auto built = card(lines("가나"));
    calls().clear();
    // Language -1 is a success without any step run, while a null list gives 0; the log stays
    // empty in both cases.
    EXPECT_EQ(eng::runCorrectionPasses_KSC(built->fields(), nullptr, -1), 1);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(eng::runCorrectionPasses_KSC(nullptr, nullptr, 4), 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(eng::runCorrectionPasses_KSC(built->fields(), nullptr, 4), 1);
    const std::vector<std::string> expected = {"fillRecgKindCodes",   "labelMailWebAddresses 1 4",
                                               "markMailAddresses 3", "correctPostalCodes",
                                               "classifyNumberItems", "correctProvinceCityFields",
                                               "correctCityFields 4", "renumberAddressItems",
                                               "markOfficeLines",     "markCompanyNames",
                                               "markTitles",          "markDepartments",
                                               "labelPersonNames",    "matchKeywordWordsStep",
                                               "markBuildingLines",   "applyRecgReplacementCodes",
                                               "PostCorrect"};
    EXPECT_EQ(calls(), expected);
    eng::resetKscCorrectionSteps();
}

// Runs the real steps. The comma in the address makes the comparison of codes matter: a pass
// writes its correction to outCode, and by the end code[0] has to hold the same value for every
// character.
TEST_F(KscCorrectionPasses, WholeSequenceLeavesReplacementCodesFirst) {
    auto built = card(lines("Ｅ－ｍａｉｌ：ｋｉｍ＠ｈａｎ，ｃｏ．ｋｒ"));
    drawnMetrics(built->fields());
    ASSERT_EQ(eng::runCorrectionPasses_KSC(built->fields(), nullptr, 4), 1);
    EXPECT_EQ(kinds(built->fields()), "5555555XXXXXXXXXXXXX");
    for (int i = 0; RECG *r = recgAt(built->fields(), i); ++i) {
        EXPECT_EQ(r->code[0], r->outCode) << i;
    }
}

// ---- Tables ----

std::vector<uint16_t> ks(const std::string &utf8Text) {
    std::vector<uint16_t> codes;
    // A character the code page lacks leaves no value at all: the check fails with the text in
    // question and an empty list is returned. EXPECT_ is used because ASSERT_ cannot return from a
    // function with a result.
    const auto bytes = platform::text::encode(utf8Text, platform::text::CodePage::Uhc);
    EXPECT_TRUE(bytes.has_value()) << utf8Text;
    if (!bytes) return codes;
    // Taken in pairs, so the text must consist of two-byte characters; a plain ASCII letter would
    // encode to one byte and shift the pairs behind it.
    for (size_t i = 0; i + 1 < bytes->size(); i += 2) {
        // Lead byte first: 0xA3 and 0xAE give 0xA3AE, the code of ．. The bytes go through uint8_t
        // because a signed char of 0x80 or more would otherwise widen to a negative number and
        // spoil the upper bits.
        codes.push_back(static_cast<uint16_t>(static_cast<uint8_t>((*bytes)[i]) << 8 |
                                              static_cast<uint8_t>((*bytes)[i + 1])));
    }
    return codes;
}

// A table row ends at its first 0 or at its full width, so a row that uses every place needs no
// closing 0.
std::vector<uint16_t> row(const uint16_t *r, int width) {
    std::vector<uint16_t> codes;
    for (int i = 0; i < width && r[i] != 0; ++i) codes.push_back(r[i]);
    return codes;
}

// Rows are compared by index, so the order of the tables is checked along with their spelling; a
// row moved in a table has to be moved here too.
TEST_F(KscCorrectionPasses, TablesAreTheCodePageReadings) {
    const char *const labels[] = {"ＩＮＴＥＲＮＥＴ",
                                  "Ｅ－ｍａｉｌ",
                                  "Ｅｍａｉｌ",
                                  "ＩＮＥＴ",
                                  "이메일",
                                  "전자우편",
                                  "전자메일",
                                  "이메일주소",
                                  "ＵＲＬ",
                                  "ＨＯＭＥＰＡＧＥ",
                                  "Ｗｅｂｓｉｔｅ",
                                  "ｈｔｔｐ：／／ｗｗｗ",
                                  "ｈｔｔｐ",
                                  "ｈ卄ｐ",
                                  "Ｗｅｂ",
                                  "ｗｗｗ",
                                  "홈페이지",
                                  "홈피",
                                  "거미집",
                                  "웝사이트",
                                  "웹페이지",
                                  "인터넷",
                                  "ＮＩＦＴＹ－Ｓｅｒｖｅ",
                                  "ＮＩＦＴＹＳＥＲＶＥ",
                                  "ＮＩＦＴＹ",
                                  "ＡＳＡＨＩＮＥＴ",
                                  "ＳｋｙｐｅＩＤ",
                                  "ＳｋｙｐｅＭｅ"};
    ASSERT_EQ(std::size(labels), 28u);
    for (size_t i = 0; i < std::size(labels); ++i) {
        EXPECT_EQ(row(eng::kMailWebLabels_KSC[i], 15), ks(labels[i])) << labels[i];
    }
    const char *const suffixes[] = {
        "．ａｃ．ｊｐ", "．ａｄ．ｊｐ", "．ｃｏ．ｊｐ", "．ｇｏ．ｊｐ",   "．ｇｒ．ｊｐ",
        "．ｎｅ．ｊｐ", "．ｏｒ．ｊｐ", "．ｅｄ．ｊｐ", "．ｌｇ．ｊｐ",   "．ａｃｊｐ",
        "．ａｄｊｐ",   "．ｃｏｊｐ",   "．ｇｏｊｐ",   "．ｇｒｊｐ",     "．ｎｅｊｐ",
        "．ｏｒｊｐ",   "．ｅｄｊｐ",   "．ｌｇｊｐ",   "．ｃｏｍ",       "．ｎｅｔ",
        "．ｏｒｇ",     "．ｅｄｕ",     "．ｃｏ．ｋｒ", "．ｎｅ．ｋｒ",   "．ｏｒ．ｋｒ",
        "．ｒｅ．ｋｒ", "．ｐｅ．ｋｒ", "．ｇｏ．ｋｒ", "．ｍｉｌ．ｋｒ", "．ａｃ．ｋｒ",
        "．ｈｓ．ｋｒ", "．ｍｓ．ｋｒ", "．ｅｓ．ｋｒ", "．ｓｃ．ｋｒ",   "．ｋｇ．ｋｒ",
        "．ｃｏｋｒ",   "．ｎｅｋｒ",   "．ｏｒｋｒ",   "．ｒｅｋｒ",     "．ｐｅｋｒ",
        "．ｇｏｋｒ",   "．ｍｉｌｋｒ", "．ａｃｋｒ",   "．ｈｓｋｒ",     "．ｍｓｋｒ",
        "．ｅｓｋｒ",   "．ｓｃｋｒ",   "．ｋｇｋｒ",   "．ｋｒ"};
    ASSERT_EQ(std::size(suffixes), 49u);
    for (size_t i = 0; i < std::size(suffixes); ++i) {
        // ．ｍｉｌ．ｋｒ has seven characters and fills the width read here completely, so for that row
        // it is the limit and not a 0 that ends the reading.
        EXPECT_EQ(row(eng::kMailDomainSuffixes_KSC[i], 7), ks(suffixes[i])) << suffixes[i];
        EXPECT_EQ(eng::kMailDomainSuffixes_KSC[i][0], 0xA3AE);  // each begins with ．
    }
    // The fifth opening mark is the full-width space, which has no counterpart among the closing
    // marks; that is why five places are read here and four below.
    EXPECT_EQ(row(eng::kOpeningMarks_KSC, 5), ks("（＜［【　"));
    EXPECT_EQ(row(eng::kClosingMarks_KSC, 4), ks("）＞］】"));
}

}  // namespace
}  // namespace ksc_passes_test
