/*
 * tarvik_ioctl_requests.cpp: the request engine's requests.
 *
 *   The table         RequestKind, kConnection ... kDisconnect
 *   One request       request, exchange, copyReply, checkParameter
 *   Bulk data         takeErrorLog, takeCardImage, memoryMapToUserSpace
 *   The operations    reqConnection ... reqDisconnect, reqRecvImg
 *
 * A request: the request lock (else "Other request proceeding."), the sizes, the telegram
 * written, the whole reply waited for, its identifier and number checked, the reply copied
 * out; at the end, whatever happened, the receive buffer is cleared and a read is in flight
 * again. Replies are checked beyond what the telegram's header promises: a reply cut short of
 * the length its header announces, and error-log entries or images that reach past the bytes
 * received, are refused.
 */
#include <algorithm>
#include <cstring>

#include "driver_log.h"
#include "jp_zorvek_tarvik_ioctl.h"
#include "rvt820/rvt820_timings.h"

using platform::usb::IOLog;
using platform::usb::IOReturn;
using platform::usb::kIOReturnBadArgument;
using platform::usb::kIOReturnError;
using platform::usb::kIOReturnNoResources;
using platform::usb::kIOReturnSuccess;
using rvt820::kLogIn;
using rvt820::kLogOut;

/* The fixed facts of one request operation. */
struct jp_zorvek_Tarvik_Ioctl::RequestKind {
    // Chooses how exchange hands over a checked reply: plain copies it as it came, while the other
    // two go through takeErrorLog or takeCardImage, which map the bulk bytes and write their
    // address into the reply.
    enum class Reply { plain, errorLog, cardImage };
    // Selects the wording of the failure lines and when request logs the exit line. For disconnect
    // it also lets a reply with the wrong identifier reach the caller's output, although the
    // request still fails.
    enum class Messages { plain, authenticate, disconnect };
    // The input must have exactly this size, while outputMinimum is only a lower bound.
    uint32_t inputSize;
    uint32_t outputMinimum;
    // Four characters and the terminating zero; exchange compares only the four.
    char prefix[5];       /* the reply's identifier and number */
    const char *exitName; /* the exit message before ".(0x%x)" */
    Reply reply = Reply::plain;
    Messages messages = Messages::plain;
    // True when the input carries the address of a file in the program's memory, so exchange has
    // to build a longer telegram than the input itself.
    bool firmware = false;
};

