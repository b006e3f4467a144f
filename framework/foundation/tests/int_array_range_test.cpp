// Integer array utilities and value ranges.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "vq/zq_int_array_utility.h"
#include "vq/zq_value_range.h"

namespace {

using vq::ZQIntArrayUtility;
using Ints = std::vector<int32_t>;

// Runs the integer array helpers on small vectors and compares the whole vector afterwards, so a
// write outside the requested length shows up as a failure as well. The helpers take raw pointers
// and a length, and the cases fix what zero and negative lengths, shifts and offsets do: nothing
// is changed. A last test covers a value range whose bounds can be changed after construction.
TEST(IntArray, ShiftRight) {
    struct Case {
        Ints before;
        int32_t length;
        int32_t shift;
        int32_t fill;
        Ints after;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, 5, 2, 0, {0, 0, 1, 2, 3}},
        {{1, 2, 3, 4, 5}, 5, 0, 9, {1, 2, 3, 4, 5}},
        {{1, 2, 3, 4, 5}, 5, -1, 9, {1, 2, 3, 4, 5}},
        {{1, 2, 3, 4, 5}, 5, 5, 9, {9, 9, 9, 9, 9}},
        // A shift past the length fills the array and writes nothing beyond it.
        {{1, 2, 3, 4, 5}, 3, 7, 9, {9, 9, 9, 4, 5}},
        {{1, 2, 3, 4, 5}, 4, 1, 7, {7, 1, 2, 3, 5}},
        {{1, 2, 3, 4, 5}, 0, 2, 7, {1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        Ints array = c.before;
        // With length 4, shift 1 and fill 7, {1, 2, 3, 4, 5} becomes {7, 1, 2, 3, 5}: the 4 drops
        // out and the 5 lies outside the length.
        ZQIntArrayUtility::shiftRight(array.data(), c.length, c.shift, c.fill);
        EXPECT_EQ(array, c.after) << "length " << c.length << " shift " << c.shift;
    }
}

TEST(IntArray, FillAndCompare) {
    Ints a{1, 2, 3, 4};
    ZQIntArrayUtility::fill(a.data(), 2, 8);
    EXPECT_EQ(a, (Ints{8, 8, 3, 4}));
    ZQIntArrayUtility::fill(a.data(), 0, 5);
    ZQIntArrayUtility::fill(a.data(), -3, 5);
    EXPECT_EQ(a, (Ints{8, 8, 3, 4}));

    Ints x{1, 2, 3, 9};
    Ints y{1, 2, 3, 4};
    EXPECT_EQ(ZQIntArrayUtility::compare(x.data(), y.data(), 3), 0);  // differ after the length
    EXPECT_EQ(ZQIntArrayUtility::compare(x.data(), y.data(), 4), 1);
    // Swapping the arguments still gives 1, so callers can't sort by this result.
    EXPECT_EQ(ZQIntArrayUtility::compare(y.data(), x.data(), 4), 1);  // no ordering
    EXPECT_EQ(ZQIntArrayUtility::compare(x.data(), y.data(), 0), 0);
    EXPECT_EQ(ZQIntArrayUtility::compare(x.data(), y.data(), -1), 0);
}

TEST(IntArray, CopyGoesFirstToLast) {
    Ints source{1, 2, 3, 4, 5};
    Ints destination(5, 0);
    ZQIntArrayUtility::arrayCopySrc(source.data(), 1, destination.data(), 2, 3);
    EXPECT_EQ(destination, (Ints{0, 0, 2, 3, 4}));
    // Overlap with the destination after the source repeats the first elements.
    Ints same{1, 2, 3, 4, 5};
    // Each step reads what the previous one wrote: same[1] takes the 1 from same[0], then same[2]
    // takes it from same[1], and so on.
    ZQIntArrayUtility::arrayCopySrc(same.data(), 0, same.data(), 1, 4);
    EXPECT_EQ(same, (Ints{1, 1, 1, 1, 1}));
    ZQIntArrayUtility::arrayCopySrc(source.data(), 0, destination.data(), 0, 0);
    // A negative source offset copies nothing, so the destination keeps the earlier result.
    ZQIntArrayUtility::arrayCopySrc(source.data(), -1, destination.data(), 0, 2);
    EXPECT_EQ(destination, (Ints{0, 0, 2, 3, 4}));
}

TEST(ValueRange, ClosedAtBothEnds) {
    vq::ZQValueRange range(37, 41);
    EXPECT_TRUE(range.isContains(37));
    EXPECT_TRUE(range.isContains(41));
    EXPECT_TRUE(range.isContains(39));
    EXPECT_FALSE(range.isContains(36));
    EXPECT_FALSE(range.isContains(42));
    // The setter accepts a minimum above the maximum and leaves the maximum at 41.
    range.setMinValue(50);
    EXPECT_EQ(range.minValue(), 50);
    EXPECT_EQ(range.maxValue(), 41);
    EXPECT_FALSE(range.isContains(45));  // reversed: contains nothing
}

}  // namespace
