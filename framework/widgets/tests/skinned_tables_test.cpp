// The skinned tables and scrolling offscreen: the metrics of a loaded and a coded table, the
// drawing by pixels and recorded operations, and the keys, clicks, moves and wheel turns as
// tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "offscreen_fixture.h"
#include "table_scene.h"
#include "table_skin.h"
#include "vq/zq_color.h"
#include "vq/zq_tables.h"

namespace {

using namespace vqtest;
using platform::raster::Image;
using ui::DrawOperation;
using ui::EventType;
using ui::Rect;
using Kind = ui::DrawOperation::Kind;

// An opaque pixel with three equal components, so grey(48) is {48, 48, 48, 255}. The alpha of 255
// matters where pixels are compared with EXPECT_EQ, which takes in the fourth component as well.
Pixel grey(uint8_t level) {
    return {level, level, level, 255};
}

// Within one step of each 8-bit component (cairo's rounding of a component that is not whole).
testing::AssertionResult near(Pixel seen, Pixel wanted) {
    // Alpha is left out of the comparison. A component of 0.5 comes to 127.5, which may land on
    // 127 or 128, and both pass against 128. The casts to int in the message make the bytes print
    // as numbers instead of characters.
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(seen[c]) - int(wanted[c])) > 1) {
            return testing::AssertionFailure()
                   << int(seen[0]) << "," << int(seen[1]) << "," << int(seen[2]) << " instead of "
                   << int(wanted[0]) << "," << int(wanted[1]) << "," << int(wanted[2]);
        }
    }
    return testing::AssertionSuccess();
}

// The matches are copied in the order they were drawn, so a test can index them by drawing order,
// as the sort test does with its triangles.
std::vector<DrawOperation> ofKind(const ui::DrawRecording &recording, Kind kind) {
    std::vector<DrawOperation> found;
    for (const auto &op : recording) {
        if (op.kind == kind) found.push_back(op);
    }
    return found;
}

// Rectangle and colour must match exactly. A true answer means that such a fill was recorded, not
// that it is still visible, since later drawing may cover it. Tests therefore often check a pixel
// beside it.
bool hasFill(const ui::DrawRecording &recording, const Rect &rect, const ui::Color &color) {
    for (const auto &op : recording) {
        if (op.kind == Kind::FillRect && op.rect == rect && op.color == color) return true;
    }
    return false;
}

// Components are fractions of one: 48 / 255.0 gives the byte 48, and 0.375 gives 95.625, which
// shows as grey(96).
ui::Color device(double r, double g, double b) {
    return ui::Color::deviceRGB(r, g, b, 1.0);
}

// A text column and, when asked, a check column.
std::shared_ptr<ui::TableColumn> textColumn(const std::string &id, double width) {
    return std::make_shared<ui::TableColumn>(id, width);
}

// The data cell is set up before the move, because the column owns it afterwards. The title
// "check" is what makes a skinned header cell draw a box over the column in place of text; tests
// that replace the header cell have to set the title again.
std::shared_ptr<ui::TableColumn> checkColumn(const std::string &id, double width) {
    auto column = std::make_shared<ui::TableColumn>(id, width);
    auto cell = std::make_unique<ui::ButtonCell>();
    cell->setButtonType(ui::ButtonType::Switch);
    column->setDataCell(std::move(cell));
    column->headerCell().setTitle("check");
    return column;
}

// Draws the view's drawRect over its bounds onto a surface of its size.
Drawn drawView(ui::View &view) {
    // drawRect is called directly, with no window or parent in between, so coordinates in the
    // result are the view's own. A table framed at x = 10 still has its left edge at pixel 0.
    // Fractions of the size are cut off.
    const Rect b = view.bounds();
    return drawOnSurface(int(b.width), int(b.height),
                         [&](ui::GraphicsContext &context) { view.drawRect(context, b); });
}

