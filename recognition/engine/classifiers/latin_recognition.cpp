/*
 * latin_recognition.cpp: one box of the page read by the Latin classifier.
 *
 *   Entry        recogCharBoxEng
 *   Candidates   dropFlaggedCands
 *   Selection    eng::latinDistance, eng::selectLatinCandidates
 *
 * The box's Latin feature goes through the power tables and the projection; the nearest
 * templates fill seven slots, one a code, and their squared distances are scaled with the
 * dictionary's A, B, C and E into the engine's distances (900 or less a sure read).
 */
#include <algorithm>
#include <cstring>

#include "box_feature_cache.h"
#include "char_features.h"
#include "latin_classifier.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

/* The distance of an empty slot, the starting bound, and the distance that ends the list. */
constexpr float kEmptyDist = 3.4028233e30f;
constexpr double kEndDist = 3.40282347e20;
constexpr float kScaledMax = 32767.0f;

void emptySlot(LatinSlot &slot) {
    slot = {CAND_BLANK_CODE, 0, 0, nullptr, kEmptyDist, kScaledMax};
}

/* Puts template t at distance d into the slots, one slot a code; returns the largest slot
 * distance after the update. */
float updateSlots(LatinSlot *slots, const LatinTemplate &t, float d) {
    LatinSlot *same = nullptr;
    for (int i = 0; i < CAND_LIST_SIZE; ++i) {
        if (slots[i].code == t.code) {
            same = &slots[i];
            break;
        }
    }
    if (same != nullptr) {
        if (d < same->dist) {
            same->flags = t.flags;
            same->attribute = t.attribute;
            same->templ = &t;
            same->dist = d;
        }
    } else {
        LatinSlot *worst = &slots[0];
        for (int i = 1; i < CAND_LIST_SIZE; ++i) {
            if (slots[i].dist >= worst->dist) worst = &slots[i];
        }
        *worst = {t.code, t.flags, t.attribute, &t, d, kScaledMax};
    }
    float largest = slots[0].dist;
    for (int i = 1; i < CAND_LIST_SIZE; ++i) largest = std::max(largest, slots[i].dist);
    return largest;
}

int compareSlotDist(const void *a, const void *b) {
    return static_cast<const LatinSlot *>(a)->dist > static_cast<const LatinSlot *>(b)->dist ? 1
                                                                                             : -1;
}

/* The power-transformed feature projected onto the dictionary's vectors. */
void projectLatinFeature(const uint8_t *feature, float *out) {
    float v[kLatinMaxDimension];
    for (int32_t j = 0; j < 392; ++j) v[j] = latin.t0[feature[j]];
    for (int32_t j = 392; j < kLatinMaxDimension; ++j) v[j] = latin.t1[feature[j]];
    projectRows(latin.projection, latin.interleaved, latin.length, latin.dims, v + latin.start,
                latin.length, out);
}

}  // namespace

float latinDistance(const float *p, const float *q, int32_t n, float bound) {
    return fivesDistance(p, q, n, bound);
}

int selectLatinCandidates(const float *projected, const uint8_t *kindTable, LatinSlot *slots) {
    for (int i = 0; i < CAND_LIST_SIZE; ++i) emptySlot(slots[i]);
    float bound = kEmptyDist;
    bool passed = false;
    // The templates go through the distance eight at a time, side by side.
    const LatinTemplate *batch[8];
    const float *vecs[8];
    int32_t pending = 0;
    auto flush = [&] {
        takeSideBySide(
            vecs, pending, bound,
            [&](const float *const *q, int32_t lanes, float b, float *out) {
                fivesDistances(projected, q, lanes, latin.dims, b, out);
            },
            [&](int32_t l, float d) {
                if (!(d <= bound)) return; /* above the bound, or not a number */
                passed = true;
                bound = updateSlots(slots, *batch[l], d);
            });
        pending = 0;
    };
    auto consider = [&](const LatinTemplate &t) {
        batch[pending] = &t;
        vecs[pending] = t.vec;
        if (++pending == 8) flush();
    };
    for (int32_t i = 0; i < latin.classCount; ++i) {
        const LatinTemplate &t = latin.classes[i];
        if (t.kind != 0 && (kindTable == nullptr || kindTable[t.code] != 0)) consider(t);
    }
    if (latin.learnedPresent) {
        for (int32_t i = 0; i < latin.learnedCount; ++i) {
            const LatinTemplate &t = latin.learned[i];
            if ((t.flags & (kLatinUnused | kLatinDeleted)) == 0 && t.kind != 0) consider(t);
        }
    }
    if (pending > 0) flush();
    sortRecords(slots, CAND_LIST_SIZE, sizeof(LatinSlot), compareSlotDist);
    if (!passed) return 0;
    int n = 0;
    for (; n < CAND_LIST_SIZE; ++n) {
        LatinSlot &s = slots[n];
        if (static_cast<double>(s.dist) >= kEndDist) break;
        float scaled = ((s.dist - latin.A) / latin.B * 0.35f * latin.C + latin.E) * 0.8f;
        s.scaled = std::clamp(scaled, 1.0f, kScaledMax);
    }
    for (int i = n; i < CAND_LIST_SIZE; ++i) emptySlot(slots[i]);
    return n;
}

}  // namespace eng

