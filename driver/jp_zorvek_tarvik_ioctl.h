/*
 * jp_zorvek_tarvik_ioctl.h: the request engine (private to the driver).
 *
 *   Resources         initResource, setInfo, freeInfo
 *   Transfers         submitBulkOut, submitBulkIn, setBulkIn, waitForReadCompletion,
 *                     awakeFromWaitForReadComp, interruptWait
 *   Completions       completeBulkIn, completeBulkInForDeleteRemainData, sCompleteBulkIn,
 *                     sCompleteBulkInForDeleteRemainData
 *   Trouble           retErrValueManagement, callResetPipe, stopTransfer
 *   Requests          checkParameter, memoryMapToUserSpace, reqConnection ... reqDisconnect
 *
 * For each request the engine writes the request telegram to the bulk-out pipe, collects the
 * reply from the bulk-in pipe in reads of at most 4096 bytes into its 4,000,000-byte receive
 * buffer until the length the reply's header announces has come, checks the reply's
 * identifier and number and copies it into the caller's output structure. Error-log entries
 * and card images go to the program as read-only copies mapped into it; the firmware file is
 * read from the program's memory.
 *
 * One request runs at a time; another one is refused at once. Between requests a read is
 * always in flight. The read lock guards the state shared with the completions (which run on
 * the device's completion thread) and with a release of the client from another thread; it is
 * never held while a pipe is aborted, since the abort waits for the completion.
 */
#ifndef RVT820_JP_ZORVEK_TARVIK_IOCTL_H
#define RVT820_JP_ZORVEK_TARVIK_IOCTL_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/usb.h"

class jp_zorvek_Tarvik_Ioctl {
public:
    using IOReturn = platform::usb::IOReturn;
    using Buffer = platform::usb::Buffer;
    using Pipe = platform::usb::Pipe;

    /* The receive buffer's size: the longest reply the engine takes. */
    static constexpr uint32_t kReceiveBufferSize = 4000000;
    /* The most one read asks for. */
    static constexpr uint32_t kReadSize = 4096;

    jp_zorvek_Tarvik_Ioctl();
    /* Ends a read still in flight, releases the mappings and the receive buffer. */
    ~jp_zorvek_Tarvik_Ioctl();
    jp_zorvek_Tarvik_Ioctl(const jp_zorvek_Tarvik_Ioctl &) = delete;
    jp_zorvek_Tarvik_Ioctl &operator=(const jp_zorvek_Tarvik_Ioctl &) = delete;

    /* initResource: the receive buffer; false when it cannot be had. */
    bool initResource();
    /* setInfo: the pipes and the program; active, in flush mode; false unless all three are
     * given. */
    bool setInfo(std::shared_ptr<Pipe> bulkInPipe, std::shared_ptr<Pipe> bulkOutPipe,
                 platform::usb::Task *owningTask);
    /* freeInfo: forgets the pipes and the program (ending a read still in flight). */
    void freeInfo();

    IOReturn submitBulkOut(const uint8_t *bytes, uint32_t length);
    IOReturn submitBulkIn();
    IOReturn setBulkIn();
    /* waitForReadCompletion: waits until the reply is complete or the read failed, at most
     * milliseconds; returns the read status (kIOReturnTimeout after the time). */
    IOReturn waitForReadCompletion(uint32_t milliseconds);
    void awakeFromWaitForReadComp();
    /* interruptWait: a request waiting now gives up (kIOReturnError): the client is released. */
    void interruptWait();

    void completeBulkIn(Buffer *buffer, IOReturn status, uint32_t bufferSizeRemaining);
    void completeBulkInForDeleteRemainData(Buffer *buffer, IOReturn status,
                                           uint32_t bufferSizeRemaining);
    static void sCompleteBulkIn(void *target, void *parameter, IOReturn status,
                                uint32_t bufferSizeRemaining);
    static void sCompleteBulkInForDeleteRemainData(void *target, void *parameter, IOReturn status,
                                                   uint32_t bufferSizeRemaining);

    void retErrValueManagement(IOReturn code);
    IOReturn callResetPipe();
    IOReturn stopTransfer();

