// The layer's table view offscreen: geometry, prepared cells, selection, type select, sorting
// by header clicks, view-based rows, layout loading, and the table in a scroll view with its
// header and corner.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "offscreen_fixture.h"
#include "platform/ui.h"

namespace {

using namespace vqtest;
using ui::EventType;
using ui::Rect;

// The number of rows comes from names alone, while marks is indexed by the same row, so marks must
// be at least as long as names whenever cells are read.
struct Names : ui::TableDataSource {
    std::vector<std::string> names{"Abe", "Baba", "Bando", "Chiba", "Doi"};
    // The parentheses matter: they make five zeros, where braces would make the two elements 5 and
    // 0.
    std::vector<int> marks = std::vector<int>(5, 0);
    std::vector<std::vector<ui::SortDescriptor>> sorts;

    int numberOfRowsInTableView(ui::TableView &) override { return int(names.size()); }
    ui::ObjectValue objectValue(ui::TableView &, const ui::TableColumn &column, int row) override {
        // The kind of value depends on the column: an int for the check box, a string for any
        // other.
        if (column.identifier() == "mark") return marks[row];
        return names[row];
    }
    void setObjectValue(ui::TableView &, const ui::ObjectValue &value,
                        const ui::TableColumn &column, int row) override {
        // Only the mark column can be written. std::get throws if the value is not an int, so the
        // check box has to hand back an int.
        if (column.identifier() == "mark") marks[row] = std::get<int>(value);
    }
    void sortDescriptorsDidChange(ui::TableView &table,
                                  const std::vector<ui::SortDescriptor> &) override {
        // Takes the descriptors from the table and not from the argument, which shows that the
        // table has already changed them when it makes this call.
        sorts.push_back(table.sortDescriptors());
    }
};

// The switch cell turns the int from the data source into a check box state, 0 for off and 1 for
// on, and a click writes the turned value back.
std::shared_ptr<ui::TableColumn> markColumn() {
    auto column = std::make_shared<ui::TableColumn>("mark", 20);
    auto cell = std::make_unique<ui::ButtonCell>();
    cell->setButtonType(ui::ButtonType::Switch);
    column->setDataCell(std::move(cell));
    return column;
}

class TableViewTest : public OffscreenTest {
protected:
    void SetUp() override {
        // The base sets up the offscreen backend first, because the views made here work on top of
        // it.
        OffscreenTest::SetUp();
        table = std::make_shared<ui::TableView>(Rect{0, 0, 200, 150});
        table->addTableColumn(std::make_shared<ui::TableColumn>("name", 100));
        table->addTableColumn(markColumn());
        table->setDataSource(&names);
    }
    void TearDown() override {
        // Goes in the reverse order of the setup: the window lets go of its views, then the table
        // goes, and the backend is torn down last.
        window.reset();
        table.reset();
        OffscreenTest::TearDown();
    }
    void show(const std::shared_ptr<ui::View> &view) {
        window = std::make_shared<ui::Window>(Rect{0, 0, 240, 200}, ui::Window::kTitled);
        window->contentView()->addSubview(view);
        window->makeKeyAndOrderFront();
    }
    // Injects the event, then posts a marker and pumps until the marker has run, so that the
    // event's effects can be checked on return. Needs show() first, since it uses the window. A
    // failed ASSERT leaves only this helper, not the calling test.
    void send(ui::Event event) {
        backend->inject(*window, std::move(event));
        bool done = false;
        app().post([&] { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
    }
    // Calls the table directly instead of going through the event queue, so it needs no window and
    // has its effect at once.
    void key(uint16_t code, std::string characters, unsigned flags = 0) {
        ui::Event event = ui::Event::key(EventType::KeyDown, code, std::move(characters), flags);
        table->keyDown(event);
    }

    // The table is given the address of this member. Being declared first, it is destroyed last
    // and outlives the table.
    Names names;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::Window> window;
};

TEST_F(TableViewTest, RowsColumnsAndCellsIncludeTheSpacing) {
    // Rows 17 + 2 apart, columns their width + 3.
    EXPECT_EQ(table->rectOfRow(2), (Rect{0, 38, 200, 19}));
    // The first column takes 100 + 3, so the second starts at 103 and is 20 + 3 wide.
    EXPECT_EQ(table->rectOfColumn(1), (Rect{103, 0, 23, 150}));
    // A cell sits half the spacing inside its row and column: 103 + 1.5 across and 38 + 1 down, at
    // the plain size of 20 x 17.
    EXPECT_EQ(table->frameOfCellAtColumn(1, 2), (Rect{104.5, 39, 20, 17}));
    // Rows run from 0 to 4 and columns from 0 to 1; an index past the end gives an empty
    // rectangle.
    EXPECT_EQ(table->rectOfRow(5), Rect{});
    EXPECT_EQ(table->frameOfCellAtColumn(2, 0), Rect{});
    struct At {
        ui::Point point;
        int column, row;
    };
    // A row or column owns its starting edge but not its end: 103 and 19 already belong to the
    // next one. 126 = 103 + 23 and 95 = 5 x 19 are the first points past the last column and row,
    // and give -1.
    for (const At &at : std::vector<At>{{{0, 0}, 0, 0},
                                        {{102.9, 18.9}, 0, 0},
                                        {{103, 19}, 1, 1},
                                        {{125.9, 94.9}, 1, 4},
                                        {{126, 95}, -1, -1},
                                        {{-1, -1}, -1, -1}}) {
        EXPECT_EQ(table->columnAtPoint(at.point), at.column) << at.point.x;
        EXPECT_EQ(table->rowAtPoint(at.point), at.row) << at.point.y;
    }
}

TEST_F(TableViewTest, PreparedCellsCarryTheRowsValueAndSelection) {
    struct Striper : ui::TableDelegate {
        std::vector<int> rows;
        void willDisplayCell(ui::TableView &, ui::Cell &, const ui::TableColumn &,
                             int row) override {
            rows.push_back(row);
        }
    } delegate;
    table->setDelegate(&delegate);
    names.marks[3] = 1;
    table->selectRowIndexes({3}, false);
    ui::Cell *name = table->preparedCellAtColumn(0, 3);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->title(), "Chiba");
    EXPECT_TRUE(name->isHighlighted());
    EXPECT_EQ(table->preparedCellAtColumn(1, 3)->state(), ui::ControlState::On);
    EXPECT_EQ(table->preparedCellAtColumn(1, 2)->state(), ui::ControlState::Off);
    EXPECT_FALSE(table->preparedCellAtColumn(0, 2)->isHighlighted());
    EXPECT_EQ(table->preparedCellAtColumn(0, 5), nullptr);
    // The delegate hears of each cell that is prepared, once per call and in order. The request
    // for row 5 returned null and never reached it.
    EXPECT_EQ(delegate.rows, (std::vector<int>{3, 3, 2, 2}));
}

TEST_F(TableViewTest, SelectionFollowsTheTablesRules) {
    // With single selection, the default, only the last of the rows given is kept.
    table->selectRowIndexes({1, 3}, false);
    EXPECT_EQ(table->selectedRowIndexes(), (std::set<int>{3}));  // single selection
    table->setAllowsMultipleSelection(true);
    // The second argument asks to extend: row 1 joins row 3, where false would replace it.
    table->selectRowIndexes({1}, true);
    EXPECT_EQ(table->selectedRowIndexes(), (std::set<int>{1, 3}));
    EXPECT_EQ(table->selectedRow(), 1);
    table->deselectAll();
    EXPECT_EQ(table->selectedRow(), -1);
    table->setAllowsEmptySelection(false);
    // Row 9 does not exist and is dropped. Several rows are allowed by now, so it is the range
    // that excludes it and not the single selection rule.
    table->selectRowIndexes({2, 9}, false);
    EXPECT_EQ(table->selectedRowIndexes(), (std::set<int>{2}));
    // With empty selection forbidden, this leaves row 2 selected.
    table->deselectAll();
    EXPECT_EQ(table->selectedRow(), 2);
}

TEST_F(TableViewTest, ClicksSelectExtendAndTurnCheckBoxesOver) {
    table->setAllowsMultipleSelection(true);
    show(table);
    // The table sits at the window's origin and its rows are 19 high, so y 20 falls in row 1, 40
    // in row 2, 60 in row 3 and 80 in row 4.
    send(ui::Event::mouse(EventType::LeftMouseDown, {10, 20}));
    EXPECT_EQ(table->selectedRowIndexes(), (std::set<int>{1}));
    // Shift selects the range from the row clicked before, 1, to the one under the pointer, 3.
    send(ui::Event::mouse(EventType::LeftMouseDown, {10, 60}, 1, ui::ModifierFlag::kShift));
    EXPECT_EQ(table->selectedRowIndexes(), (std::set<int>{1, 2, 3}));
    // Command turns over the one row clicked, here taking row 2 out, and leaves the others alone.
    send(ui::Event::mouse(EventType::LeftMouseDown, {10, 40}, 1, ui::ModifierFlag::kCommand));
    EXPECT_EQ(table->selectedRowIndexes(), (std::set<int>{1, 3}));
    // x 110 lies in the mark column, which runs from 103 to 126. One press both turns the box over
    // through the data source and selects the row.
    send(ui::Event::mouse(EventType::LeftMouseDown, {110, 80}));
    EXPECT_EQ(names.marks[4], 1);
    EXPECT_EQ(table->selectedRowIndexes(), (std::set<int>{4}));
    EXPECT_EQ(table->clickedRow(), 4);
    EXPECT_EQ(table->clickedColumn(), 1);
    send(ui::Event::mouse(EventType::LeftMouseDown, {110, 80}));
    EXPECT_EQ(names.marks[4], 0);
    // The rows end at 95, so this press hits none of them and clears the selection, which may be
    // empty by default.
    send(ui::Event::mouse(EventType::LeftMouseDown, {10, 140}));
    EXPECT_EQ(table->selectedRow(), -1);
}

TEST_F(TableViewTest, ArrowsMoveAndTypingSelectsByTheFirstColumn) {
    // With nothing selected, the down arrow starts at the first row.
    key(ui::KeyCode::kDownArrow, "");
    EXPECT_EQ(table->selectedRow(), 0);
    key(ui::KeyCode::kDownArrow, "");
    key(ui::KeyCode::kUpArrow, "");
    EXPECT_EQ(table->selectedRow(), 0);
    // At the first row the up arrow stays put and does not wrap round to the last.
    key(ui::KeyCode::kUpArrow, "");
    EXPECT_EQ(table->selectedRow(), 0);
    key(11, "b");
    EXPECT_EQ(table->selectedRow(), 1);
    // Letters add up: "b" and "A" make "ba", which still fits Baba, and the "n" moves on to Bando.
    // Case does not matter in the match.
    key(0, "A");
    key(45, "n");
    EXPECT_EQ(table->selectedRow(), 2);  // "ban"
    table->setAllowsTypeSelect(false);
    // With type select on, this letter could have led to Chiba in row 3.
    key(8, "c");
    EXPECT_EQ(table->selectedRow(), 2);
}

TEST_F(TableViewTest, HeaderClicksSortByTheColumnsPrototypeAndTurnItOver) {
    // Only the name column gets a prototype, which is what makes it sortable; the mark column has
    // none.
    table->tableColumns()[0]->setSortDescriptorPrototype(ui::SortDescriptor{"name", true});
    auto scroll = std::make_shared<ui::ScrollView>(Rect{0, 0, 240, 200});
    // The scroll view is what places the table's header in the window, so the presses at y 5 land
    // on the 17 point header and not on a row.
    scroll->setDocumentView(table);
    show(scroll);
    ui::TableHeaderView &header = *table->headerView();
    EXPECT_EQ(header.columnAtPoint({110, 5}), 1);
    EXPECT_EQ(header.headerRectOfColumn(1), (Rect{103, 0, 23, 17}));
    send(ui::Event::mouse(EventType::LeftMouseDown, {20, 5}));
    send(ui::Event::mouse(EventType::LeftMouseDown, {20, 5}));
    send(ui::Event::mouse(EventType::LeftMouseDown, {110, 5}));  // not sortable
    // Three presses leave two records: the first uses the prototype as it is, the second turns it
    // over, and the third, on the mark column, changes nothing.
    ASSERT_EQ(names.sorts.size(), 2u);
    EXPECT_EQ(names.sorts[0], (std::vector<ui::SortDescriptor>{{"name", true}}));
    EXPECT_EQ(names.sorts[1], (std::vector<ui::SortDescriptor>{{"name", false}}));
}

TEST_F(TableViewTest, AScrollViewShowsTheHeaderAboveTheRowsAndTheCornerAboveTheScroller) {
    for (int i = 0; i < 20; ++i) names.names.push_back("Row " + std::to_string(i));
    // Grows the marks to 25 along with the names, before anything reads the new rows; the data
    // source indexes both lists by row.
    names.marks.resize(names.names.size());
    auto scroll = std::make_shared<ui::ScrollView>(Rect{0, 0, 240, 200});
    scroll->setHasHorizontalScroller(true);
    table->tableColumns()[0]->setWidth(300);
    scroll->setDocumentView(table);
    // The names were added after the table got its data source, so it has to be told to count the
    // rows again.
    table->reloadData();
    show(scroll);
    // The table grows to its rows and columns; the header follows its width.
    EXPECT_EQ(table->frame(), (Rect{0, 0, 326, 25 * 19.0}));
    EXPECT_EQ(table->headerView()->frame(), (Rect{0, 0, 326, 17}));
    EXPECT_EQ(scroll->headerClipView()->frame(), (Rect{0, 0, 225, 17}));
    // 15 points go to each scroller and 17 to the header: 240 - 15 = 225 across and 200 - 17 - 15
    // = 168 down.
    EXPECT_EQ(scroll->contentView()->frame(), (Rect{0, 17, 225, 168}));
    EXPECT_EQ(table->cornerView()->frame(), (Rect{225, 0, 15, 17}));
    EXPECT_EQ(scroll->verticalScroller()->frame(), (Rect{225, 17, 15, 168}));
    scroll->scrollToPoint({40, 30});
    // The header moves sideways with the rows so that the titles stay over their columns.
    EXPECT_EQ(scroll->headerClipView()->bounds().x, 40);
    table->scrollRowToVisible(0);
    EXPECT_EQ(scroll->documentVisibleRect().y, 0);
    table->scrollRowToVisible(20);
    // Scrolls just far enough for the row's lower edge to meet the clip's: row 20 ends at 21 x 19
    // = 399, and 399 - 168 = 231.
    EXPECT_EQ(scroll->documentVisibleRect().y, 21 * 19.0 - 168);
    // Pixels: the header's face at the top, the rows' white below it.
    platform::raster::Image shown = backend->render(*window);
    EXPECT_NEAR(shown.pixel(150, 8)[0], 0.85 * 255, 1);  // the header's face, not the window's
    EXPECT_EQ(shown.pixel(150, 8)[0], shown.pixel(150, 8)[2]);
    EXPECT_EQ(shown.pixel(150, 100), (platform::raster::Pixel{255, 255, 255, 255}));
}

TEST_F(TableViewTest, AViewBasedTableMakesItsRowsThroughTheDelegate) {
    struct Rows : ui::TableDelegate {
        int made = 0;
        std::shared_ptr<ui::View> viewForTableColumn(ui::TableView &, const ui::TableColumn &,
                                                     int) override {
            ++made;
            return std::make_shared<ui::View>();
        }
    } delegate;
    // Declared after the delegate, so the table is destroyed first and does not outlive the object
    // whose address it holds.
    auto viewTable = std::make_shared<ui::TableView>(Rect{0, 0, 200, 150});
    viewTable->addTableColumn(std::make_shared<ui::TableColumn>("name", 100));
    viewTable->setViewBased(true);
    viewTable->setDelegate(&delegate);
    viewTable->setDataSource(&names);
    // Five rows times one column: the views already exist once the data source is set, with no
    // reload and no window.
    EXPECT_EQ(delegate.made, 5);
    ui::TableRowView *row = viewTable->rowViewAtRow(1, false);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->frame(), viewTable->rectOfRow(1));
    ASSERT_EQ(row->subviews().size(), 1u);
    // The frame is in the row view's own coordinates, so only half the spacing shows: 1.5 across
    // and 1 down.
    EXPECT_EQ(row->subviews()[0]->frame(), (Rect{1.5, 1, 100, 17}));
    EXPECT_EQ(viewTable->preparedCellAtColumn(0, 1), nullptr);
    viewTable->selectRowIndexes({1}, false);
    // The pointer taken before the selection shows the change, so the row view is updated in place
    // and not replaced.
    EXPECT_TRUE(row->isSelected());
    EXPECT_FALSE(viewTable->rowViewAtRow(0, false)->isSelected());
    names.names.resize(2);
    // The reload removes the views of rows that are gone, leaving two subviews. The plain pointer
    // to the earlier row view is not used from here on.
    viewTable->reloadData();
    EXPECT_EQ(viewTable->rowViewAtRow(2, true), nullptr);
    EXPECT_EQ(viewTable->subviews().size(), 2u);
}

TEST_F(TableViewTest, ALayoutGivesTheTableItsColumnsHeaderAndSettings) {
    ui::TableLayout layout;
    layout.frame = {0, 0, 300, 100};
    ui::TableColumnLayout name;
    name.identifier = "name";
    name.width = 80;
    name.title = "Name";
    name.valueBinding = ui::BindingInfo{"arrangedObjects.name"};
    name.sortDescriptorPrototype = ui::SortDescriptor{"name", false};
    layout.columns = {name};
    // Without a header frame the loaded table has no header view, yet it still gets a corner view,
    // as checked below.
    layout.headerViewFrame.reset();
    layout.rowHeight = 30;
    layout.gridStyleMask = ui::TableGrid::kSolidHorizontal;
    layout.allowsMultipleSelection = true;
    auto loaded = ui::loadTableFromLayout<ui::TableView>(layout);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->frame(), layout.frame);
    ASSERT_EQ(loaded->numberOfColumns(), 1);
    const ui::TableColumn &column = *loaded->tableColumns()[0];
    EXPECT_EQ(column.headerCell().title(), "Name");
    EXPECT_EQ(column.infoForValueBinding()->observedKeyPath, "arrangedObjects.name");
    EXPECT_EQ(column.sortDescriptorPrototype(), (ui::SortDescriptor{"name", false}));
    // Compares addresses: the lookup returns the table's own column and not a copy.
    EXPECT_EQ(loaded->tableColumnWithIdentifier("name"), &column);
    EXPECT_FALSE(loaded->headerView());
    ASSERT_TRUE(loaded->cornerView());
    EXPECT_EQ(loaded->rowHeight(), 30);
    EXPECT_EQ(loaded->gridStyleMask(), ui::TableGrid::kSolidHorizontal);
    EXPECT_TRUE(loaded->allowsMultipleSelection());
    // A negative width makes the loading fail as a whole, with an empty result and no partly
    // filled table.
    layout.frame.width = -1;
    EXPECT_FALSE(ui::loadTableFromLayout<ui::TableView>(layout));
}

