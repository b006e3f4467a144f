/*
 * gallery.cpp: the gallery window of vq3-ui-demo.
 *
 *   galleryWindow, hoverPoint
 *
 * Every control draws its skin from the images the program's resources hold (vq3-skin makes
 * them); icons and animation frames are skin images too, so the gallery asks for no other name.
 */
#include "gallery.h"

#include <string>
#include <vector>

#include "vq/widgets.h"

namespace demo {

namespace ui = platform::ui;

namespace {

// Builds a window of controls on a grid of four columns and six rows, and gives the centre of one
// grid cell for a pointer event. The window and the hover point take their positions from the same
// helper, so the point lies inside the button in column 3 of row 0. The arrow and the animation
// frames are looked up by name during the build, so the skin's images must be registered before
// the window is made.
constexpr double kRow = 44;
constexpr double kWidth = 120;
// A cell is 12 shorter than the row step, which is the gap between rows.
constexpr double kHeight = 32;

// Columns step by 130, the width plus a gap of 10. at(3, 0) is {400, 10, 120, 32}, so the last
// column ends at 520, 10 short of the window's width of 530.
ui::Rect at(int column, int row) {
    return {10 + column * (kWidth + 10), 10 + row * kRow, kWidth, kHeight};
}

// A text label in the skin's foreground colour.
std::shared_ptr<ui::TextField> label(const std::string &text, ui::Rect rect) {
    auto field = std::make_shared<ui::TextField>(rect);
    field->setEditable(false);
    // The view under the label stays visible, which the labels on the plain views in the last row
    // need.
    field->textCell().setDrawsBackground(false);
    field->textCell().setTextColor(vq::ZQColor::foregroundColor());
    field->setStringValue(text);
    return field;
}

}  // namespace

// With the button at {400, 10, 120, 32} this is (460, 26). It has to name the same cell as the
// "Hover" button below; if one moves, the other must follow.
ui::Point hoverPoint() {
    ui::Rect hover = at(3, 0);
    return {hover.x + hover.width / 2, hover.y + hover.height / 2};
}

std::shared_ptr<ui::Window> galleryWindow(bool animate) {
    // The height comes to 10 + 264 + 10 = 284. The last row starts at 230 and ends at 262, so a
    // seventh row needs a larger factor here.
    auto window = std::make_shared<ui::Window>(ui::Rect{80, 80, 530, 10 + 6 * kRow + 10},
                                               ui::Window::kTitled | ui::Window::kClosable);
    window->setTitle("VQ-3 controls");
    window->setBackgroundColor(vq::ZQColor::backgroundColor());
    ui::View &content = *window->contentView();
    ui::ImageHold arrow = ui::imageNamed(vq::ZQSkinImages::kDownArrow);

    // Push buttons: normal, disabled, an icon alone, hovered.
    auto normal = std::make_shared<vq::ZQButton>(at(0, 0));
    normal->setTitle("Normal");
    auto disabled = std::make_shared<vq::ZQButton>(at(1, 0));
    disabled->setTitle("Disabled");
    disabled->setEnabled(false);
    // This one takes only the cell's origin and is 40 high instead of 32. It ends at 50, still
    // above row 1, which starts at 54.
    auto icon = std::make_shared<vq::ZQButton>(ui::Rect{at(2, 0).x, at(2, 0).y, 40, 40});
    // All three images are the same arrow, so the picture stays the same whichever of them is
    // drawn.
    icon->setNormalImage(arrow);
    icon->setHoverImage(arrow);
    icon->setAlternateImage(arrow);
    auto hover = std::make_shared<vq::ZQButton>(at(3, 0));
    hover->setTitle("Hover");
    for (auto &button : {normal, disabled, icon, hover}) content.addSubview(button);

    // Button cells, plain and highlighted; an image button; a double-click button.
    auto cell = std::make_shared<ui::Button>(at(0, 1), std::make_unique<vq::ZQButtonCell>());
    cell->setTitle("Cell");
    auto lit = std::make_shared<ui::Button>(at(1, 1), std::make_unique<vq::ZQButtonCell>());
    lit->setTitle("Highlighted");
    // Set directly on the cell, so the highlighted look shows without a mouse press.
    lit->cell().setHighlighted(true);
    auto image = std::make_shared<vq::ZQImageButton>(at(2, 1));
    image->setNormalImageName(vq::ZQSkinImages::kGeneralNormal);
    image->setHoverImageName(vq::ZQSkinImages::kGeneralFocused);
    image->setAlternateImageName(vq::ZQSkinImages::kGeneralPressed);
    image->setTitle("Image");
    image->setMouseDownTitle("Pressed");
    auto twice = std::make_shared<vq::ZQDoubleActionButton>(at(3, 1));
    twice->setTitle("Double click");
    // The four pointers have different types, so the element type is spelled out and each converts
    // to a View pointer. The push buttons above share one type and can use a bare braced list.
    for (auto &button : std::vector<std::shared_ptr<ui::View>>{cell, lit, image, twice}) {
        content.addSubview(button);
    }

    // Link labels, enabled and disabled; links with an image on the left and on the right.
    auto link = std::make_shared<vq::ZQLinkLabelButton>(at(0, 2));
    link->setTitle("Link label");
    auto dim = std::make_shared<vq::ZQLinkLabelButton>(at(1, 2));
    dim->setTitle("Disabled label");
    dim->setEnabled(false);
    auto left = std::make_shared<vq::ZQLinkLabelButton2>(at(2, 2));
    left->setTitle("Image left");
    left->setImage(arrow);
    left->setImagePosition(ui::ImagePosition::ImageLeft);
    auto right = std::make_shared<vq::ZQLinkLabelButton2>(at(3, 2));
    right->setTitle("Image right");
    right->setImage(arrow);
    right->setImagePosition(ui::ImagePosition::ImageRight);
    right->setForeColor(vq::ZQColor::selectionLightColor());
    for (auto &button : std::vector<std::shared_ptr<ui::View>>{link, dim, left, right}) {
        content.addSubview(button);
    }

    // Pop-up buttons: enabled, disabled, and a plain one with the skinned cell.
    std::vector<std::string> items = {"Japanese", "English with a long name", "Chinese"};
    auto popUp = std::make_shared<vq::ZQPopupButton>(at(0, 3));
    auto offPopUp = std::make_shared<vq::ZQPopupButton>(at(1, 3));
    auto cellPopUp =
        std::make_shared<ui::PopUpButton>(at(2, 3), std::make_unique<vq::ZQPopUpButtonCell>());
    // The cast holds because the line above gave this button a ZQPopUpButtonCell; change the two
    // together.
    static_cast<vq::ZQPopUpButtonCell &>(cellPopUp->cell())
        .setBgColor(vq::ZQColor::columnHeaderBackgroundColor());
    // Raw pointers are enough for the list, as the shared pointers above live until the function
    // returns. shared_from_this then gives addSubview an owning pointer that shares their count.
    for (ui::PopUpButton *button :
         {static_cast<ui::PopUpButton *>(popUp.get()),
          static_cast<ui::PopUpButton *>(offPopUp.get()), cellPopUp.get()}) {
        for (const std::string &item : items) button->addItemWithTitle(item);
        content.addSubview(button->shared_from_this());
    }
    // This comes after the loop because there is no item to select before the titles are added.
    // Index 1 is the long title, so the disabled button shows how it fits in 120.
    offPopUp->selectItemAtIndex(1);
    offPopUp->setEnabled(false);

    // Text fields: an editable one with the serial-number formatter, a read-only one.
    auto field = std::make_shared<vq::ZQTextField>(ui::Rect{at(0, 4).x, at(0, 4).y + 5, 250, 22});
    field->setFormatter(std::make_shared<vq::ZQSerialNumberFormatter>());
    field->setStringValue("AB1");
    auto readOnly =
        std::make_shared<vq::ZQReadOnlyTextField>(ui::Rect{at(2, 4).x, at(2, 4).y + 5, 250, 22});
    readOnly->setStringValue("Read only");
    readOnly->setEditable(false);
    readOnly->textCell().setTextColor(vq::ZQColor::foregroundColor());
    content.addSubview(field);
    content.addSubview(readOnly);

    // Plain views and the animation.
    auto colour = std::make_shared<vq::ZQColorView>(at(0, 5));
    colour->setBackgroundColor(vq::ZQColor::selectionBackgroundColor());
    auto border = std::make_shared<vq::ZQBorderView>(at(1, 5));
    auto round = std::make_shared<vq::ZQRoundCornerView>(at(2, 5));
    auto animation = std::make_shared<vq::ZQAnimationImageView>(at(3, 5));
    vq::ZQAnimationImageView::ImageList frames;
    for (const char *name : {vq::ZQSkinImages::kGeneralNormal, vq::ZQSkinImages::kGeneralFocused,
                             vq::ZQSkinImages::kGeneralPressed}) {
        // A name without an image is left out instead of adding an empty frame, so the list may
        // hold anything from no frames to three.
        if (ui::ImageHold frame = ui::imageNamed(name)) frames.push_back(frame);
    }
    animation->setImageList(frames);
    animation->setImageScaling(ui::ImageScaling::AxesIndependently);
    for (auto &view : std::vector<std::shared_ptr<ui::View>>{colour, border, round, animation}) {
        content.addSubview(view);
    }
    // Each label is inset in the cell of the view it names: "colour" gets {18, 235, 104, 22}
    // inside {10, 230, 120, 32}. They are added after the views they lie on.
    for (const auto &[text, rect] : std::vector<std::pair<std::string, ui::Rect>>{
             {"colour", at(0, 5)}, {"border", at(1, 5)}, {"rounded", at(2, 5)}}) {
        content.addSubview(label(text, {rect.x + 8, rect.y + 5, rect.width - 16, 22}));
    }
    if (animate) {
        animation->startAnimation();
    } else if (!frames.empty()) {
        // The still picture is the first frame, so an offscreen drawing does not depend on timing.
        // The check for an empty list matters, as front() on an empty vector is undefined.
        animation->setImage(frames.front());
    }
    return window;
}

}  // namespace demo
