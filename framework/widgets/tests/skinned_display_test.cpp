// The skinned controls on the GTK backend under a real X server (Xvfb under scripts/test):
// clicks, hover pixels, the cursor, the pop-up button's GTK menu and typing through GTK's
// simple input method.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "skin_images.h"
#include "vq/zq_buttons.h"
#include "vq/zq_formatters.h"
#include "vq/zq_views.h"

// Last: the X headers define macros (None, Status) that the headers above would meet.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace {

using namespace vqtest;
using ui::Rect;

class SkinnedDisplayTest : public DisplayTest {
protected:
    void SetUp() override {
        // The simple input method: Control+Shift+U starts a character by its hexadecimal code.
        setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
        // Comes after the variable is set, which has to be in place before GTK chooses an input
        // method.
        DisplayTest::SetUp();
        // A skip or fatal failure in the base returns only from the base's function, so it is
        // checked here before a window is made.
        if (IsSkipped() || HasFatalFailure()) return;
        registerSkin();
        // Not shown yet: the tests add their controls first and then call showAndWait().
        window = std::make_shared<ui::Window>(Rect{40, 40, 320, 160}, ui::Window::kTitled);
    }
    void TearDown() override {
        // Also runs after a skipped set-up, when the pointer is still empty and the reset does
        // nothing.
        window.reset();
        platform::app::clearImages();
        ui::clearImageCache();
        DisplayTest::TearDown();
    }

