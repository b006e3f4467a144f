/*
 * platform/ui_offscreen.h: the offscreen backend, which tests and renderers use.
 *
 *   The backend       OffscreenBackend::create
 *   Pixels            render, writePng, recording
 *   Events            inject
 *   Alerts            AlertRecord, alerts, setAlertResponder, shownAlert
 *   Menus             MenuRecord, menus, setMenuChooser
 *
 * Each window draws into a cairo image surface of its size, with recording on. Alerts are
 * recorded and answered by a scripted responder. The run loop waits on a condition variable
 * for posted work and timers.
 */
#ifndef PLATFORM_UI_OFFSCREEN_H
#define PLATFORM_UI_OFFSCREEN_H

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/raster.h"
#include "platform/ui_alert.h"
#include "platform/ui_application.h"

namespace platform::ui {

/* One alert as it was shown. */
struct AlertRecord {
    AlertStyle style = AlertStyle::Warning;
    std::string windowTitle;
    std::string message;
    std::string informativeText;
    std::vector<std::string> buttonTitles;
    Window *parent = nullptr;  // the window of a sheet; null for an application-modal alert
    Alert *alert = nullptr;    // valid while the alert is shown
};

/* One pop-up menu as it was shown. */
struct MenuRecord {
    std::vector<std::string> titles;
    Rect rect;  // window coordinates
    int selected = -1;
};

class VQ_PLATFORM_API OffscreenBackend : public Backend {
public:
    /*
     * AlertResponder: asked once when an alert shows; the return code it gives is pressed in
     * the next pass of the run loop; nothing leaves the alert up (a test presses a button
     * later through shownAlert). The default responder presses the default button.
     */
    using AlertResponder = std::function<std::optional<int>(const AlertRecord &)>;

    static std::shared_ptr<OffscreenBackend> create();
    ~OffscreenBackend() override;

    std::string name() const override { return "offscreen"; }
    std::unique_ptr<WindowBackend> makeWindow(Window &window) override;
    std::unique_ptr<WindowBackend> makeAlertWindow(Alert &alert, Window *parent) override;
    void wait(std::chrono::milliseconds timeout) override;
    void wake() override;

    /* render: the window drawn whole, now, as an image of its size (recording its
     * operations). */
    raster::Image render(Window &window);
    /* writePng: render, written as a PNG file; false when it cannot be written. */
    bool writePng(Window &window, const std::string &path);
    /* recording: the operations of the window's last drawing. */
    DrawRecording recording(Window &window) const;
    /* drawCount: how many times the window has been drawn. */
    int drawCount(Window &window) const;

    /* inject: the event is delivered to the window in the next pass of the run loop. */
    void inject(Window &window, Event event);

    /* alerts: every alert shown so far, in order. */
    std::vector<AlertRecord> alerts() const;
    void setAlertResponder(AlertResponder responder);
    /* shownAlert: the last alert shown that is still up, or null. */
    Alert *shownAlert() const;

    /* MenuChooser: answers a pop-up menu with the index chosen, or nothing; the default
     * chooses nothing. */
    using MenuChooser = std::function<std::optional<int>(const MenuRecord &)>;
    std::optional<int> popUpMenu(Window &window, const std::vector<std::string> &titles,
                                 const Rect &rect, int selected) override;
    void setMenuChooser(MenuChooser chooser);
    /* menus: every pop-up menu shown so far, in order. */
    std::vector<MenuRecord> menus() const;

private:
    OffscreenBackend();
    struct State;
    std::shared_ptr<State> state_;
    friend class OffscreenWindow;
    friend class OffscreenAlertWindow;
};

}  // namespace platform::ui

#endif
