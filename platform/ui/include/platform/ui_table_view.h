/*
 * platform/ui_table_view.h: table views, cell-based and view-based.
 *
 *   Values            ObjectValue, setCellObjectValue, SortDescriptor, BindingInfo, the
 *                     grid, row size and selection highlight constants
 *   Columns           TableColumn: identifier, width, header cell, data cell, value binding,
 *                     sort descriptor prototype
 *   Header cells      TableHeaderCell: drawInRect, drawSortIndicatorWithFrame, drawWithFrame
 *   Header, corner    TableHeaderView (columnAtPoint, headerRectOfColumn, sorting clicks),
 *                     TableCornerView
 *   Row views         TableRowView: selected, drawSelectionInRect
 *   Data              TableDataSource, TableDelegate
 *   Tables            TableView: columns, data, geometry (rectOfRow, frameOfCellAtColumn,
 *                     columnAtPoint, rowAtPoint), prepared cells, row views, selection and
 *                     type select, grid, header and corner views, sort descriptors, the
 *                     context menu, the drop-target row, drawing and events
 *   Layouts           TableColumnLayout, TableLayout, TableView::initWithLayout,
 *                     loadTableFromLayout
 *
 * A table's rows are rowHeight high plus the intercell spacing's height; its columns are their
 * width plus the spacing's width. A cell's frame is its column's and row's rectangle less half
 * the spacing on every side. Tables are views: used on the main thread only.
 */
#ifndef PLATFORM_UI_TABLE_VIEW_H
#define PLATFORM_UI_TABLE_VIEW_H

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/export.h"
#include "platform/ui_controls.h"
#include "platform/ui_view.h"

namespace platform::ui {

class TableView;
class ScrollView;

/*
 * ObjectValue: the value a data source gives a cell: nothing, a text or a number. A text
 * becomes the cell's title; a number the state of a button cell (1 on, 0 off, -1 mixed) and
 * the title of other cells.
 */
using ObjectValue = std::variant<std::monostate, std::string, int>;
VQ_PLATFORM_API void setCellObjectValue(Cell &cell, const ObjectValue &value);

/* SortDescriptor: a key of the rows and its direction. */
struct SortDescriptor {
    std::string key;
    bool ascending = true;
    bool operator==(const SortDescriptor &) const = default;
};

/* BindingInfo: what a column's value binding observes (the key path, when it names one). */
struct BindingInfo {
    std::optional<std::string> observedKeyPath;
};

/* Grid lines, as the platform's bits. */
namespace TableGrid {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kSolidVertical = 1;
inline constexpr unsigned kSolidHorizontal = 2;
}  // namespace TableGrid

/* Row size styles and selection highlight styles, numbered as the platform numbers them. */
enum class TableRowSizeStyle { Default = -1, Custom = 0, Small = 1, Medium = 2, Large = 3 };
enum class TableSelectionHighlightStyle { None = -1, Regular = 0, SourceList = 1 };

/*
 * TableHeaderCell: the cell a column's header draws: its attributed title over a light grey
 * background with a separator at the right. drawInRect is the cell's own drawing (a subclass
 * replaces it to skin the header); drawWithFrame draws it and then, in a table's header view,
 * the sort indicator of the column that the first sort descriptor names (by the column's sort
 * descriptor prototype).
 */
class VQ_PLATFORM_API TableHeaderCell : public Cell {
public:
    /* attributedStringValue: the title with the cell's attributes and font. */
    AttributedString attributedStringValue() const;
    /* setAttributedStringValue: the title and the attributes (the font too, when given). */
    void setAttributedStringValue(const AttributedString &value);

    void drawWithFrame(GraphicsContext &context, const Rect &frame, View &view) override;
    /* drawInRect: background, separator and title into the frame. */
    virtual void drawInRect(GraphicsContext &context, const Rect &frame, View &view);
    /* drawSortIndicatorWithFrame: a small triangle at the right (up when ascending); a
     * negative priority draws nothing. */
    virtual void drawSortIndicatorWithFrame(GraphicsContext &context, const Rect &frame, View &view,
                                            bool ascending, int priority);

private:
    TextAttributes attributes_;
};

/*
 * TableColumn: one column: its identifier, width, header cell and data cell (a text field
 * cell unless set), the information of its value binding, and the sort descriptor its header
 * click sets (none: the column does not sort).
 */
class VQ_PLATFORM_API TableColumn {
public:
    explicit TableColumn(std::string identifier, double width = 100);
    ~TableColumn();

