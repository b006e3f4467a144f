/*
 * skin_hover.cpp: the hover tracking of the skinned controls, apart from their drawing so the
 * help viewer's image button carries it without the image toolbox.
 *
 *   Hover             replaceHoverArea
 */
#include "skin_drawing.h"

namespace vq::skin {

void replaceHoverArea(ui::View &view, std::shared_ptr<ui::TrackingArea> &area) {
    if (area) view.removeTrackingArea(area.get());
    constexpr unsigned kOptions = ui::TrackingOption::kMouseEnteredAndExited |
                                  ui::TrackingOption::kActiveInKeyWindow |
                                  ui::TrackingOption::kInVisibleRect;
    area = std::make_shared<ui::TrackingArea>(ui::Rect{}, kOptions, &view);
    view.addTrackingArea(area);
}

}  // namespace vq::skin
