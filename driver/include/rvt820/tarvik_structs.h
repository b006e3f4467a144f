/*
 * rvt820/tarvik_structs.h: the request and reply structures of the driver's user client.
 *
 *   The header        TarvikTelegramHeader
 *   Requests          Tarvik...RequestStruct (selectors 2 to 15)
 *   Replies           Tarvik...ResponseStruct (selectors 2 to 15)
 *   Per selector      TarvikSelector
 *   Building          makeSendFirmwareFileRequest
 *
 * Each structure begins with the scanner telegram's header ("XR", two ASCII digits of the
 * command number, the body size) and carries the telegram's body fields at their offsets, so
 * a request structure is the request telegram byte for byte and a reply structure the first
 * bytes of the reply telegram. Three carry addresses in the calling program's memory in place
 * of bulk data: the firmware request (the file), the error-log reply (a read-only copy of the
 * entries) and the card-image reply (read-only copies of the two images). All integers are
 * little-endian; there is no padding but the fields named unused or reserved.
 *
 * Spellings of the structure names are those the daemon's code knows
 * (TarvikAuthentiateAccessPassRequestStruct, TarvikGetStatusRequestRequestStruct).
 */
#ifndef RVT820_TARVIK_STRUCTS_H
#define RVT820_TARVIK_STRUCTS_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the structures are the telegram's little-endian bytes");

/* The telegram header at the start of every structure. */
struct TarvikTelegramHeader {
    char commandId[2];     /* "XR" */
    char commandNumber[2]; /* two ASCII digits */
    uint32_t dataSize;     /* the body size of the telegram */
};
static_assert(sizeof(TarvikTelegramHeader) == 8);

/* ---- requests: the request telegrams ---- */

struct TarvikConnectRequestStruct { /* 01 */
    TarvikTelegramHeader header;
};
static_assert(sizeof(TarvikConnectRequestStruct) == 8);

struct TarvikAuthentiateAccessPassRequestStruct { /* 03 */
    TarvikTelegramHeader header;
    char accessPass[20];
};
static_assert(sizeof(TarvikAuthentiateAccessPassRequestStruct) == 28);

struct TarvikChangeAccessPassRequestStruct { /* 05 */
    TarvikTelegramHeader header;
    char accessPass[20];
};
static_assert(sizeof(TarvikChangeAccessPassRequestStruct) == 28);

struct TarvikChangeSystemTimeRequestStruct { /* 07 */
    TarvikTelegramHeader header;
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
};
static_assert(sizeof(TarvikChangeSystemTimeRequestStruct) == 20);

struct TarvikChangeDeviceSettingRequestStruct { /* 09 */
    TarvikTelegramHeader header;
    uint32_t item;
    char deviceName[48];
    uint16_t dataCount;
    uint16_t feedCounter;
};
static_assert(sizeof(TarvikChangeDeviceSettingRequestStruct) == 64);
static_assert(offsetof(TarvikChangeDeviceSettingRequestStruct, dataCount) == 60);

struct TarvikChangeNetworkSettingRequestStruct { /* 11 */
    TarvikTelegramHeader header;
    uint32_t item;
    uint16_t networkEnabled;
    uint16_t tcpPortNumber;
    uint8_t ipv4[4];
    uint8_t subnetMask[4];
    uint8_t defaultGateway[4];
};
static_assert(sizeof(TarvikChangeNetworkSettingRequestStruct) == 28);
static_assert(offsetof(TarvikChangeNetworkSettingRequestStruct, ipv4) == 16);

struct TarvikGetStatusRequestRequestStruct { /* 13 */
    TarvikTelegramHeader header;
};
static_assert(sizeof(TarvikGetStatusRequestRequestStruct) == 8);

struct TarvikGetErrorLogRequestStruct { /* 15 */
    TarvikTelegramHeader header;
    uint8_t getMethod;
    uint8_t reserved[3];
};
static_assert(sizeof(TarvikGetErrorLogRequestStruct) == 12);

struct TarvikGetScanImageRequestStruct { /* 17 */
    TarvikTelegramHeader header;
    uint16_t getMethod;
    uint16_t index;
};
static_assert(sizeof(TarvikGetScanImageRequestStruct) == 12);

/* Selector 11 sends nothing: any structure is accepted. */
struct TarvikReceiveScanImageRequestStruct {
    TarvikTelegramHeader header;
};

struct TarvikInitializeSettingRequestStruct { /* 24 */
    TarvikTelegramHeader header;
};
static_assert(sizeof(TarvikInitializeSettingRequestStruct) == 8);

struct TarvikBeginFirmwareUpdateRequestStruct { /* 26 */
    TarvikTelegramHeader header;
};
static_assert(sizeof(TarvikBeginFirmwareUpdateRequestStruct) == 8);

/* The firmware request: the telegram's header and length; the file stays in the program's
 * memory at fileAddress. */
struct TarvikSendFirmwareFileRequestStruct { /* 28 */
    TarvikTelegramHeader header;             /* dataSize: firmware length + 4 */
    uint32_t fileSize;
    uint32_t unused;
    uint64_t fileAddress;
};
static_assert(sizeof(TarvikSendFirmwareFileRequestStruct) == 24);
static_assert(offsetof(TarvikSendFirmwareFileRequestStruct, fileAddress) == 16);

/* makeSendFirmwareFileRequest: the firmware request for size bytes at file, which must stay
 * where they are until the call has returned. */
