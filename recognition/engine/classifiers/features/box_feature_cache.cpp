/*
 * box_feature_cache.cpp: the features of the character boxes read lately, keyed by the boxes'
 * pixels.
 *
 *   Cache     BoxFeatureCache::find
 *   Entries   mainBoxFeatures, latinBoxFeatures, goldBoxFeatures
 */
#include "box_feature_cache.h"

namespace eng {

namespace {

/* Appends the box's rows to key, each from bit 0 in whole bytes, the bits past the box clear. */
void appendBoxPixels(const uint8_t *data, int32_t cje, int32_t left, int32_t top, int32_t w,
                     int32_t h, std::string *key) {
    const int32_t used = (w + 7) / 8;
    const int32_t shift = left & 7;
    const uint8_t lastMask = static_cast<uint8_t>(0xFF00u >> (w % 8 == 0 ? 8 : w % 8));
    for (int32_t y = top; y < top + h; ++y) {
        const uint8_t *row = data + static_cast<size_t>(y) * cje + left / 8;
        const int32_t available = cje - left / 8;
        for (int32_t j = 0; j < used; ++j) {
            unsigned v = static_cast<unsigned>(row[j]) << shift;
            if (shift != 0 && j + 1 < available) v |= row[j + 1] >> (8 - shift);
            uint8_t b = static_cast<uint8_t>(v);
            if (j == used - 1) b &= lastMask;
            key->push_back(static_cast<char>(b));
        }
    }
}

}  // namespace

// The caches outlive every static object (never destroyed), so a release of dictionaries
// during the program's exit still finds its cache.

BoxFeatureCache::Entry *BoxFeatureCache::find(const uint8_t *data, int32_t cje, int32_t left,
                                              int32_t top, int32_t w, int32_t h, int32_t tag) {
    std::string &key = entries_.key();
    key.clear();
    const int32_t head[3] = {w, h, tag};
    key.append(reinterpret_cast<const char *>(head), sizeof head);
    appendBoxPixels(data, cje, left, top, w, h, &key);
    return entries_.find();
}

BoxFeatureCache &mainBoxFeatures() {
    static auto *cache = new BoxFeatureCache;
    return *cache;
}

BoxFeatureCache &latinBoxFeatures() {
    static auto *cache = new BoxFeatureCache;
    return *cache;
}

BoxFeatureCache &goldBoxFeatures() {
    static auto *cache = new BoxFeatureCache;
    return *cache;
}

}  // namespace eng
