/*
 * vq/zq_scan_backup_records.h: records the desktop application fills and reads, stored in no
 * table: a scanned card waiting in the list of received images, and the header and file
 * entries of a card backup file.
 *
 *   Received image    ZQScanImageData: properties, frontImagePathOrg, backImagePathOrg, compare
 *   Backup file       ZQMorvBackupHeaderData, ZQMorvBackupEntryData: properties
 */
#ifndef VQ_ZQ_SCAN_BACKUP_RECORDS_H
#define VQ_ZQ_SCAN_BACKUP_RECORDS_H

#include <cstdint>
#include <istream>
#include <memory>

#include "platform/plist.h"
#include "vq/export.h"
#include "vq/zq_property.h"

namespace vq {

class VQ_API ZQScanImageData {
public:
    /* frontImagePathOrg, backImagePathOrg: the path with ".jpeg" appended; null for a null
     * path. */
    OptionalText frontImagePathOrg() const;
    OptionalText backImagePathOrg() const;

    /*
     * compare: -1, 0 or 1: 1 when the other record is null; otherwise the byte-wise,
     * case-sensitive order of the front paths. A record without a front path compares 0 with
     * every record; a record with one comes after one without.
     */
    int compare(const ZQScanImageData *other) const;

    OptionalText frontImagePath() const { return frontImagePath_.get(); }
    void setFrontImagePath(OptionalText value) { frontImagePath_.set(std::move(value)); }
    OptionalText backImagePath() const { return backImagePath_.get(); }
    void setBackImagePath(OptionalText value) { backImagePath_.set(std::move(value)); }
    /* The clip points as the caller gives them; the record does not look inside. */
    plist::Array frontImageClipPoints() const { return frontImageClipPoints_.get(); }
    void setFrontImageClipPoints(plist::Array value) {
        frontImageClipPoints_.set(std::move(value));
    }
    plist::Array backImageClipPoints() const { return backImageClipPoints_.get(); }
    void setBackImageClipPoints(plist::Array value) { backImageClipPoints_.set(std::move(value)); }
    /* The selection state in the list. */
    bool checked() const { return checked_.get(); }
    void setChecked(bool value) { checked_.set(value); }

private:
    Property<OptionalText> frontImagePath_;
    Property<OptionalText> backImagePath_;
    Property<plist::Array> frontImageClipPoints_;
    Property<plist::Array> backImageClipPoints_;
    Property<bool> checked_;
};

class VQ_API ZQMorvBackupHeaderData {
public:
    OptionalText identify() const { return identify_.get(); }
    void setIdentify(OptionalText value) { identify_.set(std::move(value)); }
    OptionalText partNumber() const { return partNumber_.get(); }
    void setPartNumber(OptionalText value) { partNumber_.set(std::move(value)); }
    OptionalText serialNumber() const { return serialNumber_.get(); }
    void setSerialNumber(OptionalText value) { serialNumber_.set(std::move(value)); }
    OptionalText password() const { return password_.get(); }
    void setPassword(OptionalText value) { password_.set(std::move(value)); }
    OptionalText createTime() const { return createTime_.get(); }
    void setCreateTime(OptionalText value) { createTime_.set(std::move(value)); }
    int64_t nameCardCount() const { return nameCardCount_.get(); }
    void setNameCardCount(int64_t value) { nameCardCount_.set(value); }
    int64_t fileCount() const { return fileCount_.get(); }
    void setFileCount(int64_t value) { fileCount_.set(value); }
    int64_t beforeDataSize() const { return beforeDataSize_.get(); }
    void setBeforeDataSize(int64_t value) { beforeDataSize_.set(value); }
    /* As the backup reader gives it. */
    plist::Array offset() const { return offset_.get(); }
    void setOffset(plist::Array value) { offset_.set(std::move(value)); }

private:
    Property<OptionalText> identify_;
    Property<OptionalText> partNumber_;
    Property<OptionalText> serialNumber_;
    Property<OptionalText> password_;
    Property<OptionalText> createTime_;
    Property<int64_t> nameCardCount_;
    Property<int64_t> fileCount_;
    Property<int64_t> beforeDataSize_;
    Property<plist::Array> offset_;
};

class VQ_API ZQMorvBackupEntryData {
public:
    OptionalText entryPath() const { return entryPath_.get(); }
    void setEntryPath(OptionalText value) { entryPath_.set(std::move(value)); }
    int64_t entrySize() const { return entrySize_.get(); }
    void setEntrySize(int64_t value) { entrySize_.set(value); }
    /* An open stream to read the entry from; whoever filled it closes it. */
    std::shared_ptr<std::istream> inputStream() const { return inputStream_.get(); }
    void setInputStream(std::shared_ptr<std::istream> value) { inputStream_.set(std::move(value)); }

private:
    Property<OptionalText> entryPath_;
    Property<int64_t> entrySize_;
    Property<std::shared_ptr<std::istream>> inputStream_;
};

}  // namespace vq

#endif
