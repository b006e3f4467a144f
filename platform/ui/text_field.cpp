/*
 * text_field.cpp: text fields and their input methods.
 *
 *   Input methods     ScriptedInputContext (compose, commit, discardMarkedText)
 *   The cell          TextFieldCell::drawWithFrame
 *   The field         TextField: values, formatter, input context (currentInputClient);
 *                     insertText, setMarkedText, unmarkText, discardMarkedText,
 *                     replaceText; keyDown
 */
#include "platform/ui_application.h"
#include "platform/ui_controls.h"
#include "typed_keys.h"

namespace platform::ui {

namespace {

// The text without its last character (UTF-8).
std::string withoutLastCharacter(const std::string &text) {
    // Backspace works on whole UTF-8 characters, and empty text has none to drop.
    if (text.empty()) return text;
    // Starts at the last byte and steps back over continuation bytes (10xxxxxx) to the lead byte.
    // For "aé", bytes 61 C3 A9, end goes from 2 to 1 and "a" is left.
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

InputContext::~InputContext() = default;

// Drops the composition without inserting it. TextField::discardMarkedText calls this after
// clearing the cell, so it does not call back into the field.
void ScriptedInputContext::discardMarkedText() {
    composition_.clear();
    ++resets_;
}

// Keeps a copy of the composition for commit and shows it in the field as marked text. The field's
// value does not change yet.
void ScriptedInputContext::compose(const std::string &text) {
    composition_ = text;
    field_.setMarkedText(text);
}

void ScriptedInputContext::commit() {
    // The composition is taken out and cleared before the field is called, so the context is
    // already empty while insertText runs. The explicit clear is needed because a moved-from
    // string has no guaranteed content.
    std::string text = std::move(composition_);
    composition_.clear();
    field_.insertText(text);
}

void TextFieldCell::drawWithFrame(GraphicsContext &context, const Rect &frame, View &) {
    if (drawsBackground_) {
        context.fillRect(frame, backgroundColor_);
        // The half-unit inset puts a line of width 1 wholly inside the frame: for a frame from 0
        // to 100 the path runs from 0.5 to 99.5 and the line covers 0 to 100.
        context.strokeRect({frame.x + 0.5, frame.y + 0.5, frame.width - 1, frame.height - 1},
                           Color::gray(), 1);
    }
    TextAttributes attributes = titleAttributes(isEnabled() ? textColor_ : Color::gray());
    attributes.paragraphStyle->lineBreakMode = LineBreakMode::Clipping;
    // Leaves 2 units free at each side; max keeps a frame narrower than 4 from giving a negative
    // width.
    Rect inside{frame.x + 2, frame.y, std::max(0.0, frame.width - 4), frame.height};
    drawCenteredTitle(context, title(), inside, attributes);
    if (!markedText_.empty()) {
        // The marked text starts where the title ends. With frame.x 0, width 100 and a title 30
        // wide, inside is x 2, width 96, and the marked text gets x 32, width 66.
        double shift = title().empty() ? 0.0 : sizeWithAttributes(title(), attributes).width;
        TextAttributes marked = attributes;
        marked.underlineStyle = UnderlineStyle::Single;
        // The space after the title is already worked out, so the marked text must start at its
        // left edge whatever the field's alignment is.
        marked.paragraphStyle->alignment = TextAlignment::Left;
        Rect after{inside.x + shift, inside.y, std::max(0.0, inside.width - shift), inside.height};
        drawCenteredTitle(context, markedText_, after, marked);
    }
}

// A null cell is replaced by a default TextFieldCell, so the field starts with a cell in either
// case.
TextField::TextField(const Rect &frame, std::unique_ptr<TextFieldCell> cell)
    : Control(frame, cell ? std::move(cell) : std::make_unique<TextFieldCell>()) {}

TextField::~TextField() = default;

AttributedString TextField::attributedStringValue() const {
    AttributedString value;
    value.string = stringValue();
    value.attributes.font = font();
    value.attributes.foregroundColor = textCell().textColor();
    ParagraphStyle style;
    style.alignment = alignment();
    value.attributes.paragraphStyle = style;
    return value;
}

// Only the attributes that are present are applied; the others keep their current setting. The
// string goes straight to setTitle, so the formatter is not asked.
void TextField::setAttributedStringValue(const AttributedString &value) {
    if (value.attributes.font) cell().setFont(*value.attributes.font);
    if (value.attributes.foregroundColor)
        textCell().setTextColor(*value.attributes.foregroundColor);
    if (value.attributes.paragraphStyle)
        cell().setAlignment(value.attributes.paragraphStyle->alignment);
    setTitle(value.string);
}

void TextField::setFormatter(std::shared_ptr<const Formatter> formatter) {
    formatter_ = std::move(formatter);
}

// Makes the context on first use. Before the application has started there is no backend to ask,
// so a ScriptedInputContext serves; whichever is made stays in use until setInputContext replaces
// it.
InputContext &TextField::inputContext() {
    if (!inputContext_) {
        Application &application = Application::shared();
        inputContext_ = application.isStarted() ? application.backend().makeInputContext(*this)
                                                : std::make_unique<ScriptedInputContext>(*this);
    }
    return *inputContext_;
}

// Gives null when there is no key window or when its first responder is not a text field, so
// callers must check the result.
TextField *currentInputClient() {
    Window *key = Application::shared().keyWindow();
    if (key == nullptr) return nullptr;
    return dynamic_cast<TextField *>(key->firstResponder());
}

// Passing null drops the present context, and the next inputContext() call makes a new one.
void TextField::setInputContext(std::unique_ptr<InputContext> context) {
    inputContext_ = std::move(context);
}

// Edits from insertText and the delete key pass through here, so the formatter sees the whole
// proposed text next to the old one. It may refuse, substitute its own text or accept. Returns
// true only if the value changed: with "12" held and "12a" refused, the value stays "12" and the
// result is false.
bool TextField::replaceText(const std::string &proposed) {
    std::string original = stringValue();
    std::string taken = proposed;
    if (formatter_) {
        EditAnswer answer = formatter_->isPartialStringValid(proposed, original);
        if (answer.kind == EditAnswer::Kind::refuse) return false;
        if (answer.kind == EditAnswer::Kind::replace) taken = answer.replacement;
    }
    if (taken == original) return false;
    setTitle(std::move(taken));
    return true;
}

// Ends a composition and appends the text at the end of the value. Marked text is cleared first,
// so it disappears even when the text is empty or the formatter refuses it.
void TextField::insertText(const std::string &text) {
    if (hasMarkedText()) {
        textCell().setMarkedText({});
        setNeedsDisplay();
    }
    if (!text.empty()) replaceText(stringValue() + text);
}

void TextField::setMarkedText(const std::string &text) {
    textCell().setMarkedText(text);
    setNeedsDisplay();
}

// Turns the marked text into ordinary text. It is copied first because insertText clears it in the
// cell before appending.
void TextField::unmarkText() {
    if (!hasMarkedText()) return;
    std::string text = markedText();
    insertText(text);
}

void TextField::discardMarkedText() {
    textCell().setMarkedText({});
    setNeedsDisplay();
    // The context is told only if it already exists; discarding is no reason to create one.
    if (inputContext_) inputContext_->discardMarkedText();
}

void TextField::keyDown(Event &event) {
    if (!isEditable() || !isEnabled()) {
        Control::keyDown(event);
        return;
    }
    // The input context sees the key before the field does, so keys that belong to a composition
    // are not also typed or taken as commands.
    if (inputContext().handleEvent(event)) return;
    if (event.keyCode == KeyCode::kDelete) {
        // While text is marked, the delete key leaves the committed value alone, but the event
        // still counts as handled.
        if (!hasMarkedText()) replaceText(withoutLastCharacter(stringValue()));
        return;
    }
    if (event.keyCode == KeyCode::kReturn || event.keyCode == KeyCode::kKeypadEnter) {
        // The composition is committed before the action is sent, so the target reads the complete
        // value.
        unmarkText();
        sendAction(action(), target());
        return;
    }
    // Tab and Escape are never inserted; with other keys that type no text they go on to Control.
    if (event.keyCode != KeyCode::kTab && event.keyCode != KeyCode::kEscape && typesText(event)) {
        insertText(event.characters);
        return;
    }
    Control::keyDown(event);
}

// Both mouse methods are empty on purpose of effect: a click ends here and reaches neither
// Control's handling nor the next responder.
void TextField::mouseDown(Event &) {}

void TextField::mouseUp(Event &) {}

}  // namespace platform::ui
