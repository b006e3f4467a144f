/*
 * reply_printing.cpp: the driver's reply structures shown field by field.
 *
 *   The layouts       Field, FieldKind, fieldsOf
 *   Showing them      replyCapacity, printReply, printField
 *
 * The field names and offsets are those of rvt820/tarvik_structs.h.
 */
#include "reply_printing.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "rvt820/tarvik_structs.h"

namespace {

// Turns a reply structure's raw bytes into "name: value" lines by means of a per-selector table
// instead of code for each structure. fieldsOf builds the table, a list of names, offsets and
// kinds that starts with the telegram header, and printReply walks it in order and reads the bytes
// at each offset. replyCapacity gives the size a caller allocates before the call. printReply
// doesn't check bounds, so the reply it gets must hold the selector's full structure, which the
// call command checks by comparing the size with replyCapacity.
enum class FieldKind { text, address4, u16, u32, i32, flags, mapped };

struct Field {
    const char *name;
    size_t offset;
    FieldKind kind;
    // A mapped field uses this too, as the bytes per counted unit: 20 for an error log entry, 1
    // for image sizes, which are already in bytes.
    size_t width = 0;                 // text: the field's width
    // Matched by name against the same list, so it must be spelled like the counting field's entry
    // and must not stay null for a mapped field.
    const char *sizeField = nullptr;  // mapped: the field that gives the mapped length
};

// The member's name becomes the printed label through #f, so renaming a structure member also
// changes the tool's output.
#define FIELD(S, f, kind)                   \
    Field {                                 \
#f, offsetof(S, f), FieldKind::kind \
    }
// sizeof gives the whole width only while the member is an array inside the structure, not a
// pointer.
#define TEXT(S, f)                                        \
    Field {                                               \
#f, offsetof(S, f), FieldKind::text, sizeof(S::f) \
    }

// These offsets are applied to the reply itself, so each response structure has to begin with the
// telegram header.
std::vector<Field> header() {
    return {TEXT(TarvikTelegramHeader, commandId), TEXT(TarvikTelegramHeader, commandNumber),
            FIELD(TarvikTelegramHeader, dataSize, u32)};
}

// The order of the entries is the order of the printed lines. A new selector needs a case here for
// its fields and one in replyCapacity for its size.
std::vector<Field> fieldsOf(uint32_t selector) {
    std::vector<Field> fields = header();
    auto add = [&](std::initializer_list<Field> more) {
        fields.insert(fields.end(), more.begin(), more.end());
    };
    switch (selector) {
        case kTarvikConnect: {
            using S = TarvikConnectResponseStruct;
            add({FIELD(S, result, i32), TEXT(S, serialNumber), TEXT(S, deviceName),
                 FIELD(S, fwVersion, address4), FIELD(S, statusAccessPass, i32)});
            break;
        }
        case kTarvikChangeDeviceSetting: {
            using S = TarvikChangeDeviceSettingResponseStruct;
            add({FIELD(S, result, i32), TEXT(S, deviceName), FIELD(S, dataCount, u16),
                 FIELD(S, feedCounter, u16)});
            break;
        }
        case kTarvikChangeNetworkSetting: {
            using S = TarvikChangeNetworkSettingResponseStruct;
            add({FIELD(S, result, i32), FIELD(S, networkEnabled, u16), FIELD(S, tcpPortNumber, u16),
                 FIELD(S, ipv4, address4), FIELD(S, subnetMask, address4),
                 FIELD(S, defaultGateway, address4)});
            break;
        }
        case kTarvikGetStatus: {
            using S = TarvikGetStatusRequestResponseStruct;
            // The three flags fields are bit sets and print as eight hexadecimal digits; the
            // counters after them print in decimal.
            add({FIELD(S, result, i32), FIELD(S, status, flags), FIELD(S, errorDetail, flags),
                 FIELD(S, jamDetail, flags), FIELD(S, errorLogCount, u32),
                 FIELD(S, totalFeedCount, u32), FIELD(S, transferImageCount, u32),
                 FIELD(S, imageCount, u32), FIELD(S, romFreeSpace, u32), FIELD(S, year, u16),
                 FIELD(S, month, u16), FIELD(S, day, u16), FIELD(S, hour, u16),
                 FIELD(S, minute, u16), FIELD(S, second, u16)});
            break;
        }
        case kTarvikGetErrorLog: {
            using S = TarvikGetErrorLogResponseStruct;
            // Written out without FIELD because a mapped field needs a unit size and a counting
            // field: logCount 3 gives 3 * 20 = 60 bytes.
            add({FIELD(S, result, i32), FIELD(S, logCount, u32),
                 Field{"logAddress", offsetof(S, logAddress), FieldKind::mapped, 20, "logCount"}});
            break;
        }
        case kTarvikGetScanImage: {
            using S = TarvikGetScanImageResponseStruct;
            add({FIELD(S, result, i32), FIELD(S, year, u16), FIELD(S, month, u16),
                 FIELD(S, day, u16), FIELD(S, hour, u16), FIELD(S, minute, u16),
                 FIELD(S, second, u16), FIELD(S, millisecond, u16), FIELD(S, frontImageSize, u32),
                 FIELD(S, backImageSize, u32),
                 Field{"frontImageAddress", offsetof(S, frontImageAddress), FieldKind::mapped, 1,
                       "frontImageSize"},
                 Field{"backImageAddress", offsetof(S, backImageAddress), FieldKind::mapped, 1,
                       "backImageSize"}});
            break;
        }
        // These commands answer with nothing but a result after the header, so they share one
        // structure.
        case kTarvikAuthenticateAccessPass:
        case kTarvikChangeAccessPass:
        case kTarvikChangeSystemTime:
        case kTarvikInitializeSetting:
        case kTarvikBeginFirmwareUpdate:
        case kTarvikSendFirmwareFile:
        case kTarvikDisconnect:
            add({FIELD(TarvikResultResponseStruct, result, i32)});
            break;
        default:
            // Drops the header entries as well, so printReply writes nothing at all for a selector
            // without a case.
            return {};
    }
    return fields;
}

#undef FIELD
#undef TEXT

// Reads a little-endian number of up to 8 bytes without needing aligned data. It starts at the
// highest byte and shifts left: 38 00 00 00 (hexadecimal) gives 0x38 = 56.
uint64_t unsignedAt(const std::vector<uint8_t> &bytes, size_t offset, size_t width) {
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;) value = value << 8 | bytes[offset + i];
    return value;
}

}  // namespace

