/*
 * vq/zq_olmera_files.h: the first older card-device generation's group, serial-password and
 * backup files.
 *
 *   Constants         ZQOlmeraPasswordFileConstants, ZQOlmeraCommonConstants
 *   Records           ZQOlmeraSerialPasswordData, ZQOlmeraBackupData
 *   Group files       ZQOlmeraGroupMasterDao: readAll, writeAll, write, checkSum
 *   Serial, password  ZQOlmeraSerialPasswordDao: read, write, getBytes, getString
 *   Backups           ZQOlmeraBackupDao: read, readBytes, arrayReverse
 *
 * A group file holds one 50-byte slot per group (a 48-byte device-text name; a zero first byte
 * marks an unused slot); a written one is 6000 bytes (120 slots). The serial-password file is
 * 1024 random bytes among which one 29-byte block holds a key, the masked serial number (11
 * bytes), the masked password (16 bytes) and the masked password mark. A backup file carries a
 * header (password, type, sizes, the card count and each card block's size), a my-list and a
 * bookmark area of 120 slots each, and the cards as compressed blocks (vq/zq_huffman.h).
 *
 * Missing files raise the platform exception kOlmeraFileMissing "filePath=<path>"
 * (vq/zq_olmera_card_files.h). Each operation opens and closes its file within the call.
 */
#ifndef VQ_ZQ_OLMERA_FILES_H
#define VQ_ZQ_OLMERA_FILES_H

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vq/export.h"
#include "vq/zq_groups.h"
#include "vq/zq_olmera_card_files.h"
#include "vq/zq_property.h"

namespace vq {

class VQ_API ZQOlmeraPasswordFileConstants {
public:
    /* The size of a serial-password file. */
    static constexpr int64_t fileSize() { return 1024; }
    /* The first byte where the hidden block may begin; the bytes before it choose where. */
    static constexpr int64_t dataPositionStartIndex() { return 16; }
};

class VQ_API ZQOlmeraCommonConstants {
public:
    static constexpr int64_t serialNumberLength() { return 11; }
    static constexpr int64_t passwordMaxLength() { return 16; }
    static constexpr int64_t onMark() { return 1; }
    static constexpr int64_t offMark() { return 0; }
};

/* The device's serial number and password. The password is user data: carried unchanged and
 * never logged. */
class VQ_API ZQOlmeraSerialPasswordData {
public:
    VQ_PROPERTY(OptionalText, serialNumber, setSerialNumber)
    VQ_PROPERTY(OptionalText, password, setPassword)
    VQ_PROPERTY(int64_t, passwordMark, setPasswordMark) /* onMark when set, offMark when not */
};

/* The header of a backup file. bookmark and myList hold groups with only their names. */
class VQ_API ZQOlmeraBackupData {
public:
    using GroupList = std::vector<ZQGroupMasterData>;

    VQ_PROPERTY(OptionalText, password, setPassword) /* user data: never logged or shown */
    VQ_PROPERTY(OptionalText, type, setType)
    VQ_PROPERTY(int64_t, originalFileSize, setOriginalFileSize)
    VQ_PROPERTY(int64_t, compressedFileSize, setCompressedFileSize)
    VQ_PROPERTY(int64_t, totalNameCardCount, setTotalNameCardCount)
    VQ_PROPERTY(std::vector<int64_t>, sizeList, setSizeList)
    VQ_PROPERTY(GroupList, bookmark, setBookmark)
    VQ_PROPERTY(GroupList, myList, setMyList)
};

/* The group file of one kind (2 bookmarks, 3 my lists). */
class VQ_API ZQOlmeraGroupMasterDao : public ZQOlmeraBaseDao {
public:
    using GroupList = std::vector<ZQGroupMasterData>;

    ZQOlmeraGroupMasterDao(std::string filePath, int32_t groupKind);

    /*
     * readAll: a group for every slot with a name, in file order: groupId "1", the name, the
     * kind, displayOrder counting the names taken from 1. Empty slots, and slots that are not
     * valid text, are skipped; a slot cut by the end of the file is not read.
     *   (1) A file that is not there (or is a folder) raises kOlmeraFileMissing.
     */
    GroupList readAll() const;

    /*
     * writeAll: replaces the file (atomically) with 6000 bytes holding the groups' names in
     * list order from slot 0.
     *   (1) More than 120 groups raise ZQException code 13 "ファイルレイアウト不正" with the
     *       count as appendix; nothing is written.
     *   (2) A file that cannot be written raises ZQException code 1 "“<name>”が作成できません。"
     *       with the full path as appendix and the system's reason as description.
     */
    void writeAll(const GroupList &groups) const;

