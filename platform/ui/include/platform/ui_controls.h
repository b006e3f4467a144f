/*
 * platform/ui_controls.h: the layer's controls.
 *
 *   Actions           ActionTarget
 *   Cells             Cell: title, font, alignment, enabled, state, image, highlighted;
 *                     drawWithFrame
 *   Controls          Control: target and action, sendAction, the cell's values
 *   Buttons           ButtonType, ImagePosition, ButtonCell, Button (tracks the mouse while
 *                     its button is down and sends its action when released inside)
 *   Pop-up buttons    MenuItem, PopUpButtonCell, PopUpButton (its menu is shown by the backend)
 *   Text fields       InputContext, ScriptedInputContext, TextFieldCell, TextField
 *   Image views       ImageView
 *
 * Controls are views: used on the main thread only.
 */
#ifndef PLATFORM_UI_CONTROLS_H
#define PLATFORM_UI_CONTROLS_H

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/raster.h"
#include "platform/ui/formatter.h"
#include "platform/ui_drawing.h"
#include "platform/ui_text.h"
#include "platform/ui_view.h"

namespace platform::ui {

class Control;

/*
 * ActionTarget: an object that performs actions by name (the platform's target and action).
 * performAction answers whether it knows the action.
 */
class VQ_PLATFORM_API ActionTarget {
public:
    virtual ~ActionTarget();
    virtual bool performAction(const std::string &action, Control *sender) = 0;
};

/* The states of a control, numbered as the platform numbers them. */
enum class ControlState { Mixed = -1, Off = 0, On = 1 };

/* Where a button's image sits beside its title, numbered as the platform numbers them. */
enum class ImagePosition {
    NoImage = 0,
    ImageOnly = 1,
    ImageLeft = 2,
    ImageRight = 3,
    ImageBelow = 4,
    ImageAbove = 5,
    ImageOverlaps = 6,
};

using ImageHold = std::shared_ptr<const raster::Image>;

/*
 * Cell: what a control shows and how it draws it. The control owns its cell; the cell knows
 * the control it draws for (controlView) without holding it.
 */
class VQ_PLATFORM_API Cell {
public:
    virtual ~Cell();

    const std::string &title() const { return title_; }
    virtual void setTitle(std::string title) { title_ = std::move(title); }
    /* font: the cell's font, the default font unless set. */
    const Font &font() const { return font_; }
    void setFont(const Font &font) { font_ = font; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    ControlState state() const { return state_; }
    void setState(ControlState state) { state_ = state; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    const ImageHold &image() const { return image_; }
    void setImage(ImageHold image) { image_ = std::move(image); }

    View *controlView() const { return controlView_; }
    void setControlView(View *view) { controlView_ = view; }

    /* drawWithFrame: draws the cell into the frame of the view (its coordinates). */
    virtual void drawWithFrame(GraphicsContext &context, const Rect &frame, View &view);

protected:
    /* titleAttributes: the title's font and alignment, in the colour given. */
    TextAttributes titleAttributes(const Color &color) const;

private:
    std::string title_;
    Font font_ = defaultFont();
    TextAlignment alignment_ = TextAlignment::Natural;
    bool enabled_ = true;
    ControlState state_ = ControlState::Off;
    bool highlighted_ = false;
    ImageHold image_;
    View *controlView_ = nullptr;
};

/*
 * Control: a view with a cell, a target and an action. Its title, font, alignment, enabled
 * state, state and image are its cell's; setting one redraws the control. Drawing is the
 * cell's drawWithFrame over the bounds.
 */
class VQ_PLATFORM_API Control : public View {
public:
    explicit Control(const Rect &frame = {}, std::unique_ptr<Cell> cell = nullptr);
    ~Control() override;

    Cell &cell() const { return *cell_; }
    /* setCell: the control draws through the new cell, which takes the old one's values. */
    void setCell(std::unique_ptr<Cell> cell);

    /* The target is not held: the control forgets it when it goes away. */
    ActionTarget *target() const;
    void setTarget(const std::shared_ptr<ActionTarget> &target) { target_ = target; }
    const std::string &action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }

    /*
     * sendAction: sends the action to the target: true when both are there and the target
     * performs it. An empty action or an absent target sends nothing.
     */
    bool sendAction(const std::string &action, ActionTarget *target);

    bool isEnabled() const { return cell_->isEnabled(); }
    virtual void setEnabled(bool enabled);
    const std::string &title() const { return cell_->title(); }
    virtual void setTitle(std::string title);
    const Font &font() const { return cell_->font(); }
    void setFont(const Font &font);
    TextAlignment alignment() const { return cell_->alignment(); }
    void setAlignment(TextAlignment alignment);
    ControlState state() const { return cell_->state(); }
    void setState(ControlState state);
    const ImageHold &image() const { return cell_->image(); }
    void setImage(ImageHold image);

    void drawRect(GraphicsContext &context, const Rect &dirty) override;

private:
    std::unique_ptr<Cell> cell_;
    std::weak_ptr<ActionTarget> target_;
    std::string action_;
};

/* Button types, as the platform numbers the two the suite uses. */
enum class ButtonType { MomentaryPush = 7, Switch = 3 };

/*
 * ButtonCell: a push button (a grey rounded bezel, darker while highlighted, the title
 * centred) or a check box (a box, ticked when on, with the title to its right). The image,
 * when there is one, is drawn at its own size by the image position (centred for image-only
 * and overlapping), the title beside it; the alternate image shows while highlighted.
 */
class VQ_PLATFORM_API ButtonCell : public Cell {
public:
    ButtonCell();

