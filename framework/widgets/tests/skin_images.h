// Skin images made by the widgets' tests: each named image a solid colour with four distinct
// 8-point corners, so the pixels show which image was drawn and where its nine parts went;
// a surface to draw cells and views into directly; and a target that notes the actions the
// controls send.
#ifndef VQ_SKIN_IMAGES_H
#define VQ_SKIN_IMAGES_H

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/raster.h"
#include "platform/raster_codecs.h"
#include "platform/ui.h"

namespace vqtest {

using Pixel = platform::raster::Pixel;

// An action target that notes the name of every action sent to it.
struct ActionLog : platform::ui::ActionTarget {
    std::vector<std::string> log;
    bool performAction(const std::string &action, platform::ui::Control *) override {
        log.push_back(action);
        return true;
    }
};

inline const std::vector<std::string> kSkinNames = {"sw_general_normal",
                                                    "sw_general_focused",
                                                    "sw_general_pressed",
                                                    "sw_general_disabled",
                                                    "bt_menu_focused",
                                                    "bt_menu_pressed",
                                                    "sb_down"};

// A window's own background (white 0.93) as drawn.
inline constexpr Pixel kWindowBackground{238, 238, 238, 255};

enum class Part { Middle, TopLeft, TopRight, BottomLeft, BottomRight };

// The colour of a part of the named image: the middle (0, 30 i, 255), the corners (255, 30 i,
// 0 / 64 / 128 / 192), i being the name's place in kSkinNames counted from 1.
inline Pixel skinColor(const std::string &name, Part part) {
    uint8_t i = 0;
    for (size_t k = 0; k < kSkinNames.size(); ++k) {
        if (kSkinNames[k] == name) i = uint8_t(30 * (k + 1));
    }
    switch (part) {
        case Part::Middle:
            return {0, i, 255, 255};
        case Part::TopLeft:
            return {255, i, 0, 255};
        case Part::TopRight:
            return {255, i, 64, 255};
        case Part::BottomLeft:
            return {255, i, 128, 255};
        case Part::BottomRight:
            return {255, i, 192, 255};
    }
    return {};
}

// A solid image of the colour, side x side.
inline std::shared_ptr<platform::raster::Image> solidImage(Pixel color, int width, int height) {
    auto image = std::make_shared<platform::raster::Image>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image->setPixel(x, y, color);
    }
    return image;
}

// A 24 x 24 image of the part colours: its middle, and four 8-point corners.
inline platform::raster::Image partsImage(const std::function<Pixel(Part)> &colorOf) {
    platform::raster::Image image = *solidImage(colorOf(Part::Middle), 24, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            bool left = x < 8, right = x >= 16, top = y < 8, bottom = y >= 16;
            if (top && left) image.setPixel(x, y, colorOf(Part::TopLeft));
            if (top && right) image.setPixel(x, y, colorOf(Part::TopRight));
            if (bottom && left) image.setPixel(x, y, colorOf(Part::BottomLeft));
            if (bottom && right) image.setPixel(x, y, colorOf(Part::BottomRight));
        }
    }
    return image;
}

// The named image at 24 x 24 ("sb_down" at 12 x 8, one colour).
inline platform::raster::Image skinImage(const std::string &name) {
    if (name == "sb_down") return *solidImage(skinColor(name, Part::Middle), 12, 8);
    return partsImage([&](Part part) { return skinColor(name, part); });
}

// Registers every skin image but those left out.
inline void registerSkin(const std::vector<std::string> &leftOut = {}) {
    platform::app::clearImages();
    platform::ui::clearImageCache();
    for (const std::string &name : kSkinNames) {
        if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end()) continue;
        platform::app::registerImage(name, *platform::raster::encodePng(skinImage(name)));
    }
}

// Whether the rectangle (x, y, w, h) of the picture shows an image of the part colours in nine
// parts: its corners' colours `inset` points in from each corner and its middle colour at the
// centre.
inline testing::AssertionResult showsParts(const platform::raster::Image &picture,
                                           const std::string &name,
                                           const std::function<Pixel(Part)> &colorOf, double x,
                                           double y, double w, double h, double inset) {
    struct Probe {
        double px, py;
        Part part;
    };
    const Probe probes[] = {{x + w / 2, y + h / 2, Part::Middle},
                            {x + inset, y + inset, Part::TopLeft},
                            {x + w - 1 - inset, y + inset, Part::TopRight},
                            {x + inset, y + h - 1 - inset, Part::BottomLeft},
                            {x + w - 1 - inset, y + h - 1 - inset, Part::BottomRight}};
    for (const Probe &probe : probes) {
        Pixel seen = picture.pixel(int(probe.px), int(probe.py));
        Pixel wanted = colorOf(probe.part);
        if (seen != wanted) {
            return testing::AssertionFailure()
                   << name << ": at (" << probe.px << ", " << probe.py << ") " << int(seen[0])
                   << "," << int(seen[1]) << "," << int(seen[2]) << " instead of " << int(wanted[0])
                   << "," << int(wanted[1]) << "," << int(wanted[2]);
        }
    }
    return testing::AssertionSuccess();
}

// Whether the rectangle shows the named skin image in nine parts (probes 2 points in).
inline testing::AssertionResult showsSkin(const platform::raster::Image &picture,
                                          const std::string &name, double x, double y, double w,
                                          double h) {
    return showsParts(
        picture, name, [&](Part part) { return skinColor(name, part); }, x, y, w, h, 2);
}

// Drawing straight onto a surface of its own, with the operations recorded.
struct Drawn {
    platform::raster::Image image;
    platform::ui::DrawRecording recording;

    std::vector<platform::ui::DrawOperation> of(platform::ui::DrawOperation::Kind kind) const {
        std::vector<platform::ui::DrawOperation> found;
        for (const auto &op : recording) {
            if (op.kind == kind) found.push_back(op);
        }
        return found;
    }
};

inline Drawn drawOnSurface(int width, int height,
                           const std::function<void(platform::ui::GraphicsContext &)> &draw) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t *context = cairo_create(surface);
    Drawn drawn;
    {
        platform::ui::GraphicsContext graphics(context, &drawn.recording);
        draw(graphics);
    }
    cairo_surface_flush(surface);
    drawn.image = platform::raster::Canvas(context).image();
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    return drawn;
}

}  // namespace vqtest

#endif
