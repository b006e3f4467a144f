// Views, responders, windows and events of the ui layer, on the offscreen backend.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "offscreen_fixture.h"

namespace {

using namespace vqtest;
using ui::Event;
using ui::EventType;
using ui::Point;
using ui::Rect;

// A view that logs what reaches it, and takes only the events it is told to.
class LogView : public ui::View {
public:
    // The log is held by reference and shared by the views of a test, so it must outlive them; the
    // tests declare it before any view. takesKeys and accepts are separate, since a view may be
    // first responder and still pass its keys on.
    LogView(std::string name, Rect frame, std::vector<std::string> &log, bool takesKeys = false,
            bool accepts = false)
        : View(frame),
          name_(std::move(name)),
          log_(log),
          takesKeys_(takesKeys),
          accepts_(accepts) {}

    bool acceptsFirstResponder() override { return accepts_; }
    void mouseDown(Event &event) override { note("down", event); }
    void mouseDragged(Event &event) override { note("dragged", event); }
    void mouseUp(Event &event) override { note("up", event); }
    void mouseEntered(Event &event) override { note("entered", event); }
    void mouseExited(Event &event) override { note("exited", event); }
    // Only the vertical delta is logged, cut to a whole number, without a position.
    void scrollWheel(Event &event) override {
        log_.push_back(name_ + " scroll " + std::to_string(int(event.deltaY)));
    }
    // A view not told to take keys leaves the event to the base class, which passes it up the
    // responder chain. Dropping it here would keep it from the superviews and the window.
    void keyDown(Event &event) override {
        if (!takesKeys_) return View::keyDown(event);
        log_.push_back(name_ + " key " + std::to_string(event.keyCode));
    }
    void drawRect(ui::GraphicsContext &context, const Rect &) override {
        // Fills far beyond its bounds: the clip keeps it inside.
        context.fillRect({-50, -50, 500, 500}, ui::Color::deviceRGB(1, 0, 0, 1));
        ++draws;
    }

    // Counts calls of drawRect, so a test can tell drawing at once from drawing left to the run
    // loop.
    int draws = 0;

private:
    // Logs the position in the view's own coordinates; the null source view stands for the window.
    // For a view at x 100, the window point 170,50 is logged as 70,50. The casts cut off
    // fractions.
    void note(const char *what, const Event &event) {
        Point local = convertPointFromView(event.locationInWindow, nullptr);
        log_.push_back(name_ + " " + what + " " + std::to_string(int(local.x)) + "," +
                       std::to_string(int(local.y)) + " x" + std::to_string(event.clickCount));
    }

