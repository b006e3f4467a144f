/*
 * controls.cpp: cells, controls, buttons and pop-up buttons, image views.
 *
 *   Drawing helpers   drawCenteredTitle, drawImagePlainly
 *   Cells             Cell::drawWithFrame, titleAttributes
 *   Controls          Control, setCell, target, sendAction, the cell's setters, drawRect
 *   Buttons           ButtonCell (bezel, interior), Button (mouse tracking)
 *   Pop-up buttons    PopUpButtonCell, PopUpButton (the backend's menu)
 *   Image views       ImageView
 *   The backend       the default popUpMenu and makeInputContext
 */
#include <algorithm>

#include "platform/ui_application.h"
#include "platform/ui_controls.h"
#include "platform/ui_window.h"

namespace platform::ui {

// Centres only vertically; the horizontal place comes from the alignment in the attributes. A
// title 14 high in a rect 30 high starts 8 below its top.
void drawCenteredTitle(GraphicsContext &context, const std::string &title, const Rect &rect,
                       const TextAttributes &attributes) {
    Size size = sizeWithAttributes(title, attributes);
    Rect into = rect;
    into.y += (rect.height - size.height) / 2.0;
    context.drawText(title, into, attributes);
}

// Stretches the whole image to the rect, so a caller that wants the proportions kept must compute
// a fitting one.
void drawImagePlainly(GraphicsContext &context, const raster::Image &image, const Rect &into) {
    context.drawImage(image, {0, 0, double(image.width()), double(image.height())}, into,
                      CompositingOperation::SourceOver, 1.0);
}

ActionTarget::~ActionTarget() = default;
Cell::~Cell() = default;

// Always sets a paragraph style, which the button cells rely on when they change its alignment
// without testing for it.
TextAttributes Cell::titleAttributes(const Color &color) const {
    TextAttributes attributes;
    attributes.font = font_;
    attributes.foregroundColor = color;
    ParagraphStyle style;
    style.alignment = alignment_;
    attributes.paragraphStyle = style;
    return attributes;
}

// The title is drawn over the image, which is stretched to the whole frame. Subclasses replace
// this to lay the two out.
void Cell::drawWithFrame(GraphicsContext &context, const Rect &frame, View &) {
    if (image_) drawImagePlainly(context, *image_, frame);
    if (!title_.empty()) {
        drawCenteredTitle(context, title_, frame,
                          titleAttributes(enabled_ ? Color::black() : Color::gray()));
    }
}

// A null cell is replaced by a plain one, and setCell refuses null, so the other methods use cell_
// without a test.
Control::Control(const Rect &frame, std::unique_ptr<Cell> cell)
    : View(frame), cell_(cell ? std::move(cell) : std::make_unique<Cell>()) {
    cell_->setControlView(this);
}

Control::~Control() = default;

void Control::setCell(std::unique_ptr<Cell> cell) {
    if (!cell) return;
    // The common settings are read from the old cell, so this must come before the move below
    // destroys it. What only a subclass of Cell has, such as a button type, is not carried over.
    cell->setTitle(cell_->title());
    cell->setFont(cell_->font());
    cell->setAlignment(cell_->alignment());
    cell->setEnabled(cell_->isEnabled());
    cell->setState(cell_->state());
    cell->setImage(cell_->image());
    cell->setControlView(this);
    cell_ = std::move(cell);
    setNeedsDisplay();
}

// The control does not own its target: once the target is gone this gives null and sendAction does
// nothing. The pointer does not keep the target alive either.
ActionTarget *Control::target() const {
    return target_.lock().get();
}

bool Control::sendAction(const std::string &action, ActionTarget *target) {
    if (action.empty() || target == nullptr) return false;
    // The action may release the last reference to this control, so one is held until it returns.
    // weak_from_this gives null, where shared_from_this would throw, for a control no shared_ptr
    // owns.
    std::shared_ptr<View> keep = weak_from_this().lock();
    return target->performAction(action, this);
}

// This and the setters below keep the value in the cell, which does the drawing, and mark the view
// for redrawing.
void Control::setEnabled(bool enabled) {
    cell_->setEnabled(enabled);
    setNeedsDisplay();
}

void Control::setTitle(std::string title) {
    cell_->setTitle(std::move(title));
    setNeedsDisplay();
}

void Control::setFont(const Font &font) {
    cell_->setFont(font);
    setNeedsDisplay();
}

void Control::setAlignment(TextAlignment alignment) {
    cell_->setAlignment(alignment);
    setNeedsDisplay();
}

void Control::setState(ControlState state) {
    cell_->setState(state);
    setNeedsDisplay();
}

void Control::setImage(ImageHold image) {
    cell_->setImage(std::move(image));
    setNeedsDisplay();
}

// The cell is given the full bounds and not the dirty rect, so its layout does not depend on which
// part is redrawn.
void Control::drawRect(GraphicsContext &context, const Rect &) {
    cell_->drawWithFrame(context, bounds(), *this);
}

ButtonCell::ButtonCell() {
    setAlignment(TextAlignment::Center);
}

// The interior must come second, or the bezel's fill would cover it.
void ButtonCell::drawWithFrame(GraphicsContext &context, const Rect &frame, View &view) {
    drawBezelWithFrame(context, frame, view);
    drawInteriorWithFrame(context, frame, view);
}

// A switch gets a check box whether or not it is bordered; other buttons get a rounded bezel,
// darker while highlighted.
void ButtonCell::drawBezelWithFrame(GraphicsContext &context, const Rect &frame, View &) {
    if (buttonType_ == ButtonType::Switch) {
        Rect box{frame.x + 2, frame.y + (frame.height - 14) / 2.0, 14, 14};
        context.fillRoundedRect(box, 3, 3, Color::white());
        context.strokeRoundedRect(box, 3, 3, Color::gray(), 1);
        if (state() == ControlState::On) {
            // The fourth point repeats the second, so the outline goes back along the tick's long
            // arm and closes over the short one instead of cutting across.
            context.strokePolygon({{box.x + 3, box.y + 7},
                                   {box.x + 6, box.y + 11},
                                   {box.x + 11, box.y + 3},
                                   {box.x + 6, box.y + 11}},
                                  Color::black(), 2);
        }
        return;
    }
    if (!bordered_ || (image() && imagePosition() == ImagePosition::ImageOnly)) return;
    Color fill =
        isHighlighted() ? Color::calibratedWhite(0.75, 1.0) : Color::calibratedWhite(0.97, 1.0);
    // The half-unit inset keeps the 1-wide stroke inside the frame: with a width of 100 its centre
    // runs from 0.5 to 99.5 and it covers 0 to 100.
    Rect bezel{frame.x + 0.5, frame.y + 0.5, frame.width - 1, frame.height - 1};
    context.fillRoundedRect(bezel, 4, 4, fill);
    context.strokeRoundedRect(bezel, 4, 4, Color::calibratedWhite(0.6, 1.0), 1);
}

// Places the image first and takes its room from the title's rect, then draws the title in what is
// left.
void ButtonCell::drawInteriorWithFrame(GraphicsContext &context, const Rect &frame, View &) {
    Rect titleRect = frame;
    if (buttonType_ == ButtonType::Switch) {
        // The check box ends 16 from the left edge, which leaves a gap of 4 before the title.
        titleRect.x += 20;
        titleRect.width -= 20;
    }
    const ImageHold &shown = isHighlighted() && alternateImage_ ? alternateImage_ : image();
    if (shown && imagePosition_ != ImagePosition::NoImage) {
        double w = shown->width(), h = shown->height();
        // The image keeps its own size and starts centred on both axes; each case below moves it
        // along one axis only.
        Rect into{frame.x + (frame.width - w) / 2.0, frame.y + (frame.height - h) / 2.0, w, h};
        switch (imagePosition_) {
            case ImagePosition::ImageLeft:
                // In a frame 100 wide at 0, an image 16 wide sits at 0 and the title gets 16 to
                // 100. ImageRight mirrors this: image at 84, title from 0 to 84.
                into.x = frame.x;
                titleRect.x += w;
                titleRect.width -= w;
                break;
            case ImagePosition::ImageRight:
                into.x = frame.x + frame.width - w;
                titleRect.width -= w;
                break;
            case ImagePosition::ImageAbove:
                into.y = frame.y;
                titleRect.y += h;
                titleRect.height -= h;
                break;
            case ImagePosition::ImageBelow:
                into.y = frame.y + frame.height - h;
                titleRect.height -= h;
                break;
            // The image stays centred; unless the position is ImageOnly, the title is then drawn
            // over it.
            default:
                break;
        }
        drawImagePlainly(context, *shown, into);
        if (imagePosition_ == ImagePosition::ImageOnly) return;
    }
    if (title().empty()) return;
    TextAttributes attributes = titleAttributes(isEnabled() ? Color::black() : Color::gray());
    // Overrides the cell's alignment, which ButtonCell sets to centred, so that the title begins
    // beside the check box.
    if (buttonType_ == ButtonType::Switch)
        attributes.paragraphStyle->alignment = TextAlignment::Left;
    drawCenteredTitle(context, title(), titleRect, attributes);
}

Button::Button(const Rect &frame, std::unique_ptr<ButtonCell> cell)
    : Control(frame, cell ? std::move(cell) : std::make_unique<ButtonCell>()) {}

void Button::setButtonType(ButtonType type) {
    buttonCell().setButtonType(type);
    setNeedsDisplay();
}

void Button::setAlternateImage(ImageHold image) {
    buttonCell().setAlternateImage(std::move(image));
    setNeedsDisplay();
}

void Button::setImagePosition(ImagePosition position) {
    buttonCell().setImagePosition(position);
    setNeedsDisplay();
}

void Button::highlight(bool highlighted) {
    // Tracking calls this for each event, so an unchanged state must not cause a redraw.
    if (cell().isHighlighted() == highlighted) return;
    cell().setHighlighted(highlighted);
    display();
}

// Follows the mouse in a nested loop until a button is released. The highlight shows whether the
// pointer is inside, and only a release inside sends the action, so dragging out cancels the
// click.
void Button::mouseDown(Event &event) {
    Window *window = this->window();
    if (!isEnabled() || window == nullptr) return;
    // Events handled during the tracking or the action may drop the button from its window; this
    // keeps it alive to the end.
    std::shared_ptr<View> keep = shared_from_this();
    auto inside = [this](const Event &at) {
        Point local = convertPointFromView(at.locationInWindow, nullptr);
        return rectContains(bounds(), local);
    };
    highlight(inside(event));
    // Stays false if tracking ends without a release, and then no action is sent.
    bool releasedInside = false;
    window->trackMouse([&](Event &next) {
        bool in = inside(next);
        if (next.type == EventType::LeftMouseUp || next.type == EventType::RightMouseUp) {
            releasedInside = in;
            return false;
        }
        highlight(in);
        return true;
    });
    highlight(false);
    if (!releasedInside) return;
    // The state is switched before the action, so the target reads the new one.
    if (buttonCell().buttonType() == ButtonType::Switch) {
        setState(state() == ControlState::On ? ControlState::Off : ControlState::On);
    }
    sendAction(action(), target());
}

void PopUpButtonCell::addItemWithTitle(std::string title) {
    items_.push_back({std::move(title), true});
    // The first item added to an empty menu becomes the selected one; later ones leave the
    // selection alone.
    if (selected_ < 0) selectItemAtIndex(0);
}

void PopUpButtonCell::removeAllItems() {
    items_.clear();
    selected_ = -1;
    setTitle({});
}

// Keeps selected_ either -1 or a valid index, which titleOfSelectedItem relies on. An index out of
// range clears the selection and the title.
void PopUpButtonCell::selectItemAtIndex(int index) {
    if (index < 0 || index >= int(items_.size())) {
        selected_ = -1;
        setTitle({});
        return;
    }
    selected_ = index;
    setTitle(items_[size_t(index)].title);
}

std::string PopUpButtonCell::titleOfSelectedItem() const {
    return selected_ < 0 ? std::string() : items_[size_t(selected_)].title;
}

// The title starts 8 from the left and leaves 20 free at the right for the arrow. In a frame 100
// wide at 0 the title gets 8 to 80 and the arrow spans 84 to 92; a very narrow frame gives the
// title no width instead of a negative one.
void PopUpButtonCell::drawWithFrame(GraphicsContext &context, const Rect &frame, View &view) {
    drawBezelWithFrame(context, frame, view);
    TextAttributes attributes = titleAttributes(isEnabled() ? Color::black() : Color::gray());
    attributes.paragraphStyle->alignment = TextAlignment::Left;
    attributes.paragraphStyle->lineBreakMode = LineBreakMode::TruncatingTail;
    drawCenteredTitle(context, titleOfSelectedItem(),
                      {frame.x + 8, frame.y, std::max(0.0, frame.width - 28), frame.height},
                      attributes);
    double cx = frame.x + frame.width - 12, cy = frame.y + frame.height / 2.0;
    context.fillPolygon({{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 3}},
                        isEnabled() ? Color::black() : Color::gray());
}

PopUpButton::PopUpButton(const Rect &frame, std::unique_ptr<PopUpButtonCell> cell)
    : Button(frame, cell ? std::move(cell) : std::make_unique<PopUpButtonCell>()) {}

void PopUpButton::addItemWithTitle(std::string title) {
    popUpCell().addItemWithTitle(std::move(title));
    setNeedsDisplay();
}

void PopUpButton::removeAllItems() {
    popUpCell().removeAllItems();
    setNeedsDisplay();
}

void PopUpButton::selectItemAtIndex(int index) {
    popUpCell().selectItemAtIndex(index);
    setNeedsDisplay();
}

// Replaces the tracking of Button: the backend's menu takes the mouse and returns the index
// chosen, or nothing. A disabled item or no choice leaves the selection as it was and sends no
// action.
void PopUpButton::mouseDown(Event &) {
    Window *window = this->window();
    if (!isEnabled() || window == nullptr || itemArray().empty()) return;
    std::shared_ptr<View> keep = shared_from_this();
    std::vector<std::string> titles;
    for (const MenuItem &item : itemArray()) titles.push_back(item.title);
    highlight(true);
    // The bounds are converted to window coordinates, and the current index is passed along with
    // the titles.
    std::optional<int> chosen = Application::shared().backend().popUpMenu(
        *window, titles, convertRectToView(bounds(), nullptr), indexOfSelectedItem());
    highlight(false);
    if (!chosen || *chosen < 0 || *chosen >= int(titles.size()) ||
        !itemArray()[size_t(*chosen)].enabled) {
        return;
    }
    // Selected before the action is sent, so the target finds the new item. Choosing the item
    // already selected sends the action too.
    selectItemAtIndex(*chosen);
    display();
    sendAction(action(), target());
}

void ImageView::setImage(ImageHold image) {
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::drawRect(GraphicsContext &context, const Rect &) {
    // Leaves before the divisions by the image's width and height below.
    if (!image_ || image_->empty()) return;
    const Rect &b = bounds();
    double w = image_->width(), h = image_->height();
    Rect into = b;
    // AxesIndependently fills the bounds and may distort the image. The other modes centre it with
    // its proportions kept, at its own size unless it is scaled down.
    if (scaling_ != ImageScaling::AxesIndependently) {
        double scale = 1.0;
        if (scaling_ == ImageScaling::ProportionallyDown) {
            // The 1.0 keeps a small image from being enlarged. An image of 200 by 100 in bounds of
            // 100 by 100 gets the scale 0.5 and is drawn 100 by 50, 25 below the top.
            scale = std::min({1.0, b.width / w, b.height / h});
        }
        into = {b.x + (b.width - w * scale) / 2.0, b.y + (b.height - h * scale) / 2.0, w * scale,
                h * scale};
    }
    drawImagePlainly(context, *image_, into);
}

// A backend without menus reports no choice, so a pop-up button keeps its selection and sends
// nothing.
std::optional<int> Backend::popUpMenu(Window &, const std::vector<std::string> &, const Rect &,
                                      int) {
    return std::nullopt;
}

std::unique_ptr<InputContext> Backend::makeInputContext(TextField &field) {
    return std::make_unique<ScriptedInputContext>(field);
}

}  // namespace platform::ui
