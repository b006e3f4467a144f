/*
 * vq/zq_tables.h: the skinned tables and scrolling of the dark skin.
 *
 *   Images            ZQTableImages: the named images of the tables and scrollers
 *   Tables            ZQTableView: fixed metrics, its own selection fill, link cells, the
 *                     begin-edit and delete keys' callbacks, the skinned header and corner
 *                     when loaded from a layout
 *                     ZQTableView2: redraws the cell under the mouse, paints cell
 *                     backgrounds and a two-tone selection, a pointing hand over button-cell
 *                     images, a mouse-down callback
 *   Parts             ZQTableRowView, ZQTableHeaderCell (check-all box, sort indicator),
 *                     ZQTableCornerView, ZQLinkedTextFieldCell
 *   Scrolling         ZQScrollView, ZQScroller
 *
 * Callbacks are called at once on the calling thread (vq/zq_callback.h). A named image the
 * resources lack draws nothing; the rest of the drawing goes on.
 */
#ifndef VQ_ZQ_TABLES_H
#define VQ_ZQ_TABLES_H

#include <functional>
#include <memory>
#include <string>

#include "platform/ui_controls.h"
#include "platform/ui_scroll_view.h"
#include "platform/ui_table_view.h"
#include "vq/export.h"
#include "vq/zq_callback.h"

namespace vq {

/* The skin images of the tables and scrollers. */
namespace ZQTableImages {
inline constexpr const char *kContextMenuRow = "bt_librarycursol_focused";
inline constexpr const char *kCheckboxChecked = "checkbox_checked";
inline constexpr const char *kCheckboxUnchecked = "checkbox_unchecked";
inline constexpr const char *kScrollerKnob = "sb_body_vertical";
inline constexpr const char *kScrollerSlotHorizontal = "sb_bg_horizontal";
inline constexpr const char *kScrollerSlotVertical = "sb_bg_vertical";
}  // namespace ZQTableImages

/*
 * ZQTableView: a table with fixed answers whatever was set or loaded: no column reordering,
 * grid mask 3 in the platform's grey, the palette's background, row size style custom,
 * spacing 4 x 4, rows 21 points high, no multiple, empty or column selection, type select on,
 * the drop-target row outlined in white.
 *   (1) Loaded from a layout (initWithLayout), after the layer's loading: a ZQTableCornerView
 *       with the old corner view's frame (the zero rectangle without one) becomes the corner
 *       view; the header view becomes 25 points high; each column gets a ZQTableHeaderCell
 *       with the old cell's attributed title and font; text field data cells get white text.
 *       A table made in code keeps the layer's corner view, header height and header cells.
 *   (2) The selected row is filled with the palette's selection background over the
 *       background; selectionHighlightStyle is None (-1) without rows or without a row view
 *       for row 0 (always so for a cell-based table), else the layer's.
 *   (3) The context-menu row shows "bt_librarycursol_focused" in nine parts in the row's
 *       rectangle less 1 point at the left, top and right and 2 at the bottom.
 *   (4) A click is the layer's, then a redraw; then, unless the table has a row view for row
 *       0, a click on a ZQLinkedTextFieldCell selects its row alone and sends the cell's
 *       action with the cell.
 *   (5) Return, keypad Enter and F2 (key codes 36, 76, 120) call the begin-edit callback,
 *       Delete and forward Delete (51, 117) the delete callback, before the layer handles the
 *       key as it handles every key.
 */
class VQ_API ZQTableView : public platform::ui::TableView {
public:
    using Rect = platform::ui::Rect;
    using Size = platform::ui::Size;
    using Color = platform::ui::Color;
    using GraphicsContext = platform::ui::GraphicsContext;
    using Event = platform::ui::Event;

    using platform::ui::TableView::TableView;

