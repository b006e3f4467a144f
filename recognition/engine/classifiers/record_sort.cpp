/*
 * record_sort.cpp: sorting and searching arrays of fixed-size records, and the best list of
 * the matching.
 *
 *   Sorting      sortRecords
 *   Searching    bsearchRecordTable
 *   Comparisons  compareSeqRecordCode, compareLeafGroup, compareThirdWordSigned,
 *                compareEntryDist, compareEntryFineDist, compareCode16
 *   Best list    eng::insertBestTemplate
 *
 * sortRecords is a quicksort with its own stack of pending ranges: median pivots for long
 * ranges, one check per call for a range already ascending or wholly descending, and records
 * exchanged in 4-byte units (16-byte blocks first) when the base and size allow it.
 */
#include <climits>
#include <cstring>

#include "template_dics.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace {

struct Records {
    uint8_t *base;
    int32_t size;
    RecordCompare compare;
    bool words; /* base and size multiples of 4 */

    uint8_t *at(int32_t i) const { return base + static_cast<size_t>(i) * size; }
    int cmp(int32_t a, int32_t b) const { return compare(at(a), at(b)); }

    void swap(int32_t i, int32_t j) const {
        if (i == j) return;
        uint8_t *a = at(i);
        uint8_t *b = at(j);
        int32_t n = size;
        if (words) {
            while (n >= 16) {
                uint8_t t[16];
                std::memcpy(t, a, 16);
                std::memcpy(a, b, 16);
                std::memcpy(b, t, 16);
                a += 16, b += 16, n -= 16;
            }
            while (n >= 4) {
                uint32_t t;
                std::memcpy(&t, a, 4);
                std::memcpy(a, b, 4);
                std::memcpy(b, &t, 4);
                a += 4, b += 4, n -= 4;
            }
            return;
        }
        for (; n > 0; --n, ++a, ++b) {
            const uint8_t t = *a;
            *a = *b;
            *b = t;
        }
    }

    int32_t median(int32_t a, int32_t b, int32_t c) const {
        if (cmp(a, b) > 0) {
            if (cmp(b, c) > 0) return b;
            return cmp(a, c) > 0 ? c : a;
        }
        if (cmp(a, c) > 0) return a;
        return cmp(b, c) > 0 ? c : b;
    }

    int32_t pivot(int32_t lo, int32_t hi) const {
        const int32_t n = hi - lo + 1;
        const int32_t mid = lo + n / 2;
        if (n >= 200) {
            const int32_t e = n / 8;
            return median(mid, median(lo + e, lo + 2 * e, lo + 3 * e),
                          median(lo + 5 * e, lo + 6 * e, lo + 7 * e));
        }
        if (n >= 60) return median(lo + n / 4, mid, lo + 3 * n / 4);
        return mid;
    }

    bool ascending(int32_t lo, int32_t hi) const {
        for (int32_t i = lo; i < hi; ++i) {
            if (cmp(i, i + 1) > 0) return false;
        }
        return true;
    }
    bool descending(int32_t lo, int32_t hi) const {
        for (int32_t i = lo; i < hi; ++i) {
            if (cmp(i, i + 1) <= 0) return false;
        }
        return true;
    }
    void reverse(int32_t lo, int32_t hi) const {
        while (lo < hi) swap(lo++, hi--);
    }

    /* Partitions lo .. hi around the record at p; returns the pivot's final place. */
    int32_t partition(int32_t lo, int32_t hi, int32_t p) const {
        swap(lo, p);
        int32_t i = lo + 1, j = hi;
        for (;;) {
            while (i <= j && compare(at(lo), at(i)) > 0) ++i;
            while (i <= j && compare(at(j), at(lo)) > 0) --j;
            if (i >= j) break;
            swap(i++, j--);
        }
        swap(lo, j);
        return j;
    }
};

}  // namespace

/*
 * sortRecords
 *   in/out: base, count records of size bytes
 *   in:     compare, positive when its first record goes after its second
 * Notes:
 *   1. Records comparing equal end in no defined order.
 */
