/*
 * export_factory.cpp: the writer of an export file type and a device kind.
 *
 *   Factory           ZQExportFileWriter::fileWriterWithFilePath
 */
#include "vq/export_writers.h"
#include "vq/zq_device_ids.h"

namespace vq {

// Chooses the writer for an export and hands its ownership to the caller. The device id matters
// only for kTypeDevice, and the version flag only for Brisko; the other types ignore both. The
// result is null when the type or the device is unknown, so it has to be tested before use.
std::unique_ptr<ZQExportFileWriter> ZQExportFileWriter::fileWriterWithFilePath(
    const std::string &path, int32_t fileType, int64_t deviceId, bool isBriskoVer2OrLater) {
    switch (fileType) {
        case kTypeDevice:
            if (deviceId == ZQDeviceIds::olmera2())
                return std::make_unique<ZQOlmera2ExportCsvWriter>(path);
            if (deviceId == ZQDeviceIds::brisko()) {
                return std::make_unique<ZQBriskoExportCsvWriter>(path, isBriskoVer2OrLater);
            }
            if (deviceId == ZQDeviceIds::tarvik())
                return std::make_unique<ZQTarvikExportCsvWriter>(path);
            if (deviceId == ZQDeviceIds::olmera3())
                return std::make_unique<ZQOlmera3ExportCsvWriter>(path);
            // A device type with an id that matches none of the four gets no default layout.
            return nullptr;
        case kTypeGmail:
            return std::make_unique<ZQGmailExportCsvWriter>(path);
        case kTypeYahooMail:
            return std::make_unique<ZQYahooMailExportCsvWriter>(path);
        case kTypeOutlook:
            return std::make_unique<ZQOutlookExportCsvWriter>(path);
        case kTypeWinAddress:
            return std::make_unique<ZQWinAddressExportCsvWriter>(path);
        // Nosk14 is chosen by its file type alone, although its writer also saves images as the
        // device writers do.
        case kTypeNosk14:
            return std::make_unique<ZQNosk14ExportCsvWriter>(path);
        case kTypeVCard21:
            return std::make_unique<ZQExportVCard21Writer>(path);
        case kTypeVCard30:
            return std::make_unique<ZQExportVCard30Writer>(path);
        default:
            return nullptr;
    }
}

}  // namespace vq
