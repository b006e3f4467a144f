/*
 * export_csv_writers.cpp: the CSV writers over their column tables.
 *
 *   With images       ZQImageExportCsvWriter and the device layouts, Nosk14
 *   Without images    ZQPlainExportCsvWriter, Gmail (one byte-order mark), Yahoo! JAPAN,
 *                     Outlook, Windows address book
 */
#include "export_columns.h"
#include "vq/zq_export_csv_writers.h"

namespace vq {

using namespace exportcolumns;

// Ties each CSV layout to its column table and its encoding. The derived constructors do no more
// than choose these; the two middle classes pass the span of columns to writeHeaderLine and
// writeCardLine. The image writers are fixed to UTF-8 and save the picture files before the card's
// line, while the plain writers ignore the images they are given. The span is kept, not copied, so
// the table must outlive the writer.
ZQImageExportCsvWriter::ZQImageExportCsvWriter(std::string filePath,
                                               std::span<const ExportColumn> columns)
    : ZQExportCsvWriter(std::move(filePath), kEncodingUtf8), columns_(columns) {}

void ZQImageExportCsvWriter::onWriteHeader(int32_t) {
    // True puts the UTF-8 mark in front of the header, which fits because this class passes
    // kEncodingUtf8 to its base.
    writeHeaderLine(columns_, true);
}

void ZQImageExportCsvWriter::onWrite(ZQNameCardData &card, const ImageHold &frontImage,
                                     const ImageHold &backImage, const SerialNumber &serialNumber) {
    // The image files first, so the line names the files of this card.
    writeImage(card, frontImage, backImage, serialNumber);
    writeCardLine(card, columns_);
}

ZQOlmera2ExportCsvWriter::ZQOlmera2ExportCsvWriter(std::string filePath)
    : ZQImageExportCsvWriter(std::move(filePath), olmera2Columns()) {}

ZQOlmera3ExportCsvWriter::ZQOlmera3ExportCsvWriter(std::string filePath)
    : ZQImageExportCsvWriter(std::move(filePath), olmera3Columns()) {}

ZQTarvikExportCsvWriter::ZQTarvikExportCsvWriter(std::string filePath)
    : ZQImageExportCsvWriter(std::move(filePath), tarvikColumns()) {}

ZQBriskoExportCsvWriter::ZQBriskoExportCsvWriter(std::string filePath, bool isVer2OrLater)
    : ZQImageExportCsvWriter(std::move(filePath), briskoColumns(isVer2OrLater)),
      isVer2OrLater_(isVer2OrLater) {}

ZQNosk14ExportCsvWriter::ZQNosk14ExportCsvWriter(std::string filePath)
    : ZQImageExportCsvWriter(std::move(filePath), nosk14Columns()) {}

ZQPlainExportCsvWriter::ZQPlainExportCsvWriter(std::string filePath, uint64_t encoding,
                                               std::span<const ExportColumn> columns)
    : ZQExportCsvWriter(std::move(filePath), encoding), columns_(columns) {}

void ZQPlainExportCsvWriter::onWriteHeader(int32_t) {
    // No mark as text here: for UTF-16, encodeText puts its own in front, and a second one would
    // land in the first header.
    writeHeaderLine(columns_, false);
}

void ZQPlainExportCsvWriter::onWrite(ZQNameCardData &card, const ImageHold &, const ImageHold &,
                                     const SerialNumber &) {
    writeCardLine(card, columns_);
}

ZQGmailExportCsvWriter::ZQGmailExportCsvWriter(std::string filePath)
    : ZQPlainExportCsvWriter(std::move(filePath), kEncodingUtf16, gmailColumns()) {}

void ZQGmailExportCsvWriter::appendLine(std::string_view text, bool header) {
    const std::vector<uint8_t> bytes = encodeText(text);
    // Every conversion begins with the mark; only the header keeps it.
    writeBytes(header ? std::span<const uint8_t>(bytes)
                      : std::span<const uint8_t>(bytes).subspan(2));
}

ZQYahooMailExportCsvWriter::ZQYahooMailExportCsvWriter(std::string filePath)
    : ZQPlainExportCsvWriter(std::move(filePath), kEncodingShiftJis, yahooMailColumns()) {}

ZQOutlookExportCsvWriter::ZQOutlookExportCsvWriter(std::string filePath)
    : ZQPlainExportCsvWriter(std::move(filePath), kEncodingShiftJis, outlookColumns()) {}

ZQWinAddressExportCsvWriter::ZQWinAddressExportCsvWriter(std::string filePath)
    : ZQPlainExportCsvWriter(std::move(filePath), kEncodingUtf8, winAddressColumns()) {}

}  // namespace vq
