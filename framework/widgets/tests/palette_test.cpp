// The skin's colour palette: every operation's kind and components.
#include <gtest/gtest.h>

#include "vq/zq_color.h"

namespace {

using ColorKind = platform::ui::Color::Kind;
using vq::ZQColor;

// Ties a palette operation to the colour it must return. The function pointer lets one loop call
// them all, and the name is there to identify the row in a failure.
struct PaletteRow {
    const char *name;
    platform::ui::Color (*operation)();
    ColorKind kind;
    // Doubles rather than whole numbers, because some components lie between two steps, such as
    // 134.4.
    double red, green, blue;  // on the 0 to 255 scale
};

// The kind is checked apart from the components. A white built from RGB values would have the
// right 255, 255, 255 and still fail a row that asks for ColorKind::White. Several operations
// share a colour, as the two with 40, 120, 176, but each has its own row, so changing one of them
// does not silently pass for the other.
const PaletteRow kPalette[] = {
    {"windowFrameColor", &ZQColor::windowFrameColor, ColorKind::Black, 0, 0, 0},
    {"foregroundColor", &ZQColor::foregroundColor, ColorKind::White, 255, 255, 255},
    {"backgroundColor", &ZQColor::backgroundColor, ColorKind::DeviceRGB, 48, 48, 48},
    {"selectionForegroundColor", &ZQColor::selectionForegroundColor, ColorKind::White, 255, 255,
     255},
    {"selectionBackgroundColor", &ZQColor::selectionBackgroundColor, ColorKind::DeviceRGB, 96, 96,
     96},
    {"columnHeaderBackgroundColor", &ZQColor::columnHeaderBackgroundColor, ColorKind::DeviceRGB,
     200, 200, 200},
    {"columnHeaderForegroundColor", &ZQColor::columnHeaderForegroundColor, ColorKind::DeviceRGB, 40,
     40, 40},
    {"toolbarBackgroundColor", &ZQColor::toolbarBackgroundColor, ColorKind::DeviceRGB, 32, 32, 32},
    {"detailViewBackgroundColor", &ZQColor::detailViewBackgroundColor, ColorKind::DeviceRGB, 216,
     216, 216},
    {"detailViewInnerBackgroundColor", &ZQColor::detailViewInnerBackgroundColor,
     ColorKind::DeviceRGB, 208, 208, 208},
    {"detailViewInnerBorderColor", &ZQColor::detailViewInnerBorderColor, ColorKind::DeviceRGB, 199,
     199, 199},
    {"detailViewInnerShadowColor", &ZQColor::detailViewInnerShadowColor, ColorKind::DeviceRGB, 155,
     155, 155},
    {"detailViewFrameColor", &ZQColor::detailViewFrameColor, ColorKind::DeviceRGB, 164, 164, 164},
    {"searchBoxForegroundColor", &ZQColor::searchBoxForegroundColor, ColorKind::DeviceRGB, 40, 40,
     40},
    {"listViewHeaderCellBackgroundColor", &ZQColor::listViewHeaderCellBackgroundColor,
     ColorKind::DeviceRGB, 160, 160, 160},
    {"lightColor", &ZQColor::lightColor, ColorKind::DeviceRGB, 200, 200, 200},
    {"selectionLightColor", &ZQColor::selectionLightColor, ColorKind::DeviceRGB, 134.4, 182.4,
     220.8},
    {"highlightLightColor", &ZQColor::highlightLightColor, ColorKind::DeviceRGB, 48, 144, 211.2},
    {"darkColor", &ZQColor::darkColor, ColorKind::DeviceRGB, 120, 120, 120},
    {"highlightDarkColor", &ZQColor::highlightDarkColor, ColorKind::DeviceRGB, 27, 68, 98},
    {"selectionDarkColor", &ZQColor::selectionDarkColor, ColorKind::DeviceRGB, 40, 120, 176},
    {"listViewHeaderCellForegroundColor", &ZQColor::listViewHeaderCellForegroundColor,
     ColorKind::Black, 0, 0, 0},
    {"listViewDataCellBackgroundColor", &ZQColor::listViewDataCellBackgroundColor,
     ColorKind::DeviceRGB, 64, 64, 64},
    {"listViewDataCellForegroundColor", &ZQColor::listViewDataCellForegroundColor,
     ColorKind::DeviceRGB, 248, 248, 248},
    {"listViewDataCellLightColor", &ZQColor::listViewDataCellLightColor, ColorKind::DeviceRGB, 124,
     124, 124},
    {"listViewSelectionBackgroundColor", &ZQColor::listViewSelectionBackgroundColor,
     ColorKind::DeviceRGB, 40, 120, 176},
    {"listViewHighlightBackgroundColor", &ZQColor::listViewHighlightBackgroundColor,
     ColorKind::DeviceRGB, 112, 152, 184},
    {"listViewSortGriphColor", &ZQColor::listViewSortGriphColor, ColorKind::DeviceRGB, 56, 56, 56},
    {"categoryTabBackgroundColor", &ZQColor::categoryTabBackgroundColor, ColorKind::DeviceRGB, 20,
     20, 20},
    {"categoryThumbnailBackgroundColor", &ZQColor::categoryThumbnailBackgroundColor,
     ColorKind::DeviceRGB, 64, 64, 64},
    {"categoryThumbnailBorderColor", &ZQColor::categoryThumbnailBorderColor, ColorKind::DeviceRGB,
     124, 124, 124},
    {"categoryNameCardBackgroundColor", &ZQColor::categoryNameCardBackgroundColor,
     ColorKind::DeviceRGB, 120, 120, 120},
    {"categoryNameCardBorderColor", &ZQColor::categoryNameCardBorderColor, ColorKind::DeviceRGB, 56,
     56, 56},
    {"categoryNameCardLightColor", &ZQColor::categoryNameCardLightColor, ColorKind::DeviceRGB, 174,
     174, 174},
    {"categoryTabSelectionShadowBorderColor", &ZQColor::categoryTabSelectionShadowBorderColor,
     ColorKind::DeviceRGB, 25, 25, 25},
    {"categoryTabNormalBorderColor", &ZQColor::categoryTabNormalBorderColor, ColorKind::DeviceRGB,
     5, 5, 5},
    {"categoryTabNormalBackgroundColor", &ZQColor::categoryTabNormalBackgroundColor,
     ColorKind::DeviceRGB, 44, 44, 44},
    {"categoryTabHighlightBorderColor", &ZQColor::categoryTabHighlightBorderColor,
     ColorKind::DeviceRGB, 40, 120, 176},
    {"categoryTabHighlightForegroundColor", &ZQColor::categoryTabHighlightForegroundColor,
     ColorKind::White, 255, 255, 255},
    {"categoryTabForegroundColor", &ZQColor::categoryTabForegroundColor, ColorKind::DeviceRGB, 144,
     144, 144},
};

// Calls each operation through the table and compares its kind, components and opacity.
TEST(ZQColor, EveryOperationGivesItsListedColour) {
    // Guards against a row being dropped by accident. A colour added to the table needs this count
    // raised too.
    ASSERT_EQ(std::size(kPalette), 40u);
    for (const PaletteRow &row : kPalette) {
        // Adds the operation's name to failures inside the loop, which would otherwise all point
        // at the same few lines.
        SCOPED_TRACE(row.name);
        platform::ui::Color color = row.operation();
        EXPECT_EQ(color.kind, row.kind);
        // The comparison is exact, with no tolerance. It holds when the palette gets its
        // components by the same division, as 48 / 255.0; a rounded decimal such as 0.188 would
        // fail.
        EXPECT_EQ(color.red, row.red / 255.0);
        EXPECT_EQ(color.green, row.green / 255.0);
        EXPECT_EQ(color.blue, row.blue / 255.0);
        // The table has no alpha column because every listed colour is fully opaque.
        EXPECT_EQ(color.alpha, 1.0);
        // A second call must give an equal colour, so an operation can't depend on how often it
        // was called.
        EXPECT_EQ(row.operation(), color);
    }
}

// Keeps the palette from being stored in 8-bit steps. 134.4 / 255 is about 0.5271, while the
// neighbouring steps 134 and 135 give about 0.5255 and 0.5294, and neither may be returned.
TEST(ZQColor, FractionalComponentsAreNotRoundedToWholeSteps) {
    platform::ui::Color light = ZQColor::selectionLightColor();
    EXPECT_EQ(light.red, 134.4 / 255.0);
    EXPECT_NE(light.red, 134.0 / 255.0);
    EXPECT_NE(light.red, 135.0 / 255.0);
    EXPECT_EQ(light.green, 182.4 / 255.0);
    EXPECT_EQ(light.blue, 220.8 / 255.0);
    EXPECT_EQ(ZQColor::highlightLightColor().blue, 211.2 / 255.0);
    // A written-out decimal, independent of the division used above. It needs a tolerance because
    // it is cut to eight places.
    EXPECT_NEAR(light.red, 0.52705882, 1e-8);
}

// Compares whole colours with the platform's own black and white, so these operations must equal
// the named colours in whatever the equality covers, not just in the fields the table lists.
TEST(ZQColor, PlatformColoursAreTheNamedOnes) {
    EXPECT_EQ(ZQColor::windowFrameColor(), platform::ui::Color::black());
    EXPECT_EQ(ZQColor::listViewHeaderCellForegroundColor(), platform::ui::Color::black());
    EXPECT_EQ(ZQColor::foregroundColor(), platform::ui::Color::white());
    EXPECT_EQ(ZQColor::selectionForegroundColor(), platform::ui::Color::white());
    EXPECT_EQ(ZQColor::categoryTabHighlightForegroundColor(), platform::ui::Color::white());
    // The counterpart for an RGB colour: the factory takes components from 0 to 1, so 48 becomes
    // about 0.188, followed by an alpha of 1.0.
    EXPECT_EQ(ZQColor::backgroundColor(),
              platform::ui::Color::deviceRGB(48 / 255.0, 48 / 255.0, 48 / 255.0, 1.0));
}

}  // namespace