    bool initWithLayout(const platform::ui::TableLayout &layout) override;
    void drawBackgroundInClipRect(GraphicsContext &context, const Rect &clip) override;
    bool allowsColumnReordering() const override { return false; }
    unsigned gridStyleMask() const override { return 3; }
    Color backgroundColor() const override;
    void drawContextMenuHighlightForRow(GraphicsContext &context, int row) override;
    Color gridColor() const override { return Color::gray(); }
    platform::ui::TableRowSizeStyle rowSizeStyle() const override {
        return platform::ui::TableRowSizeStyle::Custom;
    }
    Size intercellSpacing() const override { return {4, 4}; }
    double rowHeight() const override { return 21; }
    bool allowsMultipleSelection() const override { return false; }
    bool allowsEmptySelection() const override { return false; }
    bool allowsColumnSelection() const override { return false; }
    bool allowsTypeSelect() const override { return true; }
    platform::ui::TableSelectionHighlightStyle selectionHighlightStyle() const override;
    void mouseDown(Event &event) override;
    Color dropHighlightColor() const override { return Color::white(); }
    void keyDown(Event &event) override;

    void setBeginEditAction(ZQCallback callback) { beginEdit_ = std::move(callback); }
    void setDeleteAction(ZQCallback callback) { delete_ = std::move(callback); }
    const ZQCallback &beginEditAction() const { return beginEdit_; }
    const ZQCallback &deleteAction() const { return delete_; }

private:
    ZQCallback beginEdit_;
    ZQCallback delete_;
};

/*
 * ZQTableView2: a ZQTableView for lists that follow the mouse.
 *   (1) updateTrackingAreas: one tracking area of its own (options 0x223: entered and exited,
 *       moved, active in the key window, in the visible rectangle); beforeRect becomes zero.
 *   (2) A move over a cell redraws that cell's frame at once, and the cell redrawn before
 *       when it was another; entering and leaving redraw the whole table.
 *   (3) drawBackgroundInClipRect: ZQTableView's, then for each column whose data cell is a
 *       text field cell drawing its background a grey strip (0.375) from the table frame's x
 *       less half the spacing, the column's width plus the spacing wide, the frame's y and
 *       height; each such prepared cell's background colour over its frame grown by half the
 *       spacing; each selected row, one point less high, in blue (0.15625, 0.46875, 0.6875)
 *       with its inside (1 point in) in the palette's selection background. Rows outside the
 *       clip rectangle are skipped, which draws the same pixels.
 *   (4) A click is ZQTableView's, then the mouse-down callback with the event when both its
 *       action and its target are set.
 *   (5) resetCursorRects: the pointing hand over each button cell's image, centred in its
 *       cell frame, and nowhere else.
 *   (6) acceptsFirstResponder: yes; a composition under way in the current text field is
 *       committed as it stands and the input method reset first.
 */
class VQ_API ZQTableView2 : public ZQTableView {
public:
    using ZQTableView::ZQTableView;

    void updateTrackingAreas() override;
    void mouseMoved(Event &event) override;
    void mouseEntered(Event &event) override;
    void mouseExited(Event &event) override;
    void drawBackgroundInClipRect(GraphicsContext &context, const Rect &clip) override;
    void setMouseDownAction(ZQCallback callback) { mouseDown_ = std::move(callback); }
    void mouseDown(Event &event) override;
    void resetCursorRects() override;
    bool acceptsFirstResponder() override;