// Keeps the test's window, registers the skin images that the tables draw with, and offers the
// step from an injected event to its finished handling. Tests that draw directly onto a surface do
// without show and send.
class SkinnedTablesTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        registerTableSkin();
    }
    void TearDown() override {
        // The reverse of the set-up: the window and its views go first, then the images, and the
        // base fixture comes down last, while nothing made here still uses it.
        window.reset();
        platform::app::clearImages();
        ui::clearImageCache();
        OffscreenTest::TearDown();
    }

    // Posts a marker and pumps until it has run, so that work already queued by an event gets its
    // turn before the test looks at the result.
    void settle() {
        bool done = false;
        app().post([&] { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
    }
    // The window is held by the fixture so that it outlives this call and send can reach it. A
    // second call replaces the earlier window.
    void show(const std::shared_ptr<ui::View> &view, Rect frame = {0, 0, 320, 240}) {
        window = std::make_shared<ui::Window>(frame, ui::Window::kTitled);
        window->contentView()->addSubview(view);
        window->makeKeyAndOrderFront();
    }
    // Needs a window from show, since the pointer is dereferenced. It returns after the queue has
    // been pumped, so callers can check selections and callbacks straight away.
    void send(ui::Event event) {
        backend->inject(*window, std::move(event));
        settle();
    }

    std::shared_ptr<ui::Window> window;
};

// --- Loading and fixed answers ---------------------------------------------------------------

ui::TableLayout describedTable() {
    ui::TableLayout layout;
    layout.frame = {0, 0, 300, 200};
    // This column names no maker for its data cell, so the load has to supply the default text
    // cell. Its title and font are there to show that they carry over to the skinned header cell.
    ui::TableColumnLayout name;
    name.identifier = "name";
    name.width = 120;
    name.title = "Name";
    name.headerFont = ui::Font{"DejaVu Serif", 11};
    ui::TableColumnLayout on;
    on.identifier = "on";
    on.width = 40;
    on.title = "check";
    // A maker instead of a finished cell: the cell is owned by one column, and the same layout can
    // be loaded more than once.
    on.makeDataCell = [] {
        auto cell = std::make_unique<ui::ButtonCell>();
        cell->setButtonType(ui::ButtonType::Switch);
        return cell;
    };
    // The columns are copied in here, so later changes must go through layout.columns, as the
    // failed-load test does.
    layout.columns = {name, on};
    // The height of 17 differs from the skin's 25 and the origin is not zero, which lets a test
    // tell the parts of the frame that are kept from the one that is replaced.
    layout.headerViewFrame = Rect{5, 1, 300, 17};
    layout.cornerViewFrame = Rect{300, 0, 15, 17};
    // The layout's own values, which the skinned table does not take.
    layout.rowHeight = 30;
    // Each of these settings differs from what expectFixedAnswers wants, for example a row height
    // of 30 against 21 and a spacing of 1 against 4. If one of them got through from the layout, a
    // check there would fail.
    layout.intercellSpacing = {1, 1};
    layout.gridStyleMask = ui::TableGrid::kNone;
    layout.gridColor = ui::Color::black();
    layout.backgroundColor = ui::Color::white();
    layout.allowsMultipleSelection = true;
    layout.allowsEmptySelection = true;
    layout.allowsColumnSelection = true;
    layout.allowsColumnReordering = true;
    layout.allowsTypeSelect = false;
    return layout;
}

// Shared by the loaded and the coded table, which must answer alike. The row height of 21 and the
// spacing of 4 give the 25 points from row to row that the positions in the later tests rest on:
// row 2 starts at 50.
void expectFixedAnswers(const vq::ZQTableView &table) {
    EXPECT_EQ(table.rowHeight(), 21);
    EXPECT_EQ(table.intercellSpacing(), (ui::Size{4, 4}));
    EXPECT_EQ(table.gridStyleMask(), 3u);
    EXPECT_EQ(table.gridColor(), ui::Color::gray());
    EXPECT_EQ(table.rowSizeStyle(), ui::TableRowSizeStyle::Custom);
    // The same grey that the pixel checks look for as grey(48) where no row is selected.
    EXPECT_EQ(table.backgroundColor(), device(48 / 255.0, 48 / 255.0, 48 / 255.0));
    EXPECT_FALSE(table.allowsColumnReordering());
    EXPECT_FALSE(table.allowsMultipleSelection());
    EXPECT_FALSE(table.allowsEmptySelection());
    EXPECT_FALSE(table.allowsColumnSelection());
    EXPECT_TRUE(table.allowsTypeSelect());
    EXPECT_EQ(table.dropHighlightColor(), ui::Color::white());
}

TEST_F(SkinnedTablesTest, ALoadedTableSkinsItsHeaderCornerAndCellsWhateverTheLayoutSays) {
    auto table = ui::loadTableFromLayout<vq::ZQTableView>(describedTable());
    ASSERT_TRUE(table);
    expectFixedAnswers(*table);
    ASSERT_TRUE(table->headerView());
    // Origin and width come from the layout; the height alone changes, from 17 to 25.
    EXPECT_EQ(table->headerView()->frame(), (Rect{5, 1, 300, 25}));
    // The cast gives null for a corner of another type, so the assertion shows that the skinned
    // corner was put in. Unlike the header, it keeps its height of 17.
    auto *corner = dynamic_cast<vq::ZQTableCornerView *>(table->cornerView().get());
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->frame(), (Rect{300, 0, 15, 17}));
    const auto &columns = table->tableColumns();
    ASSERT_EQ(columns.size(), 2u);
    auto *header = dynamic_cast<vq::ZQTableHeaderCell *>(&columns[0]->headerCell());
    ASSERT_NE(header, nullptr);
    // The header cell is a new object of the skin's type, so title and font must have been carried
    // over from the layout.
    EXPECT_EQ(header->title(), "Name");
    EXPECT_EQ(header->font(), (ui::Font{"DejaVu Serif", 11}));
    EXPECT_NE(dynamic_cast<vq::ZQTableHeaderCell *>(&columns[1]->headerCell()), nullptr);
    auto *text = dynamic_cast<ui::TextFieldCell *>(&columns[0]->dataCell());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textColor(), ui::Color::white());
    // The cell from the layout's maker stays a button cell; skinning the text cells must not
    // replace it.
    EXPECT_NE(dynamic_cast<ui::ButtonCell *>(&columns[1]->dataCell()), nullptr);
}

// Header, corner and header cells are skinned by loading from a layout, not by the constructor.
// Tests that build a table in code and want the skinned header must set the header cells and the
// header's height themselves.
TEST_F(SkinnedTablesTest, ATableMadeInCodeKeepsTheLayersHeaderAndCornerWithTheSameAnswers) {
    vq::ZQTableView table(Rect{0, 0, 200, 100});
    table.addTableColumn(textColumn("name", 100));
    expectFixedAnswers(table);
    ASSERT_TRUE(table.headerView());
    EXPECT_EQ(table.headerView()->frame().height, ui::TableHeaderView::kDefaultHeight);
    // The first check would also pass for a missing corner, so the next one shows that an ordinary
    // corner view is there.
    EXPECT_EQ(dynamic_cast<vq::ZQTableCornerView *>(table.cornerView().get()), nullptr);
    EXPECT_NE(dynamic_cast<ui::TableCornerView *>(table.cornerView().get()), nullptr);
    EXPECT_EQ(dynamic_cast<vq::ZQTableHeaderCell *>(&table.tableColumns()[0]->headerCell()),
              nullptr);
}

TEST_F(SkinnedTablesTest, ALayoutWithoutHeaderOrCornerGetsAZeroCornerAndNoHeader) {
    ui::TableLayout layout = describedTable();
    // Both frames are optional, and an empty one means the layout has no such view. The two are
    // treated differently: no header is made, while a skinned corner is still created with a zero
    // frame.
    layout.headerViewFrame.reset();
    layout.cornerViewFrame.reset();
    auto table = ui::loadTableFromLayout<vq::ZQTableView>(layout);
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->headerView());
    auto *corner = dynamic_cast<vq::ZQTableCornerView *>(table->cornerView().get());
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->frame(), Rect{});
}

TEST_F(SkinnedTablesTest, AFailedLoadSkinsNothing) {
    ui::TableLayout layout = describedTable();
    // A negative width in the second column makes the whole load fail. The result is null, not a
    // table with the one good column.
    layout.columns[1].width = -1;
    EXPECT_FALSE(ui::loadTableFromLayout<vq::ZQTableView>(layout));
}

// --- Drawing ---------------------------------------------------------------------------------

TEST_F(SkinnedTablesTest, ACellBasedTableFillsItsSelectedRowAndAnswersNoHighlight) {
    vq::ZQTableView table(Rect{0, 0, 200, 100});
    table.addTableColumn(textColumn("name", 100));
    RowsSource source;
    // Asked once before there is a data source and again with a selected row: the answer stays
    // None in both, because the table fills the selected row itself.
    EXPECT_EQ(table.selectionHighlightStyle(), ui::TableSelectionHighlightStyle::None);
    source.rows = 3;
    table.setDataSource(&source);
    table.selectRowIndexes({1}, false);
    EXPECT_EQ(table.selectionHighlightStyle(), ui::TableSelectionHighlightStyle::None);
    Drawn drawn = drawView(table);
    // Rows are 25 points apart; the grid lines are at each row's last line and column's
    // right.
    EXPECT_EQ(drawn.image.pixel(150, 37), grey(96));
    EXPECT_EQ(drawn.image.pixel(150, 12), grey(48));
    EXPECT_TRUE(near(drawn.image.pixel(150, 24), grey(128)));  // the horizontal grid line
    EXPECT_TRUE(
        hasFill(drawn.recording, table.rectOfRow(1), vq::ZQColor::selectionBackgroundColor()));
}