void sortRecords(void *base, int32_t count, int32_t size, RecordCompare compare) {
    if (base == nullptr || count < 2 || size <= 0 || compare == nullptr) return;
    const Records r{static_cast<uint8_t *>(base), size, compare,
                    reinterpret_cast<uintptr_t>(base) % 4 == 0 && size % 4 == 0};
    struct Range {
        int32_t lo, hi;
    };
    Range stack[64];
    int32_t top = 0;
    bool checked = count < 63;
    int32_t lo = 0, hi = count - 1;
    for (;;) {
        while (hi > lo) {
            if (hi - lo == 1) {
                if (r.cmp(lo, hi) > 0) r.swap(lo, hi);
                break;
            }
            const int32_t p = r.pivot(lo, hi);
            if (!checked) {
                checked = true;
                if (r.cmp(lo, p) <= 0 && r.cmp(p, hi) <= 0 && r.ascending(lo, hi)) break;
                if (r.cmp(lo, p) > 0 && r.cmp(p, hi) > 0 && r.descending(lo, hi)) {
                    r.reverse(lo, hi);
                    break;
                }
            }
            const int32_t m = r.partition(lo, hi, p);
            /* The larger part waits on the stack; the smaller is sorted next. */
            if (m - lo > hi - m) {
                stack[top++] = {lo, m - 1};
                lo = m + 1;
            } else {
                stack[top++] = {m + 1, hi};
                hi = m - 1;
            }
        }
        if (top == 0) return;
        --top;
        lo = stack[top].lo;
        hi = stack[top].hi;
    }
}

/*
 * bsearchRecordTable
 *   out: index, a record comparing equal to key, or -1
 * Notes:
 *   1. Halves the interval until it is two records apart, then scans it; so a table whose
 *      tail was appended unsorted still finds tail records that fall into that interval.
 */
void bsearchRecordTable(const void *base, int32_t count, int32_t size, const void *key,
                        int32_t *index, RecordCompare compare) {
    if (index == nullptr) return;
    *index = -1;
    if (base == nullptr || count <= 0 || compare == nullptr) return;
    auto rec = [&](int32_t i) {
        return static_cast<const uint8_t *>(base) + static_cast<size_t>(i) * size;
    };
    int32_t hi = count - 1, lo = 0, mid = hi / 2;
    if (mid != 0 && mid != hi) {
        for (;;) {
            const int c = compare(rec(mid), key);
            if (c == 0) {
                *index = mid;
                return;
            }
            if (c > 0) {
                hi = mid;
                mid = (lo + mid) / 2;
            } else {
                lo = mid;
                mid = (hi + mid) / 2;
            }
            if (mid == lo || mid == hi) break;
        }
    }
    for (int32_t i = lo; i <= hi; ++i) {
        if (compare(rec(i), key) == 0) {
            *index = i;
            return;
        }
    }
}

namespace {

template <class T>
T field(const void *record, size_t offset) {
    T v;
    std::memcpy(&v, static_cast<const uint8_t *>(record) + offset, sizeof v);
    return v;
}

}  // namespace

int compareSeqRecordCode(const void *a, const void *b) {
    return field<uint16_t>(a, 0) > field<uint16_t>(b, 0) ? 1 : -1;
}
int compareLeafGroup(const void *a, const void *b) {
    return field<uint32_t>(a, 4) > field<uint32_t>(b, 4) ? 1 : -1;
}
int compareThirdWordSigned(const void *a, const void *b) {
    return field<int32_t>(a, 8) > field<int32_t>(b, 8) ? 1 : -1;
}
int compareEntryDist(const void *a, const void *b) {
    return static_cast<const CandEntry *>(a)->dist > static_cast<const CandEntry *>(b)->dist ? 1
                                                                                             : -1;
}
int compareEntryFineDist(const void *a, const void *b) {
    return static_cast<const CandEntry *>(a)->fineDist > static_cast<const CandEntry *>(b)->fineDist
               ? 1
               : -1;
}
int compareCode16(const void *a, const void *b) {
    const uint16_t x = field<uint16_t>(a, 0), y = field<uint16_t>(b, 0);
    return x > y ? 1 : (x < y ? -1 : 0);
}

namespace eng {

/*
 * insertBestTemplate: one entry per code among the 7 (a listed code only improves and moves
 * up); a new code takes the seventh place and moves up past larger distances. Returns the
 * seventh distance.
 */
int32_t insertBestTemplate(CandEntry *list, int32_t dist, const TemplateRecord *templ) {
    int32_t i = 0;
    while (i < CAND_LIST_SIZE && list[i].code != templ->code) ++i;
    if (i < CAND_LIST_SIZE) {
        if (list[i].dist <= dist) return list[CAND_LIST_SIZE - 1].dist;
    } else {
        i = CAND_LIST_SIZE - 1;
    }
    while (list[i - 1].dist > dist) {
        list[i] = list[i - 1];
        --i;
    }
    list[i].code = templ->code;
    list[i].flags = templ->flags;
    list[i].mark = templ->mark;
    list[i].templ = templ;
    list[i].dist = dist;
    return list[CAND_LIST_SIZE - 1].dist;
}

void resetCandidateList(CandEntry *list) {
    list[-1] = CandEntry{};
    list[-1].dist = INT32_MIN;
    for (int32_t i = 0; i <= CAND_LIST_SIZE; ++i) {
        list[i] = CandEntry{};
        list[i].code = CAND_BLANK_CODE;
        list[i].dist = INT32_MAX;
    }
}

}  // namespace eng
