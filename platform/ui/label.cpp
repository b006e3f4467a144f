/*
 * label.cpp: labels of several lines and the spinning progress indicator.
 *
 *   Labels            Label: values, heightForWidth, sizeToFitWidth, drawRect
 *   Progress          ProgressIndicator: startAnimation, stopAnimation, drawRect
 */
#include <cmath>

#include "platform/ui_application.h"
#include "platform/ui_label.h"

namespace platform::ui {

// Stores a label's text and style and draws it word-wrapped, and turns a spinner's highlighted
// spoke with a repeating timer. The setters only store a value and ask for a redraw. Measuring and
// drawing share one set of attributes, so a computed height uses the same font and wrapping as the
// drawn text. The spinner's timer id doubles as its running flag, with 0 meaning stopped.
void Label::setStringValue(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const Font &font) {
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color &color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setBackgroundColor(std::optional<Color> color) {
    background_ = std::move(color);
    setNeedsDisplay();
}

TextAttributes Label::attributes() const {
    TextAttributes attributes;
    attributes.font = font_;
    attributes.foregroundColor = textColor_;
    attributes.paragraphStyle = ParagraphStyle{alignment_, LineBreakMode::WordWrapping};
    return attributes;
}

double Label::heightForWidth(double width) const {
    // Rounded up so that the last line keeps its full height: 33.2 gives 34.
    return std::ceil(sizeWithAttributesInWidth(text_, attributes(), width).height);
}

// Changes the height only. The setters do not call this, so a new text or font needs another call.
void Label::sizeToFitWidth() {
    Rect frame = this->frame();
    frame.height = heightForWidth(frame.width);
    setFrame(frame);
}

void Label::drawRect(GraphicsContext &context, const Rect &dirty) {
    // Only the dirty part is filled, but text is laid out in the full bounds, so wrapping does not
    // depend on the damage.
    if (background_) context.fillRect(dirty, *background_);
    context.drawText(text_, bounds(), attributes());
}

ProgressIndicator::~ProgressIndicator() {
    // The timer's callback holds a bare this, so it must not outlive the indicator.
    if (timer_ != 0) Application::shared().cancelTimer(timer_);
}

void ProgressIndicator::startAnimation() {
    // A second timer would overwrite the first one's id, which could then no longer be cancelled.
    if (timer_ != 0) return;
    timer_ = Application::shared().addTimer(std::chrono::milliseconds(interval_), true, [this] {
        step_ = (step_ + 1) % kSpokes;
        setNeedsDisplay();
    });
    setNeedsDisplay();
}

void ProgressIndicator::stopAnimation() {
    if (timer_ == 0) return;
    Application::shared().cancelTimer(timer_);
    // Without the reset, startAnimation would return at once. The step is kept, so a restart goes
    // on from the same spoke.
    timer_ = 0;
    setNeedsDisplay();
}

void ProgressIndicator::setDisplayedWhenStopped(bool displayed) {
    displayedWhenStopped_ = displayed;
    setNeedsDisplay();
}

void ProgressIndicator::drawRect(GraphicsContext &context, const Rect &) {
    if (!isAnimating() && !displayedWhenStopped_) return;
    const Rect &b = bounds();
    const double cx = b.x + b.width / 2, cy = b.y + b.height / 2;
    const double radius = std::min(b.width, b.height) / 2;
    const double inner = radius * 0.45, half = std::max(1.0, radius * 0.09);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The spoke at the step is the brightest; those behind it fade.
        const int behind = (step_ - spoke + kSpokes) % kSpokes;
        Color color = color_;
        color.kind = Color::Kind::DeviceRGB;
        // Three spokes behind gives 0.79 of the alpha. At 15 behind the factor would be negative,
        // which limits kSpokes to 15.
        color.alpha = color_.alpha * (1.0 - behind * 0.07);
        // The quarter turn back points spoke 0 towards smaller y.
        const double angle = spoke * 2 * M_PI / kSpokes - M_PI / 2;
        const double c = std::cos(angle), s = std::sin(angle);
        auto at = [&](double along, double across) {
            return Point{cx + c * along - s * across, cy + s * along + c * across};
        };
        context.fillPolygon(
            {at(inner, -half), at(radius, -half), at(radius, half), at(inner, half)}, color);
    }
}

}  // namespace platform::ui
