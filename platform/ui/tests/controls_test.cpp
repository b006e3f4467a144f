// The layer's controls offscreen: the button's tracking loop, key equivalents, tracking areas,
// cursor rectangles, the pop-up button's menu and the text field's editing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "offscreen_fixture.h"
#include "platform/ui.h"

namespace {

using namespace vqtest;
using ui::EventType;
using ui::Rect;

using ControlsTest = OffscreenTest;

// Stands in for an application's target: it records the name of each action it is sent and reports
// it as handled.
struct Actions : ui::ActionTarget {
    std::vector<std::string> log;
    bool performAction(const std::string &action, ui::Control *) override {
        log.push_back(action);
        return true;
    }
};

// The window is made key as well as shown, which the hover test depends on.
std::shared_ptr<ui::Window> shownWindow() {
    auto window = std::make_shared<ui::Window>(Rect{0, 0, 200, 100}, ui::Window::kTitled);
    window->makeKeyAndOrderFront();
    return window;
}

// A button that notes what it sees around the platform's tracking loop.
struct NotingButton : ui::Button {
    using ui::Button::Button;
    std::vector<std::string> notes;
    // The base class tracks the mouse inside this call and returns only after the release, so
    // whatever is noted between the two entries happened during tracking.
    void mouseDown(ui::Event &event) override {
        notes.push_back("before");
        ui::Button::mouseDown(event);
        notes.push_back("after");
    }
    // Notes the call without passing it on. An "up" in the notes would mean that the release had
    // escaped the tracking loop.
    void mouseUp(ui::Event &) override { notes.push_back("up"); }
};

// The button covers x 10 to 70 and y 10 to 40, so a release at (20, 20) lies inside and one at
// (150, 80) outside. Both cases run the same press and drag with a fresh window, button and
// target.
TEST_F(ControlsTest, AButtonTracksTheMouseUntilReleasedAndActsOnlyWhenReleasedInside) {
    struct Case {
        ui::Point release;
        bool acts;
    };
    for (const Case &c : {Case{{20, 20}, true}, Case{{150, 80}, false}}) {
        auto window = shownWindow();
        auto button = std::make_shared<NotingButton>(Rect{10, 10, 60, 30});
        auto target = std::make_shared<Actions>();
        button->setTarget(target);
        button->setAction("pressed");
        window->contentView()->addSubview(button);
        bool highlightedWhileDown = false;
        backend->inject(*window, ui::Event::mouse(EventType::LeftMouseDown, {20, 20}));
        app().post([&] {});
        backend->inject(*window, ui::Event::mouse(EventType::LeftMouseDragged, {30, 25}));
        // Queued between the drag and the release, so the highlight is read while the button is
        // still tracking. Read after the loop, it would already be off again.
        app().post([&] { highlightedWhileDown = button->isHighlighted(); });
        backend->inject(*window, ui::Event::mouse(EventType::LeftMouseUp, c.release));
        // Two notes mean that mouseDown has returned. The assertion stops the test here if
        // tracking does not end, before the results are compared.
        ASSERT_TRUE(pumpUntil([&] { return button->notes.size() >= 2; }));
        EXPECT_TRUE(highlightedWhileDown);
        EXPECT_FALSE(button->isHighlighted());
        // The up is the tracking loop's: the button's own mouseUp does not see it.
        EXPECT_EQ(button->notes, (std::vector<std::string>{"before", "after"}));
        EXPECT_EQ(target->log.size(), c.acts ? 1u : 0u);
        window->close();
    }
}

// The same click is made twice, first with the box enabled and then disabled. The state stays On
// and the log keeps its one entry, which shows that the second click neither turned the box over
// nor sent its action.
TEST_F(ControlsTest, ACheckBoxTurnsItsStateOverAndADisabledButtonDoesNothing) {
    auto window = shownWindow();
    auto box = std::make_shared<ui::Button>(Rect{10, 10, 100, 20});
    box->setButtonType(ui::ButtonType::Switch);
    auto target = std::make_shared<Actions>();
    box->setTarget(target);
    box->setAction("toggled");
    window->contentView()->addSubview(box);
    auto click = [&] {
        backend->inject(*window, ui::Event::mouse(EventType::LeftMouseDown, {15, 15}));
        backend->inject(*window, ui::Event::mouse(EventType::LeftMouseUp, {15, 15}));
        bool done = false;
        // Posted after the two mouse events, this marks the point at which they have been dealt
        // with. Waiting for it works for the disabled box too, which gives no other sign.
        app().post([&] { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
    };
    click();
    EXPECT_EQ(box->state(), ui::ControlState::On);
    box->setEnabled(false);
    click();
    EXPECT_EQ(box->state(), ui::ControlState::On);
    EXPECT_EQ(target->log.size(), 1u);
}

// A view that takes the key equivalents it is told to and notes every one offered.
struct KeyView : ui::View {
    // The log is shared by the views of a test and is not owned, so it must outlive them. One
    // common list is what makes the order of the offers visible.
    KeyView(const Rect &frame, uint16_t takes, std::vector<std::string> *log, std::string name)
        : ui::View(frame), takes_(takes), log_(log), name_(std::move(name)) {}
    // The name is noted before the decision, so refusals show up too. The base class is asked only
    // when this view does not take the key, which is how the offer reaches the subviews.
    bool performKeyEquivalent(ui::Event &event) override {
        log_->push_back(name_);
        if (event.keyCode == takes_) return true;
        return ui::View::performKeyEquivalent(event);
    }
    // Needed so that the window can make the view its first responder and send it plain keys.
    bool acceptsFirstResponder() override { return true; }
    void keyDown(ui::Event &) override { log_->push_back(name_ + " keyDown"); }
    uint16_t takes_;
    std::vector<std::string> *log_;
    std::string name_;
};

// The tree is outer with inner inside it, then second beside them and holding the focus. F5 stops
// at inner, so second is not offered it. F7 and Control-A are taken by no view, pass all three and
// then arrive as keyDown. A plain "a" skips the offers and goes straight to the first responder.
TEST_F(ControlsTest,
       FunctionKeysAndControlKeysAreOfferedToTheViewsDepthFirstBeforeTheFirstResponder) {
    auto window = shownWindow();
    std::vector<std::string> log;
    auto outer = std::make_shared<KeyView>(Rect{0, 0, 100, 100}, ui::KeyCode::kF3, &log, "outer");
    auto inner = std::make_shared<KeyView>(Rect{0, 0, 50, 50}, ui::KeyCode::kF5, &log, "inner");
    auto second =
        std::make_shared<KeyView>(Rect{100, 0, 50, 50}, ui::KeyCode::kF12, &log, "second");
    outer->addSubview(inner);
    window->contentView()->addSubview(outer);
    window->contentView()->addSubview(second);
    window->makeFirstResponder(second.get());
    struct Case {
        ui::Event event;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {ui::Event::key(EventType::KeyDown, ui::KeyCode::kF5, ""), {"outer", "inner"}},
        {ui::Event::key(EventType::KeyDown, ui::KeyCode::kF3, ""), {"outer"}},
        {ui::Event::key(EventType::KeyDown, ui::KeyCode::kF7, ""),
         {"outer", "inner", "second", "second keyDown"}},
        {ui::Event::key(EventType::KeyDown, 0, "a", ui::ModifierFlag::kControl),
         {"outer", "inner", "second", "second keyDown"}},
        {ui::Event::key(EventType::KeyDown, 0, "a"), {"second keyDown"}},
    };
    for (const Case &c : cases) {
        // Each case is compared with the complete log, so the previous entries must go first.
        log.clear();
        window->sendEvent(c.event);
        EXPECT_EQ(log, c.offered) << c.event.keyCode;
    }
}

// A view with one entered-and-exited area of the options given.
struct HoverView : ui::View {
    HoverView(const Rect &frame, unsigned options) : ui::View(frame), options_(options) {}
    // May be called repeatedly. The old area is removed before a new one is added, which keeps the
    // view at a single area; otherwise hover would be counted more than once.
    void updateTrackingAreas() override {
        if (area_) removeTrackingArea(area_.get());
        area_ = std::make_shared<ui::TrackingArea>(Rect{}, options_, this);
        addTrackingArea(area_);
    }
    void mouseEntered(ui::Event &) override { ++entered; }
    void mouseExited(ui::Event &) override { ++exited; }
    // The whole view shows the pointing hand, and the cursor test compares this with the arrow
    // outside it.
    void resetCursorRects() override { addCursorRect(bounds(), ui::Cursor::PointingHand); }
    unsigned options_;
    std::shared_ptr<ui::TrackingArea> area_;
    int entered = 0;
    int exited = 0;
};

// The view covers 10 to 60 in both directions, so moving to (20, 20) enters it and moving on to
// (100, 80) leaves it. The same two moves are repeated after another window has become key, and
// the counts must stay at 1.
TEST_F(ControlsTest, AnAreaActiveInTheKeyWindowReportsHoverOnlyWhileTheWindowIsKey) {
    auto window = shownWindow();
    auto view = std::make_shared<HoverView>(Rect{10, 10, 50, 50}, 0x221);
    window->contentView()->addSubview(view);
    // The view is added a second time on purpose: the count below shows that this does not leave
    // it with two tracking areas.
    window->contentView()->addSubview(view);
    EXPECT_EQ(view->trackingAreas().size(), 1u);
    window->sendEvent(ui::Event::mouse(EventType::MouseMoved, {20, 20}));
    window->sendEvent(ui::Event::mouse(EventType::MouseMoved, {100, 80}));
    EXPECT_EQ(view->entered, 1);
    EXPECT_EQ(view->exited, 1);

    auto other = std::make_shared<ui::Window>(Rect{0, 0, 50, 50}, ui::Window::kTitled);
    // Making this window key takes that state from the first one, which stays open and still
    // receives the moves.
    other->makeKeyAndOrderFront();
    window->sendEvent(ui::Event::mouse(EventType::MouseMoved, {20, 20}));
    window->sendEvent(ui::Event::mouse(EventType::MouseMoved, {100, 80}));
    EXPECT_EQ(view->entered, 1);
    EXPECT_EQ(view->exited, 1);
    other->close();
}

TEST_F(ControlsTest, TheCursorComesFromTheCursorRectanglesUnderThePointer) {
    auto window = shownWindow();
    auto view = std::make_shared<HoverView>(Rect{10, 10, 50, 50}, 0x221);
    window->contentView()->addSubview(view);
    EXPECT_EQ(window->cursorAt({20, 20}), ui::Cursor::PointingHand);
    EXPECT_EQ(window->cursorAt({100, 80}), ui::Cursor::Arrow);
}

// The first item added becomes the selection without being chosen. The test then opens the menu
// twice, once with a choice and once without.
TEST_F(ControlsTest, APopUpButtonSelectsTheItemChosenFromItsMenuAndSendsItsAction) {
    auto window = shownWindow();
    auto popUp = std::make_shared<ui::PopUpButton>(Rect{10, 10, 120, 24});
    popUp->addItemWithTitle("One");
    popUp->addItemWithTitle("Two");
    EXPECT_EQ(popUp->titleOfSelectedItem(), "One");
    auto target = std::make_shared<Actions>();
    popUp->setTarget(target);
    popUp->setAction("chosen");
    window->contentView()->addSubview(popUp);
    // The chooser answers in the user's place. It returns the index 1, so "Two" is picked from the
    // menu as soon as it opens.
    backend->setMenuChooser([](const ui::MenuRecord &) { return std::optional<int>(1); });
    window->sendEvent(ui::Event::mouse(EventType::LeftMouseDown, {20, 20}));
    EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
    EXPECT_EQ(popUp->title(), "Two");
    EXPECT_EQ(target->log, std::vector<std::string>{"chosen"});
    ASSERT_EQ(backend->menus().size(), 1u);
    EXPECT_EQ(backend->menus()[0].titles, (std::vector<std::string>{"One", "Two"}));
    // The record holds the selection as it was when the menu opened, item 0, although the button
    // has moved on to 1 by now.
    EXPECT_EQ(backend->menus()[0].selected, 0);

    // An empty answer stands for a menu closed without a choice: the selection stays and no second
    // action is sent.
    backend->setMenuChooser([](const ui::MenuRecord &) { return std::optional<int>(); });
    window->sendEvent(ui::Event::mouse(EventType::LeftMouseDown, {20, 20}));
    EXPECT_EQ(popUp->indexOfSelectedItem(), 1);
    EXPECT_EQ(target->log.size(), 1u);
}

// A formatter that upper-cases letters, refuses digits 9 and accepts the rest.
struct UpperFormatter : ui::Formatter {
    std::optional<std::string> stringForObjectValue(const ObjectValue &value) const override {
        return value;
    }
    bool getObjectValue(ObjectValue &value, std::string_view text, std::string *) const override {
        value = std::string(text);
        return true;
    }
    // Sees the whole text as it would be after the edit, not just the typed character. A 9 is
    // looked for first, so a text with both a 9 and small letters is refused and not replaced.
    ui::EditAnswer isPartialStringValid(std::string_view proposed,
                                        std::string_view) const override {
        // Recorded before the answer is chosen, so refused proposals are in the list as well.
        checked.emplace_back(proposed);
        if (proposed.find('9') != std::string_view::npos) return ui::EditAnswer::refuse();
        std::string upper(proposed);
        for (char &c : upper) c = char(toupper(static_cast<unsigned char>(c)));
        if (upper != proposed) return ui::EditAnswer::replace(upper);
        return ui::EditAnswer::accept();
    }
    std::shared_ptr<const ui::AttributedString> attributedStringForObjectValue(
        const ObjectValue &, const ui::TextAttributes *) const override {
        return nullptr;
    }
    // Mutable because the checking method is const but has to record its calls.
    mutable std::vector<std::string> checked;
};

// Covers typed keys first, then text composed through an input method, and last a field that is
// not editable.
TEST_F(ControlsTest, ATextFieldOffersEveryCommittedEditToItsFormatter) {
    auto window = shownWindow();
    auto field = std::make_shared<ui::TextField>(Rect{10, 10, 150, 22});
    auto formatter = std::make_shared<UpperFormatter>();
    field->setFormatter(formatter);
    window->contentView()->addSubview(field);
    window->sendEvent(ui::Event::mouse(EventType::LeftMouseDown, {20, 20}));
    EXPECT_EQ(window->firstResponder(), field.get());
    // The field goes from "A" to "AB", as the proposal "Ab" is replaced by capitals. "AB9" is
    // refused and leaves "AB", and "AB1" is accepted as it stands.
    for (const char *typed : {"a", "b", "9", "1"}) {
        window->sendEvent(ui::Event::key(EventType::KeyDown, 0, typed));
    }
    EXPECT_EQ(field->stringValue(), "AB1");
    window->sendEvent(ui::Event::key(EventType::KeyDown, ui::KeyCode::kDelete, "\x7f"));
    EXPECT_EQ(field->stringValue(), "AB");

    // The cast to a reference throws if the field has some other input context, so the test would
    // fail here and not go on with a wrong object.
    auto &input = dynamic_cast<ui::ScriptedInputContext &>(field->inputContext());
    // Emptied so that the checks below see only what the composition causes.
    formatter->checked.clear();
    input.compose("x");
    EXPECT_EQ(field->markedText(), "x");
    // Text still being composed is not offered to the formatter; that happens on commit, with the
    // whole text "ABx".
    EXPECT_TRUE(formatter->checked.empty());
    input.commit();
    EXPECT_EQ(formatter->checked, std::vector<std::string>{"ABx"});
    EXPECT_EQ(field->stringValue(), "ABX");
    EXPECT_FALSE(field->hasMarkedText());

    input.compose("y");
    // Unmarking keeps the composed text and sends it through the formatter, which makes "y" into
    // "Y". Discarding, as done next with "z", drops it.
    field->unmarkText();
    EXPECT_EQ(field->stringValue(), "ABXY");
    input.compose("z");
    field->discardMarkedText();
    EXPECT_EQ(field->stringValue(), "ABXY");
    // Only the discard has reset the input context; the commit and the unmarking before it did
    // not.
    EXPECT_EQ(input.resets(), 1);

    // The field still has the focus, so the unchanged text shows that the key was turned away
    // because the field is not editable.
    field->setEditable(false);
    window->sendEvent(ui::Event::key(EventType::KeyDown, 0, "q"));
    EXPECT_EQ(field->stringValue(), "ABXY");
}

TEST_F(ControlsTest, AnImageViewShrinksItsImageToFitAndCentresIt) {
    auto window = shownWindow();
    auto view = std::make_shared<ui::ImageView>(Rect{0, 0, 100, 50});
    auto image = std::make_shared<platform::raster::Image>(40, 200);
    view->setImage(image);
    window->contentView()->addSubview(view);
    backend->render(*window);
    bool found = false;
    for (const ui::DrawOperation &op : backend->recording(*window)) {
        // The recording may hold other drawing as well, which is passed over. The flag then makes
        // the test fail if no image was drawn at all, since the loop alone would pass without
        // comparing anything.
        if (op.kind != ui::DrawOperation::Kind::Image) continue;
        found = true;
        EXPECT_EQ(op.rect, (Rect{45, 0, 10, 50}));
    }
    EXPECT_TRUE(found);
}

}  // namespace
