// The skinned windows, the frame view and the panel, on the offscreen backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "offscreen_fixture.h"
#include "vq/zq_window.h"

namespace {

using namespace vqtest;
using platform::raster::Image;
using platform::raster::Pixel;
using ui::Event;
using ui::EventType;
using ui::Rect;

// Counts the calls of a callback.
struct Counter {
    int calls = 0;
    // Stays -1 until a key event arrives, and is set back to -1 by a call without an event.
    int keyCode = -1;
    void bump() { ++calls; }
    void key(Event *event) {
        ++calls;
        keyCode = event != nullptr ? event->keyCode : -1;
    }
};

// A view that takes key events and counts them.
class KeyView : public ui::View {
public:
    using View::View;
    bool acceptsFirstResponder() override { return accepts; }
    // The press is counted and not handed to the base class, so it goes no further up from here.
    void keyDown(Event &) override { ++keys; }
    // Set to false to make the view refuse to become first responder; it still counts presses that
    // are passed to it.
    bool accepts = true;
    int keys = 0;
};

// A window that notes key events reaching it as a responder.
class CountingWindow : public vq::ZQWindow {
public:
    using ZQWindow::ZQWindow;
    int closes = 0;
};

using ZQWindowTest = OffscreenTest;

// The frame of a frame view of the size: outer ring 120, inner ring 32, inside untouched.
Image expectedFrame(int width, int height, Pixel inside) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A pixel can satisfy both tests, as 0,1 does, and then the outer ring wins. At 3 by 3
            // every pixel but 1,1 is outer and 1,1 is inner, so nothing of the inside colour is
            // left.
            bool outer = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            bool inner = x == 1 || y == 1 || x == width - 2 || y == height - 2;
            image.setPixel(x, y,
                           outer   ? Pixel{120, 120, 120, 255}
                           : inner ? Pixel{32, 32, 32, 255}
                                   : inside);
        }
    }
    return image;
}

// Compares the pictures; on a difference writes both as PNG files beside the test's
// working folder and names them.
void expectSamePixels(const Image &rendered, const Image &expected, const std::string &name) {
    // The sizes must agree first, because the loops below read both pictures at the coordinates of
    // the rendered one. A failed ASSERT leaves this helper, not the calling test.
    ASSERT_EQ(rendered.width(), expected.width());
    ASSERT_EQ(rendered.height(), expected.height());
    if (rendered == expected) return;
    std::string base = (std::filesystem::current_path() / name).string();
    platform::raster::writePng(rendered, base + "-rendered.png");
    platform::raster::writePng(expected, base + "-expected.png");
    for (int y = 0; y < rendered.height(); ++y) {
        for (int x = 0; x < rendered.width(); ++x) {
            if (rendered.pixel(x, y) != expected.pixel(x, y)) {
                ADD_FAILURE() << name << ": first difference at " << x << "," << y << "; see "
                              << base << "-rendered.png and -expected.png";
                // One failure for the first differing pixel, row by row, is enough; the written
                // pictures show the rest.
                return;
            }
        }
    }
}

TEST_F(ZQWindowTest, FrameViewDrawsTwoRingsAndNothingInside) {
    const Pixel white{255, 255, 255, 255};
    // Besides an ordinary size, 3 by 3 is tried, where the two inner rows fall on the same line
    // and so do the two inner columns.
    for (auto [width, height] : {std::pair{200, 100}, std::pair{3, 3}}) {
        // The conversions are needed: braces do not allow an int variable to narrow to double.
        auto window = std::make_shared<vq::ZQWindow>(Rect{0, 0, double(width), double(height)},
                                                     ui::Window::kBorderless);
        window->setBackgroundColor(ui::Color::white());
        window->setContentView(std::make_shared<vq::ZQWindowFrameView>());
        window->orderFront();
        expectSamePixels(backend->render(*window), expectedFrame(width, height, white),
                         "frame-" + std::to_string(width) + "x" + std::to_string(height));
        // The first call would leave the closing to a later pass of the loop; the second closes at
        // once, so the window is gone before the next size is tried.
        window->close();
        window->close();
    }
}