    std::string name_;
    std::vector<std::string> &log_;
    bool takesKeys_;
    bool accepts_;
};

// A window that logs the key events reaching it at the end of the chain.
class LogWindow : public ui::Window {
public:
    LogWindow(Rect frame, unsigned style, std::vector<std::string> &log)
        : Window(frame, style), log_(log) {}
    // The event ends here: the base class is not called, so a logged key is one that no view below
    // has taken.
    void keyDown(Event &event) override {
        log_.push_back("window key " + std::to_string(event.keyCode));
    }

private:
    std::vector<std::string> &log_;
};

using ViewsTest = OffscreenTest;

TEST(UiValues, NamedColoursHaveTheirKindAndComponents) {
    // The whole value is compared, kind included, which is why the expected colour is spelled out
    // field by field.
    EXPECT_EQ(ui::Color::black(), (ui::Color{ui::Color::Kind::Black, 0, 0, 0, 1}));
    EXPECT_EQ(ui::Color::white().red, 1.0);
    EXPECT_EQ(ui::Color::darkGray().green, 1.0 / 3.0);
    EXPECT_EQ(ui::Color::gray().blue, 0.5);
    EXPECT_EQ(ui::Color::lightGray().red, 2.0 / 3.0);
    EXPECT_EQ(ui::Color::clear().alpha, 0.0);
    // The same components in another kind are another colour.
    EXPECT_NE(ui::Color::black(), ui::Color::deviceRGB(0, 0, 0, 1));
    // A single white level is spread over the components; green stands for them here.
    EXPECT_EQ(ui::Color::calibratedWhite(0.25, 1).green, 0.25);
    EXPECT_EQ(ui::Color::deviceRGB(0.1, 0.2, 0.3, 0.4), ui::Color::deviceRGB(0.1, 0.2, 0.3, 0.4));
}

TEST(UiValues, RectanglesIntersectAndContainHalfOpen) {
    EXPECT_EQ(ui::rectIntersection({0, 0, 10, 10}, {5, 5, 10, 10}), (Rect{5, 5, 5, 5}));
    // The two rectangles share only the edge at x 10. As the right edge belongs to neither the
    // first rectangle nor the overlap, the intersection has no width and counts as empty.
    EXPECT_TRUE(ui::rectIsEmpty(ui::rectIntersection({0, 0, 10, 10}, {10, 0, 5, 5})));
    EXPECT_TRUE(ui::rectContains({0, 0, 10, 10}, {0, 0}));
    // The left and top edges are inside, the right edge is not: x 10 is already the first point
    // past a width of 10.
    EXPECT_FALSE(ui::rectContains({0, 0, 10, 10}, {10, 5}));
}

TEST_F(ViewsTest, HitTestingAndConversionUseFlippedCoordinates) {
    std::vector<std::string> log;
    auto window = std::make_shared<ui::Window>(Rect{100, 100, 200, 150}, ui::Window::kTitled);
    auto outer = std::make_shared<LogView>("outer", Rect{20, 10, 100, 100}, log);
    // In window coordinates the inner view starts at 20 + 5, 10 + 30 = 25,40 and reaches to 65,60.
    // The points below are chosen around these numbers.
    auto inner = std::make_shared<LogView>("inner", Rect{5, 30, 40, 20}, log);
    outer->addSubview(inner);
    window->contentView()->addSubview(outer);
    EXPECT_EQ(inner->window(), window.get());
    EXPECT_EQ(inner->superview(), outer.get());

    // The deepest view wins: 26,41 is one point inside the inner view, 21,11 is only in the outer
    // one, 5,5 is in neither and falls to the content view, and 250,5 is past the window's width
    // of 200.
    EXPECT_EQ(window->contentView()->hitTest({26, 41}), inner.get());
    EXPECT_EQ(window->contentView()->hitTest({21, 11}), outer.get());
    EXPECT_EQ(window->contentView()->hitTest({5, 5}), window->contentView().get());
    EXPECT_EQ(window->contentView()->hitTest({250, 5}), nullptr);

    EXPECT_EQ(inner->convertPointFromView({25, 40}, nullptr), (Point{0, 0}));
    // Up to the superview the origin of the inner view is added: 1 + 5, 2 + 30. The next line asks
    // for the same conversion from the receiving side, so both must agree.
    EXPECT_EQ(inner->convertPointToView({1, 2}, outer.get()), (Point{6, 32}));
    EXPECT_EQ(outer->convertPointFromView({1, 2}, inner.get()), (Point{6, 32}));

    // A hidden view is passed over in hit testing, and the point goes to the view behind it.
    inner->setHidden(true);
    EXPECT_EQ(window->contentView()->hitTest({26, 41}), outer.get());
    // The test still holds its own pointer to the inner view, so it can be asked for its window
    // after it has left the tree.
    inner->removeFromSuperview();
    EXPECT_EQ(inner->window(), nullptr);
    EXPECT_TRUE(outer->subviews().empty());
}

TEST_F(ViewsTest, DrawingIsClippedToTheViewAndDisplayDrawsAtOnce) {
    std::vector<std::string> log;
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 40, 30}, ui::Window::kBorderless);
    window->setBackgroundColor(ui::Color::white());
    auto view = std::make_shared<LogView>("v", Rect{10, 5, 8, 6}, log);
    window->contentView()->addSubview(view);
    window->orderFront();

    // Showing the window may already have drawn it, so the backend's count is compared with its
    // value before display. The view's own count is absolute: 1 means that display made its first
    // drawing.
    int before = backend->drawCount(*window);
    view->display();
    EXPECT_EQ(backend->drawCount(*window), before + 1);
    EXPECT_EQ(view->draws, 1);

    view->setNeedsDisplay();
    EXPECT_EQ(view->draws, 1);  // later, in a pass of the loop
    app().runOnce();
    EXPECT_EQ(view->draws, 2);

    platform::raster::Image image = backend->render(*window);
    ASSERT_EQ(image.width(), 40);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The view at 10,5 with size 8 by 6 covers x 10 to 17 and y 5 to 10. Red outside that
            // range would mean that the oversized fill got past the clip; white inside it, that
            // the view was not drawn.
            bool inside = x >= 10 && x < 18 && y >= 5 && y < 11;
            platform::raster::Pixel expected = inside ? platform::raster::Pixel{255, 0, 0, 255}
                                                      : platform::raster::Pixel{255, 255, 255, 255};
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    }
    // The recording holds the view's fill in its own and in window coordinates.
    ui::DrawRecording recording = backend->recording(*window);
    ASSERT_FALSE(recording.empty());
    // The view is drawn after the window's background, so its fill is the last operation.
    const ui::DrawOperation &fill = recording.back();
    EXPECT_EQ(fill.kind, ui::DrawOperation::Kind::FillRect);
    EXPECT_EQ(fill.rect, (Rect{-50, -50, 500, 500}));
    // The window rectangle is the same fill moved by the view's origin, -50 + 10 and -50 + 5. Its
    // size stays 500 because the recording keeps what was asked for, not what the clip let
    // through.
    EXPECT_EQ(fill.windowRect, (Rect{-40, -45, 500, 500}));
    EXPECT_EQ(fill.color, ui::Color::deviceRGB(1, 0, 0, 1));
}

