/*
 * Exercises the allocation wrappers through their C interface, BlockCache directly on std::malloc
 * blocks, and the recorded reason for a refused data file. The wrappers share one process-wide
 * cache, so a large block released by one test can be handed out in a later one, while the
 * BlockCache tests each build their own. The injection tests are compiled only with
 * VQ_FAULT_INJECTION; their allowance is process-wide too, so each ends its injection with
 * vktalloc9FailAfter(-1) before later tests allocate.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "block_cache.h"
#include "vkt_data_errors.h"
#include "vktalloc9.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

TEST(Alloc, ReleaseOfNullIsIgnored) {
    FREE(nullptr, 0);
    FREE(nullptr, 12345);
    IFREE(nullptr, 0);
    IFREE(nullptr, ULONG_MAX);
}

TEST(Alloc, ZeroFilledAndInterchangeableFamilies) {
    struct Case {
        void *(*alloc)(unsigned long, unsigned long);
        void (*release)(void *, unsigned long);
    } cases[] = {{CALLOC, IFREE}, {ICALLOC, FREE}, {CALLOC, FREE}, {ICALLOC, IFREE}};
    for (const Case &c : cases) {
        auto *p = static_cast<unsigned char *>(c.alloc(100, 7));
        ASSERT_NE(p, nullptr);
        // 700 bytes is below kSmallest, so these zeros come from std::calloc; the clearing of a
        // kept block is reached only with large sizes.
        for (int i = 0; i < 700; ++i) ASSERT_EQ(p[i], 0) << i;
        c.release(p, 0);
    }
}

TEST(Alloc, ReallocOfNullActsAsMallocAndKeepsContents) {
    for (auto realloc_fn : {REALLOC, IREALLOC}) {
        auto *p = static_cast<char *>(realloc_fn(nullptr, 8));
        ASSERT_NE(p, nullptr);
        std::memcpy(p, "abcdefg", 8);
        p = static_cast<char *>(realloc_fn(p, 4096));
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p, "abcdefg");
        IFREE(p, 4096);
    }
}

TEST(Alloc, OutOfMemoryGivesNull) {
    const unsigned long huge = ULONG_MAX / 2;
    EXPECT_EQ(MALLOC(huge), nullptr);
    EXPECT_EQ(IMALLOC(huge), nullptr);
    // ~0ul / 4 is below huge, so allocateZeroed skips the cache without multiplying and
    // std::calloc is left to refuse.
    EXPECT_EQ(CALLOC(huge, 4), nullptr);  // the product overflows
    EXPECT_EQ(ICALLOC(1, huge), nullptr);
    void *p = MALLOC(16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(REALLOC(p, huge), nullptr);  // the old block stays valid
    std::memset(p, 1, 16);
    EXPECT_EQ(IREALLOC(p, huge), nullptr);
    FREE(p, 16);
}

// A large block released and asked for again comes back zero-filled from ICALLOC and CALLOC
// (kept or not), and written blocks of both families stay apart.
TEST(Alloc, LargeBlocksReleasedAndTakenAgainAreZeroFilled) {
    const unsigned long n = 3ul << 20;
    for (auto alloc_fn : {CALLOC, ICALLOC}) {
        auto *a = static_cast<unsigned char *>(IMALLOC(n));
        ASSERT_NE(a, nullptr);
        // Non-zero bytes make a reused block that was not cleared show up below.
        std::memset(a, 0xA5, n);
        IFREE(a, n);
        auto *b = static_cast<unsigned char *>(alloc_fn(n / 4, 4));
        // Requested while b is still held, so a block handed out twice would show 0x5A in b.
        auto *c = static_cast<unsigned char *>(MALLOC(n));
        ASSERT_NE(b, nullptr);
        ASSERT_NE(c, nullptr);
        std::memset(c, 0x5A, n);
        // The stride of 4093 samples 769 bytes, three bytes earlier in each successive 4 KB page;
        // it misses the last byte, which is checked separately.
        for (unsigned long i = 0; i < n; i += 4093) ASSERT_EQ(b[i], 0) << i;
        EXPECT_EQ(b[n - 1], 0);
        FREE(b, n);
        FREE(c, n);
    }
}

struct TakeCase {
    size_t kept, asked;
    bool given;
};

TEST(BlockCache, GivesAKeptBlockToRequestsOfHalfItsSizeUpToItsSize) {
    constexpr size_t k = vktalloc::BlockCache::kSmallest;
    // With 4k kept, a request for 2k passes because b / 2 is 2k, and 2k - 1 fails by one byte; 4k
    // + 1 exceeds the block itself.
    const TakeCase cases[] = {{4 * k, 4 * k, true},     {4 * k, 2 * k, true},
                              {4 * k, 2 * k - 1, false}, {4 * k, 4 * k + 1, false},
                              {2 * k, k, true},          {2 * k, k - 1, false}};
    for (const TakeCase &c : cases) {
        vktalloc::BlockCache cache(64 * k);
        void *p = std::malloc(c.kept);
        ASSERT_TRUE(cache.keep(p, c.kept));
        void *q = cache.take(c.asked);
        EXPECT_EQ(q == p, c.given) << c.kept << " " << c.asked;
        EXPECT_EQ(cache.count(), c.given ? 0 : 1);
        // A block taken belongs to the caller; one not given is released by the cache's destructor
        // at the end of the pass.
        if (q != nullptr) std::free(q);
    }
}

TEST(BlockCache, TakesTheSmallestFitAndRefusesSmallOrOversizedBlocks) {
    constexpr size_t k = vktalloc::BlockCache::kSmallest;
    vktalloc::BlockCache cache(16 * k);
    void *small = std::malloc(k - 1);
    EXPECT_FALSE(cache.keep(small, k - 1));
    // Only the stated size is examined before the refusal, so the smaller real block does not
    // matter; after a false it is still the caller's to release.
    EXPECT_FALSE(cache.keep(small, 17 * k));
    std::free(small);
    void *big = std::malloc(6 * k), *fit = std::malloc(4 * k);
    ASSERT_TRUE(cache.keep(big, 6 * k));
    ASSERT_TRUE(cache.keep(fit, 4 * k));
    // Both blocks qualify, 6k just barely since its half is 3k; the 4k one wins by size although
    // it was kept later.
    EXPECT_EQ(cache.take(3 * k), fit);
    EXPECT_EQ(cache.take(3 * k), big);
    EXPECT_EQ(cache.take(3 * k), nullptr);
    EXPECT_EQ(cache.held(), 0u);
    std::free(fit);
    std::free(big);
}

TEST(BlockCache, ReleasesTheOldestBlocksBeyondItsSlotsOrBudget) {
    constexpr size_t k = vktalloc::BlockCache::kSmallest;
    constexpr int slots = vktalloc::BlockCache::kSlots;
    vktalloc::BlockCache cache(size_t{slots + 4} * k);
    void *first = std::malloc(k);
    ASSERT_TRUE(cache.keep(first, k));
    // Five 2k blocks bring the total to 11k. The sixth would make 13k, so the k block goes; the
    // seventh would make 14k, so one 2k block goes, leaving 12k.
    for (int i = 1; i < slots; ++i) ASSERT_TRUE(cache.keep(std::malloc(2 * k), 2 * k));
    // Twelve k at most: the k block leaves first, then the oldest 2k one; six 2k blocks stay.
    EXPECT_EQ(cache.count(), 6);
    EXPECT_EQ(cache.held(), 12 * k);
    // A budget of 32k is never reached by nine blocks of k, so here the slot limit alone forces
    // the release, at the ninth.
    vktalloc::BlockCache few(size_t{4 * slots} * k);
    for (int i = 0; i <= slots; ++i) ASSERT_TRUE(few.keep(std::malloc(k), k));
    EXPECT_EQ(few.count(), slots);
    EXPECT_EQ(few.held(), slots * k);
    few.releaseAll();
    EXPECT_EQ(few.count(), 0);
    EXPECT_EQ(few.held(), 0u);
}

#ifdef VQ_FAULT_INJECTION
TEST(Alloc, InjectedFailureAfterN) {
    vktalloc9FailAfter(2);
    void *a = MALLOC(4);
    void *b = ICALLOC(1, 4);
    // Both families draw on the same allowance, which a and b have used up.
    void *c = CALLOC(1, 4);
    void *d = IMALLOC(4);
    vktalloc9FailAfter(-1);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(d, nullptr);
    void *e = MALLOC(4);
    EXPECT_NE(e, nullptr);
    FREE(a, 0);
    IFREE(b, 0);
    FREE(e, 0);
}

// What is left of the allowance counts the allocations of a run that met no refusal; a refusal
// leaves nothing, and injection off reads -1.
TEST(Alloc, AllowanceLeftCountsTheAllocationsMade) {
    vktalloc9FailAfter(10);
    EXPECT_EQ(vktalloc9AllowedLeft(), 10);
    void *a = MALLOC(4);
    void *b = IREALLOC(nullptr, 4);
    void *c = CALLOC(1, 4);
    // Three calls took one each from ten; IREALLOC of null counts like the others.
    EXPECT_EQ(vktalloc9AllowedLeft(), 7);
    EXPECT_EQ(vktalloc9FailedCount(), 0);
    vktalloc9FailAfter(1);
    void *d = IMALLOC(4);
    void *e = MALLOC(4);
    EXPECT_EQ(vktalloc9AllowedLeft(), 0);
    EXPECT_EQ(vktalloc9FailedCount(), 1);
    vktalloc9FailAfter(-1);
    EXPECT_EQ(vktalloc9AllowedLeft(), -1);
    EXPECT_EQ(e, nullptr);
    FREE(a, 0);
    IFREE(b, 0);
    FREE(c, 0);
    IFREE(d, 0);
}
#endif

TEST(DataFileError, RecordsTheLastRefusalWithItsFileNameUntilCleared) {
    // The text is shared by the whole process, so the test starts from a known empty state.
    vktClearDataFileError();
    EXPECT_STREQ(vktDataFileError(), "");
    EXPECT_EQ(vktRefuseDataFile("/data/quorv10green.lin", "204800 bytes (1024 records)", -128),
              -128);
    EXPECT_STREQ(vktDataFileError(), "quorv10green.lin: 204800 bytes (1024 records)");
    vktSetDataFileError("codeconv: plane 0 maps no character");
    EXPECT_STREQ(vktDataFileError(), "codeconv: plane 0 maps no character");
    // A long reason is cut, never overrun.
    vktSetDataFileError(std::string(2000, 'x').c_str());
    EXPECT_EQ(std::strlen(vktDataFileError()), 511u);
    vktSetDataFileError(nullptr);
    EXPECT_STREQ(vktDataFileError(), "");
    // A path without a slash is used whole as the file name.
    vktRefuseDataFile("plain", "why", 1);
    EXPECT_STREQ(vktDataFileError(), "plain: why");
    vktClearDataFileError();
    EXPECT_STREQ(vktDataFileError(), "");
}

}  // namespace
