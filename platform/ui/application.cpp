/*
 * application.cpp: the application, its main thread and its run loop.
 *
 *   The application   shared, start, reset, isStarted, backend, isMainThread, checkMainThread
 *   The run loop      run, runOnce, runUntil, terminate, hasEnded
 *   Posted work       post, postAndWait
 *   Timers            addTimer, cancelTimer
 *   Modal loops       runModal, runModalForWindow, stopModal, stopModalWithCode,
 *                     stopModalForWindow, modalWindow, isModal
 *   Windows           windows, mainWindow, keyWindow, addWindow, removeWindow, setKeyWindow,
 *                     setMainWindow, keepShown, releaseShown
 *
 * Posted work and timers are kept under one lock, since any thread posts; everything else is
 * the main thread's. A loop pass runs the posted work, then the due timers, then lets the
 * backend wait for and dispatch events, for no time when the pass did something.
 */
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <stdexcept>
#include <thread>

#include "platform/app.h"
#include "platform/ui_application.h"

namespace platform::ui {

using Clock = std::chrono::steady_clock;

Backend::~Backend() = default;

// The parts of Application::State.
// Not in an anonymous namespace: Application::State has external linkage, and a member of a type
// local to one translation unit would make its definition differ between units.
namespace detail {

// Links a thread blocked in postAndWait with the thread that runs or drops its work. finished ends
// the wait; ran tells whether the work was done or thrown away.
struct Waiter {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    bool ran = false;

    void finish(bool didRun) {
        std::lock_guard<std::mutex> hold(lock);
        finished = true;
        ran = didRun;
        done.notify_all();
    }
};

struct Work {
    std::function<void()> work;
    std::shared_ptr<Waiter> waiter;  // null for post
};

// A one-shot timer is erased when it falls due; a repeating one gets a new due time and stays in
// the map under the same id.
struct Timer {
    Clock::time_point due;
    std::chrono::milliseconds interval;
    bool repeats;
    std::function<void()> work;
};

// One running modal loop. The window is null for a session begun by runModal, and becomes null
// when removeWindow takes the window away. The code counts only once stopped is set.
struct Session {
    Window *window = nullptr;
    bool stopped = false;
    int code = kModalResponseStop;
};

}  // namespace detail

using detail::Session;
using detail::Timer;
using detail::Waiter;
using detail::Work;

// The lock guards the backend, the main thread's id, the queue, the timers and nextTimer. started
// and ended are atomic because they are also read without it. The sessions, windows and shown
// lists are used with no lock, so they belong to the main thread.
struct Application::State {
    mutable std::mutex lock;
    std::shared_ptr<Backend> backend;
    std::thread::id mainThread;
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    std::deque<Work> queue;
    std::map<uint64_t, Timer> timers;
    // Ids begin at 1, so 0 is free to mean no timer. reset leaves the count alone, so an id kept
    // from before it does not match a newer timer.
    uint64_t nextTimer = 1;

    std::vector<std::shared_ptr<Session>> sessions;
    std::vector<Window *> windows;
    std::vector<std::shared_ptr<Window>> shown;
    Window *keyWindow = nullptr;
    Window *mainWindow = nullptr;

    // Takes every queued item, marking the waiters of those that will not run.
    void dropQueue() {
        // The items are swapped out and finished without the lock, so a destructor of something
        // the work captured may call post without deadlocking.
        std::deque<Work> dropped;
        {
            std::lock_guard<std::mutex> hold(lock);
            dropped.swap(queue);
        }
        for (Work &item : dropped) {
            if (item.waiter) item.waiter->finish(false);
        }
    }
};

Application::Application() : state_(std::make_unique<State>()) {}

Application &Application::shared() {
    static Application application;
    return application;
}

// The calling thread becomes the main thread. Starting an application that already runs resets it
// first, which closes its windows and drops its work and timers.
void Application::start(std::shared_ptr<Backend> backend) {
    if (!backend) throw std::invalid_argument("ui::Application::start: no backend");
    if (state_->started) reset();
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        state_->backend = std::move(backend);
        state_->mainThread = std::this_thread::get_id();
    }
    // ended is cleared before started is set, so no thread sees a started application with the old
    // end mark.
    state_->ended = false;
    state_->started = true;
    app::setTerminateHandler([] { Application::shared().terminate(); });
}