TEST_F(SkinnedTablesTest, AViewBasedTableWithARowViewAnswersTheLayersHighlight) {
    vq::ZQTableView table(Rect{0, 0, 200, 100});
    table.addTableColumn(textColumn("name", 100));
    table.setViewBased(true);
    RowsSource source;
    table.setDataSource(&source);
    // Being view-based is not enough: until a row view exists the answer is still None. It turns
    // to Regular once the reload has brought in the rows.
    EXPECT_EQ(table.selectionHighlightStyle(), ui::TableSelectionHighlightStyle::None);
    source.rows = 2;
    // The table learns of the changed row count through this call; without it the row view checked
    // next would not be there.
    table.reloadData();
    ASSERT_NE(table.rowViewAtRow(0, false), nullptr);
    EXPECT_EQ(table.selectionHighlightStyle(), ui::TableSelectionHighlightStyle::Regular);
}

struct Table2Scene {
    std::shared_ptr<vq::ZQTableView2> table;
    RowsSource source;
};

// A ZQTableView2 at x = 10 of three rows: a text column drawing its background (row 1's cell
// red), and a plain one.
struct BackgroundDelegate : ui::TableDelegate {
    // Called before a cell is drawn, which lets one column show a different background in each
    // row. Both branches set a colour, so red from row 1 cannot linger if the same cell object
    // draws the next row.
    void willDisplayCell(ui::TableView &, ui::Cell &cell, const ui::TableColumn &column,
                         int row) override {
        auto *text = dynamic_cast<ui::TextFieldCell *>(&cell);
        // The plain column has text cells too, so the identifier is needed to leave them alone;
        // cells of other types give null.
        if (text == nullptr || column.identifier() != "painted") return;
        text->setBackgroundColor(row == 1 ? device(1, 0, 0) : device(0, 0, 1));
    }
};

TEST_F(SkinnedTablesTest, ZQTableView2DrawsStripsCellBackgroundsAndATwoToneSelection) {
    // The x of 10 is deliberate: the strip is placed by the table's frame, not by its bounds, and
    // a table at 0 would not show the difference.
    auto table = std::make_shared<vq::ZQTableView2>(Rect{10, 0, 250, 150});
    auto painted = textColumn("painted", 100);
    static_cast<ui::TextFieldCell &>(painted->dataCell()).setDrawsBackground(true);
    table->addTableColumn(painted);
    table->addTableColumn(textColumn("plain", 100));
    RowsSource source;
    source.rows = 3;
    BackgroundDelegate delegate;
    // Delegate and source are passed by address and stay owned by the test, so both must live for
    // as long as the table may ask them.
    table->setDelegate(&delegate);
    table->setDataSource(&source);
    table->selectRowIndexes({2}, false);
    Drawn drawn = drawView(*table);

    // The strip: from the frame's x less half the spacing, the column's width plus the spacing.
    const ui::Color strip = device(0.375, 0.375, 0.375);
    // Worked through: 10 - 2 = 8 for the left edge and 100 + 4 = 104 for the width. The height is
    // the table's 150, not the 75 of the three rows, which is why the pixel at y = 120 shows the
    // strip.
    EXPECT_TRUE(hasFill(drawn.recording, Rect{8, 0, 104, 150}, strip));
    EXPECT_EQ(drawn.image.pixel(50, 120), grey(96));   // below the rows
    EXPECT_EQ(drawn.image.pixel(150, 120), grey(48));  // the plain column shows no strip

    // Row 1's cell background over its frame grown by 2 on every side.
    const Rect cell = table->frameOfCellAtColumn(0, 1);
    // Two points are half the spacing of 4, so the colour fills the gap around the cell and meets
    // its neighbours.
    EXPECT_TRUE(hasFill(drawn.recording,
                        Rect{cell.x - 2, cell.y - 2, cell.width + 4, cell.height + 4},
                        device(1, 0, 0)));
    // One point left of the cell's own frame, so this pixel is red only if the background really
    // was grown.
    EXPECT_EQ(drawn.image.pixel(int(cell.x - 1), int(cell.y + 5)), (Pixel{255, 0, 0, 255}));

    // The selected row: a one-point blue frame around the selection grey, one point less high.
    const Rect row = table->rectOfRow(2);
    const ui::Color blue = device(0.15625, 0.46875, 0.6875);
    // With rows of 25 the blue is 24 high, which leaves the row's last line to the grid.
    EXPECT_TRUE(hasFill(drawn.recording, Rect{row.x, row.y, row.width, row.height - 1}, blue));
    // One point in from the blue on each side: 24 - 2 = 22, written as the row height less 3. It
    // has to be drawn after the blue, or the blue would cover it.
    EXPECT_TRUE(hasFill(drawn.recording, Rect{row.x + 1, row.y + 1, row.width - 2, row.height - 3},
                        vq::ZQColor::selectionBackgroundColor()));
    // The blue's components come to about 39.8, 119.5 and 175.3. The last may round to 175, one
    // below the wanted 176, hence near instead of an exact comparison.
    EXPECT_TRUE(near(drawn.image.pixel(150, int(row.y)), Pixel{40, 120, 176, 255}));
    EXPECT_EQ(drawn.image.pixel(150, int(row.y) + 5), grey(96));
}

TEST_F(SkinnedTablesTest, ARowViewDrawsARoundedGreySelection) {
    vq::ZQTableRowView rowView(Rect{0, 0, 100, 25});
    Drawn drawn = drawOnSurface(100, 25, [&](ui::GraphicsContext &context) {
        // The rectangle passed in is a single point far from the expected result, which shows that
        // the selection is drawn from the row view's bounds and not from this argument.
        rowView.drawSelectionInRect(context, Rect{40, 0, 1, 1});
    });
    ASSERT_EQ(drawn.recording.size(), 2u);
    EXPECT_EQ(drawn.recording[0].kind, Kind::FillRoundedRect);
    // The bounds of 100 x 25 inset by 2.5 on each side: 100 - 5 = 95 and 25 - 5 = 20. The half
    // point lets a one-point outline fall on whole pixels, from 2 to 3.
    EXPECT_EQ(drawn.recording[0].rect, (Rect{2.5, 2.5, 95, 20}));
    EXPECT_EQ(drawn.recording[0].color, ui::Color::calibratedWhite(0.42, 1.0));
    EXPECT_EQ(drawn.recording[1].kind, Kind::StrokeRoundedRect);
    EXPECT_EQ(drawn.recording[1].color, ui::Color::calibratedWhite(0.25, 1.0));
    EXPECT_EQ(drawn.recording[1].lineWidth, 1.0);
    // 0.42 x 255 = 107.1, so the middle shows 107.
    EXPECT_EQ(drawn.image.pixel(50, 12), grey(107));
}