TEST_F(ViewsTest, MouseEventsGoToTheViewUnderThePointerAndDragsStayWithIt) {
    std::vector<std::string> log;
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 200, 100}, ui::Window::kTitled);
    auto left = std::make_shared<LogView>("left", Rect{0, 0, 100, 100}, log);
    auto right = std::make_shared<LogView>("right", Rect{100, 0, 100, 100}, log);
    window->contentView()->addSubview(left);
    window->contentView()->addSubview(right);
    window->orderFront();

    // The injected events wait until the single runOnce below, which handles them all in order.
    // The press at 10,20 first makes the pointer enter the left view, so "entered" carries the
    // click count 2 of the press.
    backend->inject(*window, Event::mouse(EventType::LeftMouseDown, {10, 20}, 2));
    // The point 150,30 lies over the right view, but the press began in the left one, which keeps
    // the drag and the release. Exit and enter follow only with the move after the release.
    backend->inject(*window, Event::mouse(EventType::LeftMouseDragged, {150, 30}));
    backend->inject(*window, Event::mouse(EventType::LeftMouseUp, {160, 40}, 2));
    backend->inject(*window, Event::mouse(EventType::MouseMoved, {170, 50}));
    backend->inject(*window, Event::scroll({120, 10}, 0, 3));
    app().runOnce();
    EXPECT_EQ(log, (std::vector<std::string>{"left entered 10,20 x2", "left down 10,20 x2",
                                             "left dragged 150,30 x1", "left up 160,40 x2",
                                             "left exited 170,50 x1", "right entered 70,50 x1",
                                             "right scroll 3"}));
}

TEST_F(ViewsTest, KeyEventsPassUpTheChainToTheWindow) {
    std::vector<std::string> log;
    auto window = std::make_shared<LogWindow>(Rect{0, 0, 100, 100}, ui::Window::kTitled, log);
    // The taker accepts keys and encloses the leaf, which can be first responder but takes no
    // keys. Return therefore starts at the leaf and is logged by the taker.
    auto taker = std::make_shared<LogView>("taker", Rect{0, 0, 100, 100}, log, true, true);
    auto leaf = std::make_shared<LogView>("leaf", Rect{0, 0, 50, 50}, log, false, true);
    taker->addSubview(leaf);
    window->contentView()->addSubview(taker);

    EXPECT_TRUE(window->makeFirstResponder(leaf.get()));
    window->sendEvent(Event::key(EventType::KeyDown, ui::KeyCode::kReturn, "\r"));
    // With null the window itself becomes first responder, so the next key skips the views and
    // reaches the window directly.
    EXPECT_TRUE(window->makeFirstResponder(nullptr));
    EXPECT_EQ(window->firstResponder(), window.get());
    window->sendEvent(Event::key(EventType::KeyDown, ui::KeyCode::kF2, ""));
    EXPECT_EQ(log, (std::vector<std::string>{"taker key 36", "window key 120"}));

    // A mouse down makes a view that accepts the first responder.
    window->sendEvent(Event::mouse(EventType::LeftMouseDown, {10, 10}));
    EXPECT_EQ(window->firstResponder(), leaf.get());
    // A view that goes away stops being the first responder.
    leaf->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), window.get());
}

