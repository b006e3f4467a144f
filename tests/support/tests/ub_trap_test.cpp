// Test programs trap on undefined behaviour in their own code (vq_test_ub_traps in
// cmake/VqTargets.cmake), and the test entry point has AddressSanitizer report the trap: the
// process must end, and the report must name the source file of the fault.
#include <gtest/gtest.h>

#include <climits>

namespace {

#if defined(__SANITIZE_ADDRESS__) && !defined(__clang__)

volatile int gLargestInt = INT_MAX;

int addInts(int a, int b) {
    return a + b;
}

TEST(UndefinedBehaviourTrapDeathTest, SignedOverflowEndsTheProcessWithItsSourceLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(addInts(gLargestInt, 1), "AddressSanitizer: ILL.*ub_trap_test\\.cpp:[0-9]+");
    // The same sum without the overflow is no fault.
    EXPECT_EQ(addInts(gLargestInt - 1, 1), INT_MAX);
}

#endif

}  // namespace