TEST_F(SkinnedTablesTest, HeaderCellAndCornerDrawTheHeaderFaceSeparatorAndTitle) {
    vq::ZQTableView table(Rect{0, 0, 200, 100});
    table.addTableColumn(textColumn("name", 96));
    auto cell = std::make_unique<vq::ZQTableHeaderCell>();
    cell->setTitle("Name");
    // A table made in code has plain header cells, so the skinned one is put in by hand, and the
    // header gets its height of 25 below.
    table.tableColumns()[0]->setHeaderCell(std::move(cell));
    ui::TableHeaderView &header = *table.headerView();
    header.setFrame({0, 0, 200, 25});
    Drawn drawn = drawOnSurface(200, 25, [&](ui::GraphicsContext &context) {
        table.tableColumns()[0]->headerCell().drawWithFrame(context, Rect{0, 0, 100, 25}, header);
    });
    EXPECT_TRUE(
        hasFill(drawn.recording, Rect{0, 0, 100, 25}, vq::ZQColor::columnHeaderBackgroundColor()));
    // The separator is the last point of the 100-wide frame and stops one point short at the top
    // and bottom: 25 - 2 = 23.
    EXPECT_TRUE(hasFill(drawn.recording, Rect{99, 1, 1, 23}, ui::Color::gray()));
    std::vector<DrawOperation> texts = ofKind(drawn.recording, Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Name");
    // The title starts 4 points in and has 100 - 8 = 92 points of width. Its height is still the
    // full 25, so the rectangle reaches below the frame.
    EXPECT_EQ(texts[0].rect, (Rect{4, 4, 92, 25}));
    EXPECT_EQ(texts[0].color, vq::ZQColor::columnHeaderForegroundColor());
    // Above the title, which starts at y = 4, so no glyph can disturb the face colour.
    EXPECT_EQ(drawn.image.pixel(90, 2), grey(200));
    EXPECT_TRUE(ofKind(drawn.recording, Kind::Image).empty());

    vq::ZQTableCornerView corner(Rect{0, 0, 15, 25});
    Drawn cornerDrawn = drawView(corner);
    EXPECT_TRUE(hasFill(cornerDrawn.recording, Rect{0, 0, 15, 25},
                        vq::ZQColor::columnHeaderBackgroundColor()));
    // The same separator rule as in the header cell, with the corner's own width: 15 - 1 = 14.
    EXPECT_TRUE(hasFill(cornerDrawn.recording, Rect{14, 1, 1, 23}, ui::Color::gray()));
    EXPECT_EQ(cornerDrawn.image.pixel(5, 5), grey(200));
}

// The states are the rows' values: 1 is on, 0 is off and -1 is a mixed mark. A mixed column has no
// image of its own; it shows the unchecked box with a gradient over it.
struct CheckAllCase {
    const char *name;
    std::vector<int> states;
    const char *image;
    bool mixed;
};

TEST_F(SkinnedTablesTest, TheCheckAllHeaderShowsTheBoxOfItsRows) {
    const std::vector<CheckAllCase> cases = {
        {"all on", {1, 1, 1}, "checkbox_checked", false},
        {"all off", {0, 0}, "checkbox_unchecked", false},
        {"no rows", {}, "checkbox_unchecked", false},
        {"mixed", {1, 0, 1}, "checkbox_unchecked", true},
        {"mixed marks count as off", {1, -1}, "checkbox_unchecked", true},
    };
    for (const CheckAllCase &c : cases) {
        SCOPED_TRACE(c.name);
        vq::ZQTableView table(Rect{0, 0, 200, 100});
        table.addTableColumn(textColumn("name", 36));
        table.addTableColumn(checkColumn("on", 41));
        // Replaces the header cell that checkColumn had titled, so the title is set again on the
        // new one. Without it the cell would have no reason to show a box.
        table.tableColumns()[1]->setHeaderCell(std::make_unique<vq::ZQTableHeaderCell>());
        table.tableColumns()[1]->headerCell().setTitle("check");
        RowsSource source;
        source.rows = int(c.states.size());
        // The source looks its values up by column identifier. With no states the loop adds
        // nothing and the row count is 0, the case that must give an unchecked box.
        for (int s : c.states) source.columns["on"].push_back(s);
        table.setDataSource(&source);
        ui::TableHeaderView &header = *table.headerView();
        header.setFrame({0, 0, 200, 25});
        // The check column's header: x 40, 45 wide; the 24 x 24 box at (50, 0), cut to whole
        // points from (50.5, 0.5).
        const Rect frame = header.headerRectOfColumn(1);
        // The first column takes 36 + 4 = 40 points and this one 41 + 4 = 45. Centring the box
        // gives 40 + (45 - 24) / 2 = 50.5 across and (25 - 24) / 2 = 0.5 down, before both are cut
        // to whole points.
        ASSERT_EQ(frame, (Rect{40, 0, 45, 25}));
        Drawn drawn = drawOnSurface(200, 25, [&](ui::GraphicsContext &context) {
            table.tableColumns()[1]->headerCell().drawWithFrame(context, frame, header);
        });
        std::vector<DrawOperation> images = ofKind(drawn.recording, Kind::Image);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].imageName, c.image);
        EXPECT_EQ(images[0].rect, (Rect{50, 0, 24, 24}));
        // The title "check" selects the box and must not appear as text itself.
        EXPECT_TRUE(ofKind(drawn.recording, Kind::Text).empty());
        std::vector<DrawOperation> gradients = ofKind(drawn.recording, Kind::Gradient);
        if (c.mixed) {
            ASSERT_EQ(gradients.size(), 1u);
            // The mark is inset by 4 in the 24-point box: 50 + 4 = 54 and 24 - 8 = 16.
            EXPECT_EQ(gradients[0].rect, (Rect{54, 4, 16, 16}));
            EXPECT_EQ(gradients[0].angle, 45);
            EXPECT_EQ(gradients[0].color, ui::Color::lightGray());
            EXPECT_EQ(gradients[0].endColor, ui::Color::gray());
        } else {
            EXPECT_TRUE(gradients.empty());
            // The middle of the box, 50 + 12 across. It is checked in the unmixed cases alone,
            // because the gradient covers this point in the others.
            EXPECT_EQ(drawn.image.pixel(62, 12), tableSkinColor(c.image, Part::Middle));
        }
    }
}

