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

/* The shared stages' parameters set to their defaults, the kept lists emptied and the node
 * pools made: what every build's start does once its dictionaries are open. */
void setStageDefaults();

/* The shared stages' state released, the node pools and the kept lists with them: what every
 * build's stop does first. */
void resetStageState();

}  // namespace eng

#endif
