/*
 * filter_ops.h: the operations of `vq3-image filter`, by name.
 *
 *   vq3image::FilterOp, vq3image::findFilterOp, vq3image::printFilterOps
 */
#ifndef VQ3_IMAGE_FILTER_OPS_H
#define VQ3_IMAGE_FILTER_OPS_H

#include <cstdio>
#include <string_view>
#include <vector>

#include "vktimgio.h"

namespace vq3image {

struct FilterOp {
    const char *name;
    const char *params;  // the parameters' names for the usage text, "" for none
    size_t required;     // parameters that must be given
    size_t optional;     // parameters that may follow them
    const char *help;
    // Runs on src into dst; an operation that works in place changes src and leaves dst empty.
    // Missing optional parameters arrive as their defaults.
    int16_t (*run)(CPict *src, CPict *dst, const std::vector<double> &params);
    std::vector<double> defaults;  // of the optional parameters
};

// The operation of a name; null for an unknown name.
const FilterOp *findFilterOp(std::string_view name);

// One line a filter: name, parameters, what it does.
void printFilterOps(FILE *out);

}  // namespace vq3image

#endif
