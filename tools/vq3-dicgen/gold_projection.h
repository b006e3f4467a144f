/*
 * gold_projection.h: the gold classifier's projection axes from the samples' feature bytes.
 *
 *   GoldDiscriminant, fitGoldDiscriminant, symmetricEigen, projectCjkSamples
 *
 * Dense linear algebra only (Eigen, and the CJK classifier's projection of every sample):
 * compiled apart from the rest of the generator, without the sanitizers in the test build (they
 * multiply the time of these loops over every sample and find nothing in them).
 */
#ifndef VQ3_DICGEN_GOLD_PROJECTION_H
#define VQ3_DICGEN_GOLD_PROJECTION_H

#include <cstdint>
#include <vector>

#include "gold/gold_classifier.h"

namespace dicgen {

struct GoldDiscriminant {
    std::vector<double> weights;    /* features x axes, row-major */
    std::vector<double> offsets;    /* axes: -mean x weights */
    std::vector<double> deviations; /* axes: the samples' standard deviation along each */
    int32_t pcaAxes = 0;
};

/*
 * fitGoldDiscriminant: principal components of the samples (up to 300, eigenvalues above 1e-9
 * of the largest), then the linear discriminant of the classes in their space: the axes of
 * the largest between-class to within-class variance first, each of unit within-class
 * variance. features holds one pointer per sample to its 574 bytes, sampleClasses its class
 * (0 .. classes - 1).
 */
GoldDiscriminant fitGoldDiscriminant(const std::vector<const uint8_t *> &features,
                                     const std::vector<int32_t> &sampleClasses, int32_t classes,
                                     int32_t axes);

/* The eigenvalues (descending) and unit eigenvectors (column k of the row-major n x n result
 * belongs to value k) of a symmetric n x n matrix, row-major. */
void symmetricEigen(const std::vector<double> &matrix, int32_t n, std::vector<double> *values,
                    std::vector<double> *vectors);

/* The CJK classifier's 125 projected values of every sample's 574 feature bytes, by the
 * library's own arithmetic (projectCjkValues), on threads threads: values holds 125 per sample. */
void projectCjkSamples(const std::vector<const uint8_t *> &features, const float *projection,
                       const float *means, const float *deviations, int32_t threads,
                       int32_t *values,
                       const eng::CjkProjectionShape &shape = eng::kGbProjectionShape);

}  // namespace dicgen

#endif