    ButtonType buttonType() const { return buttonType_; }
    void setButtonType(ButtonType type) { buttonType_ = type; }
    const ImageHold &alternateImage() const { return alternateImage_; }
    void setAlternateImage(ImageHold image) { alternateImage_ = std::move(image); }
    ImagePosition imagePosition() const { return imagePosition_; }
    void setImagePosition(ImagePosition position) { imagePosition_ = position; }
    /* isBordered: whether the bezel is drawn (true unless set). */
    bool isBordered() const { return bordered_; }
    void setBordered(bool bordered) { bordered_ = bordered; }

    void drawWithFrame(GraphicsContext &context, const Rect &frame, View &view) override;
    /* drawBezelWithFrame: the push button's bezel (or the check box's box). */
    virtual void drawBezelWithFrame(GraphicsContext &context, const Rect &frame, View &view);
    /* drawInteriorWithFrame: the image and the title. */
    virtual void drawInteriorWithFrame(GraphicsContext &context, const Rect &frame, View &view);

private:
    ButtonType buttonType_ = ButtonType::MomentaryPush;
    ImageHold alternateImage_;
    ImagePosition imagePosition_ = ImagePosition::NoImage;
    bool bordered_ = true;
};

/*
 * Button: a control with a ButtonCell. On a mouse down (when enabled) it highlights and
 * follows the mouse in a nested run loop (Window::trackMouse) until the button is released,
 * highlighted while the mouse is inside; released inside, a check box turns its state over
 * and the action is sent to the target. So mouseDown returns after the release.
 */
class VQ_PLATFORM_API Button : public Control {
public:
    explicit Button(const Rect &frame = {}, std::unique_ptr<ButtonCell> cell = nullptr);

    ButtonCell &buttonCell() const { return static_cast<ButtonCell &>(cell()); }
    void setButtonType(ButtonType type);
    const ImageHold &alternateImage() const { return buttonCell().alternateImage(); }
    void setAlternateImage(ImageHold image);
    ImagePosition imagePosition() const { return buttonCell().imagePosition(); }
    void setImagePosition(ImagePosition position);
    bool isHighlighted() const { return cell().isHighlighted(); }
    void highlight(bool highlighted);

