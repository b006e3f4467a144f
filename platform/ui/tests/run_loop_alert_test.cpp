// The run loop, posted work, timers, modal loops, the terminate handler, alerts and sheets of
// the ui layer, on the offscreen backend.
#include <gtest/gtest.h>

#include <atomic>
#include <cairo.h>
#include <future>
#include <thread>

#include "platform/app.h"
#include "offscreen_fixture.h"

namespace {

using namespace vqtest;
using ui::Rect;
using namespace std::chrono_literals;

using RunLoopTest = OffscreenTest;
using AlertTest = OffscreenTest;

// Posting only queues the work, so the order list is still empty straight after the call. The
// worker's postAndWait blocks until the main thread pumps the loop, which is what puts 2 after 1.
TEST_F(RunLoopTest, PostedWorkRunsInALaterPassOnTheMainThread) {
    std::vector<int> order;
    app().post([&] { order.push_back(1); });
    EXPECT_TRUE(order.empty());
    std::thread::id worker;
    std::atomic<bool> ranOnMain{false};
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        bool ran = app().postAndWait([&] {
            ranOnMain = app().isMainThread();
            order.push_back(2);
        });
        EXPECT_TRUE(ran);
    });
    // Pumping has to come before the join: the worker sits in postAndWait until this thread runs
    // its work, so joining first would hang.
    EXPECT_TRUE(pumpUntil([&] { return order.size() == 2; }));
    thread.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(ranOnMain);
    // On the main thread postAndWait runs the work at once.
    EXPECT_TRUE(app().postAndWait([&] { order.push_back(3); }));
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(RunLoopTest, TimersFireOnceOrRepeat) {
    int once = 0, repeated = 0;
    app().addTimer(1ms, false, [&] { ++once; });
    uint64_t timer = app().addTimer(1ms, true, [&] { ++repeated; });
    // Waits on the repeating timer only. The single-shot count is checked after the further 20 ms
    // below, so that a second firing would have time to show.
    EXPECT_TRUE(pumpUntil([&] { return repeated >= 3; }));
    app().cancelTimer(timer);
    int seen = repeated;
    // The condition is never true, so the loop runs for the full 20 ms. That is many periods of a
    // 1 ms timer, and a timer that survived cancelTimer would push the count past the value saved
    // in seen.
    app().runUntil([] { return false; }, 20ms);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, seen);
}

TEST_F(RunLoopTest, AfterTheEndPostIsDroppedAndPostAndWaitReturnsWithoutRunning) {
    std::atomic<bool> waiting{false};
    std::atomic<bool> ranLate{false};
    // Carries the worker's result to the main thread, which reads it only after the join, when the
    // value has been set.
    std::promise<bool> pendingResult;
    // A worker waiting when the loop ends is released without its work.
    std::thread pending([&] {
        waiting = true;
        pendingResult.set_value(app().postAndWait([&] { ranLate = true; }));
    });
    while (!waiting) std::this_thread::yield();
    // The flag is raised just before postAndWait is called, so seeing it does not prove that the
    // worker is blocked yet. The pause gives it time to get there. Nothing pumps the loop
    // meanwhile, so the work cannot run.
    std::this_thread::sleep_for(10ms);
    std::thread terminator(
        [] { platform::app::requestTerminate(); });  // vq::ZQApp::terminate's way
    terminator.join();
    // Nothing has pumped the loop since the request, so this join returns only if the termination
    // itself releases the waiting worker.
    pending.join();
    EXPECT_TRUE(app().hasEnded());
    EXPECT_FALSE(app().runOnce());

    bool result = pendingResult.get_future().get();
    EXPECT_FALSE(result);
    // No one will ever run this work, so postAndWait has to return false at once; if it waited,
    // the join below would hang.
    std::thread late([&] { EXPECT_FALSE(app().postAndWait([&] { ranLate = true; })); });
    late.join();
    app().post([&] { ranLate = true; });
    EXPECT_FALSE(app().runOnce());
    EXPECT_FALSE(ranLate);
}

TEST_F(RunLoopTest, TerminateEndsARunningLoop) {
    std::thread worker([] {
        // The pause gives the main thread time to enter run(), so that the request meets a loop
        // already running. Nothing else here ends that loop.
        std::this_thread::sleep_for(20ms);
        platform::app::requestTerminate();
    });
    app().run();
    worker.join();
    EXPECT_TRUE(app().hasEnded());
}

