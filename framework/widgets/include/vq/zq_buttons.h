/*
 * vq/zq_buttons.h: the skinned buttons of the dark skin.
 *
 *   Hover and press   ZQTrackedButton: the tracking area and the mouseEnter and mouseDown
 *                     flags that ZQButton and ZQLinkLabelButton share
 *   Push buttons      ZQButton, ZQButtonCell
 *   Image buttons     ZQImageButton
 *   Double clicks     ZQDoubleActionButton
 *   Link labels       ZQLinkLabelButton, ZQLinkLabelButton2
 *   Pop-up buttons    ZQPopupButton, ZQPopUpButtonCell
 *
 * Backgrounds are the application's named skin images ("sw_general_normal" and the rest),
 * stretched over their rectangle in nine parts (ZQImage::drawRoundImage, 8-point corners);
 * icons and arrows are drawn plainly from their whole image. A named image the resources lack
 * leaves its part undrawn. Hover is reported through a tracking area with the options 0x221
 * (entered and exited, active in the key window, in the visible rectangle), so it shows only
 * while the window is key. Titles are centred vertically in their rectangle, white when the
 * control is enabled and dark grey (1/3) when it is not, unless a class says otherwise.
 */
#ifndef VQ_ZQ_BUTTONS_H
#define VQ_ZQ_BUTTONS_H

#include <memory>
#include <optional>
#include <string>

#include "platform/ui_controls.h"
#include "vq/export.h"

namespace vq {

/* The skin images of the buttons. */
namespace ZQSkinImages {
inline constexpr const char *kGeneralNormal = "sw_general_normal";
inline constexpr const char *kGeneralFocused = "sw_general_focused";
inline constexpr const char *kGeneralPressed = "sw_general_pressed";
inline constexpr const char *kGeneralDisabled = "sw_general_disabled";
inline constexpr const char *kMenuFocused = "bt_menu_focused";
inline constexpr const char *kMenuPressed = "bt_menu_pressed";
inline constexpr const char *kDownArrow = "sb_down";
}  // namespace ZQSkinImages

/*
 * ZQTrackedButton: a button with one hover tracking area (replaced in updateTrackingAreas)
 * and two flags: mouseEnter (the mouse is inside, redrawn at once as it enters and leaves)
 * and mouseDown (the mouse button is held: set and drawn before the platform's tracking loop,
 * cleared and drawn after it, and cleared by a mouse up).
 */
class VQ_API ZQTrackedButton : public platform::ui::Button {
public:
    using platform::ui::Button::Button;

    void updateTrackingAreas() override;
    void mouseEntered(platform::ui::Event &event) override;
    void mouseExited(platform::ui::Event &event) override;
    void mouseDown(platform::ui::Event &event) override;
    void mouseUp(platform::ui::Event &event) override;

    bool isMouseEnter() const { return mouseEnter_; }
    bool isMouseDown() const { return mouseDown_; }
    const std::shared_ptr<platform::ui::TrackingArea> &trackingArea() const {
        return trackingArea_;
    }

private:
    std::shared_ptr<platform::ui::TrackingArea> trackingArea_;
    bool mouseEnter_ = false;
    bool mouseDown_ = false;
};

/*
 * ZQButton: a push button on a skin image with a centred title or, without a title, an icon.
 * Background and icon by state: disabled "sw_general_disabled" and normalImage; pressed with
 * the mouse inside "sw_general_pressed" and alternateImage; inside, not pressed,
 * "sw_general_focused" and hoverImage; mouse outside "sw_general_normal" and normalImage. The
 * icon is drawn into the 20 x 20 square 10 points in from the bounds' origin. Setting an icon
 * does not redraw.
 */
class VQ_API ZQButton : public ZQTrackedButton {
public:
    using ImageHold = platform::ui::ImageHold;
    using ZQTrackedButton::ZQTrackedButton;

    void drawRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &dirty) override;

    const ImageHold &normalImage() const { return normalImage_; }
    void setNormalImage(ImageHold image) { normalImage_ = std::move(image); }
    const ImageHold &hoverImage() const { return hoverImage_; }
    void setHoverImage(ImageHold image) { hoverImage_ = std::move(image); }
    const ImageHold &alternateImage() const { return alternateImage_; }
    void setAlternateImage(ImageHold image) { alternateImage_ = std::move(image); }

private:
    ImageHold normalImage_;
    ImageHold hoverImage_;
    ImageHold alternateImage_;
};

/*
 * ZQButtonCell: a button cell on "sw_general_focused" while highlighted, else
 * "sw_general_normal" (disabled too), drawn into its frame grown by 4 points on every side,
 * with its title centred in the frame itself.
 */
class VQ_API ZQButtonCell : public platform::ui::ButtonCell {
public:
    void drawWithFrame(platform::ui::GraphicsContext &context, const platform::ui::Rect &frame,
                       platform::ui::View &view) override;
};

/*
 * ZQImageButton: a button that swaps whole named images: the normal one, the hover one while
 * the mouse is inside and the alternate one while pressed; a pressed title (setMouseDownTitle)
 * shows while pressed. It follows the mouse itself: the action is sent on a mouse up inside
 * its frame, and after each change the views around it are redrawn (displaySuperView).
 * A disabled button keeps its image and sends nothing.
 */
