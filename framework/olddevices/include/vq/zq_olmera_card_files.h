/*
 * vq/zq_olmera_card_files.h: the first older card-device generation's card files, and the
 * device-text, integer and date conversions of all its files.
 *
 *   Failure names     kOlmeraFileMissing, kOlmeraCardFileLength, kOlmeraPasswordFileLength
 *   Conversions       ZQOlmeraBaseDao: stringFromBytes, integerFromBytes, dataFromString,
 *                     fromShiftJIS, toShiftJIS, stringByYear
 *   Card files        ZQOlmeraNameCardDao: readAll, read, readFrontImage, readBackImage,
 *                     imageFromBytes; layout constants kCard...
 *
 * The first generation keeps no database: each card is one file ending in the device's serial
 * number and ".nc", with fixed fields at fixed offsets, integers little-endian, texts in the
 * device's variant of Shift_JIS and the images as 16-bit pixels (bits 0-4 red, 5-10 green,
 * 11-15 blue). Device text is a fixed-width field ended by a zero byte when shorter; the device
 * writes five symbols (㏍ ℡ ㈱ ㈲ ㈹) at 0x81 0xD0-0xD4, which are swapped with their code page
 * 932 codes 0x87 0x83, 0x84, 0x8A, 0x8B, 0x8C. The swap looks only at the byte pairs at even
 * offsets of the field, as the device does.
 *
 * The readers raise the platform's exception (platform::Exception) named by one of the
 * failure names below, with the path ("filePath=...") or the length ("fileSize=...") as
 * reason. Card files are only read.
 */
#ifndef VQ_ZQ_OLMERA_CARD_FILES_H
#define VQ_ZQ_OLMERA_CARD_FILES_H

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "vq/export.h"
#include "vq/zq_name_card_data.h"

namespace vq {

/* The names of the platform exceptions of the first generation's readers. */
inline constexpr const char *kOlmeraFileMissing = "ファイルが存在しない";
inline constexpr const char *kOlmeraCardFileLength = "名刺ファイル長不正";
inline constexpr const char *kOlmeraPasswordFileLength = "パスワードファイル長不正";

/* The conversions that every first-generation file access class shares. */
class VQ_API ZQOlmeraBaseDao {
public:
    /*
     * stringFromBytes: the device text of the field of length bytes at the offset: the five
     * symbols swapped to code page 932, decoded up to the first zero byte.
     *   (1) Nothing when the bytes are not valid Shift_JIS (code page 932).
     *   (2) Bytes of the field that lie outside the bytes given count as zero.
     */
    static std::optional<std::string> stringFromBytes(std::span<const uint8_t> bytes,
                                                      int64_t offset, int64_t length);

    /* integerFromBytes: the unsigned little-endian number of the length bytes (at most 8) at
     * the offset; 0 for a length of 0; bytes outside the bytes given count as zero. */
    static int64_t integerFromBytes(std::span<const uint8_t> bytes, int64_t offset, int64_t length);

    /*
     * dataFromString: the text as a device-text field of the length: its Shift_JIS bytes with
     * the five symbols swapped to the device codes, zero bytes up to the length.
     *   (1) A text that cannot be encoded (or none) gives zero bytes only.
     *   (2) Longer bytes are returned whole; fitting them to the field is the caller's.
     */
    static std::vector<uint8_t> dataFromString(const std::optional<std::string> &text,
                                               int64_t length);

    /* fromShiftJIS: swaps, in place, the code page 932 codes of the five symbols at even
     * offsets within the length to the device codes. */
    static void fromShiftJIS(std::span<uint8_t> bytes, int64_t length);

    /* toShiftJIS: swaps, in place, the device codes at even offsets within the length to code
     * page 932; a pair of two zero bytes ends the walk. */
    static void toShiftJIS(std::span<uint8_t> bytes, int64_t length);

