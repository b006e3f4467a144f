// The character-pair stage with writer-made "bigram.data": the model's checks, the pair
// choice and its distance limit, the katakana rule, the segment counts and decisions, and the
// relabelling graph in front of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vkt_data_errors.h"
#include "card_items.h"
#include "company_pairs.h"
#include "datafiles/pair_model_writer.h"
#include "dictionary_fixtures.h"
#include "enomen_kinds.h"
#include "select_context.h"

#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

using wqtest::code;

// The stage finds its model through a path in the shared context, so each test writes its own file
// and points the context at it. The path is cleared afterwards, or a later test in the same
// process would still use this model.
class CompanyPairs : public ::testing::Test {
protected:
    void SetUp() override { folder_ = wqtest::newFolder("company_pairs"); }
    void TearDown() override { wqs::context().paths.bigram[0] = 0; }
    // Writes the bytes under the fixed name and makes them the current model. A second call in the
    // same test replaces the file, so the returned path refers to the latest bytes only.
    std::string useModel(const std::vector<uint8_t> &bytes) {
        const std::string path = folder_ + "/bigram.data";
        wqtest::writeFile(path, bytes);
        std::snprintf(wqs::context().paths.bigram, wqs::kPathBytes, "%s", path.c_str());
        return path;
    }
    std::string folder_;
};

// Company words and a few rare kanji.
datafiles::CharacterPairs companyModel() {
    // Seven characters are common with 500 and two are rare with 5, nine in all. 抹 is known but
    // belongs to no pair, which makes it the misreading that the pair choice can replace by 株.
    datafiles::CharacterPairs m;
    for (const char *c : {"株", "式", "会", "社", "抹", "東", "西"}) m.add(code(c), 500);
    for (const char *c : {"鬱", "鬯"}) m.add(code(c), 5);
    m.pair(code("株"), code("式"), 6000);
    m.pair(code("式"), code("会"), 6000);
    m.pair(code("会"), code("社"), 6000);
    m.pair(code("東"), code("西"), 300);
    return m;
}

// Kind, first code and first distance of each character of line i.
std::string chars(const wqtest::ItemCard &card, int i) {
    std::string out;
    // Walks the line until there is no further character. The kind is read from the RECG and not
    // from the selection record, so the text shows what the stage wrote back to the card, for
    // example "C株100 ".
    for (int j = 0; card.recg(i, j) != nullptr; ++j) {
        const RECG *r = card.recg(i, j);
        const char text[3] = {static_cast<char>(r->code[0] >> 8),
                              static_cast<char>(r->code[0] & 0xFF), 0};
        out += static_cast<char>(kindByte(r));
        out += wqtest::utf8(text) + std::to_string(r->dist[0]) + " ";
    }
    return out;
}

void setLineSizes(FLD *head) {
    // Both lists are rings whose head is no element itself: the walk starts behind the head and
    // ends on reaching it again. Both size words get the height of the line's box, and the tests
    // call this before the stage has to promote a line through the graph.
    for (FLD *f = head->Np; f != head; f = f->Np) {
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            l->lineWord[0] = l->lineWord[1] = static_cast<int16_t>(l->box[3] - l->box[1]);
        }
    }
}

// The size matches the 1000 and 600 that the tests pass to the stage.
const std::string kCard = "card 1000 600\nfield 10 10 990 590\n";

// Four rare kanji from x 100 on the line at y 100, and a company line of common pairs below.
const std::string kRareRun =
    "char 100 100 140 140 鬱:100 kind=C\n"
    "char 150 100 190 140 鬯:100 kind=C\n"
    "char 200 100 240 140 鬱:100 kind=C\n"
    "char 250 100 290 140 鬯:100 kind=C\n";
// A second company line made of common pairs. It must keep its kind whatever happens to the rare
// run above it, which shows that the decision is made for a segment and not for the whole card.
const std::string kCompanyLineBelow =
    "line 100 300 290 340\n"
    "char 100 300 140 340 株:100 kind=C step=2\n"
    "char 150 300 190 340 式:100 kind=C step=2\n"
    "char 200 300 240 340 会:100 kind=C step=2\n"
    "char 250 300 290 340 社:100 kind=C step=2\n";