// Returns the application to its state before start, so start can be called again. The windows are
// closed first, while the backend is still there for them.
void Application::reset() {
    if (!state_->started) return;
    checkMainThread("Application::reset");
    // Walks a copy, because closing a window can take it out of the list.
    for (Window *window : std::vector<Window *>(state_->windows)) window->close();
    state_->shown.clear();
    // Modal loops still on the call stack see the mark and return; each then removes its own
    // session, so the list is not cleared here.
    for (const auto &session : state_->sessions) session->stopped = true;
    // Must come before dropQueue. A post that got the lock earlier is dropped with the queue, and
    // a later one sees ended and refuses, so no waiter is left in the queue.
    state_->ended = true;
    state_->dropQueue();
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        state_->timers.clear();
    }
    state_->keyWindow = nullptr;
    state_->mainWindow = nullptr;
    app::setTerminateHandler({});
    state_->started = false;
    // Takes over the state's reference, so if it is the last one the backend is destroyed after
    // the lock is released.
    std::shared_ptr<Backend> backend;
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        backend.swap(state_->backend);
        state_->mainThread = {};
    }
    state_->ended = false;
}

bool Application::isStarted() const {
    return state_->started;
}

// The lock covers only the lookup. The reference is good while the state holds the backend, so it
// should not be kept across reset.
Backend &Application::backend() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    if (!state_->backend) throw std::logic_error("ui::Application: not started");
    return *state_->backend;
}

bool Application::isMainThread() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->backend && state_->mainThread == std::this_thread::get_id();
}

// Does nothing unless VQ_UI_CHECK_THREADS is defined; then a call from the wrong thread ends the
// process. Before start there is no main thread to compare with, so all threads pass.
void Application::checkMainThread([[maybe_unused]] const char *operation) const {
#ifdef VQ_UI_CHECK_THREADS
    if (state_->started && !isMainThread()) {
        std::fprintf(stderr, "platform::ui: %s used on a thread other than the main thread\n",
                     operation);
        std::abort();
    }
#endif
}

// Ends when terminate or reset has marked the application. The 500 ms only bound one idle pass.
void Application::run() {
    checkMainThread("Application::run");
    while (runOnce(std::chrono::milliseconds(500))) {
    }
}

// The result tells whether the loop may go on, not whether anything was done: an idle pass returns
// true, and false means not started or ended. It may be called again from work, timers or event
// handlers, which is how the modal loops nest.
bool Application::runOnce(std::chrono::milliseconds wait) {
    checkMainThread("Application::runOnce");
    State &state = *state_;
    if (!state.started || state.ended) return false;
    bool did = false;

    // The work queued now runs in this pass, one item at a time from the queue, so a loop
    // nested in one item (a control tracking the mouse) runs the items after it.
    size_t queued = 0;
    {
        // Counting first bounds the pass: work that posts itself again runs in the next pass, so
        // it cannot hold back timers and events.
        std::lock_guard<std::mutex> hold(state.lock);
        queued = state.queue.size();
    }
    for (; queued > 0; --queued) {
        Work item;
        {
            std::lock_guard<std::mutex> hold(state.lock);
            // A nested loop may have taken items that were counted here.
            if (state.queue.empty()) break;
            item = std::move(state.queue.front());
            state.queue.pop_front();
        }
        // The application can end after this item left the queue, where dropQueue no longer finds
        // it; its waiter must still be released.
        if (state.ended) {
            if (item.waiter) item.waiter->finish(false);
            continue;
        }
        did = true;
        item.work();
        if (item.waiter) item.waiter->finish(true);
    }

    Clock::time_point now = Clock::now();
    std::vector<std::function<void()>> due;
    Clock::time_point nextDue = Clock::time_point::max();
    {
        std::lock_guard<std::mutex> hold(state.lock);
        for (auto it = state.timers.begin(); it != state.timers.end();) {
            Timer &timer = it->second;
            if (timer.due <= now) {
                // The work is copied and run after the lock is released, so it may call addTimer,
                // cancelTimer or post, which take the same lock.
                due.push_back(timer.work);
                if (timer.repeats) {
                    // Counted from now and not from the old due time, so missed turns are not made
                    // up. A 100 ms timer due at 1000 but reached at 1350 runs once and is next due
                    // at 1450.
                    timer.due = now + timer.interval;
                } else {
                    // erase already gives the next timer, so the step at the loop's end must be
                    // skipped.
                    it = state.timers.erase(it);
                    continue;
                }
            }
            nextDue = std::min(nextDue, timer.due);
            ++it;
        }
    }
    for (auto &timerWork : due) {
        if (state.ended) break;
        did = true;
        timerWork();
    }
    if (state.ended) return false;

    std::chrono::milliseconds timeout = did ? std::chrono::milliseconds(0) : wait;
    if (!did && nextDue != Clock::time_point::max()) {
        // Rounded up, so that the wait does not end just short of the due time and cause extra
        // passes. With a wait of 500 ms and a timer due in 120.3 ms, the timeout is 121 ms; an
        // overdue timer gives 0.
        auto untilTimer = std::chrono::ceil<std::chrono::milliseconds>(nextDue - Clock::now());
        timeout = std::clamp(untilTimer, std::chrono::milliseconds(0), timeout);
    }
    {
        // Work may have arrived since the count at the top, from another thread or from the items
        // and timers just run.
        std::lock_guard<std::mutex> hold(state.lock);
        if (!state.queue.empty()) timeout = std::chrono::milliseconds(0);
    }
    // The local reference keeps the backend alive if a handler resets the application during the
    // wait. The wait itself runs without the lock, so handlers and other threads can post.
    std::shared_ptr<Backend> backend;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        backend = state.backend;
    }
    if (backend) backend->wait(timeout);
    return !state.ended;
}