    /*
     * stringByYear: "yyyy/MM/dd HH:mm:ss" of the six numbers, the year counted from 1900,
     * through ZQDate::changeFormat (years before 1975 and after 2037 clamped); nothing when
     * they form no date.
     */
    static std::optional<std::string> stringByYear(int64_t year, int64_t month, int64_t day,
                                                   int64_t hour, int64_t minute, int64_t second);
};

/* The layout of a card file. */
inline constexpr int64_t kCardStarOffset = 18;
inline constexpr int64_t kCardDisabledOffset = 19;
inline constexpr int64_t kCardUpdateTimeOffset = 20;
inline constexpr int64_t kCardCreateTimeOffset = 26;
inline constexpr int64_t kCardCompanyNameOffset = 32;
inline constexpr int64_t kCardCompanyNameKanaOffset = 82;
inline constexpr int64_t kCardNameOffset = 132;
inline constexpr int64_t kCardNameKanaOffset = 182;
inline constexpr int64_t kCardNameFieldLength = 48;
inline constexpr int64_t kCardBackImageMarkOffset = 234;
inline constexpr int64_t kCardMyListOffset = 236;
inline constexpr int64_t kCardBookmarkOffset = 6236;
inline constexpr int64_t kCardMemoOffset = 12236;
inline constexpr int64_t kCardMemoLength = 400;
inline constexpr int64_t kCardFrontImageOffset = 73038;
inline constexpr int64_t kCardFrontImageWidth = 800;
inline constexpr int64_t kCardFrontImageHeight = 480;
inline constexpr int64_t kCardBackImageOffset = 841038;
inline constexpr int64_t kCardBackImageWidth = 400;
inline constexpr int64_t kCardBackImageHeight = 240;
/* The shortest card file, and the shortest with a back image. */
inline constexpr int64_t kCardFileMinimumSize = 841038;
inline constexpr int64_t kCardFileWithBackMinimumSize = 1033038;
/* Group slots (a card's my lists and bookmarks, a group file, a backup's group areas). */
inline constexpr int64_t kGroupSlotCount = 120;
inline constexpr int64_t kGroupSlotLength = 50;
inline constexpr int64_t kGroupNameLength = 48;

/* The card files of one device, as card records and images. */
class VQ_API ZQOlmeraNameCardDao : public ZQOlmeraBaseDao {
public:
    using ImageHold = std::shared_ptr<const platform::raster::Image>;

    /* filePath: the folder of the card files; serialNumber: the device's. */
    ZQOlmeraNameCardDao(std::string filePath, std::string serialNumber);

    /*
     * readAll: a card for every entry of the folder whose name ends with the serial number and
     * ".nc" (exactly, case and all), in listing order, nameCardId its full path.
     *   (1) A folder that is not there raises kOlmeraFileMissing "filePath=<folder>".
     *   (2) A card that cannot be read ends the listing with its exception.
     */
    std::vector<ZQNameCardData> readAll() const;

    /*
     * read: the card record of the file: star, enabled, the two times, the four names, the
     * back-image mark, the my lists (kind 3) and bookmarks (kind 2) up to the first empty slot,
     * the memo. A field that is not valid text is left without a text.
     *   (1) A file of 841,037 bytes or fewer (missing or unreadable: 0) raises
     *       kOlmeraCardFileLength "fileSize=<length>".
     */
    ZQNameCardData read(const std::string &path) const;

    /* readFrontImage: the 800 x 480 front image of the card's file (its nameCardId); raises as
     * read does for a file that is too short. */
    ImageHold readFrontImage(const ZQNameCardData &card) const;

    /* readBackImage: the 400 x 240 back image; nothing, and no file read, when the card has
     * none; a file of 1,033,037 bytes or fewer raises kOlmeraCardFileLength. */
    ImageHold readBackImage(const ZQNameCardData &card) const;

    /*
     * imageFromBytes: the width x height pixels of 2 bytes at the offset as an image, as
     * ZQImage::imageFromRgb565Data converts them (brightest values 247, 251, 247).
     *   (1) Nothing when the bytes hold fewer than offset + width x height x 2.
     */
    static ImageHold imageFromBytes(std::span<const uint8_t> bytes, int64_t offset, int64_t width,
                                    int64_t height);

    const std::string &filePath() const { return filePath_; }
    const std::string &serialNumber() const { return serialNumber_; }

private:
    std::string filePath_;
    std::string serialNumber_;
};

}  // namespace vq

#endif