    const std::string &identifier() const { return identifier_; }
    double width() const { return width_; }
    void setWidth(double width);

    TableHeaderCell &headerCell() const { return *headerCell_; }
    void setHeaderCell(std::unique_ptr<TableHeaderCell> cell);
    Cell &dataCell() const { return *dataCell_; }
    /* setDataCell: a null cell leaves the old one. */
    void setDataCell(std::unique_ptr<Cell> cell);
    /* takeDataCell: the data cell, taken out; a plain text field cell takes its place. */
    std::unique_ptr<Cell> takeDataCell();

    /* infoForValueBinding: none when the column's value is not bound. */
    const std::optional<BindingInfo> &infoForValueBinding() const { return binding_; }
    void bindValue(std::optional<BindingInfo> binding) { binding_ = std::move(binding); }

    const std::optional<SortDescriptor> &sortDescriptorPrototype() const { return sortPrototype_; }
    void setSortDescriptorPrototype(std::optional<SortDescriptor> prototype) {
        sortPrototype_ = std::move(prototype);
    }

    TableView *tableView() const { return table_; }
    void setTableView(TableView *table) { table_ = table; }

private:
    std::string identifier_;
    double width_;
    std::unique_ptr<TableHeaderCell> headerCell_;
    std::unique_ptr<Cell> dataCell_;
    std::optional<BindingInfo> binding_;
    std::optional<SortDescriptor> sortPrototype_;
    TableView *table_ = nullptr;
};

/*
 * TableHeaderView: the row of header cells above a table (its coordinates flipped like every
 * view's). A click on a sortable column's header makes its descriptor the table's first one,
 * turning its direction over when it was first already.
 */
class VQ_PLATFORM_API TableHeaderView : public View {
public:
    static constexpr double kDefaultHeight = 17;

    explicit TableHeaderView(const Rect &frame = {0, 0, 0, kDefaultHeight});

    TableView *tableView() const { return table_; }
    void setTableView(TableView *table) { table_ = table; }
    /* columnAtPoint: the column under the point of the header's coordinates, or -1. */
    int columnAtPoint(Point point) const;
    /* headerRectOfColumn: the column's header cell frame; empty for a column that is not. */
    Rect headerRectOfColumn(int column) const;

    void drawRect(GraphicsContext &context, const Rect &dirty) override;
    void mouseDown(Event &event) override;

private:
    TableView *table_ = nullptr;
};

/* TableCornerView: the square above the vertical scroller, drawn like an empty header. */
class VQ_PLATFORM_API TableCornerView : public View {
public:
    using View::View;
    void drawRect(GraphicsContext &context, const Rect &dirty) override;
};

/*
 * TableRowView: the view of one row of a view-based table, holding its cell views. While
 * selected it draws the selection (drawSelectionInRect: the platform's blue over the bounds)
 * unless the highlight style is None.
 */
class VQ_PLATFORM_API TableRowView : public View {
public:
    using View::View;

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    TableSelectionHighlightStyle selectionHighlightStyle() const { return style_; }
    void setSelectionHighlightStyle(TableSelectionHighlightStyle style) { style_ = style; }

