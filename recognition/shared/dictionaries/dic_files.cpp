/*
 * dic_files.cpp: the open dictionaries of the family and the bounded reads of their bytes.
 *
 *   openDicFile, closeDicFile, readAt, readUpTo, loadWindow, readVia, indexProblem
 *
 * A dictionary's size is taken once when it is opened; the files are never written, so every
 * read is checked against it before the file is touched. Reads are positioned (pread): a
 * lookup reads the few bytes it needs where they lie, without a seek of its own.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "word_dictionaries.h"

namespace wqdic {

bool openDicFile(DicFile &dic, const char *path) {
    dic = DicFile{};
    if (path == nullptr) return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    dic.fd = fd;
    dic.size = static_cast<uint64_t>(st.st_size);
    return true;
}

void closeDicFile(DicFile &dic) {
    if (dic.fd >= 0) close(dic.fd);
    dic = DicFile{};
}

std::string indexProblem(const DicFile &dic) {
    const std::string size = std::to_string(dic.size) + " bytes: ";
    const size_t indexBytes = 4 * static_cast<size_t>(kIndexSlots);
    std::vector<uint8_t> index(indexBytes);
    if (!readAt(dic, 0, index.data(), indexBytes)) {
        return size + "shorter than its first-character index (" + std::to_string(indexBytes) +
               " bytes)";
    }
    bool any = false;
    for (int slot = 1; slot < kIndexSlots; ++slot) {
        const uint32_t offset = u32le(index.data() + 4 * static_cast<size_t>(slot));
        if (offset == 0) continue;
        if (offset >= dic.size) {
            return size + "its index names offset " + std::to_string(offset) + " past its end";
        }
        any = true;
    }
    // An index that lists no word over more bytes than the index (a zeroed file); a dictionary
    // of no word is its index alone.
    if (!any && dic.size > indexBytes) return size + "its index lists no word";
    return {};
}

size_t readUpTo(const DicFile &dic, uint64_t offset, void *out, size_t length) {
    if (dic.fd < 0 || offset >= dic.size) return 0;
    if (length > dic.size - offset) length = static_cast<size_t>(dic.size - offset);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = pread(dic.fd, static_cast<uint8_t *>(out) + done, length - done,
                                static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool readAt(const DicFile &dic, uint64_t offset, void *out, size_t length) {
    if (dic.fd < 0 || offset > dic.size || length > dic.size - offset) return false;
    return length == 0 || readUpTo(dic, offset, out, length) == length;
}

bool loadWindow(const DicFile &dic, uint64_t offset, NodeWindow &window) {
    window.start = offset;
    window.size = readUpTo(dic, offset, window.bytes, NodeWindow::kBytes);
    return window.size != 0;
}

bool readVia(const DicFile &dic, const NodeWindow *window, uint64_t offset, void *out,
             size_t length) {
    if (window != nullptr && window->holds(offset, length)) {
        std::memcpy(out, window->at(offset), length);
        return true;
    }
    return readAt(dic, offset, out, length);
}

}  // namespace wqdic
