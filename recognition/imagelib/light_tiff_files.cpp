/*
 * light_tiff_files.cpp: the light TIFF reader's table of open file descriptors.
 *
 *   vi::lightOpenFile, vi::lightReadFile, vi::lightSeekFile, vi::lightCloseFile,
 *   vi::lightFileSize
 *
 * A process-wide table of 100 slots, each an open descriptor or -1; the slots are set to -1
 * on first use. One light-reader operation runs at a time.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "light_tiff.h"

namespace vi {

namespace {

std::array<int, kLightSlots> &slots() {
    static std::array<int, kLightSlots> table = [] {
        std::array<int, kLightSlots> t{};
        t.fill(-1);
        return t;
    }();
    return table;
}

int descriptorOf(int slot) {
    return slot < 0 || slot >= kLightSlots ? -1 : slots()[static_cast<size_t>(slot)];
}

}  // namespace

int lightOpenFile(const char *path) {
    for (int i = 0; i < kLightSlots; ++i) {
        if (slots()[static_cast<size_t>(i)] != -1) continue;
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        slots()[static_cast<size_t>(i)] = fd;
        return i;
    }
    return -1;
}

ssize_t lightReadFile(int slot, void *buffer, size_t bytes) {
    const int fd = descriptorOf(slot);
    if (fd < 0) return -1;
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::read(fd, static_cast<char *>(buffer) + done, bytes - done);
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

off_t lightSeekFile(int slot, off_t offset) {
    const int fd = descriptorOf(slot);
    return fd < 0 ? -1 : ::lseek(fd, offset, SEEK_SET);
}

int lightCloseFile(int slot) {
    const int fd = descriptorOf(slot);
    if (fd < 0) return -1;
    slots()[static_cast<size_t>(slot)] = -1;
    return ::close(fd);
}

off_t lightFileSize(int slot) {
    const int fd = descriptorOf(slot);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) return -1;
    return info.st_size;
}

}  // namespace vi
