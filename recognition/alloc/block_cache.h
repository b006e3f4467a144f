/*
 * block_cache.h: large released blocks kept for the next allocation of about their size.
 *
 *   BlockCache   take, keep, releaseAll
 *
 * A card's page images are several megabytes each and are made and released many times per
 * card; the C allocator hands such blocks back to the system on release and the next one is
 * faulted in page by page again, which on a virtual machine costs more than the work done on
 * the pixels. The cache keeps up to kSlots released blocks of at least kSmallest bytes, within
 * a byte budget, and gives one back to a request of at most its size and at least half of it.
 * Blocks are the C allocator's: whatever leaves the cache is released with std::free.
 */
#ifndef VKTALLOC9_BLOCK_CACHE_H
#define VKTALLOC9_BLOCK_CACHE_H

#include <cstddef>
#include <cstdlib>
#include <mutex>

namespace vktalloc {

class BlockCache {
public:
    static constexpr size_t kSmallest = size_t{256} * 1024;
    static constexpr int kSlots = 8;

    explicit BlockCache(size_t budget) : budget_(budget) {}
    ~BlockCache() { releaseAll(); }
    BlockCache(const BlockCache &) = delete;
    BlockCache &operator=(const BlockCache &) = delete;

    /* A kept block of at least size usable bytes and at most twice size, the smallest such;
     * null when there is none (or size is below kSmallest). */
    void *take(size_t size) {
        if (size < kSmallest) return nullptr;
        std::lock_guard<std::mutex> hold(lock_);
        int best = -1;
        for (int i = 0; i < count_; ++i) {
            const size_t b = slots_[i].bytes;
            if (b >= size && b / 2 <= size && (best < 0 || b < slots_[best].bytes)) best = i;
        }
        if (best < 0) return nullptr;
        void *p = slots_[best].p;
        held_ -= slots_[best].bytes;
        removeAt(best);
        return p;
    }

    /* Keeps p, a block of `bytes` usable bytes, when it is large enough and fits the budget,
     * the oldest kept blocks released to make room; true when kept (the caller then must not
     * release it). */
    bool keep(void *p, size_t bytes) {
        if (p == nullptr || bytes < kSmallest || bytes > budget_) return false;
        std::lock_guard<std::mutex> hold(lock_);
        while (count_ > 0 && (count_ == kSlots || held_ + bytes > budget_)) {
            std::free(slots_[0].p);
            held_ -= slots_[0].bytes;
            removeAt(0);
        }
        slots_[count_++] = {p, bytes};
        held_ += bytes;
        return true;
    }

    /* Releases every kept block. */
    void releaseAll() {
        std::lock_guard<std::mutex> hold(lock_);
        for (int i = 0; i < count_; ++i) std::free(slots_[i].p);
        count_ = 0;
        held_ = 0;
    }

    int count() const {
        std::lock_guard<std::mutex> hold(lock_);
        return count_;
    }

    size_t held() const {
        std::lock_guard<std::mutex> hold(lock_);
        return held_;
    }

private:
    struct Slot {
        void *p;
        size_t bytes;
    };

    /* Removes slot i, the later ones moving up, so that the slots stay oldest first. */
    void removeAt(int i) {
        for (int k = i + 1; k < count_; ++k) slots_[k - 1] = slots_[k];
        --count_;
    }

    mutable std::mutex lock_;
    Slot slots_[kSlots] = {};
    int count_ = 0;
    size_t held_ = 0;
    const size_t budget_;
};

}  // namespace vktalloc

#endif
