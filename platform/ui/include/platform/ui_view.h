/*
 * platform/ui_view.h: responders and views.
 *
 *   Responders        Responder: the first-responder questions and the event operations
 *   Views             View: frame and bounds, the view tree, hidden, the window; drawing
 *                     (setNeedsDisplay, display, displayRect, drawRect); hit testing and
 *                     point conversion; key equivalents (performKeyEquivalent)
 *   Tracking areas    TrackingOption, TrackingArea; View::addTrackingArea,
 *                     removeTrackingArea, updateTrackingAreas
 *   Cursors           Cursor; View::resetCursorRects, addCursorRect, cursorRects
 *
 * Views are used on the main thread only. A view holds its subviews; a superview or a window
 * is known to its views without being held by them.
 */
#ifndef PLATFORM_UI_VIEW_H
#define PLATFORM_UI_VIEW_H

#include <memory>
#include <vector>

#include "platform/export.h"
#include "platform/ui_drawing.h"
#include "platform/ui_types.h"

namespace platform::ui {

class Window;
class Responder;

/* Tracking-area options, as the platform's bits. */
namespace TrackingOption {
inline constexpr unsigned kMouseEnteredAndExited = 0x01;
inline constexpr unsigned kMouseMoved = 0x02;
inline constexpr unsigned kActiveInKeyWindow = 0x20;
inline constexpr unsigned kActiveAlways = 0x80;
inline constexpr unsigned kInVisibleRect = 0x200;
}  // namespace TrackingOption

/*
 * TrackingArea: a region of a view in which the pointer is reported to the owner: entered and
 * exited with kMouseEnteredAndExited, moves with kMouseMoved. kActiveInKeyWindow reports only
 * while the view's window is the key window; kInVisibleRect makes the area the view's visible
 * part whatever its rectangle.
 */
class VQ_PLATFORM_API TrackingArea {
public:
    TrackingArea(const Rect &rect, unsigned options, Responder *owner)
        : rect_(rect), options_(options), owner_(owner) {}
    const Rect &rect() const { return rect_; }
    unsigned options() const { return options_; }
    Responder *owner() const { return owner_; }

private:
    Rect rect_;
    unsigned options_;
    Responder *owner_;
};

/* The pointer's shapes. */
enum class Cursor { Arrow, PointingHand, IBeam };

/* A cursor rectangle of a view (in its bounds' coordinates). */
struct CursorRect {
    Rect rect;
    Cursor cursor = Cursor::Arrow;
};

/*
 * Responder: an object that takes events. An event operation that a responder does not
 * override passes the event to the next responder (a view's superview, the content view's
 * window); where there is none it is dropped.
 */
class VQ_PLATFORM_API Responder {
public:
    virtual ~Responder();

    /* nextResponder: where events go that this responder does not take. */
    virtual Responder *nextResponder() const { return nullptr; }

    /* acceptsFirstResponder: false unless a subclass says otherwise. */
    virtual bool acceptsFirstResponder() { return false; }
    /* becomeFirstResponder, resignFirstResponder: true, agreeing to the change. */
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    virtual void mouseDown(Event &event);
    virtual void mouseUp(Event &event);
    virtual void mouseDragged(Event &event);
    virtual void mouseMoved(Event &event);
    virtual void mouseEntered(Event &event);
    virtual void mouseExited(Event &event);
    virtual void rightMouseDown(Event &event);
    virtual void rightMouseUp(Event &event);
    virtual void keyDown(Event &event);
    virtual void keyUp(Event &event);
    virtual void scrollWheel(Event &event);

    /* dispatch: sends the event to the operation of its type. */
    void dispatch(Event &event);
};

class VQ_PLATFORM_API View : public Responder, public std::enable_shared_from_this<View> {
public:
    explicit View(const Rect &frame = {});
    ~View() override;

    Responder *nextResponder() const override;

    const Rect &frame() const { return frame_; }
    /* setFrame: moves and sizes the view; the bounds keep their origin, take the size. */
    virtual void setFrame(const Rect &frame);
    /* bounds: the view's own coordinates: (0, 0) at its top left unless moved. */
    const Rect &bounds() const { return bounds_; }
    void setBoundsOrigin(Point origin);

    View *superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>> &subviews() const { return subviews_; }
    /* addSubview: on top of the others; taken from its former superview first. */
    void addSubview(std::shared_ptr<View> view);
    void removeFromSuperview();
    /* isDescendantOf: this view or one below the other. */
    bool isDescendantOf(const View *other) const;

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    /* isHiddenOrHasHiddenAncestor: hidden itself or below a hidden view. */
    bool isHiddenOrHasHiddenAncestor() const;

    Window *window() const;

    /*
     * setNeedsDisplay: marks the view (or a rectangle of it) to be drawn in a later pass of
     * the run loop.
     */
    void setNeedsDisplay(bool needed = true);
    void setNeedsDisplayInRect(const Rect &rect);
    bool needsDisplay() const { return needsDisplay_; }
    /* display, displayRect: draw the view (the rectangle of it) and what is over it before
     * they return. */
    void display();
    virtual void displayRect(const Rect &rect);

    /*
     * drawRect: draws the view in its bounds' coordinates; the context is clipped to the
     * bounds. The dirty rectangle is what needs drawing. A plain view draws nothing.
     */
    virtual void drawRect(GraphicsContext &context, const Rect &dirty);

    /*
     * hitTest: the deepest visible view under the point, which is in the superview's
     * coordinates (the window's for the content view); null when none.
     */
    virtual View *hitTest(Point point);

    /* convertPointFromView: a point of another view (null: the window) into this view's
     * coordinates; convertPointToView the other way. */
    Point convertPointFromView(Point point, const View *view) const;
    Point convertPointToView(Point point, const View *view) const;
    Rect convertRectToView(const Rect &rect, const View *view) const;

    /*
     * performKeyEquivalent: offered a key down that may be a shortcut before the first
     * responder sees it; true when taken. A plain view offers it to its subviews, front to
     * back and depth first.
     */
    virtual bool performKeyEquivalent(Event &event);

    /*
     * Tracking areas. updateTrackingAreas is called when the view joins a window and when its
     * frame changes; a view that keeps its own areas replaces them there.
     */
    void addTrackingArea(std::shared_ptr<TrackingArea> area);
    void removeTrackingArea(const TrackingArea *area);
    const std::vector<std::shared_ptr<TrackingArea>> &trackingAreas() const { return areas_; }
    virtual void updateTrackingAreas() {}

    /*
     * Cursor rectangles: the window asks resetCursorRects for them (after discarding the old
     * ones) when it needs the cursor over the view; the pointer over none shows the arrow.
     */
    virtual void resetCursorRects() {}
    void addCursorRect(const Rect &rect, Cursor cursor);
    void discardCursorRects() { cursorRects_.clear(); }
    const std::vector<CursorRect> &cursorRects() const { return cursorRects_; }

    /* drawTree: draws the view and its subviews into the context (clipped to the dirty
     * rectangle, in the superview's coordinates); used by windows. */
    void drawTree(GraphicsContext &context, const Rect &dirty);

    /* Set by the window for its content view, and by the tree for the others. */
    void setWindow(Window *window);

private:
    Point originInWindow() const;

    Rect frame_;
    Rect bounds_;
    View *superview_ = nullptr;
    Window *window_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    bool hidden_ = false;
    bool needsDisplay_ = false;
    std::vector<std::shared_ptr<TrackingArea>> areas_;
    std::vector<CursorRect> cursorRects_;
};

}  // namespace platform::ui

#endif