TEST_F(SkinnedTablesTest, TheCheckAllHeaderReadsRowsUntilItHasSeenBothKinds) {
    vq::ZQTableView table(Rect{0, 0, 200, 100});
    table.addTableColumn(checkColumn("on", 41));
    table.tableColumns()[0]->setHeaderCell(std::make_unique<vq::ZQTableHeaderCell>());
    table.tableColumns()[0]->headerCell().setTitle("check");
    RowsSource source;
    source.rows = 1000;
    source.columns["on"] = std::vector<ui::ObjectValue>(1000, 1);
    // Row 0 is on and row 1 off, so two reads are enough to know that the column is mixed. The
    // other 998 rows must not be asked for, since the header is drawn often and tables can be
    // long.
    source.columns["on"][1] = 0;
    table.setDataSource(&source);
    auto draw = [&] {
        // The counts add up across draws, so they are cleared to measure one drawing at a time.
        source.asked.clear();
        drawOnSurface(60, 25, [&](ui::GraphicsContext &context) {
            table.tableColumns()[0]->headerCell().drawWithFrame(context, Rect{0, 0, 45, 25},
                                                                *table.headerView());
        });
        return source.asked["on"];
    };
    EXPECT_EQ(draw(), 2);
    source.columns["on"][1] = 1;
    // With the values all alike there is no early end, and each row has to be read once.
    EXPECT_EQ(draw(), 1000);
}

struct SortCase {
    const char *name;
    std::vector<ui::SortDescriptor> descriptors;
    int visible;  // the column whose triangle shows, -1 for none
    bool ascending;
};

TEST_F(SkinnedTablesTest, OnlyThePrimaryBoundColumnShowsASortTriangle) {
    // The first case has two descriptors, and the first alone decides. It also guards the
    // comparison of keys: "arrangedObjects.fullname" ends in the letters "name", yet sorting by
    // "name" must leave that column's triangle unseen.
    const std::vector<SortCase> cases = {
        {"ascending name", {{"name", true}, {"fullname", true}}, 0, true},
        {"descending name", {{"name", false}}, 0, false},
        {"fullname", {{"fullname", true}}, 1, true},
        {"no descriptors", {}, -1, true},
        {"a key no column ends with", {{"company", true}}, -1, true},
    };
    for (const SortCase &c : cases) {
        SCOPED_TRACE(c.name);
        vq::ZQTableView table(Rect{0, 0, 300, 100});
        auto name = textColumn("name", 96);
        // The header cell finds its sort key through the column's binding, so the third column,
        // which has none, can draw no triangle.
        name->bindValue(ui::BindingInfo{"arrangedObjects.name"});
        auto fullname = textColumn("fullname", 96);
        fullname->bindValue(ui::BindingInfo{"arrangedObjects.fullname"});
        auto unbound = textColumn("unbound", 92);
        for (const auto &column : {name, fullname, unbound}) {
            column->setHeaderCell(std::make_unique<vq::ZQTableHeaderCell>());
            table.addTableColumn(column);
        }
        table.setSortDescriptors(c.descriptors);
        ui::TableHeaderView &header = *table.headerView();
        header.setFrame({0, 0, 300, 25});
        Drawn drawn = drawView(header);
        std::vector<DrawOperation> polygons = ofKind(drawn.recording, Kind::FillPolygon);
        // Without descriptors not even an invisible triangle is drawn, so the count of two below
        // does not hold for this case.
        if (c.descriptors.empty()) {
            EXPECT_TRUE(polygons.empty());
            continue;
        }
        // The bound columns draw one triangle each, the unbound one none.
        ASSERT_EQ(polygons.size(), 2u);
        for (int k = 0; k < 2; ++k) {
            // The triangle starts 12 points before the column's right edge, at 88 and 188, and is
            // 8 wide, which leaves 4 points free. In a header 25 high the up and down triangles
            // take the same rectangle; the next test uses a taller frame to tell them apart.
            const double x0 = 100.0 * k + 100 - 12;
            const Rect expected = c.ascending ? Rect{x0, 10, 8, 5} : Rect{x0, 10, 8, 5};
            EXPECT_EQ(polygons[k].rect, expected);
            // A bound column that does not match the primary key still draws its triangle, in the
            // clear colour. With the key "company" both are drawn and neither is seen.
            EXPECT_EQ(polygons[k].color, k == c.visible ? vq::ZQColor::columnHeaderForegroundColor()
                                                        : ui::Color::clear());
        }
        // The visible triangle in the header's foreground, below the triangle's tip.
        if (c.visible >= 0) {
            // The middle of the triangle, 88 + 4 = 92 in the first column. Pointing up, it is wide
            // enough at y = 13; pointing down, it is widest near y = 11.
            const int x = 100 * c.visible + 100 - 8;
            EXPECT_EQ(drawn.image.pixel(x, c.ascending ? 13 : 11), grey(40));
        }
    }
}

TEST_F(SkinnedTablesTest, TheSortTrianglesSitNearTheLowerEdgeUpAndTheUpperEdgeDown) {
    vq::ZQTableHeaderCell cell;
    ui::View view;
    // The frame is 40 high so that the two positions differ: the up triangle starts 15 above the
    // lower edge, at 25, and the down triangle starts 10 below the upper edge. At a height of 25
    // both would come to 10.
    Drawn up = drawOnSurface(100, 40, [&](ui::GraphicsContext &context) {
        cell.drawSortIndicatorWithFrame(context, Rect{0, 0, 100, 40}, view, true, 0);
    });
    Drawn down = drawOnSurface(100, 40, [&](ui::GraphicsContext &context) {
        cell.drawSortIndicatorWithFrame(context, Rect{0, 0, 100, 40}, view, false, 0);
    });
    ASSERT_EQ(up.recording.size(), 1u);
    ASSERT_EQ(down.recording.size(), 1u);
    EXPECT_EQ(up.recording[0].rect, (Rect{88, 25, 8, 5}));
    EXPECT_EQ(down.recording[0].rect, (Rect{88, 10, 8, 5}));
    // Up: the wide base at the bottom; down: the wide base at the top.
    EXPECT_GT(up.image.pixel(89, 29)[3], 200);
    EXPECT_EQ(up.image.pixel(89, 26)[3], 0);
    EXPECT_GT(down.image.pixel(89, 10)[3], 200);
    EXPECT_EQ(down.image.pixel(89, 13)[3], 0);
}

TEST_F(SkinnedTablesTest, ALinkCellDrawsAnUnderlinedLightBlueCentredText) {
    vq::ZQLinkedTextFieldCell cell;
    cell.setTitle("https://example.invalid/card");
    ui::View view;
    Drawn drawn = drawOnSurface(120, 30, [&](ui::GraphicsContext &context) {
        cell.drawWithFrame(context, Rect{10, 0, 100, 30}, view);
    });
    ASSERT_EQ(drawn.recording.size(), 1u);
    const DrawOperation &text = drawn.recording[0];
    EXPECT_EQ(text.kind, Kind::Text);
    EXPECT_EQ(text.color, device(168 / 255.0, 208 / 255.0, 1.0));
    EXPECT_EQ(text.underlineStyle, ui::UnderlineStyle::Single);
    // The text is centred from top to bottom, not from side to side: it starts at the frame's left
    // edge and is cut off at the end if it is too long.
    EXPECT_EQ(text.alignment, ui::TextAlignment::Left);
    EXPECT_EQ(text.lineBreakMode, ui::LineBreakMode::TruncatingTail);
    ui::TextAttributes attributes;
    attributes.font = cell.font();
    const double height = ui::sizeWithAttributes(cell.title(), attributes).height;
    EXPECT_EQ(text.rect, (Rect{10, (30 - height) / 2, 100, height}));
}