TEST_F(TableViewTest, TheDropRowAndTheContextMenuRowAreOutlinedInThePlatformsBlue) {
    show(table);
    table->setDropRow(1);
    table->setMenu({"Open"}, nullptr);
    std::vector<ui::DrawOperation> during;
    // The chooser is called while the menu is up, the only time the context menu row is outlined,
    // so the rendering has to happen in here. Returning nothing closes the menu without a choice.
    backend->setMenuChooser([&](const ui::MenuRecord &record) -> std::optional<int> {
        EXPECT_EQ(record.titles, std::vector<std::string>{"Open"});
        backend->render(*window);
        during = backend->recording(*window);
        return std::nullopt;
    });
    send(ui::Event::mouse(EventType::RightMouseDown, {10, 45}));
    std::vector<Rect> outlined;
    for (const auto &op : during) {
        // Filtering by colour as well keeps other stroked rectangles out of the result.
        if (op.kind == ui::DrawOperation::Kind::StrokeRect &&
            op.color == table->dropHighlightColor()) {
            outlined.push_back(op.rect);
        }
    }
    // Each outline is the row's rectangle drawn in by one point on every side: row 1, (0, 19, 200,
    // 19), becomes (1, 20, 198, 17). The press at y 45 falls in row 2, whose outline starts at 39.
    EXPECT_EQ(outlined, (std::vector<Rect>{{1, 20, 198, 17}, {1, 39, 198, 17}}));
    EXPECT_EQ(table->contextMenuRow(), -1);
    // The table has five rows, so 7 is out of range and clears the earlier drop row instead of
    // keeping it.
    table->setDropRow(7);
    EXPECT_EQ(table->dropRow(), -1);
}

}  // namespace
