/*
 * gtk_backend.cpp: the GTK 3 backend: windows, events, alerts and the GLib run loop.
 *
 *   The backend       createBackend, GtkBackend (makeWindow, makeAlertWindow, wait, wake,
 *                     popUpMenu, makeInputContext)
 *   Windows           GtkWindowPart: the GTK window and its drawing area, drawing, events,
 *                     the cursor; the toolkit widgets of web views, over the area
 *   Events            the GDK events as the layer's, click counting
 *   Input methods     GtkInputContext: GTK's input method context of a text field, which sees
 *                     the field's key presses first
 *   Menus             a GtkMenu under the pop-up button, in a nested run loop
 *   Alerts            GtkAlertPart: the message dialog of an alert
 *   Web views         setWebViewMaker
 *   For tests         nativeWindow, nativeAlertDialog, windowPixels, shownMenu, windowCursor
 */
#include <cmath>
#include <cstdlib>
#include <gtk/gtk.h>
#include <string>

#include "platform/ui_controls.h"
#include "platform/ui_gtk.h"
#include "platform/ui_web_view.h"

namespace platform::ui::gtk {
namespace {

/*
 * GtkInputContext: GTK's input method context serving one text field. The window hands it
 * the field's key presses before anything else (filterKeypress); its preedit becomes the
 * field's marked text and its commits are inserted.
 */
class GtkInputContext : public InputContext {
public:
    // The handlers receive this object as a raw pointer, so it must not move or go away while they
    // are connected. The field is held by reference and must outlive it.
    explicit GtkInputContext(TextField &field) : field_(field) {
        context_ = gtk_im_multicontext_new();
        g_signal_connect(context_, "commit", G_CALLBACK(onCommit), this);
        g_signal_connect(context_, "preedit-changed", G_CALLBACK(onPreedit), this);
    }
    ~GtkInputContext() override {
        // The handlers go first, so that nothing the context emits during the steps below, or
        // later if someone else still holds it, reaches a half-destroyed object.
        g_signal_handlers_disconnect_by_data(context_, this);
        if (client_ != nullptr) gtk_im_context_set_client_window(context_, nullptr);
        g_object_unref(context_);
    }

    // Key presses do not come by this way: the input method needs the raw GDK event, which
    // GtkWindowPart::onKey passes to filterKeypress.
    bool handleEvent(const Event &) override { return false; }
    // A reset may make the input method emit its signals, so the field can be called back before
    // this returns.
    void discardMarkedText() override { gtk_im_context_reset(context_); }

    // Offers a key press or release of the field's window to the input method.
    bool filterKeypress(GdkWindow *client, GdkEventKey *event) {
        // The client window is set at the first key and again when the key comes from another
        // window. Focus is given along with it, as an input method may ignore a context without
        // focus.
        if (client_ != client) {
            gtk_im_context_set_client_window(context_, client);
            gtk_im_context_focus_in(context_);
            client_ = client;
        }
        // True means the input method has taken the key. Commits and preedit changes may be
        // signalled inside this call, so the field's text can already be different when it
        // returns.
        return gtk_im_context_filter_keypress(context_, event);
    }

private:
    static void onCommit(GtkIMContext *, gchar *text, gpointer data) {
        static_cast<GtkInputContext *>(data)->field_.insertText(text);
    }
    static void onPreedit(GtkIMContext *context, gpointer data) {
        gchar *text = nullptr;
        // The attributes and the cursor position are not asked for. The string is allocated for
        // the caller, hence the g_free; an empty one passes on the end of the composition.
        gtk_im_context_get_preedit_string(context, &text, nullptr, nullptr);
        static_cast<GtkInputContext *>(data)->field_.setMarkedText(text != nullptr ? text : "");
        g_free(text);
    }

