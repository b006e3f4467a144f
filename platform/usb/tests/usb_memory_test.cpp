// Transfer buffers, read-only copies mapped into the program, reads of the program's memory,
// the refusals of test builds and the driver side's log.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "memory_maps.h"
#include "platform/usb.h"
#include "platform/usb_faults.h"
#include "usb_log_capture.h"

namespace {

using namespace platform::usb;

// The capacity is fixed when the buffer is made, and a capacity of zero gives null, not an empty
// buffer.
TEST(UsbMemory, BuffersAreZeroedAndNeedACapacity) {
    auto buffer = Buffer::withCapacity(4096);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->capacity(), 4096u);
    EXPECT_EQ(std::vector<uint8_t>(buffer->bytes(), buffer->bytes() + 4096),
              std::vector<uint8_t>(4096, 0));
    EXPECT_EQ(Buffer::withCapacity(0), nullptr);
}

TEST(UsbMemory, MappedCopiesAreReadOnlyUntilReleased) {
    std::vector<uint8_t> bytes(5000);
    // The pattern repeats only every 256 bytes, because 7 is odd, so a shifted or cut copy would
    // differ. 5000 bytes also run past a 4096-byte page, and the length must still be reported as
    // 5000, not rounded up.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    auto map = currentTask()->mapReadOnlyCopy(bytes.data(), bytes.size());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->length(), 5000u);
    EXPECT_EQ(map->address() % static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)), 0u);
    const auto *mapped = reinterpret_cast<const uint8_t *>(map->address());
    EXPECT_EQ(std::vector<uint8_t>(mapped, mapped + 5000), bytes);
    EXPECT_EQ(vqtest::mapPermissions(map->address()), "r--p");
    // The address is noted first because the map that knows it is gone after the reset.
    const uint64_t address = map->address();
    map.reset();
    EXPECT_NE(vqtest::mapPermissions(address), "r--p");

    EXPECT_EQ(currentTask()->mapReadOnlyCopy(bytes.data(), 0), nullptr);
    EXPECT_EQ(currentTask()->mapReadOnlyCopy(nullptr, 10), nullptr);
}

TEST(UsbMemory, CopyInReadsTheProgramAndRefusesUnmappedAddresses) {
    const std::string text = "firmware bytes";
    std::vector<uint8_t> into(text.size());
    EXPECT_EQ(
        currentTask()->copyIn(reinterpret_cast<uintptr_t>(text.data()), into.data(), into.size()),
        kIOReturnSuccess);
    EXPECT_EQ(std::string(into.begin(), into.end()), text);

    // A page that was just mapped and unmapped gives an address that looks ordinary but has
    // nothing behind it. Reading it directly would crash the test, so copyIn has to report the
    // failure as a result.
    const long page = ::sysconf(_SC_PAGESIZE);
    void *region = ::mmap(nullptr, static_cast<size_t>(page), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(region, MAP_FAILED);
    ::munmap(region, static_cast<size_t>(page));
    EXPECT_EQ(currentTask()->copyIn(reinterpret_cast<uintptr_t>(region), into.data(), 4),
              kIOReturnBadArgument);
    EXPECT_EQ(currentTask()->copyIn(0, into.data(), 4), kIOReturnBadArgument);
    // Four bytes from here would run past the end of the 64-bit range and wrap round to low
    // addresses.
    EXPECT_EQ(currentTask()->copyIn(UINT64_MAX - 1, into.data(), 4), kIOReturnBadArgument);
    // A length of zero is answered before the address is looked at, so even address 0 succeeds.
    EXPECT_EQ(currentTask()->copyIn(0, into.data(), 0), kIOReturnSuccess);
}

#ifdef VQ_FAULT_INJECTION
TEST(UsbMemory, TestBuildsRefuseAllocationsOnRequest) {
    // One allocation is let through: first uses it up, then second and the mapped copy are
    // refused, which makes the count 2.
    failAllocationsAfter(1);
    auto first = Buffer::withCapacity(16);
    auto second = Buffer::withCapacity(16);
    const uint8_t byte = 1;
    auto map = currentTask()->mapReadOnlyCopy(&byte, 1);
    EXPECT_EQ(refusedAllocationCount(), 2);
    // A negative number lifts the limit. It is process-wide, so it must be lifted before the last
    // check here and before other tests allocate.
    failAllocationsAfter(-1);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(map, nullptr);
    EXPECT_NE(Buffer::withCapacity(16), nullptr);
}
#endif

TEST(UsbLog, PiecesMakeOneLinePerThread) {
    vqtest::UsbLogCapture log;
    // This piece has no line break, so it stays with this thread while the other thread completes
    // its own line. That is why "other 2" comes first in the list although it was written later.
    IOLog("[RVT820]:<-- ");
    std::thread other([] { IOLog("other %d\n", 2); });
    other.join();
    IOLog("Get command failed.\n");
    IOLog("two\nlines\n");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"other 2", "[RVT820]:<-- Get command failed.",
                                                     "two", "lines"}));
}

}  // namespace
