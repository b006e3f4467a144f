/*
 * scroll_view.cpp: the scroll view, its clip view and scrollers.
 *
 *   Scrollers         Scroller: setValues, knobRect, rectForPart, drawRect, drawKnob,
 *                     drawKnobSlotInRect, mouseDown
 *   Scroll views      ScrollView: setDocumentView, scroller options and replacement, tile (with
 *                     a table's header and corner views), scrollToPoint, scrollLines,
 *                     scrollerMoved, scrollWheel
 */
#include <algorithm>

#include "platform/ui_scroll_view.h"
#include "platform/ui_table_view.h"
#include "platform/ui_window.h"

namespace platform::ui {
namespace {

// Shows a document through a clip view and keeps the scroll position, the two scrollers and a
// table's header in step. The position is the clip view's bounds origin. Wheel, line and scroller
// movements each work out a target point and hand it to scrollToPoint, which clamps it, shifts the
// header and updates the knobs. Changes of frame, document or scroller options go through tile,
// which lays out the subviews and ends in scrollToPoint with the old position. A scroller knows
// only a value and a proportion, both from 0 to 1, and reports user moves to its owner.
Color grey(double level) {
    return Color::deviceRGB(level, level, level, 1.0);
}

// The smallest knob, so that it can still be taken.
constexpr double kMinimumKnob = 12;

}  // namespace

// The owner is a plain pointer and may be null; the knob then still moves but nothing is scrolled.
Scroller::Scroller(const Rect &frame, ScrollerOrientation orientation, ScrollView *owner)
    : View(frame), orientation_(orientation), owner_(owner) {}

// Clamping lets callers overshoot, as a page press near the end does. The owner is not told, so
// reflect can call this without starting another scroll.
void Scroller::setValues(double value, double proportion) {
    value_ = std::clamp(value, 0.0, 1.0);
    proportion_ = std::clamp(proportion, 0.0, 1.0);
    setNeedsDisplay();
}

double Scroller::trackLength() const {
    return orientation_ == ScrollerOrientation::Vertical ? bounds().height : bounds().width;
}

double Scroller::along(Point point) const {
    return orientation_ == ScrollerOrientation::Vertical ? point.y : point.x;
}

// With a track of 200, a proportion of 0.25 and a value of 0.5, the knob is 50 long and starts at
// (200 - 50) * 0.5 = 75.
Rect Scroller::knobRect() const {
    const double track = trackLength();
    // The track limit is applied last: a track of 8 gets a knob of 8, not 12, so the start cannot
    // go negative.
    const double length = std::min(track, std::max(kMinimumKnob, track * proportion_));
    const double start = (track - length) * value_;
    const Rect &b = bounds();
    return orientation_ == ScrollerOrientation::Vertical
               ? Rect{b.x + 2, b.y + start, b.width - 4, length}
               : Rect{b.x + start, b.y + 2, length, b.height - 4};
}

Rect Scroller::rectForPart(ScrollerPart part) const {
    switch (part) {
        case ScrollerPart::Knob:
            return knobRect();
        case ScrollerPart::KnobSlot:
            return bounds();
        case ScrollerPart::NoPart:
            break;
    }
    return {};
}

void Scroller::drawRect(GraphicsContext &context, const Rect &) {
    drawKnobSlotInRect(context, rectForPart(ScrollerPart::KnobSlot), false);
    if (proportion_ < 1.0) drawKnob(context);
}

void Scroller::drawKnob(GraphicsContext &context) {
    context.fillRoundedRect(rectForPart(ScrollerPart::Knob), 3, 3, grey(0.6));
}

void Scroller::drawKnobSlotInRect(GraphicsContext &context, const Rect &slot, bool) {
    context.fillRect(slot, grey(0.25));
}

void Scroller::mouseDown(Event &event) {
    // A proportion of 1 means there is nothing to scroll, and it would make the page division
    // below divide by zero.
    if (proportion_ >= 1.0 || window() == nullptr) return;
    const Point start = convertPointFromView(event.locationInWindow, nullptr);
    const Rect knob = knobRect();
    const double knobStart = along({knob.x, knob.y});
    const double knobLength =
        orientation_ == ScrollerOrientation::Vertical ? knob.height : knob.width;
    // The distance the knob's start can travel as the value goes from 0 to 1.
    const double room = trackLength() - knobLength;
    const double at = along(start);
    if (at < knobStart || at >= knobStart + knobLength) {
        // A press on the track moves one page (the knob's proportion of the document) that way.
        const double page = proportion_ / (1.0 - proportion_);
        // The value covers only the part that can be scrolled: at a proportion of 0.25 a page is
        // 0.25 / 0.75, a third of the range. The value is set before the owner is told, because
        // the owner reads it back from the scroller.
        setValues(value_ + (at < knobStart ? -page : page), proportion_);
        if (owner_) owner_->scrollerMoved(*this);
        return;
    }
    // Keeps the knob from jumping to the pointer. For a knob starting at 75 with 150 of room, a
    // press at 85 grabs at 10, and dragging to 115 gives (115 - 10) / 150 = 0.7.
    const double grabbed = at - knobStart;
    // The handler refers to local variables of this method, so tracking has to end before
    // mouseDown returns.
    window()->trackMouse([&](Event &moved) {
        if (moved.type == EventType::LeftMouseUp) return false;
        // A knob that fills its track has no room, and the division below would be by zero.
        if (moved.type != EventType::LeftMouseDragged || room <= 0) return true;
        const double position = along(convertPointFromView(moved.locationInWindow, nullptr));
        setValues((position - grabbed) / room, proportion_);
        if (owner_) owner_->scrollerMoved(*this);
        return true;
    });
}

ScrollView::ScrollView(const Rect &frame) : View(frame) {
    clipView_ = std::make_shared<ClipView>();
    headerClip_ = std::make_shared<ClipView>();
    vertical_ = std::make_shared<Scroller>(Rect{}, ScrollerOrientation::Vertical, this);
    horizontal_ = std::make_shared<Scroller>(Rect{}, ScrollerOrientation::Horizontal, this);
    addSubview(clipView_);
    addSubview(headerClip_);
    addSubview(vertical_);
    addSubview(horizontal_);
    // All four subviews must exist by now, since tile uses them without checking.
    tile();
}

void ScrollView::setDocumentView(std::shared_ptr<View> view) {
    if (documentView_) documentView_->removeFromSuperview();
    documentView_ = std::move(view);
    if (documentView_) {
        Rect frame = documentView_->frame();
        // The scroll limits assume that the document starts at the origin of the clip view's
        // coordinates.
        frame.x = frame.y = 0;
        documentView_->setFrame(frame);
        clipView_->addSubview(documentView_);
    }
    // A new document starts at its top left corner instead of taking over the old position.
    clipView_->setBoundsOrigin({0, 0});
    // A table sizes itself to the clip view (and lays this view out again).
    if (auto *table = dynamic_cast<TableView *>(documentView_.get())) {
        // Gives the clip view its size first, as the table measures itself against it.
        tile();
        table->tile();
        return;
    }
    tile();
}

void ScrollView::setHasVerticalScroller(bool has) {
    hasVertical_ = has;
    tile();
}

void ScrollView::setHasHorizontalScroller(bool has) {
    hasHorizontal_ = has;
    tile();
}

void ScrollView::setAutohidesScrollers(bool autohides) {
    autohides_ = autohides;
    tile();
}

void ScrollView::replaceScroller(std::shared_ptr<Scroller> &slot,
                                 std::shared_ptr<Scroller> scroller,
                                 ScrollerOrientation orientation) {
    // Ignoring null keeps both slots filled, which tile and reflect rely on.
    if (!scroller) return;
    if (slot) slot->removeFromSuperview();
    // The slot decides the direction, whatever the scroller was built with.
    scroller->orientation_ = orientation;
    scroller->owner_ = this;
    slot = std::move(scroller);
    addSubview(slot);
    tile();
}

void ScrollView::setVerticalScroller(std::shared_ptr<Scroller> scroller) {
    replaceScroller(vertical_, std::move(scroller), ScrollerOrientation::Vertical);
}

void ScrollView::setHorizontalScroller(std::shared_ptr<Scroller> scroller) {
    replaceScroller(horizontal_, std::move(scroller), ScrollerOrientation::Horizontal);
}

void ScrollView::setFrame(const Rect &frame) {
    View::setFrame(frame);
    // A frame set before the clip view exists is only stored.
    if (clipView_) tile();
}

void ScrollView::tile() {
    // A table document's header takes the top of the view, its corner the top of the scroller
    // column; the rest is laid out below them.
    auto *table = dynamic_cast<TableView *>(documentView_.get());
    std::shared_ptr<View> header = table ? table->headerView() : nullptr;
    std::shared_ptr<View> corner = table && header ? table->cornerView() : nullptr;
    const double headerHeight = header ? header->frame().height : 0;
    if (header && header->superview() != headerClip_.get()) {
        // Walks a copy, because removing a view changes the list of subviews.
        for (const auto &old : std::vector<std::shared_ptr<View>>(headerClip_->subviews())) {
            old->removeFromSuperview();
        }
        headerClip_->addSubview(header);
    } else if (!header) {
        for (const auto &old : std::vector<std::shared_ptr<View>>(headerClip_->subviews())) {
            old->removeFromSuperview();
        }
    }
    if (cornerView_ != corner) {
        if (cornerView_) cornerView_->removeFromSuperview();
        cornerView_ = corner;
        if (cornerView_) addSubview(cornerView_);
    }
    Rect b = bounds();
    b.y += headerHeight;
    b.height = std::max(0.0, b.height - headerHeight);
    const Size document = documentView_
                              ? Size{documentView_->frame().width, documentView_->frame().height}
                              : Size{0, 0};
    // Each scroller shows unless it is hidden because the document fits; a shown one takes
    // room from the other direction, which can make that one needed too.
    bool showVertical = hasVertical_, showHorizontal = hasHorizontal_;
    if (autohides_) {
        showVertical = showHorizontal = false;
        // Say a scroller is 15 wide, the view 100 by 100 and the document 95 by 200. The first
        // pass shows only the vertical one; the second has 85 left across, so the horizontal one
        // shows too. Two passes are enough, since a shown scroller only shrinks the room and each
        // can bring in just the other.
        for (int pass = 0; pass < 2; ++pass) {
            const double width = b.width - (showVertical ? Scroller::kWidth : 0);
            const double height = b.height - (showHorizontal ? Scroller::kWidth : 0);
            showVertical = hasVertical_ && document.height > height;
            showHorizontal = hasHorizontal_ && document.width > width;
        }
    }
    const double clipWidth = std::max(0.0, b.width - (showVertical ? Scroller::kWidth : 0));
    const double clipHeight = std::max(0.0, b.height - (showHorizontal ? Scroller::kWidth : 0));
    // Copied before the clip view is resized and put back afterwards, so that layout keeps the
    // scroll position.
    const Point origin{clipView_->bounds().x, clipView_->bounds().y};
    clipView_->setFrame({b.x, b.y, clipWidth, clipHeight});
    clipView_->setBoundsOrigin(origin);
    vertical_->setFrame({b.x + clipWidth, b.y, Scroller::kWidth, clipHeight});
    vertical_->setHidden(!showVertical);
    horizontal_->setFrame({b.x, b.y + clipHeight, clipWidth, Scroller::kWidth});
    horizontal_->setHidden(!showHorizontal);
    // As wide as the clip view, so that the header's columns end where the document's do.
    headerClip_->setFrame({b.x, b.y - headerHeight, clipWidth, headerHeight});
    if (cornerView_) {
        cornerView_->setFrame(
            {b.x + clipWidth, b.y - headerHeight, Scroller::kWidth, headerHeight});
        cornerView_->setHidden(!showVertical);
    }
    // Clamps the old position to the new sizes and refreshes the knobs. If the clip height grows
    // from 100 to 200 over a document of 500, a position of 400 becomes 300.
    scrollToPoint(origin);
}

// A document 500 high in a clip of 200 can scroll by 300. One that fits gives 0, never a negative
// limit, which the clamp in scrollToPoint needs.
Point ScrollView::maximumPoint() const {
    if (!documentView_) return {0, 0};
    const Rect &clip = clipView_->frame();
    const Rect &document = documentView_->frame();
    return {std::max(0.0, document.width - clip.width),
            std::max(0.0, document.height - clip.height)};
}

// Cut to the document, so the empty space beside or below a small one is not counted.
Rect ScrollView::documentVisibleRect() const {
    const Rect &clip = clipView_->bounds();
    if (!documentView_) return {clip.x, clip.y, 0, 0};
    return rectIntersection(clip,
                            {0, 0, documentView_->frame().width, documentView_->frame().height});
}

void ScrollView::scrollToPoint(Point point) {
    const Point most = maximumPoint();
    clipView_->setBoundsOrigin(
        {std::clamp(point.x, 0.0, most.x), std::clamp(point.y, 0.0, most.y)});
    // The header follows sideways only, which keeps it in place while the rows scroll.
    headerClip_->setBoundsOrigin({clipView_->bounds().x, 0});
    reflect();
    setNeedsDisplay();
}

// Counts may be negative, and overshoot is clamped by scrollToPoint.
void ScrollView::scrollLines(double vertical, double horizontal) {
    const Rect &clip = clipView_->bounds();
    scrollToPoint({clip.x + horizontal * lineScroll_, clip.y + vertical * lineScroll_});
}

// For a document of 500, a clip of 200 and a position of 150, the value is 150 / 300 = 0.5 and the
// proportion 0.4. With nothing to scroll the value is 0, which avoids a division by zero. An empty
// document gives a proportion of 1, so the scroller draws no knob and ignores presses.
void ScrollView::reflect() {
    const Point most = maximumPoint();
    const Rect &clip = clipView_->bounds();
    const double documentHeight = documentView_ ? documentView_->frame().height : 0;
    const double documentWidth = documentView_ ? documentView_->frame().width : 0;
    vertical_->setValues(most.y > 0 ? clip.y / most.y : 0,
                         documentHeight > 0 ? clip.height / documentHeight : 1);
    horizontal_->setValues(most.x > 0 ? clip.x / most.x : 0,
                           documentWidth > 0 ? clip.width / documentWidth : 1);
}

// Turns the value back into a position, 0.5 of 300 being 150, and leaves the other direction
// alone. The scroll then sets the scroller's value again, which ends there because setValues does
// not call back.
void ScrollView::scrollerMoved(Scroller &scroller) {
    const Point most = maximumPoint();
    const Rect &clip = clipView_->bounds();
    if (scroller.orientation() == ScrollerOrientation::Vertical) {
        scrollToPoint({clip.x, scroller.doubleValue() * most.y});
    } else {
        scrollToPoint({scroller.doubleValue() * most.x, clip.y});
    }
}

void ScrollView::scrollWheel(Event &event) {
    // Deltas count as lines, and the sign is turned so that a positive one moves towards the
    // document's start.
    scrollLines(-event.deltaY, -event.deltaX);
}

}  // namespace platform::ui