    TextField &field_;
    GtkIMContext *context_ = nullptr;
    // Not owned, and kept just to notice a change of window.
    GdkWindow *client_ = nullptr;
};

// The menu shown by popUpMenu, while it is up.
GtkWidget *shownMenuWidget = nullptr;

// What makes the toolkit part of a web view; empty for recording parts.
WebViewMaker &webViewMaker() {
    // A static inside the function is built at its first use, so a maker can be set from other
    // static initialisers whatever their order.
    static WebViewMaker maker;
    return maker;
}

// Alt counts as Option, and either Super or Meta as Command. Other bits of the state, such as Caps
// Lock and held mouse buttons, are dropped.
unsigned modifiersOf(guint state) {
    unsigned flags = 0;
    if (state & GDK_SHIFT_MASK) flags |= ModifierFlag::kShift;
    if (state & GDK_CONTROL_MASK) flags |= ModifierFlag::kControl;
    if (state & GDK_MOD1_MASK) flags |= ModifierFlag::kOption;
    if (state & (GDK_SUPER_MASK | GDK_META_MASK)) flags |= ModifierFlag::kCommand;
    return flags;
}

// The text a key types, as the platform gives it: Delete types DEL, the keypad's Enter ETX.
std::string charactersOf(guint keyval) {
    if (keyval == GDK_KEY_BackSpace) return "\x7f";
    if (keyval == GDK_KEY_KP_Enter) return "\x03";
    if (keyval == GDK_KEY_Return) return "\r";
    gunichar code = gdk_keyval_to_unicode(keyval);
    // Keys without a character, such as the arrows or Shift, give an empty string; the key code
    // tells them apart.
    if (code == 0) return {};
    char buffer[8] = {};
    // g_unichar_to_utf8 writes no terminator and returns the byte count, so the length has to be
    // passed on. U+00E9, for instance, gives two bytes.
    int length = g_unichar_to_utf8(code, buffer);
    return std::string(buffer, length);
}

// Counts clicks with the desktop's double-click time and distance: a press within both of the
// last one, with the same button, continues its count.
class ClickCounter {
public:
    int press(GtkWidget *widget, guint button, guint32 time, double x, double y) {
        // These values stand if the settings do not supply their own.
        gint interval = 400, distance = 5;
        g_object_get(gtk_widget_get_settings(widget), "gtk-double-click-time", &interval,
                     "gtk-double-click-distance", &distance, nullptr);
        // GDK's times are 32-bit milliseconds that wrap around, and the unsigned difference
        // survives that: from 4294967290 to 100 it is 106. Time and distance are measured from the
        // last press, not the first of the series.
        bool continues = count_ > 0 && button == button_ && time - time_ <= guint32(interval) &&
                         std::fabs(x - x_) <= distance && std::fabs(y - y_) <= distance;
        // With an interval of 400, presses on one spot at 1000, 1200 and 1500 ms count 1, 2 and 3;
        // one at 2000 starts at 1 again.
        count_ = continues ? count_ + 1 : 1;
        button_ = button;
        time_ = time;
        x_ = x;
        y_ = y;
        return count_;
    }
    // Used for releases, which report the count of the latest press. A release without any press
    // before it counts as 1.
    int count() const { return count_ > 0 ? count_ : 1; }

private:
    int count_ = 0;
    guint button_ = 0;
    guint32 time_ = 0;
    double x_ = 0.0, y_ = 0.0;
};

// The GTK side of one Window: signals on the drawing area and the top-level window become Events
// for window_.sendEvent, and drawing requests go back to window_.drawContent. It holds references
// to the window widget and its group; the area and overlay belong to the widget. A null widget_
// marks the part as destroyed.
class GtkWindowPart : public WindowBackend {
public:
    explicit GtkWindowPart(Window &window) : window_(window) {
        widget_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        // The extra reference keeps the pointer valid until destroy(), even if GTK drops its own
        // reference to the window earlier.
        g_object_ref_sink(widget_);
        // A modal grab in GTK reaches the windows of one group. With a group for each window, an
        // alert that joins its parent's group blocks that parent and leaves other windows usable.
        group_ = gtk_window_group_new();
        gtk_window_group_add_window(group_, GTK_WINDOW(widget_));
        gtk_window_set_decorated(GTK_WINDOW(widget_), !window.isBorderless());
        // A window that cannot be resized takes the size its content asks for, which is why
        // setFrame sizes the area and not the window.
        gtk_window_set_resizable(GTK_WINDOW(widget_), FALSE);
        gtk_window_set_title(GTK_WINDOW(widget_), window.title().c_str());
        area_ = gtk_drawing_area_new();
        // A drawing area does not receive pointer events unless they are asked for. Keys are
        // connected on the top-level window instead, which gets them first.
        gtk_widget_add_events(area_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                         GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                         GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK);
        // The area fills an overlay, over which the widgets of web views lie at their frames.
        overlay_ = gtk_overlay_new();
        gtk_container_add(GTK_CONTAINER(overlay_), area_);
        gtk_container_add(GTK_CONTAINER(widget_), overlay_);
        // Must come after the area and the window exist, since it sizes one and moves the other.
        setFrame(window.frame());
        g_signal_connect(area_, "draw", G_CALLBACK(onDraw), this);
        g_signal_connect(area_, "button-press-event", G_CALLBACK(onButton), this);
        g_signal_connect(area_, "button-release-event", G_CALLBACK(onButton), this);
        g_signal_connect(area_, "motion-notify-event", G_CALLBACK(onMotion), this);
        g_signal_connect(area_, "enter-notify-event", G_CALLBACK(onCrossing), this);
        g_signal_connect(area_, "leave-notify-event", G_CALLBACK(onCrossing), this);
        g_signal_connect(area_, "scroll-event", G_CALLBACK(onScroll), this);
        g_signal_connect(widget_, "key-press-event", G_CALLBACK(onKey), this);
        g_signal_connect(widget_, "key-release-event", G_CALLBACK(onKey), this);
        g_signal_connect(widget_, "delete-event", G_CALLBACK(onDelete), this);
        g_signal_connect(widget_, "focus-in-event", G_CALLBACK(onFocusIn), this);
    }
    ~GtkWindowPart() override { destroy(); }

