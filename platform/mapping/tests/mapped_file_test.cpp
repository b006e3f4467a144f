// Files mapped whole: their bytes, the empty file, what cannot be mapped, private writes;
// pages read here and there held under a budget.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/mapped_file.h"

namespace {

namespace fs = std::filesystem;
using platform::mapping::Access;
using platform::mapping::MappedFile;
using platform::mapping::PageBudget;

// Each test works in a folder of its own under the temporary path. The process id is part of its
// name, so test processes running at the same time do not touch each other's files.
class MappedFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("vq_mapped_" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    // The stream is a temporary that closes at the end of its statement, so the bytes are in the
    // file before the path is returned. A second write to the same name replaces the content.
    std::string write(const std::string &name, const std::string &bytes) const {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Reads through a stream rather than a mapping, so it shows what the file itself holds.
    static std::string read(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path folder_;
};

TEST_F(MappedFileTest, GivesTheFileBytesWhole) {
    struct Case {
        const char *name;
        std::string bytes;
    };
    // 12305 bytes: with 4096-byte pages, three full pages and 17 bytes of a fourth, so the size
    // must come from the file and not from the page count.
    const std::string large(3 * 4096 + 17, 'q');
    // The explicit length 5 keeps the bytes after the NUL; without it the text would end at "ab".
    for (const Case &c : {Case{"small", std::string("ab\0cd", 5)}, Case{"pages", large}}) {
        SCOPED_TRACE(c.name);
        for (Access access : {Access::ReadOnly, Access::CopyOnWrite}) {
            MappedFile file;
            ASSERT_TRUE(file.open(write(c.name, c.bytes), access));
            EXPECT_TRUE(file.mapped());
            ASSERT_EQ(file.size(), c.bytes.size());
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.data()), file.size()),
                      c.bytes);
        }
    }
}

TEST_F(MappedFileTest, EmptyFileOpensWithNoPages) {
    MappedFile file;
    ASSERT_TRUE(file.open(write("empty", "")));
    // An empty file has a null data pointer, as an unopened one does, so mapped() is what tells
    // the two apart.
    EXPECT_TRUE(file.mapped());
    EXPECT_EQ(file.data(), nullptr);
    EXPECT_EQ(file.size(), 0u);
}

TEST_F(MappedFileTest, RefusesWhatIsNoRegularFile) {
    struct Case {
        std::string path;
        int error;
    };
    for (const Case &c :
         {Case{(folder_ / "missing").string(), ENOENT}, Case{folder_.string(), EINVAL}}) {
        SCOPED_TRACE(c.path);
        MappedFile file;
        // Cleared so that an error left by the previous case cannot pass for this one.
        errno = 0;
        EXPECT_FALSE(file.open(c.path));
        EXPECT_EQ(errno, c.error);
        EXPECT_FALSE(file.mapped());
        EXPECT_EQ(file.data(), nullptr);
        EXPECT_EQ(file.size(), 0u);
    }
}

TEST_F(MappedFileTest, CopyOnWriteKeepsWritesInTheProcess) {
    const std::string path = write("model", "0123456789");
    MappedFile file;
    ASSERT_TRUE(file.open(path, Access::CopyOnWrite));
    file.data()[3] = 'x';
    EXPECT_EQ(file.data()[3], 'x');
    EXPECT_EQ(read(path), "0123456789");
    MappedFile again;
    // Opened while the first mapping still holds its 'x', so the '3' shows that the write is not
    // shared between mappings either.
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.data()[3], '3');
}

TEST_F(MappedFileTest, MoveHandsThePagesOverAndCloseLetsThemGo) {
    MappedFile first;
    ASSERT_TRUE(first.open(write("moved", "abc")));
    // Kept to show that the move hands over the same address instead of mapping the file again.
    const uint8_t *pages = first.data();
    MappedFile second = std::move(first);
    EXPECT_FALSE(first.mapped());
    EXPECT_EQ(first.data(), nullptr);
    EXPECT_EQ(second.data(), pages);
    EXPECT_EQ(second.data()[2], 'c');
    // Opening another file lets the first go.
    ASSERT_TRUE(second.open(write("other", "xyz")));
    EXPECT_EQ(second.data()[0], 'x');
    second.close();
    EXPECT_FALSE(second.mapped());
    EXPECT_EQ(second.size(), 0u);
}

/* Pages of this process in memory (the second field of /proc/self/statm). */
long residentPages() {
    std::ifstream statm("/proc/self/statm");
    // The total size comes first in the file and is read only to reach the resident count. If the
    // file cannot be read, the result is 0.
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident;
}

