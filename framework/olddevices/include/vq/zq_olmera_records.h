/*
 * vq/zq_olmera_records.h: the small records, marks and file names of the second and third
 * older card-device generations.
 *
 *   Marks             ZQOlmera2CommonConstants, ZQOlmera3CommonConstants: onMark, offMark,
 *                     boxSaveMaxCount
 *   Boxes             ZQOlmera2BoxData, ZQOlmera3BoxData
 *   Continue images   ZQOlmera2ContinueImageData; ZQOlmera3ContinueImageData: createTime,
 *                     contactTime, star, enabled (read from the card data file)
 *   Serial, password  ZQOlmera2SerialPasswordData, ZQOlmera3SerialPasswordData
 *   Identity          ZQOlmera2DBSetData, ZQOlmera3DBSetData
 *   File names        ZQOlmera2FileNameUtil: getPasswordFileName, getBackupFilePath,
 *                     getNameCardFileName, getBackupFileName
 *
 * The second and third generations keep their data in SQLite files on the device's volume:
 * one settings database per device ("<serial>_Sets.db") and numbered box databases. Records
 * that are the same in both generations are one template of the generation (namespace
 * olmera23) with a name per generation, so the two stay distinct types. Every field is a
 * property that threads read and replace whole; a new record has every field absent. A set
 * flag is stored as onMark (1), a cleared one as offMark (0).
 */
#ifndef VQ_ZQ_OLMERA_RECORDS_H
#define VQ_ZQ_OLMERA_RECORDS_H

#include <cstdint>
#include <string>

#include "vq/export.h"
#include "vq/zq_property.h"

namespace vq {
namespace olmera23 {

/* The stored values of a set and a cleared flag, and the save limit of one box. */
template <int Generation>
struct CommonConstants {
    static constexpr int64_t onMark() { return 1; }
    static constexpr int64_t offMark() { return 0; }
    static constexpr int64_t boxSaveMaxCount() { return 120; }
};

/* One box of the device (a row of FolSet); newestRegDate only in the third generation. */
template <int Generation>
class BoxData {
public:
    VQ_PROPERTY(OptionalInteger, boxId, setBoxId)           /* its row id in FolSet */
    VQ_PROPERTY(OptionalText, name, setName)                /* its name */
    VQ_PROPERTY(OptionalInteger, themeColor, setThemeColor) /* its theme colour code */
    VQ_PROPERTY(OptionalInteger, displayNo, setDisplayNo)   /* its place in display order */
    VQ_PROPERTY(OptionalInteger, cardCount, setCardCount)   /* the number of its cards */
    VQ_PROPERTY(OptionalInteger, current, setCurrent)       /* onMark for the current box */

    /* The registration date of the box's newest card (third generation). */
    OptionalText newestRegDate() const requires(Generation == 3) { return newestRegDate_.get(); }
    void setNewestRegDate(OptionalText value) requires(Generation == 3) {
        newestRegDate_.set(std::move(value));
    }

private:
    Property<OptionalText> newestRegDate_;
};

/*
 * A device's serial number and password. The password is user data that the device format
 * requires: it is carried exactly as the settings table stores it and never logged.
 */
template <int Generation>
class SerialPasswordData {
public:
    VQ_PROPERTY(OptionalText, serialNumber, setSerialNumber)    /* set by the caller */
    VQ_PROPERTY(OptionalText, password, setPassword)            /* the Password column */
    VQ_PROPERTY(OptionalInteger, passwordMark, setPasswordMark) /* the PwCheck column */
};

/* The identity row of a database (table DBSet): the device's serial number and the 32
 * hexadecimal digits that identify one database instance. */
template <int Generation>
class DBSetData {
public:
    VQ_PROPERTY(OptionalText, serialNumber, setSerialNumber)
    VQ_PROPERTY(OptionalText, hashId, setHashId)
};

}  // namespace olmera23

using ZQOlmera2CommonConstants = olmera23::CommonConstants<2>;
using ZQOlmera3CommonConstants = olmera23::CommonConstants<3>;
using ZQOlmera2BoxData = olmera23::BoxData<2>;
using ZQOlmera3BoxData = olmera23::BoxData<3>;
using ZQOlmera2SerialPasswordData = olmera23::SerialPasswordData<2>;
using ZQOlmera3SerialPasswordData = olmera23::SerialPasswordData<3>;
using ZQOlmera2DBSetData = olmera23::DBSetData<2>;
using ZQOlmera3DBSetData = olmera23::DBSetData<3>;

/* The continue-image texts of a second-generation card: its image, thumbnails 1 and 6 and its
 * recognised text. The record only carries them. */
class ZQOlmera2ContinueImageData {
public:
    VQ_PROPERTY(OptionalText, image, setImage)
    VQ_PROPERTY(OptionalText, thum1, setThum1)
    VQ_PROPERTY(OptionalText, thum6, setThum6)
    VQ_PROPERTY(OptionalText, ocr, setOcr)
};

/*
 * The files of a third-generation card being continued: its front and grey images and its
 * card data file, whose star and enabled marks and creation and contact times are read anew
 * from the file on every call (nothing is cached, so a changed file shows at once).
 *
 * The card data file, as far as it is read here (byte offsets):
 *   1588  1 byte    1 when the card is starred
 *   1592  1 byte    0 when the card is enabled
 *   1596  19 bytes  creation time, UTF-8 "yyyy/MM/dd HH:mm:ss", no terminator
 *   1636  19 bytes  contact time, the same form
 */
class VQ_API ZQOlmera3ContinueImageData {
public:
    /* A new record: three empty paths. */
    ZQOlmera3ContinueImageData() = default;

    /*
     * createTime: the 19 bytes at 1596 as text.
     *   (1) Nothing when they are not valid UTF-8.
     *   (2) The current time (platform clock) as "yyyy/MM/dd HH:mm:ss" when the file is
     *       shorter than 1615 bytes; the empty text when it cannot be opened (or is a folder).
     */
    OptionalText createTime() const;

    /*
     * contactTime: the 19 bytes at 1636 as text.
     *   (1) Nothing when they are not valid UTF-8.
     *   (2) "####/##/## ##:##:##" when the file is shorter than 1655 bytes; the empty text when
     *       it cannot be opened.
     */
    OptionalText contactTime() const;

    /* star: the byte at 1588 is 1; false for a shorter file or one that cannot be opened. */
    bool star() const;

    /* enabled: the byte at 1592 is 0; false for a shorter file or one that cannot be opened. */
    bool enabled() const;

    VQ_PROPERTY(std::string, frontImagePath, setFrontImagePath)
    VQ_PROPERTY(std::string, grayImagePath, setGrayImagePath)
    VQ_PROPERTY(std::string, cardDataPath, setCardDataPath)
};

/* The names of a device's database files (the same rules serve both generations). */
class VQ_API ZQOlmera2FileNameUtil {
public:
    /* getPasswordFileName: the settings database of the serial number: "<text>_Sets.db". */
    static std::string getPasswordFileName(const std::string &text);

    /* getBackupFilePath: the PC backup database in the folder: "<folder>/budb/budb.db" (joined
     * as path components: a folder ending in "/" gets no second one). */
    static std::string getBackupFilePath(const std::string &folder);

    /* getNameCardFileName: a box database: "<text>_<boxId>_DB<number>.db". */
    static std::string getNameCardFileName(const std::string &text, const std::string &boxId,
                                           int64_t number);

    /* getBackupFileName: a numbered database: "<text>_DB<number>.db". */
    static std::string getBackupFileName(const std::string &text, int64_t number);
};

}  // namespace vq

#endif