    void show() override {
        // Placed before show_all, so that web view widgets added since the last show become
        // visible with the rest.
        embedNativeViews(window_.contentView().get());
        gtk_widget_show_all(widget_);
        gtk_window_present(GTK_WINDOW(widget_));
    }
    void hide() override {
        if (widget_ != nullptr) gtk_widget_hide(widget_);
    }
    void setTitle(const std::string &title) override {
        gtk_window_set_title(GTK_WINDOW(widget_), title.c_str());
    }
    void setFrame(const Rect &frame) override {
        // The size is cut to whole pixels and kept at 1 or more, so a frame of width 0.5 asks for
        // 1. GTK reads -1 as no request at all and rejects lower values.
        gtk_widget_set_size_request(area_, std::max(1, int(frame.width)),
                                    std::max(1, int(frame.height)));
        // A request to the window manager, which may place the window elsewhere.
        gtk_window_move(GTK_WINDOW(widget_), int(frame.x), int(frame.y));
    }
    void invalidate(const Rect &rect) override {
        // An unrealized area has no window to redraw; it is drawn in full when it first appears.
        if (!gtk_widget_get_realized(area_)) return;
        // Rounds outwards, so partly covered pixels are redrawn. For x 1.5 and width 3 the area
        // runs from 1 to 5, that is, x 1 and width 4.
        int x = int(std::floor(rect.x)), y = int(std::floor(rect.y));
        gtk_widget_queue_draw_area(area_, x, y, int(std::ceil(rect.x + rect.width)) - x,
                                   int(std::ceil(rect.y + rect.height)) - y);
    }
    // Draws the rectangle straight into the area's window, then flushes it to the server.
    void displayNow(const Rect &rect) override {
        GdkWindow *target = gtk_widget_get_window(area_);
        if (target == nullptr || !gtk_widget_get_mapped(area_)) return;
        // The extra pixel makes up for the origin being rounded down: x 1.9 and width 3 end at
        // 4.9, and the box from 1 of width 4 reaches 5.
        cairo_rectangle_int_t box{int(std::floor(rect.x)), int(std::floor(rect.y)),
                                  int(std::ceil(rect.width)) + 1, int(std::ceil(rect.height)) + 1};
        cairo_region_t *region = cairo_region_create_rectangle(&box);
        GdkDrawingContext *drawing = gdk_window_begin_draw_frame(target, region);
        // The cairo context belongs to the drawing frame and must be neither destroyed here nor
        // used after the frame ends. Ending the frame is what puts the buffered drawing on the
        // window.
        cairo_t *context = gdk_drawing_context_get_cairo_context(drawing);
        window_.drawContent(context, rect);
        gdk_window_end_draw_frame(target, drawing);
        cairo_region_destroy(region);
        gdk_display_flush(gdk_window_get_display(target));
    }
    // Only asks for the focus. The application's key window changes in onFocusIn, once the focus
    // has really arrived.
    void makeKey() override {
        if (widget_ != nullptr) gtk_window_present(GTK_WINDOW(widget_));
    }
    void destroy() override {
        // Makes a second call harmless; the destructor calls this again after an explicit
        // destroy().
        if (widget_ == nullptr) return;
        // Disconnected before the widget is destroyed, as hiding and destroying it emit signals
        // that would call back into this part.
        g_signal_handlers_disconnect_by_data(area_, this);
        g_signal_handlers_disconnect_by_data(widget_, this);
        // Destroying the window takes the overlay and the area with it, so those pointers are
        // cleared without an unref. The references released below are the ones from the
        // constructor.
        gtk_widget_destroy(widget_);
        g_object_unref(widget_);
        g_object_unref(group_);
        widget_ = nullptr;
        area_ = nullptr;
        overlay_ = nullptr;
        group_ = nullptr;
    }