TEST_F(SkinnedTablesTest, TheContextMenuRowShowsItsSkinAndTheDropRowIsOutlinedInWhite) {
    auto table = std::make_shared<vq::ZQTableView>(Rect{0, 0, 300, 200});
    table->addTableColumn(textColumn("name", 200));
    RowsSource source;
    source.rows = 4;
    table->setDataSource(&source);
    std::vector<std::pair<int, int>> chosen;
    table->setMenu({"Open", "Delete"}, [&](int item, int row) { chosen.emplace_back(item, row); });
    show(table);
    std::optional<Image> during;
    int rowDuring = -1;
    // The chooser runs while the menu is open, which is the one moment when the row shows its
    // skin. The row and the picture are therefore taken in here and checked afterwards. The answer
    // 1 picks the second item, "Delete".
    backend->setMenuChooser([&](const ui::MenuRecord &) -> std::optional<int> {
        rowDuring = table->contextMenuRow();
        during = backend->render(*window);
        return 1;
    });
    // y = 60 falls in row 2, which spans 50 to 75.
    send(ui::Event::mouse(EventType::RightMouseDown, {50, 60}));
    EXPECT_EQ(rowDuring, 2);
    // Still empty if the menu was never opened, so this also shows that the chooser ran.
    ASSERT_TRUE(during);
    const Rect r = table->rectOfRow(2);
    EXPECT_TRUE(showsTableSkin(*during, "bt_librarycursol_focused", r.x + 1, r.y + 1, r.width - 2,
                               r.height - 3));
    // The row is reset once the menu has closed; otherwise it would go on being drawn with the
    // skin.
    EXPECT_EQ(table->contextMenuRow(), -1);
    EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{{1, 2}}));

    table->setDropRow(1);
    Drawn drawn = drawView(*table);
    std::vector<DrawOperation> strokes = ofKind(drawn.recording, Kind::StrokeRect);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].color, ui::Color::white());
    EXPECT_EQ(drawn.image.pixel(150, int(table->rectOfRow(1).y) + 1), grey(255));
}

TEST_F(SkinnedTablesTest, TheScrollersAreSkinnedAndTheirMeetingSquareIsBlack) {
    auto scroll = std::make_shared<vq::ZQScrollView>(Rect{0, 0, 200, 150});
    scroll->setHasHorizontalScroller(true);
    scroll->setVerticalScroller(std::make_shared<vq::ZQScroller>());
    scroll->setHorizontalScroller(std::make_shared<vq::ZQScroller>());
    // Larger than the 200 x 150 view in both directions, so that both scrollers are shown.
    scroll->setDocumentView(std::make_shared<ui::View>(Rect{0, 0, 600, 900}));
    show(scroll, {0, 0, 200, 150});
    Image shown = backend->render(*window);
    const auto &vertical = scroll->verticalScroller();
    const auto &horizontal = scroll->horizontalScroller();
    ASSERT_FALSE(vertical->isHidden());
    ASSERT_FALSE(horizontal->isHidden());
    // The knobs in nine parts with 3-point corners, both from the vertical body image.
    for (const auto &scroller : {vertical, horizontal}) {
        // Converting to a null view gives window coordinates, which is what the rendered picture
        // of the whole window needs.
        Rect knob =
            scroller->convertRectToView(scroller->rectForPart(ui::ScrollerPart::Knob), nullptr);
        const Pixel middle = tableSkinColor("sb_body_vertical", Part::Middle);
        EXPECT_EQ(shown.pixel(int(knob.x + knob.width / 2), int(knob.y + knob.height / 2)), middle);
        EXPECT_EQ(shown.pixel(int(knob.x + 1), int(knob.y + 1)),
                  tableSkinColor("sb_body_vertical", Part::TopLeft));
    }
    // The slots, stretched plainly by their shape.
    std::vector<DrawOperation> images = ofKind(backend->recording(*window), Kind::Image);
    // An image that was not drawn gives an empty rectangle, which then fails against the
    // scroller's frame. Comparing a window rectangle with a frame works here because the scroll
    // view sits at the window's origin.
    auto slotOf = [&](const std::string &name) {
        for (const auto &op : images) {
            if (op.imageName == name) return op.windowRect;
        }
        return Rect{};
    };
    EXPECT_EQ(slotOf("sb_bg_vertical"), vertical->frame());
    EXPECT_EQ(slotOf("sb_bg_horizontal"), horizontal->frame());
    const Rect v = vertical->frame(), h = horizontal->frame();
    // The square where the two scrollers meet takes its x from the vertical one and its y from the
    // horizontal one; neither of them covers it.
    EXPECT_EQ(shown.pixel(int(v.x + 5), int(h.y + 5)), grey(0));
    EXPECT_TRUE(hasFill(backend->recording(*window), Rect{v.x, h.y, v.width, h.height},
                        ui::Color::black()));
}

TEST_F(SkinnedTablesTest, TheVisiblePartOfAHundredThousandRowsDrawsAsInAWindow) {
    TableScene table(100000);
    const Image direct = drawVisibleImage(table);
    const Image windowed = drawInWindow(table, *backend);
    // Equal sizes come first, because the loops run over the direct picture and read the same
    // positions in the other.
    ASSERT_EQ(direct.width(), windowed.width());
    ASSERT_EQ(direct.height(), windowed.height());
    for (int y = 0; y < direct.height(); ++y) {
        for (int x = 0; x < direct.width(); ++x) {
            // An assertion, so the test ends at the first differing pixel and names it, instead of
            // reporting thousands.
            ASSERT_EQ(direct.pixel(x, y), windowed.pixel(x, y)) << x << "," << y;
        }
    }
    // The selected row 2 and a plain row, right of their text; the check-all header.
    EXPECT_EQ(direct.pixel(130, 25 + 50 + 12), grey(96));
    EXPECT_EQ(direct.pixel(130, 25 + 75 + 12), grey(48));
    EXPECT_EQ(direct.pixel(2, 12), grey(200));
}

// --- Events ----------------------------------------------------------------------------------

// Records the keys that reach the view above the table (the platform's handling passes them
// up) into a shared log.
struct KeyLog : ui::View {
    // Must be set before a key arrives, as keyDown writes through it without a check.
    std::vector<std::string> *log = nullptr;
    using ui::View::View;
    // The event is not passed on, so the chain ends here and each key that comes up leaves one
    // entry.
    void keyDown(ui::Event &event) override {
        log->push_back("platform " + std::to_string(event.keyCode));
    }
};

