// The layout text: its blocks by kind and instance, the distances written and stored back, the
// size limit of a block, and the three readers.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "card_items.h"
#include "dictionary_fixtures.h"
#include "layout_text.h"

namespace {

using wqtest::sjisText;
using wqtest::utf8;

// The line array of a rendering, released with the object.
struct Lines {
    Lines() : lines(std::make_unique<wqs::LayoutLines>()) {}
    std::unique_ptr<wqs::LayoutLines> lines;
    std::string at(int i) const { return utf8(lines->line[i]); }
    // The index of the first line starting with the UTF-8 prefix, -1 when none.
    int find(const std::string &prefix) const {
        // The lines hold code page 932 bytes, so the prefix is converted before the comparison.
        // rfind from position 0 matches only at the start of a line.
        const std::string p = sjisText(prefix);
        for (int i = 0; i < wqs::kLayoutLines; ++i) {
            if (std::string(lines->line[i]).rfind(p, 0) == 0) return i;
        }
        return -1;
    }
};

// The destructor has no general definition, only the two specialisations below, because each
// record type has its own release function. Another record type needs its own specialisation or
// the program will not link. The release covers the whole array and also runs when a failed ASSERT
// leaves the test early.
template <class Rec>
struct Records {
    explicit Records(int n) : recs(static_cast<size_t>(n)) {}
    ~Records();
    std::vector<Rec> recs;
};
template <>
Records<wqs::LAYOUT_REC>::~Records() {
    wqs::freeLayoutRecords(recs.data(), static_cast<int>(recs.size()));
}
template <>
Records<wqs::GRAPH_REC>::~Records() {
    wqs::freeGraphRecords(recs.data(), static_cast<int>(recs.size()));
}

TEST(LayoutText, CardWithoutListedKindsGivesTheLastHeaderAlone) {
    wqtest::ItemCard card(
        "card 1000 600\nfield 10 10 990 590\nline 100 100 300 140\n"
        "char 100 100 140 140 東:100 kind=P\n");
    ASSERT_TRUE(card.ok()) << card.error();
    Lines a;
    wqs::renderLayoutText(a.lines.get(), card.head(), 1);
    EXPECT_EQ(a.at(0), "[913:携帯付属語]");
    EXPECT_EQ(a.at(1), "");

    Records<wqs::LAYOUT_REC> recs(wqs::kStatsRecords);
    ASSERT_EQ(wqs::readLayoutTextStats(card.head(), recs.recs.data(), 1), 1);
    // A header without characters still fills a record. Its firstChar is -1, so check charCount
    // before using firstChar as an index.
    EXPECT_EQ(recs.recs[0].kind, wqs::kRecHeader);
    EXPECT_EQ(utf8(recs.recs[0].label), "[913:携帯付属語]");
    EXPECT_STREQ(recs.recs[0].text, "");
    EXPECT_EQ(recs.recs[0].charCount, 0);
    EXPECT_EQ(recs.recs[0].firstChar, -1);
    EXPECT_EQ(recs.recs[1].kind, wqs::kRecFree);
    EXPECT_EQ(wqs::layoutCharCount(), 0);
}

// The card lists its characters as i, m, A, but the blocks come out as A, m, i. Each block here
// has three lines: the header with the block's text, the box of the text line, and one character.
TEST(LayoutText, RenderingAWritesBlocksInKindOrderAndStoresMissingDistances) {
    wqtest::ItemCard card(
        "card 1000 600\nfield 10 10 990 590\n"
        "line 100 100 300 140\n"
        "char 100 100 140 140 米:300 kind=i\n"
        "char 150 100 190 140 支:200 店:400 kind=m\n"
        "char 200 100 240 140 山:0 kind=A\n");
    ASSERT_TRUE(card.ok()) << card.error();
    Lines a;
    wqs::renderLayoutText(a.lines.get(), card.head(), 1);
    const int name = a.find("[001:姓]");
    // The bracketed labels are not those of kKindLabels: that table has "201:事業所" without the
    // suffix and no number 210 at all.
    const int office = a.find("[201:事業所_B]");
    const int country = a.find("[210:国名]");
    ASSERT_EQ(name, 0);
    EXPECT_EQ(a.at(0), "[001:姓]山");
    EXPECT_EQ(a.at(1), "////行座標   100  100  300  140    山");
    // A distance of 0 and a slot beyond the one candidate are written and stored as 32767.
    EXPECT_EQ(a.at(2), "****山       200  100  240  140   1 32767 32767");
    // Rendering changes the card itself: the 0 this character came with is replaced in its RECG,
    // and code that reads the distances afterwards sees 32767.
    EXPECT_EQ(card.recg(0, 2)->dist[0], 32767);
    EXPECT_EQ(card.recg(0, 2)->dist[1], 32767);
    EXPECT_EQ(a.at(office + 2), "****支       150  100  190  140   2   200   400");
    ASSERT_GT(office, name);
    EXPECT_EQ(country, office + 3);
    EXPECT_EQ(a.at(country + 2), "****米       100  100  140  140   1   300 32767");
    EXPECT_EQ(card.recg(0, 0)->dist[1], 32767);
    EXPECT_EQ(card.recg(0, 1)->dist[1], 400);
}

// The step number separates the instances but does not order them. Step 2 comes first because its
// first character stands at 100, before step 1 at 150 and step 3 at 250. Its second character, at
// 200, joins it although step 1 lies between them.
TEST(LayoutText, RenderingCGivesOneBlockPerInstanceInOrderOfTheirFirstCharacter) {
    wqtest::ItemCard card(
        "card 1000 600\nfield 10 10 990 590\n"
        "line 100 100 400 140\n"
        "char 100 100 140 140 ０:100 kind=U step=2\n"
        "char 150 100 190 140 １:100 kind=U step=1\n"
        "char 200 100 240 140 ２:100 kind=U step=2\n"
        "char 250 100 290 140 ３:100 kind=U step=3\n");
    ASSERT_TRUE(card.ok()) << card.error();
    Records<wqs::LAYOUT_REC> recs(wqs::kPairRecords);
    ASSERT_EQ(wqs::readLayoutTextPairs(card.head(), recs.recs.data(), 1), 1);
    std::vector<std::string> blocks;
    for (const auto &r : recs.recs) {
        if (r.kind != wqs::kRecHeader || utf8(r.label) != "[120:ＴＥＬ]") continue;
        std::string lefts;
        // A record holds only a range, firstChar and charCount, into the character array shared by
        // the whole reading.
        for (int i = r.firstChar; i < r.firstChar + r.charCount; ++i) {
            lefts += std::to_string(wqs::layoutChars10()[i].left) + " ";
        }
        // The TEL header's text keeps only its full-width digits.
        blocks.push_back(utf8(r.text) + ":" + lefts);
    }
    EXPECT_EQ(blocks, (std::vector<std::string>{"０２:100 200 ", "１:150 ", "３:250 "}));
    // The array follows block order, so entry 0 is the first character of the step 2 block. Slots
    // past candCount hold distance 32767 and an empty text.
    const wqs::LAYOUT_CHAR10 &c = wqs::layoutChars10()[0];
    EXPECT_EQ(c.candCount, 1);
    EXPECT_EQ(c.code[0], wqtest::code("０"));
    EXPECT_EQ(c.dist[0], 100);
    EXPECT_EQ(c.dist[1], 32767);
    EXPECT_EQ(utf8(c.text[0]), "０");
    EXPECT_STREQ(c.text[1], "");
}

// The same card goes through two readers: one joins both lines under a single header record, the
// other gives each line its own record with the label repeated.
TEST(LayoutText, BlockOverTwoLinesIsOneRecordInTheStagesAndTwoInTheGraph) {
    wqtest::ItemCard card(
        "card 1000 600\nfield 10 10 990 590\n"
        "line 100 100 300 140\n"
        "char 100 100 140 140 営:100 kind=E\n"
        "char 150 100 190 140 業:100 kind=E\n"
        "line 100 200 300 240\n"
        "char 100 200 140 240 部:100 kind=E\n");
    ASSERT_TRUE(card.ok()) << card.error();
    Records<wqs::LAYOUT_REC> stats(wqs::kStatsRecords);
    ASSERT_EQ(wqs::readLayoutTextStats(card.head(), stats.recs.data(), 1), 1);
    const wqs::LAYOUT_REC &r = stats.recs[0];
    EXPECT_EQ(utf8(r.label), "[013:所属]");
    EXPECT_EQ(utf8(r.text), "営業部");
    EXPECT_EQ(r.top, 200);  // the box of the last line
    EXPECT_EQ(r.bottom, 240);
    // The character range spans both lines although the box is that of the second alone, so the
    // box cannot serve as the extent of the block.
    EXPECT_EQ(r.firstChar, 0);
    EXPECT_EQ(r.charCount, 3);
    EXPECT_EQ(wqs::layoutChars()[2].code, wqtest::code("部"));
    EXPECT_EQ(wqs::layoutChars()[2].dist1, 100);
    EXPECT_EQ(wqs::layoutChars()[2].dist2, 32767);

    Records<wqs::GRAPH_REC> graph(wqs::kPairRecords);
    ASSERT_EQ(wqs::readLayoutTextGraph(card.head(), graph.recs.data(), 1), 1);
    ASSERT_EQ(graph.recs[0].kind, wqs::kRecHeader);
    ASSERT_EQ(graph.recs[1].kind, wqs::kRecHeader);
    EXPECT_EQ(utf8(graph.recs[1].label), "[013:所属]");
    EXPECT_EQ(utf8(graph.recs[0].text), "営業");
    EXPECT_EQ(utf8(graph.recs[1].text), "部");
    EXPECT_EQ(graph.recs[0].firstChar, 0);
    EXPECT_EQ(graph.recs[0].charCount, 2);
    // The ranges follow on from each other: the first record covers characters 0 and 1, so the
    // second starts at 2.
    EXPECT_EQ(graph.recs[1].firstChar, 2);
    EXPECT_EQ(graph.recs[1].charCount, 1);
    EXPECT_EQ(graph.recs[1].top, 200);
    EXPECT_EQ(graph.recs[0].top, 100);
    // The second reading replaced the characters of the first instead of adding to them: the count
    // is 3, not 6.
    EXPECT_EQ(wqs::layoutCharCount(), 3);
}

// At the 47 bytes of the character lines shown above, 1,400 characters take 65,800 bytes, just
// over the limit of 65,536. Fewer characters or a shorter line format would let the block fit, and
// the test would no longer reach the limit.
TEST(LayoutText, BlockPassingTheLimitIsLeftOutWhole) {
    std::ostringstream d;
    d << "card 4000 3000\nfield 0 0 3999 2999\n";
    // 1,400 undecided characters: their character lines pass 64 KiB.
    for (int line = 0; line < 70; ++line) {
        const int top = 10 + line * 40;
        d << "line 0 " << top << " 3999 " << top + 30 << "\n";
        for (int i = 0; i < 20; ++i) {
            d << "char " << i * 40 << " " << top << " " << i * 40 + 30 << " " << top + 30
              << " 未:100 kind=7\n";
        }
    }
    // These two kinds fall on either side of the large block, 001 before 907 and 908 after it, so
    // the test shows that dropping one block does not end the rendering.
    d << "line 0 2900 100 2930\nchar 0 2900 30 2930 山:100 kind=A\n"
      << "char 40 2900 70 2930 ＊:100 kind=8\n";
    wqtest::ItemCard card(d.str());
    ASSERT_TRUE(card.ok()) << card.error();
    Lines a;
    wqs::renderLayoutText(a.lines.get(), card.head(), 1);
    EXPECT_EQ(a.find("[907:"), -1);
    EXPECT_EQ(a.find("[001:姓]"), 0);
    EXPECT_EQ(a.find("[908:不要文字]"), 3);
    EXPECT_EQ(a.at(3), "[908:不要文字]＊");
}

}  // namespace
