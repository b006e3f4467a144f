// The GTK backend on a real X server (Xvfb under scripts/test): pixels, pointer and key
// events, click counts, alerts and sheets. Without a display the tests skip, or fail when
// VQ_REQUIRE_DISPLAY=1 (as in CI).
#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdlib>
#include <gtk/gtk.h>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "display_fixture.h"
#include "platform/ui_gtk.h"

namespace {

namespace ui = platform::ui;
using namespace std::chrono_literals;
using platform::raster::Image;
using ui::Event;
using ui::Rect;

using GtkDisplayTest = vqtest::DisplayTest;

// Blocks of colour and a two-ring frame, all on whole pixels.
class PatternView : public ui::View {
public:
    using View::View;
    // The dirty rectangle is ignored and the whole bounds are painted, so the drawing is the same
    // whichever part was asked for. The pixel comparison relies on that.
    void drawRect(ui::GraphicsContext &context, const Rect &) override {
        const Rect &b = bounds();
        context.fillRect({0, 0, b.width, b.height},
                         ui::Color::deviceRGB(48 / 255.0, 48 / 255.0, 48 / 255.0, 1));
        context.fillRect({10, 10, 30, 20}, ui::Color::deviceRGB(1, 0, 0, 1));
        context.fillRect({50, 15, 20, 40}, ui::Color::deviceRGB(0, 0.5, 1, 1));
        // A line of width 1 centred on half a pixel fills whole pixels, so no edge is blended. In
        // a view 120 wide this ring runs from 0.5 to 119.5 and covers columns 0 and 119; the next
        // one, inset by 1.5, covers columns 1 and 118.
        context.strokeRect({0.5, 0.5, b.width - 1, b.height - 1},
                           ui::Color::deviceRGB(120 / 255.0, 120 / 255.0, 120 / 255.0, 1), 1);
        context.strokeRect({1.5, 1.5, b.width - 3, b.height - 3},
                           ui::Color::deviceRGB(32 / 255.0, 32 / 255.0, 32 / 255.0, 1), 1);
    }
};

// A view that logs mouse downs and key downs.
class LogView : public ui::View {
public:
    // The log is kept by reference so that several views can write to one list in the order the
    // events arrive. The list must outlive the views, which is why the tests declare it before the
    // window.
    LogView(std::string name, Rect frame, std::vector<std::string> &log)
        : View(frame), name_(std::move(name)), log_(log) {}
    bool acceptsFirstResponder() override { return true; }
    void mouseDown(Event &event) override {
        // A null source view stands for window coordinates. A click at 5,57 in the window becomes
        // 5,7 in a view whose frame starts at 0,50.
        ui::Point local = convertPointFromView(event.locationInWindow, nullptr);
        log_.push_back(name_ + " down " + std::to_string(int(local.x)) + "," +
                       std::to_string(int(local.y)) + " x" + std::to_string(event.clickCount));
    }
    void keyDown(Event &event) override { keys.push_back(event.keyCode); }
    // Key codes in order of arrival, kept per view and apart from the shared log.
    std::vector<int> keys;

private:
    std::string name_;
    std::vector<std::string> &log_;
};

// Draws the window's content into a memory surface of the frame's size, giving the reference for
// what the screen should show. The frame serves as the content size here because the caller's
// window is borderless. The image is taken while the context and surface still exist.
Image offscreenPixels(ui::Window &window) {
    int width = int(window.frame().width), height = int(window.frame().height);
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t *context = cairo_create(surface);
    window.drawContent(context, {0, 0, double(width), double(height)});
    Image image = platform::raster::Canvas(context).image();
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    return image;
}

TEST_F(GtkDisplayTest, ARealWindowShowsItsOffscreenPixels) {
    auto window = std::make_shared<ui::Window>(Rect{40, 40, 120, 80}, ui::Window::kBorderless);
    window->setContentView(std::make_shared<PatternView>());
    ASSERT_NE(showAndWait(*window), nullptr);
    Image expected = offscreenPixels(*window);
    std::optional<Image> shown;
    // Showing is asynchronous, so each try draws again and reads the screen back until both images
    // agree. The read may give nothing, hence the test of shown before it is compared. The last
    // image read stays in shown for the failure report.
    bool same = pumpUntil([&] {
        window->display();
        shown = ui::gtk::windowPixels(*window);
        return shown && *shown == expected;
    });
    // Must come before the block below, which dereferences shown to write it out.
    ASSERT_TRUE(shown);
    if (!same) {
        platform::raster::writePng(*shown, "gtk-window-shown.png");
        platform::raster::writePng(expected, "gtk-window-expected.png");
    }
    EXPECT_TRUE(same) << "see gtk-window-shown.png and gtk-window-expected.png";
}

TEST_F(GtkDisplayTest, ClicksReachTheViewUnderThemInFlippedCoordinates) {
    std::vector<std::string> log;
    auto window = std::make_shared<ui::Window>(Rect{40, 40, 100, 100}, ui::Window::kTitled);
    window->contentView()->addSubview(std::make_shared<LogView>("top", Rect{0, 0, 100, 50}, log));
    window->contentView()->addSubview(
        std::make_shared<LogView>("bottom", Rect{0, 50, 100, 50}, log));
    GdkWindow *target = showAndWait(*window);
    ASSERT_NE(target, nullptr);
    // Two quick clicks at one point count as 1 and then 2; the third, in the other view, starts
    // again at 1. With y running downwards, 57 falls in the lower view, 7 below its top edge at
    // 50.
    gdk_test_simulate_button(target, 5, 57, 1, GdkModifierType(0), GDK_BUTTON_PRESS);
    gdk_test_simulate_button(target, 5, 57, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
    gdk_test_simulate_button(target, 5, 57, 1, GdkModifierType(0), GDK_BUTTON_PRESS);
    gdk_test_simulate_button(target, 5, 57, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
    gdk_test_simulate_button(target, 30, 12, 1, GdkModifierType(0), GDK_BUTTON_PRESS);
    gdk_test_simulate_button(target, 30, 12, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
    EXPECT_TRUE(pumpUntil([&] { return log.size() >= 3; }));
    // Comparing the whole list checks the order, the receiving view and the click counts together.
    EXPECT_EQ(log, (std::vector<std::string>{"bottom down 5,7 x1", "bottom down 5,7 x2",
                                             "top down 30,12 x1"}));
}

TEST_F(GtkDisplayTest, KeysArriveWithThePlatformsKeyCodes) {
    std::vector<std::string> log;
    auto window = std::make_shared<ui::Window>(Rect{40, 40, 100, 100}, ui::Window::kTitled);
    auto view = std::make_shared<LogView>("view", Rect{0, 0, 100, 100}, log);
    window->contentView()->addSubview(view);
    // Done before any key is sent, since the codes are expected in this view's own list.
    ASSERT_TRUE(window->makeFirstResponder(view.get()));
    GdkWindow *target = showAndWait(*window);
    ASSERT_NE(target, nullptr);
    const unsigned keys[] = {GDK_KEY_Return,    GDK_KEY_KP_Enter, GDK_KEY_F2,
                             GDK_KEY_BackSpace, GDK_KEY_Delete,   GDK_KEY_F3};
    for (unsigned key : keys) {
        ASSERT_TRUE(gdk_test_simulate_key(target, 50, 50, key, GdkModifierType(0), GDK_KEY_PRESS));
        gdk_test_simulate_key(target, 50, 50, key, GdkModifierType(0), GDK_KEY_RELEASE);
    }
    EXPECT_TRUE(pumpUntil([&] { return view->keys.size() >= 6; }));
    // Written as plain numbers in the order the keys were sent, so a changed KeyCode constant
    // would show up here too.
    EXPECT_EQ(view->keys, (std::vector<int>{36, 76, 120, 51, 117, 99}));
}

// Presses the dialog's button of the response by a simulated click at its centre; Return
// when the response is 0.
void pressDialogButton(GtkWidget *dialog, int response) {
    // Simulated coordinates are relative to this window, so the button's position has to be
    // converted to the dialog's below.
    GdkWindow *target = gtk_widget_get_window(dialog);
    if (response == 0) {
        gdk_test_simulate_key(target, -1, -1, GDK_KEY_Return, GdkModifierType(0), GDK_KEY_PRESS);
        gdk_test_simulate_key(target, -1, -1, GDK_KEY_Return, GdkModifierType(0), GDK_KEY_RELEASE);
        return;
    }
    GtkWidget *button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
    // A fatal assertion returns from the function it stands in, so this helper has to return void.
    ASSERT_NE(button, nullptr);
    int x = 0, y = 0;
    // Turns the button's centre into dialog coordinates. For a button of 80 by 30 whose corner
    // lies at 200,100 the click goes to 240,115.
    gtk_widget_translate_coordinates(button, dialog, gtk_widget_get_allocated_width(button) / 2,
                                     gtk_widget_get_allocated_height(button) / 2, &x, &y);
    gdk_test_simulate_button(target, x, y, 1, GdkModifierType(0), GDK_BUTTON_PRESS);
    gdk_test_simulate_button(target, x, y, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
}

TEST_F(GtkDisplayTest, AlertsAndSheetsAreAnsweredByTheirButtonsAndReturn) {
    auto parent = std::make_shared<ui::Window>(Rect{20, 20, 400, 300}, ui::Window::kTitled);
    ASSERT_NE(showAndWait(*parent), nullptr);
    struct Case {
        bool sheet;
        ui::AlertStyle style;
        int response;  // 1 default, 2 alternate, 3 other, 0 Return
        // The alert's answer differs from the dialog's response: responses 1, 2 and 3 give 1, 0
        // and -1, and Return gives 1 like the default button.
        int expected;
        GtkMessageType type;
    } cases[] = {
        {false, ui::AlertStyle::Warning, 1, 1, GTK_MESSAGE_WARNING},
        {false, ui::AlertStyle::Informational, 2, 0, GTK_MESSAGE_INFO},
        {false, ui::AlertStyle::Critical, 3, -1, GTK_MESSAGE_ERROR},
        {false, ui::AlertStyle::Warning, 0, 1, GTK_MESSAGE_WARNING},
        {true, ui::AlertStyle::Warning, 1, 1, GTK_MESSAGE_WARNING},
        {true, ui::AlertStyle::Informational, 2, 0, GTK_MESSAGE_INFO},
        {true, ui::AlertStyle::Critical, 3, -1, GTK_MESSAGE_ERROR},
        {true, ui::AlertStyle::Critical, 0, 1, GTK_MESSAGE_ERROR},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(std::string(test.sheet ? "sheet" : "alert") + " style " +
                     std::to_string(int(test.style)) + " response " +
                     std::to_string(test.response));
        auto alert = ui::Alert::withMessage("Message", "OK", "Cancel", "Other", "Informative 50%");
        alert->setStyle(test.style);
        alert->setWindowTitle("VQ-3");
        bool checked = false;
        int ticks = 0;
        // The modal loop below holds this thread until the dialog is answered, so a timer set up
        // beforehand has to do the checking and pressing from inside that loop.
        uint64_t timer = app().addTimer(20ms, true, [&] {
            auto *dialog = static_cast<GtkWidget *>(ui::gtk::nativeAlertDialog(*alert));
            // The tick is counted last, so only ticks with the dialog mapped count: four return
            // here and the fifth goes on, giving the dialog time to settle.
            if (checked || dialog == nullptr || !gtk_widget_get_mapped(dialog) || ++ticks < 5)
                return;
            // The timer repeats, so this makes later ticks return early and the dialog is pressed
            // once.
            checked = true;
            GtkMessageType type;
            g_object_get(dialog, "message-type", &type, nullptr);
            EXPECT_EQ(type, test.type);
            EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "VQ-3");
            if (test.sheet) {
                EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)),
                          GTK_WINDOW(ui::gtk::nativeWindow(*parent)));
                EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
            }
            // Makes the X server finish its pending drawing of the dialog before the input is
            // sent.
            gdk_test_render_sync(gtk_widget_get_window(dialog));
            pressDialogButton(dialog, test.response);
        });
        // 99 is no valid answer, so a sheet whose callback never ran cannot pass by chance.
        int answer = 99;
        if (test.sheet) {
            // A sheet reports through its callback, so the test runs the modal loop itself and the
            // callback ends it with stopModal.
            alert->beginSheetModalForWindow(*parent, [&](ui::Alert &, int code) {
                answer = code;
                app().stopModal();
            });
            app().runModalForWindow(*alert->window());
            // Takes the sheet away before the next case uses the same parent.
            alert->window()->orderOut();
        } else {
            answer = alert->runModal();
        }
        // The timer's function refers to locals of this round, so it must be cancelled before they
        // go.
        app().cancelTimer(timer);
        EXPECT_TRUE(checked);
        EXPECT_EQ(answer, test.expected);
    }
}

}  // namespace
