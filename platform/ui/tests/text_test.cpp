// Text of the ui layer: the default font, measuring, and drawing with its recording.
#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ui.h"

namespace {

namespace ui = platform::ui;

// The test fonts (DejaVu and IPA Gothic, fixed hinting) for the whole process, before the
// first text is laid out.
class FontEnvironment : public testing::Environment {
public:
    void SetUp() override { setenv("FONTCONFIG_FILE", VQ_TEST_FONTS_CONF, 1); }
};
const testing::Environment *const fontEnvironment =
    testing::AddGlobalTestEnvironment(new FontEnvironment);

// A white surface to draw on, read back pixel by pixel.
class Surface {
public:
    Surface(int width, int height)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          cairo_(cairo_create(surface_)) {
        cairo_set_source_rgb(cairo_, 1, 1, 1);
        cairo_paint(cairo_);
    }
    ~Surface() {
        cairo_destroy(cairo_);
        cairo_surface_destroy(surface_);
    }
    cairo_t *cairo() const { return cairo_; }
    // Whether the pixel is not white.
    bool inked(int x, int y) {
        cairo_surface_flush(surface_);
        auto *row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<uint32_t *>(row)[x] != 0xFFFFFFFFu;
    }
    // The bounding box of the inked pixels; empty when none.
    ui::Rect ink() {
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
        for (int y = 0; y < cairo_image_surface_get_height(surface_); ++y) {
            for (int x = 0; x < cairo_image_surface_get_width(surface_); ++x) {
                if (!inked(x, y)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0) return {};
        return {double(left), double(top), double(right - left + 1), double(bottom - top + 1)};
    }

private:
    cairo_surface_t *surface_;
    cairo_t *cairo_;
};

ui::TextAttributes withFont(const ui::Font &font) {
    ui::TextAttributes attributes;
    attributes.font = font;
    return attributes;
}

ui::TextAttributes withStyle(ui::TextAlignment alignment, ui::LineBreakMode mode) {
    ui::TextAttributes attributes;
    attributes.paragraphStyle = ui::ParagraphStyle{alignment, mode};
    return attributes;
}

TEST(Text, DefaultFontIsASetting) {
    ui::Font initial = ui::defaultFont();
    EXPECT_EQ(initial.family, "DejaVu Sans, IPAGothic");
    EXPECT_EQ(initial.pointSize, 13.0);
    ui::setDefaultFont({"DejaVu Sans", 20.0});
    EXPECT_GT(ui::sizeWithAttributes("Name", {}).height,
              ui::sizeWithAttributes("Name", withFont({"DejaVu Sans", 13.0})).height);
    ui::setDefaultFont(initial);
}

TEST(Text, MeasuresInPointsOfTheFont) {
    // IPA Gothic's kana are one em wide: one point of the font is one point of the view.
    ui::Size kana = ui::sizeWithAttributes("あいう", {});
    EXPECT_NEAR(kana.width, 39.0, 0.5);
    ui::Size small = ui::sizeWithAttributes("Card", {});
    ui::Size large = ui::sizeWithAttributes("Card", withFont({"DejaVu Sans", 26.0}));
    EXPECT_NEAR(large.width, 2.0 * small.width, 0.5);
    EXPECT_NEAR(large.height, 2.0 * small.height, 1.0);
    EXPECT_GT(small.height, 13.0);
    EXPECT_LT(small.height, 20.0);
    // An empty text is one line high and takes no width.
    ui::Size empty = ui::sizeWithAttributes("", {});
    EXPECT_EQ(empty.width, 0.0);
    EXPECT_NEAR(empty.height, small.height, 0.5);
}

TEST(Text, DrawingIsClippedToItsRectangleAndRecorded) {
    Surface surface(200, 60);
    ui::DrawRecording recording;
    ui::GraphicsContext context(surface.cairo(), &recording);
    ui::TextAttributes attributes = withStyle(ui::TextAlignment::Left, ui::LineBreakMode::Clipping);
    attributes.foregroundColor = ui::Color::deviceRGB(1, 0, 0, 1);
    attributes.underlineStyle = ui::UnderlineStyle::Single;
    ui::Rect rect{20, 10, 40, 30};
    context.drawText("A long line of text that does not fit", rect, attributes);
    ui::Rect ink = surface.ink();
    EXPECT_GE(ink.x, rect.x);
    EXPECT_GE(ink.y, rect.y);
    EXPECT_LE(ink.x + ink.width, rect.x + rect.width);
    EXPECT_LE(ink.y + ink.height, rect.y + rect.height);
    EXPECT_GT(ink.width, 30.0);  // clipped, not wrapped: the first line fills the width
    ASSERT_EQ(recording.size(), 1u);
    const ui::DrawOperation &drawn = recording[0];
    EXPECT_EQ(drawn.kind, ui::DrawOperation::Kind::Text);
    EXPECT_EQ(drawn.text, "A long line of text that does not fit");
    EXPECT_EQ(drawn.rect.x, 20.0);
    EXPECT_EQ(drawn.rect.width, 40.0);
    EXPECT_EQ(drawn.color, ui::Color::deviceRGB(1, 0, 0, 1));
    EXPECT_EQ(drawn.underlineStyle, ui::UnderlineStyle::Single);
    EXPECT_EQ(int(drawn.lineBreakMode), 2);
}

TEST(Text, AlignmentAndTruncation) {
    struct Case {
        ui::TextAlignment alignment;
        ui::LineBreakMode mode;
        const char *text;
    };
    // A rectangle of 100 points: short text aligned within it; long text truncated at its tail
    // stays on one line, inside the rectangle.
    const Case cases[] = {
        {ui::TextAlignment::Left, ui::LineBreakMode::Clipping, "Mi"},
        {ui::TextAlignment::Center, ui::LineBreakMode::Clipping, "Mi"},
        {ui::TextAlignment::Right, ui::LineBreakMode::Clipping, "Mi"},
        {ui::TextAlignment::Center, ui::LineBreakMode::TruncatingTail, "Mi"},
        {ui::TextAlignment::Left, ui::LineBreakMode::TruncatingTail,
         "Business cards of the whole department"},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.text + std::string(" ") + std::to_string(int(entry.alignment)) + " " +
                     std::to_string(int(entry.mode)));
        Surface surface(140, 60);
        ui::GraphicsContext context(surface.cairo());
        ui::Rect rect{20, 10, 100, 40};
        ui::TextAttributes attributes = withStyle(entry.alignment, entry.mode);
        context.drawText(entry.text, rect, attributes);
        ui::Rect ink = surface.ink();
        double lineHeight = ui::sizeWithAttributes(entry.text, attributes).height;
        ASSERT_GT(ink.width, 0.0);
        EXPECT_LE(ink.y + ink.height, rect.y + lineHeight + 1.0);  // one line
        double left = ink.x - rect.x, right = rect.x + rect.width - (ink.x + ink.width);
        EXPECT_GE(left, 0.0);
        EXPECT_GE(right, 0.0);
        if (entry.alignment == ui::TextAlignment::Left) {
            EXPECT_LT(left, 3.0);
        } else if (entry.alignment == ui::TextAlignment::Right) {
            EXPECT_LT(right, 3.0);
        } else {
            EXPECT_NEAR(left, right, 3.0);
        }
    }
}

}  // namespace