    // Null after destroy(), as are area() and group(); callers that may come late have to check.
    GtkWidget *widget() const { return widget_; }
    GtkWidget *area() const { return area_; }
    GtkWindowGroup *group() const { return group_; }

private:
    // Puts the widget of every web view of the tree over the area at the view's frame in the
    // window, once; views added after the window is first shown are placed at its next show.
    void embedNativeViews(View *view) {
        if (view == nullptr) return;
        if (auto *web = dynamic_cast<WebView *>(view)) {
            auto *native = static_cast<GtkWidget *>(web->part().nativeHandle());
            // A widget that already has a parent has been placed, which makes repeated shows
            // harmless. Web view parts without a toolkit widget give null and are passed over.
            if (native != nullptr && gtk_widget_get_parent(native) == nullptr) {
                Rect frame = web->convertRectToView(web->bounds(), nullptr);
                // An overlay positions a child by its alignment and margins. Aligned to the start,
                // the margins act as x and y; with the default fill alignment the widget would be
                // stretched over the whole area.
                gtk_widget_set_halign(native, GTK_ALIGN_START);
                gtk_widget_set_valign(native, GTK_ALIGN_START);
                gtk_widget_set_margin_start(native, int(frame.x));
                gtk_widget_set_margin_top(native, int(frame.y));
                gtk_widget_set_size_request(native, std::max(1, int(frame.width)),
                                            std::max(1, int(frame.height)));
                gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), native);
            }
        }
        for (const auto &child : view->subviews()) embedNativeViews(child.get());
    }

    static gboolean onDraw(GtkWidget *, cairo_t *context, gpointer data) {
        auto *self = static_cast<GtkWindowPart *>(data);
        double x1, y1, x2, y2;
        // GTK clips the context to what needs redrawing, so the extents limit the content's
        // drawing to that part.
        cairo_clip_extents(context, &x1, &y1, &x2, &y2);
        self->window_.drawContent(context, {x1, y1, x2 - x1, y2 - y1});
        return TRUE;
    }

    static gboolean onButton(GtkWidget *widget, GdkEventButton *gdk, gpointer data) {
        auto *self = static_cast<GtkWindowPart *>(data);
        // The extra double- and triple-press events GDK adds are not events of ours.
        if (gdk->type != GDK_BUTTON_PRESS && gdk->type != GDK_BUTTON_RELEASE) return TRUE;
        // The left and right buttons are passed on; others, such as the middle one, are swallowed.
        if (gdk->button != 1 && gdk->button != 3) return TRUE;
        bool down = gdk->type == GDK_BUTTON_PRESS;
        bool left = gdk->button == 1;
        // A press moves the count on and the release repeats it, so both events of a double click
        // carry 2.
        int clicks = down ? self->clicks_.press(widget, gdk->button, gdk->time, gdk->x, gdk->y)
                          : self->clicks_.count();
        EventType type = left ? (down ? EventType::LeftMouseDown : EventType::LeftMouseUp)
                              : (down ? EventType::RightMouseDown : EventType::RightMouseUp);
        // Handlers of the event may close the window, so nothing of this part is used afterwards.
        self->window_.sendEvent(
            Event::mouse(type, {gdk->x, gdk->y}, clicks, modifiersOf(gdk->state)));
        return TRUE;
    }

    static gboolean onMotion(GtkWidget *, GdkEventMotion *gdk, gpointer data) {
        auto *self = static_cast<GtkWindowPart *>(data);
        // The state tells which buttons are held during the motion. If both are, it counts as a
        // left drag.
        EventType type = (gdk->state & GDK_BUTTON1_MASK)   ? EventType::LeftMouseDragged
                         : (gdk->state & GDK_BUTTON3_MASK) ? EventType::RightMouseDragged
                                                           : EventType::MouseMoved;
        self->window_.sendEvent(Event::mouse(type, {gdk->x, gdk->y}, 0, modifiersOf(gdk->state)));
        // The event's handlers may have called destroy(), which clears widget_ and area_; the
        // cursor needs both.
        if (self->widget_ != nullptr) self->showCursor(self->window_.cursorAt({gdk->x, gdk->y}));
        return TRUE;
    }

