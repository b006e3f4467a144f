/*
 * vq/zq_color.h: the colours of the suite's dark skin, by role.
 *
 *   The palette       ZQColor: 40 class operations, one per role
 *
 * Each operation returns a new colour each call (two calls give equal colours): the platform's
 * black or white, or a device RGB colour whose components are the palette's numbers on the 0
 * to 255 scale divided by 255 as doubles (134.4 gives 134.4 / 255.0, not a whole step).
 * Every palette colour is opaque. ZQColor holds no state.
 */
#ifndef VQ_ZQ_COLOR_H
#define VQ_ZQ_COLOR_H

#include "platform/ui_types.h"
#include "vq/export.h"

namespace vq {

class VQ_API ZQColor {
public:
    using Color = platform::ui::Color;

    static Color windowFrameColor();
    static Color foregroundColor();
    static Color backgroundColor();
    static Color selectionForegroundColor();
    static Color selectionBackgroundColor();
    static Color columnHeaderBackgroundColor();
    static Color columnHeaderForegroundColor();
    static Color toolbarBackgroundColor();
    static Color detailViewBackgroundColor();
    static Color detailViewInnerBackgroundColor();
    static Color detailViewInnerBorderColor();
    static Color detailViewInnerShadowColor();
    static Color detailViewFrameColor();
    static Color searchBoxForegroundColor();
    static Color listViewHeaderCellBackgroundColor();
    static Color lightColor();
    static Color selectionLightColor();
    static Color highlightLightColor();
    static Color darkColor();
    static Color highlightDarkColor();
    static Color selectionDarkColor();
    static Color listViewHeaderCellForegroundColor();
    static Color listViewDataCellBackgroundColor();
    static Color listViewDataCellForegroundColor();
    static Color listViewDataCellLightColor();
    static Color listViewSelectionBackgroundColor();
    static Color listViewHighlightBackgroundColor();
    static Color listViewSortGriphColor();
    static Color categoryTabBackgroundColor();
    static Color categoryThumbnailBackgroundColor();
    static Color categoryThumbnailBorderColor();
    static Color categoryNameCardBackgroundColor();
    static Color categoryNameCardBorderColor();
    static Color categoryNameCardLightColor();
    static Color categoryTabSelectionShadowBorderColor();
    static Color categoryTabNormalBorderColor();
    static Color categoryTabNormalBackgroundColor();
    static Color categoryTabHighlightBorderColor();
    static Color categoryTabHighlightForegroundColor();
    static Color categoryTabForegroundColor();
};

}  // namespace vq

#endif
