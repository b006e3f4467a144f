/*
 * usb_memory.cpp: transfer buffers, read-only copies mapped into the program, reads of the
 * program's memory, and the allocation refusals of test builds.
 *
 *   Transfer buffers  Buffer::withCapacity, ~Buffer
 *   Mapped copies     Task::mapReadOnlyCopy, ~MemoryMap
 *   Reading memory    Task::copyIn
 *   Refusals          failAllocationsAfter, refusedAllocationCount, allocationAllowed
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/usb_faults.h"
#include "platform/usb_memory.h"

namespace platform::usb {
namespace {

#ifdef VQ_FAULT_INJECTION
// How many more allocations may succeed; a negative number means no limit, which is the state at
// the start.
std::atomic<long> allowedAllocations{-1};
std::atomic<long> refusedAllocations{0};
#endif

// Whether the next allocation may be made (always, unless a test refuses it).
bool allocationAllowed() {
#ifdef VQ_FAULT_INJECTION
    long left = allowedAllocations.load();
    // A failed exchange loads the current number into left, and the loop judges it afresh, so two
    // threads cannot both take the last permit. With a limit of 1 the first call turns 1 into 0
    // and passes; the next finds 0 and is counted as refused.
    while (left >= 0) {
        if (left == 0) {
            ++refusedAllocations;
            return false;
        }
        if (allowedAllocations.compare_exchange_weak(left, left - 1)) return true;
    }
#endif
    return true;
}

// Reads through /proc/self/mem, for kernels or sandboxes without process_vm_readv.
bool readOwnMemory(uint64_t address, uint8_t *into, size_t length) {
    int fd = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < length) {
        // The offset in this file is the address itself. A read may stop early, so the loop goes
        // on from where it ended.
        ssize_t n = ::pread(fd, into + done, length - done, static_cast<off_t>(address + done));
        if (n < 0 && errno == EINTR) continue;
        // An error or an end of data leaves done short of length, which the return value turns
        // into false.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == length;
}

}  // namespace

#ifdef VQ_FAULT_INJECTION
void failAllocationsAfter(long n) {
    // The count starts afresh with each new limit, so it covers only the refusals since this call.
    refusedAllocations = 0;
    allowedAllocations = n;
}

long refusedAllocationCount() {
    return refusedAllocations.load();
}
#endif

/* ---- transfer buffers ---- */

std::unique_ptr<Buffer> Buffer::withCapacity(size_t capacity) {
    // Zero is tested first, so a useless request neither uses up a permit nor counts as a refusal.
    if (capacity == 0 || !allocationAllowed()) return nullptr;
    // calloc supplies the zeroed bytes, and the destructor must therefore give them back with
    // free.
    auto *bytes = static_cast<uint8_t *>(std::calloc(capacity, 1));
    if (bytes == nullptr) return nullptr;
    return std::unique_ptr<Buffer>(new Buffer(bytes, capacity));
}

Buffer::~Buffer() {
    std::free(bytes_);
}

/* ---- mapped copies ---- */

std::unique_ptr<MemoryMap> Task::mapReadOnlyCopy(const uint8_t *bytes, size_t length) {
    if (length == 0 || bytes == nullptr || !allocationAllowed()) return nullptr;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // Keeps the rounding below from overflowing.
    if (length > SIZE_MAX - page) return nullptr;
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192 and 4096 stays 4096. The
    // map keeps both sizes, the length for its user and the rounded one for munmap.
    const size_t mapped = (length + page - 1) / page * page;
    void *region =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return nullptr;
    std::memcpy(region, bytes, length);
    // The pages have to be writable while they are filled and are locked only afterwards. If that
    // fails, the copy is given up, so no writable one is handed out.
    if (::mprotect(region, mapped, PROT_READ) != 0) {
        ::munmap(region, mapped);
        return nullptr;
    }
    return std::unique_ptr<MemoryMap>(new MemoryMap(region, length, mapped));
}

MemoryMap::~MemoryMap() {
    ::munmap(region_, mapped_);
}

/* ---- reading the program's memory ---- */

IOReturn Task::copyIn(uint64_t address, uint8_t *into, size_t length) {
    if (length == 0) return kIOReturnSuccess;
    // The last test avoids computing address + length, which could wrap: UINT64_MAX - 1 with a
    // length of 4 is refused here.
    if (into == nullptr || address == 0 || address > UINT64_MAX - length) {
        return kIOReturnBadArgument;
    }
    size_t done = 0;
    while (done < length) {
        iovec local{into + done, length - done};
        iovec remote{reinterpret_cast<void *>(static_cast<uintptr_t>(address + done)),
                     length - done};
        // The kernel does the reading, so an unmapped address comes back as an error and not as a
        // crash. It may also deliver only part of the range, hence the loop.
        ssize_t n = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        // Only when the very first read is unavailable or forbidden does the whole range go
        // through the other way.
        if (n < 0 && done == 0 && (errno == ENOSYS || errno == EPERM)) {
            return readOwnMemory(address, into, length) ? kIOReturnSuccess : kIOReturnBadArgument;
        }
        // Bytes copied before the failure remain in into, so its contents count only after
        // success.
        if (n <= 0) return kIOReturnBadArgument;
        done += static_cast<size_t>(n);
    }
    return kIOReturnSuccess;
}

// One task stands for the process. It is made on first use and stays owned here, so callers must
// not delete it.
Task *currentTask() {
    static Task task;
    return &task;
}

}  // namespace platform::usb
