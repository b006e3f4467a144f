/*
 * vq/zq_export_vcard_writers.h: cards as vCard 2.1 (Shift_JIS) and vCard 3.0 (UTF-8).
 *
 *   Writers           ZQExportVCard21Writer, ZQExportVCard30Writer
 *   Their texts       vCardVersion, charset
 *
 * No header; each card is BEGIN:VCARD, VERSION, the properties that have values, the front
 * image as a Base64 JPEG photo in 72-character lines, CATEGORIES of the my lists, REV of the
 * creation time, END:VCARD, every line ending in CR LF. Free-text properties of the 2.1 file
 * carry ";CHARSET=shift_jis". Values are escaped so that each stays one property:
 *   3.0  backslash, comma, semicolon and line breaks as "\\", "\,", "\;", "\n" (inside each
 *        component of N, ORG, ADR and SOUND; the separators stay);
 *   2.1  a semicolon inside a component of N, ORG, ADR or SOUND as "\;"; a value with a line
 *        break quoted-printable over its Shift_JIS bytes (";ENCODING=QUOTED-PRINTABLE", "="
 *        and bytes outside printable ASCII as =XX, a line break as =0D=0A, soft line breaks
 *        keeping lines within 76 characters).
 * The back image and the serial number leave no trace; no image files are written.
 */
#ifndef VQ_ZQ_EXPORT_VCARD_WRITERS_H
#define VQ_ZQ_EXPORT_VCARD_WRITERS_H

#include <string>

#include "vq/zq_export_file_writer.h"

namespace vq {

class VQ_API ZQExportVCard21Writer : public ZQExportFileWriter {
public:
    explicit ZQExportVCard21Writer(std::string filePath);
    bool supportOutputImage() const override { return true; }

    /* "2.1" and ";CHARSET=shift_jis". */
    virtual std::string vCardVersion() const { return "2.1"; }
    virtual std::string charset() const { return ";CHARSET=shift_jis"; }

protected:
    ZQExportVCard21Writer(std::string filePath, uint64_t encoding);
    void onWriteHeader(int32_t kind) override;
    void onWrite(ZQNameCardData &card, const ImageHold &frontImage, const ImageHold &backImage,
                 const SerialNumber &serialNumber) override;
};

class VQ_API ZQExportVCard30Writer : public ZQExportVCard21Writer {
public:
    explicit ZQExportVCard30Writer(std::string filePath);
    bool supportOutputImage() const override { return true; }

    /* "3.0" and no charset. */
    std::string vCardVersion() const override { return "3.0"; }
    std::string charset() const override { return ""; }
};

}  // namespace vq

#endif