TEST_F(RunLoopTest, ModalLoopsReturnTheirStopCode) {
    // The stop is posted first because runModal does not return until it is stopped; the modal
    // loop itself runs the posted work.
    app().post([] { app().stopModal(); });
    EXPECT_EQ(app().runModal(), ui::kModalResponseStop);
    // Nested loops: the inner one stops first.
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 10, 10}, ui::Window::kTitled);
    int inner = 0;
    // The outer loop runs this work, which queues the inner stop and then starts a second loop.
    // The inner loop runs the queued stop and returns 5, and only then does the -3 reach the outer
    // loop. The outer loop was started without a window, so modalWindow is null at first.
    app().post([&] {
        EXPECT_EQ(app().modalWindow(), nullptr);
        app().post([&] {
            EXPECT_EQ(app().modalWindow(), window.get());
            app().stopModalWithCode(5);
        });
        inner = app().runModalForWindow(*window);
        app().stopModalWithCode(-3);
    });
    EXPECT_EQ(app().runModal(), -3);
    EXPECT_EQ(inner, 5);
    EXPECT_FALSE(app().isModal());
}

TEST_F(AlertTest, ButtonsFollowTheTitlesGiven) {
    // With no titles at all the alert still gets one button, "OK", with code 1.
    auto plain = ui::Alert::withMessage("m", std::nullopt, std::nullopt, std::nullopt, "i");
    ASSERT_EQ(plain->buttons().size(), 1u);
    EXPECT_EQ(plain->buttons()[0].title, "OK");
    EXPECT_EQ(plain->buttons()[0].returnCode, 1);
    auto three = ui::Alert::withMessage("m", "Yes", "No", "Later", "");
    ASSERT_EQ(three->buttons().size(), 3u);
    EXPECT_EQ(three->buttons()[1].title, "No");
    EXPECT_EQ(three->buttons()[1].returnCode, 0);
    EXPECT_EQ(three->buttons()[2].returnCode, -1);
    // The code belongs to the title's place in the call, not to the button's index: with the
    // second title left out, "Later" moves up to index 1 but keeps -1.
    auto other = ui::Alert::withMessage("m", "Yes", std::nullopt, "Later", "");
    ASSERT_EQ(other->buttons().size(), 2u);
    EXPECT_EQ(other->buttons()[1].returnCode, -1);
}

TEST_F(AlertTest, RunModalIsAnsweredAndRecorded) {
    // The responder answers in the user's place with the code of the third button, so runModal
    // returns without a press.
    backend->setAlertResponder([](const ui::AlertRecord &) { return std::optional<int>(-1); });
    auto alert = ui::Alert::withMessage("Message", "OK", "Cancel", "Other", "50%");
    alert->setStyle(ui::AlertStyle::Critical);
    alert->setWindowTitle("VQ-3");
    EXPECT_EQ(alert->runModal(), -1);
    EXPECT_FALSE(alert->window()->isVisible());
    auto alerts = backend->alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].style, ui::AlertStyle::Critical);
    EXPECT_EQ(alerts[0].windowTitle, "VQ-3");
    EXPECT_EQ(alerts[0].message, "Message");
    // The percent sign comes through as it was given, so the text is not treated as a format
    // string.
    EXPECT_EQ(alerts[0].informativeText, "50%");
    EXPECT_EQ(alerts[0].buttonTitles, (std::vector<std::string>{"OK", "Cancel", "Other"}));
    EXPECT_EQ(alerts[0].parent, nullptr);
}

TEST_F(AlertTest, ASheetEndsThroughItsCallbackAndASecondWaitsForIt) {
    // An empty answer leaves the alert up, so the test presses the buttons itself.
    backend->setAlertResponder([](const ui::AlertRecord &) { return std::nullopt; });
    auto parent = std::make_shared<ui::Window>(Rect{0, 0, 300, 200}, ui::Window::kTitled);
    parent->orderFront();
    auto first = ui::Alert::withMessage("first", std::nullopt, "No", std::nullopt, "");
    auto second = ui::Alert::withMessage("second", std::nullopt, std::nullopt, std::nullopt, "");
    std::vector<int> codes;
    first->beginSheetModalForWindow(*parent, [&](ui::Alert &, int code) { codes.push_back(code); });
    EXPECT_EQ(parent->attachedSheet(), first.get());
    EXPECT_EQ(backend->shownAlert(), first.get());
    // Bad codes and presses of alerts that are not up do nothing.
    first->pressButton(-1);
    second->pressButton(1);
    EXPECT_TRUE(codes.empty());

    // The press is queued before the second sheet begins, because that call waits for the first
    // sheet to end and runs the loop meanwhile. When it returns, the first callback has already
    // added 0 and the second sheet is attached.
    app().post([&] { first->pressButton(0); });
    second->beginSheetModalForWindow(*parent,
                                     [&](ui::Alert &, int code) { codes.push_back(code); });
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_EQ(parent->attachedSheet(), second.get());
    second->pressButton(1);
    EXPECT_EQ(codes, (std::vector<int>{0, 1}));
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    auto alerts = backend->alerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1].parent, parent.get());
}

