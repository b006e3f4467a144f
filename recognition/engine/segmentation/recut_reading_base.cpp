/*
 * recut_reading_base.cpp: the base build's reading of the re-cut pieces (eng::recutReading):
 * the recut form's codes and the base readers. A foreign build with readers of its own leaves
 * this file out and defines its own.
 */
#include "segmentation/build_forms.h"

eng::RecutReading eng::recutReading() {
    return recutReadingOfForms();
}
