/*
 * box_feature_cache.h: the features of the character boxes read lately, keyed by the boxes'
 * pixels.
 *
 *   Cache     BoxFeatureCache (find, insert, clear)
 *   Entries   mainBoxFeatures, latinBoxFeatures, goldBoxFeatures
 *
 * A line's boxes are read more than once: as cut, again with other character kinds, as parts
 * of merged or re-split boxes, and in the re-reading of whole fields. A box's features depend
 * only on its pixels (and, for a box enlarged before sampling, the zoom mode), so a second
 * reading of the same pixels takes them from here instead of computing them again; the
 * matching still runs each time, as it depends on the line, the direction and the kinds. The
 * key holds the pixels themselves, so two boxes share an entry only when they are equal pixel
 * for pixel.
 */
#ifndef ENOMEN_BOX_FEATURE_CACHE_H
#define ENOMEN_BOX_FEATURE_CACHE_H

#include <cstdint>
#include <vector>

#include "bounded_cache.h"

namespace eng {

class BoxFeatureCache {
public:
    /* What a reading of the box computed: statuses, feature bytes and dictionary-space values,
     * laid out by the classifier that owns the cache. */
    struct Entry {
        int32_t status = 0;       /* the first feature step's status */
        int32_t secondStatus = 0; /* the second step's status when second is set */
        bool second = false;      /* whether the second step's results are kept */
        std::vector<uint8_t> bytes;
        std::vector<float> values;
        std::vector<int32_t> numbers;
    };

    /* The entry of the box (left, top, w, h) of a 1-bit image of cje bytes a row, read with the
     * given tag (a mode its features depend on), or null. The box's key is kept for insert. */
    Entry *find(const uint8_t *data, int32_t cje, int32_t left, int32_t top, int32_t w, int32_t h,
                int32_t tag);
    /* A new empty entry under the key of the last find (which found nothing). The cache is
     * emptied first when it holds kMostEntries entries or kMostKeyBytes bytes of keys. The
     * pointer stays valid until the next insert or clear. */
    Entry *insert() { return &entries_.insert(); }
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

    // A card's boxes take a few hundred entries; the bounds keep a cache to a few megabytes.
    static constexpr size_t kMostEntries = 1024;
    static constexpr size_t kMostKeyBytes = size_t{2} << 20;

private:
    BoundedCache<Entry, kMostEntries, kMostKeyBytes> entries_;
};

/* The main, the Latin and the second-opinion classifiers' caches, each emptied when its
 * dictionaries are released. */
BoxFeatureCache &mainBoxFeatures();
BoxFeatureCache &latinBoxFeatures();
BoxFeatureCache &goldBoxFeatures();

}  // namespace eng

#endif
