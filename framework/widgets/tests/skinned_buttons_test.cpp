// The skinned buttons offscreen: which skin image and icon each state draws and where, the
// titles by their recorded rectangles and colours, and the mouse sequences by the recorded
// actions, images, titles and draw counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "offscreen_fixture.h"
#include "skin_images.h"
#include "vq/zq_buttons.h"

namespace {

using namespace vqtest;
using platform::raster::Image;
using ui::DrawOperation;
using ui::EventType;
using ui::Rect;
using Kind = ui::DrawOperation::Kind;

// Measures one line of the text in this font. Expected title positions are computed from it, so
// they follow whatever font the machine supplies: a 16-point line in a 40-point button should
// start at (40 - 16) / 2 = 12.
double lineHeightOf(const std::string &text, const ui::Font &font) {
    ui::TextAttributes attributes;
    attributes.font = font;
    return ui::sizeWithAttributes(text, attributes).height;
}

// A test here adds controls to the window's content view, injects mouse events into the backend,
// lets them run through settle(), and then checks either the rendered picture or the drawing
// operations the backend recorded for the window.
class SkinnedButtonsTest : public OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        // Clears the registered images and the image cache before it registers the skin, so
        // nothing an earlier test registered can be drawn here.
        registerSkin();
        // Points in the tests are in this window's area. A control at {20, 20, 100, 40} covers x
        // 20 to 120 and y 20 to 60, so (50, 30) hits it and (200, 110) is clear of it.
        window = std::make_shared<ui::Window>(Rect{0, 0, 240, 120}, ui::Window::kTitled);
        // Hover is reported only in the key window, so without this call moveTo() would not make a
        // control look hovered.
        window->makeKeyAndOrderFront();
    }
    void TearDown() override {
        // The window goes first, while the base set-up still stands, and the base is torn down
        // last.
        window.reset();
        platform::app::clearImages();
        ui::clearImageCache();
        OffscreenTest::TearDown();
    }

    // Runs the posted work and injected events queued so far.
    void settle() {
        // Posts a closure that sets a flag and pumps until it has run. Work runs in the order it
        // was queued, so by then everything queued before the call is done. Should the wait fail,
        // the assertion leaves only this function and the calling test goes on.
        bool done = false;
        app().post([&] { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
    }
    void moveTo(ui::Point at) {
        backend->inject(*window, ui::Event::mouse(EventType::MouseMoved, at));
        settle();
    }
    // Presses at the point, runs `during` while the button is held, releases at `release`.
    void press(ui::Point at, ui::Point release, const std::function<void()> &during = {}) {
        backend->inject(*window, ui::Event::mouse(EventType::LeftMouseDown, at));
        // Queued between the two events, so it runs after the press is handled and before the
        // release. Called directly it would run too early, since injected events wait in the queue
        // until settle() pumps them.
        if (during) app().post(during);
        backend->inject(*window, ui::Event::mouse(EventType::LeftMouseUp, release));
        settle();
    }
    // Copies the operations of one kind, in drawing order, from the window's latest render. A new
    // render starts the recording over, so call backend->render() after a change and before
    // reading from here.
    std::vector<DrawOperation> recorded(Kind kind) const {
        std::vector<DrawOperation> found;
        for (const auto &op : backend->recording(*window)) {
            if (op.kind == kind) found.push_back(op);
        }
        return found;
    }

    std::shared_ptr<ui::Window> window;
};

TEST_F(SkinnedButtonsTest, AButtonDrawsTheSkinAndIconOfItsState) {
    // One state with the skin image expected behind the button and the colour expected for its
    // icon.
    struct Case {
        const char *state;
        const char *background;
        Pixel icon;
    };
    // Three greys that occur neither in the skin colours nor in the window background, so a single
    // pixel tells which icon was drawn.
    const Pixel normal{10, 10, 10, 255}, hover{20, 20, 20, 255}, alternate{30, 30, 30, 255};
    // A press alone does not bring the pressed look: with the mouse outside, the button keeps the
    // normal skin and the normal icon.
    const Case cases[] = {
        {"disabled", "sw_general_disabled", normal},
        {"hovered", "sw_general_focused", hover},
        {"pressed inside", "sw_general_pressed", alternate},
        {"pressed outside", "sw_general_normal", normal},
        {"idle", "sw_general_normal", normal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        auto button = std::make_shared<vq::ZQButton>(Rect{20, 20, 100, 40});
        button->setNormalImage(solidImage(normal, 20, 20));
        button->setHoverImage(solidImage(hover, 20, 20));
        button->setAlternateImage(solidImage(alternate, 20, 20));
        window->contentView()->addSubview(button);
        // A string, so that the comparisons below compare the text and not the pointers.
        std::string state = c.state;
        Image picture;
        std::shared_ptr<ui::Window> other;
        if (state == "disabled") button->setEnabled(false);
        if (state == "hovered") moveTo({50, 30});
        if (state == "pressed inside") {
            // The button has to know that the mouse is inside before the press, otherwise this
            // would be the "pressed outside" case. The picture is taken while the button is held,
            // because the pressed skin is gone after the release.
            moveTo({50, 30});
            press({50, 30}, {50, 30}, [&] { picture = backend->render(*window); });
        } else if (state == "pressed outside") {
            // Hover is reported only in the key window: pressed without it, the mouse is outside.
            other = std::make_shared<ui::Window>(Rect{300, 0, 50, 50}, ui::Window::kTitled);
            other->makeKeyAndOrderFront();
            press({50, 30}, {50, 30}, [&] {
                // Shows that the press did reach the button, so the normal skin in the picture
                // comes from the absent hover and not from a lost click.
                EXPECT_TRUE(button->isMouseDown());
                picture = backend->render(*window);
            });
            other->close();
        } else {
            picture = backend->render(*window);
        }
        // The corner probes fall 2 points in, at (22, 22) to (117, 57), and the middle one at (70,
        // 40). The icon covers 30 to 50 both ways, so it hides none of them, and (40, 40) below is
        // its centre.
        EXPECT_TRUE(showsSkin(picture, c.background, 20, 20, 100, 40));
        EXPECT_EQ(picture.pixel(40, 40), c.icon);
        button->removeFromSuperview();
        // Takes the mouse off the place where the next case puts its button, which would otherwise
        // start out hovered.
        moveTo({200, 110});
    }
}

TEST_F(SkinnedButtonsTest,
       AButtonWithATitleShowsOnlyTheCentredTitleAndAnIconAloneLandsTenPointsIn) {
    auto button = std::make_shared<vq::ZQButton>(Rect{20, 20, 100, 40});
    // Only 4 x 4, so the 20 x 20 rectangle expected at the end can't come from the image's own
    // size.
    button->setNormalImage(solidImage({10, 10, 10, 255}, 4, 4));
    button->setTitle("OK");
    window->contentView()->addSubview(button);
    for (bool enabled : {true, false}) {
        button->setEnabled(enabled);
        backend->render(*window);
        // The skin behind the title is not recorded under this kind, so an empty list means that
        // no icon was drawn.
        EXPECT_TRUE(recorded(Kind::Image).empty());
        auto texts = recorded(Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "OK");
        EXPECT_EQ(texts[0].alignment, ui::TextAlignment::Center);
        EXPECT_EQ(texts[0].color, enabled ? ui::Color::white() : ui::Color::darkGray());
        // Recorded rectangles are in the button's own coordinates: x is 0 although the button
        // stands at 20 in the window.
        EXPECT_EQ(texts[0].rect.x, 0);
        EXPECT_EQ(texts[0].rect.width, 100);
        double lineHeight = lineHeightOf("OK", button->font());
        EXPECT_DOUBLE_EQ(texts[0].rect.y, (40 - lineHeight) / 2);
    }
    // An empty title counts as none, and the icon returns. The loop has left the button disabled,
    // so this also shows that a disabled button draws its normal image.
    button->setTitle("");
    backend->render(*window);
    auto images = recorded(Kind::Image);
    ASSERT_EQ(images.size(), 1u);
    // The icon is 10 points in from the left and has 10 points above and below it, 10 + 20 + 10 =
    // 40. In window coordinates the button's origin is added: 20 + 10 = 30.
    EXPECT_EQ(images[0].rect, (Rect{10, 10, 20, 20}));
    EXPECT_EQ(images[0].windowRect, (Rect{30, 30, 20, 20}));
}

TEST_F(SkinnedButtonsTest, AButtonCellDrawsIntoItsFrameGrownByFourPoints) {
    // Handed to the cell as the view it draws for. It is in no window; the pixels go to the
    // surface made by drawOnSurface().
    ui::View view(Rect{0, 0, 200, 100});
    for (bool highlighted : {false, true}) {
        for (bool enabled : {true, false}) {
            vq::ZQButtonCell cell;
            cell.setTitle("Go");
            cell.setHighlighted(highlighted);
            cell.setEnabled(enabled);
            Drawn drawn = drawOnSurface(200, 100, [&](ui::GraphicsContext &context) {
                cell.drawWithFrame(context, {20, 20, 100, 40}, view);
            });
            // The frame {20, 20, 100, 40} grown by 4 on each side is {16, 16, 108, 48}. The first
            // corner probe at (18, 18) lies outside the frame itself, so a skin drawn without the
            // growth fails. The skin follows the highlight alone; being disabled changes only the
            // title's colour.
            EXPECT_TRUE(showsSkin(drawn.image,
                                  highlighted ? "sw_general_focused" : "sw_general_normal", 16, 16,
                                  108, 48));
            auto texts = drawn.of(Kind::Text);
            ASSERT_EQ(texts.size(), 1u);
            // The title keeps to the frame as given and does not grow with the skin.
            EXPECT_EQ(texts[0].rect.x, 20);
            EXPECT_EQ(texts[0].rect.width, 100);
            EXPECT_EQ(texts[0].alignment, ui::TextAlignment::Center);
            EXPECT_EQ(texts[0].color, enabled ? ui::Color::white() : ui::Color::darkGray());
        }
    }
}

TEST_F(SkinnedButtonsTest, ALinkLabelDrawsItsMenuSkinOnlyWhileEnabledAndHovered) {
    auto label = std::make_shared<vq::ZQLinkLabelButton>(Rect{20, 20, 100, 40});
    label->setTitle("Link");
    window->contentView()->addSubview(label);
    // Grey levels 200 and 104 of 255 as the 0-to-1 components that deviceRGB takes, about 0.784
    // and 0.408.
    const double bright = 200.0 / 255.0, dim = 104.0 / 255.0;

    Image idle = backend->render(*window);
    // The centre of the label. The title is short and left-aligned, so this pixel is expected to
    // be free of text and to show whether a skin lies behind it.
    EXPECT_EQ(idle.pixel(70, 40), kWindowBackground);
    auto texts = recorded(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].alignment, ui::TextAlignment::Left);
    EXPECT_EQ(texts[0].color, ui::Color::deviceRGB(bright, bright, bright, 1.0));

    moveTo({50, 30});
    EXPECT_TRUE(showsSkin(backend->render(*window), "bt_menu_focused", 20, 20, 100, 40));
    Image pressed;
    press({50, 30}, {50, 30}, [&] { pressed = backend->render(*window); });
    EXPECT_TRUE(showsSkin(pressed, "bt_menu_pressed", 20, 20, 100, 40));
    // After the release the mouse is still over the label, so it goes back to the hovered skin and
    // not to the bare idle look.
    EXPECT_TRUE(showsSkin(backend->render(*window), "bt_menu_focused", 20, 20, 100, 40));

    // The mouse has not moved since, so the skin has to vanish because of the disabling alone.
    label->setEnabled(false);
    Image disabled = backend->render(*window);
    EXPECT_EQ(disabled.pixel(70, 40), kWindowBackground);
    EXPECT_EQ(recorded(Kind::Text).at(0).color, ui::Color::deviceRGB(dim, dim, dim, 1.0));
}

TEST_F(SkinnedButtonsTest, ASecondLinkLabelPlacesItsImageByPositionAndUnderlinesItsTitleInWhite) {
    struct Case {
        ui::ImagePosition position;
        Rect image;
        double titleX, titleWidth;
    };
    // For a 12 x 10 image in a 100 x 40 link: y is (40 - 10) / 2 = 15, x is 0 on the left or 100 -
    // 12 = 88 on the right, and the title gets the remaining 88 points, starting at 12 or at 0.
    // ImageOverlaps is laid out just like ImageRight.
    const Case cases[] = {
        {ui::ImagePosition::ImageLeft, {0, 15, 12, 10}, 12, 88},
        {ui::ImagePosition::ImageRight, {88, 15, 12, 10}, 0, 88},
        {ui::ImagePosition::ImageOverlaps, {88, 15, 12, 10}, 0, 88},
    };
    for (const Case &c : cases) {
        auto link = std::make_shared<vq::ZQLinkLabelButton2>(Rect{20, 20, 100, 40});
        link->setTitle("Open");
        link->setImage(solidImage({10, 10, 10, 255}, 12, 10));
        link->setImagePosition(c.position);
        EXPECT_FALSE(link->foreColor().has_value());
        Drawn drawn = drawOnSurface(100, 40, [&](ui::GraphicsContext &context) {
            // drawRect is called directly with the link in no window, so the recorded rectangles
            // start from the link's own origin.
            link->drawRect(context, link->bounds());
        });
        auto images = drawn.of(Kind::Image);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].rect, c.image);
        auto texts = drawn.of(Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rect.x, c.titleX);
        EXPECT_EQ(texts[0].rect.width, c.titleWidth);
        EXPECT_EQ(texts[0].color, ui::Color::white());
        EXPECT_EQ(texts[0].underlineStyle, ui::UnderlineStyle::Single);
        // Drawing has a side effect: a colour that was unset before the first draw is stored as
        // white by it. Code that asks for foreColor() earlier gets an empty optional.
        EXPECT_EQ(link->foreColor(), ui::Color::white());
    }
}

