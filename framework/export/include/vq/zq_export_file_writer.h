/*
 * vq/zq_export_file_writer.h: the writers of export files, their common base and factory.
 *
 *   The base          ZQExportFileWriter: open, close, dispose, writeHeader, write, lineCount
 *   Image export      writeImage (card images and memo files into the image folder)
 *   Factory           fileWriterWithFilePath
 *   CSV base          ZQExportCsvWriter
 *
 * A writer is closed when made; the first writeHeader or write opens it, which replaces a
 * file at the path with an empty one. Every header and card write adds one to lineCount,
 * whatever the layout writes. Lines are converted to the writer's encoding:
 *   4  UTF-8, written as it is (a header's U+FEFF becomes EF BB BF);
 *   8  Shift_JIS, code page 932 (the variant the input formatters count with): a character
 *      the code page lacks becomes "？" and a warning names the card number and the column;
 *   10 UTF-16 little-endian, each conversion with the byte-order mark FF FE.
 *
 * The image folder of an export file is its path without the extension (/a/cards.csv gives
 * /a/cards); the images are named after the card's number ("%05ld": 00007.jpg,
 * 00007_back.jpg, 00007_memo.jpg, 00007_memo.dat).
 */
#ifndef VQ_ZQ_EXPORT_FILE_WRITER_H
#define VQ_ZQ_EXPORT_FILE_WRITER_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster.h"
#include "vq/export.h"
#include "vq/zq_name_card_data.h"

namespace vq {

/* One column of a CSV layout: its header text and the value of a card (private tables). */
struct ExportColumn;

class VQ_API ZQExportFileWriter {
public:
    using ImageHold = std::shared_ptr<const platform::raster::Image>;
    using SerialNumber = std::optional<std::string>;

    /* The encodings, in the platform's string-encoding numbers. */
    static constexpr uint64_t kEncodingUtf8 = 4;
    static constexpr uint64_t kEncodingShiftJis = 8;
    static constexpr uint64_t kEncodingUtf16 = 10;

    /* The export file types. */
    static constexpr int32_t kTypeDevice = 1;
    static constexpr int32_t kTypeGmail = 2;
    static constexpr int32_t kTypeYahooMail = 3;
    static constexpr int32_t kTypeOutlook = 4;
    static constexpr int32_t kTypeWinAddress = 5;
    static constexpr int32_t kTypeNosk14 = 7;
    static constexpr int32_t kTypeVCard21 = 8;
    static constexpr int32_t kTypeVCard30 = 9;

    /* initWithFilePath: a closed writer for the path, lineCount 0. */
    ZQExportFileWriter(std::string filePath, uint64_t encoding);
    virtual ~ZQExportFileWriter();
    ZQExportFileWriter(const ZQExportFileWriter &) = delete;
    ZQExportFileWriter &operator=(const ZQExportFileWriter &) = delete;

    /* supportOutputImage: whether write uses the images passed to it (the base: no). */
    virtual bool supportOutputImage() const { return false; }

    bool isOpen() const { return streamWriter_ != nullptr; }

    /*
     * open: nothing when open. A plain file at the path is removed (ZQException code 3
     * "ファイル削除に失敗"), an empty one created (code 1 "ファイル作成に失敗") and held.
     */
    void open();

    /* close, dispose: the file closed and dropped; nothing when closed. */
    void close();
    void dispose() { close(); }

    /* writeHeader: open, the layout's header (the number is not used), lineCount + 1. */
    void writeHeader(int32_t kind);

    /*
     * write: open, the card's line (and, for the layouts with images, first its image files,
     * whose paths are recorded on the card), lineCount + 1.
     *   (1) An image folder that cannot be made raises ZQException code 1; nothing of the
     *       card is written then and lineCount stays.
     *   (2) A failed write of the export file raises code 1 "ファイル作成に失敗".
     */
    void write(ZQNameCardData &card, const ImageHold &frontImage, const ImageHold &backImage,
               const SerialNumber &serialNumber);

    /*
     * writeImage: the card's export paths emptied, then into the image folder (made with its
     * parents when missing; code 1 when it cannot be):
     *   (1) the front image as JPEG at quality 0.9, "%05ld.jpg" of the card's number;
     *   (2) the back image ("%05ld_back.jpg") only when the card hasBackImage and one is given;
     *   (3) with hasFreeHandMemo and memo data: the memo drawn over its export background
     *       ("%05ld_memo.jpg") and its block as it is ("%05ld_memo.dat").
     *   Each file is written whole to a temporary name and moved into place; its path is
     *   recorded on the card only when that succeeded (a failure is logged, the path stays
     *   empty).
     */
    void writeImage(ZQNameCardData &card, const ImageHold &frontImage, const ImageHold &backImage,
                    const SerialNumber &serialNumber);

    /*
     * fileWriterWithFilePath: the writer of an export file type: 1 the device layout of the
     * device kind (olmera2, brisko with the flag, tarvik, olmera3; null for other kinds),
     * 2 Gmail, 3 Yahoo! JAPAN, 4 Outlook, 5 Windows address book, 7 Nosk14, 8 vCard 2.1,
     * 9 vCard 3.0; null for every other type.
     */
    static std::unique_ptr<ZQExportFileWriter> fileWriterWithFilePath(const std::string &path,
                                                                      int32_t fileType,
                                                                      int64_t deviceId,
                                                                      bool isBriskoVer2OrLater);

    /* imageFolderPath: the export path without its extension. */
    static std::string imageFolderPath(const std::string &path);

    uint64_t encoding() const { return encoding_; }
    const std::string &fileName() const { return fileName_; }
    int64_t lineCount() const { return lineCount_; }
    std::FILE *streamWriter() const { return streamWriter_; }

protected:
    /* The layout's header and card; the base writes nothing. */
    virtual void onWriteHeader(int32_t kind);
    virtual void onWrite(ZQNameCardData &card, const ImageHold &frontImage,
                         const ImageHold &backImage, const SerialNumber &serialNumber);

    /* encodeText: the text in the writer's encoding (UTF-16 with its mark). */
    std::vector<uint8_t> encodeText(std::string_view text) const;

    /*
     * fitToEncoding: the value as the file's encoding can hold it: in a Shift_JIS file every
     * character code page 932 lacks becomes "？" and a warning names the card's number and
     * the column (never the text). Other encodings: the value itself.
     */
    std::string fitToEncoding(std::string_view value, int64_t cardNumber,
                              std::string_view column) const;

    /* writeBytes: appends to the open file (code 1 when the write fails). */
    void writeBytes(std::span<const uint8_t> bytes);

private:
    uint64_t encoding_;
    std::string fileName_;
    int64_t lineCount_ = 0;
    std::FILE *streamWriter_ = nullptr;
};

/* The common base of the CSV writers: one quoted CSV line per header and card, CR LF. */
class VQ_API ZQExportCsvWriter : public ZQExportFileWriter {
public:
    using ZQExportFileWriter::ZQExportFileWriter;

protected:
    /* writeHeaderLine: the header texts of the columns as one line, after U+FEFF when marked. */
    void writeHeaderLine(std::span<const ExportColumn> columns, bool byteOrderMark);

    /* writeCardLine: the card's value of every column as one line. */
    void writeCardLine(const ZQNameCardData &card, std::span<const ExportColumn> columns);

    /* appendLine: the line's text converted and appended (a layout may cut its bytes). */
    virtual void appendLine(std::string_view text, bool header);
};

}  // namespace vq

#endif
