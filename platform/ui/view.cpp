/*
 * view.cpp: responders and views.
 *
 *   Responders        the default event operations (passed to the next responder), dispatch
 *   The view tree     View, ~View, setFrame, setBoundsOrigin, addSubview, removeFromSuperview,
 *                     isDescendantOf, setHidden, window, setWindow
 *   Drawing           setNeedsDisplay, setNeedsDisplayInRect, display, displayRect, drawRect,
 *                     drawTree
 *   Geometry          hitTest, convertPointFromView, convertPointToView, convertRectToView
 *   Key equivalents   performKeyEquivalent
 *   Tracking, cursors addTrackingArea, removeTrackingArea, addCursorRect
 */
#include <algorithm>
#include <cairo.h>

#include "platform/ui_application.h"
#include "platform/ui_view.h"
#include "platform/ui_window.h"

namespace platform::ui {

Responder::~Responder() = default;

// Defines a default operation that hands the event to the same operation of the next responder. An
// event that nobody overrides climbs the chain and is dropped where nextResponder() gives null.
#define VQ_PASS_ON(operation)                                          \
    void Responder::operation(Event &event) {                          \
        if (Responder *next = nextResponder()) next->operation(event); \
    }
VQ_PASS_ON(mouseDown)
VQ_PASS_ON(mouseUp)
VQ_PASS_ON(mouseDragged)
VQ_PASS_ON(mouseMoved)
VQ_PASS_ON(mouseEntered)
VQ_PASS_ON(mouseExited)
VQ_PASS_ON(rightMouseDown)
VQ_PASS_ON(rightMouseUp)
VQ_PASS_ON(keyDown)
VQ_PASS_ON(keyUp)
VQ_PASS_ON(scrollWheel)
#undef VQ_PASS_ON

void Responder::dispatch(Event &event) {
    switch (event.type) {
        case EventType::LeftMouseDown:
            mouseDown(event);
            break;
        case EventType::LeftMouseUp:
            mouseUp(event);
            break;
        case EventType::RightMouseDown:
            rightMouseDown(event);
            break;
        case EventType::RightMouseUp:
            rightMouseUp(event);
            break;
        case EventType::MouseMoved:
            mouseMoved(event);
            break;
        // Left and right drags share one operation; a handler that must tell them apart reads
        // event.type.
        case EventType::LeftMouseDragged:
        case EventType::RightMouseDragged:
            mouseDragged(event);
            break;
        case EventType::MouseEntered:
            mouseEntered(event);
            break;
        case EventType::MouseExited:
            mouseExited(event);
            break;
        case EventType::KeyDown:
            keyDown(event);
            break;
        case EventType::KeyUp:
            keyUp(event);
            break;
        case EventType::ScrollWheel:
            scrollWheel(event);
            break;
    }
}

View::View(const Rect &frame) : frame_(frame), bounds_{0, 0, frame.width, frame.height} {}

View::~View() {
    // A view going away must not stay any window's first responder.
    if (window_ != nullptr) window_->responderGone(this);
}

// The chain climbs through the superviews and ends at the window, because a view without a
// superview answers with its window.
Responder *View::nextResponder() const {
    if (superview_ != nullptr) return superview_;
    return window_;
}

void View::setFrame(const Rect &frame) {
    Application::shared().checkMainThread("View::setFrame");
    // The old area must be invalidated before frame_ changes, since the conversion to window
    // coordinates uses it. setNeedsDisplay below then covers the new area.
    if (window_ != nullptr) window_->invalidate(convertRectToView(bounds_, nullptr));
    frame_ = frame;
    // Only the size follows the frame; the bounds origin, and with it any scroll position, is
    // kept.
    bounds_.width = frame.width;
    bounds_.height = frame.height;
    setNeedsDisplay();
    if (window_ != nullptr) updateTrackingAreas();
}

// Scrolls the content: drawTree and hitTest both work with the difference between the frame and
// bounds origins, so a larger y moves the content up inside an unchanged frame.
void View::setBoundsOrigin(Point origin) {
    bounds_.x = origin.x;
    bounds_.y = origin.y;
    setNeedsDisplay();
}

void View::addSubview(std::shared_ptr<View> view) {
    Application::shared().checkMainThread("View::addSubview");
    // Refuses null, the view itself and any ancestor. An ancestor would make a loop, and the walks
    // along superview_ would not end.
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    std::shared_ptr<View> keep = view;
    // The view leaves its old parent first, so it sits in one subview list at a time. Adding a
    // view that is already here moves it to the end, which is the front.
    view->removeFromSuperview();
    view->superview_ = this;
    subviews_.push_back(view);
    // The window and superview must be set before setNeedsDisplay, which needs both to invalidate
    // the right area.
    view->setWindow(window_);
    view->setNeedsDisplay();
}

void View::removeFromSuperview() {
    if (superview_ == nullptr) return;
    // The parent's list may hold the last reference, so this one keeps the view alive until the
    // method ends. It requires that the view is owned by a shared_ptr.
    std::shared_ptr<View> keep = shared_from_this();
    // Must run while superview_ and window_ are still set, or the vacated area could not be found
    // and repainted.
    setNeedsDisplay();
    View *parent = superview_;
    superview_ = nullptr;
    setWindow(nullptr);
    auto &siblings = parent->subviews_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
}

// A view counts as its own descendant; addSubview and setHidden rely on this.
bool View::isDescendantOf(const View *other) const {
    for (const View *view = this; view != nullptr; view = view->superview_) {
        if (view == other) return true;
    }
    return false;
}

void View::setHidden(bool hidden) {
    if (hidden_ == hidden) return;
    // A view being hidden has its area repainted, and if the first responder is this view or lies
    // inside it, the window is asked to drop it so that keys do not go on to an unseen view.
    if (hidden && window_ != nullptr) {
        window_->invalidate(convertRectToView(bounds_, nullptr));
        if (Responder *first = window_->firstResponder(); first != window_) {
            auto *view = dynamic_cast<View *>(first);
            if (view != nullptr && view->isDescendantOf(this)) window_->makeFirstResponder(nullptr);
        }
    }
    hidden_ = hidden;
    setNeedsDisplay();
}

bool View::isHiddenOrHasHiddenAncestor() const {
    for (const View *view = this; view != nullptr; view = view->superview_) {
        if (view->hidden_) return true;
    }
    return false;
}

Window *View::window() const {
    return window_;
}

void View::setWindow(Window *window) {
    // The old window forgets this view as first responder and as mouse view before the pointer to
    // it is replaced. The loop below does the same for the whole subtree.
    if (window_ != nullptr && window_ != window) window_->responderGone(this);
    bool joined = window != nullptr && window_ != window;
    window_ = window;
    for (const auto &subview : subviews_) subview->setWindow(window);
    // Tracking areas are updated only on entering a different window, after the subviews have it
    // too.
    if (joined) updateTrackingAreas();
}

// Passing false clears only the flag; an area already reported to the window stays invalid.
void View::setNeedsDisplay(bool needed) {
    needsDisplay_ = needed;
    if (needed) setNeedsDisplayInRect(bounds_);
}

void View::setNeedsDisplayInRect(const Rect &rect) {
    needsDisplay_ = true;
    // The rectangle is in this view's bounds coordinates, and a null view stands for the window.
    // Without a window only the flag is kept.
    if (window_ != nullptr) window_->invalidate(convertRectToView(rect, nullptr));
}

void View::display() {
    displayRect(bounds_);
}

// Asks the window to draw at once, where setNeedsDisplayInRect only marks the area. Without a
// window nothing happens.
void View::displayRect(const Rect &rect) {
    Application::shared().checkMainThread("View::displayRect");
    if (window_ == nullptr) return;
    window_->displayNow(convertRectToView(rect, nullptr));
}

void View::drawRect(GraphicsContext &, const Rect &) {}

// Draws this view and then its subviews over it. The dirty rectangle arrives in the superview's
// coordinates, and a view outside it is skipped with its whole subtree.
void View::drawTree(GraphicsContext &context, const Rect &dirty) {
    if (hidden_) return;
    Rect visible = rectIntersection(frame_, dirty);
    if (rectIsEmpty(visible)) return;
    cairo_t *cairo = context.cairo();
    cairo_save(cairo);
    // Makes bounds coordinates the drawing coordinates. With the frame at (10,20) and a bounds
    // origin of (0,5) the shift is (10,15), so the local point (0,5) lands on (10,20).
    cairo_translate(cairo, frame_.x - bounds_.x, frame_.y - bounds_.y);
    // The opposite shift takes the visible part into local coordinates, the form both drawRect and
    // the subviews expect.
    Rect local = rectOffset(visible, bounds_.x - frame_.x, bounds_.y - frame_.y);
    // Clears any path left over, which would otherwise become part of the clip.
    cairo_new_path(cairo);
    cairo_rectangle(cairo, bounds_.x, bounds_.y, bounds_.width, bounds_.height);
    cairo_clip(cairo);
    // The inner save and restore keep what drawRect does to the cairo state away from the
    // subviews, while the translation and clip of the outer pair still hold for them.
    cairo_save(cairo);
    drawRect(context, local);
    cairo_restore(cairo);
    needsDisplay_ = false;
    // Works on a copy, so drawing code may change subviews_ without upsetting the loop, and each
    // view stays alive while it is drawn.
    for (const auto &subview : std::vector<std::shared_ptr<View>>(subviews_)) {
        subview->drawTree(context, local);
    }
    cairo_restore(cairo);
}

// The point is in the superview's coordinates. Subviews are tried from last to first, the reverse
// of the drawing order, so the front one wins. A subview is not hit where it reaches outside this
// view's frame.
View *View::hitTest(Point point) {
    if (hidden_ || !rectContains(frame_, point)) return nullptr;
    Point local{point.x - frame_.x + bounds_.x, point.y - frame_.y + bounds_.y};
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        if (View *hit = (*it)->hitTest(local)) return hit;
    }
    return this;
}

