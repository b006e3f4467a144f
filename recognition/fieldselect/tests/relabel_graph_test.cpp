// The relabelling graph: which line its rules make the company name, and how the marks reach
// the card's characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "card_items.h"
#include "dictionary_fixtures.h"
#include "enomen_kinds.h"
#include "layout_text.h"
#include "relabel_graph.h"

namespace {

using wqtest::utf8;

// A card whose lines' estimated character size is their height, read as graph records; the
// rules run on them with relabel().
class GraphCard {
public:
    explicit GraphCard(const std::string &description) : card_(description), recs_(256) {
        if (!card_.ok()) return;
        for (FLD *f = card_.head()->Np; f != card_.head(); f = f->Np) {
            for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
                l->lineWord[0] = static_cast<int16_t>(l->box[3] - l->box[1]);
                l->lineWord[1] = static_cast<int16_t>(l->box[3] - l->box[1]);
            }
        }
        ok_ = wqs::readLayoutTextGraph(card_.head(), recs_.data(), 1) == 1;
    }
    ~GraphCard() { wqs::freeGraphRecords(recs_.data(), 256); }
    bool ok() const { return ok_; }
    std::string error() const { return card_.error(); }
    int relabel(int width = 1000, int height = 600) {
        return wqs::relabelByGraph(card_.head(), recs_.data(), width, height);
    }
    // "label:text:mark" of every record up to the first without a label.
    std::vector<std::string> records() const {
        std::vector<std::string> out;
        for (const wqs::GRAPH_REC &r : recs_) {
            if (r.label == nullptr || r.label[0] == 0) break;
            out.push_back(utf8(r.label) + utf8(r.text) + ":" + std::to_string(r.relabelMark));
        }
        return out;
    }
    // Kind and group of each character of line i, as "K1 K1 7 ...".
    std::string kinds(int i) const {
        std::string out;
        for (int j = 0; card_.recg(i, j) != nullptr; ++j) {
            out += static_cast<char>(kindByte(card_.recg(i, j)));
            out += std::to_string(static_cast<uint8_t>(stepByte(card_.recg(i, j))));
            out += ' ';
        }
        return out;
    }

private:
    wqtest::ItemCard card_;
    std::vector<wqs::GRAPH_REC> recs_;
    bool ok_ = false;
};

// A line of one-character boxes 40 wide from x, with the given kind per character.
std::string line(int x, int top, int bottom, const std::string &chars, const std::string &kinds) {
    std::string out = "line " + std::to_string(x) + " " + std::to_string(top) + " " +
                      std::to_string(x + 50 * static_cast<int>(kinds.size()) - 10) + " " +
                      std::to_string(bottom) + "\n";
    std::vector<std::string> each;  // the UTF-8 characters
    for (size_t i = 0; i < chars.size();) {
        const unsigned char c = static_cast<unsigned char>(chars[i]);
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        each.push_back(chars.substr(i, n));
        i += n;
    }
    for (size_t k = 0; k < kinds.size(); ++k) {
        const std::string &ch = each[k];
        const int left = x + 50 * static_cast<int>(k);
        out += "char " + std::to_string(left) + " " + std::to_string(top) + " " +
               std::to_string(left + 40) + " " + std::to_string(bottom) + " " + ch +
               ":100 kind=" + kinds[k] + (kinds[k] == '7' || kinds[k] == 'C' ? " step=1" : "") +
               "\n";
    }
    return out;
}

const std::string kField = "card 1000 600\nfield 10 10 990 590\n";
const std::string kName = line(100, 60, 100, "山田太郎", "AABB");
const std::string kAddress = line(500, 400, 440, "芝公園一", "SSSS");

TEST(RelabelGraph, CompanyWordLineWithMoreCharactersIsPromoted) {
    GraphCard card(kField + kName + line(100, 200, 240, "株式会社", "7777") +
                   line(100, 300, 340, "株式会社東西部本", "777777DM") + kAddress);
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(card.relabel(), 1);
    EXPECT_EQ(card.kinds(1), "70 70 70 70 ");  // only the company word: not promoted
    // Undecided and office characters become the first company; the title keeps its kind.
    EXPECT_EQ(card.kinds(2), "C1 C1 C1 C1 C1 C1 D0 C1 ");
}

TEST(RelabelGraph, OfficeLineWithCompanyWordReplacesShortCompanyLine) {
    GraphCard card(kField + kName + line(100, 150, 190, "東", "C") +
                   line(100, 230, 270, "株式会社大阪", "MMMMMM") +
                   line(100, 300, 340, "株式会社東西", "777777") + kAddress);
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(card.relabel(), 1);
    EXPECT_EQ(card.kinds(1), "70 ");                 // demoted, its group cleared
    EXPECT_EQ(card.kinds(2), "C1 C1 C1 C1 C1 C1 ");  // the office line is the company
    EXPECT_EQ(card.kinds(3), "70 70 70 70 70 70 ");  // rules 1 to 5 did nothing
}