    void drawRect(GraphicsContext &context, const Rect &dirty) override;
    virtual void drawSelectionInRect(GraphicsContext &context, const Rect &dirty);

private:
    bool selected_ = false;
    TableSelectionHighlightStyle style_ = TableSelectionHighlightStyle::Regular;
};

/* TableDataSource: the rows of a table (not held by it). */
class VQ_PLATFORM_API TableDataSource {
public:
    virtual ~TableDataSource();
    virtual int numberOfRowsInTableView(TableView &table) = 0;
    virtual ObjectValue objectValue(TableView &table, const TableColumn &column, int row) = 0;
    /* setObjectValue: a click on a button cell changed its state; nothing by default. */
    virtual void setObjectValue(TableView &table, const ObjectValue &value,
                                const TableColumn &column, int row);
    /* sortDescriptorsDidChange: told after the table's descriptors changed. */
    virtual void sortDescriptorsDidChange(TableView &table,
                                          const std::vector<SortDescriptor> &oldDescriptors);
};

/* TableDelegate: what a table asks of its delegate (not held by it). */
class VQ_PLATFORM_API TableDelegate {
public:
    virtual ~TableDelegate();
    /* willDisplayCell: the prepared cell of (column, row) before it is drawn or used. */
    virtual void willDisplayCell(TableView &table, Cell &cell, const TableColumn &column, int row);
    /* View-based tables: the row view (null: a plain TableRowView) and the cell views. */
    virtual std::shared_ptr<TableRowView> rowViewForRow(TableView &table, int row);
    virtual std::shared_ptr<View> viewForTableColumn(TableView &table, const TableColumn &column,
                                                     int row);
    /* selectionDidChange: told after the selected rows changed. */
    virtual void selectionDidChange(TableView &table);
};

/* TableColumnLayout: a column as a window layout describes it. */
struct TableColumnLayout {
    std::string identifier;
    double width = 100;
    std::string title;
    std::optional<Font> headerFont;
    /* makeDataCell: the column's data cell; null: a text field cell. */
    std::function<std::unique_ptr<Cell>()> makeDataCell;
    std::optional<BindingInfo> valueBinding;
    std::optional<SortDescriptor> sortDescriptorPrototype;
};

/*
 * TableLayout: a table as a window layout describes it, with the layout's values of the
 * table's settings. A table without a header view or corner view has none.
 */
struct TableLayout {
    Rect frame;
    std::vector<TableColumnLayout> columns;
    std::optional<Rect> headerViewFrame = Rect{0, 0, 0, TableHeaderView::kDefaultHeight};
    std::optional<Rect> cornerViewFrame = Rect{0, 0, 15, TableHeaderView::kDefaultHeight};
    bool viewBased = false;
    double rowHeight = 17;
    Size intercellSpacing{3, 2};
    unsigned gridStyleMask = TableGrid::kNone;
    Color gridColor = Color::lightGray();
    Color backgroundColor = Color::white();
    TableRowSizeStyle rowSizeStyle = TableRowSizeStyle::Default;
    bool allowsMultipleSelection = false;
    bool allowsEmptySelection = true;
    bool allowsColumnSelection = true;
    bool allowsColumnReordering = true;
    bool allowsTypeSelect = true;
};

/*
 * TableView: a table. Its settings are virtual getters over stored values, so a subclass can
 * fix an answer whatever was set. Cell-based tables draw each row's prepared cells; view-based
 * ones (viewBased) hold a row view per row, made by the delegate when the data is loaded, with
 * the cell views inside. Drawing: background, the selection highlight (unless the style is
 * None), the grid, the rows' cells, the drop-target outline and the context-menu highlight.
 * A click selects the row under it (Command adds or removes, Shift extends, when multiple
 * selection is allowed), or clears the selection outside the rows when empty selection is
 * allowed, and turns over a button cell's state through the data source; the up and down
 * arrows move the selection; typed text selects the next row whose first column starts with
 * it (type select); other keys go up the responder chain.
 */
class VQ_PLATFORM_API TableView : public View {
public:
    explicit TableView(const Rect &frame = {});
    ~TableView() override;

    /*
     * initWithLayout: the hook a window layout's loading runs after making the table: takes
     * the layout's columns, header and corner views and settings. False (nothing more done)
     * when the layout is not a table's: a negative size or column width.
     */
    virtual bool initWithLayout(const TableLayout &layout);

    /* Columns. */
    const std::vector<std::shared_ptr<TableColumn>> &tableColumns() const { return columns_; }
    void addTableColumn(std::shared_ptr<TableColumn> column);
    int numberOfColumns() const { return static_cast<int>(columns_.size()); }
    /* tableColumnWithIdentifier: null when there is none. */
    TableColumn *tableColumnWithIdentifier(const std::string &identifier) const;