TEST_F(ViewsTest, MakeFirstResponderAsksBothSides) {
    struct Refusing : ui::View {
        // Each flag answers one of the questions asked in a change of first responder, so that a
        // single step can be made to fail.
        bool accepts = true, becomes = true, resigns = true;
        bool acceptsFirstResponder() override { return accepts; }
        bool becomeFirstResponder() override { return becomes; }
        bool resignFirstResponder() override { return resigns; }
    };
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 10, 10}, ui::Window::kTitled);
    auto a = std::make_shared<Refusing>();
    auto b = std::make_shared<Refusing>();
    window->contentView()->addSubview(a);
    window->contentView()->addSubview(b);

    b->accepts = false;
    EXPECT_FALSE(window->makeFirstResponder(b.get()));
    EXPECT_EQ(window->firstResponder(), window.get());
    EXPECT_TRUE(window->makeFirstResponder(a.get()));
    // The current responder is asked before it loses its place: a refusal leaves it where it was,
    // even though the other view would accept.
    a->resigns = false;
    b->accepts = true;
    EXPECT_FALSE(window->makeFirstResponder(b.get()));
    EXPECT_EQ(window->firstResponder(), a.get());
    a->resigns = true;
    // Here the old responder has already resigned when the new one refuses. It does not get its
    // place back; the window becomes first responder.
    b->becomes = false;
    EXPECT_FALSE(window->makeFirstResponder(b.get()));
    EXPECT_EQ(window->firstResponder(), window.get());
}

TEST_F(ViewsTest, KeyAndMainWindowsAndClosing) {
    struct Delegate : ui::WindowDelegate {
        int willClose = 0;
        bool allow = false;
        bool windowShouldClose(ui::Window &) override { return allow; }
        void windowWillClose(ui::Window &) override { ++willClose; }
    } delegate;
    auto titled = std::make_shared<ui::Window>(Rect{0, 0, 10, 10}, ui::Window::kTitled);
    auto borderless = std::make_shared<ui::Window>(Rect{0, 0, 10, 10}, ui::Window::kBorderless);
    EXPECT_TRUE(titled->canBecomeKeyWindow());
    EXPECT_FALSE(borderless->canBecomeKeyWindow());
    EXPECT_FALSE(borderless->canBecomeMainWindow());
    // A borderless window cannot become key, so the call leaves the application without a key
    // window, yet the window is still listed.
    borderless->makeKeyAndOrderFront();
    EXPECT_EQ(app().keyWindow(), nullptr);
    titled->makeKeyAndOrderFront();
    EXPECT_TRUE(titled->isKeyWindow());
    EXPECT_TRUE(titled->isMainWindow());
    EXPECT_EQ(app().windows().size(), 2u);

    titled->setDelegate(&delegate);
    // performClose asks the delegate first, and a refusal leaves the window open without a
    // windowWillClose.
    titled->performClose();
    EXPECT_FALSE(titled->isClosed());
    delegate.allow = true;
    titled->performClose();
    // Closing a second time must do nothing: the delegate's count stays at 1.
    titled->close();
    EXPECT_TRUE(titled->isClosed());
    EXPECT_FALSE(titled->isVisible());
    EXPECT_EQ(delegate.willClose, 1);
    EXPECT_EQ(app().keyWindow(), nullptr);
    EXPECT_EQ(app().windows(), std::vector<ui::Window *>{borderless.get()});
}

TEST_F(ViewsTest, AModalLoopKeepsUserEventsFromOtherWindows) {
    std::vector<std::string> log;
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 50, 50}, ui::Window::kTitled);
    auto view = std::make_shared<LogView>("v", Rect{0, 0, 50, 50}, log);
    window->contentView()->addSubview(view);
    auto modal = std::make_shared<ui::Panel>(Rect{0, 0, 20, 20}, ui::Window::kTitled);
    // The press is queued before the modal loop starts, and would hit the view at 1,1 if it were
    // delivered.
    backend->inject(*window, Event::mouse(EventType::LeftMouseDown, {1, 1}));
    // Posted beforehand because runModalForWindow returns only once the loop is stopped; the code
    // given here is its result. Stopping the loop does not hide the panel.
    app().post([&] { app().stopModalWithCode(7); });
    EXPECT_EQ(app().runModalForWindow(*modal), 7);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(modal->isVisible());
}

#ifdef VQ_UI_CHECK_THREADS
TEST_F(ViewsTest, AWindowUsedOffTheMainThreadAbortsLoudly) {
    // The threadsafe style runs the test binary anew for the death check instead of only forking,
    // which suits a statement that starts a thread. Were the window allowed there, the join would
    // return normally and the check would fail.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread worker([] { ui::Window window(Rect{0, 0, 10, 10}, ui::Window::kTitled); });
            worker.join();
        },
        "Window::Window used on a thread other than the main thread");
}
#endif

}  // namespace