    // Returns before the control has handled the click, so callers wait for its effect with
    // pumpUntil().
    void click(GdkWindow *target, int x, int y) {
        gdk_test_simulate_button(target, x, y, 1, GdkModifierType(0), GDK_BUTTON_PRESS);
        gdk_test_simulate_button(target, x, y, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
    }
    // Moves the pointer to the point of the window's area.
    void pointAt(GdkWindow *target, int x, int y) {
        int originX = 0, originY = 0;
        // The warp below takes screen coordinates, so the window's origin is added: with an origin
        // of (40, 60) the point (50, 30) becomes (90, 90).
        gdk_window_get_origin(target, &originX, &originY);
        GdkDisplay *display = gdk_window_get_display(target);
        GdkDevice *pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
        gdk_device_warp(pointer, gdk_window_get_screen(target), originX + x, originY + y);
        gdk_display_flush(display);
    }
    // The point (10, 10) only has to lie in the window. Which field receives the text is decided
    // by the window's first responder.
    void type(GdkWindow *target, unsigned key, unsigned modifiers = 0) {
        gdk_test_simulate_key(target, 10, 10, key, GdkModifierType(modifiers), GDK_KEY_PRESS);
        gdk_test_simulate_key(target, 10, 10, key, GdkModifierType(modifiers), GDK_KEY_RELEASE);
    }

    std::shared_ptr<ui::Window> window;
};

TEST_F(SkinnedDisplayTest, ClicksOnAPushButtonAndAnImageButtonSendTheirActions) {
    auto target = std::make_shared<ActionLog>();
    auto push = std::make_shared<vq::ZQButton>(Rect{10, 10, 100, 40});
    push->setTarget(target);
    push->setAction("push");
    auto image = std::make_shared<vq::ZQImageButton>(Rect{120, 10, 100, 40});
    image->setNormalImageName("sw_general_normal");
    image->setTarget(target);
    image->setAction("image");
    window->contentView()->addSubview(push);
    window->contentView()->addSubview(image);
    GdkWindow *area = showAndWait(*window);
    ASSERT_NE(area, nullptr);
    click(area, 50, 30);
    // Waits for the first action before clicking again, so the order in the log is certain.
    ASSERT_TRUE(pumpUntil([&] { return target->log.size() >= 1; }));
    click(area, 160, 30);
    ASSERT_TRUE(pumpUntil([&] { return target->log.size() >= 2; }));
    EXPECT_EQ(target->log, (std::vector<std::string>{"push", "image"}));
}

TEST_F(SkinnedDisplayTest, HoveringAPushButtonShowsTheFocusedSkinOnTheScreen) {
    auto push = std::make_shared<vq::ZQButton>(Rect{10, 10, 100, 40});
    window->contentView()->addSubview(push);
    GdkWindow *area = showAndWait(*window);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(window->isKeyWindow());
    // The normal skin has to be on the screen first; only then does the focused one seen later
    // prove that the hover changed it.
    EXPECT_TRUE(pumpUntil([&] {
        std::optional<platform::raster::Image> shown = ui::gtk::windowPixels(*window);
        return shown && showsSkin(*shown, "sw_general_normal", 10, 10, 100, 40);
    }));
    pointAt(area, 50, 30);
    // Waiting for the button's own flag first separates an enter event that never came from a
    // redraw that never reached the screen.
    EXPECT_TRUE(pumpUntil([&] { return push->isMouseEnter(); }));
    std::optional<platform::raster::Image> shown;
    EXPECT_TRUE(pumpUntil([&] {
        shown = ui::gtk::windowPixels(*window);
        return shown && showsSkin(*shown, "sw_general_focused", 10, 10, 100, 40);
    }));
}

TEST_F(SkinnedDisplayTest, TheCursorIsThePointingHandOverASecondLinkLabelOnly) {
    auto link = std::make_shared<vq::ZQLinkLabelButton2>(Rect{10, 10, 100, 24});
    link->setTitle("Open");
    window->contentView()->addSubview(link);
    GdkWindow *area = showAndWait(*window);
    ASSERT_NE(area, nullptr);
    pointAt(area, 40, 20);
    EXPECT_TRUE(
        pumpUntil([&] { return ui::gtk::windowCursor(*window) == ui::Cursor::PointingHand; }));
    EXPECT_NE(gdk_window_get_cursor(area), nullptr);
    pointAt(area, 200, 120);
    EXPECT_TRUE(pumpUntil([&] { return ui::gtk::windowCursor(*window) == ui::Cursor::Arrow; }));
    // For the arrow the GDK window has no cursor of its own, while over the link it has one.
    EXPECT_EQ(gdk_window_get_cursor(area), nullptr);
}

TEST_F(SkinnedDisplayTest, APopUpButtonsMenuOpensOnAClickAndAClickOnItsSecondItemSelectsIt) {
    auto popUp = std::make_shared<vq::ZQPopupButton>(Rect{10, 10, 150, 30});
    popUp->addItemWithTitle("First");
    popUp->addItemWithTitle("Second");
    window->contentView()->addSubview(popUp);
    GdkWindow *area = showAndWait(*window);
    ASSERT_NE(area, nullptr);
    // The menu runs its own loop: a timer of that loop clicks the second item once it shows.
    bool opened = false;
    // Counts only the ticks at which a menu is shown. At 50 ms each, the limit of 100 is about
    // five seconds.
    int ticks = 0;
    uint64_t timer = app().addTimer(50ms, true, [&] {
        auto *menu = static_cast<GtkWidget *>(ui::gtk::shownMenu());
        if (menu == nullptr) return;
        // A menu that never takes the click is closed, so the test fails rather than hangs.
        if (++ticks > 100) gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        // Not on the screen yet, or already clicked: the timer repeats, and a second click must
        // not be sent.
        if (!gtk_widget_get_mapped(menu) || opened) return;
        GList *items = gtk_container_get_children(GTK_CONTAINER(menu));
        auto *second = static_cast<GtkWidget *>(g_list_nth_data(items, 1));
        // Frees only the list; the items belong to the menu, so the pointer taken from it stays
        // usable.
        g_list_free(items);
        if (second == nullptr || !gtk_widget_get_mapped(second)) return;
        opened = true;
        GtkAllocation box;
        // The item's place within the menu's window, which is why its centre can be passed to
        // pointAt() with that window.
        gtk_widget_get_allocation(second, &box);
        GdkWindow *menuWindow = gtk_widget_get_window(second);
        // The pointer goes onto the item (which selects it), then clicks it.
        pointAt(menuWindow, box.x + box.width / 2, box.y + box.height / 2);
        // The menu holds the pointer grab: the click is a real one of the X server's (XTest).
        app().addTimer(200ms, false, [] {
            // Runs 200 ms later, so the pointer has arrived on the item. The button events carry
            // no position and land wherever the pointer is.
            Display *x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
            XTestFakeButtonEvent(x, 1, True, CurrentTime);
            XTestFakeButtonEvent(x, 1, False, CurrentTime);
            // Xlib buffers requests; the flush sends them to the server now.
            XFlush(x);
        });
    });
    pointAt(area, 40, 25);
    click(area, 40, 25);
    EXPECT_TRUE(pumpUntil([&] { return popUp->indexOfSelectedItem() == 1; }));
    // The repeating timer refers to local variables of this test, so it must be cancelled before
    // they go. Keep assertions that return early out of the lines between its start and here.
    app().cancelTimer(timer);
    // Makes sure the selection came through the menu's second item being clicked.
    EXPECT_TRUE(opened);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Second");
}

TEST_F(SkinnedDisplayTest, TypingThroughTheSimpleInputMethodComposesAndCommits) {
    auto field = std::make_shared<vq::ZQTextField>(Rect{10, 10, 200, 24});
    auto serial = std::make_shared<vq::ZQTextField>(Rect{10, 50, 200, 24});
    serial->setFormatter(std::make_shared<vq::ZQSerialNumberFormatter>());
    window->contentView()->addSubview(field);
    window->contentView()->addSubview(serial);
    GdkWindow *area = showAndWait(*window);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    // Control and Shift are let go before the digits, as a person types them.
    const unsigned both = GDK_CONTROL_MASK | GDK_SHIFT_MASK;
    gdk_test_simulate_key(area, 10, 10, GDK_KEY_U, GdkModifierType(both), GDK_KEY_PRESS);
    gdk_test_simulate_key(area, 10, 10, GDK_KEY_U, GdkModifierType(both), GDK_KEY_RELEASE);
    gdk_test_simulate_key(area, 10, 10, GDK_KEY_Shift_L, GdkModifierType(both), GDK_KEY_RELEASE);
    gdk_test_simulate_key(area, 10, 10, GDK_KEY_Control_L, GdkModifierType(GDK_CONTROL_MASK),
                          GDK_KEY_RELEASE);
    // 3042 is the hexadecimal code of "あ". Until it is committed the digits stay in the marked
    // text and the field's value is empty; the space commits the character.
    for (unsigned key : {GDK_KEY_3, GDK_KEY_0, GDK_KEY_4, GDK_KEY_2}) type(area, key);
    EXPECT_TRUE(pumpUntil([&] { return field->markedText().find("3042") != std::string::npos; }))
        << field->markedText();
    EXPECT_EQ(field->stringValue(), "");
    type(area, GDK_KEY_space);
    EXPECT_TRUE(pumpUntil([&] { return field->stringValue() == "あ"; })) << field->stringValue();
    EXPECT_FALSE(field->hasMarkedText());

    // Typing now goes to the second field, whose formatter turns "ab1" into "AB1".
    ASSERT_TRUE(window->makeFirstResponder(serial.get()));
    for (unsigned key : {GDK_KEY_a, GDK_KEY_b, GDK_KEY_1}) type(area, key);
    EXPECT_TRUE(pumpUntil([&] { return serial->stringValue() == "AB1"; })) << serial->stringValue();
}

}  // namespace