TEST(UiImages, NamedImagesAreDecodedOncePerRegisteredEntry) {
    platform::raster::Image pixels(3, 2);
    pixels.setPixel(1, 1, {10, 20, 30, 255});
    auto png = platform::raster::encodePng(pixels);
    ASSERT_TRUE(png);
    platform::app::registerImage("sb_down", *png);
    auto image = ui::imageNamed("sb_down");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(*image, pixels);
    EXPECT_EQ(ui::imageNamed("sb_down"), image);
    EXPECT_EQ(ui::nameOfImage(image.get()), "sb_down");
    // The same bytes under the same name still make a new entry. The old image is held by the
    // test, so a newly decoded one cannot have its address and the comparison below is sound.
    platform::app::registerImage("sb_down", *png);
    EXPECT_NE(ui::imageNamed("sb_down"), image);  // a new entry is decoded anew
    // Three bytes that are no PNG give null, just as an unknown name does.
    platform::app::registerImage("broken", {1, 2, 3});
    EXPECT_EQ(ui::imageNamed("broken"), nullptr);
    EXPECT_EQ(ui::imageNamed("missing"), nullptr);
    // Clearing the registered entries is enough to make the name unknown, even though its image
    // was decoded before and the cache is emptied only afterwards.
    platform::app::clearImages();
    EXPECT_EQ(ui::imageNamed("sb_down"), nullptr);
    ui::clearImageCache();
}

TEST(UiDrawing, OperationsAreRecordedWithTheirValues) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    cairo_t *context = cairo_create(surface);
    // The shift makes local and window coordinates differ: a rectangle at (0, 0) is recorded with
    // its windowRect at (2, 3).
    cairo_translate(context, 2, 3);
    ui::DrawRecording recording;
    {
        ui::GraphicsContext graphics(context, &recording);
        // 134.4 is not a whole byte value, so the exact comparison below fails if the recording
        // rounds colours to eight bits.
        ui::Color grey = ui::Color::deviceRGB(134.4 / 255.0, 0.5, 0.5, 1);
        graphics.strokeRect({0, 0, 5, 5}, grey, 1.5);
        graphics.fillRoundedRect({0, 0, 10, 10}, 3, 3, grey);
        graphics.fillPolygon({{0, 0}, {4, 0}, {0, 6}}, grey);
        graphics.fillGradient({0, 0, 10, 4}, ui::Color::black(), ui::Color::white(), 90);
        graphics.clip({1, 1, 4, 4});
        platform::raster::Image image(2, 2);
        graphics.drawImage(image, {0, 0, 2, 2}, {0, 0, 4, 4}, ui::CompositingOperation::Copy, 0.5);
        // Drawing through the canvas adds nothing to the recording: the six entries are the
        // stroke, the rounded rectangle, the polygon, the gradient, the clip and the image.
        platform::raster::Canvas &inner = graphics.canvas();
        inner.fill({0, 1, 0, 1});
    }
    ASSERT_EQ(recording.size(), 6u);
    EXPECT_EQ(recording[0].kind, ui::DrawOperation::Kind::StrokeRect);
    EXPECT_EQ(recording[0].color.red, 134.4 / 255.0);
    EXPECT_EQ(recording[0].lineWidth, 1.5);
    EXPECT_EQ(recording[0].windowRect, (Rect{2, 3, 5, 5}));
    // A polygon is recorded with the box around its points: x runs from 0 to 4 and y from 0 to 6.
    EXPECT_EQ(recording[2].rect, (Rect{0, 0, 4, 6}));
    EXPECT_EQ(recording[3].endColor, ui::Color::white());
    EXPECT_EQ(recording[3].angle, 90);
    EXPECT_EQ(recording[4].kind, ui::DrawOperation::Kind::Clip);
    EXPECT_EQ(recording[5].fraction, 0.5);
    EXPECT_EQ(recording[5].operation, ui::CompositingOperation::Copy);
    // The canvas drew through the clip only: (3, 4) is inside it, (0, 0) is not.
    cairo_surface_flush(surface);
    const uint32_t *pixels =
        reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(surface));
    // Cairo gives the stride in bytes; dividing by 4 turns it into a step in 32-bit pixels.
    int stride = cairo_image_surface_get_stride(surface) / 4;
    // The clip's corner (1, 1) moved by (2, 3) is (3, 4), the first pixel that the fill may reach.
    // The value is opaque green with alpha in the top byte.
    EXPECT_EQ(pixels[4 * stride + 3], 0xFF00FF00u);
    EXPECT_NE(pixels[0], 0xFF00FF00u);
    cairo_destroy(context);
    cairo_surface_destroy(surface);
}

}  // namespace