TEST_F(ZQWindowTest, FrameViewFillsTheEightStripsWithExactColours) {
    auto window = std::make_shared<vq::ZQWindow>(Rect{0, 0, 200, 100}, ui::Window::kBorderless);
    auto frame = std::make_shared<vq::ZQWindowFrameView>();
    window->setContentView(frame);
    window->orderFront();
    frame->display();
    ui::DrawRecording recording = backend->recording(*window);
    ASSERT_EQ(recording.size(), 9u);  // the background, then the eight strips
    // The order is part of the check: the outer ring's two rows and two columns, then the inner
    // ring's. The inner strips start at 1,1 and are two shorter, 198 and 98, so they do not paint
    // over the outer ring.
    const Rect strips[] = {{0, 0, 200, 1}, {0, 99, 200, 1}, {0, 0, 1, 100}, {199, 0, 1, 100},
                           {1, 1, 198, 1}, {1, 98, 198, 1}, {1, 1, 1, 98},  {198, 1, 1, 98}};
    for (int index = 0; index < 8; ++index) {
        // Entry 0 is the window's background, so strip 0 is entry 1 and strip 7 is entry 8.
        const ui::DrawOperation &operation = recording[index + 1];
        EXPECT_EQ(operation.kind, ui::DrawOperation::Kind::FillRect);
        EXPECT_EQ(operation.rect, strips[index]);
        double grey = (index < 4 ? 120.0 : 32.0) / 255.0;
        EXPECT_EQ(operation.color, ui::Color::deviceRGB(grey, grey, grey, 1.0));
    }
}

TEST_F(ZQWindowTest, ABorderlessOneCanBecomeKeyAndMain) {
    auto window = std::make_shared<vq::ZQWindow>(Rect{0, 0, 50, 50}, ui::Window::kBorderless);
    EXPECT_TRUE(window->canBecomeKeyWindow());
    EXPECT_TRUE(window->canBecomeMainWindow());
    // The answers above say only that the window may take both roles; this shows that it does take
    // them.
    window->makeKeyAndOrderFront();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(window->isMainWindow());
}

TEST_F(ZQWindowTest, FirstResponderChangesCallTheCallbackOnlyWhenMade) {
    auto window = std::make_shared<vq::ZQWindow>(Rect{0, 0, 50, 50}, ui::Window::kTitled);
    auto counter = std::make_shared<Counter>();
    window->setFirstResponderChangedAction(
        vq::ZQCallback::method("firstResponderChanged", &Counter::bump, counter));
    auto refusing = std::make_shared<KeyView>(Rect{0, 0, 10, 10});
    refusing->accepts = false;
    auto accepting = std::make_shared<KeyView>(Rect{10, 0, 10, 10});
    window->contentView()->addSubview(refusing);
    window->contentView()->addSubview(accepting);

    // A refused change must return false and leave the callback uncalled, since the first
    // responder has not moved.
    EXPECT_FALSE(window->makeFirstResponder(refusing.get()));
    EXPECT_EQ(counter->calls, 0);
    EXPECT_TRUE(window->makeFirstResponder(accepting.get()));
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(window->firstResponder(), accepting.get());

    // acceptsFirstResponder makes the window itself the first responder.
    EXPECT_TRUE(window->acceptsFirstResponder());
    EXPECT_EQ(window->firstResponder(), window.get());
    // Asking the question is what moves the first responder here, so that one call raises the
    // count from 1 to 2. Code that merely wants the answer takes the focus away from a view.
    EXPECT_EQ(counter->calls, 2);
}

TEST_F(ZQWindowTest, AKeyPressReachesTheContentViewOnly) {
    auto window = std::make_shared<vq::ZQWindow>(Rect{0, 0, 50, 50}, ui::Window::kTitled);
    auto content = std::make_shared<KeyView>();
    // The content view refuses focus, so a press it counts has come through the window and not by
    // its being first responder.
    content->accepts = false;
    window->setContentView(content);
    Event press = Event::key(EventType::KeyDown, ui::KeyCode::kF3, "");
    window->keyDown(press);
    EXPECT_EQ(content->keys, 1);
    // Sent to the window as first responder, it lands on the content view as well.
    window->sendEvent(press);
    // One more than before, so a press sent through the window is delivered to the content view
    // once and not twice.
    EXPECT_EQ(content->keys, 2);
}

TEST_F(ZQWindowTest, CloseTakesEffectInALaterPass) {
    struct Delegate : ui::WindowDelegate {
        int willClose = 0;
        void windowWillClose(ui::Window &) override { ++willClose; }
    } delegate;
    auto window = std::make_shared<vq::ZQWindow>(Rect{0, 0, 50, 50}, ui::Window::kTitled);
    // The window is given a plain pointer. The delegate is declared before the window, so it is
    // destroyed after this function's hold on the window.
    window->setDelegate(&delegate);
    window->orderFront();
    window->close();
    // Until the loop runs, the window is still open and on screen; isClosing alone tells that a
    // close is pending.
    EXPECT_FALSE(window->isClosed());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isClosing());
    app().runOnce();
    EXPECT_TRUE(window->isClosed());
    EXPECT_FALSE(window->isClosing());
    EXPECT_EQ(delegate.willClose, 1);
}

