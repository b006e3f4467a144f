/*
 * platform/ui_drawing.h: drawing of views on one cairo context, and images by name.
 *
 *   The context       GraphicsContext: fills and strokes of rectangles, rounded rectangles
 *                     and polygons; linear gradients at an angle; images from a source
 *                     rectangle into a destination; clipping; canvas()
 *   Recording         DrawOperation, DrawRecording
 *   Text              drawText, drawAttributedString (fonts and attributes: platform/ui_text.h)
 *   Images by name    imageNamed, nameOfImage, clearImageCache, missingImageNames
 *
 * A context draws in the user space its cairo context has (a view's flipped coordinates while
 * the view draws). With a recording attached it also notes each operation, with the rectangle
 * in its own coordinates and in the window's, so tests can check values that 8-bit pixels do
 * not show.
 */
#ifndef PLATFORM_UI_DRAWING_H
#define PLATFORM_UI_DRAWING_H

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/raster.h"
#include "platform/ui_text.h"
#include "platform/ui_types.h"

namespace platform::ui {

/* How a drawn image meets what is under it. */
enum class CompositingOperation { Copy, SourceOver };

/* One drawing operation, as a recording keeps it. */
struct DrawOperation {
    enum class Kind {
        FillRect,
        StrokeRect,
        FillRoundedRect,
        StrokeRoundedRect,
        FillPolygon,
        StrokePolygon,
        Gradient,
        Image,
        Clip,
        Text,
    };
    Kind kind = Kind::FillRect;
    Rect rect;        // in the drawing's own coordinates (polygons: their bounding box)
    Rect windowRect;  // the same in the window's (or the surface's) coordinates
    Color color;      // the fill or stroke colour; the start colour of a gradient
    Color endColor;   // the end colour of a gradient
    double lineWidth = 0.0;
    double angle = 0.0;     // gradients: degrees
    double fraction = 1.0;  // images: the opacity
    CompositingOperation operation = CompositingOperation::SourceOver;
    std::string imageName;  // images: the registered name, when the image is a named one
    std::string text;       // text: what was drawn, with its underline, line-break mode and
    UnderlineStyle underlineStyle = UnderlineStyle::None;  // alignment; `color` is its colour
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;
    TextAlignment alignment = TextAlignment::Natural;
};

using DrawRecording = std::vector<DrawOperation>;

class VQ_PLATFORM_API GraphicsContext {
public:
    /*
     * GraphicsContext: draws on the caller's cairo context (the caller keeps owning it; every
     * operation saves and restores its state but for clip, which narrows it). With a
     * recording, every operation is also appended to it.
     */
    explicit GraphicsContext(cairo_t *context, DrawRecording *recording = nullptr);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext &) = delete;
    GraphicsContext &operator=(const GraphicsContext &) = delete;

    cairo_t *cairo() const { return context_; }
    DrawRecording *recording() const { return recording_; }

    void fillRect(const Rect &rect, const Color &color);
    /* strokeRect: the outline centred on the rectangle's edge, lineWidth wide. */
    void strokeRect(const Rect &rect, const Color &color, double lineWidth);
    /* The rounded rectangles have elliptic corners of radii rx, ry (clamped to half a side). */
    void fillRoundedRect(const Rect &rect, double rx, double ry, const Color &color);
    void strokeRoundedRect(const Rect &rect, double rx, double ry, const Color &color,
                           double lineWidth);
    /* Polygons close their path; fewer than three points draw nothing. */
    void fillPolygon(const std::vector<Point> &points, const Color &color);
    void strokePolygon(const std::vector<Point> &points, const Color &color, double lineWidth);
    /*
     * fillGradient: fills the rectangle with a linear gradient from `from` to `to` along the
     * angle (degrees; 0 runs left to right, 90 top to bottom as the view is flipped), the
     * gradient line spanning the rectangle's extent along that direction.
     */
    void fillGradient(const Rect &rect, const Color &from, const Color &to, double angle);
    /*
     * drawImage: draws the part `from` of the image (its pixels, top row first) into `into`,
     * with the operation and the opacity `fraction`. An empty part or destination draws
     * nothing; the part is clipped to the image.
     */
    void drawImage(const raster::Image &image, const Rect &from, const Rect &into,
                   CompositingOperation operation, double fraction);
    /*
     * drawText: lays the text out in the rectangle's width by the attributes' paragraph style
     * (see platform/ui_text.h), from the rectangle's top left, and draws it clipped to the
     * rectangle in the foreground colour. An empty rectangle draws nothing.
     * drawAttributedString: the same for an attributed string.
     */
    void drawText(std::string_view text, const Rect &rect, const TextAttributes &attributes);
    void drawAttributedString(const AttributedString &string, const Rect &rect);
    /* clip: narrows the drawing to the rectangle (until the caller's state is restored). */
    void clip(const Rect &rect);
    void saveState();
    void restoreState();

    /*
     * canvas: the raster canvas over the same cairo context, for code that draws through
     * platform::raster (ZQImage's nine-part drawing). It draws in the same user space.
     */
    raster::Canvas &canvas();

    /* toWindow: a rectangle of the current user space in the context's device space. */
    Rect toWindow(const Rect &rect) const;

private:
    void record(DrawOperation operation);

    cairo_t *context_;
    DrawRecording *recording_;
    std::unique_ptr<raster::Canvas> canvas_;
};

/*
 * imageNamed: the image registered under the name with platform::app::registerImage, decoded
 * once per registered entry (a replaced entry is decoded again); null when the name is not
 * registered or its bytes are no image.
 */
VQ_PLATFORM_API std::shared_ptr<const raster::Image> imageNamed(std::string_view name);

/* nameOfImage: the name an image given by imageNamed was found under; empty for others. */
VQ_PLATFORM_API std::string nameOfImage(const raster::Image *image);

/* clearImageCache: forgets the decoded images (and the names found missing). */
VQ_PLATFORM_API void clearImageCache();

/* missingImageNames: the names imageNamed was asked for and found no image under, sorted. */
VQ_PLATFORM_API std::vector<std::string> missingImageNames();

}  // namespace platform::ui

#endif
