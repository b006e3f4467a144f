/*
 * vq/zq_export_csv_writers.h: the CSV layouts of the export files.
 *
 *   Device layouts        ZQOlmera2ExportCsvWriter (36 columns), ZQOlmera3ExportCsvWriter
 *                         (36), ZQTarvikExportCsvWriter (45), ZQBriskoExportCsvWriter (11
 *                         with isVer2OrLater, else 10): UTF-8, header after U+FEFF, image
 *                         files written and named by file name
 *   Address books         ZQGmailExportCsvWriter (54, UTF-16 with one byte-order mark),
 *                         ZQYahooMailExportCsvWriter (59, Shift_JIS), ZQOutlookExportCsvWriter
 *                         (95, Shift_JIS), ZQWinAddressExportCsvWriter (14, UTF-8 without a
 *                         mark), ZQNosk14ExportCsvWriter (68, UTF-8 after U+FEFF, image files
 *                         written and named by full path)
 *
 * Each layout is a table of columns (header text, value of a card) in export_layouts.cpp.
 */
#ifndef VQ_ZQ_EXPORT_CSV_WRITERS_H
#define VQ_ZQ_EXPORT_CSV_WRITERS_H

#include <string>

#include "vq/zq_export_file_writer.h"

namespace vq {

/* The device layouts and Nosk14: the image export first, then the card line. */
class VQ_API ZQImageExportCsvWriter : public ZQExportCsvWriter {
public:
    ZQImageExportCsvWriter(std::string filePath, std::span<const ExportColumn> columns);
    bool supportOutputImage() const override { return true; }

protected:
    void onWriteHeader(int32_t kind) override;
    void onWrite(ZQNameCardData &card, const ImageHold &frontImage, const ImageHold &backImage,
                 const SerialNumber &serialNumber) override;

private:
    std::span<const ExportColumn> columns_;
};

class VQ_API ZQOlmera2ExportCsvWriter : public ZQImageExportCsvWriter {
public:
    explicit ZQOlmera2ExportCsvWriter(std::string filePath);
};

class VQ_API ZQOlmera3ExportCsvWriter : public ZQImageExportCsvWriter {
public:
    explicit ZQOlmera3ExportCsvWriter(std::string filePath);
};

class VQ_API ZQTarvikExportCsvWriter : public ZQImageExportCsvWriter {
public:
    explicit ZQTarvikExportCsvWriter(std::string filePath);
};

class VQ_API ZQBriskoExportCsvWriter : public ZQImageExportCsvWriter {
public:
    ZQBriskoExportCsvWriter(std::string filePath, bool isVer2OrLater);
    bool isVer2OrLater() const { return isVer2OrLater_; }

private:
    bool isVer2OrLater_;
};

class VQ_API ZQNosk14ExportCsvWriter : public ZQImageExportCsvWriter {
public:
    explicit ZQNosk14ExportCsvWriter(std::string filePath);
};

/* The address-book layouts without images: a fixed header, one line per card. */
class VQ_API ZQPlainExportCsvWriter : public ZQExportCsvWriter {
public:
    ZQPlainExportCsvWriter(std::string filePath, uint64_t encoding,
                           std::span<const ExportColumn> columns);

protected:
    void onWriteHeader(int32_t kind) override;
    void onWrite(ZQNameCardData &card, const ImageHold &frontImage, const ImageHold &backImage,
                 const SerialNumber &serialNumber) override;

private:
    std::span<const ExportColumn> columns_;
};

/* Gmail: every card line is written without the byte-order mark of its conversion, so the
 * file carries one mark, at its start. */
class VQ_API ZQGmailExportCsvWriter : public ZQPlainExportCsvWriter {
public:
    explicit ZQGmailExportCsvWriter(std::string filePath);

protected:
    void appendLine(std::string_view text, bool header) override;
};

class VQ_API ZQYahooMailExportCsvWriter : public ZQPlainExportCsvWriter {
public:
    explicit ZQYahooMailExportCsvWriter(std::string filePath);
};

class VQ_API ZQOutlookExportCsvWriter : public ZQPlainExportCsvWriter {
public:
    explicit ZQOutlookExportCsvWriter(std::string filePath);
};

class VQ_API ZQWinAddressExportCsvWriter : public ZQPlainExportCsvWriter {
public:
    explicit ZQWinAddressExportCsvWriter(std::string filePath);
};

}  // namespace vq

#endif