TEST_F(CompanyPairs, ModelsThatLieAreRefused) {
    const std::vector<uint8_t> good = datafiles::characterPairBytes(companyModel());
    wqs::PairModel m{};
    EXPECT_EQ(wqs::loadPairModel(useModel(good).c_str(), &m), 1);
    EXPECT_EQ(m.n, 9);
    // The pair table is square with N + 1 entries to a row, so with nine characters the pair is at
    // the first index times 10 plus the second.
    EXPECT_EQ(m.pairs[m.index[code("株")] * 10 + m.index[code("式")]], 6000);
    wqs::freePairModel(&m);

    // Overwrites bytes in a copy of the good file and keeps its length, so only the patched value
    // can be the reason for a refusal.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, bytes.data(), bytes.size());
        return b;
    };
    // The index follows the 4-byte count and has two bytes for each code, so the entry for 0x4100
    // is at 4 + 2 * 16640 = 33284. Writing 10 there exceeds the count of nine.
    const size_t indexOfA = 4 + 2 * static_cast<size_t>(0x4100);
    const std::vector<std::vector<uint8_t>> lies = {
        patched(0, {0xFF, 0xFF, 0xFF, 0xFF}),  // N = -1
        patched(0, {0xA0, 0x86, 0x01, 0x00}),  // N = 100,000: the pair table cannot fit
        patched(0, {0xFF, 0xFF, 0xFF, 0x7F}),  // N near 2^31: (N + 1)^2 overflows 32 bits
        patched(indexOfA, {10, 0}),            // an index above N
        std::vector<uint8_t>(good.begin(), good.begin() + 1000),  // short index
        std::vector<uint8_t>(good.begin(), good.end() - 40),      // short tail
        std::vector<uint8_t>(good.size(), 0),                     // zeroed
        [&] {  // the empty model zeroed: its length fits, its index maps the code 0
            // Here the count is 0 and the length is right for it, so the size checks pass and only
            // the look at the index can refuse the file.
            std::vector<uint8_t> b = datafiles::characterPairBytes({});
            return std::vector<uint8_t>(b.size(), 0);
        }(),
        [&] {  // a byte more than N declares
            std::vector<uint8_t> b = good;
            b.push_back(0);
            return b;
        }(),
    };
    // Every refusal returns the same code and leaves no pair table behind, so the caller has
    // nothing to free. The missing file below gives this code too.
    for (const auto &bytes : lies) {
        EXPECT_EQ(wqs::loadPairModel(useModel(bytes).c_str(), &m), -132);
        EXPECT_EQ(m.pairs, nullptr);
    }
    EXPECT_EQ(wqs::loadPairModel((folder_ + "/none").c_str(), &m), -132);
    // The refusal of a file that is there names it, with its size and what its count says.
    EXPECT_EQ(wqs::checkPairModelFile(useModel(std::vector<uint8_t>(good.size(), 0)).c_str()),
              -132);
    // The text is read right after the refused check. It is compared as a whole, so the file name,
    // the size in bytes and the reason all have to be right.
    EXPECT_EQ(std::string(vktDataFileError()),
              "bigram.data: " + std::to_string(good.size()) +
                  " bytes: its code index maps the code 0, no character");
    // The check must not refuse too much: a good model passes, and so does one with no characters,
    // as long as its index is not the zeroed one from above.
    EXPECT_EQ(wqs::checkPairModelFile(useModel(good).c_str()), 1);
    // The empty model (no pair known) is whole.
    EXPECT_EQ(wqs::checkPairModelFile(useModel(datafiles::characterPairBytes({})).c_str()), 1);
}

TEST_F(CompanyPairs, PairChoiceWithinTwiceTheFirstDistance) {
    useModel(datafiles::characterPairBytes(companyModel()));
    struct Case {
        int secondDistance;
        const char *after;
    };
    // 抹 is first with distance 100, so the limit is 200. 株 at 150 is within it and wins through
    // its pair with 式, bringing its own distance along. At 250 it is beyond the limit, and 抹 stays
    // although the pair would fit.
    for (const Case &c :
         {Case{150, "C株150 C式100 C会100 C社100 "}, Case{250, "C抹100 C式100 C会100 C社100 "}}) {
        wqtest::ItemCard card(kCard + "line 100 100 300 140\n" +
                              "char 100 100 140 140 抹:100 株:" + std::to_string(c.secondDistance) +
                              " kind=C\n" + "char 150 100 190 140 式:100 kind=C\n" +
                              "char 200 100 240 140 会:100 kind=C\n" +
                              "char 250 100 290 140 社:100 kind=C\n");
        ASSERT_TRUE(card.ok()) << card.error();
        EXPECT_EQ(wqs::checkCompanyNames(card.head(), 1, 1000, 600, card.items()), 1);
        EXPECT_EQ(chars(card, 0), c.after);
    }
}