    /*
     * write: the group's name as a 50-byte device-text field over the 50 bytes at the offset.
     *   (1) The name is cut at a character boundary to at most 48 bytes, and a character that
     *       Shift_JIS cannot hold becomes "？" (logged), so the slot always reads back.
     *   (2) A slot that does not lie within the data throws std::out_of_range.
     */
    void write(const ZQGroupMasterData &group, int64_t offset, std::vector<uint8_t> &data) const;

    /* checkSum: always 0 (the device keeps no sum). */
    int32_t checkSum(const uint8_t *bytes, int64_t length) const;

    const std::string &filePath() const { return filePath_; }
    int32_t groupKind() const { return groupKind_; }

private:
    std::string filePath_;
    int32_t groupKind_;
};

/*
 * The serial-password file. Where its block stands and how it is masked is this program's own
 * rule, the same for reading and writing (zq_olmera_serial_password_dao.cpp says it).
 */
class VQ_API ZQOlmeraSerialPasswordDao {
public:
    explicit ZQOlmeraSerialPasswordDao(std::string filePath);

    /*
     * read: the serial number, password and mark hidden in the file (its first 1024 bytes).
     *   (1) A file that is not there raises kOlmeraFileMissing; one of fewer than 1024 bytes
     *       (or not readable: 0) raises kOlmeraPasswordFileLength "fileSize=<length>".
     *   (2) A field that is not UTF-8 gives no text.
     */
    ZQOlmeraSerialPasswordData read() const;

    /*
     * write: replaces the file (atomically) with 1024 new random bytes (platform::randomBytes)
     * hiding the serial number (cut to 11 bytes), the password (cut to 16 bytes) and the low
     * 8 bits of the mark.
     *   (1) A file that cannot be written raises ZQException code 1
     *       "“<name>”が作成できません。" with the full path as appendix.
     */
    void write(const ZQOlmeraSerialPasswordData &data) const;

    /* getBytes: exactly length bytes: the text's UTF-8 bytes up to its first zero byte, cut
     * at the length, zero-padded. */
    static std::vector<uint8_t> getBytes(const std::optional<std::string> &text, int64_t length);

    /* getString: the UTF-8 text of the bytes up to the first zero byte (all of them without
     * one); nothing when they are not UTF-8. */
    static std::optional<std::string> getString(std::span<const uint8_t> bytes);

    const std::string &filePath() const { return filePath_; }

private:
    std::string filePath_;
};

/* A backup file: its header, then its card blocks in file order. */
class VQ_API ZQOlmeraBackupDao : public ZQOlmeraBaseDao {
public:
    /* The part of the file that holds the header, and the most one readBytes gives. */
    static constexpr int64_t kHeaderWindow = 1048576;
    /* Offsets of the header's fields. */
    static constexpr int64_t kPasswordOffset = 50;
    static constexpr int64_t kPasswordLength = 17;
    static constexpr int64_t kTypeOffset = 67;
    static constexpr int64_t kTypeLength = 20;
    static constexpr int64_t kOriginalSizeOffset = 268;
    static constexpr int64_t kCompressedSizeOffset = 272;
    static constexpr int64_t kCardCountOffset = 276;
    static constexpr int64_t kSizeListOffset = 280;

    explicit ZQOlmeraBackupDao(std::string filePath);

    /*
     * read: the header; offset then stands at the first card block (12280 + 4 x count).
     * myList and bookmark hold the names of each area up to its first empty slot (or one that
     * is not valid text), last slot first.
     *   (1) A file that is not there raises kOlmeraFileMissing.
     *   (2) A header, size list and both group areas that do not lie within the file's first
     *       1 MiB raise ZQException code 13 "ファイルレイアウト不正" with the path as appendix.
     */
    ZQOlmeraBackupData read();

    /*
     * readBytes: up to 1 MiB of the file from offset (fewer at its end, none past it), whatever
     * n is; then offset moves on by n.
     *   (1) A file that is not there raises kOlmeraFileMissing.
     */
    std::vector<uint8_t> readBytes(int64_t n);

    /* arrayReverse: the elements in reverse order. */
    template <typename T>
    static std::vector<T> arrayReverse(const std::vector<T> &list) {
        return std::vector<T>(list.rbegin(), list.rend());
    }

    const std::string &filePath() const { return filePath_; }
    int64_t offset() const { return offset_; }
    void setOffset(int64_t offset) { offset_ = offset; }

private:
    std::string filePath_;
    int64_t offset_ = 0;
};

}  // namespace vq

#endif
