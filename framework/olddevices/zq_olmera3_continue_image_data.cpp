/*
 * zq_olmera3_continue_image_data.cpp: the marks and times of a third-generation card data file.
 *
 *   Reading the file  readHead
 *   The values        createTime, contactTime, star, enabled
 *
 * Each value reads the file anew, up to the last field read here: a file shorter than a field
 * has fewer bytes than its end.
 */
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "vq/zq_date.h"
#include "vq/zq_older_device_files.h"
#include "vq/zq_olmera_records.h"

namespace vq {
namespace {

constexpr size_t kStarOffset = 1588;
constexpr size_t kEnabledOffset = 1592;
constexpr size_t kCreateTimeOffset = 1596;
constexpr size_t kContactTimeOffset = 1636;
constexpr size_t kTimeLength = 19;
constexpr size_t kHeadLength = kContactTimeOffset + kTimeLength;

constexpr std::string_view kUnreadableTime = "####/##/## ##:##:##";

// The file's first bytes, up to kHeadLength (fewer for a shorter file); nothing when it
// cannot be opened and read (a folder included).
std::optional<std::vector<uint8_t>> readHead(const std::string &path) {
    std::optional<ZQDeviceFile> file = readDeviceFile(path, kHeadLength);
    if (!file) return std::nullopt;
    return std::move(file->bytes);
}

// The time text at the offset; nothing when it is not valid UTF-8.
OptionalText timeAt(const std::vector<uint8_t> &head, size_t offset) {
    std::string text(reinterpret_cast<const char *>(head.data()) + offset, kTimeLength);
    if (!platform::text::toUtf16(text)) return std::nullopt;
    return text;
}

// The byte at the offset is the value; false for a shorter file or one that cannot be read.
bool byteIs(const std::string &path, size_t offset, uint8_t value) {
    std::optional<std::vector<uint8_t>> head = readHead(path);
    return head && head->size() > offset && (*head)[offset] == value;
}

}  // namespace

OptionalText ZQOlmera3ContinueImageData::createTime() const {
    std::optional<std::vector<uint8_t>> head = readHead(cardDataPath());
    if (!head) return std::string();
    if (head->size() < kCreateTimeOffset + kTimeLength) {
        return ZQDate::nowString(kDatabaseDateFormat);
    }
    return timeAt(*head, kCreateTimeOffset);
}

OptionalText ZQOlmera3ContinueImageData::contactTime() const {
    std::optional<std::vector<uint8_t>> head = readHead(cardDataPath());
    if (!head) return std::string();
    if (head->size() < kContactTimeOffset + kTimeLength) return std::string(kUnreadableTime);
    return timeAt(*head, kContactTimeOffset);
}

bool ZQOlmera3ContinueImageData::star() const {
    return byteIs(cardDataPath(), kStarOffset, 1);
}

bool ZQOlmera3ContinueImageData::enabled() const {
    return byteIs(cardDataPath(), kEnabledOffset, 0);
}

}  // namespace vq
