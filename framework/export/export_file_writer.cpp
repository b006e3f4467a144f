/*
 * export_file_writer.cpp: the export file itself.
 *
 *   Life              ZQExportFileWriter, ~ZQExportFileWriter, open, close
 *   Writing           writeHeader, write, onWriteHeader, onWrite, writeBytes
 *   Encodings         encodeText, fitToEncoding
 *   CSV lines         ZQExportCsvWriter::writeHeaderLine, writeCardLine, appendLine
 */
#include <cerrno>
#include <cstring>

#include "export_columns.h"
#include "platform/text.h"
#include "vq/zq_csv.h"
#include "vq/zq_exception.h"
#include "vq/zq_export_file_writer.h"
#include "vq/zq_file.h"
#include "vq/zq_log.h"

namespace vq {
namespace {

using platform::text::CodePage;

// Owns the stream of an export file and the way from text to bytes. writeHeader and write open the
// file on first use, call the layout's hook and count the line once the hook has returned. For
// CSV, the hooks build a line with writeHeaderLine or writeCardLine, which passes through
// appendLine and encodeText to writeBytes. writeBytes does not open the stream itself, so open
// must have run before it.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
/* The full-width question mark that stands for a character code page 932 lacks. */
constexpr std::string_view kSubstitute = "？";

/* The text in code page 932, each character the code page lacks as "？"; replaced counts
 * them. */
std::vector<uint8_t> shiftJisSubstituting(std::string_view text, int &replaced) {
    replaced = 0;
    // Text that converts as a whole skips the loop and leaves replaced at 0.
    if (auto whole = platform::text::encode(text, CodePage::ShiftJis)) return *whole;
    const std::u16string units = platform::text::toUtf16Replacing(text);
    const std::vector<uint8_t> substitute =
        *platform::text::encode(kSubstitute, CodePage::ShiftJis);
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < units.size();) {
        // Characters beyond U+FFFF take two units and must be encoded together: U+1F600 is D83D
        // DE00, so it becomes one "？" and counts once.
        const bool pair = i + 1 < units.size() && units[i] >= 0xD800 && units[i] <= 0xDBFF &&
                          units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
        const size_t length = pair ? 2 : 1;
        auto one = platform::text::encode(std::u16string_view(units).substr(i, length),
                                          CodePage::ShiftJis);
        // U+FFFD already stands for input that could not be read, so it counts as replaced
        // whatever the encoder makes of it.
        const bool kept = one && !(units[i] == 0xFFFD);
        if (!kept) ++replaced;
        const std::vector<uint8_t> &part = kept ? *one : substitute;
        bytes.insert(bytes.end(), part.begin(), part.end());
        i += length;
    }
    return bytes;
}

}  // namespace

ZQExportFileWriter::ZQExportFileWriter(std::string filePath, uint64_t encoding)
    : encoding_(encoding), fileName_(std::move(filePath)) {}

ZQExportFileWriter::~ZQExportFileWriter() {
    close();
}

void ZQExportFileWriter::open() {
    // Every write calls open, so an open stream must be left alone. After close, a further write
    // would remove the finished file and start a new one.
    if (streamWriter_) return;
    if (ZQFile::existsFile(fileName_)) ZQFile::removeFile(fileName_);
    ZQFile::createFile(fileName_);
    streamWriter_ = std::fopen(fileName_.c_str(), "wbe");
    if (!streamWriter_) {
        ZQException::raise(kErrorFileCreate, "ファイル作成に失敗", fileName_, std::strerror(errno));
    }
}

void ZQExportFileWriter::close() {
    if (!streamWriter_) return;
    std::fclose(streamWriter_);
    // The destructor closes again, and the null stops a second fclose on the same stream.
    streamWriter_ = nullptr;
}

void ZQExportFileWriter::writeHeader(int32_t kind) {
    open();
    onWriteHeader(kind);
    ++lineCount_;
}

void ZQExportFileWriter::write(ZQNameCardData &card, const ImageHold &frontImage,
                               const ImageHold &backImage, const SerialNumber &serialNumber) {
    open();
    onWrite(card, frontImage, backImage, serialNumber);
    ++lineCount_;
}

void ZQExportFileWriter::onWriteHeader(int32_t) {}

void ZQExportFileWriter::onWrite(ZQNameCardData &, const ImageHold &, const ImageHold &,
                                 const SerialNumber &) {}

void ZQExportFileWriter::writeBytes(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    // Each piece reaches the file before the next: a failure shows at the write that met it.
    if (std::fwrite(bytes.data(), 1, bytes.size(), streamWriter_) != bytes.size() ||
        std::fflush(streamWriter_) != 0) {
        ZQException::raise(kErrorFileCreate, "ファイル作成に失敗", fileName_, std::strerror(errno));
    }
}

std::vector<uint8_t> ZQExportFileWriter::encodeText(std::string_view text) const {
    if (encoding_ == kEncodingShiftJis) {
        int replaced = 0;
        std::vector<uint8_t> bytes = shiftJisSubstituting(text, replaced);
        // Card fields have been through fitToEncoding, so this reports text that has not, such as
        // headers.
        if (replaced > 0) {
            ZQLog::warn("Shift_JISにない文字を置換しました。count=" + std::to_string(replaced));
        }
        return bytes;
    }
    if (encoding_ == kEncodingUtf16) {
        const std::u16string units = platform::text::toUtf16Replacing(text);
        // The mark, then each unit with its low byte first: "A" gives FF FE 41 00.
        std::vector<uint8_t> bytes{0xFF, 0xFE};
        bytes.reserve(2 + 2 * units.size());
        for (char16_t unit : units) {
            bytes.push_back(uint8_t(unit & 0xFF));
            bytes.push_back(uint8_t(unit >> 8));
        }
        return bytes;
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string ZQExportFileWriter::fitToEncoding(std::string_view value, int64_t cardNumber,
                                              std::string_view column) const {
    if (encoding_ != kEncodingShiftJis) return std::string(value);
    int replaced = 0;
    const std::vector<uint8_t> bytes = shiftJisSubstituting(value, replaced);
    if (replaced == 0) return std::string(value);
    ZQLog::warn("Shift_JISにない文字を「？」に置換しました。number=" + std::to_string(cardNumber) +
                " column=" + std::string(column));
    // Decoded again because the field is still to be formatted and encoded with its line.
    return *platform::text::decode(bytes, CodePage::ShiftJis);
}

void ZQExportCsvWriter::writeHeaderLine(std::span<const ExportColumn> columns, bool byteOrderMark) {
    plist::Array fields;
    fields.reserve(columns.size());
    for (const ExportColumn &column : columns) fields.emplace_back(column.header);
    // The mark goes before the formatted fields, so it stays outside the first field's text.
    std::string line = byteOrderMark ? std::string(kByteOrderMark) : std::string();
    line += ZQCSV::format(fields);
    line += kLineEnd;
    appendLine(line, true);
}

void ZQExportCsvWriter::writeCardLine(const ZQNameCardData &card,
                                      std::span<const ExportColumn> columns) {
    plist::Array fields;
    fields.reserve(columns.size());
    for (const ExportColumn &column : columns) {
        // A column without a value still adds a field, or the later ones would slide under the
        // wrong headers.
        const std::string value = column.value ? column.value(card) : std::string();
        fields.emplace_back(fitToEncoding(value, card.number(), column.header));
    }
    appendLine(ZQCSV::format(fields) + std::string(kLineEnd), false);
}

void ZQExportCsvWriter::appendLine(std::string_view text, bool) {
    writeBytes(encodeText(text));
}

}  // namespace vq
