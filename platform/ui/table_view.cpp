/*
 * table_view.cpp: the table view.
 *
 *   Making            TableView, ~TableView, initWithLayout
 *   Columns, data     addTableColumn, tableColumnWithIdentifier, setDataSource, reloadData,
 *                     setRowHeight, setIntercellSpacing
 *   Geometry          rectOfRow, rectOfColumn, frameOfCellAtColumn, columnAtPoint, rowAtPoint,
 *                     tile, enclosingScrollView
 *   Cells, row views  preparedCellAtColumn, rowViewAtRow, updateRowViews
 *   Selection         selectRowIndexes, deselectAll, selectedRow, scrollRowToVisible,
 *                     typeSelect
 *   Header, sorting   setHeaderView, setCornerView, setSortDescriptors
 *   Menu, drop        setMenu, drawContextMenuHighlightForRow, setDropRow, dropHighlightColor
 *   Drawing           drawRect, drawBackgroundInClipRect, highlightSelectionInClipRect,
 *                     drawGridInClipRect, drawRow
 *   Events            mouseDown, rightMouseDown, keyDown
 */
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ui_application.h"
#include "platform/ui_scroll_view.h"
#include "platform/ui_table_view.h"
#include "platform/ui_window.h"
#include "typed_keys.h"

namespace platform::ui {
namespace {

// The platform's selection and drop highlight.
const Color kPlatformBlue = Color::deviceRGB(0.22, 0.46, 0.84, 1.0);

// Typed keys within this time of each other make one type-select text.
constexpr auto kTypeSelectPause = std::chrono::seconds(1);

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values other than EOF, and a plain char may be negative.
std::string lowered(std::string text) {
    for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The header holds a plain pointer back to the table, so whatever replaces or outlives the header
// link has to reset it: see setHeaderView, initWithLayout and the destructor.
TableView::TableView(const Rect &frame) : View(frame) {
    headerView_ = std::make_shared<TableHeaderView>();
    headerView_->setTableView(this);
    cornerView_ =
        std::make_shared<TableCornerView>(Rect{0, 0, 15, TableHeaderView::kDefaultHeight});
}

// Header and columns are shared and may live on in other hands. Their back pointers are cleared so
// that, for example, a later TableColumn::setWidth does not call tile on a destroyed table.
TableView::~TableView() {
    if (headerView_) headerView_->setTableView(nullptr);
    for (const auto &column : columns_) column->setTableView(nullptr);
}

// Replaces columns, header, corner and settings by what the layout describes. All sizes are
// checked before anything is changed, so a false result leaves the table as it was.
bool TableView::initWithLayout(const TableLayout &layout) {
    if (layout.frame.width < 0 || layout.frame.height < 0) return false;
    for (const TableColumnLayout &column : layout.columns) {
        if (column.width < 0) return false;
    }
    // The old columns are unlinked before they are dropped, since another owner may still hold
    // them.
    for (const auto &column : columns_) column->setTableView(nullptr);
    columns_.clear();
    for (const TableColumnLayout &described : layout.columns) {
        auto column = std::make_shared<TableColumn>(described.identifier, described.width);
        AttributedString title;
        title.string = described.title;
        title.attributes.font = described.headerFont;
        column->headerCell().setAttributedStringValue(title);
        // Without a maker the column keeps the read-only text cell from its constructor.
        if (described.makeDataCell) column->setDataCell(described.makeDataCell());
        column->bindValue(described.valueBinding);
        column->setSortDescriptorPrototype(described.sortDescriptorPrototype);
        column->setTableView(this);
        columns_.push_back(std::move(column));
    }
    // The old header must lose its pointer before it is replaced; afterwards this table can no
    // longer reach it. A layout without a header frame leaves the table with no header at all.
    if (headerView_) headerView_->setTableView(nullptr);
    headerView_ = layout.headerViewFrame
                      ? std::make_shared<TableHeaderView>(*layout.headerViewFrame)
                      : nullptr;
    if (headerView_) headerView_->setTableView(this);
    cornerView_ = layout.cornerViewFrame
                      ? std::make_shared<TableCornerView>(*layout.cornerViewFrame)
                      : nullptr;
    viewBased_ = layout.viewBased;
    rowHeight_ = layout.rowHeight;
    spacing_ = layout.intercellSpacing;
    gridMask_ = layout.gridStyleMask;
    gridColor_ = layout.gridColor;
    backgroundColor_ = layout.backgroundColor;
    rowSizeStyle_ = layout.rowSizeStyle;
    multipleSelection_ = layout.allowsMultipleSelection;
    emptySelection_ = layout.allowsEmptySelection;
    columnSelection_ = layout.allowsColumnSelection;
    columnReordering_ = layout.allowsColumnReordering;
    typeSelect_ = layout.allowsTypeSelect;
    // Tiling comes last because it computes from the columns, spacing and header set above.
    tile();
    return true;
}

void TableView::addTableColumn(std::shared_ptr<TableColumn> column) {
    if (!column) return;
    // The link is made first because the pointer is empty once it has been moved into the list.
    column->setTableView(this);
    columns_.push_back(std::move(column));
    tile();
}

// With duplicate identifiers the first column wins. The table keeps ownership of the result, and
// null means no match.
TableColumn *TableView::tableColumnWithIdentifier(const std::string &identifier) const {
    for (const auto &column : columns_) {
        if (column->identifier() == identifier) return column.get();
    }
    return nullptr;
}

// The source is held as a plain pointer and is not owned. It is asked for its row count during
// this call, so it must be ready to answer; null empties the table.
void TableView::setDataSource(TableDataSource *source) {
    dataSource_ = source;
    reloadData();
}

// Brings the table in line with its source. The row count has to be settled first, because the
// selection test, rectOfRow and rowViewAtRow all depend on it. Row views are thrown away and made
// anew, not matched to the old ones.
void TableView::reloadData() {
    rows_ = dataSource_ ? std::max(0, dataSource_->numberOfRowsInTableView(*this)) : 0;
    // Selected rows are kept by index, not by content. Going from 10 rows to 5 with {2, 4, 7}
    // selected and 7 chosen last leaves {2, 4}, and 4 becomes the last chosen. The delegate is not
    // told of this change.
    std::erase_if(selected_, [this](int row) { return row >= rows_; });
    if (!isRowSelected(lastSelected_)) lastSelected_ = selected_.empty() ? -1 : *selected_.rbegin();
    for (const auto &rowView : rowViews_) {
        // Entries may be null, since rowViewAtRow can leave gaps in the list.
        if (rowView) rowView->removeFromSuperview();
    }
    rowViews_.clear();
    tile();
    // A view-based table makes the views of all its rows here, not as they scroll into sight, so
    // the cost grows with rows times columns.
    if (viewBased_) {
        for (int row = 0; row < rows_; ++row) rowViewAtRow(row, true);
    }
    updateRowViews();
    setNeedsDisplay();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    tile();
}

void TableView::setIntercellSpacing(Size spacing) {
    spacing_ = spacing;
    tile();
}

// Rows lie without gaps from y 0, each taking its height plus the vertical spacing. With height 17
// and spacing 2, row 3 is at y 57 and is 19 high. A row out of range gives an empty rectangle,
// which callers use as their test.
Rect TableView::rectOfRow(int row) const {
    if (row < 0 || row >= rows_) return {};
    const double height = rowHeight() + intercellSpacing().height;
    return {0, row * height, bounds().width, height};
}

// The position is summed from the widths before it. With widths 100 and 50 and spacing 3, column 1
// starts at x 103 and is 53 wide.
Rect TableView::rectOfColumn(int column) const {
    if (column < 0 || column >= numberOfColumns()) return {};
    const double spacing = intercellSpacing().width;
    double x = 0;
    for (int i = 0; i < column; ++i) x += columns_[i]->width() + spacing;
    return {x, 0, columns_[column]->width() + spacing, bounds().height};
}

// The spacing belongs to the column and row rectangles and is taken off again here, half on each
// side. With the sizes used above, 3 by 2 spacing and row 3, the cell in column 1 is {104.5, 58,
// 50, 17}.
Rect TableView::frameOfCellAtColumn(int column, int row) const {
    const Rect columnRect = rectOfColumn(column);
    const Rect rowRect = rectOfRow(row);
    if (rectIsEmpty(columnRect) || rectIsEmpty(rowRect)) return {};
    const Size spacing = intercellSpacing();
    return {columnRect.x + spacing.width / 2, rowRect.y + spacing.height / 2,
            columnRect.width - spacing.width, rowRect.height - spacing.height};
}

// Looks at x only; the header view relies on this and passes y 0. The spacing after a column
// counts as part of it: with width 100 and spacing 3, x 102.9 is column 0 and x 103 is column 1. A
// point beyond the last column gives -1.
int TableView::columnAtPoint(Point point) const {
    if (point.x < 0) return -1;
    const double spacing = intercellSpacing().width;
    double x = 0;
    for (int i = 0; i < numberOfColumns(); ++i) {
        const double next = x + columns_[i]->width() + spacing;
        if (point.x < next) return i;
        x = next;
    }
    return -1;
}

int TableView::rowAtPoint(Point point) const {
    const double height = rowHeight() + intercellSpacing().height;
    // A height of zero would make the division below meaningless.
    if (point.y < 0 || height <= 0) return -1;
    const auto row = static_cast<long>(std::floor(point.y / height));
    // Points below the last row count as no row. With rows 19 high, y 56.9 is row 2 and y 57 is
    // row 3.
    return row < rows_ ? static_cast<int>(row) : -1;
}

// Gives the first row touched by the rectangle and, through last, the final one, inclusive. With
// nothing to cover it returns 0 and sets last to -1, so a loop from first to last does not run. A
// rectangle below all rows has the same effect, since first then exceeds last.
int TableView::rowsIn(const Rect &rect, int *last) const {
    const double height = rowHeight() + intercellSpacing().height;
    if (rows_ == 0 || height <= 0 || rectIsEmpty(rect)) {
        *last = -1;
        return 0;
    }
    const double top = std::max(0.0, rect.y);
    const double bottom = rect.y + rect.height;
    // With rows 19 high, a rectangle from y 19 to 57 gives rows 1 and 2. The ceiling less one
    // keeps out row 3, which only meets the rectangle's lower edge.
    const int first = static_cast<int>(std::floor(top / height));
    *last = std::min(rows_ - 1, static_cast<int>(std::ceil(bottom / height)) - 1);
    return first;
}

// The search ends at the nearest scroll view, which counts only if this table is its document. A
// table lying deeper inside some other document gets null and so does not scroll or tile that
// view.
ScrollView *TableView::enclosingScrollView() const {
    for (View *view = superview(); view != nullptr; view = view->superview()) {
        if (auto *scroll = dynamic_cast<ScrollView *>(view)) {
            return scroll->documentView().get() == this ? scroll : nullptr;
        }
    }
    return nullptr;
}

// Brings everything that depends on sizes up to date, and so is called after changes to columns,
// rows, spacing or header. The order matters: the table's frame first, then the header and row
// views measured from it, and the scroll view last.
void TableView::tile() {
    // In a scroll view the table is as wide as its columns and as high as its rows, at least
    // the clip view's size, and its header as wide; elsewhere it keeps the frame it was given.
    if (auto *clip = dynamic_cast<ClipView *>(superview())) {
        const Size spacing = intercellSpacing();
        double width = 0;
        for (const auto &column : columns_) width += column->width() + spacing.width;
        width = std::max(width, clip->bounds().width);
        // Ten rows of 19 in a clip view 300 high give 300 and not 190, so the background and
        // clicks below the last row still belong to the table.
        const double height =
            std::max(rows_ * (rowHeight() + spacing.height), clip->bounds().height);
        const Rect &frame = this->frame();
        // The frame is set only when its size differs, so tiling a table that already fits leaves
        // it alone.
        if (frame.width != width || frame.height != height) {
            setFrame({frame.x, frame.y, width, height});
        }
        if (headerView_) {
            // Only the width follows the table; the header keeps its position and height.
            const Rect &header = headerView_->frame();
            headerView_->setFrame({header.x, header.y, width, header.height});
        }
    }
    if (headerView_) headerView_->setNeedsDisplay();
    for (size_t row = 0; row < rowViews_.size(); ++row) {
        // rectOfRow takes its width from the bounds, hence this step after the table's own frame
        // is set.
        if (rowViews_[row]) rowViews_[row]->setFrame(rectOfRow(static_cast<int>(row)));
    }
    if (ScrollView *scroll = enclosingScrollView()) scroll->tile();
    setNeedsDisplay();
}

// Fills the column's shared cell for one row and returns it. The result is valid for that row only
// until the next call for the same column, so it must be used at once and not kept. View-based
// tables and positions out of range give null.
Cell *TableView::preparedCellAtColumn(int column, int row) {
    if (viewBased_ || column < 0 || column >= numberOfColumns() || row < 0 || row >= rows_) {
        return nullptr;
    }
    TableColumn &tableColumn = *columns_[column];
    Cell &cell = tableColumn.dataCell();
    cell.setControlView(this);
    if (dataSource_) setCellObjectValue(cell, dataSource_->objectValue(*this, tableColumn, row));
    cell.setHighlighted(isRowSelected(row));
    // The delegate comes last so that what it changes is not overwritten by the value or the
    // highlight.
    if (delegate_) delegate_->willDisplayCell(*this, cell, tableColumn, row);
    return &cell;
}

// Returns the row's view from the list, or makes it when asked to and the table is view-based. A
// row view gets one subview for each column for which the delegate supplies a view; columns
// without one are left blank.
TableRowView *TableView::rowViewAtRow(int row, bool makeIfNecessary) {
    if (row < 0 || row >= rows_) return nullptr;
    if (static_cast<size_t>(row) < rowViews_.size() && rowViews_[row]) return rowViews_[row].get();
    if (!makeIfNecessary || !viewBased_) return nullptr;
    std::shared_ptr<TableRowView> rowView =
        delegate_ ? delegate_->rowViewForRow(*this, row) : nullptr;
    if (!rowView) rowView = std::make_shared<TableRowView>();
    rowView->setFrame(rectOfRow(row));
    const Size spacing = intercellSpacing();
    for (int column = 0; column < numberOfColumns(); ++column) {
        std::shared_ptr<View> cellView =
            delegate_ ? delegate_->viewForTableColumn(*this, *columns_[column], row) : nullptr;
        if (!cellView) continue;
        const Rect columnRect = rectOfColumn(column);
        // The frame is in the row view's coordinates. Rows start at x 0, so the table's column
        // position serves unchanged, while y is only half the spacing and not the row's own
        // offset.
        cellView->setFrame({columnRect.x + spacing.width / 2, spacing.height / 2,
                            columnRect.width - spacing.width, rowHeight()});
        rowView->addSubview(cellView);
    }
    // Rows may be asked for in any order. Growing the list leaves null entries for rows not made
    // yet, and its readers check for them.
    if (rowViews_.size() <= static_cast<size_t>(row)) rowViews_.resize(row + 1);
    rowViews_[row] = rowView;
    addSubview(rowView);
    // A new row view takes over the present selection and style here, since updateRowViews reaches
    // only views already in the list.
    rowView->setSelected(isRowSelected(row));
    rowView->setSelectionHighlightStyle(selectionHighlightStyle());
    return rowView.get();
}

void TableView::updateRowViews() {
    const TableSelectionHighlightStyle style = selectionHighlightStyle();
    for (size_t row = 0; row < rowViews_.size(); ++row) {
        if (!rowViews_[row]) continue;
        rowViews_[row]->setSelected(isRowSelected(static_cast<int>(row)));
        rowViews_[row]->setSelectionHighlightStyle(style);
    }
}

// The one path by which clicks, arrow keys and typing select rows. Rows out of range are dropped,
// the limits on multiple and empty selection are applied, and the delegate hears of it only if the
// set of rows really changed.
void TableView::selectRowIndexes(const std::set<int> &rows, bool byExtendingSelection) {
    std::set<int> chosen;
    for (int row : rows) {
        if (row >= 0 && row < rows_) chosen.insert(row);
    }
    std::set<int> next = byExtendingSelection ? selected_ : std::set<int>{};
    next.insert(chosen.begin(), chosen.end());
    // The highest row of this call counts as the last chosen, even when higher rows were selected
    // before: adding 3 to {1, 5} makes 3 the last.
    int last = chosen.empty() ? lastSelected_ : *chosen.rbegin();
    // In single selection the newly chosen row wins over the old one. With 2 selected, extending
    // by {4, 6} first gives {2, 4, 6} and then just {6}.
    if (!allowsMultipleSelection() && next.size() > 1) {
        if (!chosen.empty()) {
            next = {last};
        } else {
            // Reached when nothing valid was chosen but several rows were still selected while
            // multiple selection is not allowed; the highest stays.
            next = {*next.rbegin()};
        }
    }
    // Where an empty selection is not allowed, a call that would clear the last rows changes
    // nothing. A table that has no selection yet may remain so.
    if (next.empty() && !allowsEmptySelection() && !selected_.empty()) return;
    // The comparison has to come before the move, which overwrites the old selection.
    const bool changed = next != selected_;
    selected_ = std::move(next);
    lastSelected_ = isRowSelected(last) ? last : (selected_.empty() ? -1 : *selected_.rbegin());
    updateRowViews();
    setNeedsDisplay();
    // The delegate is called last, when the selection and the row views already agree, so it can
    // query the table.
    if (changed && delegate_) delegate_->selectionDidChange(*this);
}

void TableView::deselectAll() {
    // Returning early also keeps the delegate from being told when there was nothing to deselect.
    if (selected_.empty() || !allowsEmptySelection()) return;
    selected_.clear();
    lastSelected_ = -1;
    updateRowViews();
    setNeedsDisplay();
    if (delegate_) delegate_->selectionDidChange(*this);
}

// With several rows selected this is the one chosen last, not the first. The highest row stands in
// if the remembered one is no longer selected.
int TableView::selectedRow() const {
    if (selected_.empty()) return -1;
    return isRowSelected(lastSelected_) ? lastSelected_ : *selected_.rbegin();
}

// Scrolls by the least amount that shows the row: up to its top edge or down to its bottom edge.
// With y 100 to 200 visible, a row from 190 to 209 moves the view to y 109. The horizontal
// position is kept.
void TableView::scrollRowToVisible(int row) {
    ScrollView *scroll = enclosingScrollView();
    const Rect rect = rectOfRow(row);
    if (scroll == nullptr || rectIsEmpty(rect)) return;
    const Rect visible = scroll->documentVisibleRect();
    if (rect.y < visible.y) {
        scroll->scrollToPoint({visible.x, rect.y});
    } else if (rect.y + rect.height > visible.y + visible.height) {
        scroll->scrollToPoint({visible.x, rect.y + rect.height - visible.height});
    }
}

// Selects the next row whose text in the first column begins with what has been typed, ignoring
// case. Keys in quick succession lengthen the text and a pause starts it afresh; without a match
// the selection stays.
void TableView::typeSelect(const std::string &characters) {
    const auto now = std::chrono::steady_clock::now();
    if (now - typedAt_ > kTypeSelectPause) typed_.clear();
    typedAt_ = now;
    typed_ += characters;
    if (columns_.empty() || rows_ == 0 || dataSource_ == nullptr) return;
    const std::string wanted = lowered(typed_);
    // A new text starts after the selected row; a longer one may stay on it.
    const int start = selectedRow() < 0 ? 0 : selectedRow() + (typed_ == characters ? 1 : 0);
    // Each row is tried once, wrapping round at the end: with 5 rows and start 3 the order is 3,
    // 4, 0, 1, 2. The remainder also handles a start one past the last row, which arises when the
    // last row is selected.
    for (int k = 0; k < rows_; ++k) {
        const int row = (start + k) % rows_;
        ObjectValue value = dataSource_->objectValue(*this, *columns_[0], row);
        const auto *text = std::get_if<std::string>(&value);
        // rfind with position 0 can match only at the beginning, which makes it a prefix test.
        // Values that are not text are passed over.
        if (text == nullptr || lowered(*text).rfind(wanted, 0) != 0) continue;
        selectRowIndexes({row}, false);
        scrollRowToVisible(row);
        return;
    }
}

// The old header is unlinked before the new one is linked. In this order, passing the header
// already in place also leaves it linked.
void TableView::setHeaderView(std::shared_ptr<TableHeaderView> header) {
    if (headerView_) headerView_->setTableView(nullptr);
    headerView_ = std::move(header);
    if (headerView_) headerView_->setTableView(this);
    tile();
}

void TableView::setCornerView(std::shared_ptr<View> corner) {
    cornerView_ = std::move(corner);
    // The corner lies outside the table's own geometry, so only the scroll view has to lay out
    // again.
    if (ScrollView *scroll = enclosingScrollView()) scroll->tile();
}

// Neither sorts nor reloads rows: it records the order, redraws the header for its indicator and
// hands the data source the previous list. An equal list does not reach the source.
void TableView::setSortDescriptors(std::vector<SortDescriptor> descriptors) {
    std::vector<SortDescriptor> old = std::move(sortDescriptors_);
    sortDescriptors_ = std::move(descriptors);
    if (headerView_) headerView_->setNeedsDisplay();
    if (old != sortDescriptors_ && dataSource_) dataSource_->sortDescriptorsDidChange(*this, old);
}

// The callback gets the index into items and the row that was clicked. An empty list turns the
// menu off, as rightMouseDown then returns early.
void TableView::setMenu(std::vector<std::string> items,
                        std::function<void(int item, int row)> chosen) {
    menuItems_ = std::move(items);
    menuChosen_ = std::move(chosen);
}

void TableView::drawContextMenuHighlightForRow(GraphicsContext &context, int row) {
    const Rect rect = rectOfRow(row);
    context.strokeRect({rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2}, kPlatformBlue, 2);
}

void TableView::setDropRow(int row) {
    // A row out of range becomes -1, which means no drop highlight.
    dropRow_ = row >= 0 && row < rows_ ? row : -1;
    setNeedsDisplay();
}

Color TableView::dropHighlightColor() const {
    return kPlatformBlue;
}

// Paints from back to front: background, selection, grid, cells, then the drop and menu outlines.
// Moving the selection after the cells would cover their text.
void TableView::drawRect(GraphicsContext &context, const Rect &dirty) {
    drawBackgroundInClipRect(context, dirty);
    if (selectionHighlightStyle() != TableSelectionHighlightStyle::None) {
        highlightSelectionInClipRect(context, dirty);
    }
    drawGridInClipRect(context, dirty);
    // In a view-based table the content is drawn by the row views, which are subviews.
    if (!viewBased_) {
        int last = -1;
        for (int row = rowsIn(dirty, &last); row <= last; ++row) drawRow(context, row, dirty);
    }
    // The row was checked when it was set, but a reload may have shortened the table since.
    if (dropRow_ >= 0 && dropRow_ < rows_) {
        const Rect rect = rectOfRow(dropRow_);
        context.strokeRect({rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2},
                           dropHighlightColor(), 2);
    }
    if (contextMenuRow_ >= 0 && contextMenuRow_ < rows_) {
        drawContextMenuHighlightForRow(context, contextMenuRow_);
    }
}

void TableView::drawBackgroundInClipRect(GraphicsContext &context, const Rect &clip) {
    context.fillRect(clip, backgroundColor());
}

// A row touching the clip is filled whole, not just its part inside the clip.
void TableView::highlightSelectionInClipRect(GraphicsContext &context, const Rect &clip) {
    for (int row : selected_) {
        const Rect rect = rectOfRow(row);
        if (!rectIsEmpty(rectIntersection(rect, clip))) context.fillRect(rect, kPlatformBlue);
    }
}

// Vertical lines run the full height of the clip, also below the last row, while horizontal ones
// appear only under existing rows. Each line takes the last unit of its column or row: width 100
// and spacing 3 put the first vertical line at x 102.
void TableView::drawGridInClipRect(GraphicsContext &context, const Rect &clip) {
    const unsigned mask = gridStyleMask();
    const Color color = gridColor();
    if ((mask & TableGrid::kSolidVertical) != 0) {
        for (int column = 0; column < numberOfColumns(); ++column) {
            const Rect rect = rectOfColumn(column);
            context.fillRect({rect.x + rect.width - 1, clip.y, 1, clip.height}, color);
        }
    }
    if ((mask & TableGrid::kSolidHorizontal) != 0) {
        int last = -1;
        for (int row = rowsIn(clip, &last); row <= last; ++row) {
            const Rect rect = rectOfRow(row);
            context.fillRect({clip.x, rect.y + rect.height - 1, clip.width, 1}, color);
        }
    }
}

void TableView::drawRow(GraphicsContext &context, int row, const Rect &clip) {
    for (int column = 0; column < numberOfColumns(); ++column) {
        const Rect frame = frameOfCellAtColumn(column, row);
        if (rectIsEmpty(rectIntersection(frame, clip))) continue;
        // The shared cell is prepared and drawn before the next one is asked for.
        if (Cell *cell = preparedCellAtColumn(column, row)) {
            context.saveState();
            // Clipping keeps long text out of the neighbouring cells. The saved state has to be
            // restored after each cell, or the clips would add up and hide the following ones.
            context.clip(frame);
            cell->drawWithFrame(context, frame, *this);
            context.restoreState();
        }
    }
}

// Handles a click in this order: note the place, turn over a check box, change the selection, then
// run the double-click action. The clicked row and column are set first so that the callbacks
// below can already rely on them.
void TableView::mouseDown(Event &event) {
    const Point point = convertPointFromView(event.locationInWindow, nullptr);
    const int column = columnAtPoint(point);
    const int row = rowAtPoint(point);
    clickedRow_ = row;
    clickedColumn_ = column;
    if (row < 0) {
        deselectAll();
        return;
    }
    // A check box in a cell turns over where it is clicked, through the data source.
    if (auto *button = dynamic_cast<ButtonCell *>(preparedCellAtColumn(column, row));
        button != nullptr && button->isEnabled() && button->buttonType() == ButtonType::Switch) {
        // On becomes 0, while Off and Mixed become 1, matching how setCellObjectValue reads
        // numbers. The cell itself is not altered; it takes the source's value when it is next
        // prepared.
        const int state = button->state() == ControlState::On ? 0 : 1;
        if (dataSource_) dataSource_->setObjectValue(*this, state, *columns_[column], row);
    }
    const bool multiple = allowsMultipleSelection();
    if (multiple && (event.modifierFlags & ModifierFlag::kCommand) != 0) {
        std::set<int> next = selected_;
        // A Command click takes a selected row out, but the last one only where an empty selection
        // is allowed. Otherwise the row is added, which changes nothing if it was selected
        // already.
        if (isRowSelected(row) && (next.size() > 1 || allowsEmptySelection())) {
            next.erase(row);
            selectRowIndexes(next, false);
        } else {
            selectRowIndexes({row}, true);
        }
    } else if (multiple && (event.modifierFlags & ModifierFlag::kShift) != 0 &&
               selectedRow() >= 0) {
        // A Shift click adds all rows between the last chosen row and this one to the selection,
        // in either direction.
        std::set<int> range;
        for (int r = std::min(row, selectedRow()); r <= std::max(row, selectedRow()); ++r) {
            range.insert(r);
        }
        selectRowIndexes(range, true);
        // selectRowIndexes takes the highest row as the last chosen, so an upward range needs
        // this: from row 5 to a click on 2 it would be 5, but the next range should start from 2.
        lastSelected_ = row;
    } else {
        selectRowIndexes({row}, false);
    }
    if (event.clickCount == 2 && doubleAction_) doubleAction_(*this);
}

// Shows the menu for the row under the pointer and leaves the selection alone. The clicked row and
// column are recorded even if no menu opens.
void TableView::rightMouseDown(Event &event) {
    const Point point = convertPointFromView(event.locationInWindow, nullptr);
    const int row = rowAtPoint(point);
    clickedRow_ = row;
    clickedColumn_ = columnAtPoint(point);
    Application &application = Application::shared();
    if (row < 0 || menuItems_.empty() || window() == nullptr || !application.isStarted()) return;
    contextMenuRow_ = row;
    // Draws now instead of waiting for the next redraw, so that the row's outline is visible while
    // the call below waits for a choice.
    display();
    std::optional<int> chosen = application.backend().popUpMenu(
        *window(), menuItems_, convertRectToView(rectOfRow(row), nullptr), -1);
    // The outline is withdrawn before the callback runs, and also when nothing was chosen.
    contextMenuRow_ = -1;
    setNeedsDisplay();
    if (chosen && menuChosen_) menuChosen_(*chosen, row);
}

// Arrow keys move a single selection, type-select takes text, and the rest goes to View.
void TableView::keyDown(Event &event) {
    if (event.keyCode == KeyCode::kDownArrow || event.keyCode == KeyCode::kUpArrow) {
        const int current = selectedRow();
        int row = event.keyCode == KeyCode::kDownArrow ? current + 1 : current - 1;
        // Without a selection both arrows go to the first row.
        if (current < 0) row = 0;
        if (row >= 0 && row < rows_) {
            selectRowIndexes({row}, false);
            scrollRowToVisible(row);
        }
        // The arrow is used up even at either end of the table, where the selection does not move.
        return;
    }
    if (allowsTypeSelect() && typesText(event)) {
        typeSelect(event.characters);
        return;
    }
    View::keyDown(event);
}

}  // namespace platform::ui