Point View::originInWindow() const {
    // The window point of this view's bounds origin.
    double x = 0.0, y = 0.0;
    // Adds up the shift of each level, giving the amount to add to a local point to reach the
    // window. A frame at (10,20) with a bounds origin of (0,5) contributes (10,15).
    for (const View *view = this; view != nullptr; view = view->superview_) {
        x += view->frame_.x - view->bounds_.x;
        y += view->frame_.y - view->bounds_.y;
    }
    return {x, y};
}

// Goes by way of the window: adding from gives the window point, and subtracting to gives the
// local one. A null view means the point is already in window coordinates.
Point View::convertPointFromView(Point point, const View *view) const {
    Point from = view != nullptr ? view->originInWindow() : Point{};
    Point to = originInWindow();
    return {point.x + from.x - to.x, point.y + from.y - to.y};
}

Point View::convertPointToView(Point point, const View *view) const {
    Point from = originInWindow();
    Point to = view != nullptr ? view->originInWindow() : Point{};
    return {point.x + from.x - to.x, point.y + from.y - to.y};
}

// Only the origin is converted; views shift but do not scale, so the size carries over.
Rect View::convertRectToView(const Rect &rect, const View *view) const {
    Point origin = convertPointToView({rect.x, rect.y}, view);
    return {origin.x, origin.y, rect.width, rect.height};
}

// Asks the subviews in the order they were added and stops at the first that takes the key. Hidden
// ones are skipped with their subtrees, and the copy lets a handler change the subview list.
bool View::performKeyEquivalent(Event &event) {
    for (const auto &subview : std::vector<std::shared_ptr<View>>(subviews_)) {
        if (!subview->isHidden() && subview->performKeyEquivalent(event)) return true;
    }
    return false;
}

void View::addTrackingArea(std::shared_ptr<TrackingArea> area) {
    if (area) areas_.push_back(std::move(area));
}

// Areas are matched by identity, not by content; an area that is not held changes nothing.
void View::removeTrackingArea(const TrackingArea *area) {
    std::erase_if(areas_, [area](const auto &held) { return held.get() == area; });
}

// The rectangle is in this view's bounds coordinates. Where rectangles overlap, the one added
// first wins in Window::cursorAt.
void View::addCursorRect(const Rect &rect, Cursor cursor) {
    cursorRects_.push_back({rect, cursor});
}

}  // namespace platform::ui
