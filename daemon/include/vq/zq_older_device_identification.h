/*
 * vq/zq_older_device_identification.h: an older card device recognised from its volume.
 *
 *   Product ids       kOlmera2ProductId, kBriskoProductId, kOlmera3ProductId
 *   Identity          ZQOlderDeviceIdentity, identifyOlderDevice
 *   Serial numbers    isSafeSerialNumber
 *
 * The maker's older card devices show up as USB disks. The files on the volume tell which
 * device it is and who it is:
 *
 *   product  device             marker files                    serial number     version
 *   1401     second generation  SONAKI2/CurSerialNo.txt         the file's text   SysSet of
 *                                                                                 SONAKI2/<serial>_Sets.db
 *   2201     third generation   SONAKI3/serialNo.dat            the file's text   SysSet of
 * SONAKI3/ less NULs and     setting/<serial>_Sets.db blanks 2001     Brisko device      DRAVL2.DAT
 * (else DRAVL.DAT)     the identifier    three bytes of the and the folder CARDPIC          at
 * offset 60      data file
 *
 * Everything read from the volume is outside input: files are read only when they are plain
 * files of a bounded size, serial numbers that could make a path leave its folder are refused,
 * and the version database is opened read-only.
 */
#ifndef VQ_ZQ_OLDER_DEVICE_IDENTIFICATION_H
#define VQ_ZQ_OLDER_DEVICE_IDENTIFICATION_H

#include <cstdint>
#include <string>
#include <string_view>

#include "vq/zq_device_ids.h"

namespace vq {

/* The USB product ids of the watched devices, as the enumeration writes them ("%04x"). */
inline constexpr const char *kOlmera2ProductId = "1401";
inline constexpr const char *kBriskoProductId = "2001";
inline constexpr const char *kOlmera3ProductId = "2201";

/* What the volume tells of a device; kind unknown (-1) when it is not recognised. */
struct ZQOlderDeviceIdentity {
    int64_t kind = ZQDeviceIds::unknown();
    std::string serialNumber; /* the serial number, or the Brisko identifier's text */
    std::string deviceName;   /* the Brisko data file's name; empty for the other two */
    std::string version;      /* "1.00" from SysSet, "00.00" without the database, "V.RR" */
};

/*
 * identifyOlderDevice: the device of the product id (text of four lower-case hexadecimal
 * digits) whose volume is mounted at the folder.
 *   (1) Second generation ("1401"): SONAKI2 must hold CurSerialNo.txt, a plain file of at
 *       most 4096 bytes of UTF-8 text; one trailing line break is dropped. Third generation
 *       ("2201"): SONAKI3/serialNo.dat, the same, with every NUL, blank and ideographic blank
 *       removed first. An unreadable or empty serial number leaves the device unknown; so does
 *       an unsafe one (isSafeSerialNumber), logged as "シリアル番号が不正" with the file.
 *   (2) The version is that of the settings database named after the serial number, opened
 *       read-only; "00.00" when there is none. A database that cannot be read is logged
 *       ("SONAKI2バージョン取得失敗" or "SONAKI3バージョン取得失敗" with the exception's text)
 *       and leaves the device unknown.
 *   (3) Brisko ("2001"): the data file must be a plain file of at least 256 bytes beside the
 *       folder CARDPIC. Name at offset 12 (UTF-8 up to the first zero byte, at most 48 bytes;
 *       empty when not valid UTF-8), version "%c.%c%c" of the bytes at 8, 9 and 10 (a byte
 *       that is no printable ASCII character shows as "?"), identifier the GUID text of the 16
 *       bytes at 60. An all-zero identifier is replaced when writeIdentifier is set: a new one
 *       is put at offset 60 of a copy of the file, which replaces it atomically; when that
 *       fails (logged as "Brisko識別子の書き込みに失敗" with the path and the reason) the
 *       device is unknown. Without writeIdentifier the serial number stays empty.
 *   (4) Any other product: unknown.
 */
ZQOlderDeviceIdentity identifyOlderDevice(const std::string &volumePath,
                                          const std::string &productId, bool writeIdentifier);

/*
 * isSafeSerialNumber: the serial number may name a file: it holds no "/", no "\", no NUL or
 * other control character, and is not "." or "..".
 */
bool isSafeSerialNumber(std::string_view serialNumber);

}  // namespace vq

#endif