size_t replyCapacity(uint32_t selector) {
    switch (selector) {
        case kTarvikConnect:
            return sizeof(TarvikConnectResponseStruct);
        case kTarvikChangeDeviceSetting:
            return sizeof(TarvikChangeDeviceSettingResponseStruct);
        case kTarvikChangeNetworkSetting:
            return sizeof(TarvikChangeNetworkSettingResponseStruct);
        case kTarvikGetStatus:
            return sizeof(TarvikGetStatusRequestResponseStruct);
        case kTarvikGetErrorLog:
            return sizeof(TarvikGetErrorLogResponseStruct);
        case kTarvikGetScanImage:
            return sizeof(TarvikGetScanImageResponseStruct);
        case kTarvikReceiveScanImage:
            return sizeof(TarvikReceiveScanImageResponseStruct);
        case kTarvikAuthenticateAccessPass:
        case kTarvikChangeAccessPass:
        case kTarvikChangeSystemTime:
        case kTarvikInitializeSetting:
        case kTarvikBeginFirmwareUpdate:
        case kTarvikSendFirmwareFile:
        case kTarvikDisconnect:
            return sizeof(TarvikResultResponseStruct);
        default:
            // With 0 the call command passes a null reply buffer.
            return 0;
    }
}

void printReply(std::ostream &out, uint32_t selector, const std::vector<uint8_t> &reply) {
    const std::vector<Field> fields = fieldsOf(selector);
    for (const Field &field : fields) {
        out << field.name << ": ";
        switch (field.kind) {
            case FieldKind::text: {
                const auto *text = reinterpret_cast<const char *>(reply.data() + field.offset);
                // strnlen stops at the field's width, since a text that fills its field has no
                // terminating zero; a shorter one ends at its first zero.
                out << std::string(text, strnlen(text, field.width));
                break;
            }
            case FieldKind::address4:
                for (size_t i = 0; i < 4; ++i) {
                    // The cast makes the byte print as a number, not as a character. Bytes go out
                    // in memory order, so 127, 0, 0, 1 becomes 127.0.0.1.
                    out << (i > 0 ? "." : "") << static_cast<int>(reply[field.offset + i]);
                }
                break;
            case FieldKind::u16:
                out << unsignedAt(reply, field.offset, 2);
                break;
            case FieldKind::u32:
                out << unsignedAt(reply, field.offset, 4);
                break;
            case FieldKind::i32:
                // The cast to 32 bits brings the sign back: FF FF FF FF is read as 4294967295 and
                // printed as -1.
                out << static_cast<int32_t>(unsignedAt(reply, field.offset, 4));
                break;
            case FieldKind::flags: {
                char text[16];
                std::snprintf(text, sizeof text, "0x%08x",
                              static_cast<uint32_t>(unsignedAt(reply, field.offset, 4)));
                out << text;
                break;
            }
            case FieldKind::mapped: {
                uint64_t count = 0;
                // Finds the counting field by name and reads it as 4 bytes, so it has to be a u32
                // field. If no name matched, the count would stay 0.
                for (const Field &sizeField : fields) {
                    if (std::strcmp(sizeField.name, field.sizeField) == 0) {
                        count = unsignedAt(reply, sizeField.offset, 4);
                    }
                }
                // The 8-byte address is only compared with zero and never followed, so printing
                // doesn't touch the mapped memory.
                if (unsignedAt(reply, field.offset, 8) == 0) {
                    out << "none";
                } else {
                    out << count * field.width << " bytes mapped";
                }
                break;
            }
        }
        out << "\n";
    }
}
