// The skinned text fields, the plain views and the animation view offscreen.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "offscreen_fixture.h"
#include "skin_images.h"
#include "vq/zq_color.h"
#include "vq/zq_formatters.h"
#include "vq/zq_views.h"
#include "vq/zq_widget_timings.h"

namespace {

using namespace vqtest;
using namespace std::chrono_literals;
using platform::raster::Image;
using ui::EventType;
using ui::Rect;
using Kind = ui::DrawOperation::Kind;

// Gives the tests a key window of 240 by 120 on the offscreen backend. A test puts its view into
// the content view, injects events or renders, then reads the action log, the pixels or the
// recorded drawing operations. The window starts at 0,0, so a view placed at 20,20 begins at pixel
// 20,20 of the picture.
class SkinnedViewsTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        window = std::make_shared<ui::Window>(Rect{0, 0, 240, 120}, ui::Window::kTitled);
        window->makeKeyAndOrderFront();
    }
    void TearDown() override {
        // Undoes SetUp in reverse, so the fixture lets go of its window before the base fixture
        // takes down what the window runs on.
        window.reset();
        OffscreenTest::TearDown();
    }
    void settle() {
        bool done = false;
        // The marker goes behind the work already posted; once it has run, the injected events
        // before it should have been handled and their actions logged.
        app().post([&] { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
    }
    // Keeps the order of drawing, so an index into the result counts operations of that one kind.
    // The tests below rely on the recording covering the latest drawing and not adding up over
    // several.
    std::vector<ui::DrawOperation> recorded(Kind kind) const {
        std::vector<ui::DrawOperation> found;
        for (const auto &op : backend->recording(*window)) {
            if (op.kind == kind) found.push_back(op);
        }
        return found;
    }

    std::shared_ptr<ui::Window> window;
};

TEST_F(SkinnedViewsTest, ATextFieldSendsItsDoubleActionOnADoubleClickOnly) {
    auto field = std::make_shared<vq::ZQTextField>(Rect{20, 20, 150, 22});
    auto target = std::make_shared<ActionLog>();
    field->setTarget(target);
    window->contentView()->addSubview(field);
    // The point 30,30 lies inside the field, which spans 20 to 170 across and 20 to 42 down. Press
    // and release carry the same click count.
    auto click = [&](int count) {
        backend->inject(*window, ui::Event::mouse(EventType::LeftMouseDown, {30, 30}, count));
        backend->inject(*window, ui::Event::mouse(EventType::LeftMouseUp, {30, 30}, count));
        settle();
    };
    for (int count : {1, 2, 3}) click(count);
    EXPECT_TRUE(target->log.empty());
    field->setDoubleAction("openCard");
    // Three clicks with the counts 1, 2 and 3 must leave one entry: neither the single click nor
    // the third click of a triple sends the action.
    for (int count : {1, 2, 3}) click(count);
    EXPECT_EQ(target->log, std::vector<std::string>{"openCard"});
}

TEST_F(SkinnedViewsTest, F3IsTakenByATextFieldAndOtherKeyEquivalentsReachThePlatform) {
    auto field = std::make_shared<vq::ZQTextField>(Rect{20, 20, 150, 22});
    auto target = std::make_shared<ActionLog>();
    field->setTarget(target);
    window->contentView()->addSubview(field);
    window->makeFirstResponder(field.get());

    ui::Event f3 = ui::Event::key(EventType::KeyDown, ui::KeyCode::kF3, "");
    // The field claims the key even while no search action is set; it then sends nothing.
    EXPECT_TRUE(field->performKeyEquivalent(f3));
    EXPECT_TRUE(target->log.empty());
    field->setSearchKeyDownAction("search");
    // This time the press goes through the window, which shows that its dispatch reaches the field
    // and not just that a direct call works.
    window->sendEvent(f3);
    EXPECT_EQ(target->log, std::vector<std::string>{"search"});

    ui::Event f3Up = ui::Event::key(EventType::KeyUp, ui::KeyCode::kF3, "");
    // The release of F3 is refused as well, so one keystroke cannot send the action twice.
    EXPECT_FALSE(field->performKeyEquivalent(f3Up));
    ui::Event f5 = ui::Event::key(EventType::KeyDown, ui::KeyCode::kF5, "");
    EXPECT_FALSE(field->performKeyEquivalent(f5));
    EXPECT_EQ(target->log.size(), 1u);
}

TEST_F(SkinnedViewsTest, ATextFieldWithTheSerialNumberFormatterUpperCasesAndRefuses) {
    auto field = std::make_shared<vq::ZQTextField>(Rect{20, 20, 150, 22});
    field->setFormatter(std::make_shared<vq::ZQSerialNumberFormatter>());
    window->contentView()->addSubview(field);
    window->makeFirstResponder(field.get());
    // The last entry is a full-width digit one, a different character from the ASCII 1 before it.
    // The formatter refuses it, so four presses give the three characters AB1.
    for (const char *typed : {"a", "b", "1", "１"}) {
        window->sendEvent(ui::Event::key(EventType::KeyDown, 0, typed));
    }
    EXPECT_EQ(field->stringValue(), "AB1");

    // The cast to a reference throws if the field has another kind of input context, so the test
    // fails here and does not go on with a wrong object.
    auto &input = dynamic_cast<ui::ScriptedInputContext &>(field->inputContext());
    // Text being composed is kept apart from the value, so a full-width letter may show as marked
    // text. The formatter's verdict counts at the commit: the letter is dropped and the mark with
    // it.
    input.compose("ｃ");
    EXPECT_EQ(field->markedText(), "ｃ");
    EXPECT_EQ(field->stringValue(), "AB1");
    input.commit();
    EXPECT_EQ(field->stringValue(), "AB1");
    EXPECT_FALSE(field->hasMarkedText());
    // The same route with a plain letter shows that a commit is not refused as such, and that
    // committed text is upper-cased like typed text.
    input.compose("c");
    input.commit();
    EXPECT_EQ(field->stringValue(), "AB1C");
}

TEST_F(SkinnedViewsTest, AReadOnlyFieldIsADarkBoxWithAOnePixelBorderAndInsetText) {
    auto field = std::make_shared<vq::ZQReadOnlyTextField>(Rect{20, 20, 150, 30});
    field->setStringValue("Read only");
    window->contentView()->addSubview(field);
    Image picture = backend->render(*window);
    const Pixel fill{48, 48, 48, 255}, border{100, 100, 100, 255};
    // The field is 150 by 30 at 20,20, so its last column is 20 + 150 - 1 = 169 and its last row
    // 20 + 30 - 1 = 49.
    for (int x = 20; x < 170; ++x) {
        EXPECT_EQ(picture.pixel(x, 20), border) << x;
        EXPECT_EQ(picture.pixel(x, 49), border) << x;
    }
    for (int y = 20; y < 50; ++y) {
        EXPECT_EQ(picture.pixel(20, y), border) << y;
        EXPECT_EQ(picture.pixel(169, y), border) << y;
    }
    // One pixel in from two opposite corners the fill must already show, which limits the border
    // to a single pixel.
    EXPECT_EQ(picture.pixel(21, 21), fill);
    EXPECT_EQ(picture.pixel(168, 48), fill);
    auto texts = recorded(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Read only");
    // In the field's own coordinates: 3 points in on both sides leave 150 - 6 = 144 of the width,
    // and the text is moved down by 1 with the height kept at 30.
    EXPECT_EQ(texts[0].rect, (Rect{3, 1, 144, 30}));
}

TEST_F(SkinnedViewsTest, AColourViewDrawsNothingWithoutAColourAndDrawsANewOneAtOnce) {
    auto view = std::make_shared<vq::ZQColorView>(Rect{20, 20, 100, 40});
    window->contentView()->addSubview(view);
    backend->render(*window);
    size_t plainFills = recorded(Kind::FillRect).size();
    EXPECT_EQ(plainFills, 1u);  // the window's background only
    // Taken after the render, so the comparison below proves that the setter itself draws, once,
    // without a turn of the event loop.
    int draws = backend->drawCount(*window);
    const ui::Color red = ui::Color::deviceRGB(1, 0, 0, 1);
    view->setBackgroundColor(red);
    EXPECT_EQ(backend->drawCount(*window), draws + 1);
    auto fills = recorded(Kind::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].color, red);
    EXPECT_EQ(fills[1].windowRect, (Rect{20, 20, 100, 40}));
    // A partial redraw must fill just the part asked for. Here rect is in the view's coordinates,
    // while windowRect above is in the window's.
    view->displayRect({10, 5, 20, 10});
    fills = recorded(Kind::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].rect, (Rect{10, 5, 20, 10}));
}

