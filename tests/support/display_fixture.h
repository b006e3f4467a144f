// The GTK backend's application on a real X server (Xvfb under scripts/test), started before
// each display test and reset after it. Without a display the tests skip, or fail when
// VQ_REQUIRE_DISPLAY=1 (as in CI).
#ifndef VQ_DISPLAY_FIXTURE_H
#define VQ_DISPLAY_FIXTURE_H

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui.h"
#include "platform/ui_gtk.h"

namespace vqtest {

namespace ui = platform::ui;
using namespace std::chrono_literals;

class DisplayTest : public testing::Test {
protected:
    void SetUp() override {
        // GDK's test utilities send core X events, which GDK reads only with core devices
        // (its XInput 2 reading selects other events).
        setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
        std::shared_ptr<ui::Backend> backend;
        if (std::getenv("DISPLAY") != nullptr) backend = ui::gtk::createBackend();
        if (!backend) {
            const char *require = std::getenv("VQ_REQUIRE_DISPLAY");
            if (require != nullptr && std::string(require) == "1") {
                FAIL() << "no X display, and VQ_REQUIRE_DISPLAY=1";
            }
            GTEST_SKIP() << "no X display: the GTK tests need one (scripts/test runs them under "
                            "xvfb-run)";
        }
        app().start(backend);
    }
    void TearDown() override {
        if (!app().isStarted()) return;
        app().reset();
        for (int ready = 0; ready < 1000 && g_main_context_iteration(nullptr, FALSE); ++ready) {
        }
    }

    static ui::Application &app() { return ui::Application::shared(); }
    static bool pumpUntil(const std::function<bool()> &condition) {
        return app().runUntil(condition, 10s);
    }
    // The drawing area's GDK window, where the pointer and the keys are simulated.
    static GdkWindow *areaWindow(ui::Window &window) {
        auto *toplevel = static_cast<GtkWidget *>(ui::gtk::nativeWindow(window));
        if (toplevel == nullptr) return nullptr;
        // The drawing area fills the overlay that fills the window.
        GtkWidget *area = gtk_bin_get_child(GTK_BIN(gtk_bin_get_child(GTK_BIN(toplevel))));
        return area != nullptr && gtk_widget_get_mapped(area) ? gtk_widget_get_window(area)
                                                              : nullptr;
    }
    // Shows the window and waits until the server shows its content.
    static GdkWindow *showAndWait(ui::Window &window) {
        window.makeKeyAndOrderFront();
        EXPECT_TRUE(pumpUntil([&] { return areaWindow(window) != nullptr; }));
        GdkWindow *target = areaWindow(window);
        if (target != nullptr) gdk_test_render_sync(target);
        app().runUntil([] { return false; }, 100ms);
        return target;
    }
};

}  // namespace vqtest

#endif
