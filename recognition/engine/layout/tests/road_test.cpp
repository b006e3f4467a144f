// The road from a black-and-white card to layout fields (the whole-card layout, the ruled
// lines, the layout fields of every user field) with the real classifier started on the data
// folder the build makes, on composed cards at 300 and 600 dpi.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "page_composer.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"
#include "ruledlines/ruledlines_stage.h"
#include "dicgen_folder.h"

namespace {

namespace fs = std::filesystem;
using vqtest::PageBox;
using vqtest::PageComposer;
using vqtest::TextFont;

using layouttest::kFolder;

PageBox boxOf(const int32_t *r) {
    return {r[0], r[1], r[2], r[3]};
}
bool holds(const PageBox &outer, const PageBox &inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The road on a page: its pyramid, the user fields, the page's ruled lines and the layout
// fields with the text-only image; everything freed at the end.
class Road {
public:
    explicit Road(const vqtest::Pict &page) {
        InitImageInfo(&info_, page->res);
        InitCellStruct(&cells);
        InitCPictInfo(&text);
        EXPECT_EQ(cloneCPict(page.get(), &info_.pict[0]), 1);
        EXPECT_EQ(cloneCPict(page.get(), &text), 1);
        std::memset(text.data, 0, static_cast<size_t>(text.cje) * text.height);
    }
    ~Road() {
        if (lines_ != nullptr) {
            freeRuledLineList(&lines_->horizontal);
            freeRuledLineList(&lines_->vertical);
        }
        ClearCellStruct(&cells);
        releaseCPict(&text);
        ClearImageInfo(&info_);
    }
    Road(const Road &) = delete;
    Road &operator=(const Road &) = delete;

    // The whole road, or the layout fields of the user fields the test has set.
    int run() {
        if (make_shrink_image_all(&info_) != 1) return -1;
        const int status = CardLayoutAll(&cells.userFld, &info_, nullptr, nullptr);
        if (status != 1) return status;
        return fields();
    }
    int fields() {
        const int status = extractLines();
        if (status != 1) return status;
        return CLGetLayoutfldFromUserfld(&cells, &info_, &text, lines_, nullptr);
    }
    // The user fields laid out by the per-field driver, each through the region layout.
    int eachField() {
        const int status = extractLines();
        if (status != 1) return status;
        return layoutEachUserField(&cells, &info_, &text, lines_, 0, nullptr);
    }
    // One user field over box with the default mode record, for the test to adjust.
    fmode &userField(const int32_t *box) {
        FLD *field = appendFld(&cells.userFld);
        std::copy(box, box + 4, field->Fbox);
        CLInitFMode(&field->mode);
        field->mode.letterDir = 0;
        return field->mode;
    }
    ImageInfo *info() { return &info_; }

    CellStruct cells;
    CPict text;

private:
    int extractLines() { return lines_ != nullptr ? 1 : ExtractLines(&info_, &lines_); }

    ImageInfo info_;
    RuledLinePair *lines_ = nullptr;
};

class RoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        started = fs::exists(kFolder / "quorv10blue.lin") &&
                  InitRecgLibrary(kFolder.string().c_str()) == 1;
    }
    static void TearDownTestSuite() {
        if (started) TerminateRecgLibrary();
        started = false;
    }
    void SetUp() override {
        if (!started) GTEST_SKIP() << "no data folder (IPAGothic is not installed)";
    }
    static bool started;
};
bool RoadTest::started = false;

