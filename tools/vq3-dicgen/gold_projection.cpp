/*
 * gold_projection.cpp: principal components, then the linear discriminant (see
 * gold_projection.h).
 *
 *   fitGoldDiscriminant, symmetricEigen, projectCjkSamples
 *
 * The scatter matrices are summed in double precision over blocks of samples and divided by
 * the sample count, so that the discriminant's axes come out with unit within-class variance.
 */
#include "gold_projection.h"

#include <Eigen/Dense>
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>

#include "build.h"
#include "gold/gold_classifier.h"

namespace dicgen {

namespace {

using Matrix = Eigen::MatrixXd;
using Vector = Eigen::VectorXd;

constexpr int32_t kFeatures = 574;
constexpr int32_t kPcaAxes = 300;
// Caps the temporary matrix of centred samples: 2048 rows of 574 doubles take about 9.4 MB,
// however many samples there are.
constexpr int32_t kBlock = 2048;

}  // namespace

GoldDiscriminant fitGoldDiscriminant(const std::vector<const uint8_t *> &features,
                                     const std::vector<int32_t> &sampleClasses, int32_t classes,
                                     int32_t axes) {
    const auto n = static_cast<int32_t>(features.size());
    GoldDiscriminant out;
    out.weights.assign(size_t{kFeatures} * axes, 0.0);
    out.offsets.assign(axes, 0.0);
    out.deviations.assign(axes, 1.0);
    // With no samples the result keeps its defaults (weights and offsets 0, deviations 1, pcaAxes
    // 0), and the divisions by n below are not reached.
    if (n == 0) return out;

    /* Mean, class sums and the total covariance. */
    Vector mean = Vector::Zero(kFeatures);
    Matrix classSums = Matrix::Zero(kFeatures, classes);
    std::vector<int32_t> counts(classes, 0);
    for (int32_t s = 0; s < n; ++s) {
        // The class indexes counts and a column of classSums unchecked, so it must lie in 0 ..
        // classes - 1.
        ++counts[sampleClasses[s]];
        for (int32_t i = 0; i < kFeatures; ++i) {
            mean[i] += features[s][i];
            classSums(i, sampleClasses[s]) += features[s][i];
        }
    }
    mean /= n;
    Matrix total = Matrix::Zero(kFeatures, kFeatures);
    for (int32_t first = 0; first < n; first += kBlock) {
        const int32_t rows = std::min(kBlock, n - first);
        Matrix block(rows, kFeatures);
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t i = 0; i < kFeatures; ++i) block(r, i) = features[first + r][i] - mean[i];
        }
        // Adds block^T * block to the lower triangle alone; the upper one stays zero until it is
        // mirrored after the loop.
        total.selfadjointView<Eigen::Lower>().rankUpdate(block.transpose());
    }
    total = Matrix(total.selfadjointView<Eigen::Lower>()) / n;
    /* The between-class covariance, and the within-class one as the rest. */
    const auto covered = static_cast<int32_t>(
        std::count_if(counts.begin(), counts.end(), [](int32_t k) { return k > 0; }));
    Matrix centred(kFeatures, covered);
    for (int32_t c = 0, k = 0; c < classes; ++c) {
        if (counts[c] == 0) continue;
        // Scaling by the root of the class size makes centred * centred^T weight a class by its
        // samples: 4 samples whose mean is off by 3 give 6, and 6 * 6 = 4 * 9. Empty classes are
        // skipped above because their mean would divide by zero.
        centred.col(k++) = (classSums.col(c) / counts[c] - mean) * std::sqrt(double(counts[c]));
    }
    const Matrix between = centred * centred.transpose() / n;
    // Total covariance is the sum of the between-class and within-class parts, so the subtraction
    // saves another pass over the samples.
    const Matrix within = total - between;

    Eigen::SelfAdjointEigenSolver<Matrix> pca(total);
    int32_t kept = 0;
    const double largest = pca.eigenvalues()[kFeatures - 1];
    // Eigen sorts eigenvalues ascending, so the count runs down from the last. The strict
    // comparison keeps no axis when the largest is 0.
    for (int32_t i = kFeatures - 1; i >= 0 && kept < kPcaAxes; --i) {
        if (pca.eigenvalues()[i] > 1e-9 * largest) ++kept;
    }
    out.pcaAxes = kept;
    if (kept == 0) return out;
    const Matrix u = pca.eigenvectors().rightCols(kept);
    Matrix withinPca = u.transpose() * within * u;
    const Matrix betweenPca = u.transpose() * between * u;
    // A small ridge, a millionth of the mean within-class variance plus 1e-9, keeps the matrix
    // positive definite, which the generalized solver needs for its Cholesky factorization.
    withinPca.diagonal().array() += 1e-6 * withinPca.trace() / kept + 1e-9;
    // The argument order matters: the eigenvectors are scaled to v^T * withinPca * v = 1, which is
    // where the unit within-class variance comes from.
    Eigen::GeneralizedSelfAdjointEigenSolver<Matrix> lda(betweenPca, withinPca);
    // When axes exceeds kept, the remaining columns keep weight 0, offset 0 and deviation 1.
    for (int32_t j = 0; j < std::min(axes, kept); ++j) {
        /* The most discriminating axes first. */
        const Vector w = u * lda.eigenvectors().col(kept - 1 - j);
        for (int32_t i = 0; i < kFeatures; ++i)
            out.weights[static_cast<size_t>(i) * axes + j] = w[i];
        // The weights apply to raw bytes, so this offset moves the mean sample to 0 on the axis.
        out.offsets[j] = -mean.dot(w);
        // The floor keeps rounding from giving a negative root or a zero deviation; the smallest
        // result is 1e-6.
        out.deviations[j] = std::sqrt(std::max(1e-12, w.dot(total * w)));
    }
    return out;
}

void symmetricEigen(const std::vector<double> &matrix, int32_t n, std::vector<double> *values,
                    std::vector<double> *vectors) {
    const Matrix m =
        Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>>(
            matrix.data(), n, n);
    Eigen::SelfAdjointEigenSolver<Matrix> solver(m);
    values->assign(n, 0.0);
    vectors->assign(static_cast<size_t>(n) * n, 0.0);
    /* Eigen gives them ascending. */
    for (int32_t k = 0; k < n; ++k) {
        // Reverses the order: for n = 3, result column 0 comes from solver column 2.
        const int32_t from = n - 1 - k;
        (*values)[k] = solver.eigenvalues()(from);
        for (int32_t i = 0; i < n; ++i) {
            (*vectors)[static_cast<size_t>(i) * n + k] = solver.eigenvectors()(i, from);
        }
    }
}

void projectCjkSamples(const std::vector<const uint8_t *> &features, const float *projection,
                       const float *means, const float *deviations, int32_t threads,
                       int32_t *values, const eng::CjkProjectionShape &shape) {
    // A sample writes its own run of kCjkProjectedAxes values, so the threads need no lock and the
    // result does not depend on their order.
    parallelFor(static_cast<int32_t>(features.size()), threads, [&](int32_t s) {
        eng::projectCjkValues(features[s], projection, means, deviations,
                              values + size_t{eng::kCjkProjectedAxes} * s, shape);
    });
}

}  // namespace dicgen