TEST_F(SkinnedButtonsTest, ThePointingHandIsTheCursorOverASecondLinkLabelOnly) {
    auto link = std::make_shared<vq::ZQLinkLabelButton2>(Rect{20, 20, 100, 40});
    window->contentView()->addSubview(link);
    // cursorAt() is asked about a point directly, so no mouse event is needed.
    EXPECT_EQ(window->cursorAt({30, 30}), ui::Cursor::PointingHand);
    EXPECT_EQ(window->cursorAt({10, 10}), ui::Cursor::Arrow);
}

TEST_F(SkinnedButtonsTest, APopupButtonDrawsItsSkinTruncatedTitleAndArrow) {
    auto popUp = std::make_shared<vq::ZQPopupButton>(Rect{20, 20, 150, 40});
    popUp->addItemWithTitle("First choice");
    window->contentView()->addSubview(popUp);
    EXPECT_TRUE(showsSkin(backend->render(*window), "sw_general_normal", 20, 20, 150, 40));
    auto texts = recorded(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "First choice");
    EXPECT_EQ(texts[0].lineBreakMode, ui::LineBreakMode::TruncatingTail);
    // The title runs from 10 to 120 in the 150-point button. The 12-point arrow stands at 128 to
    // 140, which leaves 8 points between the two and 10 at the right edge.
    EXPECT_EQ(texts[0].rect.x, 10);
    EXPECT_EQ(texts[0].rect.width, 110);
    EXPECT_EQ(texts[0].color, ui::Color::white());
    auto arrows = recorded(Kind::Image);
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].imageName, "sb_down");
    // The arrow's top is tied to the title's top, so its y depends on the font and is taken from
    // the recorded text.
    EXPECT_EQ(arrows[0].rect, (Rect{128, texts[0].rect.y, 12, 8}));

    moveTo({50, 30});
    EXPECT_TRUE(showsSkin(backend->render(*window), "sw_general_focused", 20, 20, 150, 40));
    // Disabled while still hovered: the disabled skin takes precedence over the focused one.
    popUp->setEnabled(false);
    EXPECT_TRUE(showsSkin(backend->render(*window), "sw_general_disabled", 20, 20, 150, 40));
    EXPECT_EQ(recorded(Kind::Text).at(0).color, ui::Color::darkGray());
}