    /* checkParameter: kIOReturnBadArgument (logged) when a structure is missing or a size 0. */
    IOReturn checkParameter(const void *input, void *output, uint32_t inputSize,
                            uint32_t outputSize);
    /* memoryMapToUserSpace: a read-only copy of the bytes mapped into the program; null on
     * failure or without a program. */
    std::unique_ptr<platform::usb::MemoryMap> memoryMapToUserSpace(const uint8_t *bytes,
                                                                   uint32_t length);

    IOReturn reqConnection(const void *input, void *output, uint32_t inputSize,
                           uint32_t outputSize);
    IOReturn reqAuthenticateAccessPath(const void *input, void *output, uint32_t inputSize,
                                       uint32_t outputSize);
    IOReturn reqChangeAccessPath(const void *input, void *output, uint32_t inputSize,
                                 uint32_t outputSize);
    IOReturn reqChangeTime(const void *input, void *output, uint32_t inputSize,
                           uint32_t outputSize);
    IOReturn reqChangeTarvikSetting(const void *input, void *output, uint32_t inputSize,
                                    uint32_t outputSize);
    IOReturn reqChangeNetworkSetting(const void *input, void *output, uint32_t inputSize,
                                     uint32_t outputSize);
    IOReturn reqGetStatus(const void *input, void *output, uint32_t inputSize, uint32_t outputSize);
    IOReturn reqGetErrLog(const void *input, void *output, uint32_t inputSize, uint32_t outputSize);
    IOReturn reqGetCardImg(const void *input, void *output, uint32_t inputSize,
                           uint32_t outputSize);
    IOReturn reqRecvImg(const void *input, void *output, uint32_t inputSize, uint32_t outputSize);
    IOReturn reqInitTarvik(const void *input, void *output, uint32_t inputSize,
                           uint32_t outputSize);
    IOReturn reqStartFWUpdate(const void *input, void *output, uint32_t inputSize,
                              uint32_t outputSize);
    IOReturn reqSendFWFile(const void *input, void *output, uint32_t inputSize,
                           uint32_t outputSize);
    IOReturn reqDisconnect(const void *input, void *output, uint32_t inputSize,
                           uint32_t outputSize);

    /* staleDataSeen: bytes came while in flush mode. */
    bool staleDataSeen() const;
    /* waitUntilAwaitingReply: true once a request sleeps in waitForReadCompletion (tests use
     * it to act while a request waits); false after limit. */
    bool waitUntilAwaitingReply(std::chrono::milliseconds limit);

    /* One row of the request table (tarvik_ioctl_requests.cpp). */
    struct RequestKind;

private:
    IOReturn request(const RequestKind &kind, const void *input, void *output, uint32_t inputSize,
                     uint32_t outputSize);
    IOReturn exchange(const RequestKind &kind, const uint8_t *input, uint8_t *output,
                      uint32_t inputSize, uint32_t outputSize);
    IOReturn takeErrorLog(uint8_t *output, uint32_t outputSize);
    IOReturn takeCardImage(uint8_t *output, uint32_t outputSize);
    void copyReply(uint8_t *output, uint32_t outputSize) const;
    void awakeLocked();
    void clearReceivedLocked();
    IOReturn submitBulkInLocked();

    std::unique_ptr<Buffer> receiveBuffer_;
    uint64_t dirty_ = 0; /* bytes of the receive buffer that may not be zero */
    mutable std::mutex readLock_;
    std::condition_variable wakeEvent_;
    std::mutex requestLock_;
    platform::usb::Task *owningTask_ = nullptr;
    std::shared_ptr<Pipe> bulkInPipe_;
    std::shared_ptr<Pipe> bulkOutPipe_;
    std::unique_ptr<platform::usb::MemoryMap> logMapping_;
    std::unique_ptr<platform::usb::MemoryMap> frontImageMapping_;
    std::unique_ptr<platform::usb::MemoryMap> backImageMapping_;
    std::unique_ptr<Buffer> readBuffer_;
    bool bulkInPending_ = false;
    bool bulkOutPending_ = false;
    bool readDone_ = false;
    bool waiting_ = false;
    bool interrupted_ = false;
    bool active_ = false;
    bool flushMode_ = false;
    IOReturn readStatus_ = platform::usb::kIOReturnSuccess;
    uint64_t received_ = 0;
    bool staleDataSeen_ = false;
    int completing_ = 0; /* completions reacting to an error outside the read lock */
};

#endif
