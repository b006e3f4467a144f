/*
 * platform/ui_label.h: a label of several lines and a spinning progress indicator.
 *
 *   Labels            Label: text wrapped at words within the width, heightForWidth,
 *                     sizeToFitWidth
 *   Progress          ProgressIndicator: a spinning wheel turned by a run-loop timer
 *
 * Views: used on the main thread only.
 */
#ifndef PLATFORM_UI_LABEL_H
#define PLATFORM_UI_LABEL_H

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/export.h"
#include "platform/ui_text.h"
#include "platform/ui_view.h"

namespace platform::ui {

/*
 * Label: a text that is read, not edited: laid out from the top left of the bounds, wrapped
 * at word ends (a word longer than the width breaks between characters) and cut at the
 * bottom; "\n" starts a new line. Without a background colour only the text is drawn.
 */
class VQ_PLATFORM_API Label : public View {
public:
    using View::View;

    const std::string &stringValue() const { return text_; }
    /* setStringValue: shows the text from the next drawing. */
    void setStringValue(std::string text);
    const Font &font() const { return font_; }
    void setFont(const Font &font);
    const Color &textColor() const { return textColor_; }
    void setTextColor(const Color &color);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);
    const std::optional<Color> &backgroundColor() const { return background_; }
    void setBackgroundColor(std::optional<Color> color);

    /* attributes: the font, colour and alignment the text is drawn with (word wrapping). */
    TextAttributes attributes() const;
    /* heightForWidth: the height the text takes wrapped in that width. */
    double heightForWidth(double width) const;
    /* sizeToFitWidth: keeps the width and takes the height the wrapped text needs. */
    void sizeToFitWidth();

    void drawRect(GraphicsContext &context, const Rect &dirty) override;

private:
    std::string text_;
    Font font_ = defaultFont();
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    std::optional<Color> background_;
};

/*
 * ProgressIndicator: a spinning wheel of twelve spokes, the brightest at the current step.
 * startAnimation adds a repeating timer of the application (every animationInterval) that
 * moves the step on and redraws; stopAnimation cancels it. While stopped, and when
 * displayedWhenStopped is false, nothing is drawn. The timer is cancelled when the view goes.
 */
class VQ_PLATFORM_API ProgressIndicator : public View {
public:
    static constexpr int kSpokes = 12;

    using View::View;
    ~ProgressIndicator() override;

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return timer_ != 0; }
    /* step: the brightest spoke, 0 to kSpokes - 1; it moves on by one at each tick. */
    int step() const { return step_; }
    /* animationInterval: milliseconds between two steps (83 unless set). */
    int animationInterval() const { return interval_; }
    void setAnimationInterval(int milliseconds) { interval_ = milliseconds; }
    bool isDisplayedWhenStopped() const { return displayedWhenStopped_; }
    void setDisplayedWhenStopped(bool displayed);
    const Color &color() const { return color_; }
    void setColor(const Color &color) { color_ = color; }

    void drawRect(GraphicsContext &context, const Rect &dirty) override;

private:
    uint64_t timer_ = 0;
    int step_ = 0;
    int interval_ = 83;
    bool displayedWhenStopped_ = false;
    Color color_ = Color::white();
};

}  // namespace platform::ui

#endif