inline TarvikSendFirmwareFileRequestStruct makeSendFirmwareFileRequest(const uint8_t *file,
                                                                       uint32_t size) {
    TarvikSendFirmwareFileRequestStruct request{};
    std::memcpy(request.header.commandId, "XR", 2);
    std::memcpy(request.header.commandNumber, "28", 2);
    request.header.dataSize = size + 4;
    request.fileSize = size;
    request.fileAddress = reinterpret_cast<uintptr_t>(file);
    return request;
}

struct TarvikDisconnectRequestStruct { /* 30 */
    TarvikTelegramHeader header;
};
static_assert(sizeof(TarvikDisconnectRequestStruct) == 8);

/* ---- replies: the first bytes of the reply telegrams ---- */

struct TarvikConnectResponseStruct { /* 02 */
    TarvikTelegramHeader header;
    int32_t result;
    char serialNumber[20];
    char deviceName[48];
    uint8_t fwVersion[4];
    int32_t statusAccessPass;
};
static_assert(sizeof(TarvikConnectResponseStruct) == 88);
static_assert(offsetof(TarvikConnectResponseStruct, fwVersion) == 80);

/* The replies that carry a result alone: 04, 06, 08, 25, 27, 29, 31. */
struct TarvikResultResponseStruct {
    TarvikTelegramHeader header;
    int32_t result;
};
static_assert(sizeof(TarvikResultResponseStruct) == 12);

using TarvikAuthentiateAccessPassResponseStruct = TarvikResultResponseStruct; /* 04 */
using TarvikChangeAccessPassResponseStruct = TarvikResultResponseStruct;      /* 06 */
using TarvikChangeSystemTimeResponseStruct = TarvikResultResponseStruct;      /* 08 */
using TarvikInitializeSettingResponseStruct = TarvikResultResponseStruct;     /* 25 */
using TarvikBeginFirmwareUpdateResponseStruct = TarvikResultResponseStruct;   /* 27 */
using TarvikSendFirmwareFileResponseStruct = TarvikResultResponseStruct;      /* 29 */
using TarvikDisconnectResponseStruct = TarvikResultResponseStruct;            /* 31 */

struct TarvikChangeDeviceSettingResponseStruct { /* 10 */
    TarvikTelegramHeader header;
    int32_t result;
    char deviceName[48];
    uint16_t dataCount;
    uint16_t feedCounter;
};
static_assert(sizeof(TarvikChangeDeviceSettingResponseStruct) == 64);

struct TarvikChangeNetworkSettingResponseStruct { /* 12 */
    TarvikTelegramHeader header;
    int32_t result;
    uint16_t networkEnabled;
    uint16_t tcpPortNumber;
    uint8_t ipv4[4];
    uint8_t subnetMask[4];
    uint8_t defaultGateway[4];
};
static_assert(sizeof(TarvikChangeNetworkSettingResponseStruct) == 28);

struct TarvikGetStatusRequestResponseStruct { /* 14 */
    TarvikTelegramHeader header;
    int32_t result;
    uint32_t status;
    uint32_t errorDetail;
    uint32_t jamDetail;
    uint32_t errorLogCount;
    uint32_t totalFeedCount;
    uint32_t transferImageCount;
    uint32_t imageCount;
    uint32_t romFreeSpace;
    uint8_t reserved[8];
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
};
static_assert(sizeof(TarvikGetStatusRequestResponseStruct) == 64);
static_assert(offsetof(TarvikGetStatusRequestResponseStruct, year) == 52);

/* The error-log reply: the entries (20 bytes each) are at logAddress, read-only, when the
 * result is 0 and the count above 0. */
struct TarvikGetErrorLogResponseStruct { /* 16 */
    TarvikTelegramHeader header;
    int32_t result;
    uint32_t logCount;
    uint64_t logAddress;
};
static_assert(sizeof(TarvikGetErrorLogResponseStruct) == 24);
static_assert(offsetof(TarvikGetErrorLogResponseStruct, logAddress) == 16);

/* The card-image reply: each image whose size is above 0 is at its address, read-only, when
 * the result is 0; an empty side's address is 0. */
struct TarvikGetScanImageResponseStruct { /* 18 */
    TarvikTelegramHeader header;
    int32_t result;
    uint16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t millisecond;
    uint16_t unused;
    uint32_t frontImageSize;
    uint32_t backImageSize;
    uint32_t frontImageHead; /* unused: the first four bytes of the front image */
    uint64_t frontImageAddress;
    uint64_t backImageAddress;
};
static_assert(sizeof(TarvikGetScanImageResponseStruct) == 56);
static_assert(offsetof(TarvikGetScanImageResponseStruct, frontImageSize) == 28);
static_assert(offsetof(TarvikGetScanImageResponseStruct, frontImageAddress) == 40);

/* Selector 11 answers nothing: any structure is accepted and left as it is. */
struct TarvikReceiveScanImageResponseStruct {
    TarvikTelegramHeader header;
};

/* The user client's selectors. */
enum TarvikSelector : uint32_t {
    kTarvikOpenUserClient = 0,
    kTarvikCloseUserClient = 1,
    kTarvikConnect = 2,
    kTarvikAuthenticateAccessPass = 3,
    kTarvikChangeAccessPass = 4,
    kTarvikChangeSystemTime = 5,
    kTarvikChangeDeviceSetting = 6,
    kTarvikChangeNetworkSetting = 7,
    kTarvikGetStatus = 8,
    kTarvikGetErrorLog = 9,
    kTarvikGetScanImage = 10,
    kTarvikReceiveScanImage = 11,
    kTarvikInitializeSetting = 12,
    kTarvikBeginFirmwareUpdate = 13,
    kTarvikSendFirmwareFile = 14,
    kTarvikDisconnect = 15,
    kTarvikSelectorCount = 16
};

#endif
