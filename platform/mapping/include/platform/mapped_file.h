/*
 * mapped_file.h: a whole file mapped into memory.
 *
 *   platform::mapping::MappedFile    open, close, dropPages, data, size, mapped
 *   platform::mapping::PageBudget    watch, touch, heldBytes, drops
 *
 * The engine's data files are large and mostly read in small parts (a model's classes, a
 * dictionary's nodes): mapped, they cost no read and no copy at the start, and only the pages
 * a card touches come into memory, shared with every process that maps the same file.
 * ReadOnly maps the pages read-only; CopyOnWrite maps them privately, so that a write in memory
 * (a test setting a model's values) gives the process its own copy of that page and never
 * reaches the file. An empty file opens with no pages (data() null, size() 0).
 */
#ifndef VQ_PLATFORM_MAPPED_FILE_H
#define VQ_PLATFORM_MAPPED_FILE_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::mapping {

enum class Access { ReadOnly, CopyOnWrite };

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() { close(); }
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    MappedFile(MappedFile &&other) noexcept { *this = std::move(other); }
    MappedFile &operator=(MappedFile &&other) noexcept {
        if (this != &other) {
            close();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            open_ = std::exchange(other.open_, false);
            readOnly_ = std::exchange(other.readOnly_, false);
        }
        return *this;
    }

    /* Maps the regular file at path whole (what was mapped before is let go first). False
     * when it cannot be opened, is no regular file or cannot be mapped; errno says why. */
    bool open(const std::string &path, Access access = Access::ReadOnly) {
        close();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat info {};
        bool ok = ::fstat(fd, &info) == 0;
        if (ok && !S_ISREG(info.st_mode)) {
            errno = EINVAL;
            ok = false;
        }
        if (ok && info.st_size > 0) {
            const int protection = access == Access::ReadOnly ? PROT_READ : PROT_READ | PROT_WRITE;
            void *at =
                ::mmap(nullptr, static_cast<size_t>(info.st_size), protection, MAP_PRIVATE, fd, 0);
            if (at == MAP_FAILED) {
                ok = false;
            } else {
                data_ = static_cast<uint8_t *>(at);
                size_ = static_cast<size_t>(info.st_size);
                readOnly_ = access == Access::ReadOnly;
            }
        }
        const int saved = errno;
        ::close(fd);
        errno = saved;
        open_ = ok;
        return ok;
    }

    /* Lets the pages go; pointers into them are no longer valid. */
    void close() {
        if (data_ != nullptr) ::munmap(data_, size_);
        data_ = nullptr;
        size_ = 0;
        open_ = false;
        readOnly_ = false;
    }

    /* Lets go of the process's hold on the whole pages within bytes [from, to) of a ReadOnly
     * mapping, so that they no longer count in its memory; they stay readable, read again from
     * the file (or the kernel's cache of it) when next touched. Does nothing under CopyOnWrite,
     * whose written pages would be lost. For a pass over a large file whose bytes are mostly
     * not needed again. */
    void dropPages(size_t from, size_t to) const {
        if (data_ == nullptr || !readOnly_ || to > size_) return;
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        const size_t first = (from + page - 1) / page * page;
        const size_t end = to == size_ ? to : to / page * page;
        if (end > first) ::madvise(data_ + first, end - first, MADV_DONTNEED);
    }

    bool mapped() const { return open_; }
    /* The file's bytes: writable only under CopyOnWrite. */
    uint8_t *data() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t *data_ = nullptr;
    size_t size_ = 0;
    bool open_ = false;
    bool readOnly_ = false;
};

/* Holds the pages of a ReadOnly mapping that are read here and there (a card's classes, a
 * dictionary's templates) under a budget: each read is noted, and once the blocks noted since
 * the last drop would exceed the budget, the whole mapping's pages are let go (dropPages) and
 * the count starts again. The pages stay readable; those read again come back from the
 * kernel's cache of the file. Blocks are counted at kBlockBytes, the span the kernel maps
 * around a page it faults in, so the count follows what the reads hold (a little more where
 * the kernel maps a larger cached run of the file at once). Reads outside the mapping, and
 * every read while no ReadOnly mapping is watched, are not counted. */
class PageBudget {
public:
    static constexpr size_t kBlockBytes = size_t{64} << 10;

    /* Watches file (open, or closed: nothing is then counted) under a budget of bytes, at
     * least one block; the count starts empty. */
    void watch(const MappedFile &file, size_t budgetBytes) {
        file_ = &file;
        limit_ = budgetBytes < kBlockBytes ? 1 : budgetBytes / kBlockBytes;
        held_ = 0;
        drops_ = 0;
        noted_.assign((file.size() + kBlockBytes - 1) / kBlockBytes, false);
    }

    /* Notes a read of bytes at at; lets every page go first when its blocks would take the
     * count past the budget. */
    void touch(const void *at, size_t bytes) {
        if (file_ == nullptr || file_->data() == nullptr || bytes == 0) return;
        const auto *p = static_cast<const uint8_t *>(at);
        const uint8_t *start = file_->data();
        if (p < start || static_cast<size_t>(p - start) >= file_->size()) return;
        const size_t from = static_cast<size_t>(p - start);
        const size_t to = std::min(from + bytes, file_->size());
        const size_t first = from / kBlockBytes, last = (to - 1) / kBlockBytes;
        if (first >= noted_.size() || last >= noted_.size()) return;
        size_t fresh = 0;
        for (size_t b = first; b <= last; ++b) fresh += noted_[b] ? 0 : 1;
        if (fresh == 0) return;
        if (held_ + fresh > limit_) {
            file_->dropPages(0, file_->size());
            noted_.assign(noted_.size(), false);
            held_ = 0;
            ++drops_;
        }
        for (size_t b = first; b <= last; ++b) {
            if (!noted_[b]) {
                noted_[b] = true;
                ++held_;
            }
        }
    }

    /* The bytes of the blocks noted since the last drop. */
    size_t heldBytes() const { return held_ * kBlockBytes; }
    /* How often the pages were let go since watch. */
    size_t drops() const { return drops_; }

private:
    const MappedFile *file_ = nullptr;
    std::vector<bool> noted_;
    size_t limit_ = 1;
    size_t held_ = 0;
    size_t drops_ = 0;
};

}  // namespace platform::mapping

#endif