TEST_F(ZQWindowTest, ASecondCloseClosesAtOnceAndTheScheduledOnesAreHarmless) {
    struct Delegate : ui::WindowDelegate {
        int willClose = 0;
        void windowWillClose(ui::Window &) override { ++willClose; }
    } delegate;
    auto window = std::make_shared<vq::ZQWindow>(Rect{0, 0, 50, 50}, ui::Window::kTitled);
    window->setDelegate(&delegate);
    window->orderFront();
    window->close();
    // A call made while a close is pending does the closing itself and does not wait for the loop.
    window->close();
    EXPECT_TRUE(window->isClosed());
    EXPECT_EQ(delegate.willClose, 1);
    app().runOnce();  // the first scheduled close schedules one more
    // The window is already closed, yet the scheduled call marks it as closing again; the pass
    // after this one clears the mark. The delegate must not be told a second time, so its count
    // stays at 1.
    EXPECT_TRUE(window->isClosing());
    app().runOnce();
    EXPECT_TRUE(window->isClosed());
    EXPECT_FALSE(window->isClosing());
    EXPECT_EQ(delegate.willClose, 1);
}

TEST_F(ZQWindowTest, FrameViewHandsKeyPressesToItsCallbackOrSwallowsThem) {
    auto window = std::make_shared<CountingWindow>(Rect{0, 0, 50, 50}, ui::Window::kTitled);
    auto outer = std::make_shared<KeyView>();  // would see a press passed up
    auto frame = std::make_shared<vq::ZQWindowFrameView>(Rect{0, 0, 50, 50});
    // With the outer view refusing focus, its count can rise only if the frame view passes a press
    // up to it.
    outer->accepts = false;
    window->setContentView(outer);
    outer->addSubview(frame);
    ASSERT_TRUE(window->makeFirstResponder(frame.get()));

    window->sendEvent(Event::key(EventType::KeyDown, ui::KeyCode::kDelete, "\x7f"));
    // Without a callback the press ends at the frame view; it does not travel up to the outer
    // view.
    EXPECT_EQ(outer->keys, 0);

    auto counter = std::make_shared<Counter>();
    frame->setKeyDownAction(vq::ZQCallback::method("keyDown:", &Counter::key, counter));
    window->sendEvent(Event::key(EventType::KeyDown, ui::KeyCode::kForwardDelete, ""));
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(counter->keyCode, ui::KeyCode::kForwardDelete);
    // Setting a callback does not change where the press ends: the callback receives the event and
    // the outer view still sees nothing.
    EXPECT_EQ(outer->keys, 0);
    EXPECT_EQ(frame->acceptsFirstResponder(), true);
}

TEST_F(ZQWindowTest, PanelReportsMouseUpsAfterThePlatformAndCanBecomeKey) {
    auto panel = std::make_shared<vq::ZQPanel>(Rect{0, 0, 40, 40}, ui::Window::kBorderless);
    EXPECT_TRUE(panel->canBecomeKeyWindow());
    // The panel may take key status but not main status, unlike the ZQWindow tested above.
    EXPECT_FALSE(panel->canBecomeMainWindow());
    std::vector<std::string> order;
    struct Watcher : ui::View {
        // A local class cannot use the variables of the function around it, so the list is reached
        // through a pointer, which must be set before the first event arrives.
        std::vector<std::string> *order;
        void mouseUp(Event &event) override {
            order->push_back("view");
            View::mouseUp(event);  // passes it up to the panel
        }
    };
    auto view = std::make_shared<Watcher>();
    view->order = &order;
    view->setFrame({0, 0, 40, 40});
    panel->contentView()->addSubview(view);
    panel->setMouseUpAction(
        vq::ZQCallback::function("mouseUp", [&](Event *) { order.push_back("callback"); }));
    panel->makeKeyAndOrderFront();
    EXPECT_TRUE(panel->isKeyWindow());
    // The point 5,5 lies in the view that fills the panel, so the release goes to the view first
    // and reaches the panel when the view passes it up.
    backend->inject(*panel, Event::mouse(EventType::LeftMouseDown, {5, 5}));
    backend->inject(*panel, Event::mouse(EventType::LeftMouseUp, {5, 5}));
    app().runOnce();
    // The callback comes last: the panel reports the release after the view has had it.
    EXPECT_EQ(order, (std::vector<std::string>{"view", "callback"}));
}

TEST(ZQCallback, AnUnsetCallbackIsNotCalledAndTheTargetIsHeld) {
    vq::ZQCallback unset;
    EXPECT_FALSE(unset.isSet());
    unset.call();  // nothing happens
    auto counter = std::make_shared<Counter>();
    std::weak_ptr<Counter> weak = counter;
    vq::ZQCallback callback = vq::ZQCallback::method("bump", &Counter::bump, counter);
    // From here on the callback's own hold is what keeps the counter alive.
    counter.reset();
    // Has to stop the test when it fails, because the last line follows the locked pointer without
    // a check.
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(callback.action(), "bump");
    callback.call();
    EXPECT_EQ(weak.lock()->calls, 1);
}

}  // namespace