TEST_F(SkinnedButtonsTest, APopUpCellDrawsItsFillTitleAndArrowAndItsBezelWithTheTitleLower) {
    ui::View view(Rect{0, 0, 200, 100});
    vq::ZQPopUpButtonCell cell;
    cell.addItemWithTitle("Item");
    const Rect frame{20, 10, 120, 30};
    Drawn plain = drawOnSurface(
        200, 100, [&](ui::GraphicsContext &context) { cell.drawWithFrame(context, frame, view); });
    // No background colour has been set yet, so the cell fills nothing.
    EXPECT_TRUE(plain.of(Kind::FillRect).empty());
    ASSERT_EQ(plain.of(Kind::Text).size(), 1u);
    // The title starts 4 points into the frame, at 20 + 4 = 24, and is 120 - 20 = 100 wide, ending
    // at 124. The arrow follows at 126 and ends at 138, 2 points short of the frame's right edge
    // at 140.
    EXPECT_EQ(plain.of(Kind::Text)[0].rect, (Rect{24, 10, 100, 30}));
    EXPECT_EQ(plain.of(Kind::Text)[0].color, ui::Color::white());
    ASSERT_EQ(plain.of(Kind::Image).size(), 1u);
    EXPECT_EQ(plain.of(Kind::Image)[0].rect, (Rect{126, 10, 12, 8}));

    const ui::Color fill = ui::Color::deviceRGB(0.2, 0.3, 0.4, 1.0);
    cell.setBgColor(fill);
    Drawn filled = drawOnSurface(
        200, 100, [&](ui::GraphicsContext &context) { cell.drawWithFrame(context, frame, view); });
    ASSERT_EQ(filled.of(Kind::FillRect).size(), 1u);
    EXPECT_EQ(filled.of(Kind::FillRect)[0].rect, frame);
    EXPECT_EQ(filled.of(Kind::FillRect)[0].color, fill);

    for (bool enabled : {true, false}) {
        cell.setEnabled(enabled);
        // The bezel is drawn by a call of its own; drawWithFrame() above draws the fill, title and
        // arrow. The background colour is still set at this point, yet the skin has to show at all
        // five probes.
        Drawn bezel = drawOnSurface(200, 100, [&](ui::GraphicsContext &context) {
            cell.drawBezelWithFrame(context, frame, view);
        });
        // Exactly the frame, without the 4 points of growth that ZQButtonCell gives its skin.
        EXPECT_TRUE(showsSkin(bezel.image, enabled ? "sw_general_normal" : "sw_general_disabled",
                              20, 10, 120, 30));
        auto texts = bezel.of(Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        double lineHeight = lineHeightOf("Item", cell.font());
        // Centred in the frame and then 2 points lower: a 16-point line would start at 10 + (30 -
        // 16) / 2 + 2 = 19.
        EXPECT_DOUBLE_EQ(texts[0].rect.y, 10 + (30 - lineHeight) / 2 + 2);
        EXPECT_EQ(texts[0].color, enabled ? ui::Color::white() : ui::Color::darkGray());
    }
}

TEST_F(SkinnedButtonsTest, AMissingSkinImageLeavesItsPartUndrawnAndTheRestDrawn) {
    // Replaces the full skin from SetUp(), since registering begins by clearing what was there.
    registerSkin({"sw_general_normal", "sb_down"});
    auto button = std::make_shared<vq::ZQButton>(Rect{20, 20, 100, 40});
    button->setTitle("Still here");
    auto popUp = std::make_shared<vq::ZQPopupButton>(Rect{20, 70, 150, 40});
    popUp->addItemWithTitle("Also here");
    window->contentView()->addSubview(button);
    window->contentView()->addSubview(popUp);
    Image picture = backend->render(*window);
    // 5 points inside the button's frame, where the skin would have been: the window shows
    // through.
    EXPECT_EQ(picture.pixel(25, 25), kWindowBackground);
    // The button has no icon and the arrow's image is not registered, so no image may be recorded
    // at all.
    EXPECT_TRUE(recorded(Kind::Image).empty());
    std::vector<std::string> titles;
    for (const auto &op : recorded(Kind::Text)) titles.push_back(op.text);
    // The titles come in the order in which the views were added.
    EXPECT_EQ(titles, (std::vector<std::string>{"Still here", "Also here"}));
}

TEST_F(SkinnedButtonsTest, HoverTrackingUsesOneAreaActiveInTheKeyWindow) {
    auto button = std::make_shared<vq::ZQButton>(Rect{20, 20, 100, 40});
    auto label = std::make_shared<vq::ZQLinkLabelButton>(Rect{130, 20, 100, 40});
    auto popUp = std::make_shared<vq::ZQPopupButton>(Rect{20, 70, 100, 40});
    auto image = std::make_shared<vq::ZQImageButton>(Rect{130, 70, 100, 40});
    for (const std::shared_ptr<ui::View> &view :
         std::vector<std::shared_ptr<ui::View>>{button, label, popUp, image}) {
        window->contentView()->addSubview(view);
        // Setting the frame again, even to the same value, gives the view an occasion to add a
        // second tracking area. The count below shows that there is still just one.
        view->setFrame(view->frame());
        ASSERT_EQ(view->trackingAreas().size(), 1u);
        EXPECT_EQ(view->trackingAreas()[0]->options(), 0x221u);
        // The view owns its area itself, so the enter and exit events go to it.
        EXPECT_EQ(view->trackingAreas()[0]->owner(), view.get());
    }
}

TEST_F(SkinnedButtonsTest, APushButtonDrawsThePressedSkinWhileTrackingAndSendsItsActionOnce) {
    auto button = std::make_shared<vq::ZQButton>(Rect{20, 20, 100, 40});
    auto target = std::make_shared<ActionLog>();
    button->setTarget(target);
    button->setAction("go");
    window->contentView()->addSubview(button);
    moveTo({50, 30});
    // Counted after the move, so the redraw for the hover is not mixed up with those of the click.
    int drawsBefore = backend->drawCount(*window);
    bool downWhileTracking = false;
    press({50, 30}, {50, 30}, [&] { downWhileTracking = button->isMouseDown(); });
    EXPECT_TRUE(downWhileTracking);
    EXPECT_FALSE(button->isMouseDown());
    // A lower bound, because the press and the release both change the look and further draws do
    // no harm.
    EXPECT_GE(backend->drawCount(*window) - drawsBefore, 2);
    EXPECT_EQ(target->log, std::vector<std::string>{"go"});
    EXPECT_TRUE(showsSkin(backend->render(*window), "sw_general_focused", 20, 20, 100, 40));
}

TEST_F(SkinnedButtonsTest, ADoubleActionButtonActsOnlyOnADoubleClick) {
    auto button = std::make_shared<vq::ZQDoubleActionButton>(Rect{20, 20, 100, 40});
    auto target = std::make_shared<ActionLog>();
    button->setTarget(target);
    button->setAction("open");
    window->contentView()->addSubview(button);
    // The last argument is the click count carried by the event. With 1 the button stays silent,
    // where a ZQButton would act.
    backend->inject(*window, ui::Event::mouse(EventType::LeftMouseDown, {50, 30}, 1));
    backend->inject(*window, ui::Event::mouse(EventType::LeftMouseUp, {50, 30}, 1));
    settle();
    EXPECT_TRUE(target->log.empty());
    // The second pair carries the count 2, and the action is sent once for the double click as a
    // whole.
    backend->inject(*window, ui::Event::mouse(EventType::LeftMouseDown, {50, 30}, 2));
    backend->inject(*window, ui::Event::mouse(EventType::LeftMouseUp, {50, 30}, 2));
    settle();
    EXPECT_EQ(target->log, std::vector<std::string>{"open"});
}

// An image button that notes which views it redraws around itself.
struct NotingImageButton : vq::ZQImageButton {
    using vq::ZQImageButton::ZQImageButton;
    // The pointers are only compared with views that the test itself keeps alive. The list grows
    // until a test clears it.
    std::vector<const ui::View *> redrawn;
    void redraw(ui::View &view) override {
        redrawn.push_back(&view);
        // Passed on to the real redraw, so the backend's draw count still rises and can be checked
        // beside the list.
        vq::ZQImageButton::redraw(view);
    }
};

class ImageButtonTest : public SkinnedButtonsTest {
protected:
    void SetUp() override {
        // Has to come before the images below, because it clears the registry while setting up the
        // skin.
        SkinnedButtonsTest::SetUp();
        for (const char *name : {"normal", "hover", "alternate"}) {
            // The first letter picks the channel: "normal" is a dark red, "hover" a dark green and
            // "alternate" a dark blue, each at 40.
            Pixel color{name[0] == 'n' ? uint8_t(40) : uint8_t(0),
                        name[0] == 'h' ? uint8_t(40) : uint8_t(0),
                        name[0] == 'a' ? uint8_t(40) : uint8_t(0), 255};
            platform::app::registerImage(name,
                                         *platform::raster::encodePng(*solidImage(color, 16, 16)));
        }
        button = std::make_shared<NotingImageButton>(Rect{20, 20, 100, 40});
        button->setNormalImageName("normal");
        button->setHoverImageName("hover");
        button->setAlternateImageName("alternate");
        button->setTitle("Normal");
        button->setTarget(target);
        button->setAction("clicked");
        window->contentView()->addSubview(button);
    }

    // Reads the name of the image the button holds at the moment. Nothing needs to be rendered
    // first.
    std::string shownImage() const { return ui::nameOfImage(button->image().get()); }

    // Made with the fixture object, so it already exists when SetUp() hands it to the button.
    std::shared_ptr<ActionLog> target = std::make_shared<ActionLog>();
    std::shared_ptr<NotingImageButton> button;
};

TEST_F(ImageButtonTest, EnterDownDragAndUpInsideSwapTheImagesAndSendTheActionOnce) {
    EXPECT_EQ(shownImage(), "normal");
    moveTo({50, 30});
    EXPECT_EQ(shownImage(), "hover");
    // The events are injected one by one instead of through press(), so that the image can be
    // checked after each step.
    backend->inject(*window, ui::Event::mouse(EventType::LeftMouseDown, {50, 30}));
    settle();
    EXPECT_EQ(shownImage(), "alternate");
    backend->inject(*window, ui::Event::mouse(EventType::LeftMouseDragged, {55, 35}));
    settle();
    EXPECT_TRUE(button->mouseDragged());
    backend->render(*window);
    auto images = recorded(Kind::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].imageName, "alternate");
    backend->inject(*window, ui::Event::mouse(EventType::LeftMouseUp, {55, 35}));
    settle();
    // Back to the normal image and not the hover one, although the mouse is still inside; a
    // ZQButton in the same place shows its focused skin.
    EXPECT_EQ(shownImage(), "normal");
    EXPECT_FALSE(button->mouseDragged());
    EXPECT_EQ(target->log, std::vector<std::string>{"clicked"});
}