TEST_F(MappedFileTest, DroppedPagesLeaveMemoryAndStayReadable) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::string bytes(256 * page + 5, '\0');
    // The i / 251 term shifts the pattern from page to page: 4096 bytes further on, the value
    // differs by 16 or 17, so a page read back from the wrong place would show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    const std::string path = write("pages", bytes);
    struct Case {
        const char *name;
        size_t from, to;
    };
    // With "inner" the whole pages inside the range are 4 to 198, which makes 195, well above the
    // 150 asked for below. Ten bytes within one page cover no whole page, and a range ending past
    // the file is expected to drop nothing.
    for (const Case &c :
         {Case{"whole", 0, bytes.size()}, Case{"inner", 3 * page + 1, 200 * page - 1},
          Case{"within one page", 10, 20}, Case{"past the end", 0, bytes.size() + 1}}) {
        SCOPED_TRACE(c.name);
        MappedFile file;
        ASSERT_TRUE(file.open(path));
        long sum = 0;
        // Reading one byte of each page brings it into memory. The sum is printed with the checks
        // below, so the reads have a use and are not optimised away.
        for (size_t i = 0; i < file.size(); i += page) sum += file.data()[i];
        const long touched = residentPages();
        file.dropPages(c.from, c.to);
        const long dropped = touched - residentPages();
        if (std::string(c.name) == "whole" || std::string(c.name) == "inner") {
            EXPECT_GE(dropped, 150) << sum;
        } else {
            // Not an exact zero, because the count covers the whole process and other pages may
            // come and go meanwhile.
            EXPECT_LT(dropped, 8) << sum;
        }
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.data()), file.size()), bytes);
    }
    // A private copy keeps its written pages.
    MappedFile copy;
    ASSERT_TRUE(copy.open(path, Access::CopyOnWrite));
    // The file holds another byte here (16 with 4096-byte pages), so a page dropped and read again
    // from the file would lose the 'w'.
    copy.data()[page] = 'w';
    copy.dropPages(0, copy.size());
    EXPECT_EQ(copy.data()[page], 'w');
}

TEST_F(MappedFileTest, BudgetCountsTheBlocksReadAndLetsThePagesGoPastIt) {
    constexpr size_t block = PageBudget::kBlockBytes;
    std::string bytes(40 * block, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 4093);
    MappedFile file;
    ASSERT_TRUE(file.open(write("blocks", bytes)));
    PageBudget budget;
    budget.watch(file, 16 * block);
    const uint8_t *data = file.data();
    long sum = 0;
    // Reads within one block, again within it, and across a block's end.
    struct Read {
        size_t offset, bytes, held;
    };
    // The held counts add up over the rows: block 0 gives 1, the same block again still 1, 16
    // bytes across the end of block 1 add blocks 1 and 2 for 3, block 0 again adds nothing, and
    // blocks 5 to 7 make 6.
    for (const Read &r : {Read{10, 100, 1}, Read{block - 1, 1, 1}, Read{2 * block - 8, 16, 3},
                          Read{0, 1, 3}, Read{5 * block, 3 * block, 6}}) {
        budget.touch(data + r.offset, r.bytes);
        for (size_t i = 0; i < r.bytes; ++i) sum += data[r.offset + i];
        EXPECT_EQ(budget.heldBytes(), r.held * block) << r.offset;
    }
    EXPECT_EQ(budget.drops(), 0u);
    // Reads outside the mapping or of no bytes are not counted.
    const uint8_t outside[8] = {};
    budget.touch(outside, sizeof outside);
    // The first address after the mapped bytes: the end is exclusive.
    budget.touch(data + bytes.size(), 1);
    budget.touch(data + 20 * block, 0);
    EXPECT_EQ(budget.heldBytes(), 6 * block);
    // Blocks 8 to 39 one by one: each time a block would make 17, the pages go and the count
    // starts again from it (at blocks 18 and 34), so blocks 34 to 39 are held at the end.
    for (size_t b = 8; b < 40; b += 1) {
        budget.touch(data + b * block, 1);
        sum += data[b * block];
        EXPECT_LE(budget.heldBytes(), 16 * block);
    }
    EXPECT_EQ(budget.drops(), 2u);
    EXPECT_EQ(budget.heldBytes(), 6 * block);
    const long before = residentPages();
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // These reads are not announced to the budget, so up to 32 blocks come into memory while its
    // count stays at 6.
    for (size_t b = 8; b < 40; ++b) {
        for (size_t i = 0; i < block; i += page) sum += data[b * block + i];
    }
    // Every block is read whole: the budget lets the pages go, so they do not all stay.
    budget.touch(data, bytes.size());
    EXPECT_EQ(budget.drops(), 3u);
    // Of the 32 blocks just read, fewer than 8 may remain on top of what was resident before.
    EXPECT_LT(residentPages(), before + static_cast<long>(8 * block / page)) << sum;
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.data()), file.size()), bytes);
}

TEST_F(MappedFileTest, BudgetOverAClosedOrPrivateMappingKeepsEverything) {
    const std::string path = write("small", std::string(3 * PageBudget::kBlockBytes, 'a'));
    MappedFile file;
    PageBudget budget;
    budget.watch(file, 1);
    // The file is not open yet, so the address of any live object serves as one outside the
    // mapping.
    budget.touch(&budget, 1);
    EXPECT_EQ(budget.heldBytes(), 0u);
    // A private copy's written page survives the drops.
    ASSERT_TRUE(file.open(path, Access::CopyOnWrite));
    // A limit of one byte is smaller than a block, so each new block after the first causes a
    // drop: three touches give two drops.
    budget.watch(file, 1);
    file.data()[5] = 'w';
    for (size_t b = 0; b < 3; ++b) budget.touch(file.data() + b * PageBudget::kBlockBytes, 1);
    EXPECT_EQ(budget.drops(), 2u);
    EXPECT_EQ(file.data()[5], 'w');
    // Once the file is closed nothing is counted.
    file.close();
    budget.touch(&budget, 1);
    EXPECT_EQ(budget.drops(), 2u);
}

}  // namespace
