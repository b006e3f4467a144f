// Wrapped labels, the scroll view with its clip view and scrollers, and the spinning
// progress indicator, offscreen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "offscreen_fixture.h"
#include "platform/ui.h"

namespace {

using namespace vqtest;
using ui::EventType;
using ui::Rect;

using ScrollingTest = OffscreenTest;

// Each call makes a separate key window, and the caller's pointer keeps it alive for the test.
std::shared_ptr<ui::Window> shownScrollingWindow(double width = 300, double height = 200) {
    auto window = std::make_shared<ui::Window>(Rect{0, 0, width, height}, ui::Window::kTitled);
    window->makeKeyAndOrderFront();
    return window;
}

// The lines of text the recording shows for the view's label (one drawing per label).
int textOperations(const ui::DrawRecording &recording, const std::string &text) {
    // The whole string has to match, so a label that wraps over several lines still counts as one
    // drawing.
    int count = 0;
    for (const ui::DrawOperation &operation : recording) {
        if (operation.kind == ui::DrawOperation::Kind::Text && operation.text == text) ++count;
    }
    return count;
}

TEST_F(ScrollingTest, ALabelWrapsAtWordsWithinItsWidth) {
    auto label = std::make_shared<ui::Label>(Rect{0, 0, 120, 10});
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    label->setStringValue(words);
    // The height of a single word in the label's own attributes is the unit for the line counts
    // below.
    const double oneLine = ui::sizeWithAttributes("one", label->attributes()).height;
    const double wrapped = label->heightForWidth(120);
    // The one point of slack allows for a wrapped height that is not an exact multiple of the
    // single line's height.
    EXPECT_GE(wrapped, 3 * oneLine - 1);
    // One and a half lines lies between one line and two, so staying below it means the text did
    // not wrap.
    EXPECT_LT(label->heightForWidth(2000), 1.5 * oneLine);
    // A new line starts a line of its own, however wide the label.
    label->setStringValue("a\nb\nc");
    EXPECT_GE(label->heightForWidth(2000), 3 * oneLine - 1);
    // The words are put back so that the fitted height can be compared with the one measured
    // before.
    label->setStringValue(words);
    label->sizeToFitWidth();
    // Fitting keeps the width and changes only the height, from 10 to the wrapped height.
    EXPECT_EQ(label->frame().width, 120);
    EXPECT_EQ(label->frame().height, wrapped);

    auto window = shownScrollingWindow();
    window->contentView()->addSubview(label);
    backend->render(*window);
    ui::DrawRecording recording = backend->recording(*window);
    ASSERT_EQ(textOperations(recording, words), 1);
    for (const ui::DrawOperation &operation : recording) {
        if (operation.kind != ui::DrawOperation::Kind::Text) continue;
        EXPECT_EQ(operation.lineBreakMode, ui::LineBreakMode::WordWrapping);
        EXPECT_EQ(operation.rect.width, 120);
    }
}

// A scroll view of 200 x 100 over a document of 400 x 1000.
struct Scrolled {
    std::shared_ptr<ui::Window> window = shownScrollingWindow();
    std::shared_ptr<ui::ScrollView> scroll =
        std::make_shared<ui::ScrollView>(Rect{10, 10, 200, 100});
    // The document starts off the origin so that a test can see the scroll view move it to (0, 0).
    std::shared_ptr<ui::View> document = std::make_shared<ui::View>(Rect{5, 5, 400, 1000});
    // Only the horizontal scroller is a choice here; the vertical one is present without being
    // asked for, and the tests rely on that.
    Scrolled(bool horizontal) {
        scroll->setHasHorizontalScroller(horizontal);
        scroll->setDocumentView(document);
        window->contentView()->addSubview(scroll);
    }
};

TEST_F(ScrollingTest, TheScrollPointStaysWithinTheDocument) {
    Scrolled view(false);
    const double clipHeight = view.scroll->contentView()->frame().height;
    EXPECT_EQ(view.document->frame().x, 0);
    EXPECT_EQ(view.scroll->contentView()->frame().width, 200 - ui::Scroller::kWidth);
    // The document is wider than the clip, but without a horizontal scroller nothing is taken from
    // the height, which stays at the full 100.
    EXPECT_EQ(clipHeight, 100);
    EXPECT_FALSE(view.scroll->verticalScroller()->isHidden());
    EXPECT_TRUE(view.scroll->horizontalScroller()->isHidden());

    const double clipWidth = view.scroll->contentView()->frame().width;
    struct Case {
        ui::Point to;
        ui::Point shown;
    };
    // The furthest point is the document's size less the clip's: 1000 - 100 = 900 down, so 5000
    // becomes 900 and -50 becomes 0. Sideways the limit works the same way, and the point can move
    // there even though no horizontal scroller shows.
    for (const Case &c :
         {Case{{0, 300}, {0, 300}}, Case{{0, -50}, {0, 0}}, Case{{0, 5000}, {0, 1000 - clipHeight}},
          Case{{80, 20}, {80, 20}}, Case{{900, 20}, {400 - clipWidth, 20}}}) {
        view.scroll->scrollToPoint(c.to);
        const Rect visible = view.scroll->documentVisibleRect();
        EXPECT_EQ(visible.x, c.shown.x);
        EXPECT_EQ(visible.y, c.shown.y);
        EXPECT_EQ(visible.height, clipHeight);
    }
    // At the end the scroller reads 900 / 900 = 1, and its knob covers 100 / 1000, a tenth of the
    // track.
    view.scroll->scrollToPoint({0, 1000 - clipHeight});
    EXPECT_DOUBLE_EQ(view.scroll->verticalScroller()->doubleValue(), 1.0);
    EXPECT_DOUBLE_EQ(view.scroll->verticalScroller()->knobProportion(), clipHeight / 1000);
}

TEST_F(ScrollingTest, ScrollersHideWhileTheDocumentFits) {
    auto window = shownScrollingWindow();
    auto scroll = std::make_shared<ui::ScrollView>(Rect{0, 0, 200, 100});
    scroll->setHasHorizontalScroller(true);
    scroll->setDocumentView(std::make_shared<ui::View>(Rect{0, 0, 150, 80}));
    // 150 x 80 fits into 200 x 100, so both scrollers hide and the clip view keeps the whole
    // width.
    EXPECT_TRUE(scroll->verticalScroller()->isHidden());
    EXPECT_TRUE(scroll->horizontalScroller()->isHidden());
    EXPECT_EQ(scroll->contentView()->frame().width, 200);
    // Taller than the view: the vertical scroller shows and takes its room.
    scroll->documentView()->setFrame({0, 0, 150, 300});
    // The document's frame was changed directly, and tile() then decides afresh which scrollers
    // show and how much room is left.
    scroll->tile();
    EXPECT_FALSE(scroll->verticalScroller()->isHidden());
    EXPECT_TRUE(scroll->horizontalScroller()->isHidden());
    // Now wider than what the vertical scroller leaves: both show.
    scroll->documentView()->setFrame({0, 0, 190, 300});
    scroll->tile();
    EXPECT_FALSE(scroll->horizontalScroller()->isHidden());
    EXPECT_EQ(scroll->contentView()->frame().height, 100 - ui::Scroller::kWidth);
    // Not hiding: both always show.
    scroll->documentView()->setFrame({0, 0, 10, 10});
    // The setting takes effect at once, without a call of tile(), even for a document of 10 x 10.
    scroll->setAutohidesScrollers(false);
    EXPECT_FALSE(scroll->verticalScroller()->isHidden());
    EXPECT_FALSE(scroll->horizontalScroller()->isHidden());
    // A scroller that is switched off stays hidden even when automatic hiding is off.
    scroll->setHasVerticalScroller(false);
    EXPECT_TRUE(scroll->verticalScroller()->isHidden());
}

TEST_F(ScrollingTest, TheWheelScrollsByLinesAndTheScrollerByItsKnobAndTrack) {
    Scrolled view(false);
    view.scroll->setLineScroll(16);
    // A turn towards the user (negative) shows what is below.
    backend->inject(*view.window, ui::Event::scroll({50, 50}, 0, -3));
    // The injected event is handled only while the loop is pumped. Three lines of 16 points give
    // the 48 checked next.
    ASSERT_TRUE(pumpUntil([&] { return view.scroll->documentVisibleRect().y > 0; }));
    EXPECT_EQ(view.scroll->documentVisibleRect().y, 48);
    // The sign is the reverse of the wheel's: -1 goes up one line, from 48 to 32. The call acts
    // directly, so no pumping is needed.
    view.scroll->scrollLines(-1, 0);
    EXPECT_EQ(view.scroll->documentVisibleRect().y, 32);

    // A press on the track below the knob moves one page.
    const ui::Scroller &scroller = *view.scroll->verticalScroller();
    // Events take window coordinates, so the point near the lower end of the 100 point track is
    // converted first. At a scroll position of 32 in 1000 the knob is still near the top, well
    // above it.
    const ui::Point bottom = scroller.convertPointToView({7, 95}, nullptr);
    backend->inject(*view.window, ui::Event::mouse(EventType::LeftMouseDown, bottom));
    backend->inject(*view.window, ui::Event::mouse(EventType::LeftMouseUp, bottom));
    ASSERT_TRUE(pumpUntil([&] { return view.scroll->documentVisibleRect().y > 32; }));
    // A page is the clip's height: 32 + 100 = 132, with a point allowed for rounding.
    EXPECT_NEAR(view.scroll->documentVisibleRect().y, 132, 1);

    // Dragging the knob to the track's end shows the document's end.
    const Rect knob = scroller.knobRect();
    const ui::Point grab =
        scroller.convertPointToView({knob.x + 2, knob.y + knob.height / 2}, nullptr);
    backend->inject(*view.window, ui::Event::mouse(EventType::LeftMouseDown, grab));
    backend->inject(*view.window,
                    ui::Event::mouse(EventType::LeftMouseDragged, {grab.x, grab.y + 500}));
    backend->inject(*view.window, ui::Event::mouse(EventType::LeftMouseUp, {grab.x, grab.y + 500}));
    // The drag goes 500 points, far past the end of the track, and the position stops at 1000 -
    // 100 = 900.
    ASSERT_TRUE(pumpUntil([&] { return view.scroll->documentVisibleRect().y >= 900; }));
    EXPECT_EQ(view.scroll->documentVisibleRect().y, 900);
}

TEST_F(ScrollingTest, TheDocumentIsDrawnFromTheScrollPoint) {
    Scrolled view(false);
    // At y 400 the label lies below the first 100 points shown, so the first rendering records no
    // text for it. Scrolling to 390 brings it into view.
    auto label = std::make_shared<ui::Label>(Rect{0, 400, 100, 20});
    label->setStringValue("far down");
    view.document->addSubview(label);
    backend->render(*view.window);
    EXPECT_EQ(textOperations(backend->recording(*view.window), "far down"), 0);
    view.scroll->scrollToPoint({0, 390});
    backend->render(*view.window);
    ui::DrawRecording recording = backend->recording(*view.window);
    ASSERT_EQ(textOperations(recording, "far down"), 1);
    for (const ui::DrawOperation &operation : recording) {
        if (operation.kind == ui::DrawOperation::Kind::Text && operation.text == "far down") {
            // The clip view is at (10, 10): the label 10 points below the scroll point.
            EXPECT_EQ(operation.windowRect.y, 20);
        }
    }
}

TEST_F(ScrollingTest, TheIndicatorSpinsOnTheRunLoopsTimerUntilStopped) {
    auto window = shownScrollingWindow();
    auto indicator = std::make_shared<ui::ProgressIndicator>(Rect{10, 10, 32, 32});
    indicator->setAnimationInterval(5);
    window->contentView()->addSubview(indicator);
    backend->render(*window);
    // Each spoke is one filled polygon, and nothing else in this window draws any, so the count
    // tells whether the indicator was drawn. It reads the latest recording, so render has to come
    // first.
    auto polygons = [&] {
        int count = 0;
        for (const ui::DrawOperation &operation : backend->recording(*window)) {
            if (operation.kind == ui::DrawOperation::Kind::FillPolygon) ++count;
        }
        return count;
    };
    EXPECT_EQ(polygons(), 0) << "nothing shows while stopped";
    indicator->startAnimation();
    EXPECT_TRUE(indicator->isAnimating());
    // The step advances only as the timer fires, and the timer fires only while the loop is
    // pumped.
    ASSERT_TRUE(pumpUntil([&] { return indicator->step() >= 3; }));
    backend->render(*window);
    EXPECT_EQ(polygons(), ui::ProgressIndicator::kSpokes);
    indicator->stopAnimation();
    const int step = indicator->step();
    // The passes allow 10 ms each against a timer interval of 5 ms, so a timer still running would
    // change the step.
    for (int pass = 0; pass < 5; ++pass) app().runOnce(std::chrono::milliseconds(10));
    EXPECT_EQ(indicator->step(), step);
    EXPECT_FALSE(indicator->isAnimating());
    // With this setting the spokes are drawn while the indicator stands still; by default a
    // stopped one draws none.
    indicator->setDisplayedWhenStopped(true);
    backend->render(*window);
    EXPECT_EQ(polygons(), ui::ProgressIndicator::kSpokes);
    // A spinning indicator that goes away stops its timer.
    indicator->startAnimation();
    // Leaving the superview and then resetting the pointer releases the indicator while it is
    // still animating. The passes below give a leftover timer the chance to fire on an object that
    // is gone.
    indicator->removeFromSuperview();
    indicator.reset();
    for (int pass = 0; pass < 5; ++pass) app().runOnce(std::chrono::milliseconds(10));
}

}  // namespace
