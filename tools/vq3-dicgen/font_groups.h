/*
 * font_groups.h: the fonts that draw one code in one family, grouped by the shape they give it,
 * so that a classifier keeps a template per group instead of one mean over faces that differ.
 *
 *   FontShape, kMaxFontGroups, addToFontShape, finishFontShape, groupFonts
 *
 * A font's samples (its renders at every training setting) always stay together. Groups are
 * merged, nearest pair first, while their means lie closer than the spread of the samples
 * about their own font's mean (the settings' thickening, thinning and jitter), or while there
 * are more than kMaxFontGroups. Two faces that draw a character alike (IPA Gothic and its
 * proportional form's kanji) therefore share one template, while a short thick hyphen and a
 * long thin one keep one each. The order is fixed, so the same fonts give the same groups.
 */
#ifndef VQ3_DICGEN_FONT_GROUPS_H
#define VQ3_DICGEN_FONT_GROUPS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dicgen {

/* The most templates a code keeps in one family and form. */
constexpr int32_t kMaxFontGroups = 3;

/* One font's samples of a code: their mean, their count and the sum of their squared
 * distances to that mean. */
struct FontShape {
    std::vector<double> mean;
    size_t count = 0;
    double scatter = 0;
};

/* Sums one sample of dims values into (*shapes)[font], grown as needed: call it for every
 * sample, then finishFontShape on each shape, which turns the sums into the mean and the
 * scatter. */
void addToFontShape(std::vector<FontShape> *shapes, size_t font, const double *v, size_t dims);
void finishFontShape(FontShape *shape);

/*
 * groupFonts: the group of each of the shapes (0, 1, .. in the order of their first font;
 * a shape without samples gets -1).
 *   maxGroups   the most groups kept
 *   mergeRatio  two groups merge when the squared distance of their means is at most this
 *               times their samples' mean squared distance to their own font's mean
 */
std::vector<int32_t> groupFonts(const std::vector<FontShape> &shapes,
                                int32_t maxGroups = kMaxFontGroups, double mergeRatio = 1.0);

}  // namespace dicgen

#endif
