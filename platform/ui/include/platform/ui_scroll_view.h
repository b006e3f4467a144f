/*
 * platform/ui_scroll_view.h: a scroll view with its clip view and scrollers, drawn plainly.
 *
 *   Scrollers         ScrollerOrientation, Scroller: value, knob proportion, the knob's and
 *                     the track's clicks
 *   Clip views        ClipView: shows its document view from its bounds' origin
 *   Scroll views      ScrollView: the document view, scrollToPoint, documentVisibleRect,
 *                     lineScroll, the scrollers and their hiding, wheel scrolling, tile
 *
 * Views: used on the main thread only.
 */
#ifndef PLATFORM_UI_SCROLL_VIEW_H
#define PLATFORM_UI_SCROLL_VIEW_H

#include <memory>

#include "platform/export.h"
#include "platform/ui_view.h"

namespace platform::ui {

class ScrollView;

enum class ScrollerOrientation { Vertical, Horizontal };

/*
 * Scroller: a track with a knob. Its value runs from 0 (top or left) to 1 (bottom or right);
 * the knob's length is the knob proportion of the track (the visible part of the document).
 * A press on the knob drags it; a press on the track beside it moves one page that way. Each
 * move is told to the scroll view that owns the scroller.
 */
class VQ_PLATFORM_API Scroller : public View {
public:
    /* The scroller's thickness in points. */
    static constexpr double kWidth = 15;

    Scroller(const Rect &frame, ScrollerOrientation orientation, ScrollView *owner);

    ScrollerOrientation orientation() const { return orientation_; }
    double doubleValue() const { return value_; }
    double knobProportion() const { return proportion_; }
    /* setValues: the value and the proportion, each held within 0 to 1. */
    void setValues(double value, double proportion);
    /* knobRect: where the knob is drawn, in the bounds' coordinates. */
    Rect knobRect() const;

    void drawRect(GraphicsContext &context, const Rect &dirty) override;
    void mouseDown(Event &event) override;

private:
    double along(Point point) const;
    double trackLength() const;

    ScrollerOrientation orientation_;
    ScrollView *owner_;
    double value_ = 0;
    double proportion_ = 1;
};

/* ClipView: the visible part of the document view, which is its one subview; its bounds'
 * origin is the point of the document at its top left. */
class VQ_PLATFORM_API ClipView : public View {
public:
    using View::View;
};

/*
 * ScrollView: shows a document view larger than itself through a clip view, with a vertical
 * scroller at the right and a horizontal one at the bottom when asked for. With
 * autohidesScrollers a scroller is hidden while the document fits in that direction, and the
 * clip view takes its room. The scroll point is held between 0 and the document's size less
 * the clip view's. The wheel scrolls lineScroll points for each unit of its turn (a turn away
 * from the user shows what is above).
 */
class VQ_PLATFORM_API ScrollView : public View {
public:
    explicit ScrollView(const Rect &frame = {});

    const std::shared_ptr<ClipView> &contentView() const { return clipView_; }
    const std::shared_ptr<View> &documentView() const { return documentView_; }
    /* setDocumentView: the view scrolled, its origin put at (0, 0); shown from its top. */
    void setDocumentView(std::shared_ptr<View> view);

    bool hasVerticalScroller() const { return hasVertical_; }
    void setHasVerticalScroller(bool has);
    bool hasHorizontalScroller() const { return hasHorizontal_; }
    void setHasHorizontalScroller(bool has);
    bool autohidesScrollers() const { return autohides_; }
    void setAutohidesScrollers(bool autohides);
    const std::shared_ptr<Scroller> &verticalScroller() const { return vertical_; }
    const std::shared_ptr<Scroller> &horizontalScroller() const { return horizontal_; }

    double lineScroll() const { return lineScroll_; }
    void setLineScroll(double points) { lineScroll_ = points; }

    /* documentVisibleRect: the part of the document shown, in its coordinates. */
    Rect documentVisibleRect() const;
    /* scrollToPoint: shows the document from that point (held within the document). */
    void scrollToPoint(Point point);
    /* scrollLines: scrolls by that many lines (positive: down, right). */
    void scrollLines(double vertical, double horizontal);
    /* tile: lays out the clip view and the scrollers again (after the document's size
     * changed); the scroll point is held within the document. */
    void tile();
    /* scrollerMoved: a scroller's new value becomes the scroll point. */
    void scrollerMoved(Scroller &scroller);

    void setFrame(const Rect &frame) override;
    void scrollWheel(Event &event) override;

private:
    Point maximumPoint() const;
    void reflect();

    std::shared_ptr<ClipView> clipView_;
    std::shared_ptr<View> documentView_;
    std::shared_ptr<Scroller> vertical_;
    std::shared_ptr<Scroller> horizontal_;
    bool hasVertical_ = true;
    bool hasHorizontal_ = false;
    bool autohides_ = true;
    double lineScroll_ = 10;
};

}  // namespace platform::ui

#endif