TEST_F(CompanyPairs, OneCharacterBlockAndCardsNotTaken) {
    useModel(datafiles::characterPairBytes(companyModel()));
    // 株 at 110 is well within the distance limit, but a single character has no neighbour to form
    // a pair with, so the first candidate stays. The stage still returns 1.
    wqtest::ItemCard one(kCard +
                         "line 100 100 140 140\nchar 100 100 140 140 抹:100 株:110 kind=C\n");
    ASSERT_TRUE(one.ok()) << one.error();
    EXPECT_EQ(wqs::checkCompanyNames(one.head(), 1, 1000, 600, one.items()), 1);
    EXPECT_EQ(chars(one, 0), "C抹100 ");
    // The card that was just taken is refused when the second argument is 2, so the refusal
    // depends on that argument and not on the contents.
    EXPECT_EQ(wqs::checkCompanyNames(one.head(), 2, 1000, 600, one.items()), -132);
    wqtest::ItemCard none(kCard + "line 100 100 140 140\nchar 100 100 140 140 抹:100 kind=7\n");
    ASSERT_TRUE(none.ok()) << none.error();
    // No character has the company kind, and this entry point does not promote a line to it, so
    // there is nothing to check.
    EXPECT_EQ(wqs::checkCompanyNamesOnly(none.head(), 1, 1000, 600, none.items()), -132);
}

TEST_F(CompanyPairs, GraphWithoutCompanyLineMeansNoPairCheck) {
    useModel(datafiles::characterPairBytes(companyModel()));
    // Lines of other kinds that surround the line in question. They are described first, so that
    // line has index 2 although it lies between them on the card.
    const std::string around =
        "line 100 20 190 60\nchar 100 20 140 60 山:100 kind=A\n"
        "char 150 20 190 60 田:100 kind=B\n"
        "line 500 400 590 440\nchar 500 400 540 440 芝:100 kind=S\n"
        "char 550 400 590 440 一:100 kind=S\n";
    // A company word with more characters: the graph promotes the line and the pairs run.
    wqtest::ItemCard promoted(kCard + around + "line 100 200 390 240\n" +
                              "char 100 200 140 240 株:100 kind=7\n"
                              "char 150 200 190 240 式:100 kind=7\n"
                              "char 200 200 240 240 会:100 kind=7\n"
                              "char 250 200 290 240 社:100 kind=7\n"
                              "char 300 200 340 240 抹:100 東:120 kind=7\n"
                              "char 350 200 390 240 西:100 kind=7\n");
    ASSERT_TRUE(promoted.ok()) << promoted.error();
    // The sizes have to be set before the call, because the relabelling graph runs first on a card
    // without a company line.
    setLineSizes(promoted.head());
    EXPECT_EQ(wqs::checkCompanyNames(promoted.head(), 1, 1000, 600, promoted.items()), 1);
    // All six characters become the company, including the two behind the legal form. 抹 stays
    // first here even though 東 is within twice its distance.
    EXPECT_EQ(chars(promoted, 2), "C株100 C式100 C会100 C社100 C抹100 C西100 ");
    // Nothing to promote: the stage ends before the pairs.
    wqtest::ItemCard plain(kCard + around + "line 100 200 190 240\n" +
                           "char 100 200 140 240 抹:100 kind=7\n"
                           "char 150 200 190 240 西:100 kind=7\n");
    ASSERT_TRUE(plain.ok()) << plain.error();
    setLineSizes(plain.head());
    // Without a company word the line is not promoted. The code -132 and the unchanged kinds show
    // that the pairs were never looked at.
    EXPECT_EQ(wqs::checkCompanyNames(plain.head(), 1, 1000, 600, plain.items()), -132);
    EXPECT_EQ(chars(plain, 2), "7抹100 7西100 ");
}

