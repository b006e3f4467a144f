/*
 * select_setup.h: the parts of field selection's start-up that tests reach.
 *
 *   folderFits, buildDataPaths, releaseDictionaries
 */
#ifndef WQS_SELECT_SETUP_H
#define WQS_SELECT_SETUP_H

namespace wqs {

/* True when both folders are given and every path built from them fits 1024 bytes. */
bool folderFits(const char *dicDir, const char *userDir);
/* The eight paths into context().paths: 1, or -121 at the first required file that does not
 * open (the paths after it stay empty). */
int buildDataPaths(const char *dicDir, const char *userDir);
/* Closes every dictionary, frees the buffer and clears the flags. */
void releaseDictionaries();

}  // namespace wqs

#endif