class VQ_API ZQImageButton : public platform::ui::Button {
public:
    explicit ZQImageButton(const platform::ui::Rect &frame = {});

    void updateTrackingAreas() override;
    void setNormalImageName(const std::string &name);
    void setHoverImageName(const std::string &name) { hoverImageName_ = name; }
    void setAlternateImageName(const std::string &name) { alternateImageName_ = name; }
    const std::string &normalImageName() const { return normalImageName_; }
    const std::string &hoverImageName() const { return hoverImageName_; }
    const std::string &alternateImageName() const { return alternateImageName_; }

    void mouseEntered(platform::ui::Event &event) override;
    void mouseExited(platform::ui::Event &event) override;
    void mouseDragged(platform::ui::Event &event) override;
    void mouseUp(platform::ui::Event &event) override;
    void mouseDown(platform::ui::Event &event) override;
    void setEnabled(bool enabled) override;

    /*
     * displaySuperView: redraws the view's superview S unless S is as wide as the button's
     * window (0 wide without a window); for the button itself, S's superview is judged and
     * redrawn the same way. So at most two levels are redrawn.
     */
    void displaySuperView(platform::ui::View *view);

    /* setTitle: the normal title, kept and shown. setMouseDownTitle: the pressed one. */
    void setTitle(std::string title) override;
    void setMouseDownTitle(std::optional<std::string> title) {
        mouseDownString_ = std::move(title);
    }

    bool mouseDragged() const { return mouseDragged_; }
    void setMouseDragged(bool dragged) { mouseDragged_ = dragged; }

protected:
    /* redraw: how displaySuperView redraws a view (display). */
    virtual void redraw(platform::ui::View &view);

private:
    void showImageNamed(const std::string &name);
    void restoreNormalTitle();

    std::shared_ptr<platform::ui::TrackingArea> trackingArea_;
    std::string normalImageName_;
    std::string hoverImageName_;
    std::string alternateImageName_;
    std::string normalString_;
    std::optional<std::string> mouseDownString_;
    bool mouseDragged_ = false;
};

/* ZQDoubleActionButton: a button that ignores single clicks; from the second click of a
 * multiple click it tracks and acts as a platform button, then redraws. */
class VQ_API ZQDoubleActionButton : public platform::ui::Button {
public:
    using platform::ui::Button::Button;
    void mouseDown(platform::ui::Event &event) override;
};

/*
 * ZQLinkLabelButton: a left-aligned label that acts as a button: only while enabled and
 * hovered it draws "bt_menu_pressed" (pressed) or "bt_menu_focused" behind its title; the
 * title is grey 200/255 when enabled, 104/255 when not.
 */
class VQ_API ZQLinkLabelButton : public ZQTrackedButton {
public:
    using ZQTrackedButton::ZQTrackedButton;
    void drawRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &dirty) override;
};

/*
 * ZQLinkLabelButton2: an underlined link with an optional image beside it (left with
 * image-left, else right) and the pointing-hand cursor over it. The title is drawn in
 * foreColor, which becomes white when first drawn unset.
 */
class VQ_API ZQLinkLabelButton2 : public platform::ui::Button {
public:
    using platform::ui::Button::Button;
    void resetCursorRects() override;
    void drawRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &dirty) override;
    const std::optional<platform::ui::Color> &foreColor() const { return foreColor_; }
    void setForeColor(std::optional<platform::ui::Color> color) { foreColor_ = std::move(color); }

private:
    std::optional<platform::ui::Color> foreColor_;
};

/*
 * ZQPopupButton: a pop-up button on the push button's skin ("sw_general_disabled",
 * "sw_general_focused" while hovered, else "sw_general_normal"), the selected item's title
 * cut at the tail in (x + 10, y, width - 40, height) and the "sb_down" arrow 22 points from
 * the right.
 */
class VQ_API ZQPopupButton : public platform::ui::PopUpButton {
public:
    using platform::ui::PopUpButton::PopUpButton;

    void updateTrackingAreas() override;
    void mouseEntered(platform::ui::Event &event) override;
    void mouseExited(platform::ui::Event &event) override;
    void drawRect(platform::ui::GraphicsContext &context, const platform::ui::Rect &dirty) override;
    bool isMouseEnter() const { return mouseEnter_; }

private:
    std::shared_ptr<platform::ui::TrackingArea> trackingArea_;
    bool mouseEnter_ = false;
};

/*
 * ZQPopUpButtonCell: a pop-up cell on a plain fill (bgColor, when set) with its white title
 * from 4 points in and the "sb_down" arrow 14 points from the right; its bezel is
 * "sw_general_normal" ("sw_general_disabled" when disabled) with the title 2 points below
 * the centre.
 */
class VQ_API ZQPopUpButtonCell : public platform::ui::PopUpButtonCell {
public:
    void drawWithFrame(platform::ui::GraphicsContext &context, const platform::ui::Rect &frame,
                       platform::ui::View &view) override;
    void drawBezelWithFrame(platform::ui::GraphicsContext &context, const platform::ui::Rect &frame,
                            platform::ui::View &view) override;
    const std::optional<platform::ui::Color> &bgColor() const { return bgColor_; }
    void setBgColor(std::optional<platform::ui::Color> color) { bgColor_ = std::move(color); }

private:
    std::optional<platform::ui::Color> bgColor_;
};

}  // namespace vq

#endif
