/*
 * vq/zq_value_range.h: a closed range of two 64-bit bounds.
 *
 *   The range         ZQValueRange, minValue, maxValue, setMinValue, setMaxValue
 *   Containment       isContains
 */
#ifndef VQ_ZQ_VALUE_RANGE_H
#define VQ_ZQ_VALUE_RANGE_H

#include <cstdint>

#include "vq/export.h"

namespace vq {

class VQ_API ZQValueRange {
public:
    ZQValueRange() = default;
    ZQValueRange(int64_t minValue, int64_t maxValue) : minValue_(minValue), maxValue_(maxValue) {}

    int64_t minValue() const { return minValue_; }
    int64_t maxValue() const { return maxValue_; }
    void setMinValue(int64_t value) { minValue_ = value; }
    void setMaxValue(int64_t value) { maxValue_ = value; }

    /* isContains: minValue <= value <= maxValue (a reversed range contains nothing). */
    bool isContains(int64_t value) const;

private:
    int64_t minValue_ = 0;
    int64_t maxValue_ = 0;
};

}  // namespace vq

#endif