// The boxes of the LINE_FLDs of the text fields, and the fields of an area code.
std::vector<PageBox> textLines(const FLD *list) {
    std::vector<PageBox> out;
    if (list == nullptr) return out;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType != 100 || f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) out.push_back(boxOf(l->box));
    }
    return out;
}
std::vector<PageBox> fieldsOfArea(const FLD *list, int areaType) {
    std::vector<PageBox> out;
    if (list == nullptr) return out;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType == areaType) out.push_back(boxOf(f->Fbox));
    }
    return out;
}
bool meets(const PageBox &a, const PageBox &b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Every truth line lies in exactly one LINE_FLD and every LINE_FLD holds exactly one truth line.
void expectLinesMatch(const std::vector<PageBox> &truth, const std::vector<PageBox> &lines,
                      const std::string &what) {
    for (const PageBox &t : truth) {
        int holding = 0;
        for (const PageBox &l : lines) holding += holds(l, t) ? 1 : 0;
        EXPECT_EQ(holding, 1) << what << ": truth line at " << t.left << "," << t.top;
    }
    for (const PageBox &l : lines) {
        int held = 0;
        for (const PageBox &t : truth) held += holds(l, t) ? 1 : 0;
        EXPECT_EQ(held, 1) << what << ": LINE_FLD at " << l.left << "," << l.top;
    }
}

// The text-only image: the page's pixels inside the text lines outside the restored areas,
// white outside the lines.
void expectTextImage(const CPict &text, const CPict &page, const std::vector<PageBox> &lines,
                     const std::vector<PageBox> &restored, const std::string &what) {
    // 1 inside a line, 2 inside a restored area.
    std::vector<uint8_t> mask(static_cast<size_t>(page.width) * page.height, 0);
    const auto mark = [&](const PageBox &b, uint8_t bit) {
        for (int32_t y = std::max(b.top, 0); y <= std::min(b.bottom, page.height - 1); ++y) {
            for (int32_t x = std::max(b.left, 0); x <= std::min(b.right, page.width - 1); ++x) {
                mask[static_cast<size_t>(y) * page.width + x] |= bit;
            }
        }
    };
    for (const PageBox &l : lines) mark(l, 1);
    for (const PageBox &r : restored) mark(r, 2);
    int wrong = 0;
    for (int32_t y = 0; y < page.height; ++y) {
        for (int32_t x = 0; x < page.width; ++x) {
            const uint8_t m = mask[static_cast<size_t>(y) * page.width + x];
            if (m & 2) continue;
            const bool expected = m == 1 && vqtest::bitAt(page, x, y);
            if (vqtest::bitAt(text, x, y) != expected) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << what;
}

enum class Script { Japanese, Latin, Vertical };

struct Card {
    vqtest::Pict page;
    std::vector<PageBox> lines;  // every line of text
    PageBox logo, name, rule;
};

// The underline lies ruleGap pixels below the name (a negative gap: it runs through the
// letters' feet); 0.8 mm when not given.
Card oneColumnCard(int16_t dpi, Script script, std::optional<int32_t> ruleGap = std::nullopt) {
    PageComposer sizes(1, 1, dpi);
    PageComposer c(sizes.mm(91), sizes.mm(55), dpi);
    const auto mm = [&](double v) { return c.mm(v); };
    Card card;
    std::optional<vqtest::DrawnText> name, title, address;
    if (script == Script::Vertical) {
        card.logo = c.logo(mm(4), mm(38), mm(14), mm(11));
        name = c.text(TextFont::Japanese, "山田太郎", mm(78), mm(5), mm(7), true);
        title = c.text(TextFont::Japanese, "営業部長", mm(68), mm(5), mm(3.5), true);
        address = c.textBlock(TextFont::Japanese,
                              {"東京都千代田区丸の内", "電話〇三一二三四五六", "青葉ビル七階"},
                              mm(58), mm(5), mm(3), mm(1.5), true);
    } else {
        const TextFont font = script == Script::Latin ? TextFont::Latin : TextFont::Japanese;
        const bool latin = script == Script::Latin;
        card.logo = c.logo(mm(72), mm(4), mm(14), mm(11));
        name = c.text(font, latin ? "John Smith" : "山田太郎", mm(10), mm(6), mm(7));
        title = c.text(font, latin ? "Sales Manager" : "営業部長", mm(10), mm(19), mm(3.5));
        address = c.textBlock(
            font,
            latin ? std::vector<std::string>{"1-2-3 Marunouchi, Chiyoda", "Tokyo 100-0005 Japan",
                                             "Phone 03-1234-5678"}
                  : std::vector<std::string>{"東京都千代田区丸の内一丁目",
                                             "電話〇三一二三四五六七八", "青葉ビル七階"},
            mm(10), mm(29), mm(3), mm(1.5));
    }
    EXPECT_TRUE(name && title && address);
    if (!name || !title || !address) return card;
    card.name = name->box;
    card.rule = script == Script::Vertical
                    ? c.vline(name->box.right + mm(0.8), name->box.top,
                              name->box.bottom - name->box.top + 1, mm(0.4))
                    : c.underline(name->box, ruleGap.value_or(mm(0.8)), mm(0.4));
    card.lines = {name->box, title->box};
    card.lines.insert(card.lines.end(), address->lines.begin(), address->lines.end());
    card.page = c.render();
    return card;
}

// Horizontal Japanese, Latin and vertical Japanese cards with a logo and an underlined name
// (the rule apart from the letters) at 300 and 600 dpi.
TEST_F(RoadTest, OneColumnCardsGiveOneLineFieldPerLineOfText) {
    for (int16_t dpi : {300, 600}) {
        for (Script script : {Script::Japanese, Script::Latin, Script::Vertical}) {
            const std::string what = std::to_string(dpi) + " dpi, " +
                                     (script == Script::Japanese ? "Japanese"
                                      : script == Script::Latin  ? "Latin"
                                                                 : "vertical Japanese");
            Card card = oneColumnCard(dpi, script);
            ASSERT_EQ(card.lines.size(), 5u) << what;
            Road road(card.page);
            ASSERT_EQ(road.run(), 1) << what;
            const auto lines = textLines(road.cells.layoutFld);
            expectLinesMatch(card.lines, lines, what);
            const auto pictures = fieldsOfArea(road.cells.layoutFld, 101);
            ASSERT_EQ(pictures.size(), 1u) << what;
            EXPECT_TRUE(holds(pictures[0], card.logo)) << what;
            for (const PageBox &l : lines) EXPECT_FALSE(meets(l, card.rule)) << what;
            EXPECT_EQ(road.cells.userFld, nullptr) << what;
            expectTextImage(road.text, *card.page, lines, {}, what);
        }
    }
}

// Through the whole-card layout no underline reaches the separation. One apart from the letters
// is a long thin box, which the page box set deletes with the line pieces: it lies in no
// region, hence in no field, and there is nothing to restore. One running through the letters'
// feet makes the name and the rule one component, a box too large for text, and the region is
// marked a picture: the name comes out as a picture field and no line holds its letters.
TEST_F(RoadTest, ThroughTheWholeCardLayoutAnUnderlineIsNeverRestored) {
    for (int16_t dpi : {300, 600}) {
        for (bool touching : {false, true}) {
            const std::string what =
                std::to_string(dpi) + " dpi, " + (touching ? "touching" : "apart");
            Card card = oneColumnCard(dpi, Script::Japanese,
                                      touching ? std::optional<int32_t>(-2) : std::nullopt);
            ASSERT_EQ(card.lines.size(), 5u) << what;
            Road road(card.page);
            ASSERT_EQ(road.run(), 1) << what;
            EXPECT_EQ(road.cells.restoreFld, nullptr) << what;
            const auto lines = textLines(road.cells.layoutFld);
            const auto pictures = fieldsOfArea(road.cells.layoutFld, 101);
            if (road.cells.hRuleFld != nullptr) {
                for (const FLD *f = road.cells.hRuleFld->Np; f != road.cells.hRuleFld; f = f->Np)
                    EXPECT_FALSE(meets(boxOf(f->Fbox), card.rule)) << what;
            }
            if (!touching) {
                expectLinesMatch(card.lines, lines, what);
                for (const PageBox &l : lines) EXPECT_FALSE(meets(l, card.rule)) << what;
                EXPECT_EQ(pictures.size(), 1u) << what;
                continue;
            }
            expectLinesMatch({card.lines.begin() + 1, card.lines.end()}, lines, what);
            for (const PageBox &l : lines) EXPECT_FALSE(meets(l, card.name)) << what;
            ASSERT_EQ(pictures.size(), 2u) << what;
            const PageBox named{card.name.left, card.name.top, card.rule.right, card.rule.bottom};
            EXPECT_TRUE(holds(pictures[0], named) || holds(pictures[1], named)) << what;
        }
    }
}

// An underline touching the letters of a name, in a text user field: the letters stay in their
// line, the rule becomes a ruled-line field, and the area is restored without it.
TEST_F(RoadTest, AnUnderlineTouchingTheNameIsTakenOffAndTheAreaRestored) {
    for (int16_t dpi : {300, 600}) {
        const std::string what = std::to_string(dpi) + " dpi";
        PageComposer sizes(1, 1, dpi);
        PageComposer c(sizes.mm(91), sizes.mm(55), dpi);
        const auto mm = [&](double v) { return c.mm(v); };
        const auto name = c.text(TextFont::Japanese, "山田太郎", mm(25), mm(6), mm(7));
        const auto title = c.text(TextFont::Japanese, "営業部長", mm(25), mm(18), mm(3.5));
        ASSERT_TRUE(name && title);
        const PageBox rule = c.underline(name->box, -2, mm(0.4));
        vqtest::Pict page = c.render();
        Road road(page);
        ASSERT_EQ(make_shrink_image_all(road.info()), 1);
        FLD *field = appendFld(&road.cells.userFld);
        const int32_t box[4] = {mm(5), mm(3), mm(70), mm(25)};
        std::copy(box, box + 4, field->Fbox);
        CLInitFMode(&field->mode);
        field->mode.letterDir = 0;
        ASSERT_EQ(road.fields(), 1) << what;

        const auto lines = textLines(road.cells.layoutFld);
        ASSERT_EQ(lines.size(), 2u) << what;
        const PageBox nameLine = lines[0].top < lines[1].top ? lines[0] : lines[1];
        // The letters down to the rule, and nothing of the rule below them.
        EXPECT_LE(nameLine.left, name->box.left) << what;
        EXPECT_GE(nameLine.right, name->box.right) << what;
        EXPECT_LE(nameLine.top, name->box.top) << what;
        EXPECT_LT(nameLine.bottom, rule.top) << what;
        ASSERT_EQ(countFld(road.cells.hRuleFld), 1) << what;
        const FLD *h = road.cells.hRuleFld->Np;
        EXPECT_LE(std::abs(h->Fbox[0] - rule.left), 2) << what;
        EXPECT_LE(std::abs(h->Fbox[2] - rule.right), 2) << what;
        const auto restored = [&] {
            std::vector<PageBox> out;
            for (const FLD *f = road.cells.restoreFld->Np; f != road.cells.restoreFld; f = f->Np)
                out.push_back(boxOf(f->Fbox));
            return out;
        };
        ASSERT_GT(countFld(road.cells.restoreFld), 0) << what;
        const auto areas = restored();
        bool covered = false;
        for (const PageBox &a : areas) covered = covered || holds(a, rule);
        EXPECT_TRUE(covered) << what;
        expectTextImage(road.text, *page, lines, areas, what);
        // Inside the restored area the rule is gone between the letters, the letters are there.
        int ruleLeft = 0, letters = 0;
        for (int32_t x = rule.left; x <= rule.right; ++x) {
            bool inLetter = false;
            for (const PageBox &ch : name->characters)
                inLetter = inLetter || (ch.left <= x && x <= ch.right);
            for (int32_t y = rule.top; y <= rule.bottom; ++y) {
                if (!inLetter && vqtest::bitAt(road.text, x, y)) ++ruleLeft;
            }
        }
        for (int32_t y = name->box.top; y < rule.top; ++y) {
            for (int32_t x = name->box.left; x <= name->box.right; ++x) {
                if (vqtest::bitAt(road.text, x, y)) ++letters;
            }
        }
        EXPECT_EQ(ruleLeft, 0) << what;
        EXPECT_GT(letters, 0) << what;
    }
}

// Two columns of address lines through the road: the columns end in different fields and no
// line crosses the gap between them.
TEST_F(RoadTest, TwoColumnsEndInDifferentFields) {
    for (int16_t dpi : {300, 600}) {
        const std::string what = std::to_string(dpi) + " dpi";
        PageComposer sizes(1, 1, dpi);
        PageComposer c(sizes.mm(91), sizes.mm(55), dpi);
        const auto mm = [&](double v) { return c.mm(v); };
        const auto left =
            c.textBlock(TextFont::Japanese, {"東京都千代田区", "丸の内一丁目", "青葉ビル七階"},
                        mm(5), mm(10), mm(3), mm(1.5));
        const auto right =
            c.textBlock(TextFont::Japanese, {"大阪府大阪市", "北区梅田二丁目", "緑ビル三階"},
                        mm(50), mm(10), mm(3), mm(1.5));
        ASSERT_TRUE(left && right);
        vqtest::Pict page = c.render();
        Road road(page);
        ASSERT_EQ(road.run(), 1) << what;
        std::vector<PageBox> truth = left->lines;
        truth.insert(truth.end(), right->lines.begin(), right->lines.end());
        expectLinesMatch(truth, textLines(road.cells.layoutFld), what);
        const PageBox gap{left->box.right + 1, 0, right->box.left - 1, page->height - 1};
        for (const PageBox &l : textLines(road.cells.layoutFld))
            EXPECT_FALSE(meets(l, gap)) << what;
        for (const PageBox &f : fieldsOfArea(road.cells.layoutFld, 100)) {
            EXPECT_FALSE(meets(f, left->box) && meets(f, right->box)) << what;
        }
    }
}

// A dotted leader between two words: 電話番号 ........ 〇三一二三四, dots of 0.4 mm every
// 1.2 mm on the words' baseline.
struct LeaderRow {
    vqtest::Pict page;
    PageBox before, after, leader, row;
};
LeaderRow leaderRow(int16_t dpi) {
    PageComposer sizes(1, 1, dpi);
    PageComposer c(sizes.mm(91), sizes.mm(55), dpi);
    const auto mm = [&](double v) { return c.mm(v); };
    LeaderRow out;
    const auto before = c.text(TextFont::Japanese, "電話番号", mm(10), mm(20), mm(3));
    const auto after = c.text(TextFont::Japanese, "〇三一二三四", mm(55), mm(20), mm(3));
    EXPECT_TRUE(before && after);
    if (!before || !after) return out;
    out.before = before->box;
    out.after = after->box;
    const int32_t y = before->box.bottom - mm(0.4);
    out.leader =
        c.dotted(before->box.right + mm(1.5), y, after->box.left - mm(1.5), y, mm(0.4), mm(1.2));
    out.row = {mm(5), mm(15), mm(86), mm(30)};
    out.page = c.render();
    return out;
}
std::vector<const FLD *> dottedLineFields(const FLD *list) {
    std::vector<const FLD *> out;
    if (list == nullptr) return out;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType == 18) out.push_back(f);
    }
    return out;
}

// The exported stage has no dotted-line step, so on the road the leader never becomes a
// dotted-line field: the whole-card layout makes a region of each word, the leader's dots lie
// in neither, and the words are two lines with nothing of the leader.
TEST_F(RoadTest, OnTheRoadALeaderIsNoDottedLineField) {
    for (int16_t dpi : {300, 600}) {
        const std::string what = std::to_string(dpi) + " dpi";
        LeaderRow card = leaderRow(dpi);
        ASSERT_TRUE(card.page.get() != nullptr) << what;
        Road road(card.page);
        ASSERT_EQ(road.run(), 1) << what;
        EXPECT_TRUE(dottedLineFields(road.cells.hRuleFld).empty()) << what;
        const auto lines = textLines(road.cells.layoutFld);
        expectLinesMatch({card.before, card.after}, lines, what);
        for (const PageBox &l : lines) EXPECT_FALSE(meets(l, card.leader)) << what;
        expectTextImage(road.text, *card.page, lines, {}, what);
    }
}

// The same row as a user field asking for dotted lines, laid out by the per-field driver
// (the region layout, whose dotted-line step finds the leader). With columnN 0 the words are
// two lines and the leader one dotted-line field along its centre row; with columnN 1 the
// words join into one line over the leader, and the field clean-up deletes the dotted-line
// field lying on that text line.
TEST_F(RoadTest, ThroughTheRegionLayoutALeaderIsADottedLineFieldUnlessALineCoversIt) {
    for (int16_t dpi : {300, 600}) {
        for (int16_t columns : {0, 1}) {
            const std::string what =
                std::to_string(dpi) + " dpi, columnN " + std::to_string(columns);
            LeaderRow card = leaderRow(dpi);
            ASSERT_TRUE(card.page.get() != nullptr) << what;
            Road road(card.page);
            ASSERT_EQ(make_shrink_image_all(road.info()), 1) << what;
            const int32_t box[4] = {card.row.left, card.row.top, card.row.right, card.row.bottom};
            fmode &mode = road.userField(box);
            mode.hdottedLine = 1;
            mode.columnN = columns;
            ASSERT_EQ(road.eachField(), 1) << what;
            const auto dotted = dottedLineFields(road.cells.hRuleFld);
            const auto lines = textLines(road.cells.layoutFld);
            if (columns == 1) {
                EXPECT_TRUE(dotted.empty()) << what;
                ASSERT_EQ(lines.size(), 1u) << what;
                EXPECT_TRUE(holds(lines[0], card.before) && holds(lines[0], card.after)) << what;
                continue;
            }
            ASSERT_EQ(dotted.size(), 1u) << what;
            const FLD *f = dotted[0];
            EXPECT_EQ(f->flag, 1) << what;
            EXPECT_LE(std::abs(f->Fbox[0] - card.leader.left), 2) << what;
            EXPECT_LE(std::abs(f->Fbox[2] - card.leader.right), 2) << what;
            EXPECT_EQ(f->Fbox[1], f->Fbox[3]) << what;
            EXPECT_EQ(f->Fbox[1], (card.leader.top + card.leader.bottom) / 2) << what;
            expectLinesMatch({card.before, card.after}, lines, what);
            for (const PageBox &l : lines) EXPECT_FALSE(meets(l, card.leader)) << what;
        }
    }
}

// A ruled 3 x 3 table, eight of its cells filled, laid out as a table user field with its ruled
// lines judged. The exported stage gives one table field over the table; its sequence cleans
// the field's components as the page box sets are cleaned, and the table's ruled frame, one
// component, holds every character box, so no cell is left. The per-field driver lays the
// field out through the region layout, whose table stages give one cell per filled table cell,
// each at its grid position, and an empty cell where the table has no text.
TEST_F(RoadTest, ARuledTableIsOneTableFieldWithACellPerFilledTableCell) {
    for (int16_t dpi : {300, 600}) {
        for (bool driver : {false, true}) {
            const std::string what =
                std::to_string(dpi) + " dpi, " + (driver ? "per-field driver" : "exported stage");
            PageComposer sizes(1, 1, dpi);
            PageComposer c(sizes.mm(91), sizes.mm(55), dpi);
            const auto mm = [&](double v) { return c.mm(v); };
            const auto table =
                c.table(mm(10), mm(10), {mm(20), mm(20), mm(20)}, {mm(8), mm(8), mm(8)}, mm(0.3));
            std::vector<std::vector<PageBox>> text(3, std::vector<PageBox>(3));
            for (size_t r = 0; r < 3; ++r) {
                for (size_t k = 0; k < 3; ++k) {
                    if (r == 1 && k == 1) continue;
                    const PageBox &cell = table.cells[r][k];
                    const auto drawn = c.text(TextFont::Japanese, (r + k) % 2 ? "山田" : "営業",
                                              cell.left + mm(2), cell.top + mm(2), mm(3));
                    ASSERT_TRUE(drawn) << what;
                    text[r][k] = drawn->box;
                }
            }
            vqtest::Pict page = c.render();
            Road road(page);
            ASSERT_EQ(make_shrink_image_all(road.info()), 1);
            const int32_t box[4] = {table.box.left - 2, table.box.top - 2, table.box.right + 2,
                                    table.box.bottom + 2};
            fmode &mode = road.userField(box);
            mode.formStyle = 255;  // TABLE_MODE
            mode.judgeKeisen = 1;
            ASSERT_EQ(driver ? road.eachField() : road.fields(), 1) << what;
            ASSERT_EQ(countFld(road.cells.layoutFld), 1) << what;
            const FLD *f = road.cells.layoutFld->Np;
            EXPECT_EQ(f->mode.areaType, 102) << what;
            EXPECT_TRUE(holds(boxOf(f->Fbox), table.box)) << what;
            if (!driver) {
                EXPECT_EQ(countFld(f->subfld), 0) << what;
                continue;
            }
            ASSERT_EQ(countFld(f->subfld), 9) << what;
            bool seen[3][3] = {};
            for (const FLD *cell = f->subfld->Np; cell != f->subfld; cell = cell->Np) {
                EXPECT_EQ(cell->mode.areaType, 103) << what;
                ASSERT_TRUE(cell->row >= 1 && cell->row <= 3 && cell->col >= 1 && cell->col <= 3)
                    << what;
                const size_t r = static_cast<size_t>(cell->row - 1);
                const size_t k = static_cast<size_t>(cell->col - 1);
                const std::string at =
                    what + ", cell " + std::to_string(r) + "," + std::to_string(k);
                EXPECT_FALSE(seen[r][k]) << at;
                seen[r][k] = true;
                EXPECT_TRUE(holds(table.cells[r][k], boxOf(cell->Fbox))) << at;
                const int lines = cell->Lp == nullptr ? 0 : countLineFld(cell->Lp);
                if (r == 1 && k == 1) {
                    EXPECT_EQ(lines, 0) << at;
                    continue;
                }
                ASSERT_EQ(lines, 1) << at;
                EXPECT_TRUE(holds(boxOf(cell->Lp->Np->box), text[r][k])) << at;
            }
        }
    }
}

}  // namespace
