/*
 * platform/usb_memory.h: memory that travels between a driver and the program it serves.
 *
 *   Transfer buffers  Buffer (withCapacity, bytes, capacity)
 *   The program       Task (mapReadOnlyCopy, copyIn), currentTask
 *   Mapped copies     MemoryMap (address, length)
 *
 * The driver runs inside the program it serves, so the program's "task" is this process:
 * memory mapped into it is a fresh page-aligned region that is made read-only after the bytes
 * have been copied in, and memory read from it is read through the kernel, so that an address
 * the program got wrong gives a failure, never a crash.
 *
 * Buffer::withCapacity and Task::mapReadOnlyCopy are the allocations of the driver side; test
 * builds can refuse them on purpose (platform/usb_faults.h).
 */
#ifndef PLATFORM_USB_MEMORY_H
#define PLATFORM_USB_MEMORY_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/export.h"
#include "platform/usb_return.h"

namespace platform::usb {

/* A zeroed block of bytes for a transfer or a reply. */
class VQ_PLATFORM_API Buffer {
public:
    /* withCapacity: a buffer of capacity zero bytes; null when capacity is 0 or the memory
     * cannot be had. */
    static std::unique_ptr<Buffer> withCapacity(size_t capacity);
    ~Buffer();
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;

    uint8_t *bytes() { return bytes_; }
    const uint8_t *bytes() const { return bytes_; }
    size_t capacity() const { return capacity_; }

private:
    Buffer(uint8_t *bytes, size_t capacity) : bytes_(bytes), capacity_(capacity) {}
    uint8_t *bytes_;
    size_t capacity_;
};

/* A read-only copy mapped into a task; unmapped when the object goes. */
class VQ_PLATFORM_API MemoryMap {
public:
    ~MemoryMap();
    MemoryMap(const MemoryMap &) = delete;
    MemoryMap &operator=(const MemoryMap &) = delete;

    /* address: where the program reads the copy. length: its bytes. */
    uint64_t address() const { return reinterpret_cast<uintptr_t>(region_); }
    size_t length() const { return length_; }

private:
    friend class Task;
    MemoryMap(void *region, size_t length, size_t mapped)
        : region_(region), length_(length), mapped_(mapped) {}
    void *region_;
    size_t length_;
    size_t mapped_;
};

/* The program a user client serves. */
class VQ_PLATFORM_API Task {
public:
    /*
     * mapReadOnlyCopy: length bytes copied into fresh page-aligned memory of the task, which is
     * then made read-only.
     *   Returns null when length is 0 or the memory cannot be had.
     */
    std::unique_ptr<MemoryMap> mapReadOnlyCopy(const uint8_t *bytes, size_t length);

    /*
     * copyIn: copies length bytes of the task's memory at address into into.
     *   Returns kIOReturnSuccess, or kIOReturnBadArgument when any of those bytes cannot be read
     *   (an address that is not mapped).
     */
    IOReturn copyIn(uint64_t address, uint8_t *into, size_t length);
};

/* currentTask: the calling program (this process). */
VQ_PLATFORM_API Task *currentTask();

}  // namespace platform::usb

#endif
