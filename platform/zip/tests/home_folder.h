// The home folder the zip tests write their archives in (each test program runs with a home of
// its own).
#ifndef VQTEST_ZIP_HOME_FOLDER_H
#define VQTEST_ZIP_HOME_FOLDER_H

#include <cstdlib>
#include <string>

namespace vqtest {

inline std::string home() {
    return std::getenv("HOME");
}

}  // namespace vqtest

#endif
