/*
 * zq_color.cpp: the palette of the skin.
 *
 *   The palette       the 40 colours of ZQColor, in the class's order
 */
#include "vq/zq_color.h"

namespace vq {
namespace {

using platform::ui::Color;

// A device RGB colour from components on the 0 to 255 scale, opaque.
Color device(double red, double green, double blue) {
    // The divisor is a double, so fractional components keep their precision. Nothing is clamped
    // here, so callers must stay within 0 to 255.
    return Color::deviceRGB(red / 255.0, green / 255.0, blue / 255.0, 1.0);
}

}  // namespace

Color ZQColor::windowFrameColor() {
    return Color::black();
}

Color ZQColor::foregroundColor() {
    return Color::white();
}

// Each component becomes 48 / 255, about 0.188.
Color ZQColor::backgroundColor() {
    return device(48, 48, 48);
}

Color ZQColor::selectionForegroundColor() {
    return Color::white();
}

Color ZQColor::selectionBackgroundColor() {
    return device(96, 96, 96);
}

// The same grey as lightColor, but written out separately; changing one leaves the other as it is.
Color ZQColor::columnHeaderBackgroundColor() {
    return device(200, 200, 200);
}

// Shares its value with searchBoxForegroundColor, without a link between the two.
Color ZQColor::columnHeaderForegroundColor() {
    return device(40, 40, 40);
}

Color ZQColor::toolbarBackgroundColor() {
    return device(32, 32, 32);
}

Color ZQColor::detailViewBackgroundColor() {
    return device(216, 216, 216);
}

Color ZQColor::detailViewInnerBackgroundColor() {
    return device(208, 208, 208);
}

Color ZQColor::detailViewInnerBorderColor() {
    return device(199, 199, 199);
}

Color ZQColor::detailViewInnerShadowColor() {
    return device(155, 155, 155);
}

Color ZQColor::detailViewFrameColor() {
    return device(164, 164, 164);
}

Color ZQColor::searchBoxForegroundColor() {
    return device(40, 40, 40);
}

Color ZQColor::listViewHeaderCellBackgroundColor() {
    return device(160, 160, 160);
}

Color ZQColor::lightColor() {
    return device(200, 200, 200);
}

// The components are not whole numbers and are not rounded: 134.4 / 255 is about 0.527, 182.4 /
// 255 about 0.715 and 220.8 / 255 about 0.866.
Color ZQColor::selectionLightColor() {
    return device(134.4, 182.4, 220.8);
}

// Only the blue is fractional here: 211.2 / 255 is about 0.828.
Color ZQColor::highlightLightColor() {
    return device(48, 144, 211.2);
}

// categoryNameCardBackgroundColor repeats this grey as its own literal.
Color ZQColor::darkColor() {
    return device(120, 120, 120);
}

Color ZQColor::highlightDarkColor() {
    return device(27, 68, 98);
}

// This blue is also spelled out in listViewSelectionBackgroundColor and
// categoryTabHighlightBorderColor, so a change of the selection blue has to be made in all three.
Color ZQColor::selectionDarkColor() {
    return device(40, 120, 176);
}

Color ZQColor::listViewHeaderCellForegroundColor() {
    return Color::black();
}

// Equal to categoryThumbnailBackgroundColor, again as a separate literal.
Color ZQColor::listViewDataCellBackgroundColor() {
    return device(64, 64, 64);
}

Color ZQColor::listViewDataCellForegroundColor() {
    return device(248, 248, 248);
}

// Equal to categoryThumbnailBorderColor; keep the two in step if they are meant to match on
// screen.
Color ZQColor::listViewDataCellLightColor() {
    return device(124, 124, 124);
}

Color ZQColor::listViewSelectionBackgroundColor() {
    return device(40, 120, 176);
}

Color ZQColor::listViewHighlightBackgroundColor() {
    return device(112, 152, 184);
}

// The same grey as categoryNameCardBorderColor.
Color ZQColor::listViewSortGriphColor() {
    return device(56, 56, 56);
}

Color ZQColor::categoryTabBackgroundColor() {
    return device(20, 20, 20);
}

Color ZQColor::categoryThumbnailBackgroundColor() {
    return device(64, 64, 64);
}

Color ZQColor::categoryThumbnailBorderColor() {
    return device(124, 124, 124);
}

Color ZQColor::categoryNameCardBackgroundColor() {
    return device(120, 120, 120);
}

Color ZQColor::categoryNameCardBorderColor() {
    return device(56, 56, 56);
}

Color ZQColor::categoryNameCardLightColor() {
    return device(174, 174, 174);
}

Color ZQColor::categoryTabSelectionShadowBorderColor() {
    return device(25, 25, 25);
}

// The darkest grey that goes through device: 5 / 255 is about 0.02, close to black but not equal
// to it.
Color ZQColor::categoryTabNormalBorderColor() {
    return device(5, 5, 5);
}

Color ZQColor::categoryTabNormalBackgroundColor() {
    return device(44, 44, 44);
}

Color ZQColor::categoryTabHighlightBorderColor() {
    return device(40, 120, 176);
}

// Taken from the platform's white, so it does not pass through device.
Color ZQColor::categoryTabHighlightForegroundColor() {
    return Color::white();
}

Color ZQColor::categoryTabForegroundColor() {
    return device(144, 144, 144);
}

}  // namespace vq
