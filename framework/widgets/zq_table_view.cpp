/*
 * zq_table_view.cpp: the skinned tables.
 *
 *   ZQTableView       initWithLayout (the skinned header and corner), drawBackgroundInClipRect,
 *                     backgroundColor, drawContextMenuHighlightForRow, selectionHighlightStyle,
 *                     mouseDown (link cells), keyDown (begin-edit and delete keys)
 *   ZQTableView2      updateTrackingAreas, mouseMoved, mouseEntered, mouseExited,
 *                     drawBackgroundInClipRect (strips, cell backgrounds, two-tone selection),
 *                     mouseDown (callback), resetCursorRects, acceptsFirstResponder
 */
#include "skin_drawing.h"
#include "vq/zq_color.h"
#include "vq/zq_tables.h"

namespace vq {

namespace ui = platform::ui;

namespace {

// The header's height in the skin.
constexpr double kSkinnedHeaderHeight = 25;

// The strip of a background-drawing column and the frame of a selected row: the palette's
// numbers divided by 256.
const ui::Color kColumnStrip = ui::Color::deviceRGB(96.0 / 256, 96.0 / 256, 96.0 / 256, 1.0);
const ui::Color kSelectionFrame = ui::Color::deviceRGB(40.0 / 256, 120.0 / 256, 176.0 / 256, 1.0);

}  // namespace

// The base layout runs first, because the steps below restyle the corner, header and columns it
// leaves behind. When it fails, nothing is restyled and the caller gets false.
bool ZQTableView::initWithLayout(const ui::TableLayout &layout) {
    if (!ui::TableView::initWithLayout(layout)) return false;
    // The old corner's frame is read before the corner is replaced, and an empty one serves when
    // there was none.
    const Rect cornerFrame = cornerView() ? cornerView()->frame() : Rect{};
    setCornerView(std::make_shared<ZQTableCornerView>(cornerFrame));
    if (const auto &header = headerView()) {
        Rect frame = header->frame();
        frame.height = kSkinnedHeaderHeight;
        header->setFrame(frame);
    }
    for (const auto &column : tableColumns()) {
        // This refers to the cell still held by the column, so its text and font are copied before
        // the new cell takes its place.
        const ui::TableHeaderCell &old = column->headerCell();
        auto cell = std::make_unique<ZQTableHeaderCell>();
        cell->setAttributedStringValue(old.attributedStringValue());
        cell->setFont(old.font());
        column->setHeaderCell(std::move(cell));
        if (auto *text = dynamic_cast<ui::TextFieldCell *>(&column->dataCell())) {
            text->setTextColor(Color::white());
            // The same cell is taken out and put back, so the column's setter runs again after the
            // colour change.
            column->setDataCell(column->takeDataCell());
        }
    }
    // The header's height has changed, so the table's parts are laid out again.
    tile();
    return true;
}

void ZQTableView::drawBackgroundInClipRect(GraphicsContext &context, const Rect &clip) {
    ui::TableView::drawBackgroundInClipRect(context, clip);
    // The row is -1 when nothing is selected. The fill comes after the base background, which
    // would otherwise cover it.
    const int row = selectedRow();
    if (row >= 0) context.fillRect(rectOfRow(row), ZQColor::selectionBackgroundColor());
}

ui::Color ZQTableView::backgroundColor() const {
    return ZQColor::backgroundColor();
}

void ZQTableView::drawContextMenuHighlightForRow(GraphicsContext &context, int row) {
    const Rect r = rectOfRow(row);
    // The skin is inset by 1 at the left, right and top and by 2 at the bottom: a row of 200 by 20
    // gets 198 by 17.
    skin::drawSkin(context, ZQTableImages::kContextMenuRow,
                   {r.x + 1, r.y + 1, r.width - 2, r.height - 3});
}

ui::TableSelectionHighlightStyle ZQTableView::selectionHighlightStyle() const {
    // Only existing row views are asked for; none is made here.
    if (numberOfRows() == 0 || const_cast<ZQTableView *>(this)->rowViewAtRow(0, false) == nullptr) {
        // A table without row views paints its selection in drawBackgroundInClipRect, so the
        // platform's own highlight is turned off for it.
        return ui::TableSelectionHighlightStyle::None;
    }
    return ui::TableView::selectionHighlightStyle();
}

void ZQTableView::mouseDown(Event &event) {
    // The cell is worked out before the base class handles the click, so it is the one that was
    // pressed even if that handling moves or changes the rows.
    const ui::Point point = convertPointFromView(event.locationInWindow, nullptr);
    const int column = columnAtPoint(point);
    const int row = rowAtPoint(point);
    ui::TableView::mouseDown(event);
    setNeedsDisplay();
    // Link cells are served only in tables without row views, and only for a press on a real cell:
    // the column or row is negative outside them.
    if (numberOfRows() > 0 && rowViewAtRow(0, false) != nullptr) return;
    if (column < 0 || row < 0) return;
    if (auto *link = dynamic_cast<ZQLinkedTextFieldCell *>(preparedCellAtColumn(column, row))) {
        // The row is selected first, replacing the old selection, so that the link's function
        // already finds its row selected.
        selectRowIndexes({row}, false);
        link->sendAction();
    }
}

// The edit and delete callbacks do not use up the key: the base class receives the same event
// afterwards, with the table in whatever state the callback left it.
void ZQTableView::keyDown(Event &event) {
    switch (event.keyCode) {
        case ui::KeyCode::kReturn:
        case ui::KeyCode::kKeypadEnter:
        case ui::KeyCode::kF2:
            beginEdit_.call();
            break;
        case ui::KeyCode::kDelete:
        case ui::KeyCode::kForwardDelete:
            delete_.call();
            break;
        default:
            break;
    }
    ui::TableView::keyDown(event);
}

void ZQTableView2::updateTrackingAreas() {
    ZQTableView::updateTrackingAreas();
    // The old area goes before the new one is added, or the pointer would be reported once for
    // each area that had piled up.
    if (trackingArea_) removeTrackingArea(trackingArea_.get());
    constexpr unsigned kOptions =
        ui::TrackingOption::kMouseEnteredAndExited | ui::TrackingOption::kMouseMoved |
        ui::TrackingOption::kActiveInKeyWindow | ui::TrackingOption::kInVisibleRect;
    trackingArea_ = std::make_shared<ui::TrackingArea>(bounds(), kOptions, this);
    addTrackingArea(trackingArea_);
    // The remembered frame belongs to the earlier geometry, so the next move starts without a
    // previous cell.
    beforeRect_ = {};
}

// Redraws the cell under the pointer and the one it came from, so cells that draw by pointer
// position stay current without a redraw of the whole table. Moves outside the cells change
// nothing, and the last cell stays remembered.
void ZQTableView2::mouseMoved(Event &event) {
    const ui::Point point = convertPointFromView(event.locationInWindow, nullptr);
    const int column = columnAtPoint(point);
    if (column < 0) return;
    const int row = rowAtPoint(point);
    if (row < 0) return;
    if (preparedCellAtColumn(column, row) == nullptr) return;
    const Rect frame = frameOfCellAtColumn(column, row);
    if (frame == Rect{}) return;
    displayRect(frame);
    // Going from cell A to cell B redraws B, then A, and remembers B. A move inside B redraws B
    // alone. An empty rectangle means there is no previous cell.
    if (beforeRect_ != Rect{} && beforeRect_ != frame) displayRect(beforeRect_);
    beforeRect_ = frame;
}

void ZQTableView2::mouseEntered(Event &) {
    display();
}

void ZQTableView2::mouseExited(Event &) {
    display();
}

// The layers go from back to front: the base background, column strips, cell backgrounds, then the
// selection. The base class has already filled the selected row, but strips and cells may cover
// it, so the selection is painted again at the end.
void ZQTableView2::drawBackgroundInClipRect(GraphicsContext &context, const Rect &clip) {
    ZQTableView::drawBackgroundInClipRect(context, clip);
    const Size spacing = intercellSpacing();
    const Rect &tableFrame = frame();
    // Rows wholly outside the clip rectangle would fill nothing that shows.
    const double rowPitch = rowHeight() + spacing.height;
    // With rows of 20 and a spacing of 2 the pitch is 22, so a clip from y 100 to 150 gives 98 /
    // 22 = 4 and 152 / 22 = 6, rows 4 to 6. The extra spacing takes in cell fills that reach into
    // the gaps, and the limits keep both ends inside the table. The division counts on rows of
    // equal height.
    const int firstRow = std::max(0, static_cast<int>((clip.y - spacing.height) / rowPitch));
    const int lastRow = std::min(
        numberOfRows() - 1, static_cast<int>((clip.y + clip.height + spacing.height) / rowPitch));
    for (int j = 0; j < numberOfColumns(); ++j) {
        const ui::TableColumn &column = *tableColumns()[j];
        auto *text = dynamic_cast<ui::TextFieldCell *>(&column.dataCell());
        if (text != nullptr && text->drawsBackground()) {
            context.fillRect({tableFrame.x - spacing.width / 2, tableFrame.y,
                              column.width() + spacing.width, tableFrame.height},
                             kColumnStrip);
        }
        for (int k = firstRow; k <= lastRow; ++k) {
            // The cell is prepared again for each row, as its background may differ from row to
            // row. A missing cell fails the cast and is skipped.
            auto *cell = dynamic_cast<ui::TextFieldCell *>(preparedCellAtColumn(j, k));
            if (cell == nullptr || !cell->drawsBackground()) continue;
            const Rect f = frameOfCellAtColumn(j, k);
            // Each fill grows by half the spacing on every side so that neighbours meet: with a
            // spacing of 4 by 2, a cell of 50 by 20 fills 54 by 22.
            context.fillRect({f.x - spacing.width / 2, f.y - spacing.height / 2,
                              f.width + spacing.width, f.height + spacing.height},
                             cell->backgroundColor());
        }
    }
    for (int row : selectedRowIndexes()) {
        Rect r = rectOfRow(row);
        // The last unit stays free so that adjoining selected rows remain apart. A row of 200 by
        // 20 gets a frame 19 high and an inner fill of 198 by 17.
        r.height -= 1;
        context.fillRect(r, kSelectionFrame);
        context.fillRect({r.x + 1, r.y + 1, r.width - 2, r.height - 2},
                         ZQColor::selectionBackgroundColor());
    }
}

void ZQTableView2::mouseDown(Event &event) {
    // The base class goes first, so selection and link actions are done when the callback runs. A
    // callback whose target is gone or was not set is skipped.
    ZQTableView::mouseDown(event);
    if (mouseDown_.isSet() && mouseDown_.target()) mouseDown_.call(&event);
}

void ZQTableView2::resetCursorRects() {
    for (int j = 0; j < numberOfColumns(); ++j) {
        // Only columns whose data cell is a button get the hand cursor.
        if (dynamic_cast<ui::ButtonCell *>(&tableColumns()[j]->dataCell()) == nullptr) continue;
        for (int k = 0; k < numberOfRows(); ++k) {
            ui::Cell *cell = preparedCellAtColumn(j, k);
            if (cell == nullptr || !cell->image()) continue;
            const double w = cell->image()->width(), h = cell->image()->height();
            const Rect f = frameOfCellAtColumn(j, k);
            // The hand covers just the centred image, not the cell: a 16 by 16 image in a cell of
            // 40 by 20 gets a rectangle 12 in and 2 down.
            addCursorRect({f.x + (f.width - w) / 2, f.y + (f.height - h) / 2, w, h},
                          ui::Cursor::PointingHand);
        }
    }
}

bool ZQTableView2::acceptsFirstResponder() {
    // Text still being composed in an input method is ended in both the field and its input
    // context before the table takes the focus, or the composition could stay open in a field that
    // no longer has it. The table accepts the focus in either case.
    if (ui::TextField *client = ui::currentInputClient(); client && client->hasMarkedText()) {
        client->unmarkText();
        client->inputContext().discardMarkedText();
    }
    return true;
}

}  // namespace vq