TEST_F(SkinnedViewsTest, ABorderViewAndARoundCornerViewStrokeTheirOutlines) {
    auto border = std::make_shared<vq::ZQBorderView>(Rect{10, 10, 100, 40});
    auto round = std::make_shared<vq::ZQRoundCornerView>(Rect{120, 10, 100, 80});
    window->contentView()->addSubview(border);
    window->contentView()->addSubview(round);
    Image picture = backend->render(*window);
    auto strokes = recorded(Kind::StrokeRect);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].rect, (Rect{0, 0, 100, 40}));
    EXPECT_EQ(strokes[0].lineWidth, 1.0);
    const double grey = 200.0 / 255.0;
    EXPECT_EQ(strokes[0].color, ui::Color::deviceRGB(grey, grey, grey, 1.0));
    auto rounded = recorded(Kind::StrokeRoundedRect);
    ASSERT_EQ(rounded.size(), 1u);
    // The view is 100 by 80, but its two-point outline is laid on a rectangle one point smaller
    // each way.
    EXPECT_EQ(rounded[0].rect, (Rect{0, 0, 99, 79}));
    EXPECT_EQ(rounded[0].lineWidth, 2.0);
    EXPECT_EQ(rounded[0].color, ui::Color::deviceRGB(0.75, 0.75, 0.75, 1.0));
    EXPECT_TRUE(recorded(Kind::FillRoundedRect).empty());
    // The point 170,50 is the middle of the round view (120 + 50, 10 + 40); the window showing
    // there confirms that the inside is left unpainted.
    EXPECT_EQ(picture.pixel(170, 50), kWindowBackground);
}