    // Sets the area's cursor when it changes: GDK's named cursors, the default for the arrow.
    void showCursor(Cursor cursor) {
        // Motion events come in quick succession, so the cursor is created and set only on a
        // change.
        if (cursor == cursor_) return;
        cursor_ = cursor;
        GdkWindow *target = gtk_widget_get_window(area_);
        if (target == nullptr) return;
        const char *name = cursor == Cursor::PointingHand ? "pointer"
                           : cursor == Cursor::IBeam      ? "text"
                                                          : nullptr;
        GdkCursor *shape = name != nullptr
                               ? gdk_cursor_new_from_name(gdk_window_get_display(target), name)
                               : nullptr;
        // A null cursor makes the window use its parent's, which shows as the normal arrow. That
        // is also the result if the theme has no cursor of the given name.
        gdk_window_set_cursor(target, shape);
        // The window holds its own reference to the cursor.
        if (shape != nullptr) g_object_unref(shape);
    }

public:
    Cursor cursor() const { return cursor_; }

private:
    static gboolean onCrossing(GtkWidget *, GdkEventCrossing *gdk, gpointer data) {
        auto *self = static_cast<GtkWindowPart *>(data);
        EventType type =
            gdk->type == GDK_ENTER_NOTIFY ? EventType::MouseEntered : EventType::MouseExited;
        self->window_.sendEvent(Event::mouse(type, {gdk->x, gdk->y}, 0, modifiersOf(gdk->state)));
        return TRUE;
    }

    static gboolean onScroll(GtkWidget *, GdkEventScroll *gdk, gpointer data) {
        auto *self = static_cast<GtkWindowPart *>(data);
        // Away from the user (up) is positive, as is left.
        double dx = 0.0, dy = 0.0;
        switch (gdk->direction) {
            case GDK_SCROLL_UP:
                dy = 1.0;
                break;
            case GDK_SCROLL_DOWN:
                dy = -1.0;
                break;
            case GDK_SCROLL_LEFT:
                dx = 1.0;
                break;
            case GDK_SCROLL_RIGHT:
                dx = -1.0;
                break;
            // Smooth deltas grow downwards and to the right, the opposite of this layer, so both
            // are negated: a delta_y of 1.5 becomes dy -1.5. The discrete directions above become
            // whole steps of 1.
            case GDK_SCROLL_SMOOTH:
                dx = -gdk->delta_x;
                dy = -gdk->delta_y;
                break;
        }
        Event event = Event::scroll({gdk->x, gdk->y}, dx, dy);
        // Event::scroll takes no modifiers, so they are added afterwards.
        event.modifierFlags = modifiersOf(gdk->state);
        self->window_.sendEvent(event);
        return TRUE;
    }

    static gboolean onKey(GtkWidget *, GdkEventKey *gdk, gpointer data) {
        auto *self = static_cast<GtkWindowPart *>(data);
        // A text field's input method sees its keys first.
        if (auto *field = dynamic_cast<TextField *>(self->window_.firstResponder())) {
            // Fields that cannot be edited skip the input method, and their keys go out as
            // ordinary events.
            if (field->isEditable() && field->isEnabled()) {
                // Null if the field's input context is of another kind; the key is then sent as an
                // ordinary event.
                auto *input = dynamic_cast<GtkInputContext *>(&field->inputContext());
                GdkWindow *client = gtk_widget_get_window(self->area_);
                if (input != nullptr && client != nullptr && input->filterKeypress(client, gdk)) {
                    // A key the input method took is not sent as an event as well, or its
                    // character could be entered twice. This holds for releases too, as both
                    // signals come here.
                    return TRUE;
                }
            }
        }
        EventType type = gdk->type == GDK_KEY_PRESS ? EventType::KeyDown : EventType::KeyUp;
        self->window_.sendEvent(Event::key(type, keyCodeForKeyval(gdk->keyval),
                                           charactersOf(gdk->keyval), modifiersOf(gdk->state)));
        // Stops GTK's own handling of the key, such as moving the focus with Tab.
        return TRUE;
    }

    // The window manager's close is the user's close: the window's delegate decides. The part
    // may be gone when performClose returns.
    static gboolean onDelete(GtkWidget *, GdkEvent *, gpointer data) {
        static_cast<GtkWindowPart *>(data)->window_.performClose();
        // Tells GTK the close is dealt with; otherwise it would destroy the widget whatever the
        // delegate decided.
        return TRUE;
    }

    static gboolean onFocusIn(GtkWidget *, GdkEvent *, gpointer data) {
        auto *self = static_cast<GtkWindowPart *>(data);
        if (self->window_.canBecomeKeyWindow() && !self->window_.isClosed()) {
            Application::shared().setKeyWindow(&self->window_);
        }
        // GTK's own handling of the focus must still run, so the event is passed on.
        return FALSE;
    }

    Window &window_;
    GtkWidget *widget_ = nullptr;
    GtkWidget *area_ = nullptr;
    GtkWidget *overlay_ = nullptr;
    GtkWindowGroup *group_ = nullptr;
    ClickCounter clicks_;
    Cursor cursor_ = Cursor::Arrow;
};

