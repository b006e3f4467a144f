/*
 * vq/zq_constants.h: the fixed vocabulary the programs share.
 *
 *   Products          applicationName, vessaroPartNumber, ..., olmera3ProductName
 *   Databases         databaseDateFormat
 *   Version check     versionCheckUrl, versionCheckRequestTimeoutMsec
 *   Groups            groupKindName
 *   Scanner troubles  tarvikStatusName, tarvikStatusSolution, tarvikErrorIllust
 *   Scanner clock     tarvikMinSystemTime, tarvikMaxSystemTime
 */
#ifndef VQ_ZQ_CONSTANTS_H
#define VQ_ZQ_CONSTANTS_H

#include <cstdint>
#include <memory>
#include <string>

#include "platform/app.h"
#include "vq/export.h"
#include "vq/zq_date.h"

namespace vq {

class VQ_API ZQConstants {
public:
    static std::string applicationName();    /* "デジタル名刺管理ソフト" */
    static std::string vessaroPartNumber();  /* "VQ-3Mac" */
    static std::string olmera2PartNumber();  /* "RVL32" */
    static std::string tarvikPartNumber();   /* "RVT820" */
    static std::string briskoPartNumber();   /* "PL07" */
    static std::string olmera3PartNumber();  /* "RVL41" */
    static std::string vessaroProductName(); /* "デジタル名刺管理ソフト" */
    static std::string olmera2ProductName(); /* "Sonaki２" (full-width digit) */
    static std::string tarvikProductName();  /* "Lumbra" */
    static std::string briskoProductName();  /* "Dravl" */
    static std::string olmera3ProductName(); /* "Sonaki３" */
    static std::string databaseDateFormat(); /* "yyyy/MM/dd HH:mm:ss" */

    /*
     * versionCheckUrl: the address of the version-check request: "vercheck.php" at the root
     * of the server set at build time (VQ_VERSION_CHECK_SERVER, an https:// address); the
     * empty text when the build sets no server.
     */
    static std::string versionCheckUrl();

    /* versionCheckRequestTimeoutMsec: 5000. */
    static int64_t versionCheckRequestTimeoutMsec();

    /* groupKindName: 1 "ボックス", 2 "しおり", 3 "マイリスト", any other "グループ". */
    static std::string groupKindName(int32_t kind);

    /* tarvikStatusName, tarvikStatusSolution: the scanner's trouble state 6 to 13 named and
     * its remedy ("\n" between lines); the empty text for any other code. */
    static std::string tarvikStatusName(int32_t code);
    static std::string tarvikStatusSolution(int32_t code);

    /* tarvikErrorIllust: the registered image "error_1" (6), "error_2" (7), "error_3" (8) or
     * "error_4_5" (9 to 11); null for other codes or when the program registered none. */
    static std::shared_ptr<const platform::app::NamedImage> tarvikErrorIllust(int32_t code);

    /* tarvikMinSystemTime, tarvikMaxSystemTime: 1975/01/01 00:00:00 and 2037/12/31 23:59:59
     * local time. */
    static Date tarvikMinSystemTime();
    static Date tarvikMaxSystemTime();
};

}  // namespace vq

#endif
