/*
 * vq/zq_version.h: versions of the suite and of the operating system, and their comparison.
 *
 *   Versions          currentVersion, osxVersionNumber
 *   The system file   systemVersionFile, setSystemVersionFile
 *   Comparing         compareX
 */
#ifndef VQ_ZQ_VERSION_H
#define VQ_ZQ_VERSION_H

#include <cstdint>
#include <string>
#include <string_view>

#include "vq/export.h"

namespace vq {

/* Where osxVersionNumber reads the system's version unless set otherwise. */
inline constexpr std::string_view kDefaultSystemVersionFile =
    "/System/Library/CoreServices/SystemVersion.plist";

class VQ_API ZQVersion {
public:
    /* currentVersion: the suite's version text, the project version of the build. */
    static std::string currentVersion();

    /*
     * compareX: -1, 0 or 1 as the dotted version x is below, equal to or above y.
     *   (1) Parts are compared by their leading decimal digits (0 when none); when all parts
     *       both have are equal, the one with fewer parts is below ("1.2" < "1.2.0").
     */
    static int64_t compareX(std::string_view x, std::string_view y);

    /*
     * osxVersionNumber: major x 100 + minor of the "ProductVersion" text of the system's
     * version property list (systemVersionFile); 0 when the file or the entry is missing.
     */
    static int64_t osxVersionNumber();

    /* systemVersionFile, setSystemVersionFile: the property list osxVersionNumber reads; the
     * empty text restores kDefaultSystemVersionFile. */
    static std::string systemVersionFile();
    static void setSystemVersionFile(std::string path);
};

}  // namespace vq

#endif