    /* Data. */
    TableDataSource *dataSource() const { return dataSource_; }
    void setDataSource(TableDataSource *source);
    TableDelegate *delegate() const { return delegate_; }
    void setDelegate(TableDelegate *delegate) { delegate_ = delegate; }
    bool isViewBased() const { return viewBased_; }
    void setViewBased(bool viewBased) { viewBased_ = viewBased; }
    /* reloadData: asks the data source for the row count again, drops selected rows past it,
     * makes the row views of a view-based table, sizes the table and redraws it. */
    void reloadData();
    int numberOfRows() const { return rows_; }

    /* Settings. */
    virtual double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    virtual Size intercellSpacing() const { return spacing_; }
    void setIntercellSpacing(Size spacing);
    virtual unsigned gridStyleMask() const { return gridMask_; }
    void setGridStyleMask(unsigned mask) { gridMask_ = mask; }
    virtual Color gridColor() const { return gridColor_; }
    void setGridColor(const Color &color) { gridColor_ = color; }
    virtual Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color &color) { backgroundColor_ = color; }
    virtual TableRowSizeStyle rowSizeStyle() const { return rowSizeStyle_; }
    void setRowSizeStyle(TableRowSizeStyle style) { rowSizeStyle_ = style; }
    virtual bool allowsMultipleSelection() const { return multipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { multipleSelection_ = allows; }
    virtual bool allowsEmptySelection() const { return emptySelection_; }
    void setAllowsEmptySelection(bool allows) { emptySelection_ = allows; }
    virtual bool allowsColumnSelection() const { return columnSelection_; }
    void setAllowsColumnSelection(bool allows) { columnSelection_ = allows; }
    virtual bool allowsColumnReordering() const { return columnReordering_; }
    void setAllowsColumnReordering(bool allows) { columnReordering_ = allows; }
    virtual bool allowsTypeSelect() const { return typeSelect_; }
    void setAllowsTypeSelect(bool allows) { typeSelect_ = allows; }
    virtual TableSelectionHighlightStyle selectionHighlightStyle() const { return highlight_; }
    void setSelectionHighlightStyle(TableSelectionHighlightStyle style) { highlight_ = style; }

    /* Geometry, in the table's coordinates; empty rectangles and -1 outside. */
    Rect rectOfRow(int row) const;
    Rect rectOfColumn(int column) const;
    Rect frameOfCellAtColumn(int column, int row) const;
    int columnAtPoint(Point point) const;
    int rowAtPoint(Point point) const;
    /* tile: in a scroll view, sizes the table to its rows and columns (at least its clip
     * view's size) and the header view to its width, and lays the scroll view out again;
     * elsewhere the table keeps its frame. */
    void tile();

    /*
     * preparedCellAtColumn: the column's data cell set up for the row (its object value from
     * the data source, highlighted when the row is selected, then the delegate's
     * willDisplayCell); null outside the table and in a view-based table. The cell is shared
     * by the column's rows: valid until the next preparation.
     */
    Cell *preparedCellAtColumn(int column, int row);
    /* rowViewAtRow: the row's view when it exists; made (view-based tables) when asked. */
    TableRowView *rowViewAtRow(int row, bool makeIfNecessary);

    /* Selection. */
    void selectRowIndexes(const std::set<int> &rows, bool byExtendingSelection);
    void deselectAll();
    const std::set<int> &selectedRowIndexes() const { return selected_; }
    /* selectedRow: the last row selected, -1 when none is. */
    int selectedRow() const;
    bool isRowSelected(int row) const { return selected_.count(row) != 0; }
    /* scrollRowToVisible: scrolls the enclosing scroll view as little as shows the row. */
    void scrollRowToVisible(int row);
    /* clickedRow, clickedColumn: of the last click (or right click); -1 outside. */
    int clickedRow() const { return clickedRow_; }
    int clickedColumn() const { return clickedColumn_; }
    /* setDoubleAction: called on a double click in a row. */
    void setDoubleAction(std::function<void(TableView &)> action) {
        doubleAction_ = std::move(action);
    }

    /* Header and corner views; either may be null. */
    const std::shared_ptr<TableHeaderView> &headerView() const { return headerView_; }
    void setHeaderView(std::shared_ptr<TableHeaderView> header);
    const std::shared_ptr<View> &cornerView() const { return cornerView_; }
    void setCornerView(std::shared_ptr<View> corner);
    /* enclosingScrollView: the scroll view the table is the document of, or null. */
    ScrollView *enclosingScrollView() const;

    /* Sorting. */
    const std::vector<SortDescriptor> &sortDescriptors() const { return sortDescriptors_; }
    void setSortDescriptors(std::vector<SortDescriptor> descriptors);

    /*
     * The context menu: a right click on a row shows the items (through the backend) while
     * the row is highlighted (contextMenuRow), and tells `chosen` the item picked, if any.
     */
    void setMenu(std::vector<std::string> items, std::function<void(int item, int row)> chosen);
    int contextMenuRow() const { return contextMenuRow_; }
    /* drawContextMenuHighlightForRow: the platform's outline of the row, in blue. */
    virtual void drawContextMenuHighlightForRow(GraphicsContext &context, int row);

    /* The drop-target row (-1: none), outlined in dropHighlightColor. */
    void setDropRow(int row);
    int dropRow() const { return dropRow_; }
    /* dropHighlightColor: the platform's blue. */
    virtual Color dropHighlightColor() const;

    /* Drawing. */
    void drawRect(GraphicsContext &context, const Rect &dirty) override;
    /* drawBackgroundInClipRect: fills the clip rectangle with backgroundColor. */
    virtual void drawBackgroundInClipRect(GraphicsContext &context, const Rect &clip);
    /* highlightSelectionInClipRect: fills the selected rows with the platform's blue. */
    virtual void highlightSelectionInClipRect(GraphicsContext &context, const Rect &clip);
    /* drawGridInClipRect: one-point lines in gridColor at the right of each column and the
     * bottom of each row, by gridStyleMask. */
    virtual void drawGridInClipRect(GraphicsContext &context, const Rect &clip);
    /* drawRow: the row's prepared cells in their frames. */
    virtual void drawRow(GraphicsContext &context, int row, const Rect &clip);

    /* Events. */
    bool acceptsFirstResponder() override { return true; }
    void mouseDown(Event &event) override;
    void rightMouseDown(Event &event) override;
    void keyDown(Event &event) override;

private:
    int rowsIn(const Rect &rect, int *last) const;
    void updateRowViews();
    void typeSelect(const std::string &characters);

    std::vector<std::shared_ptr<TableColumn>> columns_;
    TableDataSource *dataSource_ = nullptr;
    TableDelegate *delegate_ = nullptr;
    bool viewBased_ = false;
    int rows_ = 0;
    std::vector<std::shared_ptr<TableRowView>> rowViews_;

    double rowHeight_ = 17;
    Size spacing_{3, 2};
    unsigned gridMask_ = TableGrid::kNone;
    Color gridColor_ = Color::lightGray();
    Color backgroundColor_ = Color::white();
    TableRowSizeStyle rowSizeStyle_ = TableRowSizeStyle::Default;
    bool multipleSelection_ = false;
    bool emptySelection_ = true;
    bool columnSelection_ = true;
    bool columnReordering_ = true;
    bool typeSelect_ = true;
    TableSelectionHighlightStyle highlight_ = TableSelectionHighlightStyle::Regular;

    std::set<int> selected_;
    int lastSelected_ = -1;
    int clickedRow_ = -1;
    int clickedColumn_ = -1;
    std::function<void(TableView &)> doubleAction_;
    std::shared_ptr<TableHeaderView> headerView_;
    std::shared_ptr<View> cornerView_;
    std::vector<SortDescriptor> sortDescriptors_;
    std::vector<std::string> menuItems_;
    std::function<void(int, int)> menuChosen_;
    int contextMenuRow_ = -1;
    int dropRow_ = -1;
    std::string typed_;
    std::chrono::steady_clock::time_point typedAt_;
};

/*
 * loadTableFromLayout: makes a table of the class and runs its layout hook (initWithLayout),
 * as loading a window layout does; null when the hook fails.
 */
template <typename T>
std::shared_ptr<T> loadTableFromLayout(const TableLayout &layout) {
    auto table = std::make_shared<T>(layout.frame);
    if (!table->initWithLayout(layout)) return nullptr;
    return table;
}

}  // namespace platform::ui

#endif
