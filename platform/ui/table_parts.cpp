/*
 * table_parts.cpp: what a table is made of, apart from the table itself.
 *
 *   Values            setCellObjectValue
 *   Header cells      TableHeaderCell: attributed title, drawWithFrame, drawInRect,
 *                     drawSortIndicatorWithFrame
 *   Columns           TableColumn
 *   Header, corner    TableHeaderView (columnAtPoint, headerRectOfColumn, drawRect, sorting
 *                     clicks), TableCornerView
 *   Row views         TableRowView
 *   Data              the defaults of TableDataSource and TableDelegate
 */
#include <string>

#include "platform/ui_table_view.h"

namespace platform::ui {
namespace {

// The platform's header: a light grey face, a grey separator at the right, black titles.
const Color kHeaderFace = Color::deviceRGB(0.85, 0.85, 0.85, 1.0);

// The separator is one unit wide and stops one unit short of the top and bottom: for a frame {0,
// 0, 100, 17} it fills {99, 1, 1, 15}.
void drawHeaderFace(GraphicsContext &context, const Rect &frame) {
    context.fillRect(frame, kHeaderFace);
    context.fillRect({frame.x + frame.width - 1, frame.y + 1, 1, frame.height - 2}, Color::gray());
}

}  // namespace

// A column has one data cell that serves all its rows, so each branch must write something. A
// value that is neither text nor a number clears the cell to Off or an empty title; without that
// the previous row's content would show again. Text goes to the title even in a button cell, while
// a number sets a button's state and becomes decimal digits in other cells.
void setCellObjectValue(Cell &cell, const ObjectValue &value) {
    if (const auto *text = std::get_if<std::string>(&value)) {
        cell.setTitle(*text);
    } else if (const auto *number = std::get_if<int>(&value)) {
        if (dynamic_cast<ButtonCell *>(&cell) != nullptr) {
            // The sign alone decides: 3 gives On, 0 gives Off and -1 gives Mixed.
            cell.setState(*number > 0 ? ControlState::On
                                      : (*number < 0 ? ControlState::Mixed : ControlState::Off));
        } else {
            cell.setTitle(std::to_string(*number));
        }
    } else if (dynamic_cast<ButtonCell *>(&cell) != nullptr) {
        cell.setState(ControlState::Off);
    } else {
        cell.setTitle({});
    }
}

AttributedString TableHeaderCell::attributedStringValue() const {
    AttributedString value{title(), attributes_};
    // The cell's own font replaces whatever font the stored attributes hold, so a later setFont
    // takes effect here.
    value.attributes.font = font();
    return value;
}

void TableHeaderCell::setAttributedStringValue(const AttributedString &value) {
    attributes_ = value.attributes;
    // A value without a font leaves the cell's font as it was, and attributedStringValue then
    // reports that font.
    if (value.attributes.font) setFont(*value.attributes.font);
    setTitle(value.string);
}

// The cell does not know its column, so it looks for itself among the table's columns by address.
// Just the first sort descriptor gets an indicator, and only if this column's prototype has the
// same key. In a view that is not a header view, or one without a table, the cell draws its face
// and title alone.
void TableHeaderCell::drawWithFrame(GraphicsContext &context, const Rect &frame, View &view) {
    drawInRect(context, frame, view);
    auto *header = dynamic_cast<TableHeaderView *>(&view);
    TableView *table = header ? header->tableView() : nullptr;
    if (table == nullptr || table->sortDescriptors().empty()) return;
    for (const auto &column : table->tableColumns()) {
        if (&column->headerCell() != this) continue;
        const SortDescriptor &first = table->sortDescriptors().front();
        const auto &prototype = column->sortDescriptorPrototype();
        if (prototype && prototype->key == first.key) {
            drawSortIndicatorWithFrame(context, frame, view, first.ascending, 0);
        }
        return;
    }
}

void TableHeaderCell::drawInRect(GraphicsContext &context, const Rect &frame, View &) {
    drawHeaderFace(context, frame);
    AttributedString value = attributedStringValue();
    // The default colour goes into the local copy; attributes_ stays without one.
    if (!value.attributes.foregroundColor) value.attributes.foregroundColor = Color::black();
    context.drawAttributedString(value, {frame.x + 4, frame.y + 2, frame.width - 8, frame.height});
}

void TableHeaderCell::drawSortIndicatorWithFrame(GraphicsContext &context, const Rect &frame,
                                                 View &, bool ascending, int priority) {
    if (priority < 0) return;
    // The triangle is 8 wide and ends 5 short of the right edge. In a frame from x 0 with width
    // 100 its corners lie at 87 and 95 and its tip at 91.
    const double x0 = frame.x + frame.width - 13;
    const double middle = frame.y + frame.height / 2;
    if (ascending) {
        context.fillPolygon({{x0, middle + 2}, {x0 + 4, middle - 3}, {x0 + 8, middle + 2}},
                            Color::darkGray());
    } else {
        context.fillPolygon({{x0, middle - 2}, {x0 + 4, middle + 3}, {x0 + 8, middle - 2}},
                            Color::darkGray());
    }
}

// The data cell starts as a read-only text cell without a background of its own, since the table
// paints the selection first and the cells over it. The static_cast holds because the initialiser
// has just made that very type.
TableColumn::TableColumn(std::string identifier, double width)
    : identifier_(std::move(identifier)),
      width_(width),
      headerCell_(std::make_unique<TableHeaderCell>()),
      dataCell_(std::make_unique<TextFieldCell>()) {
    auto &text = static_cast<TextFieldCell &>(*dataCell_);
    text.setEditable(false);
    text.setDrawsBackground(false);
}

TableColumn::~TableColumn() = default;

void TableColumn::setWidth(double width) {
    width_ = width;
    // A column that is not in a table has nothing to lay out. The table sets this pointer when it
    // takes the column and clears it when it goes away.
    if (table_) table_->tile();
}

void TableColumn::setHeaderCell(std::unique_ptr<TableHeaderCell> cell) {
    // A null cell is ignored, because headerCell() is used as a reference and must have an object
    // behind it.
    if (cell) headerCell_ = std::move(cell);
}

void TableColumn::setDataCell(std::unique_ptr<Cell> cell) {
    if (cell) dataCell_ = std::move(cell);
}

// The caller becomes the owner of the cell. A new text cell takes its place at once, so the column
// is not left without one.
std::unique_ptr<Cell> TableColumn::takeDataCell() {
    std::unique_ptr<Cell> taken = std::move(dataCell_);
    dataCell_ = std::make_unique<TextFieldCell>();
    return taken;
}

TableHeaderView::TableHeaderView(const Rect &frame) : View(frame) {}

// The height is tested against the header's own bounds, with the lower edge outside. The x goes to
// the table unchanged, so header and table must share their horizontal coordinates.
int TableHeaderView::columnAtPoint(Point point) const {
    if (table_ == nullptr || point.y < bounds().y || point.y >= bounds().y + bounds().height) {
        return -1;
    }
    return table_->columnAtPoint({point.x, 0});
}

// The horizontal extent comes from the table, which keeps titles above their columns; the height
// is the header's. A column out of range gives an empty rectangle.
Rect TableHeaderView::headerRectOfColumn(int column) const {
    if (table_ == nullptr) return {};
    Rect rect = table_->rectOfColumn(column);
    if (rectIsEmpty(rect)) return {};
    return {rect.x, 0, rect.width, bounds().height};
}

void TableHeaderView::drawRect(GraphicsContext &context, const Rect &dirty) {
    // The face is filled first so that the stretch beyond the last column is grey too.
    context.fillRect(dirty, kHeaderFace);
    if (table_ == nullptr) return;
    for (int i = 0; i < table_->numberOfColumns(); ++i) {
        Rect rect = headerRectOfColumn(i);
        if (rectIsEmpty(rectIntersection(rect, dirty))) continue;
        table_->tableColumns()[i]->headerCell().drawWithFrame(context, rect, *this);
    }
}

// A click puts the column's key first in the sort order and keeps the other keys behind it. From
// [name up, size up], a click on size gives [size up, name up], and a second click gives [size
// down, name up]. Only a key that is already first has its direction turned over; otherwise the
// prototype's direction is used.
void TableHeaderView::mouseDown(Event &event) {
    int column = columnAtPoint(convertPointFromView(event.locationInWindow, nullptr));
    // This also covers a header without a table, for which columnAtPoint returns -1, so table_ can
    // be used below.
    if (column < 0) return;
    const auto &prototype = table_->tableColumns()[column]->sortDescriptorPrototype();
    if (!prototype) return;
    std::vector<SortDescriptor> descriptors = table_->sortDescriptors();
    SortDescriptor first = *prototype;
    if (!descriptors.empty() && descriptors.front().key == first.key) {
        first.ascending = !descriptors.front().ascending;
    }
    // The key's old entry has to go before the new one is inserted, or it would stand in the list
    // twice.
    std::erase_if(descriptors, [&](const SortDescriptor &d) { return d.key == first.key; });
    descriptors.insert(descriptors.begin(), first);
    table_->setSortDescriptors(std::move(descriptors));
}

void TableCornerView::drawRect(GraphicsContext &context, const Rect &dirty) {
    drawHeaderFace(context, rectIntersection(bounds(), dirty));
}

void TableRowView::setSelected(bool selected) {
    // The table's updateRowViews calls this for all its row views on a selection change; the early
    // return limits redrawing to the rows that changed.
    if (selected_ == selected) return;
    selected_ = selected;
    setNeedsDisplay();
}

void TableRowView::drawRect(GraphicsContext &context, const Rect &dirty) {
    if (selected_ && style_ != TableSelectionHighlightStyle::None) {
        drawSelectionInRect(context, dirty);
    }
}

void TableRowView::drawSelectionInRect(GraphicsContext &context, const Rect &) {
    context.fillRect(bounds(), Color::deviceRGB(0.22, 0.46, 0.84, 1.0));
}

TableDataSource::~TableDataSource() = default;
// A source that does not override this ignores edits, such as a click on a check box cell.
void TableDataSource::setObjectValue(TableView &, const ObjectValue &, const TableColumn &, int) {}
void TableDataSource::sortDescriptorsDidChange(TableView &, const std::vector<SortDescriptor> &) {}

TableDelegate::~TableDelegate() = default;
void TableDelegate::willDisplayCell(TableView &, Cell &, const TableColumn &, int) {}
// Null makes the table use a plain TableRowView for the row.
std::shared_ptr<TableRowView> TableDelegate::rowViewForRow(TableView &, int) {
    return nullptr;
}
// Null leaves this column without a view in the row.
std::shared_ptr<View> TableDelegate::viewForTableColumn(TableView &, const TableColumn &, int) {
    return nullptr;
}
void TableDelegate::selectionDidChange(TableView &) {}

}  // namespace platform::ui
