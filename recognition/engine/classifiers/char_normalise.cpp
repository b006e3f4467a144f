/*
 * char_normalise.cpp: a character box made ready for the matching.
 *
 *   Coarse feature       eng::computeCoarseFeature, eng::makeNormCharImage
 *   Directional feature  eng::computeDirectionalFeature, eng::projectDirectionalFeature
 *
 * A box of at least 30 x 30 pixels is sampled on the page itself; a smaller one is first cut
 * out and enlarged to 48 x 48 (kept as the rescaled image until the next box), and its ink box
 * there is sampled instead. The rescaled image then also serves the directional feature.
 */
#include <algorithm>

#include "enomen_imageprep.h"
#include "engine_state.h"
#include "enomen_classify.h"
#include "segmentation/field_recog_stage.h"
#include "template_dics.h"
#include "imageprep/imageprep_stage.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

/* Cuts the rectangle (inclusive) out of src into dst. */
int cutOut(const CPict *src, int32_t left, int32_t top, int32_t right, int32_t bottom, CPict *dst) {
    VIRect r{left, top, right, bottom};
    InitCPictInfo(dst);
    return MakeSubPictImageFromPict(src, &r, dst);
}

}  // namespace

/*
 * makeNormCharImage
 *   in:  page; rect, left, top, right, bottom; zoom, the character zoom mode; threshold of the
 *        interpolating scaler; fx, fy, the scale factors
 *   out: out, a new image (the caller's)
 *   Return: 1, or the failing image operation's status
 * Notes:
 *   1. A cut under 8 pixels a side is first enlarged by whole factors (nearest neighbour) and
 *      taken up to its last inked column and row; the factors then become 48 over that size.
 */
int makeNormCharImage(const CharPage *page, const int32_t *rect, int16_t zoom, int16_t threshold,
                      double fx, double fy, CPict *out) {
    const CPict view = pageRecordView(page);
    CPict cut;
    int status = cutOut(&view, rect[0], rect[1], rect[2], rect[3], &cut);
    if (status != VI_OK) return status;
    if (cut.width == kSampleSide && cut.height == kSampleSide) {
        *out = cut;
        return ENG_OK;
    }
    CPict *source = &cut;
    CPict enlarged;
    InitCPictInfo(&enlarged);
    if (cut.width < 8 || cut.height < 8) {
        const double ex = cut.width == kSampleSide ? 1 : std::max(1, 8 / cut.width);
        const double ey = std::max(1, 8 / cut.height);
        CPict whole;
        InitCPictInfo(&whole);
        status = scaleBinImageXY(&whole, &cut, ex, ey);
        ClearCPictInfo(&cut);
        if (status != ENG_OK) {
            ClearCPictInfo(&whole);
            return status;
        }
        int32_t ink[4] = {0, 0, whole.width - 1, whole.height - 1};
        shrinkRectTopBottomToInk(ink, &whole);
        shrinkRectLeftRightToInk(ink, &whole);
        status = cutOut(&whole, 0, 0, ink[2], ink[3], &enlarged);
        ClearCPictInfo(&whole);
        if (status != VI_OK) return status;
        fx = static_cast<double>(kSampleSide) / enlarged.width;
        fy = static_cast<double>(kSampleSide) / enlarged.height;
        source = &enlarged;
    }
    InitCPictInfo(out);
    if (zoom == 0) {
        status = scaleBinImageXY(out, source, fx, fy);
    } else if (zoom == 1 || zoom == 2) {
        status = MakeXYScalingImageFromPict(source, out, VI_SHRINK_SAMPLE, zoom, threshold, fx, fy);
    } else {
        status = scaleBinImageByContours(out, source, source->width, fx, fy);
    }
    ClearCPictInfo(source);
    if (status != ENG_OK) {
        ClearCPictInfo(out);
        return status;
    }
    return ENG_OK;
}

/*
 * computeCoarseFeature
 *   in:     page; work, the box (left, top, width, height), inside the page; features, the
 *           work area whose mesh table spreads the cells; sampling, the mesh feature's ink
 *           test and table check
 *   Return: 1; -10 an empty or inkless box; -110 a mesh table refused (SampledCells); the
 *           status of a failed image operation
 */
int computeCoarseFeature(const CharPage *page, CharWork *work, FeatureWork *features,
                         MeshSampling sampling) {
    if (work->width <= 0 || work->height <= 0) return ENG_NO_CHARACTER;
    ClearCPictInfo(&classifier.rescaled);
    if (work->width >= 30 && work->height >= 30) {
        return sampleMeshFeature(page->data, page->cje, work->left, work->top, work->width,
                                 work->height, features, work->coarseFeature, sampling);
    }
    const int32_t rect[4] = {work->left, work->top, work->left + work->width - 1,
                             work->top + work->height - 1};
    CPict image;
    const int status = makeNormCharImage(page, rect, classifier.charZoom, 144, 48.0 / work->width,
                                         48.0 / work->height, &image);
    if (status != ENG_OK) return status;
    const int32_t whole[4] = {0, 0, image.width - 1, image.height - 1};
    int32_t ink[4];
    getInkBox(&image, whole, ink);
    if (ink[2] < 1 || ink[3] < 1) {
        ClearCPictInfo(&image);
        return ENG_NO_CHARACTER;
    }
    classifier.rescaled = image;
    CharWork &second = classifier.rescaledWork;
    second = *work;
    second.left = ink[0];
    second.top = ink[1];
    second.width = ink[2];
    second.height = ink[3];
    return sampleMeshFeature(image.data, image.cje, ink[0], ink[1], ink[2], ink[3], features,
                             work->coarseFeature, sampling);
}

/* The directional feature of the box (or of the rescaled image's ink box after an
 * enlargement): 1, or -10 for an empty box. */
int computeDirectionalFeature(const CharPage *page, CharWork *work) {
    if (classifier.rescaled.data != nullptr) {
        const CharWork &second = classifier.rescaledWork;
        return computeDirectionalFeatureOfBox(classifier.rescaled.data, classifier.rescaled.cje,
                                              second.left, second.top, second.width, second.height,
                                              dics.work.grid, work->dirFeature);
    }
    return computeDirectionalFeatureOfBox(page->data, page->cje, work->left, work->top, work->width,
                                          work->height, dics.work.grid, work->dirFeature);
}

int projectDirectionalFeature(CharWork *work) {
    if (dics.projection == nullptr || dics.D <= 0) return ENG_OK;
    projectFeature(work->dirFeature, dics.t0, dics.t1, dics.projection, dics.interleaved, dics.D,
                   dics.S, dics.F, dics.work.powerInput, work->dictVector);
    return ENG_OK;
}

}  // namespace eng