// The dialog's response ids of the three buttons (GTK keeps the negative ids for itself).
constexpr int kResponseDefault = 1;
// These ids need to differ from one another and be positive; responseOf and
// GtkAlertPart::onResponse translate between them and the alert's return codes.
constexpr int kResponseAlternate = 2;
constexpr int kResponseOther = 3;

// Any code other than the default and alternate ones maps to the third button, so an alert can
// tell at most three buttons apart.
int responseOf(int returnCode) {
    return returnCode == kDefaultReturn     ? kResponseDefault
           : returnCode == kAlternateReturn ? kResponseAlternate
                                            : kResponseOther;
}

// Shows an Alert as a GTK message dialog. The constructor builds it complete with texts and
// buttons, show() presents it, and a pressed button travels back through onResponse to
// alert_.pressButton. The dialog sizes and draws itself, so the frame and drawing calls of
// WindowBackend do nothing here.
class GtkAlertPart : public WindowBackend {
public:
    GtkAlertPart(Alert &alert, Window *parent) : alert_(alert) {
        GtkMessageType type = alert.style() == AlertStyle::Informational ? GTK_MESSAGE_INFO
                              : alert.style() == AlertStyle::Critical    ? GTK_MESSAGE_ERROR
                                                                         : GTK_MESSAGE_WARNING;
        GtkWindow *parentWidget = nullptr;
        GtkWindowGroup *group = nullptr;
        if (parent != nullptr) {
            // A parent whose backend is not a GtkWindowPart leaves the dialog without a parent
            // window or group.
            if (auto *part = dynamic_cast<GtkWindowPart *>(parent->backend())) {
                parentWidget = GTK_WINDOW(part->widget());
                group = part->group();
            }
        }
        // The texts go in as arguments of a fixed "%s": nothing of theirs is a format.
        dialog_ = gtk_message_dialog_new(parentWidget, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE,
                                         "%s", alert.messageText().c_str());
        g_object_ref_sink(dialog_);
        if (!alert.informativeText().empty()) {
            gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog_), "%s",
                                                     alert.informativeText().c_str());
        }
        gtk_window_set_title(GTK_WINDOW(dialog_), alert.windowTitle().c_str());
        // Takes away the close button where the window manager honours it; onDelete handles a
        // close that arrives all the same.
        gtk_window_set_deletable(GTK_WINDOW(dialog_), FALSE);
        // The dialog is modal within its group, so joining the parent's group is what blocks the
        // parent's window.
        if (group != nullptr) gtk_window_group_add_window(group, GTK_WINDOW(dialog_));
        // Buttons from the right end: the default button last, as GTK lays them out.
        const auto &buttons = alert.buttons();
        // Buttons listed as OK, Cancel are added as Cancel, OK, which puts OK at the right end.
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
            gtk_dialog_add_button(GTK_DIALOG(dialog_), it->title.c_str(),
                                  responseOf(it->returnCode));
        }
        gtk_dialog_set_default_response(GTK_DIALOG(dialog_), kResponseDefault);
        g_signal_connect(dialog_, "response", G_CALLBACK(onResponse), this);
        g_signal_connect(dialog_, "delete-event", G_CALLBACK(onDelete), this);
    }
    ~GtkAlertPart() override { destroy(); }

    void show() override {
        gtk_widget_show_all(dialog_);
        gtk_window_present(GTK_WINDOW(dialog_));
        // Null if the alert has no button with the default return code; the focus then stays where
        // GTK put it.
        if (GtkWidget *button =
                gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog_), kResponseDefault)) {
            gtk_widget_grab_focus(button);
        }
    }
    void hide() override {
        if (dialog_ != nullptr) gtk_widget_hide(dialog_);
    }
    void setTitle(const std::string &title) override {
        gtk_window_set_title(GTK_WINDOW(dialog_), title.c_str());
    }
    void setFrame(const Rect &) override {}
    void invalidate(const Rect &) override {}
    void displayNow(const Rect &) override {}
    void destroy() override {
        if (dialog_ == nullptr) return;
        // Disconnected first, because destroying the dialog may still emit signals, and these must
        // not count as an answer.
        g_signal_handlers_disconnect_by_data(dialog_, this);
        gtk_widget_destroy(dialog_);
        g_object_unref(dialog_);
        dialog_ = nullptr;
    }

    GtkWidget *dialog() const { return dialog_; }

