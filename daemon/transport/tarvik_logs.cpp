/*
 * tarvik_logs.cpp: the scanner's own log and the daemon log.
 *
 *   Writing           ZQBaseTarvikIF::errorLog, infoLog, dump
 *   The file          ZQBaseTarvikIF::logFilePath
 *
 * Each scanner has a log "RVT820_<serial>.log" beside the system database that shows its
 * whole conversation; every line also goes to the daemon log. The serial number comes from
 * the network, so its characters are limited to letters, digits, "_" and "-" in the file
 * name, and dumps never show an access pass.
 */
#include "vq/zq_base_tarvik_if.h"
#include "vq/zq_exception.h"
#include "vq/zq_log.h"
#include "vq/zq_vessaro_file_constants.h"

namespace vq {
namespace {

// What the log shows for a missing exception (its description and its call stack).
constexpr std::string_view kNoException = "(null)\n(null)";

bool isFileNameByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// The name with each character outside [A-Za-z0-9_-] as one "_" (a UTF-8 character is its
// lead byte and the continuation bytes after it).
std::string fileNameOf(std::string_view name) {
    std::string safe;
    bool inCharacter = false;
    for (unsigned char c : name) {
        bool continuation = (c & 0xC0) == 0x80;
        if (continuation && inCharacter) continue;
        inCharacter = c >= 0xC0;
        safe += isFileNameByte(c) ? static_cast<char>(c) : '_';
    }
    return safe;
}

std::string descriptionOf(const std::exception *ex) {
    if (ex == nullptr) return std::string(kNoException);
    if (auto *zq = dynamic_cast<const ZQException *>(ex)) return zq->description();
    return ex->what();
}

}  // namespace

std::optional<std::string> ZQBaseTarvikIF::logFilePath() const {
    std::string name = loggerName();
    if (name.empty()) return std::nullopt;
    return ZQVessaroFileConstants::systemDatabaseFolderPath() + "/RVT820_" + fileNameOf(name) +
           ".log";
}

void ZQBaseTarvikIF::errorLog(std::string_view message, const std::exception *ex) {
    std::string description = descriptionOf(ex);
    if (std::optional<std::string> path = logFilePath()) {
        ZQLog::error(message, description, *path);
    }
    ZQLog::error(message, description);
}

void ZQBaseTarvikIF::infoLog(std::string_view message) {
    if (std::optional<std::string> path = logFilePath()) ZQLog::info(message, *path);
    ZQLog::info(message);
}

void ZQBaseTarvikIF::dump(std::string_view label, std::span<const uint8_t> bytes) {
    std::optional<std::string> path = logFilePath();
    if (!path) {
        ZQLog::dump(label);
        return;
    }
    std::string entry = std::string(label) + ZQBaseTarvikTelegram::logDump(bytes);
    ZQLog::dump(entry, *path);
    ZQLog::dump(entry);
}

}  // namespace vq
