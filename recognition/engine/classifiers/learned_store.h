/*
 * learned_store.h: the learned-template store of the main classifier: the user's templates
 * (and read-only system sets) attached through leaf records to the green prototypes, with
 * every change written through to the set's two files.
 *
 *   Loading     loadLearnedTemplates, loadLearnedFile, releaseLearnedTemplates,
 *               setLearnedStorePaths, loadLearnedSetsOnly
 *   Moving      DetachedStore, detachLearnedStore, attachLearnedStore, releaseDetachedStore
 *   Leaves      sortLeafList, indexLeafList
 *   Learning    learnCharImage, changeLearnedTemplate
 *
 * Files (no header, little-endian): a template file of 220-byte TemplateRecords and a leaf
 * file of 12-byte LeafRecords whose template number counts in the set's own template file.
 */
#ifndef ENOMEN_LEARNED_STORE_H
#define ENOMEN_LEARNED_STORE_H

#include <cstdint>
#include <string>

#include "template_dics.h"
#include "vktimgio.h"

namespace eng {

/* Status of a learning or change that is refused (no ink, unknown or deleted template). */
constexpr int kLearnRefused = -2;
/* Status of a system set loaded after the user set. */
constexpr int kLearnSystemAfterUser = -120;

/* Keeps the greenspl, user template and user leaf paths (copied; null leaves a path empty). */
void setLearnedStorePaths(const char *greenspl, const char *templates, const char *leaves);

/*
 * loadLearnedTemplates: a new leaf list from the greenspl leaves, the system sets, then the
 * user set; sorted, with its first-leaf index.
 *   Return: 1; -110; -120; -121; -123; -128. Every failure releases the main classifier.
 */
int loadLearnedTemplates(const char *const *systemTemplates, const char *const *systemLeaves,
                         int32_t systemCount, const char *userTemplates, const char *userLeaves);
/*
 * loadLearnedFile: appends one set ('S' system, 'U' the user's). A missing or badly sized
 * template file loads nothing (1); its leaf file must then exist.
 *   Return: 1; -110; -120; -121; -123; -128
 */
int loadLearnedFile(const char *leafPath, const char *templatePath, int type);
/* Releases the leaf list, its offsets, the learned templates, hit marks and first-leaf index. */
int releaseLearnedTemplates();
/* loadLearnedTemplates with no system set, whose failure releases the store only (the rest of
 * the main classifier stays loaded): 1 or the status of the load. */
int loadLearnedSetsOnly(const char *userTemplates, const char *userLeaves);

/* The store's whole state taken out of eng::dics: its blocks, counts, flags and the user set's
 * two paths (the greenspl path stays with the store). */
struct DetachedStore {
    LeafRecord *leaves = nullptr;
    uint32_t *leafOffsets = nullptr;
    int32_t leafCount = 0;
    LeafRecord **firstLeaf = nullptr;
    TemplateRecord *learned = nullptr;
    int32_t learnedCount = 0;
    int32_t userFirst = 0;
    uint8_t *learnedHit = nullptr;
    bool learnedPresent = false;
    bool userLoaded = false;
    std::string templates, leafPath;
};
/* Moves the store out of eng::dics, which is left as released; nothing is allocated. */
DetachedStore detachLearnedStore();
/* Releases the store in eng::dics and puts the detached one back in its place (the detached
 * record is left empty). */
void attachLearnedStore(DetachedStore &store);
/* Releases the blocks of a detached store and empties it. */
void releaseDetachedStore(DetachedStore &store);

/* Sorts count leaves by group (ascending, unsigned), moving each offset with its leaf. */
void sortLeafList(LeafRecord *leaves, uint32_t *offsets, int32_t count);
/* A new first-leaf index of green count + 1 groups over the sorted list: 1 or -110. */
int indexLeafList();

/*
 * learnCharImage: learns the character in rect (left, top, right, bottom) of a 1-bit image as
 * code, into the user set.
 *   out:    id, the template's place in the user's template file
 *   Return: 1; -2 less than 1 % ink; -110 no feature or no memory; -121 a file of the user
 *           set not opened or written (the store stays as it was, but for a template record
 *           already written, which is marked deleted)
 */
int learnCharImage(const CPict *image, uint16_t code, const int32_t *rect, int32_t *id);
/*
 * changeLearnedTemplate: operation 0 usable again, 1 unused, 2 deleted, 3 code = value; any
 * other operation changes nothing.
 *   Return: 1; -2 no leaves, no user set, unknown or deleted template, or (0 to 2) a template
 *           without leaves; -121 a file not opened or written (memory left unchanged)
 */
int changeLearnedTemplate(uint16_t value, int32_t id, int32_t operation);

}  // namespace eng

#endif
