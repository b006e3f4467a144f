/*
 * platform/ui_scroll_view.h: a scroll view with its clip view and scrollers, drawn plainly.
 *
 *   Scrollers         ScrollerOrientation, ScrollerPart, Scroller: value, knob proportion,
 *                     rectForPart, drawKnob, drawKnobSlotInRect, the knob's and the track's
 *                     clicks
 *   Clip views        ClipView: shows its document view from its bounds' origin
 *   Scroll views      ScrollView: the document view, scrollToPoint, documentVisibleRect,
 *                     lineScroll, the scrollers (replaceable) and their hiding, wheel
 *                     scrolling, tile; a table document's header and corner views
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

/* The parts of a scroller, numbered as the platform numbers them. */
enum class ScrollerPart { NoPart = 0, Knob = 2, KnobSlot = 6 };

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
    /* rectForPart: the knob's rectangle, or the slot's (the bounds); empty for no part. */
    Rect rectForPart(ScrollerPart part) const;

    /* drawRect: the slot, then the knob while the document does not fit. */
    void drawRect(GraphicsContext &context, const Rect &dirty) override;
    /* drawKnob: a light grey rounded bar in the knob's rectangle. */
    virtual void drawKnob(GraphicsContext &context);
    /* drawKnobSlotInRect: the dark grey track. */
    virtual void drawKnobSlotInRect(GraphicsContext &context, const Rect &slot, bool highlight);
    void mouseDown(Event &event) override;

private:
    friend class ScrollView;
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
 * scroller at the right and a horizontal one at the bottom when asked for. A table document's
 * header view is shown above the clip view (following its sideways scrolling) and its corner
 * view above the vertical scroller. With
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
    /* setVerticalScroller, setHorizontalScroller: the scroller (of that orientation from now
     * on) takes the old one's place; null is refused. */
    void setVerticalScroller(std::shared_ptr<Scroller> scroller);
    void setHorizontalScroller(std::shared_ptr<Scroller> scroller);
    /* headerClipView: the clip view of a table document's header view. */
    const std::shared_ptr<ClipView> &headerClipView() const { return headerClip_; }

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
    void replaceScroller(std::shared_ptr<Scroller> &slot, std::shared_ptr<Scroller> scroller,
                         ScrollerOrientation orientation);

    std::shared_ptr<ClipView> clipView_;
    std::shared_ptr<ClipView> headerClip_;
    std::shared_ptr<View> cornerView_;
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