    void mouseDown(Event &event) override;
};

/* MenuItem: one entry of a pop-up button's menu. */
struct MenuItem {
    std::string title;
    bool enabled = true;
};

/*
 * PopUpButtonCell: the cell of a pop-up button: its menu and selected item. It draws like a
 * push button with the selected item's title (left-aligned, cut at the tail) and a small
 * arrow at the right.
 */
class VQ_PLATFORM_API PopUpButtonCell : public ButtonCell {
public:
    const std::vector<MenuItem> &itemArray() const { return items_; }
    void addItemWithTitle(std::string title);
    void removeAllItems();
    /* indexOfSelectedItem: -1 when there is none. */
    int indexOfSelectedItem() const { return selected_; }
    void selectItemAtIndex(int index);
    /* titleOfSelectedItem: empty when none is selected. */
    std::string titleOfSelectedItem() const;

    void drawWithFrame(GraphicsContext &context, const Rect &frame, View &view) override;

private:
    std::vector<MenuItem> items_;
    int selected_ = -1;
};

/*
 * PopUpButton: a button that shows its menu on a mouse down (through the backend: a GTK menu
 * in the GTK backend, the test's chooser offscreen). Choosing an item selects it, makes its
 * title the button's and sends the action.
 */
class VQ_PLATFORM_API PopUpButton : public Button {
public:
    explicit PopUpButton(const Rect &frame = {}, std::unique_ptr<PopUpButtonCell> cell = nullptr);

    PopUpButtonCell &popUpCell() const { return static_cast<PopUpButtonCell &>(cell()); }
    const std::vector<MenuItem> &itemArray() const { return popUpCell().itemArray(); }
    void addItemWithTitle(std::string title);
    void removeAllItems();
    int indexOfSelectedItem() const { return popUpCell().indexOfSelectedItem(); }
    void selectItemAtIndex(int index);
    std::string titleOfSelectedItem() const { return popUpCell().titleOfSelectedItem(); }

    void mouseDown(Event &event) override;
};

class TextField;

/*
 * InputContext: an input method serving one text field: it sees each key down first and
 * composes text, which it reports to the field as marked text (setMarkedText) and commits
 * (insertText). The GTK backend's is GTK's input method context; offscreen a scripted one.
 */
class VQ_PLATFORM_API InputContext {
public:
    virtual ~InputContext();
    /* handleEvent: true when the input method took the key. */
    virtual bool handleEvent(const Event &event) = 0;
    /* discardMarkedText: the composition is dropped and the input method reset. */
    virtual void discardMarkedText() = 0;
};

/*
 * ScriptedInputContext: an input method driven by the caller: compose shows marked text in
 * the field, commit inserts the composition; keys are not taken.
 */
class VQ_PLATFORM_API ScriptedInputContext : public InputContext {
public:
    explicit ScriptedInputContext(TextField &field) : field_(field) {}
    bool handleEvent(const Event &) override { return false; }
    void discardMarkedText() override;
    void compose(const std::string &text);
    void commit();
    const std::string &composition() const { return composition_; }
    int resets() const { return resets_; }

private:
    TextField &field_;
    std::string composition_;
    int resets_ = 0;
};

/*
 * TextFieldCell: a text field's cell: its text, editable, its formatter, its text colour and
 * its background colour (white unless set). It draws a box of the background colour with a
 * grey border (when it draws its background) and the text (with marked text underlined after
 * it) from 2 points in.
 */
class VQ_PLATFORM_API TextFieldCell : public Cell {
public:
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    const Color &textColor() const { return textColor_; }
    void setTextColor(const Color &color) { textColor_ = color; }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool draws) { drawsBackground_ = draws; }
    const Color &backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color &color) { backgroundColor_ = color; }
    const std::string &markedText() const { return markedText_; }
    void setMarkedText(std::string text) { markedText_ = std::move(text); }

    void drawWithFrame(GraphicsContext &context, const Rect &frame, View &view) override;

private:
    bool editable_ = true;
    bool drawsBackground_ = true;
    Color textColor_ = Color::black();
    Color backgroundColor_ = Color::white();
    std::string markedText_;
};

