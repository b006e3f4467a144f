/*
 * recog_entry.cpp: the one-character recognition entries of the main classifier and its mode
 * words.
 *
 *   Entries      eng::recogTemplateBox, eng::clipBoxToPage, eng::writeCandidateResult,
 *                RecognizeOneChar
 *
 * A recognition: the box (clipped to the page) gets its coarse feature and the coarse match;
 * an ambiguous result at level 2 or 3 goes on to the directional feature and the fine match,
 * at level 3 also to the second opinion; the result is written into the RECG and look-alike
 * codes are appended. The box readers that the other stages call (recogCharBox,
 * recogRecgAlternatives) are in box_reading.cpp, which a foreign build replaces; the mode words
 * are in mode_words.cpp.
 */
#include <algorithm>
#include <cstring>

#include "box_feature_cache.h"
#include "engine_state.h"
#include "gold/gold_classifier.h"
#include "enomen_classify.h"
#include "template_dics.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

/* Room of the second-opinion classifier's answer. */
constexpr int32_t kGoldRoom = 50;

}  // namespace

bool clipBoxToPage(const CharPage &page, const int32_t *box, int32_t *clipped) {
    const int32_t pageRight = page.cje * 8 - 1, pageBottom = page.height - 1;
    if (box[2] < box[0] || box[3] < box[1] || box[0] > pageRight || box[2] < 0 ||
        box[1] > pageBottom || box[3] < 0) {
        return false;
    }
    clipped[0] = std::max(box[0], 0);
    clipped[1] = std::max(box[1], 0);
    clipped[2] = std::min(box[2], pageRight);
    clipped[3] = std::min(box[3], pageBottom);
    return true;
}

void writeCandidateResult(RECG *recg, const CandEntry *list, int16_t count) {
    recg->candCount = count;
    for (int32_t i = 0; i < count && i < CAND_LIST_SIZE; ++i) {
        recg->code[i] = list[i].code;
        recg->dist[i] = list[i].calDist < 32767 ? static_cast<int16_t>(list[i].calDist)
                                                : static_cast<int16_t>(CAND_UNUSED_DIST);
        recg->candFlag[i] = (list[i].mark & 0x20) ? 1 : 0;
    }
    for (int32_t i = std::max<int32_t>(count, 0); i < CAND_LIST_SIZE; ++i) {
        recg->code[i] = CAND_BLANK_CODE;
        recg->dist[i] = CAND_UNUSED_DIST;
        recg->candFlag[i] = 0;
    }
    recg->recgWordB = static_cast<uint16_t>((recg->recgWordB & ~1u) | ((list[0].flags >> 15) & 1));
}

