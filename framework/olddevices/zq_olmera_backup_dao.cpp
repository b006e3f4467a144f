/*
 * zq_olmera_backup_dao.cpp: the first generation's backup file.
 *
 *   Header            ZQOlmeraBackupDao::read
 *   Card blocks       ZQOlmeraBackupDao::readBytes
 *
 * The header (password, type, sizes, card count, the size of each card's block and the two
 * group areas) is read from the file's first 1 MiB; the card blocks follow it and are taken in
 * file order, each window given to the decoder (vq/zq_huffman.h), which stops at the block's
 * end symbol.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "group_slots.h"
#include "platform/exception.h"
#include "vq/zq_exception.h"
#include "vq/zq_file.h"
#include "vq/zq_older_device_files.h"
#include "vq/zq_olmera_files.h"

namespace vq {
namespace {

constexpr int64_t kAreaLength = kGroupSlotCount * kGroupSlotLength;

[[noreturn]] void missing(const std::string &path) {
    throw platform::Exception(kOlmeraFileMissing, "filePath=" + path);
}

}  // namespace

ZQOlmeraBackupDao::ZQOlmeraBackupDao(std::string filePath) : filePath_(std::move(filePath)) {}

ZQOlmeraBackupData ZQOlmeraBackupDao::read() {
    if (!ZQFile::existsFile(filePath_)) missing(filePath_);
    std::optional<ZQDeviceFile> file = readDeviceFile(filePath_, uint64_t(kHeaderWindow));
    if (!file) missing(filePath_);
    const std::span<const uint8_t> bytes = file->bytes;
    auto broken = [&] {
        ZQException::raise(kErrorParameter, "ファイルレイアウト不正", filePath_, "");
    };
    if (bytes.size() < uint64_t(kSizeListOffset)) broken();
    const int64_t count = integerFromBytes(bytes, kCardCountOffset, 4);
    // Computed in 64 bits: a count of up to 2^32 - 1 cannot wrap.
    const int64_t myListAt = kSizeListOffset + 4 * count;
    const int64_t cardsAt = myListAt + 2 * kAreaLength;
    if (uint64_t(cardsAt) > bytes.size()) broken();

    ZQOlmeraBackupData data;
    data.setPassword(stringFromBytes(bytes, kPasswordOffset, kPasswordLength));
    data.setType(stringFromBytes(bytes, kTypeOffset, kTypeLength));
    data.setOriginalFileSize(integerFromBytes(bytes, kOriginalSizeOffset, 4));
    data.setCompressedFileSize(integerFromBytes(bytes, kCompressedSizeOffset, 4));
    data.setTotalNameCardCount(count);
    std::vector<int64_t> sizes(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        sizes[size_t(i)] = integerFromBytes(bytes, kSizeListOffset + 4 * i, 4);
    }
    data.setSizeList(std::move(sizes));
    data.setMyList(arrayReverse(readGroupSlots(bytes, myListAt, std::nullopt)));
    data.setBookmark(arrayReverse(readGroupSlots(bytes, myListAt + kAreaLength, std::nullopt)));
    offset_ = cardsAt;
    return data;
}

std::vector<uint8_t> ZQOlmeraBackupDao::readBytes(int64_t n) {
    const int fd = ::open(filePath_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || !ZQFile::existsFile(filePath_)) {
        if (fd >= 0) ::close(fd);
        missing(filePath_);
    }
    std::vector<uint8_t> bytes;
    if (offset_ >= 0) {
        bytes.resize(size_t(kHeaderWindow));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t read =
                ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(offset_) + off_t(got));
            if (read < 0 && errno == EINTR) continue;
            if (read <= 0) break;
            got += size_t(read);
        }
        bytes.resize(got);
    }
    ::close(fd);
    if (__builtin_add_overflow(offset_, n, &offset_)) offset_ = n > 0 ? INT64_MAX : INT64_MIN;
    return bytes;
}

}  // namespace vq
