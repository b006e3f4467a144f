/*
 * vq/zq_base_tarvik_telegram.h: the frame of the scanner's telegrams.
 *
 *   The header        ZQBaseTarvikTelegram (commandId, commandNumber, dataSize), setHeader
 *   Writing           toBinary, toData
 *   Reading           initWithBytes, fromBinary, requestFromBinary, telegramLength
 *   Field codecs      setString, setInt32, setIpAddress, getString, getInt32, getIpAddress
 *   Log dumps         maskedForLog, logDump
 *
 * A telegram is an 8-byte header, "XR", two ASCII digits of the command number and the body
 * size (unsigned 32-bit little-endian), followed by that many body bytes. Offsets of body
 * fields count from the start of the telegram. Integers are little-endian, texts UTF-8 cut or
 * zero-padded to their field, IPv4 addresses four bytes in text order.
 *
 * Received bytes come from the network: every reading operation takes the received length
 * and reads nothing past it. A telegram shorter than its header, than 8 + its body size or
 * than the fields its class reads gives no object; bytes after the fields read are accepted.
 */
#ifndef VQ_ZQ_BASE_TARVIK_TELEGRAM_H
#define VQ_ZQ_BASE_TARVIK_TELEGRAM_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vq/export.h"

namespace vq {

/* The bytes of the telegram header; the body begins here. */
inline constexpr size_t kTelegramHeaderSize = 8;

/* The command identifier of every telegram of the protocol. */
inline constexpr std::string_view kTelegramCommandId = "XR";

class VQ_API ZQBaseTarvikTelegram {
public:
    /* init: identifier "XR", no command number, body size 0. */
    ZQBaseTarvikTelegram();
    virtual ~ZQBaseTarvikTelegram();
    ZQBaseTarvikTelegram(const ZQBaseTarvikTelegram &) = default;
    ZQBaseTarvikTelegram &operator=(const ZQBaseTarvikTelegram &) = default;

    /*
     * toBinary: the telegram's bytes, 8 + dataSize() of them, header written.
     *   (1) Requests override it to write their body as well; a response's buffer holds its
     *       header and zero bytes.
     *   (2) Raises ZQException code 13 "パラメータ不正" when a field cannot be written (an IPv4
     *       text without four parts).
     */
    virtual std::vector<uint8_t> toBinary() const;

    /*
     * toData: the first 8 + dataSize() bytes of toBinary(): the bytes to send.
     */
    std::vector<uint8_t> toData() const;

    /*
     * initWithBytes: reads the header, and in subclasses the body, from received bytes.
     *   bytes     the received telegram (its length is the number of bytes received)
     *   Returns false, leaving the object partly read, when the bytes are shorter than the
     *   header, than 8 + the header's body size, or than the fields the class reads.
     *   (1) The identifier and the number are the texts of widths 2 at 0 and 2 (nothing, when
     *       not UTF-8, reads as the empty text); the body size is the integer at 4.
     */
    virtual bool initWithBytes(std::span<const uint8_t> bytes);

    /*
     * setHeader: writes identifier, number and body size into the first 8 bytes of buf.
     *   Returns 8, the offset at which the body begins. buf holds at least 8 bytes.
     */
    size_t setHeader(std::span<uint8_t> buf) const;

    /*
     * fromBinary: the response object of a received telegram.
     *   Returns null when the bytes are too short (see initWithBytes); otherwise the response
     *   class of the number (02 ... 18, 25, 27, 29, 31, 00) read from the bytes, or a plain
     *   telegram (header fields only) when the identifier is not "XR" or the number has no
     *   response class. The caller decides by commandNumber() and casts.
     */
    static std::shared_ptr<ZQBaseTarvikTelegram> fromBinary(std::span<const uint8_t> bytes);

    /*
     * requestFromBinary: the request object of request bytes (the simulated scanner and the
     * telegram tool read requests); as fromBinary for the request numbers 99, 01 ... 17, 24,
     * 26, 28, 30.
     */
    static std::shared_ptr<ZQBaseTarvikTelegram> requestFromBinary(std::span<const uint8_t> bytes);

    /*
     * telegramLength: 8 + the body size its header announces (unsigned 32-bit), the number of
     * bytes a whole telegram occupies; nothing when fewer than 8 bytes are given.
     */
    static std::optional<uint64_t> telegramLength(std::span<const uint8_t> bytes);