// Passes are cut to at most 20 ms, so a condition that becomes true without waking the backend is
// still noticed soon. With a timeout of 0 no pass runs and the condition is only tested.
bool Application::runUntil(const std::function<bool()> &condition,
                           std::chrono::milliseconds timeout) {
    Clock::time_point end = Clock::now() + timeout;
    while (!condition()) {
        Clock::time_point now = Clock::now();
        if (now >= end || !runOnce(std::chrono::ceil<std::chrono::milliseconds>(std::min(
                              end - now, Clock::duration(std::chrono::milliseconds(20)))))) {
            // Tested once more, since it may have come true since the last test, even as time ran
            // out or the application ended.
            return condition();
        }
    }
    return true;
}

void Application::terminate() {
    State &state = *state_;
    if (!state.started) return;
    // Set before the queue is dropped, for the same reason as in reset: no waiter may enter the
    // queue after the drop.
    state.ended = true;
    state.dropQueue();
    std::shared_ptr<Backend> backend;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        backend = state.backend;
    }
    if (backend) backend->wake();
}

bool Application::hasEnded() const {
    return state_->ended;
}

// Work runs in the order it was posted. Empty work, or work posted before start or after the end,
// is dropped without notice.
void Application::post(std::function<void()> work) {
    State &state = *state_;
    std::shared_ptr<Backend> backend;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        if (!state.started || state.ended || !work) return;
        state.queue.push_back({std::move(work), nullptr});
        backend = state.backend;
    }
    backend->wake();
}

// True only if the work ran; false for empty work, or when the application is not started or ends
// first. The caller must not hold a lock the work needs.
bool Application::postAndWait(std::function<void()> work) {
    State &state = *state_;
    if (!work) return false;
    // On the main thread the work runs at once, ahead of the queue, since waiting here for this
    // same thread would never end.
    if (isMainThread()) {
        if (state.ended) return false;
        work();
        return true;
    }
    auto waiter = std::make_shared<Waiter>();
    std::shared_ptr<Backend> backend;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        if (!state.started || state.ended) return false;
        state.queue.push_back({std::move(work), waiter});
        backend = state.backend;
    }
    backend->wake();
    std::unique_lock<std::mutex> hold(waiter->lock);
    // The condition covers both work that finished before the wait began and wake-ups without
    // cause.
    waiter->done.wait(hold, [&] { return waiter->finished; });
    return waiter->ran;
}

// The first run comes after the interval as given, so 0 means the next pass. For repeats it is
// raised to at least 1 ms, or a zero interval would keep the loop from ever idling.
uint64_t Application::addTimer(std::chrono::milliseconds interval, bool repeats,
                               std::function<void()> work) {
    State &state = *state_;
    uint64_t id;
    std::shared_ptr<Backend> backend;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        id = state.nextTimer++;
        state.timers[id] =
            Timer{Clock::now() + interval, std::max(interval, std::chrono::milliseconds(1)),
                  repeats, std::move(work)};
        backend = state.backend;
    }
    // A wait already under way was sized without this timer, so it is woken. Before start there is
    // no backend to wake, but the timer is kept.
    if (backend) backend->wake();
    return id;
}

void Application::cancelTimer(uint64_t timer) {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->timers.erase(timer);
}