using eng::latin;

/*
 * recogCharBoxEng
 *   See enomen_classify.h.
 * Notes:
 *   1. A box reversed or lying wholly off the page gets the blank candidates; a box reaching
 *      past the page is clipped to it.
 *   2. Distances are the scaled distances truncated, 0x7FFF from 32767 on; a candidate's flag
 *      is its template's sequence attribute.
 */
int recogCharBoxEng(CPict *page, RECG *recg, LINE_FLD *) {
    if (latin.work == nullptr) return eng::readBoxWithoutLatinModel(recg);
    if (page == nullptr || page->data == nullptr || recg == nullptr) return ENG_ERR_DIC_MEMORY;
    const int32_t pageRight = page->cje * 8 - 1, pageBottom = page->height - 1;
    int32_t left = std::max(recg->box[0], 0), top = std::max(recg->box[1], 0);
    const int32_t right = std::min(recg->box[2], pageRight);
    const int32_t bottom = std::min(recg->box[3], pageBottom);
    CharWork &work = *latin.work;
    work.left = left;
    work.top = top;
    work.width = right - left + 1;
    work.height = bottom - top + 1;
    eng::LatinSlot slots[CAND_LIST_SIZE];
    std::memset(latin.feature, 0, eng::kLatinMaxDimension);
    std::memset(latin.projected, 0, sizeof(float) * static_cast<size_t>(latin.dims));
    if (work.width < 1 || work.height < 1) {
        setRecgBlankCand(recg);
        return ENG_OK;
    }
    eng::BoxFeatureCache &cache = eng::latinBoxFeatures();
    eng::BoxFeatureCache::Entry *kept =
        cache.find(page->data, page->cje, left, top, work.width, work.height,
                   eng::normalisationBitPhase(left, work.width));
    int status;
    if (kept != nullptr) {
        status = kept->status;
        std::copy(kept->bytes.begin(), kept->bytes.end(), latin.feature);
        std::copy(kept->values.begin(), kept->values.end(), latin.projected);
    } else {
        status = eng::computeLatinFeatureOfBox(page->data, page->cje, left, top, work.width,
                                               work.height, latin.grid, latin.feature);
        if (status == eng::kFeatureOk) eng::projectLatinFeature(latin.feature, latin.projected);
        if (status == eng::kFeatureOk || status == ENG_NO_CHARACTER) {
            kept = cache.insert();
            kept->status = status;
            kept->bytes.assign(latin.feature, latin.feature + eng::kLatinMaxDimension);
            kept->values.assign(latin.projected, latin.projected + latin.dims);
        }
    }
    if (status == ENG_NO_CHARACTER) {
        setRecgBlankCand(recg);
        return ENG_OK;
    }
    if (status != eng::kFeatureOk) return ENG_ERR_DIC_MEMORY;

    const int n = eng::selectLatinCandidates(latin.projected, getCharKindTable(), slots);
    const int count = std::min(n, 5);
    for (int i = 0; i < count; ++i) {
        recg->code[i] = slots[i].code;
        recg->dist[i] = !(slots[i].scaled < 32767.0f) ? static_cast<int16_t>(CAND_UNUSED_DIST)
                                                      : static_cast<int16_t>(slots[i].scaled);
        recg->candFlag[i] = (slots[i].attribute & eng::kLatinSequenceAttr) != 0 ? 1 : 0;
    }
    for (int i = count; i < CAND_LIST_SIZE; ++i) {
        recg->code[i] = CAND_BLANK_CODE;
        recg->dist[i] = CAND_UNUSED_DIST;
        recg->candFlag[i] = 0;
    }
    recg->candCount = static_cast<int16_t>(count);
    const uint16_t top1Learned = (slots[0].flags & eng::kLatinLearned) != 0 ? 1 : 0;
    recg->recgWordB = static_cast<uint16_t>((recg->recgWordB & ~1u) | top1Learned);
    dropFlaggedCands(recg);
    return ENG_OK;
}

/*
 * dropFlaggedCands
 *   in/out: recg, whose candidates after the first with candFlag set are removed
 *   Return: 0
 * Notes:
 *   1. A list whose first candidate is flagged 1 stays as it is.
 *   2. With at most one candidate the count becomes 1, positions 1 to 6 blank.
 */
int dropFlaggedCands(RECG *recg) {
    if (recg == nullptr || recg->candFlag[0] == 1) return 0;
    const int count = std::min<int>(recg->candCount, CAND_MAX);
    int kept = 1;
    if (count > 1) {
        for (int i = 1; i < count; ++i) {
            if (recg->candFlag[i] != 0) continue;
            recg->code[kept] = recg->code[i];
            recg->dist[kept] = recg->dist[i];
            ++kept;
        }
    }
    std::memset(recg->candFlag, 0, sizeof recg->candFlag);
    recg->candCount = static_cast<int16_t>(kept);
    for (int i = kept; i < CAND_LIST_SIZE; ++i) {
        recg->code[i] = CAND_BLANK_CODE;
        recg->dist[i] = CAND_UNUSED_DIST;
    }
    return 0;
}
