/*
 * platform/ui_application.h: the application: its main thread and run loop, the backend.
 *
 *   Backends          Backend: windows, alerts and the wait of the run loop
 *   The application   Application::shared, start, reset; isMainThread, checkMainThread
 *   The run loop      run, runOnce, runUntil, terminate, hasEnded; post, postAndWait;
 *                     timers (addTimer, cancelTimer)
 *   Modal loops       runModal, runModalForWindow, stopModal, stopModalWithCode, modalWindow
 *   Windows           windows, mainWindow, keyWindow
 *
 * One application per process. It is started with a backend, on the thread that becomes its
 * main thread; windows, views and alerts are used on that thread only (in the test build a
 * use on another thread aborts with a message).
 */
#ifndef PLATFORM_UI_APPLICATION_H
#define PLATFORM_UI_APPLICATION_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/ui_types.h"
#include "platform/ui_window.h"

namespace platform::ui {

class Alert;
class InputContext;
class TextField;
class WebView;
class WebViewPart;

/* What a backend gives the application. */
class VQ_PLATFORM_API Backend {
public:
    virtual ~Backend();
    /* name: "offscreen", "gtk". */
    virtual std::string name() const = 0;
    /* makeWindow: the backend's part of a window about to be shown. */
    virtual std::unique_ptr<WindowBackend> makeWindow(Window &window) = 0;
    /*
     * makeAlertWindow: the backend's part of the alert's own window: a box with the alert's
     * texts and buttons, shown application-modal, or as a sheet when the parent is given.
     * A press of a button calls alert.pressButton with its return code.
     */
    virtual std::unique_ptr<WindowBackend> makeAlertWindow(Alert &alert, Window *parent) = 0;
    /*
     * wait: waits for events up to the time given (zero: only what is ready now), dispatches
     * those that came and returns; wake from another thread ends the wait early.
     */
    virtual void wait(std::chrono::milliseconds timeout) = 0;
    /* wake: called from any thread. */
    virtual void wake() = 0;
    /*
     * popUpMenu: shows the titles as a menu under the rectangle (window coordinates), the
     * selected one marked, and answers the index chosen, or nothing when the menu is left
     * without a choice. None is chosen unless the backend has menus.
     */
    virtual std::optional<int> popUpMenu(Window &window, const std::vector<std::string> &titles,
                                         const Rect &rect, int selected);
    /* makeInputContext: the input method of a text field; a scripted one unless the backend
     * has its own. */
    virtual std::unique_ptr<InputContext> makeInputContext(TextField &field);
    /* makeWebView: the backend's part of a web view; a recording part unless the backend
     * shows pages. */
    virtual std::unique_ptr<WebViewPart> makeWebView(WebView &view);
};

/* The code a modal run returns after stopModal (the platform's "stop" response). */
inline constexpr int kModalResponseStop = -1000;
inline constexpr int kModalResponseAbort = -1001;

class VQ_PLATFORM_API Application {
public:
    static Application &shared();

    /*
     * start: the calling thread becomes the main thread and the backend serves the windows;
     * the application becomes platform::app's terminate handler. A second start replaces the
     * backend (after reset).
     */
    void start(std::shared_ptr<Backend> backend);
    /*
     * reset: for test fixtures: closes every window, drops posted work (its waiters return),
     * timers and modal loops, forgets the backend and the main thread, and removes the
     * terminate handler.
     */
    void reset();

    bool isStarted() const;
    Backend &backend() const;
    bool isMainThread() const;
    /* checkMainThread: in the test build, aborts with the operation's name when called on
     * another thread than the main one (once started). */
    void checkMainThread(const char *operation) const;

    /* run: runs the loop until terminate. */
    void run();
    /*
     * runOnce: one pass: posted work, due timers and pending drawing; when there was none,
     * waits up to the time given for events and dispatches them. False once the loop has
     * ended.
     */
    bool runOnce(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    /* runUntil: passes until the condition holds (true) or the time is out (false). */
    bool runUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout);
    /*
     * terminate: ends the run loop (from any thread): run and every modal loop return, later
     * posted work is dropped and waiting posters return.
     */
    void terminate();
    bool hasEnded() const;

    /* post: the work runs on the main thread in a later pass; dropped after the end. */
    void post(std::function<void()> work);
    /*
     * postAndWait: runs the work on the main thread and waits for it; at once when called
     * there. True when the work ran, false when the loop ended (or was reset) first.
     */
    bool postAndWait(std::function<void()> work);

    /* addTimer: the work runs on the main thread after the interval, and again each interval
     * when it repeats. */
    uint64_t addTimer(std::chrono::milliseconds interval, bool repeats, std::function<void()> work);
    void cancelTimer(uint64_t timer);

    /* runModal: an application-modal loop (no window); runModalForWindow: one in which only
     * that window takes user events. Both return the code given to stopModalWithCode
     * (kModalResponseStop for stopModal, kModalResponseAbort when the loop ends). */
    int runModal();
    int runModalForWindow(Window &window);
    /* stopModal, stopModalWithCode: end the innermost modal loop, which returns the code. */
    void stopModal();
    void stopModalWithCode(int code);
    /* stopModalForWindow: ends the modal loop of that window, wherever it is. */
    void stopModalForWindow(const Window &window, int code);
    /* modalWindow: the window of the innermost modal loop, or null. */
    Window *modalWindow() const;
    bool isModal() const;

    /* The windows not closed, in creation order. */
    std::vector<Window *> windows() const;
    Window *mainWindow() const;
    Window *keyWindow() const;

    /* Used by windows. */
    void addWindow(Window *window);
    void removeWindow(Window *window);
    void setKeyWindow(Window *window);
    void setMainWindow(Window *window);
    /* keepShown, releaseShown: the application holds a shown window alive. */
    void keepShown(std::shared_ptr<Window> window);
    void releaseShown(Window *window);

private:
    Application();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::ui

#endif
