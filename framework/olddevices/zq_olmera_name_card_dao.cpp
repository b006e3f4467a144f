/*
 * zq_olmera_name_card_dao.cpp: the first generation's card files as card records and images.
 *
 *   Listing           ZQOlmeraNameCardDao::readAll
 *   One card          ZQOlmeraNameCardDao::read
 *   Images            ZQOlmeraNameCardDao::readFrontImage, readBackImage, imageFromBytes
 */
#include "group_slots.h"
#include "platform/exception.h"
#include "vq/zq_file.h"
#include "vq/zq_image.h"
#include "vq/zq_older_device_files.h"
#include "vq/zq_olmera_card_files.h"

namespace vq {
namespace {

// The fields read by read() lie before this offset.
constexpr int64_t kCardFieldsEnd = kCardMemoOffset + kCardMemoLength;

// The first limit bytes of a card file that must hold at least minimum + 1 bytes; a shorter
// (missing, unreadable) file raises the length failure with its length.
ZQDeviceFile readCardFile(const std::string &path, int64_t minimum, int64_t limit) {
    std::optional<ZQDeviceFile> file = readDeviceFile(path, uint64_t(limit));
    const uint64_t size = file ? file->size : 0;
    // Callers pass the smallest valid size less one, so with a smallest size of 100 the minimum is
    // 99 and a file of exactly 100 bytes passes. A file that could not be read counts as 0 and
    // always fails, which is why the dereference below needs no test of its own. The reported size
    // is compared, not the bytes held, because limit caps the read.
    if (size <= uint64_t(minimum)) {
        throw platform::Exception(kOlmeraCardFileLength, "fileSize=" + std::to_string(size));
    }
    return std::move(*file);
}

std::optional<std::string> timeAt(std::span<const uint8_t> bytes, int64_t offset) {
    // A time is six one-byte numbers in a row, at offset to offset + 5, handed on in stored order.
    auto at = [&](int64_t i) { return ZQOlmeraBaseDao::integerFromBytes(bytes, offset + i, 1); };
    return ZQOlmeraBaseDao::stringByYear(at(0), at(1), at(2), at(3), at(4), at(5));
}

}  // namespace

ZQOlmeraNameCardDao::ZQOlmeraNameCardDao(std::string filePath, std::string serialNumber)
    : filePath_(std::move(filePath)), serialNumber_(std::move(serialNumber)) {}

std::vector<ZQNameCardData> ZQOlmeraNameCardDao::readAll() const {
    if (!ZQFile::existsDir(filePath_)) {
        throw platform::Exception(kOlmeraFileMissing, "filePath=" + filePath_);
    }
    // With the serial number "AB1", only paths ending in "AB1.nc" are taken.
    const std::string suffix = serialNumber_ + ".nc";
    std::vector<ZQNameCardData> cards;
    for (const std::string &path : ZQFile::listItemAtPath(filePath_)) {
        // The length is tested first because the subtraction in the next line is unsigned and
        // would wrap for a path shorter than the suffix.
        if (path.size() < suffix.size() ||
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        // A file that is too short throws out of the whole listing, so the caller gets no partial
        // list.
        ZQNameCardData card = read(path);
        // The path serves as the card's id, and the image methods open the file through it. read
        // does not set it, so a card obtained from read directly needs it set before its images
        // are asked for.
        card.setNameCardId(path);
        cards.push_back(std::move(card));
    }
    return cards;
}

ZQNameCardData ZQOlmeraNameCardDao::read(const std::string &path) const {
    const ZQDeviceFile file = readCardFile(path, kCardFileMinimumSize - 1, kCardFieldsEnd);
    const std::span<const uint8_t> bytes = file.bytes;
    ZQNameCardData card;
    card.setStar(integerFromBytes(bytes, kCardStarOffset, 1) == 1);
    // The stored byte marks a disabled card, so the test is turned round: any value but 1 means
    // enabled.
    card.setEnabled(integerFromBytes(bytes, kCardDisabledOffset, 1) != 1);
    card.setUpdateTime(timeAt(bytes, kCardUpdateTimeOffset));
    card.setCreateTime(timeAt(bytes, kCardCreateTimeOffset));
    card.setCompanyName(stringFromBytes(bytes, kCardCompanyNameOffset, kCardNameFieldLength));
    card.setCompanyNameKana(
        stringFromBytes(bytes, kCardCompanyNameKanaOffset, kCardNameFieldLength));
    card.setName(stringFromBytes(bytes, kCardNameOffset, kCardNameFieldLength));
    card.setNameKana(stringFromBytes(bytes, kCardNameKanaOffset, kCardNameFieldLength));
    // readBackImage relies on this flag to decide whether to open the file at all.
    card.setHasBackImage(integerFromBytes(bytes, kCardBackImageMarkOffset, 1) == 1);
    card.setMyListList(readGroupSlots(bytes, kCardMyListOffset, 3));
    card.setBookmarkList(readGroupSlots(bytes, kCardBookmarkOffset, 2));
    card.setMemo(stringFromBytes(bytes, kCardMemoOffset, kCardMemoLength));
    return card;
}

ZQOlmeraNameCardDao::ImageHold ZQOlmeraNameCardDao::readFrontImage(
    const ZQNameCardData &card) const {
    // RGB565 takes two bytes per pixel, so an image of 100 by 50 would need 10000 bytes after its
    // offset. The read starts at the beginning of the file, so the end has to include the offset.
    const int64_t end = kCardFrontImageOffset + kCardFrontImageWidth * kCardFrontImageHeight * 2;
    const ZQDeviceFile file =
        readCardFile(card.nameCardId().value_or(""), kCardFileMinimumSize - 1, end);
    return imageFromBytes(file.bytes, kCardFrontImageOffset, kCardFrontImageWidth,
                          kCardFrontImageHeight);
}

ZQOlmeraNameCardDao::ImageHold ZQOlmeraNameCardDao::readBackImage(
    const ZQNameCardData &card) const {
    // A card without a back image gives null before any file is touched, whereas a file too short
    // for the back image it claims raises the length failure.
    if (!card.hasBackImage()) return nullptr;
    const int64_t end = kCardBackImageOffset + kCardBackImageWidth * kCardBackImageHeight * 2;
    const ZQDeviceFile file =
        readCardFile(card.nameCardId().value_or(""), kCardFileWithBackMinimumSize - 1, end);
    return imageFromBytes(file.bytes, kCardBackImageOffset, kCardBackImageWidth,
                          kCardBackImageHeight);
}

ZQOlmeraNameCardDao::ImageHold ZQOlmeraNameCardDao::imageFromBytes(std::span<const uint8_t> bytes,
                                                                   int64_t offset, int64_t width,
                                                                   int64_t height) {
    // subspan is undefined for an offset beyond the end, so that case returns null first. An
    // offset equal to the size passes and gives an empty span.
    if (offset < 0 || uint64_t(offset) > bytes.size()) return nullptr;
    // The span runs from the offset to the end of what was read, which the callers limit to the
    // image's last byte.
    return ZQImage::imageFromRgb565Data(bytes.subspan(size_t(offset)), width, height);
}

}  // namespace vq