TEST_F(ImageButtonTest, UpOutsideRestoresTheNormalImageAndTitleAndSendsNothing) {
    button->setMouseDownTitle("Pressed");
    moveTo({50, 30});
    backend->inject(*window, ui::Event::mouse(EventType::LeftMouseDown, {50, 30}));
    settle();
    EXPECT_EQ(button->title(), "Pressed");
    backend->render(*window);
    EXPECT_EQ(recorded(Kind::Text).at(0).text, "Pressed");
    // Outside the button but inside the window: the press is given up, and the title it replaced
    // has to come back.
    backend->inject(*window, ui::Event::mouse(EventType::LeftMouseUp, {200, 100}));
    settle();
    EXPECT_EQ(shownImage(), "normal");
    EXPECT_EQ(button->title(), "Normal");
    EXPECT_TRUE(target->log.empty());
}

TEST_F(ImageButtonTest, ADisabledButtonKeepsItsImageAndEndsTheDrag) {
    button->setEnabled(false);
    moveTo({50, 30});
    EXPECT_EQ(shownImage(), "normal");
    backend->inject(*window, ui::Event::mouse(EventType::LeftMouseDown, {50, 30}));
    backend->inject(*window, ui::Event::mouse(EventType::LeftMouseDragged, {55, 35}));
    settle();
    EXPECT_EQ(shownImage(), "normal");
    // The drag is noted even on a disabled button, although the image does not change.
    EXPECT_TRUE(button->mouseDragged());
    backend->inject(*window, ui::Event::mouse(EventType::LeftMouseUp, {55, 35}));
    settle();
    // The drag flag is checked only after the release and this move away, so the test does not
    // tell which of them clears it.
    moveTo({200, 100});
    EXPECT_EQ(shownImage(), "normal");
    EXPECT_FALSE(button->mouseDragged());
    EXPECT_TRUE(target->log.empty());
}

