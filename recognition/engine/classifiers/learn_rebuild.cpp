/*
 * learn_rebuild.cpp: rebuilding a learning dictionary from the application's list.
 *
 *   ReConstructLearnDic
 *
 * The entries that are not deleted are learned again into a new set whose ids count from 0,
 * each from the ink box of its image as PcrcgLearn learned it (so the new template is the one
 * learned before), and the former files are kept as backups. The new set and image file are made
 * under temporary names beside P's files while the store that was loaded waits aside; only when all
 * of them are written do the six renames put the backups and the new files in place. A
 * failure anywhere before removes the temporary files and puts the former store back, so the
 * user's dictionary, the list and recognition are left as they were.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "learn_dic.h"
#include "learned_store.h"

namespace {

/* The names of one rebuild: P's three files, their backups, and the temporary files. */
struct RebuildNames {
    std::string templates, leaves, images;
    std::string templatesBackup, leavesBackup, imagesBackup;
    std::string newTemplates, newLeaves, newImages, listImages;

    int form(const char *path) {
        int status = eng::learnFileName(path, eng::kLearnLeafExtension, &leaves);
        if (status == ENG_OK) status = eng::learnFileName(path, eng::kLearnImageExtension, &images);
        if (status == ENG_OK) status = eng::learnFileName(path, "upt9.bak", &templatesBackup);
        if (status == ENG_OK)
            status = eng::learnFileName(leaves.c_str(), "spl9.bak", &leavesBackup);
        if (status == ENG_OK)
            status = eng::learnFileName(images.c_str(), "img9.bak", &imagesBackup);
        if (status != ENG_OK) return status;
        templates = path;
        newTemplates = templates + ".new";
        newLeaves = leaves + ".new";
        newImages = images + ".new";
        listImages = images + ".old";
        return ENG_OK;
    }
    void removeTemporary() const {
        for (const std::string *name : {&newTemplates, &newLeaves, &newImages, &listImages}) {
            std::remove(name->c_str());
        }
    }
};

/* Creates the file empty when it does not exist: 1 or -121. */
int ensureFile(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) return ENG_ERR_OPEN;
    return std::fclose(file) == 0 ? ENG_OK : ENG_ERR_OPEN;
}

/* Learns the entries again into the store (loaded empty): their new ids, or a status. */
int learnAgain(const std::vector<LearnStruct *> &kept, std::vector<uint32_t> *ids) {
    for (LearnStruct *entry : kept) {
        int32_t id = 0;
        int status = eng::learnEntryImage(entry, &id);
        if (status == ENG_OK && entry->status == LEARN_UNUSED) {
            status = eng::changeLearnedTemplate(0, id, LEARN_UNUSED);
        }
        if (status != ENG_OK) return status;
        ids->push_back(static_cast<uint32_t>(id));
    }
    return ENG_OK;
}

/* The six renames that put the rebuild in place; when one fails, those done before are
 * undone and 0 is returned. */
int commitRenames(const RebuildNames &n) {
    const std::pair<const std::string *, const std::string *> steps[] = {
        {&n.templates, &n.templatesBackup}, {&n.leaves, &n.leavesBackup},
        {&n.listImages, &n.imagesBackup},   {&n.newTemplates, &n.templates},
        {&n.newLeaves, &n.leaves},          {&n.newImages, &n.images}};
    constexpr int kSteps = sizeof steps / sizeof steps[0];
    for (int i = 0; i < kSteps; ++i) {
        if (std::rename(steps[i].first->c_str(), steps[i].second->c_str()) == 0) continue;
        for (int k = i - 1; k >= 0; --k) {
            std::rename(steps[k].second->c_str(), steps[k].first->c_str());
        }
        return ENG_NOTHING;
    }
    return ENG_OK;
}

/* Drops the deleted entries of the list and gives the others their new ids, in order. */
void applyNewIds(LearnStruct *head, const std::vector<uint32_t> &ids) {
    LearnStruct *before = head;
    size_t k = 0;
    while (before->next != nullptr) {
        LearnStruct *e = before->next;
        if (e->status == LEARN_DELETED) {
            before->next = e->next;
            eng::releaseLearnEntry(e);
            continue;
        }
        e->id = ids[k++];
        before = e;
    }
}

/* Everything of a rebuild that may fail, with the store that was loaded set aside. */
int buildAndCommit(const RebuildNames &names, LearnStruct *head, std::vector<uint32_t> *ids) {
    std::vector<LearnStruct *> kept;
    std::vector<eng::LearnImage> listed;
    for (LearnStruct *e = head->next; e != nullptr; e = e->next) {
        if (e->status == LEARN_DELETED) continue;
        kept.push_back(e);
        listed.push_back({e, e->id});
    }
    int status = eng::writeLearnImages(names.listImages, listed);
    if (status == ENG_OK)
        status = eng::loadLearnedSetsOnly(names.newTemplates.c_str(), names.newLeaves.c_str());
    if (status == ENG_OK) status = learnAgain(kept, ids);
    if (status == ENG_OK) status = ensureFile(names.newTemplates);
    if (status == ENG_OK) status = ensureFile(names.newLeaves);
    if (status != ENG_OK) return status;
    std::vector<eng::LearnImage> rebuilt;
    for (size_t k = 0; k < kept.size(); ++k) rebuilt.push_back({kept[k], (*ids)[k]});
    status = eng::writeLearnImages(names.newImages, rebuilt);
    if (status != ENG_OK) return status;
    return commitRenames(names);
}

}  // namespace

/*
 * ReConstructLearnDic: see enomen_classify.h.
 */
int ReConstructLearnDic(int32_t, const char *path, LearnStruct *head) {
    if (head == nullptr || head->next == nullptr) return ENG_ERR_PARAM;
    RebuildNames names;
    const int named = names.form(path);
    if (named != ENG_OK) return named;
    names.removeTemporary();

    eng::DetachedStore former = eng::detachLearnedStore();
    std::vector<uint32_t> ids;
    const int status = buildAndCommit(names, head, &ids);
    if (status != ENG_OK) {
        names.removeTemporary();
        eng::attachLearnedStore(former);
        return status;
    }
    /* The new set now lies under P's own names. */
    eng::DetachedStore rebuilt = eng::detachLearnedStore();
    rebuilt.templates = names.templates;
    rebuilt.leafPath = names.leaves;
    eng::attachLearnedStore(rebuilt);
    eng::releaseDetachedStore(former);
    applyNewIds(head, ids);
    return ENG_OK;
}
