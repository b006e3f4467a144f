/*
 * vq3-skin FOLDER: draws the named skin images of the skinned controls into FOLDER as PNG
 * files ("sw_general_normal.png" and the rest).
 *
 * The images are flat shapes in the skin palette's greys and blues: rounded boxes of 24 x 24
 * pixels for the backgrounds stretched in nine parts (8-pixel corners, so each part has room),
 * a small downward triangle for the pop-up arrow, and the skinned window's close button
 * ("icon_window_close_normal", "_focused", "_pressed"), a cross on a disc of 20 x 20 pixels, the
 * installer's step boxes ("check_on", a tick in a blue box, and "check_off", an empty grey
 * box) and the tables' check-all boxes ("checkbox_checked", "checkbox_unchecked") of 18 x 18
 * pixels, the tables' context-menu row ("bt_librarycursol_focused", a blue-framed box), and
 * the scrollers' knob ("sb_body_vertical", a light grey bar with round ends, stretched with
 * 3-pixel corners) and tracks ("sb_bg_horizontal", "sb_bg_vertical", dark grey with a shaded
 * edge). The folder is made when missing.
 */
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "platform/raster_codecs.h"
#include "platform/ui_drawing.h"

namespace {

namespace ui = platform::ui;

ui::Color grey(int level) {
    return ui::Color::deviceRGB(level / 255.0, level / 255.0, level / 255.0, 1.0);
}

ui::Color rgb(int red, int green, int blue) {
    return ui::Color::deviceRGB(red / 255.0, green / 255.0, blue / 255.0, 1.0);
}

struct SkinImage {
    const char *name;
    int width;
    int height;
    std::function<void(ui::GraphicsContext &)> draw;
};

// A rounded box filling the image, with a one-pixel border.
std::function<void(ui::GraphicsContext &)> box(ui::Color fill, ui::Color border) {
    return [fill, border](ui::GraphicsContext &context) {
        const ui::Rect outline{0.5, 0.5, 23, 23};
        context.fillRoundedRect(outline, 4, 4, fill);
        context.strokeRoundedRect(outline, 4, 4, border, 1);
    };
}

// The close button of a skinned window: a cross on a round disc.
std::function<void(ui::GraphicsContext &)> cross(ui::Color disc, ui::Color mark) {
    return [disc, mark](ui::GraphicsContext &context) {
        context.fillRoundedRect({1, 1, 18, 18}, 9, 9, disc);
        context.fillPolygon({{6, 5}, {15, 14}, {14, 15}, {5, 6}}, mark);
        context.fillPolygon({{14, 5}, {15, 6}, {6, 15}, {5, 14}}, mark);
    };
}

// A step box of the installer: a rounded box, with a tick when lit.
std::function<void(ui::GraphicsContext &)> stepBox(ui::Color fill, ui::Color border, bool ticked) {
    return [fill, border, ticked](ui::GraphicsContext &context) {
        const ui::Rect outline{1.5, 1.5, 15, 15};
        context.fillRoundedRect(outline, 3, 3, fill);
        context.strokeRoundedRect(outline, 3, 3, border, 1);
        if (ticked) {
            context.fillPolygon({{4, 9}, {6, 7}, {8, 10}, {13, 4}, {15, 6}, {8, 14}}, grey(255));
        }
    };
}

// A scroller's track: dark grey with a darker edge along its length.
std::function<void(ui::GraphicsContext &)> track(bool horizontal) {
    return [horizontal](ui::GraphicsContext &context) {
        context.fillRect({0, 0, 24, 24}, grey(28));
        context.fillRect(horizontal ? ui::Rect{0, 0, 24, 2} : ui::Rect{0, 0, 2, 24}, grey(16));
    };
}

std::vector<SkinImage> skinImages() {
    return {
        {"sw_general_normal", 24, 24, box(grey(72), grey(124))},
        {"sw_general_focused", 24, 24, box(rgb(112, 152, 184), rgb(134, 182, 220))},
        {"sw_general_pressed", 24, 24, box(rgb(40, 120, 176), rgb(20, 80, 130))},
        {"sw_general_disabled", 24, 24, box(grey(56), grey(64))},
        {"bt_menu_focused", 24, 24, box(grey(64), grey(64))},
        {"bt_menu_pressed", 24, 24, box(rgb(40, 120, 176), rgb(40, 120, 176))},
        {"sb_down", 12, 8,
         [](ui::GraphicsContext &context) {
             context.fillPolygon({{1, 1}, {11, 1}, {6, 7}}, grey(200));
         }},
        {"icon_window_close_normal", 20, 20, cross(grey(72), grey(200))},
        {"icon_window_close_focused", 20, 20, cross(rgb(112, 152, 184), grey(255))},
        {"icon_window_close_pressed", 20, 20, cross(rgb(40, 120, 176), grey(255))},
        {"check_on", 18, 18, stepBox(rgb(40, 120, 176), rgb(134, 182, 220), true)},
        {"check_off", 18, 18, stepBox(grey(72), grey(124), false)},
        {"checkbox_checked", 18, 18, stepBox(rgb(40, 120, 176), rgb(134, 182, 220), true)},
        {"checkbox_unchecked", 18, 18, stepBox(grey(232), grey(120), false)},
        {"bt_librarycursol_focused", 24, 24, box(rgb(56, 84, 108), rgb(112, 152, 184))},
        {"sb_body_vertical", 24, 24,
         [](ui::GraphicsContext &context) {
             context.fillRoundedRect({1, 1, 22, 22}, 4, 4, grey(150));
         }},
        {"sb_bg_horizontal", 24, 24, track(true)},
        {"sb_bg_vertical", 24, 24, track(false)},
    };
}

bool writeImage(const SkinImage &skin, const std::filesystem::path &folder) {
    cairo_surface_t *surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, skin.width, skin.height);
    cairo_t *context = cairo_create(surface);
    {
        ui::GraphicsContext graphics(context);
        skin.draw(graphics);
    }
    cairo_surface_flush(surface);
    platform::raster::Image image = platform::raster::Canvas(context).image();
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    return platform::raster::writePng(image, (folder / (std::string(skin.name) + ".png")).string());
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vq3-skin FOLDER   draw the skin images into FOLDER as PNG\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const SkinImage &skin : skinImages()) {
        if (!writeImage(skin, folder)) {
            std::fprintf(stderr, "vq3-skin: cannot write %s.png in %s\n", skin.name, argv[1]);
            return 1;
        }
    }
    return 0;
}
