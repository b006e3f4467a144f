// The data folder the build makes with vq3-dicgen, for the tests that start the real engine on
// it (DICGEN_CI_FOLDER, set by the test's target).
#ifndef ENOMEN_DICGEN_FOLDER_H
#define ENOMEN_DICGEN_FOLDER_H

#include <filesystem>

namespace layouttest {

inline const std::filesystem::path kFolder = DICGEN_CI_FOLDER;

}  // namespace layouttest

#endif