/*
 * TextField: a control showing one line of text (its title is its string value), editable
 * when asked. Typing goes through the field's input context first; typed text is inserted at
 * the end, Delete removes the last character. Every edit of the committed text is offered to
 * the formatter, when there is one: accepted, refused (the text stays) or replaced by the
 * formatter's text. Marked text is shown while a composition runs and checked only when it is
 * committed.
 */
class VQ_PLATFORM_API TextField : public Control {
public:
    explicit TextField(const Rect &frame = {}, std::unique_ptr<TextFieldCell> cell = nullptr);
    ~TextField() override;

    TextFieldCell &textCell() const { return static_cast<TextFieldCell &>(cell()); }

    const std::string &stringValue() const { return title(); }
    void setStringValue(std::string value) { setTitle(std::move(value)); }
    /* attributedStringValue: the text with the field's font, text colour and alignment. */
    AttributedString attributedStringValue() const;
    void setAttributedStringValue(const AttributedString &value);

    bool isEditable() const { return textCell().isEditable(); }
    void setEditable(bool editable) { textCell().setEditable(editable); }

    const std::shared_ptr<const Formatter> &formatter() const { return formatter_; }
    void setFormatter(std::shared_ptr<const Formatter> formatter);

    /* inputContext: the field's input method, made by the backend when first asked. */
    InputContext &inputContext();
    void setInputContext(std::unique_ptr<InputContext> context);

    /* The input method's side. */
    void insertText(const std::string &text);
    void setMarkedText(const std::string &text);
    bool hasMarkedText() const { return !textCell().markedText().empty(); }
    const std::string &markedText() const { return textCell().markedText(); }
    /* unmarkText: the marked text is kept: committed as if inserted. */
    void unmarkText();
    /* discardMarkedText: the marked text is dropped and the input method reset. */
    void discardMarkedText();

    /*
     * replaceText: the whole committed text becomes the proposed one, if the formatter
     * accepts it; true when the text changed.
     */
    bool replaceText(const std::string &proposed);

    bool acceptsFirstResponder() override { return isEditable() && isEnabled(); }
    void keyDown(Event &event) override;
    void mouseDown(Event &event) override;
    void mouseUp(Event &event) override;

private:
    std::shared_ptr<const Formatter> formatter_;
    std::unique_ptr<InputContext> inputContext_;
};

/*
 * currentInputClient: the text field whose input method is the current one: the key window's
 * first responder when it is a text field; null otherwise.
 */
VQ_PLATFORM_API TextField *currentInputClient();

/* Image scaling of an image view, as the platform numbers the ones used. */
enum class ImageScaling { ProportionallyDown = 0, AxesIndependently = 1, None = 2 };

/*
 * ImageView: shows an image, centred, shrunk to fit with its proportions kept unless scaled
 * otherwise.
 */
class VQ_PLATFORM_API ImageView : public View {
public:
    using View::View;

    const ImageHold &image() const { return image_; }
    /* setImage: shows the image (absent: nothing) from the next drawing. */
    void setImage(ImageHold image);
    ImageScaling imageScaling() const { return scaling_; }
    void setImageScaling(ImageScaling scaling) { scaling_ = scaling; }

    void drawRect(GraphicsContext &context, const Rect &dirty) override;

private:
    ImageHold image_;
    ImageScaling scaling_ = ImageScaling::ProportionallyDown;
};

/* drawTitle: draws one line of text vertically centred in the rectangle, which keeps its
 * height: its top moves down by half of the rectangle's height less the text's. */
VQ_PLATFORM_API void drawCenteredTitle(GraphicsContext &context, const std::string &title,
                                       const Rect &rect, const TextAttributes &attributes);

/* drawImagePlainly: the whole image, scaled into the rectangle, drawn over what is there. */
VQ_PLATFORM_API void drawImagePlainly(GraphicsContext &context, const raster::Image &image,
                                      const Rect &into);

}  // namespace platform::ui

#endif
