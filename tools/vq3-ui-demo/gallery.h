// The gallery of vq3-ui-demo: a window with every skinned control in its states.
#ifndef VQ3_UI_DEMO_GALLERY_H
#define VQ3_UI_DEMO_GALLERY_H

#include <memory>

#include "platform/ui.h"

namespace demo {

/*
 * galleryWindow: the window, its controls laid out in rows (push buttons, cells and image
 * buttons, link labels, pop-up buttons, text fields, plain views and the animation view).
 * The animation plays when `animate` is set, else it shows its first image.
 */
std::shared_ptr<platform::ui::Window> galleryWindow(bool animate);

/* hoverPoint: where the pointer makes the gallery's "Hover" button show its hover skin. */
platform::ui::Point hoverPoint();

}  // namespace demo

#endif
