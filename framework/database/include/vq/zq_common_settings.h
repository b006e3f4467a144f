/*
 * vq/zq_common_settings.h: typed settings kept as texts in the system database's
 * common_settings table.
 *
 *   Margins           ZQPadding, frontImagePosition, backImagePosition,
 *                     isImagePositionInitialized and their setters
 *   Folders           imageSaveDirPath, femuroQeLSaveDirPath and their setters
 *   Flags             isFirstScan, isUseFemuro, femuroIsUseDropbox,
 *                     isDeleteOnQelExportCompeleted, isAdjustWhiteBand, isShowTarvikNotify
 *                     and their setters
 *   Count             qelDevideCount, setQelDevideCount
 *   Category lists    visibleCategoryKind, setVisibleCategoryKind
 *   First times       isFirstBriskoData, isFirstOlmeraData, isFirstLaunch
 *
 * Every operation builds its key, reads or writes the value text through the system database
 * model (ZQSystemDatabaseModel::instance) and converts it. Texts: flags "1" or "0" (read:
 * after blanks, a sign and zeros, a digit 1-9 or Y, y, T, t is true), integers in decimal,
 * margins "left,top,right,bottom", lists joined with ",". A value counts as absent when the
 * key has no row, holds NULL or the empty text; absent values give the defaults below. Before
 * the model is initialised every getter gives its default, setters are lost and the first-time
 * questions answer true. Database failures raise the model's ZQException unchanged.
 */
#ifndef VQ_ZQ_COMMON_SETTINGS_H
#define VQ_ZQ_COMMON_SETTINGS_H

#include <cstdint>
#include <string>
#include <vector>

#include "vq/export.h"

namespace vq {

/* The margins of one side's card image, passed by value. */
struct ZQPadding {
    int64_t top = 0;
    int64_t bottom = 0;
    int64_t left = 0;
    int64_t right = 0;
    bool operator==(const ZQPadding &) const = default;
};

class VQ_API ZQCommonSettings {
public:
    /* "imageSaveDirPath"; default "~/Documents/VQ-3/受信画像" with the home folder. */
    static std::string imageSaveDirPath();
    static void setImageSaveDirPath(const std::string &path);

    /* isImagePositionInitialized: "<serial>_FrontImagePosition" holds a text that splits at
     * "," into at least four parts. */
    static bool isImagePositionInitialized(const std::string &serialNumber);

    /*
     * frontImagePosition: "<serial>_FrontImagePosition" read as left, top, right, bottom
     * (default top 0, bottom 89, left 71, right 71; also for fewer than four parts). Without
     * the marker "<serial>_FrontImagePosition_V3_20" the top margin reads as 0.
     * setFrontImagePosition stores the margins, then "true" under the marker.
     */
    static ZQPadding frontImagePosition(const std::string &serialNumber);
    static void setFrontImagePosition(const std::string &serialNumber, ZQPadding padding);

    /* backImagePosition: likewise with "<serial>_BackImagePosition" (default top 54,
     * bottom 0, left 71, right 71); without its marker the bottom margin reads as 0. */
    static ZQPadding backImagePosition(const std::string &serialNumber);
    static void setBackImagePosition(const std::string &serialNumber, ZQPadding padding);

    /* "isFirstScan_<serial>": true until setIsFirstScan, which stores "false" whatever the
     * flag. */
    static bool isFirstScan(const std::string &serialNumber);
    static void setIsFirstScan(bool flag, const std::string &serialNumber);

    /* "isUseFemuro"; default false. */
    static bool isUseFemuro();
    static void setIsUseFemuro(bool flag);

    /* "qelDevideCount"; 1000 when absent, 0 or negative. */
    static int64_t qelDevideCount();
    static void setQelDevideCount(int64_t count);

    /* "qeLSaveDirPath_<stock id>"; default "~/Desktop" with the home folder. */
    static std::string femuroQeLSaveDirPath(const std::string &stockId);
    static void setFemuroQeLSaveDirPath(const std::string &path, const std::string &stockId);

    /* "isUseDropbox_<stock id>"; default false. */
    static bool femuroIsUseDropbox(const std::string &stockId);
    static void setFemuroIsUseDropbox(bool flag, const std::string &stockId);

    /* "isDeleteOnQelExportCompeleted"; default true. */
    static bool isDeleteOnQelExportCompeleted();
    static void setIsDeleteOnQelExportCompeleted(bool flag);

    /*
     * visibleCategoryKind: "visibleCategoryKind_<identifier>" split at "," into integers;
     * absent: by device kind, Tarvik 1,2,3,5; Olmera2 1,2,3,4,5; Olmera3 1,2,3,4,5,10;
     * Brisko 6,7,8; Femuro 1,2,3; any other the empty list. setVisibleCategoryKind stores the
     * list joined with "," ("0" for an empty list); its device kind is not used.
     */
    static std::vector<int64_t> visibleCategoryKind(const std::string &identifier,
                                                    int64_t deviceId);
    static void setVisibleCategoryKind(const std::string &identifier, int64_t deviceId,
                                       const std::vector<int64_t> &value);

    /* First-time questions ("isFirstBriskoData_<id>", "isFirstOlmeraData_<id>",
     * "isFirstLaunch_<id>"): true once per identifier, storing "false" as they answer. */
    static bool isFirstBriskoData(const std::string &identifier);
    static bool isFirstOlmeraData(const std::string &identifier);
    static bool isFirstLaunch(const std::string &identifier);

    /* "isAdjustWhiteBand_<serial>"; default false. */
    static bool isAdjustWhiteBand(const std::string &serialNumber);
    static void setIsAdjustWhiteBand(bool flag, const std::string &serialNumber);

    /* "isShowTarvikNotify"; default true. */
    static bool isShowTarvikNotify();
    static void setIsShowTarvikNotify(bool flag);
};

}  // namespace vq

#endif