struct KeyCase {
    uint16_t keyCode;
    const char *callback;  // null: none
};

TEST_F(SkinnedTablesTest, EditAndDeleteKeysCallTheirCallbackOnceBeforeThePlatform) {
    const std::vector<KeyCase> cases = {
        {36, "edit"},    {76, "edit"},  {120, "edit"}, {51, "delete"},
        {117, "delete"}, {53, nullptr}, {48, nullptr},
    };
    // The second round leaves the callbacks unset: the keys must then do nothing of their own and
    // still reach the platform's handling.
    for (bool withCallbacks : {true, false}) {
        for (const KeyCase &c : cases) {
            SCOPED_TRACE(std::to_string(c.keyCode) + (withCallbacks ? " with" : " without"));
            std::vector<std::string> log;
            auto holder = std::make_shared<KeyLog>(Rect{0, 0, 300, 200});
            holder->log = &log;
            auto table = std::make_shared<vq::ZQTableView>(Rect{0, 0, 300, 200});
            // Being a subview makes the holder the next to receive what the table passes up.
            holder->addSubview(table);
            if (withCallbacks) {
                table->setBeginEditAction(vq::ZQCallback::function(
                    "beginEdit", [&](ui::Event *) { log.push_back("edit"); }));
                table->setDeleteAction(vq::ZQCallback::function(
                    "delete", [&](ui::Event *) { log.push_back("delete"); }));
            }
            ui::Event key = ui::Event::key(EventType::KeyDown, c.keyCode, "");
            table->keyDown(key);
            // The log is compared as a whole, which checks order and number together. Key code 36
            // must give "edit" and then "platform 36"; without callbacks, or for 53, just the
            // platform entry remains.
            std::vector<std::string> expected;
            if (withCallbacks && c.callback) expected.push_back(c.callback);
            expected.push_back("platform " + std::to_string(c.keyCode));
            EXPECT_EQ(log, expected);
        }
    }
}

struct LinkTarget {
    std::vector<ui::Cell *> clicked;
};

struct ClickCase {
    const char *name;
    bool viewBased;
    ui::Point at;
    int actions;
    int selected;
};

TEST_F(SkinnedTablesTest, AClickOnALinkCellSelectsItsRowAndSendsTheCellsAction) {
    // The first column ends at 100, so x = 150 is in the link column and x = 50 in the text. y =
    // 60 is row 2, and y = 190 is below the four rows, which end at 100. In the view-based table
    // the click selects the row but sends no action.
    const std::vector<ClickCase> cases = {
        {"cell-based link", false, {150, 60}, 1, 2},
        {"cell-based text", false, {50, 60}, 0, 2},
        {"below the rows", false, {150, 190}, 0, 0},
        {"view-based with a row view", true, {150, 60}, 0, 2},
    };
    for (const ClickCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto table = std::make_shared<vq::ZQTableView>(Rect{0, 0, 300, 200});
        table->addTableColumn(textColumn("name", 96));
        auto link = textColumn("link", 96);
        link->setDataCell(std::make_unique<vq::ZQLinkedTextFieldCell>());
        table->addTableColumn(link);
        auto target = std::make_shared<LinkTarget>();
        // The cast holds because the link cell was put into this column just above. The reference
        // is kept to compare with the sender later.
        auto &cell = static_cast<vq::ZQLinkedTextFieldCell &>(link->dataCell());
        // The target arrives as an untyped pointer, so the cast must name the same type as the
        // object given to setAction.
        cell.setAction("openLink:", target, [](void *t, vq::ZQLinkedTextFieldCell &sender) {
            static_cast<LinkTarget *>(t)->clicked.push_back(&sender);
        });
        table->setViewBased(c.viewBased);
        RowsSource source;
        source.rows = 4;
        source.columns["link"] = {"a", "b", "c", "d"};
        table->setDataSource(&source);
        // Starting on row 0 makes a click that selects row 2 distinguishable from one that changes
        // nothing.
        table->selectRowIndexes({0}, false);
        show(table);
        send(ui::Event::mouse(EventType::LeftMouseDown, c.at));
        send(ui::Event::mouse(EventType::LeftMouseUp, c.at));
        ASSERT_EQ(int(target->clicked.size()), c.actions);
        if (c.actions > 0) {
            // The sender is the column's own cell, not a copy made for the clicked row.
            EXPECT_EQ(target->clicked[0], &cell);
        }
        EXPECT_EQ(table->selectedRow(), c.selected);
        EXPECT_EQ(table->selectedRowIndexes().size(), 1u);
    }
}

struct DownTarget {
    std::vector<int> selectedAtCall;
    vq::ZQTableView2 *table = nullptr;
    void down(ui::Event *event) {
        ASSERT_NE(event, nullptr);
        // Reading the selection during the call is what shows the order: the new row is there only
        // if the table handled the click first.
        selectedAtCall.push_back(table->selectedRow());
    }
};

TEST_F(SkinnedTablesTest, TheMouseDownCallbackFollowsTheTablesHandlingWhenActionAndTargetAreSet) {
    auto table = std::make_shared<vq::ZQTableView2>(Rect{0, 0, 300, 200});
    table->addTableColumn(textColumn("name", 200));
    RowsSource source;
    source.rows = 4;
    table->setDataSource(&source);
    auto target = std::make_shared<DownTarget>();
    // A plain pointer back to the table, which must be set before the first click since down reads
    // through it.
    target->table = table.get();
    table->setMouseDownAction(vq::ZQCallback::method("rowClicked:", &DownTarget::down, target));
    show(table);
    send(ui::Event::mouse(EventType::LeftMouseDown, {50, 35}));
    send(ui::Event::mouse(EventType::LeftMouseUp, {50, 35}));
    // y = 35 is in row 1. One entry for a press and a release means that the release does not call
    // the callback.
    EXPECT_EQ(target->selectedAtCall, std::vector<int>{1});
    // A callback without a target is not called.
    int calls = 0;
    table->setMouseDownAction(
        vq::ZQCallback::function("rowClicked:", [&](ui::Event *) { ++calls; }));
    send(ui::Event::mouse(EventType::LeftMouseDown, {50, 60}));
    send(ui::Event::mouse(EventType::LeftMouseUp, {50, 60}));
    EXPECT_EQ(calls, 0);
    // The click is still handled by the table, with or without a callback: y = 60 selects row 2.
    EXPECT_EQ(table->selectedRow(), 2);
}

// Records the rectangles redrawn at once.
struct RedrawLog : vq::ZQTableView2 {
    using vq::ZQTableView2::ZQTableView2;
    std::vector<Rect> redrawn;
    // Logs first and then passes the call on, so the table still redraws as usual.
    void displayRect(const Rect &rect) override {
        redrawn.push_back(rect);
        vq::ZQTableView2::displayRect(rect);
    }
};