TEST(RelabelGraph, EqualGapsChooseTheDroppedLine) {
    // Rule 2: three groups aligned on the left edge of both candidate lines, addresses below.
    const std::string aligned = kField + line(100, 60, 100, "山田", "AA") +
                                line(100, 110, 150, "部長", "DD") +
                                line(100, 160, 190, "営業", "EE") + "field 10 10 990 590\n" +
                                line(100, 220, 260, "東西南北", "7777") + "field 10 10 990 590\n" +
                                line(105, 220, 260, "上下左右", "8888") + kAddress;
    // Rule 3: the name above, the address below, nothing aligned.
    const std::string between = kField + kName + line(200, 220, 260, "東西南北", "7777") +
                                "field 10 10 990 590\n" + line(220, 220, 260, "上下左右", "8888") +
                                kAddress;
    for (const std::string &description : {aligned, between}) {
        GraphCard card(description);
        ASSERT_TRUE(card.ok()) << card.error();
        EXPECT_EQ(card.relabel(), 1);
        bool promoted908 = false;
        bool promoted907 = false;
        for (const std::string &r : card.records()) {
            promoted908 = promoted908 || r == "[010:社名]上下左右:1";
            promoted907 = promoted907 || r == "[010:社名]東西南北:1";
        }
        EXPECT_TRUE(promoted908) << description;
        EXPECT_FALSE(promoted907);
    }
}

TEST(RelabelGraph, DepartmentBelowTheAddressWins) {
    // Name characters 60 high, address 30 and departments 50: within 1.33 x 30 to 1.2 x 60.
    GraphCard card(
        kField + line(100, 20, 80, "山田", "AA") + line(100, 100, 150, "第一営業部長", "EEEEEE") +
        line(500, 300, 330, "芝公園一", "SSSS") + line(100, 400, 450, "第二開発部長", "EEEEEE"));
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(card.relabel(), 1);
    const std::vector<std::string> records = card.records();
    EXPECT_NE(std::find(records.begin(), records.end(), "[010:社名]第二開発部長:1"), records.end());
    EXPECT_NE(std::find(records.begin(), records.end(), "[013:所属]第一営業部長:0"), records.end());
    EXPECT_EQ(card.kinds(3), "E0 E0 E0 E0 E0 E0 ");  // department characters keep their kind
}

TEST(RelabelGraph, LineLeftOfTheAddressAndTopmostLine) {
    // Rule 4: the address overlaps the line's right half and lies above it, the name higher.
    GraphCard left(kField + kName + line(250, 150, 190, "芝公", "SS") +
                   line(100, 200, 240, "東西南北", "7777"));
    ASSERT_TRUE(left.ok()) << left.error();
    EXPECT_EQ(left.relabel(), 1);
    EXPECT_EQ(left.kinds(2), "C1 C1 C1 C1 ");
    // Rule 5: a line of large characters above every block; the one below the name is not.
    GraphCard top(kField + line(100, 20, 80, "東西南北", "7777") +
                  line(300, 200, 240, "山田太郎", "AABB") + line(500, 260, 310, "部長", "DD") +
                  line(600, 400, 440, "芝公園一", "SSSS") +
                  line(100, 150, 210, "上下左右", "7777"));
    ASSERT_TRUE(top.ok()) << top.error();
    EXPECT_EQ(top.relabel(), 1);
    EXPECT_EQ(top.kinds(0), "C1 C1 C1 C1 ");
    EXPECT_EQ(top.kinds(4), "70 70 70 70 ");
}

TEST(RelabelGraph, NothingToPromoteGivesZero) {
    GraphCard card(kField + kName + kAddress);
    ASSERT_TRUE(card.ok()) << card.error();
    EXPECT_EQ(card.relabel(), 0);
}

TEST(RelabelGraph, SortsAndNodes) {
    int16_t v[6] = {5, -3, 9, 0, 5, -7};
    int16_t idx[6] = {0, 1, 2, 3, 4, 5};
    wqs::sortShortsWithIndex(v, idx, 0, 5);
    EXPECT_EQ(std::vector<int16_t>(v, v + 6), (std::vector<int16_t>{-7, -3, 0, 5, 5, 9}));
    EXPECT_EQ(idx[0], 5);
    EXPECT_EQ(idx[5], 2);
    int16_t w[4] = {3, 2, 1, 0};
    wqs::sortShorts(w, 1, 2);
    EXPECT_EQ(std::vector<int16_t>(w, w + 4), (std::vector<int16_t>{3, 1, 2, 0}));
    wqs::GraphNode n{32767, -32768, 10, 20, 0, 0, 0, 0};
    EXPECT_EQ(wqs::hasHorizontalExtent(&n), 1);
    EXPECT_EQ(wqs::isNodeSet(&n), 0);
}

}  // namespace