private:
    // Only the buttons answer: Escape and the window manager's close give other ids.
    static void onResponse(GtkDialog *, gint response, gpointer data) {
        auto *self = static_cast<GtkAlertPart *>(data);
        // The reverse of responseOf. The 2 stands for no answer: the response is ignored and the
        // dialog stays up.
        int code = response == kResponseDefault     ? kDefaultReturn
                   : response == kResponseAlternate ? kAlternateReturn
                   : response == kResponseOther     ? kOtherReturn
                                                    : 2;
        if (code == 2) return;
        // Kept as the last step, since the answer may end the alert and this part with it.
        self->alert_.pressButton(code);
    }
    // Keeps the dialog alive when the window manager asks to close it; GTK would destroy it by
    // default.
    static gboolean onDelete(GtkWidget *, GdkEvent *, gpointer) { return TRUE; }

    Alert &alert_;
    GtkWidget *dialog_ = nullptr;
};

gboolean onWaitOver(gpointer flag) {
    *static_cast<bool *>(flag) = true;
    // Removes the timer once it has fired, so wait() must not remove it again.
    return G_SOURCE_REMOVE;
}

// Keeps no state of its own: windows live in their parts, while the web view maker and the shown
// menu are held at file level. The wait and wake calls run on GLib's default main context, where
// GTK delivers its events.
class GtkBackend : public Backend {
public:
    std::string name() const override { return "gtk"; }
    std::unique_ptr<WindowBackend> makeWindow(Window &window) override {
        return std::make_unique<GtkWindowPart>(window);
    }
    std::unique_ptr<WindowBackend> makeAlertWindow(Alert &alert, Window *parent) override {
        return std::make_unique<GtkAlertPart>(alert, parent);
    }
    void wait(std::chrono::milliseconds timeout) override {
        // Everything ready now, then one blocking iteration for at most the time out.
        for (int ready = 0; ready < 1000 && g_main_context_iteration(nullptr, FALSE); ++ready) {
        }
        // A time out of zero or less just handles what is ready and does not block.
        if (timeout.count() <= 0) return;
        bool over = false;
        // The timer makes sure the blocking iteration ends. It writes to a local variable, so it
        // must be gone before this function returns.
        guint timer = g_timeout_add(guint(timeout.count()), onWaitOver, &over);
        g_main_context_iteration(nullptr, TRUE);
        // If something else ended the wait, the timer is still pending and is removed here. If it
        // has fired it is already gone, and removing it again would make GLib complain.
        if (!over) g_source_remove(timer);
        for (int ready = 0; ready < 1000 && g_main_context_iteration(nullptr, FALSE); ++ready) {
        }
    }
    // Ends a blocking iteration in wait() early. GLib allows this call from any thread.
    void wake() override { g_main_context_wakeup(nullptr); }

    std::unique_ptr<InputContext> makeInputContext(TextField &field) override {
        return std::make_unique<GtkInputContext>(field);
    }

    std::unique_ptr<WebViewPart> makeWebView(WebView &view) override {
        // The maker is looked up for each new view, so setting another one does not touch the
        // views already made.
        if (webViewMaker()) return webViewMaker()(view);
        return Backend::makeWebView(view);
    }

