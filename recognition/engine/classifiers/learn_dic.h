/*
 * learn_dic.h: the learning dictionary's private side: its file names, the entries of the
 * application's list and the writing of its image file.
 *
 *   Names      learnFileName, kLearnLeafExtension, kLearnImageExtension
 *   Entries    newLearnEntry, releaseLearnEntry, findLearnEntry, learnEntryImage
 *   Image file LearnImage, writeLearnImages, replaceLearnImages
 */
#ifndef ENOMEN_LEARN_DIC_H
#define ENOMEN_LEARN_DIC_H

#include <cstdint>
#include <string>
#include <vector>

#include "enomen.h"

namespace eng {

constexpr const char *kLearnLeafExtension = "spl9";
constexpr const char *kLearnImageExtension = "img9";

/*
 * learnFileName: path with the extension, as MakeOutputFilename forms it.
 *   Return: 1; -132 a null or empty path, or one whose file name has no "." while a folder of
 *           it has one (its names would fall in that folder's parent); -111 no memory
 */
int learnFileName(const char *path, const char *extension, std::string *name);

/* A new entry with a copy of bytesPerLine x height bytes of rows; null when no memory. */
LearnStruct *newLearnEntry(const uint8_t *rows, int16_t bytesPerLine, int16_t width,
                           int16_t height);
/* Releases an entry and its pixels (null is ignored). */
void releaseLearnEntry(LearnStruct *entry);
/* The first entry of the list with the id whose status is not LEARN_DELETED, or null. */
LearnStruct *findLearnEntry(LearnStruct *head, uint32_t id);

/* Learns the entry's image under its code into the store, from the ink box of the whole
 * image: 1 with the template's id; -111 no memory; a status of learnCharImage. */
int learnEntryImage(const LearnStruct *entry, int32_t *id);

/* An entry as written to the image file, under the given id. */
struct LearnImage {
    const LearnStruct *entry;
    uint32_t id;
};

/* Writes the entries to the file, replacing it: 1; -121 not opened; -122 a write error. */
int writeLearnImages(const std::string &path, const std::vector<LearnImage> &images);
/* The same through a new file beside it that is renamed over it, so a failure leaves the file
 * as it was: 1, -121 or -122. */
int replaceLearnImages(const std::string &path, const std::vector<LearnImage> &images);

}  // namespace eng

#endif