TEST_F(ImageButtonTest, DisplaySuperViewRedrawsAtMostTwoLevelsNarrowerThanTheWindow) {
    // Directly in the content view, as wide as the window: nothing is redrawn.
    button->redrawn.clear();
    int draws = backend->drawCount(*window);
    // The content view is the first view outwards from the button. Its width equals the window's,
    // 240, and that ends the walk before anything is redrawn.
    button->displaySuperView(button.get());
    EXPECT_TRUE(button->redrawn.empty());
    EXPECT_EQ(backend->drawCount(*window), draws);

    // In a narrower box in a narrower panel: both are redrawn, the content view is not.
    auto panel = std::make_shared<ui::View>(Rect{0, 0, 200, 120});
    auto box = std::make_shared<ui::View>(Rect{0, 0, 180, 100});
    window->contentView()->addSubview(panel);
    panel->addSubview(box);
    box->addSubview(button);
    button->redrawn.clear();
    draws = backend->drawCount(*window);
    button->displaySuperView(button.get());
    // From the inside out: the box at 180, then the panel at 200, both unlike the window's 240.
    // The content view would be a third level, which is never reached.
    EXPECT_EQ(button->redrawn, (std::vector<const ui::View *>{box.get(), panel.get()}));
    EXPECT_EQ(backend->drawCount(*window), draws + 2);

    // Without a window the width to compare with is 0.
    auto lone = std::make_shared<ui::View>(Rect{0, 0, 0, 50});
    auto outer = std::make_shared<ui::View>(Rect{0, 0, 300, 50});
    outer->addSubview(lone);
    lone->addSubview(button);
    button->redrawn.clear();
    button->displaySuperView(button.get());
    // The inner view's width of 0 equals the 0 used for the window and ends the walk there: the
    // outer view is not redrawn either, although it is 300 wide.
    EXPECT_TRUE(button->redrawn.empty());
    // Now 100 and 300 are compared with 0 and both views are redrawn. So a width that differs from
    // the window's is enough; it need not be smaller.
    lone->setFrame({0, 0, 100, 50});
    button->displaySuperView(button.get());
    EXPECT_EQ(button->redrawn, (std::vector<const ui::View *>{lone.get(), outer.get()}));
}

}  // namespace