TEST_F(CompanyPairs, RejectedSegmentBecomesUndecided) {
    useModel(datafiles::characterPairBytes(companyModel()));
    wqtest::ItemCard card(kCard + "line 100 100 290 140\n" + kRareRun + kCompanyLineBelow);
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(wqs::checkCompanyNames(card.head(), 1, 1000, 600, card.items()), 1);
    // All four characters lose the company kind and go back to '7', with their codes and distances
    // unchanged.
    EXPECT_EQ(chars(card, 0), "7鬱100 7鬯100 7鬱100 7鬯100 ");
    // The kind is kept in two records, the RECG and the selection character. Both have to change,
    // or later steps would see different kinds for the same character.
    EXPECT_EQ(card.selChar(0, 0).kind, '7');
    EXPECT_EQ(chars(card, 1), "C株100 C式100 C会100 C社100 ");
}

// The same rare segment on a line whose company a legal form decided (line kind 'c') stays
// the company; on a line of another kind it is rejected as before.
TEST_F(CompanyPairs, LegalFormLineIsNeverRejected) {
    useModel(datafiles::characterPairBytes(companyModel()));
    struct Case {
        char lineKind;
        const char *first;
    };
    // Only the lower-case 'c' protects the line. In the other two cases the whole segment of eight
    // is rejected, so 株式会社 loses its kind together with the four rare kanji before it.
    const Case cases[] = {{'c', "C鬱100 C鬯100 C鬱100 C鬯100 C株100 C式100 C会100 C社100 "},
                          {'C', "7鬱100 7鬯100 7鬱100 7鬯100 7株100 7式100 7会100 7社100 "},
                          {'\0', "7鬱100 7鬯100 7鬱100 7鬯100 7株100 7式100 7会100 7社100 "}};
    for (const Case &c : cases) {
        // A kind of 0 is shown as the digit '0', since a zero byte would end up inside the trace
        // text.
        SCOPED_TRACE(std::string("line kind ") + (c.lineKind != 0 ? c.lineKind : '0'));
        wqtest::ItemCard card(kCard + "line 100 100 490 140\n" + kRareRun +
                              "char 300 100 340 140 株:100 kind=C\n"
                              "char 350 100 390 140 式:100 kind=C\n"
                              "char 400 100 440 140 会:100 kind=C\n"
                              "char 450 100 490 140 社:100 kind=C\n" + kCompanyLineBelow);
        ASSERT_TRUE(card.ok()) << card.error();
        *card.items()[0].lineKind = static_cast<uint8_t>(c.lineKind);
        EXPECT_EQ(wqs::checkCompanyNames(card.head(), 1, 1000, 600, card.items()), 1);
        EXPECT_EQ(chars(card, 0), c.first);
        EXPECT_EQ(chars(card, 1), "C株100 C式100 C会100 C社100 ");
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(CompanyPairs, RefusedAllocationsEndCleanly) {
    useModel(datafiles::characterPairBytes(companyModel()));
    // Two company characters: the graph's records, then the pair records and the model.
    wqtest::ItemCard card(kCard + "line 100 100 190 140\n" +
                          "char 100 100 140 140 抹:100 株:150 kind=C\n" +
                          "char 150 100 190 140 式:100 kind=C\n");
    ASSERT_TRUE(card.ok()) << card.error();
    const int16_t last = vqtest::runUntilNoRefusal(
        2000, 1,
        [&] {
            // The status codes are small enough for the 16-bit type that the runner expects. A run
            // may succeed or return one of two error codes, and the last one, with nothing
            // refused, has to succeed.
            return static_cast<int16_t>(
                wqs::checkCompanyNames(card.head(), 1, 1000, 600, card.items()));
        },
        [](int16_t status, long n) {
            EXPECT_TRUE(status == 1 || status == -111 || status == -132) << status << " " << n;
        });
    EXPECT_EQ(last, 1);
}
#endif

TEST(CompanyPairsParts, SmallKatakanaIsNeverMadeFromALargeOne) {
    // Builds a character directly, without a card. The types are set last because they are derived
    // from the codes, and for all candidates from the first one.
    auto character = [](std::vector<const char *> cands) {
        wqs::LAYOUT_CHAR10 c{};
        c.candCount = static_cast<int>(cands.size());
        for (size_t k = 0; k < cands.size(); ++k) {
            c.code[k] = code(cands[k]);
            c.text[k][0] = static_cast<char>(c.code[k] >> 8);
            c.text[k][1] = static_cast<char>(c.code[k] & 0xFF);
        }
        wqs::setCandidateTypes(&c);
        return c;
    };
    wqs::LAYOUT_CHAR10 large = character({"ア", "ァ"});
    // A refused change leaves the order as it was. In the other direction ア moves to the front and
    // ァ takes its place; the text has to move together with the code, which the last check of this
    // group confirms.
    EXPECT_FALSE(wqs::applyCharChange(&large, 1));
    EXPECT_EQ(large.code[0], code("ア"));
    wqs::LAYOUT_CHAR10 small = character({"ァ", "ア"});
    EXPECT_TRUE(wqs::applyCharChange(&small, 1));
    EXPECT_EQ(small.code[0], code("ア"));
    EXPECT_EQ(small.code[1], code("ァ"));
    EXPECT_EQ(wqtest::utf8(small.text[0]), "ア");

    // ッ does not count as small for this rule, while ョ does. ヨ and ョ show that the two tests
    // exclude each other.
    EXPECT_EQ(wqs::isSmallKatakana(wqtest::sjisText("ッ").c_str()), 0);
    EXPECT_EQ(wqs::isSmallKatakana(wqtest::sjisText("ョ").c_str()), 1);
    EXPECT_EQ(wqs::isLargeKatakana(wqtest::sjisText("ヨ").c_str()), 1);
    EXPECT_EQ(wqs::isLargeKatakana(wqtest::sjisText("ョ").c_str()), 0);

    // A kanji first candidate types every candidate 0; "ー" is always 2.
    const wqs::LAYOUT_CHAR10 kanji = character({"東", "あ", "ー"});
    EXPECT_EQ(kanji.type[1], 0);
    EXPECT_EQ(kanji.type[2], 2);
    // With a kana first, each candidate gets a type of its own: hiragana 1, katakana 2, capital 3,
    // small letter 4, digit 5, kanji 6 and anything else 0. Behind a kanji the same あ had type 0.
    const wqs::LAYOUT_CHAR10 kana = character({"あ", "ア", "Ａ", "ａ", "０", "東", "・"});
    EXPECT_EQ(std::vector<int>(kana.type, kana.type + 7), (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
}

TEST_F(CompanyPairs, LegalFormLowersTheKanjiCountAndSegmentsAreJudged) {
    const std::string path = useModel(datafiles::characterPairBytes(companyModel()));
    wqs::PairModel m{};
    ASSERT_EQ(wqs::loadPairModel(path.c_str(), &m), 1);
    // Turns a text into a segment with one candidate for each character. The first and last index
    // given to the measuring function are both inclusive, hence the size less one.
    auto segment = [&](std::vector<const char *> text) {
        std::vector<wqs::LAYOUT_CHAR10> c(text.size());
        std::vector<int> types(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            c[i].candCount = 1;
            c[i].code[0] = code(text[i]);
            wqs::setCandidateTypes(&c[i]);
            types[i] = c[i].type[0];
        }
        return wqs::measureSegment(c.data(), types.data(), 0, static_cast<int>(text.size()) - 1, m);
    };
    const wqs::SegmentCounts legal = segment({"株", "式", "会", "社", "鬱", "鬯"});
    EXPECT_EQ(legal.total, 6);
    EXPECT_EQ(legal.k, 2);  // six kanji less 4
    // 鬱 and 鬯 have a count of 5 in the model, while the four characters of the legal form have 500
    // and are not rare.
    EXPECT_EQ(legal.rareChars[0], 2);
    EXPECT_EQ(legal.rarePairs[0], 1);  // 鬱鬯; 社鬱 starts at 社
    // The three results come from the mix of rare and common. Two rare characters behind a legal
    // form give 2, a common pair alone gives 1, and four rare kanji give 0, the same run that
    // loses its kind in the card test above.
    EXPECT_EQ(wqs::judgeSegment(legal), 2);
    EXPECT_EQ(wqs::judgeSegment(segment({"株", "式"})), 1);
    EXPECT_EQ(wqs::judgeSegment(segment({"鬱", "鬯", "鬱", "鬯"})), 0);
    const wqs::SegmentCounts mixed = segment({"東", "あ", "西"});
    EXPECT_EQ(mixed.b0, 1);
    EXPECT_EQ(mixed.e8, 0);
    wqs::freePairModel(&m);
}

}  // namespace
