/*
 * zq_table_parts.cpp: the parts of the skinned tables.
 *
 *   Row views         ZQTableRowView::drawSelectionInRect
 *   Header cells      ZQTableHeaderCell: drawInRect, drawCheckAll, drawWithFrame (the sort
 *                     indicator of the primary column), drawSortIndicatorWithFrame
 *   Corner            ZQTableCornerView::drawRect
 *   Link cells        ZQLinkedTextFieldCell: setAction, sendAction, drawWithFrame
 */
#include <cmath>

#include "skin_drawing.h"
#include "vq/zq_color.h"
#include "vq/zq_tables.h"

namespace vq {

namespace ui = platform::ui;

namespace {

// The header's separator at the right of the rectangle, in the platform's grey.
void drawSeparator(ui::GraphicsContext &context, const ui::Rect &r) {
    // The line stops one unit short of the top and bottom: in a rectangle of 100 by 25 at the
    // origin it stands at x 99, from y 1 to 24.
    context.fillRect({r.x + r.width - 1, r.y + 1, 1, r.height - 2}, ui::Color::gray());
}

}  // namespace

void ZQTableRowView::drawSelectionInRect(ui::GraphicsContext &context, const ui::Rect &) {
    const ui::Rect &b = bounds();
    // The half unit centres the one-unit outline inside a pixel row when the bounds are whole
    // numbers: an edge at 2.5 covers 2 to 3 and stays sharp at a scale of one.
    const ui::Rect inset{b.x + 2.5, b.y + 2.5, b.width - 5, b.height - 5};
    context.fillRoundedRect(inset, 6, 6, ui::Color::calibratedWhite(0.42, 1.0));
    context.strokeRoundedRect(inset, 6, 6, ui::Color::calibratedWhite(0.25, 1.0), 1.0);
}

void ZQTableHeaderCell::drawInRect(ui::GraphicsContext &context, const ui::Rect &frame,
                                   ui::View &view) {
    context.fillRect(frame, ZQColor::columnHeaderBackgroundColor());
    drawSeparator(context, frame);
    // The title "check" is a marker and is not shown as text: such a column gets the check-all box
    // instead.
    if (title() == "check") {
        drawCheckAll(context, frame, view);
        return;
    }
    // The colour and font are set on a local value, so the cell's stored string keeps its own
    // attributes.
    ui::AttributedString value = attributedStringValue();
    value.attributes.foregroundColor = ZQColor::columnHeaderForegroundColor();
    value.attributes.font = font();
    context.drawAttributedString(value, {frame.x + 4, frame.y + 4, frame.width - 8, frame.height});
}

// The box is worked out from the column's data cells at each draw and the header stores no state
// for it, so it is right only after the header has been redrawn. The cost grows with the rows, as
// a column that is all on or all off is read to its end.
void ZQTableHeaderCell::drawCheckAll(ui::GraphicsContext &context, const ui::Rect &frame,
                                     ui::View &view) {
    auto *header = dynamic_cast<ui::TableHeaderView *>(&view);
    ui::TableView *table = header ? header->tableView() : nullptr;
    if (table == nullptr) return;
    // The cell does not know its own column, so the column is looked up from the corner of the
    // frame being drawn.
    const int column = header->columnAtPoint({frame.x, frame.y});
    // Every row is read until both an on and an off row have been seen.
    bool someOn = false, someOff = false;
    for (int row = 0; row < table->numberOfRows() && !(someOn && someOff); ++row) {
        ui::Cell *cell = table->preparedCellAtColumn(column, row);
        // A missing cell, or one in any state other than On, counts as off. Rows of on, off, on
        // stop the loop after the second.
        if (cell != nullptr && cell->state() == ui::ControlState::On) {
            someOn = true;
        } else {
            someOff = true;
        }
    }
    // An empty table leaves both flags false and so shows the plain unchecked box.
    const bool mixed = someOn && someOff;
    const char *name =
        someOn && !someOff ? ZQTableImages::kCheckboxChecked : ZQTableImages::kCheckboxUnchecked;
    std::shared_ptr<const platform::raster::Image> image = ui::imageNamed(name);
    if (!image) return;
    const double w = image->width(), h = image->height();
    // Truncating keeps the image on whole coordinates: an image 16 wide in a frame 25 wide at x 0
    // gives 4.5, drawn at 4.
    const double x = std::trunc((frame.width - w) / 2 + frame.x);
    const double y = std::trunc((frame.height - h) / 2 + frame.y);
    ui::drawImagePlainly(context, *image, {x, y, w, h});
    // The mixed state is the unchecked box with a gradient patch over it, 4 in from each side: a
    // 16 by 16 box gets a patch of 8 by 8.
    if (mixed) {
        context.fillGradient({x + 4, y + 4, w - 8, h - 8}, ui::Color::lightGray(),
                             ui::Color::gray(), 45);
    }
}

// Draws the header and then the sort triangle on top of it. The triangle needs a table, a column
// that owns this cell, a value binding with a key path and at least one sort descriptor. If one of
// these is missing, the plain header stands. Only the first descriptor is looked at.
void ZQTableHeaderCell::drawWithFrame(ui::GraphicsContext &context, const ui::Rect &frame,
                                      ui::View &view) {
    drawInRect(context, frame, view);
    auto *header = dynamic_cast<ui::TableHeaderView *>(&view);
    ui::TableView *table = header ? header->tableView() : nullptr;
    if (table == nullptr) return;
    const ui::TableColumn *column = nullptr;
    for (const auto &candidate : table->tableColumns()) {
        // The owning column is found by the cell's address, so two columns with equal titles are
        // not confused.
        if (&candidate->headerCell() == this) {
            column = candidate.get();
            break;
        }
    }
    if (column == nullptr) return;
    const auto &binding = column->infoForValueBinding();
    if (!binding || !binding->observedKeyPath) return;
    if (table->sortDescriptors().empty()) return;
    const ui::SortDescriptor &first = table->sortDescriptors().front();
    const std::string &path = *binding->observedKeyPath;
    // The leading dot makes the key match a whole last part of the path: "name" matches
    // "items.name" but not "items.surname", nor a path that is just "name". The size test comes
    // first because the unsigned subtraction would wrap on a shorter path.
    const std::string suffix = "." + first.key;
    const bool primary = path.size() >= suffix.size() &&
                         path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    drawSortIndicatorWithFrame(context, frame, view, first.ascending, primary ? 0 : -1);
}

void ZQTableHeaderCell::drawSortIndicatorWithFrame(ui::GraphicsContext &context, const ui::Rect &f,
                                                   ui::View &, bool ascending, int priority) {
    // The triangle is 8 wide and leaves 4 free at the right: in a header 100 wide it runs from 88
    // to 96.
    const double x0 = f.x + f.width - 12;
    std::vector<ui::Point> triangle;
    // One form is measured from the bottom and the other from the top. At a height of 25 both fill
    // y 10 to 15: ascending has its base at 15 and its tip at 10, descending the reverse.
    if (ascending) {
        triangle = {{x0, f.y + f.height - 10},
                    {x0 + 4, f.y + f.height - 15},
                    {x0 + 8, f.y + f.height - 10}};
    } else {
        triangle = {{x0, f.y + 10}, {x0 + 4, f.y + 15}, {x0 + 8, f.y + 10}};
    }
    // A priority other than 0 paints in the clear colour, so the triangle of a secondary column
    // does not show.
    context.fillPolygon(
        triangle, priority == 0 ? ZQColor::columnHeaderForegroundColor() : ui::Color::clear());
}

void ZQTableCornerView::drawRect(ui::GraphicsContext &context, const ui::Rect &dirty) {
    context.fillRect(dirty, ZQColor::columnHeaderBackgroundColor());
    drawSeparator(context, dirty);
}

ZQLinkedTextFieldCell::ZQLinkedTextFieldCell() {
    setEditable(false);
    setDrawsBackground(false);
}

// The cell shares ownership of the target, which therefore lives at least until the action is
// replaced or the cell goes away.
void ZQLinkedTextFieldCell::setAction(std::string action, std::shared_ptr<void> target,
                                      Perform perform) {
    action_ = std::move(action);
    target_ = std::move(target);
    perform_ = std::move(perform);
}

void ZQLinkedTextFieldCell::sendAction() {
    // Without a function the call does nothing. The target is handed over as a bare pointer and is
    // null when none was set, so the function must allow for that.
    if (perform_) perform_(target_.get(), *this);
}

void ZQLinkedTextFieldCell::drawWithFrame(ui::GraphicsContext &context, const ui::Rect &frame,
                                          ui::View &) {
    ui::TextAttributes attributes;
    attributes.font = font();
    attributes.foregroundColor = ui::Color::deviceRGB(168.0 / 255, 208.0 / 255, 1.0, 1.0);
    attributes.underlineStyle = ui::UnderlineStyle::Single;
    ui::ParagraphStyle style;
    style.alignment = ui::TextAlignment::Left;
    style.lineBreakMode = ui::LineBreakMode::TruncatingTail;
    attributes.paragraphStyle = style;
    // The height is measured with the same attributes that draw the text, or the centring would
    // drift: text 15 high in a frame 25 high starts 5 down.
    const double height = ui::sizeWithAttributes(title(), attributes).height;
    context.drawText(title(), {frame.x, frame.y + (frame.height - height) / 2, frame.width, height},
                     attributes);
}

}  // namespace vq