TEST(ZQWidgetTimings, TheAnimationIntervalIsTwoTenthsOfASecond) {
    // Reads a newly made value and not the one in force, so the shorter intervals set by the
    // animation tests cannot affect it.
    EXPECT_EQ(vq::ZQWidgetTimings{}.animationInterval, std::chrono::milliseconds(200));
}

class AnimationTest : public SkinnedViewsTest {
protected:
    void SetUp() override {
        SkinnedViewsTest::SetUp();
        vq::ZQWidgetTimings timings;
        timings.animationInterval = 10ms;
        // The timings are shared by the whole process, so TearDown has to put them back for later
        // tests.
        vq::ZQWidgetTimings::set(timings);
        view = std::make_shared<vq::ZQAnimationImageView>(Rect{0, 0, 40, 40});
        window->contentView()->addSubview(view);
        for (int i = 0; i < 3; ++i) frames.push_back(solidImage({uint8_t(i), 0, 0, 255}, 4, 4));
    }
    void TearDown() override {
        view.reset();
        // Waits for the workers before the timings and the application go away. A running
        // animation must have been stopped, or its view taken out of the window, by the test
        // itself. EXPECT lets the rest of the teardown run even if the wait fails.
        EXPECT_TRUE(pumpUntil([] { return vq::ZQAnimationImageView::liveWorkers() == 0; }));
        vq::ZQWidgetTimings::reset();
        SkinnedViewsTest::TearDown();
    }