    /*
     * setString: writes text into the field of width bytes at offset: its UTF-8 bytes cut to
     * width (a cut may split a character), then zero bytes up to width.
     *   Throws std::out_of_range when the field does not lie inside buf.
     */
    static void setString(std::string_view text, std::span<uint8_t> buf, size_t offset,
                          size_t width);

    /*
     * setInt32: writes the low-order width bytes (1 to 4) of value, least significant first.
     *   Throws std::out_of_range for another width or a field outside buf.
     *   (1) A negative value is written in two's complement.
     */
    static void setInt32(int64_t value, std::span<uint8_t> buf, size_t offset, size_t width);

    /*
     * setIpAddress: writes a dotted text as 4 bytes at offset, the parts in text order, each
     * the low 8 bits of the part read as an integer (a part that is no number gives 0).
     *   Raises ZQException code 13 "パラメータ不正", appendix the text, when the text does not
     *   split at "." into exactly four parts. Throws std::out_of_range for a field outside buf.
     */
    static void setIpAddress(std::string_view text, std::span<uint8_t> buf, size_t offset);

    /*
     * getString: the text of the field of width bytes at offset: the bytes before the first
     * zero byte (all width bytes when there is none) as UTF-8; nothing when they are not
     * valid UTF-8. Throws std::out_of_range for a field outside bytes.
     */
    static std::optional<std::string> getString(std::span<const uint8_t> bytes, size_t offset,
                                                size_t width);

    /*
     * getInt32: the little-endian integer of width bytes (1 to 4) at offset; a 4-byte field is
     * signed 32-bit (sign-extended), narrower fields are unsigned. Throws std::out_of_range for
     * another width or a field outside bytes.
     */
    static int64_t getInt32(std::span<const uint8_t> bytes, size_t offset, size_t width);

    /*
     * getIpAddress: the 4 bytes at offset as "%d.%d.%d.%d". Throws std::out_of_range for a
     * field outside bytes.
     */
    static std::string getIpAddress(std::span<const uint8_t> bytes, size_t offset);

    /*
     * maskedForLog: a copy of telegram (or USB request structure) bytes fit for a log: the
     * access-pass field of requests 03 and 05 (offsets 8 to 27, as far as present) is
     * overwritten with "*". Other bytes are copied unchanged.
     */
    static std::vector<uint8_t> maskedForLog(std::span<const uint8_t> bytes);

    /*
     * logDump: the hex dump of maskedForLog(bytes) as the logs show it: at most the first 512
     * bytes, 16 a row in upper-case hexadecimal with their printable characters, framed by
     * "--- dump ---" lines, and "\t...\n" when bytes were left out.
     */
    static std::string logDump(std::span<const uint8_t> bytes);

    const std::string &commandId() const { return commandId_; }
    void setCommandId(std::string commandId) { commandId_ = std::move(commandId); }
    const std::string &commandNumber() const { return commandNumber_; }
    void setCommandNumber(std::string commandNumber) { commandNumber_ = std::move(commandNumber); }

    /* dataSize: the body size; the error-log reply computes its own (see there). */
    virtual int64_t dataSize() const { return dataSize_; }
    void setDataSize(int64_t dataSize) { dataSize_ = dataSize; }

protected:
    /* Sets identifier "XR", the number and the body size: the start of every request. */
    void setFrame(std::string_view commandNumber, int64_t dataSize);

    /*
     * A zeroed buffer with the header written: 8 + dataSize() bytes, or 8 + bodySize when the
     * class writes more body than the header announces (a request read back from bytes whose
     * header gave a smaller size); toData() keeps 8 + dataSize() of them.
     */
    std::vector<uint8_t> headerBuffer(int64_t bodySize = 0) const;

    /* Reads the header and the 4-byte result at 8: the whole of a result-only reply. */
    bool initWithResult(std::span<const uint8_t> bytes, int64_t &result);

    /* Whether the received bytes reach to end (an offset counted in 64 bits). */
    static bool holds(std::span<const uint8_t> bytes, uint64_t end) { return end <= bytes.size(); }

private:
    std::string commandId_;
    std::string commandNumber_;
    int64_t dataSize_ = 0;
};

}  // namespace vq

#endif
