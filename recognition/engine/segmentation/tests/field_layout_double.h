/*
 * field_layout_double.h: a stand-in for the card layout's two field drivers
 * (layoutEachUserField, layoutFieldsForRecognition), in their place through the linker's --wrap
 * (the engine's static build keeps its own, which the layout's other entries reach), so that
 * the driver's own-layout path and the straightening of slanted lines run end to end without
 * the whole-card layout.
 *
 * Each user field becomes one text field (areaType 100; letterDir 0, or 1 for a vertical user
 * field) with one line whose working list holds the field's components in the page, sorted by
 * left edge; the field's box is the user field's, the line's the components' union, and the
 * field's character width, height and line height the line's height (a quarter of it the gap).
 * A field without ink gives a field without lines. The user list is consumed.
 */
#ifndef FIELD_LAYOUT_DOUBLE_H
#define FIELD_LAYOUT_DOUBLE_H

#include "enomen.h"

namespace layoutdouble {

struct State {
    int calls = 0;         /* calls of either driver */
    int result = 1;        /* answered instead of laying out when not 1 */
    int lastUserCount = 0; /* user fields of the last call */
    fmode lastMode{};      /* mode record of the last call's first user field */
    int32_t lastBox[4]{};  /* its box */
};

State &state();
void reset();

}  // namespace layoutdouble

#endif
