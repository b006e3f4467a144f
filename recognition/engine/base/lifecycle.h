/*
 * lifecycle.h: private helpers of the engine's start.
 *
 *   eng::keptFolderText, eng::dictionaryPaths
 */
#ifndef ENOMEN_LIFECYCLE_H
#define ENOMEN_LIFECYCLE_H

#include <array>
#include <string>

namespace eng {

constexpr int kDictionaryPathCount = 14;

/* The folder the engine works in: the one given, "./" for null or empty, with "/" at the end. */
std::string keptFolderText(const char *folder);

/* The fourteen dictionary paths of a data folder ("./" for null), one "/" between. */
std::array<std::string, kDictionaryPathCount> dictionaryPaths(const char *folder);

}  // namespace eng

#endif
