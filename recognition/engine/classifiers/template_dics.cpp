/*
 * template_dics.cpp: the main classifier's dictionaries in memory.
 *
 *   State       dics, fineDicFile
 *   Lifecycle   prepareTemplateDics, releaseTemplateDics
 *   Indexes     buildLinkIndex, buildLeafIndex, buildCodeIndex
 *
 * Every block comes from MALLOC or CALLOC and goes back through FREE, so that a loader or a
 * builder can fill any part and one release frees whatever is there; the fine templates'
 * vectors of a loaded dictionary lie in its mapping instead, let go with it.
 */
#include <cstring>

#include "box_feature_cache.h"
#include "engine_state.h"
#include "enomen_classify.h"
#include "template_dics.h"
#include "platform/mapped_file.h"
#include "classifiers/classifiers_stage.h"

namespace eng {

TemplateDics dics;

platform::mapping::MappedFile &fineDicFile() {
    static platform::mapping::MappedFile file;
    return file;
}

namespace {

int compareLinkParent(const void *a, const void *b) {
    return static_cast<const LinkRecord *>(a)->parent > static_cast<const LinkRecord *>(b)->parent
               ? 1
               : -1;
}

}  // namespace

int prepareTemplateDics(int32_t dims) {
    clearFineLists();
    if (dics.workReady) freeFeatureWork(&dics.work);
    dics.workReady = false;
    if (!allocFeatureWork(&dics.work, dims)) return ENG_ERR_DIC_MEMORY;
    dics.workReady = true;
    return ENG_OK;
}

void releaseTemplateDics() {
    FREE(dics.red, 0);
    FREE(dics.yellow, 0);
    FREE(dics.green, 0);
    FREE(dics.redLinks, 0);
    FREE(dics.yellowLinks, 0);
    FREE(dics.blue, 0);
    FREE(dics.redFirst, 0);
    FREE(dics.yellowFirst, 0);
    FREE(dics.visited, 0);
    FREE(dics.candidates, 0);
    FREE(dics.leaves, 0);
    FREE(dics.leafOffsets, 0);
    FREE(dics.firstLeaf, 0);
    FREE(dics.learned, 0);
    FREE(dics.learnedHit, 0);
    if (dics.projection != nullptr) {
        for (int32_t k = 0; k < dics.D; ++k) FREE(dics.projection[k], 0);
        FREE(dics.projection, 0);
    }
    FREE(dics.interleaved, 0);
    if (dics.fine != nullptr) {
        if (!dics.fineMapped) {
            for (int32_t j = 0; j < dics.fineCount; ++j) FREE(dics.fine[j].vec, 0);
        }
        FREE(dics.fine, 0);
    }
    fineDicFile().close();
    FREE(dics.fineFlags, 0);
    FREE(dics.codeIndex, 0);
    FREE(dics.typWidth, 0);
    FREE(dics.typHeight, 0);
    FREE(dics.secondOpinion, 0);
    FREE(dics.pairs.index, 0);
    for (auto &direction : dics.pairs.levels) {
        for (PairTrieEntry *&level : direction) FREE(level, 0);
    }
    FREE(dics.pairs.results, 0);
    FREE(dics.pairs.sequences, 0);
    if (dics.workReady) freeFeatureWork(&dics.work);
    ClearCPictInfo(&classifier.rescaled);
    mainBoxFeatures().clear();
    clearFineLists();
    std::memset(static_cast<void *>(&dics), 0, sizeof dics);
}

namespace {

/* Sorts records by key and indexes the first record of each key 0 .. keys (keys + 1 slots). */
template <class Record, class Key>
int buildFirstIndex(Record *records, int32_t count, int32_t keys, RecordCompare compare, Key key,
                    Record ***first) {
    sortRecords(records, count, sizeof(Record), compare);
    auto **index = static_cast<Record **>(CALLOC(keys + 1, sizeof(Record *)));
    if (index == nullptr) return ENG_ERR_DIC_MEMORY;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t k = key(records[i]);
        if ((i == 0 || k != key(records[i - 1])) && k <= static_cast<uint32_t>(keys)) {
            index[k] = &records[i];
        }
    }
    *first = index;
    return ENG_OK;
}

}  // namespace

int buildLinkIndex(LinkRecord *links, int32_t count, int32_t parentCount, LinkRecord ***first) {
    return buildFirstIndex(
        links, count, parentCount, compareLinkParent, [](const LinkRecord &r) { return r.parent; },
        first);
}

int buildLeafIndex(LeafRecord *leaves, int32_t count, int32_t groupCount, LeafRecord ***first) {
    return buildFirstIndex(
        leaves, count, groupCount, compareLeafGroup, [](const LeafRecord &r) { return r.group; },
        first);
}

/*
 * buildCodeIndex: entry of each code = the first run of equal codes among the fine templates;
 * a code split into several runs keeps its first one.
 */
int buildCodeIndex() {
    FREE(dics.codeIndex, 0);
    dics.codeIndex = static_cast<CodeIndexEntry *>(CALLOC(65536, sizeof(CodeIndexEntry)));
    if (dics.codeIndex == nullptr) return ENG_ERR_MEMORY;
    const int32_t n = dics.fineCount;
    if (n == 0) return ENG_OK;
    auto runLength = [&](int32_t t) {
        int32_t e = t;
        while (e < n && dics.fine[e].code == dics.fine[t].code) ++e;
        return e - t;
    };
    const uint16_t firstCode = dics.fine[0].code;
    int32_t t = runLength(0);
    dics.codeIndex[firstCode] = {0, static_cast<uint16_t>(t)};
    while (t < n) {
        const uint16_t code = dics.fine[t].code;
        CodeIndexEntry &e = dics.codeIndex[code];
        if (e.first != 0 || code == firstCode) {
            ++t;
            continue;
        }
        const int32_t len = runLength(t);
        e = {static_cast<uint16_t>(t), static_cast<uint16_t>(len)};
        t += len;
    }
    return ENG_OK;
}

}  // namespace eng