namespace {

using Kind = jp_zorvek_Tarvik_Ioctl::RequestKind;

// The rows are filled by position, and members left out keep their defaults. This one takes
// exactly 8 bytes in, at least 88 out, and a reply that starts with XR02.
const Kind kConnection{8, 88, "XR02", "ConnectRequest Exit"};
const Kind kAuthenticate{28,
                         12,
                         "XR04",
                         "AuthenticateAccessPath Exit",
                         Kind::Reply::plain,
                         Kind::Messages::authenticate};
const Kind kChangeAccessPath{28, 12, "XR06", "ChangAccessPath Exit"};
const Kind kChangeTime{20, 12, "XR08", "ChangeSystemTimeRequest Exit"};
const Kind kChangeSetting{64, 64, "XR10", "ChangeDeviceSettingRequest Exit"};
const Kind kChangeNetwork{28, 28, "XR12", "ChangeNetworkSettingRequest Exit"};
const Kind kGetStatus{8, 64, "XR14", "GetStatusRequest Exit"};
// The 24 bytes are the 16-byte head plus the 8-byte address that takeErrorLog writes at offset 16.
const Kind kGetErrLog{12, 24, "XR16", "GetErrorLogRequest Exit", Kind::Reply::errorLog};
// The 56 bytes reach to the end of the second address takeCardImage writes, at offsets 48 to 55.
const Kind kGetCardImg{12, 56, "XR18", "GetScanImageRequest Exit", Kind::Reply::cardImage};
const Kind kInitTarvik{8, 12, "XR25", "InitializeSettingRequest Exit"};
const Kind kStartFWUpdate{8, 12, "XR27", "BeginFirmwareUpdateRequest Exit"};
// The 24 input bytes end with the file's 8-byte address at offset 16.
const Kind kSendFWFile{
    24,  12, "XR29", "SendFirmwareFileRequest Exit", Kind::Reply::plain, Kind::Messages::plain,
    true};
const Kind kDisconnect{
    8, 12, "XR31", "DisconnectRequest Exit", Kind::Reply::plain, Kind::Messages::disconnect};

constexpr size_t kErrorLogHead = 16;  // header, result, entry count
constexpr size_t kErrorLogEntry = 20;
constexpr size_t kCardImageHead = 36;  // header, result, date, sizes
constexpr size_t kFirmwareHead = 12;   // header and firmware length

// Puts the value together byte by byte, lowest first, so neither the host's byte order nor the
// alignment matters. Each byte is widened before the shift, since shifting an int into its sign
// bit must be avoided. FC FF FF FF gives -4.
int32_t signed32(const uint8_t *bytes) {
    uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

// Starts at the highest byte and shifts down to the lowest, so 01 02 followed by six zeros gives
// 0x0201.
uint64_t unsigned64(const uint8_t *bytes) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// The inverse of unsigned64: the lowest byte goes first.
void putUnsigned64(uint8_t *bytes, uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The "CommandID = ..." line of a telegram's first eight bytes (of those there are).
void logCommandLine(const char *prefix, const uint8_t *bytes, size_t length) {
    // request logs the input before its size is checked, so fewer than eight bytes may be there;
    // the missing ones print as zeros instead of being read past the end.
    uint8_t head[8] = {};
    std::memcpy(head, bytes, std::min<size_t>(length, sizeof head));
    IOLog("%sCommandID = %c%c, CommandNumber = %c%c, DataSize = %u\n", prefix, head[0], head[1],
          head[2], head[3], static_cast<uint32_t>(signed32(head + 4)));
}

}  // namespace

/* ---- one request ---- */

IOReturn jp_zorvek_Tarvik_Ioctl::checkParameter(const void *input, void *output, uint32_t inputSize,
                                                uint32_t outputSize) {
    // request does not call this and reads the input without a null test, so the check has to come
    // before any of the request operations.
    if (input == nullptr || output == nullptr || inputSize == 0 || outputSize == 0) {
        IOLog("%scheckParameter receive invalid parameter.\n", kLogOut);
        return kIOReturnBadArgument;
    }
    return kIOReturnSuccess;
}

// Runs one operation from its table row: takes the request lock, clears the last reply, makes sure
// a read is in flight, lets exchange do the work and then prepares the engine for the next
// request. The result is whatever exchange returned; the clean-up does not change it.
IOReturn jp_zorvek_Tarvik_Ioctl::request(const RequestKind &kind, const void *input, void *output,
                                         uint32_t inputSize, uint32_t outputSize) {
    // A second caller does not queue behind a slow request, it fails at once. The lock is held
    // until return, so the clean-up below belongs to this request too.
    std::unique_lock<std::mutex> running(requestLock_, std::try_to_lock);
    bool ready;
    {
        std::lock_guard<std::mutex> hold(readLock_);
        // An engine without its receive buffer is refused with the same message as a busy one.
        ready = receiveBuffer_ != nullptr;
    }
    if (!running.owns_lock() || !ready) {
        IOLog("%sOther request proceeding.\n", kLogOut);
        return kIOReturnError;
    }
    {
        std::lock_guard<std::mutex> hold(readLock_);
        clearReceivedLocked();
        // The read of the reply: normally the one left in flight by the request before.
        submitBulkInLocked();
    }
    const auto *in = static_cast<const uint8_t *>(input);
    logCommandLine(kLogIn, in, inputSize);
    // Every early return of exchange comes back here, so the clean-up below needs no copy in its
    // failure paths.
    IOReturn result = exchange(kind, in, static_cast<uint8_t *>(output), inputSize, outputSize);

    const bool exitFirst = kind.messages == RequestKind::Messages::plain;
    if (exitFirst) IOLog("%s%s.(0x%x)\n", kLogOut, kind.exitName, result);
    {
        // The state is reset before the read is submitted, because submitBulkInLocked looks at
        // flushMode_ to pick the completion. A readDone_ left true would make the next wait return
        // at once with an old result. No read starts if active_ is false, as after an interrupted
        // wait.
        std::lock_guard<std::mutex> hold(readLock_);
        clearReceivedLocked();
        readDone_ = false;
        flushMode_ = false;
        readStatus_ = kIOReturnSuccess;
        submitBulkInLocked();
    }
    // Authenticate and disconnect log their exit only after the next read has been dealt with.
    if (!exitFirst) IOLog("%s%s.(0x%x)\n", kLogOut, kind.exitName, result);
    return result;
}

// Does the work between request's set-up and clean-up: sizes, telegram, write, wait, reply checks,
// copy. It takes the read lock itself, so the caller must not hold it.
IOReturn jp_zorvek_Tarvik_Ioctl::exchange(const RequestKind &kind, const uint8_t *input,
                                          uint8_t *output, uint32_t inputSize,
                                          uint32_t outputSize) {
    using Messages = RequestKind::Messages;
    // The exact size also covers the fixed offsets read below, such as the address at bytes 16 to
    // 23 of the 24-byte firmware input.
    if (inputSize != kind.inputSize) {
        IOLog("%sinStructSize is invalid.\n", kLogOut);
        return kIOReturnBadArgument;
    }
    // takeErrorLog and takeCardImage copy their heads of 16 and 36 bytes without looking at
    // outputSize; this minimum makes them fit.
    if (outputSize < kind.outputMinimum) {
        IOLog("%soutStructSize is invalid.\n", kLogOut);
        return kIOReturnBadArgument;
    }

    const uint8_t *telegram = input;
    uint32_t telegramLength = inputSize;
    std::unique_ptr<Buffer> firmware;
    if (kind.firmware) {
        const uint64_t address = unsigned64(input + 16);
        // The data size counts the 4-byte length field as well as the file, so 1004 means a file
        // of 1000 bytes. The subtraction is done in 64 bits because the smallest 32-bit value
        // minus 4 would overflow.
        const int64_t length = int64_t{signed32(input + 4)} - 4;
        if (address == 0 || length <= 0) {
            IOLog("%sinStructData is invalid.\n", kLogOut);
            return kIOReturnNoResources;
        }
        firmware = Buffer::withCapacity(static_cast<size_t>(length) + kFirmwareHead);
        if (firmware == nullptr) {
            IOLog("%sAllocate memory for formware data failed.\n", kLogOut);
            return kIOReturnNoResources;
        }
        // freeInfo may clear owningTask_ from another thread, so the pointer is read under the
        // lock, and the copy itself runs without it.
        platform::usb::Task *task;
        {
            std::lock_guard<std::mutex> hold(readLock_);
            task = owningTask_;
        }
        IOReturn copied = task != nullptr ? task->copyIn(address, firmware->bytes() + kFirmwareHead,
                                                         static_cast<size_t>(length))
                                          : platform::usb::kIOReturnNoDevice;
        // The log keeps the real code, also for a missing program, while the caller gets
        // kIOReturnNoResources in either case.
        if (copied != kIOReturnSuccess) {
            IOLog("%sMapping memory to KernelSpace failed(0x%x).\n", kLogOut, copied);
            return kIOReturnNoResources;
        }
        // Only the first 12 input bytes go to the device, with the file right behind them; the
        // program's address is not sent. A 1000-byte file makes a telegram of 1012 bytes, which is
        // the announced 1004 plus the 8-byte header.
        std::memcpy(firmware->bytes(), input, kFirmwareHead);
        telegram = firmware->bytes();
        telegramLength = static_cast<uint32_t>(length) + kFirmwareHead;
    }

    // The read for the reply was submitted by request before this write. A reply that arrives
    // before the wait begins is not lost, since its completion leaves readDone_ set.
    IOReturn result = submitBulkOut(telegram, telegramLength);
    if (result != kIOReturnSuccess) {
        if (kind.messages == Messages::plain) {
            IOLog("%sSubmit Bulkout failed.\n", kLogOut);
        } else {
            IOLog("%s%s.(0x%x) Submit Bulkout failed.\n", kLogOut, kind.exitName, result);
        }
        return result;
    }

    const auto wait = rvt820::RVT820DriverTimings::current().replyWait;
    result = waitForReadCompletion(static_cast<uint32_t>(wait.count()));
    if (result != kIOReturnSuccess) {
        IOLog(kind.messages == Messages::plain ? "%sSubmit Bulkin failed.\n"
                                               : "%s Submit Bulkin failed.\n",
              kLogOut);
        return result;
    }

    const char *getCommandFailed = kind.messages == Messages::authenticate
                                       ? "%s Get command failed.\n"
                                       : "%sGet command failed.\n";
    // The lock is held until the reply has been copied out, because the completions write the
    // receive buffer and received_, and memoryMapToUserSpace reads owningTask_ without locking.
    std::unique_lock<std::mutex> hold(readLock_);
    const uint8_t *reply = receiveBuffer_->bytes();
    // The announced length leaves out the 8-byte header. The sum is made in 64 bits: 0xFFFFFFFF +
    // 8 would wrap to 7 in 32 bits and pass the test below. As the sum is at least 8, a reply
    // shorter than its header is refused too.
    const uint64_t expected = uint64_t{static_cast<uint32_t>(signed32(reply + 4))} + 8;
    if (received_ < expected) {
        // Cut short: more announced than came, or more than the buffer holds.
        hold.unlock();
        IOLog(getCommandFailed, kLogOut);
        return kIOReturnError;
    }
    if (std::memcmp(reply, kind.prefix, 4) != 0) {
        // Disconnect still shows the caller what came, but reports the mismatch as an error.
        if (kind.messages == Messages::disconnect) {
            copyReply(output, outputSize);
            return kIOReturnError;
        }
        hold.unlock();
        IOLog(getCommandFailed, kLogOut);
        return kIOReturnError;
    }
    switch (kind.reply) {
        case RequestKind::Reply::plain:
            copyReply(output, outputSize);
            break;
        case RequestKind::Reply::errorLog:
            result = takeErrorLog(output, outputSize);
            break;
        case RequestKind::Reply::cardImage:
            result = takeCardImage(output, outputSize);
            break;
    }
    hold.unlock();
    // The reply pointer leads into the receive buffer, which request clears after this method
    // returns, so the line is logged here.
    if (result == kIOReturnSuccess) logCommandLine(kLogOut, reply, 8);
    return result;
}

// The first outputSize bytes of the receive buffer (zeros past its end) into the output.
void jp_zorvek_Tarvik_Ioctl::copyReply(uint8_t *output, uint32_t outputSize) const {
    // Copies by the caller's size and not by the reply's length, so the output is filled
    // completely. An output of 5,000,000 bytes gets 4,000,000 from the buffer and 1,000,000 zeros.
    // The read lock must be held.
    const uint32_t copied = std::min(outputSize, kReceiveBufferSize);
    std::memcpy(output, receiveBuffer_->bytes(), copied);
    if (copied < outputSize) std::memset(output + copied, 0, outputSize - copied);
}

/* ---- bulk data ---- */

std::unique_ptr<platform::usb::MemoryMap> jp_zorvek_Tarvik_Ioctl::memoryMapToUserSpace(
    const uint8_t *bytes, uint32_t length) {
    // Called with the read lock already held by exchange; taking it again here would deadlock,
    // since std::mutex is not recursive.
    platform::usb::Task *task = owningTask_;
    if (task == nullptr) return nullptr;
    return task->mapReadOnlyCopy(bytes, length);
}

// Needs the read lock held and a reply whose length and identifier have been checked. The entries
// go to the program as a mapping, and the output gets the reply with the mapping's address at
// offset 16.
IOReturn jp_zorvek_Tarvik_Ioctl::takeErrorLog(uint8_t *output, uint32_t outputSize) {
    uint8_t *reply = receiveBuffer_->bytes();
    // The head is copied first so that the caller sees the device's result and entry count even
    // when the method returns early.
    std::memcpy(output, reply, kErrorLogHead);
    // The engine keeps one log mapping. The earlier one is given up here even if this reply brings
    // no entries or fails below.
    logMapping_.reset();
    const int32_t result = signed32(reply + 8);
    const int32_t count = signed32(reply + 12);
    // A result other than 0 is the device's answer and not a transfer failure: the request
    // succeeds, and only the 16 head bytes of the output are written.
    if (result != 0 || count <= 0) return kIOReturnSuccess;
    // Widened first, since a large count times 20 does not fit in 32 bits. Three entries make 60
    // bytes, so at least 76 bytes must have been received. Past that check the length is below the
    // buffer size and the cast to 32 bits loses nothing.
    const uint64_t length = uint64_t(count) * kErrorLogEntry;
    if (kErrorLogHead + length > received_) {
        IOLog("%sReply data is invalid.\n", kLogOut);
        return kIOReturnError;
    }
    // The copy has to be made before the address is stored, because the address overwrites the
    // first 8 bytes of the first entry.
    logMapping_ = memoryMapToUserSpace(reply + kErrorLogHead, static_cast<uint32_t>(length));
    if (logMapping_ == nullptr) {
        IOLog("%smemoryMapToUserSpace(LogData) failed.\n", kLogOut);
        return kIOReturnNoResources;
    }
    putUnsigned64(reply + kErrorLogHead, logMapping_->address());
    copyReply(output, outputSize);
    return kIOReturnSuccess;
}

// Works like takeErrorLog but for two images lying back to back after the 36-byte head, front
// first. Their sizes stand at offsets 28 and 32, and either may be missing. The read lock must be
// held.
IOReturn jp_zorvek_Tarvik_Ioctl::takeCardImage(uint8_t *output, uint32_t outputSize) {
    uint8_t *reply = receiveBuffer_->bytes();
    std::memcpy(output, reply, kCardImageHead);
    frontImageMapping_.reset();
    backImageMapping_.reset();
    const int32_t result = signed32(reply + 8);
    // A negative size counts as no image, which keeps the offsets below from running backwards.
    const uint64_t front = static_cast<uint64_t>(std::max(signed32(reply + 28), 0));
    const uint64_t back = static_cast<uint64_t>(std::max(signed32(reply + 32), 0));
    if (result != 0 || front + back == 0) return kIOReturnSuccess;
    // With a front of 1000 bytes and a back of 500, 1536 bytes must have come, and the back starts
    // at offset 1036.
    if (kCardImageHead + front + back > received_) {
        IOLog("%sReply data is invalid.\n", kLogOut);
        return kIOReturnError;
    }
    if (front > 0) {
        frontImageMapping_ =
            memoryMapToUserSpace(reply + kCardImageHead, static_cast<uint32_t>(front));
        if (frontImageMapping_ == nullptr) {
            IOLog("%smemoryMapToUserSpace(FrontImgData) failed.\n", kLogOut);
            return kIOReturnNoResources;
        }
    }
    if (back > 0) {
        backImageMapping_ =
            memoryMapToUserSpace(reply + kCardImageHead + front, static_cast<uint32_t>(back));
        if (backImageMapping_ == nullptr) {
            // A failure leaves neither side mapped, so the front mapping just made is dropped as
            // well.
            frontImageMapping_.reset();
            IOLog("%smemoryMapToUserSpace(BackImgData) failed.\n", kLogOut);
            return kIOReturnNoResources;
        }
    }
    // Offsets 40 to 55 lie inside the image bytes, which start at 36, so both mappings must exist
    // before the addresses are written. A missing side gets address 0.
    putUnsigned64(reply + 40, frontImageMapping_ ? frontImageMapping_->address() : 0);
    putUnsigned64(reply + 48, backImageMapping_ ? backImageMapping_->address() : 0);
    copyReply(output, outputSize);
    return kIOReturnSuccess;
}

/* ---- the operations ---- */

IOReturn jp_zorvek_Tarvik_Ioctl::reqConnection(const void *input, void *output, uint32_t inputSize,
                                               uint32_t outputSize) {
    return request(kConnection, input, output, inputSize, outputSize);
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqAuthenticateAccessPath(const void *input, void *output,
                                                           uint32_t inputSize,
                                                           uint32_t outputSize) {
    return request(kAuthenticate, input, output, inputSize, outputSize);
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqChangeAccessPath(const void *input, void *output,
                                                     uint32_t inputSize, uint32_t outputSize) {
    return request(kChangeAccessPath, input, output, inputSize, outputSize);
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqChangeTime(const void *input, void *output, uint32_t inputSize,
                                               uint32_t outputSize) {
    return request(kChangeTime, input, output, inputSize, outputSize);
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqChangeTarvikSetting(const void *input, void *output,
                                                        uint32_t inputSize, uint32_t outputSize) {
    return request(kChangeSetting, input, output, inputSize, outputSize);
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqChangeNetworkSetting(const void *input, void *output,
                                                         uint32_t inputSize, uint32_t outputSize) {
    return request(kChangeNetwork, input, output, inputSize, outputSize);
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqGetStatus(const void *input, void *output, uint32_t inputSize,
                                              uint32_t outputSize) {
    return request(kGetStatus, input, output, inputSize, outputSize);
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqGetErrLog(const void *input, void *output, uint32_t inputSize,
                                              uint32_t outputSize) {
    // The entries stay mapped until the next error-log reply replaces them or the engine is
    // destroyed.
    return request(kGetErrLog, input, output, inputSize, outputSize);
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqGetCardImg(const void *input, void *output, uint32_t inputSize,
                                               uint32_t outputSize) {
    // As with the error log, the image mappings last until the next card-image reply or the
    // engine's end.
    return request(kGetCardImg, input, output, inputSize, outputSize);
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqRecvImg(const void *, void *, uint32_t, uint32_t) {
    return kIOReturnSuccess;
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqInitTarvik(const void *input, void *output, uint32_t inputSize,
                                               uint32_t outputSize) {
    return request(kInitTarvik, input, output, inputSize, outputSize);
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqStartFWUpdate(const void *input, void *output,
                                                  uint32_t inputSize, uint32_t outputSize) {
    return request(kStartFWUpdate, input, output, inputSize, outputSize);
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqSendFWFile(const void *input, void *output, uint32_t inputSize,
                                               uint32_t outputSize) {
    // The caller's memory at the given address must stay readable until this returns, since the
    // file is copied during the call.
    return request(kSendFWFile, input, output, inputSize, outputSize);
}

IOReturn jp_zorvek_Tarvik_Ioctl::reqDisconnect(const void *input, void *output, uint32_t inputSize,
                                               uint32_t outputSize) {
    return request(kDisconnect, input, output, inputSize, outputSize);
}