    // A GtkMenu under the rectangle; the run loop runs until it is left, with or without a
    // choice.
    std::optional<int> popUpMenu(Window &window, const std::vector<std::string> &titles,
                                 const Rect &rect, int selected) override {
        // The menu needs a GDK window to hang from, so a window of another backend, one not yet
        // realized or an empty list of titles gives no choice at once.
        auto *part = dynamic_cast<GtkWindowPart *>(window.backend());
        GdkWindow *anchor = part != nullptr ? gtk_widget_get_window(part->area()) : nullptr;
        if (anchor == nullptr || titles.empty()) return std::nullopt;
        // Lives on this stack frame and is written by the signal handlers, so they have to be
        // disconnected before the function returns.
        struct Choice {
            std::optional<int> index;
            bool over = false;
        } choice;
        GtkWidget *menu = gtk_menu_new();
        g_object_ref_sink(menu);
        for (size_t i = 0; i < titles.size(); ++i) {
            GtkWidget *item = gtk_check_menu_item_new_with_label(titles[i].c_str());
            // Must come before the handler is connected: setting the active state emits
            // "activate", and the preselected item would be taken for the user's choice.
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), int(i) == selected);
            // The index travels inside the pointer value. Index 0 is stored as null and reads back
            // as 0.
            g_object_set_data(G_OBJECT(item), "vq-index", GINT_TO_POINTER(int(i)));
            g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem *item, gpointer data) {
                                 static_cast<Choice *>(data)->index =
                                     GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "vq-index"));
                             }),
                             &choice);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        }
        g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell *, gpointer data) {
                             static_cast<Choice *>(data)->over = true;
                         }),
                         &choice);
        gtk_widget_show_all(menu);
        GdkRectangle under{int(rect.x), int(rect.y), int(rect.width), int(rect.height)};
        // Joins the menu's top left corner to the rectangle's bottom left one: for x 10, y 20 and
        // height 24 the menu starts at (10, 44). GTK may move it if there is no room.
        gtk_menu_popup_at_rect(GTK_MENU(menu), anchor, &under, GDK_GRAVITY_SOUTH_WEST,
                               GDK_GRAVITY_NORTH_WEST, nullptr);
        shownMenuWidget = menu;
        Application &application = Application::shared();
        // Runs the application's loop in steps of up to 20 ms until the menu is deactivated. It
        // also ends if runOnce returns false, and the menu is then taken down without a choice.
        while (!choice.over && application.runOnce(std::chrono::milliseconds(20))) {
        }
        // The item's activation follows the menu's deactivation in the same dispatch.
        for (int ready = 0; ready < 100 && g_main_context_iteration(nullptr, FALSE); ++ready) {
        }
        shownMenuWidget = nullptr;
        // The handlers hold a pointer to choice, so those of the menu and its items are removed
        // before it goes out of scope; destroying the menu could still emit signals.
        g_signal_handlers_disconnect_matched(menu, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                             &choice);
        GList *items = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList *at = items; at != nullptr; at = at->next) {
            g_signal_handlers_disconnect_matched(at->data, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                                 nullptr, &choice);
        }
        // Frees the list alone; the items belong to the menu.
        g_list_free(items);
        gtk_widget_destroy(menu);
        g_object_unref(menu);
        // Empty if the menu was left without picking an item.
        return choice.index;
    }
};

}  // namespace

std::shared_ptr<Backend> createBackend() {
    // GTK is initialised at the first call and the outcome kept, so a failure, for instance
    // without a display, lasts for the life of the process and every call returns null.
    static bool started = gtk_init_check(nullptr, nullptr);
    if (!started) return nullptr;
    return std::make_shared<GtkBackend>();
}

// Affects web views made from now on. An empty maker brings back the base class's part.
void setWebViewMaker(WebViewMaker maker) {
    webViewMaker() = std::move(maker);
}

// Null for a window of another backend or one whose part has been destroyed. The widget stays
// owned by the part.
void *nativeWindow(Window &window) {
    auto *part = dynamic_cast<GtkWindowPart *>(window.backend());
    return part != nullptr ? part->widget() : nullptr;
}

void *nativeAlertDialog(Alert &alert) {
    // The alert's window is checked as well before its backend is asked for.
    if (!alert.isShown() || !alert.window()) return nullptr;
    auto *part = dynamic_cast<GtkAlertPart *>(alert.window()->backend());
    return part != nullptr ? part->dialog() : nullptr;
}

// Null unless popUpMenu is running, so it has to be called from within its nested loop, for
// example from a timer.
void *shownMenu() {
    return shownMenuWidget;
}

std::optional<Cursor> windowCursor(Window &window) {
    auto *part = dynamic_cast<GtkWindowPart *>(window.backend());
    if (part == nullptr) return std::nullopt;
    // The cursor last asked for by a pointer motion, which is the arrow before the first change.
    return part->cursor();
}

std::optional<raster::Image> windowPixels(Window &window) {
    auto *part = dynamic_cast<GtkWindowPart *>(window.backend());
    // Pixels are read back from the window itself, so the area must be on screen; otherwise there
    // is nothing to return.
    if (part == nullptr || !gtk_widget_get_mapped(part->area())) return std::nullopt;
    GdkWindow *target = gtk_widget_get_window(part->area());
    int width = gtk_widget_get_allocated_width(part->area());
    int height = gtk_widget_get_allocated_height(part->area());
    GdkPixbuf *pixbuf = gdk_pixbuf_get_from_window(target, 0, 0, width, height);
    if (pixbuf == nullptr) return std::nullopt;
    raster::Image image(width, height);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar *pixels = gdk_pixbuf_read_pixels(pixbuf);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows may be padded, so the row offset uses the stride and not width times channels.
            // With 3 channels and a stride of 12, pixel (1, 2) starts at byte 2 * 12 + 1 * 3 = 27.
            const guchar *pixel = pixels + y * stride + x * channels;
            image.setPixel(x, y,
                           {pixel[0], pixel[1], pixel[2], channels == 4 ? pixel[3] : guchar(255)});
        }
    }
    g_object_unref(pixbuf);
    return image;
}

}  // namespace platform::ui::gtk