// A modal loop without a window, so stopModal or stopModalWithCode must end it.
int Application::runModal() {
    checkMainThread("Application::runModal");
    auto session = std::make_shared<Session>();
    state_->sessions.push_back(session);
    while (!session->stopped && runOnce(std::chrono::milliseconds(100))) {
    }
    auto &sessions = state_->sessions;
    // Removed by identity, because other sessions may be in the list. Loops nest on the call
    // stack, so an outer one that was stopped first still returns only after the inner ones.
    sessions.erase(std::remove(sessions.begin(), sessions.end(), session), sessions.end());
    // A loop that ends without being stopped was ended by the application, and gives the abort
    // code.
    return session->stopped ? session->code : kModalResponseAbort;
}

// As runModal, but tied to a window, which is shown if it is not yet visible. stopModalForWindow
// can then end this loop even when it is not the innermost.
int Application::runModalForWindow(Window &window) {
    checkMainThread("Application::runModalForWindow");
    auto session = std::make_shared<Session>();
    session->window = &window;
    state_->sessions.push_back(session);
    if (!window.isVisible()) window.orderFront();
    while (!session->stopped && runOnce(std::chrono::milliseconds(100))) {
    }
    auto &sessions = state_->sessions;
    sessions.erase(std::remove(sessions.begin(), sessions.end(), session), sessions.end());
    return session->stopped ? session->code : kModalResponseAbort;
}

void Application::stopModal() {
    stopModalWithCode(kModalResponseStop);
}

void Application::stopModalWithCode(int code) {
    checkMainThread("Application::stopModalWithCode");
    // Searches from the innermost session and skips those already stopped, so two calls in one
    // pass stop two nested loops. With no running session only the wake remains.
    for (auto it = state_->sessions.rbegin(); it != state_->sessions.rend(); ++it) {
        if (!(*it)->stopped) {
            (*it)->stopped = true;
            (*it)->code = code;
            break;
        }
    }
    if (state_->started) backend().wake();
}

void Application::stopModalForWindow(const Window &window, int code) {
    checkMainThread("Application::stopModalForWindow");
    for (auto it = state_->sessions.rbegin(); it != state_->sessions.rend(); ++it) {
        if ((*it)->window == &window && !(*it)->stopped) {
            (*it)->stopped = true;
            (*it)->code = code;
            break;
        }
    }
    if (state_->started) backend().wake();
}

// Null may mean no modal loop, or an innermost one without a window; isModal tells these apart.
Window *Application::modalWindow() const {
    for (auto it = state_->sessions.rbegin(); it != state_->sessions.rend(); ++it) {
        if (!(*it)->stopped) return (*it)->window;
    }
    return nullptr;
}

bool Application::isModal() const {
    for (const auto &session : state_->sessions) {
        if (!session->stopped) return true;
    }
    return false;
}

std::vector<Window *> Application::windows() const {
    return state_->windows;
}

Window *Application::mainWindow() const {
    return state_->mainWindow;
}

Window *Application::keyWindow() const {
    return state_->keyWindow;
}

// The list holds plain pointers and owns nothing, so a window must be removed before it is
// destroyed. Adding it twice has no effect.
void Application::addWindow(Window *window) {
    auto &windows = state_->windows;
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) {
        windows.push_back(window);
    }
}

// Clears each plain pointer kept to the window here. A modal session of the window runs on without
// it and can no longer be stopped by window.
void Application::removeWindow(Window *window) {
    auto &windows = state_->windows;
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    if (state_->keyWindow == window) state_->keyWindow = nullptr;
    if (state_->mainWindow == window) state_->mainWindow = nullptr;
    for (const auto &session : state_->sessions) {
        if (session->window == window) session->window = nullptr;
    }
}

void Application::setKeyWindow(Window *window) {
    state_->keyWindow = window;
}

void Application::setMainWindow(Window *window) {
    state_->mainWindow = window;
}

// Holds an owning reference, so a window stays alive while shown even if its maker lets go of it;
// releaseShown gives it up.
void Application::keepShown(std::shared_ptr<Window> window) {
    auto &shown = state_->shown;
    if (std::find(shown.begin(), shown.end(), window) == shown.end()) {
        shown.push_back(std::move(window));
    }
}

void Application::releaseShown(Window *window) {
    auto &shown = state_->shown;
    auto found = std::find_if(shown.begin(), shown.end(),
                              [&](const auto &held) { return held.get() == window; });
    if (found == shown.end()) return;
    // The window may be released here: let it go after the list is consistent.
    std::shared_ptr<Window> last = std::move(*found);
    shown.erase(found);
}

}  // namespace platform::ui
