/*
 * zq_value_range.cpp: containment in a closed range.
 *
 *   Containment       isContains
 */
#include "vq/zq_value_range.h"

namespace vq {

bool ZQValueRange::isContains(int64_t value) const {
    return minValue_ <= value && value <= maxValue_;
}

}  // namespace vq
