/*
 * vq/zq_setup_constants.h: the installer's names of the desktop application.
 *
 *   Constants         ZQSetupConstants: ZQSetupApplicationName, ZQSetupApplicationFileName,
 *                     ZQSetupApplicationsFolderPath
 */
#ifndef VQ_ZQ_SETUP_CONSTANTS_H
#define VQ_ZQ_SETUP_CONSTANTS_H

#include <string_view>

namespace vq {

class ZQSetupConstants {
public:
    /* The resource name of the application bundle the installer carries ("VQ-3" of type
     * "app"); the title of the cancel question and of the data-removal sheets. */
    static constexpr std::string_view ZQSetupApplicationName = "VQ-3";
    /* The file name of the installed application bundle. */
    static constexpr std::string_view ZQSetupApplicationFileName = "VQ-3.app";
    /* The folder the application is installed in (the default of the installer's settings). */
    static constexpr std::string_view ZQSetupApplicationsFolderPath = "/Applications/";
};

}  // namespace vq

#endif
