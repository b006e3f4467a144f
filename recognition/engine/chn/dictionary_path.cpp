/*
 * dictionary_path.cpp: the Chinese build's template (dictionary) path and its chain readers.
 *
 *   Matching context   allocMatchContext, freeMatchContext, matchContextFeaturesForTests
 *   Box reading        recognizeBoxByDictionary
 *   Chain reading      recognizeChainByDictionary, recognizeChainByClassifier
 *
 * The dictionary path reads a box as the base recogniser's first (coarse) match does, with its
 * own work tables in the matching context: the coarse features are spread by the context's
 * per-sample block lists and the ink test is made on the 48 x 48 samples. The Chinese start
 * loads no template dictionary, so the path finds no candidate: the RECG gets count 0 and
 * blank slots, and its callers read the result as no recognition. The chain readers recognise
 * a RECG and, first, its ring of alternatives up to a stop node.
 */
#include <algorithm>
#include <cstring>

#include "chn_stage.h"
#include "engine_state.h"
#include "enomen_chn.h"
#include "template_dics.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

/* The matching context: the box, the candidate count and the three work tables. */
struct MatchContext {
    int32_t left, top, width, height;
    int32_t candidates;
    /* The candidate scores: a guard entry, the slots and a spare (as the base list). */
    CandEntry scores[CAND_LIST_SIZE + 2];
    /* The features' work area: the per-sample block lists (the mesh table), the 196 coarse
     * features and their accumulator. */
    FeatureWork features;
    /* One value per template class of the loaded templates (none without templates). */
    int32_t *classValues;
    int32_t classCount;
};

MatchContext *context = nullptr;

/* Base matching runs only over loaded templates. */
bool templatesLoaded() {
    return dics.workReady && dics.blue != nullptr && dics.redCount > 0;
}

/*
 * Reads recg's box with the first template match; slots is the number of candidate slots
 * reset first (8 for a box, 7 in a chain). 1, or -110.
 */
int readBoxByTemplates(const CharPage &page, RECG *recg, const LINE_FLD *line, int32_t slots) {
    if (context == nullptr || page.data == nullptr) return ENG_ERR_DIC_MEMORY;
    /* Step 1: the page and the box, clipped to the page (a box with nothing left is blank). */
    int32_t box[4];
    if (!clipBoxToPage(page, recg->box, box)) {
        setRecgBlankCand(recg);
        return ENG_OK;
    }
    classifier.page = page;
    context->left = box[0];
    context->top = box[1];
    context->width = box[2] - box[0] + 1;
    context->height = box[3] - box[1] + 1;
    context->candidates = 0;

    /* Step 2: the slots and the work tables. */
    CandEntry *list = context->scores + 1;
    resetCandidateList(list);
    for (int32_t i = slots; i < CAND_LIST_SIZE + 1; ++i) list[i] = CandEntry{};
    std::memset(context->features.coarseFeature, 0, COARSE_FEATURE_SIZE);
    if (context->classValues != nullptr) {
        std::memset(context->classValues, 0, sizeof(int32_t) * context->classCount);
    }

    /* Step 3: the coarse features on the samples. */
    CharWork work{};
    work.left = context->left;
    work.top = context->top;
    work.width = context->width;
    work.height = context->height;
    work.coarseFeature = context->features.coarseFeature;
    work.dirFeature = context->features.dirFeature;
    work.dictVector = context->features.dictVector;
    const int status =
        computeCoarseFeature(&page, &work, &context->features, MeshSampling::SampledCells);
    if (status == ENG_NO_CHARACTER) {
        setRecgBlankCand(recg);
        return ENG_OK;
    }
    if (status != ENG_OK) return ENG_ERR_DIC_MEMORY;

    /* Step 4: the first match only (no level is ever set in this build). */
    if (templatesLoaded()) {
        if (context->classCount != dics.blueCount) {
            FREE(context->classValues, 0);
            context->classCount = 0;
            context->classValues =
                static_cast<int32_t *>(CALLOC(std::max(dics.blueCount, 1), sizeof(int32_t)));
            if (context->classValues == nullptr) return ENG_ERR_DIC_MEMORY;
            context->classCount = dics.blueCount;
        }
        matchCoarse(&work, list, line, 3);
        context->candidates = work.candCount;
    }

    /* Steps 5 and 6: the result, then the look-alike codes. */
    writeCandidateResult(recg, list, static_cast<int16_t>(context->candidates));
    addSimilarCandidates(recg);
    return ENG_OK;
}

