/*
 * zq_scan_image_data.cpp: the record of a received card image.
 *
 *   Original paths    frontImagePathOrg, backImagePathOrg
 *   Ordering          compare
 */
#include "vq/zq_scan_backup_records.h"

namespace vq {
namespace {

OptionalText withJpeg(const OptionalText &path) {
    if (!path) return std::nullopt;
    return *path + ".jpeg";
}

}  // namespace

OptionalText ZQScanImageData::frontImagePathOrg() const {
    return withJpeg(frontImagePath());
}

OptionalText ZQScanImageData::backImagePathOrg() const {
    return withJpeg(backImagePath());
}

int ZQScanImageData::compare(const ZQScanImageData *other) const {
    if (other == nullptr) return 1;
    OptionalText mine = frontImagePath();
    if (!mine) return 0;
    OptionalText theirs = other->frontImagePath();
    if (!theirs) return 1;
    int order = mine->compare(*theirs);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace vq