int recogTemplateBox(RECG *recg, const LINE_FLD *line, int16_t direction) {
    const CharPage &page = classifier.page;
    if (!dics.workReady || page.data == nullptr) return ENG_ERR_DIC_MEMORY;
    int32_t box[4];
    if (!clipBoxToPage(page, recg->box, box)) {
        setRecgBlankCand(recg);
        return ENG_OK;
    }
    const int32_t left = box[0], top = box[1], right = box[2], bottom = box[3];

    CharWork &work = classifier.work;
    work.left = left;
    work.top = top;
    work.width = right - left + 1;
    work.height = bottom - top + 1;
    work.candCount = 0;
    work.dirFeature = dics.work.dirFeature;
    work.coarseFeature = dics.work.coarseFeature;
    work.dictVector = dics.work.dictVector;
    CandEntry *list = candidateList();
    resetCandidateList(list);
    std::memset(work.dirFeature, 0, DIR_FEATURE_SIZE);
    std::memset(work.coarseFeature, 0, COARSE_FEATURE_SIZE);
    std::memset(work.dictVector, 0, sizeof(float) * dics.work.dims);

    // A box sampled on the page has features of its pixels alone (and of its bit offset, near
    // the widest normalised boxes); a smaller one is enlarged first, by the zoom mode.
    const bool onPage = work.width >= 30 && work.height >= 30;
    const int32_t tag =
        onPage ? 8 * 3 + normalisationBitPhase(work.left, work.width) : 8 * classifier.charZoom;
    BoxFeatureCache &cache = mainBoxFeatures();
    BoxFeatureCache::Entry *kept =
        cache.find(page.data, page.cje, work.left, work.top, work.width, work.height, tag);
    int status;
    bool computed = kept == nullptr;
    if (kept != nullptr) {
        status = kept->status;
        std::memcpy(work.coarseFeature, kept->bytes.data(), COARSE_FEATURE_SIZE);
        ClearCPictInfo(&classifier.rescaled);
    } else {
        status = computeCoarseFeature(&page, &work);
        if (status == ENG_OK || status == ENG_NO_CHARACTER) {
            kept = cache.insert();
            kept->status = status;
            kept->bytes.assign(work.coarseFeature, work.coarseFeature + COARSE_FEATURE_SIZE);
        }
    }
    if (status == ENG_NO_CHARACTER) {
        setRecgBlankCand(recg);
        return ENG_OK;
    }
    if (status != ENG_OK) return ENG_ERR_DIC_MEMORY;

    const int coarse = matchCoarse(&work, list, line, direction);
    if (coarse == 100 && classifier.recgLevel > 1) {
        uint16_t saved[4] = {};
        const int32_t savedCount = std::min<int32_t>(work.candCount, 4);
        for (int32_t i = 0; i < savedCount; ++i) saved[i] = list[i].code;
        if (kept != nullptr && kept->second) {
            status = kept->secondStatus;
            std::memcpy(work.dirFeature, kept->bytes.data() + COARSE_FEATURE_SIZE,
                        DIR_FEATURE_SIZE);
            std::copy(kept->values.begin(), kept->values.end(), work.dictVector);
        } else {
            // The directional feature of an enlarged box reads the enlargement the coarse
            // feature leaves behind.
            if (!computed && computeCoarseFeature(&page, &work) != ENG_OK) {
                return ENG_ERR_DIC_MEMORY;
            }
            status = computeDirectionalFeature(&page, &work);
            if (status == ENG_OK && projectDirectionalFeature(&work) != ENG_OK) {
                return ENG_ERR_DIC_MEMORY;
            }
            if (kept != nullptr && (status == ENG_OK || status == ENG_NO_CHARACTER)) {
                kept->second = true;
                kept->secondStatus = status;
                kept->bytes.resize(COARSE_FEATURE_SIZE);
                kept->bytes.insert(kept->bytes.end(), work.dirFeature,
                                   work.dirFeature + DIR_FEATURE_SIZE);
                kept->values.assign(work.dictVector, work.dictVector + dics.work.dims);
            }
        }
        if (status == ENG_NO_CHARACTER) {
            setRecgBlankCand(recg);
            return ENG_OK;
        }
        if (status != ENG_OK) return ENG_ERR_DIC_MEMORY;
        matchFine(&work, list, line, direction);
        if (classifier.recgLevel == 3 && secondOpinionWanted(list)) {
            uint16_t codes[kGoldRoom] = {};
            int32_t dists[kGoldRoom] = {};
            const int gold = recogGoldCandidates(
                page.data, work.left, work.top, work.left + work.width - 1,
                work.top + work.height - 1, page.cje, codes, dists, getCharKindTable(), direction);
            mergeSecondOpinion(savedCount, saved, gold, codes, dists, &work, list);
        }
    }
    writeCandidateResult(recg, list, work.candCount);
    addSimilarCandidates(recg);
    return ENG_OK;
}

}  // namespace eng

using eng::classifier;

int RecognizeOneChar(CPict *pict, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     int16_t *count, int16_t *codes, int16_t *dists) {
    if (pict == nullptr || count == nullptr || codes == nullptr || dists == nullptr) return 0;
    auto *recg = static_cast<RECG *>(CALLOC(1, sizeof(RECG)));
    if (recg == nullptr) return ENG_ERR_MEMORY;
    recg->box[0] = std::min(left, right);
    recg->box[1] = std::min(top, bottom);
    recg->box[2] = std::max(left, right);
    recg->box[3] = std::max(top, bottom);
    int status = selectCharKindSet(20);
    if (status > 0) status = setCharZoomMode(2);
    if (status <= 0) {
        FREE(recg, sizeof(RECG));
        return status;
    }
    if (recogCharBox(pict, recg, nullptr, 3) != ENG_OK) {
        FREE(recg, sizeof(RECG));
        return 0;
    }
    *count = recg->candCount;
    for (int32_t i = 0; i < recg->candCount && i < CAND_MAX; ++i) {
        codes[i] = static_cast<int16_t>(recg->code[i]);
        dists[i] = recg->dist[i];
    }
    FREE(recg, sizeof(RECG));
    return ENG_OK;
}