/* The small punctuation forms and the ordinary forms they are read as. */
struct SmallForm {
    uint16_t small, ordinary;
};
constexpr SmallForm kSmallForms[] = {
    {0xA96F, 0xA3AC}, /* ， */ {0xA970, 0xA1A2}, /* 、 */ {0xA971, 0xA3AE}, /* ． */
    {0xA972, 0xA3BB}, /* ； */ {0xA973, 0xA3BA}, /* ： */ {0xA974, 0xA3BF}, /* ？ */
    {0xA975, 0xA3A1},                                                       /* ！ */
};

/* A RECG already read: its small punctuation form becomes the ordinary form, which changes
 * place with a later candidate holding it. */
void settleSmallForms(RECG *recg) {
    for (const SmallForm &f : kSmallForms) {
        if (recg->code[0] != f.small) continue;
        recg->code[0] = f.ordinary;
        for (int32_t i = 1;
             recg->candCount >= 2 && i < std::min<int32_t>(recg->candCount, CAND_MAX); ++i) {
            if (recg->code[i] == f.ordinary) recg->code[i] = f.small;
        }
    }
}

}  // namespace

int allocMatchContext() {
    if (context != nullptr) return ENG_OK;
    auto *made = static_cast<MatchContext *>(CALLOC(1, sizeof(MatchContext)));
    if (made == nullptr) return ENG_ERR_DIC_MEMORY;
    if (!allocFeatureWork(&made->features, 0)) {
        FREE(made, 0);
        return ENG_ERR_DIC_MEMORY;
    }
    context = made;
    return ENG_OK;
}

void freeMatchContext() {
    if (context == nullptr) return;
    freeFeatureWork(&context->features);
    FREE(context->classValues, 0);
    FREE(context, 0);
    /* The last enlarged character image of the feature step. */
    ClearCPictInfo(&classifier.rescaled);
    context = nullptr;
}

FeatureWork *matchContextFeaturesForTests() {
    return context != nullptr ? &context->features : nullptr;
}

}  // namespace eng

/*
 * recognizeBoxByDictionary
 *   in:  page, the 1-bit page; recg, its box; line, the line's size statistics or null
 *   out: recg's candidates
 *   Return: 1 (a box without ink on its samples is marked blank); -110 no matching context, no
 *           page, or a feature step failed
 * Notes:
 *   1. Without loaded templates (the Chinese start loads none) the RECG gets count 0 and the
 *      seven slots 0x8140 with distance 32767: its callers read that as no recognition.
 */
int recognizeBoxByDictionary(CPict *page, RECG *recg, LINE_FLD *line) {
    if (page == nullptr || recg == nullptr) return ENG_ERR_DIC_MEMORY;
    return eng::readBoxByTemplates(CharPage{page->data, page->cje, page->height}, recg, line,
                                   CAND_LIST_SIZE + 1);
}

/*
 * recognizeChainByDictionary, recognizeChainByClassifier
 *   in:  stop, the node that ends the walk over the alternatives; recg, a RECG of a cut chain;
 *        line (dictionary), the line's size statistics or null
 *   out: recg and its alternatives read, on the page of the current recognition
 *        (classifier.page)
 *   Return: 1; -110; or the first other status of an alternative
 * Notes:
 *   1. The alternatives are read first, recursively (the last alternative first); only the
 *      ring of alternatives is followed, never the chain.
 *   2. A RECG that holds a first code is not read again; the classifier's chain reader turns
 *      a small punctuation form into its ordinary form first.
 */
int recognizeChainByDictionary(RECG *stop, RECG *recg, LINE_FLD *line) {
    if (recg == nullptr) return ENG_ERR_DIC_MEMORY;
    if (recg->Dp != nullptr && recg->Dp != stop) {
        const int status = recognizeChainByDictionary(stop, recg->Dp, line);
        if (status != ENG_OK) return status;
    }
    if (recg->code[0] != 0) return ENG_OK;
    return eng::readBoxByTemplates(eng::classifier.page, recg, line, CAND_LIST_SIZE);
}

int recognizeChainByClassifier(RECG *stop, RECG *recg) {
    if (recg == nullptr) return ENG_ERR_DIC_MEMORY;
    if (recg->Dp != nullptr && recg->Dp != stop) {
        const int status = recognizeChainByClassifier(stop, recg->Dp);
        if (status != ENG_OK) return status;
    }
    if (recg->code[0] != 0) {
        eng::settleSmallForms(recg);
        return ENG_OK;
    }
    CPict page = eng::pageRecordView(&eng::classifier.page);
    return recognizeBoxByClassifier_CHN(&page, recg);
}