TEST_F(SkinnedTablesTest, MovesRedrawTheCellUnderTheMouseAndTheOneJustLeft) {
    auto table = std::make_shared<RedrawLog>(Rect{0, 0, 300, 200});
    table->addTableColumn(textColumn("a", 96));
    table->addTableColumn(textColumn("b", 96));
    RowsSource source;
    source.rows = 3;
    table->setDataSource(&source);
    show(table);
    const Rect a0 = table->frameOfCellAtColumn(0, 0);
    const Rect b0 = table->frameOfCellAtColumn(1, 0);
    const Rect b2 = table->frameOfCellAtColumn(1, 2);
    struct Move {
        ui::Point at;
        std::vector<Rect> redrawn;
    };
    // The steps build on one another, because the table remembers the last cell. The cell entered
    // comes before the one left. Both columns end at 200 and the rows at 75, so the last two
    // points hit no cell and redraw nothing.
    const std::vector<Move> moves = {
        {{10, 10}, {a0}},       // into a cell
        {{20, 12}, {a0}},       // within it: that cell alone
        {{150, 12}, {b0, a0}},  // to the next: it and the one left
        {{150, 60}, {b2, b0}},  // down two rows
        {{250, 60}, {}},        // beside the columns
        {{150, 190}, {}},       // below the rows
    };
    for (const Move &move : moves) {
        SCOPED_TRACE(std::to_string(move.at.x) + "," + std::to_string(move.at.y));
        // Drops what showing the window or the step before has logged; the table itself is kept,
        // with the cell it remembers.
        table->redrawn.clear();
        ui::Event event = ui::Event::mouse(EventType::MouseMoved, move.at);
        table->mouseMoved(event);
        EXPECT_EQ(table->redrawn, move.redrawn);
    }
    // The two moves outside the cells have left the remembered rectangle alone. Updating the
    // tracking areas is what clears it.
    EXPECT_EQ(table->beforeRect(), b2);
    table->updateTrackingAreas();
    EXPECT_EQ(table->beforeRect(), Rect{});
    ASSERT_TRUE(table->trackingArea());
    EXPECT_EQ(table->trackingArea()->options(), 0x223u);
    EXPECT_EQ(table->trackingArea()->owner(), table.get());
    int areas = 0;
    // Each match adds one. Together with the size check below this shows that the table's own area
    // is there once and that no older one has been left beside it.
    for (const auto &area : table->trackingAreas()) areas += area == table->trackingArea();
    EXPECT_EQ(areas, 1);
    EXPECT_EQ(table->trackingAreas().size(), 1u);
}

TEST_F(SkinnedTablesTest, ThePointingHandCoversButtonCellImagesOnly) {
    vq::ZQTableView2 table(Rect{0, 0, 300, 200});
    table.addTableColumn(textColumn("name", 96));
    auto button = std::make_shared<ui::TableColumn>("open", 46);
    auto cell = std::make_unique<ui::ButtonCell>();
    // The size of 16 x 10 is smaller than the cell, so a hand over the image can be told from one
    // over the whole cell.
    cell->setImage(solidImage({0, 0, 0, 255}, 16, 10));
    button->setDataCell(std::move(cell));
    table.addTableColumn(button);
    RowsSource source;
    source.rows = 3;
    table.setDataSource(&source);
    table.resetCursorRects();
    // Three rows and two columns give three rectangles: the text column adds none.
    ASSERT_EQ(table.cursorRects().size(), 3u);
    for (int row = 0; row < 3; ++row) {
        const Rect f = table.frameOfCellAtColumn(1, row);
        // The image is centred in its cell. For a cell 46 wide and 21 high the offsets are (46 -
        // 16) / 2 = 15 and (21 - 10) / 2 = 5.5, and they are not rounded.
        EXPECT_EQ(table.cursorRects()[row].rect,
                  (Rect{f.x + (f.width - 16) / 2, f.y + (f.height - 10) / 2, 16, 10}));
        EXPECT_EQ(table.cursorRects()[row].cursor, ui::Cursor::PointingHand);
    }
}

TEST_F(SkinnedTablesTest, BecomingFirstResponderCommitsTheCompositionAndResetsTheInputMethod) {
    auto field = std::make_shared<ui::TextField>(Rect{0, 0, 100, 24});
    auto table = std::make_shared<vq::ZQTableView2>(Rect{0, 30, 300, 150});
    show(field);
    window->contentView()->addSubview(table);
    // The composition belongs to the focused field, so the field must have the focus before
    // anything can be composed in it.
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    field->setStringValue("名");
    // A cast to a reference throws for another type, so the test ends here if the input context is
    // not the scripted one.
    auto &input = dynamic_cast<ui::ScriptedInputContext &>(field->inputContext());
    input.compose("刺");
    ASSERT_TRUE(field->hasMarkedText());
    // The question itself has the effect: answering it commits the text being composed elsewhere
    // in the window and resets the input method once, before the focus moves.
    EXPECT_TRUE(table->acceptsFirstResponder());
    EXPECT_FALSE(field->hasMarkedText());
    EXPECT_EQ(field->stringValue(), "名刺");
    EXPECT_EQ(input.resets(), 1);
    // Nothing composed: nothing changes, and the answer is the same.
    EXPECT_TRUE(table->acceptsFirstResponder());
    // Still 1: with no marked text the second call must not reset the input method again.
    EXPECT_EQ(input.resets(), 1);
}

struct WheelCase {
    const char *name;
    Rect document;
    bool horizontal;
    double deltaY;
    ui::Point expected;
};

TEST_F(SkinnedTablesTest, TheWheelIsDroppedTurnedSidewaysOrScrolledByTheScrollers) {
    // Each scroll view starts scrolled to (50, 0); a line is 10 points.
    const std::vector<WheelCase> cases = {
        {"both hidden", {0, 0, 100, 100}, true, -1, {0, 0}},
        {"only vertical hidden, up", {0, 0, 600, 100}, true, 1, {40, 0}},
        {"only vertical hidden, down", {0, 0, 600, 100}, true, -1, {60, 0}},
        {"only vertical hidden, still", {0, 0, 600, 100}, true, 0, {50, 0}},
        {"vertical shown", {0, 0, 600, 900}, true, -1, {50, 10}},
    };
    for (const WheelCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto scroll = std::make_shared<vq::ZQScrollView>(Rect{0, 0, 200, 150});
        scroll->setHasHorizontalScroller(c.horizontal);
        scroll->setDocumentView(std::make_shared<ui::View>(c.document));
        // Needs the document in place, since the position is limited by its size.
        scroll->scrollToPoint({50, 0});
        ui::Event wheel = ui::Event::scroll({10, 10}, 0, c.deltaY);
        scroll->scrollWheel(wheel);
        const Rect visible = scroll->documentVisibleRect();
        EXPECT_EQ((ui::Point{visible.x, visible.y}), c.expected);
    }
}

}  // namespace
