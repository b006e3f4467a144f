/*
 * zq_image_button.cpp: the button that swaps whole named images.
 *
 *   Images and titles ZQImageButton, setNormalImageName, setTitle, showImageNamed,
 *                     restoreNormalTitle
 *   The mouse         updateTrackingAreas, mouseEntered, mouseExited, mouseDragged, mouseDown,
 *                     mouseUp; setEnabled
 *   Redrawing         displaySuperView, redraw
 */
#include "skin_drawing.h"
#include "vq/zq_buttons.h"
#include "platform/ui_window.h"

namespace vq {

namespace ui = platform::ui;

ZQImageButton::ZQImageButton(const ui::Rect &frame) : ui::Button(frame) {
    // The image is the whole button: no bezel, the title over the image.
    buttonCell().setBordered(false);
    buttonCell().setImagePosition(ui::ImagePosition::ImageOverlaps);
}

void ZQImageButton::updateTrackingAreas() {
    ui::Button::updateTrackingAreas();
    skin::replaceHoverArea(*this, trackingArea_);
}

void ZQImageButton::showImageNamed(const std::string &name) {
    setImage(ui::imageNamed(name));
}

void ZQImageButton::restoreNormalTitle() {
    if (mouseDownString_) ui::Button::setTitle(normalString_);
}

void ZQImageButton::setNormalImageName(const std::string &name) {
    normalImageName_ = name;
    showImageNamed(name);
    restoreNormalTitle();
}

void ZQImageButton::setTitle(std::string title) {
    normalString_ = title;
    ui::Button::setTitle(std::move(title));
}

void ZQImageButton::mouseEntered(ui::Event &) {
    if (!isEnabled()) return;
    showImageNamed(hoverImageName_);
    restoreNormalTitle();
    displaySuperView(this);
}

void ZQImageButton::mouseExited(ui::Event &) {
    if (!isEnabled()) return;
    showImageNamed(normalImageName_);
    restoreNormalTitle();
    displaySuperView(this);
}

void ZQImageButton::mouseDragged(ui::Event &) {
    mouseDragged_ = true;
}

void ZQImageButton::mouseDown(ui::Event &) {
    mouseDragged_ = false;
    if (!isEnabled()) return;
    showImageNamed(alternateImageName_);
    displaySuperView(this);
    if (mouseDownString_) ui::Button::setTitle(*mouseDownString_);
}

void ZQImageButton::mouseUp(ui::Event &event) {
    std::shared_ptr<ui::View> keep = shared_from_this();
    // A disabled button sends no action: it keeps its image and only ends the drag.
    if (isEnabled()) {
        showImageNamed(normalImageName_);
        restoreNormalTitle();
        displaySuperView(this);
        if (!action().empty()) {
            ui::Point at = convertPointFromView(event.locationInWindow, nullptr);
            if (ui::rectContains({0, 0, frame().width, frame().height}, at)) {
                sendAction(action(), target());
            }
        }
    }
    mouseDragged_ = false;
}

void ZQImageButton::setEnabled(bool enabled) {
    ui::Button::setEnabled(enabled);
    displaySuperView(this);
}

void ZQImageButton::displaySuperView(ui::View *view) {
    ui::View *parent = view != nullptr ? view->superview() : nullptr;
    if (parent == nullptr) return;
    double windowWidth = window() != nullptr ? window()->frame().width : 0.0;
    if (parent->frame().width == windowWidth) return;
    redraw(*parent);
    if (view == this) displaySuperView(parent);
}

void ZQImageButton::redraw(ui::View &view) {
    view.display();
}

}  // namespace vq