    int numberOf(const ui::ImageHold &image) const {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i] == image) return int(i);
        }
        // An image outside the list, or none, gives -1, which no expected sequence contains.
        return -1;
    }
    // The sequence of images shown while the loop runs until the condition holds.
    std::vector<int> watch(const std::function<bool(const std::vector<int> &)> &until) {
        std::vector<int> log;
        ui::ImageHold lastImage = view->image();
        // The image is sampled at each check of the condition and logged when it differs from the
        // last one seen. The image showing at the start is not logged, and one set again unchanged
        // leaves no entry. If the wait gives up, the log so far is returned, so callers check its
        // contents.
        pumpUntil([&] {
            if (view->image() != lastImage) {
                lastImage = view->image();
                log.push_back(numberOf(lastImage));
            }
            return until(log);
        });
        return log;
    }

    std::shared_ptr<vq::ZQAnimationImageView> view;
    std::vector<ui::ImageHold> frames;
};

TEST_F(AnimationTest, TwoStartsMakeOneWorkerAndAnEmptyListsWorkerEndsAtOnce) {
    view->startAnimation();
    view->startAnimation();
    EXPECT_EQ(view->workersStarted(), 1);
    EXPECT_TRUE(pumpUntil([] { return vq::ZQAnimationImageView::liveWorkers() == 0; }));
    // The started state follows the start and stop calls, not the worker: it stays true after the
    // worker has ended for want of images.
    EXPECT_TRUE(view->isStarted());
    EXPECT_EQ(view->image(), nullptr);
    view->stopAnimation();
    EXPECT_FALSE(view->isStarted());
}

TEST_F(AnimationTest, TheImagesShowInOrderAndLoopAndANewListShowsFromTheNextPass) {
    view->setImageList({frames[0], frames[1]});
    view->startAnimation();
    std::vector<int> seen = watch([](const std::vector<int> &log) { return log.size() >= 5; });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 1, 0}));
    view->setImageList({frames[2]});
    seen = watch([](const std::vector<int> &log) { return !log.empty() && log.back() == 2; });
    // Must stop the test on an empty log, since back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 2);
    // What shows before the new list is the rest of the old pass: 1 at most.
    for (size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_NE(seen[i], 2);
    view->stopAnimation();
}

TEST_F(AnimationTest, AfterTheStopTheImageNoLongerChanges) {
    view->setImageList({frames[0], frames[1], frames[2]});
    view->startAnimation();
    // Stops in the middle of a pass, with the third image still due, so a worker that carried on
    // would change the picture.
    ASSERT_TRUE(pumpUntil([&] { return view->image() == frames[1]; }));
    view->stopAnimation();
    ui::ImageHold kept = view->image();
    EXPECT_TRUE(pumpUntil([] { return vq::ZQAnimationImageView::liveWorkers() == 0; }));
    EXPECT_EQ(view->image(), kept);
}

TEST_F(AnimationTest, ARestartDuringTheFinishingPassShowsOneSequence) {
    vq::ZQWidgetTimings timings;
    // A longer interval leaves time to stop and restart while the first worker is still in its
    // pass.
    timings.animationInterval = 30ms;
    vq::ZQWidgetTimings::set(timings);
    view->setImageList({frames[0], frames[1], frames[2]});
    view->startAnimation();
    ASSERT_TRUE(pumpUntil([&] { return view->image() == frames[0]; }));
    view->stopAnimation();
    view->startAnimation();
    EXPECT_EQ(view->workersStarted(), 2);
    // Seven changes are two full passes and one more image, enough for leftovers of the first
    // worker to break the order.
    std::vector<int> seen = watch([](const std::vector<int> &log) { return log.size() >= 7; });
    // One sequence: each image follows the one before it in the list.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], (seen[i - 1] + 1) % 3) << i;
    }
    view->stopAnimation();
}

TEST_F(AnimationTest, DestroyingARunningViewEndsItsWorker) {
    view->setImageList({frames[0], frames[1]});
    view->startAnimation();
    ASSERT_TRUE(pumpUntil([&] { return view->image() == frames[1]; }));
    // No stop is called: giving up the view has to be enough for the worker to end.
    view->removeFromSuperview();
    view.reset();
    EXPECT_TRUE(pumpUntil([] { return vq::ZQAnimationImageView::liveWorkers() == 0; }));
}

}  // namespace
