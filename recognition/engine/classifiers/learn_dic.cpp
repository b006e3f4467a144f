/*
 * learn_dic.cpp: the learning dictionary the desktop application drives: opening and closing
 * it, learning an image, changing what was learned and counting the entries.
 *
 *   Opening     OpenLearnDic, CloseLearnDic
 *   Learning    PcrcgLearn, eng::learnEntryImage
 *   Changes     ChangeLearnCode, ChangeLearnStatus
 *   Counting    CountRegistNumOfLearnStruct, CountAvailableNumOfLearnStruct,
 *               CountUnuseNumOfLearnStruct, CountDeleteNumOfLearnStruct
 *
 * The application's list, the image file and the learned set of the learned-template store
 * are kept in step: a learning appends an entry and a template, a change of status or code
 * goes through to the set's files at once, the image file is written on closing.
 */
#include <climits>

#include "engine_state.h"
#include "learn_dic.h"
#include "learned_store.h"
#include "lifecycle.h"
#include "segmentation/field_recog_stage.h"

namespace {

/* The number of entries for which keep(status) holds; 0 for a null head. */
template <class Keep>
int32_t countEntries(const LearnStruct *head, Keep keep) {
    int32_t n = 0;
    if (head == nullptr) return 0;
    for (const LearnStruct *e = head->next; e != nullptr; e = e->next) {
        if (keep(e->status)) ++n;
    }
    return n;
}

/* Loads the data folder's own learned set again, as the engine's start does (1 when the
 * engine is not started: there is nothing to load). */
int reloadFolderLearnedSet() {
    if (eng::frame.folder == nullptr) return ENG_OK;
    const auto paths = eng::dictionaryPaths(eng::frame.folder);
    return eng::loadLearnedTemplates(nullptr, nullptr, 0, paths[9].c_str(), paths[10].c_str());
}

}  // namespace

namespace eng {

int learnEntryImage(const LearnStruct *entry, int32_t *id) {
    CPict image{};
    image.data = entry->data;
    image.width = entry->width;
    image.cje = entry->bytesPerLine;
    image.height = entry->height;
    image.depth = 1;
    int32_t rect[4] = {0, 0, image.width - 1, image.height - 1};
    if (shrinkRectTopBottomToInk(rect, &image) == ENG_ERR_MEMORY ||
        shrinkRectLeftRightToInk(rect, &image) == ENG_ERR_MEMORY) {
        return ENG_ERR_MEMORY;
    }
    return learnCharImage(&image, entry->code, rect, id);
}

}  // namespace eng

/*
 * OpenLearnDic: see enomen_classify.h.
 * Notes:
 *   1. The store is released before P's set is loaded: a set loaded over another would keep
 *      the other's user-set marks and count its ids from the other's templates.
 */
int OpenLearnDic(int32_t, const char *path, LearnStruct *head) {
    if (head == nullptr) return ENG_ERR_PARAM;
    std::string leaves;
    int status = eng::learnFileName(path, eng::kLearnLeafExtension, &leaves);
    if (status != ENG_OK) return status;
    eng::releaseLearnedTemplates();
    status = eng::loadLearnedTemplates(nullptr, nullptr, 0, path, leaves.c_str());
    if (status != ENG_OK) return status;
    return LoadLearnImageFile(path, head);
}

/*
 * CloseLearnDic: see enomen_classify.h.
 */
int CloseLearnDic(const char *path, LearnStruct *head) {
    std::string images;
    if (head != nullptr) {
        const int named = eng::learnFileName(path, eng::kLearnImageExtension, &images);
        if (named != ENG_OK) return named;
    }
    eng::releaseLearnedTemplates();
    const int reloaded = reloadFolderLearnedSet();
    if (head == nullptr) return reloaded;
    const int saved = SaveLearnImageFile(path, head);
    if (saved != ENG_OK) return saved;
    ClearLearnStruct(head);
    return reloaded;
}

/*
 * PcrcgLearn: see enomen_classify.h.
 */
int PcrcgLearn(LearnStruct *head, CPict *pict, uint16_t code) {
    if (head == nullptr || pict == nullptr || pict->data == nullptr || pict->depth > 1 ||
        code < LEARN_FIRST_CODE || code > LEARN_LAST_CODE) {
        return ENG_ERR_PARAM;
    }
    if (pict->cje < 1 || pict->cje > INT16_MAX || pict->width < 1 || pict->width > 8 * pict->cje ||
        pict->width > INT16_MAX || pict->height < 1 || pict->height > INT16_MAX) {
        return ENG_ERR_PARAM;
    }
    LearnStruct *entry =
        eng::newLearnEntry(pict->data, static_cast<int16_t>(pict->cje),
                           static_cast<int16_t>(pict->width), static_cast<int16_t>(pict->height));
    if (entry == nullptr) return ENG_ERR_MEMORY;
    entry->code = code;
    LearnStruct *last = head;
    while (last->next != nullptr) last = last->next;
    last->next = entry;

    int32_t id = 0;
    const int status = eng::learnEntryImage(entry, &id);
    if (status == ENG_OK) entry->id = static_cast<uint32_t>(id);
    return status;
}

/*
 * ChangeLearnCode: see enomen_classify.h.
 */
int ChangeLearnCode(LearnStruct *head, uint32_t id, uint16_t code) {
    if (eng::findLearnEntry(head, id) == nullptr) return ENG_ERR_PARAM;
    return eng::changeLearnedTemplate(code, static_cast<int32_t>(id), 3);
}

/*
 * ChangeLearnStatus: see enomen_classify.h.
 */
int ChangeLearnStatus(LearnStruct *head, uint32_t id, int16_t status) {
    LearnStruct *entry = eng::findLearnEntry(head, id);
    if (entry == nullptr || status < LEARN_AVAILABLE || status > LEARN_DELETED) {
        return ENG_ERR_PARAM;
    }
    /* The store's operations 0, 1 and 2 are the statuses of the same numbers. */
    const int changed = eng::changeLearnedTemplate(0, static_cast<int32_t>(id), status);
    if (changed != ENG_OK) return changed;
    entry->status = status;
    if (status == LEARN_DELETED) {
        engineFree(entry->data);
        entry->data = nullptr;
        entry->bytesPerLine = 0;
        entry->width = 0;
        entry->height = 0;
    }
    return ENG_OK;
}

int32_t CountRegistNumOfLearnStruct(LearnStruct *head) {
    return countEntries(head, [](int16_t s) { return s != LEARN_DELETED; });
}

int32_t CountAvailableNumOfLearnStruct(LearnStruct *head) {
    return countEntries(head, [](int16_t s) { return s == LEARN_AVAILABLE; });
}

int32_t CountUnuseNumOfLearnStruct(LearnStruct *head) {
    return countEntries(head, [](int16_t s) { return s == LEARN_UNUSED; });
}

int32_t CountDeleteNumOfLearnStruct(LearnStruct *head) {
    return countEntries(head, [](int16_t s) { return s == LEARN_DELETED; });
}