    const Rect &beforeRect() const { return beforeRect_; }
    const std::shared_ptr<platform::ui::TrackingArea> &trackingArea() const {
        return trackingArea_;
    }

private:
    std::shared_ptr<platform::ui::TrackingArea> trackingArea_;
    ZQCallback mouseDown_;
    Rect beforeRect_;
};

/* ZQTableRowView: the selection of a view-based row: the bounds 2.5 points in, corners of
 * radius 6, filled with calibrated white 0.42 and stroked with 0.25. */
class VQ_API ZQTableRowView : public platform::ui::TableRowView {
public:
    using platform::ui::TableRowView::TableRowView;
    void drawSelectionInRect(platform::ui::GraphicsContext &context,
                             const platform::ui::Rect &dirty) override;
};

/*
 * ZQTableHeaderCell: a header cell on the palette's header background with a grey separator
 * at its right (x + w - 1, y + 1, 1, h - 2), its title at (x + 4, y + 4, w - 8, h) in the
 * palette's header foreground; a cell titled exactly "check" shows the check-all box of its
 * column instead: "checkbox_checked" when every row is on, "checkbox_unchecked" when none is
 * (or there are no rows), and the unchecked box with a 45-degree light grey to grey gradient
 * 4 points in when the rows are mixed; the box at its own size in the middle, whole points.
 * In a table's header view the sort indicator follows: a triangle in the header foreground
 * for the column whose value binding's key path ends with "." and the first sort
 * descriptor's key, in the clear colour for the other bound columns.
 */
class VQ_API ZQTableHeaderCell : public platform::ui::TableHeaderCell {
public:
    void drawWithFrame(platform::ui::GraphicsContext &context, const platform::ui::Rect &frame,
                       platform::ui::View &view) override;
    void drawInRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &frame,
                    platform::ui::View &view) override;
    /* Triangles with x0 = x + w - 12: ascending (x0, y + h - 10), (x0 + 4, y + h - 15),
     * (x0 + 8, y + h - 10); descending (x0, y + 10), (x0 + 4, y + 15), (x0 + 8, y + 10). */
    void drawSortIndicatorWithFrame(platform::ui::GraphicsContext &context,
                                    const platform::ui::Rect &frame, platform::ui::View &view,
                                    bool ascending, int priority) override;

private:
    void drawCheckAll(platform::ui::GraphicsContext &context, const platform::ui::Rect &frame,
                      platform::ui::View &view);
};

/* ZQTableCornerView: the dirty rectangle in the palette's header background with the header's
 * grey separator at its right. */
class VQ_API ZQTableCornerView : public platform::ui::View {
public:
    using platform::ui::View::View;
    void drawRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &dirty) override;
};

/*
 * ZQLinkedTextFieldCell: a link in a table: its text in (168, 208, 255), single-underlined,
 * left-aligned and cut at the tail, vertically centred over the frame's width, with no
 * background. Its action (a name, a target held strongly and what it performs) is sent by
 * ZQTableView when the cell is clicked, with the cell.
 */
class VQ_API ZQLinkedTextFieldCell : public platform::ui::TextFieldCell {
public:
    using Perform = std::function<void(void *target, ZQLinkedTextFieldCell &cell)>;

    ZQLinkedTextFieldCell();

    void setAction(std::string action, std::shared_ptr<void> target, Perform perform);
    const std::string &action() const { return action_; }
    const std::shared_ptr<void> &target() const { return target_; }
    /* sendAction: performs the action with this cell; nothing when none is set. */
    void sendAction();

    void drawWithFrame(platform::ui::GraphicsContext &context, const platform::ui::Rect &frame,
                       platform::ui::View &view) override;

private:
    std::string action_;
    std::shared_ptr<void> target_;
    Perform perform_;
};

/*
 * ZQScrollView: a scroll view whose wheel does nothing while both scrollers are hidden and
 * scrolls one line sideways while only the vertical one is (left for a positive vertical
 * turn, right for a negative one, not at all for none); and which fills the square where both
 * shown scrollers meet in black.
 */
class VQ_API ZQScrollView : public platform::ui::ScrollView {
public:
    using platform::ui::ScrollView::ScrollView;
    void scrollWheel(platform::ui::Event &event) override;
    void drawRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &dirty) override;
};

/* ZQScroller: its knob is "sb_body_vertical" in nine parts with 3-point corners (both
 * directions); its slot "sb_bg_horizontal" when wider than high, else "sb_bg_vertical",
 * stretched plainly over the slot. */
class VQ_API ZQScroller : public platform::ui::Scroller {
public:
    explicit ZQScroller(
        const platform::ui::Rect &frame = {},
        platform::ui::ScrollerOrientation orientation = platform::ui::ScrollerOrientation::Vertical)
        : platform::ui::Scroller(frame, orientation, nullptr) {}
    void drawKnob(platform::ui::GraphicsContext &context) override;
    void drawKnobSlotInRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &slot,
                            bool highlight) override;
};

}  // namespace vq

#endif
