/*
 * font_groups.cpp: fonts grouped by the shape they give a code.
 *
 *   addToFontShape, finishFontShape, groupFonts
 */
#include "font_groups.h"

#include <algorithm>
#include <limits>

namespace dicgen {

void addToFontShape(std::vector<FontShape> *shapes, size_t font, const double *v, size_t dims) {
    if (shapes->size() <= font) shapes->resize(font + 1);
    FontShape &s = (*shapes)[font];
    if (s.mean.empty()) s.mean.assign(dims, 0.0);
    /* Until finished, mean holds the sum and scatter the sum of squares. */
    for (size_t d = 0; d < dims; ++d) {
        s.mean[d] += v[d];
        s.scatter += v[d] * v[d];
    }
    ++s.count;
}

void finishFontShape(FontShape *shape) {
    if (shape->count == 0) return;
    const double n = static_cast<double>(shape->count);
    double squaredMean = 0;
    for (double &m : shape->mean) {
        m /= n;
        squaredMean += m * m;
    }
    /* The sum of |v - m|^2 is the sum of |v|^2 less n |m|^2. */
    shape->scatter = std::max(0.0, shape->scatter - n * squaredMean);
}

namespace {

double squaredDistance(const std::vector<double> &a, const std::vector<double> &b) {
    double sum = 0;
    for (size_t d = 0; d < a.size(); ++d) {
        const double x = a[d] - b[d];
        sum += x * x;
    }
    return sum;
}

struct Group {
    std::vector<size_t> fonts;
    std::vector<double> mean;
    size_t count;
    double scatter; /* the samples' squared distances to their own font's mean */
};

}  // namespace

std::vector<int32_t> groupFonts(const std::vector<FontShape> &shapes, int32_t maxGroups,
                                double mergeRatio) {
    std::vector<Group> groups;
    for (size_t f = 0; f < shapes.size(); ++f) {
        if (shapes[f].count == 0) continue;
        groups.push_back({{f}, shapes[f].mean, shapes[f].count, shapes[f].scatter});
    }
    while (groups.size() > 1) {
        double best = std::numeric_limits<double>::infinity();
        size_t a = 0, b = 0;
        for (size_t i = 0; i < groups.size(); ++i) {
            for (size_t j = i + 1; j < groups.size(); ++j) {
                const double d = squaredDistance(groups[i].mean, groups[j].mean);
                if (d < best) {
                    best = d;
                    a = i;
                    b = j;
                }
            }
        }
        Group &g = groups[a];
        const Group &h = groups[b];
        const size_t n = g.count + h.count;
        const double spread = (g.scatter + h.scatter) / static_cast<double>(n);
        if (static_cast<int32_t>(groups.size()) <= std::max(maxGroups, 1) &&
            best > mergeRatio * spread) {
            break;
        }
        const double wg = static_cast<double>(g.count) / static_cast<double>(n);
        for (size_t d = 0; d < g.mean.size(); ++d) {
            g.mean[d] = wg * g.mean[d] + (1 - wg) * h.mean[d];
        }
        g.fonts.insert(g.fonts.end(), h.fonts.begin(), h.fonts.end());
        g.count = n;
        g.scatter += h.scatter;
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(b));
    }
    /* A merge keeps the earlier group's place, so groups stay in the order of their first
     * font. */
    std::vector<int32_t> out(shapes.size(), -1);
    for (size_t i = 0; i < groups.size(); ++i) {
        for (size_t f : groups[i].fonts) out[f] = static_cast<int32_t>(i);
    }
    return out;
}

}  // namespace dicgen
