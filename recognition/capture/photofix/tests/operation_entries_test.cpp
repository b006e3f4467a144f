// The short forms of the enhancement, the restoration and the allocation functions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "blur_restoration.h"
#include "operation_entries.h"
#include "photofix.h"
#include "pixel_bytes.h"
#include "synthetic_images.h"

namespace {

using vqtest::bytesOf;
using vqtest::Pict;

TEST(OperationEntries, ShortFormsGiveTheFullCallsResults) {
    Pict card = vqtest::makeColorCard(240, 150, 100, 7);
    Pict mode1, full;
    ASSERT_EQ(cap::enhanceInMode1(card.get(), mode1.get(), nullptr), 1);
    // Mode 1 replaces these nines, so the full call needs no prepared cells to match the short
    // form.
    uint16_t p1 = 9, p2 = 9, p3 = 9, p4 = 9;
    ASSERT_EQ(
        CameraImageEnhancementForOCRWithCB(card.get(), full.get(), nullptr, 1, &p1, &p2, &p3, &p4),
        1);
    EXPECT_EQ(bytesOf(*mode1), bytesOf(*full));

    Pict restored, direct;
    // The restoration reports success as 0, while the enhancement entries report it as 1; a shared
    // status check would misread one of them.
    ASSERT_EQ(cap::restoreBlurStandard(card.get(), restored.get()), 0);
    ASSERT_EQ(cap::restoreBlur(card.get(), direct.get(), 3.0, 0.3), 0);
    EXPECT_EQ(bytesOf(*restored), bytesOf(*direct));
    Pict grey = vqtest::makeGrayRamp(40, 40);
    Pict none;
    // A 40 x 40 grey image is refused with -5.
    EXPECT_EQ(cap::restoreBlurStandard(grey.get(), none.get()), -5);
}

TEST(OperationEntries, AllocationForms) {
    // A null block makes the call a plain allocation, so no separate first step is needed.
    auto *block = static_cast<char *>(cap::reallocateBlock(nullptr, 8));
    ASSERT_NE(block, nullptr);
    // Eight bytes are seven letters and the terminator, which lets the string comparison after
    // growing to 4096 prove that the old content was kept.
    std::memcpy(block, "abcdefg", 8);
    block = static_cast<char *>(cap::reallocateBlock(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abcdefg");
    cap::releaseBlock(block, 4096);
    // Releasing null with size 0 must be harmless.
    cap::releaseBlock(nullptr, 0);
}

}  // namespace
