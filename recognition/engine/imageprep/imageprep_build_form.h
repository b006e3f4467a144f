/*
 * imageprep_build_form.h: what a build of the engine changes in the image preparation
 * (eng::imagePrepBuildForm): the canvas and background of the interpolating rotations, and how
 * the form direction reads its samples.
 *
 * The base build's form is in imageprep_build_form_base.cpp; a foreign build leaves that file
 * out and defines its own (chn/image_prep_chn.cpp).
 */
#ifndef ENOMEN_IMAGEPREP_BUILD_FORM_H
#define ENOMEN_IMAGEPREP_BUILD_FORM_H

#include <stdint.h>

namespace eng {

struct ImagePrepBuildForm {
    /* The enlarged canvas of a rotation is measured from the source's bytes per line (a row's
     * padding counted as image) and its bytes per line are rounded up to a multiple of 4 by
     * the rotation itself, also on the source's canvas; else from the width in pixels, with
     * the image library's bytes per line. */
    bool canvasFromBytesPerLine;
    /* The value every byte of a new 8-bit or 24-bit image starts with, by interpolation (a
     * 1-bit image starts without ink). */
    uint8_t bilinear8Background;
    uint8_t bilinear24Background;
    uint8_t bicubic8Background;
    uint8_t bicubic24Background;
    /* The form direction's reading set-up before the samples are read: 1, or the status it
     * ends the detection with (0 or below). */
    int (*prepareFormDirectionReading)();
    /* A sample reading below this distance counts as confident (at the moment of the call:
     * the limit may depend on the recogniser in use). */
    int32_t (*formDirectionLimit)();
};

const ImagePrepBuildForm &imagePrepBuildForm();

}  // namespace eng

#endif
